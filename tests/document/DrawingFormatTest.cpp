// The document's drawing format commands: the background colour, the layer
// dialog of a DWG-mode site, and the block that stands for a DGN model.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "document/XDocumentView.h"
#include "document/XDrawingFormatHooks.h"
#include "document/XMultilineStyles.h"
#include "document/ui/CDrawingFormatDialogs.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DbMlineStyle.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "settings/Profile.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <algorithm>
#include <sstream>

using namespace platform::drawing;

namespace {

// Keeps the hint of each update in order of arrival, so a test can check both which updates were
// sent and that there were no more.
struct Hints : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

// The commands under test reach their dialogs and the display through DrawingFormatHooks. SetUp
// answers the colour hooks from the members below, so a test sets answer, runs a command and reads
// back background, offered and the recorded hints. Tests of other dialogs put in their own hooks.
class DrawingFormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(doc.OnNewDocument());
        XEntityDocument::SetCurrent(&doc);
        doc.AddView(&views);
        DrawingFormatHooks().backgroundColour = [this] { return background; };
        DrawingFormatHooks().setBackgroundColour = [this](std::uint32_t c) { background = c; };
        // The colour passed in is recorded before the reply, so a cancelled choice is recorded as
        // well. An empty answer plays the cancel button: it returns false and leaves the colour
        // alone.
        DrawingFormatHooks().chooseColour = [this](std::uint32_t& c) {
            offered.push_back(c);
            if (!answer) return false;
            c = *answer;
            return true;
        };
    }
    void TearDown() override {
        // The hooks are shared by the whole program and capture this fixture, so they are emptied
        // before it goes away.
        DrawingFormatHooks() = {};
        // views is declared after doc and is therefore destroyed before it; it has to be taken off
        // the document while both exist.
        doc.RemoveView(&views);
        XEntityDocument::SetCurrent(nullptr);
    }
    // A cell of 0 makes a block that is linked to no DGN model. The pointer returned is borrowed,
    // as the block itself is moved into the document's list.
    XBlock* Block(const std::string& name, std::uint64_t cell) {
        auto block = std::make_unique<XBlock>();
        block->m_name = name;
        block->m_dgnCellId = cell;
        block->m_document = &doc;
        XBlock* raw = block.get();
        // Into the list as it stands: adding by name would replace a block of
        // the same name.
        doc.m_lstBlocks.Add(std::move(block));
        return raw;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    Hints views;
    std::uint32_t background = 0x123456;
    std::optional<std::uint32_t> answer;
    std::vector<std::uint32_t> offered;
};

} // namespace

TEST_F(DrawingFormatTest, TheBackgroundColourChosenIsStoredAndTheDisplayMayOverrideIt) {
    constexpr std::uint32_t red = 0x0000FF;
    // The fond option wins and shows black, even with couleur set; couleur alone shows white; with
    // neither, the chosen red is shown.
    const struct {
        std::int16_t fond, couleur;
        std::uint32_t shown;
    } cases[] = {{1, 0, 0x000000}, {0, 1, 0xFFFFFF}, {1, 1, 0x000000}, {0, 0, red}};
    for (const auto& c : cases) {
        app.options.m_wFond = c.fond;
        app.options.m_wAffichageCouleur = c.couleur;
        // The background and both records are reset for each case, since the previous one has
        // changed them.
        background = 0x123456;
        offered.clear();
        views.hints.clear();
        // The value given is 0xAB0000FF, of which 0x0000FF, or 255, must be stored.
        answer = red | 0xAB000000; // only the colour's 24 bits count
        doc.OnBackgroundColour();
        EXPECT_EQ(offered, std::vector<std::uint32_t>{0x123456});
        EXPECT_EQ(background, c.shown) << c.fond << c.couleur;
        // The profile receives the chosen red in all four cases, also where the display shows
        // black or white instead.
        EXPECT_EQ(GetProfileInt("format", "Background colour", -1), int(red));
        EXPECT_EQ(views.hints, std::vector<int>{41});
    }
    // Annuler changes nothing.
    answer.reset();
    views.hints.clear();
    // Seven is a value the command would not write by itself, so finding it again proves that a
    // cancel stored nothing. The background is still red from the last case.
    WriteProfileInt("format", "Background colour", 7);
    doc.OnBackgroundColour();
    EXPECT_EQ(background, red);
    EXPECT_EQ(GetProfileInt("format", "Background colour", -1), 7);
    EXPECT_TRUE(views.hints.empty());
}

