/*
 * Runs grid layouts through a resource file: a layout is opened by entry name, changed, stored and
 * opened again, and the second object is checked. Saving happens in the destructor, so the nested
 * blocks matter: the writer must be gone before the reader opens the entry. Tests that want
 * nothing stored call SetModified(false) before the object dies. Damaged input is written as raw
 * bytes through the resource file class instead of through the layout class.
 */
#include "grids/XWorkSheetRsc.h"

#include "grids/XResourceFile.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

class WorkSheetRscTest : public ::testing::Test {
protected:
    // Must stay declared before path: members are initialised in declaration order, and path is
    // built from this folder.
    kst::test::TempDir dir;
    std::string path = (dir / "kestrane.rsc").string();

    // Leaves the two middle texts empty. The same helper builds the columns put in and the ones
    // compared after reopening, so one equality check covers a whole record.
    static XWorkSheetColumn Col(const std::string& variable, std::int16_t width, std::uint32_t flags) {
        return {"Titre " + variable, variable, "", "", width, flags};
    }
    // Writes bytes straight into an entry of the layout type, without the layout class, so that
    // its reader can be given content it would not write itself.
    void PutEntry(const std::string& name, const std::string& bytes) {
        XResourceFile file(path);
        ASSERT_TRUE(file.CreateEntry(name, kLayoutEntryType, "WorkSheetRsc"));
        file.Write(bytes.data(), bytes.size());
        ASSERT_TRUE(file.Close());
    }
};

// The entry does not exist yet, which is no error: the load error stays empty. Record 0 holds the
// row titles, so a new layout counts one column, and the columns other tests append start at index
// 1.
TEST_F(WorkSheetRscTest, ANewLayoutHasTheRowTitleRecordAndTheDefaultFont) {
    XWorkSheetRsc layout(path, "VISEE");
    ASSERT_EQ(layout.GetColumnCount(), 1u);
    EXPECT_EQ(layout.Column(0).title, "Colonne des titres de ligne");
    EXPECT_EQ(layout.Column(0).variable, "LineTitles");
    EXPECT_EQ(layout.Column(0).flags, 0x3Du);
    EXPECT_EQ(layout.Column(0).width, 20);
    const XGridFont font = layout.GetGridFont();
    EXPECT_EQ(font.faceName, "Arial Black");
    EXPECT_EQ(font.height, 20); // 18 raised to the minimum line size
    EXPECT_EQ(font.weight, 700);
    // The font height plus 4: 20 + 4 = 24. In the same way a height of 30 gives 34 further down.
    EXPECT_EQ(layout.m_nRowHeight, 24);
    EXPECT_EQ(layout.GetLoadError(), "");
}

TEST_F(WorkSheetRscTest, ASavedLayoutReopensWithOrderWidthsTitlesAndFlags) {
    {
        XWorkSheetRsc layout(path, "SATELLITE");
        EXPECT_TRUE(layout.AppendColumn(Col("PRN", 40, kColShown | kColSortable), false));
        EXPECT_TRUE(layout.AppendColumn(Col("ELEV", 60, kColShown | kColNotEditable), false));
        EXPECT_TRUE(layout.AppendColumn(Col("AZIM", 70, kColShown), false));
        EXPECT_TRUE(layout.AppendColumn(Col("SNR", 80, kColShown | kColSearchable), false));
        // Index 2 is ELEV, because the row titles take index 0 and PRN index 1.
        layout.Column(2).title = "Élévation";
        layout.m_nFlags = kHdrNoGridLines;
        layout.m_nColumnSplit = 120;
    } // saved on destruction
    {
        // Another case than the name it was saved under: entry names are matched without regard to
        // case.
        XWorkSheetRsc layout(path, "Satellite");
        ASSERT_EQ(layout.GetColumnCount(), 5u);
        // The row-title record is counted as visible too: 1 + 4 = 5.
        EXPECT_EQ(layout.CountVisibleColumns(), 5u);
        EXPECT_EQ(layout.Column(1), Col("PRN", 40, kColShown | kColSortable));
        EXPECT_EQ(layout.Column(2).title, "Élévation");
        EXPECT_EQ(layout.Column(2).flags, kColShown | kColNotEditable);
        EXPECT_EQ(layout.Column(4).width, 80);
        EXPECT_EQ(layout.m_nFlags, kHdrNoGridLines);
        EXPECT_EQ(layout.m_nColumnSplit, 120);
        // Hiding ELEV turns the order titles, PRN, ELEV, AZIM, SNR into titles, PRN, AZIM, SNR,
        // ELEV once reopened. The change must mark the layout as modified, or the end of this
        // block would not store it.
        layout.SetColumnVisible(2, false, -1);
    }
    XWorkSheetRsc layout(path, "SATELLITE");
    EXPECT_EQ(layout.CountVisibleColumns(), 4u);
    EXPECT_EQ(layout.Column(4).variable, "ELEV"); // hidden records come last
    EXPECT_EQ(layout.Column(3).variable, "SNR");
    // Shown again at position 1, ELEV pushes PRN to 2.
    layout.SetColumnVisible(4, true, 1);
    EXPECT_EQ(layout.Column(1).variable, "ELEV");
    EXPECT_EQ(layout.Column(2).variable, "PRN");
}

