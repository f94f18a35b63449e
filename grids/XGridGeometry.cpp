/*
 * Converts between cells, panes and client pixels for a grid of up to four panes. Column and row
 * sizes come from overridable calls and are summed from each pane's first column or row, with one
 * extra pixel after each cell; a size below 1 ends a forward walk. The split positions, the client
 * rectangle and the pane origins are the shared state: SetClientSize sets the rectangle and drops
 * splits that no longer fit, SetOrigin keeps panes that scroll together in step, and the drawing
 * and hit calculations read them.
 */
#include "grids/XGridGeometry.h"

#include <algorithm>

namespace {
bool IsRightPane(int pane) {
    return pane == 1 || pane == 3;
}
bool IsBottomPane(int pane) {
    return pane == 2 || pane == 3;
}
} // namespace

bool XGridGeometry::PaneExists(int pane) const {
    switch (pane) {
    case 0:
        return true;
    case 1:
        return m_xs >= 1;
    case 2:
        return m_ys >= 1;
    case 3:
        return m_xs >= 1 && m_ys >= 1;
    default:
        return false;
    }
}

// Right panes begin at the split and have no title column. In the left panes a title 50 wide puts
// the first data column at x = 52.
int XGridGeometry::FirstColumnX(int pane) {
    if (IsRightPane(pane)) return m_xs;
    return HasTitleColumn() ? GetColumnWidth(-1) + 2 : 0;
}

int XGridGeometry::FirstRowY(int pane) {
    if (IsBottomPane(pane)) return m_ys;
    return HasTitleRow() ? GetRowHeight(-1) + 2 : 0;
}

bool XGridGeometry::GetPaneRect(int pane, XGridRect& rect, bool withTitleRow, bool withTitleColumn) {
    rect = XGridRect{};
    if (!PaneExists(pane)) return false;
    XGridRect r = m_client;
    // The panes leave 4 pixels between them: with the split at 200 the left one ends at 196 and
    // the right one starts at 200.
    if (m_xs >= 1) {
        if (IsRightPane(pane))
            r.left = m_xs;
        else
            r.right = std::min(r.right, m_xs - 4);
    }
    if (m_ys >= 1) {
        if (IsBottomPane(pane))
            r.top = m_ys;
        else
            r.bottom = std::min(r.bottom, m_ys - 4);
    }
    // In a bottom or right pane the first data cell is at the split itself, so leaving the titles
    // out changes nothing there.
    if (!withTitleRow) r.top = std::max(r.top, FirstRowY(pane));
    if (!withTitleColumn) r.left = std::max(r.left, FirstColumnX(pane));
    r.left = std::max(r.left, m_client.left);
    r.top = std::max(r.top, m_client.top);
    r.right = std::min(r.right, m_client.right);
    r.bottom = std::min(r.bottom, m_client.bottom);
    if (r.IsEmpty()) return false;
    rect = r;
    return true;
}

// Title cells sit at 0 whatever the pane. With a title column of 50, widths of 100 and first
// column 2, column 4 starts at 52 + 2 * 101 = 254.
XGridPoint XGridGeometry::GetCellOrigin(int pane, int column, int row) {
    XGridPoint p;
    if (column < 0)
        p.x = 0;
    else {
        p.x = FirstColumnX(pane);
        for (int c = m_firstColumn[pane]; c < column; ++c) {
            const int w = GetColumnWidth(c);
            if (w < 1) break;
            p.x += w + 1;
        }
    }
    if (row < 0)
        p.y = 0;
    else {
        p.y = FirstRowY(pane);
        for (int r = m_firstRow[pane]; r < row; ++r) {
            const int h = GetRowHeight(r);
            if (h < 1) break;
            p.y += h + 1;
        }
    }
    return p;
}

int XGridGeometry::GetCellRect(int pane, int column, int row, XGridRect* rect, bool clip) {
    if (rect) *rect = XGridRect{};
    if (!PaneExists(pane)) return 0;
    // Cells before the pane's origin are scrolled out; GetCellOrigin would place them on the first
    // cell, as its loop does not run for them.
    if (column >= 0 && column < m_firstColumn[pane]) return 0;
    if (row >= 0 && row < m_firstRow[pane]) return 0;
    // The title column belongs to the left panes and the title row to the top ones.
    if (column < 0 && (IsRightPane(pane) || !HasTitleColumn())) return 0;
    if (row < 0 && (IsBottomPane(pane) || !HasTitleRow())) return 0;
    const XGridPoint o = GetCellOrigin(pane, column, row);
    XGridRect cell{o.x, o.y, o.x + GetColumnWidth(column), o.y + GetRowHeight(row)};
    XGridRect pr;
    // The titles are included so that title cells can count as visible. When the pane has no area,
    // pr stays all zero, the intersection is empty and the result is 0.
    GetPaneRect(pane, pr, true, true);
    XGridRect clipped{std::max(cell.left, pr.left), std::max(cell.top, pr.top),
                      std::min(cell.right, pr.right), std::min(cell.bottom, pr.bottom)};
    if (clipped.IsEmpty()) return 0;
    if (rect) *rect = clip ? clipped : cell;
    const bool whole = clipped.left == cell.left && clipped.top == cell.top && clipped.right == cell.right &&
                       clipped.bottom == cell.bottom;
    return whole ? 2 : 1;
}

