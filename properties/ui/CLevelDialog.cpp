/*
 * Shows the levels of a drawing database in a table and lets the user change their states and the
 * current one. The rows and their rules live in CLevelRows: the Qt model passes on their count,
 * headers and sorting, the delegate paints cells from them, and mouse clicks caught on the table's
 * viewport are sent to them. Painting and clicking can both find the rows stale, and the refill is
 * then queued rather than run on the spot. The dialog runs modally, or hidden and modeless for a
 * viewer, whose hooks share its ownership.
 */
#include "properties/ui/CLevelDialog.h"

#include "properties/ui/PropertiesAsks.h"

#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/gui/Commands.h"
#include "properties/ui/CSelectionListDialog.h"
#include "ui/DialogScaling.h"
#include "view/CDrawTool.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

// The rows hold the records' identities only: the model answers no data and
// the delegate paints each cell from its record, opened at paint time.
class CLevelModel : public QAbstractTableModel {
public:
    explicit CLevelModel(CLevelRows& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}
    // A valid parent would ask for the children of a cell; a flat table has none, so the answer is
    // 0, as for the columns.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.RowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows.ColumnCount();
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // Only the displayed text of horizontal headers is answered, and the range test comes before
    // the column table is indexed.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= m_rows.ColumnCount())
            return {};
        return QString::fromStdString(m_rows.Columns()[static_cast<std::size_t>(section)].header);
    }
    // The rows are reordered in place; the two layout signals around the sort make the view lay
    // out and paint again from the new order.
    void sort(int column, Qt::SortOrder order) override {
        emit layoutAboutToBeChanged();
        m_rows.Sort(column, order == Qt::AscendingOrder);
        emit layoutChanged();
    }
    // The rows have already been refilled when this runs; the reset makes the view forget its old
    // row count and selection and ask again.
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    CLevelRows& m_rows;
};

namespace {

class CLevelDelegate : public QStyledItemDelegate {
public:
    explicit CLevelDelegate(CLevelDialog& dialog) : QStyledItemDelegate(&dialog), m_dialog(dialog) {}

    // The background is filled before the cell is read, so a record that yields no cell still
    // leaves a clean, correctly highlighted rectangle. Icon, swatch and text are then drawn as far
    // as the cell has them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        const auto cell = m_dialog.Rows().Cell(static_cast<std::size_t>(index.row()), index.column());
        if (cell) {
            const QRect r = option.rect;
            painter->setClipRect(r);
            int textLeft = r.left() + 6;
            if (cell->icon)
                painter->drawPixmap(r.topLeft(), m_dialog.StateIcon(static_cast<int>(*cell->icon)));
            if (cell->swatch) {
                // In a row 14 pixels high starting at x = 0, the square is 12 pixels wide and
                // covers x 1 to 12, and the text starts at 14. When that lies beyond the cell's
                // right edge, textLeft becomes -1 and the text is left out.
                const int side = r.height() - 2;
                const QRect square(r.left() + 1, r.top() + 1, side, side);
                const std::uint32_t rgb = *cell->swatch;
                painter->setPen(pal.color(QPalette::WindowText));
                // Red is in the high byte of the three: 0xFF8000 gives red 255, green 128 and blue
                // 0.
                painter->setBrush(QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
                // The outline of drawRect reaches one pixel past the rectangle's width and height,
                // hence the smaller rectangle to stay inside the square.
                painter->drawRect(square.adjusted(0, 0, -1, -1));
                textLeft = square.right() + 2;
                if (textLeft > r.right()) textLeft = -1;
            }
            if (!cell->text.empty() && textLeft >= 0) {
                painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
                painter->drawText(QRect(textLeft, r.top() + 1, r.right() - textLeft, r.height() - 1),
                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                  QString::fromStdString(cell->text));
            }
        }
        painter->restore();
        // Drawn after restore, so that the cell's clip, pen and brush do not affect the focus
        // frame.
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = option.rect;
            focus.state = option.state;
            option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
        }
        // Reading the cell may have shown that the rows are out of date. Resetting the model
        // inside a paint would pull the rows from under the view, so the refill is only queued
        // here.
        m_dialog.RefillWhenStale();
    }

private:
    CLevelDialog& m_dialog;
};

} // namespace

