/*
 * The parts of the grid that need no window are tested here: cell geometry and hit tests, the
 * window of visible records with its marks, keyboard movement between editable cells, and sorting.
 * Geometry turns row and column numbers into pixels, with -1 standing for the title row and the
 * row-title column. The row object keeps the first record, current row and marks, and calls back
 * to remove records. Sorting looks up key names in a dictionary and moves the records through a
 * row interface, so it works on a plain vector and on the document's arrays alike.
 */
#include "document/XObArray.h"
#include "grids/XArrayRows.h"
#include "grids/XArraySort.h"
#include "grids/XCellNavigation.h"
#include "grids/XGridGeometry.h"
#include "grids/XRowArray.h"

#include "tests/grids/VectorRows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Has fixed sizes, so the expected pixels can be worked out by hand: 16-pixel rows, 100-pixel
// columns, and a title height that a test may change.
class TitledGrid : public XGridGeometry {
public:
    int titleHeight = 16;
    int GetRowHeight(int row) override { return row < 0 ? titleHeight : 16; }
    int GetColumnWidth(int column) override { return column < 0 ? 20 : 100; }
    bool IsColumnResizable(int) override { return true; }
};

TEST(GridGeometry, TheFirstRowFollowsTheTitleRow) {
    TitledGrid grid;
    grid.SetClientSize(800, 600, 16);
    // The 16-pixel title and 2 pixels of line put row 0 at 18; row 1 follows at 18 + 16 + 1 = 35.
    // Across, 20 + 2 gives 22.
    EXPECT_EQ(grid.GetCellOrigin(0, 0, 0).y, 18);
    EXPECT_EQ(grid.GetCellOrigin(0, 0, 1).y, 35);
    EXPECT_EQ(grid.GetCellOrigin(0, 0, 0).x, 22);
    // Without a title row its 2 pixels of line go too, so the first row starts at 0.
    grid.titleHeight = 0;
    EXPECT_EQ(grid.GetCellOrigin(0, 0, 0).y, 0);
    EXPECT_EQ(grid.GetCellRect(0, 0, -1, nullptr, false), 0); // no title row to show
}

TEST(GridGeometry, SplitsDragsAndLimits) {
    TitledGrid grid;
    grid.SetClientSize(800, 600, 16);
    EXPECT_EQ(grid.SplitPositionForRelease(true, 2), 0); // dragged back before the first column
    // The position is moved 4 pixels on from the point of release, 300 to 304, while a release at
    // 2 gives no split at all.
    EXPECT_EQ(grid.SplitPositionForRelease(true, 300), 304);
    grid.m_xs = 304;
    EXPECT_TRUE(grid.PaneExists(1));
    EXPECT_FALSE(grid.PaneExists(2));
    // A split at 304 does not fit a width of 200. It is removed rather than moved to the edge.
    grid.SetClientSize(200, 600, 16); // the split now lies beyond the client
    EXPECT_EQ(grid.m_xs, 0);
    // Columns are held between 10 and 1000 pixels and rows between 10 and 100. The titles, index
    // -1, may shrink to 0, which hides them.
    EXPECT_EQ(grid.ClampColumnWidth(0, 5), 10);
    EXPECT_EQ(grid.ClampColumnWidth(0, 5000), 1000);
    EXPECT_EQ(grid.ClampColumnWidth(-1, 0), 0);
    EXPECT_EQ(grid.ClampRowHeight(0, 3), 10);
    EXPECT_EQ(grid.ClampRowHeight(0, 300), 100);
    EXPECT_EQ(grid.ClampRowHeight(-1, 0), 0);
}

TEST(GridGeometry, HitCodes) {
    TitledGrid grid;
    grid.SetClientSize(800, 600, 16);
    // The -9 values are none that HitTest should give, so an output left unset would show.
    int pane = -9, column = -9, row = -9;
    EXPECT_EQ(grid.HitTest({1, 100}, pane, column, row), kHitColumnSplit);
    // Column 0 spans x 22..121, its grid line at 122.
    EXPECT_EQ(grid.HitTest({121, 5}, pane, column, row), kHitColumnBorder);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, -1);
    // Inside a cell or title the code is 0, and the outputs tell which one: y 5 is in the title
    // row, y 40 in row 1 (from 35), x 130 in column 1 (from 123).
    EXPECT_EQ(grid.HitTest({60, 5}, pane, column, row), 0);
    EXPECT_EQ(grid.HitTest({60, 40}, pane, column, row), 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(grid.HitTest({130, 20}, pane, column, row), 0);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 0);
}

