/*
 * Shows the caller's commune recordset in a grid of postal code, INSEE code and name. The choice
 * travels back through that recordset's position, not through a result member.
 */
#include "gis/ui/CAdoListeFantoirCommuneDialog.h"

#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "gis/ui/CFantoirCommuneView.h"

namespace {
constexpr std::uint32_t kColumnFlags = 12457;
}

CAdoListeFantoirCommuneDialog::CAdoListeFantoirCommuneDialog(CAdoFantoirCommuneSet* communes, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pCommunes(communes) {}

bool CAdoListeFantoirCommuneDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    m_pView = new CFantoirCommuneView(this);
    m_pView->AttachToControl(GetDlgItem(kGrid), m_pCommunes, "FCOMMUNE");
    m_pView->LoadLayout(std::string("FANTOIRCOMMUNE"));
    setWindowTitle(QStringLiteral("Fantoir Commune"));
    bool added = m_pView->AddColumn("ZIPCode", "ZIPCODE", "", "", 51, kColumnFlags);
    // The |= operator does not short-circuit, so each column is added whatever the earlier calls
    // returned.
    added |= m_pView->AddColumn("Insee", "CCodeCommune", "", "", 51, kColumnFlags);
    added |= m_pView->AddColumn("Nom", "CLibelle", "", "", 251, kColumnFlags);
    if (added) m_pView->ApplyLayout();
    return result;
}

void CAdoListeFantoirCommuneDialog::OnOK() {
    // The recordset is moved before the base class handles OK, because callers read its fields
    // once DoModal has returned.
    if (m_pView) m_pView->MoveToCurrentRow();
    GDialog::OnOK();
}
