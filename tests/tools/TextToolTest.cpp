// The text tool: a text placed at a click from the entry dialog's answer,
// its height from the paper size, its orientation by the drawing angle, a
// click or a typed angle, and the edits of a text of the drawing by its
// grips, its menu and its commands.
#include "tests/tools/ToolFixture.h"

#include "entities/XText.h"
#include "gis/cadastre/XDMPC.h"
#include "tools/CTextTool.h"
#include "ui/XPopupMenu.h"

#include <cmath>
#include <numbers>

namespace kst::test {
namespace {

// Angles typed in grads.
struct GradApp : ToolApp {
    double AngleUnitToRadian(double a) const override { return a * std::numbers::pi / 200.0; }
};

struct TextTools : ToolFixture {
    TextTools() {
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        doc.m_nEchelle = 500;
        doc.FindStyle("STANDARD")->m_dHauteur = 3.0;
        CTextTool::RegisterInstance();
        text = static_cast<CTextTool*>(CDrawTool::FindTool(CTextTool::kShape));
        CTextTool::s_strStyle = "STANDARD";
        CTextTool::s_dSize = 2.0;
        CTextTool::s_enterText = [this](CKestDoc&, std::string& value, std::int32_t& flag) {
            flags.push_back(flag);
            shown.push_back(value);
            if (!accept) return false;
            value = typed;
            flag = angleFlag;
            return true;
        };
    }
    ~TextTools() override {
        CTextTool::s_enterText = nullptr;
        CTextTool::s_chooseDmpc = nullptr;
        CTextTool::s_dSize = 2.0;
        CTextTool::s_strStyle.clear();
    }
    std::vector<XText*> Texts() const {
        std::vector<XText*> out;
        for (XEntity* e : doc.m_lstEntities.Items())
            if (auto* t = dynamic_cast<XText*>(e)) out.push_back(t);
        return out;
    }
    // A click of the text tool made current by its view command.
    void Place(double x, double y, double z = 0) {
        CDrawTool::SelectTool(CTextTool::kShape);
        Click(x, y, z);
    }
    XText* AddText(double x, double y) {
        auto* t = new XText(XEntityExtents{x, y, x, y, 0, 0});
        t->SetTextWithStyle("BORNE", doc.FindStyle("STANDARD"), 0, 0, 0);
        doc.m_pCurLayer->AddEntity(t, false, true);
        return t;
    }

    // A click handed to the tool of a grip, as the selection tool does.
    void ClickOn(CDrawTool* grip, double x, double y, double z = 0) {
        const double p[3] = {x, y, z};
        XDevicePoint q{0, 0};
        view.Transform().WorldToScreen(p, q);
        grip->OnPoint(p, q, true);
    }

