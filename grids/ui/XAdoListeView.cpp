/*
 * Shows and edits a recordset through its single cursor. Scrolling starts from a band's top
 * bookmark, moves the cursor, stores the new top and has LoadRowWindow refill the band's list of
 * row bookmarks. Drawing, editing and deleting turn a screen row into a bookmark from that list
 * and move the cursor there first. Since these paths share one cursor, a method that needs a given
 * record moves to it again instead of relying on where the last call stopped. Current row and
 * editor row are screen indexes, so after a scroll the same index means another record.
 */
#include "grids/ui/XAdoListeView.h"

#include "grids/data/XAdoRecordset.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XDateTime.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "settings/XValueType.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
// Limits the scrolls of one NextEditableColumn call, so looking for an editable column cannot walk
// through a whole table.
constexpr int kMaxNavigationScrolls = 50;
// Panes 0 and 1 share band 0, panes 2 and 3 share band 2. A negative pane also gives 0, so code
// where -1 has a meaning of its own tests for it before calling this.
int BandOf(int pane) {
    return pane >= 2 ? 2 : 0;
}
} // namespace

XAdoListeView::XAdoListeView(const std::string& layoutName, XAdoRecordset* recordset, XDico* dico,
                             const char* reopenConnection, QWidget* parent)
    : XArrayView(layoutName, dico, false, parent), m_pRecordset(recordset) {
    // Without a connection the flag stays false, and the requeries then pass null instead of an
    // empty string.
    if (reopenConnection) {
        m_reopenConnection = reopenConnection;
        m_bReopenConnection = true;
    }
    m_rowHeight = GetFontSize() + 4;
}

// Any derived part is already destroyed here, so this class's own EndCellEdit is the one to run.
// It uses the recordset, which must therefore outlive a grid with a pending edit.
XAdoListeView::~XAdoListeView() {
    // The edit the user typed is written before the window goes.
    if (EditorModified()) XAdoListeView::EndCellEdit();
}

// The control is turned into the grid even when the recordset is null or closed; the result only
// tells whether the recordset was taken.
bool XAdoListeView::AttachToControl(QWidget* control, XAdoRecordset* recordset, const char* category) {
    const bool set = SetRecordset(recordset);
    if (m_pDico && category && recordset) m_pDico->SetCategory<XAdoRecordset>(category, recordset);
    SubclassGrid(control);
    return set;
}

bool XAdoListeView::OnRecord() const {
    return m_pRecordset && m_pRecordset->IsOpen() && !m_pRecordset->IsBOF() && !m_pRecordset->IsEOF();
}

// ---- Row windows ----

int XAdoListeView::FitRows(int band) {
    // A missing pane fits 0 rows, an existing one at least 1. Each row takes its height plus one
    // pixel: with height 20, a pane of 215 pixels fits 215 / 21 = 10 rows, and the partly visible
    // eleventh is not counted.
    if (!PaneExists(band)) return 0;
    XGridRect r;
    const int h = GetRowHeight(0) + 1;
    return GetPaneRect(band, r, false, false) && h > 1 ? std::max(r.Height() / h, 1) : 1;
}

// The fuller band sets the record count, so with 10 rows above and 4 below it is 10. A band's page
// is never smaller than the rows it has loaded.
void XAdoListeView::UpdateRowCounts() {
    // The selection state below counts screen rows from 0 in both bands.
    const int rows = static_cast<int>(std::max(m_upperRows.size(), m_lowerRows.size()));
    m_rows.SetFirstRecord(0);
    m_rows.SetRecordCount(static_cast<std::size_t>(rows));
    for (int band : {0, 2})
        m_rows.SetPageRows(band, std::max(FitRows(band), static_cast<int>(BandRows(band).size())));
}

// Walks from the band's top and keeps one bookmark per fitting row; panes 1 and 3 are refused
// because they show the rows of 0 and 2. With 3 fitting rows and the top on the fourth of 5
// records, the list gets two entries. The cursor ends on the last record or just after the last
// row loaded, not on the current row.
int XAdoListeView::LoadRowWindow(int pane) {
    if (pane != 0 && pane != 2) return 0;
    const int fit = FitRows(pane);
    std::vector<CObVariant>& rows = BandRows(pane);
    rows.clear();
    const CObVariant top = BandTop(pane);
    if (top.IsEmpty() || !m_pRecordset || !m_pRecordset->IsOpen()) {
        UpdateRowCounts();
        return 1;
    }
    if (GotoRowBookmark(top)) {
        for (int i = 0; i < fit; ++i) {
            rows.push_back(m_pRecordset->GetBookmark());
            if (!RecordNext()) {
                RecordLast();
                break;
            }
        }
    }
    const int n = static_cast<int>(rows.size());
    // A shorter list can leave the current row past its end: with 3 rows loaded, current row 5
    // becomes row 2.
    if (BandOf(pane) == m_rows.GetCurrentBand() && n >= 1 && m_rows.GetCurrentRow() >= n) {
        UpdateRowCounts();
        m_rows.SelectRow(BandOf(pane), n - 1);
    }
    UpdateRowCounts();
    return 1;
}

