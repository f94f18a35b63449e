// Entry of one text with a prompt, bound to the caller's string.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CDialogSaisieCString : public GDialog {
public:
    static constexpr unsigned kTemplateId = 851;
    static constexpr int kPromptId = 57664;
    static constexpr int kEditId = 1167;

    CDialogSaisieCString(std::string* text, const std::string& prompt, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pText;
    std::string m_strPrompt;
};
