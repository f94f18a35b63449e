/*
 * Shows the records of an XRowArray as a grid and lets the user select, mark, edit, drag, delete,
 * insert and print them. Screen rows are counted within a band, and m_rows holds the first record,
 * page size, current row and marks that turn them into record numbers. Painting and editing both
 * first put the dictionary on a record with SelectRowObject, after which DrawCell finds the values
 * through it. Keys and scroll bars meet in OnVScroll, while cell clicks and editor moves meet in
 * ClickCell, which opens the editor; EndEdit closes it and hands the selection back to a row.
 * After the number of records changes, UpdateRowCounts has to run before rows are selected or
 * drawn.
 */
#include "grids/ui/XArrayView.h"

#include "document/XDocFieldBook.h"
#include "grids/XCellNavigation.h"
#include "grids/XRowArray.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"
#include "platform/gui/MultiLineEdit.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XFormat.h"
#include "settings/XValueType.h"
#include "ui/XMessageBox.h"
#include "ui/fields/GEntryField.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned kMbQuestion = 0x20;
constexpr unsigned kMbInformation = 0x40;
constexpr int kEditorId = 500;
constexpr int kLookupId = 501;
constexpr int kLookupWidth = 10;
constexpr int kMaxEditorScrolls = 50;
constexpr int kMultiLineEditorHeight = 100;
// Panes 0 and 1 share band 0, and panes from 2 up share band 2, so a row number means the same
// record in both panes of a band. The result maps to itself, so callers may pass either a pane or
// a band.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}

// The data of a drag made by a grid of this program. Drags from other
// programs arrive as Qt's own data objects, never as this class, so only
// bytes this process wrote reach the archive reader.
class XGridDragData : public QMimeData {
public:
    explicit XGridDragData(const XArrayView* source) : m_source(source) {}
    const XArrayView* Source() const { return m_source; }

private:
    // DropActionAt compares this address with the receiving grid and does not follow it.
    const XArrayView* m_source;
};
} // namespace

// The category is the first 19 characters of the layout name, or the whole name when it is
// shorter. SelectRowObject passes it on with every record.
XArrayView::XArrayView(const std::string& layoutName, XDico* dico, bool multiple, QWidget* parent)
    : XListeViewEdit(layoutName, dico, parent), m_category(layoutName.substr(0, 19)), m_rows(multiple) {
    // A single-selection grid copies and takes text; the others wait for
    // their table view to name its format.
    if (!multiple) SetClipboardFormat("text/plain");
    // Leaves at least four units above the font size: with a font size of 12, a stored height of
    // 14 becomes 16.
    if (m_pLayout && m_pLayout->m_nRowHeight < m_pLayout->GetFontSize() + 4)
        m_pLayout->m_nRowHeight = m_pLayout->GetFontSize() + 4;
}

XArrayView::~XArrayView() {
    // An edit the user made counts even when the window goes first.
    if (EditorModified()) XListeViewEdit::EndCellEdit();
}

void XArrayView::SetArray(XRowArray* rows) {
    m_pRows = rows;
    UpdateRowCounts();
    update();
}

// A null doc or rows leaves the present one in place, so a grid can be attached to a control after
// its data were set.
void XArrayView::AttachToControl(QWidget* control, XDocFieldBook* doc, XRowArray* rows) {
    if (doc) m_pDoc = doc;
    if (rows) m_pRows = rows;
    SubclassGrid(control);
}

// Gives -1 while no row is edited. With first record 40 in the editor's band and the editor on row
// 3, the result is 43.
int XArrayView::EditRecord() const {
    return m_editRow < 0 ? -1 : m_rows.GetFirstRecord(BandOf(m_editPane)) + m_editRow;
}

int XArrayView::EditOrCurrentRecord() const {
    // The edited row goes first, since OnEditorOpening clears the current row and m_rows has none
    // to offer during an edit.
    if (m_editRow >= 0) return EditRecord();
    return m_rows.GetRecordIndex(-1, -1);
}

// Marks win over the current record, even if the filter then rejects all of them. Without marks a
// given filter decides alone and is also asked about -1 when there is no current record; without a
// filter a negative record is dropped.
std::vector<int> XArrayView::MarkedOrCurrentRecords(const std::function<bool(int)>& keep) const {
    std::vector<int> records;
    if (m_rows.IsMultipleSelection() && !m_rows.Marks().empty()) {
        for (std::uint32_t m : m_rows.Marks())
            if (!keep || keep(static_cast<int>(m))) records.push_back(static_cast<int>(m));
    } else if (const int current = EditOrCurrentRecord(); keep ? keep(current) : current >= 0) {
        records.push_back(current);
    }
    return records;
}

// Has to run before a record's cells are drawn or edited, because variables are looked up through
// the dictionary. A negative index, or a missing array or dictionary, gives false and leaves the
// dictionary as it was.
bool XArrayView::SelectRowObject(int index) {
    return m_pRows && m_pDico && index >= 0 &&
           m_pRows->SelectRowObject(*m_pDico, m_category, static_cast<std::size_t>(index));
}