// Both bands restart at the record under the cursor, so the caller must position the recordset
// first. Off a record, or on a deleted one, both bands become empty and the result is false.
bool XAdoListeView::ResetRowWindows() {
    if (OnRecord() && !m_pRecordset->IsDeleted())
        m_upperTop = m_lowerTop = m_pRecordset->GetBookmark();
    else
        m_upperTop = m_lowerTop = m_empty;
    LoadRowWindow(0);
    LoadRowWindow(2);
    return !m_upperTop.IsEmpty();
}

// The bookmark lists are reloaded before the base class draws, because BeginDrawRow finds its
// record through them.
void XAdoListeView::RedrawPane(int pane, bool withTitleRow, bool withTitleColumn) {
    if (pane == -1) {
        LoadRowWindow(0);
        if (PaneExists(2)) LoadRowWindow(2);
    } else {
        LoadRowWindow(pane);
    }
    XArrayView::RedrawPane(pane, withTitleRow, withTitleColumn);
    if (m_marked.size()) RedrawRowTitles(-1);
}

// A negative pane means the current band and row -1 the current row. When no row is current, the
// row being edited stands in, with its own band if the pane was left open too. A row outside the
// loaded list gives the empty bookmark.
CObVariant XAdoListeView::GetRowBookmark(int pane, int row) {
    int band = pane < 0 ? m_rows.GetCurrentBand() : BandOf(pane);
    if (row == -1) {
        row = m_rows.GetCurrentRow();
        if (row < 0 && m_editRow >= 0 && m_editPane >= 0) {
            row = m_editRow;
            if (pane < 0) band = BandOf(m_editPane);
        }
    }
    if (row < 0 || row >= GetRowCount(band)) return m_empty;
    return BandRows(band)[static_cast<std::size_t>(row)];
}

// An empty result means the cursor was not moved. A non-empty one names the row's record but does
// not tell whether the move to it succeeded.
CObVariant XAdoListeView::MoveToRow(int pane, int row) {
    const CObVariant bookmark = GetRowBookmark(pane, row);
    if (!bookmark.IsEmpty()) GotoRowBookmark(bookmark);
    return bookmark;
}

CObVariant XAdoListeView::MoveToCurrentRow() {
    return MoveToRow(-1, -1);
}

bool XAdoListeView::GotoRowBookmark(const CObVariant& bookmark) {
    return m_pRecordset && m_pRecordset->GotoBookmark(bookmark);
}

int XAdoListeView::GetRowCount(int band) {
    return static_cast<int>(BandRows(band).size());
}

bool XAdoListeView::SetRecordset(XAdoRecordset* recordset) {
    // The recordset the grid already shows is not closed under it.
    if (m_pRecordset && m_pRecordset != recordset && m_pRecordset->IsOpen()) m_pRecordset->Close();
    // A refused recordset leaves m_pRecordset as it was. An accepted one only sets the tops; the
    // row lists are filled by the next LoadRowWindow.
    if (!recordset || !recordset->IsOpen()) return false;
    m_pRecordset = recordset;
    if (OnRecord())
        m_upperTop = m_lowerTop = m_pRecordset->GetBookmark();
    else
        m_upperTop = m_lowerTop = m_empty;
    return true;
}

void XAdoListeView::OnUpdate(const void*, int hint, const void*) {
    if (hint != 0) return;
    RedrawPane(-1, true, true);
    update();
}

void XAdoListeView::OnInitialUpdate() {
    if (OnRecord())
        m_upperTop = m_lowerTop = m_pRecordset->GetBookmark();
    else
        m_upperTop = m_lowerTop = m_empty;
    XArrayView::OnInitialUpdate();
    LoadRowWindow(0);
    LoadRowWindow(2);
}

void XAdoListeView::RefreshKeepPosition() {
    const int band = m_rows.GetCurrentBand();
    const CObVariant top = BandTop(band);
    if (top.IsEmpty() || !GotoRowBookmark(top)) return;
    // The place is carried across the requery as a position, not as a bookmark, and the top is
    // then read back as a fresh bookmark. If records before it came or went meanwhile, another
    // record stands there.
    const long position = m_pRecordset->GetAbsolutePosition();
    m_pRecordset->Requery(m_bReopenConnection ? m_reopenConnection.c_str() : nullptr);
    m_pRecordset->SetAbsolutePosition(position);
    BandTop(band) = m_pRecordset->GetBookmark();
}

