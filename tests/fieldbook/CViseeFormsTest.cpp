/*
 * Drives an observation through the forms in which the rest of the program meets it: text line,
 * selection line, JSON, geometry, drawing entity and lists of links. Sighting() supplies the
 * filled record that the text, JSON and most geometry tests start from. Stub documents stand
 * behind it: the observation asks them for the exchange switch, the colour and the projection
 * planes, and a counter records what was sent. Expected strings are compared character by
 * character, so a change of width, precision or separator in the written forms shows here.
 */
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "tests/common/FakeEntityDocument.h"
#include "tests/fieldbook/MirrorPoint.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the survey document with answers fixed enough to be recognised in the output. The
// tests flip exchange between calls, and sent counts the sends without keeping their text.
class ExchangeDocument : public CViseeDocument {
public:
    bool exchange = true;
    int sent = 0;
    bool IsJsonExchangeOn() const override { return exchange; }
    void SendJson(const CVisee&) override { ++sent; }
    Rgb GetJsonColor(const CVisee&) const override { return {255, 0, 0}; }
    // With two planes the indices 0 and 1 are usable, and 2 is the first one beyond them.
    int GetProjectionPlaneCount() const override { return 2; }
    // Changes the three coordinates in three different ways, so a result that skipped this
    // conversion cannot look like one that went through it.
    bool PlaneToWorld(int plane, double x, double y, double d, double& wx, double& wy,
                      double& wz) const override {
        wx = x + 1000.0 * plane;
        wy = y + 0.5;
        wz = d;
        return true;
    }
};

// The values have no more decimals than the text line prints, so they can be written and read back
// without loss. The flags 35 are bits 0, 1 and 5.
std::unique_ptr<CVisee> Sighting() {
    auto o = std::make_unique<CVisee>();
    o->m_strStation = "S1";
    o->m_strPoint = "100";
    o->m_nFlags = 35;
    o->m_dAz = 123.45678;
    o->m_dDz = 99.5;
    o->m_dDhc = 25.123;
    o->m_dDh = 25.1;
    o->m_dDsp = 25.2;
    o->m_dHp = 1.5;
    o->m_dG = 10.0;
    o->m_dXpt = 1000.123;
    o->m_dYpt = 2000.456;
    o->m_dZpt = 50.789;
    o->m_strCode = "MUR";
    return o;
}

} // namespace

TEST(CViseeText, SightingLineHasItsColumns) {
    auto o = Sighting();
    const std::string line = o->WriteTextLine();
    // Angles take 10 characters with 5 decimals and lengths 12 with 3, plus one separating blank:
    // 99.5 becomes 3 blanks and 99.50000. The height 1.500 gets no padding. The 1.000, 1.000 and
    // 0.000 come from fields that Sighting() leaves at their defaults.
    EXPECT_EQ(
        line,
        "S1 100 35  123.45678   99.50000       25.123       25.100       25.200 1.500   10.00000        "
        "1.000        1.000        0.000     1000.123     2000.456       50.789 MUR\n");
    CVisee r;
    // The rest of the test means nothing if the line is refused, hence ASSERT. Exact comparison of
    // the doubles works because the printed decimals are the very ones assigned.
    ASSERT_TRUE(r.ReadTextLine(line));
    EXPECT_EQ(r.m_strStation, "S1");
    EXPECT_EQ(r.m_strPoint, "100");
    EXPECT_EQ(r.m_nFlags, 35u);
    EXPECT_DOUBLE_EQ(r.m_dAz, 123.45678);
    EXPECT_DOUBLE_EQ(r.m_dHp, 1.5);
    EXPECT_DOUBLE_EQ(r.m_dZpt, 50.789);
    EXPECT_EQ(r.m_strCode, "MUR");
}

TEST(CViseeText, KnownPointWithoutStationOrCodeStartsAndEndsWithABlank) {
    CVisee o;
    o.m_strPoint = "B7";
    o.m_nFlags = 3;
    o.m_dXpt = 652000.5;
    o.m_dYpt = 6862000.25;
    o.m_dZpt = 120.0;
    const std::string line = o.WriteTextLine();
    // The separators stay when a text is empty: a blank opens the line in place of the station,
    // and another stands before the line break where the code would be.
    EXPECT_EQ(
        line,
        " B7 3    0.00000    0.00000        0.000        0.000        0.000 0.000    0.00000        1.000 "
        "       1.000        0.000   652000.500  6862000.250      120.000 \n");
    CVisee r;
    // Filled beforehand to show that reading replaces an absent station or code with an empty text
    // and does not keep the former one.
    r.m_strStation = "old";
    r.m_strCode = "old";
    ASSERT_TRUE(r.ReadTextLine(line)); // 15 items: no code
    EXPECT_EQ(r.m_strStation, "");
    EXPECT_EQ(r.m_strPoint, "B7");
    EXPECT_EQ(r.m_strCode, "");
    EXPECT_DOUBLE_EQ(r.m_dYpt, 6862000.25);
}

