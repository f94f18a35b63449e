/*
 * Checks the calculation record CCalculVavo and the station and sighting objects it works on, from
 * parsing its formula text to the coordinates a run leaves behind. A test fills a Book with
 * stations and sightings, adds a record through Calcul, calls Execute, then reads the result code,
 * the messages, the report text and the station fields. The sightings are generated from chosen
 * coordinates and orientations, so an exact run has to find those values again, and an added error
 * or shift has to appear as a predictable closure. The Book also supplies the answers to questions
 * a run asks, and these must be set before Execute. Result 1 stands for success, and 7 is the code
 * expected from the refusals that are checked by value.
 */
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <Eigen/Dense>
#include <array>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <string>
#include <vector>

#include "tests/compute/Book.h"

namespace {

// One row of a test network: plane position in metres and orientation v0 in grades. The tables in
// this file leave z at 0, and heights travel in a separate vector passed to Line.
struct Point {
    const char* name;
    double x, y, z, v0;
};

} // namespace

// ---- the record ----

TEST(CCalculVavoRecord, FieldReadersTakeFieldsInOrderAndRefuseMalformedTexts) {
    Book book;
    CCalculVavo c(&book);
    std::string f;
    // Each field needs a '!' on both sides, and neighbours share one. "!A!!C!" therefore holds
    // three fields, A, an empty one and C. The empty field is read with success, so an empty
    // string does not mean the end; only the false result does.
    c.m_strFormule = "!A!!C!";
    ASSERT_TRUE(c.GetFirstParam(f, 20));
    EXPECT_EQ(f, "A");
    ASSERT_TRUE(c.GetNextParam(f, 20));
    EXPECT_EQ(f, "");
    ASSERT_TRUE(c.GetNextParam(f, 20));
    EXPECT_EQ(f, "C");
    EXPECT_FALSE(c.GetNextParam(f, 20));
    // "A!B!" lacks the opening separator and "!A" lacks the closing one. Both must fail on the
    // first read and leave a message.
    for (const char* bad : {"A!B!", "!A"}) {
        book.messages.clear();
        c.m_strFormule = bad;
        EXPECT_FALSE(c.GetFirstParam(f, 20)) << bad;
        EXPECT_TRUE(book.Said("Format de formule invalide")) << bad;
    }
    // The size argument is an exclusive limit: with 20, a name of 20 characters is refused and one
    // of 19 is accepted.
    c.m_strFormule = "!" + std::string(20, 'x') + "!";
    EXPECT_FALSE(c.GetFirstParam(f, 20));
    EXPECT_TRUE(book.Said("Erreur interne nom de station trop grand"));
    c.m_strFormule = "!" + std::string(19, 'x') + "!";
    EXPECT_TRUE(c.GetFirstParam(f, 20));
}