CLevelDialog::CLevelDialog(platform::drawing::Database* dwg, QWidget* parent)
    : CListFrameDialog(868, parent), m_rows(dwg) {}

CLevelDialog::CLevelDialog(platform::drawing::DgnDatabase* dgn,
                           std::vector<platform::drawing::DgElementId> levels, QWidget* parent)
    : CListFrameDialog(868, parent), m_rows(dgn, std::move(levels)) {}

CLevelDialog::~CLevelDialog() = default;

// The model and delegate are in place before FillList, which resets the model and sizes its
// columns.
bool CLevelDialog::OnInitDialog() {
    CListFrameDialog::OnInitDialog();
    QTableView* list = MakeList(kList);
    m_pModel = new CLevelModel(m_rows, this);
    list->setModel(m_pModel);
    list->setItemDelegate(new CLevelDelegate(*this));
    // The filter sits on the viewport because a table view receives its mouse events there, not on
    // the view itself.
    list->viewport()->installEventFilter(this);
    const bool large = IsLargeFontLayout();
    if (large) {
        QFont font(QStringLiteral("Arial Black"));
        font.setPixelSize(28);
        font.setBold(true);
        list->setFont(font);
    }
    LoadStateIcons(large);
    // Lowered first, since the header's own minimum could be larger than the row height wanted. In
    // the normal layout a font height of 11 gives rows of 14, and one of 15 gives rows of 17.
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(large ? 26
                                                        : std::max(14, list->fontMetrics().height() + 2));
    FillList();
    UpdateTitle();
    return true;
}

// When the rows decline to fill, the table, its columns and the title stay as they are. Otherwise
// the model is reset first, because the column widths can only be given to sections the header
// knows.
void CLevelDialog::FillList() {
    if (!m_rows.FillList()) return;
    if (!m_pModel) return;
    m_pModel->Reset();
    QTableView* list = List();
    const auto& columns = m_rows.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        list->horizontalHeader()->resizeSection(static_cast<int>(i), columns[i].width);
    list->horizontalHeader()->setSortIndicatorShown(true);
    // Each fill puts the indicator back on the name column in ascending order, whatever column the
    // user had sorted by.
    list->horizontalHeader()->setSortIndicator(m_rows.NameColumn(), Qt::AscendingOrder);
    if (!list->isSortingEnabled()) {
        // Enabled after the indicator, so that it sorts nothing more now.
        list->setSortingEnabled(true);
    }
    UpdateTitle();
}

void CLevelDialog::UpdateTitle() {
    setWindowTitle(QString::fromStdString(m_rows.UpdateTitle()));
}

