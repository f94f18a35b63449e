/*
 * Edits seven label switches of the view through a private copy. The constructor copies them in,
 * OnInitDialog ties each copy to bit 0 of its box, and DoDataExchange writes them back only when
 * saving.
 */
#include "view/ui/CDialogFiltreAffichageVisees.h"

#include "settings/XCadViewFields.h"

namespace {
// The boxes in the order of the view's switches.
constexpr unsigned kBoxes[7] = {4603, 4553, 4554, 4555, 4763, 4525, 4765};

// The index pairs this order with kBoxes, so both lists must change together: index 3 is box 4555
// and m_bAltiVisee.
std::int32_t* Switch(XCadViewFields& f, int i) {
    std::int32_t* switches[7] = {&f.m_bNumptVisee, &f.m_bNumptPoint, &f.m_bNumptStation, &f.m_bAltiVisee,
                                 &f.m_bAltiPoint,  &f.m_bAltiStation, &f.m_bCodeVisee};
    return switches[i];
}
} // namespace

CDialogFiltreAffichageVisees::CDialogFiltreAffichageVisees(XCadViewFields& fields, QWidget* parent)
    : GModalDialog(kTemplate, parent), m_fields(fields) {
    for (int i = 0; i < 7; ++i) m_switches[i] = *Switch(fields, i);
}

bool CDialogFiltreAffichageVisees::OnInitDialog() {
    for (int i = 0; i < 7; ++i) AddField(kBoxes[i], &m_switches[i], 0, 0);
    const bool result = GModalDialog::OnInitDialog();
    // Every box shows, the point code's included.
    for (unsigned id : kBoxes)
        if (QWidget* box = GetDlgItem(static_cast<int>(id))) box->show();
    return result;
}

void CDialogFiltreAffichageVisees::DoDataExchange(bool save) {
    if (!save) return;
    for (int i = 0; i < 7; ++i) *Switch(m_fields, i) = m_switches[i];
}
