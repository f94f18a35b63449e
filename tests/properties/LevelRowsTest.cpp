// The rows of the layer dialog over a DWG-style and a DGN-style drawing:
// cells, sorting, clicks and toolbar toggles, the current layer, the layers
// of the selection and records that vanish behind the rows.
#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "document/XLayer.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "properties/layers/CLevelRows.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform::drawing;

namespace {

// Tests CLevelRows, the row model behind the layer dialog, without any window. The fixture's
// Filled() builds five layers with known contents, loads them into the document, fills the rows
// and clears the recorded hints, so a test has to call it before using rows. Changes made through
// the rows write to the database, make the document reload and mark the next FillList to be
// skipped, which is why tests often call FillList between two edits. The DGN test works on a bare
// database with no document, and the last test saves the document and has an outside DXF reader
// confirm the states.
struct HintRecorder : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// Adds the layer to the database only. The document knows it after LoadLayersFromDatabase and the
// rows show it after FillList.
ObjectId AddLayer(Database& db, const std::string& name) {
    auto record = std::make_unique<LayerTableRecord>();
    record->SetName(name);
    return db.Open<SymbolTable>(db.LayerTableId(), OpenMode::ForWrite)->Add(std::move(record));
}

// The line gets no geometry, since only its layer counts here. The space may be model space or any
// block definition, because both are opened as block table records.
void AddLineOn(Database& db, ObjectId space, ObjectId layer) {
    auto line = std::make_unique<DbLine>();
    line->SetLayer(layer);
    db.Open<BlockTableRecord>(space, OpenMode::ForWrite)->AppendEntity(std::move(line));
}

// Lists the names in the present display order. A row whose record has vanished gives "?", so
// positions in the result still match row numbers.
std::vector<std::string> Names(CLevelRows& rows) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        auto cell = rows.Cell(i, rows.NameColumn());
        names.push_back(cell ? cell->text : "?");
    }
    return names;
}

// Returns RowCount() when the name is absent, which is not a valid row. The position holds only
// until the next sort or fill.
std::size_t RowOf(CLevelRows& rows, const std::string& name) {
    const auto names = Names(rows);
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Gives nullopt both for a missing cell and for a cell without an icon, so a test that must tell
// them apart also has to check the cell itself.
std::optional<LevelIcon> Icon(CLevelRows& rows, const std::string& name, int column) {
    auto cell = rows.Cell(RowOf(rows, name), column);
    return cell ? cell->icon : std::nullopt;
}

class LevelRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_pDwgDatabase = std::make_shared<Database>();
        XEntityDocument::SetCurrent(&doc);
        doc.AddView(&views);
    }
    // The recorder is declared after the document and so destroyed before it; removing it here
    // leaves the document no pointer to a dead view.
    void TearDown() override {
        doc.RemoveView(&views);
        XEntityDocument::SetCurrent(nullptr);
    }
    Database& Db() { return *doc.m_pDwgDatabase; }
    // "0" current, "MUR" with a line in model space, "TALUS" with one in a
    // block definition, "BORNE" and "abri" empty.
    CLevelRows& Filled() {
        AddLineOn(Db(), Db().ModelSpaceId(), AddLayer(Db(), "MUR"));
        auto block = std::make_unique<BlockTableRecord>();
        block->SetName("BLOC");
        const ObjectId blockId =
            Db().Open<SymbolTable>(Db().BlockTableId(), OpenMode::ForWrite)->Add(std::move(block));
        // The block definition must already be in the block table, because the line is appended by
        // opening the block through its id.
        AddLineOn(Db(), blockId, AddLayer(Db(), "TALUS"));
        AddLayer(Db(), "BORNE");
        AddLayer(Db(), "abri");
        doc.LoadLayersFromDatabase();
        // The member starts with no database, so a new object bound to this test's database
        // replaces it before the document is attached and the rows are filled.
        rows = CLevelRows(&Db());
        rows.SetDocument(&doc);
        rows.FillList();
        views.hints.clear();
        return rows;
    }
    CKestDoc doc;
    HintRecorder views;
    CLevelRows rows{nullptr};
};

} // namespace

