// The constraint tool's right button and the commands of its menu and
// ribbon, driven through the view.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "settings/XMessageHook.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CContrainteTool.h"
#include "tools/XRibbonContext.h"
#include "ui/XPopupMenu.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kst::test::ToolFixture;

// Fixture for the constraint tool on a network of its own. No real menu opens: a responder notes
// the commands offered, counts the menus in shown and returns answer, where 0 stands for closing
// without a choice. Tests either draw with clicks or hand a constraint to the tool directly.
class ContrainteMenu : public ToolFixture {
protected:
    ContrainteMenu() {
        // Must come before the helpers run, since they look the tool up by kShape and cast the
        // result without a null check.
        CContrainteTool::RegisterInstance();
        doc.m_arrReseaux.Add(std::make_unique<CReseau>("Plan"));
        // The document's array owns the network after Add, so the fixture keeps only a plain
        // pointer. Taking the last index works whether or not the document already had networks.
        network = doc.m_arrReseaux.GetAt(doc.m_arrReseaux.GetCount() - 1);
        network->m_pDoc = &doc;
        doc.SetCurReseau(network);
        // Entries without a command are left out. The list is cleared for each menu, so offered
        // describes the latest one only, while shown keeps adding up.
        XPopupMenu::SetResponder([this](const XPopupMenu& menu) {
            ++shown;
            offered.clear();
            for (const auto& item : menu.Items())
                if (item.command) offered.push_back(item.command);
            return answer;
        });
    }
    // The responder captures this fixture and the tool is found through a static lookup, so both
    // could outlast the test. Clearing them here keeps the next test from reaching a destroyed
    // fixture or constraint.
    ~ContrainteMenu() override {
        XPopupMenu::SetResponder(nullptr);
        if (CDrawTool* tool = CDrawTool::FindTool(CContrainteTool::kShape)) tool->m_pEntity = nullptr;
    }
    CContrainteTool* Select(int kind) {
        return static_cast<CContrainteTool*>(CDrawTool::SelectTool(CContrainteTool::kShape, kind));
    }
    // World (x, y) is device (50 + x, 100 - y).
    static XDevicePoint At(double x, double y) {
        // Device Y runs downwards, so world (40, 30) becomes (90, 70). The casts cut off
        // fractions, which is why the tests click on whole coordinates.
        return XDevicePoint{static_cast<int>(50 + x), static_cast<int>(100 - y)};
    }
    void Click(CContrainteTool* tool, double x, double y) { tool->OnLButtonDown(&view, 0, At(x, y)); }
    bool Offered(int command) const {
        return std::find(offered.begin(), offered.end(), command) != offered.end();
    }
    // The selection tool hands a constraint over to this tool's menu.
    CContrainteTool* HandOver(XContrainte* constraint, int grip = 0) {
        // Uses FindTool, not SelectTool, so the current tool does not change. Step 0 means nothing
        // is being placed, and a grip of 0 means that no particular vertex was picked.
        auto* tool = static_cast<CContrainteTool*>(CDrawTool::FindTool(CContrainteTool::kShape));
        tool->SetStep(0);
        tool->m_pEntity = constraint;
        tool->m_nVertex = grip;
        return tool;
    }
    // Draws the link with real clicks. The cancel ends the chain, which would otherwise go on from
    // the second point. A new link stands at the back of the network's list, so back() is the one
    // just drawn.
    XContrainte* Link(double x1, double y1, double x2, double y2) {
        CContrainteTool* tool = Select(XContrainte::kLiaison);
        Click(tool, x1, y1);
        Click(tool, x2, y2);
        tool->OnCancel();
        return network->m_lstContraintes.back();
    }

    CReseau* network = nullptr;
    std::vector<int> offered;
    int shown = 0;
    int answer = 0;
};

