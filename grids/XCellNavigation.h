// Where Tab, Shift+Tab and the arrows take the cell editor.
#pragma once

#include <functional>
#include <optional>

// Within one row of columns view columns: the next editable column after
// column (before it when backwards), wrapping from the last to the first;
// -1 when no column is editable.
int NextEditableColumnInRow(int column, bool backwards, int columns,
                            const std::function<bool(int)>& editable);

struct XCellPosition {
    int column = -1;
    int record = -1;
    bool operator==(const XCellPosition&) const = default;
};

// Through the records: past the last column Tab goes on to the next
// record's columns, Shift+Tab back to the previous one's. None when the walk
// leaves the array (the caller may then add a record) or no column is
// editable.
std::optional<XCellPosition> NextEditableCell(XCellPosition from, bool backwards, int columns, int records,
                                              const std::function<bool(int)>& editable);
