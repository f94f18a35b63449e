// A text (one line or several) asked for under a prompt that is both the window's title
// and its label, bound to the caller's string (kept on Cancel).
#pragma once

#include "ui/GDialog.h"

#include <string>

class CDialogSaisieTexte : public GDialog {
public:
    static constexpr unsigned kTemplateId = 488;
    static constexpr int kPromptId = 2507;
    static constexpr int kEditId = 1106;

    CDialogSaisieTexte(std::string* text, const std::string& prompt, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pText;
    std::string m_strPrompt;
};
