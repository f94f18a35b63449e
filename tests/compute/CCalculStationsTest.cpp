// Stations set up from the field book: open traverses and their heights, the
// heights of closed traverses and free stations, orientation and sighting
// updates, resumed set-ups and stations aligned on a base.
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/compute/Book.h"

namespace {

// Error-free values from which a test book is built and against which the results are checked. The
// angle v0 is in gon, a full turn being 400.
struct True {
    const char* name;
    double x, y, z, v0;
};

// What a run must give back when it does not end in 1.
struct Kept {
    // The members are copies, so they keep their values while a run writes to the stations of the
    // book.
    std::uint16_t flags;
    double v0, x, y, z, z0;
};
// Entries follow the order of book.stations and are later matched by index. Take the snapshot
// after the test's last change to a station and before Execute, or the comparison measures the
// test's own edits.
std::vector<Kept> Snapshot(const Book& book) {
    std::vector<Kept> out;
    for (const auto& s : book.stations)
        out.push_back({s->m_nFlags, s->m_dV0, s->m_dXst, s->m_dYst, s->m_dZst, s->m_dZ0st});
    return out;
}
// The size check comes first because the loop indexes both lists together. Doubles are compared
// exactly on purpose: a run that gives up must put back the stored values, and a value computed
// again with a rounding difference would fail.
void ExpectUnchanged(const Book& book, const std::vector<Kept>& before) {
    ASSERT_EQ(book.stations.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        const CStationVavo& s = *book.stations[i];
        EXPECT_EQ(s.m_nFlags, before[i].flags) << s.m_strNumSt;
        EXPECT_EQ(s.m_dV0, before[i].v0) << s.m_strNumSt;
        EXPECT_EQ(s.m_dXst, before[i].x) << s.m_strNumSt;
        EXPECT_EQ(s.m_dYst, before[i].y) << s.m_strNumSt;
        EXPECT_EQ(s.m_dZst, before[i].z) << s.m_strNumSt;
        EXPECT_EQ(s.m_dZ0st, before[i].z0) << s.m_strNumSt;
    }
}

// A plain substring search, so blanks, column widths and line breaks in the expected text all
// count.
bool Has(const Book& book, const std::string& text) {
    return book.report.find(text) != std::string::npos;
}

// An open line of stations, the first known in plan and orientation (and in
// height when asked); the others unknown at the origin. Every leg measured
// both ways without error.
const std::vector<True> kLine = {
    {"ST1", 1000, 2000, 10, 12.5}, {"ST2", 1080, 2060, 12, 301.2}, {"ST3", 1190, 2030, 11, 77.7}};

// Sights are added leg by leg, forward then back. With kLine, visees[0] is ST1 to ST2, [1] ST2 to
// ST1, [2] ST2 to ST3 and [3] ST3 to ST2; the tests alter single sights by these indices, so this
// order must stay.
void OpenLine(Book& book, const std::vector<True>& line, bool heights = false) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        CStationVavo& s = i == 0 ? book.Station(line[0].name, line[0].x, line[0].y,
                                                CStationVavo::kKnownXY | CStationVavo::kKnownV0, line[0].v0)
                                 : book.Station(line[i].name);
        // Only the start gets a height, and it gets no kKnownZ flag; the other stations must
        // receive theirs from the run.
        if (i == 0 && heights) s.m_dZst = s.m_dZ0st = line[0].z;
    }
    // Without heights both ends of each leg lie at 0.
    auto z = [&](std::size_t i) { return heights ? line[i].z : 0.0; };
    // Written as i + 1 < size because size - 1 would wrap round for an empty line, the type being
    // unsigned.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const True &a = line[i], &b = line[i + 1];
        book.Sight(a.name, b.name, a.x, a.y, a.v0, b.x, b.y, z(i), z(i + 1));
        book.Sight(b.name, a.name, b.x, b.y, b.v0, a.x, a.y, z(i + 1), z(i));
    }
}

} // namespace

// ---- open traverse ----

