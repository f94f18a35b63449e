/*
 * Fills the dialog's controls with the figures a criterion already holds; it measures nothing and
 * writes nothing back.
 */
#include "building/ui/CMetresCritereValeurDialog.h"

#include "building/quantities/CCritere.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"

// The criterion is kept by reference, so it must outlive the dialog.
CMetresCritereValeurDialog::CMetresCritereValeurDialog(const CCritere& critere, QWidget* parent)
    : GDialog(kTemplateId, parent), m_critere(critere) {}

bool CMetresCritereValeurDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    // Five figures come from the criterion's sums; the quantity comes from its value field
    // instead.
    const struct {
        int id;
        double value;
    } shown[] = {{kLongueur, m_critere.m_sums[XEntityMesures::kLongueur]},
                 {kLongDroite, m_critere.m_sums[XEntityMesures::kLongDroite]},
                 {kLongCourbe, m_critere.m_sums[XEntityMesures::kLongCourbe]},
                 {kNombre, m_critere.m_sums[XEntityMesures::kNombre]},
                 {kSurface, m_critere.m_sums[XEntityMesures::kSurface]},
                 {kQuantite, m_critere.m_dValeur}};
    // Two decimals are forced, so 12.5 shows as 12.50.
    for (const auto& s : shown)
        platform::SetControlText(GetDlgItem(s.id),
                                 QString::fromStdString(platform::text::Format("%.2lf", s.value)));
    return result;
}
