// 11329: a prism constant.
#pragma once

#include "ui/GDialog.h"

// Holds a pointer to the caller's double, not a copy, so the double must outlive the dialog.
class CCstePrismeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11329, kConstant = 1101;
    CCstePrismeDialog(double* constant, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double* m_pConstant;
};
