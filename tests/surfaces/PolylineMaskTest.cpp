// A mask erasing the polylines under it: open and closed polylines cut
// along the outline, areas made into the area the mask leaves, and the
// results measured against shapely's difference on random cases.
#include "entities/XClipWindow.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/common/TempDir.h"
#include "tests/entities/EntityFixture.h"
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
#include <string>
#include <vector>

namespace {

using kst::test::FakeDocument;
using Plan = std::vector<std::pair<double, double>>;

// The mask (x0, y0)-(x1, y1) drawn above everything else.
std::unique_ptr<XPolyline> Box(double x0, double y0, double x1, double y1) {
    // Given x0 < x1 and y0 < y1, the corners run counter-clockwise. The closed flag supplies the
    // fourth side, from (x0, y1) back to (x0, y0).
    auto mask = kst::test::MakePolyline({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, true);
    // Subjects meant to be cut sit at order 0. A line at order 10, level with the mask, is
    // expected to stay whole, so a tie does not count as lying under the mask.
    mask->m_nDrawOrder = 10;
    return mask;
}

// Lists the polylines in document order, which the tests rely on when they index the pieces. The
// pointers are borrowed from the document's entities, so the list is taken afresh after an erase
// instead of being kept across it.
std::vector<XPolyline*> PolylinesOf(FakeDocument& doc) {
    std::vector<XPolyline*> out;
    for (const auto& e : doc.entities)
        if (auto* p = dynamic_cast<XPolyline*>(e.get())) out.push_back(p);
    return out;
}

// A coded object's stand-in: it keeps what is added to its graphics.
struct Owner : XEntity {
    // Takes ownership of the raw pointer, so the pieces handed over live as long as this owner and
    // must not be deleted by the caller.
    bool AddMember(XEntity* member) override {
        members.emplace_back(member);
        return true;
    }
    std::vector<std::unique_ptr<XEntity>> members;
};

// Runs each row in a fresh document against one shared mask, then compares what the document holds
// with the expected pieces. In "bent through" the line enters at (0, 2) and leaves at (5, 10); its
// bend at (5, 2) lies under the mask and belongs to neither piece. In the "outside" row the line's
// box spans x -5 to 5 and y 5 to 12, which overlaps the mask's box, so comparing boxes is not
// enough to decide that nothing is cut.
TEST(PolylineMask, OpenPolylinesKeepWhatLiesOutside) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 2>> line;
        int order;
        bool result;
        std::vector<Plan> pieces; // what the document holds afterwards
    };
    const std::vector<Case> cases = {
        {"through", {{-5, 5}, {15, 5}}, 0, true, {{{-5, 5}, {0, 5}}, {{10, 5}, {15, 5}}}},
        {"bent through", {{-5, 2}, {5, 2}, {5, 15}}, 0, true, {{{-5, 2}, {0, 2}}, {{5, 10}, {5, 15}}}},
        {"ending inside", {{-5, 5}, {5, 5}}, 0, true, {{{-5, 5}, {0, 5}}}},
        {"inside", {{2, 2}, {8, 8}, {2, 8}}, 0, true, {}},
        {"outside, boxes overlapping",
         {{-5, 5}, {-1, 12}, {5, 12}},
         0,
         false,
         {{{-5, 5}, {-1, 12}, {5, 12}}}},
        {"drawn above the mask", {{-5, 5}, {15, 5}}, 10, false, {{{-5, 5}, {15, 5}}}},
    };
    const auto mask = Box(0, 0, 10, 10);
    for (const Case& c : cases) {
        FakeDocument doc;
        auto* line = new XPolyline();
        line->m_pDoc = &doc;
        for (const auto& p : c.line)
            line->AddVertex(std::make_unique<XVertex>(p[0], p[1], 0));
        line->m_nDrawOrder = static_cast<std::int16_t>(c.order);
        line->UpdateExtents();
        doc.Add(line);
        // The pointer is not used after this call, since the line may have left the document: the
        // "inside" row expects no polyline there at all. Results are read back through the
        // document instead.
        EXPECT_EQ(line->EraseUnderMask(*mask), c.result) << c.name;
        const auto left = PolylinesOf(doc);
        // Has to be fatal, because the loop below indexes the expected pieces with the same
        // counter and a longer result would read past their end.
        ASSERT_EQ(left.size(), c.pieces.size()) << c.name;
        for (std::size_t i = 0; i < left.size(); ++i) {
            EXPECT_EQ(kst::test::RoundedPlan(*left[i]), c.pieces[i]) << c.name << " piece " << i;
            // Checked for whole lines as well as pieces, so cutting must leave the result on the
            // layer an untouched line has.
            EXPECT_EQ(left[i]->m_pLayer, doc.layers.at(1).get()) << c.name;
            EXPECT_FALSE(left[i]->IsClosed()) << c.name;
        }
    }
}

