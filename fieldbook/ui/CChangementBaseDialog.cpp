/*
 * Binds three caller-owned doubles to entry fields of 17 digits with 4 decimals, registering each
 * one before the base class initialises the dialog.
 */
#include "fieldbook/ui/CChangementBaseDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CChangementBaseDialog::CChangementBaseDialog(double* dx, double* dy, double* dz, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pDx(dx), m_pDy(dy), m_pDz(dz) {}

bool CChangementBaseDialog::OnInitDialog() {
    AddField(kDx, m_pDx)->SetDigits(17, 4);
    AddField(kDy, m_pDy)->SetDigits(17, 4);
    AddField(kDz, m_pDz)->SetDigits(17, 4);
    return GDialog::OnInitDialog();
}
