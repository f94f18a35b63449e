/*
 * Checks XChaise, an entity made of two 3D points and a bearing, with settings that place an extra
 * marker point beyond the line or beside it. The tests build boards through one helper, edit or
 * query them, and compare the results with figures that can be worked out by hand. Boards handed
 * to a FakeDocument are owned by it; the others are held by the test. The drawing tests replace
 * the device with recorders of lines, pens and texts, or paint a real image and sample its pixels.
 * They change the shared display settings, which their fixture puts back after each test.
 */
#include "entities/XChaise.h"
#include "EntityFixture.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsertPlacement.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "geodesy/XCoord.h"
#include "platform/archive/Archive.h"
#include "tests/entities/RecordingDevice.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

using kst::test::FakeDocument;

namespace {

// The caller owns the board unless it passes it on to a document. The fields are written directly,
// so UpdateExtents has to follow: it derives both the box and the bearing from the two points.
XChaise* Board(double x1, double y1, double z1, double x2, double y2, double z2) {
    auto* board = new XChaise();
    board->m_start[0] = x1, board->m_start[1] = y1, board->m_start[2] = z1;
    board->m_end[0] = x2, board->m_end[1] = y2, board->m_end[2] = z2;
    board->UpdateExtents();
    return board;
}

// The texts and pens of a draw, the lines in device pixels.
class TextDevice : public XDeviceContext {
public:
    bool IsPrinting() const override { return false; }
    // Hands back the pen that was selected before, which the drawing code needs in order to
    // restore it at the end.
    XPen SelectPen(const XPen& p) override { return std::exchange(pen, p); }
    void SetTextColor(std::uint32_t) override {}
    // The colour is copied at the moment of drawing, since the pen may be another one by the time
    // the test looks at the line.
    void DrawLine(XDevicePoint a, XDevicePoint b) override { lines.push_back({a, b, pen.color}); }
    void DrawPolyline(const std::vector<XDevicePoint>&) override {}
    void FillRect(const XDeviceRect&, std::uint32_t) override {}
    void FrameRect(const XDeviceRect&) override {}
    void DrawText(int, int, const std::string& t, int) override { texts.push_back(t); }
    // A fixed 6 pixels per character keeps label placement independent of the fonts installed.
    int TextWidth(const std::string& t) const override { return int(t.size()) * 6; }

    struct Line {
        XDevicePoint a, b;
        std::uint32_t color;
    };
    // A pen unlike those a board draws with, so that finding it again after Draw proves that it
    // was put back.
    XPen pen{XPen::kDot, 3, 0x123456, {}, false};
    std::vector<Line> lines;
    std::vector<std::string> texts;
};

// Records the segments and pens of a vector output, and any text.
class SegmentsDevice : public kst::test::RecordingDevice {
public:
    // Starts without a pen, so a null pen after a drawing shows that the previous state came back.
    SegmentsDevice() { pen.reset(); }
    void DrawLine(const double a[3], const double b[3]) override {
        // Colour 1 marks a segment drawn with no pen selected; it equals neither kRed nor
        // kMagenta, so such a segment fails the colour checks.
        segments.push_back(
            {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, pen ? kst::test::Recorded(pen).color : 1u});
    }
    void DrawTextAt(const double[3], const std::string&, float) override { ++texts; }

    struct Segment {
        std::array<double, 3> a, b;
        std::uint32_t color;
    };
    std::vector<Segment> segments;
    int texts = 0;
};

// Restores the display settings that the drawing tests change.
class ChaiseDrawing : public ::testing::Test {
protected:
    // The marker size governs whether axes are drawn at the points, and the pen width how thick
    // the lines are, so both are fixed here for repeatable pictures.
    void SetUp() override {
        XDisplaySettings::Current().penWidth = 2;
        XDisplaySettings::Current().markerSize = 20;
    }
    void TearDown() override { XDisplaySettings::Current() = m_saved; }
    // Initialised when the fixture is constructed, before SetUp runs, so it holds the values from
    // before the test's changes.
    XDisplaySettings m_saved = XDisplaySettings::Current();
};

// Colours keep red in the lowest byte and blue in the third: 0x0000FF is pure red.
constexpr std::uint32_t kRed = 0x0000FF, kMagenta = 0xFF00FF;

} // namespace

