#include "app/CFichierSwitchDlg.h"

#include "app/XRecentFileList.h"
#include "platform/gui/Commands.h"
#include "platform/gui/DialogTemplate.h"

#include <QListWidget>

void CFichierSwitchDlg::RegisterTemplates() {
    platform::RegisterDialogTemplate(
        627, "dialog 627 \"\" 0 0 234 198\n"
             "control 4871 VexaButton \"OUVRIR UN CHANTIER   |0x26,26\" 5 2 226 39\n"
             "control 2879 VexaButton \"CREER UN CHANTIER   |0x26,26\" 5 40 226 39\n"
             "control 4369 VexaButton \"QUITTER   |0x26,26\" 5 78 226 39\n"
             "control 56360 STATIC \"Derniers chantiers ouverts: Cliquez sur un chantier pour l'ouvrir\" "
             "7 117 222 16 multiline\n"
             "control 1173 LISTBOX \"\" 5 134 226 58 border\n");
    platform::RegisterDialogTemplate(
        585, "dialog 585 \"\" 0 0 263 148\n"
             "control 56361 STATIC \"Avant de vous connecter à l'appareil de mesures vérifiez que la liaison "
             "avec celui-ci est bien établie\" 8 7 247 30 multiline\n"
             "control 3946 VexaButton \"Connexion à l'appareil de mesures|0x26,14\" 7 36 240 39\n"
             "control 3947 VexaButton \"Consultation du chantier hors connexion|0x26,14\" 7 76 240 39\n"
             "control 56362 STATIC \"Pour vous connecter ultérieurement avec l'appareil de mesures utilisez "
             "la commande: Menu principal icone Connexion à l'appareil\" 8 120 253 25 multiline\n");
}

CFichierSwitchDlg::CFichierSwitchDlg(std::string* result, const XRecentFileList* recent, QWidget* parent)
    : GDialog(kTemplateId, parent), m_pstrResult(result), m_pRecentFiles(recent) {}

bool CFichierSwitchDlg::OnInitDialog() {
    if (!GDialog::OnInitDialog()) return false;
    auto* list = dynamic_cast<QListWidget*>(GetDlgItem(kIdRecent));
    if (!list) return true;
    if (m_pRecentFiles)
        for (size_t i = 0; i < m_pRecentFiles->GetSize(); ++i)
            if (std::string name = m_pRecentFiles->GetDisplayName(i); !name.empty())
                list->addItem(QString::fromStdString(name));
    QObject::connect(list, &QListWidget::itemDoubleClicked, this,
                     [this, list](QListWidgetItem* item) { ChooseRecent(list->row(item)); });
    return true;
}

void CFichierSwitchDlg::ChooseRecent(int row) {
    if (row < 0 || !m_pRecentFiles || static_cast<size_t>(row) >= m_pRecentFiles->GetSize()) return;
    if (m_pstrResult) *m_pstrResult = (*m_pRecentFiles)[static_cast<size_t>(row)];
    EndDialog(kIdRecent);
}

bool CFichierSwitchDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked &&
        (id == kIdOpen || id == kIdCreate || id == kIdQuit)) {
        EndDialog(id);
        return true;
    }
    // A single click in the list chooses nothing.
    if (id == kIdRecent) return true;
    return GDialog::OnCommand(wParam, sender);
}

CFichierConnectionDlg::CFichierConnectionDlg(QWidget* parent) : GDialog(kTemplateId, parent) {}

bool CFichierConnectionDlg::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked && (id == kIdConnect || id == kIdConsult)) {
        EndDialog(id);
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}
