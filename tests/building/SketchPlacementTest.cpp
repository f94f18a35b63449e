/*
 * Checks how clicks and direction codes become points, links and constraints of a small vertex
 * network. Each test builds its own SketchDocument and Sketch, anew for each case where the
 * network differs or gets changed. It then calls a placement function, or FindNextLink on a link,
 * and reads back output arguments, constraint fields and the network's list. Where a placement is
 * refused, the output point or the number of constraints must stay as it was.
 */
#include "SketchFixture.h"

#include "building/sketch/XSketchPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using kst::test::MessageLog;
using kst::test::Sketch;
using kst::test::SketchDocument;

constexpr double kPi = std::numbers::pi;

// A chain of links through the points, in order.
std::vector<XContrainte*> Chain(Sketch& s, std::vector<std::pair<double, double>> points,
                                std::vector<XSommetReseau*>* vertices = nullptr) {
    // All vertices exist before the first link, so n points give n - 1 links and links[i] joins
    // vs[i] to vs[i + 1]. The tests index the results by that rule.
    std::vector<XSommetReseau*> vs;
    for (auto [x, y] : points) vs.push_back(s.Vertex(x, y));
    std::vector<XContrainte*> links;
    // Starting at 1 and looking back gives no links for an empty or one-point list, without
    // subtracting from an unsigned size.
    for (std::size_t i = 1; i < vs.size(); ++i)
        links.push_back(s.Add(XContrainte::kLiaison, {vs[i - 1], vs[i]},
                              std::hypot(vs[i]->m_x - vs[i - 1]->m_x, vs[i]->m_y - vs[i - 1]->m_y)));
    if (vertices) *vertices = vs;
    return links;
}

// After a link, code 2 goes straight on, 3 turns left and 6 turns right. Without one the codes act
// as if the heading were +y, so 2 gives +y, 3 gives -x and 6 gives +x.
TEST(SketchPlacement, DirectionCodesFollowThePreviousLinkOrTheAxes) {
    struct Case {
        int code;
        bool withLink; // a previous link along +x ends at the last point
        double dx, dy;
    } cases[] = {
        {1, true, 0, -2},  // one link only: close means down
        {2, true, 2, 0},   {3, true, 0, 2},  {6, true, 0, -2},
        {2, false, 0, 2},  {3, false, -2, 0}, {6, false, 2, 0}, {1, false, 0, -2},
    };
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        if (c.withLink)
            Chain(s, {{0, 0}, {5, 0}});
        else
            s.Vertex(5, 0);
        const double last[2] = {5, 0};
        // No case expects a 9 in either coordinate, so an output that was never written cannot
        // pass as a result.
        double p[2] = {9, 9};
        ASSERT_TRUE(sketch::PlaceByDirection(s.network, c.code, 2.0, last, p)) << c.code;
        EXPECT_NEAR(p[0], 5 + c.dx, 1e-12) << c.code << " " << c.withLink;
        EXPECT_NEAR(p[1], c.dy, 1e-12) << c.code << " " << c.withLink;
    }
}

// Each case spoils one argument of a call that would succeed with code 2, value 2 and the point
// (5, 0). A value of 0.000009 already counts as none, and (7, 7) carries no vertex to start from.
TEST(SketchPlacement, PlaceByDirectionRefusesWithoutValueCodeOrVertex) {
    SketchDocument doc;
    Sketch s(doc);
    Chain(s, {{0, 0}, {5, 0}});
    const double last[2] = {5, 0}, nowhere[2] = {7, 7};
    struct Case {
        int code;
        double value;
        const double* last;
    } cases[] = {{2, 0.0, last}, {2, 0.000009, last}, {0, 2, last}, {4, 2, last}, {2, 2, nowhere}};
    for (const Case& c : cases) {
        double p[2] = {9, 9};
        EXPECT_FALSE(sketch::PlaceByDirection(s.network, c.code, c.value, c.last, p));
        EXPECT_EQ(p[0], 9.0);
        EXPECT_EQ(p[1], 9.0);
    }
}

// With two links drawn, close goes to the start of the chain. The value 3.0 does not limit the
// move, which is 5 long from (5, 4) to (1, 1).
TEST(SketchPlacement, CloseAfterTwoLinksReturnsToTheRoomsFirstVertex) {
    SketchDocument doc;
    Sketch s(doc);
    Chain(s, {{1, 1}, {5, 1}, {5, 4}});
    const double last[2] = {5, 4};
    double p[2] = {0, 0};
    ASSERT_TRUE(sketch::PlaceByDirection(s.network, sketch::kDirectionClose, 3.0, last, p));
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 1.0);
}