// The prolongation starts from the second point, or from the first when it is negative, and its
// slope applies to the absolute length: -2 at 0.5 gives x = -2 and z = 10 + 1 = 11. In
// perpendicular mode the distance along the bearing is 5 + 2 * 10 = 25, the offset 1.5 goes to the
// left, and the height is 25 * 0.01 + 1.5 * 0.02 = 0.28.
TEST(XChaise, MarkerPointInBothModes) {
    struct Case {
        const char* name;
        double start[3], end[3];
        int directionMode, perpendicularMode;
        double bearing, extension, extensionSlope;
        double expected[3];
    };
    const Case cases[] = {
        {"after the second point", {0, 0, 10}, {10, 0, 10}, 0, 0, 0, 2, 0.5, {12, 0, 11}},
        {"before the first point", {0, 0, 10}, {10, 0, 10}, 0, 0, 0, -2, 0.5, {-2, 0, 11}},
        {"along the bearing", {0, 0, 0}, {0, 0, 0}, 1, 0, M_PI / 2, 3, 0, {0, 3, 0}},
        {"no prolongation: the second point", {1, 2, 3}, {4, 5, 6}, 0, 0, 0, 0, 0.5, {4, 5, 6}},
        {"no prolongation in direction mode: the first", {1, 2, 3}, {4, 5, 6}, 1, 0, 0, 0, 0.5, {1, 2, 3}},
        {"a perpendicular offset", {0, 0, 0}, {0, 0, 0}, 0, 1, 0, 0, 0, {25, 1.5, 0.28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<XChaise> board(
            Board(c.start[0], c.start[1], c.start[2], c.end[0], c.end[1], c.end[2]));
        board->m_directionMode = std::uint8_t(c.directionMode);
        board->m_perpendicularMode = std::uint8_t(c.perpendicularMode);
        // Coinciding points define no direction, so the case supplies the bearing; for the others
        // the one derived from the points must stay.
        if (c.start[0] == c.end[0] && c.start[1] == c.end[1]) board->m_bearing = c.bearing;
        board->m_extension = c.extension;
        board->m_extensionSlope = c.extensionSlope;
        // Set in every case although one alone is in perpendicular mode: the other expected points
        // hold only if these values are ignored there.
        board->m_chainageOrigin = 5, board->m_chainageStep = 10, board->m_offsetNumber = 2;
        board->m_perpendicularOffset = 1.5, board->m_slope = 0.01, board->m_crossSlope = 0.02;
        // A zero extension still succeeds, with the marker placed on one of the board's own
        // points.
        EXPECT_TRUE(board->ComputeMarkerPoint());
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(board->m_marker[i], c.expected[i], 1e-12) << i;
        // The extents take the marker in once it is computed.
        EXPECT_LE(board->m_extents.xmin, c.expected[0]);
        EXPECT_GE(board->m_extents.xmax, c.expected[0]);
        EXPECT_LE(board->m_extents.ymin, c.expected[1]);
        EXPECT_GE(board->m_extents.ymax, c.expected[1]);
        // The height is a sum of rounded products, so the box may fall short of the decimal value
        // by a rounding error.
        EXPECT_GE(board->m_extents.zmax, c.expected[2] - 1e-12);
    }
}

TEST(XChaise, BoxConstructorExtentsAndBearing) {
    FakeDocument doc;
    // The constructor takes its document from the current one, so this must come before the board
    // is made.
    XEntityDocument::SetCurrent(&doc);
    XChaise board(XEntityExtents{2, 3, 2, 7, 0, 0});
    EXPECT_EQ(board.m_nKind, 23);
    EXPECT_EQ(board.m_pDoc, &doc);
    EXPECT_EQ(std::string(board.GetRuntimeClass().m_name), "XChaise");
    EXPECT_DOUBLE_EQ(board.m_bearing, M_PI / 2);
    // A box without width is widened by 0.0001 on its upper side, while ymax stays exactly 7
    // because the points differ in y.
    EXPECT_DOUBLE_EQ(board.m_extents.xmax, 2.0001); // the points share x
    EXPECT_EQ(board.m_extents.ymax, 7);
    EXPECT_EQ(board.m_offsetNumber, 1);
    EXPECT_EQ(board.m_extensionSlopeIsRatio, 1);
    EXPECT_EQ(board.m_crossSlopeIsRatio, 1);
    EXPECT_EQ(board.GetVertex(2), (std::array<double, 3>{2, 7, 0}));

    // Coinciding points keep the last bearing and widen both ways.
    board.m_end[1] = 3;
    // Both points are now (2, 3), so y gets the same widening as x, and there is no direction from
    // which to derive a new bearing.
    board.UpdateExtents();
    EXPECT_DOUBLE_EQ(board.m_bearing, M_PI / 2);
    EXPECT_DOUBLE_EQ(board.m_extents.ymax, 3.0001);
    // A marker never computed stays out of the extents.
    board.m_marker[0] = board.m_marker[1] = 0;
    board.UpdateExtents();
    // Had the marker at (0, 0) been taken in, xmin would be 0.
    EXPECT_EQ(board.m_extents.xmin, 2);
    // The document is a local of this test; leaving it current would give later boards a dangling
    // pointer.
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XChaise, HorizontalCrossings) {
    std::unique_ptr<XChaise> board(Board(0, 0, 0, 10, 10, 10));
    std::vector<double> out;
    // With the last argument true the crossing is stored as x followed by y.
    ASSERT_EQ(board->IntersectHorizontal(5, out, true), 1);
    EXPECT_DOUBLE_EQ(out[0], 5);
    EXPECT_DOUBLE_EQ(out[1], 5);
    // With false only x is stored. The size of 1 below also shows that the call replaces what the
    // vector held from the previous one.
    EXPECT_EQ(board->IntersectHorizontal(0, out, false), 1); // the first end counts
    EXPECT_EQ(out.size(), 1u);
    // Counting one end and not the other means that two boards joined end to start give a single
    // crossing at the joint.
    EXPECT_EQ(board->IntersectHorizontal(10, out, true), 0); // the second does not
    std::unique_ptr<XChaise> level(Board(0, 3, 0, 10, 3, 0));
    // A level board lies along the tested line rather than crossing it, so it yields nothing, even
    // at its own y.
    EXPECT_EQ(level->IntersectHorizontal(3, out, true), 0);
    std::vector<XCoord> list;
    board->CollectHorizontalCrossings(2.5, list);
    level->CollectHorizontalCrossings(3, list);
    ASSERT_EQ(list.size(), 1u);
    // The height is interpolated too: a quarter of the way up from 0 to 10 is 2.5. The level board
    // has added no entry.
    EXPECT_EQ(list[0], XCoord(2.5, 2.5, 2.5));
}

TEST(XChaise, SplitOffsetExtendAndCopy) {
    FakeDocument doc;
    // The document takes ownership, which is why the raw pointer stays usable through the whole
    // test and is never deleted here.
    auto* board = doc.Add(Board(0, 0, 0, 10, 0, 10));
    board->m_extension = 4;
    double at[2] = {5, 0};
    // The original keeps the stretch from its start to the cut and a clone takes the rest; the cut
    // at x = 5 gets the height 5 by interpolation.
    board->SplitAt(at);
    ASSERT_EQ(doc.entities.size(), 2u);
    // The clone is placed at the front of the document's list, not at the back.
    auto* copy = dynamic_cast<XChaise*>(doc.entities.front().get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, board);
    EXPECT_EQ(board->m_end[0], 5);
    EXPECT_DOUBLE_EQ(board->m_end[2], 5);
    EXPECT_EQ(copy->m_start[0], 5);
    EXPECT_DOUBLE_EQ(copy->m_start[2], 5);
    EXPECT_EQ(copy->m_end[0], 10);
    EXPECT_EQ(copy->m_extension, 4); // a clone keeps the stake-out settings
    EXPECT_EQ(copy->m_pLayer, board->m_pLayer);
    double end[2] = {5, 0}, outside[2] = {20, 0};
    // After the first cut the board ends at (5, 0), so this point is its end and would leave a
    // piece of no length. A point off the board and a board that was never added to a document
    // change nothing either.
    board->SplitAt(end);
    board->SplitAt(outside);
    std::unique_ptr<XChaise> loose(Board(0, 0, 0, 10, 0, 0));
    double middle[2] = {5, 0};
    loose->SplitAt(middle);
    EXPECT_EQ(doc.entities.size(), 2u);
    EXPECT_EQ(loose->m_end[0], 10);

    const double onLine[2] = {2, 0}, left[2] = {0, 0};
    EXPECT_EQ(board->Offset(onLine, 0), nullptr);
    // The point lies on the line and so favours no side; the parallel goes to the left of the
    // direction of travel, which is y = +2 here. The heights are taken over unchanged.
    auto* parallel = static_cast<XChaise*>(board->Offset(left, 2));
    ASSERT_NE(parallel, nullptr);
    EXPECT_NEAR(parallel->m_start[1], 2, 1e-12);
    EXPECT_NEAR(parallel->m_end[1], 2, 1e-12);
    EXPECT_EQ(parallel->m_end[2], 5);
    EXPECT_EQ(parallel->m_extension, 0); // a new board, not a copy
    EXPECT_EQ(doc.entities.back().get(), parallel);

    auto* wall = doc.Add(new XLine(XEntityExtents{20, -5, 20, 5, 0, 0}, 0));
    double out[3];
    // Closer to the end (5, 0) than to the start, so it is the end that moves.
    const double nearEnd[2] = {4, 0};
    ASSERT_TRUE(board->ExtendToEntity(nearEnd, out, {wall}, 0));
    EXPECT_DOUBLE_EQ(board->m_end[0], 20);
    // The height follows the board's own slope: rising 5 over 5, it reaches 20 at x = 20.
    EXPECT_DOUBLE_EQ(board->m_end[2], 20);
    std::unique_ptr<XChaise> dot(Board(1, 1, 0, 1, 1, 0));
    // A board of no length has no direction in which to extend.
    EXPECT_FALSE(dot->ExtendToEntity(nearEnd, out, {wall}, 0));

    // The shift is the difference of the two points, (1, 100, 1), heights included: the end goes
    // from z = 20 to 21. The copy's box must be recomputed, or ymin would still be 0.
    const double from[3] = {0, 0, 0}, to[3] = {1, 100, 1};
    auto* moved = static_cast<XChaise*>(board->Copy(from, to));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_start[1], 100);
    EXPECT_EQ(moved->m_end[2], 21);
    EXPECT_EQ(moved->m_extents.ymin, 100);
}

// Each edit works on the result of the one before. The quarter turn about (1, 1) takes the end
// from (3, 1) to (1, 3), and doubling about the same centre puts it at y = 1 + 2 * 2 = 5 and z =
// 4.
TEST(XChaise, TurnsScalingsAndBlockPlacement) {
    std::unique_ptr<XChaise> board(Board(1, 1, 0, 3, 1, 2));
    board->m_marker[0] = 7;
    const double c[2] = {1, 1};
    board->Rotate2(c, M_PI / 2);
    EXPECT_NEAR(board->m_end[0], 1, 1e-12);
    EXPECT_NEAR(board->m_end[1], 3, 1e-12);
    EXPECT_NEAR(board->m_bearing, M_PI / 2, 1e-12);
    const double centre[3] = {1, 1, 0};
    board->Scale(centre, 2);
    EXPECT_NEAR(board->m_end[1], 5, 1e-12);
    EXPECT_EQ(board->m_end[2], 4);
    board->AddZ(1);
    EXPECT_EQ(board->m_start[2], 1);
    board->Flatten();
    EXPECT_EQ(board->m_end[2], 0);
    EXPECT_EQ(board->m_marker[0], 7); // the edits leave the marker where it was

    XInsertPlacement reference;
    // A scale this close to zero would collapse the block onto the insertion point.
    // TransformByInsert replaces it by 1 in the placement it is given, so the caller sees the
    // change.
    reference.scale[0] = 1e-6;
    reference.rotation = M_PI;
    reference.insertion[0] = 10;
    std::unique_ptr<XChaise> block(Board(1, 1, 1, 2, 1, 1));
    block->TransformByInsert(reference);
    EXPECT_EQ(reference.scale[0], 1.0);
    // The half turn takes (1, 1) to (-1, -1), and the insertion then adds 10 to x.
    EXPECT_NEAR(block->m_start[0], 9, 1e-12);
    EXPECT_NEAR(block->m_start[1], -1, 1e-12);
    EXPECT_NEAR(block->m_bearing, M_PI, 1e-12);
}

TEST(XChaise, RecordKeepsThePointsAndBearingOnly) {
    FakeDocument doc;
    std::unique_ptr<XChaise> board(Board(600100, 6800200, 51, 600110, 6800210, 52));
    board->m_directionMode = 1;
    board->m_extension = 2;
    board->m_offsetNumber = 4;
    board->ComputeMarkerPoint();
    platform::Archive common, out;
    // The base class part is written alone to learn its length, so the check below counts just
    // what XChaise adds: six coordinates and the bearing, 7 doubles of 8 bytes, 56 in all.
    board->XEntity::Serialize(common);
    board->Serialize(out);
    EXPECT_EQ(out.Bytes().size(), common.Bytes().size() + 56);

    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    XChaise back;
    back.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.m_start[0], 600100);
    EXPECT_EQ(back.m_end[2], 52);
    EXPECT_DOUBLE_EQ(back.m_bearing, M_PI / 4);
    // From here on the values are those of a newly made board, because the mode, the extension,
    // the offset number and the marker are not in the record.
    EXPECT_EQ(back.m_directionMode, 0);
    EXPECT_EQ(back.m_extension, 0);
    EXPECT_EQ(back.m_offsetNumber, 1);
    EXPECT_EQ(back.m_marker[0], 0);
    // The box stays at the site until a marker is computed again.
    EXPECT_EQ(back.m_extents.xmin, 600100);
    EXPECT_EQ(back.m_extents.ymin, 6800200);
    // With no extension the marker falls on the second point, so the box still ends at 600110.
    back.ComputeMarkerPoint();
    EXPECT_EQ(back.m_extents.xmax, 600110);

    // A record cut short raises the archive's error.
    platform::Archive cut(out.Bytes().substr(0, out.Bytes().size() - 4));
    cut.SetDocument(&doc);
    XChaise broken;
    // The last 8-byte value is only half there, and reading it must fail rather than leave a
    // made-up number.
    EXPECT_ANY_THROW(broken.Serialize(cut));
}

