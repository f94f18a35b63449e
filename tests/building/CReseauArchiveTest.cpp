/*
 * Writes sketch networks to an archive, reads them back into a second document and compares the
 * two by position in their lists, since the objects themselves are new. Vertices come before
 * constraints in a record, and constraints refer to them by position, so list order is part of
 * what is tested. Other tests damage the network before saving, or write an old record field by
 * field, and check what loading repairs, drops or refuses. A refused record must leave neither the
 * network nor the document with anything in it.
 */
#include "SketchFixture.h"

#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "settings/Texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using kst::test::MessageLog;
using kst::test::Sketch;
using kst::test::SketchDocument;

// Serialize works in both directions and follows the archive it is given; this one has no input
// bytes, so it writes. The document is set first because a vertex's observation is stored as an
// index into that document's list.
std::string Save(SketchDocument& doc, CReseau& network) {
    platform::Archive out;
    out.SetDocument(doc.ForArchive());
    network.Serialize(out);
    return out.Bytes();
}

void Load(SketchDocument& doc, CReseau& network, const std::string& bytes) {
    platform::Archive in(bytes);
    in.SetDocument(doc.ForArchive());
    // Set before Serialize, because the vertices and constraints read are also entered in the
    // document's entities.
    network.m_pDoc = &doc;
    network.Serialize(in);
}

std::size_t Position(const CReseau& network, const XSommetReseau* v) {
    // Compares addresses. A vertex that is not in the list gives the list's size, which is no
    // valid position.
    return std::size_t(std::find(network.m_lstSommets.begin(), network.m_lstSommets.end(), v) -
                       network.m_lstSommets.begin());
}

