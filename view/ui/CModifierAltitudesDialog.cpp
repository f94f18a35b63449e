#include "view/ui/CModifierAltitudesDialog.h"

#include "view/ui/ViewOptionDialogSupport.h"

using namespace kst::view;

CModifierAltitudesDialog::CModifierAltitudesDialog(const CKestDoc* doc, std::string& layer, double& shift,
                                                   QWidget* parent)
    : GModalDialog(kTemplate, parent), m_pDoc(doc), m_layer(layer), m_shift(shift), m_dShift(shift) {}

bool CModifierAltitudesDialog::OnInitDialog() {
    // Altitudes are given to the millimetre.
    AddField(kShift, &m_dShift)->SetDigits(12, 3);
    const bool result = GModalDialog::OnInitDialog();
    FillCodificationLayers(m_pDoc, this, kLayer);
    ChooseComboName(this, kLayer, m_layer);
    return result;
}

void CModifierAltitudesDialog::DoDataExchange(bool save) {
    if (!save) return;
    m_layer = ComboName(this, kLayer);
    m_shift = m_dShift;
}