TEST_F(DrawingFormatTest, TheLayerDialogNeedsTheDwgDatabase) {
    int shown = 0;
    // The hook just counts its calls, which shows whether the command got as far as the dialog.
    DrawingFormatHooks().layerDialog = [&shown](CKestDoc&) {
        ++shown;
        return 1;
    };
    doc.m_pDwgDatabase.reset();
    doc.OnFormatLayers();
    EXPECT_EQ(shown, 0) << "DGN mode";
    doc.m_pDwgDatabase = std::make_shared<Database>();
    doc.OnFormatLayers();
    EXPECT_EQ(shown, 1);
}

// The four blocks cover both ways to a match. The tree model finds two unlinked blocks of its
// name, takes the earlier and links it; the well model finds its linked block although that one
// has another name.
TEST_F(DrawingFormatTest, TheBlockOfADgnModelIsTheLinkedOneOrTheFirstOfItsName) {
    DgnDatabase library;
    const DgElementId tree = library.AddModel("ARBRE", false);
    const DgElementId well = library.AddModel("PUITS", false);
    const DgElementId wall = library.AddModel("MUR", false);
    XBlock* first = Block("ARBRE", 0);
    XBlock* second = Block("ARBRE", 0);
    XBlock* linked = Block("ANCIEN PUITS", well.GetNumber());
    Block("PUITS", 0);
    EXPECT_EQ(doc.FindBlockForDgnModel(tree), first);
    EXPECT_EQ(first->m_dgnCellId, tree.GetNumber()) << "linked from now on";
    EXPECT_EQ(second->m_dgnCellId, 0u);
    // The second search gives the same block, now that it carries the number of the model.
    EXPECT_EQ(doc.FindBlockForDgnModel(tree), first);
    EXPECT_EQ(doc.FindBlockForDgnModel(well), linked) << "the link, before a block of the model's name";
    EXPECT_EQ(doc.FindBlockForDgnModel(wall), nullptr);
    // An empty id has to find nothing, although second and the block "PUITS" still hold 0 as their
    // cell id.
    EXPECT_EQ(doc.FindBlockForDgnModel(DgElementId()), nullptr);
}

namespace {

// Adds a line type with a dash of 2 and a gap of 1, the negative length being the gap, and returns
// the id that the table gives it.
ObjectId AddLinetype(Database& db, const std::string& name) {
    auto table = db.Open<SymbolTable>(db.LinetypeTableId(), OpenMode::ForWrite);
    auto record = std::make_unique<LinetypeTableRecord>();
    record->SetName(name);
    record->SetDashes({2.0, -1.0});
    return table->Add(std::move(record));
}

// A DXF header variable is its name on one line, then a group code, then the value. For the lines
// $CELTYPE, 6, CLOTURE, the code is read and dropped and CLOTURE is returned. The name must fill
// its line exactly; a text without it gives "(absent)", which no test expects as a value.
std::string HeaderValue(const std::string& dxf, const std::string& variable) {
    std::istringstream in(dxf);
    std::string line;
    while (std::getline(in, line))
        if (line == variable) {
            std::getline(in, line); // its code
            std::getline(in, line);
            return line;
        }
    return "(absent)";
}

} // namespace

