/*
 * Asks for a number through a modal dialog bound directly to the caller's string.
 */
#include "surfaces/ui/CNumeroSommetDialog.h"

#include "document/VertexNumberDialog.h"
#include "platform/gui/Commands.h"

CNumeroSommetDialog::CNumeroSommetDialog(std::string& number, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strNumber(number) {}

bool CNumeroSommetDialog::OnInitDialog() {
    AddFieldExt(5, kNumberId, &m_strNumber, -1, -1);
    return GDialog::OnInitDialog();
}

void InstallNumeroSommetDialog(QWidget* parent) {
    // The handler keeps the parent pointer, so the parent must outlive it; anything but OK returns
    // false.
    SetVertexNumberDialog([parent](std::string& number) {
        CNumeroSommetDialog dialog(number, parent);
        return dialog.DoModal() == platform::kIdOk;
    });
}