// Runs with no document attached: the rows need only a database, and a new one holds layer "0"
// alone. The caption uses the singular "niveau" for one row.
TEST(LevelRows, LayerZeroAloneShowsItsStateAndCaption) {
    Database db;
    CLevelRows rows(&db);
    rows.FillList();
    ASSERT_EQ(rows.RowCount(), 1u);
    EXPECT_EQ(rows.Cell(0, 0)->icon, LevelIcon::Current);
    EXPECT_EQ(rows.Cell(0, 1)->icon, LevelIcon::On);
    EXPECT_EQ(rows.Cell(0, 2)->icon, LevelIcon::Thawed);
    EXPECT_EQ(rows.Cell(0, 3)->icon, LevelIcon::Unlocked);
    EXPECT_EQ(rows.Cell(0, 4)->swatch, 0u) << "colour 7 on a white list is black";
    EXPECT_EQ(rows.Cell(0, 5)->text, "0");
    EXPECT_EQ(rows.UpdateTitle(), "1 niveau - Plan courant : 0");
    EXPECT_EQ(rows.ColumnCount(), 6);
    EXPECT_EQ(rows.Columns().front().header, "Status");
    EXPECT_EQ(rows.Columns().back().header, "Nom");
}

TEST_F(LevelRowsTest, StatusShowsCurrentThenInUseOverEverySpaceAndBlock) {
    Filled();
    EXPECT_EQ(Icon(rows, "0", 0), LevelIcon::Current);
    EXPECT_EQ(Icon(rows, "MUR", 0), LevelIcon::InUse);
    EXPECT_EQ(Icon(rows, "TALUS", 0), LevelIcon::InUse) << "a block definition's entity uses its layer";
    EXPECT_EQ(Icon(rows, "BORNE", 0), std::nullopt);
    // Icon() returned nullopt just above; this shows that the cell exists and is only without an
    // icon.
    ASSERT_TRUE(rows.Cell(RowOf(rows, "BORNE"), 0));
    // Plotting icons never show, whatever the cell.
    for (std::size_t r = 0; r < rows.RowCount(); ++r)
        for (int c = 0; c < rows.ColumnCount(); ++c) {
            auto icon = rows.Cell(r, c)->icon;
            EXPECT_NE(icon, LevelIcon::Plotted);
            EXPECT_NE(icon, LevelIcon::NotPlotted);
        }
}