// Moves the window of ten rows over 200 records, then over fewer records than the rows can show.
TEST(ArrayRows, ScrollingTheRecordWindow) {
    XArrayRows rows(true);
    rows.SetPageRows(0, 10);
    rows.SetRecordCount(200);
    EXPECT_TRUE(rows.ScrollRows(0, kScrollThumbPosition, 50));
    // The thumb counts in hundredths: 50 of 100 on 200 records is record 100, and it reads back as
    // 50.
    EXPECT_EQ(rows.GetFirstRecord(0), 100);
    EXPECT_EQ(rows.ThumbPosition(0), 50);
    EXPECT_TRUE(rows.ScrollRows(0, kScrollTop, 0));
    EXPECT_FALSE(rows.ScrollRows(0, kScrollLineUp, 0)); // at the start: refused (the grid beeps)
    EXPECT_FALSE(rows.ScrollRows(0, kScrollPageUp, -1));
    // The last argument gives the distance, so this moves one record and not the ten of a page.
    EXPECT_TRUE(rows.ScrollRows(0, kScrollPageDown, 1));
    EXPECT_EQ(rows.GetFirstRecord(0), 1);

    XArrayRows three(false);
    three.SetPageRows(0, 10);
    three.SetRecordCount(3);
    EXPECT_TRUE(three.ScrollRows(0, kScrollBottom, 0));
    // The bottom puts the last record in the first row instead of filling the page: of three
    // records, number 2 alone is visible, at row 0.
    EXPECT_EQ(three.GetRowCount(0), 1);
    EXPECT_EQ(three.GetRecordIndex(0, 0), 2);
    EXPECT_EQ(three.GetCurrentRow(), 0);
}

// Marks three rows and removes them, then marks a range and inverts it.
TEST(ArrayRows, MarksAndDeletion) {
    XArrayRows rows(true);
    rows.SetPageRows(0, 20);
    rows.SetRecordCount(10);
    rows.SelectRow(0, 2);
    rows.SelectRow(0, 5, false, true);
    rows.SelectRow(0, 7, false, true);
    std::vector<int> records{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The callback erases one record at a time, so the indexes must come highest first: 7, 5, 2.
    // Erasing 2 first would shift the other two onto the wrong records.
    const auto removed = rows.RemoveSelection([&](std::size_t i) { records.erase(records.begin() + i); });
    EXPECT_EQ(removed, (std::vector<std::size_t>{7, 5, 2}));
    EXPECT_EQ(records, (std::vector<int>{0, 1, 3, 4, 6, 8, 9}));
    EXPECT_TRUE(rows.Marks().empty());
    EXPECT_EQ(rows.GetRecordCount(), 7u);
    EXPECT_EQ(rows.GetCurrentRow(), 6); // stayed on a record

    // A Shift-click five rows below the current one marks six rows.
    rows.SelectRow(0, 1);
    rows.MarkBetweenCurrentAnd(0, 6);
    rows.SelectRow(0, 6, true, false);
    EXPECT_EQ(rows.Marks().size(), 6u);
    for (int r = 1; r <= 6; ++r)
        EXPECT_TRUE(rows.IsRowMarked(0, r)) << r;

    // Seven records remain; with 1 to 6 marked, inverting leaves record 0.
    rows.InvertMarks();
    EXPECT_EQ(rows.Marks(), (std::vector<std::uint32_t>{0}));
    rows.ClearMarkedRows();
    rows.InvertMarks(); // no mark: every record
    EXPECT_EQ(rows.Marks().size(), 7u);
}

// Positions are column then record, and columns 1 and 3 of the five are editable.
TEST(CellNavigation, TabWrapsInTheRowAndWalksThroughRecords) {
    auto editable = [](int c) { return c == 1 || c == 3; };
    EXPECT_EQ(NextEditableColumnInRow(3, false, 5, editable), 1);
    // Backwards from the first editable column the search wraps to the last one, 3; with no
    // editable column the result is -1 instead of an endless walk.
    EXPECT_EQ(NextEditableColumnInRow(1, true, 5, editable), 3);
    EXPECT_EQ(NextEditableColumnInRow(1, false, 5, [](int) { return false; }), -1);
    EXPECT_EQ(NextEditableCell({3, 0}, false, 5, 2, editable), (XCellPosition{1, 1}));
    // Moving between records, the walk leaves the row where the in-row search would wrap: back
    // from column 1 of record 1 comes column 3 of record 0.
    EXPECT_EQ(NextEditableCell({1, 1}, true, 5, 2, editable), (XCellPosition{3, 0}));
    EXPECT_FALSE(NextEditableCell({3, 1}, false, 5, 2, editable)); // the caller offers a new record
}

struct Obs {
    std::string a;
    double b = 0;
    int id = 0;
};

// The ids are given in order of creation, so listing them shows how a sort has moved the records
// and whether ties kept their order.
struct ObsRows : VectorRows<Obs> {
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (const auto& o : items)
            out.push_back(o->id);
        return out;
    }
};