void XAdoListeView::OnLayoutApplied() {
    if (m_pRecordset && m_pRecordset->IsOpen() && CanRequery(m_pRecordset))
        m_pRecordset->Requery(m_bReopenConnection ? m_reopenConnection.c_str() : nullptr);
}

// ---- Drawing ----

int XAdoListeView::GetRowHeight(int) {
    return m_rowHeight;
}

void XAdoListeView::SetRowHeight(int, int height) {
    // All rows share one height, so the row argument is ignored. The page sizes depend on it and
    // are recomputed at once, while the row lists follow at the next LoadRowWindow.
    m_rowHeight = height;
    UpdateRowCounts();
}

void XAdoListeView::LoadLayout(const std::optional<std::string>& name) {
    XArrayView::LoadLayout(name);
    m_rowHeight = GetFontSize() + 4;
}

void XAdoListeView::BeginDrawRow(QPainter& dc, int pane, int row) {
    dc.setBackground(Qt::white);
    MoveToRow(pane, row);
}

// ---- Scrolling ----

void XAdoListeView::UpdateScrollBar(int direction) {
    XArrayView::UpdateScrollBar(direction);
}

void XAdoListeView::UpdateRowScrollPos(int pane) {
    if (!m_pRecordset) return;
    for (int band : {0, 2}) {
        const bool handled = pane == -1 || BandOf(pane) == band;
        if (!handled || !PaneExists(band)) continue;
        QScrollBar* bar = ScrollBar(band == 0 ? 102 : 103);
        // The bar of the band holding the current row or the editor follows that row; the other
        // band's bar follows its top record.
        const bool current = m_rows.GetCurrentBand() == band || (m_pEditWidget && m_editPane == band);
        if (current && bar)
            MoveToCurrentRow();
        else if (!BandTop(band).IsEmpty())
            GotoRowBookmark(BandTop(band));
        if (!bar) continue;
        // Without the blocker, setValue would emit valueChanged, and the grid's own update of the
        // bar could come back as a scroll request.
        const QSignalBlocker block(bar);
        const bool outside = m_pRecordset->IsBOF() || m_pRecordset->IsEOF();
        bar->setValue(outside ? 1 : static_cast<int>(m_pRecordset->GetPercentPosition()));
        bar->update();
    }
}

// Moves the band's top, not the current row, and reloads the band from there. A move that fails
// falls back to the first or last record. The result is true only when the top really changed,
// which is how callers notice the end of the table.
bool XAdoListeView::ScrollRows(int band, int code, int amount) {
    band = BandOf(band);
    CObVariant& top = BandTop(band);
    if (top.IsEmpty() || !m_pRecordset || !GotoRowBookmark(top)) return false;
    switch (code) {
    case kScrollLineUp:
        if (!RecordPrevious()) RecordFirst();
        break;
    case kScrollLineDown:
        if (!RecordNext()) RecordLast();
        break;
    case kScrollPageUp:
        // The amount may come with either sign: 10 and -10 both go back 10 records.
        if (!RecordMove(amount > 0 ? -amount : amount)) RecordFirst();
        break;
    case kScrollPageDown:
        if (!RecordMove(amount)) RecordLast();
        break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        // The amount is a percentage: 40 in a table of 250 records gives position 250 * 40 / 100 =
        // 100. Multiplying first matters, since 40 / 100 alone is 0 in integers.
        if (!m_pRecordset->SetAbsolutePosition(m_pRecordset->GetRecordCount() * amount / 100)) RecordLast();
        break;
    case kScrollTop:
        RecordFirst();
        break;
    case kScrollBottom:
        RecordLast();
        break;
    default:
        return false;
    }
    if (m_pRecordset->IsEOF()) return false;
    const CObVariant now = m_pRecordset->GetBookmark();
    // The comparison must come before the assignment, because top is a reference to the band's
    // stored bookmark.
    const bool moved = now != top;
    top = now;
    const int loaded = LoadRowWindow(band);
    const bool editBand = m_pEditWidget && BandOf(m_editPane) == band;
    if (band == m_rows.GetCurrentBand() || editBand) {
        // The row index stays put while the records move under it, so the parent is told that
        // another record is current. An index past the reloaded list goes to its last row, and
        // marks survive a scroll of the current band only while Shift is held.
        int row = m_rows.GetCurrentRow();
        if (row < 0) row = m_editRow;
        if (row >= GetRowCount(band)) SelectRow(band, std::max(GetRowCount(band) - 1, 0));
        if (band == m_rows.GetCurrentBand() && !Shift(QApplication::keyboardModifiers())) m_marked.clear();
        if (loaded) NotifyParent();
    }
    return loaded && moved;
}

