/*
 * Small networks with known coordinates are traced around a point, and single sides are written
 * out as drawing entities. The trace tests hand TraceContour a point, a vertex list and a
 * polyline, then examine these outputs and, with arcs or failures, whether the temporary links are
 * gone. The side tests call WriteAsDrawing and read what was appended to the document's entities,
 * so the entity count is taken before the call. Sketch works on the SketchDocument it is built
 * from, which is therefore made first.
 */
#include "SketchFixture.h"

#include "entities/XInsert.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using kst::test::Sketch;
using kst::test::SketchDocument;
using kst::test::FakeStyle;

using Points = std::vector<std::pair<double, double>>;

Points PolylinePoints(const XPolyline& p) {
    Points out;
    for (const auto& v : p.GetVertexList())
        out.emplace_back(v->m_x, v->m_y);
    return out;
}

Points VertexPoints(const std::vector<XSommetReseau*>& list) {
    Points out;
    for (const XSommetReseau* v : list)
        out.emplace_back(v->m_x, v->m_y);
    return out;
}

// Twice the signed area of the ring: negative when it turns clockwise.
double SignedArea2(const Points& ring) {
    double a = 0;
    // The ring must repeat its first point, because the sum has no closing term of its own. For
    // (0, 0) (0, 10) (10, 10) (10, 0) (0, 0) the terms are 0, -100, -100 and 0, so -200 stands for
    // a clockwise square of area 100. Writing i + 1 < size keeps an empty ring at 0, where size -
    // 1 would wrap round.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i)
        a += ring[i].first * ring[i + 1].second - ring[i + 1].first * ring[i].second;
    return a;
}

// Temporary links are told apart by a weight of exactly -100, so a link made by a test must not
// carry that weight.
bool HasTemporaryLink(const CReseau& n) {
    return std::any_of(n.m_lstContraintes.begin(), n.m_lstContraintes.end(),
                       [](const XContrainte* c) { return c->m_dPoids == -100.0; });
}

// Two rooms side by side, 0..10 and 10..20 by 0..10, sharing the wall at
// x = 10: the corners (10, 0) and (10, 10) join three links each.
struct TwoRooms {
    explicit TwoRooms(SketchDocument& doc) : s(doc) {
        auto* a = s.Vertex(0, 0);
        auto* b = s.Vertex(10, 0);
        auto* c = s.Vertex(20, 0);
        auto* d = s.Vertex(20, 10);
        auto* e = s.Vertex(10, 10);
        auto* f = s.Vertex(0, 10);
        // The last pair is the shared wall; the value 10 passed with each link is its true length.
        for (auto [p, q] : std::vector<std::pair<XSommetReseau*, XSommetReseau*>>{
                 {a, b}, {b, c}, {c, d}, {d, e}, {e, f}, {f, a}, {b, e}})
            s.Add(XContrainte::kLiaison, {p, q}, 10);
    }
    Sketch s;
};

TEST(RoomTrace, TheRoomAroundThePointClosesWithThePointOnTheRight) {
    struct Case {
        double x, y;
        Points ring; // expected polyline, the start repeated at the end
    } cases[] = {
        // Inside the left room: nearest wall the bottom one, walked westwards.
        {5, 4, {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        // Inside the right room, nearest the shared wall, walked northwards:
        // the walk turns right at (10, 10), where three links meet, and
        // keeps to the right room.
        {11, 5, {{10, 0}, {10, 10}, {20, 10}, {20, 0}, {10, 0}}},
        // Inside the left room beside the shared wall, walked southwards:
        // right again at (10, 0).
        {9, 5, {{10, 10}, {10, 0}, {0, 0}, {0, 10}, {10, 10}}},
        // Outside below the left room: the bottom wall walked eastwards, the
        // walk goes round the other way and still closes on the start.
        {5, -1, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}, {0, 0}}},
    };
    // In the first case (5, 4) is 4 from the bottom wall and 5 from the walls beside it, so the
    // walk starts at the bottom, and only westwards is the point on its right.
    for (const Case& c : cases) {
        SketchDocument doc;
        TwoRooms rooms(doc);
        const std::size_t before = rooms.s.network.m_lstContraintes.size();
        std::vector<XSommetReseau*> list;
        XPolyline polyline;
        const double p[2] = {c.x, c.y};
        EXPECT_EQ(rooms.s.network.TraceContour(p, list, polyline), 1) << c.x << "," << c.y;
        EXPECT_EQ(PolylinePoints(polyline), c.ring) << c.x << "," << c.y;
        EXPECT_EQ(VertexPoints(list), c.ring);
        // Compares pointers: the ring must end on the very vertex it began with, not on another at
        // the same place.
        EXPECT_EQ(list.front(), list.back());
        EXPECT_EQ(rooms.s.network.m_lstContraintes.size(), before);
    }
}