TEST_F(WorkSheetRscTest, AColumnCountChangeReplacesTheEntryInOneStep) {
    {
        XWorkSheetRsc layout(path, "STATION");
        layout.AppendColumn(Col("A", 40, kColShown), false);
    }
    {
        // Opens with two records (titles, A). The first Save stores three, and the second, after A
        // is removed, stores two again, so the stored size both grows and shrinks.
        XWorkSheetRsc layout(path, "STATION");
        layout.AppendColumn(Col("B", 40, kColShown), false);
        EXPECT_TRUE(layout.Save());
        layout.RemoveColumn(1);
        EXPECT_TRUE(layout.Save());
    }
    XResourceFile file(path);
    // One entry of this type may exist after three saves. A second one at index 1 would mean that
    // an earlier version had been left behind.
    EXPECT_EQ(file.FindEntryAt(kLayoutEntryType, 0), "STATION");
    EXPECT_FALSE(file.FindEntryAt(kLayoutEntryType, 1));
    XWorkSheetRsc layout(path, "STATION");
    ASSERT_EQ(layout.GetColumnCount(), 2u);
    EXPECT_EQ(layout.Column(1).variable, "B");
}

TEST_F(WorkSheetRscTest, FontsRowHeightsAndWidthsAreNormalisedOnLoading) {
    struct Case {
        std::int16_t fontHeight;
        std::int32_t rowHeight;
        std::int16_t fontAfter;
        std::int32_t rowAfter;
    };
    // A font height below 20 is raised to 20 with its sign kept, so -12 becomes -20. A row height
    // of 0, -5 or 151 is replaced by the size of the font height plus 4, while 150 is still
    // accepted. For {30, 151} that gives 30 + 4 = 34.
    const Case cases[] = {
        {12, 0, 20, 24},   {-12, 0, -20, 24},  {30, 0, 30, 34},
        {30, 151, 30, 34}, {30, 150, 30, 150}, {30, -5, 30, 34},
    };
    for (const Case& c : cases) {
        {
            XWorkSheetRsc layout(path, "CODE");
            XGridFont font = layout.GetGridFont();
            font.height = c.fontHeight;
            layout.SetGridFont(font);
            layout.m_nRowHeight = c.rowHeight;
            layout.AppendColumn(Col("Z", 0, kColShown), false);
            layout.Save();
        }
        XWorkSheetRsc layout(path, "CODE");
        EXPECT_EQ(layout.GetGridFont().height, c.fontAfter) << c.fontHeight << " " << c.rowHeight;
        EXPECT_EQ(layout.m_nRowHeight, c.rowAfter) << c.fontHeight << " " << c.rowHeight;
        EXPECT_EQ(layout.Column(1).width, c.rowAfter); // a width of 0 is a row's height
        // Lets the next case start from a default layout. With the entry still there, Z would
        // already be a column and AppendColumn would refuse it.
        XResourceFile(path).DeleteEntry("CODE", kLayoutEntryType);
    }
}

