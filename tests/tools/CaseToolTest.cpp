// The sheet-box tool in a DGN-mode site: the box of the grid cell clicked,
// made once and rebuilt by later clicks, its size by the plan's scale, the
// refusal of a prototype without level 63, and its ribbon contexts.
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "settings/XMessageHook.h"
#include "tests/document/CaseCellLibrary.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CCaseTool.h"
#include "ui/XPopupMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using kst::test::CellLayout;
using kst::test::kCells;

// Sends clicks to the sheet-box tool in a document holding a DGN drawing and checks the boxes,
// selection, messages and ribbon contexts that result. SetUp replaces process-wide state
// (settings, message handler, tool registry, ribbon hook) and then calls NewSite, which builds a
// document and view and makes the box tool current. A click ends with the selection tool current,
// so a test that clicks for a second box in the same site selects the box tool again first.
// TearDown gives the shared state back, so the order in which it was taken over matters there.
class CaseTool : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved as a copy, because the next lines and the tests change the shared settings object
        // itself; TearDown writes the copy back.
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        // The call gives back the handler in force, which TearDown reinstalls. The replacement
        // collects the text and answers OK at once, so a refusal can be checked without a dialog
        // waiting for input.
        m_handler = SetXMessageHandler([this](unsigned int, const std::string& text) {
            messages.push_back(text);
            return kIdOk;
        });
        // The registry is emptied first, then gets a selection tool as well, because the box tool
        // hands over to that one after a click.
        CDrawTool::ClearRegistry();
        CDrawTool::Register(std::make_unique<kst::test::SelectionTool>());
        CCaseTool::RegisterInstance();
        tool = static_cast<CCaseTool*>(CDrawTool::FindTool(CCaseTool::kShape));
        CCaseTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
        NewSite(true);
    }
    // The ribbon hook goes first because it captures this fixture. The view is dropped before the
    // document it was built on, and the current-document pointer is cleared once that document is
    // gone.
    void TearDown() override {
        CCaseTool::s_showRibbonContext = nullptr;
        CDrawTool::ClearRegistry();
        view.reset();
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(m_handler);
        XDisplaySettings::Current() = m_saved;
    }
    // Can be called again within a test to start from an empty site; the old view goes before its
    // document for the same reason as in TearDown.
    void NewSite(bool level63) {
        view.reset();
        doc.reset();
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
        doc->GetDgnDatabase()->AddLevel(62, "Raccords");
        // Has to come before the layers are loaded from the database, or the document's layers
        // would not include the level.
        if (level63) doc->GetDgnDatabase()->AddLevel(63, "Cartouche");
        doc->LoadLayersFromDatabase();
        const auto library = dir / "lorvex.cel";
        kst::test::WriteLibrary(library, std::vector<CellLayout>(std::begin(kCells), std::end(kCells)));
        ASSERT_TRUE(doc->ImportDwgDxf(library.string()));
        doc->SetPathName((dir / "Rue.kst").string());
        view = std::make_unique<kst::test::ToolView>(doc.get());
        CDrawTool::SetCurrentView(view.get());
        CDrawTool::SelectTool(CCaseTool::kShape);
    }
    // The device point is computed from the world point, so the two arguments agree. The click
    // goes to whichever tool is current, which is the selection tool after a box has been made.
    void Click(double x, double y) {
        const double p[3] = {x, y, 0};
        XDevicePoint q{0, 0};
        view->Transform().WorldToScreen(p, q);
        CDrawTool::Current()->OnPoint(p, q, true);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    kst::test::ToolApp app;
    std::unique_ptr<CKestDoc> doc;
    std::unique_ptr<kst::test::ToolView> view;
    CCaseTool* tool = nullptr;
    std::vector<std::string> messages;
    std::vector<XRibbonContext> shown;
    XDisplaySettings m_saved;
    XMessageHandler m_handler;
};

// Cells are 140 wide and 100 high, and the corner is the truncated quotient times the size: 150 /
// 140 gives 1 and so 140, 250 / 100 gives 2 and so 200. Truncation puts -10 and 139.9 under the
// same corner 0.
TEST_F(CaseTool, GridCellCornersAreTruncatedTowardZero) {
    const struct {
        double x, y, cx, cy;
    } cases[] = {{150, 250, 140, 200}, {-10, -10, 0, 0},         {139.9, 99.9, 0, 0},
                 {280, 300, 280, 300}, {-150, -250, -140, -200}, {1400.5, 2000.5, 1400, 2000}};
    for (const auto& c : cases) {
        // Starting from 1 makes an output left unwritten fail the cases that expect 0.
        double x = 1, y = 1;
        CCaseTool::CellCorner(c.x, c.y, x, y);
        // Equality cannot tell -0.0 from 0, and truncating -10 / 140 yields a negative zero; hence
        // the separate checks of the sign bit.
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.cy) << c.x << "," << c.y;
        // A corner of 0 is written as 0, not -0.
        EXPECT_FALSE(c.cx == 0 && std::signbit(x)) << c.x;
        EXPECT_FALSE(c.cy == 0 && std::signbit(y)) << c.y;
    }
}