TEST(RoomTrace, InsideARectangleTheRingTurnsClockwiseAndFromOutsideTheOtherWay) {
    // At x = 4 the nearest side is the bottom one for 3 and -2 and the top one for 12. Keeping the
    // point on the right means walking west, east and west, which is clockwise for the first
    // alone.
    for (auto [y, clockwise] : std::vector<std::pair<double, bool>>{{3, true}, {-2, false}, {12, false}}) {
        SketchDocument doc;
        Sketch s(doc);
        auto* a = s.Vertex(0, 0);
        auto* b = s.Vertex(10, 0);
        auto* c = s.Vertex(10, 10);
        auto* d = s.Vertex(0, 10);
        s.Add(XContrainte::kLiaison, {a, b}, 10);
        s.Add(XContrainte::kLiaison, {b, c}, 10);
        s.Add(XContrainte::kLiaison, {c, d}, 10);
        s.Add(XContrainte::kLiaison, {d, a}, 10);
        std::vector<XSommetReseau*> list;
        XPolyline polyline;
        const double p[2] = {4, y};
        ASSERT_EQ(s.network.TraceContour(p, list, polyline), 1) << y;
        EXPECT_EQ(list.size(), 5u);
        EXPECT_EQ(polyline.GetVertexList().size(), 5u);
        EXPECT_EQ(SignedArea2(PolylinePoints(polyline)) < 0, clockwise) << y;
    }
}

TEST(RoomTrace, AnArcSideIsCarriedByItsStartVertexAndItsStandInLinksGo) {
    SketchDocument doc;
    Sketch s(doc);
    // A room closed on top by a half circle through (5, 15).
    auto* a = s.Vertex(0, 0);
    auto* b = s.Vertex(10, 0);
    auto* c = s.Vertex(10, 10);
    auto* m = s.Vertex(5, 15);
    auto* d = s.Vertex(0, 10);
    s.Add(XContrainte::kLiaison, {a, b}, 10);
    s.Add(XContrainte::kLiaison, {b, c}, 10);
    // Stored counterclockwise from (10, 10) over (5, 15) to (0, 10). The walk meets it from (0,
    // 10), against that order, hence the negative bulges below. Centre (5, 10) and radius 5 follow
    // from the three points.
    s.Add(XContrainte::kArc, {c, m, d}, 0);
    s.Add(XContrainte::kLiaison, {d, a}, 10);
    const std::size_t before = s.network.m_lstContraintes.size();
    std::vector<XSommetReseau*> list;
    XPolyline polyline;
    const double p[2] = {5, 1};
    ASSERT_EQ(s.network.TraceContour(p, list, polyline), 1);
    // Walked clockwise: (10, 0) (0, 0) (0, 10) (5, 15) (10, 10) (10, 0).
    EXPECT_EQ(VertexPoints(list), (Points{{10, 0}, {0, 0}, {0, 10}, {5, 15}, {10, 10}, {10, 0}}));
    std::vector<const XVertex*> v;
    for (const auto& vertex : polyline.GetVertexList())
        v.push_back(vertex.get());
    ASSERT_EQ(v.size(), 6u);
    // The arc becomes two polyline pieces, and a vertex describes the piece that leaves it: 2 is
    // (0, 10) and 3 is (5, 15), while 4 at (10, 10) already starts a straight wall.
    for (std::size_t i : {2u, 3u}) {
        EXPECT_TRUE(v[i]->IsArc()) << i;
        EXPECT_NEAR(v[i]->m_arcCentre[0], 5, 1e-9);
        EXPECT_NEAR(v[i]->m_arcCentre[1], 10, 1e-9);
        EXPECT_NEAR(v[i]->m_radius, 5, 1e-9);
        EXPECT_LT(v[i]->m_bulge, 0) << "clockwise along the top, as the walk goes";
    }
    for (std::size_t i : {0u, 1u, 4u})
        EXPECT_FALSE(v[i]->IsArc()) << i;
    EXPECT_FALSE(HasTemporaryLink(s.network));
    EXPECT_EQ(s.network.m_lstContraintes.size(), before);
}