TEST(CCalculLancee, ExactBookComesBackAndTheTableShowsHalfTheDiscrepancy) {
    Book book;
    // The list below names ST1 again between ST2 and ST3. Were it read twice, the line would need
    // a leg from ST1 to ST3, for which the book holds no sight.
    OpenLine(book, kLine);
    // A repeated station is read once.
    ASSERT_EQ(book.Calcul(4, "!ST1!ST2!ST1!ST3!", CCalculVavo::kPasDePointsDeDetail).Execute(), 1)
        << book.report;
    for (std::size_t i = 0; i < kLine.size(); ++i) {
        const CStationVavo& s = *book.stations[i];
        EXPECT_NEAR(s.m_dXst, kLine[i].x, 1e-8) << s.m_strNumSt;
        EXPECT_NEAR(s.m_dYst, kLine[i].y, 1e-8) << s.m_strNumSt;
        // The remainder folds the difference into -200 to 200 gon, so 399.9999999999 against 0
        // counts as close instead of a full turn apart.
        EXPECT_NEAR(std::remainder(s.m_dV0 - kLine[i].v0, 400.0), 0.0, 1e-9) << s.m_strNumSt;
        // Comparing with the whole mask requires both bits; a plain non-zero test would pass with
        // one of them.
        EXPECT_EQ(s.m_nFlags & 0x48, 0x48) << s.m_strNumSt;
    }
    EXPECT_EQ(book.stations[2]->m_dX0st, book.stations[2]->m_dXst);
    EXPECT_TRUE(Has(book, "\nCoordonnées des stations:\nStation ST1:"));

    // The back sight of the first leg reads 0.04 m long: the leg takes the
    // mean and the table shows half the discrepancy; the start is not touched.
    Book longer;
    OpenLine(longer, kLine);
    longer.visees[1]->m_dDhc += 0.04;
    ASSERT_EQ(longer.Calcul(4, "!ST1!ST2!ST3!").Execute(), 1) << longer.report;
    // The leg is 100 m. Forward reads 100.00 and back 100.04, so the mean is 100.02 and half the
    // discrepancy 0.02, the two figures expected in the table row below.
    const double leg = std::hypot(80.0, 60.0);
    EXPECT_NEAR(std::hypot(longer.stations[1]->m_dXst - 1000, longer.stations[1]->m_dYst - 2000), leg + 0.02,
                1e-9);
    EXPECT_TRUE(Has(longer, "Écarts en distance visée avant visée arrière\n"));
    EXPECT_TRUE(Has(longer, "|       ST1 |       ST2 |        100.020 |          0.020 |\n"))
        << longer.report;
    EXPECT_EQ(longer.stations[0]->m_dXst, 1000.0);
    EXPECT_EQ(longer.stations[0]->m_dV0, 12.5);
    // Half a discrepancy of 0.02 m draws no message here, whereas 0.2 m does in the heights test
    // further down.
    EXPECT_FALSE(longer.Said("Distance hors tolérance"));
}

TEST(CCalculLancee, RefusalsAndAKnownOrientationOnTheWayLeaveEveryStationAsItWas) {
    Book one;
    OpenLine(one, kLine);
    // Across these tests Execute gives 1 for a finished run, 7 for a refused one and 2 when a
    // message is answered with Cancel.
    EXPECT_EQ(one.Calcul(4, "!ST1!").Execute(), 7);
    EXPECT_TRUE(one.Said("Il faut au moins 2 sommets pour réaliser un cheminement lancé"));

    Book missing;
    OpenLine(missing, kLine);
    // The sight is moved to another station name instead of being erased, so the indices of the
    // others hold. The leg needs both ways, and the message names it in the direction of travel
    // although the back sight is the one that is gone.
    missing.visees[3]->m_strStation = "X"; // ST3's back sight on ST2
    EXPECT_EQ(missing.Calcul(4, "!ST1!ST2!ST3!").Execute(), 7);
    EXPECT_TRUE(missing.Said("La visée de ST2 sur ST3 n'existe pas"));

    // ST3 holds a V0 12.3 mgon off the carried one; ST2 was computed first.
    Book known;
    OpenLine(known, kLine);
    // Assigned, not or-ed: V0 is the one thing known about ST3, so its position still has to be
    // computed.
    known.stations[2]->m_nFlags = CStationVavo::kKnownV0;
    // The carried value is 77.7, and 77.7 - 77.7123 = -0.0123: the message gives carried minus
    // known.
    known.stations[2]->m_dV0 = 77.7123;
    // A value that is neither the initial 0 nor the computed 1080, so the final comparison shows
    // whether ST2 really went back after being computed.
    known.stations[1]->m_dXst = 5.0;
    const std::vector<Kept> before = Snapshot(known);
    EXPECT_EQ(known.Calcul(4, "!ST1!ST2!ST3!").Execute(), 7);
    EXPECT_TRUE(known.Said("Le sommet ST3 est connu en V0: Écart sur les V0 -0.012300")) << known.report;
    ExpectUnchanged(known, before);
}

