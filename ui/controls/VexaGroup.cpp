/*
 * Reads a tab list out of the window text, draws the tabs as a stair of rows and moves the
 * selection by mouse, keys or Select. The text is the one store of the tabs and their disabled
 * marks: queries parse it afresh, and EnableItem edits it. Besides the text there is m_selection,
 * a logical row and column, while drawing and hit testing work in visual rows, 0 being the one
 * next to the page. Mouse and keys both end in Select, which checks the target, stores it and then
 * tells the parent.
 */
#include "ui/controls/VexaGroup.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The decimal number at the start of text (atoi).
int LeadingInt(const QString& text, int pos = 0) {
    int sign = 1, v = 0;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) sign = text[pos++] == '-' ? -1 : 1;
    // Stopping once v reaches 100000 keeps it at 999999 or less, so a long run of digits cannot
    // overflow. No digits at all gives 0.
    while (pos < text.size() && text[pos].isDigit() && v < 100000)
        v = v * 10 + text[pos++].digitValue();
    return sign * v;
}

} // namespace

VexaGroup::VexaGroup(QWidget* parent) : TextWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

int VexaGroup::Columns() const {
    return std::max(1, LeadingInt(Text()));
}

int VexaGroup::Rows() const {
    const int comma = static_cast<int>(Text().indexOf(','));
    return comma < 0 ? 1 : std::max(1, LeadingInt(Text(), comma + 1));
}

std::vector<VexaGroup::Item> VexaGroup::Items() const {
    std::vector<Item> items;
    const QString& t = Text();
    // An item is found by its '=': the digits before it, with an optional minus, are the id, and
    // the label runs to the next comma. In "3,1,601=Dossier,602=Option" the leading counts have no
    // '=' and are passed over. A label can therefore hold neither a comma nor '='.
    for (int eq = static_cast<int>(t.indexOf('=')); eq >= 0; eq = static_cast<int>(t.indexOf('=', eq + 1))) {
        int start = eq;
        while (start > 0 && t[start - 1].isDigit())
            --start;
        if (start > 0 && t[start - 1] == '-') --start;
        Item item;
        item.id = t.mid(start, eq - start).toInt();
        int end = static_cast<int>(t.indexOf(',', eq + 1));
        if (end < 0) end = static_cast<int>(t.size());
        item.label = t.mid(eq + 1, end - eq - 1);
        if (item.label.startsWith('!')) {
            item.enabled = false;
            item.label.remove(0, 1);
        }
        items.push_back(item);
    }
    return items;
}

int VexaGroup::SelectedColumn() const {
    const int c = m_selection & 0xFF;
    // If either half of the selection lies outside the current text's grid, both read as 0: row 1,
    // column 2 in a grid of 3 columns and 1 row gives column 0 here and row 0 in SelectedRow.
    return c >= Columns() || (m_selection >> 8) >= Rows() ? 0 : c;
}

int VexaGroup::SelectedRow() const {
    const int r = m_selection >> 8;
    return (m_selection & 0xFF) >= Columns() || r >= Rows() ? 0 : r;
}

int VexaGroup::RowHeight() const {
    // The system's font, not the control's, as the tabs were laid out with it.
    const QFontMetrics fm(QApplication::font());
    return fm.height() + fm.leading() + 6;
}

int VexaGroup::TabWidth() const {
    // Eight pixels per row are set aside for the stair: 400 wide with 2 rows and 3 columns gives
    // (400 - 16) / 3 = 128.
    return std::max(1, (width() - 8 * Rows()) / Columns());
}

int VexaGroup::ItemAt(int visualRow, int column) const {
    const int rows = Rows();
    // Only the selected column rotates. With 2 rows, 3 columns and the selection at row 1, column
    // 2, the front row shows items 0, 1 and 5, and the row behind shows 3, 4 and 2.
    const int s = column == SelectedColumn() ? SelectedRow() : 0;
    return ((visualRow + s) % rows) * Columns() + column;
}