TEST(SketchArchive, ANetworkOfEveryKindComesBackWithItsOrderSharedVerticesAndLinks) {
    SketchDocument doc;
    // Takes place 0 in the list, so the linked observation has index 1 and a link that fell back
    // to 0 would be noticed.
    doc.AddVisee(50, 50);
    CVisee* onB = doc.AddVisee(4, 0);
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* b = s.Vertex(4, 0, true);
    b->LinkVisee(onB);
    b->m_strText = "angle nord-est";
    XSommetReseau* c = s.Vertex(4, 3);
    XSommetReseau* d = s.Vertex(0, 3);
    XSommetReseau* e = s.Vertex(2, -1, true);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    s.Add(XContrainte::kLiaison, {b, c}, 3);
    // The first vertex is the apex: from a at (0, 0), b at (4, 0) and d at (0, 3) make the right
    // angle. The last argument is a weight, given here so that it is seen to come back.
    s.Add(XContrainte::kAngle, {a, b, d}, std::numbers::pi / 2, 2.0);
    s.Add(XContrainte::kDistancePerpendiculaire, {c, a, b}, 3);
    s.Add(XContrainte::kParallele, {a, b, d, c}, 3);
    s.Add(XContrainte::kArc, {a, e, b}, 0);
    // Adds two things: a vertex at the front of the vertex list, and a constraint at the end of
    // the constraint list, here number 6. The checks further down rely on both places.
    XSommetReseau* p = s.Intermediate(wall, 1.2);
    s.Add(XContrainte::kAlignement, {a, p, b}, 0);
    XContrainte* dimension = s.Add(XContrainte::kCotation, {c, d}, 4);
    dimension->m_strDimStyle = "Cotes";
    dimension->m_dReserve[2] = 7.5;
    const std::string bytes = Save(doc, s.network);

    SketchDocument other;
    // The same observations in the same order, because the link comes back through the index.
    other.AddVisee(50, 50);
    CVisee* otherB = other.AddVisee(4, 0);
    CReseau back;
    Load(other, back, bytes);
    EXPECT_EQ(back.m_strName, "Plan");
    ASSERT_EQ(back.m_lstSommets.size(), s.network.m_lstSommets.size());
    ASSERT_EQ(back.m_lstContraintes.size(), s.network.m_lstContraintes.size());
    for (std::size_t i = 0; i < back.m_lstSommets.size(); ++i) {
        const XSommetReseau *was = s.network.m_lstSommets[i], *is = back.m_lstSommets[i];
        // Compared exactly, not within a tolerance: the doubles are stored in full.
        EXPECT_EQ(is->m_x, was->m_x) << i;
        EXPECT_EQ(is->m_y, was->m_y) << i;
        EXPECT_EQ(is->m_bFixed, was->m_bFixed) << i;
        EXPECT_EQ(is->m_bIntermediate, was->m_bIntermediate) << i;
        EXPECT_EQ(is->m_strText, was->m_strText) << i;
        EXPECT_EQ(is->m_pReseau, &back);
    }
    for (std::size_t i = 0; i < back.m_lstContraintes.size(); ++i) {
        const XContrainte *was = s.network.m_lstContraintes[i], *is = back.m_lstContraintes[i];
        EXPECT_EQ(is->m_nType, was->m_nType) << i;
        EXPECT_EQ(is->m_dValeur, was->m_dValeur) << i;
        EXPECT_EQ(is->m_dPoids, was->m_dPoids) << i;
        EXPECT_EQ(is->m_strDimStyle, was->m_strDimStyle) << i;
        EXPECT_EQ(is->m_pReseau, &back);
        // An ASSERT, since the loop below uses one size to index both lists.
        ASSERT_EQ(is->m_lstSommets.size(), was->m_lstSommets.size()) << i;
        // Vertices are the network's own objects, shared as they were.
        for (std::size_t k = 0; k < is->m_lstSommets.size(); ++k)
            EXPECT_EQ(is->m_lstSommets[k], back.m_lstSommets[Position(s.network, was->m_lstSommets[k])]);
    }
    EXPECT_EQ(back.m_lstContraintes.back()->m_dReserve[2], 7.5);
    EXPECT_EQ(back.m_lstContraintes.back()->m_dMesure, 4); // from the geometry update
    // The intermediate point hangs on its wall again.
    XSommetReseau* point = back.m_lstSommets.front();
    XContrainte* pointConstraint = back.m_lstContraintes[6];
    ASSERT_EQ(pointConstraint->m_nType, XContrainte::kPointIntermediaire);
    EXPECT_EQ(point->m_pParent, pointConstraint);
    EXPECT_EQ(pointConstraint->m_pParent, back.m_lstContraintes[0]);
    // The observation link, both ways.
    XSommetReseau* linked = back.m_lstSommets[Position(s.network, b)];
    EXPECT_EQ(linked->m_pVisee, otherB);
    EXPECT_EQ(otherB->m_pSommetReseau, linked);
    // Six vertices and nine constraints: each is entered in the document once, 15 in all.
    EXPECT_EQ(other.entities.size(), back.m_lstSommets.size() + back.m_lstContraintes.size());
    // And it solves as it was saved.
    EXPECT_EQ(back.Compute(), 1);
}

TEST(SketchArchive, AnObservationIndexOutsideTheListLinksNothing) {
    SketchDocument doc;
    doc.AddVisee(4, 0);
    doc.AddVisee(8, 0);
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(8, 0);
    // Saved as index 1. The reading document has a single observation, index 0, so the vertex
    // stays without a link and no message is shown.
    b->LinkVisee(doc.visees[1].get());
    s.Add(XContrainte::kDistance, {a, b}, 8);
    const std::string bytes = Save(doc, s.network);
    SketchDocument fewer;
    fewer.AddVisee(4, 0);
    CReseau back;
    MessageLog log;
    Load(fewer, back, bytes);
    EXPECT_EQ(back.m_lstSommets[1]->m_pVisee, nullptr);
    EXPECT_TRUE(log.texts.empty());
}