TEST_F(ContrainteMenu, PlacingOffersTheRectangleOnlyOnAnOpenLAndClosingSetsSnapMode) {
    CContrainteTool* tool = Select(XContrainte::kLiaison);
    Click(tool, 0, 0);
    Click(tool, 40, 0);
    // The third click completes an open L of two links, (0, 0) to (40, 0) and (40, 0) to (40, 30).
    Click(tool, 40, 30);
    // Set to 0 right before the menu, so that the 1 found afterwards can only come from the menu
    // closing.
    doc.m_nSnapMode = 0;
    tool->OnRButtonDown(&view, 0, At(10, 10));
    EXPECT_TRUE(Offered(CContrainteTool::kCmdRectangle));
    EXPECT_TRUE(Offered(CContrainteTool::kCmdQuit));
    EXPECT_TRUE(Offered(13)); // the snap items follow
    EXPECT_FALSE(Offered(CContrainteTool::kCmdDelete));
    // Closed without a choice.
    EXPECT_EQ(doc.m_nSnapMode, 1);
    EXPECT_EQ(network->m_lstContraintes.size(), 2u);

    // A fourth point adds a third side. The shape is no longer an L of two links, so the rectangle
    // is withdrawn while quitting stays on offer.
    Click(tool, 0, 30);
    tool->OnRButtonDown(&view, 0, At(10, 10));
    EXPECT_FALSE(Offered(CContrainteTool::kCmdRectangle));
    EXPECT_TRUE(Offered(CContrainteTool::kCmdQuit));
    tool->OnCancel();
}

