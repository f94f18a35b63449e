// The polyline tool's ribbon context: going on with a selected polyline, the
// drawing buttons, a contour's own category and the panels that depend on
// the instrument link.
#include "document/XLayer.h"
#include "gis/cadastre/CContour.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/tools/ToolFixture.h"
#include "tools/CPolyTool.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kst::test::ToolFixture;

class PolyToolRibbon : public ToolFixture {
protected:
    // The ribbon hook goes in last, after the switch to the selection tool, so whatever that
    // switch shows stays out of the recorded contexts and a test starts with none.
    PolyToolRibbon() {
        CPolyTool::RegisterInstance();
        poly = static_cast<CPolyTool*>(CDrawTool::FindTool(CPolyTool::kShape));
        doc.m_pCurLayer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        CDrawTool::SelectTool(CDrawTool::kSelection);
        CPolyTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
    }
    // The hook is a static that holds this fixture's address. Left in place, it would write into a
    // destroyed vector as soon as a later test changed the ribbon.
    ~PolyToolRibbon() override { CPolyTool::s_showRibbonContext = nullptr; }
    // The raw pointer is read before release(), which leaves the unique_ptr null. From then on the
    // caller must not delete the entity.
    template <class T> T* Add(std::unique_ptr<T> p) {
        p->UpdateExtents();
        T* raw = p.get();
        doc.m_pCurLayer->AddEntity(p.release(), false, true);
        return raw;
    }
    // Works on an entity already in the document: Add took its extents while it was still empty,
    // so they are computed again once the vertices are in.
    template <class T> static T* Fill(T* p, std::initializer_list<std::array<double, 2>> points) {
        for (const auto& q : points)
            p->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0));
        p->UpdateExtents();
        return p;
    }
    // Counts over the whole test, since the messages are not cleared in between: a second question
    // shows as 2, not 1.
    int Asked(std::uint32_t id) const {
        int n = 0;
        for (const std::string& m : app.messages)
            n += m == ::GetString(id);
        return n;
    }
    // The result points into the context passed in and is null when no panel has the command. The
    // context must therefore outlive it, which is why a caller keeps a copy of shown.back(): the
    // vector may move its elements when another context is pushed.
    static const XRibbonContext::Button* FindButton(const XRibbonContext& c, std::uint32_t command) {
        for (const auto& p : c.panels)
            for (const auto& b : p.buttons)
                if (b.command == command) return &b;
        return nullptr;
    }
    CPolyTool* poly = nullptr;
    std::vector<XRibbonContext> shown;
};

TEST_F(PolyToolRibbon, ChoosingTheToolWithAPolylineSelectedAsksToGoOnWithIt) {
    XPolyline* p = Fill(Add(std::make_unique<XPolyline>()), {{0, 0}, {10, 0}});
    doc.Select(p);
    app.answer = kIdNo;
    CDrawTool::SelectTool(CPolyTool::kShape);
    EXPECT_EQ(Asked(33180), 1);
    EXPECT_EQ(poly->Polyline(), nullptr);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().contextId, 33084u);

    // The polyline is still selected; leaving the tool and choosing it again is what puts the
    // question a second time.
    CDrawTool::SelectTool(CDrawTool::kSelection);
    app.answer = kIdYes;
    CDrawTool::SelectTool(CPolyTool::kShape);
    EXPECT_EQ(Asked(33180), 2);
    ASSERT_EQ(poly->Polyline(), p);
    // Step 5 is also where a first click on empty ground leads, so the tool now takes clicks as
    // further vertices.
    EXPECT_EQ(poly->GetStep(), 5);
    EXPECT_EQ(shown.back().contextId, 33085u);
    Click(10, 10);
    ASSERT_EQ(p->GetVertexList().size(), 3u) << "the click appends to the selected polyline";
    EXPECT_EQ(p->LastVertex()->m_y, 10);
    EXPECT_EQ(Asked(33180), 2) << "asked once, not after each point";
}

