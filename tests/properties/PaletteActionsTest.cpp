// The palette model (pages, rows, page button, loading) and the actions of a
// click on a row.
#include "codification/CCode.h"
#include "codification/CCodePicker.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "fieldbook/CVisee.h"
#include "instruments/LinkKinds.h"
#include "properties/palette/CViewPaletteTarget.h"
#include "settings/XGeneralOptions.h"
#include "tests/common/TempDir.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/XCadView.h"
#include "view/XCodeToolText.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Checks the palette model and what RunPaletteRow does when one of its rows is clicked. A test
// turns palette text into pages, builds the rows of the current page and passes one row to
// RunPaletteRow with a target. FakeTarget supplies the link state set by the test and records the
// calls it receives, while the later tests use CViewPaletteTarget to reach real views, tools and
// document links. The click guard and its clock are shared by all tests, so the fixture puts a
// settable clock in place and resets both around each test.
struct FakeTarget : XPaletteTarget {
    PaletteLinkState link;
    // What ChooseCode returns: true for a chosen code, false for a cancelled chooser.
    bool chooserAnswer = true;
    std::vector<std::string> calls;
    std::vector<std::string> inputs;
    // Measure and record commands are kept apart from calls, so a test can compare the sequence of
    // calls without them.
    std::vector<int> posted;
    PaletteCodeToolStart started;
    const CVisee* centred = nullptr;
    XCode* selected = nullptr;
    // Values in force before a chooser opens. ChooseCode must leave them as they were, and the
    // "Seen" fields keep what held while it was open.
    std::string theme = "T0", classe = "C0";
    int displayKind = 0;
    std::string themeSeen, classeSeen;
    int displayKindSeen = -1;

    PaletteLinkState LinkState() const override { return link; }
    void SetInput(const std::string& text) override { inputs.push_back(text); }
    // Applies the presets, notes them as seen, then restores the earlier values. A null pointer or
    // a negative kind leaves that value alone: with only a theme "a" given, themeSeen is "a",
    // classeSeen is "C0", and theme is "T0" again on return.
    bool ChooseCode(PaletteChooser chooser, const std::string* t, const std::string* c, int kind) override {
        // The chooser's enum number goes into the text, so a test reads "choose2" for the chooser
        // numbered 2.
        calls.push_back("choose" + std::to_string(static_cast<int>(chooser)));
        const auto saved = std::make_tuple(theme, classe, displayKind);
        if (t) theme = *t;
        if (c) classe = *c;
        if (kind >= 0) displayKind = kind;
        themeSeen = theme, classeSeen = classe, displayKindSeen = displayKind;
        std::tie(theme, classe, displayKind) = saved;
        return chooserAnswer;
    }
    void SelectCodeTool(bool ribbon) override { calls.push_back(ribbon ? "tool+ribbon" : "tool"); }
    void StartCodeTool(const PaletteCodeToolStart& s) override {
        calls.push_back("start");
        started = s;
    }
    void ClearSelection() override { calls.push_back("clear"); }
    // Keeps only the address, for an identity check; the observation must still exist when the
    // test compares it.
    void CenterOnObservation(const CVisee& v) override { centred = &v; }
    void SelectCodedObject(XCode& o) override { selected = &o; }
    void SetDetectionAlignmentCode(const std::string& c) override { calls.push_back("detect " + c); }
    void PageChanged(int page) override { calls.push_back("page " + std::to_string(page)); }
    void RequestMeasure(int command, bool) override { posted.push_back(command); }
    // Records the shape and ignores the id.
    void ToolCommand(int shape, int id) override { calls.push_back("tool " + std::to_string(shape)); }
};

// A palette of pages given as file text, with its rows built.
CPaletteModel Palette(const std::string& text) {
    CPaletteModel model;
    PaletteFont font;
    ParsePalette(text, font, model.m_arrPages, 0);
    // Parsing fills the pages only. Row() reads the current page's row list, which this call
    // builds.
    model.RebuildRows();
    return model;
}