TEST(XChaise, PickingAndSelection) {
    FakeDocument doc;
    auto* board = doc.Add(Board(0, 0, 0, 10, 0, 5));
    XPlanView view(0, 0, 0.01, 100, 100);
    view.UseHitList(true);
    double hit[3];
    const double on[3] = {4, 0.05, 0}, off[3] = {4, 0.5, 0};
    // The answer is -2 for a hit along the line and 0 for a miss. The point is 0.05 away, within
    // the 0.2 tolerance, and the hit is its foot on the line with the height 5 * 4 / 10 = 2.
    ASSERT_EQ(board->HitTest(on, hit, 0.2, 0, &view), -2);
    EXPECT_NEAR(hit[0], 4, 1e-12);
    EXPECT_NEAR(hit[1], 0, 1e-12);
    EXPECT_NEAR(hit[2], 2, 1e-12);
    // Held by reference, so the loop further down sees the list as it is after being cleared and
    // refilled.
    const auto& candidates = view.GetHitList()->Candidates();
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].type, 0);
    EXPECT_EQ(candidates[0].p1[0], 0);
    EXPECT_EQ(candidates[0].p2[0], 10);
    EXPECT_EQ(candidates[0].p2[2], 5);
    EXPECT_NEAR(candidates[0].distance, 0.05, 1e-12);
    EXPECT_EQ(board->HitTest(off, hit, 0.2, 0, &view), 0);

    // A full list keeps its nearer candidates.
    view.GetHitList()->Clear();
    XHitCandidate near;
    near.distance = 0.01;
    for (int i = 0; i < XHitList::kMaxCandidates; ++i)
        view.GetHitList()->RecordHit(near);
    // The board at 0.05 is farther than the stored 0.01, so it gets no place in the list, yet the
    // hit is still reported to the caller.
    EXPECT_EQ(board->HitTest(on, hit, 0.2, 0, &view), -2);
    for (const auto& c : candidates)
        EXPECT_EQ(c.distance, 0.01);
    // Switching off the board's layer makes it impossible to pick, though it lies within
    // tolerance.
    doc.layers[1]->on = false;
    EXPECT_EQ(board->HitTest(on, hit, 0.2, 0, nullptr), 0);
    doc.layers[1]->on = true;

    std::unique_ptr<XChaise> diagonal(Board(0, 0, 0, 10, 10, 0));
    // The second rectangle overlaps the board's bounding box but stays under the diagonal, so the
    // test must go by the line itself and not by its box.
    const double crossed[4] = {4, 4, 6, 6}, beside[4] = {6, 0, 10, 3};
    EXPECT_TRUE(diagonal->IntersectsRect(crossed));
    EXPECT_FALSE(diagonal->IntersectsRect(beside));

    double x, y, bearing;
    ASSERT_TRUE(diagonal->GetNearestPoint(0, 5, 0, &x, &y, &bearing, 0));
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
}