bool XAdoListeView::OnNavigationCommand(int id) {
    int code = -1;
    switch (id) {
    case 103:
    case 59648:
        code = kScrollTop;
        break;
    case 106:
    case 59649:
        code = kScrollBottom;
        break;
    case 104:
    case 59650:
        code = kScrollLineDown;
        break;
    case 105:
    case 59651:
        code = kScrollLineUp;
        break;
    default:
        return false;
    }
    // The commands act as the keys with Ctrl held: the band scrolls.
    const int band = m_rows.GetCurrentBand();
    if (code == kScrollTop || code == kScrollBottom) {
        OnVScroll(band, code, 0);
        return true;
    }
    // The edit ends before the scroll because the editor belongs to a screen row that is about to
    // show another record.
    EndEdit(-1, -1, -1);
    if (ScrollRows(band, code, 1)) {
        RedrawPane(band, false, true);
        RedrawPane(band + 1, false, true);
    }
    // The bar is refreshed even when nothing scrolled, since ending the edit and trying to scroll
    // can both have moved the cursor.
    UpdateRowScrollPos(band);
    return true;
}

// ---- Editing ----

bool XAdoListeView::CreateEditor(int pane, int column, int row) {
    if (!m_pRecordset) return false;
    // Loads the row's values into the bound variables before the base class builds an editor on
    // them.
    MoveToRow(pane, row);
    return XArrayView::CreateEditor(pane, column, row);
}

void XAdoListeView::BindEditorField(int column, XDicoVariable& record) {
    // Cleared first, so that StoreEditedTime does nothing for a column that is edited directly in
    // its variable.
    m_pTimeTarget = nullptr;
    const XWorkSheetColumn* c = GetColumn(column);
    if (!c || c->format != "hh:mm" || record.m_nType == kVtTime) return;
    // The field edits a time of its own, never the variable's storage read
    // as one: numbers hold seconds since midnight, a date its time of day,
    // a text its "hh:mm".
    std::uint32_t seconds = 0;
    switch (record.m_nType) {
    case kVtShort:
        // Negative counts are raised to 0 before the conversion to unsigned, which would otherwise
        // turn -1 into a huge number of seconds.
        seconds =
            static_cast<std::uint32_t>(std::max<int>(*static_cast<std::int16_t*>(record.m_pAddress), 0));
        break;
    case kVtLong:
        seconds = static_cast<std::uint32_t>(
            std::max<std::int32_t>(*static_cast<std::int32_t*>(record.m_pAddress), 0));
        break;
    case kVtFloat:
        seconds = static_cast<std::uint32_t>(std::max(*static_cast<float*>(record.m_pAddress), 0.0f));
        break;
    case kVtDouble:
        seconds = static_cast<std::uint32_t>(std::max(*static_cast<double*>(record.m_pAddress), 0.0));
        break;
    case kVtDateTime: {
        const double dt = static_cast<XDateTime*>(record.m_pAddress)->m_dt;
        // The fraction of the day becomes seconds: 45000.75 gives 0.75 * 86400 = 64800, or 18:00.
        // The remainder handles a fraction that rounds up to a full day: 0.999999 gives 86400,
        // which becomes 0.
        seconds = static_cast<std::uint32_t>(std::lround((dt - std::floor(dt)) * 86400.0)) % 86400u;
        break;
    }
    case kVtString:
        // Only a text with decimals -1 is read as a std::string; other texts leave the record
        // untouched and keep their plain editor. "08:30" gives (8 * 60 + 30) * 60 = 30600 seconds,
        // and a text that does not parse starts at 00:00.
        if (record.m_nDecimals == -1) {
            unsigned h = 0, m = 0;
            if (std::sscanf(static_cast<std::string*>(record.m_pAddress)->c_str(), "%u:%u", &h, &m) == 2)
                seconds = (h * 60u + m) * 60u;
            break;
        }
        return;
    default:
        return;
    }
    m_editTime.SetSeconds(seconds % 86400u);
    // The variable's address and type must be saved before the record is pointed at m_editTime, as
    // StoreEditedTime needs both to write the result back.
    m_pTimeTarget = record.m_pAddress;
    m_timeTargetType = record.m_nType;
    record.m_nType = kVtTime;
    record.m_pAddress = &m_editTime;
    record.m_nWidth = 8;
    record.m_nDecimals = 0;
}

