// The tools' object snap: the survey objects first, then the kinds of the
// entities' segments near the cursor, the candidates of a collecting click
// and the marker.
#include "ToolFixture.h"

#include "entities/XCircle.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"

namespace {

using kst::test::ToolFixture;

constexpr std::uint16_t Bit(int kind) {
    return static_cast<std::uint16_t>(1u << kind);
}

struct Snap : ToolFixture {
    Snap() { CDrawTool::SelectTool(CDrawTool::kCode); }
    ~Snap() override {
        CDrawTool::s_surveySnap = nullptr;
        CDrawTool::s_pickSnapCandidate = nullptr;
    }
    void Line(double x1, double y1, double x2, double y2) {
        doc.AddEntity(std::make_unique<XLine>(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0));
    }
    void Circle(double cx, double cy, double r) {
        auto circle = std::make_unique<XCircle>(XEntityExtents{cx - r, cy - r, cx + r, cy + r, 0, 0});
        circle->UpdateExtents();
        doc.AddEntity(std::move(circle));
    }
    // The search at a world point; the result and the point found.
    bool At(double x, double y, double out[3], bool collect = false) {
        out[0] = out[1] = out[2] = 0;
        return tool->SnapPoint(out, Device(x, y), collect);
    }
    // A survey snap that finds an observation at the point.
    void ObservationAt(double x, double y) {
        CDrawTool::s_surveySnap = [x, y](XCadView*, XDevicePoint, bool, double out[3], std::int32_t& kind) {
            out[0] = x, out[1] = y, out[2] = 0;
            kind = 4;
            return true;
        };
    }
};

TEST_F(Snap, TheIntersectionOfTwoCrossingLinesWinsOverTheirEnds) {
    Line(0, 0, 10, 10);
    Line(0, 10, 10, 0);
    doc.m_nSnapMode = Bit(1) | Bit(2);
    double out[3];
    ASSERT_TRUE(At(6, 5, out));
    EXPECT_NEAR(out[0], 5, 1e-9);
    EXPECT_NEAR(out[1], 5, 1e-9);
    EXPECT_EQ(tool->m_nLastSnapKind, 6);
    EXPECT_EQ(tool->m_snapMarker.kind, 2);
    // End points alone: the end nearer to the cursor's foot.
    doc.m_nSnapMode = Bit(1);
    ASSERT_TRUE(At(9, 8, out));
    EXPECT_DOUBLE_EQ(out[0], 10);
    EXPECT_DOUBLE_EQ(out[1], 10);
    EXPECT_EQ(tool->m_snapMarker.kind, 1);
    // Far from everything: nothing, the marker hidden, out the cursor.
    EXPECT_FALSE(At(60, 60, out));
    EXPECT_FALSE(tool->m_snapMarker.IsShown());
    EXPECT_DOUBLE_EQ(out[0], 60);
}

TEST_F(Snap, MasksThatSnapNothing) {
    Line(0, 0, 10, 10);
    double out[3];
    // A one-shot end point over a default mask of 0.
    doc.m_nSnapMode = 0;
    doc.SnapOverride = Bit(1);
    EXPECT_FALSE(At(9, 9, out));
    // "Inactif" turns every kind off, the observations included.
    ObservationAt(9, 9);
    doc.SnapOverride = 0;
    doc.m_nSnapMode = Bit(0) | Bit(1) | Bit(4);
    EXPECT_FALSE(At(9, 9, out));
    doc.m_nSnapMode = Bit(1) | Bit(4);
    ASSERT_TRUE(At(8, 9, out));
    EXPECT_DOUBLE_EQ(out[0], 9);
    EXPECT_EQ(tool->m_nLastSnapKind, 4);
    EXPECT_EQ(tool->m_snapMarker.kind, 5);
}

TEST_F(Snap, PerpendicularAndTangentNeedALastPoint) {
    Line(0, 10, 10, 10);
    Circle(20, 0, 5);
    double out[3];
    doc.m_nSnapMode = Bit(3) | Bit(10);
    // The last point at (0, 0) counts as none.
    EXPECT_FALSE(At(7, 10, out));
    EXPECT_FALSE(At(17.5, 4, out));
    CDrawTool::State().last[0] = 5;
    CDrawTool::State().last[1] = 0;
    ASSERT_TRUE(At(7, 10, out));
    EXPECT_DOUBLE_EQ(out[0], 5);
    EXPECT_DOUBLE_EQ(out[1], 10);
    EXPECT_EQ(tool->m_snapMarker.kind, 3);
    // From (10, 0) the tangent points of the circle are 60 degrees off the centre line.
    CDrawTool::State().last[0] = 10;
    doc.m_nSnapMode = Bit(10);
    ASSERT_TRUE(At(17.5, 4, out));
    EXPECT_NEAR(out[0], 17.5, 1e-9);
    EXPECT_NEAR(out[1], 5 * std::sqrt(3.0) / 2, 1e-9);
    EXPECT_EQ(tool->m_snapMarker.kind, 10);
}

TEST_F(Snap, InsertionCentreAndMiddleMarkers) {
    doc.AddEntity(std::make_unique<XInsert>(XEntityExtents{30, 30, 32, 32, 0, 0}));
    Circle(60, 20, 4);
    Line(0, 40, 10, 40);
    double out[3];
    struct Case {
        std::uint16_t mask;
        double x, y, ex, ey;
        int marker;
    };
    for (Case c : {Case{Bit(8), 31, 31, 30, 30, 8}, {Bit(7), 63, 20, 60, 20, 7}, {Bit(6), 4, 41, 5, 40, 6}}) {
        doc.InvalidateEntityIndex();
        doc.m_nSnapMode = c.mask;
        ASSERT_TRUE(At(c.x, c.y, out)) << c.marker;
        EXPECT_DOUBLE_EQ(out[0], c.ex) << c.marker;
        EXPECT_DOUBLE_EQ(out[1], c.ey) << c.marker;
        EXPECT_EQ(tool->m_snapMarker.kind, c.marker);
    }
}

TEST_F(Snap, ACollectingClickKeepsTheObservationOverFarEnds) {
    // Two lines passing by the cursor whose ends lie far from it.
    Line(30, 51, 80, 51);
    Line(51, 20, 51, 90);
    doc.m_nSnapMode = Bit(1) | Bit(4);
    double out[3];
    int asked = 0;
    CDrawTool::s_pickSnapCandidate = [&](XCadView*, const std::vector<XSnapPoint>&, double[3]) {
        ++asked;
        return false;
    };
    // Without the observation both ends stay: the user is asked.
    EXPECT_FALSE(At(50, 50, out, true));
    EXPECT_EQ(asked, 1);
    ObservationAt(50.5, 50);
    ASSERT_TRUE(At(50, 50, out, true));
    EXPECT_DOUBLE_EQ(out[0], 50.5);
    EXPECT_DOUBLE_EQ(out[1], 50);
    EXPECT_EQ(asked, 1);
    // Not collecting, the observation wins at once.
    ASSERT_TRUE(At(50, 50, out, false));
    EXPECT_EQ(tool->m_nLastSnapKind, 4);
}

} // namespace
