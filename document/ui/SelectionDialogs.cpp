/*
 * Gives the document two callbacks that each build a dialog when called, run it modally and report
 * a cancelled one as no answer. Both hold the raw parent pointer, so parent must outlive their
 * use.
 */
#include "document/ui/SelectionDialogs.h"

#include "document/XDocSelection.h"
#include "document/ui/CDialogListeAttributs.h"
#include "platform/gui/FileDialog.h"
#include "ui/GModalDialog.h"

#include <QFileDialog>

#include <memory>

void InstallSelectionDialogs(XDocSelection& doc, QWidget* parent) {
    doc.m_askKmlPath = [parent]() -> std::optional<std::string> {
        QFileDialog dialog(parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // A name typed without an extension gets this one: "site" becomes "site.kml".
        dialog.setDefaultSuffix("kml");
        // The one entry shows every file, as the export always offered.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(platform::NameFilters("GoogleEarth (*.kml)|*.*||"));
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setOption(QFileDialog::ReadOnly, false);
        dialog.selectFile("*.kml");
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().first().toStdString();
    };
    doc.m_rfuAttributeDialog = [parent](std::string& attribute) {
        // The dialog writes into attribute itself; the bool just tells whether it did.
        CDialogListeAttributs dialog(attribute, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
}
