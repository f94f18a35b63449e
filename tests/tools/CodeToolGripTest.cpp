// The grip drag on a selected symbol: the press on a node offers the block's
// points to the overlay, the overlay hovers the one under the cursor, and
// the release puts that point of the block on the node.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XSymbole.h"
#include "document/XUndoRecording.h"
#include "tests/common/ImageDrawer.h"
#include "tests/tools/ToolFixture.h"
#include "view/XFieldOverlay.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

using namespace kst::test;

class SymbolGrip : public ToolFixture {
protected:
    SymbolGrip() { XCodeVertexPick::Shared() = {}; }
    ~SymbolGrip() override { XCodeVertexPick::Shared() = {}; }

    // What the overlay decides at a draw (one metre a pixel, snap size 6).
    static int Hovered() {
        ImageDrawer drawer(200, 100, 1, {0, 0, 0});
        XOverlayInputs in;
        in.hasViewer = true;
        in.scaleBar = false;
        in.vertexPick = &XCodeVertexPick::Shared();
        XOverlayFrame f;
        EXPECT_TRUE(BuildOverlayFrame(drawer, in, f));
        DrawCodeToolVertices(f, in);
        return XCodeVertexPick::Shared().hovered;
    }
    void MoveTo(double x, double y) { tool->OnMouseMove(&view, 0, Device(x, y)); }
};

} // namespace