TEST_F(ContrainteMenu, ARightClickInAnAlignmentOfThreeEndsIt) {
    // The two links supply vertices at the three places the alignment then clicks. The last one
    // lies 1 unit off the line of the others.
    Link(0, 0, 20, 0);
    Link(20, 0, 40, 1);
    CContrainteTool* tool = Select(XContrainte::kAlignement);
    Click(tool, 0, 0);
    Click(tool, 20, 0);
    Click(tool, 40, 1);
    ASSERT_NE(tool->Target(), nullptr);
    ASSERT_EQ(tool->Target()->m_lstSommets.size(), 3u);
    tool->OnRButtonDown(&view, 0, At(10, 10));
    // The right click ends the alignment directly, without opening a menu.
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(network->m_lstContraintes.size(), 3u);
    // The alignment is found at the front of the list although it was drawn last, whereas links
    // are read from the back.
    EXPECT_EQ(network->m_lstContraintes.front()->m_nType, XContrainte::kAlignement);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

// Each row gives a kind with commands its menu must and must not contain. A link is offered 101
// and not 102, for example, and a distance the reverse. Commands in neither column are not
// checked, so a new menu entry does not break the table.
TEST_F(ContrainteMenu, AHandedConstraintsMenuGoesByItsKind) {
    // The vertices and constraints of this test are locals that are never added to the network.
    // The constructor receives the network, but its list stays as it was.
    XSommetReseau a, b;
    b.m_x = 10;
    const std::vector<XSommetReseau*> ends = {&a, &b};
    struct Case {
        std::uint32_t kind;
        std::vector<int> present, absent;
    } cases[] = {
        {XContrainte::kLiaison, {100, 101, 104, 107, 103, 108, 114}, {102, 105, 115}},
        {XContrainte::kDistance, {100, 102}, {101}},
        {XContrainte::kAngle, {100, 104}, {101, 102}},
        {XContrainte::kAlignement, {100}, {101, 119}},
        {XContrainte::kPointIntermediaire, {119, 104}, {100, 118}},
        {XContrainte::kArc, {104, 103}, {100}},
    };
    for (const Case& c : cases) {
        XContrainte constraint(c.kind, &ends, network);
        CContrainteTool* tool = HandOver(&constraint);
        tool->OnRButtonDown(&view, 0, At(5, 0));
        for (int id : c.present)
            EXPECT_TRUE(Offered(id)) << c.kind << " " << id;
        for (int id : c.absent)
            EXPECT_FALSE(Offered(id)) << c.kind << " " << id;
        // The constraint is destroyed at the end of each pass, so the tool has to let go of it
        // first.
        tool->m_pEntity = nullptr;
    }
    // A solved network can be undone; a second network can be moved to.
    network->m_bSolved = true;
    // Adds a network only when there are fewer than two, because the fixture may have started from
    // a document that already had one.
    if (doc.m_arrReseaux.GetCount() < 2) doc.m_arrReseaux.Add(std::make_unique<CReseau>("Etage"));
    XContrainte link(XContrainte::kLiaison, &ends, network);
    HandOver(&link)->OnRButtonDown(&view, 0, At(5, 0));
    EXPECT_TRUE(Offered(105));
    EXPECT_TRUE(Offered(117));
    network->m_bSolved = false;
}

TEST_F(ContrainteMenu, CommandsTurnToggleAndDeleteTheHandedConstraint) {
    XContrainte* link = Link(0, 0, 40, 0);
    CContrainteTool* tool = HandOver(link);
    // The kind changes on the same object, so link stays valid through both conversions.
    tool->OnCommand(CContrainteTool::kCmdToDistance, 0);
    EXPECT_EQ(link->m_nType, XContrainte::kDistance);
    tool->OnCommand(CContrainteTool::kCmdToLink, 0);
    EXPECT_EQ(link->m_nType, XContrainte::kLiaison);

    // The fixed flag of the first vertex, or the second's from its grip.
    XSommetReseau* first = link->m_lstSommets[0];
    XSommetReseau* second = link->m_lstSommets[1];
    // Copies the starting flags, so the test does not depend on whether new vertices begin fixed
    // or free. Each vertex is toggled twice in all and must end where it began.
    const auto before = std::pair{first->m_bFixed, second->m_bFixed};
    tool->OnCommand(CContrainteTool::kCmdToggleFixed, 0);
    EXPECT_NE(first->m_bFixed, before.first);
    // The command reads m_nVertex when it runs, so the grip is set before each toggle: 2 reaches
    // the second vertex and 0 the first.
    tool->m_nVertex = 2;
    tool->OnCommand(CContrainteTool::kCmdToggleFixed, 0);
    EXPECT_NE(second->m_bFixed, before.second);
    tool->m_nVertex = 0;
    tool->OnCommand(CContrainteTool::kCmdToggleFixed, 0);
    tool->m_nVertex = 2;
    tool->OnCommand(CContrainteTool::kCmdToggleFixed, 0);
    EXPECT_EQ(std::pair(first->m_bFixed, second->m_bFixed), before);

    // Deleting asks first: No keeps it, Yes removes it and ends on the
    // selection tool.
    int reply = kIdNo;
    std::vector<std::string> asked;
    // The handler captures reply by reference, so changing the variable between two commands
    // changes the answer without installing another handler.
    auto previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        asked.push_back(text);
        return reply;
    });
    tool->OnCommand(CContrainteTool::kCmdDelete, 0);
    EXPECT_EQ(network->m_lstContraintes.size(), 1u);
    reply = kIdYes;
    tool->OnCommand(CContrainteTool::kCmdDelete, 0);
    // Restored before the assertions, because a failing ASSERT leaves the function at once and the
    // handler refers to its locals.
    SetXMessageHandler(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], "Voulez-vous supprimer la contrainte?");
    // The link is gone from here on, so its pointer must not be read again.
    EXPECT_TRUE(network->m_lstContraintes.empty());
    EXPECT_EQ(tool->m_pEntity, nullptr);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // With nothing to act on the commands do nothing.
    tool->OnCommand(CContrainteTool::kCmdToDistance, 0);
}

