/*
 * Loads the stored export settings into the controls when the dialog opens and writes them back on
 * OK. Browsing changes the path control alone, so Cancel leaves the settings as they were. The
 * product button decides both the filter offered while browsing and the value stored.
 */
#include "building/ui/CMetresExportDialog.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/ExportSections.h"

#include <QAbstractButton>
#include <QFileDialog>

CMetresExportDialog::FileAsker& CMetresExportDialog::AskDossier() {
    // This default uses the filter alone and ignores the extension. The function is static and
    // returned by reference, so an asker assigned by a caller stays in use for later dialogs.
    static FileAsker asker = [](QWidget* parent, const std::string&, const std::string& filter) {
        QFileDialog dialog(parent, QString(), QString(), QString::fromStdString(filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
    return asker;
}

bool CMetresExportDialog::OnInitDialog() {
    const bool result = GDialog::OnInitDialog();
    std::string path;
    std::uint8_t ostrelan = 1;
    ReadKeyExportDevis(path, ostrelan);
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(ostrelan ? kOstrelan : kQuellarn)))
        b->setChecked(true);
    platform::SetControlText(GetDlgItem(kChemin), QString::fromStdString(path));
    return result;
}

bool CMetresExportDialog::IsOstrelan() const {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItem(kOstrelan));
    // A missing button counts as Ostrelan, in line with the starting value 1 in OnInitDialog.
    return !b || b->isChecked();
}

void CMetresExportDialog::OnParcourir() {
    const bool ostrelan = IsOstrelan();
    // Calling an empty std::function would throw, so an unset asker is treated like a cancelled
    // choice.
    const std::string chosen = AskDossier() ? AskDossier()(this, ostrelan ? "osl" : "qul",
                                                           ostrelan ? "Ostrelan (*.osl)" : "Quellarn (*.qul)")
                                            : std::string();
    if (!chosen.empty()) platform::SetControlText(GetDlgItem(kChemin), QString::fromStdString(chosen));
}

bool CMetresExportDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandId(wParam) == kParcourir &&
        platform::CommandCode(wParam) == platform::kNotifyClicked) {
        OnParcourir();
        return true;
    }
    return GDialog::OnCommand(wParam, sender);
}

void CMetresExportDialog::OnOK() {
    WriteKeyExportDevis(platform::ControlText(GetDlgItem(kChemin)).toStdString(), IsOstrelan() ? 1 : 0);
    EndDialog(platform::kIdOk);
}