TEST(CViseeText, ReadingKeepsOnlyWhatTheBlanksAllow) {
    // Blanks separate the items, so this code becomes two: the line has 18 items, the 17th, MUR,
    // is taken as the code, and the 2 is dropped.
    auto o = Sighting();
    o->m_strCode = "MUR 2";
    CVisee r;
    ASSERT_TRUE(r.ReadTextLine(o->WriteTextLine()));
    EXPECT_EQ(r.m_strCode, "MUR");

    struct Case {
        const char* line;
        bool valid;
    };
    // The first character decides how many items are needed. Point, flags and 13 numbers make 15
    // after a leading blank; a station in front makes it 16. So the same 15 items pass with the
    // blank and fail without it.
    const Case cases[] = {
        {"", false},
        {"S1 100 35 1 2 3 4 5 6 7 8 9 10 11 12", false},     // 15 items with a station
        {"S1 100 35 1 2 3 4 5 6 7 8 9 10 11 12 13", true},   // 16: no code
        {"S1 100 x 1 2 3 4 5 6 7 8 9 10 11 12 13 C", false}, // the flags are not a number
        {" 100 35 1 2 3 4 5 6 7 8 9 10 11 12 13", true},     // 15 without station
        {" 100 35 1 2 3 4 5 6 7 8 9 10 11 12", false},
    };
    for (const auto& c : cases) {
        CVisee v;
        // The quotes in the message make a leading blank visible, which is what separates several
        // of these cases.
        EXPECT_EQ(v.ReadTextLine(c.line), c.valid) << '"' << c.line << '"';
    }
}

TEST(CViseeText, SelectionLineIsTabSeparated) {
    auto o = Sighting();
    o->m_dLatitude = 0.8;
    o->m_dLongitude = 0.04;
    o->m_dHauteur = 99.5;
    o->m_dCsteAntenne = 0.1;
    o->m_dPdop = 1.6;
    o->m_dGpsMode = 4;
    o->EditDetection().m_strDetecteur = "MRT";
    o->EditDetection().m_dProfondeur = 1.25;
    std::string text = "avant\n";
    // Appends to the text it is given: "avant" and its line break stay in front, and no line break
    // is added at the end. The distance column shows 25.200, which is m_dDsp and not one of the
    // two horizontal distances. X is printed with 3 decimals, Y and Z with 4.
    o->GetSelectionLine(text);
    EXPECT_EQ(text,
              "avant\nS1\t100\tMUR\t123.4568\t99.5000\t25.200\t1.500\t10.0000\t1000.123\t2000.4560\t50.7890\t"
              "0.80000000\t0.04000000\t99.500\t0.100\t2\t4\t0.000\t0.000\tMRT\t1.250\t0.000\t0.000\t0.000\t"
              "0.000\t0.000\t0.000\t0.000");
}

TEST(CViseeJson, ExchangedObservationCarriesItsPoint) {
    ExchangeDocument doc;
    auto o = Sighting();
    o->SetDocument(&doc);
    ASSERT_TRUE(o->WriteJsonGeometry());
    // The handle differs from one observation to the next, so it is asked for and not written as a
    // literal. The colour is the document's answer, and the coordinates have six decimals.
    EXPECT_EQ(o->GetJsonText(),
              "{\n\"type\":\"CVisee\",\n\"ident\": " + std::to_string(o->GetJsonHandle()) +
                  ",\n\"Rcolor\": 255,\n\"Gcolor\": 0,\n\"Bcolor\": 0,\n\"number\":\"100\",\n"
                  "\"coord\":\n{\n\"X\":1000.123000,\n\"Y\":2000.456000,\n\"Z\":50.789000\n}\n}\n");

    // A point folded into plane 1 goes back through that plane; an index beyond the planes does not.
    o->m_nNumScu = 1;
    // Plane 1 of the stub turns 1000.123 into 2000.123 and 2000.456 into 2000.956, and this
    // distance to the plane comes out as Z in place of 50.789.
    o->m_dDistPlan = 0.25;
    ASSERT_TRUE(o->WriteJsonGeometry());
    EXPECT_NE(o->GetJsonText().find("\"X\":2000.123000,\n\"Y\":2000.956000,\n\"Z\":0.250000\n"),
              std::string::npos);
    // Two planes end at index 1, so the stored coordinates are written unconverted and X is
    // 1000.123 again.
    o->m_nNumScu = 2;
    ASSERT_TRUE(o->WriteJsonGeometry());
    EXPECT_NE(o->GetJsonText().find("\"X\":1000.123000,"), std::string::npos);

    // A name cannot break out of its string.
    o->m_strPoint = "P\"1\\";
    ASSERT_TRUE(o->WriteJsonGeometry());
    EXPECT_NE(o->GetJsonText().find("\"number\":\"P\\\"1\\\\\",\n"), std::string::npos);

    // With the exchange off the call fails and also empties the text, so a caller cannot pick up
    // the geometry of the last successful call. An observation without a document is refused too,
    // yet has a handle of its own.
    doc.exchange = false;
    EXPECT_FALSE(o->WriteJsonGeometry());
    EXPECT_EQ(o->GetJsonText(), "");
    CVisee alone;
    EXPECT_FALSE(alone.WriteJsonGeometry());
    EXPECT_NE(alone.GetJsonHandle(), o->GetJsonHandle());
}

