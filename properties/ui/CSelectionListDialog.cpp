#include "properties/ui/CSelectionListDialog.h"

#include "document/XDocDrawing.h"
#include "entities/XEntity.h"
#include "platform/gui/Commands.h"
#include "ui/DialogScaling.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

constexpr int kIconCurrent = 8, kIconInUse = 9;
const char* const kHeaders[] = {"Status", "Type", "Calque"};
constexpr int kWidths[] = {25, 100, 350};

} // namespace

// The rows name their entities only; the texts are made at paint time. A
// header click sorts nothing: every row compares equal.
class CSelectionModel : public QAbstractTableModel {
public:
    CSelectionModel(CSelectionRows& rows, QObject* parent) : QAbstractTableModel(parent), m_rows(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.RowCount());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2) return {};
        return QString::fromUtf8(kHeaders[section]);
    }
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    void RowRemoved(int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    }

private:
    CSelectionRows& m_rows;
};

namespace {

class CSelectionDelegate : public QStyledItemDelegate {
public:
    explicit CSelectionDelegate(CSelectionListDialog& dialog)
        : QStyledItemDelegate(&dialog), m_dialog(dialog) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& pal = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
        CSelectionRows& rows = m_dialog.Rows();
        const auto row = static_cast<std::size_t>(index.row());
        if (row < rows.RowCount()) {
            const QRect r = option.rect;
            painter->setClipRect(r);
            const XEntity& entity = *rows.Entities()[row];
            if (index.column() == 0) {
                painter->drawPixmap(
                    r.topLeft(), m_dialog.StateIcon(rows.IsOnCurrentLayer(row) ? kIconCurrent : kIconInUse));
            } else {
                const std::string text =
                    index.column() == 1 ? CSelectionRows::KindText(entity) : rows.LayerText(entity);
                painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
                painter->drawText(r.adjusted(6, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                                  QString::fromStdString(text));
            }
        }
        painter->restore();
    }

private:
    CSelectionListDialog& m_dialog;
};

} // namespace

CSelectionListDialog::CSelectionListDialog(XDocDrawing* doc, QWidget* parent)
    : CListFrameDialog(11325, parent), m_rows(doc) {
    m_rows.m_rowRemoved = [this](std::size_t row) {
        if (m_pModel) m_pModel->RowRemoved(static_cast<int>(row));
    };
}

CSelectionListDialog::~CSelectionListDialog() {
    m_rows.m_rowRemoved = nullptr;
}

bool CSelectionListDialog::OnInitDialog() {
    CListFrameDialog::OnInitDialog();
    QTableView* list = MakeList(kList);
    m_pModel = new CSelectionModel(m_rows, this);
    list->setModel(m_pModel);
    list->setItemDelegate(new CSelectionDelegate(*this));
    list->viewport()->installEventFilter(this);
    for (int i = 0; i < 3; ++i)
        list->horizontalHeader()->resizeSection(i, kWidths[i]);
    FillList();
    const bool large = IsLargeFontLayout();
    if (large) {
        QFont font(QStringLiteral("Arial Black"));
        font.setPixelSize(34);
        font.setBold(true);
        list->setFont(font);
    }
    LoadStateIcons(large);
    list->verticalHeader()->setMinimumSectionSize(1);
    list->verticalHeader()->setDefaultSectionSize(large ? 26
                                                        : std::max(14, list->fontMetrics().height() + 2));
    return true;
}

void CSelectionListDialog::SetSelection(const std::vector<XEntity*>& entities) {
    m_rows.SetSelection(entities);
    FillList();
}

void CSelectionListDialog::FillList() {
    if (!m_pModel) return;
    m_pModel->Reset();
    List()->selectionModel()->clearSelection();
    if (const auto first = m_rows.FirstSelectedRow())
        List()->selectionModel()->select(m_pModel->index(static_cast<int>(*first), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<std::size_t> CSelectionListDialog::SelectedRows() const {
    std::vector<std::size_t> rows;
    if (!List()) return rows;
    for (const QModelIndex& index : List()->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CSelectionListDialog::ActivateEntity(int row, int column, bool centre) {
    m_bLayerCellClicked = false;
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.RowCount()) return;
    XEntity& entity = *m_rows.Entities()[static_cast<std::size_t>(row)];
    if (column == 2) m_bLayerCellClicked = true;
    if (m_activate) m_activate(entity, centre);
    if (List()) List()->viewport()->update();
}

void CSelectionListDialog::OnCellClick(int row, int column) {
    ActivateEntity(row, column, false);
}

void CSelectionListDialog::OnCellDoubleClick(int row, int column) {
    if (m_bLayerCellClicked) {
        OnSetCurrentLayer();
        return;
    }
    ActivateEntity(row, column, true);
}

void CSelectionListDialog::OnSetCurrentLayer() {
    const int row = List() ? List()->currentIndex().row() : -1;
    if (row >= 0) m_rows.SetCurrentLayer(static_cast<std::size_t>(row));
    if (List()) List()->viewport()->update();
}

void CSelectionListDialog::OnToggle(CSelectionRows::Toggle toggle) {
    m_rows.ToggleLayers(SelectedRows(), toggle, m_regenerate);
    if (List()) List()->viewport()->update();
}

bool CSelectionListDialog::OnCommand(std::uint32_t wParam, QWidget* sender) {
    switch (platform::CommandId(wParam)) {
    case kSetCurrentLayer:
        OnSetCurrentLayer();
        return true;
    case kToggleOn:
        OnToggleOn();
        return true;
    case kToggleFreeze:
        OnToggleFreeze();
        return true;
    default:
        return CListFrameDialog::OnCommand(wParam, sender);
    }
}

bool CSelectionListDialog::eventFilter(QObject* watched, QEvent* event) {
    if (List() && watched == List()->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = List()->indexAt(mouse->pos());
        if (mouse->button() == Qt::LeftButton && index.isValid()) {
            if (event->type() == QEvent::MouseButtonPress)
                OnCellClick(index.row(), index.column());
            else
                OnCellDoubleClick(index.row(), index.column());
        }
    }
    return CListFrameDialog::eventFilter(watched, event);
}
