// The codification's own windows behind the hooks of its code table, code
// dialogs and nodes, installed once at start-up: the comment and attribute
// style dialogs of the code table, the code list the associated codes are
// chosen in, the point-code dialog's icon file, the GIS data of a coded
// object, the associated codes of a node.
#pragma once

void InstallCodificationWindows();

// The code dialogs a site opens over parent: the code parameters, the code
// edits, the code entry assistant.
class QWidget;
void InstallCodificationDialogs(QWidget* parent);
