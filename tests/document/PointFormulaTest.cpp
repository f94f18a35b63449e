/*
 * Runs point formulas through the document's parser over a small field book, then checks the
 * making of missing stations and the clipboard bytes of computation records. Add() fills the field
 * book, and Names() parses a formula and gives the points found as one line of text, so an
 * expectation reads like the formula it tests. Messages the document shows are gathered in the
 * fake application, where the tests count them or read the last one. Each parsed list has to be
 * released through DeleteUnattachedEntities, since a formula can make points that the field book
 * does not hold.
 */
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"

#include "FakeAppServices.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {

class PointFormulaTest : public ::testing::Test {
protected:
    // Straight into the field book: the filing would make their stations.
    CVisee* Add(const std::string& station, const std::string& point) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = station;
        v->m_strPoint = point;
        // Taken before the move, which leaves v empty.
        CVisee* raw = v.get();
        doc.m_arrVisees.Add(std::move(v));
        return raw;
    }
    // Parses the text, checks the return value (1 for a full parse, 0 after an error) and joins
    // the point names with blanks. A point whose flags are all ones is shown as "()": it comes
    // from typed coordinates and has no name to show.
    std::string Names(const std::string& text, int expected = 1) {
        CKestDoc::XPointList list;
        EXPECT_EQ(doc.ParsePointFormula(text, list), expected) << text;
        std::string out;
        for (const CVisee* v : list.points)
            out += (out.empty() ? "" : " ") + (v->m_nFlags == 0xFFFFFFFFu ? "()" : v->m_strPoint);
        // The names are already copied into out, so the points may go. Both lists must be empty
        // afterwards.
        CKestDoc::DeleteUnattachedEntities(list);
        EXPECT_TRUE(list.points.empty() && list.temporaries.empty());
        return out;
    }
    // Declared before doc, so the folders and the fake application exist when the document is
    // built and outlive it.
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
};

} // namespace

TEST_F(PointFormulaTest, NamesRangesCoordinatesAndArcs) {
    for (const char* p : {"1", "2", "2", "3", "5", "B", "Q", "A"})
        Add("S", p);
    // There is no point 4: the range passes over the gap without a message, as the empty message
    // list below confirms.
    EXPECT_EQ(Names("1-5"), "1 2 2 3 5") << "both sightings of 2";
    // A hyphen alone takes the whole field book. Only the length is compared, 8 names and 7
    // blanks, so the order is left open.
    EXPECT_EQ(Names("-").size(), std::string("1 2 2 3 5 B Q A").size());
    EXPECT_EQ(Names("A B A"), "A B A");
    EXPECT_TRUE(app.messages.empty());
    // Only a name that directly repeats the one before it is dropped, with a message; "A B A"
    // above keeps both.
    EXPECT_EQ(Names("A A B"), "A B");
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Point A doublé dans la formule");
    EXPECT_EQ(Names("A C(B, Q) 1"), "A B 1") << "the blank after the comma";
    EXPECT_EQ(Names("A R(B,10) 1"), "A B 1");
    EXPECT_EQ(Names("A T(B) 1"), "A B 1");
    EXPECT_EQ(Names("(100.5,200.25) A"), "() A");
    // Parsed without Names(), which does not show coordinates. With no third value given, the
    // altitude is -1, not 0.
    CKestDoc::XPointList list;
    ASSERT_EQ(doc.ParsePointFormula("( 1 , 2 )", list), 1);
    EXPECT_EQ(list.points[0]->m_dZpt, -1.0);
    CKestDoc::DeleteUnattachedEntities(list);
    // A range whose end comes before its start is no error: the parse still returns 1, with no
    // points.
    EXPECT_EQ(Names("5-1"), "") << "B before A";
}

TEST_F(PointFormulaTest, ErrorsEndTheParseAndKeepWhatWasRead) {
    Add("S", "A");
    // read is what the list still holds when the parse stops, message the last text shown to the
    // user.
    struct Case {
        const char* text;
        const char* read;
        const char* message;
    } cases[] = {
        {"A (10,-5)", "A", "Aucune visée trouvée sur (10,"}, {"A Z", "A", "Aucune visée trouvée sur Z"},
        {"A (1, 2", "", "Paranthèse fermante non trouvée"},  {"A X(A,1)", "A", "Erreur de syntaxe"},
        {"A C(A,Z)", "A", "Aucune visée trouvée sur Z"},
    };
    for (const Case& c : cases) {
        // The cases share one document, so the messages of the case before must go first.
        app.messages.clear();
        EXPECT_EQ(Names(c.text, 0), c.read) << c.text;
        ASSERT_FALSE(app.messages.empty()) << c.text;
        EXPECT_EQ(app.messages.back(), c.message) << c.text;
    }
}

TEST_F(PointFormulaTest, TenObservationsOfAnUndeclaredStationMakeOneStation) {
    doc.m_arrStations.Add(std::make_unique<CStationVavo>(&doc));
    doc.m_arrStations[0]->m_strNumSt = "S1";
    for (int i = 0; i < 10; ++i)
        Add("ST9", "P" + std::to_string(i));
    Add("S1", "Q");
    // An observation with no station name must not give rise to a nameless station.
    Add("", "K");
    EXPECT_EQ(doc.CreateMissingStations(), 1);
    ASSERT_EQ(doc.m_arrStations.GetCount(), 2);
    EXPECT_EQ(doc.m_arrStations[1]->m_strNumSt, "ST9");
    EXPECT_EQ(doc.CreateMissingStations(), 0);
}

TEST(CKestSrvrItem, CalculsTravelInOrderAndDamagedBytesAreRefusedWhole) {
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCalculVavo a(&doc), b(&doc);
    a.m_nType = 1;
    a.m_strFormule = "!S1!S2!";
    b.m_nType = 11;
    b.m_wFlags = 0x000E;
    b.m_dPonderation = 2.5;
    b.m_strFormule = "!S3!";
    CKestSrvrItem item(&doc, CKestSrvrItem::Calcul, {&a, &b});
    EXPECT_EQ(item.GetFormatName(), "Kestrane: calcul");
    EXPECT_EQ(CKestSrvrItem::FormatName(0), "Kestrane: visée");
    EXPECT_EQ(CKestSrvrItem::FormatName(4), "");
    const std::string bytes = item.GetClipboardData();
    std::vector<std::unique_ptr<CCalculVavo>> out;
    std::string error;
    ASSERT_TRUE(CKestSrvrItem::ReadCalculs(bytes, &doc, out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->m_strFormule, "!S1!S2!");
    EXPECT_EQ(out[1]->m_nType, 11);
    EXPECT_EQ(out[1]->m_wFlags, 0x000E);
    EXPECT_EQ(out[1]->m_dPonderation, 2.5);
    EXPECT_EQ(out[1]->GetDocument(), &doc);
    // Nothing at all, a few bytes, half, and all but the last byte. On the first pass out still
    // holds the two records read above, so finding it empty shows that a refusal also clears
    // earlier results.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(CKestSrvrItem::ReadCalculs(bytes.substr(0, cut), &doc, out, error)) << cut;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(error.empty());
    }
    CVisee v;
    // Well-formed bytes of another kind of record are refused too, not read as computations.
    CKestSrvrItem foreign(&doc, CKestSrvrItem::Visee, {&v});
    EXPECT_FALSE(CKestSrvrItem::ReadCalculs(foreign.GetClipboardData(), &doc, out, error));
    EXPECT_FALSE(
        CKestSrvrItem::ReadCalculs(std::string("\xff\xff\xff\xff\xff\xff\xff\xff", 8), &doc, out, error));
}