TEST_F(LevelRowsTest, ClicksToggleWriteAndTellTheDocument) {
    Filled();
    struct Case {
        int column;
        CLevelRows::ClickResult result;
        LevelIcon after;
        bool hint9;
    };
    // Columns 1, 2 and 3 are on/off, freeze and lock. Each case starts from the default state, so
    // one click must give the icon in the third field.
    const Case cases[] = {
        {1, CLevelRows::ClickResult::ToggledOn, LevelIcon::Off, true},
        {2, CLevelRows::ClickResult::ToggledFreeze, LevelIcon::Frozen, true},
        {3, CLevelRows::ClickResult::ToggledLock, LevelIcon::Locked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        views.hints.clear();
        EXPECT_EQ(rows.Click(RowOf(rows, "MUR"), c.column), c.result);
        EXPECT_EQ(Icon(rows, "MUR", c.column), c.after);
        // The document read its layers again (hint 47), then regenerates
        // after on/off and freeze only.
        const std::vector<int> expected = c.hint9 ? std::vector<int>{47, 9} : std::vector<int>{47};
        EXPECT_EQ(views.hints, expected);
        EXPECT_TRUE(rows.SkipsNextFill());
        // An edit made through the rows spares them one rebuild. This call uses that up and
        // returns false, so the next one rebuilds and the following case starts afresh.
        EXPECT_FALSE(rows.FillList()) << "the dialog's own edit keeps the rows";
        EXPECT_TRUE(rows.FillList()) << "the next fill rebuilds";
    }
    EXPECT_EQ(doc.FindLayer("MUR")->m_bOn, 0) << "the document's layer followed the drawing";
    // The status, colour and name cells change nothing.
    for (int column : {0, 4, 5}) {
        views.hints.clear();
        const auto before = rows.Cell(RowOf(rows, "BORNE"), 1)->icon;
        // Checks only that the result is not ToggledOn; the unchanged icon, the empty hint list
        // and the unset skip flag show that nothing was edited.
        EXPECT_NE(rows.Click(RowOf(rows, "BORNE"), column), CLevelRows::ClickResult::ToggledOn);
        EXPECT_EQ(rows.Cell(RowOf(rows, "BORNE"), 1)->icon, before);
        EXPECT_TRUE(views.hints.empty());
        EXPECT_FALSE(rows.SkipsNextFill());
    }
}

TEST_F(LevelRowsTest, DoubleClickOnANameMakesItCurrentElsewhereNothing) {
    Filled();
    const std::size_t borne = RowOf(rows, "BORNE");
    // The row model remembers the column of the last click. After a click on the status column the
    // double click is refused, and after one on the name column it is accepted.
    rows.Click(borne, 0);
    EXPECT_FALSE(rows.DoubleClick(borne));
    EXPECT_EQ(rows.UpdateTitle(), "5 niveaux - Plan courant : 0");
    rows.Click(borne, rows.NameColumn());
    EXPECT_TRUE(rows.DoubleClick(borne));
    EXPECT_EQ(Db().Clayer(), Db().LayerId("BORNE"));
    EXPECT_EQ(doc.GetCurrentLayer(), doc.FindLayer("BORNE"));
    EXPECT_EQ(rows.UpdateTitle(), "5 niveaux - Plan courant : BORNE");
    EXPECT_EQ(Icon(rows, "BORNE", 0), LevelIcon::Current);
}

TEST_F(LevelRowsTest, ToolbarInvertsEachSelectedRowAndStillReloadsWithNone) {
    Filled();
    // Written straight to the record, so no hint is recorded. The rows need no refill for it,
    // because cells read the record's state when asked.
    Db().Open<LayerTableRecord>(Db().LayerId("MUR"), OpenMode::ForWrite)->SetIsFrozen(true);
    rows.ToggleRows({RowOf(rows, "MUR"), RowOf(rows, "BORNE")}, CLevelRows::Toggle::Freeze);
    // MUR was frozen and BORNE thawed, so they swap states; a toolbar press does not bring the
    // selected rows to one common state.
    EXPECT_EQ(Icon(rows, "MUR", 2), LevelIcon::Thawed);
    EXPECT_EQ(Icon(rows, "BORNE", 2), LevelIcon::Frozen);
    EXPECT_EQ(Icon(rows, "TALUS", 2), LevelIcon::Thawed) << "rows not selected are left alone";
    EXPECT_EQ(views.hints, (std::vector<int>{47, 9}));
    views.hints.clear();
    rows.FillList();
    // With no row selected no layer changes, yet the document still reloads and regenerates as
    // after a real edit.
    rows.ToggleRows({}, CLevelRows::Toggle::On);
    EXPECT_EQ(views.hints, (std::vector<int>{47, 9}));
    views.hints.clear();
    rows.FillList();
    rows.ToggleRows({}, CLevelRows::Toggle::Lock);
    EXPECT_EQ(views.hints, (std::vector<int>{47}));
}

TEST_F(LevelRowsTest, SortsNamesInFrenchOrderAndFlagsFirst) {
    Filled();
    AddLayer(Db(), "Élévation");
    AddLayer(Db(), "eau");
    rows.FillList();
    // Case and accents do not separate names: "eau" comes before "Élévation" because a precedes l.
    // A plain byte comparison would put "abri" and "eau" after "TALUS" and the accented name last.
    EXPECT_EQ(Names(rows),
              (std::vector<std::string>{"0", "abri", "BORNE", "eau", "Élévation", "MUR", "TALUS"}));
    rows.Sort(rows.NameColumn(), false);
    EXPECT_EQ(Names(rows).front(), "TALUS");
    Db().Open<LayerTableRecord>(Db().LayerId("TALUS"), OpenMode::ForWrite)->SetIsLocked(true);
    Db().Open<LayerTableRecord>(Db().LayerId("abri"), OpenMode::ForWrite)->SetIsLocked(true);
    rows.Sort(rows.NameColumn(), true);
    // Sorting by name and then by lock relies on equal rows keeping their earlier order, so the
    // two locked layers come first, still as abri, TALUS.
    rows.Sort(3, true);
    const auto locked = Names(rows);
    EXPECT_EQ(std::vector<std::string>(locked.begin(), locked.begin() + 2),
              (std::vector<std::string>{"abri", "TALUS"}));
    rows.Sort(3, false);
    // Reversing the direction moves the locked rows to the end but does not reverse equal ones:
    // abri stays before TALUS. Simply turning the list round would have left abri last.
    EXPECT_EQ(Names(rows).back(), "TALUS");
    // In use first on the status column: "0" (current), "MUR", "TALUS".
    rows.Sort(rows.NameColumn(), true);
    rows.Sort(0, true);
    const auto used = Names(rows);
    EXPECT_EQ(std::vector<std::string>(used.begin(), used.begin() + 3),
              (std::vector<std::string>{"0", "MUR", "TALUS"}));
}

TEST_F(LevelRowsTest, SelectionRowsAreTheLayersOfThePickedEntities) {
    Filled();
    XEntity onMur, onTalus, again, none;
    onMur.m_pLayer = doc.FindLayer("MUR");
    onTalus.m_pLayer = doc.FindLayer("TALUS");
    again.m_pLayer = doc.FindLayer("MUR");
    EXPECT_TRUE(rows.RowsOfSelection({}).empty());
    // The result follows row order, not picking order: TALUS was picked first but comes second.
    // The repeated MUR counts once and the entity given no layer is passed over. With rows 0,
    // abri, BORNE, MUR, TALUS this is {3, 4}.
    EXPECT_EQ(rows.RowsOfSelection({&onTalus, &none, &onMur, &again}),
              (std::vector<std::size_t>{RowOf(rows, "MUR"), RowOf(rows, "TALUS")}));
}

TEST_F(LevelRowsTest, ARecordErasedBehindTheRowsIsPassedOverAndAsksARefill) {
    Filled();
    // Taken before the erase, since afterwards the row can no longer be found by its name.
    const std::size_t abri = RowOf(rows, "abri");
    Db().Open<LayerTableRecord>(Db().LayerId("abri"), OpenMode::ForWrite)->Erase();
    EXPECT_FALSE(rows.Cell(abri, 1));
    // Reading a cell of the vanished record raised the request. TakeRefill returns it and clears
    // it, so the second call gives false.
    EXPECT_TRUE(rows.TakeRefill());
    EXPECT_FALSE(rows.TakeRefill());
    rows.Sort(rows.NameColumn(), false);
    // Even in descending order the row without a record stays at the end, so the direction does
    // not apply to it.
    EXPECT_EQ(Names(rows).back(), "?") << "the vanished record sorts last";
    const std::size_t gone = rows.RowCount() - 1;
    views.hints.clear();
    for (int column = 0; column < rows.ColumnCount(); ++column)
        EXPECT_EQ(rows.Click(gone, column), CLevelRows::ClickResult::Nothing);
    EXPECT_FALSE(rows.DoubleClick(gone));
    EXPECT_FALSE(rows.OnSetCurrent(gone));
    rows.ToggleRows({gone}, CLevelRows::Toggle::Lock);
    EXPECT_EQ(Db().Clayer(), Db().Layer0Id());
    EXPECT_TRUE(rows.TakeRefill());
    rows.FillList(); // the toolbar's reload asked to keep the rows once
    rows.FillList();
    EXPECT_EQ(rows.RowCount(), 4u);
    // RowOf gives RowCount() for a name it does not find, so this equality means that abri is
    // gone.
    EXPECT_EQ(RowOf(rows, "abri"), rows.RowCount());
}

TEST(LevelRows, DgnLevelsShowNumbersInUseAndReadOnly) {
    DgnDatabase db;
    db.AddLevel(3, "Bord");
    db.AddLevel(12, "Axe");
    // Two levels of one number, as a table put together by hand may hold.
    db.Open<DgLevelTableRecord>(db.AddLevel(13, "Axe bis"), DgOpenMode::ForWrite)->m_number = 12;
    CLevelRows rows(&db, {});
    rows.FillList();
    // Three levels were added and the database brings its own level 1, "Default".
    ASSERT_EQ(rows.RowCount(), 4u);
    EXPECT_EQ(rows.ColumnCount(), 7);
    EXPECT_EQ(rows.Columns().front().header, "");
    EXPECT_EQ(rows.Columns()[5].header, "N°");
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        // No entity was added, yet each level other than the active one shows as in use, unlike a
        // DWG layer, which needs an entity on it.
        const bool active = rows.DgnRow(i) == db.ActiveLevelId();
        EXPECT_EQ(rows.Cell(i, 0)->icon, active ? LevelIcon::Current : LevelIcon::InUse);
    }
    rows.Sort(5, true);
    std::vector<std::string> numbers;
    for (std::size_t i = 0; i < rows.RowCount(); ++i)
        numbers.push_back(rows.Cell(i, 5)->text);
    // The numbers compare as numbers, and on this column true puts the highest first. Compared as
    // text, "3" would not stand between "12" and "1".
    EXPECT_EQ(numbers, (std::vector<std::string>{"12", "12", "3", "1"}));
    EXPECT_EQ(rows.UpdateTitle(), "4 niveaux - Plan courant : 1:Default");

    const std::size_t bord = RowOf(rows, "Bord");
    EXPECT_EQ(rows.Click(bord, 5), CLevelRows::ClickResult::Nothing);
    EXPECT_EQ(rows.Click(bord, 3), CLevelRows::ClickResult::ToggledLock);
    // On a DGN level the lock is kept in the record's m_readOnly field.
    EXPECT_TRUE(db.Open<DgLevelTableRecord>(db.LevelByNumber(3))->m_readOnly);
    EXPECT_EQ(rows.Cell(bord, 3)->icon, LevelIcon::Locked);
    rows.Click(bord, rows.NameColumn());
    EXPECT_TRUE(rows.DoubleClick(bord));
    EXPECT_EQ(rows.UpdateTitle(), "4 niveaux - Plan courant : 3:Bord");

    // The lock survives the V7 file.
    kst::test::TempDir dir;
    DgnWriter::Write(db, dir / "niveaux.dgn");
    auto read = DgnReader::Read(dir / "niveaux.dgn");
    // Level 3 was locked above and level 12 was not, so the pair shows that the file keeps the
    // flag per level and does not set it everywhere.
    EXPECT_TRUE(read->Open<DgLevelTableRecord>(read->LevelByNumber(3))->m_readOnly);
    EXPECT_FALSE(read->Open<DgLevelTableRecord>(read->LevelByNumber(12))->m_readOnly);
}