void XArrayView::SetFirstRecord(int index) {
    m_rows.SetFirstRecord(index);
    UpdateRowCounts();
}

void XArrayView::UpdateRowCounts() {
    m_rows.SetRecordCount(m_pRows ? m_pRows->GetCount() : 0);
    // The extra pixel is the line between rows. A pane 200 high with rows of 16 holds 200 / 17 =
    // 11 whole rows; a missing or very low pane still counts as one row, so the page size never
    // reaches zero.
    const int h = GetRowHeight(0) + 1;
    for (int band : {0, 2}) {
        XGridRect r;
        const int rows = GetPaneRect(band, r, false, false) && h > 1 ? std::max(r.Height() / h, 1) : 1;
        m_rows.SetPageRows(band, rows);
    }
}

void XArrayView::RecalcLayout() {
    XListeViewEdit::RecalcLayout();
    UpdateRowCounts();
}

// The row argument is ignored: rows share the one height kept in the layout, and without a layout
// it is 16.
int XArrayView::GetRowHeight(int) {
    return m_pLayout ? m_pLayout->m_nRowHeight : 16;
}

void XArrayView::SetRowHeight(int, int height) {
    if (!m_pLayout) return;
    m_pLayout->m_nRowHeight = height;
    m_pLayout->SetModified();
    // A new height changes how many rows fit on a page, so the counts are worked out again at
    // once.
    UpdateRowCounts();
}

// Called before the cells of a row, both on screen and in PrintRows. It sets the background that
// DrawCell fills with and moves the dictionary to the row's record; rows below the last record
// leave the dictionary where it was.
void XArrayView::BeginDrawRow(QPainter& dc, int pane, int row) {
    dc.setBackground(Qt::white);
    const int index = m_rows.GetFirstRecord(BandOf(pane)) + row;
    if (row < GetRowCount(BandOf(pane))) SelectRowObject(index);
}

// Tries the dictionary value first, then DrawCustomCell, and shows question marks when neither can
// draw the cell.
void XArrayView::DrawCell(QPainter& dc, int pane, int column, int row, const QRect& rect) {
    const XWorkSheetColumn* c = GetColumn(column);
    // The row's background, which BeginDrawRow chose.
    dc.fillRect(rect, dc.background());
    // Rows past the last record stay blank, as the dictionary still stands on another record
    // there.
    if (!c || row >= GetRowCount(BandOf(pane)) || !m_pDico) return;
    const std::string format = c->format.empty() ? "Standard" : c->format;
    XDicoVariable record;
    if (m_pDico->GetVariable(c->variable, record) && record.m_pAddress) {
        dc.setPen(Qt::black);
        // The text format draws a text object: a character buffer is drawn
        // from a copy, cut at its width.
        const void* value = record.m_pAddress;
        // Declared outside the block because value may point to it until DrawValue returns.
        std::string buffer;
        if (record.m_nType == kVtString && record.m_nDecimals != -1) {
            const char* chars = static_cast<const char*>(record.m_pAddress);
            // The length is bounded by the declared width, so a buffer without a closing zero is
            // not read to an unknown end. A negative width counts as 0.
            buffer.assign(chars, strnlen(chars, static_cast<std::size_t>(std::max(record.m_nWidth, 0)) + 1));
            value = &buffer;
        }
        if (XFormat::DrawValue(dc, record.m_nType, value, format, rect.adjusted(2, 0, -2, 0))) return;
    }
    // Reached when the variable is unknown, has no address, or DrawValue declines it. An override
    // returns true once it has drawn the cell itself.
    if (!DrawCustomCell(c->variable, dc, pane, row, format, rect)) {
        dc.fillRect(rect, dc.background());
        dc.setPen(Qt::black);
        dc.drawText(rect, Qt::AlignCenter, QStringLiteral("???"));
    }
}

bool XArrayView::DrawCustomCell(const std::string&, QPainter& dc, int, int, const std::string&,
                                const QRect& rect) {
    dc.fillRect(rect, dc.background());
    return false;
}

void XArrayView::DrawTitleCell(QPainter& dc, int pane, int column, int row, const QRect& rect,
                               const std::string& text) {
    XListeView::DrawTitleCell(dc, pane, column, row, rect, text);
    // Column -1 is the title column and a negative row is the title row, so the marks below appear
    // beside records only.
    if (column != -1 || row < 0) return;
    dc.setPen(palette().color(QPalette::ButtonText));
    // The arrow of the edited row takes the place of a check mark when the row has both.
    if (m_pEditWidget && BandOf(pane) == BandOf(m_editPane) && row == m_editRow)
        dc.drawText(rect, Qt::AlignCenter, QStringLiteral("\u25B6"));
    else if (IsRowMarked(BandOf(pane), row))
        dc.drawText(rect, Qt::AlignCenter, QStringLiteral("\u2713"));
}