TEST(CCalculVavoRecord, ArchiveFormsByVersion) {
    // Neither the defaults nor the archive round trip needs a Book, hence the null pointer.
    CCalculVavo c(nullptr);
    EXPECT_EQ(c.m_nType, -1);
    EXPECT_EQ(c.m_wFlags, 4);
    c.m_nType = 5;
    c.m_wFlags = 0x12;
    c.m_dPonderation = 2.5;
    c.m_strFormule = "!ST!P1!P2!é";
    platform::Archive out;
    c.Serialize(out);
    platform::Archive in(out.Bytes());
    // The version has to be set before Serialize, because it decides which layout the bytes are
    // read in.
    in.SetFileVersion(platform::Archive::kCurrentVersion);
    CCalculVavo back(nullptr);
    back.Serialize(in);
    EXPECT_EQ(back.m_nType, 5);
    EXPECT_EQ(back.m_wFlags, 0x12);
    EXPECT_EQ(back.m_dPonderation, 2.5);
    // The accented letter in the formula makes this also a check that text outside ASCII survives
    // the round trip.
    EXPECT_EQ(back.m_strFormule, c.m_strFormule);

    // Version 11: the sign of the type held the altimetry option.
    for (int type : {-2, 2}) {
        // This layout holds just a type and a string. A stored -2 must give type 2 with flags 2, a
        // stored 2 gives type 2 with flags 0, and the weight, absent from the bytes, must come
        // back as 1.0. Nothing may remain unread, or a record that follows in the same archive
        // would be read from the wrong place.
        platform::Archive old;
        old.WriteI16(static_cast<std::int16_t>(type));
        old.WriteString("!S1!S2!S3!");
        platform::Archive r(old.Bytes());
        r.SetFileVersion(11);
        CCalculVavo v11(nullptr);
        v11.Serialize(r);
        EXPECT_EQ(v11.m_nType, 2);
        EXPECT_EQ(v11.m_wFlags, type < 0 ? 2 : 0);
        EXPECT_EQ(v11.m_dPonderation, 1.0);
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // Version 5: a fixed field of 304 bytes, read whole when it has no zero.
    for (std::size_t length : {std::size_t{10}, std::size_t{304}}) {
        platform::Archive old;
        old.WriteI16(1);
        // The padding keeps the field at 304 bytes in both cases: 10 letters and 294 zeros, then
        // 304 letters and no zero. The reader must cut the text at the first zero yet still
        // consume the whole field.
        old.WriteBytes(std::string(length, 'a') + std::string(304 - length, '\0'));
        platform::Archive r(old.Bytes());
        r.SetFileVersion(5);
        CCalculVavo v5(nullptr);
        v5.Serialize(r);
        EXPECT_EQ(v5.m_strFormule, std::string(length, 'a'));
        EXPECT_EQ(r.Remaining(), 0u);
    }
    // A record cut short raises the archive's error, never a partial record taken as whole.
    std::string bytes = out.Bytes();
    bytes.resize(bytes.size() - 3);
    platform::Archive cut(bytes);
    cut.SetFileVersion(platform::Archive::kCurrentVersion);
    CCalculVavo broken(nullptr);
    EXPECT_THROW(broken.Serialize(cut), platform::ArchiveError);
}

TEST(CCalculVavoRecord, TextLine) {
    CCalculVavo c(nullptr);
    // The line is type, flags, then the rest as formula, each parted by one space.
    ASSERT_TRUE(c.ReadText("5 4 !S1!S2!"));
    EXPECT_EQ(c.m_nType, 5);
    EXPECT_EQ(c.m_wFlags, 4);
    EXPECT_EQ(c.m_strFormule, "!S1!S2!");
    // A negative type in the text loses its sign, and the line ending must not become part of the
    // formula.
    ASSERT_TRUE(c.ReadText("-5 4 !S1!\r\n"));
    EXPECT_EQ(c.m_nType, 5);
    EXPECT_EQ(c.m_strFormule, "!S1!");
    // The space after the flags is what makes the line complete: "5 4" is refused, while "5 4 " is
    // accepted with an empty formula.
    EXPECT_FALSE(c.ReadText("5 4"));
    ASSERT_TRUE(c.ReadText("5 4 "));
    EXPECT_EQ(c.m_strFormule, "");
    c.m_strFormule = "!A!B!";
    // Type 5 and flags 4 are still those set by the last successful ReadText; only the formula was
    // replaced.
    EXPECT_EQ(c.WriteText(), "5 4 !A!B!\n");
}

// ---- working objects ----

TEST(CCalculVavoWork, StationListSkipsRepeatsMakesStationPointsAndStopsOnLongNames) {
    Book book;
    book.Station("S1");
    book.Station("S2");
    CCalculVavo c(&book);
    c.m_strFormule = "!S1!S2!S1!";
    // Three fields give two vertices, in the order of their first appearance, since the second S1
    // is skipped.
    ASSERT_EQ(c.LoadSommets(false), 1);
    ASSERT_EQ(c.GetSommets().size(), 2u);
    EXPECT_EQ(c.GetSommets()[0]->m_pStation->m_strNumSt, "S1");
    EXPECT_EQ(c.GetSommets()[1]->m_pStation->m_strNumSt, "S2");

    // A station point becomes a station for the run only.
    book.visees.push_back(std::make_unique<CVisee>());
    // P has no station object, only a sighting from S1 flagged as leading to the next station.
    // That is enough for LoadSommets to create one, marked kKnownV0. It lives in the Book until
    // ClearWork removes it, so a pointer to it must not be kept beyond that call.
    book.visees.back()->m_strStation = "S1";
    book.visees.back()->m_strPoint = "P";
    book.visees.back()->m_nFlags = CVisee::kNextStation;
    c.m_strFormule = "!S1!P!";
    ASSERT_EQ(c.LoadSommets(false), 1);
    ASSERT_NE(book.Find("P"), nullptr);
    EXPECT_EQ(book.Find("P")->m_nFlags, CStationVavo::kKnownV0);
    c.ClearWork();
    EXPECT_EQ(book.Find("P"), nullptr);

    // Known in X, Y: not a station point; the list is refused.
    book.visees.back()->m_nFlags |= CVisee::kKnownXY;
    // One bad name empties the whole vertex list, so S1, though valid, is not left in it.
    EXPECT_EQ(c.LoadSommets(false), 0);
    EXPECT_TRUE(book.Said("Le sommet P n'existe pas"));
    EXPECT_TRUE(c.GetSommets().empty());

    // Reading stops at the 80-character name, but the two vertices already taken stay and the
    // result is still 1. A result of 1 therefore does not prove that the whole formula was read.
    c.m_strFormule = "!S1!S2!" + std::string(80, 'x') + "!S1!";
    book.messages.clear();
    EXPECT_EQ(c.LoadSommets(false), 1);
    EXPECT_TRUE(book.Said("Erreur interne nom de station trop grand"));
    EXPECT_EQ(c.GetSommets().size(), 2u);
}

TEST(CCalculVavoWork, SharedRoutines) {
    // Bearings are in grades, clockwise from the Y axis: equal steps in X and Y give 50, and
    // reversing X gives 400 - 50 = 350. Two identical points have no direction, and the routine
    // answers 100 for them.
    EXPECT_DOUBLE_EQ(ComputeGisement(0, 0, 1, 1), 50.0);
    EXPECT_DOUBLE_EQ(ComputeGisement(0, 0, -1, 1), 350.0);
    EXPECT_DOUBLE_EQ(ComputeGisement(0, 0, 1, -1), 150.0);
    EXPECT_DOUBLE_EQ(ComputeGisement(3, 3, 3, 3), 100.0);
    // NormalizeGrades changes its argument in place, which works here because the binding is a
    // copy of the pair. The range is 0 included to 400 excluded, and several turns may be removed:
    // 810 - 2 x 400 = 10.
    for (auto [in, out] : {std::pair{400.0, 0.0}, {-0.1, 399.9}, {810.0, 10.0}}) {
        NormalizeGrades(in);
        EXPECT_NEAR(in, out, 1e-9);
    }
    EXPECT_EQ(ComputeDenivelee(100.0, 50.0), 0.0);
}

// ---- dispatcher ----

TEST(CCalculVavoDispatch, AKnownTypeThatDoesNotRunYetSaysSoByItsName) {
    Book book;
    // The type names are shared by the whole process. They are saved here and put back at the end,
    // so that later tests do not see the made-up ones.
    const XCalculTypeNames names = CalculTypeNames();
    XCalculTypeNames own;
    // The table covers types 0 to 16. Type 18 has its own name outside it, and 17 is a gap in the
    // numbering.
    for (int t = 0; t < 17; ++t)
        own[t] = "nom " + std::to_string(t);
    SetCalculTypeNames(own);
    // Every type of the table either runs or names itself; none is unknown.
    for (int type = 0; type <= 18; ++type) {
        if (type == 17) continue;
        book.messages.clear();
        book.report.clear();
        CCalculVavo& c = book.Calcul(type, "!A!");
        const int result = c.Execute();
        EXPECT_FALSE(book.Said("Type de calcul inconnu")) << type;
        // Types that can run are done at this point. The checks below concern a type that is in
        // the table but has no routine: it must return 7, name itself in the message and write
        // only the heading, which is the formula on a new line.
        if (IsCalculTypeAvailable(type)) continue;
        EXPECT_EQ(result, 7) << type;
        const std::string name = type == 18 ? "Plan Moyen" : "nom " + std::to_string(type);
        EXPECT_TRUE(book.Said("Le calcul « " + name + " » n'est pas disponible dans cette version")) << type;
        EXPECT_EQ(book.report, "\n!A!") << "nothing beyond the heading";
    }
    // Every type of the table runs now.
    EXPECT_EQ(CalculTypesAvailable(),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18}));
    for (int type : {-1, 17, 19})
        EXPECT_FALSE(IsCalculTypeAvailable(type)) << type;
    // Every type that computes heights has its height routine.
    for (int type : {1, 2, 4, 5, 11})
        EXPECT_TRUE(IsCalculHeightAvailable(type)) << type;
    for (int type : {0, 2, 11, 16})
        EXPECT_TRUE(IsCalculHeightAvailable(type)) << type;
    SetCalculTypeNames(names);
}