// Looks in the current page and throws when the index is past its rows. After a page switch or an
// added item, RebuildRows has to run before a row is fetched again.
const CCmdMenuItem& Row(CPaletteModel& model, std::size_t i) {
    return *model.CurrentPage().m_arrRows.at(i);
}

struct ClockFixture : ::testing::Test {
    // Milliseconds: the tests add 1500 or 3000 to move time on by 1.5 or 3 seconds, without
    // waiting.
    std::int64_t now = 100000;
    void SetUp() override {
        ResetPaletteClickGuard();
        // The clock function captures the fixture, so TearDown must replace it before the fixture
        // is destroyed. The guard is reset as well, so that a click from one test cannot block the
        // first click of the next.
        SetPaletteClock([this] { return now; });
    }
    void TearDown() override {
        SetPaletteClock({});
        ResetPaletteClickGuard();
    }
};

using PaletteActions = ClockFixture;

} // namespace

TEST(PaletteModel, PageButtonFollowsPagesAndStack) {
    // With a single page there is nothing to switch to, so the button stays hidden; a second page
    // brings it out.
    auto one = Palette("[Eaux]\r\nAR1\r\n");
    EXPECT_FALSE(one.PageButtonShown());
    auto two = Palette("[  ]\r\nAR1\r\n[Eaux]\r\n");
    EXPECT_TRUE(two.PageButtonShown());
    EXPECT_EQ(two.PageButtonText(), "Objets"); // a blank name
    two.m_nCurrentPage = 1;
    EXPECT_EQ(two.PageButtonText(), "Eaux");
    two.m_nPendingPage = 0;
    // A pending page, the one to return to, takes precedence over the current one: page 1 is
    // current but the button names page 0.
    EXPECT_EQ(two.PageButtonText(), "Objets");
    CPaletteModel stack;
    stack.m_nDisplayMode = CPaletteModel::kStackMode;
    // In stack mode the button shows even without pages, because there it switches between
    // activating and locating.
    EXPECT_TRUE(stack.PageButtonShown());
    EXPECT_EQ(stack.PageButtonText(), "Activer");
    stack.m_bLocate = true;
    EXPECT_EQ(stack.PageButtonText(), "Localiser");
}

TEST(PaletteModel, RowsLabelsAndInvalidPage) {
    auto model = Palette("[A]\r\nAR1\r\nAR2\r\n[B]\r\nX\r\n");
    model.m_nCurrentPage = 7;
    model.RebuildRows();
    // Page 7 does not exist among the two, so RebuildRows falls back to page 0 and builds that
    // page's rows.
    EXPECT_EQ(model.m_nCurrentPage, 0);
    ASSERT_EQ(model.CurrentPage().m_arrRows.size(), 2u);
    // In palette mode the flag decides between "-" and the item's name; in stack mode the name
    // appears even when it is false.
    EXPECT_EQ(model.RowLabel(Row(model, 1), false), "-");
    EXPECT_EQ(model.RowLabel(Row(model, 1), true), "AR2");
    model.m_nDisplayMode = CPaletteModel::kStackMode;
    EXPECT_EQ(model.RowLabel(Row(model, 1), false), "AR2");
    CPaletteModel empty;
    EXPECT_TRUE(empty.GetCurrentItems().empty());
    // Asking an empty model for its items creates a page to hold them, so the call changes the
    // model.
    EXPECT_EQ(empty.m_arrPages.size(), 1u);
}