void XArrayView::RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) {
    // The counts come first, since the drawing asks how many rows have records. The editor is
    // placed last, after the cells have been drawn at their present positions.
    UpdateRowCounts();
    if (m_rows.IsMultipleSelection()) RedrawRowTitles(-1);
    XListeViewEdit::RedrawPane(pane, withTitleRow, withTitleColumn);
    if (m_pEditWidget && (pane < 0 || pane == m_editPane)) PlaceEditor();
}

bool XArrayView::IsCellSelected(int pane, int, int row) {
    // Compares bands, not panes, so the highlight runs across both panes. The last test keeps a
    // current row of -1 from matching the title row.
    return BandOf(pane) == m_rows.GetCurrentBand() && row == m_rows.GetCurrentRow() && row >= 0;
}

void XArrayView::OnCornerClick() {
    if (!m_rows.IsMultipleSelection()) return;
    m_rows.MarkAll();
    RedrawPane(-1, true, true);
}

// Prints the records of band 0 and returns the number of pages begun. newPage is called before
// each page but the first, and a false answer ends the printing. An empty page rectangle or a grid
// without columns gives 0.
int XArrayView::PrintRows(QPainter& painter, const QRect& page, int dpi,
                          const std::function<bool()>& newPage) {
    if (page.isEmpty()) return 0;
    std::vector<int> columns;
    const int titleWidth = HasTitleColumn() ? GetColumnWidth(-1) + 1 : 0;
    int width = titleWidth;
    // The first column narrower than one pixel ends the list; the limit of 1000 bounds the search.
    for (int c = 0; c < 1000; ++c) {
        const int w = GetColumnWidth(c);
        if (w < 1) break;
        columns.push_back(w);
        width += w + 1;
    }
    if (columns.empty()) return 0;
    // Screen pixels at 96 to the inch, never larger, shrunk to fit the width.
    const double scale = std::min(dpi / 96.0, page.width() / static_cast<double>(width));
    const int titleHeight = HasTitleRow() ? GetRowHeight(-1) + 1 : 0;
    const int rowHeight = std::max(GetRowHeight(0), 1) + 1;
    // The page height is turned back into grid pixels first. With height 3300, scale 2.4, and
    // title and rows of 17 each, (1375 - 17) / 17 gives 79 whole rows. A very low page still takes
    // one row, which keeps the page loop moving forward.
    const int rowsPerPage = std::max(1, static_cast<int>((page.height() / scale - titleHeight) / rowHeight));
    const int count = static_cast<int>(m_rows.GetRecordCount());
    // The rows are drawn as the grid scrolled to each page would draw them.
    const int keptFirst = m_rows.GetFirstRecord(0);
    const QColor lines = palette().color(QPalette::Mid);
    int pages = 0;
    // The second condition gives a grid without records one page, which carries the column titles.
    for (int first = 0; first < count || pages == 0; first += rowsPerPage) {
        if (pages > 0 && !newPage()) break;
        ++pages;
        // BeginDrawRow, DrawCell and GetRowCount work from the page size and first record in
        // m_rows, so both are borrowed for the printed page.
        m_rows.SetPageRows(0, rowsPerPage);
        m_rows.SetFirstRecord(first);
        // Saved and restored within the page, so newPage is called with the painter's own
        // coordinates. In between, all positions are in grid pixels.
        painter.save();
        painter.translate(page.topLeft());
        painter.scale(scale, scale);
        painter.setFont(GridFont());
        if (titleHeight > 0) {
            int x = titleWidth;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const QRect cell(x, 0, columns[c], titleHeight - 1);
                DrawTitleCell(painter, 0, static_cast<int>(c), -1, cell, GetColumnTitle(static_cast<int>(c)));
                x += columns[c] + 1;
            }
        }
        for (int r = 0; r < m_rows.GetRowCount(0); ++r) {
            const int y = titleHeight + r * rowHeight;
            if (titleWidth > 0)
                DrawTitleCell(painter, 0, -1, r, QRect(0, y, titleWidth - 1, rowHeight - 1),
                              GetRowTitle(0, r));
            BeginDrawRow(painter, 0, r);
            int x = titleWidth;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const QRect cell(x, y, columns[c], rowHeight - 1);
                DrawCell(painter, 0, static_cast<int>(c), r, cell);
                painter.setPen(lines);
                // The enlarged outline puts its right and bottom lines on the left and top lines
                // of the neighbours. A cell at x = 0 with width 50 ends its outline at 51, where
                // the next cell begins.
                painter.drawRect(cell.adjusted(0, 0, 1, 1));
                x += columns[c] + 1;
            }
        }
        painter.restore();
    }
    // Takes back the scroll position; UpdateRowCounts then restores the page size from the height
    // of the panes.
    m_rows.SetFirstRecord(keptFirst);
    UpdateRowCounts();
    return pages;
}

void XArrayView::OnCornerCtrlClick() {
    if (!m_rows.IsMultipleSelection()) return;
    m_rows.InvertMarks();
    RedrawPane(-1, true, true);
}

