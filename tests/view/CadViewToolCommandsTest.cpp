// The drawing view's tool commands: each makes its tool current with its
// option, the zoom steps suspending the tool at work; the centred zoom
// toggle; the stake-out commands of the field view only; the stake-out of
// the one selected block reference or line.
#include "document/CKestDoc.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/CodeVertexEdit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Checks which tool the view's commands make current, reading the static state of CDrawTool: the
// current id, the option and the suspended id. Plain CDrawTool objects stand in for the tools, so
// only the choice of tool is tested and not its drawing. This part, attached to the view, records
// the stake-out calls it receives, copying the picked point because it comes as a bare pointer.
// The last two tests need no fixture and call the view's static geometry functions with worked
// positions.
struct StakeOut : XViewPart {
    // Declines every command, so the view's own handling is what the tests see.
    bool OnViewCommand(int) override { return false; }
    bool StakeOutEntity(XEntity* entity, const double p[3], int kind) override {
        objects.push_back(entity);
        picked = {p[0], p[1], p[2]};
        kinds.push_back(kind);
        return true;
    }
    void ResetStakeOutTarget() override { ++resets; }
    std::vector<XEntity*> objects;
    std::vector<int> kinds;
    std::array<double, 3> picked{};
    int resets = 0;
};

struct ToolCommands : ::testing::Test {
    ToolCommands() {
        kst::test::EnsureApplication();
        CDrawTool::ClearRegistry();
        // The ids cover each tool named in the command table below.
        for (int id : {0, 1, 4, 5, 15, 18, 100, 101, 102})
            CDrawTool::Register(std::make_unique<CDrawTool>(id));
        CDrawTool::SetCurrentView(&view);
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        auto part = std::make_unique<StakeOut>();
        // The pointer is taken before the part is moved into the view; it serves only to read the
        // records while the view keeps the part.
        stakeOut = part.get();
        view.AttachPart(std::move(part));
    }
    // The registry and the current view are static and would otherwise point to a destroyed view
    // in the next test.
    ~ToolCommands() override {
        CDrawTool::SetCurrentView(nullptr);
        CDrawTool::ClearRegistry();
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
    StakeOut* stakeOut;
};

TEST_F(ToolCommands, EachCommandMakesItsToolCurrentWithItsOption) {
    // The last column tells whether the tool at work is set aside to resume later. It does not
    // follow from the tool id: 57607 selects the zoom tool without suspending, while 34187 and
    // 35226 suspend for tool 15.
    const struct {
        int command, tool, option;
        bool suspends;
    } cases[] = {{6042, 0, 0, false},   {6802, 1, 0, false},   {6058, 4, 0, false},     {6045, 5, 0, false},
                 {6704, 15, 0, false},  {34187, 15, 19, true}, {35226, 15, 28, true},   {6868, 18, 0, false},
                 {6048, 100, 0, false}, {6431, 102, 3, false}, {34664, 102, 12, false}, {6057, 101, 0, true},
                 {6053, 101, 3, true},  {6054, 101, 4, true},  {6073, 101, 5, true},    {6074, 101, 6, true},
                 {34161, 101, 3, true}, {818, 101, 3, true},   {34168, 101, 4, true},   {34162, 101, 5, true},
                 {820, 101, 5, true},   {34169, 101, 6, true}, {57607, 101, 11, false}};
    for (const auto& c : cases) {
        // A line is being drawn when the command comes.
        CDrawTool::SelectTool(0, 0);
        CDrawTool::State().suspendedId = -1;
        EXPECT_TRUE(view.OnCommand(c.command)) << c.command;
        EXPECT_EQ(CDrawTool::GetCurrentId(), c.tool) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
        // The suspended tool is the line, id 0; -1 means nothing is waiting.
        EXPECT_EQ(CDrawTool::State().suspendedId, c.suspends ? 0 : -1) << c.command;
        if (c.suspends && c.tool == CDrawTool::kZoom) {
            CDrawTool::EndTool();
            EXPECT_EQ(CDrawTool::GetCurrentId(), 0) << c.command << ": the line resumes";
        }
    }
}

TEST_F(ToolCommands, TheCentredZoomTwiceGoesBackToTheSelectionTool) {
    for (int command : {6075, 825}) {
        CDrawTool::SelectTool(CDrawTool::kSelection, 0);
        view.OnCommand(command);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kZoom) << command;
        EXPECT_EQ(CDrawTool::State().option, 1) << command;
        // The second press finds the zoom tool already current with option 1 and leaves it, where
        // the first press had entered it.
        view.OnCommand(command);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << command;
    }
}

TEST_F(ToolCommands, StakeOutCommandsRunInTheFieldViewOnly) {
    const struct { int command, option; } cases[] = {{34294, 2}, {4429, 10}, {34278, 11}};
    for (const auto& c : cases) {
        CDrawTool::SelectTool(CDrawTool::kSelection, 0);
        // Outside the field view (3) the command still counts as handled, but the tool must not
        // change.
        view.m_nGenreVue = 0;
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection) << c.command;
        view.m_nGenreVue = 3;
        // The counter runs on through the three commands, so each one is compared with its own
        // starting value.
        const int resets = stakeOut->resets;
        view.OnCommand(c.command);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kLocal) << c.command;
        EXPECT_EQ(CDrawTool::State().option, c.option) << c.command;
        EXPECT_EQ(stakeOut->resets, resets + 1) << c.command;
    }
}

