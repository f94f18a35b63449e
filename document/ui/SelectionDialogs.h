// The windows the field book's operations over the selection ask through:
// the save dialog of the KML export and the attribute list (767) of the RFU
// attribute.
#pragma once

class XDocSelection;
class QWidget;

// Installs both on the document, over parent.
void InstallSelectionDialogs(XDocSelection& doc, QWidget* parent);
