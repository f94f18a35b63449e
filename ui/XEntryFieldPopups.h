// What a double click in a bound edit control opens: the formula editor for
// a field that takes formulas, else, in the large-font touch layout, the
// on-screen keypad.
//
// The document and the formula editor stand above the dialog kit; the
// application hands them in here when it installs the pop-ups.
#pragma once

#include <functional>
#include <string>

class QWidget;

struct XEntryFieldPopupServices {
    // Whether a survey document is open.
    std::function<bool()> isDocumentOpen;
    // Runs the formula editor on a text with the field's formula flags over
    // the current document; true on OK, with the edited text in formula.
    std::function<bool(std::string& formula, unsigned formulaFlags, QWidget* parent)> editFormula;
};

// Makes the double click of every bound edit control open these pop-ups.
void InstallEntryFieldPopups(XEntryFieldPopupServices services);
// Removes them: a double click then goes on as in any edit.
void RemoveEntryFieldPopups();
