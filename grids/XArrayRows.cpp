/*
 * Keeps the scrolling, the current row and the marks of a grid whose records are known only by
 * index. Each slot has its first record, its page size and the number of rows it shows; a record
 * index is the first record plus the row. The current row is a place on the page, so scrolling
 * changes the record under it, whereas marks are record indexes and stay with their records.
 * Whatever changes the count, the page or the first record must refresh the shown rows.
 */
#include "grids/XArrayRows.h"

#include <algorithm>

void XArrayRows::SetRecordCount(std::size_t count) {
    m_count = count;
    // The first record is pulled back onto the last one, or to 0 when there are no records. With
    // 10 records left, a first record of 15 becomes 9.
    for (int slot = 0; slot < 2; ++slot)
        m_first[slot] = std::clamp(m_first[slot], 0, std::max(0, static_cast<int>(m_count) - 1));
    std::erase_if(m_marks, [&](std::uint32_t i) { return i >= m_count; });
    UpdateRowCount(0);
    UpdateRowCount(2);
}

void XArrayRows::SetPageRows(int band, int rows) {
    m_page[Slot(band)] = std::max(rows, 0);
    UpdateRowCount(band);
}

void XArrayRows::SetFirstRecord(int index) {
    m_first[0] = m_first[1] = std::max(index, 0);
    UpdateRowCount(0);
    UpdateRowCount(2);
}

void XArrayRows::UpdateRowCount(int band) {
    const int s = Slot(band);
    const int left = static_cast<int>(m_count) - m_first[s];
    // With 12 records, a first record of 10 and a page of 5, only 2 rows are shown.
    m_shown[s] = std::clamp(left, 0, m_page[s]);
}

// A negative band or row stands for the current one. The result is -1 when the row is not among
// those shown, which callers use as "no record".
int XArrayRows::GetRecordIndex(int band, int row) const {
    if (band < 0) band = m_band;
    if (row < 0) row = m_row;
    if (row < 0 || row >= GetRowCount(band)) return -1;
    return m_first[Slot(band)] + row;
}

bool XArrayRows::ScrollRows(int band, int code, int amount, bool shift) {
    const int s = Slot(band);
    const int n = static_cast<int>(m_count);
    // Taken before the scroll, so that a shifted scroll can mark from the old current record to
    // the new one.
    const int before = GetRecordIndex(band, -1);
    int& first = m_first[s];
    switch (code) {
    case kScrollLineUp:
        if (first <= 0) return false;
        --first;
        break;
    case kScrollLineDown:
        if (first >= n - 1) return false;
        ++first;
        break;
    case kScrollPageUp:
        if (first <= 0) return false;
        // The amount is added here too, so a page up needs a negative one: from record 5, -10
        // gives 0.
        first = std::max(first + amount, 0);
        break;
    case kScrollPageDown:
        if (first >= n - 1) return false;
        first = std::min(first + amount, n - 1);
        break;
    case kScrollThumbPosition:
    case kScrollThumbTrack:
        // The amount is a percentage: 50 of 200 records gives 100. At 100 the result is 200,
        // brought back to 199 below. The wide type keeps the product from overflowing.
        first = static_cast<int>(static_cast<long long>(n) * std::clamp(amount, 0, 100) / 100);
        break;
    case kScrollTop:
        first = 0;
        break;
    case kScrollBottom:
        first = n - 1;
        break;
    default:
        return false;
    }
    // Also covers the empty list, where going to the bottom gives -1.
    first = std::max(std::min(first, n - 1), 0);
    UpdateRowCount(band);
    if (BandOf(band) == m_band) {
        KeepCurrentRow();
        const int after = GetRecordIndex(band, -1);
        if (m_bMultiple && shift && before >= 0 && after >= 0)
            MarkRange(static_cast<std::size_t>(std::min(before, after)),
                      static_cast<std::size_t>(std::max(before, after)), true);
    }
    return true;
}

// Moves the current row up to the last row shown when the page has become shorter. With no row
// shown at all it becomes -1.
void XArrayRows::KeepCurrentRow() {
    const int s = Slot(m_band);
    const int limit = std::min(m_shown[s], static_cast<int>(m_count) - m_first[s]);
    if (m_row >= limit) m_row = limit - 1;
}

