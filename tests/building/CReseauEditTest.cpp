/*
 * Tests editing of a sketch network: finding or creating a vertex, linking it to a survey
 * observation, deleting, copying, and fitting to a survey that has moved. Each test builds its own
 * SketchDocument and a Sketch on it, adds vertices and then the constraints that name them, and
 * calls the network directly. The checks read the network's vertex and constraint lists, where the
 * order counts. The fit tests share a room struct that only keeps pointers, so its document and
 * sketch have to be made first.
 */
#include "SketchFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using kst::test::Sketch;
using kst::test::SketchDocument;

// The tolerance is 0.00001 and the comparison is strict: a point 0.000009 away gives back the
// existing vertex, one exactly 0.00001 away makes a second. The caller's array is written as well,
// so near[0] goes from 0.000009 to 0.
TEST(SketchEdit, AVertexIsFoundStrictlyInsideTheToleranceAndThePointTakesItsPlace) {
    SketchDocument doc;
    Sketch s(doc);
    double p[2] = {0, 20};
    XSommetReseau* a = s.network.GetOrCreateSommet(p);
    double near[2] = {0.000009, 20};
    EXPECT_EQ(s.network.GetOrCreateSommet(near), a);
    EXPECT_EQ(near[0], 0.0);
    double edge[2] = {0.00001, 20};
    XSommetReseau* b = s.network.GetOrCreateSommet(edge);
    EXPECT_NE(b, a);
    EXPECT_EQ(s.network.m_lstSommets.size(), 2u);
    // Always new: even on top of a vertex.
    double same[2] = {0, 20};
    EXPECT_NE(s.network.GetOrCreateSommet(same, false, true), a);
    EXPECT_EQ(s.network.m_lstSommets.size(), 3u);
    EXPECT_TRUE(doc.IsInEntityList(a));
    EXPECT_GT(doc.modified, 0);
}

TEST(SketchEdit, FindSommetTakesTheEarlierOfTwoAtTheSameDistance) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    s.Vertex(2, 0);
    // The point lies 1 from both vertices, inside the radius of 1.5, so only the list order
    // decides. Taking the later one would move p to 2 instead of 0.
    double p[2] = {1, 0};
    EXPECT_EQ(s.network.FindSommet(p, 1.5), a);
    EXPECT_EQ(p[0], 0.0);
    double far[2] = {5, 5};
    EXPECT_EQ(s.network.FindSommet(far, 1.5), nullptr);
}

TEST(SketchEdit, AVertexOnAnObservationIsLinkedAndHeldByTheLinkRule) {
    struct Case {
        std::string station;
        std::uint32_t flags;
        bool fixed;
    } cases[] = {
        {"", 0, false},                                    // a free point follows the sketch
        {"", CVisee::kKnownXY, true},                      // a known point holds it
        {"", CVisee::kKnownXY | CVisee::kStakeOut, false}, // a stake-out is no known point
        {"S1", 0, true},                                   // a measured point holds it
    };
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        // The observation must exist before the vertex, because the link is made while the vertex
        // is created. The point is 0.0005 off: under the link distance of 0.001, yet far over the
        // 0.00001 at which vertices merge.
        CVisee* visee = doc.AddVisee(3, 4, c.station, c.flags);
        double p[2] = {3.0005, 4};
        XSommetReseau* v = s.network.GetOrCreateSommet(p);
        EXPECT_EQ(v->m_pVisee, visee) << c.station << c.flags;
        EXPECT_EQ(visee->m_pSommetReseau, v);
        EXPECT_EQ(v->m_bFixed != 0, c.fixed) << c.station << " " << c.flags;
        double q[2] = {3, 4.002};
        EXPECT_EQ(s.network.GetOrCreateSommet(q)->m_pVisee, nullptr); // beyond 0.001
    }
}

TEST(SketchEdit, AnObservationThatGoesLeavesItsVertexUnlinked) {
    SketchDocument doc;
    Sketch s(doc);
    doc.AddVisee(1, 1);
    double p[2] = {1, 1};
    XSommetReseau* v = s.network.GetOrCreateSommet(p);
    ASSERT_NE(v->m_pVisee, nullptr);
    doc.visees.clear();
    EXPECT_EQ(v->m_pVisee, nullptr);
}

