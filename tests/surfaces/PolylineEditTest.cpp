// Vertex editing and the point list of polylines, fans of faces and the
// crossing of two faces.
#include "entities/XLine.h"
#include "surfaces/entities/CSegment.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"
#include "tests/entities/RecordingDevice.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using V = kst::test::PolylineRow;

std::unique_ptr<XPolyline> Make(std::initializer_list<V> list, bool closed = false) {
    return kst::test::MakePolyline(list, closed);
}

std::vector<std::pair<double, double>> Plan(const XPolyline& p) {
    std::vector<std::pair<double, double>> out;
    for (const auto& v : p.GetVertexList())
        out.emplace_back(v->m_x, v->m_y);
    return out;
}

// A document whose known points are named by their plan position.
class SurveyDocument : public kst::test::FakeDocument {
public:
    bool FindKnownPointName(double x, double y, double tolerance, std::string& name) const override {
        for (const auto& [at, n] : points)
            if (std::fabs(at.first - x) < tolerance && std::fabs(at.second - y) < tolerance) {
                name = n;
                return true;
            }
        return false;
    }
    void WarningBeep() override { ++beeps; }
    std::map<std::pair<double, double>, std::string> points;
    int beeps = 0;
};

} // namespace

TEST(PolylineEdit, InnerVerticesOfAClosedOutlineGo) {
    // (5,5) inside the square, (10,5) on its outline, (20,5) outside.
    auto p = Make({{0, 0}, {10, 0}, {5, 5}, {10, 5}, {10, 10}, {0, 10}}, true);
    p->RemoveInnerVertices();
    EXPECT_EQ(Plan(*p),
              (std::vector<std::pair<double, double>>{{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}));
    auto open = Make({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}});
    open->RemoveInnerVertices();
    EXPECT_EQ(open->GetVertexList().size(), 5u); // open: nothing
}

TEST(PolylineEdit, AppendingALoopClosesIt) {
    auto p = Make({{0, 0}, {5, 0}});
    auto other = Make({{5, 0}, {5, 5}, {0, 5}, {0, 0}});
    p->AppendPolyline(*other, true);
    EXPECT_EQ(Plan(*p), (std::vector<std::pair<double, double>>{{0, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 5}}));
    EXPECT_TRUE(p->IsClosed());
    EXPECT_EQ(other->GetVertexList().size(), 4u); // the other keeps its vertices
    for (const auto& v : p->GetVertexList())
        EXPECT_EQ(v->m_pOwner, p.get());

    // Without the closing, or onto a closed polyline.
    auto q = Make({{0, 0}, {5, 0}});
    q->AppendPolyline(*other, false);
    EXPECT_EQ(q->GetVertexList().size(), 6u);
    EXPECT_FALSE(q->IsClosed());
    p->AppendPolyline(*other, true);
    EXPECT_EQ(p->GetVertexList().size(), 5u);
}

TEST(PolylineEdit, AVertexGoesWhereThePointLiesOnASegment) {
    auto p = Make({{0, 0, 0}, {10, 0, 10}, {10, 10, 10}}, true);
    p->VertexAt(0)->m_name = "A";
    const double mid[3] = {5, 0.00005, 0};
    XVertex* a = p->InsertVertexAt(mid, 0.0001);
    EXPECT_EQ(a, p->VertexAt(0));
    ASSERT_EQ(p->GetVertexList().size(), 4u);
    EXPECT_DOUBLE_EQ(p->VertexAt(1)->m_x, 5);
    EXPECT_DOUBLE_EQ(p->VertexAt(1)->m_y, 0);
    EXPECT_DOUBLE_EQ(p->VertexAt(1)->m_z, 5); // on the segment's grade
    EXPECT_EQ(p->VertexAt(1)->m_name, "A");   // a copy of the segment's start
    EXPECT_EQ(p->VertexAt(1)->m_pOwner, p.get());

    // On the closing segment: the new first vertex.
    const double closing[3] = {5, 5, 0};
    const XVertex* last = p->LastVertex();
    EXPECT_EQ(p->InsertVertexAt(closing, 0.0001), last);
    EXPECT_DOUBLE_EQ(p->FirstVertex()->m_x, 5);
    EXPECT_DOUBLE_EQ(p->FirstVertex()->m_y, 5);

    // Nothing for a point on a vertex, off every segment, or on a surface.
    const double onVertex[3] = {10, 0, 0}, away[3] = {3, 4, 0};
    EXPECT_EQ(p->InsertVertexAt(onVertex, 0.0001), nullptr);
    EXPECT_EQ(p->InsertVertexAt(away, 0.0001), nullptr);
    EXPECT_EQ(p->GetVertexList().size(), 5u);
    auto surface = Make({{0, 0}, {10, 0}, {0, 10}});
    surface->AddFace(
        std::make_unique<XMaille>(surface->VertexAt(0), surface->VertexAt(1), surface->VertexAt(2)));
    EXPECT_EQ(surface->InsertVertexAt(mid, 0.0001), nullptr);
}