TEST_F(CaseTool, AClickMakesTheBoxOfItsCellOnceAndSelectsIt) {
    Click(150, 250);
    ASSERT_EQ(doc->m_arrCases.size(), 1u);
    XCase* box = doc->FindCase(140, 200);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->Members().empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    ASSERT_EQ(doc->GetSelection().GetCount(), 1u);
    EXPECT_EQ(doc->GetSelection().Items().front(), box);
    // Kept to show that a rebuild replaces the members and does not append a second set.
    const std::size_t members = box->Members().size();

    // Again in the same cell: the same box, its cells built again, no second one.
    CDrawTool::SelectTool(CCaseTool::kShape);
    // Another point of the same cell: 200 / 140 and 280 / 100 truncate to 1 and 2, so the corner
    // is again (140, 200).
    Click(200, 280);
    EXPECT_EQ(doc->m_arrCases.size(), 1u);
    EXPECT_EQ(doc->FindCase(140, 200), box);
    EXPECT_EQ(box->Members().size(), members);
    EXPECT_TRUE(messages.empty());
}

// An edit made directly in the drawing does not reach the box's own fields until a later click in
// its cell reads the texts back.
TEST_F(CaseTool, ASecondClickReadsTheTextsEditedInTheCellsBack) {
    Click(150, 250);
    XCase* box = doc->FindCase(140, 200);
    ASSERT_NE(box, nullptr);
    XEntity* fich = nullptr;
    for (const auto& member : box->Members())
        if (CaseCellName(*member) == "IDFICH") fich = member.get();
    ASSERT_NE(fich, nullptr);
    // The file name is the third text of its cell.
    auto header = fich->GetDgElementId().Open<platform::drawing::DgCellHeader2d>();
    // The counter moves on text components alone: the cast is tested first, and a null result
    // skips the increment. Other kinds of component before the third text therefore do not shift
    // the count.
    int n = 0;
    for (const platform::drawing::DgElementId& child : header->Components())
        if (dynamic_cast<const platform::drawing::DgText2d*>(
                child.GetDatabase()->Lookup(child.GetNumber())) &&
            ++n == 3)
            child.Open<platform::drawing::DgText2d>(platform::drawing::DgOpenMode::ForWrite)
                ->SetText("F2-0417");
    // Closed before the tool runs, so the rebuild does not meet a header still held open here.
    header.Close();
    // Shows that the edit alone changed nothing, so the equality after the click can be credited
    // to the click.
    EXPECT_NE(box->m_idFich[XCase::kFp2].m_strNom, "F2-0417");
    CDrawTool::SelectTool(CCaseTool::kShape);
    Click(141, 201);
    EXPECT_EQ(box->m_idFich[XCase::kFp2].m_strNom, "F2-0417");
}

// At 200 and 500 the box measures 0.7 by 0.5 times the scale: 200 gives 140 by 100, 500 gives 350
// by 250. At 1000 it keeps the size of 500.
TEST_F(CaseTool, TheBoxIsASheetOfTheSiteScale) {
    const struct {
        int scale;
        double width, height;
    } cases[] = {{200, 140, 100}, {500, 350, 250}, {1000, 350, 250}};
    for (const auto& c : cases) {
        // A fresh site per case, since a box left in cell (0, 0) would be rebuilt and not made
        // anew. The scale is set after this call, which replaces the document, and before the
        // click that reads it.
        NewSite(true);
        doc->m_nEchelleReference = static_cast<std::uint16_t>(c.scale);
        Click(-10, -10);
        XCase* box = doc->FindCase(0, 0);
        ASSERT_NE(box, nullptr) << c.scale;
        EXPECT_DOUBLE_EQ(box->m_extents.xmax - box->m_extents.xmin, c.width) << c.scale;
        EXPECT_DOUBLE_EQ(box->m_extents.ymax - box->m_extents.ymin, c.height) << c.scale;
    }
}

