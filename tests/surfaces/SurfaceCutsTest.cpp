// Surfaces falling apart into their pieces, cut along a line, and crossed
// with one another.
#include "surfaces/entities/XPolyline.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Points = std::vector<std::array<double, 3>>;
using Faces = std::vector<std::array<int, 3>>;

// Each face entry is a position in the points list, so the vertices go in first and in order;
// VertexAt then turns the positions into the surface's own vertices, and faces naming the same
// position share one vertex object.
std::unique_ptr<XPolyline> MakeSurface(const Points& points, const Faces& faces) {
    auto s = std::make_unique<XPolyline>();
    for (const auto& p : points)
        s->AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
    for (const auto& f : faces)
        s->AddMaille(s->VertexAt(f[0]), s->VertexAt(f[1]), s->VertexAt(f[2]));
    // Runs last so that the extents take in each vertex added above.
    s->UpdateExtents();
    return s;
}

// n x n cells of 1 m, two counter-clockwise faces each, heights 1 + x/10.
std::unique_ptr<XPolyline> MakeGrid(int n) {
    Points points;
    Faces faces;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.push_back({double(i), double(j), 1 + i / 10.0});
    // Has to match the push order above, with x running fastest: for n = 10 a row holds 11 points,
    // so at(5, 0) is 5 and at(0, 1) is 11.
    auto at = [n](int i, int j) { return j * (n + 1) + i; };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Both faces of a cell use the diagonal from its lower left to its upper right corner.
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return MakeSurface(points, faces);
}

// Plan positions of the vertices at one x. They are sorted because two surfaces may list the same
// places in different orders.
std::vector<std::array<double, 2>> PlanAt(const XPolyline& s, double x) {
    std::vector<std::array<double, 2>> out;
    for (const auto& v : s.GetVertexList())
        if (std::fabs(v->m_x - x) < 1e-9) out.push_back({v->m_x, v->m_y});
    std::sort(out.begin(), out.end());
    return out;
}

// Heights are left out, so a sloping line measures as its plan projection.
double PlanLength(const XPolyline& p) {
    double length = 0;
    ForEachSegment(p.GetVertexList(), false, [&](const XVertex& a, const XVertex& b) {
        length += std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
        return true;
    });
    return length;
}