    CTextTool* text = nullptr;
    bool accept = true;
    std::string typed = "B12";
    std::int32_t angleFlag = 1;
    std::vector<std::int32_t> flags;
    std::vector<std::string> shown;
};

TEST_F(TextTools, HeightFromThePaperSizeOrTheStyle) {
    struct Case {
        double size;
        double styleHeight;
        double height;
    } cases[] = {{2.0, 3.0, 1.0}, {2.0, 0.0, 1.0}, {0.0, 3.0, 3.0}, {5.0, 3.0, 2.5}};
    for (const Case& c : cases) {
        CTextTool::s_dSize = c.size;
        doc.FindStyle("STANDARD")->m_dHauteur = c.styleHeight;
        Place(10, 20, 4);
        ASSERT_FALSE(Texts().empty());
        const XText* t = Texts().back();
        EXPECT_NEAR(t->m_height, c.height, 1e-12) << c.size << " " << c.styleHeight;
        EXPECT_EQ(t->m_text, "B12");
        EXPECT_EQ(t->m_style, doc.FindStyle("STANDARD"));
        EXPECT_DOUBLE_EQ(t->m_position[2], 4);
    }
    EXPECT_EQ(Texts().size(), 4u);
    // A new text opens the dialog empty, with "Angle du dessin" ticked.
    EXPECT_EQ(flags.front(), 1);
    EXPECT_EQ(shown.front(), "");
}

TEST_F(TextTools, NothingIsFiledWithoutWhatTheTextNeeds) {
    struct Case {
        const char* name;
        bool accept;
        const char* typed;
        const char* style;
        bool layer;
    } cases[] = {
        {"cancelled", false, "A", "STANDARD", true},
        {"empty text", true, "", "STANDARD", true},
        {"unknown style", true, "A", "INCONNU", true},
        {"no current layer", true, "A", "STANDARD", false},
    };
    XLayer* layer = doc.m_pCurLayer;
    for (const Case& c : cases) {
        accept = c.accept;
        typed = c.typed;
        CTextTool::s_strStyle = c.style;
        doc.m_pCurLayer = c.layer ? layer : nullptr;
        const std::size_t asked = flags.size();
        app.messages.clear();
        Place(0, 0);
        EXPECT_TRUE(Texts().empty()) << c.name;
        EXPECT_FALSE(text->IsBusy()) << c.name;
        // Without a layer the click is refused before anything is typed.
        EXPECT_EQ(flags.size(), asked + (c.layer ? 1 : 0)) << c.name;
        EXPECT_EQ(app.messages.size(), c.layer ? 0u : 1u) << c.name;
    }
}

TEST_F(TextTools, TheDrawingAngleEndsTheTool) {
    doc.m_header.m_dAngleDessin = 0.3;
    Place(5, 5);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_DOUBLE_EQ(Texts()[0]->m_rotation, 0.3);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    EXPECT_FALSE(text->IsBusy());
}

TEST_F(TextTools, TheOrientationIsClickedOrTyped) {
    GradApp grads;
    angleFlag = 0;
    struct Case {
        const char* typed;
        double rotation;
    } cases[] = {
        {"90", 0.45 * std::numbers::pi}, // in the user's unit
        {"", 0.0},                       // an empty Enter
        {"10,110", std::atan2(100.0, -10.0)},
    };
    for (const Case& c : cases) {
        Place(20, 10);
        ASSERT_EQ(text->GetStep(), 5) << c.typed;
        text->OnTypedInput(c.typed, &view);
        EXPECT_NEAR(Texts().back()->m_rotation, c.rotation, 1e-12) << c.typed;
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << c.typed;
        EXPECT_FALSE(text->IsBusy()) << c.typed;
    }
    // A click turns it towards the clicked point.
    Place(0, 0);
    Click(-5, -5);
    EXPECT_NEAR(Texts().back()->m_rotation, 1.25 * std::numbers::pi, 1e-12);
    EXPECT_EQ(Texts().size(), 4u);
}

TEST_F(TextTools, StrayTextIsIgnoredAndEscapeLeavesNoText) {
    angleFlag = 0;
    Place(3, 4);
    ASSERT_EQ(Texts().size(), 1u);
    text->OnTypedInput("abc", &view);
    EXPECT_EQ(text->GetStep(), 5);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CTextTool::kShape);
    // Neither "&Rotation" nor "Ajouter à un DMPC" while the text waits.
    doc.AddDMPC(std::make_unique<XDMPC>());
    XPopupMenu menu;
    text->BuildContextMenu(menu);
    EXPECT_FALSE(menu.HasCommand(CTextTool::kCmdRotate));
    EXPECT_FALSE(menu.HasCommand(CTextTool::kCmdDmpc));
    EXPECT_TRUE(menu.HasCommand(CTextTool::kCmdQuit));
    // "Quitter" (32957) with nothing selected ends it: no text is left.
    ASSERT_EQ(doc.GetSelection().GetCount(), 0u);
    EXPECT_TRUE(text->AnswersIndex(CTextTool::kCmdQuit));
    text->OnCommand(CTextTool::kCmdQuit, 0);
    EXPECT_TRUE(Texts().empty());
    EXPECT_FALSE(text->IsBusy());
    // Escape does the same.
    Place(3, 4);
    ASSERT_EQ(Texts().size(), 1u);
    text->OnCancel();
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TextTools, GripsTurnOrMoveATextOfTheDrawing) {
    struct Case {
        int vertex;
        double x, y, z, rotation;
    } cases[] = {
        {CTextTool::kRotationGrip, 10, 0, 0, std::atan2(-10.0, 0.0) + 2 * std::numbers::pi},
        {1, 7, 8, 9, 0},
        {3, -1, -2, 5, 0},
    };
    for (const Case& c : cases) {
        XText* t = AddText(10, 10);
        text->m_pEntity = t;
        text->m_nVertex = c.vertex;
        text->SetStep(6);
        ClickOn(text, c.x, c.y, c.z);
        if (c.vertex == CTextTool::kRotationGrip) {
            EXPECT_NEAR(t->m_rotation, c.rotation, 1e-12);
            EXPECT_DOUBLE_EQ(t->m_position[0], 10);
        } else {
            EXPECT_DOUBLE_EQ(t->m_position[0], c.x);
            EXPECT_DOUBLE_EQ(t->m_position[1], c.y);
            EXPECT_DOUBLE_EQ(t->m_position[2], c.z);
            EXPECT_DOUBLE_EQ(t->m_rotation, 0);
        }
        EXPECT_EQ(text->m_pEntity, nullptr);
    }
}

TEST_F(TextTools, CommandsOnTheSelectedText) {
    XText* t = AddText(0, 0);
    // Nothing without exactly one entity selected.
    text->OnCommand(CTextTool::kCmdRotate, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    doc.Select(t);
    text->OnCommand(CTextTool::kCmdRotate, 0);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CTextTool::kShape);
    EXPECT_EQ(text->GetStep(), 6);
    Click(0, 5);
    EXPECT_NEAR(t->m_rotation, std::numbers::pi / 2, 1e-12);

    // The edit opens on the text with the box hidden, and keeps the rotation.
    text->m_pEntity = t;
    typed = "B13";
    CTextTool::s_dSize = 0;
    text->OnCommand(CTextTool::kCmdEdit, 0);
    EXPECT_EQ(flags.back(), -1);
    EXPECT_EQ(shown.back(), "BORNE");
    EXPECT_EQ(t->m_text, "B13");
    EXPECT_DOUBLE_EQ(t->m_height, 3.0);
    EXPECT_NEAR(t->m_rotation, std::numbers::pi / 2, 1e-12);

    // Added to the chosen cadastral document on its layer "0".
    doc.AddDMPC(std::make_unique<XDMPC>());
    doc.AddDMPC(std::make_unique<XDMPC>());
    int chosen = 5;
    CTextTool::s_chooseDmpc = [&](CKestDoc&) { return chosen; };
    text->OnCommand(CTextTool::kCmdDmpc, 0);
    EXPECT_EQ(t->m_pParent, nullptr); // outside the list: nothing
    // A site without layer "0": the document cannot take the text, which
    // stays in the drawing as it was.
    auto* zero = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
    ASSERT_NE(zero, nullptr);
    zero->m_strName = "PLAN";
    chosen = 0;
    text->OnCommand(CTextTool::kCmdDmpc, 0);
    EXPECT_EQ(t->m_pParent, nullptr);
    EXPECT_TRUE(doc.m_lstEntities.Contains(t));
    EXPECT_EQ(t->m_pLayer, zero);
    EXPECT_TRUE(doc.GetDMPCs()[0]->Members().empty());
    zero->m_strName = "0";
    chosen = 1;
    text->OnCommand(CTextTool::kCmdDmpc, 0);
    EXPECT_EQ(t->m_pParent, doc.GetDMPCs()[1]);
    EXPECT_EQ(t->m_pLayer, doc.FindLayerByName("0"));
    EXPECT_TRUE(doc.m_lstEntities.Contains(t));
}

TEST_F(TextTools, RibbonOfASelectedTextAndOfTheTool) {
    XText* t = AddText(0, 0);
    XRibbonContext context;
    text->m_pEntity = t;
    ASSERT_TRUE(text->BuildRibbonContext(context));
    const XRibbonContext::Panel* panel = context.FindPanel(33196);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->buttons.size(), 2u);
    EXPECT_EQ(panel->buttons[0].command, 32960u);
    EXPECT_EQ(panel->buttons[1].command, 32958u);
    EXPECT_EQ(context.commandsCaptionId, 33153);
    EXPECT_EQ(context.contextId, 33104u);
    doc.AddDMPC(std::make_unique<XDMPC>());
    ASSERT_TRUE(text->BuildRibbonContext(context));
    EXPECT_EQ(context.FindPanel(33196)->buttons.front().command, 32959u);
    CDrawTool::SelectTool(CTextTool::kShape);
    ASSERT_TRUE(text->BuildRibbonContext(context));
    ASSERT_EQ(context.FindPanel(33196)->buttons.size(), 1u);
    EXPECT_EQ(context.FindPanel(33196)->buttons[0].command, 32957u);
    EXPECT_EQ(context.commandsCaptionId, 0);
}

} // namespace
} // namespace kst::test
