/*
 * Draws the grid's items as tree rows and turns mouse, keyboard and editor events into calls on
 * those items. Each row holds a serial number that m_items maps to its item, and m_rows maps the
 * item back to its row for redrawing. A finished edit goes from the delegate to OnEndEdit; the
 * grid then answers through OnItemChanged for one row or OnGridRebuilt for all of them. A rebuild
 * empties both maps at once but replaces the rows later, so every lookup must allow for a null
 * item.
 */
#include "ui/grid/XPropertyGridWidget.h"

#include "ui/CDialogClavier.h"
#include "ui/fields/GEntryField.h"
#include "ui/grid/XPropertyKinds.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both to paint the "..." button and to test clicks on it, so the two must stay in step. With
// a cell whose right edge is 299, the button starts at 281 in both places.
constexpr int kButtonWidth = 18;

// In-place editors: a drop-down list for rows with options and typing off, a
// combo that also takes typing for rows with options, a line edit otherwise.
// The finished text goes to the grid item, which parses and applies it.
class Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(XPropertyGridWidget& owner) : QStyledItemDelegate(owner.Tree()), m_owner(owner) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        XPropertyGridItem* item = Item(index);
        if (!item) return nullptr;
        // Options are tested before IsAllowEdit: a drop-down list has typing off and would
        // otherwise get no editor at all.
        if (!item->GetOptions().empty()) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(item->IsAllowEdit());
            for (const std::string& option : item->GetOptions())
                combo->addItem(QString::fromStdString(option));
            return combo;
        }
        if (!item->IsAllowEdit()) return nullptr;
        if (auto* number = dynamic_cast<CSpinProp*>(item)) {
            // The box itself holds what is typed or stepped within the bounds.
            auto* spin = new QSpinBox(parent);
            spin->setRange(number->GetMinimum(), number->GetMaximum());
            return spin;
        }
        return new QLineEdit(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        XPropertyGridItem* item = Item(index);
        if (!item) return;
        const QString value = QString::fromStdString(item->GetValue());
        if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
            spin->setValue(value.toInt());
            spin->selectAll();
        } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int i = combo->findText(value);
            // findText gives -1 for a value that is not among the options; an editable combo still
            // shows it through setEditText below.
            if (i >= 0) combo->setCurrentIndex(i);
            if (combo->isEditable()) combo->setEditText(value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(value);
            edit->selectAll();
        }
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        XPropertyGridItem* item = Item(index);
        if (!item) return;
        std::string text;
        // A spin box's number goes back as text, so each kind of editor ends in the same OnEndEdit
        // call.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            text = std::to_string(spin->value());
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText().toStdString();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text().toStdString();
        // The item may rebuild the grid: nothing touches it afterwards.
        item->OnEndEdit(text);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The base paints the whole cell first; the button drawn afterwards covers the end of the
        // value text.
        QStyledItemDelegate::paint(painter, option, index);
        XPropertyGridItem* item = Item(index);
        if (index.column() == 1 && item && item->HasButton()) {
            QRect r = option.rect;
            r.setLeft(r.right() - kButtonWidth);
            painter->save();
            painter->setPen(option.palette.color(QPalette::ButtonText));
            painter->fillRect(r, option.palette.button());
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and
            // bottom, hence the adjustment.
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->drawText(r, Qt::AlignCenter, QStringLiteral("..."));
            painter->restore();
        }
    }

private:
    XPropertyGridItem* Item(const QModelIndex& index) const { return m_owner.ItemOf(index); }
    XPropertyGridWidget& m_owner;
};

} // namespace

XPropertyGridWidget::XPropertyGridWidget(XMFCPropertyGridCtrl& grid, QWidget* parent)
    : QWidget(parent), m_grid(grid), m_pTree(new QTreeWidget(this)), m_pDescription(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pTree, 1);
    layout->addWidget(m_pDescription);
    m_pTree->setColumnCount(2);
    m_pTree->setHeaderLabels({QStringLiteral("Propriété"), QStringLiteral("Valeur")});
    m_pTree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_pTree->header()->setStretchLastSection(true);
    m_pTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    m_pTree->setItemDelegate(new Delegate(*this));
    m_pTree->setAlternatingRowColors(false);
    m_pTree->setObjectName(QStringLiteral("XMFCPropertyGridCtrl"));
    // Mouse events arrive at the viewport and key presses at the tree itself, so the filter has to
    // sit on both.
    m_pTree->viewport()->installEventFilter(this);
    m_pTree->installEventFilter(this);
    m_pDescription->setWordWrap(true);
    m_pDescription->setMinimumHeight(40);
    m_pDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        XPropertyGridItem* item = row ? ItemOf(row) : nullptr;
        // The label receives markup, so name and description are escaped: a name such as "A<B"
        // appears as written.
        m_pDescription->setText(item
                                    ? QStringLiteral("<b>%1</b><br>%2")
                                          .arg(QString::fromStdString(item->GetName()).toHtmlEscaped(),
                                               QString::fromStdString(item->GetDescription()).toHtmlEscaped())
                                    : QString());
    });
    // The open or closed state is kept in the item, not the row, so AddRow can restore it after a
    // rebuild has thrown the rows away.
    connect(m_pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (XPropertyGridItem* item = ItemOf(row)) item->Expand(true);
    });
    connect(m_pTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (XPropertyGridItem* item = ItemOf(row)) item->Expand(false);
    });
    // From here the grid can call back into this widget, so the tree and the label must already
    // exist.
    grid.SetView(this);
    OnLayoutChanged();
    Rebuild();
}

