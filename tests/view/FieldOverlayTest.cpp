// The field overlay's frame and small layers, drawn alone into the recording
// painter: a 400 x 300 plan view of 2 pixels a metre about (1000, 2000), so
// that a pixel is 0.5 m and the eye rectangle is (-100, -75)-(100, 75).
#include "tests/common/ImageDrawer.h"
#include "view/XFieldOverlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using kst::test::ImageDrawer;
using platform::drawing::Point3d;
using Prim = ImageDrawer::Primitive;

const Point3d kCentre(1000, 2000, 0);

struct Overlay : ::testing::Test {
    Overlay() : drawer(400, 300, 2, kCentre, 0x202020) {
        kst::test::EnsureGuiApplication();
        in.hasViewer = true;
        in.background = 0x202020;
        in.scaleBar = false;
    }
    XOverlayFrame Frame() {
        XOverlayFrame f;
        EXPECT_TRUE(BuildOverlayFrame(drawer, in, f));
        return f;
    }
    // The eye box of a primitive's points.
    static std::array<double, 4> Box(const Prim& p) {
        std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
        for (const Point3d& q : p.points) {
            b[0] = std::min(b[0], q.x() - kCentre.x()), b[1] = std::min(b[1], q.y() - kCentre.y());
            b[2] = std::max(b[2], q.x() - kCentre.x()), b[3] = std::max(b[3], q.y() - kCentre.y());
        }
        return b;
    }
    ImageDrawer drawer;
    XOverlayInputs in;
};

TEST_F(Overlay, WithoutADrawingViewNothingIsDrawn) {
    in.hasViewer = false;
    in.scaleBar = true;
    in.ntripThread = true;
    XSnapPointList two{{1000, 2000, 0, 1}, {1010, 2000, 0, 6}};
    in.candidates = &two;
    DrawFieldOverlay(drawer, in);
    EXPECT_TRUE(drawer.Primitives().empty());
}

TEST_F(Overlay, FrameColoursAndMargins) {
    XOverlayFrame f = Frame();
    EXPECT_EQ(f.contrast, 0xDFDFDFu);
    EXPECT_DOUBLE_EQ(f.p, 0.5);
    EXPECT_DOUBLE_EQ(f.w, 200);
    EXPECT_DOUBLE_EQ(f.h, 150);
    EXPECT_NEAR(f.top, 18, 1e-9);
    in.drawingState = 3, in.mode = 5;
    EXPECT_NEAR(Frame().top, 86, 1e-9);
    in.mode = 4;
    EXPECT_NEAR(Frame().top, 18, 1e-9);
}

// The dialog takes its side of the rectangle by its corner and orientation;
// a docking pane takes nothing.
TEST_F(Overlay, TheMeasureDialogTakesItsSide) {
    struct Case {
        int corner;
        bool vertical;
        double ll[2], ur[2];
    } cases[] = {{0, true, {-50, -75}, {100, 75}},
                 {3, true, {-100, -75}, {50, 75}},
                 {1, false, {-100, -75}, {100, 55}},
                 {2, false, {-100, -55}, {100, 75}}};
    in.measure = {true, 100, 40, 0, false};
    for (const Case& c : cases) {
        in.measure.corner = c.corner, in.measure.vertical = c.vertical;
        const XOverlayFrame f = Frame();
        EXPECT_DOUBLE_EQ(f.ll.x(), c.ll[0]) << c.corner;
        EXPECT_DOUBLE_EQ(f.ll.y(), c.ll[1]) << c.corner;
        EXPECT_DOUBLE_EQ(f.ur.x(), c.ur[0]) << c.corner;
        EXPECT_DOUBLE_EQ(f.ur.y(), c.ur[1]) << c.corner;
    }
    in.measurePaneMode = true;
    EXPECT_DOUBLE_EQ(Frame().ur.y(), 75);
}