TEST(CCalculLancee, HeightsAreCarriedByTheMeanOfBothWays) {
    Book book;
    OpenLine(book, kLine, true);
    // ST2 is known in height at another value: it takes the carried height, keeps its Z0ST.
    book.stations[1]->m_nFlags |= CStationVavo::kKnownZ;
    book.stations[1]->m_dZ0st = 99.0;
    // ST2's target on ST3 is 0.02 higher than recorded: the leg reads 0.02 apart both ways.
    book.visees[2]->m_dHp = -0.02;
    ASSERT_EQ(book.Calcul(4, "!ST1!ST2!ST3!", CCalculVavo::kAltimetrie).Execute(), 1) << book.report;
    EXPECT_EQ(book.stations[0]->m_dZst, 10.0);
    // The start of an open traverse lends its height and is not marked as computed. In the closed
    // traverse below the start is marked as well.
    EXPECT_FALSE(book.stations[0]->m_nFlags & CStationVavo::kComputedZ);
    EXPECT_NEAR(book.stations[1]->m_dZst, 12.0, 1e-9);
    // A station known in height keeps its Z0ST while its Z follows the traverse; ST3, not known,
    // gets the carried height in both fields.
    EXPECT_EQ(book.stations[1]->m_dZ0st, 99.0);
    // The target height is subtracted: the forward way gives -1.00 + 0.02 = -0.98, the back way
    // -1.00. Their mean -0.99 added to 12.00 gives 11.01.
    EXPECT_NEAR(book.stations[2]->m_dZst, 11.01, 1e-9);
    EXPECT_NEAR(book.stations[2]->m_dZ0st, 11.01, 1e-9);
    for (int i : {1, 2})
        EXPECT_TRUE(book.stations[i]->m_nFlags & CStationVavo::kComputedZ);
    EXPECT_TRUE(Has(book, "Station ST1:    Z=      10.000\nStation ST2:    Z=      12.000\n")) << book.report;
    EXPECT_TRUE(Has(book, "Station ST3:    Z=      11.010\n"));
    // For heights the message shows the full difference between both ways, 0.020, while the
    // distance message below shows half of it.
    EXPECT_TRUE(book.Said("Calcul de dénivellée hors tolérance entre ST2 et ST3; écart    0.020"));

    // A back distance 0.4 m long shows half the difference, beyond the tolerance.
    Book far;
    OpenLine(far, kLine, true);
    // Only m_dDhc is altered. The legs read 100.0 and 100.4, so the mean is 100.2 and the
    // deviation reported is 0.2; the mean is then looked for in m_dDh.
    far.visees[1]->m_dDhc += 0.4;
    ASSERT_EQ(far.Calcul(4, "!ST1!ST2!ST3!", CCalculVavo::kAltimetrie | CCalculVavo::kPasDePointsDeDetail)
                  .Execute(),
              1);
    EXPECT_TRUE(far.Said("Distance hors tolérance entre ST1 et ST2; écart    0.200")) << far.report;
    EXPECT_NEAR(far.visees[0]->m_dDh, 100.2, 1e-9) << "the mean leg is written to both sights";
    EXPECT_NEAR(far.visees[1]->m_dDh, 100.2, 1e-9);
}

// ---- closed-traverse heights ----

namespace {

// The height differences are +2, -1 and -1, which add up to zero, so a closure comes only from
// what a test alters.
const std::vector<True> kTriangle = {{"A", 0, 0, 10, 0}, {"B", 100, 0, 12, 0}, {"C", 50, 80, 11, 0}};

// Every station holds its true height, but none is flagged as known or computed in height. Each
// test decides which station may serve as the start. The sights run A to B, A to C, B to C, B to
// A, C to A, C to B.
void HeightRing(Book& book) {
    for (const True& p : kTriangle)
        book.Station(p.name, p.x, p.y,
                     p.name == kTriangle[0].name ? CStationVavo::kKnownXY | CStationVavo::kKnownV0 : 0)
            .m_dZst = p.z;
    const std::size_t n = kTriangle.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0; A's
        // predecessor is then C.
        const True &p = kTriangle[i], &nx = kTriangle[(i + 1) % n], &pv = kTriangle[(i + n - 1) % n];
        book.Sight(p.name, nx.name, p.x, p.y, 0, nx.x, nx.y, p.z, nx.z);
        book.Sight(p.name, pv.name, p.x, p.y, 0, pv.x, pv.y, p.z, pv.z);
    }
}

} // namespace

TEST(CCalculPolygonaleZ, EqualSharesOfTheClosureFromTheOneKnownHeight) {
    Book book;
    HeightRing(book);
    book.stations[0]->m_nFlags |= CStationVavo::kKnownZ;
    // A's target on B is 0.03 higher than recorded: B's leg reads 0.015 low.
    book.visees[0]->m_dHp = 0.03;
    book.answer = kIdCancel; // the tolerance lines do not stop the run
    ASSERT_EQ(book.Calcul(1, "!A!B!C!", CCalculVavo::kAltimetrie).Execute(), 1) << book.report;
    EXPECT_EQ(book.stations[0]->m_dZst, 10.0);
    // A to B gives 2 - 0.03 = 1.97 and B to A gives -2.00, so the mean leg is 1.985. The ring sums
    // to 1.985 - 1 - 1 = -0.015, and each of the three legs takes +0.005: 10 + 1.990 = 11.990,
    // then 11.990 - 0.995 = 10.995, and the last leg returns to 10.000.
    EXPECT_NEAR(book.stations[1]->m_dZst, 11.990, 1e-9);
    EXPECT_NEAR(book.stations[2]->m_dZst, 10.995, 1e-9);
    for (const auto& s : book.stations)
        EXPECT_TRUE(s->m_nFlags & CStationVavo::kComputedZ) << s->m_strNumSt;
    // This is the gap between the two ways, 1.97 - 2.00, before the mean is taken.
    EXPECT_TRUE(book.Said("Dénivelées entre A et B hors tolérances: -0.030000"));
    EXPECT_TRUE(book.Said("Fermeture en dénivelée hors tolérances:       -0.015"));
    // Rows in list order; the start's row holds the closing leg C-A.
    EXPECT_TRUE(Has(book, "|      A |  -1.000|  -0.995|      10.000|\n"
                          "|      B |   1.985|   1.990|      11.990|\n"
                          "|      C |  -1.000|  -0.995|      10.995|\n"
                          "|--------+--------+--------+------------|\n"
                          "Fermeture|  -0.015|\n"
                          "         +--------+\n"
                          "\n   Fermeture en dénivelée:      -0.0150 m compensation       0.0050\n"))
        << book.report;
}

