/*
 * Runs three small modal dialogs of the text pad, each on its own template. OnInitDialog copies
 * the current values into the controls, and OnOK copies them back before closing with kIdOk. The
 * page setup and the command are written through references to the caller's objects, which must
 * outlive the dialog, while the tab width and the check boxes are read from public members after
 * the run.
 */
#include "reports/ui/CPadDialogs.h"

#include "reports/CPadSettings.h"
#include "ui/XMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
template <class T> T* Item(const platform::Dialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}
} // namespace

CSetTabStops::CSetTabStops(int characters, QWidget* parent)
    : XModalDialog(1650, parent), m_nTabStops(characters) {}

bool CSetTabStops::OnInitDialog() {
    if (auto* edit = Item<QLineEdit>(*this, 100)) edit->setText(QString::number(m_nTabStops));
    return true;
}

void CSetTabStops::OnOK() {
    auto* edit = Item<QLineEdit>(*this, 100);
    bool ok = false;
    const int value = edit ? edit->text().trimmed().toInt(&ok) : 0;
    // Empty text, "4.5", "0" and "17" are all refused; m_nTabStops keeps its former value until a
    // number passes.
    if (!ok || value < 1 || value > 16) {
        // The dialog stays open on the wrong value.
        XMessageBox(kMbIconExclamation, "%s", "Entrez un nombre entier compris entre 1 et 16.");
        if (edit) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    m_nTabStops = value;
    EndDialog(platform::kIdOk);
}

CPadPageSetupDlg::CPadPageSetupDlg(CPadPageSetup& setup, QWidget* parent)
    : XModalDialog(1651, parent), m_setup(setup) {}

bool CPadPageSetupDlg::OnInitDialog() {
    if (auto* e = Item<QLineEdit>(*this, 100)) e->setText(QString::fromStdString(m_setup.m_strHeader));
    if (auto* e = Item<QLineEdit>(*this, 102)) e->setText(QString::fromStdString(m_setup.m_strFooter));
    for (int id : {101, 103})
        if (auto* c = Item<QComboBox>(*this, id)) {
            c->addItems({"File Time", "System Time"});
            // Control 101 belongs to the header and 103 to the footer. A stored value other than 1
            // shows as "File Time".
            c->setCurrentIndex((id == 101 ? m_setup.m_nHeaderTime : m_setup.m_nFooterTime) == 1 ? 1 : 0);
        }
    return true;
}

// The caller's setup changes here and not while the user types, so a cancelled dialog leaves it as
// it was. A missing control leaves its own value alone.
void CPadPageSetupDlg::OnOK() {
    if (auto* e = Item<QLineEdit>(*this, 100)) m_setup.m_strHeader = e->text().toStdString();
    if (auto* e = Item<QLineEdit>(*this, 102)) m_setup.m_strFooter = e->text().toStdString();
    // A combo box without a selection has index -1, which is stored as 0.
    if (auto* c = Item<QComboBox>(*this, 101)) m_setup.m_nHeaderTime = c->currentIndex() == 1 ? 1 : 0;
    if (auto* c = Item<QComboBox>(*this, 103)) m_setup.m_nFooterTime = c->currentIndex() == 1 ? 1 : 0;
    EndDialog(platform::kIdOk);
}

CEnvoiCommandeDialog::CEnvoiCommandeDialog(std::string& command, QWidget* parent)
    : XModalDialog(1652, parent), m_command(command) {}

bool CEnvoiCommandeDialog::OnInitDialog() {
    if (auto* e = Item<QLineEdit>(*this, 100)) e->setText(QString::fromStdString(m_command));
    return true;
}

// The command text is replaced on OK alone; the three flags tell the caller how to send it.
void CEnvoiCommandeDialog::OnOK() {
    if (auto* e = Item<QLineEdit>(*this, 100)) m_command = e->text().toStdString();
    if (auto* c = Item<QCheckBox>(*this, 101)) m_bCrLf = c->isChecked();
    if (auto* c = Item<QCheckBox>(*this, 102)) m_bPeriodic = c->isChecked();
    if (auto* c = Item<QCheckBox>(*this, 103)) m_bBinary = c->isChecked();
    EndDialog(platform::kIdOk);
}