void XGridGeometry::GetPaneOrigin(int pane, int& column, int& row) const {
    column = pane >= 0 && pane < 4 ? m_firstColumn[pane] : 0;
    row = pane >= 0 && pane < 4 ? m_firstRow[pane] : 0;
}

// Counts a cell as soon as its start lies inside the pane: 250 pixels with widths of 100 hold
// starts at 0, 101 and 202, so 3 columns. Both counts are 0 when the pane has no area.
void XGridGeometry::GetPageSize(int pane, int& columns, int& rows) {
    columns = rows = 0;
    XGridRect r;
    if (!GetPaneRect(pane, r, false, false)) return;
    int x = r.left;
    for (int c = m_firstColumn[pane]; columns < kWalkLimit && x < r.right; ++c) {
        const int w = GetColumnWidth(c);
        if (w < 1) break;
        x += w + 1;
        ++columns;
    }
    int y = r.top;
    for (int row = m_firstRow[pane]; rows < kWalkLimit && y < r.bottom; ++row) {
        const int h = GetRowHeight(row);
        if (h < 1) break;
        y += h + 1;
        ++rows;
    }
}

void XGridGeometry::ScrollByPixels(int& column, int& row, int dx, int dy) {
    for (int step = 0; dx > 0 && step < kWalkLimit; ++step) {
        const int w = GetColumnWidth(column);
        if (w < 1) break;
        dx -= w + 1;
        ++column;
    }
    // This also takes back an overshoot of the loop above: with widths of 100, dx = 150 falls to
    // 49, then to -52 two columns on, and the step back here leaves a move of one column.
    for (int step = 0; dx < 0 && column > 0 && step < kWalkLimit; ++step) {
        dx += GetColumnWidth(column - 1) + 1;
        --column;
    }
    for (int step = 0; dy > 0 && step < kWalkLimit; ++step) {
        const int h = GetRowHeight(row);
        if (h < 1) break;
        dy -= h + 1;
        ++row;
    }
    for (int step = 0; dy < 0 && row > 0 && step < kWalkLimit; ++step) {
        dy += GetRowHeight(row - 1) + 1;
        --row;
    }
}

int XGridGeometry::SetOrigin(int pane, int column, int row) {
    if (pane < 0 || pane > 3) return 0;
    int changed = 0;
    if (row >= 0 && row != m_firstRow[pane]) {
        // The result bits are set before the shared entries change, since the comparison needs the
        // old origin.
        changed |= 1;
        // Panes 0 and 1 share their first row, panes 2 and 3 theirs.
        const int band = IsBottomPane(pane) ? 2 : 0;
        m_firstRow[band] = m_firstRow[band + 1] = row;
    }
    if (column >= 0 && column != m_firstColumn[pane]) {
        changed |= 2;
        // For pane 3 this writes the first columns of panes 1 and 3, as the row part writes the
        // first rows of panes 2 and 3.
        const int side = IsRightPane(pane) ? 1 : 0;
        m_firstColumn[side] = m_firstColumn[side + 2] = column;
    }
    return changed;
}