TEST(CCalculPolygonaleZ, TheStartIsTheKnownOrTheLastComputedHeight) {
    struct Case {
        const char* what;
        std::uint16_t flagsB;
        double hauteurB;
        std::size_t start; // the station that keeps its height
        bool asked;
    };
    // No station is flagged as known in height here. A computed height or a GNSS height on B makes
    // B the start without a question. A decimetric GNSS height does not qualify, so the run falls
    // back on the first station, A, and asks.
    const Case cases[] = {
        {"computed earlier", CStationVavo::kComputedZ, 0.0, 1, false},
        {"GNSS height", 0, 55.0, 1, false},
        {"decimetric GNSS height", CStationVavo::kDecimetricGps, 55.0, 0, true},
    };
    for (const Case& c : cases) {
        Book book;
        HeightRing(book);
        book.stations[1]->m_nFlags |= c.flagsB;
        book.stations[1]->m_dHauteurSt = c.hauteurB;
        // HeightRing gave every station its true height, so raising one marks it. If it is the
        // start, the whole ring ends 1.0 higher; if another station were used, the heights would
        // not all shift by that amount.
        book.stations[c.start]->m_dZst += 1.0; // not the true height: only the start keeps it
        // Read after the raise, and compared exactly: the start must not pass through any
        // compensation.
        const double held = book.stations[c.start]->m_dZst;
        ASSERT_EQ(book.Calcul(1, "!A!B!C!", CCalculVavo::kAltimetrie).Execute(), 1) << c.what;
        EXPECT_EQ(book.stations[c.start]->m_dZst, held) << c.what;
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(book.stations[i]->m_dZst, kTriangle[i].z + 1.0, 1e-9) << c.what << i;
        EXPECT_EQ(
            book.Said("Aucune station connue en coordonnée, le calcul est fait avec les coordonnées de la "
                      "première station, Voulez-vous continuer?"),
            c.asked)
            << c.what;
    }

    Book two;
    HeightRing(two);
    two.stations[0]->m_nFlags |= CStationVavo::kKnownZ;
    two.stations[2]->m_nFlags |= CStationVavo::kKnownZ;
    const std::vector<Kept> before = Snapshot(two);
    const double dh = two.visees[0]->m_dDh;
    // Makes the two ways of leg A-B differ, so a mean leg written to the sights would change
    // m_dDh. The value must be as before once the run has been refused.
    two.visees[0]->m_dDhc += 0.01;
    EXPECT_EQ(two.Calcul(1, "!A!B!C!", CCalculVavo::kAltimetrie).Execute(), 7);
    EXPECT_TRUE(two.Said("Les sommets A et C sont connus en Z: Un seul sommet est possibles"));
    EXPECT_EQ(two.visees[0]->m_dDh, dh);
    ExpectUnchanged(two, before);
}

// ---- free-station height ----

namespace {

// S at (0, 0), height 20, instrument 1.5, sighting three stations known in plan.
void FreeStation(Book& book) {
    CStationVavo& s = book.Station("S");
    s.m_dHt = 1.5;
    // A wrong height on purpose: a test can tell a computed 20 from an untouched 7.
    s.m_dZst = 7.0;
    s.m_dZ0st = 7.0;
    // The points become stations 1 to 3 and their sights 0 to 2, after S at station 0. They are
    // flagged in plan only, so none of their heights counts until a test marks it.
    const True points[] = {{"P1", 100, 0, 25, 0}, {"P2", 0, 120, 18, 0}, {"P3", -90, -40, 20, 0}};
    for (const True& p : points) {
        book.Station(p.name, p.x, p.y, CStationVavo::kKnownXY).m_dZst = p.z;
        // The sighted point is the target, 1.5 + 20 above the ground height at S.
        CVisee& v = book.Sight("S", p.name, 0, 0, 0, p.x, p.y, 21.5, p.z);
        v.m_dXpt = p.x;
        v.m_dYpt = p.y;
    }
}

} // namespace

TEST(CCalculStationLibreZ, MeanOfTheCountedPointsAndItsSpread) {
    Book book;
    FreeStation(book);
    // Only P1's height counts: its station was computed in height earlier.
    book.stations[1]->m_nFlags |= CStationVavo::kComputedZ;
    ASSERT_EQ(book.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie | CCalculVavo::kPasDePointsDeDetail)
                  .Execute(),
              1)
        << book.report;
    // From P1: the target lies 25 - 21.5 = 3.5 above the instrument, so the instrument is at 21.5,
    // and taking off its height of 1.5 leaves 20 for the ground.
    EXPECT_NEAR(book.stations[0]->m_dZst, 20.0, 1e-9);
    EXPECT_EQ(book.stations[0]->m_dZ0st, book.stations[0]->m_dZst);
    EXPECT_TRUE(book.stations[0]->m_nFlags & CStationVavo::kComputedZ);
    EXPECT_EQ(book.visees[0]->m_dZpt, 25.0) << "the sight takes its station's height";
    EXPECT_TRUE(Has(book, "Station libre: Z = 20.000 m\nÉcart en Z:  0.000 m\n")) << book.report;

    // P2 known through its sight, P3 through a decimetric GNSS only (not
    // counted); P2's target is 0.04 lower: the mean moves by 0.02, the spread
    // 0.04 is beyond the tolerance, Cancel gives 2 and the height goes back.
    Book spread;
    FreeStation(spread);
    spread.stations[1]->m_nFlags |= CStationVavo::kKnownZ; // P1
    spread.visees[1]->m_nFlags |= CVisee::kKnownZ;
    spread.visees[1]->m_dHp = -0.04;
    spread.stations[3]->m_nFlags |= CStationVavo::kDecimetricGps;
    spread.stations[3]->m_dHauteurSt = 60.0;
    // Far from the true 20, so the mean would be visibly wrong if P3 were counted after all.
    spread.stations[3]->m_dZst = 500.0;
    ASSERT_EQ(spread.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie).Execute(), 1) << spread.report;
    // P1 gives 20.00 and P2, with its target 0.04 lower, gives 19.96. The mean is 19.98 and the
    // spread 0.04. With the book's default answer the message does not stop the run.
    EXPECT_NEAR(spread.stations[0]->m_dZst, 19.98, 1e-9);
    EXPECT_TRUE(spread.Said("Relèvement hors tolérances: Écart en Z:  0.040 m"));
    spread.answer = kIdCancel;
    // The first run left 19.98 here. Setting another value before the snapshot makes the second
    // run change the height again, so that going back can be seen.
    spread.stations[0]->m_dZst = 7.0;
    const std::vector<Kept> before = Snapshot(spread);
    EXPECT_EQ(spread.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie).Execute(), 2);
    ExpectUnchanged(spread, before);
}