// The first record as a percentage, rounded down: 50 of 200 gives 25. The last record gives 99,
// not 100.
int XArrayRows::ThumbPosition(int band) const {
    if (m_count == 0) return 0;
    return static_cast<int>(static_cast<long long>(m_first[Slot(band)]) * 100 /
                            static_cast<long long>(m_count));
}

bool XArrayRows::SelectRow(int band, int row, bool shift, bool ctrl) {
    band = BandOf(band);
    if (band == m_band && row >= GetRowCount(band)) return false;
    if (m_bMultiple) {
        // A plain click thus leaves the clicked record as the only mark, while shift or ctrl adds
        // it to the others or takes it out.
        if (!shift && !ctrl) m_marks.clear();
        const int index = GetRecordIndex(band, row);
        if (index >= 0) ToggleMarkedRow(static_cast<std::uint32_t>(index), false);
    }
    // The same row clicked again moves nothing, but with multiple selection its mark may have
    // changed, so true is still returned.
    if (band == m_band && row == m_row) return m_bMultiple;
    m_band = band;
    m_row = row;
    return true;
}

// Marks strictly between the two rows: from record 3 to 7 it marks 4, 5 and 6. Call it before
// SelectRow, which makes the clicked row current and would leave nothing between.
void XArrayRows::MarkBetweenCurrentAnd(int band, int row) {
    if (!m_bMultiple) return;
    const int current = GetRecordIndex(m_band, m_row);
    const int clicked = GetRecordIndex(BandOf(band), row);
    if (current < 0 || clicked < 0) return;
    for (int i = std::min(current, clicked) + 1; i < std::max(current, clicked); ++i)
        ToggleMarkedRow(static_cast<std::uint32_t>(i), true);
}

bool XArrayRows::IsRecordMarked(std::size_t index) const {
    return std::find(m_marks.begin(), m_marks.end(), index) != m_marks.end();
}

bool XArrayRows::IsRowMarked(int band, int row) const {
    if (!m_bMultiple) return false;
    const int index = GetRecordIndex(BandOf(band), row);
    return index >= 0 && IsRecordMarked(static_cast<std::size_t>(index));
}

// With keep, a record already marked stays marked; without it, the mark is flipped. No index is
// ever added twice here.
void XArrayRows::ToggleMarkedRow(std::uint32_t index, bool keep) {
    if (!m_bMultiple) return;
    const auto it = std::find(m_marks.begin(), m_marks.end(), index);
    if (it == m_marks.end())
        m_marks.push_back(index);
    else if (!keep)
        m_marks.erase(it);
}

void XArrayRows::MarkRange(std::size_t from, std::size_t to, bool keep) {
    for (std::size_t i = std::min(from, to); i <= std::max(from, to) && i < m_count; ++i)
        ToggleMarkedRow(static_cast<std::uint32_t>(i), keep);
}

void XArrayRows::MarkAll() {
    if (!m_bMultiple) return;
    m_marks.clear();
    for (std::size_t i = 0; i < m_count; ++i)
        m_marks.push_back(static_cast<std::uint32_t>(i));
}

void XArrayRows::InvertMarks() {
    if (!m_bMultiple) return;
    // With no marks the inverse is every record.
    if (m_marks.empty()) return MarkAll();
    std::vector<std::uint32_t> inverted;
    for (std::size_t i = 0; i < m_count; ++i)
        if (!IsRecordMarked(i)) inverted.push_back(static_cast<std::uint32_t>(i));
    m_marks = std::move(inverted);
}

// The marks win over the current row, which is removed only when nothing is marked. The callback
// deletes the record itself; the indexes are returned in the order of removal.
std::vector<std::size_t> XArrayRows::RemoveSelection(const std::function<void(std::size_t)>& remove) {
    std::vector<std::size_t> removed;
    if (m_bMultiple && !m_marks.empty()) {
        std::vector<std::uint32_t> marks = m_marks;
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        // From the highest index down, so that a deletion does not shift those still to come: for
        // marks 2 and 5, record 5 goes first and 2 is still valid.
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (*it < m_count) removed.push_back(*it);
    } else if (const int current = GetRecordIndex(m_band, m_row); current >= 0) {
        removed.push_back(static_cast<std::size_t>(current));
    }
    for (std::size_t index : removed)
        remove(index);
    // The marks hold indexes from before the removal and would point at other records afterwards.
    m_marks.clear();
    SetRecordCount(m_count - removed.size());
    KeepCurrentRow();
    if (m_row < 0 && m_count > 0) m_row = 0;
    return removed;
}