TEST(CCalculVavoDispatch, UnknownTypesAndProjectionFactor) {
    Book book;
    for (int type : {17, -1, 19}) {
        book.messages.clear();
        EXPECT_EQ(book.Calcul(type, "!A!").Execute(), 7) << type;
        EXPECT_TRUE(book.Said("Type de calcul inconnu")) << type;
    }
    // A factor other than 1 is announced with six decimals for type 1 but not for type 8. The
    // results of these runs are not looked at, since only the report line matters here, and the
    // report is cleared between them because it accumulates.
    book.factor = 0.9996;
    book.report.clear();
    book.Calcul(1, "!A!").Execute();
    EXPECT_NE(book.report.find("\nUtilisation d'un facteur de projection: 0.999600"), std::string::npos);
    book.report.clear();
    book.Calcul(8, "!A!").Execute();
    EXPECT_EQ(book.report.find("facteur de projection"), std::string::npos);
}

namespace {

// Stations of a ring, each sighting the next and the previous without error.
void Ring(Book& book, const std::vector<Point>& ring) {
    // Each station adds its forward sighting first and its backward one second, so visees[2 * i]
    // is the forward sighting of station i. Tests that spoil visees[0] or visees[2] rely on this
    // order. Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i
    // = 0.
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point& p = ring[i];
        const Point& nx = ring[(i + 1) % n];
        const Point& pv = ring[(i + n - 1) % n];
        book.Sight(p.name, nx.name, p.x, p.y, p.v0, nx.x, nx.y);
        book.Sight(p.name, pv.name, p.x, p.y, p.v0, pv.x, pv.y);
    }
}

} // namespace

TEST(CCalculVavoDispatch, RunOfAllAsksAfterAFailureAndTellsItsCaller) {
    Book book;
    // Type 17 is unknown, so both records are sure to fail without any survey data.
    book.Calcul(17, "!A!");
    book.Calcul(17, "!A!");
    // Answering no lets the run go on: both records are counted, and the question comes once,
    // between them. Answering yes further down ends the run after the first, so the count is 1.
    book.yesNo = kIdNo;
    CalculRunOutcome o = ExecuteAllCalculs(book);
    EXPECT_EQ(o.records, 2);
    EXPECT_TRUE(o.anyFailed);
    EXPECT_FALSE(o.stopped);
    int asked = 0;
    for (const auto& m : book.messages)
        asked += m == "Des erreurs ont été détectées lors du calcul, Voulez-vous l'interrompre?";
    EXPECT_EQ(asked, 1); // not after the last record
    book.yesNo = kIdYes;
    o = ExecuteAllCalculs(book);
    EXPECT_EQ(o.records, 1);
    EXPECT_TRUE(o.stopped);
}

