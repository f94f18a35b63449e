/*
 * Lists the streets of one commune over the caller's street recordset, with a second picker to
 * change commune. The dialog's own m_communes recordset holds the current commune, and its fields
 * supply both the title and the filter with which the street recordset is queried again. OK leaves
 * the street recordset on the chosen row. PickFantoirVoie wraps the whole sequence and copies the
 * chosen street and its commune into plain strings.
 */
#include "gis/ui/CAdoListeFantoirVoieDialog.h"

#include "gis/streets/CAdoFantoirVoieSet.h"
#include "gis/streets/XStreetDirectory.h"
#include "gis/ui/CAdoListeFantoirCommuneDialog.h"
#include "gis/ui/CFantoirVoieView.h"
#include "grids/data/XSqlCondition.h"
#include "platform/gui/Commands.h"

#include <QLineEdit>

namespace {
constexpr std::uint32_t kColumnFlags = 12457;
}

CAdoListeFantoirVoieDialog::CAdoListeFantoirVoieDialog(CAdoFantoirVoieSet* streets, QWidget* parent,
                                                       const char* commune)
    : GDialog(kTemplateId, parent), m_pStreets(streets) {
    const std::string code = commune ? commune : "";
    // The code is cut after two characters: "2A004" gives department "2A" and commune "004". A
    // code of another length sets no filter.
    if (commune && code.size() == 5)
        m_communes.m_strFilter = streets::CommuneFilter(code.substr(0, 2), code.substr(2));
    m_strConnection = streets::ConnectionText();
    const auto connection = streets::Connection();
    if (connection) m_communes.Open(connection, m_strConnection.c_str());
    // Without a commune argument the title stays empty until a commune is picked.
    if (commune && m_communes.IsOpen() && m_communes.MoveFirst())
        m_strTitle = m_communes.m_ZIPCode + " " + m_communes.m_CLibelle;
}

void CAdoListeFantoirVoieDialog::ShowTitle() {
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kTitle)))
        edit->setText(QString::fromStdString(m_strTitle));
}

bool CAdoListeFantoirVoieDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    ShowTitle();
    m_pView = new CFantoirVoieView(this);
    m_pView->AttachToControl(GetDlgItem(kGrid), m_pStreets, "VOIES");
    m_pView->LoadLayout(std::string("FANTOIRVOIE"));
    setWindowTitle(QStringLiteral("Fantoir Voie"));
    m_pView->AddColumn("Nat", "CodeNature", "", "", 51, kColumnFlags);
    m_pView->AddColumn("Voie/lieudit", "VLibelle", "", "", 251, kColumnFlags);
    m_pView->AddColumn("RIVOLI", "IdVoie", "", "", 51, kColumnFlags);
    m_pView->AddColumn("Insee", "VCodeCommune", "", "", 51, kColumnFlags);
    // The columns must exist by now, because this call ends by applying the layout to them.
    ShowCommuneStreets();
    return result;
}

void CAdoListeFantoirVoieDialog::ShowCommuneStreets() {
    if (!m_pStreets) return;
    std::string filter =
        streets::StreetsOfCommuneFilter(m_communes.m_CCodeDepartement, m_communes.m_CCodeCommune);
    if (m_pView) {
        // The layout's default filter narrows the commune's streets; one the
        // grammar refuses was said, and only the commune's stands.
        m_pView->LoadDefaultFilter();
        // The parentheses keep an OR inside either part from widening the result: filters A and B
        // OR C become "(A) AND (B OR C)".
        if (!m_pView->m_strDefaultFilter.empty())
            filter = "(" + filter + ") AND (" + m_pView->m_strDefaultFilter + ")";
    }
    // This replaces whatever filter the caller had set on its recordset.
    m_pStreets->m_strFilter = filter;
    m_pStreets->Requery(m_strConnection.c_str());
    if (!m_pView) return;
    // The grid was attached before the street recordset could show rows.
    if (m_pStreets->IsOpen() && m_pView->GetRecordset() != m_pStreets)
        m_pView->AttachToControl(GetDlgItem(kGrid), m_pStreets, "VOIES");
    m_pView->ResetRowWindows();
    m_pView->ApplyLayout();
}

bool CAdoListeFantoirVoieDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == static_cast<std::uint32_t>(kCommunes) &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnCommunes();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CAdoListeFantoirVoieDialog::OnCommunes() {
    // The picker works directly on m_communes, so after OK its fields already describe the chosen
    // commune and the title and street filter can be rebuilt from them.
    CAdoListeFantoirCommuneDialog picker(&m_communes, this);
    if (picker.DoModal() != 1) return;
    m_strTitle = m_communes.m_ZIPCode + " " + m_communes.m_CLibelle;
    ShowTitle();
    ShowCommuneStreets();
}

void CAdoListeFantoirVoieDialog::OnOK() {
    if (m_pView) m_pView->MoveToCurrentRow();
    GDialog::OnOK();
}

// The output is assigned only at the very end, so a false return leaves it untouched. The street
// recordset is local and is declared before the picker that points to it, so it outlives the
// dialog.
bool PickFantoirVoie(const std::string& communeCode, CPickedFantoirVoie& picked, QWidget* parent) {
    const auto connection = streets::Connection();
    if (!connection) return false;
    CAdoFantoirVoieSet voies(connection);
    if (!communeCode.empty()) voies.m_strFilter = "VCodeCommune=" + QuoteSqlText(communeCode);
    if (!voies.Open(connection, streets::ConnectionText().c_str())) return false;
    CAdoListeFantoirVoieDialog picker(&voies, parent, communeCode.empty() ? nullptr : communeCode.c_str());
    if (picker.DoModal() != 1) return false;
    CAdoFantoirCommuneSet communes(connection);
    // The commune code comes from the chosen street and not from communeCode, since the user may
    // have changed commune in the picker.
    communes.m_strFilter = "CCodeCommune=" + QuoteSqlText(voies.m_VCodeCommune);
    if (!communes.Open(connection, streets::ConnectionText().c_str()) || !communes.MoveFirst()) return false;
    // The values follow the declaration order of CPickedFantoirVoie. All five are strings, so
    // reordering the members there would mix them up without a compile error.
    picked = {communes.m_CLibelle, voies.m_CodeNature, voies.m_VLibelle, voies.m_VCodeCommune,
              voies.m_IdVoie};
    return true;
}