TEST(SketchArchive, MissingCoordinatesTakeTheCounterAndAreReportedOnce) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(1, 1);
    a->m_x = a->m_y = std::numeric_limits<double>::quiet_NaN();
    s.Add(XContrainte::kDistance, {a, b}, 2);
    const std::string bytes = Save(doc, s.network);
    SketchDocument other;
    CReseau back;
    MessageLog log;
    // The counter is shared between loads, so it is reset to make the replacement values
    // independent of earlier tests. The first missing coordinate then takes 101, the next 102.
    CReseau::ResetMissingCounter();
    Load(other, back, bytes);
    EXPECT_EQ(back.m_lstSommets[0]->m_x, 101.0);
    EXPECT_EQ(back.m_lstSommets[0]->m_y, 102.0);
    // The constraint's annotation points of a distance were never set, so
    // only the vertex was unreadable.
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find("Plan"), std::string::npos);
    // The two are x and y of one vertex, gathered in a single message that names the network.
    EXPECT_NE(log.texts[0].find("(2 "), std::string::npos) << log.texts[0];
}

TEST(SketchArchive, AnIntermediatePointThatLostItsWallFindsItAgainUnderItsVertex) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XSommetReseau* c = s.Vertex(4, 3);
    // Comes first on purpose: the wall is then constraint 1, and a repair that took the first
    // constraint would be caught. The point at (1.2, 0) lies on a-b, not on b-c at x = 4.
    s.Add(XContrainte::kLiaison, {b, c}, 3);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    XSommetReseau* p = s.Intermediate(wall, 1.2);
    XContrainte* point = s.network.m_lstContraintes.back();
    point->m_pParent = nullptr; // the wall it divided is lost
    // The ends are swapped as well. After the repair they stand in the wall's own order again, a,
    // b and then the point.
    point->m_lstSommets = {b, a, p};
    const std::string bytes = Save(doc, s.network);

    SketchDocument other;
    CReseau back;
    MessageLog log;
    Load(other, back, bytes);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], GetString(53990));
    XContrainte* repaired = back.m_lstContraintes.back();
    XContrainte* found = back.m_lstContraintes[1];
    EXPECT_EQ(repaired->m_pParent, found);
    EXPECT_EQ(repaired->m_lstSommets,
              (std::vector<XSommetReseau*>{found->m_lstSommets[0], found->m_lstSommets[1],
                                           back.m_lstSommets.front()}));
    EXPECT_EQ(back.m_lstSommets.front()->m_pParent, repaired);
}

TEST(SketchArchive, APointHungOnAnIntermediatePointThatGoesKeepsNoLinkToIt) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    XSommetReseau* p = s.Intermediate(wall, 1.2);
    XContrainte* lost = s.network.m_lstContraintes.back();
    s.Intermediate(wall, 2.5);
    XContrainte* hung = s.network.m_lstContraintes.back();
    // The first point lost its wall and lies under none (and no link is
    // there to take it): it goes. A damaged file hangs the second on it.
    lost->m_pParent = nullptr;
    // Moves the vertex 7 away from the wall, so the search that looks under it finds nothing.
    p->m_x = 2, p->m_y = 7;
    hung->m_pParent = lost;
    const std::string bytes = Save(doc, s.network);

    SketchDocument other;
    CReseau back;
    MessageLog log;
    Load(other, back, bytes);
    // The wall and the second point are left of the three constraints.
    ASSERT_EQ(back.m_lstContraintes.size(), 2u);
    // A parent must be absent or be in the list. Only addresses are compared, so a link to a
    // removed constraint would count 0 here without being followed.
    for (XContrainte* c : back.m_lstContraintes)
        EXPECT_TRUE(!c->m_pParent || std::count(back.m_lstContraintes.begin(), back.m_lstContraintes.end(),
                                                 c->m_pParent) == 1);
    for (XSommetReseau* v : back.m_lstSommets)
        EXPECT_TRUE(!v->m_pParent || std::count(back.m_lstContraintes.begin(), back.m_lstContraintes.end(),
                                                 v->m_pParent) == 1);
    // What is left is written and solved again.
    EXPECT_FALSE(Save(other, back).empty());
    back.Compute();
}