TEST(CCalculStationLibreZ, HeightsComeFromTheGroundDistanceUnderAScaleFactor) {
    // The same station with the projection's scale factor on: the plane
    // holds the shrunk distances, the measured ones give the heights.
    Book book;
    FreeStation(book);
    book.factor = 0.9996;
    for (std::size_t i = 0; i < 3; ++i) {
        CStationVavo& p = *book.stations[i + 1];
        // Sight i belongs to station i + 1, because station 0 is S.
        CVisee& v = *book.visees[i];
        // The inner assignment runs first, so station and sight receive the same scaled
        // coordinate. S lies at the origin and is therefore not moved by the scaling.
        p.m_dXst = v.m_dXpt = p.m_dXst * book.factor;
        p.m_dYst = v.m_dYpt = p.m_dYst * book.factor;
        // m_dDsp is left as measured; only the plane distances shrink.
        v.m_dDh = v.m_dDhc = v.m_dDh * book.factor;
    }
    book.stations[1]->m_nFlags |= CStationVavo::kComputedZ;
    ASSERT_EQ(book.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie | CCalculVavo::kPasDePointsDeDetail)
                  .Execute(),
              1)
        << book.report;
    EXPECT_NEAR(book.stations[0]->m_dXst, 0.0, 1e-6);
    // The tolerance is tight enough to tell the distances apart: with the shrunk one P1's
    // difference would be 3.5 x 0.9996 = 3.4986, and the station would come out 1.4 mm too high.
    EXPECT_NEAR(book.stations[0]->m_dZst, 20.0, 1e-6);
}

TEST(CCalculStationLibreZ, LevelSightAndNoCountedPoint) {
    // A level sight (zenith exactly 100) adds no height difference.
    Book level;
    FreeStation(level);
    level.visees[0]->m_dDz = 100.0;
    level.visees[0]->m_dHp = 1.7;
    level.visees[0]->m_nFlags |= CVisee::kKnownZ;
    ASSERT_EQ(level.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie).Execute(), 1) << level.report;
    // With no slope, only the target height of 1.7 and the instrument height of 1.5 come into
    // play, giving 25.2.
    EXPECT_NEAR(level.stations[0]->m_dZst, 25.0 + 1.7 - 1.5, 1e-9);

    Book none;
    FreeStation(none);
    // Having no counted point is not a refusal: the run still gives 1, reports it, and leaves the
    // old height without the computed mark.
    ASSERT_EQ(none.Calcul(5, "!S!P1!P2!P3!", CCalculVavo::kAltimetrie).Execute(), 1) << none.report;
    EXPECT_TRUE(none.Said("Aucun point visé connu en Z"));
    EXPECT_EQ(none.stations[0]->m_dZst, 7.0);
    EXPECT_FALSE(none.stations[0]->m_nFlags & CStationVavo::kComputedZ);
}