// Docked across the top right, the dialog leaves the scale bar at the
// bottom left: its left side and its base stay near the window's corner.
TEST_F(Overlay, ScaleBarWithItsLengthAndWeights) {
    in.scaleBar = true;
    in.font.face = "Arial";
    in.measure = {true, 100, 40, 1, false};
    DrawFieldOverlay(drawer, in);
    ASSERT_EQ(drawer.Primitives().size(), 2u);
    const Prim& bar = drawer.Primitives()[0];
    const auto b = Box(bar);
    EXPECT_DOUBLE_EQ(b[0], -100 + 10);
    EXPECT_DOUBLE_EQ(b[2], -100 + 30);
    EXPECT_DOUBLE_EQ(b[1], -75 + 130.0 / 20);
    EXPECT_DOUBLE_EQ(b[3] - b[1], 130.0 / 80);
    EXPECT_EQ(bar.color, 0xDFDFDFu);
    EXPECT_EQ(bar.lineWeight, 40);
    const Prim& label = drawer.Primitives()[1];
    EXPECT_EQ(label.text, "20.00m");
    EXPECT_EQ(label.lineWeight, ImageDrawer::kLineWeightDefault);
    EXPECT_NEAR(label.points[0].y() - kCentre.y(), -75 + 130.0 / 20 + 130.0 / 40, 1e-9);
}

// DGN drawings draw every layer at weight 5, none at 40.
TEST_F(Overlay, DgnDrawsEveryLayerAtWeightFive) {
    in.dwgMode = false;
    in.scaleBar = true;
    in.ntripThread = true;
    XSnapPointList two{{1000, 2000, 0, 1}, {1010, 2000, 0, 6}};
    in.candidates = &two;
    XCodeVertexPick pick;
    pick.active = true;
    pick.vertices = {{1000, 2000, 0, 1}};
    in.vertexPick = &pick;
    DrawFieldOverlay(drawer, in);
    ASSERT_GT(drawer.Primitives().size(), 8u);
    for (const Prim& p : drawer.Primitives())
        EXPECT_EQ(p.lineWeight, 5) << p.kind;
}

