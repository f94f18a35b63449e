/*
 * Asks for a layer and an altitude shift, and writes both to the caller's variables when the
 * dialog's data is saved. ValidateData refuses a layer the document does not have.
 */
#include "view/ui/CModifierAltitudesDialog.h"

#include "ui/XMessageBox.h"
#include "view/ui/ViewOptionDialogSupport.h"

using namespace kst::view;

// The field edits the copy m_dShift, so the caller's shift keeps its value until the save.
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

bool CModifierAltitudesDialog::ValidateData() {
    const std::string name = ComboName(this, kLayer);
    if (HasLayer(m_pDoc, name)) return true;
    XMessageBox(kMbIconStop, "Le plan %s n'existe pas", name.c_str());
    return false;
}

void CModifierAltitudesDialog::DoDataExchange(bool save) {
    // Nothing is done on loading, as OnInitDialog sets the combo.
    if (!save) return;
    m_layer = ComboName(this, kLayer);
    m_shift = m_dShift;
}
