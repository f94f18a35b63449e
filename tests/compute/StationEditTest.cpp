/*
 * Checks how changes to a station spread through a survey book and how computation formulas are
 * written and cut. The tests build a small Book, edit or rename a station, then read back the
 * observations, resumed set-ups, formulas and messages that Book recorded. ApplyEdit is exercised
 * as a second step: the station is changed in place first, and a copy taken beforehand supplies
 * what to compare with and restore. The formula tests call free functions directly, and the last
 * two go back to a Book to choose batch stations and read a formula's first field.
 */
#include "compute/CCalculFormule.h"
#include "tests/compute/Book.h"

#include <gtest/gtest.h>

namespace {

// A copy of a station as the station list takes it before an edit.
std::unique_ptr<CStationVavo> Before(Book& book, const CStationVavo& s) {
    // The copy is created on the same book and then assigned, so it keeps the old values while the
    // caller changes the station itself.
    auto copy = std::make_unique<CStationVavo>(&book);
    *copy = s;
    return copy;
}

} // namespace

// A name is replaced where it fills a whole field between two separators. In "!S10!xS1!S1 S1!" no
// field equals "S1", so that formula must come back unchanged.
TEST(StationRename, RewritesEveryEnclosedFieldObservationAndResumedName) {
    Book book;
    book.Station("S1");
    book.Station("S10");
    book.Station("S1R1").m_strReprise = "S1";
    book.Sight("S1", "S10", 0, 0, 0, 10, 0);
    book.Sight("S10", "S1", 10, 0, 0, 0, 0);
    // Neighbouring fields share one separator, so "!S1!S2!" followed by a closing "S1!" tests that
    // the scan resumes on the separator it has just used and still sees the last field.
    CCalculVavo& traverse = book.Calcul(1, "!S1!S2!S3!S1!");
    CCalculVavo& other = book.Calcul(0, "!S10!xS1!S1 S1!");
    CCalculVavo& helmert = book.Calcul(15, "!S1 A!-!1!");
    book.Find("S1")->Rename("S2");
    EXPECT_EQ(traverse.m_strFormule, "!S2!S2!S3!S2!") << "the closing S1 of the traverse too";
    EXPECT_EQ(other.m_strFormule, "!S10!xS1!S1 S1!");
    EXPECT_EQ(helmert.m_strFormule, "!S1 A!-!1!");
    EXPECT_EQ(book.visees[0]->m_strStation, "S2");
    EXPECT_EQ(book.visees[1]->m_strPoint, "S2");
    EXPECT_EQ(book.visees[0]->m_strPoint, "S10");
    // Found under its own name, because the rename touches the name it resumes and leaves names
    // that merely begin with S1 as they are.
    EXPECT_EQ(book.Find("S1R1")->m_strReprise, "S2");
    EXPECT_TRUE(book.Find("S2"));
    EXPECT_GT(book.modified, 0);
}

TEST(StationRename, FollowsTheDocumentSeparator) {
    EXPECT_EQ(RenameFormulaField("#A#B#A#", '#', "A", "C"), "#C#B#C#");
    EXPECT_EQ(RenameFormulaField("A!B!", '!', "A", "C"), "A!B!") << "text before the first separator stays";
    EXPECT_EQ(RenameFormulaField("!A!B", '!', "B", "C"), "!A!B") << "an unclosed field stays";
    // An empty old name matches nothing. Without that rule the empty field of "!!" would be filled
    // and give "!C!".
    EXPECT_EQ(RenameFormulaField("!!", '!', "", "C"), "!!");
}

// A refused name cancels the whole edit: the coordinate and code changed together with it go back
// too, here 99 to 10 and "X" to "".
TEST(StationApplyEdit, RefusesAnEmptiedOrDuplicateNameAndRestoresEveryField) {
    Book book;
    CStationVavo& s1 = book.Station("S1", 10, 20, CStationVavo::kKnownXY);
    book.Station("S2");
    book.Sight("S1", "S2", 10, 20, 0, 30, 20);
    auto before = Before(book, s1);
    s1.m_strNumSt.clear();
    s1.m_dXst = 99;
    s1.m_strCode = "X";
    s1.ApplyEdit(*before);
    EXPECT_EQ(s1.m_strNumSt, "S1");
    EXPECT_EQ(s1.m_dXst, 10);
    EXPECT_EQ(s1.m_strCode, "");
    ASSERT_EQ(book.messages.size(), 1u);
    EXPECT_EQ(book.messages[0], "Le nom d'une station doit être renseigné");

    // Cleared so that the count of one below belongs to the second refusal. The same copy serves
    // again because the first refusal has put s1 back to those values.
    book.messages.clear();
    s1.m_strNumSt = "S2";
    s1.m_dYst = 5;
    s1.ApplyEdit(*before);
    EXPECT_EQ(s1.m_strNumSt, "S1");
    EXPECT_EQ(s1.m_dYst, 20);
    ASSERT_EQ(book.messages.size(), 1u);
    EXPECT_EQ(book.messages[0], "La station S2 existe déjà, mise à jour annulée");
    // The sight still names S1, so a refused name must not have reached the observations before
    // the restore.
    EXPECT_EQ(book.visees[0]->m_strStation, "S1");
}

