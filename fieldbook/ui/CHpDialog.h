// 340: a target height, metres to the millimetre.
#pragma once

#include "ui/GDialog.h"

class CHpDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 340, kHeight = 1101;
    CHpDialog(double* height, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double* m_pHeight;
};
