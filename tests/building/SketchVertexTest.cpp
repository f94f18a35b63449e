/*
 * Checks what happens to a network vertex, and to the CVisee linked with it, when the vertex is
 * dropped elsewhere, toggled or deleted. The link is held from both sides, m_pVisee on the vertex
 * and m_pSommetReseau on the point, so the drop tests read both after a change. A refused drop
 * returns false, gives one message and leaves the vertex in place.
 */
#include "SketchFixture.h"

#include "building/sketch/XSketchVertex.h"

#include <gtest/gtest.h>

namespace {

using kst::test::MessageLog;
using kst::test::Sketch;
using kst::test::SketchDocument;

TEST(SketchVertex, ADroppedVertexDragsAFreePointAndLetsAMeasuredOneGo) {
    struct Case {
        std::string station;
        bool follows;
    } cases[] = {{"", true}, {"S1", false}};
    for (const Case& c : cases) {
        SketchDocument doc;
        Sketch s(doc);
        CVisee* visee = doc.AddVisee(1, 1, c.station);
        XSommetReseau* v = s.Vertex(1, 1);
        XSommetReseau* w = s.Vertex(5, 1);
        XContrainte* link = s.Add(XContrainte::kLiaison, {v, w}, 4);
        v->LinkVisee(visee);
        // A fixed vertex can still be dropped when a measured point holds it: the vertex moves,
        // the point stays at (1, 1) and both pointers are cleared.
        v->m_bFixed = c.follows ? 0 : 1; // a measured point holds its vertex
        const double p[2] = {2, 3};
        ASSERT_TRUE(sketch::DropSommet(*v, p)) << c.station;
        EXPECT_EQ(v->m_x, 2.0);
        EXPECT_EQ(v->m_y, 3.0);
        EXPECT_EQ(visee->m_dXpt, c.follows ? 2.0 : 1.0) << c.station;
        EXPECT_EQ(v->m_pVisee, c.follows ? visee : nullptr) << c.station;
        EXPECT_EQ(visee->m_pSommetReseau, c.follows ? v : nullptr) << c.station;
        // The attached link is measured again from (2, 3) to (5, 1), which gives about 3.606
        // instead of 4.
        EXPECT_NEAR(link->m_dMesure, std::hypot(3.0, 2.0), 1e-9) << c.station;
    }
}

TEST(SketchVertex, ADropOnAFreePointLinksItAndRefusalsLeaveTheVertex) {
    {
        SketchDocument doc;
        Sketch s(doc);
        CVisee* visee = doc.AddVisee(7, 7);
        XSommetReseau* v = s.Vertex(0, 0);
        // An offset of 0.000009 in x still counts as dropping on the point at (7, 7).
        const double p[2] = {7.000009, 7};
        ASSERT_TRUE(sketch::DropSommet(*v, p));
        EXPECT_EQ(v->m_pVisee, visee);
        EXPECT_EQ(visee->m_pSommetReseau, v);
    }
    struct Case {
        bool fixed, intermediate;
        const char* message;
    } refused[] = {
        {true, false, "Impossible de déplacer un sommet connu en coordonnées"},
        {false, true, "Impossible de déplacer un sommet intermédiaire"},
    };
    for (const Case& c : refused) {
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* v = s.Vertex(1, 1, c.fixed, c.intermediate);
        MessageLog log;
        const double p[2] = {4, 4};
        EXPECT_FALSE(sketch::DropSommet(*v, p));
        EXPECT_EQ(v->m_x, 1.0);
        ASSERT_EQ(log.texts.size(), 1u);
        EXPECT_EQ(log.texts[0], c.message);
    }
}

TEST(SketchVertex, TogglingSommetConnuTwiceRestoresBothFlags) {
    // Vertex and point start in agreement, both known or both free, and each toggle must flip the
    // two together.
    for (std::uint32_t flags : {0u, std::uint32_t(CVisee::kKnownXY)}) {
        SketchDocument doc;
        Sketch s(doc);
        CVisee* visee = doc.AddVisee(1, 1, "", flags);
        XSommetReseau* v = s.Vertex(1, 1, flags != 0);
        v->LinkVisee(visee);
        EXPECT_TRUE(sketch::CanToggleSommetConnu(*v));
        sketch::ToggleSommetConnu(*v);
        EXPECT_EQ(bool(v->m_bFixed), flags == 0);
        EXPECT_EQ(visee->m_nFlags & CVisee::kKnownXY, flags ^ CVisee::kKnownXY);
        sketch::ToggleSommetConnu(*v);
        EXPECT_EQ(bool(v->m_bFixed), flags != 0);
        // The whole flag word is compared here, so a toggle that disturbed another bit would show.
        EXPECT_EQ(visee->m_nFlags, flags);
    }
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* v = s.Vertex(1, 1, true);
    v->LinkVisee(doc.AddVisee(1, 1, "S1"));
    EXPECT_FALSE(sketch::CanToggleSommetConnu(*v));
}

TEST(SketchVertex, DeletingAVertexDropsItsLinkAndKeepsAnAlignmentOfThree) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(1, 0);
    XSommetReseau* c = s.Vertex(2, 0);
    XSommetReseau* d = s.Vertex(3, 0);
    s.Add(XContrainte::kLiaison, {b, s.Vertex(1, 5)}, 5);
    XContrainte* alignment = s.Add(XContrainte::kAlignement, {a, b, c, d}, 0);
    // A link cannot live with one end, so it goes with b. The alignment only loses b from its list
    // and keeps the other three in their order.
    s.network.DeleteSommet(b);
    ASSERT_EQ(s.network.m_lstContraintes.size(), 1u);
    EXPECT_EQ(s.network.m_lstContraintes[0], alignment);
    EXPECT_EQ(alignment->m_lstSommets, (std::vector<XSommetReseau*>{a, c, d}));
}

} // namespace