// ---- closed traverse ----

TEST(CCalculVavoPolygonale, ErrorFreeRingComesBackExact) {
    const std::vector<Point> ring = {{"S1", 1000, 2000, 0, 12.5},
                                     {"S2", 1150, 2040, 0, 301.2},
                                     {"S3", 1230, 1900, 0, 77.7},
                                     {"S4", 1100, 1780, 0, 199.9},
                                     {"S5", 960, 1850, 0, 5.0}};
    Book book;
    for (const Point& p : ring)
        book.Station(p.name);
    // Only S1 gets its position and orientation. The other four have to come out of the sightings,
    // and the calculation closes back on S1.
    book.stations[0]->m_dXst = ring[0].x;
    book.stations[0]->m_dYst = ring[0].y;
    book.stations[0]->m_dV0 = ring[0].v0;
    book.stations[0]->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownV0;
    Ring(book, ring);
    ASSERT_EQ(book.Calcul(1, "!S1!S2!S3!S4!S5!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
        << book.report;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const CStationVavo& s = *book.stations[i];
        EXPECT_NEAR(s.m_dXst, ring[i].x, 1e-7) << s.m_strNumSt;
        EXPECT_NEAR(s.m_dYst, ring[i].y, 1e-7) << s.m_strNumSt;
        // Orientations that differ by a full turn are equal, so the difference is reduced to the
        // nearest multiple of 400 before it is compared with zero.
        double dv = s.m_dV0 - ring[i].v0;
        EXPECT_NEAR(std::remainder(dv, 400.0), 0.0, 1e-7) << s.m_strNumSt;
        // Both of these bits must be set on each station after success, the known start included.
        // The test on bad inputs expects neither after a refusal.
        EXPECT_EQ(s.m_nFlags & 0x48, 0x48);
    }
    // The 5 is the number of vertices: 0.1 x sqrt(1296 + 18000) = 0.1 x 138.9 = 13.9.
    EXPECT_NE(book.report.find("    canevas de précision T=0.1 x racine (1296 + 3600 x 5) = 13.9 mgr"),
              std::string::npos);
}

TEST(CCalculVavoPolygonale, RefusalsAndEqualAngleCorrections) {
    Book book;
    book.Station("S1");
    book.Station("S2");
    EXPECT_EQ(book.Calcul(1, "!S1!S2!").Execute(), 7);
    EXPECT_TRUE(book.Said("Il faut au moins 3 sommets pour réaliser une polygonation"));

    // A square with equal sights and a closure of 8 mgon spread over the angles; a
    // closure exactly at the tolerance passes (for n = 4, Tp = 12.6 mgr).
    const std::vector<Point> square = {
        {"A", 0, 0, 0, 0}, {"B", 100, 0, 0, 0}, {"C", 100, 100, 0, 0}, {"D", 0, 100, 0, 0}};
    // The second value is the tolerance itself: 0.1 x sqrt(15696) = 12.53 mgr, divided by 1000 to
    // get grades. It checks that the comparison lets equality through.
    for (double closure : {0.008, std::sqrt(1296.0 + 3600.0 * 4) * 0.1 / 1000.0}) {
        Book b;
        for (const Point& p : square)
            b.Station(p.name, p.x, p.y, 0, 0);
        b.stations[0]->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownV0;
        Ring(b, square);
        // Only one direction is turned, so A's angle alone is wrong and the whole amount becomes
        // the angular closure.
        b.visees[0]->m_dAz += closure; // A's forward reading
        b.answer = kIdCancel;          // any tolerance line would stop the run
        ASSERT_EQ(b.Calcul(1, "!A!B!C!D!", 0).Execute(), 1) << b.report;
        // Equal sights: every angle takes -f/4, so B is turned back by the whole closure
        // less a quarter at A; the traverse closes on its start.
        EXPECT_NE(b.report.find("Fermeture en angle:"), std::string::npos);
        EXPECT_NEAR(b.stations[0]->m_dXst, 0.0, 1e-12);
    }
}

TEST(CCalculVavoPolygonale, BadInputsLeaveEverythingAsItWas) {
    const std::vector<Point> tri = {{"A", 0, 0, 0, 0}, {"B", 100, 0, 0, 0}, {"C", 50, 80, 0, 0}};
    auto make = [&](Book& b) {
        // The stored positions are shifted by 1 and the orientations set to 3, while the sightings
        // are made with the true positions and orientation 0. Any result written to B or C would
        // therefore show up in the comparison below.
        for (const Point& p : tri)
            b.Station(p.name, p.x + 1, p.y + 1, 0, 3);
        b.stations[0]->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownV0;
        Ring(b, tri);
    };
    struct Case {
        const char* formula;
        const char* message;
        // A plain function pointer is enough because the lambdas below capture nothing; one that
        // captured would not convert.
        void (*spoil)(Book&);
    };
    // With Ring's order, visees[0] is A to B and visees[2] is B to C. Renaming the target of the
    // latter removes the sighting that the message reports. In the last case the closure of 1
    // grade is 1000 mgr, against a tolerance of 0.1 x sqrt(12096) = 11.0 mgr for three vertices.
    const Case cases[] = {
        {"!A!B!X!", "Le sommet X n'existe pas", [](Book&) {}},
        {"!A!B!C!", "La visée de B sur C n'existe pas", [](Book& b) { b.visees[2]->m_strPoint = "Q"; }},
        {"!A!B!C!", "Distance nulle entre les sommets A et B", [](Book& b) { b.visees[0]->m_dDsp = 0; }},
        // Cancel on the tolerance line: a large closure.
        {"!A!B!C!", "Fermeture angulaire hors tolérances", [](Book& b) { b.visees[0]->m_dAz += 1.0; }},
    };
    for (const Case& c : cases) {
        Book b;
        make(b);
        c.spoil(b);
        b.answer = kIdCancel;
        // The snapshot is taken after the spoiling, so the changes made on purpose are not counted
        // as changes made by the run.
        std::vector<std::pair<double, double>> before;
        for (auto& s : b.stations)
            before.push_back({s->m_dXst, s->m_dV0});
        std::vector<double> dh;
        for (auto& v : b.visees)
            dh.push_back(v->m_dDh);
        // Any code but 1 will do, since a cancelled question and a refused input need not return
        // the same one.
        EXPECT_NE(b.Calcul(1, c.formula, 0).Execute(), 1) << c.formula;
        EXPECT_TRUE(b.Said(c.message)) << c.message;
        for (std::size_t i = 0; i < b.stations.size(); ++i) {
            EXPECT_EQ(b.stations[i]->m_dXst, before[i].first) << c.message;
            EXPECT_EQ(b.stations[i]->m_dV0, before[i].second) << c.message;
            EXPECT_EQ(b.stations[i]->m_nFlags & 0x48, 0) << c.message;
        }
        for (std::size_t i = 0; i < b.visees.size(); ++i)
            EXPECT_EQ(b.visees[i]->m_dDh, dh[i]) << c.message;
    }
}

// ---- traverse between known points ----

namespace {

// A straight traverse A S1 S2 S3 B along X, legs of 100 m, A and B occupied.
void Line(Book& book, double shiftX, const std::vector<double>& z = {}) {
    // The sightings come from this unshifted table, but B is stored with shiftX added, so the
    // traverse misses B by exactly that amount. S1 to S3 are stored at 0 with no flags and have to
    // be computed. When z is given, only the ends receive their height, for the same reason.
    const std::vector<Point> line = {{"A", 0, 0, 0, 10},
                                     {"S1", 100, 0, 0, 20},
                                     {"S2", 200, 0, 0, 30},
                                     {"S3", 300, 0, 0, 40},
                                     {"B", 400, 0, 0, 50}};
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool end = i == 0 || i + 1 == line.size();
        CStationVavo& s =
            book.Station(line[i].name, end ? line[i].x + (i ? shiftX : 0) : 0, 0,
                         end ? CStationVavo::kKnownXY | CStationVavo::kKnownV0 : 0, end ? line[i].v0 : 0);
        if (!z.empty()) s.m_dZst = (i == 0 || i + 1 == line.size()) ? z[i] : 0;
    }
    auto zOf = [&](std::size_t i) { return z.empty() ? 0.0 : z[i]; };
    for (std::size_t i = 0; i < line.size(); ++i) {
        const Point& p = line[i];
        // The ends have one sighting each and the inner stations two, so each leg is observed from
        // both sides.
        if (i + 1 < line.size())
            book.Sight(p.name, line[i + 1].name, p.x, p.y, p.v0, line[i + 1].x, line[i + 1].y, zOf(i),
                       zOf(i + 1));
        if (i > 0)
            book.Sight(p.name, line[i - 1].name, p.x, p.y, p.v0, line[i - 1].x, line[i - 1].y, zOf(i),
                       zOf(i - 1));
    }
}

} // namespace