TEST(SketchEdit, DeletingAWallDeletesItsIntermediatePoints) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XSommetReseau* c = s.Vertex(4, 3);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    s.Add(XContrainte::kDistance, {b, c}, 3);
    s.Intermediate(wall, 1.2);
    s.Intermediate(wall, 2.5);
    // An intermediate point is a constraint as well as a vertex: two walls and two points make
    // four.
    ASSERT_EQ(s.network.m_lstContraintes.size(), 4u);
    s.network.DeleteContrainte(wall);
    ASSERT_EQ(s.network.m_lstContraintes.size(), 1u);
    EXPECT_EQ(s.network.m_lstContraintes[0]->m_lstSommets, (std::vector<XSommetReseau*>{b, c}));
    // A went with its last constraint, B and C stay; the two points went.
    EXPECT_EQ(s.network.m_lstSommets, (std::vector<XSommetReseau*>{b, c}));
    EXPECT_EQ(doc.entities.size(), 3u);
}

TEST(SketchEdit, DeletingAnIntermediatePointKeepsAVertexThatAnotherConstraintUses) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    XSommetReseau* p = s.Intermediate(wall, 1.2);
    XSommetReseau* q = s.Vertex(1.2, 2);
    s.Add(XContrainte::kLiaison, {p, q}, 2);
    XContrainte* point = s.network.m_lstContraintes[1];
    s.network.DeleteContrainte(point);
    EXPECT_TRUE(s.network.HoldsSommet(p));
    EXPECT_FALSE(p->m_bIntermediate);
    EXPECT_EQ(p->m_pParent, nullptr);
    // Once its own constraint is gone, P is an ordinary vertex kept by the link to Q. It leaves
    // the front of the list, where intermediate vertices stand, for the end.
    EXPECT_EQ(s.network.m_lstSommets.back(), p);
}

TEST(SketchEdit, DeletingAVertexKeepsAnAlignmentOfThreeAndDropsOneOfTwo) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* v[5];
    for (int i = 0; i < 5; ++i)
        v[i] = s.Vertex(i, 0);
    XContrainte* four = s.Add(XContrainte::kAlignement, {v[0], v[1], v[2], v[3]}, 0);
    s.Add(XContrainte::kAlignement, {v[2], v[3], v[4]}, 0);
    // V3 is in both alignments. The first goes from four vertices to three and survives; the
    // second would keep two, which are in line anyway, so it goes.
    s.network.DeleteSommet(v[3]);
    ASSERT_EQ(s.network.m_lstContraintes.size(), 1u);
    EXPECT_EQ(s.network.m_lstContraintes[0], four);
    EXPECT_EQ(four->m_lstSommets.size(), 3u);
}

TEST(SketchEdit, AHeldNetworkNeitherMovesNorCopies) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* b = s.Vertex(4, 0);
    s.Add(XContrainte::kDistance, {a, b}, 4);
    const double from[2] = {0, 0}, to[2] = {1, 1};
    EXPECT_FALSE(s.network.Translate(from, to));
    EXPECT_FALSE(s.network.Rotate(from, 1.0));
    // Zero is also what a copy that works returns in the next test, so the vertex count below is
    // what shows that nothing was added.
    EXPECT_EQ(s.network.CopyTranslated(from, to), 0);
    EXPECT_EQ(s.network.m_lstSommets.size(), 2u);
    EXPECT_DOUBLE_EQ(b->m_x, 4);
}

TEST(SketchEdit, ACopiedIntermediatePointHangsOnTheCopiedWall) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    s.Intermediate(wall, 1.2);
    CReseau target("Copie");
    target.m_pDoc = &doc;
    // Copies go into the document's current network, not the one the call is made on, so the
    // target has to be set before copying.
    doc.current = &target;
    const double from[2] = {0, 0}, to[2] = {10, 0};
    EXPECT_EQ(s.network.CopyTranslated(from, to), 0);
    ASSERT_EQ(target.m_lstContraintes.size(), 2u);
    ASSERT_EQ(target.m_lstSommets.size(), 3u);
    XContrainte* wallCopy = target.m_lstContraintes[0];
    XContrainte* pointCopy = target.m_lstContraintes[1];
    // The intermediate vertex comes first although both wall ends were created before it. Its
    // parent is its point constraint, whose parent is the wall; both steps must lead to the
    // copies, not back to the originals.
    XSommetReseau* pCopy = target.m_lstSommets.front();
    EXPECT_TRUE(pCopy->m_bIntermediate);
    EXPECT_EQ(pointCopy->m_pParent, wallCopy);
    EXPECT_EQ(pCopy->m_pParent, pointCopy);
    EXPECT_NEAR(pCopy->m_x, 11.2, 1e-12);
    // The copy solves as its original does.
    EXPECT_EQ(target.Compute(), 1);
    EXPECT_NEAR(pCopy->m_x, 11.2, 1e-9);
    target.DeleteAll(true);
}

