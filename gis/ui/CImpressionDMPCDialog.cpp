/*
 * Checks the chosen model and copy count, then builds a report job and feeds it the field book
 * header and the modification document, section by section. A failed check returns before any job
 * exists.
 */
#include "gis/ui/CImpressionDMPCDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "gis/cadastre/XDMPC.h"
#include "gis/cadastre/XDMPCPrint.h"
#include "reports/CImpressionDonnees.h"
#include "reports/engine/XReport.h"
#include "ui/XMessageBox.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int kModels = 1000, kCopies = 1001;

} // namespace

CImpressionDMPCDialog::CImpressionDMPCDialog(CKestDoc& doc, XDMPC& dmpc, QWidget* parent)
    : CImpressionDonneesDialog(m_strUnused, kKind, doc, parent), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_dmpc(dmpc) {}

void CImpressionDMPCDialog::OnOK() {
    auto* models = qobject_cast<QListWidget*>(GetDlgItem(kModels));
    bool ok = false;
    // Text that is not a number leaves ok false and is refused below along with 0 and negative
    // counts.
    if (auto* copies = qobject_cast<QLineEdit*>(GetDlgItem(kCopies))) m_nCopies = copies->text().trimmed().toInt(&ok);
    if (!models || !models->currentItem()) {
        XMessageBox(kMbIconExclamation, "%s", "Vous devez sélectionner un modèles d'impression");
        return;
    }
    if (!ok || m_nCopies < 1) {
        XMessageBox(kMbIconExclamation, "%s", "Le nombre de copies doit être supérieur ou égale à 1");
        return;
    }
    // The title is cut to its first 80 bytes; a shorter one passes whole.
    XReportJob job(models->currentItem()->text().toStdString(), m_strTitle.substr(0, 80), m_bPreview, 0);
    if (!job.IsValid()) return;
    job.SetCopies(m_nCopies, false);
    XDataPrintFeed feed(&job);
    // The feed is given the addresses of the dialog's objects, and the names must match those the
    // report model uses.
    feed.Bind("DOSSIER", &m_fieldBook.m_header);
    feed.Bind("DMPC", &m_dmpc);
    FeedDMPCPrint(m_dmpc, [&feed](int section) { return feed.Emit(section); });
    // Closed before the job ends, which hands the report to the preview or
    // the print queue.
    EndDialog(platform::kIdOk);
}
