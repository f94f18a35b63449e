/*
 * Binds one caller-owned double to its entry field, then lets the base class initialise the
 * dialog.
 */
#include "fieldbook/ui/CHpDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "ui/XMessageBox.h"

CHpDialog::CHpDialog(double* height, QWidget* parent) : GDialog(kTemplateId, parent), m_pHeight(height) {}

bool CHpDialog::OnInitDialog() {
    AddField(kHeight, m_pHeight)->SetDigits(15, 3)->SetPicture("*15.3");
    return GDialog::OnInitDialog();
}
