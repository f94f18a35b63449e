/*
 * Steps a cell position on or back until the caller's test accepts the column, either wrapping
 * within one row or passing on to the neighbouring records.
 */
#include "grids/XCellNavigation.h"

int NextEditableColumnInRow(int column, bool backwards, int columns,
                            const std::function<bool(int)>& editable) {
    if (columns < 1) return -1;
    int c = column;
    // The starting column is tried last, so it is returned when it is the only editable one.
    for (int step = 0; step < columns; ++step) {
        if (backwards)
            c = c <= 0 ? columns - 1 : c - 1;
        else
            c = c + 1 >= columns ? 0 : c + 1;
        if (editable(c)) return c;
    }
    return -1;
}

std::optional<XCellPosition> NextEditableCell(XCellPosition from, bool backwards, int columns, int records,
                                              const std::function<bool(int)>& editable) {
    if (columns < 1) return std::nullopt;
    XCellPosition p = from;
    // The test depends on the column alone, so one full round of columns is enough. With 3
    // columns, Tab from column 2 of record 0 tries column 0 of record 1.
    for (int step = 0; step < columns; ++step) {
        if (backwards) {
            if (--p.column < 0) {
                p.column = columns - 1;
                if (--p.record < 0) return std::nullopt;
            }
        } else if (++p.column >= columns) {
            p.column = 0;
            if (++p.record >= records) return std::nullopt;
        }
        if (editable(p.column)) return p;
    }
    return std::nullopt;
}