TEST_F(PolyToolRibbon, DrawingButtonsFollowTheModeAndTheAssistFlag) {
    CDrawTool::SelectTool(CPolyTool::kShape);
    Click(0, 0);
    ASSERT_FALSE(shown.empty());
    const XRibbonContext one = shown.back();
    EXPECT_EQ(one.contextId, 33085u);
    EXPECT_EQ(FindButton(one, 32958), nullptr) << "no Clore with one vertex";
    ASSERT_NE(FindButton(one, 32996), nullptr);
    EXPECT_EQ(FindButton(one, 32996)->label, ::GetString(57421));
    Click(10, 0);
    poly->OnCommand(CPolyTool::kCmdAssist, 0);
    const XRibbonContext two = shown.back();
    EXPECT_EQ(FindButton(two, 32996)->label, ::GetString(57446));
    EXPECT_NE(FindButton(two, 32958), nullptr);
    EXPECT_NE(FindButton(two, 32962), nullptr);
    // The two commands replace each other: 32962 was offered while drawing straight, and 32961
    // takes its place in tangent mode.
    poly->OnCommand(CPolyTool::kCmdTangentArc, 0);
    EXPECT_NE(FindButton(shown.back(), 32961), nullptr);
    EXPECT_EQ(FindButton(shown.back(), 32962), nullptr);
}

TEST_F(PolyToolRibbon, SelectedPolylineAndContourCategories) {
    XPolyline* p = Fill(Add(std::make_unique<XPolyline>()), {{0, 0}, {10, 0}, {10, 10}});
    p->SetClosed(true);
    doc.Select(p);
    // The pick lies on the first edge, 0.1 from (10, 0) and 9.9 from (0, 0). The nearer end wins:
    // m_nVertex counts from 1, so it becomes 2, and the tracking point jumps from 9.9 to 10.
    CDrawTool::State().tracking[0] = 9.9, CDrawTool::State().tracking[1] = 0;
    XRibbonContext c;
    ASSERT_TRUE(poly->BuildRibbonContext(c));
    EXPECT_EQ(c.contextId, 33083u);
    EXPECT_EQ(poly->Polyline(), p);
    EXPECT_EQ(poly->m_nVertex, 2) << "the vertex nearest the pick";
    EXPECT_EQ(CDrawTool::State().tracking[0], 10);
    EXPECT_EQ(c.FindPanel(33178), nullptr) << "no stake-out without an open link";
    ASSERT_NE(c.FindPanel(33181), nullptr);
    EXPECT_NE(FindButton(c, 32980), nullptr) << "a closed polyline is meshed";
    EXPECT_EQ(FindButton(c, 32998), nullptr) << "no cadastral document";
    EXPECT_TRUE(c.categoryName.empty());

    // Away from the polyline: only Quitter.
    CDrawTool::State().tracking[0] = 50, CDrawTool::State().tracking[1] = 50;
    // The polyline is still selected, but the pick is about 56 units from its nearest vertex (10,
    // 10), so the position alone changes the context.
    ASSERT_TRUE(poly->BuildRibbonContext(c));
    EXPECT_EQ(c.contextId, 33106u);

    auto* contour = Fill(Add(std::make_unique<CContour>()), {{0, 0}, {10, 0}});
    contour->m_strName = "Parcelle A";
    // The first polyline has an edge in the same place as the contour's. With it still selected,
    // the pick at (0.1, 0) would fit both.
    doc.ClearSelection();
    doc.Select(contour);
    CDrawTool::State().tracking[0] = 0.1, CDrawTool::State().tracking[1] = 0;
    ASSERT_TRUE(poly->BuildRibbonContext(c));
    EXPECT_EQ(c.categoryName, "Parcelle A");
    EXPECT_EQ(c.contextId, 33082u);
    EXPECT_EQ(poly->Polyline(), contour);
}

} // namespace
