// The constraint tool driven through the view: clicks, typed lengths,
// readings and the commands that end its constraints.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CContrainteTool.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

namespace {

using kst::test::ToolFixture;

// Drives the constraint and vertex tools through a view by clicks, moves, typed input and
// commands, then checks the vertices and constraints left in the network. The fixture makes a
// network of its own current. A test then either selects the tool by kind and clicks, or hands it
// an existing entity by setting m_pEntity and m_nVertex and then calling SetStep(6). Tools are
// reached through static functions of CDrawTool, and the running drag is read from its shared
// State(). Dialogs and menus are answered by callbacks that the tests install and take away again.
class ContrainteTool : public ToolFixture {
protected:
    ContrainteTool() {
        CContrainteTool::RegisterInstance();
        doc.m_arrReseaux.Add(std::make_unique<CReseau>("Plan"));
        // The array has taken over the unique_ptr, so the fixture keeps a plain pointer. Taking
        // the last place finds the new network even if the document already holds others.
        network = doc.m_arrReseaux.GetAt(doc.m_arrReseaux.GetCount() - 1);
        network->m_pDoc = &doc;
        doc.SetCurReseau(network);
    }
    // The downcast is not checked at run time; it relies on kShape being the id under which the
    // constructor registered a CContrainteTool.
    CContrainteTool* Select(int kind) {
        return static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, kind));
    }
    // World (x, y) is device (50 + x, 100 - y).
    void Click(CContrainteTool* tool, double x, double y) {
        // The casts drop fractions, so the tests click on whole world units: (40, 30) becomes
        // device (90, 70), which maps back exactly.
        tool->OnLButtonDown(&view, 0, XDevicePoint{static_cast<int>(50 + x), static_cast<int>(100 - y)});
    }
    CReseau* network = nullptr;
};

TEST_F(ContrainteTool, ClicksChainLinksUntilCancelledAndADistanceLeavesTheTool) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CContrainteTool::kShape);
    Click(tool, 0, 0);
    Click(tool, 40, 0);
    Click(tool, 40, 30);
    // The first click only opens the chain; each later one adds a link, so three clicks give two
    // links on three vertices.
    ASSERT_EQ(network->m_lstContraintes.size(), 2u);
    EXPECT_EQ(network->m_lstSommets.size(), 3u);
    EXPECT_TRUE(tool->IsBusy());
    // Compares addresses: the second link starts on the very vertex that ends the first, not on
    // another one at the same place.
    EXPECT_EQ(network->m_lstContraintes[1]->m_lstSommets[0], network->m_lstContraintes[0]->m_lstSommets[1]);
    // A typed length: exactly that far towards the cursor.
    view.window.cursor = XDevicePoint{90, 0}; // world (40, 100)
    // The chain stands at (40, 30) with the cursor straight above, so a length of 4 ends at (40,
    // 34). The cursor gives the direction only; its own distance of 70 plays no part.
    tool->OnTypedInput("4", &view);
    ASSERT_EQ(network->m_lstContraintes.size(), 3u);
    XSommetReseau* end = network->m_lstContraintes[2]->m_lstSommets[1];
    EXPECT_NEAR(end->m_x, 40, 1e-9);
    EXPECT_NEAR(end->m_y, 34, 1e-9);
    // Cancelling ends the chain but keeps the links already made, so the count stays at 3.
    tool->OnCancel();
    EXPECT_FALSE(tool->IsBusy());
    EXPECT_EQ(network->m_lstContraintes.size(), 3u);

    // Unlike links, a distance does not chain: its second click completes it and gives control
    // back to the selection tool.
    tool = Select(XContrainte::kDistance);
    Click(tool, 0, 0);
    Click(tool, 20, 10);
    EXPECT_EQ(network->m_lstContraintes.size(), 4u);
    EXPECT_EQ(network->m_lstContraintes[3]->m_nType, XContrainte::kDistance);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ContrainteTool, AReadingWithADirectionKeyMakesTheNextWall) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 10, 10);
    // Key 3 leads towards negative x: from (10, 10) a reading of 2.40 ends at (7.60, 10). The tool
    // stays busy, so the chain can go on from there.
    tool->OnDistoKey(3, 2.40);
    ASSERT_EQ(network->m_lstContraintes.size(), 1u);
    XSommetReseau* end = network->m_lstContraintes[0]->m_lstSommets[1];
    EXPECT_NEAR(end->m_x, 10 - 2.40, 1e-9);
    EXPECT_NEAR(end->m_y, 10, 1e-9);
    EXPECT_TRUE(tool->IsBusy());
}