TEST(CCalculStationLibreZ, HeightOnNationalGridFromDirectionsDistancesAndBothFaces) {
    // A station on Lambert-93 coordinates sighting points of known height,
    // each sighting measured without error but for the vertical index
    // error e on both faces (face two reduced to face one, as the field
    // book keeps it: e taken off instead of added).
    const double sx = 650123.4567, sy = 6860234.5678, sz = 52.345, v0 = 123.4567, ht = 1.55, hp = 1.3;
    const True targets[] = {{"P1", 650611.2, 6860402.9, 66.812, 0},
                            {"P2", 649704.8, 6860719.3, 38.054, 0},
                            {"P3", 649851.6, 6859688.1, 61.530, 0},
                            {"P4", 650498.3, 6859811.7, 44.207, 0}};
    struct Case {
        const char* what;
        std::size_t count;
        std::size_t distances; // the first ones keep their distance
        double index;          // vertical index error, gon; both faces when not 0
    };
    for (const Case& k :
         {Case{"3 directions", 3, 0, 0.0}, Case{"4 directions", 4, 0, 0.0},
          Case{"2 distances, 2 directions", 4, 2, 0.0}, Case{"3 directions, both faces", 3, 0, 0.003},
          Case{"4 sightings with distance, both faces", 4, 4, 0.003},
          Case{"2 distances, 2 directions, both faces", 4, 2, 0.003}}) {
        SCOPED_TRACE(k.what);
        Book book;
        CStationVavo& s = book.Station("ST");
        s.m_dHt = ht;
        // Each name added brings its closing mark, so three points give !ST!P1!P2!P3!.
        std::string formula = "!ST!";
        for (std::size_t i = 0; i < k.count; ++i) {
            const True& p = targets[i];
            book.Station(p.name, p.x, p.y, CStationVavo::kKnownXY | CStationVavo::kKnownZ).m_dZst = p.z;
            formula += std::string(p.name) + "!";
            // With an index error each point is sighted twice, with +e and -e; without one, the
            // single factor 0 gives one unaltered sight.
            for (double face : k.index != 0.0 ? std::vector<double>{1, -1} : std::vector<double>{0}) {
                CVisee& v = book.Sight("ST", p.name, sx, sy, v0, p.x, p.y, sz + ht, p.z + hp);
                v.m_dHp = hp;
                v.m_dXpt = p.x;
                v.m_dYpt = p.y;
                // The two faces must be averaged for the error to cancel. Taken alone, 0.003 gon
                // over the roughly 516 m to P1 shifts the height by about 24 mm, far beyond the 1
                // mm allowed below.
                v.m_dDz += face * k.index;
                // All three distance fields go to zero, which leaves a direction only. Its height
                // difference then needs a distance worked out from the computed position.
                if (i >= k.distances) v.m_dDh = v.m_dDsp = v.m_dDhc = 0;
            }
        }
        ASSERT_EQ(
            book.Calcul(5, formula, CCalculVavo::kAltimetrie | CCalculVavo::kPasDePointsDeDetail).Execute(),
            1)
            << book.report;
        EXPECT_NEAR(s.m_dXst, sx, 1e-4);
        EXPECT_NEAR(s.m_dYst, sy, 1e-4);
        EXPECT_NEAR(s.m_dZst, sz, 0.001) << book.report;
        EXPECT_TRUE(s.m_nFlags & CStationVavo::kComputedZ);
        // The report names what gave the height.
        EXPECT_TRUE(Has(book, "Z par P1: ")) << book.report;
        // The wording must appear exactly when at least one point lacks a distance; the case with
        // four distances checks that it stays away.
        EXPECT_EQ(Has(book, "distance calculée"), k.distances < k.count) << book.report;
    }
}

// ---- orientation and sighting updates ----

TEST(CCalculVavoUpdates, SightingUpdateListsTheStationsAndRadiatesTheirSightings) {
    Book book;
    book.Station("ST1", 100, 200, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 30.0);
    book.Station("EMPTY", 5, 5, CStationVavo::kKnownXY);
    // The point is 100 m away at offsets of 60 and 80; radiating the sight from ST1 must lead back
    // to 160 and 280. EMPTY has no sight at all and must still be listed without stopping the run.
    CVisee& v = book.Sight("ST1", "P", 100, 200, 30.0, 160, 280);
    ASSERT_EQ(book.Calcul(0, "!ST1!EMPTY!").Execute(), 1) << book.report;
    EXPECT_NEAR(v.m_dXpt, 160.0, 1e-9);
    EXPECT_NEAR(v.m_dYpt, 280.0, 1e-9);
    EXPECT_TRUE(
        Has(book, "   Mise à jour des visées\n   ==========================\n\nStation(s):  ST1 EMPTY \n"))
        << book.report;
    EXPECT_EQ(book.stations[1]->m_nFlags, CStationVavo::kKnownXY) << "no station is marked";
}

TEST(CCalculVavoUpdates, OrientationUpdate) {
    Book book;
    book.Station("K1", 100, 0, CStationVavo::kKnownXY);
    book.Station("ST1", 0, 0, CStationVavo::kKnownXY, 3.0);
    // The sight below would give 42, so a V0 still at 50 proves that the known value won.
    book.Station("ST2", 0, 0, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 50.0);
    book.Station("ST3", 0, 0, CStationVavo::kKnownXY, 9.0);
    book.Sight("ST1", "K1", 0, 0, 42.0, 100, 0);
    book.Sight("ST2", "K1", 0, 0, 42.0, 100, 0);
    // The sighted point is no station of the book, so ST3 has nothing to be oriented on. This is
    // reported, and the run still ends in 1.
    book.Sight("ST3", "UNKNOWN", 0, 0, 42.0, 50, 50);
    ASSERT_EQ(book.Calcul(12, "!ST1!ST2!ST3!").Execute(), 1) << book.report;
    EXPECT_NEAR(book.stations[1]->m_dV0, 42.0, 1e-9);
    EXPECT_EQ(book.stations[2]->m_dV0, 50.0) << "a known V0 stays";
    EXPECT_TRUE(book.stations[2]->m_nFlags & CStationVavo::kComputedV0) << "and the station is listed";
    EXPECT_EQ(book.stations[3]->m_dV0, 9.0);
    EXPECT_FALSE(book.stations[3]->m_nFlags & CStationVavo::kComputedV0);
    EXPECT_TRUE(book.Said("Aucunes visées pour calculer le V0 de la station ST3\n"));
    EXPECT_TRUE(Has(book, "   Mise à jour des V0\n"));

    // Puts ST1 back to a wrong V0 so that the next run changes it before ST3's message is answered
    // with Cancel. The order in the formula matters: ST1 must come first for there to be something
    // to undo.
    book.stations[1]->m_dV0 = 3.0;
    book.answer = kIdCancel;
    const std::vector<Kept> before = Snapshot(book);
    EXPECT_EQ(book.Calcul(12, "!ST1!ST3!").Execute(), 2);
    ExpectUnchanged(book, before);
}

