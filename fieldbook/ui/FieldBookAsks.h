// What the site's operations over observations ask the user through the
// program's windows.
#pragma once

class CKestDoc;
class QWidget;

// The dialogs the site's operations over observations ask through: 340 and
// the keypad on a target height, 764 on an observation's knowledge.
void InstallObservationDialogs(CKestDoc& doc, QWidget* parent);