TEST(SurfacePieces, FacesTouchingAtOneCornerAreOnePiece) {
    // The two faces share vertex 0 and no edge, so a walk over shared edges alone would wrongly
    // find two pieces.
    auto s = MakeSurface({{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}, {{0, 1, 2}, {0, 3, 4}});
    std::vector<std::unique_ptr<XPolyline>> pieces;
    EXPECT_FALSE(s->SplitMeshComponents(pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(s->GetFaceList().size(), 2u);
    EXPECT_EQ(s->GetVertexList().size(), 5u);
}

TEST(SurfacePieces, SeparateGroupsGiveTheFirstFacesGroupAsANewSurface) {
    // The groups are interleaved in the face list: faces 0 and 2 meet at vertices 0 and 2 while
    // face 1 stands apart. Taking a run of consecutive faces would not gather the first group.
    auto s = MakeSurface({{10, 10, 1},
                          {11, 10, 1},
                          {11, 11, 1},
                          {10, 11, 1}, // far group, faces 0 and 2
                          {0, 0, 2},
                          {1, 0, 2},
                          {0, 1, 2}},
                         {{0, 1, 2}, {4, 5, 6}, {0, 2, 3}});
    std::vector<std::unique_ptr<XPolyline>> pieces;
    ASSERT_TRUE(s->SplitMeshComponents(pieces));
    // One new surface means two pieces in all, since the calling surface keeps the other one.
    ASSERT_EQ(pieces.size(), 1u);
    const XPolyline& made = *pieces[0];
    EXPECT_EQ(made.GetFaceList().size(), 2u);
    EXPECT_EQ(made.GetVertexList().size(), 4u);
    // The copied faces stand on the new surface's own vertices.
    for (const auto& f : made.GetFaceList())
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(made.FindVertexPosition(f->m_p[k]), 0);
    EXPECT_EQ(s->GetFaceList().size(), 1u);
    EXPECT_EQ(s->GetVertexList().size(), 3u);
    // Only the near group has height 2, so this tells which group stayed behind.
    for (const auto& v : s->GetVertexList())
        EXPECT_EQ(v->m_z, 2);
}

TEST(SurfaceCut, ALineFromBorderToBorderGivesTwoSurfacesSharingTheCut) {
    auto grid = MakeGrid(10);
    ASSERT_EQ(grid->GetFaceList().size(), 200u);
    // Follows the grid line x = 5 and overshoots the borders at y = 0 and y = 10. Each side then
    // has 5 x 10 cells, which makes 100 faces.
    auto line = kst::test::MakePolyline({{5, -1}, {5, 11}});
    std::vector<std::unique_ptr<XPolyline>> pieces;
    ASSERT_TRUE(grid->CutMeshAlong(*line, pieces));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(grid->GetFaceList().size(), 100u);
    EXPECT_EQ(pieces[0]->GetFaceList().size(), 100u);
    // Each side holds its own vertices along the cut, at the same places.
    const auto mine = PlanAt(*grid, 5), theirs = PlanAt(*pieces[0], 5);
    // One vertex for each y from 0 to 10.
    EXPECT_EQ(mine.size(), 11u);
    EXPECT_EQ(mine, theirs);
    for (const auto& f : grid->GetFaceList())
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(grid->FindVertexPosition(f->m_p[k]), 0);
    // Right of the cut each corner has x of at least 5, so the sum is at least 15; a left face
    // reaches 5 + 5 + 4 = 14 at most. Face 0 starts at (0, 0), so its side is the one moved to the
    // new surface.
    for (const auto& f : grid->GetFaceList())
        EXPECT_GE(f->m_p[0]->m_x + f->m_p[1]->m_x + f->m_p[2]->m_x, 15 - 1e-9)
            << "the first face's side went";
}

TEST(SurfaceCut, LinesAcrossTheFacesPartTheSurfaceToo) {
    // Off the grid lines: the breakline's own vertices and crossings carry the cut.
    for (const auto& [from, to] :
         {std::pair{std::array<double, 2>{5.5, -1}, std::array<double, 2>{5.5, 11}},
          std::pair{std::array<double, 2>{0.3, -1}, std::array<double, 2>{9.6, 11.2}}}) {
        // A fresh grid for each line, because cutting changes the surface it is called on.
        auto grid = MakeGrid(10);
        auto line = kst::test::MakePolyline({{from[0], from[1]}, {to[0], to[1]}});
        std::vector<std::unique_ptr<XPolyline>> pieces;
        ASSERT_TRUE(grid->CutMeshAlong(*line, pieces));
        ASSERT_EQ(pieces.size(), 1u) << from[0];
        double area = 0;
        for (const XPolyline* s : {grid.get(), pieces[0].get()})
            for (const auto& f : s->GetFaceList()) {
                double centroid[3], a = 0;
                f->GetCentroidAndArea(centroid, a);
                area += a;
            }
        // The plan area of the 10 x 10 square. The slope's true area would be about 100.5, so the
        // sum is taken in plan, and it shows that splitting faces loses no ground.
        EXPECT_NEAR(area, 100, 1e-6) << from[0];
    }
}

TEST(SurfaceCut, ALineStoppingInsideDoublesButLeavesOnePiece) {
    auto grid = MakeGrid(10);
    const std::size_t before = grid->GetVertexList().size();
    auto line = kst::test::MakePolyline({{5, -1}, {5, 5}});
    std::vector<std::unique_ptr<XPolyline>> pieces;
    // Succeeds although no piece comes out, so the return value alone does not tell whether the
    // surface fell apart.
    ASSERT_TRUE(grid->CutMeshAlong(*line, pieces));
    EXPECT_TRUE(pieces.empty());
    EXPECT_EQ(grid->GetFaceList().size(), 200u);
    // The line meets six grid vertices, y = 0 to 5, its inner end included. Beyond y = 5 the two
    // sides still hang together.
    EXPECT_EQ(grid->GetVertexList().size(), before + 6);
}

TEST(SurfaceCut, NoFacesOrALineOffTheSurfaceIsRefused) {
    auto grid = MakeGrid(2);
    auto off = kst::test::MakePolyline({{50, 50}, {60, 60}});
    std::vector<std::unique_ptr<XPolyline>> pieces;
    EXPECT_FALSE(grid->CutMeshAlong(*off, pieces));
    XPolyline empty;
    EXPECT_FALSE(empty.CutMeshAlong(*off, pieces));
    // The refused cut leaves the 2 x 2 x 2 faces in place.
    EXPECT_EQ(grid->GetFaceList().size(), 8u);
}

TEST(SurfaceIntersection, APyramidAgainstALevelPlaneClosesASquare) {
    auto pyramid = MakeSurface({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {10, 10, 10}},
                               {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    // Reaches 5 m past the pyramid's base on each side, so the plane's border never cuts the ring
    // short.
    auto plane = MakeSurface({{-5, -5, 5}, {25, -5, 5}, {25, 25, 5}, {-5, 25, 5}}, {{0, 1, 2}, {0, 2, 3}});
    std::vector<std::unique_ptr<XPolyline>> lines;
    ASSERT_EQ(pyramid->IntersectMeshes(*plane, lines), 1);
    const XPolyline& ring = *lines[0];
    // Halfway up, the 20 m base has shrunk to a 10 m square from 5 to 15, hence 4 x 10.
    EXPECT_NEAR(PlanLength(ring), 40, 1e-6);
    for (const auto& v : ring.GetVertexList())
        EXPECT_NEAR(v->m_z, 5, 1e-9);
    // The ring closes by ending where it began, within a tolerance, so the fourth side is already
    // in the length above.
    EXPECT_NEAR(ring.FirstVertex()->m_x, ring.LastVertex()->m_x, 1e-5);
    EXPECT_NEAR(ring.FirstVertex()->m_y, ring.LastVertex()->m_y, 1e-5);
}

TEST(SurfaceIntersection, ASlopeAgainstALevelGivesOneStraightLine) {
    const Faces two = {{0, 1, 2}, {0, 2, 3}};
    // Height is x / 10, which meets the level 0.5 at x = 5. The line crosses the diagonal at (5,
    // 5), so the parts found in different faces must be chained to give a single line.
    auto slope = MakeSurface({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 10, 0}}, two);
    auto level = MakeSurface({{0, 0, 0.5}, {10, 0, 0.5}, {10, 10, 0.5}, {0, 10, 0.5}}, two);
    std::vector<std::unique_ptr<XPolyline>> lines;
    ASSERT_EQ(slope->IntersectMeshes(*level, lines), 1);
    EXPECT_NEAR(PlanLength(*lines[0]), 10, 1e-6);
    for (const auto& v : lines[0]->GetVertexList()) {
        EXPECT_NEAR(v->m_x, 5, 1e-6);
        EXPECT_NEAR(v->m_z, 0.5, 1e-9);
    }
    // The same surface twice: coplanar faces cross nowhere.
    auto copy = MakeSurface({{0, 0, 0}, {10, 0, 1}, {10, 10, 1}, {0, 10, 0}}, two);
    lines.clear();
    EXPECT_EQ(slope->IntersectMeshes(*copy, lines), 0);
    // A surface without faces gives a count of 0.
    XPolyline empty;
    EXPECT_EQ(empty.IntersectMeshes(*slope, lines), 0);
}

} // namespace