// Sorted because the selection model does not promise the rows in table order; empty before the
// list exists.
std::vector<std::size_t> CLevelDialog::SelectedRows() const {
    std::vector<std::size_t> rows;
    if (!List()) return rows;
    for (const QModelIndex& index : List()->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The zero timer runs the refill from the event loop, after the paint or click that noticed the
// stale rows has returned. With the dialog as its context, the call is dropped if the dialog is
// destroyed first.
void CLevelDialog::RefillWhenStale() {
    if (m_rows.TakeRefill())
        QTimer::singleShot(0, this, [this] {
            m_rows.CancelSkip();
            FillList();
        });
}

// The rows decide what a click in a column does. A click that changed nothing and one on the name
// cell need no repaint; other results redraw the whole viewport, as the states are painted from
// the records.
void CLevelDialog::OnCellClick(int row, int column) {
    if (row < 0) return;
    const auto result = m_rows.Click(static_cast<std::size_t>(row), column);
    if (result != CLevelRows::ClickResult::Nothing && result != CLevelRows::ClickResult::NameCell)
        List()->viewport()->update();
    RefillWhenStale();
}

// Relies on the press that Qt delivers before the double click: it went through OnCellClick, where
// the rows noted whether the name cell was hit. The current index is set first because
// OnSetCurrent takes its row from there.
void CLevelDialog::OnCellDoubleClick(int row) {
    if (row < 0 || !m_rows.NameCellClicked()) return;
    if (List()) List()->setCurrentIndex(m_pModel->index(row, m_rows.NameColumn()));
    OnSetCurrent();
}

// Serves both the button and the double click. The title and the table are redrawn only when the
// rows report a change, and repaint draws at once instead of waiting for the event loop.
void CLevelDialog::OnSetCurrent() {
    const int row = List() ? List()->currentIndex().row() : -1;
    if (row < 0) return;
    if (m_rows.OnSetCurrent(static_cast<std::size_t>(row))) {
        UpdateTitle();
        List()->viewport()->repaint();
    }
    RefillWhenStale();
}

// Passes the whole selection in one call, so several levels are switched together and the table is
// redrawn once.
void CLevelDialog::OnToggle(CLevelRows::Toggle toggle) {
    m_rows.ToggleRows(SelectedRows(), toggle);
    if (List()) List()->viewport()->update();
    RefillWhenStale();
}

// Follows the drawing's selection only while the dialog is visible. The old selection is cleared
// first because each row is then added to it, and only the first match is scrolled to, so the view
// does not end on the last one.
void CLevelDialog::SelectItemByData(const std::vector<XEntity*>& selection) {
    if (!isVisible() || !List()) return;
    QItemSelectionModel* model = List()->selectionModel();
    model->clearSelection();
    bool first = true;
    for (std::size_t row : m_rows.RowsOfSelection(selection)) {
        const QModelIndex index = m_pModel->index(static_cast<int>(row), 0);
        model->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (first) List()->scrollTo(index);
        first = false;
    }
}

bool CLevelDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (platform::CommandId(wParam)) {
    case kSetCurrent:
        OnSetCurrent();
        return true;
    case kToggleOn:
        OnToggleOn();
        return true;
    case kToggleFreeze:
        OnToggleFreeze();
        return true;
    case kToggleLock:
        OnToggleLock();
        return true;
    default:
        return CListFrameDialog::OnCommand(wParam, sender);
    }
}

// Watches without consuming: the event goes on to the base class, so the table still does its own
// selecting. Qt sends the second press of a double click as MouseButtonDblClick, so OnCellClick
// runs once for the pair.
bool CLevelDialog::eventFilter(QObject* watched, QEvent* event) {
    if (List() && watched == List()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QModelIndex index = List()->indexAt(mouse->pos());
                if (index.isValid()) {
                    if (event->type() == QEvent::MouseButtonPress)
                        OnCellClick(index.row(), index.column());
                    else
                        OnCellDoubleClick(index.row());
                }
            }
        }
    }
    return CListFrameDialog::eventFilter(watched, event);
}

// A document without a DWG database counts as cancelled, with no dialog shown. The views are
// updated only after OK.
int CLevelDialog::RunModal(CKestDoc& doc, QWidget* parent) {
    if (!DrawingOf(&doc)->GetDwgDatabase()) return platform::kIdCancel;
    CLevelDialog dialog(DrawingOf(&doc)->GetDwgDatabase(), parent);
    dialog.SetDocument(&doc);
    const int result = dialog.DoModal();
    if (result == platform::kIdOk) DrawingOf(&doc)->UpdateAllViews(nullptr, 0);
    return result;
}

