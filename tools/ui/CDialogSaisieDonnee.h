// The numeric keypad (template 858) with which a tool asks for one number:
// a prompt, the value's edit and large keys for the digits, the point, the
// sign and the editing keys. The value is written to its target on OK only,
// and only when the text is a number.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <string>

namespace platform {
class EditControl;
}

class CDialogSaisieDonnee : public GDialog {
public:
    static constexpr int kTemplateId = 858;
    static constexpr int kEditId = 2100, kPromptId = 2507;
    static constexpr int kPointKey = 1142, kMinusKey = 2111, kBackspaceKey = 2156, kDeleteKey = 1315;

    CDialogSaisieDonnee(std::int32_t* target, const std::string& prompt, QWidget* parent, bool startEmpty);
    CDialogSaisieDonnee(double* target, const std::string& prompt, QWidget* parent, bool startEmpty);

    // A key of the keypad typed into the edit where the caret was left.
    void TypeKey(char key);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    platform::EditControl* Edit() const;

    double* m_pReal = nullptr;
    std::int32_t* m_pInteger = nullptr;
    std::string m_strPrompt;
    int m_nCaret = 0;
    bool m_bStartEmpty = false;
};
