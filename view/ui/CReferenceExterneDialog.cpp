/*
 * Runs the list of external references as a layer over a CReferenceManager: the manager keeps the
 * sort order and does the work, while m_rows mirrors the list line by line, so that a line's index
 * gives its XRef. OnCommand reads the selection once, hands it to the manager or to a method here,
 * then rebuilds the list with Refresh unless the case has returned. Refresh ends in UpdateButtons,
 * and so does a change of selection, which keeps the buttons in step. Other windows are reached
 * through std::function members; a command whose function is empty does nothing.
 */
#include "view/ui/CReferenceExterneDialog.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XDisplaySettings.h"
#include "entities/XRef.h"
#include "platform/drawing/DgElements.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "view/CFondDePlanManager.h"
#include "view/ui/CChangementProjectionDialog.h"
#include "view/ui/MapListControl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

namespace {

// Each button that acts on the selection.
constexpr int kSelectionButtons[] = {
    CReferenceExterneDialog::kDetach,       CReferenceExterneDialog::kShow,
    CReferenceExterneDialog::kMerge,        CReferenceExterneDialog::kSaveTransformed,
    CReferenceExterneDialog::kExportPoints, CReferenceExterneDialog::kExportDeviations,
    CReferenceExterneDialog::kChangeSystem, CReferenceExterneDialog::kBrowse};

// The plan filters of each mode, in the dialog's order.
const char* const kDwgReferenceFilters[] = {"Cad dwg (*.dwg *.DWG)", "Cad dxf (*.dxf *.DXF)", "Tous (*)"};
const char* const kDgnReferenceFilters[] = {
    "Cad dgn (*.dgn *.DGN)", "Cad fp2 (*.fp2 *.FP2)", "Cad el2 (*.el2 *.EL2)",
    "Cad gz2 (*.gz2 *.GZ2)", "Cad ar2 (*.ar2 *.AR2)", "Tous (*)",
};

// The wait cursor over a loop.
struct WaitCursor {
    // Qt keeps override cursors on a stack, so each one set needs one restore. Doing it in the
    // destructor covers a break, a return and an exception alike.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The comma expression runs RegisterMapListClass before the base constructor receives kTemplate,
// so the list's class is known by the time the template is used. doc must outlive the dialog and
// have a drawing: m_doc is a reference, and the result of DrawingOf is dereferenced at once.
CReferenceExterneDialog::CReferenceExterneDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog((RegisterMapListClass("CReferenceListCtrl"), kTemplate), parent), m_doc(doc),
      m_manager(*DrawingOf(&doc)) {
    m_manager.ask = [](const std::string& text) { return XShowMessage(kMbYesNo | kMbIconQuestion, text); };
    // Both asks are public members that only get a default here, so a caller may replace them once
    // the dialog is built. The defaults capture this and must not be copied to where they would
    // outlive it.
    m_askProjectionChange = [this](XProjectionChange& change) {
        CChangementProjectionDialog dialog(change, this);
        return dialog.Run() == platform::kIdOk;
    };
    m_askReferenceFiles = [this](bool dwgMode) {
        QStringList filters;
        if (dwgMode)
            for (const char* f : kDwgReferenceFilters)
                filters << QString::fromUtf8(f);
        else
            for (const char* f : kDgnReferenceFilters)
                filters << QString::fromUtf8(f);
        QFileDialog dialog(this);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(QString::fromUtf8(dwgMode ? "dwg" : "dgn"));
        std::vector<std::string> files;
        // Cancel leaves files empty, which Attach takes as nothing to do.
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& f : dialog.selectedFiles())
                files.push_back(f.toStdString());
        return files;
    };
}

XReferenceOtherDialogs& ReferenceOtherDialogs() {
    // Built at the first call and shared from then on: a window set here once serves each dialog
    // opened later, and Others() reads it at the time of use.
    static XReferenceOtherDialogs dialogs;
    return dialogs;
}

CReferenceExterneDialog::OtherDialogs& CReferenceExterneDialog::Others() {
    return ReferenceOtherDialogs();
}

// Null when the control is missing or is no tree widget; the methods that read or fill lines test
// for it.
QTreeWidget* CReferenceExterneDialog::List() const {
    return qobject_cast<QTreeWidget*>(GetDlgItem(kList));
}

bool CReferenceExterneDialog::OnInitDialog() {
    if (QTreeWidget* list = List()) {
        list->setHeaderLabels({QString::fromStdString(::GetString(25256)),
                               QString::fromStdString(::GetString(25257)),
                               QString::fromStdString(::GetString(25258))});
        QHeaderView* header = list->header();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        // 25 dialog units turned into pixels, so the tick and count columns grow with the dialog's
        // font. The file name column gets no width here.
        const int unit = MapDialogRect(QRect(0, 0, 25, 0)).width();
        list->setColumnWidth(0, unit);
        list->setColumnWidth(1, unit);
        // The list is the context object of the three connections, so they end when it is
        // destroyed.
        QObject::connect(header, &QHeaderView::sectionClicked, list,
                         [this](int column) { ClickHeader(column); });
        // indexOfTopLevelItem gives -1 for an item it does not find, and ClickCell refuses a
        // negative row.
        QObject::connect(list, &QTreeWidget::itemClicked, list,
                         [this, list](QTreeWidgetItem* item, int column) {
                             ClickCell(list->indexOfTopLevelItem(item), column);
                         });
        QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [this] { UpdateButtons(); });
    }
    ApplyMapListLook(List(), IsLargeFontLayout());
    // The levels are the DGN attachments' only.
    if (QWidget* levels = GetDlgItem(kLevels)) levels->setVisible(!XDisplaySettings::Current().dwgBackEnd);
    // The sort has to be set before Refresh, which takes the line order, the tinted column and the
    // header's arrow from the manager.
    m_manager.SortBy(CReferenceManager::kColPoints);
    Refresh();
    return GModalDialog::OnInitDialog();
}