TEST_F(CaseTool, APrototypeWithoutLevel63KeepsNoBox) {
    NewSite(false);
    // SetUp and NewSite may have left messages; from here the list holds those of the click.
    messages.clear();
    Click(150, 250);
    EXPECT_TRUE(doc->m_arrCases.empty());
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Votre fichier prototype doit contenir le niveau 63");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_EQ(doc->GetSelection().GetCount(), 0u);
}

TEST_F(CaseTool, ContextReadsCreationWhileTheToolWaitsAndModificationForABox) {
    // Drops the contexts pushed while the tool was being selected in SetUp.
    shown.clear();
    tool->ShowRibbonContext();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].profileId, 24509);
    EXPECT_EQ(shown[0].contextId, 34200u);
    EXPECT_EQ(shown[0].captionId, 24510);
    ASSERT_NE(shown[0].FindPanel(24509), nullptr);
    EXPECT_EQ(shown[0].FindPanel(24509)->text, "Cliquer à l'écran pour créer un casé");
    ASSERT_EQ(shown[0].FindPanel(24509)->buttons.size(), 1u);
    EXPECT_EQ(shown[0].FindPanel(24509)->buttons[0].command, 32957u);

    // The click hands the box to the selection tool: its commands show.
    shown.clear();
    Click(150, 250);
    ASSERT_FALSE(shown.empty());
    // The last context is the one left on display, whatever was pushed on the way. This is a
    // reference into the vector, so another push could leave it dangling.
    const XRibbonContext& edit = shown.back();
    EXPECT_EQ(edit.captionId, 24512);
    ASSERT_NE(edit.FindPanel(24509), nullptr);
    std::vector<std::uint32_t> ids;
    for (const auto& b : edit.FindPanel(24509)->buttons)
        ids.push_back(b.command);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{32958, 32959, 32960, 32961}));
    EXPECT_TRUE(edit.FindPanel(24509)->text.empty());
    // Editing the identification and the streets answer once their dialogs are installed.
    EXPECT_FALSE(tool->AnswersIndex(CCaseTool::kCmdEdit));
    EXPECT_FALSE(tool->AnswersIndex(CCaseTool::kCmdEditStreets));
    EXPECT_TRUE(tool->AnswersIndex(CCaseTool::kCmdExtract));
    EXPECT_TRUE(tool->AnswersIndex(CCaseTool::kCmdCut));
}

TEST_F(CaseTool, ExtractStreetsActsOnTheOneSelectedBoxOnly) {
    std::vector<XCase*> asked;
    CCaseTool::s_updateVoiesFromTextes = [&asked](XCase& box) {
        asked.push_back(&box);
        return 0;
    };
    // With no box selected the command must return without calling the hook.
    tool->OnCommand(CCaseTool::kCmdExtract, 0);
    EXPECT_TRUE(asked.empty());
    Click(150, 250);
    tool->OnCommand(CCaseTool::kCmdExtract, 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], doc->FindCase(140, 200));
    // The hook is static and refers to a local vector, so it must be cleared before that vector
    // goes out of scope.
    CCaseTool::s_updateVoiesFromTextes = nullptr;
}

// The hook's return value stands for the user's answer: false leaves the document unmodified, true
// marks it modified. The letter stored with each box tells which of the two hooks ran.
TEST_F(CaseTool, TheBoxDialogsOpenOnTheSelectedBoxAndAConfirmationMarksTheSite) {
    std::vector<std::pair<char, XCase*>> asked;
    CCaseTool::s_editCase = [&asked](XCase& box) {
        asked.emplace_back('c', &box);
        return false;
    };
    CCaseTool::s_editVoies = [&asked](XCase& box) {
        asked.emplace_back('v', &box);
        return true;
    };
    EXPECT_TRUE(tool->AnswersIndex(CCaseTool::kCmdEdit));
    EXPECT_TRUE(tool->AnswersIndex(CCaseTool::kCmdEditStreets));
    tool->OnCommand(CCaseTool::kCmdEdit, 0);
    EXPECT_TRUE(asked.empty());
    Click(150, 250);
    // Cleared after the click, so that the flag read below depends on the dialogs alone.
    doc->SetModifiedFlag(false);
    tool->OnCommand(CCaseTool::kCmdEdit, 0);
    EXPECT_FALSE(doc->IsModified());
    tool->OnCommand(CCaseTool::kCmdEditStreets, 0);
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair('c', doc->FindCase(140, 200)));
    EXPECT_EQ(asked[1], std::make_pair('v', doc->FindCase(140, 200)));
    CCaseTool::s_editCase = nullptr;
    CCaseTool::s_editVoies = nullptr;
}

} // namespace