TEST(CViseeJson, UpdatingTheExtentsSendsTheTextWhenExchanging) {
    ExchangeDocument doc;
    auto o = Sighting();
    o->SetDocument(&doc);
    o->UpdateExtents();
    EXPECT_EQ(doc.sent, 1);
    // The extents reach 0.0005 beyond the point: 1000.123 gives 1000.1235. SetPointExtents,
    // checked further down, leaves no such margin.
    EXPECT_DOUBLE_EQ(o->GetExtents().xmax, 1000.1235);
    doc.exchange = false;
    o->UpdateExtents();
    // The count stays at 1: with the exchange off, updating the extents sends nothing.
    EXPECT_EQ(doc.sent, 1);
}

TEST(CViseeGeometry, VertexHitAndRectangle) {
    auto o = Sighting();
    EXPECT_EQ(o->GetVertexCount(), 1);
    // Vertices are numbered from 1, and the vertex has Z 0 although the point lies at 50.789.
    EXPECT_EQ(o->GetVertex(1), (std::array<double, 3>{1000.123, 2000.456, 0.0}));
    std::array<double, 3> hit{};
    // Offsets of 3 and 4 put the pick at a distance of 5 from the point, which tests the limit of
    // the tolerance from both sides.
    const double pick[3] = {1000.123 + 3.0, 2000.456 + 4.0, 0.0};
    EXPECT_EQ(o->HitTest(pick, hit.data(), 5.0, 0, nullptr), 0); // exactly at the tolerance: no hit
    EXPECT_EQ(o->HitTest(pick, hit.data(), 5.0001, 0, nullptr), -2);
    // Unlike the vertex, the hit point carries the real height.
    EXPECT_EQ(hit, (std::array<double, 3>{1000.123, 2000.456, 50.789}));
    // The rectangles are xmin, ymin, xmax, ymax. The first has the point exactly on its upper left
    // corner and still counts as met; the second starts at 1000.2, to the right of 1000.123.
    const double touching[4] = {1000.123, 2000.0, 1001.0, 2000.456},
                 beside[4] = {1000.2, 2000.0, 1001.0, 2001.0};
    EXPECT_TRUE(o->IntersectsRect(touching));
    EXPECT_FALSE(o->IntersectsRect(beside));
    o->SetPointExtents();
    EXPECT_EQ(o->GetExtents().xmax, 1000.123);
}

namespace {
// The survey document answers for the observations and for the entities alike.
class SurveyDocument : public ExchangeDocument, public kst::test::DroppingEntityDocument {
public:
    // The qualified name is needed: without it this function would call itself without end.
    bool IsJsonExchangeOn() const override { return ExchangeDocument::IsJsonExchangeOn(); }
};
} // namespace