// Without the area bit only the outline is cut, and nothing is drawn along the mask's edge at x =
// 5. The bottom side is cut at (5, 0) and the top side at (5, 10), while the right side
// disappears, which leaves two pieces.
TEST(PolylineMask, AClosedPolylineWithoutTheAreaBitBecomesOpenPieces) {
    FakeDocument doc;
    auto* square =
        kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, true);
    // The mask reaches from y -1 to 11, past the square on both sides, so none of its edges
    // coincides with an edge of the square. As a temporary it lives until the end of this
    // statement.
    EXPECT_TRUE(square->EraseUnderMask(*Box(5, -1, 15, 11)));
    const auto left = PolylinesOf(doc);
    ASSERT_EQ(left.size(), 2u);
    // From the first vertex to the cut, then from the other cut round to the first vertex.
    EXPECT_EQ(kst::test::RoundedPlan(*left[0]), (Plan{{0, 0}, {5, 0}}));
    EXPECT_EQ(kst::test::RoundedPlan(*left[1]), (Plan{{5, 10}, {0, 10}, {0, 0}}));
}

TEST(PolylineMask, AnAreaBecomesTheAreaTheMaskLeaves) {
    FakeDocument doc;
    auto* square =
        kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, true);
    // The same square and mask as in the test before; with these flags the result is one closed
    // area, its new side running along the mask at x = 5.
    square->m_flags = 0x81;
    EXPECT_TRUE(square->EraseUnderMask(*Box(5, -1, 15, 11)));
    const auto left = PolylinesOf(doc);
    ASSERT_EQ(left.size(), 1u);
    const XPolyline& area = *left[0];
    EXPECT_EQ(area.m_flags & 0x81, 0x81);
    // The absolute value keeps the winding out of this check: what remains is 5 by 10, so 50. The
    // direction is tested on its own just below, and the result is expected clockwise although the
    // source square runs counter-clockwise.
    EXPECT_NEAR(std::fabs(area.ComputeSurface()), 50, 1e-9);
    EXPECT_FALSE(area.IsCounterClockwise());
    const Plan plan = kst::test::RoundedPlan(area);
    EXPECT_EQ(plan.size(), 4u);
    // Corners are looked up by value, so the test does not depend on which vertex the new outline
    // starts from.
    for (const auto& corner : Plan{{0, 0}, {5, 0}, {5, 10}, {0, 10}})
        EXPECT_NE(std::find(plan.begin(), plan.end(), corner), plan.end())
            << corner.first << " " << corner.second;

    // A mask notched into an area leaves its corners inside the area.
    FakeDocument doc2;
    auto* big =
        kst::test::AddPolyline(doc2, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, true);
    big->m_flags = 0x81;
    EXPECT_TRUE(big->EraseUnderMask(*Box(4, 4, 6, 12)));
    const auto notched = PolylinesOf(doc2);
    ASSERT_EQ(notched.size(), 1u);
    // The mask covers x 4 to 6 and y 4 to 10 of the square, 2 by 6, so 12 is lost. The 8 vertices
    // are the square's four corners, the cuts (4, 10) and (6, 10), and the mask corners (4, 4) and
    // (6, 4).
    EXPECT_NEAR(std::fabs(notched[0]->ComputeSurface()), 100 - 12, 1e-9);
    EXPECT_EQ(notched[0]->GetVertexList().size(), 8u);
}

