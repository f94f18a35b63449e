/*
 * Shows the document's background maps as rows of a tree list and turns clicks and buttons into
 * calls on a CFondDePlanManager, which works on the document's own map dictionary. After an action
 * that can change the maps, Refresh rebuilds every row from the manager, so the list itself holds
 * no state but the selection. Rows are tied to maps by the number stored in each item, not by
 * position, because sorting and rebuilding move them.
 */
#include "view/ui/CFondDePlanDialog.h"

#include "document/CFondDePlan.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "ui/DialogScaling.h"
#include "view/ui/MapListControl.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// Qt's user roles start at 0x0100; this one follows kImageRole (+7) and holds the map number on
// column 0 only.
constexpr int kNumberRole = 0x0100 + 8;

// The cell's picture, drawn as a mark: the state images are not at hand.
QString Mark(int column, int image) {
    // Each state column has one picture that shows a mark: 2 for the on column, 9 for the modified
    // one, 0 for the reload one. Any other picture gives an empty cell, though its index is still
    // kept under kImageRole.
    switch (column) {
    case CFondDePlanManager::kColOn:
        return image == 2 ? QStringLiteral("✔") : QString();
    case CFondDePlanManager::kColModified:
        return image == 9 ? QStringLiteral("*") : QString();
    case CFondDePlanManager::kColReload:
        return image == 0 ? QStringLiteral("✔") : QString();
    default:
        return QString();
    }
}

} // namespace

// The comma expression registers the list's class before the base class receives the template. The
// manager is bound to the document's dictionary, so the document must outlive the dialog.
CFondDePlanDialog::CFondDePlanDialog(CKestDoc& doc, QWidget* parent)
    : GModalDialog((RegisterMapListClass("CFondDePlanListCtrl"), kTemplate), parent), m_doc(doc),
      m_manager(DrawingOf(&doc)->m_fondsDePlan) {
    m_manager.ask = [](const std::string& text) { return XShowMessage(kMbYesNo | kMbIconQuestion, text); };
}

QTreeWidget* CFondDePlanDialog::List() const {
    return qobject_cast<QTreeWidget*>(GetDlgItem(kList));
}

bool CFondDePlanDialog::OnInitDialog() {
    if (QTreeWidget* list = List()) {
        list->setHeaderLabels({QString::fromStdString(::GetString(25256)),
                               QString::fromStdString(::GetString(25257)), QStringLiteral("P"),
                               QString::fromStdString(::GetString(25258))});
        QHeaderView* header = list->header();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        // 25 dialog units turned into pixels, so columns 0 to 2 follow the dialog's font; column 3
        // gets no width here.
        const int unit = MapDialogRect(QRect(0, 0, 25, 0)).width();
        for (int column = 0; column < 3; ++column)
            list->setColumnWidth(column, unit);
        // The list is the context object of the three connections, so they end when it is
        // destroyed.
        QObject::connect(header, &QHeaderView::sectionClicked, list,
                         [this](int column) { ClickHeader(column); });
        QObject::connect(list, &QTreeWidget::itemClicked, list,
                         [this, list](QTreeWidgetItem* item, int column) {
                             ClickCell(list->indexOfTopLevelItem(item), column);
                         });
        QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [this] { UpdateButtons(); });
    }
    ApplyMapListLook(List(), IsLargeFontLayout());
    // The companion map program's button, only with its link.
    if (QWidget* pendrake = GetDlgItem(kPendrake)) pendrake->setVisible(m_manager.HasCompanionLink());
    // The sort is set before the first Refresh, which reads the manager's rows, sort column and
    // direction.
    m_manager.SortBy(CFondDePlanManager::kColModified);
    Refresh();
    return GModalDialog::OnInitDialog();
}