TEST_F(ToolCommands, TheSelectedBlockOrLineIsStakedOutAtItsPoint) {
    doc.OnNewDocument();
    auto altOwned = std::make_unique<XInsert>();
    auto* withAlt = altOwned.get();
    withAlt->m_insertion[0] = 10, withAlt->m_insertion[1] = 20;
    auto attrib = std::make_unique<XAttrib>();
    // The ALT text supplies the height: the block inserted at (10, 20) is staked out at z 12.5.
    // The block without attributes keeps z 0.
    attrib->m_tag = "ALT";
    attrib->m_text = "12.5";
    withAlt->AddAttribute(std::move(attrib));
    auto plainOwned = std::make_unique<XInsert>();
    auto* plain = plainOwned.get();
    plain->m_insertion[0] = 1;
    auto lineOwned = std::make_unique<XLine>();
    auto* line = lineOwned.get();
    // The ends differ in x, so the expected point (3, 4, 5) shows that the first end is used and
    // not the second.
    line->m_x1 = 3, line->m_y1 = 4, line->m_z1 = 5, line->m_x2 = 9;
    const struct {
        XEntity* entity;
        std::array<double, 3> at;
    } cases[] = {{withAlt, {10, 20, 12.5}}, {plain, {1, 0, 0}}, {line, {3, 4, 5}}};
    doc.AddEntity(std::move(altOwned));
    doc.AddEntity(std::move(plainOwned));
    doc.AddEntity(std::move(lineOwned));
    for (const auto& c : cases) {
        doc.ClearSelection();
        doc.AddToSelection(c.entity, nullptr, false, 0);
        // Another tool is current beforehand, so the return to the selection tool checked below is
        // the command's doing.
        CDrawTool::SelectTool(0, 0);
        view.OnCommand(34895);
        // Stops here if nothing was recorded, since back() on an empty vector is undefined.
        ASSERT_FALSE(stakeOut->objects.empty());
        EXPECT_EQ(stakeOut->objects.back(), c.entity);
        EXPECT_EQ(stakeOut->picked, c.at);
        EXPECT_EQ(doc.GetSelection().GetCount(), 0);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    }
}

TEST(DisplayAngle, TheSegmentAtTheCurrentVertexIsShownUpright) {
    XPolyline line;
    line.AddVertex(std::make_unique<XVertex>(0, 0, 0));
    line.AddVertex(std::make_unique<XVertex>(10, 0, 0));  // east
    line.AddVertex(std::make_unique<XVertex>(10, 10, 0)); // then north
    // Vertices count from 1, and the rotation is the segment's direction less a quarter turn: east
    // gives 0 - pi/2, north gives pi/2 - pi/2 = 0. The last vertex has no segment after it and
    // uses the one before; 0 and 4 are out of range.
    const struct {
        int vertex;
        bool found;
        double radians;
    } cases[] = {{1, true, -M_PI / 2}, {2, true, 0}, {3, true, 0}, {0, false, 0}, {4, false, 0}};
    for (const auto& c : cases) {
        double radians = 99;
        EXPECT_EQ(CCadView::SegmentDisplayRotation(line, c.vertex, radians), c.found) << c.vertex;
        if (c.found) EXPECT_NEAR(radians, c.radians, 1e-12) << c.vertex;
    }
}

TEST(OperatorHandles, TheRingAboveTheNodeOpensZAndAHandleItsOperator) {
    CodeVertexEdit edit;
    edit.position[0] = 100, edit.position[1] = 200;
    edit.handleSize = 2;
    // Handle 3 (P, sign 0) a square east of the node, beyond the ring.
    XPolyline& p = edit.handles[2];
    for (const auto& corner : {std::array<double, 2>{103, 199}, {105, 199}, {105, 201}, {103, 201}})
        p.AddVertex(std::make_unique<XVertex>(corner[0], corner[1], 0));
    p.SetClosed(true);
    // At 1.5 from the node the ring answers 4963 on its upper half and -1 on its lower half. Up
    // follows the display: turned by pi/2, the upper half lies to the west, at x 98.5. A point 0.2
    // from the node is too close for the ring, and x 110 is beyond both ring and square, so both
    // give 0.
    const struct {
        double x, y, rotation;
        int op, sign;
    } cases[] = {{100, 201.5, 0, 4963, 0},       {100, 198.5, 0, -1, 0}, {101.5, 200, M_PI / 2, -1, 0},
                 {98.5, 200, M_PI / 2, 4963, 0}, {104, 200, 0, 2205, 0}, {110, 200, 0, 0, 0},
                 {100.2, 200, 0, 0, 0}};
    for (const auto& c : cases) {
        const double world[3] = {c.x, c.y, 0};
        // Starts at a value no case expects, so the function must write the sign even when nothing
        // is hit.
        int sign = 7;
        EXPECT_EQ(CCadView::OperatorHandleAt(edit, world, c.rotation, sign), c.op) << c.x << " " << c.y;
        EXPECT_EQ(sign, c.sign) << c.x << " " << c.y;
    }
}

} // namespace