TEST(PolylineMask, ArcsAreCutOnTheirCircles) {
    // A half disc of radius 10 (its arc from (10, 0) to (-10, 0)) under the
    // mask x > 0: the quarter disc that remains keeps an arc about the centre.
    FakeDocument doc;
    // A bulge is the tangent of a quarter of the arc's angle, so 1 gives a half circle. The
    // closing edge from (-10, 0) back to (10, 0) is straight.
    auto* disc = kst::test::AddPolyline(doc, {{10, 0, 0, 1}, {-10, 0, 0, 0}}, true);
    disc->m_flags = 0x81;
    EXPECT_TRUE(disc->EraseUnderMask(*Box(0, -5, 20, 20)));
    const auto left = PolylinesOf(doc);
    ASSERT_EQ(left.size(), 1u);
    // A quarter of a disc of radius 10 has the area 100 pi / 4, which is 25 pi. An arc replaced by
    // its chord would give 50.
    EXPECT_NEAR(std::fabs(left[0]->ComputeSurface()), M_PI * 25, 1e-6);
    // Records that an arc was met; without it the loop would pass on a result made of straight
    // edges alone.
    bool arc = false;
    for (const auto& v : left[0]->GetVertexList())
        if (v->IsArc()) {
            arc = true;
            EXPECT_NEAR(v->m_radius, 10, 1e-9);
            EXPECT_NEAR(v->m_arcCentre[0], 0, 1e-9);
            EXPECT_NEAR(v->m_arcCentre[1], 0, 1e-9);
        }
    EXPECT_TRUE(arc);

    // An open line across a round mask stops on its circle.
    FakeDocument doc2;
    kst::test::AddPolyline(doc2, {{-20, 0, 0, 0}, {20, 0, 0, 0}}, false);
    // Two half circles of bulge 1 make a full circle of radius 10 about the origin, so the line
    // along y = 0 is cut at x = -10 and x = 10.
    auto round = kst::test::MakePolyline({{10, 0, 0, 1}, {-10, 0, 0, 1}}, true);
    round->m_nDrawOrder = 10;
    EXPECT_TRUE(PolylinesOf(doc2)[0]->EraseUnderMask(*round));
    const auto pieces = PolylinesOf(doc2);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(kst::test::RoundedPlan(*pieces[0]), (Plan{{-20, 0}, {-10, 0}}));
    EXPECT_EQ(kst::test::RoundedPlan(*pieces[1]), (Plan{{10, 0}, {20, 0}}));
}