TEST(SketchPlacement, TheWalkStopsAtAForkAndAfterAHundredLinks) {
    {
        // A fork at (5, 0): the walk from the end stops there.
        SketchDocument doc;
        Sketch s(doc);
        std::vector<XSommetReseau*> vs;
        Chain(s, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, &vs);
        // This third link at vs[1] leaves no single way on. The walk from vs[3] passes vs[2] and
        // ends at vs[1] after two links, so vs[0] is never reached.
        s.Add(XContrainte::kLiaison, {vs[1], s.Vertex(9, 0)}, 4);
        const sketch::RoomWalk walk = sketch::WalkRoomBack(s.network, vs[3]);
        EXPECT_EQ(walk.first, vs[1]);
        EXPECT_EQ(walk.links, 2);
        EXPECT_EQ(walk.previous, vs[2]);
        EXPECT_FALSE(walk.tooLong);
    }
    // Walking 100 links is no error in itself: a chain of exactly 100 ends at its true start,
    // vs[0]. With 101 the walk stops at vs[1] with one link left over, and that sets tooLong and
    // gives the message.
    struct Case {
        int links;
        bool message;
    } cases[] = {{100, false}, {101, true}};
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        std::vector<std::pair<double, double>> points;
        for (int i = 0; i <= c.links; ++i) points.emplace_back(i, i % 2);
        std::vector<XSommetReseau*> vs;
        Chain(s, points, &vs);
        MessageLog log;
        const sketch::RoomWalk walk = sketch::WalkRoomBack(s.network, vs.back());
        EXPECT_EQ(walk.links, 100);
        EXPECT_EQ(walk.tooLong, c.message);
        EXPECT_EQ(walk.first, vs[c.links - 100]);
        if (c.message) {
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_EQ(log.texts[0], "Erreur lors de la recherche du premier sommet de la pièce");
        } else {
            EXPECT_TRUE(log.texts.empty());
        }
    }
}

// The link asked is left out of the search at the given vertex. One remaining link is returned
// with its other end in far; none, or more than one, gives null.
TEST(SketchPlacement, FindNextLinkGivesTheSingleOtherLinkAndItsFarEnd) {
    SketchDocument doc;
    Sketch s(doc);
    std::vector<XSommetReseau*> vs;
    std::vector<XContrainte*> links = Chain(s, {{0, 0}, {4, 0}, {4, 3}}, &vs);
    XSommetReseau* far = nullptr;
    EXPECT_EQ(links[1]->FindNextLink(vs[1], far), links[0]);
    EXPECT_EQ(far, vs[0]);
    EXPECT_EQ(links[0]->FindNextLink(vs[0], far), nullptr);
    // A distance constraint at the corner is no link.
    s.Add(XContrainte::kDistance, {vs[1], s.Vertex(8, 8)}, 5);
    EXPECT_EQ(links[0]->FindNextLink(vs[1], far), links[1]);
    EXPECT_EQ(far, vs[2]);
    s.Add(XContrainte::kLiaison, {s.Vertex(-3, -3), vs[1]}, 5);
    EXPECT_EQ(links[0]->FindNextLink(vs[1], far), nullptr);
}

// The cases store the same two walls with their ends in either order. The corner has to be found
// as the shared vertex, not as the first vertex of each link.
TEST(SketchPlacement, ACornerClickMakesARightAngleWhateverTheLinksDirections) {
    struct Case {
        bool reverseFirst, reverseSecond;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* k = s.Vertex(0, 0);
        XSommetReseau* x = s.Vertex(4, 0);
        XSommetReseau* y = s.Vertex(0, 2);
        s.Add(XContrainte::kLiaison, c.reverseFirst ? std::vector{x, k} : std::vector{k, x}, 4);
        s.Add(XContrainte::kLiaison, c.reverseSecond ? std::vector{y, k} : std::vector{k, y}, 2);
        const double click[2] = {1.0, 0.3}; // nearer the +x wall
        XContrainte* angle = sketch::MakeCornerAngle(s.network, click);
        ASSERT_NE(angle, nullptr);
        EXPECT_EQ(angle->m_nType, XContrainte::kAngle);
        // The corner comes first, then the far ends. So m_dRatio1 belongs to the arm of length 2
        // towards y, and m_dRatio2 to the arm of length 4 towards x.
        EXPECT_EQ(angle->m_lstSommets, (std::vector<XSommetReseau*>{k, y, x}));
        EXPECT_DOUBLE_EQ(angle->m_dValeur, kPi / 2);
        // Both arms carry the arc at the radius of the click's foot (1.0).
        EXPECT_NEAR(angle->m_dRatio2, 1.0 / 4, 1e-12);
        EXPECT_NEAR(angle->m_dRatio1, 1.0 / 2, 1e-12);
        EXPECT_TRUE(s.network.HoldsContrainte(angle));
    }
}