TEST_F(ContrainteTool, TheRectangleCommandClosesAnOpenL) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    Click(tool, 40, 0);
    Click(tool, 40, 30);
    // The L has two links on three vertices. Closing it adds two links that meet in one new
    // vertex, which gives four of each.
    tool->OnCommand(CContrainteTool::kCmdRectangle, 0);
    ASSERT_EQ(network->m_lstContraintes.size(), 4u);
    EXPECT_EQ(network->m_lstSommets.size(), 4u);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// Each intermediate point is offered a symbol: kept on OK, on the current
// layer; dropped on Cancel while the point stays; none without codification.
TEST_F(ContrainteTool, IntermediatePointsAreOfferedASymbol) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    Click(tool, 40, 0);
    // Ends the chain first, so that the single link is complete before the tool is selected for
    // another kind.
    tool->OnCancel();
    ASSERT_EQ(network->m_lstContraintes.size(), 1u);
    // The symbol's layer is compared with this one below; if both were null, that check would pass
    // without proving anything.
    ASSERT_NE(doc.GetCurrentLayer(), nullptr);

    // One answer for each expected offer, taken in order through offered: the first point keeps
    // its symbol, the second loses it.
    std::vector<bool> answers = {true, false};
    int offered = 0;
    CContrainteTool::s_editSymbol = [&](XSymboleAssocie& symbol) {
        symbol.m_strCode = "PORTE";
        return answers[static_cast<std::size_t>(offered++)];
    };
    const std::int16_t state = doc.m_nCodificationState;
    // Symbols are offered only while codification is on. The former state is kept in a local and
    // put back at the end.
    doc.m_nCodificationState = 1;
    tool = Select(XContrainte::kPointIntermediaire);
    // This click on the link makes no constraint. The two that follow place one point each, so the
    // count goes from 1 to 3 and the dialog is called twice.
    Click(tool, 2, 0);
    Click(tool, 10, 0);
    Click(tool, 25, 0);
    ASSERT_EQ(network->m_lstContraintes.size(), 3u);
    EXPECT_EQ(offered, 2);
    XContrainte* first = network->m_lstContraintes[1];
    ASSERT_EQ(first->m_lstSymboles.size(), 1u);
    EXPECT_EQ(first->m_lstSymboles[0]->m_pOwner, first);
    EXPECT_EQ(first->m_lstSymboles[0]->m_strCode, "PORTE");
    EXPECT_EQ(first->m_lstSymboles[0]->m_pLayer, doc.GetCurrentLayer());
    EXPECT_TRUE(network->m_lstContraintes[2]->m_lstSymboles.empty());
    // Cancelling the dialog drops the symbol only; the point's constraint remains with its three
    // vertices.
    EXPECT_EQ(network->m_lstContraintes[2]->m_lstSommets.size(), 3u);
    tool->OnCancel();
    // The callback is static and refers to this test's locals, so it is taken away while they
    // still exist.
    CContrainteTool::s_editSymbol = nullptr;
    doc.m_nCodificationState = state;
}

// The distance meter's last reading is proposed at the next click, once;
// a reading of 0 is none.
TEST_F(ContrainteTool, APendingReadingIsTakenByTheNextClickOnce) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    doc.m_distoReading.Distance = 3.25;
    doc.m_distoReading.KeyCode = 4;
    // The link is drawn 40 long but takes 3.25 as its value. Taking the reading also sets its
    // distance and key back to 0, which marks it as used.
    Click(tool, 40, 0);
    ASSERT_EQ(network->m_lstContraintes.size(), 1u);
    EXPECT_DOUBLE_EQ(network->m_lstContraintes[0]->m_dValeur, 3.25);
    EXPECT_EQ(doc.m_distoReading.Distance, 0.0);
    EXPECT_EQ(doc.m_distoReading.KeyCode, 0);
    // If the first link still ended at (40, 0), this side would be drawn exactly 30 long. A value
    // above 30 therefore also shows that the reading moved that end.
    Click(tool, 40, 30);
    ASSERT_EQ(network->m_lstContraintes.size(), 2u);
    // Taken once: the next side is its drawn length.
    EXPECT_GT(network->m_lstContraintes[1]->m_dValeur, 30);
    tool->OnCancel();
}

} // namespace