// The ribbon context: the category id alternates so that the ribbon builds
// it anew; its buttons follow the target's kind and the tool's state.
TEST_F(ContrainteMenu, TheRibbonContextAlternatesAndFollowsTheTarget) {
    std::vector<XRibbonContext> shownContexts;
    CContrainteTool::s_showRibbonContext = [&](const XRibbonContext& c) { shownContexts.push_back(c); };
    // Lists the commands of one panel in order. A missing panel gives an empty list, so the
    // comparison fails cleanly instead of reading past the end.
    const auto commands = [](const XRibbonContext& c, std::size_t panel) {
        std::vector<std::uint32_t> out;
        if (panel < c.panels.size())
            for (const auto& b : c.panels[panel].buttons)
                out.push_back(b.command);
        return out;
    };
    XContrainte* link = Link(0, 0, 40, 0);
    CContrainteTool* tool = HandOver(link);
    // Drops whatever was shown while the link was drawn, so that exactly three contexts are
    // counted below.
    shownContexts.clear();
    for (int i = 0; i < 3; ++i)
        tool->ShowRibbonContext();
    ASSERT_EQ(shownContexts.size(), 3u);
    // Which of the two ids comes first depends on what was shown earlier, so the test accepts
    // either and derives the others from it. Starting with 34102, the sequence is 34102, 34218,
    // 34102.
    const std::int32_t firstId = shownContexts[0].categoryId;
    EXPECT_TRUE(firstId == 34102 || firstId == 34218);
    EXPECT_EQ(shownContexts[1].categoryId, firstId == 34102 ? 34218 : 34102);
    EXPECT_EQ(shownContexts[2].categoryId, firstId);
    const XRibbonContext& idle = shownContexts[0];
    EXPECT_EQ(idle.profileId, 33559);
    ASSERT_EQ(idle.panels.size(), 2u);
    EXPECT_EQ(idle.panels[0].text, "Plan");
    const std::vector<std::uint32_t> linkButtons = commands(idle, 0);
    for (std::uint32_t id : {32957u, 32958u, 32961u, 32960u})
        EXPECT_NE(std::find(linkButtons.begin(), linkButtons.end(), id), linkButtons.end()) << id;
    EXPECT_EQ(std::find(linkButtons.begin(), linkButtons.end(), 32959u), linkButtons.end());
    EXPECT_EQ(commands(idle, 1), (std::vector<std::uint32_t>{34313, 34314}));

    // Placing an L: Quitter and Rectangle, then the snaps.
    tool->m_pEntity = nullptr;
    shownContexts.clear();
    tool = Select(XContrainte::kLiaison);
    // The first click lands on the end of the link already drawn from (0, 0) to (40, 0), so this
    // one new link is enough to complete the L.
    Click(tool, 40, 0);
    Click(tool, 40, 30);
    tool->ShowRibbonContext();
    ASSERT_FALSE(shownContexts.empty());
    const XRibbonContext& placing = shownContexts.back();
    // Placing alternates between a second pair of ids, separate from the pair used for a handed
    // constraint.
    EXPECT_TRUE(placing.categoryId == 34217 || placing.categoryId == 34219);
    EXPECT_EQ(commands(placing, 0), (std::vector<std::uint32_t>{32972, 32973}));
    EXPECT_EQ(commands(placing, 1), (std::vector<std::uint32_t>{6266, 11206}));
    tool->OnCancel();
    // The hook captures shownContexts by reference, so it has to be removed before that vector
    // goes out of scope.
    CContrainteTool::s_showRibbonContext = nullptr;
}

} // namespace

#include "settings/FloorPlanSections.h"
#include "view/SketchCommands.h"

namespace {

// Builds a dimension along y = 0 without going through the tool, so neither clicks nor the current
// tool matter. The style is set before the constraint joins the network, and nothing here deletes
// it afterwards.
XContrainte* Dimension(CReseau& network, double x0, double x1, const char* style) {
    double a[2] = {x0, 0}, b[2] = {x1, 0};
    std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a, false, true),
                                     network.GetOrCreateSommet(b, false, true)};
    auto* c = new XContrainte(XContrainte::kCotation, &ends, &network);
    c->SetDimensionStyle(style);
    network.AddContrainte(c);
    return c;
}