TEST(SketchPlacement, ACornerClickPicksTheTwoNearestOfThreeLinks) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* k = s.Vertex(0, 0);
    XSommetReseau* east = s.Vertex(4, 0);
    XSommetReseau* north = s.Vertex(0, 4);
    XSommetReseau* diagonal = s.Vertex(3, -3);
    s.Add(XContrainte::kLiaison, {k, east}, 4);
    s.Add(XContrainte::kLiaison, {k, diagonal}, 4.24);
    s.Add(XContrainte::kLiaison, {k, north}, 4);
    // The click is 0.5 from the north link and 0.8 from the east one. The diagonal runs away from
    // it, so its nearest point is k, about 0.94 off. Taking the first two links added would
    // wrongly pair east with the diagonal.
    const double click[2] = {0.5, 0.8};
    XContrainte* angle = sketch::MakeCornerAngle(s.network, click);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->m_lstSommets, (std::vector<XSommetReseau*>{k, north, east}));
}

TEST(SketchPlacement, ACornerClickRefusesOrIgnoresWhatIsNoCorner) {
    {
        SketchDocument doc;
        Sketch s(doc);
        Chain(s, {{0, 0}, {4, 0}});
        const double click[2] = {0.2, 0.2};
        EXPECT_EQ(sketch::MakeCornerAngle(s.network, click), nullptr);
        EXPECT_EQ(s.network.m_lstContraintes.size(), 1u);
    }
    {
        // Two links between the same two vertices: both arms end on one vertex.
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* a = s.Vertex(0, 0);
        XSommetReseau* b = s.Vertex(4, 0);
        s.Add(XContrainte::kLiaison, {a, b}, 4);
        s.Add(XContrainte::kLiaison, {b, a}, 4);
        MessageLog log;
        const double click[2] = {0.2, 0.2};
        EXPECT_EQ(sketch::MakeCornerAngle(s.network, click), nullptr);
        EXPECT_EQ(s.network.m_lstContraintes.size(), 2u);
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.texts[0], "Les deux liaisons doivent avoir un sommet commun");
    }
}

TEST(SketchPlacement, AnAngleGripStaysWithinTheShorterArm) {
    // Arms of 4 (first) and 2 (second); the refresh keeps both arms at one radius.
    struct Case {
        double px, py, ratio1, ratio2;
    } cases[] = {
        {1.0, 1.0, std::sqrt(2.0) / 4, std::sqrt(2.0) / 2}, // inside both arms
        {5.0, 5.0, 0.5, 1.0},                               // past the shorter arm: its length
        {0.0, 0.0, 0.5, 1.0},                               // on the corner: half the first arm
    };
    // The radius is the drop's distance from the corner, cut to the shorter arm, and each ratio is
    // that radius over its own arm. (5, 5) lies 7.07 away and is cut to 2, giving 2/4 and 2/2.
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* k = s.Vertex(0, 0);
        XSommetReseau* a = s.Vertex(4, 0);
        XSommetReseau* b = s.Vertex(0, 2);
        XContrainte* angle = s.Add(XContrainte::kAngle, {k, a, b}, kPi / 2);
        // Building the sketch may already have raised the counter, so only growth from here on
        // counts as the effect of the drop.
        const int before = doc.modified;
        const double p[2] = {c.px, c.py};
        sketch::DropAngleGrip(*angle, p);
        EXPECT_NEAR(angle->m_dRatio1, c.ratio1, 1e-12) << c.px;
        EXPECT_NEAR(angle->m_dRatio2, c.ratio2, 1e-12) << c.px;
        EXPECT_NEAR(angle->m_pt1[0], 4 * c.ratio1, 1e-12) << c.px;
        EXPECT_NEAR(angle->m_pt2[1], 2 * c.ratio2, 1e-12) << c.px;
        EXPECT_GT(doc.modified, before);
    }
}