TEST(RoomTrace, AWalkThatFindsNoWayOnOrNoStartGivesZeroAndCleansUp) {
    SketchDocument doc;
    Sketch s(doc);
    auto* a = s.Vertex(0, 0);
    auto* b = s.Vertex(10, 0);
    auto* c = s.Vertex(10, 10);
    auto* m = s.Vertex(12, 5);
    s.Add(XContrainte::kLiaison, {a, b}, 10);
    s.Add(XContrainte::kLiaison, {b, c}, 10); // ends in the air at (10, 10)
    s.Add(XContrainte::kArc, {a, m, b}, 0);   // only so that stand-ins exist
    std::vector<XSommetReseau*> list;
    XPolyline polyline;
    const double inside[2] = {5, 9};
    EXPECT_EQ(s.network.TraceContour(inside, list, polyline), 0);
    EXPECT_FALSE(list.empty()); // the part walked stays
    EXPECT_FALSE(HasTemporaryLink(s.network));
    // Emptied, and a new polyline taken, so that what the first walk left cannot be mistaken for
    // the second result.
    list.clear();
    XPolyline none;
    const double far[2] = {50, 50}; // no foot within any link's box
    EXPECT_EQ(s.network.TraceContour(far, list, none), 0);
    EXPECT_TRUE(list.empty());
}

TEST(RoomTrace, ALinkOfOneVertexThrowsAndTheStandInsStillGo) {
    SketchDocument doc;
    Sketch s(doc);
    auto* a = s.Vertex(0, 0);
    auto* b = s.Vertex(10, 0);
    auto* m = s.Vertex(5, 3);
    // The arc gives the trace temporary links to remove, so the last check shows that they go even
    // when an exception leaves TraceContour.
    s.Add(XContrainte::kArc, {a, m, b}, 0);
    s.Add(XContrainte::kLiaison, {a}, 0);
    std::vector<XSommetReseau*> list;
    XPolyline polyline;
    const double p[2] = {5, 1};
    EXPECT_THROW(s.network.TraceContour(p, list, polyline), std::invalid_argument);
    EXPECT_FALSE(HasTemporaryLink(s.network));
}

