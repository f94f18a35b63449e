// The code tool's ribbon context category for each of its states.
#include "ToolFixture.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"

namespace {

using kst::test::ToolFixture;

struct Ribbon : ToolFixture {
    Ribbon() {
        CCodeTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
    }
    ~Ribbon() override { CCodeTool::s_showRibbonContext = nullptr; }
    // The category of the selection tool with the object selected.
    XRibbonContext Selected(XEntity* object) {
        doc.ClearSelection();
        doc.Select(object);
        CDrawTool::SelectTool(CDrawTool::kSelection);
        XRibbonContext context;
        EXPECT_TRUE(tool->BuildRibbonContext(context));
        return context;
    }
    std::vector<XRibbonContext> shown;
};

TEST_F(Ribbon, ASelectedCodePointHasNoOffsetsPanel) {
    Draw("PT");
    Click(5, 5);
    XEntity* point = CDrawTool::Current()->m_pEntity;
    ASSERT_NE(point, nullptr);
    CDrawTool::State().tracking[0] = 5;
    CDrawTool::State().tracking[1] = 5;
    const XRibbonContext context = Selected(point);
    EXPECT_EQ(context.categoryId, 26034);
    EXPECT_EQ(::GetString(26034), "Objet Topographique");
    EXPECT_EQ(context.contextId, 32950u);
    EXPECT_EQ(context.FindPanel(33166), nullptr);
    ASSERT_NE(context.FindPanel(33163), nullptr);
    EXPECT_EQ(context.FindPanel(33163)->buttons[0].label, "Code PT");
    EXPECT_EQ(tool->m_nVertex, 1);
    // An alignment's has it, with one item per offset definition.
    doc.CloseAllOpenCodes();
    Draw("BORD");
    Click(0, 0);
    Click(10, 0);
    XCode* line = tool->m_pCodeObject;
    const XRibbonContext lineContext = Selected(line);
    const auto* offsets = lineContext.FindPanel(33166);
    ASSERT_NE(offsets, nullptr);
    ASSERT_EQ(offsets->buttons[0].subItems.size(), 1u);
    EXPECT_EQ(offsets->buttons[0].subItems[0].command, 33022u);
    EXPECT_EQ(offsets->buttons[0].subItems[0].label, "Associer Deport 1...");
}

TEST_F(Ribbon, DrawingEditingAndIdle) {
    Draw("BORD");
    shown.clear();
    Click(0, 0);
    // After a coded click the tool shows "Objet modifier" with the node's panel.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().categoryId, 26036);
    EXPECT_NE(shown.back().FindPanel(33163), nullptr);
    XCode* object = tool->m_pCodeObject;
    // A copy waits for its click: the base point is named.
    CDrawTool::SelectTool(CDrawTool::kCode, 27);
    tool->m_pEntity = object;
    tool->m_nVertex = 1;
    XRibbonContext copy;
    ASSERT_TRUE(tool->BuildRibbonContext(copy));
    EXPECT_EQ(copy.categoryId, 33160);
    ASSERT_NE(copy.FindPanel(33158), nullptr);
    const std::string point = object->GetVertexAt(1)->GetVisee()->m_strPoint;
    EXPECT_EQ(copy.FindPanel(33158)->text.rfind("Point de base " + point + "\n", 0), 0u);
    // Idle, the creation category with its zoom panel.
    CDrawTool::SelectTool(CDrawTool::kCode);
    XRibbonContext idle;
    ASSERT_TRUE(tool->BuildRibbonContext(idle));
    EXPECT_EQ(idle.categoryId, 26035);
    EXPECT_NE(idle.FindPanel(6057), nullptr);
}

} // namespace