#include "building/sketch/XSommetReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "settings/XMessageHook.h"
#include "tools/CSommetTool.h"

namespace {

TEST_F(ContrainteTool, TheVertexToolDropsTogglesAndDeletesItsVertex) {
    CSommetTool::RegisterInstance();
    auto* tool = static_cast<CSommetTool*>(CDrawTool::FindTool(CSommetTool::kShape));
    ASSERT_NE(tool, nullptr);
    double pa[2] = {0, 0}, pb[2] = {10, 0};
    XSommetReseau* a = network->GetOrCreateSommet(pa, false, true);
    XSommetReseau* b = network->GetOrCreateSommet(pb, false, true);
    std::vector<XSommetReseau*> ends{a, b};
    network->AddContrainte(new XContrainte(XContrainte::kLiaison, &ends, network));

    // Step 6 is the drag, in which the next point drops the vertex; step 0 below makes it current
    // for commands only.
    tool->SetCurrentSommet(b, 6);
    const double drop[3] = {12, 5, 0};
    // The vertex goes to the world coordinates in drop; the device point passed along does not
    // decide the place.
    tool->OnPoint(drop, XDevicePoint{0, 0}, true);
    EXPECT_EQ(b->m_x, 12.0);
    EXPECT_EQ(b->m_y, 5.0);
    EXPECT_EQ(tool->GetCurrentSommet(), nullptr);
    // Moving the vertex measures its link again: from (0, 0) to (12, 5) is the root of 144 + 25,
    // which is 13.
    EXPECT_NEAR(network->m_lstContraintes[0]->m_dMesure, 13.0, 1e-9);

    // The drop left no current vertex, so it has to be set again before the commands can reach it.
    tool->SetCurrentSommet(b, 0);
    tool->OnCommand(CSommetTool::kCmdConnu, 0);
    EXPECT_TRUE(b->m_bFixed);
    tool->OnCommand(CSommetTool::kCmdConnu, 0);
    EXPECT_FALSE(b->m_bFixed);

    // The delete command asks for confirmation through the message handler. This one answers yes
    // without a dialog, and the previous handler is put back right after.
    auto previous = SetXMessageHandler([](unsigned, const std::string&) { return kIdYes; });
    tool->OnCommand(CSommetTool::kCmdDelete, 0);
    SetXMessageHandler(previous);
    EXPECT_EQ(tool->GetCurrentSommet(), nullptr);
    // Deleting b takes the link that ends on it as well, while a stays in the network.
    EXPECT_TRUE(network->m_lstContraintes.empty());
    EXPECT_EQ(network->m_lstSommets.size(), 1u);
}

} // namespace

