#include "geodesy/XMath.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XCubature.h"
#include "surfaces/terrain/XMailleRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Messages {
    Messages() {
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    ~Messages() { SetXMessageHandler(previous); }
    XMessageHandler previous;
    std::vector<std::string> shown;
};

std::unique_ptr<XPolyline> Points(const std::vector<std::array<double, 3>>& points) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& q : points)
        p->AddVertex(std::make_unique<XVertex>(q[0], q[1], q[2]));
    return p;
}

// A surface of the given triangles over its own corner list.
std::unique_ptr<XPolyline> Mesh(const std::vector<std::array<double, 3>>& corners,
                                const std::vector<std::array<int, 3>>& faces) {
    auto p = Points(corners);
    std::vector<XVertex*> v;
    for (const auto& vertex : p->GetVertexList())
        v.push_back(vertex.get());
    for (const auto& f : faces)
        p->AddMaille(v[f[0]], v[f[1]], v[f[2]]);
    return p;
}

std::unique_ptr<XPolyline> Square(double size, double z0, double zx = 0, double zy = 0) {
    return Mesh({{0, 0, z0},
                 {size, 0, z0 + zx * size},
                 {size, size, z0 + zx * size + zy * size},
                 {0, size, z0 + zy * size}},
                {{0, 1, 2}, {0, 2, 3}});
}

// The triangles as sorted triples of vertex positions in the list.
std::set<std::array<int, 3>> Triples(const XPolyline& surface) {
    std::vector<const XVertex*> order;
    for (const auto& v : surface.GetVertexList())
        order.push_back(v.get());
    auto position = [&](const XVertex* v) {
        return static_cast<int>(std::find(order.begin(), order.end(), v) - order.begin());
    };
    std::set<std::array<int, 3>> out;
    for (const auto& f : surface.GetFaceList()) {
        std::array<int, 3> t{position(f->m_p[0]), position(f->m_p[1]), position(f->m_p[2])};
        std::sort(t.begin(), t.end());
        out.insert(t);
    }
    return out;
}

} // namespace