// 121 asks first, then gives the settings' style to every dimension, none
// other; the ribbon shows a dimension's style in a list of 94 pixels.
TEST_F(ContrainteMenu, TheDefaultStyleGoesToEveryDimensionAfterAQuestion) {
    XContrainte* first = Dimension(*network, 0, 10, "STANDARD");
    // Starts on "Aucun", the last entry of the ribbon's list, so the command is also shown to
    // replace that choice.
    XContrainte* second = Dimension(*network, 10, 25, "Aucun");
    XContrainte* link = Link(0, 20, 30, 20);
    // Stores the style in the settings. The question must quote this name and the dimensions must
    // take it on.
    WriteKeyContrainte("COTES");
    int reply = kIdNo;
    std::vector<std::string> asked;
    auto previous = SetXMessageHandler([&](unsigned, const std::string& text) {
        asked.push_back(text);
        return reply;
    });
    // No dimension is handed to the tool, so the command has to find them all by itself.
    auto* tool = Select(XContrainte::kLiaison);
    EXPECT_TRUE(tool->AnswersIndex(CContrainteTool::kCmdStyleToAll));
    // Answered with No, the command must leave both styles untouched, which the next two checks
    // confirm before the answer changes.
    tool->OnCommand(CContrainteTool::kCmdStyleToAll, 0);
    EXPECT_EQ(first->m_strDimStyle, "STANDARD");
    EXPECT_EQ(second->m_strDimStyle, "Aucun");
    reply = kIdYes;
    tool->OnCommand(CContrainteTool::kCmdStyleToAll, 0);
    SetXMessageHandler(previous);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0],
              "Voulez-vous appliquer le style de cotation COTES à toutes les cotations de l'étude?");
    EXPECT_EQ(first->m_strDimStyle, "COTES");
    EXPECT_EQ(second->m_strDimStyle, "COTES");
    EXPECT_EQ(link->m_nType, XContrainte::kLiaison);

    CContrainteTool* handed = HandOver(second);
    XRibbonContext context;
    ASSERT_TRUE(handed->BuildRibbonContext(context));
    const XRibbonContext::Button* combo = nullptr;
    // Every panel is searched, so the test does not depend on where the list stands. The pointer
    // found leads into context and is valid only as long as that is.
    for (const auto& panel : context.panels)
        for (const auto& b : panel.buttons)
            if (b.command == 34312) combo = &b;
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->comboWidth, 94);
    // The list's label is the dimension's present style, here the one the command has just
    // applied.
    EXPECT_EQ(combo->label, "COTES");
    ASSERT_FALSE(combo->subItems.empty());
    EXPECT_EQ(combo->subItems.back().label, "Aucun");
}

// The ribbon's style list reaches the tool's own dimension (pending or
// handed over) through the view's hook, and nothing else of the tool's.
TEST_F(ContrainteMenu, TheRibbonStyleListGoesToTheToolsOwnDimension) {
    XContrainte* handedOver = Dimension(*network, 0, 10, "STANDARD");
    const auto& apply = XSketchCommandHooks::s_applyToolDimensionStyle;
    // Stops the test if no hook is installed, before the first call through it.
    ASSERT_TRUE(apply);
    HandOver(handedOver);
    // The result tells whether the style was applied: true for a dimension, false for a link or
    // for no target at all.
    EXPECT_TRUE(apply("Aucun"));
    EXPECT_EQ(handedOver->m_strDimStyle, "Aucun");
    XContrainte* link = Link(0, 20, 30, 20);
    HandOver(link);
    EXPECT_FALSE(apply("STANDARD"));
    HandOver(nullptr);
    EXPECT_FALSE(apply("STANDARD"));
    // The first dimension is still in the network but no longer the tool's own, so the two refused
    // calls must not have changed it.
    EXPECT_EQ(handedOver->m_strDimStyle, "Aucun");
}

} // namespace