TEST_F(SymbolGrip, TheHoveredBlockPointGoesOnTheNodeAndTheFirstGivenToTheSecondSwapsThem) {
    // A block line (0, 0)-(2, 1): its ends and middle are the candidates;
    // two nodes 10 apart stretch it five times along X.
    CCode& arb = Add("ARB", CCode::kSymbol);
    arb.SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(0, 0);
    Click(10, 0);
    auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
    ASSERT_NE(symbol, nullptr);
    ASSERT_EQ(symbol->GetVertexAt(2)->m_nLiaison, 2);
    XCodeVertexPick& pick = XCodeVertexPick::Shared();
    const double off[3] = {30, 30, 0}, second[3] = {10, 0, 0};

    EXPECT_FALSE(CCodeTool::BeginSymbolGrip(&view, symbol, off)); // on no node
    EXPECT_FALSE(pick.active);
    ASSERT_TRUE(CCodeTool::BeginSymbolGrip(&view, symbol, second));
    EXPECT_TRUE(pick.active);
    ASSERT_EQ(pick.vertices.size(), 3u);
    const double placed[3][2] = {{0, 0}, {5, 0.5}, {10, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(pick.vertices[i].x, placed[i][0], 1e-9) << i;
        EXPECT_NEAR(pick.vertices[i].y, placed[i][1], 1e-9) << i;
    }
    // The cursor 2.5 from the middle, within the overlay's six pixels.
    doc.SetModifiedFlag(false);
    MoveTo(5, 3);
    EXPECT_EQ(Hovered(), 1);
    EXPECT_TRUE(CCodeTool::EndSymbolGrip(&view, symbol));
    EXPECT_FALSE(pick.active);
    EXPECT_TRUE(pick.vertices.empty());
    EXPECT_EQ((std::array<double, 3>{symbol->m_ref[1][0], symbol->m_ref[1][1], symbol->m_ref[1][2]}),
              (std::array<double, 3>{1, 0.5, 0}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(CCodeTool::EndSymbolGrip(&view, symbol)); // no drag left

    // The block's origin, the first node's point, given to the second node:
    // the first takes the second's old point.
    ASSERT_TRUE(CCodeTool::BeginSymbolGrip(&view, symbol, second));
    pick.cursor[0] = pick.vertices[0].x, pick.cursor[1] = pick.vertices[0].y;
    EXPECT_EQ(Hovered(), 0);
    EXPECT_TRUE(CCodeTool::EndSymbolGrip(&view, symbol));
    EXPECT_EQ((std::array<double, 2>{symbol->m_ref[0][0], symbol->m_ref[0][1]}),
              (std::array<double, 2>{1, 0.5}));
    EXPECT_EQ((std::array<double, 2>{symbol->m_ref[1][0], symbol->m_ref[1][1]}),
              (std::array<double, 2>{0, 0}));

    // A cursor farther than six pixels from every point hovers none: the
    // release ends the drag and changes nothing.
    ASSERT_TRUE(CCodeTool::BeginSymbolGrip(&view, symbol, second));
    MoveTo(-40, 80);
    EXPECT_EQ(Hovered(), -1);
    EXPECT_TRUE(CCodeTool::EndSymbolGrip(&view, symbol));
    EXPECT_FALSE(pick.active);
    EXPECT_EQ((std::array<double, 2>{symbol->m_ref[1][0], symbol->m_ref[1][1]}),
              (std::array<double, 2>{0, 0}));
}

TEST_F(SymbolGrip, ACodeNotOrientedALabelOrANodeOfLinkOneOfferNoGrip) {
    CCode& arb = Add("ARB", CCode::kSymbol);
    arb.SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(0, 0);
    Click(10, 0);
    auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
    ASSERT_NE(symbol, nullptr);
    const double second[3] = {10, 0, 0};
    const struct {
        bool oriented, label;
        int link;
    } cases[] = {{false, false, 2}, {true, true, 2}, {true, false, 1}};
    for (const auto& c : cases) {
        arb.SetOption(CCode::kOriente, c.oriented);
        arb.SetOption(CCode::kPonctuel, c.label);
        arb.SetOption(CCode::kEtiquette, c.label);
        symbol->GetVertexAt(2)->m_nLiaison = c.link;
        EXPECT_FALSE(CCodeTool::BeginSymbolGrip(&view, symbol, second)) << c.oriented << c.label << c.link;
        EXPECT_FALSE(XCodeVertexPick::Shared().active);
    }
}

namespace {

// The records kept as the program's controller keeps them, one list of
// changes a step, undone last first.
struct GripSteps : XUndoRecording {
    using Change = std::pair<std::function<void()>, std::function<void()>>;
    void StartUndoRecord(CKestDoc&) override { steps.emplace_back(); }
    void Record(CKestDoc&, std::function<void()> undo, std::function<void()> redo) override {
        if (!steps.empty()) steps.back().push_back({std::move(undo), std::move(redo)});
    }
    void Forget(const CKestDoc&) override { steps.clear(); }
    std::vector<std::vector<Change>> steps;
};

} // namespace

// A symbol's grip dropped on a point of its block is one step of the
// history: undone, the symbol's reference point is back where it was
// (its record does not hold it); redone, on the point again. A drop on no
// point records nothing.
TEST_F(SymbolGrip, AGripDroppedIsOneStepOfTheHistory) {
    CCode& arb = Add("ARB", CCode::kSymbol);
    arb.SetOption(CCode::kOriente, true);
    Draw("ARB");
    Click(0, 0);
    Click(10, 0);
    GripSteps steps;
    XUndoRecording* previous = SetUndoRecording(&steps);
    auto reference = [&] {
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* symbol = dynamic_cast<XSymbole*>(e))
                return std::array<double, 3>{symbol->m_ref[1][0], symbol->m_ref[1][1], symbol->m_ref[1][2]};
        return std::array<double, 3>{-1, -1, -1};
    };
    auto* symbol = dynamic_cast<XSymbole*>(tool->m_pCodeObject);
    ASSERT_NE(symbol, nullptr);
    const std::array<double, 3> before = reference();
    const double second[3] = {10, 0, 0};
    ASSERT_TRUE(CCodeTool::BeginSymbolGrip(&view, symbol, second));
    MoveTo(5, 3);
    ASSERT_EQ(Hovered(), 1);
    EXPECT_TRUE(CCodeTool::EndSymbolGrip(&view, symbol));
    const std::array<double, 3> after{1, 0.5, 0};
    ASSERT_EQ(reference(), after);
    ASSERT_NE(before, after);
    ASSERT_EQ(steps.steps.size(), 1u);
    for (auto it = steps.steps.back().rbegin(); it != steps.steps.back().rend(); ++it)
        it->first();
    EXPECT_EQ(reference(), before);
    for (auto& change : steps.steps.back())
        change.second();
    EXPECT_EQ(reference(), after);

    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* found = dynamic_cast<XSymbole*>(e)) symbol = found;
    ASSERT_TRUE(CCodeTool::BeginSymbolGrip(&view, symbol, second));
    MoveTo(-40, 80);
    ASSERT_EQ(Hovered(), -1);
    EXPECT_TRUE(CCodeTool::EndSymbolGrip(&view, symbol));
    EXPECT_EQ(steps.steps.size(), 1u);
    SetUndoRecording(previous);
}