// A click with Shift marks a range of records, but not while an editor is open or on an editable
// column, where the click belongs to the cell.
void XArrayView::OnCellMouseDown(int pane, int row, int column) {
    if (m_rows.IsMultipleSelection() && Shift(m_clickModifiers) && !m_pEditWidget &&
        row < GetRowCount(BandOf(pane)) && !IsColumnEditable(column))
        m_rows.MarkBetweenCurrentAnd(BandOf(pane), row);
}

void XArrayView::mousePressEvent(QMouseEvent* event) {
    // A drop of this grid's own drag is still being taken.
    if (m_bDragFromHere) return;
    m_clickModifiers = event->modifiers();
    m_dragPressRecord = -1;
    if (event->button() == Qt::LeftButton && !m_clipboardFormat.empty()) {
        int pane = 0, column = 0, row = 0;
        const int hit = HitTest({event->pos().x(), event->pos().y()}, pane, column, row);
        // A press on the title of an existing row is just remembered here. mouseMoveEvent turns it
        // into a drag, so a plain click still selects.
        if (column == -1 && row >= 0 && !(hit & ~kHitRowTitle) && row < GetRowCount(BandOf(pane))) {
            m_dragPressRecord = m_rows.GetFirstRecord(BandOf(pane)) + row;
            m_dragPress = event->pos();
        }
    }
    // SelectRow and OnCellMouseDown read m_clickModifiers during this call. It is cleared
    // afterwards, so that a selection made later by key or program is not taken for a click with
    // Shift or Ctrl.
    XListeViewEdit::mousePressEvent(event);
    m_clickModifiers = Qt::NoModifier;
}

void XArrayView::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragPressRecord >= 0 && (event->buttons() & Qt::LeftButton) && !IsTracking() &&
        (event->pos() - m_dragPress).manhattanLength() >= QApplication::startDragDistance()) {
        const int record = m_dragPressRecord;
        // Cleared before the drag starts, because the drag runs its own event loop and further
        // mouse events must not start a second one.
        m_dragPressRecord = -1;
        StartRowDrag(record);
        return;
    }
    XListeViewEdit::mouseMoveEvent(event);
}

void XArrayView::mouseReleaseEvent(QMouseEvent* event) {
    m_dragPressRecord = -1;
    XListeViewEdit::mouseReleaseEvent(event);
}

void XArrayView::SetClipboardFormat(std::string mimeType) {
    m_clipboardFormat = std::move(mimeType);
    // A grid without a format takes no drops, and mousePressEvent starts no drag for it either.
    setAcceptDrops(!m_clipboardFormat.empty());
}

QMimeData* XArrayView::MakeDragData(int record) {
    auto* data = new XGridDragData(this);
    const std::string bytes = GetDragBytes(record);
    data->setData(QString::fromStdString(m_clipboardFormat),
                  QByteArray(bytes.data(), static_cast<int>(bytes.size())));
    return data;
}

void XArrayView::StartRowDrag(int record) {
    if (m_clipboardFormat.empty() || !m_pRows || record < 0 ||
        static_cast<std::size_t>(record) >= m_pRows->GetCount())
        return;
    // Comes before MakeDragData, so an open editor is closed by the time the row's bytes are
    // gathered.
    BeginRowDrag(record);
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data.
    drag->setMimeData(MakeDragData(record));
    // Returns when the drag is over, dropped or cancelled. Until then m_bDragFromHere and
    // m_dragRecord stay set, and a drop on this same grid relies on them.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    EndRowDrag();
}

void XArrayView::BeginRowDrag(int record) {
    EndEdit(-1, -1, -1);
    m_bDragFromHere = true;
    m_dragRecord = record;
}

void XArrayView::EndRowDrag() {
    m_bDragFromHere = false;
    m_dragRecord = -1;
}

