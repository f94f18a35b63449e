/*
 * Lets the user swap an address's street name for one from the street directory. Opening the
 * dialog copies the address's street into the search box and runs a first search; the two buttons
 * then refill the same list, both working within the postal code of the address given at
 * construction. The result starts as the address's own street and is replaced only when OK finds a
 * selected line.
 */
#include "gis/ui/CAdoFantoirDialog.h"

#include "gis/streets/XStreetDirectory.h"
#include "gis/streets/XStreetMatching.h"
#include "platform/gui/Commands.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QLineEdit>
#include <QListWidget>

CAdoFantoirDialog::CAdoFantoirDialog(const CFantoirAdresse& address, QWidget* parent)
    : GDialog(kTemplateId, parent), m_strResult(address.m_strRue), m_address(address) {}

bool CAdoFantoirDialog::OnInitDialog() {
    // The opening shows its own failure; an earlier failure is not retried.
    if (!streets::EnsureOpen()) {
        // The dialog ends before the base class has initialised it, so m_pList stays null and both
        // list-filling methods return at once if called.
        EndDialog(platform::kIdCancel);
        return false;
    }
    const bool result = GDialog::OnInitDialog();
    m_pList = qobject_cast<QListWidget*>(GetDlgItem(kList));
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kSearchText)))
        edit->setText(QString::fromStdString(m_address.m_strRue));
    // Search reads the edit box and not m_address, so the box must be filled first.
    Search();
    return result;
}

bool CAdoFantoirDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const auto id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        if (id == kSearch) {
            Search();
            return true;
        }
        if (id == kLieuxDits) {
            OnLieuxDits();
            return true;
        }
    }
    return GDialog::OnCommand(wParam, sender);
}

void CAdoFantoirDialog::ShowCommuneNotFound() {
    XShowMessage(kMbIconError,
                 FillMessage(::GetString(58955), {m_address.m_strCommune, m_address.m_strCodePostal}));
}

void CAdoFantoirDialog::Search() {
    if (!m_pList) return;
    m_pList->clear();
    std::string searched;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kSearchText))) searched = edit->text().toStdString();
    const streets::MatchLines found = streets::MatchStreetName(searched, m_address.m_strCodePostal, m_types);
    if (!found.communeFound) {
        ShowCommuneNotFound();
        return;
    }
    for (const std::string& line : found.lines)
        m_pList->addItem(QString::fromStdString(line));
    // Selecting the first row makes the best-scored street the answer when OK follows directly.
    if (m_pList->count() > 0) m_pList->setCurrentRow(0);
}

void CAdoFantoirDialog::OnLieuxDits() {
    if (!m_pList) return;
    m_pList->clear();
    const streets::MatchLines found = streets::ListLieuxDits(m_address.m_strCodePostal);
    if (!found.communeFound) {
        ShowCommuneNotFound();
        return;
    }
    for (const std::string& line : found.lines)
        m_pList->addItem(QString::fromStdString(line));
    // Unlike after a search, nothing is preselected here: OK without a click leaves m_strResult as
    // it was.
    m_pList->setCurrentRow(-1);
}

void CAdoFantoirDialog::OnOK() {
    // A row can be current without being selected, for instance after a Ctrl+click, so both are
    // tested.
    if (m_pList && m_pList->currentRow() >= 0 && m_pList->currentItem() &&
        m_pList->currentItem()->isSelected())
        m_strResult = m_pList->currentItem()->text().toStdString();
    GDialog::OnOK();
}