TEST(PolylineMask, ACodedObjectsWindowPassesThePiecesToTheOwner) {
    FakeDocument doc;
    Owner owner;
    auto* line = kst::test::AddPolyline(doc, {{-5, 5, 0, 0}, {15, 5, 0, 0}}, false);
    // With a parent set, the pieces are expected in the parent's member list and not among the
    // document's entities.
    line->m_pParent = &owner;
    // A square window described four ways that have to agree: vertices, order, extents and the
    // inside test. The inside test is strict, so a point on the border, such as the cut at (0, 5),
    // counts as outside.
    struct Window : XClipWindow {
        std::vector<XClipVertex> v{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        const std::vector<XClipVertex>& GetWindowVertices() const override { return v; }
        int GetWindowDrawOrder() const override { return 10; }
        XEntityExtents GetWindowExtents() const override { return {0, 0, 10, 10, 0, 0}; }
        int IsPointInside(double x, double y) const override { return x > 0 && x < 10 && y > 0 && y < 10; }
    } window;
    // With false the call reports that the window cuts the line but leaves the document as it was;
    // with true the line leaves the document and its two pieces go to the owner.
    EXPECT_TRUE(line->ClipToWindow(window, false));
    EXPECT_EQ(PolylinesOf(doc).size(), 1u);
    EXPECT_TRUE(line->ClipToWindow(window, true));
    EXPECT_TRUE(PolylinesOf(doc).empty());
    ASSERT_EQ(owner.members.size(), 2u);
    // A cast to a reference throws when the member is not a polyline, so a wrong type fails the
    // test.
    EXPECT_EQ(kst::test::RoundedPlan(dynamic_cast<XPolyline&>(*owner.members[0])), (Plan{{-5, 5}, {0, 5}}));
    EXPECT_EQ(kst::test::RoundedPlan(dynamic_cast<XPolyline&>(*owner.members[1])), (Plan{{10, 5}, {15, 5}}));
}

// Star-shaped about the centre, drawn above the objects it masks.
std::unique_ptr<XPolyline> RandomPolygon(std::mt19937& random, double cx, double cy, bool convex) {
    auto p = kst::test::RandomStarPolygon(random, cx, cy, convex, 10, 10);
    p->m_nDrawOrder = 10;
    return p;
}

// Writes 400 cases, alternating areas and open lines, with the outcome of each erase, then has
// shapely compute the same differences and count the disagreements.
TEST(PolylineMaskPeer, RandomCasesMatchShapelysDifference) {
    if (!kst::test::HasShapely()) GTEST_SKIP() << "python3-shapely is not installed (tools/install-deps installs it)";
    std::mt19937 random(135);
    std::uniform_real_distribution<double> unit(0, 1);
    kst::test::TempDir dir;
    std::ofstream out(dir / "cases.txt");
    // 17 significant digits bring a double back exactly, so shapely works on the same coordinates
    // as the code under test.
    out.precision(17);
    int cut = 0;
    for (int k = 0; k < 400; ++k) {
        const bool area = k % 2 == 0;
        const auto mask = RandomPolygon(random, unit(random) * 16 - 8, unit(random) * 16 - 8, k % 4 < 2);
        FakeDocument doc;
        XPolyline* subject;
        if (area) {
            subject = doc.Add(RandomPolygon(random, 0, 0, k % 3 == 0).release());
            // The helper returns a polygon at order 10, level with the mask, which would keep it
            // from being cut.
            subject->m_nDrawOrder = 0;
            subject->m_flags = 0x81;
        } else {
            subject = new XPolyline();
            subject->m_pDoc = &doc;
            // Gives 2 to 7 vertices, since the random value stays below 1. The line may cross
            // itself.
            const int n = 2 + static_cast<int>(unit(random) * 6);
            for (int i = 0; i < n; ++i)
                subject->AddVertex(
                    std::make_unique<XVertex>(unit(random) * 30 - 15, unit(random) * 30 - 15, 0));
            subject->UpdateExtents();
            doc.Add(subject);
        }
        // The subject has to be written before the erase, which may change it or take it out of
        // the document. A row holds the kind, the mask, the subject, the done flag, the number of
        // pieces and then the pieces.
        out << (area ? "area" : "line");
        kst::test::WriteRing(out, *mask);
        kst::test::WriteRing(out, *subject);
        const bool done = subject->EraseUnderMask(*mask);
        if (done) ++cut;
        out << " " << (done ? 1 : 0);
        const auto left = PolylinesOf(doc);
        out << " " << left.size();
        for (const XPolyline* p : left)
            kst::test::WriteRing(out, *p);
        out << "\n";
    }
    // Closing flushes the cases to disk before the script opens them.
    out.close();
    // The script skips an area left whole when the outlines do not cross, so a run that refused
    // nearly everything could pass; more than half the cases must really be cut.
    EXPECT_GT(cut, 200);
    // For areas both the summed area of the pieces and their union are compared: the sum shows
    // pieces that overlap, which a union hides, and the symmetric difference shows a right-sized
    // area in the wrong place. For lines the total length is compared.
    std::ofstream(dir / "check.py") << R"(import sys
from shapely.geometry import Polygon, LineString
from shapely.ops import unary_union
bad = 0
for line in open(sys.argv[1]):
    w = line.split()
    def ring(at):
        n = int(w[at]); pts = [(float(w[at+1+2*i]), float(w[at+2+2*i])) for i in range(n)]
        return pts, at + 1 + 2 * n
    kind = w[0]
    mask, at = ring(1)
    subject, at = ring(at)
    done, count = int(w[at]), int(w[at + 1])
    at += 2
    pieces = []
    for i in range(count):
        p, at = ring(at)
        pieces.append(p)
    M = Polygon(mask)
    if kind == 'area':
        A = Polygon(subject)
        if not done:
            # Left whole: only when the outlines do not cross.
            if count != 1 or A.boundary.crosses(M.boundary):
                bad += 1; print('refused', line[:80])
            continue
        want = A.difference(M)
        got = unary_union([Polygon(p) for p in pieces]) if pieces else Polygon()
        if abs(sum(Polygon(p).area for p in pieces) - want.area) > 1e-6 or got.symmetric_difference(want).area > 1e-6:
            bad += 1; print('area', sum(Polygon(p).area for p in pieces), want.area, line[:80])
    else:
        L = LineString(subject)
        want = L.difference(M).length
        total = sum(LineString(p).length for p in pieces)
        if abs(total - want) > 1e-6:
            bad += 1; print('length', total, want, done, line[:80])
print('bad', bad)
)";
    const auto peer = kst::test::RunCommand("/usr/bin/python3 " + (dir / "check.py").string() + " " +
                                            (dir / "cases.txt").string());
    EXPECT_EQ(peer.status, 0) << peer.output;
    // The script prints its count last. A count such as 10 gives "bad 10", which does not contain
    // "bad 0", so the search matches zero alone.
    EXPECT_NE(peer.output.find("bad 0"), std::string::npos) << peer.output;
}

} // namespace