TEST_F(DrawingFormatTest, TheLinetypeChosenBecomesTheCurrentOneOfTheNextSave) {
    doc.m_pDwgDatabase = std::make_shared<Database>();
    Database& db = *doc.m_pDwgDatabase;
    const ObjectId fence = AddLinetype(db, "CLOTURE");
    // This vector hides the fixture's member of the same name, which holds colours.
    std::vector<ObjectId> offered;
    std::optional<ObjectId> pick;
    // As with the colour, the hook records what it was offered and then cancels while pick is
    // empty.
    DrawingFormatHooks().chooseLinetype = [&](Database&, ObjectId& linetype) {
        offered.push_back(linetype);
        if (!pick) return false;
        linetype = *pick;
        return true;
    };
    doc.OnFormatLinetypes();
    // A new database has BYLAYER as its current line type, and the dialog must start from it.
    EXPECT_EQ(offered, std::vector<ObjectId>{db.LinetypeByLayerId()}) << "from the current one";
    EXPECT_EQ(db.Celtype(), db.LinetypeByLayerId()) << "Annuler";
    pick = fence;
    doc.OnFormatLinetypes();
    EXPECT_EQ(db.Celtype(), fence);
    // The change has to reach the bytes of the next save as well as the open database, where the
    // header holds the name of the line type and not its id.
    EXPECT_EQ(HeaderValue(doc.CompanionBytes(), "$CELTYPE"), "CLOTURE");
    // A record of another database leaves the current line type.
    Database other;
    // The dialog confirms this id, but it belongs to the other database, so the command has to
    // refuse it after the dialog has closed.
    pick = AddLinetype(other, "AUTRE");
    doc.OnFormatLinetypes();
    EXPECT_EQ(db.Celtype(), fence);
}

TEST_F(DrawingFormatTest, LineweightsConfirmedWithTheDisplayOffAreKeptForTheNextSave) {
    doc.m_pDwgDatabase = std::make_shared<Database>();
    Database& db = *doc.m_pDwgDatabase;
    // Display is switched on in both the database and the document, so that the dialog's false is
    // a visible change in each.
    db.SetLwDisplay(true);
    doc.m_bDrawingLwDisplay = true;
    double scale = 0.7;
    std::vector<XLineweightSettings> offered;
    bool confirm = false;
    DrawingFormatHooks().defaultLineweight = [] { return 18; };
    DrawingFormatHooks().lineweightScale = [&scale] { return scale; };
    DrawingFormatHooks().setLineweightScale = [&scale](double s) { scale = s; };
    // The hook copies the settings offered before it touches them. It turns the display off and
    // changes the three other values in the same answer, which shows that they are kept although
    // the weights are not displayed.
    DrawingFormatHooks().lineweightDialog = [&](XLineweightSettings& s) {
        offered.push_back(s);
        if (!confirm) return false;
        s.display = false;
        s.current = 50;
        s.defaultWeight = 35;
        s.scalePosition = 3;
        return true;
    };
    doc.OnFormatLineweights();
    // Asserted, because the checks that follow read the first entry.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_TRUE(offered[0].display);
    EXPECT_EQ(offered[0].current, -1);
    EXPECT_EQ(offered[0].defaultWeight, 18);
    EXPECT_EQ(offered[0].scalePosition, 12) << "(0.7 - 0.1) / 0.05";
    EXPECT_TRUE(db.LwDisplay()) << "Annuler";
    EXPECT_EQ(app.lineWeight, 0);

    confirm = true;
    views.hints.clear();
    doc.OnFormatLineweights();
    EXPECT_FALSE(db.LwDisplay());
    EXPECT_EQ(db.Celweight(), 50);
    EXPECT_EQ(app.lineWeight, 35);
    // Position 3 is turned back into a scale by the reverse of the sum above: 0.1 + 3 * 0.05 =
    // 0.25.
    EXPECT_DOUBLE_EQ(scale, 0.25);
    EXPECT_FALSE(doc.m_bDrawingLwDisplay);
    EXPECT_EQ(doc.m_nDrawingLwDefault, 35);
    // One update with hint 0 is expected, and none from the cancelled run, whose hints were
    // cleared before this one.
    EXPECT_EQ(views.hints, std::vector<int>{0});
    const std::string companion = doc.CompanionBytes();
    EXPECT_EQ(HeaderValue(companion, "$LWDISPLAY"), "0");
    EXPECT_EQ(HeaderValue(companion, "$CELWEIGHT"), "50");
}

