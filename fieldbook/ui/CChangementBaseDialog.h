// 330: the translation dX, dY, dZ.
#pragma once

#include "ui/GDialog.h"

// Edits three doubles through raw pointers, so the caller must keep them alive for as long as the
// dialog exists.
class CChangementBaseDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 330, kDx = 1401, kDy = 1402, kDz = 1403;
    CChangementBaseDialog(double* dx, double* dy, double* dz, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    double *m_pDx, *m_pDy, *m_pDz;
};