TEST(StationApplyEdit, ANewNameReachesObservationsAndResumedSetUps) {
    Book book;
    CStationVavo& s1 = book.Station("S1");
    // The test gives S1R1 no m_strReprise, while S4 names S1 outright. Both must end up resuming
    // S9.
    book.Station("S1R1");
    book.Station("S4").m_strReprise = "S1";
    book.Sight("S1", "P", 0, 0, 0, 1, 1);
    book.Sight("S4", "S1", 0, 0, 0, 1, 1);
    auto before = Before(book, s1);
    s1.m_strNumSt = "S9";
    s1.ApplyEdit(*before);
    EXPECT_EQ(book.visees[0]->m_strStation, "S9");
    EXPECT_EQ(book.visees[1]->m_strPoint, "S9");
    EXPECT_EQ(book.Find("S1R1")->m_strReprise, "S9");
    EXPECT_EQ(book.Find("S4")->m_strReprise, "S9");
    EXPECT_TRUE(book.messages.empty());
}

TEST(StationApplyEdit, AKnownStateGoesToTheObservationsAndEachSetUpOnce) {
    Book book;
    CStationVavo& s1 = book.Station("S1", 100, 200);
    s1.m_dZst = 50;
    CStationVavo& r1 = book.Station("S1R1");
    CStationVavo& r2 = book.Station("S1R2");
    // Two set-ups resuming each other: the carrying must still end.
    r1.m_strReprise = "S1R2";
    r2.m_strReprise = "S1R1";
    CVisee& p = book.Sight("S7", "S1", 0, 0, 0, 100, 200);
    auto before = Before(book, s1);
    // Only the flags change here; the coordinates stay as they were. Becoming known is enough to
    // send X, Y and Z out to the sight and the set-ups.
    s1.m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownZ;
    s1.ApplyEdit(*before);
    EXPECT_EQ(p.m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownXY | CVisee::kKnownZ);
    EXPECT_EQ(p.m_dXpt, 100);
    // The sight was built without the value 50, so this height comes from S1.
    EXPECT_EQ(p.m_dZpt, 50);
    for (CStationVavo* s : {&r1, &r2}) {
        EXPECT_TRUE(s->Is(0) && s->Is(1)) << s->m_strNumSt;
        EXPECT_EQ(s->m_dXst, 100) << s->m_strNumSt;
        EXPECT_EQ(s->m_dZst, 50) << s->m_strNumSt;
    }
}

// The known bits are replaced and not merged: B starts with its height known and A has only its
// plan known, so B ends with bit 0 set and bit 1 clear. The height 3 is copied all the same.
TEST(StationPropagate, CopiesCoordinatesAndKnownBitsAlongReprise) {
    Book book;
    CStationVavo& s = book.Station("A", 1, 2, CStationVavo::kKnownXY);
    s.m_dZst = 3;
    CStationVavo& r = book.Station("B", 0, 0, CStationVavo::kKnownZ);
    r.m_strReprise = "A";
    CStationVavo& other = book.Station("C");
    s.PropagateToReprises();
    EXPECT_EQ(r.m_dX0st, 1);
    EXPECT_EQ(r.m_dZst, 3);
    EXPECT_TRUE(r.Is(0));
    EXPECT_FALSE(r.Is(1));
    EXPECT_EQ(other.m_dXst, 0);
}

// The question asks whether to stop the deletion, so Yes makes CanDelete return false and No makes
// it return true. The three sights are counted into one message.
TEST(StationCanDelete, AsksOnceForAStationUsedThreeTimes) {
    Book book;
    CStationVavo& s = book.Station("S1");
    for (int i = 0; i < 3; ++i)
        book.Sight("S1", "P" + std::to_string(i), 0, 0, 0, 1, i);
    book.yesNo = kIdYes;
    EXPECT_FALSE(s.CanDelete());
    ASSERT_EQ(book.messages.size(), 1u);
    EXPECT_EQ(book.messages[0],
              "La station S1 est utilisée dans 3 visée(s), voulez-vous arrêter sa suppression");
    book.yesNo = kIdNo;
    EXPECT_TRUE(s.CanDelete());
    EXPECT_EQ(book.messages.size(), 2u);
    EXPECT_TRUE(book.Station("S2").CanDelete()) << "an unused station is deleted without a question";
    EXPECT_EQ(book.messages.size(), 2u);
}

