// 343: the text searched in the codes and its replacement.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CRemplacerCodeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 343, kSearched = 1482, kReplacement = 1483;
    static constexpr int kMaxChars = 59;
    CRemplacerCodeDialog(std::string* searched, std::string* replacement, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string *m_pSearched, *m_pReplacement;
};
