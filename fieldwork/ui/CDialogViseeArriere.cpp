/*
 * Shows a recognised back sight with its deviations and, on OK, writes the prism height back into
 * the caller's sight.
 */
#include "fieldwork/ui/CDialogViseeArriere.h"

#include "fieldwork/ui/StationDialogFields.h"

using namespace stationfields;

CDialogViseeArriere::CDialogViseeArriere(CFieldWork::BackSight& sight, QWidget* parent)
    : GModalDialog(kTemplateId, parent), m_sight(sight) {}

bool CDialogViseeArriere::OnInitDialog() {
    const bool result = GModalDialog::OnInitDialog();
    SetDialogItemText(this, kNom, m_sight.name);
    SetNumber(this, kEcartDistance, m_sight.distance, 3);
    SetNumber(this, kEcartZ, m_sight.dz, 3);
    SetNumber(this, kHauteurPrisme, m_sight.hp, 3);
    return result;
}

void CDialogViseeArriere::OnOK() {
    // Only this field is read back; the name and both deviations stay as they were given.
    m_sight.hp = Number(this, kHauteurPrisme, m_sight.hp);
    EndDialog(platform::kIdOk);
}