void CFondDePlanDialog::Refresh() {
    QTreeWidget* list = List();
    if (!list) return;
    list->clear();
    // Called before the rows are read, so that whatever it changes is part of this fill.
    m_manager.MarkFirstLoaded();
    int row = 0;
    for (std::uint16_t number : m_manager.Rows()) {
        const CFondDePlan* map = DrawingOf(&m_doc)->m_fondsDePlan.Find(number);
        // A number without a map is skipped and does not advance row. With numbers 3, 7 and 9 and
        // no map 7, maps 3 and 9 get rows 0 and 1, so the colours computed from row match the
        // places in the list.
        if (!map) continue;
        auto* item = new QTreeWidgetItem(list);
        item->setData(0, kNumberRole, number);
        for (int column = 0; column < 4; ++column) {
            const int image = CFondDePlanManager::Image(*map, column);
            item->setData(column, kImageRole, image);
            item->setText(column, column == CFondDePlanManager::kColFile
                                      ? QString::fromStdString(map->m_strPath)
                                      : Mark(column, image));
            item->setBackground(column, MapListColour(m_manager.Background(row, column)));
            item->setForeground(column, MapListColour(CFondDePlanManager::TextColour(row)));
        }
        ++row;
    }
    // A negative sort column means there is none, and the header's arrow is then left alone.
    if (m_manager.SortColumn() >= 0)
        list->header()->setSortIndicator(m_manager.SortColumn(),
                                         m_manager.Ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    UpdateButtons();
}

void CFondDePlanDialog::UpdateButtons() {
    // These five buttons act on the selection and need at least one row; attach depends only on
    // its handler being set.
    const bool any = !Selected().empty();
    for (int id : {kDetach, kUnload, kSave, kReload, kPendrake})
        if (QWidget* button = GetDlgItem(id)) button->setEnabled(any);
    if (QWidget* attach = GetDlgItem(kAttach)) attach->setEnabled(static_cast<bool>(m_attach));
}

std::vector<std::uint16_t> CFondDePlanDialog::Selected() const {
    std::vector<std::uint16_t> numbers;
    if (QTreeWidget* list = List())
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = list->topLevelItem(i); item->isSelected())
                numbers.push_back(static_cast<std::uint16_t>(item->data(0, kNumberRole).toUInt()));
    return numbers;
}

void CFondDePlanDialog::ClickCell(int row, int column) {
    QTreeWidget* list = List();
    // A row below 0 or past the end yields no item, and the click is ignored.
    QTreeWidgetItem* item = list && row >= 0 ? list->topLevelItem(row) : nullptr;
    if (!item) return;
    const auto number = static_cast<std::uint16_t>(item->data(0, kNumberRole).toUInt());
    // When the manager reports no change, the rows are left as they are.
    if (!m_manager.Click(number, column)) return;
    // The row is rebuilt: the selection follows the maps.
    const std::vector<std::uint16_t> selected = Selected();
    // Refresh deletes the items, so the selection had to be read beforehand as map numbers. If
    // maps 4 and 9 were selected and the new order puts them in rows 2 and 0, those rows are
    // selected again.
    Refresh();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        const auto n = static_cast<std::uint16_t>(it->data(0, kNumberRole).toUInt());
        it->setSelected(std::find(selected.begin(), selected.end(), n) != selected.end());
    }
}

void CFondDePlanDialog::ClickHeader(int column) {
    m_manager.SortBy(column);
    Refresh();
}

bool CFondDePlanDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    const int id = static_cast<int>(platform::CommandId(wParam));
    if (platform::CommandCode(wParam) == platform::kNotifyClicked) {
        switch (id) {
        case kAttach:
            // The command can arrive even though the button is greyed, hence the test. The frame
            // is refreshed before the list is read again.
            if (m_attach) m_attach();
            if (m_manager.refreshFrame) m_manager.refreshFrame();
            Refresh();
            return true;
        case kUnload:
        case kDetach:
            // Both buttons share one call, its flag being true for detach alone. The Refresh that
            // follows does not restore the selection, so the buttons that need one are greyed
            // until a row is picked; reload and save behave the same way.
            m_manager.Unload(Selected(), id == kDetach);
            Refresh();
            return true;
        case kReload:
            m_manager.Reload(Selected());
            Refresh();
            return true;
        case kPendrake: {
            const std::vector<std::uint16_t> selected = Selected();
            // Override cursors are stacked by Qt: each one set must be matched by one restore, or
            // the wait cursor would stay.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool sent = m_manager.SendToCompanion(selected, [this](const std::string& text) {
                LinksOf(&m_doc)->m_linkInstrument.SendCommandText(text);
            });
            QApplication::restoreOverrideCursor();
            // A failed sending is told by a beep only. The list is not rebuilt in this case, so
            // the selection stays.
            if (!sent)
                if (XAppServices* app = GetAppServices()) app->Beep();
            return true;
        }
        case kSave: {
            const std::vector<std::uint16_t> selected = Selected();
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_manager.Save(selected);
            QApplication::restoreOverrideCursor();
            Refresh();
            return true;
        }
        default:
            break;
        }
    }
    return GModalDialog::OnCommand(wParam, sender);
}