TEST(Triangulation, DropsPlanDuplicatesAndRefusesPointsThatSpanNoArea) {
    {
        Messages messages;
        auto p = Points({{0, 0, 10}, {0.00005, 0.00003, 12}, {10, 0, 11}, {0, 10, 9}});
        EXPECT_EQ(p->Triangulate(), 1);
        ASSERT_EQ(p->GetVertexList().size(), 3u);
        EXPECT_EQ(p->GetVertexList().front()->m_z, 10); // the first one stays
        EXPECT_EQ(p->GetFaceList().size(), 1u);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], "1 points supprimés pour doublon");
        EXPECT_EQ(p->m_flags, 192);
        EXPECT_EQ(p->GetVertexList().back()->m_flags, 192);
        EXPECT_EQ(p->GetFaceList().front()->m_edgeFlags, 15u);
    }
    {
        Messages messages;
        auto p = Points({{0, 0, 1}, {1, 1, 2}, {2, 2, 3}});
        EXPECT_EQ(p->Triangulate(), 0);
        EXPECT_FALSE(p->HasFaces());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0], "impossible de trianguler");
    }
    {
        // Three points of which two are one: nothing to mesh either.
        Messages messages;
        auto p = Points({{0, 0, 1}, {5, 0, 2}, {5.00001, 0.00001, 3}});
        EXPECT_EQ(p->Triangulate(), 0);
        EXPECT_FALSE(p->HasFaces());
        EXPECT_EQ(messages.shown.size(), 2u);
    }
    {
        Messages messages;
        auto p = Points({{0, 0, 1}, {5, 0, 2}});
        EXPECT_EQ(p->Triangulate(), 0);
        EXPECT_EQ(p->GetVertexList().size(), 2u);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(Triangulation, GivesTheTrianglesOfTheIndependentDelaunayProgram) {
    const char* qdelaunay = "/usr/bin/qdelaunay";
    if (!std::filesystem::exists(qdelaunay)) GTEST_SKIP() << "qhull-bin is missing (tools/install-deps)";
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(650000, 660000), y(6860000, 6870000), z(50, 120);
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back({x(random), y(random), z(random)});
    auto surface = Points(points);
    ASSERT_EQ(surface->Triangulate(), 1);

    const auto dir = std::filesystem::path(KST_TEST_OUTPUT);
    const auto in = dir / "delaunay-in.txt", out = dir / "delaunay-out.txt";
    {
        std::ofstream f(in);
        f.precision(17);
        f << "2\n" << points.size() << "\n";
        for (const auto& p : points)
            f << p[0] << " " << p[1] << "\n";
    }
    const std::string command = std::string(qdelaunay) + " Qt i < " + in.string() + " > " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(out);
    int count = 0;
    f >> count;
    std::set<std::array<int, 3>> expected;
    for (int i = 0; i < count; ++i) {
        std::array<int, 3> t;
        f >> t[0] >> t[1] >> t[2];
        std::sort(t.begin(), t.end());
        expected.insert(t);
    }
    EXPECT_GT(count, 3900);
    EXPECT_EQ(Triples(*surface), expected);
}

TEST(SurfaceModel, ExtentsBoundaryPlaneAndElevation) {
    auto single = Mesh({{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, {{0, 1, 2}});
    std::vector<XMaille*> faces;
    for (const auto& f : single->GetFaceList())
        faces.push_back(f.get());
    std::vector<XVertex*> ring;
    XPolyline::GetMeshBoundary(faces, ring);
    const auto& v = single->GetVertexList();
    ASSERT_EQ(ring.size(), 4u);
    EXPECT_EQ(ring[0], v.front().get());
    EXPECT_EQ(ring[1], std::next(v.begin())->get());
    EXPECT_EQ(ring[2], v.back().get());
    EXPECT_EQ(ring[3], v.front().get());

    // Two faces sharing a diagonal: the ring goes round the four corners only.
    auto square = Square(10, 5, 0.1);
    faces.clear();
    for (const auto& f : square->GetFaceList())
        faces.push_back(f.get());
    ring.clear();
    XPolyline::GetMeshBoundary(faces, ring);
    EXPECT_EQ(ring.size(), 5u);
    EXPECT_EQ(ring.front(), ring.back());

    double e[6] = {0, 0, 0, 0, 0, 0};
    square->GetMeshExtents(e);
    EXPECT_DOUBLE_EQ(e[2], 10);
    EXPECT_DOUBLE_EQ(e[4], 6);
    EXPECT_DOUBLE_EQ(e[5], 5);

    double z = 0;
    EXPECT_TRUE(square->GetElevationAt(z, 5, 2));
    EXPECT_NEAR(z, 5.5, 1e-9);
    EXPECT_FALSE(square->GetElevationAt(z, 11, 2));

    XPolyline plane;
    const double box[4] = {0, 0, 20, 10};
    EXPECT_EQ(plane.MakeHorizontalPlane(box, 3), 1);
    EXPECT_EQ(plane.GetFaceList().size(), 2u);
    EXPECT_EQ(plane.m_flags & 32, 32);
    EXPECT_TRUE(plane.GetElevationAt(z, 19, 9));
    EXPECT_DOUBLE_EQ(z, 3);
    EXPECT_EQ(plane.MakeHorizontalPlane(box, 3), 0);
    EXPECT_EQ(plane.GetVertexList().size(), 4u);
}

TEST(Contours, EdgesAreCutAtEveryLevelTheySpan) {
    struct Case {
        double from, to, step;
        std::vector<double> levels;
    };
    std::vector<double> all;
    for (int k = 0; k <= 150; ++k)
        all.push_back(k);
    const Case cases[] = {
        {10.0, 12.0, 1, {10, 11, 12}},
        {-2.5, -0.5, 1, {-2, -1}},
        {12.0, 10.0, 1, {10, 11, 12}},
        {0, 150, 1, all},
        {3, 3, 1, {}},
        {1.2, 1.8, 0.5, {1.5}},
    };
    for (const Case& c : cases) {
        std::vector<XCoord> points;
        CutEdgeAtLevels(XCoord(0, 0, c.from), XCoord(10, 0, c.to), c.step, points);
        std::vector<double> levels;
        for (const XCoord& p : points) {
            levels.push_back(p.z);
            // The point lies on the edge at its level.
            EXPECT_NEAR(c.from + (c.to - c.from) * p.x / 10, p.z, 1e-9);
        }
        EXPECT_EQ(levels, c.levels) << c.from << " to " << c.to;
    }
}

TEST(Contours, FacesAreCutBelowTheThresholdAndChainedIntoLines) {
    std::vector<std::unique_ptr<XPolyline>> made;
    auto keep = [&](std::unique_ptr<XPolyline> p) { made.push_back(std::move(p)); };

    // Corners at 10, 12 and 12: a point at the 10 corner, a line across at
    // 11 and the edge at 12.
    auto face = Mesh({{0, 0, 10}, {10, 0, 12}, {0, 10, 12}}, {{0, 1, 2}});
    EXPECT_EQ(face->CreateContours(1, nullptr, 1, 15, keep), 1);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->GetVertexList().size(), 2u);
    for (const auto& p : made)
        EXPECT_EQ(p->GetVertexList().front()->m_z, p->m_reference[2]);

    // Threshold 15 and a 20 m edge: only the two short edges are cut.
    made.clear();
    auto longEdge = Mesh({{0, 0, 0}, {20, 0, 0}, {10, 5, 10}}, {{0, 1, 2}});
    EXPECT_EQ(longEdge->CreateContours(1, nullptr, 0, 15, keep), 1);
    // Levels 1 to 9 cross both short edges; 0 meets them at the two ends of
    // the long edge, and 10 at the apex (a point).
    EXPECT_EQ(made.size(), 11u);
    for (const auto& p : made)
        for (const auto& v : p->GetVertexList())
            EXPECT_EQ(v->m_z, 0); // not 3D: everything at 0
    made.clear();
    EXPECT_EQ(longEdge->CreateContours(1, nullptr, 0, 10, keep), 1);
    EXPECT_TRUE(made.empty()); // no edge below 10 m

    // A flat surface gives nothing.
    made.clear();
    EXPECT_EQ(Square(10, 4)->CreateContours(1, nullptr, 1, 15, keep), 1);
    EXPECT_TRUE(made.empty());

    // A step that would give more than 10000 levels is refused first.
    Messages messages;
    made.clear();
    EXPECT_EQ(Square(10, 0, 10)->CreateContours(0.001, nullptr, 1, 15, keep), 0);
    EXPECT_TRUE(made.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("100001"), std::string::npos);
}

TEST(Contours, LieOnTheSurfaceAndCloseAroundAHill) {
    // A cone-shaped hill on a grid: each level gives one closed line.
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const double x = i * 2.5, y = j * 2.5;
            points.push_back({x, y, 20 - 0.3 * std::hypot(x - 50, y - 50)});
        }
    auto hill = Points(points);
    ASSERT_EQ(hill->Triangulate(), 1);
    std::vector<std::unique_ptr<XPolyline>> made;
    ASSERT_EQ(hill->CreateContours(2, nullptr, 1, 15,
                                   [&](std::unique_ptr<XPolyline> p) { made.push_back(std::move(p)); }),
              1);
    int closed = 0;
    for (const auto& p : made) {
        for (const auto& v : p->GetVertexList()) {
            double z = 0;
            ASSERT_TRUE(hill->GetElevationAt(z, v->m_x, v->m_y));
            EXPECT_NEAR(z, v->m_z, 1e-6);
            EXPECT_NEAR(std::fmod(v->m_z + 1000, 2.0), 0, 1e-9);
        }
        const XVertex* a = p->FirstVertex();
        const XVertex* b = p->LastVertex();
        if (p->GetVertexList().size() > 3 && std::fabs(a->m_x - b->m_x) < 1e-5 &&
            std::fabs(a->m_y - b->m_y) < 1e-5)
            ++closed;
    }
    // Levels 6 to 18 lie wholly inside the grid and close; level 20 is the summit point.
    EXPECT_GE(closed, 7);
}

TEST(CutAndFill, MatchesClosedForms) {
    struct Result {
        double cut = 0, fill = 0, terrainCut = 0, terrainFill = 0, planCut = 0, planFill = 0;
    };
    auto run = [](const XPolyline& a, const XPolyline& b, std::vector<XMailleRecord>* records = nullptr) {
        Result r;
        a.ComputeCubature(b, r.cut, r.fill, r.terrainCut, r.terrainFill, r.planCut, r.planFill,
                          [&](const XMailleRecord& m) {
                              if (records) records->push_back(m);
                          });
        return r;
    };
    // One face of 50 m² at 10 over the same at 8.
    auto high = Mesh({{0, 0, 10}, {10, 0, 10}, {0, 10, 10}}, {{0, 1, 2}});
    auto low = Mesh({{0, 0, 8}, {10, 0, 8}, {0, 10, 8}}, {{0, 1, 2}});
    std::vector<XMailleRecord> records;
    Result r = run(*high, *low, &records);
    EXPECT_NEAR(r.cut, 100, 1e-9);
    EXPECT_NEAR(r.fill, 0, 1e-9);
    EXPECT_NEAR(r.terrainCut, 50, 1e-9);
    EXPECT_NEAR(r.planCut, 50, 1e-9);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].m_dVolDeb, 100, 1e-9);
    EXPECT_EQ(records[0].m_dXB, 10);
    r = run(*low, *high);
    EXPECT_NEAR(r.fill, 100, 1e-9);
    EXPECT_NEAR(r.cut, 0, 1e-9);
    EXPECT_NEAR(r.planFill, 50, 1e-9);

    // Identical faces: no volume, the whole area on both sides.
    r = run(*high, *high);
    EXPECT_NEAR(r.cut, 0, 1e-9);
    EXPECT_NEAR(r.fill, 0, 1e-9);
    EXPECT_NEAR(r.planCut, 50, 1e-9);
    EXPECT_NEAR(r.planFill, 50, 1e-9);
    EXPECT_NEAR(r.terrainFill, 50, 1e-9);

    // z = 0.1 x over the square 0-10 against the level 0.5.
    auto slope = Square(10, 0, 0.1);
    XPolyline level;
    const double box[4] = {0, 0, 10, 10};
    level.MakeHorizontalPlane(box, 0.5);
    r = run(*slope, level);
    EXPECT_NEAR(r.cut, 12.5, 1e-9);
    EXPECT_NEAR(r.fill, 12.5, 1e-9);
    EXPECT_NEAR(r.planCut, 50, 1e-9);
    EXPECT_NEAR(r.planFill, 50, 1e-9);
    EXPECT_NEAR(r.terrainCut, 50 * std::sqrt(1.01), 1e-9);

    // A square pyramid of base 20 x 20 and apex 10 over its base at 0.
    auto pyramid = Mesh({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {10, 10, 10}},
                        {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    auto base = Square(20, 0);
    r = run(*pyramid, *base);
    EXPECT_NEAR(r.cut, 4000.0 / 3, 1e-6);
    EXPECT_NEAR(r.fill, 0, 1e-9);
    EXPECT_NEAR(r.planCut, 400, 1e-9);

    // A vertical face on either side adds nothing; apart surfaces give zeros.
    auto wall = Mesh({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, {{0, 1, 2}});
    r = run(*wall, *low);
    EXPECT_EQ(r.cut + r.fill + r.planCut + r.planFill, 0);
    r = run(*high, *wall);
    EXPECT_EQ(r.cut + r.fill + r.planCut + r.planFill, 0);
    auto far = Mesh({{100, 0, 1}, {110, 0, 1}, {100, 10, 1}}, {{0, 1, 2}});
    r = run(*high, *far);
    EXPECT_EQ(r.cut + r.fill + r.planCut + r.planFill, 0);
}

TEST(CutAndFill, SumsOverManyFacesEqualTheFullPass) {
    // A triangulated wavy terrain against a tilted plane: the grid-indexed
    // surface total equals the face-by-face sum over every face of B.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> u(0, 50);
    std::vector<std::array<double, 3>> a, b;
    for (int i = 0; i < 300; ++i) {
        const double x = u(random), y = u(random);
        a.push_back({x, y, 5 + std::sin(x / 7) + std::cos(y / 5)});
        const double xb = u(random), yb = u(random);
        b.push_back({xb, yb, 4.5 + 0.02 * xb});
    }
    auto A = Points(a), B = Points(b);
    ASSERT_EQ(A->Triangulate(), 1);
    ASSERT_EQ(B->Triangulate(), 1);
    double s[6];
    A->ComputeCubature(*B, s[0], s[1], s[2], s[3], s[4], s[5]);
    double t[6] = {0, 0, 0, 0, 0, 0};
    for (const auto& f : A->GetFaceList())
        f->ComputeCubature(*B, t[0], t[1], t[2], t[3], t[4], t[5]);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(s[i], t[i]) << i;
    EXPECT_GT(s[0], 0);
    EXPECT_GT(s[1], 0);
}

namespace {

std::unique_ptr<XPolyline> Line(const std::vector<std::array<double, 3>>& points, bool threeD) {
    auto p = Points(points);
    if (threeD) p->m_flags |= XPolyline::k3D;
    p->UpdateExtents();
    return p;
}

} // namespace

TEST(Breaklines, UnknownHeightsCutTheLineIntoPieces) {
    std::vector<std::unique_ptr<XPolyline>> pieces;
    EXPECT_EQ(
        Line({{0, 0, 5}, {1, 0, 6}, {2, 0, 0}, {3, 0, 7}, {4, 0, 8}}, true)->SplitAtUnknownHeights(pieces),
        2);
    EXPECT_EQ(pieces[0]->GetVertexList().size(), 2u);
    EXPECT_EQ(pieces[1]->FirstVertex()->m_x, 3);
    pieces.clear();
    EXPECT_EQ(Line({{0, 0, 5}, {1, 0, 6}, {2, 0, 0}}, true)->SplitAtUnknownHeights(pieces), 1);
    EXPECT_EQ(pieces[0]->GetVertexList().size(), 2u);
    pieces.clear();
    EXPECT_EQ(Line({{0, 0, 0}, {1, 0, 0}}, true)->SplitAtUnknownHeights(pieces), 0);
    EXPECT_EQ(Line({{0, 0, 4}, {1, 0, 0}, {2, 0, 4}}, true)->SplitAtUnknownHeights(pieces), 0);
}

TEST(Breaklines, TheSurfaceFollowsTheLine) {
    // A line inside one face: both its ends become surface vertices and the
    // surface takes the line's height between them.
    auto surface = Square(10, 0);
    EXPECT_EQ(surface->ApplyBreakline(*Line({{2, 1, 5}, {8, 1, 5}}, true)), 1);
    EXPECT_EQ(surface->GetVertexList().size(), 6u);
    EXPECT_EQ(surface->GetFaceList().size(), 6u);
    EXPECT_EQ(surface->GetVertexList().back()->m_flags, 192);
    double z = 0;
    ASSERT_TRUE(surface->GetElevationAt(z, 5, 1));
    EXPECT_NEAR(z, 5, 1e-9);

    // The middle vertex without height: the two outer pieces only.
    auto twoPieces = Square(10, 0);
    twoPieces->ApplyBreakline(*Line({{1, 0.5, 2}, {3, 1, 2}, {5, 2, 0}, {7, 3, 2}, {9, 4, 2}}, true));
    EXPECT_EQ(twoPieces->GetVertexList().size(), 8u);

    // Starting on a surface corner: that point adds no vertex.
    auto corner = Square(10, 0);
    corner->ApplyBreakline(*Line({{10, 0, 5}, {4, 1, 5}}, true));
    EXPECT_EQ(corner->GetVertexList().size(), 5u);

    // Crossing the outer edge: the face on it splits alone, no neighbour.
    auto outer = Square(10, 0);
    outer->ApplyBreakline(*Line({{5, -2, 3}, {5, 2, 3}}, true));
    EXPECT_EQ(outer->GetVertexList().size(), 6u);
    EXPECT_EQ(outer->GetFaceList().size(), 5u);
    for (const auto& f : outer->GetFaceList()) {
        double c[3], area = 0;
        ASSERT_TRUE(f->GetCentroidAndArea(c, area));
        EXPECT_GT(std::fabs(area), 1e-6);
    }
    ASSERT_TRUE(outer->GetElevationAt(z, 5, 0));
    EXPECT_NEAR(z, 3, 1e-9);

    // Crossing the shared diagonal splits both faces beside it.
    auto across = Square(10, 0);
    across->ApplyBreakline(*Line({{2, 8, 4}, {8, 2, 4}}, true));
    ASSERT_TRUE(across->GetElevationAt(z, 5, 5));
    EXPECT_NEAR(z, 4, 1e-9);
    double area = 0;
    for (const auto& f : across->GetFaceList()) {
        double c[3], a = 0;
        f->GetCentroidAndArea(c, a);
        area += std::fabs(a);
    }
    EXPECT_NEAR(area, 100, 1e-9); // split, never overlapping

    // A 2D line, or a surface without faces: nothing changes.
    auto flat = Square(10, 0);
    EXPECT_EQ(flat->ApplyBreakline(*Line({{2, 1, 5}, {8, 1, 5}}, false)), 0);
    EXPECT_EQ(flat->GetVertexList().size(), 4u);
    XPolyline empty;
    EXPECT_EQ(empty.ApplyBreakline(*Line({{2, 1, 5}, {8, 1, 5}}, true)), 0);
}

TEST(Breaklines, DrapingKeepsTheLinePartOnTheSurface) {
    auto slope = Square(10, 0, 0.1);
    auto line = Line({{-5, 5, 0}, {15, 5, 0}}, false);
    auto draped = line->DrapeOnMesh(*slope, true);
    ASSERT_TRUE(draped);
    EXPECT_EQ(draped->m_flags & XPolyline::k3D, XPolyline::k3D);
    ASSERT_EQ(draped->GetVertexList().size(), 3u);
    EXPECT_NEAR(draped->FirstVertex()->m_x, 0, 1e-9);
    EXPECT_NEAR(draped->VertexAt(1)->m_z, 0.5, 1e-9);
    EXPECT_NEAR(draped->LastVertex()->m_z, 1, 1e-9);
    for (const auto& v : draped->GetVertexList())
        EXPECT_EQ(v->m_flags, 32);

    // Starting outside and ending inside, heights along the line.
    auto inside = Line({{-5, 2, 10}, {5, 2, 20}}, false)->DrapeOnMesh(*slope, false);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->m_flags, 0);
    EXPECT_NEAR(inside->FirstVertex()->m_x, 0, 1e-9);
    EXPECT_NEAR(inside->FirstVertex()->m_z, 15, 1e-9);
    EXPECT_NEAR(inside->LastVertex()->m_x, 5, 1e-9);
    EXPECT_NEAR(inside->LastVertex()->m_z, 20, 1e-9);

    EXPECT_FALSE(Line({{20, 20, 0}, {30, 30, 0}}, false)->DrapeOnMesh(*slope, true));
}

TEST(Breaklines, ALineAcrossManyFacesBecomesFaceEdges) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> u(0, 100);
    std::vector<std::array<double, 3>> points = {{0, 0, 1}, {100, 0, 1}, {100, 100, 1}, {0, 100, 1}};
    for (int i = 0; i < 200; ++i)
        points.push_back({u(random), u(random), 1});
    auto surface = Points(points);
    ASSERT_EQ(surface->Triangulate(), 1);
    // A wall top at 6 to 9 m along a bent line over a flat ground at 1 m.
    auto line = Line({{10.3, 20.1, 6}, {55.7, 48.2, 7.5}, {90.2, 71.9, 9}}, true);
    ASSERT_EQ(surface->ApplyBreakline(*line), 1);
    int checked = 0;
    ForEachSegment(line->GetVertexList(), false, [&](const XVertex& a, const XVertex& b) {
        for (double t = 0.01; t < 1; t += 0.01) {
            const double x = a.m_x + t * (b.m_x - a.m_x), y = a.m_y + t * (b.m_y - a.m_y);
            double z = 0;
            EXPECT_TRUE(surface->GetElevationAt(z, x, y));
            EXPECT_NEAR(z, a.m_z + t * (b.m_z - a.m_z), 1e-6) << x << " " << y;
            ++checked;
        }
        return true;
    });
    EXPECT_EQ(checked, 198);
}

