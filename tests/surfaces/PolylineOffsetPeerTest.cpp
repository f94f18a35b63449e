// Offsets and segment crossings of random polylines against shapely's.
#include "geodesy/XCoord.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Joins the points as "x y x y" with no leading space. 17 significant digits let Python read back
// the very same doubles.
std::string Coordinates(const std::vector<std::array<double, 2>>& points) {
    std::ostringstream out;
    out.precision(17);
    for (std::size_t i = 0; i < points.size(); ++i)
        out << (i ? " " : "") << points[i][0] << " " << points[i][1];
    return out.str();
}

// Reads "n x1 y1 ... xn yn" rows; "skip" rows give an empty list.
std::vector<std::vector<std::array<double, 2>>> ReadRows(std::istream& in, std::size_t count) {
    std::vector<std::vector<std::array<double, 2>>> rows;
    std::string line;
    // Stops at the end of the input too, so output cut short gives fewer rows than asked for and
    // the caller's size check catches it.
    while (rows.size() < count && std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        std::vector<std::array<double, 2>> row;
        if (first != "skip") {
            const int n = std::stoi(first);
            for (int k = 0; k < n; ++k) {
                std::array<double, 2> p{};
                words >> p[0] >> p[1];
                row.push_back(p);
            }
        } else {
            // A skipped row holds a single NaN point, which sets it apart from a row of zero
            // points, the form a segment without crossings takes.
            row.push_back({NAN, NAN});
        }
        rows.push_back(row);
    }
    return rows;
}

// Compares x and y within 1e-6, vertex by vertex; heights and bulges are left out. When reversed,
// vertex i of a chain of 4 is held against point 3 - i.
bool SameChain(const XPolyline& p, const std::vector<std::array<double, 2>>& expected, bool reversed) {
    const auto& list = p.GetVertexList();
    if (list.size() != expected.size()) return false;
    std::size_t i = 0;
    for (const auto& v : list) {
        const auto& e = expected[reversed ? expected.size() - 1 - i : i];
        if (std::fabs(v->m_x - e[0]) > 1e-6 || std::fabs(v->m_y - e[1]) > 1e-6) return false;
        ++i;
    }
    return true;
}

} // namespace