TEST(PaletteModel, LoadsObjectsAndStackFromTheCodification) {
    kst::test::TempDir dir;
    CKestDoc doc;
    doc.m_strCodificationPath = (dir / "Standard.cod").string();
    // State 1 counts as a loaded codification; without it the stack stays empty even when codes
    // are open.
    doc.m_nCodificationState = 1;
    doc.AddOpenCode(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    doc.AddOpenCode(std::make_unique<CCode>("MUR", CCode::kAlignment, &doc));

    CPaletteModel objects, stack;
    stack.m_nDisplayMode = CPaletteModel::kStackMode;
    // Without a file: an empty palette, the stack still lists the open codes.
    EXPECT_FALSE(objects.LoadPalette(&doc, true));
    EXPECT_TRUE(objects.m_arrPages.empty());
    // No font comes back because there is no file, but the page of open codes is built all the
    // same. A false result therefore does not mean an empty stack.
    EXPECT_FALSE(stack.LoadStack(&doc));
    ASSERT_EQ(stack.m_arrPages.size(), 1u);
    ASSERT_EQ(stack.m_arrPages[0]->m_arrItems.size(), 2u);
    EXPECT_EQ(stack.m_arrPages[0]->m_arrItems[0]->m_strName, "MUR"); // latest first

    // Binary mode writes the line endings exactly as given. The stream is a temporary, so the file
    // is closed at the end of the statement and complete when LoadPalette reads it.
    std::ofstream(dir / "Standard.ini", std::ios::binary)
        << "FontName=Verdana\r\nFontSize=8\r\n[P]\r\nAR1=x\r\n";
    auto font = objects.LoadPalette(&doc, true);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height, 8);
    EXPECT_EQ(objects.m_arrPages.size(), 1u);
    // With false the caller gets Arial at height 1 instead of the file's font, while the model's
    // own members still take the values read.
    font = objects.LoadPalette(&doc, false);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Arial");
    EXPECT_EQ(font->height, 1);
    EXPECT_EQ(objects.m_nFontHeight, 8); // the members keep what was read
    font = stack.LoadStack(&doc);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->face, "Verdana");
    // The stack takes the face from the same file but doubles the height, 8 becoming 16.
    EXPECT_EQ(font->height, 16);
    EXPECT_EQ(stack.m_arrPages[0]->m_arrItems.size(), 2u); // item lines are not the stack's

    // No codification: both empty.
    CKestDoc none;
    // The model held a page from the previous load; loading from a document without codification
    // returns no font.
    EXPECT_FALSE(objects.LoadPalette(&none, true));
    EXPECT_FALSE(stack.LoadStack(&none));
    EXPECT_TRUE(stack.m_arrPages.empty());

    // Loads the file again so that there is a page to save, and to keep when the second save
    // fails.
    ASSERT_TRUE(objects.LoadPalette(&doc, true));
    EXPECT_TRUE(objects.SavePaletteFile(&doc));
    // A write that cannot be made is reported, the pages stay.
    doc.m_strCodificationPath = (dir / "missing" / "Standard.cod").string();
    // The folder "missing" was never created, so the file cannot be opened for writing.
    EXPECT_FALSE(objects.SavePaletteFile(&doc));
    EXPECT_EQ(objects.m_arrPages.size(), 1u);
}

TEST_F(PaletteActions, ClickGuardOnlyWhileAnInstrumentIsConnected) {
    auto model = Palette("[P]\r\nAR1\r\n");
    FakeTarget target;
    target.link.running = true;
    target.link.family = 5;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    now += 1500;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    // The second click comes 1500 ms after the first and is dropped, so one measure is posted and
    // not two.
    EXPECT_EQ(target.posted.size(), 1u);
    now += 1000; // 2.5 s after the first accepted click
    // The time runs from the last accepted click: 2500 ms after the first is enough, though only
    // 1000 ms have passed since the dropped one. Were dropped clicks to restart the delay, this
    // one would be refused too.
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    EXPECT_EQ(target.posted, (std::vector<int>{kCmdDemandeMesure, kCmdDemandeMesure}));
    target.link.recording = true;
    now += 2500;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    // While the link is recording, the same click posts the record command in place of the measure
    // request.
    EXPECT_EQ(target.posted.back(), kCmdEnregistrer);

    FakeTarget idle;
    RunPaletteRow(model, Row(model, 0), idle, nullptr);
    RunPaletteRow(model, Row(model, 0), idle, nullptr);
    // Both clicks happen at the same clock time and both start the tool: without a running link
    // there is no delay, and no measure is posted either.
    EXPECT_EQ(std::count(idle.calls.begin(), idle.calls.end(), "start"), 2);
    EXPECT_TRUE(idle.posted.empty());
}

