// What a site asks of the user through the document's own hooks, in dialogs
// over parent: the creation dialogs, the duplicated code, the selections,
// the label settings, the global variables, the known point.
#pragma once

class CKestDoc;
class QWidget;

void InstallDocumentDialogs(CKestDoc& doc, QWidget* parent);