TEST(ArraySort, KeysAscendingAndDescendingKeepTies) {
    XDico dico;
    Obs prototype;
    dico.AddCategory("SORTTEST_OBS", &prototype);
    dico.AddString("A", &Obs::a, 0);
    dico.AddDouble("B", &Obs::b);
    ObsRows rows;
    const std::pair<const char*, double> data[] = {{"P2", 1}, {"P1", 5}, {"P2", 3},
                                                   {"P1", 5}, {"P1", 7}, {"P2", 3}};
    for (int i = 0; i < 6; ++i)
        rows.items.push_back(std::make_unique<Obs>(Obs{data[i].first, data[i].second, i}));
    EXPECT_TRUE(SortRows(rows, dico, "SORTTEST_OBS", "A,B DESC"));
    // P1 comes first with 7, 5, 5 and then P2 with 3, 3, 1. Records 1 and 3 tie, as do 2 and 5,
    // and each pair keeps its earlier order.
    EXPECT_EQ(rows.Ids(), (std::vector<int>{4, 1, 3, 2, 5, 0}));
    EXPECT_TRUE(SortRows(rows, dico, "SORTTEST_OBS", "NOSUCH,B"));
    EXPECT_EQ(rows.Ids(), (std::vector<int>{4, 1, 3, 2, 5, 0})); // unknown first key: nothing moves
    // An unknown key after a known one is passed over: B alone sorts the rows, starting from the
    // order left by the first sort.
    EXPECT_TRUE(SortRows(rows, dico, "SORTTEST_OBS", "B,NOSUCH"));
    EXPECT_EQ(rows.Ids(), (std::vector<int>{0, 2, 5, 1, 3, 4}));
}

TEST(ArraySort, TheDocumentsArraysSortInPlace) {
    XDico dico;
    Obs prototype;
    dico.AddCategory("SORTTEST_OBARRAY", &prototype);
    dico.AddDouble("B", &Obs::b);
    XObArray<Obs> array;
    for (int i = 0; i < 5; ++i)
        array.Add(std::make_unique<Obs>(Obs{"", static_cast<double>(i % 2), i}));
    Obs* first = array.GetAt(0);
    XObjectRows<XObArray<Obs>, Obs> rows(array);
    EXPECT_TRUE(SortRows(rows, dico, "SORTTEST_OBARRAY", "B DESC"));
    std::vector<int> ids;
    for (Obs* o : array.Items())
        ids.push_back(o->id);
    // B is 1 for the odd ids, so they come first, and within each value the order of creation
    // stays.
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 0, 2, 4}));
    EXPECT_EQ(array.GetAt(2), first); // the same objects, moved
    rows.RemoveRow(0);
    // The target is the place the row has after the move: 3, 0, 2, 4 becomes 0, 2, 4, 3.
    rows.MoveRow(0, 3);
    EXPECT_EQ(array.GetAt(3)->id, 3);
}

// The first flag of AddSortKey adds to the present text instead of replacing it; the second asks
// for descending order.
TEST(ArraySort, SortTextsAndTheDialogsRule) {
    EXPECT_EQ(ParseSortText("A,B DESC"), (std::vector<XSortKey>{{"A", false}, {"B", true}}));
    EXPECT_EQ(ParseSortText(""), std::vector<XSortKey>{});
    EXPECT_EQ(AddSortKey("XPT", "X", true, false), "XPT,X"); // a whole name, not a part of one
    // A key already in the text is left with its own direction: asking for X ascending does not
    // undo "X DESC".
    EXPECT_EQ(AddSortKey("XPT,X DESC", "X", true, false), "XPT,X DESC");
    EXPECT_EQ(AddSortKey("XPT", "Y", false, true), "Y DESC");
    EXPECT_EQ(AddSortKey("", "Y", true, false), "Y");
}

} // namespace