// Builds 1000 random polylines, each with a random segment, sends them through shapely in one run
// and compares two offsets and the crossings for each.
TEST(PolylineOffsetPeer, RandomPolylinesOffsetAndCrossAsShapelyFinds) {
    if (!kst::test::HasShapely()) GTEST_SKIP() << "python3-shapely is not installed (tools/install-deps installs it)";
    std::mt19937 rng(45);
    std::uniform_real_distribution<double> length(3, 10), turn(5, 60), at(-20, 20);
    std::uniform_int_distribution<int> edges(2, 8);
    std::vector<std::unique_ptr<XPolyline>> polylines;
    std::vector<std::vector<std::array<double, 2>>> points;
    std::vector<std::array<double, 4>> segments;
    for (int i = 0; i < 1000; ++i) {
        std::vector<std::array<double, 2>> row{{at(rng), at(rng)}};
        double bearing = std::uniform_real_distribution<double>(0, 2 * M_PI)(rng);
        const int n = edges(rng);
        for (int k = 0; k < n; ++k) {
            // Bends stay between 5 and 60 degrees. At an offset of 2 the sharpest takes 2 tan 30 =
            // 1.15 off an edge at each end, 2.31 in all, less than the shortest edge of 3, so no
            // edge is used up by its two corners. The line can still cross itself.
            if (k) bearing += (rng() % 2 ? 1 : -1) * turn(rng) * M_PI / 180;
            const double L = length(rng);
            row.push_back({row.back()[0] + L * std::cos(bearing), row.back()[1] + L * std::sin(bearing)});
        }
        auto p = std::make_unique<XPolyline>();
        for (const auto& q : row)
            p->AddVertex(std::make_unique<XVertex>(q[0], q[1], 0));
        p->UpdateExtents();
        polylines.push_back(std::move(p));
        points.push_back(row);
        // Doubling spreads the segment's ends over -40 to 40, twice the range in which the
        // polylines start.
        segments.push_back({at(rng) * 2, at(rng) * 2, at(rng) * 2, at(rng) * 2});
    }
    kst::test::TempDir dir;
    {
        // The enclosing block destroys the stream, and so flushes the file, before the script
        // reads it. A tab parts the polyline from its segment.
        std::ofstream out(dir / "lines.txt");
        out.precision(17);
        for (std::size_t i = 0; i < points.size(); ++i)
            out << Coordinates(points[i]) << "\t" << segments[i][0] << " " << segments[i][1] << " "
                << segments[i][2] << " " << segments[i][3] << "\n";
    }
    // For each line: its offsets at 2 and -2 (a line that is not simple,
    // or whose offset falls apart, is skipped), then its crossings with the
    // segment ordered from the segment's start.
    std::ofstream(dir / "offset.py") << R"(import sys, math
from shapely.geometry import LineString, Point
def row(g):
    if g.is_empty or g.geom_type != 'LineString':
        return 'skip'
    c = list(g.coords)
    return str(len(c)) + ' ' + ' '.join('%.17g %.17g' % p for p in c)
for line in open(sys.argv[1]):
    a, b = line.rstrip('\n').split('\t')
    v = [float(t) for t in a.split()]
    l = LineString(list(zip(v[0::2], v[1::2])))
    s = [float(t) for t in b.split()]
    if not l.is_simple:
        print('skip'); print('skip')
    else:
        print(row(l.parallel_offset(2, 'left', join_style=2)))
        print(row(l.parallel_offset(2, 'right', join_style=2)))
    seg = LineString([(s[0], s[1]), (s[2], s[3])])
    x = l.intersection(seg)
    pts = [] if x.is_empty else ([x] if x.geom_type == 'Point' else [g for g in getattr(x, 'geoms', []) if g.geom_type == 'Point'])
    pts.sort(key=lambda p: math.hypot(p.x - s[0], p.y - s[1]))
    print(str(len(pts)) + ' ' + ' '.join('%.17g %.17g' % (p.x, p.y) for p in pts))
)";
    const auto peer = kst::test::RunCommand("/usr/bin/python3 " + (dir / "offset.py").string() + " " +
                                            (dir / "lines.txt").string());
    ASSERT_EQ(peer.status, 0) << peer.output.substr(0, 2000);
    std::istringstream in(peer.output);
    const auto rows = ReadRows(in, 3 * polylines.size());
    // Guards the indexing below. Polyline i owns rows 3i (left), 3i + 1 (right) and 3i + 2
    // (crossings), so polyline 4 has rows 12 to 14.
    ASSERT_EQ(rows.size(), 3 * polylines.size());
    int compared = 0, crossings = 0;
    for (std::size_t i = 0; i < polylines.size(); ++i) {
        // The order has to match the script's rows, left before right: a positive distance lies to
        // the left of the direction of travel.
        const double distances[2] = {2, -2};
        for (int side = 0; side < 2; ++side) {
            const auto& expected = rows[3 * i + side];
            if (std::isnan(expected[0][0])) continue;
            auto made = polylines[i]->OffsetPolyline(distances[side]);
            ASSERT_TRUE(made) << i;
            // Either direction is accepted, because shapely may return an offset running against
            // its source line.
            EXPECT_TRUE(SameChain(*made, expected, false) || SameChain(*made, expected, true))
                << "polyline " << i << " at " << distances[side];
            ++compared;
        }
        const auto& cuts = rows[3 * i + 2];
        std::vector<XCoord> list;
        const double s[2] = {segments[i][0], segments[i][1]}, e[2] = {segments[i][2], segments[i][3]};
        // The crossings are compared by index with rows sorted by distance from the segment's
        // start, so they must come out in that order from s and not in the polyline's order.
        polylines[i]->IntersectSegment(s, e, list);
        ASSERT_EQ(list.size(), cuts.size()) << "polyline " << i;
        for (std::size_t k = 0; k < list.size(); ++k) {
            EXPECT_NEAR(list[k].x, cuts[k][0], 1e-6) << i;
            EXPECT_NEAR(list[k].y, cuts[k][1], 1e-6) << i;
        }
        crossings += int(list.size());
    }
    // At most 2000 offsets can be compared, two for each polyline. These floors make the test fail
    // if skipped rows or missed segments leave too little checked.
    EXPECT_GT(compared, 1500);
    EXPECT_GT(crossings, 100);
}