XPropertyGridWidget::~XPropertyGridWidget() {
    // Another widget may have become the grid's view since; its registration is left alone.
    if (m_grid.GetView() == this) m_grid.SetView(nullptr);
}

// Serials start at 1, so the 0 read from a row without data finds nothing and gives null, as does
// the serial of a row from before a rebuild.
XPropertyGridItem* XPropertyGridWidget::ItemOf(const QTreeWidgetItem* row) const {
    return row ? m_items.value(row->data(0, Qt::UserRole).toULongLong(), nullptr) : nullptr;
}

XPropertyGridItem* XPropertyGridWidget::ItemOf(const QModelIndex& index) const {
    // The serial is stored in column 0 alone, so an index in the value column is first moved to
    // its neighbour there.
    return m_items.value(index.sibling(index.row(), 0).data(Qt::UserRole).toULongLong(), nullptr);
}

void XPropertyGridWidget::InstallKeypad() {
    XMFCPropertyGridCtrl::SetKeypadRunner([](const std::string& title, GEntryField& field) {
        // The keypad edits the field it is given; the runner returns true when the user confirmed
        // with OK.
        CDialogClavier keypad(QString::fromStdString(title), field, true);
        return keypad.DoModal() == platform::kIdOk;
    });
}

void XPropertyGridWidget::OnGridRebuilt() {
    // The rows may be handling the event that changed the grid: they forget
    // their items at once and are rebuilt once the event is over.
    m_items.clear();
    m_rows.clear();
    // Several changes during one event share a single rebuild: the first starts the timer and the
    // others just clear the maps.
    if (m_bRebuildPending) return;
    m_bRebuildPending = true;
    // A zero timer fires once control is back in the event loop. With this as its context it is
    // dropped if the widget is destroyed first. If Rebuild was called directly in between, the
    // flag is already false and the timer does nothing.
    QTimer::singleShot(0, this, [this] {
        if (m_bRebuildPending) Rebuild();
    });
}

void XPropertyGridWidget::Rebuild() {
    m_bRebuildPending = false;
    // The maps are emptied before the tree: clearing it can signal a change of current row, and
    // the handler must then find no item rather than one that may be gone.
    m_items.clear();
    m_rows.clear();
    m_pTree->clear();
    if (m_grid.IsAlphabeticMode()) {
        for (XPropertyGridItem* item : m_grid.AlphabeticOrder())
            AddRow(nullptr, item);
    } else {
        for (const auto& item : m_grid.GetItems())
            AddRow(nullptr, item.get());
    }
}

QTreeWidgetItem* XPropertyGridWidget::AddRow(QTreeWidgetItem* parent, XPropertyGridItem* item) {
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTree);
    // A number is never used twice, even for the same item, so an old row cannot resolve to a
    // newer row's item.
    row->setData(0, Qt::UserRole, ++m_nSerial);
    m_items.insert(m_nSerial, item);
    m_rows.insert(item, row);
    ShowRow(row, item);
    // In alphabetic mode a value-list group stays a single row with its joined values; other
    // groups get their children below them.
    if (item->IsGroup() && !(m_grid.IsAlphabeticMode() && item->IsValueList())) {
        for (const auto& sub : item->GetSubItems())
            AddRow(row, sub.get());
        row->setExpanded(item->IsExpanded());
        // A plain group's title runs across both columns, while a value-list group needs the
        // second one for its values.
        if (!item->IsValueList()) row->setFirstColumnSpanned(true);
    }
    return row;
}