namespace {

TEST_F(ContrainteTool, TheValueDialogsCloseButtonClosesTheRoom) {
    int asked = 0;
    CContrainteTool::s_askValue = [&](XContrainte&, int& exitCode) {
        // The dialog is asked once per link. Only the third call sets exitCode; the first two
        // leave it as the tool passed it in.
        if (++asked == 3) exitCode = 1;
        return true;
    };
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    Click(tool, 40, 0);
    Click(tool, 40, 30);
    // The third link is drawn towards (20, 20), but the exit code makes it end on the first
    // vertex, so the clicked place is not used.
    Click(tool, 20, 20);
    CContrainteTool::s_askValue = nullptr;
    ASSERT_EQ(network->m_lstContraintes.size(), 3u);
    EXPECT_EQ(network->m_lstContraintes[2]->m_lstSommets[1], network->m_lstContraintes[0]->m_lstSommets[0]);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

} // namespace

namespace {

// The drawing view ticks the link kind or the attachment kind by the tool's
// own mode, whichever the tool was given last.
TEST_F(ContrainteTool, TheViewTicksLinkOrAttachmentByTheToolsMode) {
    kst::test::EnsureApplication();
    // A second view on the same document. It finds the tool through CDrawTool's shared current
    // tool, so selecting from the fixture shows here too.
    CCadView drawing(&doc);
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(drawing.CommandCheck(6272), 1);
    EXPECT_EQ(drawing.CommandCheck(6862), 0);
    // The kind stays kLiaison and only the mode changes, so the tick moves from 6272 to 6862 and
    // the two are never ticked together.
    tool->SetAttachment(true);
    EXPECT_EQ(drawing.CommandCheck(6272), 0);
    EXPECT_EQ(drawing.CommandCheck(6862), 1);
    // Another kind ticks neither, whatever the mode.
    Select(XContrainte::kDistance);
    EXPECT_EQ(drawing.CommandCheck(6272), 0);
    EXPECT_EQ(drawing.CommandCheck(6862), 0);
    EXPECT_EQ(drawing.CommandCheck(1353), 1);
}

} // namespace

namespace {

// The selection tool hands a dragged grip over as it does for every kind:
// the entity, the grip, step 6, the moves, then the click that drops it.
TEST_F(ContrainteTool, ADraggedAngleArcStopsAtTheShorterArmAndTheToolStays) {
    // The corner comes first in the list, then the two arm ends. The arms are 10 and 5 long, so
    // the arc's radius can be at most 5.
    double pc[2] = {0, 0}, pa[2] = {10, 0}, pb[2] = {0, 5};
    std::vector<XSommetReseau*> corner{network->GetOrCreateSommet(pc, false, true),
                                       network->GetOrCreateSommet(pa, false, true),
                                       network->GetOrCreateSommet(pb, false, true)};
    auto* angle = new XContrainte(XContrainte::kAngle, &corner, network);
    network->AddContrainte(angle);
    // With snapping off, the points used are exactly those of the cursor.
    doc.m_nSnapMode = CKestDoc::kSnapNone;
    auto* tool = static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, 0));
    tool->m_pEntity = angle;
    tool->m_nVertex = 1;
    tool->SetStep(6);
    // Past both arms: the arc's ends show at the shorter arm's length.
    tool->OnMouseMove(&view, 1, XDevicePoint{50 + 20, 100 - 20});
    // The cursor is about 28 from the corner, so the radius is held at 5. State().last carries the
    // arc's end on the first arm and State().tracking the one on the second.
    EXPECT_NEAR(CDrawTool::State().last[0], 5, 1e-9);
    EXPECT_NEAR(CDrawTool::State().last[1], 0, 1e-9);
    EXPECT_NEAR(CDrawTool::State().tracking[0], 0, 1e-9);
    EXPECT_NEAR(CDrawTool::State().tracking[1], 5, 1e-9);
    EXPECT_FALSE(tool->Tracking().Empty());
    EXPECT_EQ(angle->m_dRatio1, 0.5) << "a move changes nothing";

    Click(tool, 20, 20);
    // The ratio is the radius over the first arm, 5 / 10 = 0.5. That equals the value before the
    // drag, so the point is checked too, and the second drop uses another radius.
    EXPECT_NEAR(angle->m_pt1[0], 5, 1e-9);
    EXPECT_NEAR(angle->m_dRatio1, 0.5, 1e-9);
    // The drop lets go of the entity, so a further drag needs the whole hand-over again.
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_TRUE(tool->Tracking().Empty());
    EXPECT_EQ(CDrawTool::GetCurrentId(), CContrainteTool::kShape);
    EXPECT_EQ(CDrawTool::State().option, XContrainte::kAngle);

    // A nearer drop: the radius follows the point.
    tool->m_pEntity = angle;
    tool->m_nVertex = 1;
    tool->SetStep(6);
    Click(tool, 2, 0);
    // A radius of 2 is within both arms and is kept as it is: 2 / 10 gives the ratio 0.2.
    EXPECT_NEAR(angle->m_pt1[0], 2, 1e-9);
    EXPECT_NEAR(angle->m_dRatio1, 0.2, 1e-9);
}

