// The field overlay's frame and small layers, drawn alone into the recording
// painter: a 400 x 300 plan view of 2 pixels a metre about (1000, 2000), so
// that a pixel is 0.5 m and the eye rectangle is (-100, -75)-(100, 75).
#include "codification/objects/CCodeVertex.h"
#include "document/CKestDoc.h"
#include "fieldbook/CPolygonalSegment.h"
#include "platform/drawing/GsDevice.h"
#include "tests/common/ImageDrawer.h"
#include "tests/document/FakeAppServices.h"
#include "view/CCadView.h"
#include "view/COperatorSelector.h"
#include "view/XFieldOverlay.h"

#include <numbers>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using kst::test::ImageDrawer;
using platform::drawing::Point3d;
using Prim = ImageDrawer::Primitive;

// World position of the view's centre. The view has neither rotation nor a scale in its eye
// coordinates, so world minus kCentre gives the eye coordinates the layers are laid out in: (1010,
// 2020) is eye (10, 20).
const Point3d kCentre(1000, 2000, 0);

// The common ground of the drawing tests: a recording painter and a set of inputs with a viewer
// present and the scale bar off, so that a test switches on just the layers it wants to count. The
// background given to the painter and the one in the inputs are the same, as the contrast colour
// is taken from the latter.
struct Overlay : ::testing::Test {
    Overlay() : drawer(400, 300, 2, kCentre, 0x202020) {
        kst::test::EnsureGuiApplication();
        in.hasViewer = true;
        in.background = 0x202020;
        in.scaleBar = false;
    }
    // Builds the frame from the inputs as they stand at the call. Margins depend on the drawing
    // state, the mode and the measure dialog, so a test that changes one of these has to call it
    // again; a frame already held keeps its old values.
    XOverlayFrame Frame() {
        XOverlayFrame f;
        EXPECT_TRUE(BuildOverlayFrame(drawer, in, f));
        return f;
    }
    // The eye box of a primitive's points.
    static std::array<double, 4> Box(const Prim& p) {
        // The box starts inside out, so the first point sets all four sides; a primitive without
        // points would return it that way. A circle is recorded by its centre, so its box shows
        // where it stands and says nothing of its radius.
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
    // The scale bar, the correction bar and two candidates are all asked for below, so an empty
    // recording can come only from the missing viewer.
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
    // Each channel of the ground is complemented: 0xFF - 0x20 = 0xDF.
    EXPECT_EQ(f.contrast, 0xDFDFDFu);
    // p is the size of a pixel in eye units, 1 / 2 = 0.5, which makes the 400 x 300 pixels a
    // rectangle of 200 by 150.
    EXPECT_DOUBLE_EQ(f.p, 0.5);
    EXPECT_DOUBLE_EQ(f.w, 200);
    EXPECT_DOUBLE_EQ(f.h, 150);
    EXPECT_NEAR(f.top, 18, 1e-9);
    // State 3 with mode 5 is the stake-out, which needs the deeper top margin for its numbers and
    // arrows. The state stays 3 when the mode goes to 4 below, so the return to 18 shows that the
    // state alone does not deepen it.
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
    // The dialog is 100 x 40 pixels, 50 x 20 m. Upright it takes its width from the left or right:
    // -100 + 50 = -50 for corner 0. Lying it takes its height from the top or bottom: 75 - 20 = 55
    // for corner 1.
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
    // A lying dialog at corner 1 takes 20 m off the top, so the frame's height is 150 - 20 = 130.
    // The bar's heights below are fractions of that 130, while its base is still counted from -75.
    in.measure = {true, 100, 40, 1, false};
    DrawFieldOverlay(drawer, in);
    ASSERT_EQ(drawer.Primitives().size(), 2u);
    const Prim& bar = drawer.Primitives()[0];
    const auto b = Box(bar);
    // The bar begins 5 % of the 200 m width in from the left and is 20 m long, which is the length
    // its label gives.
    EXPECT_DOUBLE_EQ(b[0], -100 + 10);
    EXPECT_DOUBLE_EQ(b[2], -100 + 30);
    // Base 6.5 m above the bottom, thickness 1.625 m; the label's point lies another 3.25 m up, at
    // -75 + 9.75 = -65.25.
    EXPECT_DOUBLE_EQ(b[1], -75 + 130.0 / 20);
    EXPECT_DOUBLE_EQ(b[3] - b[1], 130.0 / 80);
    EXPECT_EQ(bar.color, 0xDFDFDFu);
    EXPECT_EQ(bar.lineWeight, 40);
    const Prim& label = drawer.Primitives()[1];
    EXPECT_EQ(label.text, "20.00m");
    // The heavy weight of 40 is for the bar alone: it must be put back before the label is
    // written.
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
    // The count guards the loop after it, which would pass on an empty recording and would prove
    // little if one of the layers were absent.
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
    // Ticks are milliseconds: 5000 of 10000 gone leaves half the bar. At 10000 it is empty, and it
    // stays so for longer ages. A clock behind the last correction (99000) counts as empty instead
    // of wrapping round in the unsigned subtraction, and a last tick of 0 means no correction yet,
    // though just 5000 have passed.
    for (const Case& c : cases) {
        drawer.Clear();
        in.lastCorrectionTicks = c.last, in.nowTicks = c.now;
        DrawCorrectionAgeBar(f, in);
        const auto& prims = drawer.Primitives();
        ASSERT_EQ(prims.size(), c.fill < 0 ? 1u : 2u) << c.now;
        const auto outline = Box(prims[0]);
        EXPECT_FALSE(prims[0].fill);
        // The outline has the same place in each case, 5 % of the width in, 10 % wide, 3.75 m up
        // and 0.9375 m high; what changes with age is the filled part, for example 10 m of the 20
        // at half.
        EXPECT_DOUBLE_EQ(outline[0], -90);
        EXPECT_DOUBLE_EQ(outline[2] - outline[0], 20);
        EXPECT_DOUBLE_EQ(outline[1], -75 + 150.0 / 40);
        EXPECT_DOUBLE_EQ(outline[3] - outline[1], 150.0 / 160);
        if (c.fill < 0) continue;
        EXPECT_TRUE(prims[1].fill);
        // The enumerator is cast to the recorded colour's unsigned type so that both sides of the
        // comparison have the same signedness.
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
    // The inputs hold a pointer to the list, so the candidates pushed further down are seen
    // without setting it again.
    in.candidates = &list;
    DrawPickCandidates(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
    // A candidate whose x is kNowhere holds no point and is skipped: three entries, two of them
    // drawn twice, make the four primitives.
    list.push_back({XSnapPoint::kNowhere, 0, 0, 1});
    list.push_back({990, 1990, 0, 6});
    DrawPickCandidates(f, in);
    const auto& prims = drawer.Primitives();
    ASSERT_EQ(prims.size(), 4u);
    // Six pixels of 0.5 m. The square about (10, 20) therefore runs from (7, 17) to (13, 23), and
    // the triangle about (-10, -10) from (-13.6, -11.8) to (-6.4, -5.8); the doubled shapes are
    // 0.5 m larger on each side.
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
    // The layer raises the painter's weight to 40 and must put the default back, or whatever is
    // drawn next would inherit it.
    EXPECT_EQ(drawer.LineWeight(), ImageDrawer::kLineWeightDefault);
}

// The centre and tangent kinds draw circles in eye coordinates: their world
// centre is the candidate's.
TEST_F(Overlay, CirclesOfSnapKindsStandOnTheirPoint) {
    const XOverlayFrame f = Frame();
    // DrawSnapSymbol takes its place in eye coordinates, here (10, 20). The recorded centre is
    // back in world coordinates, so the check below fails if the conversion is left out or done
    // twice.
    const Point3d e = f.ToEye({1010, 2020, 0});
    DrawSnapSymbol(f, 7, e.x(), e.y(), 3);
    DrawSnapSymbol(f, 10, e.x(), e.y(), 3);
    const auto& prims = drawer.Primitives();
    ASSERT_EQ(prims.size(), 4u);
    EXPECT_EQ(prims[0].kind, Prim::kCircle);
    EXPECT_NEAR((prims[0].points[0] - Point3d(1010, 2020, 0)).norm(), 0, 1e-9);
    // The recorder keeps a circle's radius in pixels, so metres are doubled: 1.4 x 3 m gives 8.4
    // pixels for kind 7, and 3 m gives 6 for kind 10.
    EXPECT_DOUBLE_EQ(prims[0].radiusPixels, 1.4 * 3 * 2);
    EXPECT_DOUBLE_EQ(prims[1].radiusPixels, 3 * 2);
    // The last two primitives are the same mark one pixel, 0.5 m, apart: the doubling that
    // thickens it.
    EXPECT_DOUBLE_EQ(Box(prims[3])[1] - Box(prims[2])[1], 0.5);
}

// The vertex nearest the cursor is hovered when it lies within s (6 pixels,
// 3 m): a filled red disc of radius 3s, half transparent; farther, none.
TEST_F(Overlay, CodeToolVertexUnderTheCursor) {
    const XOverlayFrame f = Frame();
    XCodeVertexPick pick;
    pick.active = true;
    // Vertices 0 and 3 coincide, so the cases near x = 1000 also settle ties: the first one found
    // keeps the hover. Vertex 1 is nowhere and is passed over, which leaves three vertices drawn
    // twice, six primitives, and the disc as a seventh.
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
        // A value that fits no vertex, so that the expected -1 has to be written by the draw and
        // cannot be left over from the case before.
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
        // Three times s is 9 m, 18 pixels.
        EXPECT_DOUBLE_EQ(disc.radiusPixels, 3 * 3 * 2);
        EXPECT_DOUBLE_EQ(disc.points[0].x(), pick.vertices[c.hovered].x);
    }
    // The disc needs fill and half transparency; both are put back after it, since the layers
    // share one painter.
    EXPECT_EQ(drawer.Transparency(), 255);
    EXPECT_FALSE(drawer.Fill());
    // With the tool inactive the layer returns before it touches the pick: the hovered index keeps
    // its 2 and is not reset to -1.
    pick.active = false;
    pick.hovered = 2;
    drawer.Clear();
    DrawCodeToolVertices(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
    EXPECT_EQ(pick.hovered, 2);
}

// The panel's labels, in order: the texts at the label column.
std::vector<std::string> Labels(const ImageDrawer& drawer) {
    // Labels start 1.2 m in from the left edge and values 12 m in, so the x coordinate alone tells
    // them apart. The order of the result is the order of drawing, top row first.
    std::vector<std::string> out;
    for (const Prim& p : drawer.Primitives())
        if (p.kind == Prim::kText && std::abs(p.points[0].x() - kCentre.x() - (-100 + 1.2)) < 1e-9)
            out.push_back(p.text);
    return out;
}

// Finds the first text equal to the label and returns the text drawn straight after it, provided
// both stand on the same line. A label without a value is followed by a primitive on the next
// line, or by none, and gives "?".
std::string ValueOf(const ImageDrawer& drawer, const std::string& label) {
    const auto& prims = drawer.Primitives();
    for (std::size_t i = 0; i + 1 < prims.size(); ++i)
        if (prims[i].kind == Prim::kText && prims[i].text == label &&
            std::abs(prims[i + 1].points[0].y() - prims[i].points[0].y()) < 1e-9)
            return prims[i + 1].text;
    return "?";
}

// Adds a running link and one measurement to the overlay inputs. The slope distance 5 and
// horizontal distance 4 are chosen so that the height difference comes out whole: the root of 25 -
// 16 is 3.
struct Panel : Overlay {
    Panel() {
        in.panel.linkThread = true;
        auto& m = in.panel.last;
        m.satellites = 14, m.hpos = 0.012, m.vpos = 0.02, m.x = 1000.5, m.y = 2000.25, m.z = 101.125;
        m.dsp = 5, m.dh = 4;
    }
};

// The default words (GPS 7, Station 24, Coordonnees 12) on a receiver and
// on a total station, one line each from the top margin down.
TEST_F(Panel, RowsOfTheDefaultWords) {
    const XOverlayFrame f = Frame();
    struct Case {
        bool gnss;
        double depth;
        std::vector<std::string> labels;
    } cases[] = {{true, 0, {"nbSat", "HPOS", "VPOS", "Z"}},
                 {true, 1.5, {"nbSat", "HPOS", "VPOS", "Z", "Prof"}},
                 {false, 1.5, {"Dh", "dZ", "Z", "Prof"}}};
    // Bit 8 of the default coordinate word is set in each case, yet the "Prof" row appears just
    // when the depth is not 0. The switch from receiver to total station replaces the satellite
    // and precision rows with "Dh" and "dZ".
    for (const Case& c : cases) {
        drawer.Clear();
        in.panel.gnss = c.gnss;
        in.panel.last.depth = c.depth;
        // The return value is where the next line would go. The first row is at 75 - 18 = 57 and
        // each takes 6 m, so four rows return 33 and five return 27.
        const double after = DrawInstrumentPanel(f, in);
        EXPECT_EQ(Labels(drawer), c.labels);
        EXPECT_DOUBLE_EQ(after, 57 - 6.0 * c.labels.size());
    }
    // Numbers are padded on the left to a fixed width, so the columns hold still while the values
    // change; the spaces are part of the expected text.
    EXPECT_EQ(ValueOf(drawer, "Dh"), "   4.000");
    EXPECT_EQ(ValueOf(drawer, "dZ"), "   3.000");
    EXPECT_EQ(ValueOf(drawer, "Z"), " 101.125");
    EXPECT_EQ(ValueOf(drawer, "Prof"), "     1.500");
    const Prim& first = drawer.Primitives()[0];
    EXPECT_DOUBLE_EQ(first.points[0].y() - kCentre.y(), 75 - 18);
    EXPECT_EQ(first.color, 0xDFDFDFu);
    EXPECT_DOUBLE_EQ(drawer.Primitives()[1].points[0].x() - kCentre.x(), -100 + 12);
}

TEST_F(Panel, CorrectionLinesAndRowsSwitchedOff) {
    const XOverlayFrame f = Frame();
    struct Case {
        double geoid;
        bool xy;
        double z;
        bool plane;
        std::vector<std::string> labels;
    } cases[] = {{0, true, 0, false, {"Calibration XY"}},
                 {0, false, 0.2, false, {"Calibration Z"}},
                 {0, true, 0.2, false, {"Calibration XYZ"}},
                 {0.5, false, 0, true, {"Offset géoïde", "Lambert 93"}},
                 {0, false, 0, false, {}}};
    // With the rows off, what remains is the correction lines, each a single text without a value;
    // that is why the number of primitives equals the number of labels.
    in.panel.rowsOn = false;
    in.panel.planeName = "Lambert 93";
    for (const Case& c : cases) {
        drawer.Clear();
        // A plan calibration and a height calibration share one line, whose ending says which are
        // in force: XY, Z or XYZ. A height calibration or geoid offset of 0 counts as none.
        in.panel.geoidOffset = c.geoid, in.panel.xyCalibration = c.xy, in.panel.zCalibration = c.z;
        // The plane's name is set for all the cases, so it is hasPlane that decides whether its
        // line is shown.
        in.panel.hasPlane = c.plane;
        DrawInstrumentPanel(f, in);
        EXPECT_EQ(Labels(drawer), c.labels);
        EXPECT_EQ(drawer.Primitives().size(), c.labels.size());
    }
}

// Every row of its bit, the station's name only with a station (its line
// kept), a slope distance shorter than the horizontal one giving 0.
TEST_F(Panel, EveryRowAndItsFormat) {
    const XOverlayFrame f = Frame();
    // 31 sets five bits and the coordinate word six, and the eleven rows expected are one for
    // each. Bits 8 and 64 are left out, so neither "Prof" nor "Dist" appears.
    in.panel.stationBits = 31;
    in.panel.coordinateBits = 1 | 2 | 4 | 16 | 32 | 256;
    in.panel.pointNumber = "P12";
    in.panel.prismHeight = 1.8;
    // The slope distance 3.999 is less than the horizontal 4, so the difference of their squares
    // is about -0.008. Its square root would be no number; the row must show 0.000.
    in.panel.last.az = 123.45678, in.panel.last.dz = 99.5, in.panel.last.dsp = 3.999;
    DrawInstrumentPanel(f, in);
    EXPECT_EQ(Labels(drawer),
              (std::vector<std::string>{"St", "No", "Hp", "Az", "Dz", "Dsp", "Dh", "dZ", "X", "Y", "Z"}));
    EXPECT_EQ(ValueOf(drawer, "No"), "P12");
    EXPECT_EQ(ValueOf(drawer, "Hp"), "1.800");
    EXPECT_EQ(ValueOf(drawer, "Az"), "123.4568");
    EXPECT_EQ(ValueOf(drawer, "dZ"), "   0.000");
    EXPECT_EQ(ValueOf(drawer, "X"), "  1000.500");
    // The "St" label is drawn without a name beside it, so the next text is one line lower and
    // ValueOf finds no value.
    EXPECT_EQ(ValueOf(drawer, "St"), "?");
    drawer.Clear();
    in.panel.hasStation = true, in.panel.stationName = "S1";
    // 63 switches on all six receiver rows, among them the age, which is written with two
    // decimals.
    in.panel.gnss = true, in.panel.gpsBits = 63;
    in.panel.last.age = 1.234;
    DrawInstrumentPanel(f, in);
    EXPECT_EQ(ValueOf(drawer, "St"), "S1");
    EXPECT_EQ(ValueOf(drawer, "nbSat"), "      14");
    EXPECT_EQ(ValueOf(drawer, "Age"), "1.23");
}

// A limit of 0 with bit 7: the first distance above it alerts once, with
// its excess; the next repaints stay silent until it has fallen back.
TEST_F(Panel, TheDistanceAlertsOncePerCrossing) {
    // The positions lie 3, 3.5, 0, 0 and 3 m from the start. The first goes above the limit and
    // alerts, 3.5 is still the same crossing, 0 rearms the alert, and the last 3 alerts again.
    const XOverlayFrame f = Frame();
    in.panel.coordinateBits = 64 | 128;
    in.panel.hasStart = true;
    in.panel.start[0] = 997.5, in.panel.start[1] = 2004.25;
    bool raised = false;
    std::vector<double> alerts;
    // The flag lives outside the panel because it has to last from one repaint to the next; the
    // draw itself sets it when it alerts and clears it when the distance has come back.
    in.panel.alertRaised = &raised;
    in.panel.alert = [&](double excess) { alerts.push_back(excess); };
    const double xs[] = {1000.5, 1001, 997.5, 997.5, 1000.5};
    for (double x : xs) {
        in.panel.last.x = x, in.panel.last.y = 2004.25;
        DrawInstrumentPanel(f, in);
    }
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_DOUBLE_EQ(alerts[0], 3);
    EXPECT_DOUBLE_EQ(alerts[1], 3);
    // The recording is not cleared between the repaints, so ValueOf reads the row of the first
    // one, at 3 m.
    EXPECT_EQ(ValueOf(drawer, "Dist"), "     3.000");
    // Without bit 7, or with no object to measure from, nothing sounds.
    in.panel.coordinateBits = 64;
    // Lowered by hand, so that the silence that follows is due to the missing bit and not to an
    // alert already raised.
    raised = false;
    DrawInstrumentPanel(f, in);
    in.panel.coordinateBits = 64 | 128;
    in.panel.hasStart = false;
    DrawInstrumentPanel(f, in);
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_FALSE(raised);
}

TEST(StakeOutText, NumbersKeepEveryDigit) {
    // The text is six characters wide and drops the sign, as the arrows show the direction. Below
    // 100 it has three decimals, from 100 on none; a number longer than six characters is written
    // whole, not cut, and a stale one becomes six dashes.
    struct Case {
        double v;
        bool fresh;
        const char* text;
    } cases[] = {{12.3456, true, "12.346"}, {-0.0042, true, " 0.004"},  {150.2, true, "   150"},
                 {-100, true, "   100"},    {1234567, true, "1234567"}, {12.3456, false, "------"}};
    for (const Case& c : cases)
        EXPECT_EQ(StakeOutNumber(c.v, c.fresh), c.text) << c.v;
}

TEST(StakeOutText, SpokenGuidance) {
    // A positive lateral offset is spoken as right, a negative longitudinal one as forward. A part
    // no larger than the tolerance is left out, 0.05 itself included, so two small parts give an
    // empty sentence. Centimetres are cut, not rounded: 0.107 is spoken as 10.
    struct Case {
        double lateral, longitudinal;
        const char* sentence;
    } cases[] = {{0.25, -1.30, "Droite 25, Avant 1 mètres 30"},
                 {0.40, 0, "Droite 40"},
                 {0, 2.25, "Arrière 2 mètres 25"},
                 {-0.107, 0.01, "Gauche 10"},
                 {0.05, -0.05, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(StakeOutSentence(c.lateral, c.longitudinal, 0.05), c.sentence) << c.lateral;
}

// Staking out the target (1030, 2000) from a rod at (1000, 2000): a
// four-pixel arrow image of each kind, a frame of 400 x 300 pixels.
struct StakeOut : Overlay {
    StakeOut() {
        in.panel.linkThread = true;
        // Without the panel's rows the first three recorded texts are the stake-out numbers, which
        // the tests below pick by index.
        in.panel.rowsOn = false;
        in.drawingState = 3, in.mode = 5;
        so.clientWidth = 400, so.clientHeight = 300;
        so.hasTarget = true;
        so.target[0] = 1030, so.target[1] = 2000, so.target[2] = 0;
        so.measured[0] = 1000, so.measured[1] = 2000;
        // The layer writes through this pointer, so the offsets outlast a repaint and can still be
        // shown when the next measurement is stale.
        so.offsets = offsets;
        // Stands in for the computation: when not fresh it returns false and leaves the offsets as
        // they were. The lambdas here capture the fixture and the inputs point at its members, so
        // it must not be copied or moved.
        so.compute = [this](double o[3]) {
            if (!fresh) return false;
            std::copy(next, next + 3, o);
            return true;
        };
        for (int i = 0; i < 6; ++i) {
            images[i] = QImage(4, 6, QImage::Format_ARGB32);
            // The blue differs by one from image to image, so a pixel read back from the drawing
            // tells which of the six was used.
            images[i].fill(QColor(0, 0, 255 - i));
            so.arrows[i] = &images[i];
        }
        so.voice = true;
        so.announceTolerance = 0.1, so.modifier = 0.5;
        so.announced = &announced;
        so.speak = [this](const std::string& t) { spoken.push_back(t); };
        so.isSpeaking = [this] { return speaking; };
        // The acceptance test is a callback, separate from the announcing tolerance set above: one
        // colours the rings, the other belongs to the voice.
        so.accepts = [](double d) { return d <= 0.02; };
        so.setRibbonButton = [this](int id, const std::string& t) {
            buttons.push_back(std::to_string(id) + " " + t);
        };
    }
    std::vector<const Prim*> Of(Prim::Kind kind) const {
        std::vector<const Prim*> out;
        for (const Prim& p : drawer.Primitives())
            if (p.kind == kind) out.push_back(&p);
        return out;
    }
    // Repaints the whole overlay with new offsets. The arguments come in the order of the offsets
    // array, longitudinal first, whereas StakeOutSentence takes the lateral one first.
    void Draw(double longitudinal, double lateral, double vertical) {
        next[0] = longitudinal, next[1] = lateral, next[2] = vertical;
        drawer.Clear();
        DrawFieldOverlay(drawer, in);
    }
    // A short name for the stake-out part of the inputs. The Overlay base is built first, so the
    // reference has something to bind to.
    XOverlayInputs::StakeOut& so = in.stakeOut;
    double offsets[3] = {0, 0, 0}, next[3] = {0, 0, 0};
    bool fresh = true, announced = false, speaking = false;
    QImage images[6];
    std::vector<std::string> spoken, buttons;
};

TEST_F(StakeOut, NumbersArrowsAndTheApproach) {
    Draw(-1.3, 0, 0.25);
    const auto texts = Of(Prim::kText);
    ASSERT_GE(texts.size(), 3u);
    // The numbers are recorded as longitudinal, height, lateral, which is not the order of the
    // offsets array: the 0.25 given as third argument is the second text.
    EXPECT_EQ(texts[0]->text, " 1.300");
    EXPECT_EQ(texts[1]->text, " 0.250");
    EXPECT_EQ(texts[2]->text, " 0.000");
    // Backwards is up, the height up, a lateral of 0 to the right.
    const auto pictures = Of(Prim::kImage);
    ASSERT_EQ(pictures.size(), 3u);
    auto imageOf = [&](const Prim* p) {
        // The image's blue tells which (255 - index); the corner is one pixel in.
        const QPointF at = drawer.Screen(p->points[0]);
        return 255 -
               drawer.Image().pixelColor(static_cast<int>(at.x()) + 1, static_cast<int>(at.y()) - 2).blue();
    };
    EXPECT_EQ(imageOf(pictures[0]), XOverlayInputs::StakeOut::kUp);
    EXPECT_EQ(imageOf(pictures[1]), XOverlayInputs::StakeOut::kZUp);
    EXPECT_EQ(imageOf(pictures[2]), XOverlayInputs::StakeOut::kRight);
    // One image pixel a screen pixel.
    EXPECT_NEAR((pictures[0]->points[1] - pictures[0]->points[0]).norm(), 4 * 0.5, 1e-9);
    // The approach arrow: seven points, its tip on the target, its length written.
    const auto areas = Of(Prim::kPolygon);
    // The arrow runs from the measured (1000, 2000) to the target (1030, 2000), so the length
    // beside it is 30.000; its text is the last one drawn.
    ASSERT_EQ(areas.size(), 1u);
    ASSERT_EQ(areas[0]->points.size(), 7u);
    EXPECT_NEAR((areas[0]->points[4] - Point3d(1030, 2000, 0)).norm(), 0, 1e-9);
    EXPECT_EQ(areas[0]->color, 0xDFDFDFu);
    EXPECT_EQ(texts.back()->text, "30.000");
    EXPECT_EQ(drawer.LineWeight(), ImageDrawer::kLineWeightDefault);

    // A stale measurement: dashes, the last offsets' marks, no arrow; a
    // missing image draws no arrow and the numbers stay.
    fresh = false;
    so.arrows[XOverlayInputs::StakeOut::kUp] = nullptr;
    // The fives must not appear anywhere: the computation refuses them, and the offsets stay at
    // -1.3, 0 and 0.25. Their marks would be the same three arrows as before, and with the up
    // image gone two are left.
    Draw(5, 5, 5);
    EXPECT_EQ(Of(Prim::kText)[0]->text, "------");
    EXPECT_EQ(Of(Prim::kText)[2]->text, "------");
    EXPECT_TRUE(Of(Prim::kPolygon).empty());
    EXPECT_EQ(Of(Prim::kImage).size(), 2u);
    EXPECT_DOUBLE_EQ(offsets[0], -1.3);
}

// Inside the tolerance the rings and ticks are green, the rest not.
TEST_F(StakeOut, RingsTurnGreenWhenAccepted) {
    for (double lateral : {0.5, 0.01}) {
        // With 0.01 both ways the rod is about 0.014 m from the target, inside the accepted 0.02;
        // with a lateral 0.5 it is far outside.
        Draw(0.01, lateral, 0);
        const auto rings = Of(Prim::kCircle);
        ASSERT_EQ(rings.size(), 2u);
        const std::uint32_t expected = lateral < 0.1 ? XOverlayFrame::kGreen : 0xDFDFDFu;
        EXPECT_EQ(rings[0]->color, expected);
        // The ring radii are fractions of the 200 m width: 12.5 m or 25 pixels, and 3.33 m or
        // about 6.7 pixels.
        EXPECT_DOUBLE_EQ(rings[0]->radiusPixels, 200.0 / 16 * 2);
        EXPECT_DOUBLE_EQ(rings[1]->radiusPixels, 200.0 / 60 * 2);
        EXPECT_EQ(Of(Prim::kPolygon)[0]->color, 0xDFDFDFu);
        EXPECT_EQ(Of(Prim::kText)[0]->color, 0xDFDFDFu);
    }
}

// The voice speaks when idle; "Implantation" once per arrival.
TEST_F(StakeOut, ImplantationIsSpokenOncePerArrival) {
    // The first repaint guides, the second arrives, and the third is still there, so nothing is
    // repeated. The fourth falls while the voice is busy and is dropped, not queued; the fifth
    // says the same offset. The sixth is a new arrival, as the rod had left in between, and 1000 m
    // in the last gives no sentence.
    Draw(-1.3, 0.25, 0);
    Draw(0.01, 0.02, 0);
    Draw(0.01, 0.01, 0);
    speaking = true;
    Draw(2.25, 0, 0);
    speaking = false;
    Draw(2.25, 0, 0);
    Draw(0, 0, 0);
    Draw(1000, 0, 0);
    EXPECT_EQ(spoken, (std::vector<std::string>{"Droite 25, Avant 1 mètres 30", "Implantation",
                                                "Arrière 2 mètres 25", "Implantation"}));
}

TEST_F(StakeOut, RecordLinesAndRibbonButtons) {
    so.hasPointName = true, so.pointName = "P7";
    so.altitudeMode = 2, so.outsideDtm = true;
    so.hasRecord = true;
    auto& r = so.record;
    r.kind = 10;
    r.p2[0] = 1020, r.p2[1] = 1990;
    r.p1[0] = 1020, r.p1[1] = 2010;
    // The scale flag with a scale of 2 changes what is written: the lateral offset is divided, 4 /
    // 2 = 2.000 m, and the slope multiplied, 2 % x 2 = 4.00 %. The chainage is left alone.
    r.lateralOffset = 4, r.slope = 0.02, r.chainage = 12.5;
    r.scaleFlag = true, r.scale = 2;
    int drawn = 0;
    r.draw = [&](platform::drawing::ViewportDrawer&) { ++drawn; };
    Draw(0.5, 0.5, 0);
    std::vector<std::string> texts;
    for (const Prim* p : Of(Prim::kText))
        texts.push_back(p->text);
    const std::vector<std::string> column{"Point: P7", "Ref alti: MNT", "Point hors MNT",      "Dep=2.000 m",
                                          "p=4.00%",   "PK=12.500",     " 2.00 4.00% PK=12.50"};
    ASSERT_GE(texts.size(), 3 + column.size());
    // The first three texts are the offsets' numbers, so the column starts at the fourth.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 3, texts.begin() + 3 + column.size()), column);
    EXPECT_EQ(drawn, 1);
    // Right-aligned: a line's start is its character count of text sizes
    // left of the margin (ur.x less a quarter of the stake-out top margin).
    const Prim* first = Of(Prim::kText)[3];
    // "Point: P7" has 9 characters of 0.6 x 6 = 3.6 m. From the margin at 100 - 21.5 = 78.5 the
    // line starts at 78.5 - 32.4 = 46.1.
    EXPECT_NEAR(first->points[0].x() - kCentre.x(), 100 - 86.0 / 4 - 9 * 0.6 * 6, 1e-9);
    struct Case {
        int kind;
        const char* first;
        const char* last;
    } cases[] = {{5, "34261 Seg Prev", "34264 Seg Suiv"},
                 {0, "34261 &Premier", "34264 &Dernier..."},
                 {10, "34261 &Premier", "34264 &Dernier..."}};
    for (const Case& c : cases) {
        // Draw clears the recording but not the buttons, which are told their texts at each
        // repaint; without this the texts of earlier cases would pile up.
        buttons.clear();
        r.kind = c.kind;
        Draw(0.5, 0.5, 0);
        EXPECT_EQ(buttons, (std::vector<std::string>{c.first, c.last})) << c.kind;
    }
    // Without a target the ribbon is still told, nothing drawn.
    so.hasTarget = false;
    buttons.clear();
    Draw(0.5, 0.5, 0);
    EXPECT_TRUE(Of(Prim::kCircle).empty());
    EXPECT_EQ(buttons.size(), 2u);
}

// Legs from (1000, 2000) eastwards; a pixel is 0.5 m, so 50 pixels 25 m.
struct Legs : Overlay {
    // Adds a leg at the front, so the list runs from the latest leg to the oldest. The list takes
    // ownership, and the reference returned is to the leg it now holds, for tests that change it
    // afterwards.
    CPolygonalSegment& Leg(double length, int forward, int back) {
        auto leg = std::make_unique<CPolygonalSegment>();
        leg->m_p1[0] = 1000, leg->m_p1[1] = 2000;
        leg->m_p2[0] = 1000 + length, leg->m_p2[1] = 2000;
        leg->m_nForward = forward, leg->m_nReverse = back;
        return *list.AddFront(std::move(leg));
    }
    CPolygonalSegmentList list;
};

TEST_F(Legs, ShortLegsAndArrowheads) {
    in.legs = &list;
    // A leg of 0.05 mm has no usable direction and is left out entirely, line included.
    Leg(0.00005, 1, 1);
    // At 40 pixels the leg is too short on the screen for arrowheads, though it is measured both
    // ways; the 30 m leg after it is 60 pixels and gets one, for its forward measurements.
    Leg(20, 1, 1); // 40 pixels
    CPolygonalSegment& known = Leg(30, 2, 0);
    known.m_bKnownPlan2 = true;
    const XOverlayFrame f = Frame();
    DrawTraverseLegs(f, in);
    const auto& prims = drawer.Primitives();
    // In list order: the latest leg first, its head, then the 40-pixel leg alone.
    ASSERT_EQ(prims.size(), 3u);
    EXPECT_EQ(prims[0].kind, Prim::kPolyline);
    EXPECT_EQ(prims[0].color, 0xDFDFDFu);
    const Prim& head = prims[1];
    EXPECT_EQ(head.kind, Prim::kPolygon);
    EXPECT_TRUE(head.fill);
    // The head takes its own colour from what is known of the far point, here its plan position,
    // while the line keeps the contrast colour.
    EXPECT_EQ(head.color, 0xFF7D00u);
    ASSERT_EQ(head.points.size(), 3u);
    // The base of the head is 20 m along the 30 m leg, 5 m to either side, and the tip 25 m along,
    // so the head stops short of the point itself.
    EXPECT_NEAR(head.points[0].x(), 1020, 1e-9);
    EXPECT_NEAR(head.points[0].y(), 2000 - 5, 1e-9);
    EXPECT_NEAR(head.points[2].x(), 1025, 1e-9); // pointing to B
    EXPECT_EQ(prims[2].kind, Prim::kPolyline);
    EXPECT_NEAR(prims[2].points[1].x(), 1020, 1e-9);
    // Out of tolerance is red, a leg to a point magenta; switched off, none.
    known.m_bOutOfTolerance = true;
    // Index 1 is the 20 m leg, since the latest leg is at 0. Its line is the third primitive,
    // after the line and head of the first.
    list.at(1)->m_nKind = CPolygonalSegment::kStationToPoint;
    drawer.Clear();
    DrawTraverseLegs(f, in);
    EXPECT_EQ(drawer.Primitives()[0].color, static_cast<std::uint32_t>(XOverlayFrame::kRed));
    EXPECT_EQ(drawer.Primitives()[2].color, static_cast<std::uint32_t>(XOverlayFrame::kMagenta));
    in.legsOn = false;
    drawer.Clear();
    DrawTraverseLegs(f, in);
    EXPECT_TRUE(drawer.Primitives().empty());
}

TEST(OperatorPalette, CellLabels) {
    struct Case {
        int cell;
        double value;
        const char* label;
    } cases[] = {{0, 0.25, "A25"}, {1, 0.25, "A-"}, {0, -0.10, "A+"}, {1, -0.10, "A-10"},
                 {2, -0.5, "D50"}, {3, -0.5, "G"},  {2, 0, "D"},      {3, 0.3, "G30"},
                 {4, 0.2, "X20"},  {5, 0.2, "X-"},  {6, -0.4, "P+"},  {7, -0.4, "P-40"}};
    for (const Case& c : cases)
        EXPECT_EQ(OperatorCellLabel(c.cell, c.value), c.label) << c.cell << " " << c.value;
}

// The cells' tips point the ways their operators move the node.
TEST(OperatorPalette, CellsPointTheirWays) {
    CCodeVertex node;
    COperatorSelector palette;
    palette.m_pVertex = &node;
    palette.m_position = {10, 20, 0};
    palette.m_bSightingCells = palette.m_bObjectCells = true;
    // The sighting points up the y axis and the object along x. A lies along the sighting and G to
    // its left; P lies along the object and X square to it, to its left.
    palette.m_dSightingDirection = std::numbers::pi / 2;
    palette.m_dObjectDirection = 0;
    // The size 3 sets the reach of the tips: 6 m for the sighting cells, 9 m for the object cells.
    // The cells are computed here and kept, so a change of position, direction or flags shows only
    // after another Layout.
    palette.Layout(3);
    auto tip = [&](int cell) { return palette.m_cells[cell][2] - palette.m_position; };
    using S = COperatorSelector;
    EXPECT_NEAR((tip(S::kAPlus) - Point3d(0, 6, 0)).norm(), 0, 1e-9);
    EXPECT_NEAR((tip(S::kAMinus) - Point3d(0, -6, 0)).norm(), 0, 1e-9);
    EXPECT_NEAR((tip(S::kG) - Point3d(-6, 0, 0)).norm(), 0, 1e-9);
    EXPECT_NEAR((tip(S::kXPlus) - Point3d(0, 9, 0)).norm(), 0, 1e-9);
    EXPECT_NEAR((tip(S::kPPlus) - Point3d(9, 0, 0)).norm(), 0, 1e-9);
    // Mirroring and reversing turn the object cells' tips round by half a turn, so that each still
    // points the way its operator moves the node.
    palette.m_bMirroredX = palette.m_bReversedP = true;
    palette.Layout(3);
    EXPECT_NEAR((tip(S::kXPlus) - Point3d(0, -9, 0)).norm(), 0, 1e-9);
    EXPECT_NEAR((tip(S::kPPlus) - Point3d(-9, 0, 0)).norm(), 0, 1e-9);
    // Three kinds of answer: a cell's index, kCellCount for the middle of the palette at the node,
    // and -1 for a point outside it.
    EXPECT_EQ(palette.HitTest(Point3d(10, 20 + 5, 0)), S::kAPlus);
    EXPECT_EQ(palette.HitTest(Point3d(10.5, 20, 0)), S::kCellCount);
    EXPECT_EQ(palette.HitTest(Point3d(30, 20, 0)), -1);
    // A tap opens the keypad on its cell; a changed node is let go, to be
    // taken again at the next draw.
    int edited = -1;
    // The comma stores the cell and then returns true, the answer for a node that was changed; it
    // is this answer that makes the palette let go of its node.
    palette.m_editOperator = [&](CCodeVertex&, int cell) { return edited = cell, true; };
    EXPECT_TRUE(palette.OnClick(Point3d(10, 20 + 5, 0)));
    EXPECT_EQ(edited, S::kAPlus);
    EXPECT_EQ(palette.m_pVertex, nullptr);
    // Without its sighting cells the palette keeps four.
    palette.m_pVertex = &node;
    palette.m_bSightingCells = false;
    palette.Layout(3);
    // Cells that are switched off are emptied, not left with their old outline, so they can
    // neither be drawn nor hit.
    EXPECT_TRUE(palette.m_cells[S::kAPlus].empty());
    EXPECT_EQ(palette.m_cells[S::kXPlus].size(), 5u);
    // A node of no object changes nothing; none clears.
    palette.SetVertex(&node, nullptr);
    EXPECT_EQ(palette.m_pVertex, &node);
    EXPECT_FALSE(palette.m_bSightingCells);
    palette.SetVertex(nullptr, nullptr);
    EXPECT_EQ(palette.m_pVertex, nullptr);
}

TEST_F(Overlay, PaletteCellsRingAndLabels) {
    CCodeVertex node;
    COperatorSelector palette;
    palette.m_pVertex = &node;
    palette.m_position = kCentre;
    palette.m_bSightingCells = palette.m_bObjectCells = true;
    // Just A and Z carry a value, so their labels have numbers and the rest stay bare. The
    // negative 0.1 keeps its sign in "Z-10", while the positive 0.25 is written "A25".
    palette.m_dA = 0.25, palette.m_dZ = -0.1;
    in.palette = &palette;
    in.paletteVertex = &node;
    DrawOperatorPalette(Frame(), in);
    std::vector<std::string> texts;
    int areas = 0, rings = 0;
    for (const Prim& p : drawer.Primitives()) {
        if (p.kind == Prim::kText) texts.push_back(p.text);
        if (p.kind == Prim::kPolygon) {
            ++areas;
            EXPECT_EQ(p.alpha, 50);
        }
        if (p.kind == Prim::kCircle) ++rings;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"A25", "A-", "D", "G", "X+", "X-", "P+", "P-", "Z-10", "&"}));
    EXPECT_EQ(areas, 8 + 2);
    EXPECT_EQ(rings, 2);
    EXPECT_DOUBLE_EQ(palette.m_dRadius, 30);
    EXPECT_EQ(drawer.Transparency(), 255);
    // No single coded object selected: the palette is cleared, nothing drawn.
    in.paletteVertex = nullptr;
    drawer.Clear();
    DrawOperatorPalette(Frame(), in);
    EXPECT_EQ(palette.m_pVertex, nullptr);
    EXPECT_TRUE(drawer.Primitives().empty());
}

// The whole overlay through the drawing device's own painter, as the view
// shows it: 800 x 600 pixels of 2 pixels a metre about (1000, 2000) on a
// dark ground; the pictures go beside the test program.
struct DeviceOverlay : platform::drawing::GsDrawable {
    void Draw(platform::drawing::ViewportDrawer& drawer) const override { DrawFieldOverlay(drawer, *in); }
    XOverlayInputs* in = nullptr;
};

TEST(FieldOverlayPictures, StakeOutDwgAndDgn) {
    kst::test::EnsureGuiApplication();
    platform::drawing::GsDevice device(nullptr);
    device.SetBackgroundColor(0x202020);
    device.SetOutputRect(0, 0, 800, 600);
    // 400 x 300 m on 800 x 600 pixels, 2 pixels a metre.
    device.ActiveView().SetView({1000, 2000, 100}, {1000, 2000, 0}, {0, 1, 0}, 400, 300);
    QImage arrow(24, 32, QImage::Format_ARGB32);
    arrow.fill(QColor(255, 200, 0));
    CPolygonalSegmentList legs;
    // Four legs side by side, each 40 m wide and rising 10 m more than the last. The reverse
    // measurements and the known flags vary with the index, so the picture shows legs in several
    // states.
    for (int i = 0; i < 4; ++i) {
        auto leg = std::make_unique<CPolygonalSegment>();
        leg->m_p1[0] = 900 + 40 * i, leg->m_p1[1] = 1950;
        leg->m_p2[0] = 940 + 40 * i, leg->m_p2[1] = 1960 + 10 * i;
        leg->m_nForward = 1, leg->m_nReverse = i % 2;
        leg->m_bKnownPlan2 = i > 0, leg->m_bKnownHeight2 = i > 1;
        legs.AddFront(std::move(leg));
    }
    CCodeVertex node;
    COperatorSelector palette;
    palette.m_pVertex = &node;
    palette.m_position = {1060, 1960, 0};
    palette.m_bSightingCells = palette.m_bObjectCells = true;
    palette.m_dA = 0.25, palette.m_dDG = -0.5;
    XSnapPointList candidates{{950, 2050, 0, 1}, {960, 2050, 0, 6}, {970, 2050, 0, 7}};

    XOverlayInputs in;
    in.hasViewer = true;
    in.background = 0x202020;
    in.ntripThread = true;
    // 5000 of the 10000 milliseconds have passed, so the correction bar is half full, which the
    // pixel check below relies on.
    in.nowTicks = 105000, in.lastCorrectionTicks = 100000;
    in.candidates = &candidates;
    in.legs = &legs;
    in.palette = &palette;
    in.paletteVertex = &node;
    in.panel.linkThread = true;
    in.panel.gnss = true;
    // Filled by position, so it depends on the order in which the measurement's members are
    // declared: the fifth to seventh values are the coordinates and the last is the 14 satellites.
    in.panel.last = {0, 0, 0, 0, 1012.5, 1995.25, 101.2, 0.8, 1.2, 0.012, 0.02, 1, 0, 14};
    in.panel.zCalibration = 0.1;
    DeviceOverlay overlay;
    overlay.in = &in;
    device.AddOverlay(&overlay);
    auto shot = [&](const char* name) {
        QImage image(800, 600, QImage::Format_RGB32);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is saved and returned.
            QPainter painter(&image);
            // The inputs change between shots without the device being told, so it is asked for a
            // new picture before each update.
            device.InvalidatePicture();
            device.Update(painter);
        }
        image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/" + name));
        return image;
    };
    // The correction bar half full: magenta over its left half, ground on the right.
    auto corrected = [](const QImage& image) {
        // x0 = 5 % of the width, y0 = 2.5 % of the height up from the bottom.
        const int y = 600 - static_cast<int>(600 * (1.0 / 40 + 1.0 / 320));
        return image.pixelColor(40 + 20, y) == QColor(255, 0, 255) &&
               image.pixelColor(40 + 70, y) != QColor(255, 0, 255);
    };
    const QImage dwg = shot("field-overlay-dwg.png");
    EXPECT_TRUE(corrected(dwg));

    // Turns the stake-out on for the second picture; the layers of the first stay switched on.
    in.drawingState = 3, in.mode = 5;
    auto& so = in.stakeOut;
    so.clientWidth = 800, so.clientHeight = 600;
    so.hasTarget = true;
    so.target[0] = 1040, so.target[1] = 2030;
    so.measured[0] = 1012.5, so.measured[1] = 1995.25;
    double offsets[3] = {0, 0, 0};
    so.offsets = offsets;
    so.compute = [](double o[3]) {
        o[0] = -1.3, o[1] = 0.25, o[2] = -0.042;
        return true;
    };
    // One picture serves for the six directions, so the search below finds an arrow whichever way
    // it points.
    for (auto& a : so.arrows)
        a = &arrow;
    so.hasPointName = true, so.pointName = "P12";
    so.altitudeMode = 1, so.referenceAltitude = 101.5;
    const QImage stakeOut = shot("field-overlay-stakeout.png");
    // The up arrow's picture stands right of the longitudinal number.
    bool arrowSeen = false;
    for (int x = 0; x < 200 && !arrowSeen; ++x)
        for (int y = 0; y < 120 && !arrowSeen; ++y)
            arrowSeen = stakeOut.pixelColor(x, y) == QColor(255, 200, 0);
    EXPECT_TRUE(arrowSeen);

    in.dwgMode = false;
    // Leaves the stake-out again, so the third picture has the layers of the first one in DGN
    // weights, with the correction bar in the same place.
    in.drawingState = 0;
    const QImage dgn = shot("field-overlay-dgn.png");
    EXPECT_TRUE(corrected(dgn));
    // The overlay was declared after the device and is destroyed before it, so it is taken off the
    // device while it still exists.
    device.EraseOverlay(&overlay);
}

// The drawing view hands the stake-out layer the main frame's ribbon, whose
// two record buttons it names.
TEST(FieldOverlayInputs, TheStakeOutNamesTheRibbonsButtons) {
    // Built before the document and the view, so it is there when they are made and goes after
    // them.
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    XOverlayInputs in;
    view.GatherOverlayInputs(in);
    // Fatal on purpose: calling an empty std::function would throw instead of giving a plain
    // failure.
    ASSERT_TRUE(in.stakeOut.setRibbonButton);
    // The callback reaches the application's services, where the fake records each text under its
    // button's number.
    in.stakeOut.setRibbonButton(34261, "Seg Prev");
    in.stakeOut.setRibbonButton(34264, "Seg Suiv");
    EXPECT_EQ(app.buttonTexts[34261], "Seg Prev");
    EXPECT_EQ(app.buttonTexts[34264], "Seg Suiv");
}

} // namespace