TEST(SurfaceEdits, DeleteFlipMergeAndMeshInside) {
    // Deleting at the shared diagonal removes both faces; a vertex still used
    // by a third face stays.
    auto three =
        Mesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 0}}, {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}});
    const double diagonal[3] = {5, 5, 0};
    EXPECT_TRUE(three->DeleteMeshFacesAt(diagonal, 0.01, nullptr));
    EXPECT_EQ(three->GetFaceList().size(), 1u);
    EXPECT_EQ(three->GetVertexList().size(), 3u); // corners 0 and 3 went
    XPolyline none;
    EXPECT_FALSE(none.DeleteMeshFacesAt(diagonal, 0.01, nullptr));

    // A convex quadrilateral swaps its diagonal; a concave one does not.
    auto convex = Square(10, 0);
    EXPECT_TRUE(convex->FlipMeshEdge(diagonal, 0.01, nullptr));
    double z = 0;
    const auto& faces = convex->GetFaceList();
    for (const auto& f : faces) {
        // The new diagonal joins (10, 0) and (0, 10).
        int onNewDiagonal = 0;
        for (int i = 0; i < 3; ++i)
            onNewDiagonal += (f->m_p[i]->m_x + f->m_p[i]->m_y == 10) ? 1 : 0;
        EXPECT_EQ(onNewDiagonal, 2);
    }
    EXPECT_TRUE(convex->GetElevationAt(z, 2, 2));
    auto concave = Mesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {12, 14, 0}}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_FALSE(concave->FlipMeshEdge(diagonal, 0.01, nullptr));
    EXPECT_EQ(concave->GetFaceList().front()->m_p[1]->m_x, 10);
    const double boundary[3] = {5, 0, 0};
    EXPECT_FALSE(Square(10, 0)->FlipMeshEdge(boundary, 0.01, nullptr));

    // Two squares sharing an edge: one vertex per shared point.
    auto left = Square(10, 0);
    auto right = Mesh({{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_TRUE(left->MergeMesh(*right));
    EXPECT_EQ(left->GetVertexList().size(), 6u);
    EXPECT_EQ(left->GetFaceList().size(), 4u);
    EXPECT_TRUE(right->GetVertexList().empty());
    for (const auto& f : left->GetFaceList())
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f->m_p[i]->m_pOwner, left.get());
    EXPECT_FALSE(left->MergeMesh(none));

    // An L: no face in the notch.
    auto l = Line({{0, 0, 1}, {20, 0, 2}, {20, 10, 3}, {10, 10, 4}, {10, 20, 5}, {0, 20, 6}}, false);
    l->SetClosed(true);
    auto inside = l->MeshInside(false);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->GetFaceList().size(), 4u);
    for (const auto& f : inside->GetFaceList()) {
        double c[3], area;
        f->GetCentroidAndArea(c, area);
        EXPECT_FALSE(c[0] > 10 && c[1] > 10);
    }
}