// Deletes the items and builds new ones, so the selection is lost and item pointers taken earlier
// are dead. A caller that wants the selection kept has to save it first and put it back, as
// ClickCell does.
void CReferenceExterneDialog::Refresh() {
    QTreeWidget* list = List();
    if (!list) return;
    list->clear();
    // Taken again at each refresh, since a command may have removed or reordered references; from
    // here line i of the list stands for m_rows[i].
    m_rows = m_manager.Rows();
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const XRef& ref = *m_rows[row];
        auto* item = new QTreeWidgetItem(list);
        // Image 4 shows as a tick and any other number as a blank cell; the number itself is kept
        // under kImageRole.
        const int image = CReferenceManager::Image(ref, 0);
        item->setData(0, kImageRole, image);
        item->setText(0, image == 4 ? QStringLiteral("✔") : QString());
        item->setText(1, QString::number(static_cast<qulonglong>(ref.m_homologousPoints.size())));
        item->setText(2, QString::fromStdString(ref.m_fileName));
        const int r = static_cast<int>(row);
        for (int column = 0; column < 3; ++column) {
            // The background depends on the line number and on whether the column is the sorted
            // one, so a new sort column needs the whole list coloured again.
            item->setBackground(column, MapListColour(CFondDePlanManager::CellBackground(
                                            r, column == m_manager.SortColumn())));
            item->setForeground(column, MapListColour(CFondDePlanManager::TextColour(r)));
        }
    }
    // A negative column means no sort, and the header's arrow is then left alone.
    if (m_manager.SortColumn() >= 0)
        list->header()->setSortIndicator(m_manager.SortColumn(),
                                         m_manager.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    UpdateButtons();
}