TEST(CCalculVavoCheminement, EqualLegsShareTheClosureAndKnownStationsAreRefused) {
    Book book;
    Line(book, 0.04);
    ASSERT_EQ(book.Calcul(2, "!A!S1!S2!S3!B!", 0).Execute(), 1) << book.report;
    for (int k = 1; k <= 3; ++k) {
        // With four equal legs, each takes a quarter of the 0.04 m: S1 moves by 0.01, S2 by 0.02
        // and S3 by 0.03, which puts S2 at 200.02. B keeps its stored 400.04.
        EXPECT_NEAR(book.stations[k]->m_dXst, 100.0 * k + 0.04 * k / 4.0, 1e-9) << k;
        EXPECT_NEAR(book.stations[k]->m_dYst, 0.0, 1e-9) << k;
    }
    EXPECT_EQ(book.stations[4]->m_dXst, 400.04);

    Book exact;
    Line(exact, 0.0);
    // The inverse option adds a run from the other end and reports the mean. Without a closure
    // both runs agree, so the mean must still be exact, orientations included: 20, 30 and 40.
    ASSERT_EQ(
        exact.Calcul(2, "!A!S1!S2!S3!B!", CCalculVavo::kCompensationAngulaire | CCalculVavo::kMoyenneInverse)
            .Execute(),
        1)
        << exact.report;
    EXPECT_NE(exact.report.find("Moyenne des résultats"), std::string::npos);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_NEAR(exact.stations[k]->m_dXst, 100.0 * k, 1e-9);
        EXPECT_NEAR(exact.stations[k]->m_dV0, 20.0 + 10.0 * (k - 1), 1e-9);
    }

    Book known;
    Line(known, 0.0);
    // A known position in the middle is refused, because only the two closing points may be held.
    known.stations[2]->m_nFlags = CStationVavo::kKnownXY;
    EXPECT_EQ(known.Calcul(2, "!A!S1!S2!S3!B!", 0).Execute(), 7);
    EXPECT_TRUE(known.Said("La station S2 du cheminement est connue en coordonnées, seuls les points de "
                           "fermeture doivent être connus"));
}