// ---- Fit onto the survey points ----

struct FittedRoom {
    // A 4 by 3 room with A, B and C on observations and D on none. D can only reach a new place by
    // being carried along, which is why the tests look at it.
    explicit FittedRoom(SketchDocument& doc, Sketch& s) {
        va = doc.AddVisee(100, 200);
        vb = doc.AddVisee(104, 200);
        vc = doc.AddVisee(104, 203);
        a = s.Vertex(100, 200);
        b = s.Vertex(104, 200);
        c = s.Vertex(104, 203);
        d = s.Vertex(100, 203);
        a->LinkVisee(va);
        b->LinkVisee(vb);
        c->LinkVisee(vc);
        s.Add(XContrainte::kDistance, {a, b}, 4);
        s.Add(XContrainte::kDistance, {b, c}, 3);
        s.Add(XContrainte::kDistance, {c, d}, 4);
        s.Add(XContrainte::kDistance, {d, a}, 3);
    }
    CVisee *va, *vb, *vc;
    XSommetReseau *a, *b, *c, *d;
};

TEST(SketchFit, ObservationsMovedTogetherCarryTheirPartAlong) {
    SketchDocument doc;
    Sketch s(doc);
    FittedRoom room(doc, s);
    for (CVisee* v : {room.va, room.vb, room.vc})
        v->m_dXpt += 1.20;
    s.network.FitToKnownPoints();
    EXPECT_NEAR(room.a->m_x, 101.2, 1e-9);
    EXPECT_NEAR(room.d->m_x, 101.2, 1e-9);
    EXPECT_NEAR(room.d->m_y, 203, 1e-9);
    for (const XContrainte* c : s.network.m_lstContraintes)
        EXPECT_NEAR(c->m_dMesure, c->m_dValeur, 1e-9);
    // The unlinked vertex keeps its working position.
    EXPECT_DOUBLE_EQ(room.d->m_xw, 100);
}

TEST(SketchFit, ATurnOfTheSurveyTurnsThePart) {
    SketchDocument doc;
    Sketch s(doc);
    FittedRoom room(doc, s);
    // A quarter turn about A.
    for (CVisee* v : {room.vb, room.vc}) {
        // Both offsets are taken before either coordinate is written, since the new Y needs the
        // old X. C at offset (4, 3) goes to (97, 204); D at offset (0, 3) should follow to (97,
        // 200).
        const double dx = v->m_dXpt - 100, dy = v->m_dYpt - 200;
        v->m_dXpt = 100 - dy, v->m_dYpt = 200 + dx;
    }
    s.network.FitToKnownPoints();
    EXPECT_NEAR(room.d->m_x, 97, 1e-9);
    EXPECT_NEAR(room.d->m_y, 200, 1e-9);
}

TEST(SketchFit, AFitThatDoesNotHoldMovesNothing) {
    // C's observation moves by 0.03, then by 0.15. The fit is all or nothing: C stays at 104
    // although its own observation has moved.
    for (double error : {0.01, 0.05}) {
        SketchDocument doc;
        Sketch s(doc);
        FittedRoom room(doc, s);
        // Two points stay, the third goes off: the largest deviation of the
        // fit is at least 0.01.
        room.vc->m_dXpt += error * 3;
        s.network.FitToKnownPoints();
        EXPECT_DOUBLE_EQ(room.c->m_x, 104) << error;
        EXPECT_DOUBLE_EQ(room.d->m_x, 100) << error;
    }
}

TEST(SketchFit, APartOnNoSurveyPointStays) {
    SketchDocument doc;
    Sketch s(doc);
    FittedRoom room(doc, s);
    // E and F share no constraint with the room, so they are a part of their own with no
    // observation to follow, while D drops from 203 to 202.5.
    XSommetReseau* e = s.Vertex(50, 50);
    XSommetReseau* f = s.Vertex(53, 50);
    s.Add(XContrainte::kDistance, {e, f}, 3);
    for (CVisee* v : {room.va, room.vb, room.vc})
        v->m_dYpt -= 0.5;
    s.network.FitToKnownPoints();
    EXPECT_NEAR(room.d->m_y, 202.5, 1e-9);
    EXPECT_DOUBLE_EQ(e->m_x, 50);
    EXPECT_DOUBLE_EQ(f->m_y, 50);
}

} // namespace