TEST(SketchPlacement, AParallelFootStopsAtItsLinksEnds) {
    struct Case {
        int grip;
        double px, py;
        double fx, fy, ratio;
    } cases[] = {
        {1, 1.0, 0.7, 1.0, 0.0, 0.25}, {1, 9.0, 1.0, 4.0, 0.0, 1.0}, {1, -3.0, -1.0, 0.0, 0.0, 0.0},
        {2, 2.0, 9.0, 2.0, 3.0, 0.5},  {2, 7.0, 3.0, 4.0, 3.0, 1.0},
    };
    // The foot is the drop point projected onto the grip's own link, then held to the segment.
    // Grip 1 slides along a-b, so (1, 0.7) gives (1, 0) and ratio 1/4, while (9, 1) is held at (4,
    // 0). Grip 2 slides along d1-d2.
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* a = s.Vertex(0, 0);
        XSommetReseau* b = s.Vertex(4, 0);
        XSommetReseau* d1 = s.Vertex(0, 3);
        XSommetReseau* d2 = s.Vertex(4, 3);
        XContrainte* parallel = s.Add(XContrainte::kParallele, {a, b, d1, d2}, 3);
        const double p[2] = {c.px, c.py};
        sketch::DropParallelGrip(*parallel, c.grip, p);
        const double* foot = c.grip == 1 ? parallel->m_pt1 : parallel->m_pt2;
        EXPECT_NEAR(foot[0], c.fx, 1e-12) << c.px;
        EXPECT_NEAR(foot[1], c.fy, 1e-12) << c.px;
        EXPECT_NEAR(c.grip == 1 ? parallel->m_dRatio1 : parallel->m_dRatio2, c.ratio, 1e-12) << c.px;
    }
}

TEST(SketchPlacement, ARectangleIsOfferedForAnOpenLOnlyAndCompletesIt) {
    {
        SketchDocument doc;
        Sketch s(doc);
        std::vector<XSommetReseau*> vs;
        std::vector<XContrainte*> links = Chain(s, {{0, 0}, {5, 0}, {5, 3}}, &vs);
        // The pending link is a local object outside the network's list: the four constraints
        // counted below are the two old links and the two new ones.
        XContrainte pending(XContrainte::kLiaison, nullptr, &s.network);
        const double last[2] = {5, 3};
        XContrainte *earlier = nullptr, *lastLink = nullptr;
        ASSERT_TRUE(sketch::FindRectangleChain(s.network, &pending, last, earlier, lastLink));
        EXPECT_EQ(earlier, links[0]);
        EXPECT_EQ(lastLink, links[1]);
        ASSERT_TRUE(sketch::CompleteRectangle(s.network, &pending, last));
        ASSERT_EQ(s.network.m_lstContraintes.size(), 4u);
        XContrainte* toB = s.network.m_lstContraintes[2];
        XContrainte* toA = s.network.m_lstContraintes[3];
        // Both new links start at the added corner, which completes the parallelogram: (0, 0) +
        // (5, 3) - (5, 0) = (0, 3).
        XSommetReseau* corner = toB->m_lstSommets[0];
        EXPECT_EQ(corner->m_x, 0.0);
        EXPECT_EQ(corner->m_y, 3.0);
        EXPECT_EQ(toB->m_lstSommets[1], vs[0]);
        EXPECT_EQ(toB->m_dValeur, 3.0); // the opposite side's value
        EXPECT_EQ(toA->m_lstSommets, (std::vector<XSommetReseau*>{corner, vs[2]}));
        EXPECT_EQ(toA->m_dValeur, 5.0);
    }
    // The chain must have exactly two links and end at the last point. The third case has a proper
    // L but asks from (4, 3), one unit beside its end.
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> chain;
        double lx, ly;
    } refused[] = {
        {"three links", {{0, 0}, {5, 0}, {5, 3}, {2, 3}}, 2, 3},
        {"one link", {{0, 0}, {5, 0}}, 5, 0},
        {"away from the last point", {{0, 0}, {5, 0}, {5, 3}}, 4, 3},
    };
    for (const Case& c : refused) {
        SketchDocument doc;
        Sketch s(doc);
        Chain(s, c.chain);
        const double last[2] = {c.lx, c.ly};
        XContrainte *earlier = nullptr, *lastLink = nullptr;
        EXPECT_FALSE(sketch::FindRectangleChain(s.network, nullptr, last, earlier, lastLink)) << c.what;
        const std::size_t count = s.network.m_lstContraintes.size();
        EXPECT_FALSE(sketch::CompleteRectangle(s.network, nullptr, last)) << c.what;
        EXPECT_EQ(s.network.m_lstContraintes.size(), count) << c.what;
    }
}

} // namespace
