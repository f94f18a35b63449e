// Parcels cut off random polygons, convex and not, measured by shapely: the
// parcel has the requested area and, with the remaining part, tiles the
// polygon. A search that finds nothing must have been asked for less than
// the polygon holds behind the starting line.
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"
#include "tests/surfaces/PolylineTestSupport.h"
#include "tests/surfaces/ShapelyPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

// Each case becomes one text line: the polygon's ring, target, V's x and y, bearing, side, then
// either the parcel's and the rest's rings or the word none. A ring is its vertex count followed
// by its x y pairs, the order in which the script walks the tokens.
TEST(PolylineDivisionPeer, RandomParcelsHaveTheirAreaAndTileThePolygon) {
    if (!kst::test::HasShapely()) GTEST_SKIP() << "python3-shapely is not installed (tools/install-deps installs it)";
    std::mt19937 random(110);
    std::uniform_real_distribution<double> unit(0, 1);
    kst::test::TempDir dir;
    std::ofstream out(dir / "cases.txt");
    // 17 significant digits bring a double back exactly. The stream's default of 6 would round an
    // area of 123.456789 to 123.457, an error of the same order as the 0.0005 the script allows.
    out.precision(17);
    kst::test::MessageAnswer quiet(kIdOk);
    int found = 0;
    for (int k = 0; k < 500; ++k) {
        // Star-shaped about the origin: convex with a constant radius.
        const bool convex = k % 2 == 0;
        auto polygon = kst::test::RandomStarPolygon(random, 0, 0, convex, 12, 12);
        const int n = static_cast<int>(polygon->GetVertexList().size());
        const double whole = polygon->ComputeSurface();
        if (whole < 1) continue;
        const XVertex& v = *polygon->FirstVertex();
        const XVertex& w = *polygon->VertexAt(1);
        // k % 3 picks the direction: along the first side, perpendicular to it, or turned from it
        // by a random angle below half a turn. With k % 2 choosing convexity, six successive cases
        // meet every pairing; k = 4 is convex and perpendicular.
        double bearing = std::atan2(w.m_y - v.m_y, w.m_x - v.m_x);
        if (k % 3 == 1) bearing += M_PI / 2;
        if (k % 3 == 2) bearing += unit(random) * M_PI;
        // Between 5 and 95 percent of the polygon, so a polygon of 200 is asked for 10 to 190. The
        // target stays below the whole area, since a larger one is refused without a search.
        const double target = whole * (0.05 + 0.9 * unit(random));
        std::unique_ptr<XPolyline> rest;
        auto parcel = polygon->DivideByParallelLine(&v, target, bearing, rest);
        kst::test::WriteRing(out, *polygon);
        out << " " << target << " " << v.m_x << " " << v.m_y << " " << bearing;
        // The side the line starts from, as the search moves it.
        double gx = 0, gy = 0;
        for (const auto& p : polygon->GetVertexList())
            gx += p->m_x / n, gy += p->m_y / n;
        // (nx, ny) is the bearing turned a quarter turn left, and the sign tells on which side of
        // the line the mean of the vertices lies. For bearing 0 the normal is (0, 1), so a mean
        // above V gives 1; a mean on the line counts as 1 too.
        const double nx = -std::sin(bearing), ny = std::cos(bearing);
        out << " " << ((gx - v.m_x) * nx + (gy - v.m_y) * ny >= 0 ? 1 : -1);
        if (parcel) {
            ++found;
            kst::test::WriteRing(out, *parcel);
            kst::test::WriteRing(out, *rest);
        } else {
            out << " none";
        }
        out << "\n";
    }
    // Flushes the cases to disk before the script opens them.
    out.close();
    // Keeps the test from passing on misses alone, which the script holds only to the weaker
    // bound.
    EXPECT_GT(found, 350);
    std::ofstream(dir / "check.py") << R"(import sys, math
from shapely.geometry import Polygon
from shapely.validation import make_valid
bad = 0
for line in open(sys.argv[1]):
    w = line.split()
    def ring(at):
        n = int(w[at]); pts = [(float(w[at+1+2*i]), float(w[at+2+2*i])) for i in range(n)]
        return pts, at + 1 + 2 * n
    poly, at = ring(0)
    target, vx, vy, b, up = float(w[at]), float(w[at+1]), float(w[at+2]), float(w[at+3]), int(w[at+4])
    at += 5
    P = Polygon(poly)
    if w[at] == 'none':
        # Behind the line through V, away from the way it moves.
        nx, ny = -math.sin(b) * up, math.cos(b) * up
        ux, uy = math.cos(b) * 1e4, math.sin(b) * 1e4
        H = Polygon([(vx - ux, vy - uy), (vx + ux, vy + uy), (vx + ux - nx * 1e4, vy + uy - ny * 1e4),
                     (vx - ux - nx * 1e4, vy - uy - ny * 1e4)])
        behind = P.intersection(H).area
        if not target < behind + 0.0005:
            bad += 1; print('missed', target, behind, line[:80])
        continue
    parcel, at = ring(at)
    rest, at = ring(at)
    A, R = make_valid(Polygon(parcel)), make_valid(Polygon(rest))
    if abs(Polygon(parcel).area - target) >= 0.0005:
        bad += 1; print('area', Polygon(parcel).area, target)
    if A.union(R).symmetric_difference(P).area >= 1e-6 or A.intersection(R).area >= 1e-6:
        bad += 1; print('tiling', A.union(R).symmetric_difference(P).area, A.intersection(R).area)
print('bad', bad)
)";
    const auto peer = kst::test::RunCommand("/usr/bin/python3 " + (dir / "check.py").string() + " " +
                                            (dir / "cases.txt").string());
    EXPECT_EQ(peer.status, 0) << peer.output;
    // The script ends with status 0 even after counting bad cases, so its printed count has to be
    // checked as well.
    EXPECT_NE(peer.output.find("bad 0"), std::string::npos) << peer.output;
}

} // namespace
