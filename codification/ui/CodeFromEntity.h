// Code operations reached from the drawing and the volume dialogs: a code
// made (or edited) from a picked drawing object, and the list of layers
// that carry polylines.
#pragma once

#include <functional>

class CKestDoc;
class QWidget;
class XEntity;

namespace platform {
class Dialog;
}

// Runs a dialog modally and gives its answer; tests answer for the user.
using CodeDialogRunner = std::function<int(platform::Dialog&)>;

// A block insert gives a symbol code, a line or polyline an alignment code;
// any other object is ignored. The name is asked first; a code of that name
// is edited in place (a symbol only when punctual or oriented), otherwise a
// new code is made from the codification's last code of the family (an
// alignment keeps only its main offset), or from nothing, put first, and
// filed on OK through the duplicate-name check.
void CreateCodeFromEntity(CKestDoc& doc, XEntity* entity, QWidget* parent, const CodeDialogRunner& run = {});

// Fills the list or combo box with the layers of the document's polylines
// that have a vertex, in drawing order, each once; a combo's drop-down is as
// wide as its widest name. False, after 53266, only for a document without
// layers in developer mode.
bool FillSurfaceListBox(CKestDoc& doc, QWidget* control);