TEST_F(LevelRowsTest, PeerReadsTheStatesSetInTheRows) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf n'est pas installé";
    Filled();
    rows.Click(RowOf(rows, "MUR"), 1);
    // Uses up the fill that the previous click told the rows to skip.
    rows.FillList();
    rows.Click(RowOf(rows, "TALUS"), 2);
    rows.FillList();
    rows.Click(RowOf(rows, "BORNE"), 3);
    kst::test::TempDir dir;
    ASSERT_TRUE(doc.OnSaveDocument((dir / "Site.kst").string()));
    // Saving Site.kst also writes this DXF beside it, and that is the file whose layer states are
    // checked.
    const auto companion = dir / "Site-fdp.dxf";
    ASSERT_TRUE(std::filesystem::exists(companion));
    // The script reads a copy in the test output folder, outside the temporary one. Overwriting
    // lets the test run again over an earlier copy.
    const std::filesystem::path kept = std::filesystem::path(KST_TEST_OUTPUT) / "layers-fdp.dxf";
    std::filesystem::copy_file(companion, kept, std::filesystem::copy_options::overwrite_existing);
    const auto result = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
for name in ("0", "MUR", "TALUS", "BORNE", "abri"):
    l = doc.layers.get(name)
    print(name, int(l.is_off()), int(l.is_frozen()), int(l.is_locked()))
)",
                                             "'" + kept.string() + "'");
    ASSERT_EQ(result.status, 0) << result.output;
    // Each line gives the name, then off, frozen and locked. One click per layer sets one flag:
    // column 1 on MUR, 2 on TALUS and 3 on BORNE, while "0" and "abri" stay untouched.
    EXPECT_EQ(result.output, "0 0 0 0\nMUR 1 0 0\nTALUS 0 1 0\nBORNE 0 0 1\nabri 0 0 0\n");
}
