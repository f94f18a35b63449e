/*
 * Shows one bit of the caller's word as a pair of buttons. DoDataExchange works both ways: at
 * initialisation it sets the buttons from the bit, and on save it rewrites the bit from the
 * numeric button alone.
 */
#include "fieldbook/ui/CTrierViseesDialog.h"

#include "fieldbook/ui/CViseeConnaissances.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>

namespace {

// qobject_cast gives null both for a null widget and for one that is not a button, so either is
// ignored.
void SetChecked(QWidget* w, bool on) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setChecked(on);
}

bool IsChecked(const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    return b && b->isChecked();
}

} // namespace

CTrierViseesDialog::CTrierViseesDialog(std::int16_t* numeric, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pNumeric(numeric) {}

bool CTrierViseesDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Each number is both the id of a control and the id of its text.
    for (unsigned id : {55528u, 55529u, 55530u})
        if (QWidget* w = GetDlgItem(static_cast<int>(id)))
            platform::SetControlText(w, QString::fromStdString(GetString(id)));
    DoDataExchange(false);
    return result;
}

void CTrierViseesDialog::DoDataExchange(bool save) {
    // The other bits survive: 6 becomes 7 with numeric checked, and 7 becomes 6 without it.
    if (save) {
        *m_pNumeric =
            static_cast<std::int16_t>((*m_pNumeric & ~1) | (IsChecked(GetDlgItem(kNumeric)) ? 1 : 0));
        return;
    }
    const bool numeric = (*m_pNumeric & 1) != 0;
    SetChecked(GetDlgItem(kNumeric), numeric);
    SetChecked(GetDlgItem(kAlpha), !numeric);
}