TEST(PolylineEdit, InsertingIntoAnArcSplitsItIntoTwoArcsOfTheSameCircle) {
    // The upper half circle of radius 10 about the origin, counter-clockwise from (10,0).
    auto p = Make({{10, 0, 0, 1}, {-10, 0}});
    p->UpdateExtents();
    const double top[3] = {0, 10, 0};
    ASSERT_EQ(p->InsertVertexAt(top, 0.0001), p->VertexAt(0));
    ASSERT_EQ(p->GetVertexList().size(), 3u);
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        const XVertex& v = *p->VertexAt(i);
        EXPECT_NEAR(v.m_bulge, std::tan(M_PI / 8), 1e-9); // each a quarter turn
        EXPECT_NEAR(v.m_arcCentre[0], 0, 1e-9);
        EXPECT_NEAR(v.m_arcCentre[1], 0, 1e-9);
        EXPECT_NEAR(std::fabs(v.m_radius), 10, 1e-9);
    }
    EXPECT_NEAR(p->GetLengthToVertex(p->LastVertex(), false), M_PI * 10, 1e-6);
}

TEST(PolylineEdit, ThePointListNamesKnownPointsAndArcs) {
    SurveyDocument doc;
    doc.points = {{{0, 0}, "1"}, {{50, 0}, "2"}, {{50, 40}, "3"}};
    // From 2 a clockwise arc of radius 25 to 3.
    auto p = Make({{0, 0}, {50, 0}, {50, 40}}, true);
    p->m_pDoc = &doc;
    const double from[3] = {50, 0, 0}, to[3] = {50, 40, 0};
    XVertex::SetArcFromCentre(*p->VertexAt(1), 65, 20, 25, from, to, -1);
    ASSERT_LT(p->VertexAt(1)->m_bulge, 0);
    std::string text;
    EXPECT_TRUE(p->GetPointsDescription(text));
    EXPECT_EQ(text, " 1 R(2, -25.000) 3 1");
    EXPECT_EQ(doc.beeps, 0);

    // A vertex on no known point: what was built so far, and a beep.
    doc.points.erase({50, 40});
    EXPECT_FALSE(p->GetPointsDescription(text));
    EXPECT_EQ(text, " 1 R(2, -25.000)");
    EXPECT_EQ(doc.beeps, 1);
}