TEST(CCalculVavoCheminement, HeightsShareTheClosureAndKeepTheEnds) {
    Book book;
    // Measured from true heights 10, 11, 12, 13, 14; B is held 0.02 higher.
    Line(book, 0.0, {10, 11, 12, 13, 14});
    book.stations[4]->m_dZst = 14.02;
    ASSERT_EQ(book.Calcul(2, "!A!S1!S2!S3!B!", CCalculVavo::kAltimetrie).Execute(), 1) << book.report;
    EXPECT_EQ(book.stations[0]->m_dZst, 10.0);
    EXPECT_EQ(book.stations[4]->m_dZst, 14.02);
    // The height closure is shared as the plan closure is: 0.005, 0.010 and 0.015 m, so S2 ends at
    // 12.010. The ends keep their heights but still receive the kComputedZ flag.
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR(book.stations[k]->m_dZst, 10.0 + k + 0.02 * k / 4.0, 1e-9) << k;
    for (auto& s : book.stations)
        EXPECT_TRUE(s->m_nFlags & CStationVavo::kComputedZ) << s->m_strNumSt;
    EXPECT_NE(book.report.find("Fermeture en Z: 0.020 m"), std::string::npos);
}

TEST(CCalculVavoCheminement, ALegMeasuredOneWayTakesThatWaysDistance) {
    // The leg S1-S2 keeps its distance one way only (the other sighting of
    // angles only): the exact line comes back exact, in plan and height,
    // whichever way kept it, each pass of the mean of both runs too.
    struct Case {
        const char* station;
        const char* point;
        std::uint16_t flags;
    };
    for (const Case& k :
         {Case{"S1", "S2", CCalculVavo::kAltimetrie}, Case{"S2", "S1", CCalculVavo::kAltimetrie},
          Case{"S2", "S1",
               CCalculVavo::kAltimetrie | CCalculVavo::kCompensationAngulaire |
                   CCalculVavo::kMoyenneInverse}}) {
        SCOPED_TRACE(std::string(k.station) + " to " + k.point);
        Book book;
        Line(book, 0.0, {10, 11, 12, 13, 14});
        // All three distance fields must be cleared for the sighting to count as angles only. Its
        // direction stays, so the angles at S1 and S2 can still be formed.
        for (auto& v : book.visees)
            if (v->m_strStation == k.station && v->m_strPoint == k.point)
                v->m_dDh = v->m_dDsp = v->m_dDhc = 0;
        ASSERT_EQ(book.Calcul(2, "!A!S1!S2!S3!B!", k.flags).Execute(), 1) << book.report;
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(book.stations[i]->m_dXst, 100.0 * i, 1e-9) << i;
            EXPECT_NEAR(book.stations[i]->m_dYst, 0.0, 1e-9) << i;
            EXPECT_NEAR(book.stations[i]->m_dZst, 10.0 + i, 1e-9) << i;
        }
    }

    // Neither way: refused before anything moves, the leg named.
    Book none;
    Line(none, 0.0);
    for (auto& v : none.visees)
        if ((v->m_strStation == "S1" && v->m_strPoint == "S2") ||
            (v->m_strStation == "S2" && v->m_strPoint == "S1"))
            v->m_dDh = v->m_dDsp = v->m_dDhc = 0;
    EXPECT_EQ(none.Calcul(2, "!A!S1!S2!S3!B!", 0).Execute(), 7);
    EXPECT_TRUE(none.Said("Le côté de S1 à S2 du cheminement n'a de distance mesurée dans aucun sens"));
    // The inner stations still hold the 0 that Line gave them, which shows the check came before
    // any coordinate was written.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(none.stations[i]->m_dXst, 0.0) << i;
}

// ---- free station and orientation ----