// ---- resumed set-up ----

TEST(CCalculReprise, OrientationFromCommonSightingsAndKnownStations) {
    Book book;
    CStationVavo& old = book.Station("OLD", 100, 200, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 50.0);
    old.m_dZst = 33.0;
    book.Station("NEW", 0, 0, 0, 0);
    book.Sight("OLD", "P1", 100, 200, 50.0, 180, 260);
    book.Sight("NEW", "P1", 100, 200, 123.4, 180, 260);
    ASSERT_EQ(book.Calcul(7, "!NEW!OLD!P1!").Execute(), 1) << book.report;
    const CStationVavo& fresh = *book.stations[1];
    // Both set-ups stand on the same spot. OLD's V0 plus its reading gives the bearing of P1, and
    // subtracting NEW's reading from that bearing leaves 123.4.
    EXPECT_NEAR(fresh.m_dV0, 123.4, 1e-9);
    // The position is copied from OLD, not computed, hence the exact comparison; the height goes
    // to both Z and Z0ST.
    EXPECT_EQ(fresh.m_dXst, 100.0);
    EXPECT_EQ(fresh.m_dYst, 200.0);
    EXPECT_EQ(fresh.m_dZst, 33.0);
    EXPECT_EQ(fresh.m_dZ0st, 33.0);
    EXPECT_EQ(fresh.m_nFlags & 0x48, 0x48);
    EXPECT_FALSE(book.Said("Calcul de V0 hors tolérance"));

    // A known station sighted from the new set-up only orients it too; with
    // P1 its orientations are 399.99 and 0.01.
    Book north;
    north.Station("OLD", 100, 200, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 0.0);
    north.Station("NEW");
    north.Station("K", 100, 300, CStationVavo::kKnownXY);
    north.Sight("OLD", "P1", 100, 200, 0.0, 180, 260);
    north.Sight("NEW", "P1", 100, 200, 0.0, 180, 260).m_dAz += 0.01;
    north.Sight("NEW", "K", 100, 200, 0.0, 100, 300).m_dAz += 399.99;
    ASSERT_EQ(north.Calcul(7, "!NEW!OLD!P1!K!").Execute(), 1) << north.report;
    // The mean must be taken across zero: 399.99 and 0.01 give 0, where a plain average would give
    // 200. Likewise the gap reported is 0.02, not 399.98.
    EXPECT_NEAR(north.stations[1]->m_dV0, 0.0, 1e-9);
    EXPECT_TRUE(north.Said("Calcul de V0 hors tolérance: Écart       0.0200 Grd")) << north.report;
    EXPECT_TRUE(Has(north, "Station NEW V0 =   0.0000"));
}

TEST(CCalculReprise, Refusals) {
    struct Case {
        const char* formula;
        const char* message;
    };
    // Each formula has one thing wrong. Q is sighted from NEW alone and is no usable station, R
    // has no sight, NONE is no station, the fourth names no point, and the last has a name of 21
    // characters after a valid P1.
    const Case cases[] = {
        {"!NEW!OLD!Q!",
         "Le point Q n'est ni une visée commune ni une station connue en coordonnée ou calculée"},
        {"!NEW!OLD!R!", "Les visées sur le point R n'existent pas"},
        {"!NEW!NONE!P1!", "Le sommet NONE n'existe pas"},
        {"!NEW!OLD!",
         "Il faut au moins 2 sommets et une visée commune pour réaliser une reprise sur station"},
        {"!NEW!OLD!P1!P12345678901234567890!", "Erreur interne nom de station trop grand"},
    };
    // A new book for each case, so that no message or station from one case can satisfy the next.
    for (const Case& c : cases) {
        Book book;
        book.Station("OLD", 100, 200, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 0.0);
        book.Station("NEW");
        book.Station("Q"); // a station neither known nor computed
        book.Sight("OLD", "P1", 100, 200, 0.0, 180, 260);
        book.Sight("NEW", "P1", 100, 200, 0.0, 180, 260);
        book.Sight("NEW", "Q", 100, 200, 0.0, 180, 100);
        const std::vector<Kept> before = Snapshot(book);
        EXPECT_EQ(book.Calcul(7, c.formula).Execute(), 7) << c.formula;
        EXPECT_TRUE(book.Said(c.message)) << c.formula;
        ExpectUnchanged(book, before);
    }
}

// ---- aligned stations ----