void XPropertyGridWidget::ShowRow(QTreeWidgetItem* row, XPropertyGridItem* item) {
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (item->IsEnabled()) flags |= Qt::ItemIsEnabled;
    // Rows with options are editable even with typing off, since their drop-down list is opened as
    // an editor.
    if (!item->IsGroup() && (item->IsAllowEdit() || !item->GetOptions().empty())) flags |= Qt::ItemIsEditable;
    row->setFlags(flags);
    row->setText(0, QString::fromStdString(item->GetName()));
    row->setToolTip(0, QString::fromStdString(item->GetDescription()));
    switch (item->GetLook()) {
    case XPropertyGridItem::Look::CheckBox:
        // The state shows as a check mark in the name cell and the "1" or "0" text stays hidden.
        // The flags above leave out ItemIsUserCheckable, so Qt does not flip the mark itself:
        // eventFilter passes the click to the item, which changes the value and has the row
        // redrawn.
        row->setCheckState(0, item->GetValue() == "1" ? Qt::Checked : Qt::Unchecked);
        row->setText(1, QString());
        break;
    case XPropertyGridItem::Look::Button:
        row->setText(1, QString());
        row->setTextAlignment(0, Qt::AlignCenter);
        row->setBackground(0, palette().button());
        row->setBackground(1, palette().button());
        break;
    case XPropertyGridItem::Look::Plain:
        row->setText(1, QString::fromStdString(item->GetValue()));
        break;
    }
    QFont font = m_pTree->font();
    // Group names and modified values end up bold; the name of a modified property keeps the
    // tree's normal font.
    font.setBold(item->IsGroup() || item->IsModified());
    row->setFont(0, item->IsGroup() ? font : m_pTree->font());
    QFont valueFont = m_pTree->font();
    valueFont.setBold(item->IsModified());
    row->setFont(1, valueFont);
}

void XPropertyGridWidget::OnItemChanged(XPropertyGridItem* item) {
    QTreeWidgetItem* row = m_rows.value(item, nullptr);
    // While a rebuild is pending no item has a row; the rebuild reads the new value anyway.
    if (!row) return;
    ShowRow(row, item);
    // A value-list group shows its items' values.
    for (XPropertyGridItem* parent = item->GetParent(); parent; parent = parent->GetParent())
        if (QTreeWidgetItem* up = m_rows.value(parent, nullptr)) ShowRow(up, parent);
}

void XPropertyGridWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Multiplying before the integer division keeps the share exact: a width of 400 gives 180.
    m_pTree->setColumnWidth(0, width() * 9 / 20);
}

void XPropertyGridWidget::OnLayoutChanged() {
    m_pTree->setHeaderHidden(!m_grid.IsHeaderShown());
    m_pDescription->setVisible(m_grid.IsDescriptionShown());
}

bool XPropertyGridWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pTree && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        XPropertyGridItem* item = m_pTree->currentItem() ? ItemOf(m_pTree->currentItem()) : nullptr;
        // Keys without text, such as the arrows, go on to the tree so that navigation works. Any
        // key with text is consumed on a check-box row, whatever PushChar returns.
        if (item && item->GetLook() == XPropertyGridItem::Look::CheckBox && !key->text().isEmpty()) {
            item->PushChar(key->text().at(0).unicode());
            return true;
        }
        return false;
    }
    if (watched != m_pTree->viewport()) return false;
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool dbl = event->type() == QEvent::MouseButtonDblClick;
    if (!press && !dbl) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    QTreeWidgetItem* row = m_pTree->itemAt(mouse->pos());
    XPropertyGridItem* item = row ? ItemOf(row) : nullptr;
    // Clicks on group rows are left to the tree, which opens and closes them.
    if (!item || item->IsGroup()) return false;
    const QModelIndex index = m_pTree->indexAt(mouse->pos());
    const QRect cell = m_pTree->visualRect(index);
    const bool nameCell = index.column() == 0;
    // The box is taken as a square as high as the row plus a margin of 4: with the cell's left at
    // 20 and a height of 22, x values below 46 count as inside.
    const bool insideBox = nameCell && mouse->pos().x() < cell.left() + cell.height() + 4;
    // Some branches below consume the click before the tree sees it, so the row is made current
    // here; this also updates the description.
    m_pTree->setCurrentItem(row, index.column());
    if (dbl) {
        item->OnDblClk(insideBox);
        return true;
    }
    // Tested before the other value-cell cases, so a click on "..." does not open the row's
    // editor.
    if (!nameCell && item->HasButton() && mouse->pos().x() >= cell.right() - kButtonWidth) {
        item->OnClickButton();
        return true;
    }
    if (nameCell) {
        item->OnClickName(insideBox);
        // Check-box and button rows are finished here; a plain row's click goes on to the tree for
        // its usual handling.
        if (item->GetLook() != XPropertyGridItem::Look::Plain) return true;
    } else {
        if (item->GetLook() == XPropertyGridItem::Look::Button) {
            item->OnClickValue();
            return true;
        }
        if (item->IsDropDownList() && item->IsEnabled()) {
            // The list opens on the first click, without waiting for a second click on a selected
            // row.
            m_pTree->editItem(row, 1);
            return true;
        }
    }
    return false;
}