namespace {

// The free station's weighted problem solved here by Gauss-Newton with a
// numeric Jacobian: angles as transverse distances (times the sight length),
// distances as they are.
Eigen::Vector3d DenseFreeStation(const Book& book, const std::string& station, Eigen::Vector3d p) {
    // The unknowns in p are X, Y and the orientation. The number of passes is fixed and there is
    // no convergence test, so the caller has to start near the solution.
    for (int it = 0; it < 50; ++it) {
        auto residuals = [&](const Eigen::Vector3d& q) {
            std::vector<double> r;
            for (const auto& v : book.visees) {
                if (v->m_strStation != station) continue;
                const double dx = v->m_dXpt - q(0), dy = v->m_dYpt - q(1), d = std::hypot(dx, dy);
                // The remainder brings the difference between -200 and 200, so 399.99 against 0.01
                // counts as -0.02 and not as nearly a full turn.
                double diff = std::remainder(
                    q(2) + v->m_dAz - ComputeGisement(q(0), q(1), v->m_dXpt, v->m_dYpt), 400.0);
                // Grades become radians and then, times the sight length, metres across the line
                // of sight. Angles and distances can so be weighed together. A distance of 0 means
                // not measured and adds no row.
                r.push_back(diff * kRad * d);
                if (v->m_dDh != 0) r.push_back(v->m_dDh - d);
            }
            // The Map only points into r, which dies with the lambda. Calling eval copies the
            // values into a vector of their own; without it the result would refer to freed
            // memory.
            return Eigen::Map<Eigen::VectorXd>(r.data(), static_cast<Eigen::Index>(r.size())).eval();
        };
        const Eigen::VectorXd r0 = residuals(p);
        Eigen::MatrixXd J(r0.size(), 3);
        for (int c = 0; c < 3; ++c) {
            Eigen::Vector3d q = p;
            // The position step must stay well above the spacing of doubles, about 1e-9 near
            // 6,860,000, or the numeric derivative would be mostly rounding noise.
            const double h = c == 2 ? 1e-7 : 1e-6;
            q(c) += h;
            J.col(c) = (residuals(q) - r0) / h;
        }
        p += J.colPivHouseholderQr().solve(-r0);
    }
    return p;
}

} // namespace

TEST(CCalculVavoStationLibre, PerturbedFreeStationMatchesADenseSolve) {
    Book book;
    const double sx = 500, sy = 300, v0 = 37.0;
    const std::vector<Point> targets = {
        {"P1", 620, 410, 0, 0}, {"P2", 380, 450, 0, 0}, {"P3", 450, 150, 0, 0}, {"P4", 700, 250, 0, 0}};
    book.Station("ST");
    // One row per target: the error on the direction in grades, then the error on the distance in
    // metres.
    const double noise[][2] = {{0.0012, 0.004}, {-0.0008, -0.003}, {0.0015, 0.002}, {-0.001, -0.0025}};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        book.Known(targets[i].name, targets[i].x, targets[i].y);
        CVisee& v = book.Sight("ST", targets[i].name, sx, sy, v0, targets[i].x, targets[i].y);
        // The independent solve reads the target position from the sighting itself, not from the
        // known point, so it has to be filled in here.
        v.m_dXpt = targets[i].x;
        v.m_dYpt = targets[i].y;
        v.m_nFlags = CVisee::kKnownXY;
        v.m_dAz += noise[i][0];
        v.m_dDh += noise[i][1];
    }
    CCalculVavo& c = book.Calcul(5, "!ST!P1!P2!P3!P4!", CCalculVavo::kPasDePointsDeDetail);
    ASSERT_EQ(c.Execute(), 1) << book.report;
    const CStationVavo& s = *book.stations[0];
    // The result is compared with this solve and not with 500, 300 and 37, because the noise moves
    // the best fit away from the true station.
    const Eigen::Vector3d dense = DenseFreeStation(book, "ST", {sx + 3, sy - 2, v0 + 0.5});
    EXPECT_NEAR(s.m_dXst, dense(0), 5e-4);
    EXPECT_NEAR(s.m_dYst, dense(1), 5e-4);
    EXPECT_NEAR(s.m_dV0, dense(2), 5e-4);
    EXPECT_EQ(s.m_nFlags & 0x48, 0x48);
}

TEST(CCalculVavoStationLibre, TwoDistancesSufficeTwoAnglesDoNot) {
    // Three unknowns are sought. Two sightings with distances give four observations, which is
    // enough; two directions alone give only two, so the run must refuse and leave the result
    // flags unset.
    for (bool withDistances : {true, false}) {
        Book book;
        book.Station("ST");
        for (auto [name, x, y] : {std::tuple{"P1", 100.0, 0.0}, {"P2", 0.0, 100.0}}) {
            CVisee& v = book.Sight("ST", name, 0, 0, 0, x, y);
            v.m_dXpt = x;
            v.m_dYpt = y;
            v.m_nFlags = CVisee::kKnownXY;
            if (!withDistances) v.m_dDh = v.m_dDsp = 0;
            if (!withDistances) v.m_dDz = 100;
        }
        const int result = book.Calcul(5, "!ST!P1!P2!").Execute();
        EXPECT_EQ(result, withDistances ? 1 : 7);
        if (withDistances) {
            EXPECT_NEAR(book.stations[0]->m_dXst, 0.0, 1e-6);
            EXPECT_NEAR(book.stations[0]->m_dYst, 0.0, 1e-6);
            EXPECT_NE(book.report.find("Nombre d'itérations: 1"), std::string::npos);
        } else {
            EXPECT_TRUE(
                book.Said("manque de paramètres: il faut au moins deux visées avec distance ou au moins "
                          "trois visées sans distance."));
            EXPECT_EQ(book.stations[0]->m_nFlags & 0x48, 0);
        }
    }
}