TEST_F(ContrainteTool, AParallelFootStopsAtItsLinksEndAndTheSelectionToolComesBack) {
    // The first two points make the link on y = 0, the last two the one on y = 5; both run from x
    // = 0 to 10.
    double p[4][2] = {{0, 0}, {10, 0}, {0, 5}, {10, 5}};
    std::vector<XSommetReseau*> ends;
    for (auto& q : p)
        ends.push_back(network->GetOrCreateSommet(q, false, true));
    auto* parallel = new XContrainte(XContrainte::kParallele, &ends, network);
    network->AddContrainte(parallel);
    doc.m_nSnapMode = CKestDoc::kSnapNone;
    // Copied before the drag, as the fixed end that the rubber line is expected to start from.
    const double otherFoot[2] = {parallel->m_pt1[0], parallel->m_pt1[1]};
    auto* tool = static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, 0));
    tool->m_pEntity = parallel;
    tool->m_nVertex = 2;
    tool->SetStep(6);
    // The second link's foot, from the first foot, follows the cursor.
    tool->OnMouseMove(&view, 1, XDevicePoint{50 + 4, 100 - 9});
    EXPECT_NEAR(CDrawTool::State().last[0], otherFoot[0], 1e-9);
    EXPECT_NEAR(CDrawTool::State().last[1], otherFoot[1], 1e-9);
    // The cursor at (4, 9) is projected square onto the second link, which gives (4, 5).
    EXPECT_NEAR(CDrawTool::State().tracking[0], 4, 1e-9);
    EXPECT_NEAR(CDrawTool::State().tracking[1], 5, 1e-9);

    // Dropped beyond the link's end: the foot stops on it.
    Click(tool, 17, 3);
    // The point (17, 3) projects to (17, 5), past the link's end at x = 10, so the foot is held at
    // (10, 5) and the ratio at 1.
    EXPECT_NEAR(parallel->m_pt2[0], 10, 1e-9);
    EXPECT_NEAR(parallel->m_pt2[1], 5, 1e-9);
    EXPECT_NEAR(parallel->m_dRatio2, 1.0, 1e-9);
    // After a parallel the selection tool comes back, whereas after an angle the constraint tool
    // stays current.
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(ContrainteTool, TheGripOfAnotherKindChangesNothing) {
    double pa[2] = {0, 0}, pb[2] = {10, 0};
    std::vector<XSommetReseau*> ends{network->GetOrCreateSommet(pa, false, true),
                                     network->GetOrCreateSommet(pb, false, true)};
    auto* link = new XContrainte(XContrainte::kLiaison, &ends, network);
    network->AddContrainte(link);
    auto* tool = static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, 0));
    tool->m_pEntity = link;
    tool->m_nVertex = 1;
    tool->SetStep(6);
    tool->OnMouseMove(&view, 1, XDevicePoint{50 + 4, 100 - 9});
    EXPECT_TRUE(tool->Tracking().Empty());
    // Neither drags the link nor starts a new one: both ends keep their place and the count stays
    // at 1.
    Click(tool, 4, 9);
    EXPECT_EQ(ends[0]->m_x, 0.0);
    EXPECT_EQ(ends[1]->m_x, 10.0);
    EXPECT_EQ(network->m_lstContraintes.size(), 1u);
    // Lets go of the link by hand, so that the tool does not keep pointing at an entity of this
    // test's network.
    tool->m_pEntity = nullptr;
}

} // namespace

#include "ui/XPopupMenu.h"

