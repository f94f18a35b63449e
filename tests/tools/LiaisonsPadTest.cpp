// The keys the code operator pad offers for the node being drawn, the key
// of the node's kind and the pad's layout.
#include "ToolFixture.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "tools/XLiaisonsPad.h"

namespace {

using kst::test::ToolFixture;

struct Pad : ToolFixture {
    std::vector<int> Keys() { return XLiaisonsPad::AvailableButtons(*tool, doc, nullptr); }
};

TEST_F(Pad, TheKeysFollowTheNodesPlace) {
    Draw("BORD");
    Click(0, 0);
    // A one-node alignment of a one-offset code, without P, L or R.
    EXPECT_EQ(Keys(), (std::vector<int>{2161, 2162, 2164, 2165, 2163, 35165}));
    tool->m_pCodeObject->GetVertexAt(1)->m_distances.prolongement = 1;
    EXPECT_EQ(Keys(), (std::vector<int>{2161, 2162, 2164, 2165, 2163, 34716, 34717, 35165}));
    Click(10, 0);
    Click(10, 10);
    EXPECT_EQ(Keys(), (std::vector<int>{2161, 2162, 2164, 2165, 32916, 2163, 2166, 2167, 844, 34718, 35165}));
    // The first node of the three: no fillet, no closing.
    XCode* object = tool->m_pCodeObject;
    CDrawTool::SelectTool(CDrawTool::kCode);
    tool->m_pEntity = object;
    tool->m_nVertex = 1;
    EXPECT_EQ(Keys(), (std::vector<int>{2161, 2162, 2164, 2165, 35165}));
    // Never with the setting at 0, nor without a node.
    app.options.m_wAfficherLiaisonCode = 0;
    EXPECT_TRUE(Keys().empty());
    app.options.m_wAfficherLiaisonCode = 2;
    tool->m_nVertex = 0;
    EXPECT_TRUE(Keys().empty());
}

TEST_F(Pad, MarkedKeysAndLayout) {
    EXPECT_EQ(XLiaisonsPad::MarkedButton(true, 4, true), 2167);
    EXPECT_EQ(XLiaisonsPad::MarkedButton(true, 9, false), 34718);
    EXPECT_EQ(XLiaisonsPad::MarkedButton(true, -3, true), 0);
    EXPECT_EQ(XLiaisonsPad::MarkedButton(false, -7, true), 3490);

    // Twelve keys 60 high in 500 pixels: 41.7 in one column is below 50.
    const XDeviceRect key{0, 0, 100, 60};
    auto two = XLiaisonsPad::LayoutButtons(key, 0, 50, 500, 12);
    EXPECT_EQ(two.columns, 2);
    EXPECT_EQ(two.rows, 6);
    EXPECT_DOUBLE_EQ(two.f, 1);
    EXPECT_EQ(two.height, 360);
    EXPECT_EQ(two.width, 200);
    EXPECT_EQ(two.positions[6], (XDevicePoint{100, 0}));
    EXPECT_EQ(two.positions[11], (XDevicePoint{100, 300}));
    // Six keys fit one column, shrunk to the area.
    auto one = XLiaisonsPad::LayoutButtons(key, 0, 50, 300, 6);
    EXPECT_EQ(one.columns, 1);
    EXPECT_NEAR(one.f, 300.0 / 360, 1e-12);
    EXPECT_EQ(one.cellHeight, 50);
    // A magnification of 50 keeps the size, 100 doubles it.
    EXPECT_EQ(XLiaisonsPad::LayoutButtons(key, 50, 0, 10000, 1).cellHeight, 60);
    EXPECT_EQ(XLiaisonsPad::LayoutButtons(key, 100, 0, 10000, 1).cellHeight, 120);
}

} // namespace