TEST(SideDrawing, TheTextIsTurnedOverWhenItWouldReadUpsideDownFromTheReference) {
    const double deg = M_PI / 180;
    struct Case {
        double bearingDeg, reference;
        bool turned;
    } cases[] = {
        {30, 0, false},
        {200, 0, true},
        {90, 0, false},  // the bound itself reads upright
        {200, M_PI, false},
        {350, M_PI, true},
    };
    // The text turns when the bearing lies more than a quarter turn from the reference: 200
    // against 180 degrees differs by 20 and stays, 350 against 180 differs by 170 and turns.
    for (const Case& c : cases) {
        SketchDocument doc;
        FakeStyle* style = doc.AddStyle("COTE", 0.5);
        Sketch s(doc);
        auto* a = s.Vertex(100, 100);
        auto* b = s.Vertex(100 + 8 * std::cos(c.bearingDeg * deg), 100 + 8 * std::sin(c.bearingDeg * deg));
        XContrainte* side = s.Add(XContrainte::kLiaison, {a, b}, 7.5);
        const std::size_t before = doc.entities.size();
        // With these flags the text is the measured length, 8.00, and not the 7.5 stored in the
        // side; no symbols are written, so one entity is added.
        side->WriteAsDrawing(doc.layers[1].get(), doc.layers[0].get(), style, "FIN", "DEBUT", 0.2, false,
                             c.reference, true, false);
        ASSERT_EQ(doc.entities.size(), before + 1);
        auto* text = dynamic_cast<XText*>(doc.entities.back().get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->m_text, "8.00");
        EXPECT_EQ(text->m_pLayer, doc.layers[1].get());
        const double phi = c.bearingDeg * deg;
        EXPECT_NEAR(std::remainder(text->m_rotation - phi - (c.turned ? M_PI : 0), 2 * M_PI), 0, 1e-9)
            << c.bearingDeg;
        // A turned text rises towards the side instead of away from it, so its base line moves out
        // by the text height: 0.2 + 0.5 = 0.7. The shift runs along the left normal of the side.
        const double across = 0.2 + (c.turned ? 0.5 : 0);
        const double mx = (a->m_x + b->m_x) / 2, my = (a->m_y + b->m_y) / 2;
        EXPECT_NEAR(text->m_position[0], mx - across * std::sin(phi), 1e-9) << c.bearingDeg;
        EXPECT_NEAR(text->m_position[1], my + across * std::cos(phi), 1e-9) << c.bearingDeg;
    }
}

TEST(SideDrawing, SymbolsAndImposedValueAndBackwards) {
    SketchDocument doc;
    FakeStyle* style = doc.AddStyle("COTE", 0.5);
    Sketch s(doc);
    auto* a = s.Vertex(0, 0);
    auto* b = s.Vertex(4, 0);
    XContrainte* side = s.Add(XContrainte::kLiaison, {a, b}, 3.999);
    kst::test::MessageLog messages; // the blocks are missing from the test document
    const std::size_t before = doc.entities.size();
    side->WriteAsDrawing(doc.layers[1].get(), doc.layers[0].get(), style, "FIN", "DEBUT", 0, true, 0, false,
                         true);
    // Must stop here on failure, as the entities are indexed next: start symbol, end symbol, text.
    ASSERT_EQ(doc.entities.size(), before + 3);
    auto* start = dynamic_cast<XInsert*>(doc.entities[before].get());
    auto* end = dynamic_cast<XInsert*>(doc.entities[before + 1].get());
    auto* text = dynamic_cast<XText*>(doc.entities[before + 2].get());
    ASSERT_TRUE(start && end && text);
    // Backwards: from B to A, bearing pi.
    EXPECT_EQ(start->m_blockName, "DEBUT");
    EXPECT_EQ(start->m_insertion[0], 4);
    EXPECT_NEAR(start->m_rotation, M_PI, 1e-12);
    EXPECT_EQ(end->m_blockName, "FIN");
    EXPECT_EQ(end->m_insertion[0], 0);
    // The end symbol faces back, a half turn from the bearing; the sum pi + pi is kept as it is
    // and not reduced to 0.
    EXPECT_NEAR(end->m_rotation, 2 * M_PI, 1e-12);
    EXPECT_EQ(start->m_pLayer, doc.layers[0].get());
    EXPECT_EQ(start->m_scaleX, 1.0);
    EXPECT_EQ(text->m_text, "4.00"); // the imposed 3.999, to two decimals
    // A constraint of one vertex writes nothing.
    XContrainte* lone = s.Add(XContrainte::kLiaison, {a}, 1);
    const std::size_t count = doc.entities.size();
    lone->WriteAsDrawing(doc.layers[1].get(), doc.layers[0].get(), style, "FIN", "DEBUT", 0, true, 0, true, false);
    EXPECT_EQ(doc.entities.size(), count);
}

} // namespace