QRect VexaGroup::TabRect(int visualRow, int column) const {
    const int rows = Rows(), rh = RowHeight(), tw = TabWidth();
    // Rows further back sit one row higher and 8 pixels further right. The last column stretches
    // over the remaining pixels: at 400 wide with 2 rows and 3 columns, its front tab covers
    // pixels 257 to 390, more than the 128 of the others.
    const int top = (rows - 1 - visualRow) * rh;
    const int left = 8 * visualRow + 1 + column * tw;
    const int right = column == Columns() - 1 ? width() - 8 * (rows - visualRow) + 7 : left + tw;
    return QRect(QPoint(left, top), QPoint(right - 1, top + rh - 1));
}

int VexaGroup::Select(int wParam, std::uint32_t lParam) {
    const auto items = Items();
    const int columns = Columns();
    int row, column;
    if (wParam == -1) {
        // The words are signed, so 0xFFFF becomes -1 and is refused below.
        column = static_cast<std::int16_t>(lParam & 0xFFFF);
        row = static_cast<std::int16_t>(lParam >> 16);
    } else {
        int index = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].id == wParam) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) return 0;
        row = index / columns;
        column = index % columns;
    }
    const int index = row * columns + column;
    const int id =
        index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].id : 0;
    if (column < 0 || id == 0) return 0;
    const Item* found = nullptr;
    for (const auto& item : items)
        if (item.id == id) {
            found = &item;
            break;
        }
    if (!found || !found->enabled) return 0;
    if (row == SelectedRow() && column == SelectedColumn()) return 0;
    // Stored before the command goes out, so a parent that asks for SelectedId() in its handler
    // gets the new tab. Row 1, column 2 is 0x0102.
    m_selection = static_cast<std::uint16_t>((row << 8) | column);
    update(0, 0, width(), TabAreaHeight());
    platform::SendCommand(parentWidget(),
                          platform::MakeCommand(static_cast<std::uint32_t>(platform::ControlId(this)), 0),
                          this);
    return 1;
}

int VexaGroup::SelectedId() const {
    const auto items = Items();
    const int index = SelectedRow() * Columns() + SelectedColumn();
    return index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)].id : 0;
}

QRect VexaGroup::PageRect() const {
    QRect r = rect().adjusted(2, 2, -2, -2);
    r.setTop(Rows() * RowHeight() + 3);
    return QRect(mapToGlobal(r.topLeft()), r.size());
}

int VexaGroup::EnableItem(int id, bool enable) {
    QString t = Text();
    for (int eq = static_cast<int>(t.indexOf('=')); eq >= 0; eq = static_cast<int>(t.indexOf('=', eq + 1))) {
        int start = eq;
        while (start > 0 && t[start - 1].isDigit())
            --start;
        if (start > 0 && t[start - 1] == '-') --start;
        if (t.mid(start, eq - start).toInt() != id || id == 0) continue;
        const bool disabled = eq + 1 < t.size() && t[eq + 1] == '!';
        // Disabling turns "602=Option" into "602=!Option", which Items() reads back. An item
        // already in the wanted state still returns 1; id 0 is never matched.
        if (!enable && !disabled) t.insert(eq + 1, '!');
        if (enable && disabled) t.remove(eq + 1, 1);
        SetText(t);
        update(0, 0, width(), TabAreaHeight());
        return 1;
    }
    return 0;
}

bool VexaGroup::IsItemEnabled(int id) const {
    for (const auto& item : Items())
        if (item.id == id && id != 0) return item.enabled;
    return false;
}