TEST(CCalculStationsAlignees, TheBaseScalesTheDistancesOnItsLine) {
    Book book;
    CStationVavo& ref1 =
        book.Station("REF1", 1000, 2000, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 0.0);
    ref1.m_dZst = 50.0;
    ref1.m_dHt = 1.6;
    book.Station("REF2", 1060, 2080, CStationVavo::kKnownXY);
    book.Station("S1");
    book.Station("S2");
    const double G = ComputeGisement(1000, 2000, 1060, 2080);
    // The coordinates passed to Sight are placeholders; distance, zenith and reading are
    // overwritten. With the zenith at 100 the sight is level, so slope and horizontal distance are
    // equal.
    auto sight = [&](const char* to, double dsp, double az) {
        CVisee& v = book.Sight("REF1", to, 0, 0, 0, 0, 10);
        v.m_dDsp = v.m_dDh = dsp;
        v.m_dDz = 100.0;
        v.m_dAz = az;
        return &v;
    };
    // The base measures 100 m from its coordinates but 99.90 by this sight. The ratio, 1.001001,
    // scales the other distances and is printed as 1.0010.
    sight("REF2", 99.90, G);
    sight("S1", 50.00, G);
    sight("S2", 80.00, G + 0.005)->m_dHp = 1.1; // off the base by less than the tolerance
    ASSERT_EQ(book.Calcul(6, "!REF1!REF2!S1!S2!").Execute(), 1) << book.report;
    EXPECT_TRUE(Has(book, "Base station REF1 et station REF2: coeff de compensation 1.0010\n"));
    const double k = 100.0 / 99.90;
    for (auto [i, d] : {std::pair{2, 50.0}, std::pair{3, 80.0}}) {
        const CStationVavo& s = *book.stations[static_cast<std::size_t>(i)];
        EXPECT_NEAR(std::hypot(s.m_dXst - 1000, s.m_dYst - 2000), d * k, 1e-9);
        // S2 was read 0.005 gon off the base and must still be placed on it: the distance is used,
        // the small angle is dropped.
        EXPECT_NEAR(ComputeGisement(1000, 2000, s.m_dXst, s.m_dYst), G, 1e-9) << "on the base line";
        EXPECT_EQ(s.m_dX0st, s.m_dXst);
        EXPECT_EQ(s.m_nFlags & 0x48, 0x48);
    }
    // Level sight, so ground height plus instrument height less target height: 50 + 1.6 = 51.6 for
    // S1, and 51.6 - 1.1 = 50.5 for S2.
    EXPECT_NEAR(book.stations[2]->m_dZst, 51.6, 1e-9);
    EXPECT_NEAR(book.stations[3]->m_dZst, 50.5, 1e-9);
    // 50 x 1.001001 = 50.05, split along the base in the proportions 0.6 and 0.8: 30.030 and
    // 40.040.
    EXPECT_TRUE(Has(book, "Station S1:\nX = 1030.030\nY = 2040.040\n")) << book.report;

    // Without a sighting of REF2: k = 1 after OK.
    book.visees[0]->m_strPoint = "ELSEWHERE";
    ASSERT_EQ(book.Calcul(6, "!REF1!REF2!S1!").Execute(), 1);
    EXPECT_TRUE(book.Said("Visée de REF1 sur REF2 introuvable: pas de compensation"));
    EXPECT_NEAR(std::hypot(book.stations[2]->m_dXst - 1000, book.stations[2]->m_dYst - 2000), 50.0, 1e-9);

    // A station without sighting from REF1: 7, and the one placed before goes back.
    book.visees[2]->m_strPoint = "ELSEWHERE";
    // S1 is placed before S2 fails, so a value unlike the computed one shows whether it is put
    // back.
    book.stations[2]->m_dXst = 1.0;
    const std::vector<Kept> before = Snapshot(book);
    EXPECT_EQ(book.Calcul(6, "!REF1!REF2!S1!S2!").Execute(), 7);
    EXPECT_TRUE(book.Said("Visée de REF1 sur S2 introuvable\n"));
    ExpectUnchanged(book, before);
}

TEST(CCalculStationsAlignees, ReadingsEitherSideOfNorthAreCloseToTheBase) {
    Book book;
    book.Station("REF1", 0, 0, CStationVavo::kKnownXY | CStationVavo::kKnownV0, 0.0);
    book.Station("REF2", 0, 100, CStationVavo::kKnownXY);
    book.Station("S1");
    // The two readings are 0.005 gon apart across north, not 399.995. The check against the
    // tolerance has to take the difference round the circle.
    for (auto [to, az] : {std::pair{"REF2", 399.998}, std::pair{"S1", 0.003}}) {
        CVisee& v = book.Sight("REF1", to, 0, 0, 0, 0, 10);
        v.m_dDsp = v.m_dDh = 40.0;
        v.m_dDz = 100.0;
        v.m_dAz = az;
    }
    // The base is 100 m long, so the scale becomes 1 and S1 stays at 40 m. Left at 40, this
    // distance would give a scale of 2.5.
    book.visees[0]->m_dDsp = 100.0;
    book.answer = kIdCancel; // an angle line would stop the run
    ASSERT_EQ(book.Calcul(6, "!REF1!REF2!S1!").Execute(), 1) << book.report;
    EXPECT_NEAR(book.stations[2]->m_dYst, 40.0, 1e-9);
    EXPECT_NEAR(book.stations[2]->m_dXst, 0.0, 1e-9);
}