TEST_F(PaletteActions, PlainCodeStartsTheCodeTool) {
    auto model = Palette("[P]\r\nAR1:x!L1!L2[255,0,0]\r\n");
    FakeTarget target;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    // A palette code selects the tool together with the ribbon and then starts it; continuing an
    // open code from the stack selects the tool alone.
    EXPECT_EQ(target.calls, (std::vector<std::string>{"tool+ribbon", "start"}));
    EXPECT_EQ(target.started.code, "AR1");
    // The bracketed colour 255,0,0 becomes 0x0000FF: red is held in the lowest byte.
    EXPECT_EQ(target.started.colour, 0xFFu);
    EXPECT_TRUE(target.started.confirmNewObject);
    // The parts after each "!" become the links in order, L1 at index 0 and L2 at index 1.
    EXPECT_EQ(target.started.links[1], "L2");
}

TEST_F(PaletteActions, ChoosersAndTheirPresets) {
    auto model =
        Palette("[P]\r\nPoint=TYPE=Ligne THEME=a CLASSE=b\r\nS=TYPE=Symbole THEME=R\xE9seaux CLASSE=Eau\r\n"
                "L=TYPE=X THEME=t CLASSE=c\xA3 rest\r\n");
    FakeTarget target;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    EXPECT_EQ(target.calls.back(), "choose0"); // "Point" whatever its macro
    RunPaletteRow(model, Row(model, 1), target, nullptr);
    EXPECT_EQ(target.calls.back(), "choose2");
    // The palette text holds é as the single byte E9, and it reaches the chooser as UTF-8.
    EXPECT_EQ(target.themeSeen, "Réseaux");
    EXPECT_EQ(target.classeSeen, "Eau");
    EXPECT_EQ(target.displayKindSeen, 4);
    EXPECT_EQ(target.theme, "T0");
    EXPECT_EQ(target.displayKind, 0);
    RunPaletteRow(model, Row(model, 2), target, nullptr);
    // TYPE=X is neither a point nor a symbol type and leads to chooser 3.
    EXPECT_EQ(target.calls.back(), "choose3");
    EXPECT_EQ(target.classeSeen, "c"); // the part after "£" is dropped
}

TEST_F(PaletteActions, PageSwitchReturnsAfterACompletedAction) {
    auto model = Palette("[Objets]\r\nE=PALETTE=Eaux\r\n[Eaux]\r\nAR1\r\n");
    FakeTarget target;
    target.link.running = true;
    target.link.family = 5;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    EXPECT_EQ(model.m_nCurrentPage, 1);
    // The switch remembers the page it came from, and the button names that page until the return.
    EXPECT_EQ(model.m_nPendingPage, 0);
    EXPECT_EQ(model.PageButtonText(), "Objets");
    EXPECT_TRUE(target.posted.empty()); // a switch is no completed action
    // The rows of page 1 are not built by the switch, so they have to be before Row() can fetch
    // AR1 from it.
    model.RebuildRows();
    now += 3000;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    EXPECT_EQ(model.m_nCurrentPage, 0);
    // Running AR1 completes an action, so the palette goes back to page 0, clears the pending page
    // to -1 and posts the measure.
    EXPECT_EQ(model.m_nPendingPage, -1);
    EXPECT_EQ(target.posted.size(), 1u);
}