void XAdoListeView::StoreEditedTime() {
    if (!m_pTimeTarget) return;
    const std::uint32_t s = m_editTime.GetSeconds();
    switch (m_timeTargetType) {
    // A plain cast of 32768 or more would not fit 16 bits, so larger values are held at the limit:
    // 40000 seconds is stored as 32767.
    case kVtShort:
        *static_cast<std::int16_t*>(m_pTimeTarget) =
            static_cast<std::int16_t>(std::min<std::uint32_t>(s, 32767));
        break;
    case kVtLong:
        *static_cast<std::int32_t*>(m_pTimeTarget) = static_cast<std::int32_t>(s);
        break;
    case kVtFloat:
        *static_cast<float*>(m_pTimeTarget) = static_cast<float>(s);
        break;
    case kVtDouble:
        *static_cast<double*>(m_pTimeTarget) = static_cast<double>(s);
        break;
    case kVtDateTime: {
        auto* dt = static_cast<XDateTime*>(m_pTimeTarget);
        // Only the time of day is replaced: 45000.25 with 64800 seconds becomes 45000.75.
        dt->m_dt = std::floor(dt->m_dt) + static_cast<double>(s) / 86400.0;
        break;
    }
    case kVtString: {
        char text[16];
        // Seconds are dropped, not rounded: 30659 gives "08:30".
        std::snprintf(text, sizeof text, "%02u:%02u", s / 3600u, s / 60u % 60u);
        *static_cast<std::string*>(m_pTimeTarget) = text;
        break;
    }
    default:
        break;
    }
}

// The order matters. Moving to the row reloads the variables, so it must happen before the base
// class puts the typed value into them; the edited time must then be converted back before Update
// writes the record. Edit modes other than 0 write nothing here.
bool XAdoListeView::EndCellEdit() {
    if (!m_pEditWidget || m_editMode != 0 || !m_pRecordset) return false;
    MoveToRow(m_editPane, m_editRow);
    m_pRecordset->BeforeUpdate();
    if (!XArrayView::EndCellEdit()) return false;
    StoreEditedTime();
    return m_pRecordset->Update();
}

void XAdoListeView::closeEvent(QCloseEvent* event) {
    // Closing writes the edit in progress; the window itself stays.
    if (m_pEditWidget) DestroyEditor();
    event->ignore();
}

// Steps cell by cell from the start column, or from the editor's column for -1, wrapping to the
// next or previous row and scrolling at the window's edge. Returns the editable column found, with
// its row in m_navRow, or -1. It closes an open editor but opens none; the caller does that with
// ClickCell.
int XAdoListeView::NextEditableColumn(int column, bool backwards) {
    const bool editing = m_pEditWidget != nullptr;
    // Copied before DestroyEditor, so the walk does not depend on what that call leaves in the
    // members.
    const int editPane = m_editPane, editColumn = m_editColumn, editRow = m_editRow;
    if (editing) DestroyEditor();
    int band = editing && editPane >= 0 ? BandOf(editPane) : m_rows.GetCurrentBand();
    if (band < 0) return -1;
    const int columns = ViewColumnCount();
    if (columns < 1) return -1;
    int c = column == -1 ? std::max(editColumn, 0) : std::max(column, 0);
    int row = m_rows.GetCurrentRow() >= 0 ? m_rows.GetCurrentRow() : std::max(editRow, 0);
    int scrolls = 0;
    bool scrolled = false;
    const auto scroll = [&](int code) {
        if (++scrolls > kMaxNavigationScrolls) return false;
        if (!ScrollRows(band, code, 1)) {
            platform::Beep();
            return false;
        }
        scrolled = true;
        return true;
    };
    int result = -1;
    // Ends the search when no column is editable, even if no scroll fails: 5 columns and 10
    // fitting rows allow 5 * (50 + 20 + 2) = 360 steps.
    for (int steps = 0; steps < columns * (kMaxNavigationScrolls + 2 * FitRows(band) + 2); ++steps) {
        bool rowChanged = false, failed = false;
        if (!backwards) {
            if (++c >= columns) {
                c = 0;
                const int count = GetRowCount(band);
                // Going forward keeps one row visible below the target. With 10 rows filling the
                // band, row 7 steps to row 8; from row 8, if more records follow, the band scrolls
                // one line and the target stays row 8, now the next record. A list shorter than
                // the band means the table ends there, so the walk goes down to its last row and
                // then beeps.
                if (row < count - 2) {
                    ++row;
                } else if (count < FitRows(band)) {
                    if (row < count - 1) {
                        ++row;
                    } else {
                        platform::Beep();
                        failed = true;
                    }
                } else if (scroll(kScrollLineDown)) {
                    row = std::max(GetRowCount(band) - 2, 0);
                } else {
                    failed = true;
                }
                rowChanged = true;
            }
        } else if (--c < 0) {
            c = columns - 1;
            // At row 0 the index does not change: after the scroll, row 0 is the record above.
            if (row > 0)
                --row;
            else if (!scroll(kScrollLineUp))
                failed = true;
            rowChanged = true;
        }
        if (failed) break;
        if (rowChanged) {
            // The new row's record is loaded before IsColumnEditable is asked about its columns.
            MoveToRow(band, row);
            m_navRow = row;
        }
        if (IsColumnEditable(c)) {
            result = c;
            m_navRow = row;
            break;
        }
    }
    if (scrolled) RedrawPane(-1, true, true);
    return result;
}