void VexaGroup::keyPressEvent(QKeyEvent* e) {
    const int columns = Columns(), rows = Rows();
    int step = 0;
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Up) step = -1;
    if (e->key() == Qt::Key_Right || e->key() == Qt::Key_Down) step = 1;
    if (step == 0) {
        TextWidget::keyPressEvent(e);
        return;
    }
    int row = SelectedRow(), column = SelectedColumn();
    const int startRow = row, startColumn = column;
    // Walks the grid with wrap-around until Select accepts a cell; empty and disabled ones are
    // refused and passed over. With 3 tabs in one row and the middle one disabled, Right goes from
    // column 0 to 2. Coming back to the start ends the loop when no other tab can be chosen.
    for (;;) {
        column += step;
        if (column < 0) {
            column = columns - 1;
            if (--row < 0) row = rows - 1;
        } else if (column >= columns) {
            column = 0;
            if (++row >= rows) row = 0;
        }
        if (row == startRow && column == startColumn) break;
        if (Select(-1, static_cast<std::uint32_t>(column) | (static_cast<std::uint32_t>(row) << 16))) break;
    }
}

void VexaGroup::mousePressEvent(QMouseEvent* e) {
    const int rows = Rows(), rh = RowHeight(), tw = TabWidth();
    if (e->pos().y() >= rows * rh) {
        e->ignore(); // the page belongs to the controls on it
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const int visualRow = rows - (e->pos().y() / rh) - 1;
    if (visualRow < 0 || visualRow >= rows || e->pos().x() <= 8 * visualRow) return;
    const int column = (e->pos().x() - 8 * visualRow) / tw;
    if (column < 0 || column >= Columns()) return;
    const int s = column == SelectedColumn() ? SelectedRow() : 0;
    const int row = (visualRow + s) % rows;
    // Without this a click on the current tab would beep, as Select returns 0 for it too.
    if (row == SelectedRow() && column == SelectedColumn()) return;
    if (!Select(-1, static_cast<std::uint32_t>(column) | (static_cast<std::uint32_t>(row) << 16)))
        platform::Beep();
}

void VexaGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor shadow = palette().dark().color();
    const int rows = Rows(), columns = Columns(), rh = RowHeight();
    const auto items = Items();
    const int W = width(), H = height();
    const int pageTop = rows * rh;
    // The page frame and the stair of row ends.
    p.setPen(Qt::white);
    p.drawLine(0, pageTop, 0, H - 1);
    p.setPen(Qt::black);
    p.drawLine(0, H - 1, W - 1, H - 1);
    p.drawLine(W - 1, pageTop, W - 1, H - 1);
    p.setPen(shadow);
    p.drawLine(1, H - 2, W - 2, H - 2);
    p.drawLine(W - 2, pageTop, W - 2, H - 2);
    QFont normal = font(), bold = font();
    bold.setWeight(QFont::Bold);
    const int selColumn = SelectedColumn();
    for (int vr = rows - 1; vr >= 0; --vr) {
        for (int c = 0; c < columns; ++c) {
            QRect r = TabRect(vr, c);
            const bool selected = vr == 0 && c == selColumn;
            // The others start 2 pixels lower, so the selected tab stands out; the label below is
            // placed from the unshifted rectangle and keeps one height across the row.
            if (!selected) r.setTop(r.top() + 2);
            const int index = ItemAt(vr, c);
            const Item item =
                index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : Item{};
            p.fillRect(r.adjusted(1, 1, -1, 0), palette().button());
            p.setPen(Qt::white);
            p.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
            p.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
            p.drawPoint(r.left() + 1, r.top() + 1);
            const bool leftOfSelected = vr == 0 && c + 1 == selColumn;
            if (!leftOfSelected) {
                p.setPen(shadow);
                p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom());
                p.setPen(Qt::black);
                p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
            }
            // The selected tab gets no line beneath it, so it opens onto the page.
            if (vr == 0 && !selected) {
                p.setPen(shadow);
                p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            }
            const QRect label(QPoint(r.left() + 2, TabRect(vr, c).top() + 3),
                              QPoint(r.right() - 3, r.bottom() - 1));
            p.setFont(selected ? bold : normal);
            p.setPen(item.enabled ? palette().buttonText().color() : shadow);
            p.drawText(label, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, item.label);
            if (selected && hasFocus()) {
                p.setPen(QPen(Qt::black, 1, Qt::DotLine));
                p.drawRect(label.adjusted(2, 2, -2, 0));
            }
        }
    }
}