TEST_F(DrawingFormatTest, InDgnModeTheFormatCommandsDoNothing) {
    int shown = 0;
    // These hooks count and then confirm, so a command that went on without a database would show
    // up in the count and could also change the document.
    DrawingFormatHooks().chooseLinetype = [&shown](Database&, ObjectId&) { return ++shown, true; };
    DrawingFormatHooks().lineweightDialog = [&shown](XLineweightSettings&) { return ++shown, true; };
    DrawingFormatHooks().multilineStyleDialog = [&shown](Database&) { return ++shown, true; };
    doc.m_pDwgDatabase.reset();
    doc.SetModifiedFlag(false);
    doc.OnFormatLinetypes();
    doc.OnFormatLineweights();
    doc.OnFormatMultilineStyles();
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(views.hints.empty());
}

TEST(MultilineStylesTest, StylesAreAddedRenamedDeletedAndMadeCurrent) {
    Database db;
    // A new database already holds the style "Standard", which is also the current one. The rows
    // are a copy: edits to them reach the database through Write.
    XMlineStyles styles = XMlineStyles::Read(db);
    ASSERT_EQ(styles.rows.size(), 1u);
    EXPECT_EQ(styles.rows[0].name, "Standard");
    EXPECT_EQ(styles.current, "Standard");
    // Kept to follow this one object through the renaming and the deletion below.
    const ObjectId standard = styles.rows[0].id;

    // The row's id is left empty, which makes it a new style; its name can be made the current one
    // in the same Write.
    XMlineStyleRow kerb;
    kerb.name = "BORDURE";
    // Given in the order 0.2, -0.2, 0.0 on purpose: read back, the element at 0.0 with colour 3
    // has moved to the middle, at index 1.
    kerb.elements = {{0.2, 1, "BYLAYER"}, {-0.2, 1, "BYLAYER"}, {0.0, 3, "BYLAYER"}};
    styles.rows.push_back(kerb);
    styles.current = "BORDURE";
    styles.Write(db);
    styles = XMlineStyles::Read(db);
    ASSERT_EQ(styles.rows.size(), 2u);
    EXPECT_EQ(db.Cmlstyle(), "BORDURE");
    const auto found = std::find_if(styles.rows.begin(), styles.rows.end(),
                                    [](const XMlineStyleRow& r) { return r.name == "BORDURE"; });
    ASSERT_NE(found, styles.rows.end());
    ASSERT_EQ(found->elements.size(), 3u);
    EXPECT_EQ(found->elements[1].offset, 0.0) << "kept from the largest offset down";
    EXPECT_EQ(found->elements[1].colour, 3);

    // Two styles swap names: each keeps its object.
    for (XMlineStyleRow& row : styles.rows) row.name = row.name == "Standard" ? "BORDURE" : "Standard";
    // From here on this name belongs to the row that was "BORDURE". It is also what allows the
    // other row to be deleted further down.
    styles.current = "Standard";
    styles.Write(db);
    auto dict = db.MlineStyleDictionaryId().Open<Dictionary>();
    // The dictionary key and the name held in the object itself must agree after the swap, so both
    // are checked.
    EXPECT_EQ(dict->GetAt("BORDURE"), standard);
    EXPECT_EQ(db.Open<DbMlineStyle>(standard)->Name(), "BORDURE");

    // Deleted: erased and out of the dictionary.
    styles = XMlineStyles::Read(db);
    styles.rows.erase(std::remove_if(styles.rows.begin(), styles.rows.end(),
                                     [](const XMlineStyleRow& r) { return r.name == "BORDURE"; }),
                      styles.rows.end());
    styles.Write(db);
    // The row deleted as "BORDURE" is the object that began as "Standard", so its id is the one to
    // be erased.
    EXPECT_TRUE(standard.IsErased());
    EXPECT_EQ(XMlineStyles::Read(db).rows.size(), 1u);
}