void XAdoListeView::MoveEditor(bool backwards) {
    // The pane is read before NextEditableColumn, which closes the editor it comes from.
    const int pane = m_editPane >= 0 ? m_editPane : m_rows.GetCurrentBand();
    const int column = NextEditableColumn(-1, backwards);
    RedrawPane(-1, true, true);
    if (column >= 0)
        ClickCell(pane, column, m_navRow, 0, nullptr);
    else
        ClickCell(-1, -1, -1, 0, nullptr);
}

void XAdoListeView::MoveEditorVertically(bool up) {
    if (!m_pEditWidget) return;
    const int pane = m_editPane, column = m_editColumn;
    int row = m_editRow + (up ? -1 : 1);
    DestroyEditor();
    const int band = BandOf(pane);
    if (row < 0 || row >= GetRowCount(band)) {
        if (!ScrollRows(band, up ? kScrollLineUp : kScrollLineDown, 1)) {
            platform::Beep();
            EndEdit(pane, -1, m_editRow);
            return;
        }
        // After a scroll the index returns to the edge it crossed: going up from row 0 gives -1,
        // then 0, which now shows the previous record.
        row = std::clamp(row, 0, GetRowCount(band) - 1);
        RedrawPane(-1, true, true);
    }
    ClickCell(pane, column, row, 0, nullptr);
}

bool XAdoListeView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // Ctrl with these keys goes to the base class. So does Shift+Tab, which Qt reports as
    // Key_Backtab.
    if (!Ctrl(modifiers) && (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        const int band = m_rows.GetCurrentBand();
        const int column = NextEditableColumn(-1, false);
        RedrawPane(-1, true, true);
        if (column >= 0)
            ClickCell(band, column, m_navRow, 0, nullptr);
        else
            ClickCell(-1, -1, -1, 0, nullptr);
        return true;
    }
    if (key == Qt::Key_Delete) {
        OnDeleteKey();
        return true;
    }
    if (key == Qt::Key_Insert) {
        OnInsertKey();
        return true;
    }
    return XArrayView::OnKeyDown(key, modifiers);
}

// ---- Records ----

bool XAdoListeView::DeleteCurrentRecord() {
    return RecordHasCurrent() && RecordDelete();
}

// The confirm argument is not used because OnDeleteKey asks the user itself. True means the
// command was handled, even if the user declined.
bool XAdoListeView::DeleteSelection(bool) {
    OnDeleteKey();
    return true;
}

bool XAdoListeView::InsertRowAfterCurrent() {
    OnInsertKey();
    return true;
}

namespace {
bool Contains(const std::vector<CObVariant>& list, const CObVariant& b) {
    return std::find(list.begin(), list.end(), b) != list.end();
}
} // namespace

