/*
 * Binds one caller-owned double to a field of 15 digits with 3 decimals before the base
 * initialisation runs.
 */
#include "fieldbook/ui/CCstePrismeDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CCstePrismeDialog::CCstePrismeDialog(double* constant, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pConstant(constant) {}

bool CCstePrismeDialog::OnInitDialog() {
    AddField(kConstant, m_pConstant)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}