TEST(SketchArchive, AVertexPositionBeyondTheListRefusesTheWholeRecord) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* lost = s.Vertex(1, 0);
    s.Add(XContrainte::kDistance, {a, lost}, 1);
    // The constraint still uses this vertex, so the record is written with a position that its
    // vertex list does not have.
    s.network.m_lstSommets.pop_back();
    const std::string bytes = Save(doc, s.network);
    SketchDocument other;
    CReseau back;
    EXPECT_THROW(Load(other, back, bytes), platform::ArchiveError);
    EXPECT_TRUE(other.entities.empty());
    EXPECT_TRUE(back.m_lstSommets.empty());
    // Every cut of a good record is refused the same way, never half-read.
    s.network.m_lstSommets.push_back(lost);
    const std::string good = Save(doc, s.network);
    // A step of 7 lets the cuts fall inside fields as well as between them, without trying every
    // length. Cut 0 is an empty record, and each cut gets a fresh document and network so that no
    // leftover can hide another.
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        SketchDocument reader;
        CReseau partial;
        EXPECT_THROW(Load(reader, partial, good.substr(0, cut)), std::exception) << cut;
        EXPECT_TRUE(reader.entities.empty()) << cut;
    }
}

// The common entity part as files before version 57 hold it: 32-bit identities.
void WriteOldCommon(platform::Archive& ar, std::int16_t kind, std::uint32_t identity) {
    // The order and width of the calls are the format itself: the bytes carry no field names, so
    // one value written in another width would shift everything after it.
    ar.WriteI16(kind);
    for (double v : {0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0})
        ar.WriteF64(v);
    ar.WriteI16(0);
    ar.WriteI16(0);
    ar.WriteI16(-1);
    ar.WriteI32(0);
    ar.WriteI32(0);
    ar.WriteF64(1.0);
    ar.WriteI16(1);
    ar.WriteI16(0);
    ar.WriteU32(identity);
    ar.WriteU32(0);
    ar.WriteI16(0);
}

// Replaces Serialize so that WriteObject writes the old layout under the vertex's kind. It can
// only write; the reading is done by the real class.
struct OldVertex : XSommetReseau {
    using XSommetReseau::XSommetReseau;
    void Serialize(platform::Archive& ar) override {
        WriteOldCommon(ar, kKind, 1);
        ar.WriteF64(m_x);
        ar.WriteF64(m_y);
        ar.WriteU8(0);
        ar.WriteString("");
        ar.WriteI32(-1);
        ar.WriteU8(0);
    }
};

struct OldConstraint : XContrainte {
    // Ends without a style name or reserve values, which the reader must therefore fill in itself.
    void Serialize(platform::Archive& ar) override {
        WriteOldCommon(ar, kKind, 3);
        ar.WriteU32(kCotation);
        for (double v : {5.0, 0.0, 0.0, 0.0, 0.0, 0.5, 0.5, 1.0})
            ar.WriteF64(v);
        // The number of vertices, then their positions: 0 and 1 are the two vertices written
        // before this constraint.
        ar.WriteI32(2);
        ar.WriteI32(0);
        ar.WriteI32(1);
        ar.WriteCount(0); // no symbols
    }
};

TEST(SketchArchive, AFileBeforeVersion45GivesNoDimensionStyle) {
    OldVertex a(0, 0), b(5, 0);
    OldConstraint c;
    platform::Archive out;
    // The order of a network record: name, vertex count and vertices, constraint count and
    // constraints.
    out.WriteString("Ancien");
    out.WriteCount(2);
    out.WriteObject(&a);
    out.WriteObject(&b);
    out.WriteCount(1);
    out.WriteObject(&c);
    SketchDocument doc;
    // The reader takes the version from the document, not from the bytes. 44 is the last one
    // without a style, and being below 57 it also selects the 32-bit identities.
    doc.header = 44;
    CReseau back;
    Load(doc, back, out.Bytes());
    ASSERT_EQ(back.m_lstContraintes.size(), 1u);
    EXPECT_EQ(back.m_lstContraintes[0]->m_strDimStyle, "Aucun");
    EXPECT_EQ(back.m_lstContraintes[0]->m_dReserve[0], 0);
    EXPECT_EQ(back.m_lstContraintes[0]->m_lstSommets, back.m_lstSommets);
    EXPECT_EQ(back.m_lstContraintes[0]->GetTypeName(), "Contrainte cotation");
}

} // namespace
