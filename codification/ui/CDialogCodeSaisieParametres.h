// The parameters $1 to $6 of a code, typed on the keypad (365). OK puts
// the six values and their count into the code; a strict dialog stays open
// while fewer values than the code's mandatory ones are given.
#pragma once

#include "ui/GDialog.h"

#include <array>
#include <string>

class CCode;
class QLineEdit;

// The keypad edit field: the on-screen keys type into it at its caret and
// selection, which it keeps while a key is pressed (the keys never take
// the focus).
class CPenEdit {
public:
    // 8 erases before the caret, 12 after it, '-' toggles a leading minus,
    // anything else is inserted; the field is marked modified.
    static void TypeKey(QLineEdit* edit, char key);
};

// Dialog 365's six fields and its keypad, shared by the code's and the
// macro's parameters: a key types into the field that last had the focus,
// which shows it in yellow.
class CParameterKeypadDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 365;
    static constexpr int kFields[6] = {2221, 2222, 2223, 2224, 2225, 2226};
    static constexpr int kLabels[6] = {3502, 3206, 3207, 3208, 3210, 3209};

    QLineEdit* Field(int index) const;
    int CurrentField() const { return m_nCurrent; }

protected:
    explicit CParameterKeypadDialog(QWidget* parent) : GDialog(kTemplateId, parent) {}
    // Once the controls exist: the fields watched, the keys kept from the focus.
    void InstallKeypad();
    // A click on one of the keys, typed into the current field.
    bool TypeKeypadKey(std::uint32_t wParam);
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_nCurrent = 0;
};

class CDialogCodeSaisieParametres : public CParameterKeypadDialog {
public:
    CDialogCodeSaisieParametres(CCode& code, bool strict, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CCode& m_code;
    bool m_bStrict;
};

// Makes dialog 365 (strict) the codes' parameter entry, and the keypad of
// the palette macros' parameters.
void InstallCodeParameterDialog(QWidget* parent);