void XAdoListeView::OnDeleteKey() {
    if (!m_pRecordset) return;
    if (XMessageBox(kMbYesNo | kMbIconQuestion, "%s",
                    "Voulez-vous supprimer l'enregistrement sélectionné?") != kIdYes)
        return;
    if (m_rows.GetCurrentRow() < 0 && m_pEditWidget) EndEdit(-1, -1, -1);
    const int band = m_rows.GetCurrentBand();
    const int row = m_rows.GetCurrentRow();
    // In multiple selection the marks take precedence over the current row, which then need not
    // exist.
    const bool multiple = m_bMultiple && !m_marked.empty();
    if (!multiple && (band < 0 || row < 0)) {
        XMessageBeep(0, "%s", "Pas de ligne sélectionnées");
        return;
    }
    const CObVariant current = MoveToCurrentRow();
    if (!multiple && current.IsEmpty()) {
        XMessageBeep(0);
        return;
    }
    // The records going: the marked ones in multiple selection.
    const std::vector<CObVariant> doomed = multiple ? m_marked : std::vector<CObVariant>{current};
    // A band whose top goes moves its top first: to the next record that
    // stays, else to the one before, else it becomes empty.
    const CObVariant oldTops[2] = {m_upperTop, m_lowerTop};
    for (int b : {0, 2}) {
        CObVariant& top = BandTop(b);
        if (top.IsEmpty() || !Contains(doomed, top)) continue;
        CObVariant next;
        // This runs while the old top can still be reached as a starting point. With records 5 and
        // 6 going and the top on 5, the top becomes 7; if everything from 5 on goes, it becomes 4.
        if (GotoRowBookmark(top)) {
            while (RecordNext())
                if (!Contains(doomed, m_pRecordset->GetBookmark())) {
                    next = m_pRecordset->GetBookmark();
                    break;
                }
            if (next.IsEmpty() && GotoRowBookmark(top))
                while (RecordPrevious())
                    if (!Contains(doomed, m_pRecordset->GetBookmark())) {
                        next = m_pRecordset->GetBookmark();
                        break;
                    }
        }
        top = next;
    }
    bool deletedAny = false;
    for (const CObVariant& b : doomed) {
        // With several records, one that cannot be reached or deleted is skipped and the others
        // still go; with a single record, a failed delete restores the tops and stops.
        if (!GotoRowBookmark(b)) continue;
        if (DeleteCurrentRecord()) {
            deletedAny = true;
        } else if (!multiple) {
            m_upperTop = oldTops[0];
            m_lowerTop = oldTops[1];
            return;
        }
    }
    if (!deletedAny) {
        m_upperTop = oldTops[0];
        m_lowerTop = oldTops[1];
        return;
    }
    m_marked.clear();
    const CObVariant& top = BandTop(band);
    // The cursor must stand on the remaining top here, because ResetRowWindows takes its record
    // for both bands.
    if (!top.IsEmpty())
        GotoRowBookmark(top);
    else
        RecordFirst();
    if (!multiple && row == 0 && oldTops[band < 2 ? 0 : 1] == current) {
        // The deleted row was the band's top: both bands restart there.
        if (top.IsEmpty())
            m_upperTop = m_lowerTop = m_empty;
        else
            ResetRowWindows();
    }
    RedrawPane(-1, false, false);
    update();
}

void XAdoListeView::OnInsertKey() {
    // AddRecord returns false in this class, so the key has an effect only where a derived class
    // adds the record.
    if (!AddRecord() || !m_pRecordset) return;
    m_pRecordset->Requery(m_pRecordset->m_strConnection.empty() ? nullptr
                                                                : m_pRecordset->m_strConnection.c_str());
    const CObVariant saved = m_pRecordset->GetSavedBookmark();
    // The saved bookmark becomes the top of both bands, so the added record shows as row 0, which
    // is then selected. If it cannot be reached, the table is shown from its first record.
    if (saved.IsEmpty() || !GotoRowBookmark(saved)) RecordFirst();
    ResetRowWindows();
    RedrawPane(-1, true, true);
    SelectRow(m_rows.GetCurrentBand(), 0);
}

// ---- Selection ----

void XAdoListeView::MarkRow(int band, int row, bool keepOthers) {
    if (!keepOthers) m_marked.clear();
    const CObVariant b = GetRowBookmark(band, row);
    if (b.IsEmpty()) return;
    // With keepOthers the mark toggles, so a second Ctrl+click on a row removes it. Without it the
    // list has just been cleared, and the row is always added.
    const auto it = std::find(m_marked.begin(), m_marked.end(), b);
    if (it == m_marked.end())
        m_marked.push_back(b);
    else
        m_marked.erase(it);
}

void XAdoListeView::SelectRow(int band, int row) {
    band = BandOf(band);
    // A row past the current band's list is ignored, but row 0 passes even when the band is empty.
    if (band == m_rows.GetCurrentBand() && row >= GetRowCount(band) && row > 0) return;
    if (m_bMultiple) {
        MarkRow(band, row, Shift(m_clickModifiers) || Ctrl(m_clickModifiers));
        RedrawRowTitles(-1);
    }
    XArrayView::SelectRow(band, row);
}

bool XAdoListeView::IsRowMarked(int band, int row) {
    if (!m_bMultiple || row < 0 || row >= GetRowCount(band)) return false;
    return Contains(m_marked, BandRows(band)[static_cast<std::size_t>(row)]);
}

void XAdoListeView::OnCornerClick() {
    if (m_bMultiple && m_pRecordset) RedrawRowTitles(-1);
}