// Finds the pane first, then walks its columns and rows to the point, and last turns the distance
// to the cell's far border into hit bits. The split bits are independent of the others and may
// come with them.
int XGridGeometry::HitTest(XGridPoint point, int& pane, int& column, int& row) {
    bool rowSplit = false, columnSplit = false;
    GetSplitPermissions(rowSplit, columnSplit);
    int code = 0;
    // An unsplit grid offers the first 3 pixels at its edge to pull a split from; an existing
    // split is caught from 5 pixels before its position up to it.
    if (columnSplit && ((m_xs < 1 && point.x < 3) || (m_xs >= 1 && point.x >= m_xs - 5 && point.x <= m_xs)))
        code |= kHitColumnSplit;
    if (rowSplit && ((m_ys < 1 && point.y < 3) || (m_ys >= 1 && point.y >= m_ys - 5 && point.y <= m_ys)))
        code |= kHitRowSplit;

    const bool right = m_xs >= 1 && point.x > m_xs;
    const bool bottom = m_ys >= 1 && point.y > m_ys;
    pane = (right ? 1 : 0) + (bottom ? 2 : 0);

    int x = point.x;
    if (right)
        x -= m_xs;
    else if (GetColumnWidth(-1) + 1 > 1)
        x -= GetColumnWidth(-1) + 1;
    int y = point.y;
    if (bottom)
        y -= m_ys;
    else if (GetRowHeight(-1) + 1 > 1)
        y -= GetRowHeight(-1) + 1;

    // The remainder after the walk: from -4 to 0 near a cell's far border.
    column = -1;
    // With a width of 100, x = 98 leaves 98 - 101 = -3, which the border test below accepts; x =
    // 50 leaves -51, the inside of the cell.
    int xRest = x;
    if (x - 1 >= 0) {
        for (int c = m_firstColumn[pane], n = 0; n < kWalkLimit; ++c, ++n) {
            const int w = GetColumnWidth(c);
            // Past the last column the walk ends with column still on it and a positive remainder,
            // so a point 1 pixel beyond still catches its border.
            if (w < 1) break;
            column = c;
            xRest -= w + 1;
            if (xRest <= 0) break;
        }
    }
    row = -1;
    int yRest = y;
    if (y - 1 >= 0) {
        for (int r = m_firstRow[pane], n = 0; n < kWalkLimit; ++r, ++n) {
            const int h = GetRowHeight(r);
            if (h < 1) break;
            row = r;
            yRest -= h + 1;
            if (yRest <= 0) break;
        }
    }
    const bool inside = point.x >= m_client.left && point.x < m_client.right && point.y >= m_client.top &&
                        point.y < m_client.bottom;
    // Outside the client only the split bits count, though pane, column and row have been filled
    // in.
    if (!inside) return code;
    // The title cells' own remainders, for a border right at the title's edge.
    if (column < 0) xRest = x;
    if (row < 0) yRest = y;
    if (row == -1 && column >= 0 && IsColumnResizable(column) && xRest >= -4 && xRest <= 1)
        code |= kHitColumnBorder;
    if (column == -1 && row >= 0 && IsRowResizable(row) && yRest >= -4 && yRest <= 1) code |= kHitRowBorder;
    // A border hit rules out the title hit, so one press in the title row either resizes or moves
    // a column.
    if (row == -1 && column >= 0 && !(code & kHitColumnBorder) && IsColumnMovable(column))
        code |= kHitColumnTitle;
    if (column == -1 && row >= 0 && !(code & kHitRowBorder) && IsRowMovable(row)) code |= kHitRowTitle;
    return code;
}

void XGridGeometry::SetClientSize(int width, int height, int barThickness) {
    bool horizontal = true, vertical = true;
    GetScrollBarPermissions(horizontal, vertical);
    m_client = XGridRect{0, 0, width, height};
    if (vertical) m_client.right -= barThickness - 1;
    if (horizontal) m_client.bottom -= barThickness - 1;
    // The splits are tested against the client already reduced by the bars: a width of 400 with a
    // bar of 17 leaves 384, and a column split at 384 or more is dropped.
    if (m_xs >= m_client.right) m_xs = 0;
    if (m_ys >= m_client.bottom) m_ys = 0;
    bool rowSplit = false, columnSplit = false;
    GetSplitPermissions(rowSplit, columnSplit);
    if (!columnSplit) m_xs = 0;
    if (!rowSplit) m_ys = 0;
}

int XGridGeometry::SplitPositionForRelease(bool columnSplit, int releasePosition) {
    const int first = columnSplit ? FirstColumnX(0) : FirstRowY(0);
    // The 4 matches the gap in GetPaneRect: a bar released at 196 gives a split at 200, whose left
    // pane ends at 196.
    return releasePosition < first ? 0 : releasePosition + 4;
}

int XGridGeometry::ClampColumnWidth(int column, int width) {
    int min = 0, max = 0;
    GetColumnWidthLimits(column, min, max);
    // std::clamp requires min <= max, so an override of the limits must keep that order. The
    // default limits turn a data column's 5 into 10.
    return std::clamp(width, min, max);
}

int XGridGeometry::ClampRowHeight(int row, int height) {
    int min = 0, max = 0;
    GetRowHeightLimits(row, min, max);
    return std::clamp(height, min, max);
}