// With nothing selected the show button keeps its last label and is merely greyed. With two
// selected and one of them hidden it reads "&Voir"; with both loaded it takes text 25229.
void CReferenceExterneDialog::UpdateButtons() {
    const std::vector<XRef*> selected = Selected();
    const bool any = !selected.empty();
    // "&Voir" while one of the selected is hidden, "&Off" when all show.
    if (any)
        if (QWidget* show = GetDlgItem(kShow)) {
            const bool hidden =
                std::any_of(selected.begin(), selected.end(), [](const XRef* r) { return !r->IsLoaded(); });
            platform::SetControlText(show, hidden ? QStringLiteral("&Voir")
                                                  : QString::fromStdString(::GetString(25229)));
        }
    for (int id : kSelectionButtons)
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(any);
    // A window this dialog has not been given stays greyed.
    const std::pair<int, bool> given[] = {{kZoom, static_cast<bool>(m_centreView)},
                                          {kLevels, static_cast<bool>(Others().levels)},
                                          {kGeoref, static_cast<bool>(Others().georef)}};
    // Each of these needs a selection and its window: with one line selected but no m_centreView,
    // kZoom stays grey.
    for (const auto& entry : given)
        if (QWidget* button = GetDlgItem(entry.first)) button->setEnabled(any && entry.second);
    // Attaching needs no selection, only a way to choose files.
    if (QWidget* attach = GetDlgItem(kAttach)) attach->setEnabled(static_cast<bool>(m_askReferenceFiles));
}

void CReferenceExterneDialog::Attach() {
    if (!m_askReferenceFiles) return;
    const std::vector<std::string> files = m_askReferenceFiles(XDisplaySettings::Current().dwgBackEnd);
    if (files.empty()) return;
    for (const std::string& file : files) {
        // Asked again for each file; without m_site a default-built site is passed.
        const XReferenceSite site = m_site ? m_site() : XReferenceSite{};
        // One that cannot be read leaves nothing (its loader told why).
        if (AttachReferenceFile(*DrawingOf(&m_doc), file, site)) Refresh();
    }
    // Once for the whole batch, not once per file, and also when none of the files could be
    // attached.
    if (m_manager.refreshFrame) m_manager.refreshFrame();
}

// The question comes after the tests, so the user is asked only when there is a reference to go to
// and a view to centre. Any answer but Yes returns false, and the dialog stays open.
bool CReferenceExterneDialog::Zoom(const std::vector<XRef*>& selected) {
    if (selected.empty() || !selected.front() || !m_centreView) return false;
    if (XShowMessage(kMbYesNo | kMbIconQuestion,
                     "Voulez-vous zoomer sur la première référence externe sélectionnée dans la liste?") !=
        kIdYes)
        return false;
    const XEntityExtents& box = selected.front()->GetExtents();
    // The middle of the extents: xmin 100 and xmax 300 give x = 200. The height is set to 0,
    // whatever the plan holds.
    const double middle[3] = {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0};
    m_centreView(middle);
    return true;
}

void CReferenceExterneDialog::ShowLevels(const std::vector<XRef*>& selected) {
    if (!Others().levels) return;
    for (XRef* ref : selected) {
        if (!ref || !ref->HasDgnAttachment()) continue;
        // Declared outside the try so that the shared pointer keeps the plan alive once the
        // attachment is released, and so that the levels window runs outside the catch, which
        // would otherwise swallow its exceptions too.
        std::shared_ptr<platform::drawing::DgnDatabase> plan;
        try {
            auto attachment = ref->m_attachmentId.Open<platform::drawing::DgReferenceAttachmentHeader>(
                platform::drawing::DgOpenMode::ForRead);
            if (attachment) plan = attachment->m_referenced;
        } catch (const std::exception&) {
            // A damaged attachment: nothing to show, nothing to say.
            return;
        }
        if (plan) Others().levels(*plan, m_doc, this);
        // Stops at the first reference with a DGN attachment, even when its plan is not loaded;
        // the later ones are not tried.
        return;
    }
}