TEST(VolumeCommands, LevelStockpileAndTwoSetsWithTheirTexts) {
    // A square pyramid stockpile, base 20 x 20 and apex 10: 1333.333 m3.
    auto pyramid = Mesh({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {10, 10, 10}},
                        {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    std::vector<XMailleRecord> records;
    XCubatureTotals t =
        ComputeCubatureOfStockpiles({pyramid.get()}, [&](const XMailleRecord& r) { records.push_back(r); });
    EXPECT_NEAR(t.cut, 4000.0 / 3, 1e-6);
    EXPECT_NEAR(t.fill, 0, 1e-9);
    EXPECT_NEAR(t.planCut, 400, 1e-9);
    EXPECT_EQ(records.size(), 4u); // one per face of the stockpile
    EXPECT_EQ(CubatureReportTexts(t)[1], "Déblais = 1333.333 m3, Remblais = 0.000 m3\n");
    EXPECT_EQ(CubatureReportTexts(t)[0], "\n\nCALCUL DE CUBATURES\n===================\n");
    EXPECT_EQ(CubatureSummary(t),
              "Déblais = 1333.333 m3, Remblais = 0.000 m3; Surface terrain: déblais "
              "565.69 m2, remblais 0.00 m2; Surface horizontale: déblais 400.00 m2, remblais 0.00 m2");

    // One triangle: its base is itself, everything is 0.
    auto one = Mesh({{0, 0, 3}, {10, 0, 4}, {0, 10, 5}}, {{0, 1, 2}});
    t = ComputeCubatureOfStockpiles({one.get()});
    EXPECT_NEAR(t.cut + t.fill, 0, 1e-9);

    // Against a level: z = 0.1 x over 0-10 and the level 0.5; a level above
    // every point makes everything fill.
    auto slope = Square(10, 0, 0.1);
    t = ComputeCubatureAgainstLevel({slope.get()}, 0.5);
    EXPECT_NEAR(t.cut, 12.5, 1e-9);
    EXPECT_NEAR(t.fill, 12.5, 1e-9);
    t = ComputeCubatureAgainstLevel({slope.get()}, 5);
    EXPECT_NEAR(t.fill, 450, 1e-9);
    EXPECT_EQ(t.planCut, 0);
    EXPECT_EQ(t.terrainCut, 0);

    // Two project surfaces over three references: the sum of the pairs that meet.
    auto p1 = Square(10, 10), p2 = Square(10, 12);
    auto r1 = Square(10, 8), r2 = Square(10, 9),
         far = Mesh({{50, 50, 0}, {60, 50, 0}, {50, 60, 0}}, {{0, 1, 2}});
    t = ComputeCubatureBetween({p1.get(), p2.get()}, {r1.get(), r2.get(), far.get()});
    EXPECT_NEAR(t.cut, 100 * (2 + 1 + 4 + 3), 1e-9);
    EXPECT_NEAR(t.planCut, 400, 1e-9);
}

// Near points removed as the vertex-by-vertex rule does: a point goes when an
// earlier point that stays lies within 0.0001 in x and in y. Clusters of
// points a fraction of the tolerance apart, some across the edges of the
// 0.01 cells the search uses, against that rule applied to every pair.
TEST(Triangulation, RemovesNearPointsInListOrderAsEachPairDecides) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> spread(-0.00015, 0.00015), unit(0, 1);
    std::vector<std::array<double, 3>> points;
    for (int cluster = 0; cluster < 300; ++cluster) {
        // Half the clusters sit on a cell corner (multiples of 0.01).
        const double cx = 652000 + 0.01 * (cluster % 40) + (cluster % 2 ? 0 : 0.003 + 0.004 * unit(random));
        const double cy = 6862000 + 0.01 * (cluster / 40) + (cluster % 2 ? 0 : 0.003 + 0.004 * unit(random));
        const int size = 1 + cluster % 5;
        for (int i = 0; i < size; ++i)
            points.push_back({cx + spread(random), cy + spread(random), 100.0 + points.size()});
    }
    // A crowded cell: copies of one point among others a few hundredths
    // of the tolerance to forty times it apart.
    for (int i = 0; i < 120; ++i) {
        const bool copy = i % 3 == 0;
        points.push_back({652500.0051 + (copy ? 0 : 0.004 * unit(random)),
                          6862500.0052 + (copy ? 0 : 0.004 * unit(random)), 100.0 + points.size()});
    }
    std::shuffle(points.begin(), points.end(), random);
    // A chain: the second goes for the first, the third stays since the
    // second is gone and the first is too far.
    points.push_back({653000, 6863000, 1});
    points.push_back({653000.00008, 6863000, 2});
    points.push_back({653000.00016, 6863000, 3});

    std::vector<bool> stays(points.size(), false);
    std::vector<double> expected;
    for (std::size_t i = 0; i < points.size(); ++i) {
        bool near = false;
        for (std::size_t j = 0; j < i && !near; ++j)
            near = stays[j] && std::fabs(points[j][0] - points[i][0]) < 0.0001 &&
                   std::fabs(points[j][1] - points[i][1]) < 0.0001;
        stays[i] = !near;
        if (stays[i]) expected.push_back(points[i][2]);
    }
    ASSERT_GT(points.size() - expected.size(), 100u);
    ASSERT_EQ(std::vector<double>(expected.end() - 2, expected.end()), (std::vector<double>{1, 3}));

    Messages messages;
    auto surface = Points(points);
    ASSERT_EQ(surface->Triangulate(), 1);
    std::vector<double> left;
    for (const auto& v : surface->GetVertexList())
        left.push_back(v->m_z);
    EXPECT_EQ(left, expected);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              std::to_string(points.size() - expected.size()) + " points supprimés pour doublon");
    for (const auto& f : surface->GetFaceList())
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::count_if(surface->GetVertexList().begin(), surface->GetVertexList().end(),
                                    [&](const auto& v) { return v.get() == f->m_p[k]; }),
                      1);
}

// Twenty thousand copies of one point: the first stays, one by one against
// it, not each against every other.
TEST(Triangulation, RemovesAPileOfCopiesOfOnePoint) {
    std::vector<std::array<double, 3>> points(20000, {652000.5, 6862000.5, 80});
    points.push_back({652010, 6862000, 81});
    points.push_back({652000, 6862010, 82});
    points.push_back({652010, 6862010, 83});
    Messages messages;
    auto surface = Points(points);
    ASSERT_EQ(surface->Triangulate(), 1);
    EXPECT_EQ(surface->GetVertexList().size(), 4u);
    EXPECT_EQ(surface->GetFaceList().size(), 2u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "19999 points supprimés pour doublon");
}