void XAdoListeView::SetSelectionMode(std::string format) {
    m_bMultiple = true;
    SetClipboardFormat(std::move(format));
}

void XAdoListeView::NotifyParent() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const std::uint32_t command =
        platform::MakeCommand(static_cast<std::uint32_t>(platform::ControlId(this)), 1);
    // The call is queued, so the parent reacts after the current scroll or key has been handled.
    // Either widget may be destroyed before then; the QPointers become null in that case instead
    // of dangling.
    QMetaObject::invokeMethod(
        parent,
        [parent = QPointer<QWidget>(parent), command, self = QPointer<QWidget>(this)] {
            if (parent) platform::SendCommand(parent, command, self);
        },
        Qt::QueuedConnection);
}

// ---- Search ----

bool XAdoListeView::SearchColumn(const CObVariant&, const std::string& name, const std::string& text, bool) {
    if (!m_pRecordset) return false;
    if (!text.empty()) {
        // In edit mode 1 the text must start the value, "ab%"; in other modes it may stand
        // anywhere, "%ab%".
        const std::string pattern = GetEditMode() == 1 ? text + "%" : "%" + text + "%";
        std::string field = name;
        // The name is matched against the captions and replaced by the column's name, with its
        // qualifier if it has one. A name that matches no caption is used as the field itself.
        for (const auto& c : m_pRecordset->Columns())
            if (c->m_strCaption == name) {
                field = c->m_strQualifier.empty() ? c->m_strName : c->m_strQualifier + "." + c->m_strName;
                break;
            }
        m_pRecordset->SetFilterLike(field, pattern);
        ResetRowWindows();
    }
    // An empty text keeps the bands where they are: the cursor stands on
    // whichever row was drawn last, not on the band's top.
    RedrawPane(-1, true, true);
    return true;
}

bool XAdoListeView::SearchIncremental(const std::string& variable, const std::string& text) {
    if (!m_pRecordset) return false;
    if (!SearchColumn(GetRowBookmark(-1, -1), variable, text, false)) return false;
    NotifyParent();
    return true;
}

bool XAdoListeView::SearchNext(const std::string& variable, const std::string& text) {
    if (!m_pRecordset) return false;
    const CObVariant b = GetRowBookmark(-1, -1);
    if (b.IsEmpty()) return false;
    GotoRowBookmark(b);
    // The step only tells whether a record follows the current one; a non-empty text then filters
    // the whole recordset rather than searching on from here. At the end, the cursor returns to
    // the current row.
    if (RecordNext()) {
        NotifyParent();
        return SearchColumn(b, variable, text, false);
    }
    GotoRowBookmark(b);
    return false;
}

bool XAdoListeView::SearchPrevious(const std::string& variable, const std::string& text) {
    if (!m_pRecordset) return false;
    const CObVariant b = GetRowBookmark(-1, -1);
    if (b.IsEmpty()) return false;
    GotoRowBookmark(b);
    if (RecordPrevious()) return SearchColumn(b, variable, text, true);
    GotoRowBookmark(b);
    return false;
}

// ---- Recordset moves ----

bool XAdoListeView::RecordFirst() {
    // Without a recordset these helpers return false, the same answer as a failed move, so callers
    // need only one test.
    return m_pRecordset && m_pRecordset->MoveFirst();
}
bool XAdoListeView::RecordLast() {
    return m_pRecordset && m_pRecordset->MoveLast();
}
bool XAdoListeView::RecordNext() {
    return m_pRecordset && m_pRecordset->MoveNext();
}
bool XAdoListeView::RecordPrevious() {
    return m_pRecordset && m_pRecordset->MovePrevious();
}
bool XAdoListeView::RecordMove(long n) {
    return m_pRecordset && m_pRecordset->Move(n);
}
bool XAdoListeView::RecordDelete() {
    return m_pRecordset && m_pRecordset->Delete();
}
bool XAdoListeView::RecordHasCurrent() {
    return m_pRecordset && m_pRecordset->HasCurrentRecord();
}

// ---- Clipboard and drops ----

void XAdoListeView::CopyToClipboard(bool) {
    // The cut flag is ignored here: rows are copied and none are deleted.
    XArrayView::CopyToClipboard();
}

bool XAdoListeView::DropRows(platform::Archive& archive) {
    // Drops come only from drags of this program (XArrayView checks).
    m_dropBookmark = MoveToCurrentRow();
    // The current row's bookmark is stored beforehand, so an override of ImportDroppedData can use
    // it; it is empty when there is no such row. OnDropDone runs even if nothing was taken.
    const int taken = ImportDroppedData(archive);
    OnDropDone();
    return taken != 0;
}
