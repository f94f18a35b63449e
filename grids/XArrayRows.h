// Which records of an object array a grid shows and which are marked: the
// two row bands (top, index 0, and bottom, index 2) each start at a first
// record and show the records that fit; the current band and row is the
// selection; the marked records are the multiple selection. The grid
// windows keep one of these and ask it before they paint or move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Vertical scroll codes.
inline constexpr int kScrollLineUp = 0;
inline constexpr int kScrollLineDown = 1;
inline constexpr int kScrollPageUp = 2;
inline constexpr int kScrollPageDown = 3;
inline constexpr int kScrollThumbPosition = 4;
inline constexpr int kScrollThumbTrack = 5;
inline constexpr int kScrollTop = 6;
inline constexpr int kScrollBottom = 7;

class XArrayRows {
public:
    explicit XArrayRows(bool multipleSelection) : m_bMultiple(multipleSelection) {}

    // The number of records of the array; set again after every change.
    void SetRecordCount(std::size_t count);
    std::size_t GetRecordCount() const { return m_count; }
    // How many rows fit in the band's first pane.
    void SetPageRows(int band, int rows);
    int GetPageRows(int band) const { return m_page[Slot(band)]; }

    int GetFirstRecord(int band) const { return m_first[Slot(band)]; }
    void SetFirstRecord(int index);
    void UpdateRowCount(int band);
    int GetRowCount(int band) const { return m_shown[Slot(band)]; }
    // The record of a screen row, -1 for the current row; -1 when the row
    // shows no record.
    int GetRecordIndex(int band, int row) const;

    // Moves the band's first record (codes above); false when it cannot move
    // that way. The current row stays on a record; with shift the records
    // passed over are marked.
    bool ScrollRows(int band, int code, int amount, bool shift = false);
    // The vertical thumb of a band, 0 to 100.
    int ThumbPosition(int band) const;

    int GetCurrentBand() const { return m_band; }
    int GetCurrentRow() const { return m_row; }
    // A click or key that selects a row: without shift or ctrl the marks
    // are cleared first, then the row's record toggles. Row -1 removes the
    // selection. False when nothing changed.
    bool SelectRow(int band, int row, bool shift = false, bool ctrl = false);
    // A Shift-click: marks the records strictly between the current record
    // and the clicked one (SelectRow then marks the clicked one).
    void MarkBetweenCurrentAnd(int band, int row);

    bool IsMultipleSelection() const { return m_bMultiple; }
    bool IsRecordMarked(std::size_t index) const;
    bool IsRowMarked(int band, int row) const;
    void ToggleMarkedRow(std::uint32_t index, bool keep);
    void MarkRange(std::size_t from, std::size_t to, bool keep);
    void ClearMarkedRows() { m_marks.clear(); }
    void MarkAll();
    void InvertMarks();
    const std::vector<std::uint32_t>& Marks() const { return m_marks; }
    // The marks at once, in the order given (a long selection made by a
    // command, without a search per record).
    void SetMarks(std::vector<std::uint32_t> marks) {
        if (m_bMultiple) m_marks = std::move(marks);
    }

    // Removes the selection through remove (called from the highest index
    // down): the marked records with multiple selection, else the current
    // one. The current row stays on a record. The removed indices, highest
    // first; empty when there was nothing to remove.
    std::vector<std::size_t> RemoveSelection(const std::function<void(std::size_t)>& remove);

private:
    static int Slot(int band) { return band >= 2 ? 1 : 0; }
    static int BandOf(int band) { return band >= 2 ? 2 : 0; }
    void KeepCurrentRow();

    std::size_t m_count = 0;
    int m_first[2] = {0, 0};
    int m_shown[2] = {0, 0};
    int m_page[2] = {1, 1};
    int m_band = 0;
    int m_row = 0;
    bool m_bMultiple;
    std::vector<std::uint32_t> m_marks;
};
