// The window of the operator keypad (template 361): the ten centimetre
// fields of one node, a key for each operator, the digits and the line-start
// boxes. The keys type at the selection the field had when it lost the focus;
// OK hands the texts and boxes to the keypad, which stores them.
#pragma once

#include "tools/XOperatorKeypad.h"
#include "ui/GDialog.h"

#include <array>
#include <cstdint>

namespace platform {
class EditControl;
}

class CDialogCodeSaisieOperateur : public GDialog {
public:
    static constexpr int kTemplateId = 361;
    static constexpr int kLineStart = 4515, kOpenStart = 4445, kOpenEnd = 4446, kNonNivele = 2233;
    // The operator keys in the order of the keypad's fields.
    static constexpr std::array<int, XOperatorKeypad::kFieldCount> kOperatorKeys = {
        2379, 2377, 2378, 3866, 3885, 3876, 3796, 3795, 2536, 2380};

    CDialogCodeSaisieOperateur(XOperatorKeypad& keypad, QWidget* parent);

    // A digit, '-' or the backspace (8) typed into the focused field.
    void TypeKey(char key);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The keypad's window for the code tool, set by the application.
    static bool Run(XOperatorKeypad& keypad);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    platform::EditControl* Field(int field) const;
    void ShowField(int field);

    XOperatorKeypad& m_keypad;
    std::array<int, XOperatorKeypad::kFieldCount> m_selStart{}, m_selEnd{};
};