TEST(MultilineStylesTest, ASetThatCannotBeWrittenLeavesTheDatabase) {
    Database db;
    const XMlineStyles start = XMlineStyles::Read(db);
    // Each case spoils a fresh copy of the starting set in one way. For the repeated name, the
    // copied row loses its id, so that it stands for a second style and not for the same object
    // again.
    const struct {
        const char* what;
        std::function<void(XMlineStyles&)> change;
    } cases[] = {
        {"empty name", [](XMlineStyles& s) { s.rows[0].name.clear(); }},
        {"name twice", [](XMlineStyles& s) { s.rows.push_back(s.rows[0]), s.rows.back().id = ObjectId(); }},
        {"current absent", [](XMlineStyles& s) { s.current = "AUCUN"; }},
        {"no element", [](XMlineStyles& s) { s.rows[0].elements.clear(); }},
    };
    for (const auto& c : cases) {
        XMlineStyles styles = start;
        c.change(styles);
        EXPECT_FALSE(styles.Check().empty()) << c.what;
        EXPECT_THROW(styles.Write(db), DrawingError) << c.what;
        // Read again after the refusal: Write has to find the error before it changes anything, or
        // part of the set would already be in the database.
        const XMlineStyles now = XMlineStyles::Read(db);
        ASSERT_EQ(now.rows.size(), 1u) << c.what;
        EXPECT_EQ(now.rows[0].name, "Standard") << c.what;
        EXPECT_EQ(now.rows[0].elements, DbMlineStyle::DefaultElements()) << c.what;
    }
}

TEST(MultilineStylesTest, TheDialogAddsAStyleWithItsElementsAndRefusesToDeleteTheCurrentOne) {
    std::unique_ptr<QApplication> qt;
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    // Widgets need a QApplication. One is made here if the process has no application yet; if it
    // has one without widget support, the test is skipped, as Qt allows a single instance.
    if (!QCoreApplication::instance()) qt = std::make_unique<QApplication>(argc, argv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) GTEST_SKIP() << "no widget application";
    Database db;
    {
        CMultiLineStyleDlg dialog(db);
        dialog.AddStyle("CANIVEAU");
        ASSERT_EQ(dialog.List()->count(), 2);
        EXPECT_EQ(dialog.List()->currentItem()->text(), "CANIVEAU");
        dialog.AddElement();
        QTableWidget* table = dialog.ElementTable();
        // A new style starts with two elements, so the added one is the third row.
        ASSERT_EQ(table->rowCount(), 3);
        // Typed with a decimal comma, and expected back as 0.1.
        table->item(2, 0)->setText("0,1");
        table->item(2, 1)->setText("5");
        table->item(2, 2)->setText("CONTINUOUS");
        // CANIVEAU becomes current here, which frees "Standard" in row 0 to be deleted. The second
        // attempt then meets CANIVEAU itself and must leave an error text.
        dialog.SetCurrent();
        dialog.List()->setCurrentRow(0);
        dialog.DeleteStyle();
        EXPECT_EQ(dialog.List()->count(), 1) << "Standard is not the current one any more: deleted";
        dialog.List()->setCurrentRow(0);
        dialog.DeleteStyle();
        EXPECT_FALSE(dialog.Error()->text().isEmpty()) << "the current one stays";
        // The dialog works on its own copy, so the database still has just "Standard" until accept
        // writes the set.
        EXPECT_TRUE(XMlineStyles::Read(db).rows.size() == 1 && db.Cmlstyle() == "Standard") << "not before OK";
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const XMlineStyles styles = XMlineStyles::Read(db);
    ASSERT_EQ(styles.rows.size(), 1u);
    EXPECT_EQ(styles.rows[0].name, "CANIVEAU");
    EXPECT_EQ(db.Cmlstyle(), "CANIVEAU");
    // The typed element comes second because elements are kept from the largest offset down: 0.5,
    // 0.1, -0.5.
    const std::vector<DbMlineStyle::Element> expected = {{0.5, 256, "BYLAYER"}, {0.1, 5, "CONTINUOUS"},
                                                          {-0.5, 256, "BYLAYER"}};
    EXPECT_EQ(styles.rows[0].elements, expected);
}
