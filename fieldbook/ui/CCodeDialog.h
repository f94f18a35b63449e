// 332 "Affectation de code" (the code given) or 346 "Sélection de visées"
// (the code searched).
#pragma once

#include "ui/GDialog.h"

#include <string>

class CCodeDialog : public GDialog {
public:
    static constexpr unsigned kAffectation = 332, kSelection = 346;
    static constexpr unsigned kCode = 1432;
    CCodeDialog(std::string* code, QWidget* parent = nullptr, unsigned templateId = kAffectation);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pCode;
};