TEST(SurfaceFaces, FanAreasAndPrismVolumes) {
    // The 10 m square at height 2 as a fan from its first corner.
    auto square = Make({{0, 0, 2}, {10, 0, 2}, {10, 10, 2}, {0, 10, 2}});
    EXPECT_DOUBLE_EQ(ComputeFanArea(square->GetVertexList(), false), 100);
    EXPECT_DOUBLE_EQ(ComputePrismVolume(0, square->GetVertexList()), 200);
    EXPECT_DOUBLE_EQ(ComputePrismVolume(2, square->GetVertexList()), 0); // at the reference level
    EXPECT_DOUBLE_EQ(ComputePrismVolume(5, square->GetVertexList()), -300);
    // Tilted along x by 45 degrees: 3D area sqrt(2) times the plan's.
    auto tilted = Make({{0, 0, 0}, {10, 0, 10}, {10, 10, 10}, {0, 10, 0}});
    EXPECT_NEAR(ComputeFanArea(tilted->GetVertexList(), true), 100 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(ComputePrismVolume(0, tilted->GetVertexList()), 500, 1e-9);
    // Too few vertices, and a side too short to count.
    auto two = Make({{0, 0}, {1, 0}});
    EXPECT_EQ(ComputeFanArea(two->GetVertexList(), false), 0);
    auto sliver = Make({{0, 0, 1}, {0.00005, 0, 1}, {0, 10, 1}});
    EXPECT_EQ(ComputePrismVolume(0, sliver->GetVertexList()), 0);
}

TEST(SurfaceFaces, TwoCrossingFacesGiveTheirCommonStretch) {
    kst::test::FakeDocument doc;
    // A level triangle at z 5 and one on the plane z = y + 3, which meets it along y = 2.
    auto level = Make({{0, 0, 5}, {10, 0, 5}, {0, 10, 5}});
    auto slope = Make({{-5, -3, 0}, {20, -3, 0}, {-5, 12, 15}});
    XMaille a(level->VertexAt(0), level->VertexAt(1), level->VertexAt(2));
    XMaille b(slope->VertexAt(0), slope->VertexAt(1), slope->VertexAt(2));
    a.m_pDoc = &doc;
    a.m_pLayer = doc.GetLayerAt(1);
    std::vector<std::unique_ptr<CSegment>> segments;
    EXPECT_EQ(a.IntersectFace(b, segments), 1);
    ASSERT_EQ(segments.size(), 1u);
    // The level face spans x 0 to 8 at y 2; the sloped one x -5 to 11.7.
    double xs[2] = {segments[0]->m_start[0], segments[0]->m_end[0]};
    if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
    EXPECT_NEAR(xs[0], 0, 1e-9);
    EXPECT_NEAR(xs[1], 8, 1e-9);
    EXPECT_NEAR(segments[0]->m_start[1], 2, 1e-9);
    EXPECT_NEAR(segments[0]->m_start[2], 5, 1e-9);
    ASSERT_EQ(doc.entities.size(), 1u);
    auto* line = dynamic_cast<XLine*>(doc.entities[0].get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->m_pLayer, doc.GetLayerAt(1));

    // Out of reach of the other's plane: nothing, and no failure; on its
    // plane but beside it: no common part.
    auto high = Make({{-5, -3, 97}, {20, -3, 97}, {-5, 12, 112}});
    XMaille c(high->VertexAt(0), high->VertexAt(1), high->VertexAt(2));
    EXPECT_EQ(a.IntersectFace(c, segments), 1);
    auto beside = Make({{100, -3, 0}, {125, -3, 0}, {100, 12, 15}});
    XMaille e(beside->VertexAt(0), beside->VertexAt(1), beside->VertexAt(2));
    EXPECT_EQ(a.IntersectFace(e, segments), 0);
    auto flat = Make({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    XMaille d(flat->VertexAt(0), flat->VertexAt(1), flat->VertexAt(2));
    EXPECT_EQ(a.IntersectFace(d, segments), 0);
    EXPECT_EQ(segments.size(), 1u);
    EXPECT_EQ(doc.entities.size(), 1u);
}

namespace {

class RecordingVector : public kst::test::RecordingDevice {
public:
    std::shared_ptr<AdaptedPen> SelectPen(std::shared_ptr<AdaptedPen> p) override {
        ++pens;
        return RecordingDevice::SelectPen(std::move(p));
    }
    void DrawLine(const double a[3], const double b[3]) override {
        segments.push_back(
            {std::array<double, 3>{a[0], a[1], a[2]}, std::array<double, 3>{b[0], b[1], b[2]}});
    }
    void DrawPolyline(const std::vector<std::array<double, 3>>& p) override { polylines.push_back(p); }
    void FillPolygon(const std::vector<std::array<double, 3>>& p, std::uint32_t color) override {
        fills.emplace_back(p, color);
    }

    int pens = 0;
    std::vector<std::pair<std::array<double, 3>, std::array<double, 3>>> segments;
    std::vector<std::vector<std::array<double, 3>>> polylines;
    std::vector<std::pair<std::vector<std::array<double, 3>>, std::uint32_t>> fills;
};

} // namespace

TEST(PolylineDisplay, VectorOutputOfSegmentsArcsAndFaces) {
    kst::test::FakeDocument doc;
    auto square = Make({{0, 0, 1}, {10, 0, 2}, {10, 10, 3}, {0, 10, 4}}, true);
    square->m_pDoc = &doc;
    square->SetLayer(doc.GetLayerAt(0));
    RecordingVector device;
    square->DrawVector(device, true);
    ASSERT_EQ(device.segments.size(), 4u); // the closing segment included
    EXPECT_EQ(device.segments[3].first, (std::array<double, 3>{0, 10, 4}));
    EXPECT_EQ(device.segments[3].second, (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(device.pens, 8); // each vertex chose its pen and gave it back
    EXPECT_TRUE(device.fills.empty());

    // An arc is no segment.
    RecordingVector arcs;
    auto half = Make({{10, 0, 0, 1}, {-10, 0}});
    half->DrawVector(arcs, false);
    EXPECT_TRUE(arcs.segments.empty());
    EXPECT_EQ(arcs.pens, 0);

    // A shaded surface: a level quadrilateral whose only visible edge is
    // edge 3 still sends its shade, white; a hidden one sends nothing.
    auto surface = Make({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}});
    surface->m_bShaded = 1;
    XMaille* quad = surface->AddFace(std::make_unique<XMaille>(surface->VertexAt(0), surface->VertexAt(1),
                                                               surface->VertexAt(2), surface->VertexAt(3)));
    quad->m_edgeFlags = 4;
    XMaille* hidden = surface->AddFace(
        std::make_unique<XMaille>(surface->VertexAt(0), surface->VertexAt(2), surface->VertexAt(3)));
    hidden->m_edgeFlags = 0;
    RecordingVector faces;
    surface->DrawVector(faces, false);
    ASSERT_EQ(faces.segments.size(), 1u);
    EXPECT_EQ(faces.segments[0].first, (std::array<double, 3>{10, 10, 5}));
    EXPECT_EQ(faces.segments[0].second, (std::array<double, 3>{0, 10, 5}));
    ASSERT_EQ(faces.fills.size(), 1u);
    EXPECT_EQ(faces.fills[0].second, 0xFFFFFFu);
    EXPECT_EQ(faces.fills[0].first.size(), 3u);
}