TEST_F(PaletteActions, PoundMacroTypesItsFirstPartAndMeasuresNothing) {
    auto model = Palette("[P]\r\nA=LIGNE 12\xA3suite\r\nB=LIGNE 3\r\n");
    FakeTarget target;
    target.link.running = true;
    target.link.family = 5;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    // The text before the pound sign, byte A3, is typed and "suite" is not. The sign also
    // suppresses the measure; macro B has none and is measured.
    EXPECT_EQ(target.inputs, (std::vector<std::string>{"LIGNE 12"}));
    EXPECT_TRUE(target.posted.empty());
    now += 3000;
    RunPaletteRow(model, Row(model, 1), target, nullptr);
    EXPECT_EQ(target.posted.size(), 1u);
    // "Dernier" types the last macro an item typed.
    model.GetCurrentItems().push_back(std::make_unique<CMacroItem>("Dernier", ""));
    // The added item is not among the rows until they are rebuilt; it then becomes row 2.
    model.RebuildRows();
    now += 3000;
    RunPaletteRow(model, Row(model, 2), target, nullptr);
    EXPECT_EQ(target.inputs.back(), "LIGNE 3");
}

TEST_F(PaletteActions, StackLocatesOrContinuesOpenCodes) {
    CKestDoc doc;
    CVisee older, newer;
    XCode olderObject("BORD");
    auto bord = std::make_unique<CCode>("BORD", CCode::kAlignment, &doc);
    bord->m_pLastVisee = &older;
    // The open code holds plain pointers to objects on this test's stack, which must outlive its
    // use.
    bord->m_pCode = &olderObject;
    bord->m_strLiaison = {"L1", "", ""};
    doc.AddOpenCode(std::move(bord));
    auto mur = std::make_unique<CCode>("MUR", CCode::kPoint, &doc);
    mur->m_pLastVisee = &newer;
    doc.AddOpenCode(std::move(mur));

    CPaletteModel stack;
    stack.m_nDisplayMode = CPaletteModel::kStackMode;
    stack.LoadStack(&doc);
    ASSERT_TRUE(stack.m_arrPages.empty()); // no codification loaded
    doc.m_nCodificationState = 1;
    stack.LoadStack(&doc);
    stack.RebuildRows();
    ASSERT_EQ(stack.CurrentPage().m_arrRows.size(), 2u);

    FakeTarget target;
    // Row 1 is BORD, although it was opened first, because the stack lists the latest code at the
    // top.
    RunPaletteRow(stack, Row(stack, 1), target, &doc);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"tool", "clear", "start"}));
    // The row resumes the existing object, so its stored links are passed along with the start.
    EXPECT_TRUE(target.started.continueObject);
    EXPECT_EQ(target.started.links[0], "L1");

    stack.m_bLocate = true;
    RunPaletteRow(stack, Row(stack, 1), target, &doc);
    // In locate mode the row starts nothing: the view centres on the code's last observation and
    // its object is selected. The addresses are compared, so these must be the very objects
    // attached above.
    EXPECT_EQ(target.centred, &older);
    EXPECT_EQ(target.selected, &olderObject);

    // Detection of alignments: an open point code does nothing.
    stack.m_bLocate = false;
    FakeTarget detecting;
    detecting.link.detectorRunning = detecting.link.detectionAlignment = true;
    RunPaletteRow(stack, Row(stack, 0), detecting, &doc);
    EXPECT_TRUE(detecting.calls.empty());
    RunPaletteRow(stack, Row(stack, 1), detecting, &doc);
    // An alignment code is handed to the detection instead of starting the code tool.
    EXPECT_EQ(detecting.calls, (std::vector<std::string>{"detect BORD"}));
    // The observations and the object are declared after the document and so destroyed before it.
    // Emptying the list first leaves no open code pointing to them when the document goes.
    doc.m_lstOpenCodes.clear();
}

TEST_F(PaletteActions, EditModeAndToolRows) {
    auto model = Palette("[P]\r\nAR1\r\n");
    FakeTarget target;
    model.m_nDisplayMode = CPaletteModel::kEditMode;
    RunPaletteRow(model, Row(model, 0), target, nullptr);
    // In edit mode a click on a row carries out nothing, not even selecting the tool.
    EXPECT_TRUE(target.calls.empty());
    model.m_nDisplayMode = CPaletteModel::kPaletteMode;
    const CCmdMenuItem toolRow(3, "&Extrémité", 15, "", 0);
    RunPaletteRow(model, toolRow, target, nullptr);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"tool 15"}));
}