TEST(CalculFormule, TypeTableAndWriters) {
    EXPECT_EQ(CalculHelpTextId(0), 25366u);
    EXPECT_EQ(CalculHelpTextId(12), 25385u);
    EXPECT_EQ(CalculHelpTextId(17), 0u);
    EXPECT_EQ(CalculPictureId(11), 4634);
    // The range runs from -1 to 18 so that numbers below and above the types used here must answer
    // false instead of reading outside a table.
    for (int t = -1; t <= 18; ++t) {
        const bool expected = t == 1 || t == 2 || t == 4 || t == 10 || t == 11 || t == 14 || t == 16;
        EXPECT_EQ(CalculHasAssist(t), expected) << t;
    }
    Book book;
    auto c = MakeNewCalcul(&book, 16);
    EXPECT_EQ(c->m_wFlags, 0x0006);
    EXPECT_EQ(c->m_dPonderation, 1.0);
    EXPECT_TRUE(c->m_strFormule.empty());
    EXPECT_FALSE(CalculNeedsStations(16));
    EXPECT_TRUE(CalculNeedsStations(4));
    EXPECT_EQ(MakeListFormula('#', {"A", "B"}), "#A#B#");
    // An empty list gives an empty formula, not a lone separator, which keeps it equal to a
    // formula that was never filled in.
    EXPECT_EQ(MakeListFormula('!', {}), "");
    // Both bars stay when grid and geoid are empty, because SplitProjectionField needs two of them
    // to cut the field again.
    EXPECT_EQ(MakeProjectionFormula('!', {"Lambert 93", "", ""}, "-", true), "!Lambert 93||!-!1!");
    EXPECT_EQ(MakeCalibrationFormula('!', {"A", "B"}, {"L93", "g.mnt", "h.geo"}, "-", true, false),
              "!A B !L93|g.mnt|h.geo!-!1!0!");
    EXPECT_EQ(MakeHelmertFormula('!', {"A B", "(1.000, 2.000) C"}, "1-9", false),
              "!A B (1.000, 2.000) C!1-9!0!");
    EXPECT_DOUBLE_EQ(HelmertAlteration(0.0), 1.0);
    EXPECT_DOUBLE_EQ(HelmertAlteration(1e-6), 1.0);
    EXPECT_NEAR(HelmertAlteration(10.0), 1.0 / 1.01, 1e-12);
}

// The cut needs two bars and a projection before the first one. "L93|g.mnt" has one bar and "|a|b"
// has nothing in front, so both stay whole as the projection.
TEST(CalculFormule, ProjectionFieldCutsAtTwoBars) {
    struct Case {
        const char* field;
        const char* projection;
        const char* grid;
        const char* geoid;
    } cases[] = {
        {"L93|g.mnt|h.geo", "L93", "g.mnt", "h.geo"},
        {"L93||", "L93", "", ""},
        {"L93|g.mnt", "L93|g.mnt", "", ""},
        {"|a|b", "|a|b", "", ""},
        {"CC46", "CC46", "", ""},
    };
    for (const Case& c : cases) {
        const XProjectionField p = SplitProjectionField(c.field);
        EXPECT_EQ(p.projection, c.projection) << c.field;
        EXPECT_EQ(p.grid, c.grid) << c.field;
        EXPECT_EQ(p.geoid, c.geoid) << c.field;
    }
    // An empty field between two separators counts, but "C" has no closing separator and is
    // dropped. Text that does not begin with the separator yields no field at all.
    EXPECT_EQ(SplitFormulaFields("!A!!B!C", '!'), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_TRUE(SplitFormulaFields("A!B!", '!').empty());
}

TEST(CalculFormule, BatchStartsWithEveryStationOrTheUndeterminedOnesAndTheirAnchors) {
    Book book;
    book.Station("A");
    book.Station("K", 0, 0, CStationVavo::kKnownV0 | CStationVavo::kComputedXY);
    book.Station("L", 0, 0, CStationVavo::kKnownV0 | CStationVavo::kComputedXY);
    book.Station("B");
    // The selection is run again at each call, so the same lambda shows the effect of the
    // computation and the sights added in between.
    auto names = [&] {
        std::vector<std::string> out;
        for (CStationVavo* s : BatchCandidates(book))
            out.push_back(s->m_strNumSt);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "K", "L", "B"})) << "no computation yet";
    book.Calcul(0, "!A!");
    // K and L have V0 known and their plan computed, so they drop out once the book holds a
    // computation. L returns below as the target of sights from A and B; K is not sighted and
    // stays out.
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    book.Sight("B", "L", 0, 0, 0, 1, 1);
    book.Sight("A", "L", 0, 0, 0, 1, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "L"})) << "L sighted twice enters once";
}

// With a limit of 20 the longest name accepted is 19 characters; one of exactly 20 is refused with
// a message.
TEST(CalculFieldReaders, RefuseATooLongFirstFieldLikeTheNextOnes) {
    Book book;
    CCalculVavo c(&book);
    std::string f;
    c.m_strFormule = "!" + std::string(20, 'A') + "!B!";
    EXPECT_FALSE(c.GetFirstParam(f, 20));
    EXPECT_TRUE(book.Said("Erreur interne nom de station trop grand"));
    c.m_strFormule = "!" + std::string(19, 'A') + "!B!";
    EXPECT_TRUE(c.GetFirstParam(f, 20));
}