TEST(CCalculVavoStationLibre, DirectionsAloneFixTheStationOnNationalGridCoordinates) {
    // The station and its targets on Lambert-93 coordinates; measured
    // without error. Rows: the points sighted, and which of them keeps its
    // distance.
    const double sx = 650123.4567, sy = 6860234.5678, v0 = 123.4567;
    const std::vector<Point> targets = {{"P1", 650611.2, 6860402.9, 0, 0},
                                        {"P2", 649704.8, 6860719.3, 0, 0},
                                        {"P3", 649851.6, 6859688.1, 0, 0},
                                        {"P4", 650498.3, 6859811.7, 0, 0}};
    struct Case {
        const char* formula;
        std::size_t count;
        int withDistance; // index of the one sighting that keeps its distance, or -1
    };
    for (const Case& k :
         {Case{"!ST!P1!P2!P3!", 3, -1}, Case{"!ST!P1!P2!P3!P4!", 4, -1}, Case{"!ST!P1!P2!P3!", 3, 1}}) {
        Book book;
        book.Station("ST");
        for (std::size_t i = 0; i < k.count; ++i) {
            book.Known(targets[i].name, targets[i].x, targets[i].y);
            CVisee& v = book.Sight("ST", targets[i].name, sx, sy, v0, targets[i].x, targets[i].y);
            v.m_dXpt = targets[i].x;
            v.m_dYpt = targets[i].y;
            v.m_nFlags = CVisee::kKnownXY;
            // The cast keeps the comparison signed, so -1 matches no index and strips the distance
            // from all the sightings. In the last case only P2, at index 1, keeps its distance.
            if (static_cast<int>(i) != k.withDistance) v.m_dDh = v.m_dDsp = v.m_dDhc = 0;
        }
        ASSERT_EQ(book.Calcul(5, k.formula, CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
            << k.formula << ' ' << k.withDistance << '\n'
            << book.report;
        const CStationVavo& s = *book.stations[0];
        // The independent solve starts near the truth; both must land on it.
        const Eigen::Vector3d dense = DenseFreeStation(book, "ST", {sx + 2, sy - 3, v0 + 0.2});
        for (const auto& [got, want, what] : {std::tuple{s.m_dXst, sx, "X"},
                                              {s.m_dYst, sy, "Y"},
                                              {dense(0), sx, "X, dense"},
                                              {dense(1), sy, "Y, dense"}})
            EXPECT_NEAR(got, want, 1e-4) << what << ' ' << k.formula << ' ' << k.withDistance;
        EXPECT_NEAR(s.m_dV0, v0, 1e-5) << k.formula;
        EXPECT_EQ(s.m_nFlags & 0x48, 0x48);
    }
}

TEST(CStationVavoSetUp, WeightedV0AcrossNorthAndFitOnOnePoint) {
    Book book;
    CStationVavo& s = book.Station("ST", 0, 0);
    // Three targets at 100 m whose orientations read 399.9, 0.1 and 0.2.
    for (double v : {399.9, 0.1, 0.2}) {
        CVisee& o = book.Known("T", 0, 0);
        o.m_strStation = "ST";
        o.m_dXpt = 100 * std::sin(50 * kRad);
        o.m_dYpt = 100 * std::cos(50 * kRad);
        o.m_dAz = 50.0 - v;
        NormalizeGrades(o.m_dAz);
        o.m_dDsp = 100;
    }
    int count = 0;
    double mn = 0, mx = 0, v0 = 0;
    // Values past north are carried on beyond 400, giving 399.9, 400.1 and 400.2. That is why the
    // maximum is 400.2 and the spread 0.3. Their plain mean is 400.0667, or 0.0667 under 400,
    // whereas averaging the raw values would give 133.4.
    ASSERT_TRUE(s.ComputeV0(count, mn, mx, v0, nullptr, true));
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(mn, 399.9, 1e-9);
    EXPECT_NEAR(mx, 400.2, 1e-9);
    EXPECT_NEAR(v0, 0.4 / 3.0 - 0.0 + 400.0 - 400.0, 0.07);
    EXPECT_NE(book.report.find("\nStation ST: Nb visées 3 - Écart 0.3000 gr - V0="), std::string::npos);

    Book one;
    CStationVavo& f = one.Station("F", 7, 7);
    CVisee& o = one.Known("K", 50, 50);
    o.m_strStation = "F";
    o.m_dDsp = o.m_dDh = 10;
    o.m_dAz = 12;
    // One point cannot fix a position and an orientation, so the fit fails. The station does not
    // keep its 7, 7 though: it is left at 1000, 5000, so a caller must not read false as
    // unchanged.
    EXPECT_FALSE(f.ComputeFromKnownPoints(one));
    EXPECT_EQ(f.m_dXst, 1000.0);
    EXPECT_EQ(f.m_dYst, 5000.0);
}