// Accepts data from a grid of this program that carries this grid's format and lies over an
// existing row. Within the same grid the action is a move, or a copy with Ctrl held; from another
// grid it is a copy.
Qt::DropAction XArrayView::DropActionAt(const QMimeData* data, QPoint point,
                                        Qt::KeyboardModifiers modifiers) {
    const auto* ours = dynamic_cast<const XGridDragData*>(data);
    if (m_clipboardFormat.empty() || !ours || !data->hasFormat(QString::fromStdString(m_clipboardFormat)))
        return Qt::IgnoreAction;
    int pane = 0, column = 0, row = 0;
    HitTest({point.x(), point.y()}, pane, column, row);
    if (row < 0 || !PaneExists(pane) || row >= GetRowCount(BandOf(pane))) return Qt::IgnoreAction;
    if (ours->Source() == this && m_bDragFromHere)
        return (modifiers & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    return Qt::CopyAction;
}

bool XArrayView::Drop(const QMimeData* data, QPoint point, Qt::KeyboardModifiers modifiers) {
    if (DropActionAt(data, point, modifiers) == Qt::IgnoreAction) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QByteArray bytes = data->data(QString::fromStdString(m_clipboardFormat));
    platform::Archive archive(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (m_pDoc) archive.SetDocument(static_cast<CStationDocument*>(m_pDoc));
    int pane = 0, column = 0, row = 0;
    HitTest({point.x(), point.y()}, pane, column, row);
    // Set for the length of DropRows alone; -1 means there is no target row.
    m_dropRecord = -1;
    if (row >= 0 && PaneExists(pane) && row < GetRowCount(BandOf(pane))) {
        SelectRow(pane, row);
        m_dropRecord = m_rows.GetFirstRecord(BandOf(pane)) + row;
    }
    bool taken = false;
    std::string refused;
    try {
        taken = DropRows(archive);
    } catch (const platform::ArchiveError& e) {
        // Kept for later, so that the message opens after the wait cursor is gone and the grid is
        // redrawn.
        refused = e.what();
    }
    m_dropRecord = -1;
    QApplication::restoreOverrideCursor();
    RedrawPane(-1, true, true);
    if (!refused.empty())
        XMessageBox(kMbInformation, "Les lignes déposées sont illisibles : %s", refused.c_str());
    return taken;
}

// Leaves the archive unread and reorders the records of this grid, so it refuses rows from another
// grid; taking those needs an override.
bool XArrayView::DropRows(platform::Archive&) {
    if (!m_bDragFromHere || !m_pRows || m_dragRecord < 0) return false;
    const std::size_t count = m_pRows->GetCount();
    const std::size_t from = static_cast<std::size_t>(m_dragRecord);
    if (from >= count) return false;
    std::size_t to = count; // no drop place: the end
    if (m_dropRecord >= 0) {
        to = static_cast<std::size_t>(m_dropRecord);
        // With record 1 dropped on record 3, the target becomes 2. With record 3 dropped on record
        // 1 it stays 1. Record 1 dropped on record 2 gives 1 again, so nothing moves and the
        // document is not marked as modified.
        if (from < to) --to; // the records above moved up by one
    }
    if (to == from) return true;
    m_pRows->MoveRow(from, to);
    SetDocumentModified(true);
    return true;
}

void XArrayView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void XArrayView::dragMoveEvent(QDragMoveEvent* event) {
    const Qt::DropAction action = DropActionAt(event->mimeData(), event->pos(), event->keyboardModifiers());
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void XArrayView::dragLeaveEvent(QDragLeaveEvent* event) {
    event->accept();
}

void XArrayView::dropEvent(QDropEvent* event) {
    // Worked out before Drop, which may change the rows that the answer depends on.
    const Qt::DropAction action = DropActionAt(event->mimeData(), event->pos(), event->keyboardModifiers());
    if (action == Qt::IgnoreAction || !Drop(event->mimeData(), event->pos(), event->keyboardModifiers())) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void XArrayView::UpdateScrollBar(int direction) {
    // Direction 0 is left to the base class. The two row bars have a fixed range of 0 to 100
    // whatever the number of records, and ThumbPosition supplies the place on it.
    if (direction == 0) return XListeViewEdit::UpdateScrollBar(0);
    for (int id : {102, 103})
        if (QScrollBar* bar = ScrollBar(id)) {
            const QSignalBlocker block(bar);
            bar->setRange(0, 100);
            bar->setPageStep(10);
        }
    UpdateRowScrollPos(-1);
}

void XArrayView::UpdateRowScrollPos(int pane) {
    if (pane < 0 || BandOf(pane) == 0)
        if (QScrollBar* bar = ScrollBar(102)) {
            // Without the blocker, setting the thumb would send out a value change as if the user
            // had scrolled.
            const QSignalBlocker block(bar);
            bar->setValue(m_rows.ThumbPosition(0));
        }
    if (pane < 0 || BandOf(pane) == 2)
        if (QScrollBar* bar = ScrollBar(103)) {
            const QSignalBlocker block(bar);
            bar->setValue(m_rows.ThumbPosition(2));
        }
}

// Opens the editor on a cell, or ends the edit when the place has no editable cell. A null point
// means a call from the keyboard or program: the whole text is selected, whereas a click sets the
// cursor where it landed. True means that the cell was taken, even if just its row could be
// selected.
bool XArrayView::ClickCell(int pane, int column, int row, int hitCode, const QPoint* point) {
    if (pane < 0 || column < 0 || row < 0 || (hitCode & ~(kHitColumnBorder | kHitRowBorder)) ||
        !PaneExists(pane)) {
        EndEdit(pane, column, row);
        return false;
    }
    if (row >= GetRowCount(BandOf(pane))) {
        EndEdit(pane, column, row);
        platform::Beep();
        return false;
    }
    // A click in the cell already being edited keeps the editor and its text.
    if (m_pEditWidget && pane == m_editPane && column == m_editColumn && row == m_editRow && point)
        return true;
    DestroyEditor();
    // Needed again here because painting leaves the dictionary on whichever row was drawn last.
    SelectRowObject(m_rows.GetFirstRecord(BandOf(pane)) + row);
    if (!IsColumnEditable(column)) {
        EndEdit(pane, column, row);
        return false;
    }
    if (GetCellRect(pane, column, row, nullptr, false) != 2) {
        // The column is brought into the pane: as its last column when it
        // lies right of the first one, else as its first.
        int first = column;
        if (column > m_firstColumn[pane]) {
            XGridRect pr;
            GetPaneRect(pane, pr, false, false);
            // With a pane 300 wide, column 5 of width 100 and earlier columns of 80, room starts
            // at 200 and falls to 119 and then 38. Column 3 becomes the first one, as a further 81
            // would not fit.
            int room = pr.Width() - GetColumnWidth(column);
            while (first > 0 && room - (GetColumnWidth(first - 1) + 1) >= 0) {
                room -= GetColumnWidth(first - 1) + 1;
                --first;
            }
        }
        ScrollTo(pane, first, -1);
    }
    if (!CreateEditor(pane, column, row)) {
        SelectRow(pane, row);
        return true;
    }
    // The marks go once an editor has really opened; a failed CreateEditor leaves them to
    // SelectRow.
    m_rows.ClearMarkedRows();
    if (m_pMultiEditor) {
        if (point) {
            // cursorForPosition expects coordinates of the viewport, not of the edit widget around
            // it.
            const QPoint inText = m_pMultiEditor->viewport()->mapFrom(this, *point);
            m_pMultiEditor->setTextCursor(m_pMultiEditor->cursorForPosition(inText));
        } else {
            m_pMultiEditor->selectAll();
        }
        m_pMultiEditor->ensureCursorVisible();
    } else if (point) {
        const QPoint inEditor = m_pEditor->mapFrom(this, *point);
        m_pEditor->setCursorPosition(m_pEditor->cursorPositionAt(inEditor));
    } else {
        m_pEditor->selectAll();
    }
    m_pEditWidget->setFocus();
    return true;
}

// With a valid pane and row the selection goes there. Otherwise, as with (-1, -1, -1), it returns
// to the row that was being edited, provided an editor was open in mode 0.
void XArrayView::EndEdit(int pane, int column, int row) {
    const bool editing = m_pEditWidget != nullptr && m_editMode == 0;
    // Copied because the members are reset below, while the old row is still needed for selecting
    // and repainting.
    const int editPane = m_editPane, editRow = m_editRow;
    DestroyEditor();
    if (row >= 0 && pane >= 0)
        SelectRow(pane, row);
    else if (editing)
        SelectRow(editPane, editRow);
    m_editPane = m_editColumn = m_editRow = -1;
    if (editRow >= 0) InvalidateCell(-1, -1, editRow);
    update();
}

void XArrayView::SelectRow(int band, int row) {
    band = BandOf(band);
    const int oldRow = m_rows.GetCurrentRow();
    // The snapshot has to precede the change, so that RepaintSelectionChanges can find what
    // differs from it.
    SnapshotSelection();
    const bool changed = m_rows.SelectRow(band, row, Shift(m_clickModifiers), Ctrl(m_clickModifiers));
    RepaintSelectionChanges();
    if (changed && m_rows.IsMultipleSelection()) {
        RedrawRowTitles(-1);
        if (oldRow >= 0) InvalidateCell(-1, -1, oldRow);
        if (row >= 0) InvalidateCell(-1, -1, row);
    }
    NotifyParent();
}

bool XArrayView::ScrollRows(int band, int code, int amount) {
    // An editor in this band would otherwise stay at its row while another record moved under it.
    if (m_pEditWidget && BandOf(m_editPane) == BandOf(band)) EndEdit(-1, -1, -1);
    return m_rows.ScrollRows(band, code, amount, Shift(QApplication::keyboardModifiers()));
}

// Codes 0 and 1 step a row up and down, 2 and 3 turn a page, 4 and 5 follow the thumb to position,
// and 6 and 7 go to the start and the end. OnKeyDown uses the same codes for its keys.
void XArrayView::OnVScroll(int band, int code, int position) {
    setFocus();
    UpdateRowCounts();
    const int rows = GetRowCount(band);
    const int page = m_rows.GetPageRows(band);
    EndEdit(-1, -1, -1);
    bool scrolled = false;
    // A band without the current row just scrolls; the selection stays in the other band.
    if (BandOf(band) != m_rows.GetCurrentBand()) {
        const int amount = code == 2 ? -page : (code == 3 ? page : (code == 4 || code == 5 ? position : 0));
        scrolled = ScrollRows(band, code, amount);
        if (!scrolled) platform::Beep();
    } else {
        const int r = m_rows.GetCurrentRow();
        switch (code) {
        case 0:
            // The selection climbs within the page first. The records scroll when it is on row 0
            // or when no row is selected.
            if (r > 0)
                SelectRow(band, r - 1);
            else if (!(scrolled = ScrollRows(band, 0, 0)))
                platform::Beep();
            break;
        case 1:
            // Scrolling begins one row before the bottom: with a page of 10, row 8 scrolls, while
            // row 7 moves the selection to row 8.
            if (r + 2 >= page) {
                if (!(scrolled = ScrollRows(band, 1, 0))) platform::Beep();
            } else if (r + 1 < rows) {
                SelectRow(band, r + 1);
            }
            break;
        case 2:
            if (!(scrolled = ScrollRows(band, 2, -page))) SelectRow(band, 0);
            break;
        case 3:
            if (!(scrolled = ScrollRows(band, 3, page))) {
                SelectRow(band, rows - 1);
                platform::Beep();
            }
            break;
        case 4:
        case 5:
            m_rows.SelectRow(band, 0);
            scrolled = ScrollRows(band, code, position);
            break;
        case 6:
        case 7:
            scrolled = ScrollRows(band, code, 0);
            // After a jump the first visible row is selected; if nothing could scroll, no row is.
            SelectRow(band, scrolled ? 0 : -1);
            break;
        default:
            break;
        }
    }
    if (m_rows.IsMultipleSelection()) RedrawRowTitles(-1);
    if (scrolled) {
        // Both panes of the band show the same records, so they are redrawn together.
        RedrawPane(BandOf(band), false, true);
        RedrawPane(BandOf(band) + 1, false, true);
    }
    UpdateRowScrollPos(band);
}

void XArrayView::OnInsertKey() {
    m_rows.ClearMarkedRows();
}
void XArrayView::OnDeleteKey() {
    m_rows.ClearMarkedRows();
}

void XArrayView::OnInitialUpdate() {
    SetFirstRecord(0);
    UpdateRowCounts();
}

void XArrayView::OnEditorOpening() {
    // The old row loses its mark of selection, the new one takes the editor.
    const int oldRow = m_rows.GetCurrentRow();
    m_rows.SelectRow(m_rows.GetCurrentBand(), -1);
    if (oldRow >= 0) InvalidateCell(-1, -1, oldRow);
}

void XArrayView::SetDocumentModified(bool modified) {
    if (m_pDoc) m_pDoc->SetModifiedFlag(modified);
}

bool XArrayView::RemoveRow(int index) {
    if (!m_pRows || index < 0 || static_cast<std::size_t>(index) >= m_pRows->GetCount()) return false;
    m_pRows->RemoveRow(static_cast<std::size_t>(index));
    SetDocumentModified(true);
    return true;
}

bool XArrayView::DeleteSelection(bool confirm) {
    if (m_rows.GetCurrentRow() < 0 && m_pEditWidget) {
        const int pane = m_editPane, row = m_editRow;
        // During an edit no row is current. Passing the edited row to EndEdit makes it current, so
        // that it is the one deleted.
        EndEdit(pane, -1, row);
    }
    UpdateRowCounts();
    if (!m_pRows || m_pRows->GetCount() == 0) {
        platform::Beep();
        return false;
    }
    const bool anyMark = m_rows.IsMultipleSelection() && !m_rows.Marks().empty();
    if (!anyMark && m_rows.GetRecordIndex(-1, -1) < 0) {
        if (confirm) XMessageBeep(kMbQuestion, "%s", GetString(33146).c_str());
        return false;
    }
    if (confirm && XMessageBox(kMbOkCancel | kMbQuestion, "%s", GetString(54334).c_str()) != platform::kIdOk)
        return false;
    EndEdit(-1, -1, -1);
    // RemoveRow tests each index against the array and marks the document as modified. The counts
    // are refreshed only after the whole selection is gone.
    m_rows.RemoveSelection([this](std::size_t index) { RemoveRow(static_cast<int>(index)); });
    UpdateRowCounts();
    SelectRow(m_rows.GetCurrentBand(), m_rows.GetCurrentRow());
    RedrawPane(-1, false, false);
    update();
    return true;
}

bool XArrayView::InsertRowAfterCurrent() {
    EndEdit(-1, -1, -1);
    // Marks are record numbers, and an inserted row would leave those behind it pointing at other
    // records.
    m_rows.ClearMarkedRows();
    // Without a current row this is -1, so the new record goes in at 0 and row 0 is selected
    // below.
    const int current = m_rows.GetRecordIndex(-1, -1);
    if (!InsertRowAt(current + 1)) return false;
    UpdateRowCounts();
    SelectRow(m_rows.GetCurrentBand(), m_rows.GetCurrentRow() + 1);
    RedrawPane(-1, true, true);
    return true;
}

void XArrayView::CopyToClipboard() {
    const std::string text = GetSelectionText();
    // With nothing selected the clipboard keeps its contents.
    if (text.empty()) return;
    QApplication::clipboard()->setText(QString::fromStdString(text));
}

// Takes at most 50 steps in either direction and stops early when m_rows can scroll no further. It
// calls m_rows directly, because ScrollRows of this class would end the edit and reset m_editPane,
// which StartEditing still needs.
void XArrayView::ScrollRecordIntoView(int record) {
    const int band = m_rows.GetCurrentBand();
    for (int n = 0; n < kMaxEditorScrolls && record < m_rows.GetFirstRecord(band); ++n)
        if (!m_rows.ScrollRows(band, 0, 0)) break;
    for (int n = 0; n < kMaxEditorScrolls && record >= m_rows.GetFirstRecord(band) + m_rows.GetPageRows(band);
         ++n)
        if (!m_rows.ScrollRows(band, 1, 0)) break;
    UpdateRowCounts();
}

void XArrayView::StartEditing(int record, int column) {
    const int band = m_editPane >= 0 ? BandOf(m_editPane) : m_rows.GetCurrentBand();
    const int first = m_rows.GetFirstRecord(band);
    ScrollRecordIntoView(record);
    if (m_rows.GetFirstRecord(band) != first) RedrawPane(-1, true, true);
    const int pane = m_editPane >= 0 ? m_editPane : band;
    // The row is worked out after scrolling: record 43 with first record 40 is row 3. The null
    // point selects the cell's whole text.
    ClickCell(pane, column, record - m_rows.GetFirstRecord(band), 0, nullptr);
}

void XArrayView::MoveEditor(bool backwards) {
    if (!m_pEditWidget) return;
    // The text is stored before the target cell is sought, as StartEditing replaces the editor.
    if (EditorModified()) EndCellEdit();
    const int count = m_pRows ? static_cast<int>(m_pRows->GetCount()) : 0;
    const auto editable = [this](int c) { return IsColumnEditable(c); };
    const auto next =
        NextEditableCell({m_editColumn, EditRecord()}, backwards, ViewColumnCount(), count, editable);
    if (next) return StartEditing(next->record, next->column);
    // At the first editable cell the editor stays open where it is.
    if (backwards) return;
    // No editable cell left: at the last record the table view may add one.
    const int record = EditRecord();
    const int pane = m_editPane;
    // InsertRowAt may refuse; then the edit ends and the row stays selected. When it succeeds, the
    // new record has the number count, and editing goes on in its first editable column.
    if (record >= count - 1 && InsertRowAt(count)) {
        UpdateRowCounts();
        const int column = NextEditableColumnInRow(-1, false, ViewColumnCount(), editable);
        RedrawPane(-1, true, true);
        if (column >= 0) return StartEditing(count, column);
    }
    EndEdit(pane, -1, m_editRow);
}

void XArrayView::MoveEditorVertically(bool up) {
    if (!m_pEditWidget) return;
    if (EditorModified()) EndCellEdit();
    const int record = EditRecord() + (up ? -1 : 1);
    const int count = m_pRows ? static_cast<int>(m_pRows->GetCount()) : 0;
    // Beyond the first or last record the editor stays where it is and no record is added, unlike
    // in MoveEditor.
    if (record < 0 || record >= count) {
        platform::Beep();
        return;
    }
    StartEditing(record, m_editColumn);
}

// Closes the nearest enclosing MDI window. Without one it closes the top-level window, unless the
// grid is embedded or is that window itself.
void XArrayView::CloseFrame() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            frame->close();
            return;
        }
    if (!IsEmbedded() && window() != this) window()->close();
}

// True means the key was used up, even when it had no effect, as with Tab in an empty grid that
// refuses a new row.
bool XArrayView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = Ctrl(modifiers);
    const int band = m_rows.GetCurrentBand();
    const int side = m_xs >= 1 ? 1 : 0;
    if (!ctrl && (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const auto editable = [this](int c) { return IsColumnEditable(c); };
        if (m_pRows && m_pRows->GetCount() == 0) {
            if (!InsertRowAt(0)) return true;
            // Also refreshes the record count, so the new row exists for m_rows before it is
            // selected.
            SetFirstRecord(0);
            m_rows.SelectRow(band, 0);
        }
        if (m_rows.GetRecordIndex(-1, -1) < 0) return true;
        // Starting from -1 finds the first editable column. Without one the key is still used up
        // but no editor opens.
        const int column = NextEditableColumnInRow(-1, false, ViewColumnCount(), editable);
        RedrawPane(-1, true, true);
        if (column >= 0) ClickCell(band, column, m_rows.GetCurrentRow(), 0, nullptr);
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        // A view of the main window stays open: Escape only ends an edit or
        // a tool, which took the key before the grid. A grid window of its
        // own closes, as a dialog does.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<QMdiSubWindow*>(w)) return true;
        CloseFrame();
        return true;
    case Qt::Key_PageUp:
        OnVScroll(band, ctrl ? 6 : 2, 0);
        return true;
    case Qt::Key_PageDown:
        OnVScroll(band, ctrl ? 7 : 3, 0);
        return true;
    case Qt::Key_Home:
        if (ctrl)
            OnVScroll(band, 6, 0);
        else
            OnHScroll(side, 6, 0);
        return true;
    case Qt::Key_End:
        if (ctrl)
            OnVScroll(band, 7, 0);
        else
            OnHScroll(side, 7, 0);
        return true;
    case Qt::Key_Left:
        OnHScroll(side, 0, 0);
        return true;
    case Qt::Key_Right:
        OnHScroll(side, 1, 0);
        return true;
    case Qt::Key_Up:
        OnVScroll(band, 0, 0);
        return true;
    case Qt::Key_Down:
        OnVScroll(band, 1, 0);
        return true;
    case Qt::Key_Insert:
        InsertRowAfterCurrent();
        return true;
    case Qt::Key_Delete:
        if (m_rows.GetCurrentRow() >= 0 || m_pEditWidget) DeleteSelection(true);
        return true;
    default:
        return false;
    }
}