namespace {

// The selection tool hands a vertex over as every entity: m_pEntity, the
// grip, step 6; moves show the rubber line, the click drops it.
TEST_F(ContrainteTool, AVertexHandedOverByItsGripIsDraggedAndDropped) {
    CSommetTool::RegisterInstance();
    auto* tool = static_cast<CSommetTool*>(CDrawTool::FindTool(CSommetTool::kShape));
    double pa[2] = {0, 0}, pb[2] = {10, 0};
    XSommetReseau* a = network->GetOrCreateSommet(pa, false, true);
    XSommetReseau* b = network->GetOrCreateSommet(pb, false, true);
    std::vector<XSommetReseau*> ends{a, b};
    network->AddContrainte(new XContrainte(XContrainte::kLiaison, &ends, network));
    doc.m_nSnapMode = CKestDoc::kSnapNone;
    tool->m_pEntity = b;
    tool->m_nVertex = 1;
    // Entering step 6 turns the entity handed over into the current vertex, so both must be set
    // before this call.
    tool->SetStep(6);
    EXPECT_EQ(tool->GetCurrentSommet(), b);
    const int before = view.window.invalidations;
    tool->OnMouseMove(&view, 1, XDevicePoint{50 + 12, 100 - 5});
    EXPECT_GT(view.window.invalidations, before) << "the rubber line's box is repainted";
    EXPECT_EQ(view.window.wholeInvalidations, 0) << "a move never redraws the drawing";
    // State().last is where the vertex still stands and State().tracking is the cursor: the two
    // ends of the rubber line.
    EXPECT_EQ(CDrawTool::State().last[0], 10.0);
    EXPECT_NEAR(CDrawTool::State().tracking[0], 12, 1e-9);
    EXPECT_NEAR(CDrawTool::State().tracking[1], 5, 1e-9);
    EXPECT_EQ(b->m_x, 10.0) << "a move moves nothing";

    const double drop[3] = {12, 5, 0};
    tool->OnPoint(drop, XDevicePoint{0, 0}, true);
    EXPECT_EQ(b->m_x, 12.0);
    EXPECT_EQ(b->m_y, 5.0);
    EXPECT_EQ(tool->GetCurrentSommet(), nullptr);
    EXPECT_NEAR(network->m_lstContraintes[0]->m_dMesure, 13.0, 1e-9);

    // A known vertex without observation refuses: no line, it stays current.
    a->m_bFixed = 1;
    tool->SetCurrentSommet(a, 6);
    // A marker no move here would produce: an accepted move would write 3, so finding -7
    // afterwards proves that the vertex refused to follow.
    CDrawTool::State().tracking[0] = -7;
    tool->OnMouseMove(&view, 1, XDevicePoint{50 + 3, 100 - 3});
    EXPECT_EQ(CDrawTool::State().tracking[0], -7);
    tool->OnCancel();
    EXPECT_EQ(tool->GetCurrentSommet(), nullptr);
}

TEST_F(ContrainteTool, TheVertexMenuAndCommandsReachTheCurrentOrTheSelectedVertex) {
    CSommetTool::RegisterInstance();
    auto* tool = static_cast<CSommetTool*>(CDrawTool::FindTool(CSommetTool::kShape));
    double pa[2] = {0, 0};
    XSommetReseau* a = network->GetOrCreateSommet(pa, false, true);
    std::vector<int> offered;
    int answer = 0;
    // Answers the menu in place of a user: it notes the commands on offer, skipping items whose
    // command is 0, and returns answer as the choice, where 0 means closed without one.
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
        offered.clear();
        for (const auto& item : menu.Items())
            if (item.command) offered.push_back(item.command);
        return answer;
    });
    tool->SetCurrentSommet(a, 0);
    doc.m_nSnapMode = 0;
    tool->OnRButtonDown(&view, 0, XDevicePoint{50, 100});
    EXPECT_EQ(offered,
              (std::vector<int>{CSommetTool::kCmdConnu, CSommetTool::kCmdDelete, CSommetTool::kCmdCompute}));
    EXPECT_EQ(doc.m_nSnapMode, 1) << "closed without a choice";
    answer = CSommetTool::kCmdConnu;
    // The vertex is still current after the first menu, so the chosen command reaches it and makes
    // it fixed.
    tool->OnRButtonDown(&view, 0, XDevicePoint{50, 100});
    EXPECT_TRUE(a->m_bFixed);

    // During a drag the right button cancels it, without a menu.
    offered.clear();
    tool->SetCurrentSommet(a, 6);
    tool->OnRButtonDown(&view, 0, XDevicePoint{50, 100});
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(tool->GetCurrentSommet(), nullptr);
    XPopupMenu::SetResponder(nullptr);

    // Nothing current: the only selected vertex; two selected: nothing.
    doc.AddToSelection(a, nullptr, false, 0);
    // The vertex was fixed through the menu, so one more toggle, reached through the selection
    // this time, frees it.
    tool->OnCommand(CSommetTool::kCmdConnu, 0);
    EXPECT_FALSE(a->m_bFixed);
    double pb[2] = {3, 0};
    XSommetReseau* b = network->GetOrCreateSommet(pb, false, true);
    doc.AddToSelection(b, nullptr, false, 0);
    // With two selected the command cannot tell which is meant, so neither vertex changes.
    tool->OnCommand(CSommetTool::kCmdConnu, 0);
    EXPECT_FALSE(a->m_bFixed);
    EXPECT_FALSE(b->m_bFixed);
}

} // namespace