TEST(XChaise, Measures) {
    // Chosen for whole lengths: 3 and 4 give 5 in plan, and 5 with the rise of 12 gives 13 along
    // the slope.
    std::unique_ptr<XChaise> board(Board(0, 0, 0, 3, 4, 12));
    XEntityMesures m;
    board->AccumulateMeasures(m);
    EXPECT_DOUBLE_EQ(m.m_sums[XEntityMesures::kLongueur], 5);
    EXPECT_DOUBLE_EQ(m.m_sums[XEntityMesures::kLongDroite], 5);
    EXPECT_DOUBLE_EQ(m.m_sums[XEntityMesures::kLongueurSp], 13);
    EXPECT_EQ(m.m_sums[XEntityMesures::kNombre], 1);
    EXPECT_EQ(m.m_sums[XEntityMesures::kVertexCount], 2);
    EXPECT_DOUBLE_EQ(m.m_sums[XEntityMesures::kDirection], std::atan2(4, 3));
}

// A level line shows its length alone, a rising one adds the slope: 1 / 12.345 is 8.10%. A
// prolongation gets a label of its own, and an offset shows the distance along the line (5 + 2 *
// 10), the offset and the cross slope.
TEST_F(ChaiseDrawing, LabelsOfTheLineAndItsStretches) {
    struct Case {
        const char* name;
        double z2;
        int perpendicular;
        double extension;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"level", 0, 0, 0, {" 12.35"}},
        {"rising", 1, 0, 0, {" 12.35 8.10%"}},
        {"prolonged", 0, 0, 2, {" 12.35", " 2.00"}},
        {"offset", 0, 1, 0, {" 12.35", "25.00 1.50 2.00%"}},
    };
    XPlanView view(-10, -10, 0.1, 400, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<XChaise> board(Board(0, 0, 0, 12.345, 0, c.z2));
        board->m_perpendicularMode = std::uint8_t(c.perpendicular);
        board->m_extension = c.extension;
        board->m_chainageOrigin = 5, board->m_chainageStep = 10, board->m_offsetNumber = 2;
        board->m_perpendicularOffset = 1.5, board->m_crossSlope = 0.02;
        TextDevice dc;
        board->Draw(dc, view, false);
        EXPECT_EQ(dc.texts, c.texts);
        EXPECT_EQ(dc.pen.color, 0x123456u); // the device's pen is back
        ASSERT_FALSE(dc.lines.empty());
        EXPECT_EQ(dc.lines.front().color, kRed);
        EXPECT_EQ(dc.pen.width, 3);
    }
    // Direction mode labels nothing but its stretches; a board out of the view draws nothing.
    std::unique_ptr<XChaise> direction(Board(0, 0, 0, 0, 0, 0));
    direction->m_directionMode = 1;
    direction->UpdateExtents();
    TextDevice dc;
    direction->Draw(dc, view, false);
    EXPECT_TRUE(dc.texts.empty());
    ASSERT_FALSE(dc.lines.empty());
    // The view starts at x = -10 with 0.1 per pixel, so x = -100 falls on pixel (-100 + 10) / 0.1
    // = -900.
    EXPECT_EQ(dc.lines.front().a.x, -900); // 100 m behind the first point
    std::unique_ptr<XChaise> far(Board(1000, 1000, 0, 1010, 1000, 0));
    TextDevice none;
    far->Draw(none, view, false);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(ChaiseDrawing, BoardsPaintRedLinesAndMagentaStretches) {
    XDisplaySettings::Current().backgroundColour = 0xFFFFFF;
    XPlanView view(0, 0, 0.1, 200, 200);
    std::vector<std::unique_ptr<XChaise>> boards;
    // Two points with a prolongation along y = 2; direction mode with an
    // offset: the line along y = 10, the offset up x = 15 from (15, 10) to (15, 14).
    boards.emplace_back(Board(2, 2, 0, 10, 2, 0));
    boards.back()->m_extension = 5;
    boards.emplace_back(Board(5, 10, 0, 5, 10, 0));
    boards.back()->m_bearing = 0;
    boards.back()->m_directionMode = 1;
    boards.back()->m_perpendicularMode = 1;
    // Offset number 0 leaves the step out of the sum, so the chainage is 10 and the offset starts
    // at x = 5 + 10 = 15.
    boards.back()->m_chainageOrigin = 10, boards.back()->m_offsetNumber = 0;
    boards.back()->m_perpendicularOffset = 4;
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter has to be finished before the image is saved and sampled, hence the block.
        QPainter painter(&image);
        XPainterDevice dc(painter);
        for (auto& b : boards)
            b->Draw(dc, view, false);
    }
    const std::filesystem::path file = std::filesystem::path(KST_TEST_OUTPUT) / "batter-boards.png";
    ASSERT_TRUE(image.save(QString::fromStdString(file.string())));
    std::printf("batter boards: %s\n", file.c_str());
    // The share of the pixels along a world stretch that have the colour
    // (the labels and axes cover a few).
    auto share = [&](double x1, double y1, double x2, double y2, QColor colour) {
        int count = 0;
        for (int i = 0; i <= 20; ++i) {
            const double x = x1 + (x2 - x1) * i / 20, y = y1 + (y2 - y1) * i / 20;
            // There are 10 pixels to a unit and rows count downwards, so y = 2 is row 180.
            if (image.pixelColor(int(std::lround(x * 10)), int(std::lround(200 - y * 10))) == colour) ++count;
        }
        return count / 21.0;
    };
    const QColor red(255, 0, 0), magenta(255, 0, 255);
    // The limits are well under 1 where labels, axes or markers may lie over the line, and
    // stricter on its free parts.
    EXPECT_GT(share(2.5, 2, 9.5, 2, red), 0.6);         // the line between the points
    EXPECT_GT(share(10.5, 2, 14.5, 2, magenta), 0.6);   // the prolongation after the second point
    EXPECT_GT(share(0.5, 10, 4.5, 10, red), 0.9);       // the direction line behind the first point
    EXPECT_GT(share(15.5, 10, 19.5, 10, red), 0.9);     // and ahead of the chainage
    EXPECT_GT(share(15, 10.5, 15, 13.5, magenta), 0.6); // the offset
    EXPECT_GT(share(5.5, 10, 14.5, 10, magenta), 0.6);  // the chainage along the line
    // Nothing red may stray into the empty space between the two boards.
    EXPECT_EQ(share(3, 5, 12, 7, red), 0);
    EXPECT_GT(share(2, 2.2, 2, 3.5, QColor(0, 0, 0)), 0.6); // the axes at the first point

    // The vector device gets the same lines and no text.
    SegmentsDevice device;
    boards[0]->DrawVector(device, true);
    // The first board gives its line and then its prolongation, in that order; the checks below
    // rely on it.
    ASSERT_EQ(device.segments.size(), 2u);
    EXPECT_EQ(device.segments[0].color, kRed);
    EXPECT_EQ(device.segments[0].b, (std::array<double, 3>{10, 2, 0}));
    EXPECT_EQ(device.segments[1].color, kMagenta);
    EXPECT_EQ(device.segments[1].b, (std::array<double, 3>{15, 2, 0}));
    EXPECT_EQ(device.pen, nullptr); // the previous pen is back
    boards[1]->DrawVector(device, true);
    ASSERT_EQ(device.segments.size(), 5u);
    // In direction mode the line runs 100 to each side of the first point: from 5 - 100 = -95 to
    // 105.
    EXPECT_EQ(device.segments[2].a, (std::array<double, 3>{-95, 10, 0}));
    EXPECT_EQ(device.segments[2].b, (std::array<double, 3>{105, 10, 0}));
    EXPECT_NEAR(device.segments[4].b[1], 14, 1e-12);
    EXPECT_EQ(device.texts, 0);
}