TEST_F(WorkSheetRscTest, RecordRulesOfTheLayout) {
    XWorkSheetRsc layout(path, "LIGNE");
    EXPECT_TRUE(layout.AppendColumn(Col("A", 40, kColShown), false));
    // Passing true appends the column hidden: the visible count below is 2, the row titles and A.
    EXPECT_TRUE(layout.AppendColumn(Col("B", 40, kColShown), true));
    EXPECT_FALSE(layout.AppendColumn(Col("B", 50, kColShown), false)); // already there, hidden
    EXPECT_EQ(layout.CountVisibleColumns(), 2u);
    EXPECT_FALSE(layout.MoveColumn(1, 0)); // onto the row-title record
    EXPECT_FALSE(layout.MoveColumn(1, 1));
    // B goes from 2 to 1 and A moves to 2, so hidden records can be moved as well. Position 0
    // stays closed to other columns.
    EXPECT_TRUE(layout.MoveColumn(2, 1));
    EXPECT_EQ(layout.FindColumn("B"), 1);
    // Variables are compared with their case, unlike entry names.
    EXPECT_EQ(layout.FindColumn("b"), -1);
    EXPECT_FALSE(layout.RemoveColumn(0));
    // Set on B and gone after A is removed: RemoveColumn also clears this flag on the columns that
    // stay.
    layout.Column(1).flags |= kColReadOnlyNow;
    EXPECT_TRUE(layout.RemoveColumn(2));
    EXPECT_EQ(layout.Column(1).flags & kColReadOnlyNow, 0u);
    // Keeps the destructor from saving.
    layout.SetModified(false);
}

TEST_F(WorkSheetRscTest, DamagedEntriesGiveTheDefaultLayoutWithAMessage) {
    std::string good;
    {
        XWorkSheetRsc layout(path, "GOOD");
        layout.AppendColumn(Col("A", 40, kColShown), false);
        layout.AppendColumn(Col("B", 40, kColShown), false);
        // The damaged variants start from the bytes of a valid layout with three records: row
        // titles, A and B. Nothing is stored under GOOD, as the modified mark is cleared next.
        good = layout.Serialize();
        layout.SetModified(false);
    }
    std::string unknownVersion = good;
    unknownVersion[0] = 7;
    std::string hugeCount = good;
    // Sets the record count, at offset 68, to the bytes 00 40. Read low byte first that is 0x4000,
    // or 16384 records, far more than the entry holds.
    hugeCount[2 + 4 + 62] = 0x00;
    hugeCount[2 + 4 + 62 + 1] = 0x40;
    std::string twice = good;
    // The records start at offset 70 and take 206 bytes each. Skipping two of them and 40 bytes
    // more leads to 70 + 412 + 40 = 522, the variable of the third record. Its "B" becomes "A",
    // which then occurs twice.
    twice.replace(2 + 4 + 62 + 2 + 206 * 2 + 40, 1, "A");
    const std::pair<const char*, std::string> cases[] = {
        {"version only", good.substr(0, 2)},
        {"cut header", good.substr(0, 40)},
        {"cut records", good.substr(0, good.size() - 10)},
        {"unknown version", unknownVersion},
        {"huge count", hugeCount},
        {"one variable twice", twice},
    };
    for (const auto& [what, bytes] : cases) {
        PutEntry("BAD", bytes);
        XWorkSheetRsc layout(path, "BAD");
        // The refusal covers the whole entry: in the "cut records" case the leading records are
        // intact, and still none of the appended columns is taken over.
        EXPECT_EQ(layout.GetColumnCount(), 1u) << what;
        EXPECT_NE(layout.GetLoadError().find("refusée"), std::string::npos) << what;
        EXPECT_EQ(layout.GetGridFont().faceName, "Arial Black") << what;
    }
}

} // namespace