namespace {
// Returning true reports each command as handled, so the list shows exactly what the target sent
// to the view, in order.
struct CommandView : XCadView {
    std::vector<int> commands;
    bool OnCommand(int command) override {
        commands.push_back(command);
        return true;
    }
};
} // namespace

TEST_F(PaletteActions, ViewTargetTypesIntoTheCommandLineAndPostsTheMeasure) {
    CommandView view;
    CKestDoc doc;
    CViewPaletteTarget target(&view, &doc);
    auto model = Palette("[P]\r\nA=LIGNE 12\r\nP=TYPE=Point THEME=a CLASSE=b\r\n[Q]\r\n");
    // A connected total station: the document's main link.
    doc.m_linkInstrument.m_bRunning = true;
    doc.m_linkInstrument.FormatFichier = 5;
    RunPaletteRow(model, Row(model, 0), target, &doc);
    EXPECT_EQ(view.CommandLine().GetInput(), "LIGNE 12");
    EXPECT_EQ(view.commands, (std::vector<int>{kCmdDemandeMesure}));
    // Without choosers a chooser counts as cancelled: nothing measured.
    now += 3000;
    RunPaletteRow(model, Row(model, 1), target, &doc);
    EXPECT_EQ(view.commands.size(), 1u);
    // A link in continuous mode records instead of asking a measure.
    doc.m_linkInstrument.ContinuActive = 1;
    now += 3000;
    RunPaletteRow(model, Row(model, 0), target, &doc);
    EXPECT_EQ(view.commands, (std::vector<int>{kCmdDemandeMesure, kCmdEnregistrer}));
    doc.m_linkInstrument.ContinuActive = 0;
    doc.m_linkInstrument.m_bRunning = false;
    target.PageChanged(1);
    // The page number goes into options shared by the whole program, so the last line of the test
    // sets it back to 0 for the tests after it.
    EXPECT_EQ(kst::document::DocumentOptions().m_wPaletteCurMacroList, 1);
    kst::document::DocumentOptions().m_wPaletteCurMacroList = 0;
}

namespace {
// Is both the registered code tool and the text interface, so the name picked in a chooser lands
// in code, where the test can read it.
struct PickerCodeTool : CDrawTool, XCodeToolText {
    PickerCodeTool() : CDrawTool(CDrawTool::kCode) {}
    void SetCodeText(const std::string& c) override { code = c; }
    std::string& CodeText() override { return code; }
    std::string& ObjectName() override { return object; }
    std::string code, object;
};
} // namespace