TEST(CViseeGeometry, AnObservationIsADrawingEntityOfKind13) {
    auto o = Sighting();
    // The calls through this reference show what code that knows only entities gets from an
    // observation.
    XEntity& e = *o;
    EXPECT_EQ(e.m_nKind, 13);
    EXPECT_EQ(e.GetVertexCount(), 1);
    EXPECT_EQ(e.GetVertex(1), (std::array<double, 3>{1000.123, 2000.456, 0.0}));
    const double around[4] = {1000.0, 2000.0, 1001.0, 2001.0};
    EXPECT_TRUE(e.IntersectsRect(around));
    const double pick[3] = {1000.0, 2000.0, 0.0};
    double hit[3] = {};
    // The pick is about 0.47 from the point, within the tolerance of 1. The entity also remembers
    // the hit, height included, for GetHitPoint.
    EXPECT_EQ(e.HitTest(pick, hit, 1.0, 0, nullptr), -2);
    EXPECT_EQ(e.GetHitPoint()[2], 50.789);

    // The entity identity names the observation in the JSON link; the archive index is apart from it.
    o->SetArchiveIndex(7);
    CVisee other;
    // Index 7 was set before these checks, so a handle or identity taken from the archive index
    // would show. The handle is the identity cut to 32 bits.
    EXPECT_NE(other.XEntity::GetIdentity(), e.GetIdentity());
    EXPECT_EQ(o->GetJsonHandle(), static_cast<std::uint32_t>(e.GetIdentity()));
    EXPECT_EQ(o->GetArchiveIndex(), 7);

    // The entity side of the document follows the observation's document.
    SurveyDocument survey;
    ExchangeDocument fieldBookOnly;
    o->SetDocument(&survey);
    EXPECT_EQ(e.m_pDoc, static_cast<XEntityDocument*>(&survey));
    // This document has no entity side, so m_pDoc must become null and not keep pointing at the
    // survey document set before.
    o->SetDocument(&fieldBookOnly);
    EXPECT_EQ(e.m_pDoc, nullptr);
    platform::Archive stored;
    o->Serialize(stored);
    platform::Archive loading(stored.Bytes());
    // The archive is given the field book side of the document; the read has to find the entity
    // side from there by itself.
    loading.SetDocument(static_cast<CViseeDocument*>(&survey));
    CVisee read;
    read.Serialize(loading);
    EXPECT_EQ(read.GetDocument(), &survey);
    EXPECT_EQ(read.m_pDoc, static_cast<XEntityDocument*>(&survey));
}

TEST(CViseeGeometry, AFlagChangeReachesTheMirrorAndNothingComesBack) {
    platform::drawing::Database db;
    const platform::drawing::ObjectId id = AddMirrorPoint(db);
    CViseeDocument plain; // its own refresh is the entity's
    CVisee o;
    o.SetDocument(&plain);
    o.m_idDwg = id;
    o.m_nColor = 5;
    // The push that follows a flag change carries the colour as well, so the colour is stored
    // first and the mirror then reads 5.
    o.Set(0, true);
    EXPECT_EQ(id.Open<platform::drawing::DbPoint>()->ColorIndex(), 5);

    // An edit of the mirror in the drawing does not change the record.
    id.Open<platform::drawing::DbPoint>(platform::drawing::OpenMode::ForWrite)->SetColorIndex(2);
    static_cast<XEntity&>(o).ReadDwg(id);
    EXPECT_EQ(o.m_nColor, 5);
}

namespace {
class Media : public CViseeMultimediaLink {
public:
    int moves = 0;
    bool gone = false;
    void UpdatePositionFromVisee() override { ++moves; }
    void ViseeDestroyed() override { gone = true; }
};
} // namespace

TEST(CViseeLinks, MultimediaIsListedOnceAndToldOfTheEnd) {
    // Declared outside the inner block so that both links outlive the observation and can be asked
    // what they were told at its end.
    Media a, b;
    {
        CVisee o;
        o.AddMultimedia(&a);
        o.AddMultimedia(&b);
        // Adding a link again moves it to the end and does not list it twice: a, b, a leaves b, a.
        o.AddMultimedia(&a);
        ASSERT_EQ(o.GetMultimedia().size(), 2u);
        EXPECT_EQ(o.GetMultimedia().back(), &a);
        o.UpdateMultimediaPositions();
        // Removed before the observation goes, so b is not told of the end, while its one move
        // from the update above still counts.
        o.RemoveMultimedia(&b);
    }
    EXPECT_EQ(a.moves, 1);
    EXPECT_EQ(b.moves, 1);
    EXPECT_TRUE(a.gone);
    EXPECT_FALSE(b.gone);
}

TEST(CViseeLinks, CodeVerticesAppendAndRemoveTheFirst) {
    CVisee o;
    // Made-up addresses suffice because the list is only compared by pointer here.
    auto* v1 = reinterpret_cast<XViseeCodeNode*>(0x10);
    auto* v2 = reinterpret_cast<XViseeCodeNode*>(0x20);
    o.AddCodeVertex(v1);
    o.AddCodeVertex(v2);
    o.AddCodeVertex(v1);
    // Unlike the multimedia list, this one accepts duplicates. Removing from v1, v2, v1 takes the
    // first match and leaves v2, v1, so the first vertex is now v2.
    o.RemoveCodeVertex(v1);
    EXPECT_EQ(o.GetCodeVertices(), (std::vector<XViseeCodeNode*>{v2, v1}));
    EXPECT_EQ(o.GetFirstCodeVertex(), v2);
    // The observation tells the nodes still listed when it goes: these are
    // not nodes, so they leave first.
    o.RemoveCodeVertex(v1);
    o.RemoveCodeVertex(v2);
    EXPECT_TRUE(o.GetCodeVertices().empty());
}