bool CReferenceExterneDialog::Georeference(const std::vector<XRef*>& selected) {
    if (!Others().georef) return false;
    bool applied = false;
    // A window left without OK does not stop the loop: the next reference is still offered, and
    // one OK is enough for true.
    for (XRef* ref : selected)
        if (ref && Others().georef(*ref, m_doc, this)) applied = true;
    return applied;
}

std::vector<XRef*> CReferenceExterneDialog::Selected() const {
    std::vector<XRef*> refs;
    // Bounded by both the list and m_rows, because the two differ in length while Refresh is
    // between clearing the list and adding its last item, and a selection signal may call this
    // then.
    if (QTreeWidget* list = List())
        for (int i = 0; i < list->topLevelItemCount() && i < static_cast<int>(m_rows.size()); ++i)
            if (list->topLevelItem(i)->isSelected()) refs.push_back(m_rows[static_cast<std::size_t>(i)]);
    return refs;
}

// When the manager's Click returns false nothing is rebuilt.
void CReferenceExterneDialog::ClickCell(int row, int column) {
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
    if (!m_manager.Click(*m_rows[static_cast<std::size_t>(row)], column)) return;
    const std::vector<XRef*> selected = Selected();
    Refresh();
    if (QTreeWidget* list = List())
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            list->topLevelItem(static_cast<int>(i))
                ->setSelected(std::find(selected.begin(), selected.end(), m_rows[i]) != selected.end());
}

void CReferenceExterneDialog::ClickHeader(int column) {
    // The manager keeps the sort direction; Refresh reads it back through Ascending for the arrow.
    m_manager.SortBy(column);
    Refresh();
}

bool CReferenceExterneDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    if (platform::CommandCode(wParam) != platform::kNotifyClicked)
        return GModalDialog::OnCommand(wParam, sender);
    // Read before the switch, since the Refresh at the end clears the selection. A case that
    // breaks gets that Refresh; one that returns true leaves the lines and their selection as they
    // are.
    const std::vector<XRef*> selected = Selected();
    switch (static_cast<int>(platform::CommandId(wParam))) {
    case kAttach:
        Attach();
        break;
    case kZoom:
        // Closes only when the view was really centred, and as a cancel.
        if (Zoom(selected)) EndDialog(platform::kIdCancel);
        return true;
    case kLevels:
        ShowLevels(selected);
        return true;
    case kGeoref:
        // The frame is redrawn only if one of the windows ended with OK, but the list is rebuilt
        // either way.
        if (Georeference(selected) && m_manager.refreshFrame) m_manager.refreshFrame();
        break;
    case kDetach:
        m_manager.Delete(selected);
        break;
    case kShow:
        m_manager.Toggle(selected);
        break;
    case kBrowse:
        m_manager.Browse(selected);
        break;
    case kExportPoints:
        m_manager.ExportReports(selected, true);
        break;
    case kExportDeviations:
        m_manager.ExportReports(selected, false);
        break;
    case kSaveTransformed: {
        // The case has its own braces so that the cursor is restored at the break, before the list
        // is rebuilt.
        WaitCursor wait;
        m_manager.WriteTransformedCopies(selected);
        break;
    }
    case kChangeSystem: {
        XProjectionChange change;
        // Asked before the wait cursor is set, so the question does not run under it. An empty
        // selection or a Cancel changes nothing and skips the refresh.
        if (selected.empty() || !m_askProjectionChange || !m_askProjectionChange(change)) return true;
        WaitCursor wait;
        // Index 0 of each pair is the system left and index 1 the one reached; both arrays go in
        // the order projection, grid, geoid.
        const std::string origin[3] = {change.projection[0], change.grid[0], change.geoid[0]};
        const std::string destination[3] = {change.projection[1], change.grid[1], change.geoid[1]};
        CReferenceManager::ChangeSystem(selected, origin, destination);
        break;
    }
    case kMerge: {
        WaitCursor wait;
        m_manager.Merge(selected);
        break;
    }
    default:
        return GModalDialog::OnCommand(wParam, sender);
    }
    Refresh();
    return true;
}