TEST_F(Overlay, CorrectionBarEmptiesInTenSeconds) {
    in.ntripThread = true;
    const XOverlayFrame f = Frame();
    struct Case {
        std::uint64_t last, now;
        double fill; // fraction filled, -1 for the outline alone
    } cases[] = {{100000, 100000, 1},  {100000, 105000, 0.5}, {100000, 110000, -1},
                 {100000, 150000, -1}, {100000, 99000, -1},   {0, 5000, -1}};
    for (const Case& c : cases) {
        drawer.Clear();
        in.lastCorrectionTicks = c.last, in.nowTicks = c.now;
        DrawCorrectionAgeBar(f, in);
        const auto& prims = drawer.Primitives();
        ASSERT_EQ(prims.size(), c.fill < 0 ? 1u : 2u) << c.now;
        const auto outline = Box(prims[0]);
        EXPECT_FALSE(prims[0].fill);
        EXPECT_DOUBLE_EQ(outline[0], -90);
        EXPECT_DOUBLE_EQ(outline[2] - outline[0], 20);
        EXPECT_DOUBLE_EQ(outline[1], -75 + 150.0 / 40);
        EXPECT_DOUBLE_EQ(outline[3] - outline[1], 150.0 / 160);
        if (c.fill < 0) continue;
        EXPECT_TRUE(prims[1].fill);
        EXPECT_EQ(prims[1].color, static_cast<std::uint32_t>(XOverlayFrame::kMagenta));
        const auto bar = Box(prims[1]);
        EXPECT_NEAR(bar[2] - bar[0], 20 * c.fill, 1e-9) << c.now;
    }
    in.ntripThread = false;
    drawer.Clear();
    DrawCorrectionAgeBar(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
}

// One candidate asks nothing; an end point is a square doubled one pixel
// out, a middle a triangle doubled, each magenta with index 6.
TEST_F(Overlay, PickCandidates) {
    const XOverlayFrame f = Frame();
    XSnapPointList list{{1010, 2020, 0, 1}};
    in.candidates = &list;
    DrawPickCandidates(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
    list.push_back({XSnapPoint::kNowhere, 0, 0, 1});
    list.push_back({990, 1990, 0, 6});
    DrawPickCandidates(f, in);
    const auto& prims = drawer.Primitives();
    ASSERT_EQ(prims.size(), 4u);
    const double s = 3; // 6 pixels
    const std::array<double, 4> square{10 - s, 20 - s, 10 + s, 20 + s},
        grown{10 - s - 0.5, 20 - s - 0.5, 10 + s + 0.5, 20 + s + 0.5},
        triangle{-10 - 1.2 * s, -10 - 0.6 * s, -10 + 1.2 * s, -10 + 1.4 * s},
        triangleOut{-10 - 1.2 * s - 0.5, -10 - 0.6 * s - 0.5, -10 + 1.2 * s + 0.5, -10 + 1.4 * s + 0.5};
    const std::array<double, 4>* expected[] = {&square, &grown, &triangle, &triangleOut};
    for (std::size_t i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(Box(prims[i])[k], (*expected[i])[k], 1e-9) << i << " " << k;
    EXPECT_EQ(prims[2].points.size(), 3u);
    for (const Prim& p : prims) {
        EXPECT_EQ(p.color, static_cast<std::uint32_t>(XOverlayFrame::kMagenta));
        EXPECT_EQ(p.colorIndex, 6);
        EXPECT_EQ(p.marker, -1);
        EXPECT_FALSE(p.fill);
        EXPECT_EQ(p.lineWeight, 40);
    }
    EXPECT_EQ(drawer.LineWeight(), ImageDrawer::kLineWeightDefault);
}

// The centre and tangent kinds draw circles in eye coordinates: their world
// centre is the candidate's.
TEST_F(Overlay, CirclesOfSnapKindsStandOnTheirPoint) {
    const XOverlayFrame f = Frame();
    const Point3d e = f.ToEye({1010, 2020, 0});
    DrawSnapSymbol(f, 7, e.x(), e.y(), 3);
    DrawSnapSymbol(f, 10, e.x(), e.y(), 3);
    const auto& prims = drawer.Primitives();
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].kind, Prim::kCircle);
    EXPECT_NEAR((prims[0].points[0] - Point3d(1010, 2020, 0)).norm(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(prims[0].radiusPixels, 1.4 * 3 * 2);
    EXPECT_DOUBLE_EQ(prims[1].radiusPixels, 3 * 2);
    EXPECT_DOUBLE_EQ(Box(prims[3])[1] - Box(prims[2])[1], 0.5);
}

// The vertex nearest the cursor is hovered when it lies within s (6 pixels,
// 3 m): a filled red disc of radius 3s, half transparent; farther, none.
TEST_F(Overlay, CodeToolVertexUnderTheCursor) {
    const XOverlayFrame f = Frame();
    XCodeVertexPick pick;
    pick.active = true;
    pick.vertices = {
        {1000, 2000, 0, 1}, {XSnapPoint::kNowhere, 0, 0, 1}, {1010, 2000, 0, 1}, {1000, 2000, 0, 1}};
    in.vertexPick = &pick;
    struct Case {
        double cursorX;
        int hovered;
    } cases[] = {{1003, 0}, {1003.01, -1}, {1008, 2}, {1013, 2}, {1013.5, -1}};
    for (const Case& c : cases) {
        drawer.Clear();
        pick.cursor[0] = c.cursorX, pick.cursor[1] = 2000;
        pick.hovered = 7;
        DrawCodeToolVertices(f, in);
        EXPECT_EQ(pick.hovered, c.hovered) << c.cursorX;
        const auto& prims = drawer.Primitives();
        ASSERT_EQ(prims.size(), c.hovered < 0 ? 6u : 7u) << c.cursorX;
        if (c.hovered < 0) continue;
        const Prim& disc = prims.back();
        EXPECT_EQ(disc.kind, Prim::kCircle);
        EXPECT_TRUE(disc.fill);
        EXPECT_EQ(disc.alpha, 50);
        EXPECT_EQ(disc.color, static_cast<std::uint32_t>(XOverlayFrame::kRed));
        EXPECT_DOUBLE_EQ(disc.radiusPixels, 3 * 3 * 2);
        EXPECT_DOUBLE_EQ(disc.points[0].x(), pick.vertices[c.hovered].x);
    }
    EXPECT_EQ(drawer.Transparency(), 255);
    EXPECT_FALSE(drawer.Fill());
    pick.active = false;
    pick.hovered = 2;
    drawer.Clear();
    DrawCodeToolVertices(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
    EXPECT_EQ(pick.hovered, 2);
}

} // namespace
