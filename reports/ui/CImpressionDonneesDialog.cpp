/*
 * Lets the user choose a report model, a number of copies and the items or stations to print, then
 * hands them to RunDataPrint as one request. The kind given to the constructor selects the
 * template, the title, the models and the data. OnInitDialog fills the controls; the print and
 * preview buttons differ in m_bPreview and share OnOK, which checks for data before Print reads
 * the fields back.
 */
#include "reports/ui/CImpressionDonneesDialog.h"

#include "reports/CImpressionDonnees.h"
#include "reports/ui/XPrintDialog.h"

#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/gui/DialogTemplate.h"
#include "settings/Profile.h"
#include "settings/XMessageHook.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"

#include <QLineEdit>
#include <QListWidget>

namespace {

// Null when the control is absent or of another class. Templates differ by kind, so callers test
// the result before use.
template <class T> T* Item(const platform::Dialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}

constexpr int kModels = 1000, kCopies = 1001, kList = 1002, kStations = 1003;
constexpr int kPrint = 26, kPreview = 25, kSetup = 4662;

} // namespace


// The comma expression runs InitResources before the base class receives the template id. listText
// is held by reference, so the caller's string must outlive the dialog.
CImpressionDonneesDialog::CImpressionDonneesDialog(std::string& listText, int kind, CKestDoc& doc,
                                                   QWidget* parent)
    : XModalDialog((BitmapRegistry::InitResources(), static_cast<int>(PrintKindInfo(kind).templateId)), parent),
      m_nKind(kind), m_strTitle(PrintKindInfo(kind).title), m_listText(listText), m_doc(doc) {}

bool CImpressionDonneesDialog::OnInitDialog() {
    setWindowTitle(QString::fromStdString(m_strTitle));
    if (auto* models = Item<QListWidget>(*this, kModels)) {
        const std::string def = PrintKindInfo(m_nKind).defaultModel;
        for (const std::string& name : ListReportModels(m_nKind)) {
            models->addItem(QString::fromStdString(name));
            // A model is preselected when its name begins with the default name; if several do,
            // the last one listed wins.
            if (name.rfind(def, 0) == 0) models->setCurrentRow(models->count() - 1);
        }
    }
    if (auto* copies = Item<QLineEdit>(*this, kCopies)) copies->setText(QString::number(m_nCopies));
    if (auto* list = Item<QLineEdit>(*this, kList)) {
        list->setMaxLength(79);
        list->setText(QString::fromStdString(m_listText.substr(0, 79)));
    }
    if (auto* stations = Item<QListWidget>(*this, kStations)) {
        stations->setSelectionMode(QAbstractItemView::MultiSelection);
        const XDocFieldBook& book = *FieldBookOf(&m_doc);
        for (std::size_t i = 0; i < book.GetStationCount(); ++i)
            stations->addItem(QString::fromStdString(book.GetStationAt(i)->m_strNumSt));
    }
    return true;
}

bool CImpressionDonneesDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (wParam & 0xFFFF) {
    case kPrint:
        m_bPreview = false;
        OnOK();
        return true;
    case kPreview:
        m_bPreview = true;
        OnOK();
        return true;
    case kSetup:
        DoPrinterSetup(this);
        return true;
    default:
        return XModalDialog::OnCommand(wParam, sender);
    }
}

void CImpressionDonneesDialog::OnOK() {
    if (!HasDataPrintRecords(m_doc, m_nKind)) {
        // Nothing would be printed: no empty report, and the print is not done.
        XMessageBox(kMbIconInformation, "%s", "Aucune donnée à imprimer");
        EndDialog(platform::kIdCancel);
        return;
    }
    // A false result leaves the dialog open with its fields as they are, so the user can correct
    // them and try again.
    if (Print()) EndDialog(platform::kIdOk);
}

bool CImpressionDonneesDialog::Print() {
    auto* models = Item<QListWidget>(*this, kModels);
    // The list goes back to the caller's string before the checks below, so it is updated even
    // when the print is then refused.
    if (auto* list = Item<QLineEdit>(*this, kList)) m_listText = list->text().toStdString().substr(0, 79);
    bool ok = false;
    // toInt clears ok on empty or non-numeric text. Without a copies field ok also stays false,
    // and the check below refuses the print.
    if (auto* copies = Item<QLineEdit>(*this, kCopies)) m_nCopies = copies->text().trimmed().toInt(&ok);
    if (!models || !models->currentItem()) {
        XMessageBox(kMbIconExclamation, "%s", "Vous devez sélectionner un modèles d'impression");
        return false;
    }
    if (!ok || m_nCopies < 1) {
        XMessageBox(kMbIconExclamation, "%s", "Le nombre de copies doit être supérieur ou égale à 1");
        return false;
    }
    if (m_nKind == 5) m_strTitle = CodificationPrintTitle(m_doc);
    XDataPrintRequest request;
    request.kind = m_nKind;
    request.listText = m_listText;
    // With no station selected, or no station list in the template, request.stations stays empty.
    if (auto* stations = Item<QListWidget>(*this, kStations))
        for (int i = 0; i < stations->count(); ++i)
            if (stations->item(i)->isSelected())
                request.stations.push_back(stations->item(i)->text().toStdString());
    const int tabs = GetProfileInt("Settings", "TabStops", -1);
    // The profile counts quarters of a character: 32 gives 8 characters and 16 gives 4. A missing
    // or negative setting gives 8.
    request.tabStops = tabs < 0 ? 8 : tabs / 4;
    return RunDataPrint(m_doc, request, models->currentItem()->text().toStdString(), m_strTitle, m_nCopies,
                        m_bPreview);
}