namespace {

// The viewer's selection manager, hidden and modeless, shown by the view's
// ambiguous picks and hidden by its hints 5 and 40; the view's hooks keep it
// alive, so it goes with the view. Each viewer selects in its own way.
template <class Viewer>
void MakeSelectionManager(Viewer& view, CKestDoc* doc, std::function<void()> clearPicks) {
    auto manager = std::make_shared<CSelectionListDialog>(DrawingOf(doc));
    if (!manager->Create()) return;
    manager->SetModeless(true);
    manager->hide();
    Viewer* viewer = &view;
    // The callbacks stored in the manager hold the bare viewer, not the manager: a shared pointer
    // to itself would keep it alive for ever. The viewer is there whenever they run, as its own
    // hooks hold the manager.
    manager->m_activate = [viewer, clearPicks](XEntity& entity, bool centre) {
        if (clearPicks) clearPicks();
        viewer->SelectEntity(&entity, false, entity.GetHitPoint(), 0, nullptr);
        CDrawTool* tool = CDrawTool::FindTool(entity.m_nKind);
        // An entity kind without a tool stays selected, but gets neither a ribbon context nor
        // centring.
        if (!tool) return;
        tool->m_pEntity = &entity;
        tool->ShowRibbonContext();
        if (!centre) return;
        const XEntityExtents& e = entity.GetExtents();
        // The middle of the extents in plan: x from 10 to 30 and y from 0 to 8 give (20, 4). It is
        // converted because ZoomAtDevicePoint expects device coordinates.
        const double middle[3] = {(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2, 0};
        XDevicePoint p{};
        viewer->Transform().WorldToScreen(middle, p);
        viewer->ZoomAtDevicePoint(p, 1.0);
    };
    manager->m_regenerate = [viewer] { viewer->OnCommand(32851); };
    view.m_showSelectionList = [manager](const std::vector<XEntity*>& hits) {
        manager->SetSelection(hits);
        manager->show();
    };
    view.m_hideSelectionList = [manager] { manager->hide(); };
}

} // namespace

// Sets the factories through which each kind of viewer obtains its layer dialog. A factory returns
// empty hooks when the document or its database is absent or the dialog cannot be created, and the
// view then gets no selection manager either.
void CLevelDialog::InstallViewerHooks() {
    CDwgViewer::s_makeLayerDialog = [](CDwgViewer& view) {
        CDwgViewer::LayerDialogHooks hooks;
        CKestDoc* doc = view.GetDocument();
        if (!doc || !DrawingOf(doc)->GetDwgDatabase()) return hooks;
        auto dialog = std::make_shared<CLevelDialog>(DrawingOf(doc)->GetDwgDatabase());
        dialog->SetDocument(doc);
        if (!dialog->Create()) return hooks;
        dialog->SetModeless(true);
        dialog->hide();
        // The three hooks share the dialog, which lives until the last of them is released. The
        // document is held as a plain pointer, so it must outlive the hooks.
        hooks.toggle = [dialog] { dialog->setVisible(!dialog->isVisible()); };
        hooks.fill = [dialog] { dialog->FillList(); };
        hooks.selectionChanged = [dialog, doc] {
            dialog->SelectItemByData(DrawingOf(doc)->GetSelection().Items());
        };
        // The pick set of the drawing goes before the entity is selected alone.
        CDwgViewer* viewer = &view;
        MakeSelectionManager(view, doc, [viewer] { viewer->editorObject().Unselect(); });
        return hooks;
    };
    CDgnViewer::s_makeLayerDialog = [](CDgnViewer& view) {
        XLayerDialogHooks hooks;
        CKestDoc* doc = view.GetDocument();
        if (!doc || !DrawingOf(doc)->GetDgnDatabase()) return hooks;
        auto dialog = std::make_shared<CLevelDialog>(DrawingOf(doc)->GetDgnDatabase(),
                                                     std::vector<platform::drawing::DgElementId>{});
        dialog->SetDocument(doc);
        if (!dialog->Create()) return hooks;
        dialog->SetModeless(true);
        dialog->hide();
        hooks.toggle = [dialog] { dialog->setVisible(!dialog->isVisible()); };
        hooks.fill = [dialog] { dialog->FillList(); };
        hooks.selectionChanged = [dialog, doc] {
            dialog->SelectItemByData(DrawingOf(doc)->GetSelection().Items());
        };
        // No pick set has to be cleared for this viewer, so the callback is empty and the manager
        // skips it.
        MakeSelectionManager(view, doc, nullptr);
        return hooks;
    };
}

int RunLayerDialog(CKestDoc& doc, QWidget* parent) {
    return CLevelDialog::RunModal(doc, parent);
}

// Shows a plan by its database alone: no document is attached, and no view is updated when the
// dialog closes.
void ShowPlanLevels(platform::drawing::DgnDatabase& plan, QWidget* parent) {
    CLevelDialog dialog(&plan, {}, parent);
    dialog.DoModal();
}

void InstallLayerViewerHooks() {
    CLevelDialog::InstallViewerHooks();
}