TEST_F(PaletteActions, ViewTargetOpensTheViewsChoosersOnThePresetsAndRestoresThem) {
    kst::test::IsolatedUserFolders folders;
    // The tool registry is shared, so tools registered earlier are removed first, and this test's
    // own at its end.
    CDrawTool::ClearRegistry();
    auto owned = std::make_unique<PickerCodeTool>();
    // The registry takes ownership of the tool; this pointer is good until ClearRegistry runs at
    // the end.
    PickerCodeTool* tool = owned.get();
    CDrawTool::Register(std::move(owned));
    CDrawTool::Register(std::make_unique<CDrawTool>(CDrawTool::kSelection));
    CKestDoc doc;
    CCadView view(&doc);
    CViewPaletteTarget target(&view, &doc);
    struct Opened {
        bool symbols;
        int kind;
        XCodePickerPresets presets;
    };
    std::vector<Opened> opened;
    bool answer = true;
    // Replaces the chooser window. It copies the presets at the moment of opening, because the
    // target puts the earlier ones back as soon as the chooser returns.
    view.m_runCodePicker = [&](bool symbols, int kind, std::string& name) {
        opened.push_back({symbols, kind, CodePickerPresets()});
        name = "EU1";
        return answer;
    };
    const XCodePickerPresets before{"T0", "C0", 2};
    CodePickerPresets() = before;
    const auto same = [](const XCodePickerPresets& a, const XCodePickerPresets& b) {
        return a.theme == b.theme && a.classe == b.classe && a.displayKind == b.displayKind;
    };
    auto model = Palette("[P]\r\nPoint=TYPE=Ligne THEME=a CLASSE=b\r\nPonctuel\r\n"
                         "S=TYPE=Symbole THEME=R\xE9seaux CLASSE=Eau\r\nL=TYPE=X THEME=t CLASSE=c\r\n");
    // No link is running, so the four clicks may follow each other without moving the clock.
    for (std::size_t row = 0; row < 4; ++row)
        RunPaletteRow(model, Row(model, row), target, &doc);
    ASSERT_EQ(opened.size(), 4u);
    // "Point" opens the point picker whatever its macro, with no preset of its own.
    EXPECT_FALSE(opened[0].symbols);
    EXPECT_EQ(opened[0].kind, 0);
    EXPECT_TRUE(same(opened[0].presets, before));
    EXPECT_TRUE(opened[1].symbols);
    EXPECT_EQ(opened[1].kind, -1);
    // "Symbole": the symbol picker of oriented symbols, shown with every symbol kind.
    EXPECT_TRUE(opened[2].symbols);
    EXPECT_EQ(opened[2].kind, 1);
    // Theme and class come from the row's macro, while display kind 4 replaces the 2 in force
    // before, although the picker itself is opened with kind 1.
    EXPECT_TRUE(same(opened[2].presets, (XCodePickerPresets{"Réseaux", "Eau", 4})));
    EXPECT_FALSE(opened[3].symbols);
    EXPECT_EQ(opened[3].kind, 2);
    EXPECT_TRUE(same(opened[3].presets, (XCodePickerPresets{"t", "c", 2})));
    EXPECT_TRUE(same(CodePickerPresets(), before)) << "the presets come back after each chooser";
    // Each accepted chooser writes the picked name into the code tool, which stays the current
    // one.
    EXPECT_EQ(tool->code, "EU1");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCode);
    // Cancelled: the selection tool, and the presets back all the same.
    answer = false;
    RunPaletteRow(model, Row(model, 2), target, &doc);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_TRUE(same(CodePickerPresets(), before));
    // The presets are shared too, so they are put back to their defaults before the next test.
    CodePickerPresets() = {};
    CDrawTool::ClearRegistry();
}

TEST_F(PaletteActions, ViewTargetReadsTheDocumentsLinks) {
    CommandView view;
    CKestDoc doc;
    CViewPaletteTarget target(&view, &doc);
    EXPECT_FALSE(target.LinkState().running);
    // The companion program over its socket: asked to measure, nothing spoken.
    doc.m_linkInstrument.FormatFichier = links::kFamilyPendrake;
    doc.m_linkInstrument.FluxProtocol = links::kProtocolSocket;
    doc.m_linkInstrument.m_bRunning = true;
    doc.m_linkDetecteur.m_bRunning = true;
    // LinkState returns a snapshot: a change to the document's links after this call would not
    // show in it.
    const PaletteLinkState link = target.LinkState();
    EXPECT_TRUE(link.running);
    EXPECT_EQ(link.family, 18);
    EXPECT_EQ(link.protocol, 16);
    EXPECT_TRUE(link.detectorRunning);
    // Running and recording are separate states: the link runs, but continuous mode was not
    // switched on.
    EXPECT_FALSE(link.recording);
    auto model = Palette("[P]\r\nA=LIGNE 12\r\n");
    RunPaletteRow(model, Row(model, 0), target, &doc);
    EXPECT_EQ(view.CommandLine().GetInput(), "LIGNE 12");
    EXPECT_EQ(view.commands, (std::vector<int>{kCmdDemandeMesure}));
    // The link runs: a click 1.5 s later is a repeat.
    now += 1500;
    RunPaletteRow(model, Row(model, 0), target, &doc);
    // The count stays at 1: the repeat delay covers this link as well as the total station's.
    EXPECT_EQ(view.commands.size(), 1u);
    doc.m_linkInstrument.m_bRunning = false;
    doc.m_linkDetecteur.m_bRunning = false;
}
