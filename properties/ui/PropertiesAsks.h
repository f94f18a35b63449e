// What the properties' windows ask the user, as the rest of the program
// reaches them: the editor of the object palette and the layer dialogs.
#pragma once

class CKestDoc;
class QWidget;

namespace platform::drawing {
class DgnDatabase;
}

// The object palette's editor, modal; OK writes the palette file.
void EditPalette(CKestDoc& doc, QWidget* parent);

// The document's own layer command: the layer dialog modal over its
// DWG-style drawing; hint 0 after OK. The dialog's result.
int RunLayerDialog(CKestDoc& doc, QWidget* parent);

// The levels of a DGN-style plan (a reference's), modal.
void ShowPlanLevels(platform::drawing::DgnDatabase& plan, QWidget* parent);

// Gives every DWG viewer made from now on its modeless layer dialog and
// selection manager, created hidden at the viewer's first update and
// deleted with the viewer.
void InstallLayerViewerHooks();
