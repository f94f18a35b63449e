// The geometry of the program's grid, apart from any window: where rows,
// columns and panes lie, what a point hits, and how far a drag may take a
// split, a width or a height.
//
// Columns are numbered from 0 and column -1 is the row-title column; rows
// likewise with row -1 the column-title row. A row is a screen row of its
// pane's band, counted from the band's first row. Up to four panes: pane 0
// top left always, pane 1 top right when the column split xs >= 1, pane 2
// bottom left when the row split ys >= 1, pane 3 when both. The sizes come
// from the virtual operations, which the grids above override.
#pragma once

#include <cstdint>

struct XGridPoint {
    int x = 0, y = 0;
};

struct XGridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Hit code bits.
inline constexpr int kHitColumnSplit = 1;
inline constexpr int kHitRowSplit = 2;
inline constexpr int kHitColumnBorder = 4;
inline constexpr int kHitRowBorder = 8;
inline constexpr int kHitColumnTitle = 16;
inline constexpr int kHitRowTitle = 32;

class XGridGeometry {
public:
    virtual ~XGridGeometry() = default;

    // Sizes and permissions; a size below 1 ends the grid.
    virtual int GetColumnWidth(int column) { return 100; }
    virtual int GetRowHeight(int row) { return 16; }
    virtual bool IsColumnResizable(int column) { return false; }
    virtual bool IsRowResizable(int row) { return false; }
    virtual bool IsColumnMovable(int column) { return false; }
    virtual bool IsRowMovable(int row) { return false; }
    virtual void GetSplitPermissions(bool& rowSplit, bool& columnSplit) {
        rowSplit = false;
        columnSplit = true;
    }
    virtual void GetScrollBarPermissions(bool& horizontal, bool& vertical) { horizontal = vertical = true; }
    virtual void GetColumnWidthLimits(int column, int& min, int& max) {
        min = column < 0 ? 0 : 10;
        max = 1000;
    }
    virtual void GetRowHeightLimits(int row, int& min, int& max) {
        min = row < 0 ? 0 : 10;
        max = 100;
    }

    bool HasTitleRow() { return GetRowHeight(-1) >= 2; }
    bool HasTitleColumn() { return GetColumnWidth(-1) >= 2; }
    bool PaneExists(int pane) const;
    // First x of the pane's first data column, first y of its first data row.
    int FirstColumnX(int pane);
    int FirstRowY(int pane);
    // The pane's area (clipped to the client), with or without its titles.
    bool GetPaneRect(int pane, XGridRect& rect, bool withTitleRow, bool withTitleColumn);
    // Top-left corner of a cell counted from the pane's scroll origin.
    XGridPoint GetCellOrigin(int pane, int column, int row);
    // 0 not shown, 1 partly, 2 wholly visible; rect clipped when clip is set.
    int GetCellRect(int pane, int column, int row, XGridRect* rect, bool clip);
    void GetPaneOrigin(int pane, int& column, int& row) const;
    // Columns and rows that fit in the pane from its origin (partly shown ones too).
    void GetPageSize(int pane, int& columns, int& rows);
    // Moves a first column and row by a pixel distance.
    void ScrollByPixels(int& column, int& row, int dx, int dy);
    // Sets the pane's origin and that of the panes sharing it (a negative
    // value keeps the current one). Bits of the result: 1 the first row
    // changed, 2 the first column changed.
    int SetOrigin(int pane, int column, int row);
    int HitTest(XGridPoint point, int& pane, int& column, int& row);

    // Client size less the scroll bars that are shown (each bar takes its
    // thickness less 1 pixel); splits beyond the edges or forbidden become 0.
    void SetClientSize(int width, int height, int barThickness);
    // Where a split bar released at that position goes: 0 before the first
    // column (row), else the position + 4.
    int SplitPositionForRelease(bool columnSplit, int releasePosition);
    // A dragged width or height kept within the limits.
    int ClampColumnWidth(int column, int width);
    int ClampRowHeight(int row, int height);

    XGridRect m_client;
    int m_xs = 0; // column split position
    int m_ys = 0; // row split position
    int m_firstColumn[4] = {0, 0, 0, 0};
    int m_firstRow[4] = {0, 0, 0, 0};
    // Walks of hit tests and pages stop after this many columns or rows.
    static constexpr int kWalkLimit = 100;
};
