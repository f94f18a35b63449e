// Points placed or checked from sightings: intersections, repeated points,
// mean planes, elevations, facades and projections onto a plane.
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/CalculPoints.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CProjectionPlane.h"
#include "settings/XMessageHook.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/compute/Book.h"

namespace {

// A record's parameter text and the one message it is refused with.
struct Refusal {
    const char* formula;
    // Some tests compare the whole message list for equality, so there a trailing line break in
    // this text counts. The intersection tests look for it with Said, which also accepts a
    // fragment.
    const char* message;
};

// The rows of a report that scan as a station, a point and numbers.
struct Row {
    // Values hold three or four numbers. A row with no fourth number keeps its place with a
    // shorter vector, so a reader must check the size before using index 3.
    std::string station, point;
    std::vector<double> values;
};
// Recognises residual rows by shape alone: two words, then at least three numbers. The column
// heading and the "Point P: X=..." line stop scanning at their third word, giving n = 2, and are
// skipped.
std::vector<Row> ResidualRows(const std::string& report) {
    std::vector<Row> rows;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        char s[32], p[32];
        double v[4];
        const int n = std::sscanf(line.c_str(), "%31s %31s %lf %lf %lf %lf", s, p, v, v + 1, v + 2, v + 3);
        // Two of the n conversions are the names, so n - 2 numbers were read. Only those are
        // copied, because the rest of v is never initialised.
        if (n >= 5) rows.push_back({s, p, std::vector<double>(v, v + (n - 2))});
    }
    return rows;
}

// Distance from (x, y) to the line through (sx, sy) with bearing g (gon, clockwise from north).
double OffsetFromLine(double sx, double sy, double g, double x, double y) {
    // Bearings run clockwise from north, so the sine goes with x and the cosine with y, the
    // reverse of the usual mathematical angle. The result below is the cross product with this
    // unit vector, that is, the perpendicular distance.
    const double ux = std::sin(g * kRad), uy = std::cos(g * kRad);
    return std::fabs((x - sx) * uy - (y - sy) * ux);
}

// The crossing of two lines given by a point and a bearing in gon.
void Cross(double x1, double y1, double g1, double x2, double y2, double g2, double& x, double& y) {
    const double ax = std::sin(g1 * kRad), ay = std::cos(g1 * kRad);
    const double bx = std::sin(g2 * kRad), by = std::cos(g2 * kRad);
    // Taking the cross product with the second direction removes the unknown along the second line
    // and leaves t along the first. The divisor equals sin(g1 - g2), so the bearings must not
    // differ by 0 or 200 gon.
    const double t = ((x2 - x1) * by - (y2 - y1) * bx) / (ax * by - ay * bx);
    x = x1 + t * ax;
    y = y1 + t * ay;
}

// P at (0, 0) sighted from A (bearing 0), B (100) and C (30): the pair A-B
// crosses at 100 gon, A-C at 30 gon, B-C at 70 gon.
struct ThreeStations {
    Book book;
    // C stands 100 m back from the origin along bearing 30, so its sight to P has exactly that
    // bearing. A and B are also 100 m from P.
    double cx = -100 * std::sin(30 * kRad), cy = -100 * std::cos(30 * kRad);
    ThreeStations() {
        // The V0 values differ so that readings and bearings cannot be confused. For C, a reading
        // of 59 gives 371 + 59 = 430, which is bearing 30 once a full turn of 400 is removed.
        book.Station("A", 0, -100, CStationVavo::kKnownV0, 12.5);
        book.Station("B", -100, 0, CStationVavo::kKnownV0, 0);
        book.Station("C", cx, cy, CStationVavo::kKnownV0, 371);
        for (auto& s : book.stations) {
            s->m_dZst = 50;
            s->m_dHt = 1.5;
        }
        // The zenith angles reach a target 4.5 m above the axes, with a 1.2 m prism height.
        book.Sight("A", "P", 0, -100, 12.5, 0, 0, 51.5, 56.0).m_dHp = 1.2;
        book.Sight("B", "P", -100, 0, 0, 0, 0, 51.5, 56.0).m_dHp = 1.2;
        book.Sight("C", "P", cx, cy, 371, 0, 0, 51.5, 56.0).m_dHp = 1.2;
        for (auto& v : book.visees)
            v->m_dDsp = 0; // angles only
    }
    // Finds the first sight taken from the station. An unknown name throws instead of returning a
    // null, so a typing error in a test shows up as that name.
    CVisee& Of(const char* station) {
        for (auto& v : book.visees)
            if (v->m_strStation == station) return *v;
        throw std::logic_error(station);
    }
};

} // namespace

// ---- intersection ----

TEST(CCalculVavoIntersection, ExactSightingsGiveThePointWithItsHeightAndResidualRows) {
    ThreeStations t;
    // The target comes first in the formula, followed by the stations that sight it. Across these
    // tests Execute gives 1 when the calculation is done, 2 after a Cancel and 7 when the input is
    // refused.
    CCalculVavo& c = t.book.Calcul(3, "!P!A!B!C!", CCalculVavo::kAltimetrie);
    ASSERT_EQ(c.Execute(), 1) << t.book.report;
    for (const char* s : {"A", "B", "C"}) {
        const CVisee& v = t.Of(s);
        EXPECT_NEAR(v.m_dXpt, 0, 1e-9) << s;
        EXPECT_NEAR(v.m_dYpt, 0, 1e-9) << s;
        // The axis is at 50 + 1.5 = 51.5 and the sight climbs 4.5 m to 56.0. Taking off the 1.2 m
        // prism height leaves 54.8, which the report must also show.
        EXPECT_NEAR(v.m_dZpt, 56.0 - 1.2, 1e-9) << s;
    }
    EXPECT_NEAR(t.Of("A").m_dG, 0, 1e-9);
    EXPECT_NEAR(t.Of("B").m_dG, 100, 1e-9);
    EXPECT_NEAR(t.Of("C").m_dG, 30, 1e-9);
    EXPECT_NE(t.book.report.find("\nCalcul d'intersections\n==========================\n"
                                 "Station   Point      deltaX deltaY Dist   deltaZ\n"),
              std::string::npos)
        << t.book.report;
    // A negative zero prints with its sign.
    EXPECT_TRUE(t.book.report.find("Point P:    X=0.000   Y=0.000   Z=54.800\n") != std::string::npos ||
                t.book.report.find("Point P:    X=-0.000   Y=0.000   Z=54.800\n") != std::string::npos)
        << t.book.report;
    const std::vector<Row> rows = ResidualRows(t.book.report);
    ASSERT_EQ(rows.size(), 3u);
    for (const Row& r : rows) {
        // This stops the test before the values are read, since ResidualRows also lets through
        // rows with only three numbers.
        ASSERT_EQ(r.values.size(), 4u);
        for (double v : r.values)
            EXPECT_NEAR(v, 0, 1e-12) << r.station;
    }
    EXPECT_TRUE(t.book.messages.empty());
    EXPECT_TRUE(t.book.stations[0]->m_dXst == 0 && t.book.stations[0]->m_dYst == -100) << "no station moves";
}

TEST(CCalculVavoIntersection, PairsWeighBySineOfTheirCrossingAndResidualsAreOffsets) {
    ThreeStations t;
    // C off by 0.01 gon: the three crossings differ and their weights show.
    CVisee& c = t.Of("C");
    c.m_dAz += 0.01;
    c.m_dDz = 0; // in the plane intersection, but neither residual row nor height
    // At 100 m, 0.01 gon moves C's line by about 0.016 m. The wide tolerance keeps that shift from
    // being treated as out of tolerance, so the weighting can be checked on its own.
    t.book.tolerances.coord = 1.0;
    ASSERT_EQ(t.book.Calcul(3, "!P!A!B!C!", CCalculVavo::kAltimetrie).Execute(), 1) << t.book.report;
    const double gc = 30.01;
    double acx, acy, bcx, bcy;
    // The A-B crossing needs no call: A looks along x = 0 and B along y = 0, so they meet at the
    // origin. Only the two crossings with C move.
    Cross(0, -100, 0, t.cx, t.cy, gc, acx, acy);
    Cross(-100, 0, 100, t.cx, t.cy, gc, bcx, bcy);
    // Each weight is the absolute sine of the difference between two bearings: 1 for A-B, about
    // 0.454 for A-C and 0.891 for B-C. Flat crossings, whose position is the least certain,
    // therefore count less.
    const double wab = 1, wac = std::fabs(std::sin(-30.01 * kRad)), wbc = std::fabs(std::sin(69.99 * kRad));
    EXPECT_NEAR(std::sin(30 * kRad), 0.454, 5e-4);
    const double sw = wab + wac + wbc;
    // The A-B crossing at (0, 0) adds nothing to the sums above the line, but its weight still
    // counts in sw. The mean comes out near x = 0.0067, y = -0.0067.
    const double x = (wac * acx + wbc * bcx) / sw, y = (wac * acy + wbc * bcy) / sw;
    EXPECT_NEAR(c.m_dXpt, x, 1e-9);
    EXPECT_NEAR(c.m_dYpt, y, 1e-9);
    EXPECT_NEAR(c.m_dZpt, 0, 0) << "no zenith angle, no height";
    // The point moves about 7 mm and the sight climbs 4.5 m in 100 m, so the height changes by
    // only about 0.3 mm, within the margin allowed here.
    EXPECT_NEAR(t.Of("A").m_dZpt, 54.8, 1e-3);

    const std::vector<Row> rows = ResidualRows(t.book.report);
    // C has no zenith angle and so no row, though its bearing did shape the mean. The remaining
    // rows follow the order of the stations in the formula.
    ASSERT_EQ(rows.size(), 2u) << t.book.report;
    EXPECT_EQ(rows[0].station, "A");
    EXPECT_EQ(rows[1].station, "B");
    // Index 2 is the Dist column. A's line is x = 0, so its offset is |x|, and B's is |y|. The
    // margin of 1e-3 leaves room for the rounding of the printed figures.
    EXPECT_NEAR(rows[0].values[2], OffsetFromLine(0, -100, 0, x, y), 1e-3);
    EXPECT_NEAR(rows[1].values[2], OffsetFromLine(-100, 0, 100, x, y), 1e-3);
    // Without this, a report of zero residuals could come close to passing the two comparisons
    // above; the expected offset is about 0.007.
    EXPECT_GT(rows[0].values[2], 0.001);
}

TEST(CCalculVavoIntersection, ResidualOutOfToleranceAsksAndCancelKeepsNothing) {
    for (int answer : {kIdOk, kIdCancel}) {
        ThreeStations t;
        t.Of("C").m_dAz += 0.5; // some 0.8 m off at 100 m
        t.book.answer = answer;
        // The values 7 and 3 are not results this geometry can give, so finding them again after a
        // Cancel proves that the earlier contents were kept or put back.
        for (auto& v : t.book.visees) {
            v->m_dG = 7;
            v->m_dXpt = v->m_dYpt = v->m_dZpt = 3;
        }
        const int result = t.book.Calcul(3, "!P!A!B!C!", CCalculVavo::kAltimetrie).Execute();
        EXPECT_TRUE(t.book.Said(" vers P: résidus en ")) << t.book.report;
        if (answer == kIdOk) {
            EXPECT_EQ(result, 1);
            // After OK the out-of-tolerance result is still stored, so the marker value must be
            // gone.
            EXPECT_NE(t.Of("C").m_dXpt, 3);
            continue;
        }
        EXPECT_EQ(result, 2);
        for (auto& v : t.book.visees) {
            EXPECT_EQ(v->m_dG, 7) << v->m_strStation;
            EXPECT_EQ(v->m_dXpt, 3) << v->m_strStation;
            EXPECT_EQ(v->m_dZpt, 3) << v->m_strStation;
        }
    }
}

TEST(CCalculVavoIntersection, PairsCrossingAtTheLimitsAreRefusedAndSaid) {
    // delta of the first bearing less the second, exactly on each limit.
    for (double delta : {20.0, 180.0, 220.0, 380.0}) {
        Book book;
        book.Station("A", 0, 0, CStationVavo::kKnownV0, 0);
        book.Station("B", 100, 0, CStationVavo::kKnownV0, 0);
        // The first bearing is fixed at 100, so the second is 100 - delta. For 180 this is -80,
        // which has to be brought back into the circle as 320.
        double az = 100 - delta;
        NormalizeGrades(az);
        // Both sights are created before the loop body runs. The book owns each one through its
        // own pointer, so the address of the first stays valid when the second is added.
        for (CVisee* v : {&book.Sight("A", "P", 0, 0, 0, 50, 50), &book.Sight("B", "P", 100, 0, 0, 50, 50)}) {
            v->m_dG = 7;
            v->m_dXpt = 3;
        }
        // The readings are set by hand after Sight so that they are whole numbers lying exactly on
        // the limit. With V0 at 0 on both stations, a reading is also the bearing.
        book.visees[0]->m_dAz = 100;
        book.visees[1]->m_dAz = az;
        // All four differences have the same absolute sine, that of 20 gon, about 0.309. A pair
        // exactly on the limit is refused, and with no other pair the whole calculation is
        // refused.
        EXPECT_EQ(book.Calcul(3, "!P!A!B!").Execute(), 7) << delta;
        EXPECT_TRUE(
            book.Said("Intersection de P impossible: aucune paire de visées ne se coupe sous un angle "
                      "suffisant"))
            << delta;
        for (auto& v : book.visees) {
            EXPECT_EQ(v->m_dG, 7) << delta;
            EXPECT_EQ(v->m_dXpt, 3) << delta;
        }
    }
}

TEST(CCalculVavoIntersection, RefusedLists) {
    ThreeStations t;
    // D exists as a station but sights nothing, so it gets past the station check and fails on the
    // missing sight. X fails earlier, as it is no station at all.
    t.book.Station("D");
    const Refusal cases[] = {
        {"!P!A!", "Il faut au moins 2 sommets pour réaliser une intersection"},
        {"!P!A!X!", "La station X n'existe pas"},
        {"!P!A!D!", "Aucune visée de D sur P"},
    };
    for (const Refusal& c : cases) {
        t.book.messages.clear();
        EXPECT_EQ(t.book.Calcul(3, c.formula).Execute(), 7) << c.formula;
        EXPECT_TRUE(t.book.Said(c.message)) << c.formula;
        EXPECT_EQ(t.Of("A").m_dXpt, 0);
        EXPECT_EQ(t.Of("A").m_dG, 0);
    }
    EXPECT_EQ(t.book.Calcul(3, "").Execute(), 7);
}

// ---- repeated points ----

namespace {

// Adds one more sight on the point, even if the name is already in use; that is how the tests
// below build groups. The flags mark which coordinates of this one sight are known.
CVisee& At(Book& book, const std::string& point, double x, double y, double z = 0, std::uint32_t flags = 0) {
    CVisee& v = book.Known(point, x, y);
    v.m_dZpt = z;
    v.m_nFlags = flags;
    return v;
}

} // namespace

TEST(CCalculVavoPointsDoubles, GroupsTakeTheirMeanAndTheSpreadIsReported) {
    Book book;
    CVisee& a1 = At(book, "A", 10.000, 20.000, 5.0);
    CVisee& b = At(book, "B", 1, 2, 3);
    CVisee& a2 = At(book, "A", 10.010, 20.000, 5.2);
    ASSERT_EQ(book.Calcul(13, "").Execute(), 1) << book.report;
    for (const CVisee* v : {&a1, &a2}) {
        // The mean of 10.000 and 10.010 is 10.005. The reported Écart is measured from that mean,
        // so it is 0.005 and not the full 0.010 between the two sights.
        EXPECT_NEAR(v->m_dXpt, 10.005, 1e-12);
        EXPECT_NEAR(v->m_dYpt, 20.000, 1e-12);
    }
    EXPECT_EQ(a1.m_dZpt, 5.0) << "heights only with altimetry";
    EXPECT_EQ(a2.m_dZpt, 5.2);
    // B was observed once, so it forms no group and keeps its coordinates.
    EXPECT_EQ(b.m_dXpt, 1);
    EXPECT_NE(
        book.report.find("\n\nCalcul de visées moyennées\n\nPoint Nb     X     Y     Z    ecartX   ecartY  \n"
                         "2 Visées sur A: X=10.005 Y=20.000\n     Écart X=0.005 Écart Y=0.000\n"),
        std::string::npos)
        << book.report;
    EXPECT_TRUE(book.messages.empty()) << "the spread of 0.005 m is within 0.01 m";
}

TEST(CCalculVavoPointsDoubles, KnownPointsKeepTheirsAndGroupsGoInOrderOfFirstObservation) {
    Book book;
    CVisee& b1 = At(book, "b1", 0, 0, 100.000);
    // The known flags belong to single sights, not to the point. This sight holds its plan
    // position and the next one its height, while the third sight on K holds neither.
    CVisee& k = At(book, "K", 100.000, 200.000, 0, CVisee::kKnownXY);
    CVisee& kz = At(book, "K", 100.004, 200.002, 9.0, CVisee::kKnownZ);
    CVisee& B1 = At(book, "B1", 50, 50);
    CVisee& b1b = At(book, "b1", 0.006, 0, 100.004);
    At(book, "K", 100.002, 200.004, 3.0);
    At(book, "B1", 50.002, 50);
    ASSERT_EQ(book.Calcul(13, "", CCalculVavo::kAltimetrie).Execute(), 1) << book.report;
    EXPECT_EQ(k.m_dXpt, 100.000) << "known in plan";
    EXPECT_EQ(k.m_dYpt, 200.000);
    EXPECT_NEAR(kz.m_dXpt, 100.002, 1e-9) << "the mean includes the known point";
    EXPECT_NEAR(kz.m_dYpt, 200.002, 1e-9);
    EXPECT_EQ(kz.m_dZpt, 9.0) << "known in height";
    // The mean height is (0 + 9 + 3) / 3 = 4. This sight is known only in plan, so its own 0
    // enters the mean and is then replaced by it, while kz keeps 9.
    EXPECT_NEAR(k.m_dZpt, 4.0, 1e-9);
    EXPECT_NEAR(b1.m_dZpt, 100.002, 1e-9);
    EXPECT_NEAR(b1b.m_dXpt, 0.003, 1e-9);
    EXPECT_NEAR(B1.m_dXpt, 50.001, 1e-9) << "letter case makes another point";
    // Sorting by name would put B1 before b1. The order b1, K, B1 comes from the first sight of
    // each group.
    const std::size_t pb1 = book.report.find("2 Visées sur b1:"), pk = book.report.find("3 Visées sur K:"),
                      pB1 = book.report.find("2 Visées sur B1:");
    // Checking the last position is enough: npos is the largest value, so the two comparisons
    // below also fail if b1 or K is missing.
    ASSERT_NE(pB1, std::string::npos) << book.report;
    EXPECT_LT(pb1, pk);
    EXPECT_LT(pk, pB1);
    EXPECT_NE(book.report.find("Point Nb     X     Y     Z    ecartX   ecartY  ecartZ\n"), std::string::npos);
    // K's heights spread over 5 m: out of the coordinate tolerance.
    EXPECT_EQ(book.messages, (std::vector<std::string>{"Visées multiples sur K hors tolérances\n"}));
}

TEST(CCalculVavoPointsDoubles, CancelGivesBackEveryGroupAndNoRepeatWritesNoReport) {
    Book book;
    CVisee& a1 = At(book, "A", 1, 1, 10);
    CVisee& b1 = At(book, "B", 5, 5, 10);
    // A's two sights lie 0.001 m from their mean and raise no question. B's lie 0.25 m from
    // theirs, so the Cancel comes after A has already been handled.
    CVisee& a2 = At(book, "A", 1.002, 1, 10);
    CVisee& b2 = At(book, "B", 5.5, 5, 10);
    book.answer = kIdCancel;
    EXPECT_EQ(book.Calcul(13, "").Execute(), 2);
    EXPECT_TRUE(book.Said("Visées multiples sur B hors tolérances"));
    EXPECT_EQ(a1.m_dXpt, 1) << "A was averaged before the Cancel and is given back";
    EXPECT_EQ(a2.m_dXpt, 1.002);
    EXPECT_EQ(b1.m_dXpt, 5);
    EXPECT_EQ(b2.m_dXpt, 5.5);

    Book single;
    At(single, "A", 1, 1);
    // A and a are different points, so no group exists. The calculation still succeeds, but
    // without the heading.
    At(single, "a", 2, 2);
    EXPECT_EQ(single.Calcul(13, "").Execute(), 1);
    EXPECT_EQ(single.report.find("Calcul de visées moyennées"), std::string::npos);
}

// ---- mean plane ----

namespace {

struct ListBook : Book {
    // The formulas in these tests name several points in one field, such as "A B C", so the list
    // reader must be in place before the first Calcul.
    ListBook() { SetPointListReader(&ReadNames); }
    CVisee& Point(const std::string& name, double x, double y, double z) {
        CVisee& v = Known(name, x, y);
        v.m_dZpt = z;
        return v;
    }
    // The "name: distance m" rows of the report.
    std::vector<double> Distances() const {
        std::vector<double> out;
        std::istringstream in(report);
        for (std::string line; std::getline(in, line);) {
            char name[32];
            double d;
            char unit;
            // The line with the plane's equation also has a name, a colon and a number, but the
            // next character is X. Requiring the unit m keeps it out of the distances.
            if (std::sscanf(line.c_str(), "%31[^:]: %lf %c", name, &d, &unit) == 3 && unit == 'm')
                out.push_back(d);
        }
        return out;
    }
};

} // namespace

TEST(CCalculVavoPlanMoyen, ThreePointsAndAFloor) {
    ListBook book;
    book.Point("A", 10, 20, 3);
    book.Point("B", 14, 21, 5);
    book.Point("C", 11, 26, 4);
    ASSERT_EQ(book.Calcul(18, "!A B C!").Execute(), 1) << book.report;
    // Three points lie exactly in their own plane, so every printed distance is zero. A negative
    // zero also compares equal here.
    EXPECT_EQ(book.Distances(), (std::vector<double>{0, 0, 0})) << book.report;
    EXPECT_NE(book.report.find("CALCUL DE PLAN MOYEN\nEquation du plan:  "), std::string::npos);
    EXPECT_NE(book.report.find("\n\nDISTANCE PERPENDICULAIRE DES VISEES AU PLAN\nA: "), std::string::npos)
        << book.report;

    ListBook floor;
    floor.Point("F1", 652100, 6862100, 12);
    floor.Point("F2", 652110, 6862100, 12);
    floor.Point("F3", 652110, 6862115, 12);
    floor.Point("F4", 652100, 6862115, 12);
    ASSERT_EQ(floor.Calcul(18, "!F1 F2 F3 F4!").Execute(), 1) << floor.report;
    double a, b, c, d;
    const std::size_t at = floor.report.find("Equation du plan:");
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(std::sscanf(floor.report.c_str() + at, "Equation du plan:  %lfX + %lfY + %lfZ + %lf = 0", &a,
                          &b, &c, &d),
              4);
    // The normal of a level floor may point up or down, so a, b and c are checked without their
    // sign. The constant must then follow c: with z = 12 everywhere, c = 1 gives d = -12.
    EXPECT_EQ(std::fabs(a), 0);
    EXPECT_EQ(std::fabs(b), 0);
    EXPECT_EQ(std::fabs(c), 1);
    EXPECT_EQ(d, -12.0 * c);
    EXPECT_EQ(floor.Distances(), (std::vector<double>{0, 0, 0, 0}));
}

TEST(CCalculVavoPlanMoyen, AWallInGridCoordinatesMatchesASingularValueFit) {
    ListBook book;
    // A wall some 20 m long and 8 m high, its points a few millimetres off its plane.
    const double off[] = {0.004, -0.003, 0.006, -0.005, 0.002, -0.001, 0.003, -0.006};
    std::vector<Eigen::Vector3d> points;
    std::string formula = "!";
    for (int i = 0; i < 8; ++i) {
        const double along = 2.5 * i, up = (i % 3) * 3.7;
        // The wall runs along (0.8, 0.6) and the offsets go along (0.6, -0.8). Both are unit
        // vectors at right angles, so off[i] is the true distance from the nominal plane.
        const Eigen::Vector3d p(652000.123 + 0.8 * along + 0.6 * off[i],
                                6862000.456 + 0.6 * along - 0.8 * off[i], 87.5 + up);
        points.push_back(p);
        book.Point("W" + std::to_string(i), p.x(), p.y(), p.z());
        formula += "W" + std::to_string(i) + " ";
    }
    // The last space becomes the closing mark, giving "!W0 W1 ... W7!".
    formula.back() = '!';
    ASSERT_EQ(book.Calcul(18, formula).Execute(), 1) << book.report;

    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const auto& p : points)
        centre += p;
    // Centring comes before the fit because northings near 6.9 million have squares near 4.7e13,
    // where neighbouring doubles are almost 0.008 apart. Offsets of a few millimetres would be
    // lost.
    centre /= double(points.size());
    Eigen::MatrixXd m(points.size(), 3);
    for (std::size_t i = 0; i < points.size(); ++i)
        m.row(Eigen::Index(i)) = (points[i] - centre).transpose();
    // Eigen sorts singular values from largest to smallest, so the third column of V is the
    // direction in which the points spread least: the normal of the best plane.
    const Eigen::Vector3d normal = Eigen::JacobiSVD<Eigen::MatrixXd>(m, Eigen::ComputeFullV).matrixV().col(2);
    const std::vector<double> got = book.Distances();
    ASSERT_EQ(got.size(), points.size()) << book.report;
    // The sign follows each fit's own normal.
    const double sign = got[2] * normal.dot(points[2] - centre) < 0 ? -1 : 1;
    for (std::size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR(got[i], sign * normal.dot(points[i] - centre), 1e-3) << i;
}

TEST(CCalculVavoPlanMoyen, RefusedInputs) {
    ListBook book;
    book.Point("A", 0, 0, 0);
    book.Point("B", 1, 0, 0);
    // The three points share y = 0 and z = 0, so countless planes contain them and the fit has no
    // single answer.
    book.Point("C", 2, 0, 0);
    const Refusal cases[] = {
        {"!A B!", "Le plan doit être défini par au moins trois points\n"},
        {"A B C", "Plan Moyen: \n   !Points de définition du plan!"},
        {"!A B X!", "Point X inconnu"},
        // A refused fit is said, not passed off as a plane.
        {"!A B C!", "Le plan moyen ne peut être calculé: points confondus ou alignés\n"},
    };
    for (const Refusal& c : cases) {
        book.messages.clear();
        book.report.clear();
        EXPECT_EQ(book.Calcul(18, c.formula).Execute(), 7) << c.formula;
        EXPECT_EQ(book.messages, (std::vector<std::string>{c.message})) << c.formula;
        EXPECT_EQ(book.report.find("CALCUL DE PLAN MOYEN"), std::string::npos);
    }
}

// ---- elevation ----

namespace {

// S at (100, 200), its axis at 51.6; the reference R sighted level at 12 m.
struct Facade : ListBook {
    Facade() {
        CStationVavo& s = Station("S", 100, 200, CStationVavo::kKnownV0, 0);
        s.m_dZst = 50;
        s.m_dHt = 1.6;
    }
    // Stores raw readings instead of deriving them from a target position. V0 is 0 at S, so az is
    // also the bearing. The coordinates start at -1 so that a test can tell whether a calculation
    // wrote to them.
    CVisee& Aim(const std::string& point, double az, double dz, double dsp = 0, double hp = 0) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strStation = "S";
        v.m_strPoint = point;
        v.m_dAz = az;
        v.m_dDz = dz;
        v.m_dDsp = dsp;
        v.m_dHp = hp;
        v.m_dXpt = v.m_dYpt = v.m_dZpt = -1;
        return v;
    }
};

} // namespace

TEST(CCalculVavoElevation, ListedPointsTakeTheReferencePositionAndTheirOwnHeights) {
    Facade book;
    CVisee& r = book.Aim("R", 50, 80, 12, 1.3);
    CVisee& p1 = book.Aim("P1", 51, 100, 7.5);
    CVisee& p2 = book.Aim("P2", 49, 70);
    ASSERT_EQ(book.Calcul(8, "!S!R!P1 P2 R!").Execute(), 1) << book.report;
    // The slope distance is reduced to the horizontal: 12 × sin(80 gon) is about 11.413. This
    // distance, along bearing 50, places R and every listed point.
    const double dh = 12 * std::sin(80 * kRad);
    EXPECT_NEAR(r.m_dDh, dh, 1e-12);
    EXPECT_NEAR(r.m_dXpt, 100 + dh * std::sin(50 * kRad), 1e-9);
    EXPECT_NEAR(r.m_dYpt, 200 + dh * std::cos(50 * kRad), 1e-9);
    for (const CVisee* p : {&p1, &p2}) {
        EXPECT_EQ(p->m_dXpt, r.m_dXpt);
        EXPECT_EQ(p->m_dYpt, r.m_dYpt);
        EXPECT_EQ(p->m_dDh, r.m_dDh);
        // P1 and P2 were read at 51 and 49, but they take the bearing of the reference. Their own
        // readings stay as they were, as the checks on p1 below show.
        EXPECT_EQ(p->m_dG, 50);
    }
    EXPECT_EQ(p1.m_dZpt, 51.6) << "level: the instrument axis";
    // The height uses the reference distance with the point's own zenith angle: 11.413 / tan(70
    // gon) is about 5.815, giving about 57.415.
    EXPECT_NEAR(p2.m_dZpt, 51.6 + dh / std::tan(70 * kRad), 1e-9);
    EXPECT_NEAR(r.m_dZpt, 51.6 + dh / std::tan(80 * kRad), 1e-9) << "without its prism height";
    EXPECT_EQ(p1.m_dDz, 100);
    EXPECT_EQ(p1.m_dDsp, 7.5);
    EXPECT_EQ(p1.m_dAz, 51);
    EXPECT_TRUE(book.messages.empty());
    EXPECT_EQ(book.report, "\n!S!R!P1 P2 R!") << "no report line";
}

TEST(CCalculVavoElevation, RefusalsChangeNothing) {
    Facade book;
    CVisee& r = book.Aim("R", 50, 80, 12);
    CVisee& p1 = book.Aim("P1", 51, 100);
    const Refusal cases[] = {
        {"!S!R!", "Elévation: \n   !station!point référence!points à calculer!"},
        {"S R P1", "Elévation: \n   !station!point référence!points à calculer!"},
        {"!X!R!P1!", "La station X n'existe pas"},
        {"!S!Q!P1!", "La visée de la station S vers le point Q n'existe pas"},
        {"!S!R!P1 Z9!", "Point Z9 inconnu"},
    };
    for (const Refusal& c : cases) {
        book.messages.clear();
        EXPECT_EQ(book.Calcul(8, c.formula).Execute(), 7) << c.formula;
        EXPECT_EQ(book.messages, (std::vector<std::string>{c.message})) << c.formula;
        EXPECT_EQ(r.m_dXpt, -1) << c.formula;
        // In the last case P1 is valid and only Z9 is unknown. P1 must still be untouched, so one
        // bad name stops the whole list.
        EXPECT_EQ(p1.m_dZpt, -1) << c.formula;
    }
    book.messages.clear();
    // An empty formula is refused without any message, unlike a malformed one.
    EXPECT_EQ(book.Calcul(8, "").Execute(), 7);
    EXPECT_TRUE(book.messages.empty());
}

// ---- facades ----

namespace {

// The sight from S (axis at (100, 200, 51.6)) to a point, in angles only.
CVisee& Toward(Facade& book, const std::string& name, double x, double y, double z) {
    // The arctangent of horizontal distance over height difference gives the zenith angle, also
    // below the axis. U, at 49, is 2.6 m under it and gets about 107.4 gon, while T, above it,
    // gets about 90.9.
    const double d = std::hypot(x - 100, y - 200);
    return book.Aim(name, ComputeGisement(100, 200, x, y), std::atan2(d, z - 51.6) / kRad, 0, 1.2);
}

} // namespace

TEST(CCalculVavoFacades, SightsMeetTheVerticalOrInclinedPlane) {
    Facade book;
    book.Point("F1", 120, 195, 50);
    book.Point("F2", 120, 205, 50);
    book.Point("F3", 130, 195, 60);
    CVisee& t = Toward(book, "T", 120, 203, 54.5);
    CVisee& u = Toward(book, "U", 120, 190, 49);
    // Two points define a vertical plane, here x = 120. U meets it at y = 190, outside the stretch
    // from F1 to F2, so the plane has no edges.
    ASSERT_EQ(book.Calcul(9, "!F1 F2!T U!").Execute(), 1) << book.report;
    EXPECT_TRUE(book.messages.empty());
    for (auto [v, x, y, z] : {std::tuple{&t, 120.0, 203.0, 54.5}, std::tuple{&u, 120.0, 190.0, 49.0}}) {
        EXPECT_NEAR(v->m_dXpt, x, 1e-4) << v->m_strPoint;
        EXPECT_NEAR(v->m_dYpt, y, 1e-4) << v->m_strPoint;
        // The expected height is that of the sighted spot itself. The 1.2 m prism height given by
        // Toward is not taken off.
        EXPECT_NEAR(v->m_dZpt, z, 1e-4) << v->m_strPoint;
    }
    // Through F3 the plane leans: z = 50 + (x - 120); the sight at (125, 201, 55) lies on it.
    CVisee& w = Toward(book, "W", 125, 201, 55);
    ASSERT_EQ(book.Calcul(9, "!F1 F2 F3!W!").Execute(), 1) << book.report;
    EXPECT_NEAR(w.m_dXpt, 125, 1e-4);
    EXPECT_NEAR(w.m_dYpt, 201, 1e-4);
    EXPECT_NEAR(w.m_dZpt, 55, 1e-4);
}

TEST(CCalculVavoFacades, SightsThatCannotMeetThePlaneAreSaidAndTheOthersComputed) {
    Facade book;
    book.Point("F1", 120, 195, 50);
    book.Point("F2", 120, 205, 50);
    CVisee& along = book.Aim("Q", 0, 90, 0, 1.2); // due north, parallel to the facade
    // A zenith angle of 0 points straight up. The sight is refused for its angle even though it
    // has a distance of 30.
    CVisee& level = book.Aim("Z", 100, 0, 30, 1.2);
    CVisee& t = Toward(book, "T", 120, 203, 54.5);
    // Sights that fail are named one by one in list order, and the call still returns 1 because
    // the others are computed.
    ASSERT_EQ(book.Calcul(9, "!F1 F2!Q Z T!").Execute(), 1) << book.report;
    EXPECT_EQ(book.messages, (std::vector<std::string>{"Visée de S sur Q: Aucune intersection avec le plan",
                                                       "Visée de S sur Z: distance zénithale invalide"}));
    EXPECT_EQ(along.m_dXpt, -1);
    EXPECT_EQ(level.m_dXpt, -1);
    EXPECT_NEAR(t.m_dXpt, 120, 1e-4);

    const Refusal cases[] = {
        {"!F1 F2!", "Façades: \n   !Points de définition du plan!points à calculer!"},
        {"!F1 F2 T Q!T!", "Le plan doit être défini par deux ou trois points\n"},
        {"!F1!T!", "Le plan doit être défini par deux ou trois points\n"},
        {"!F1 F2 A3!T!", "Définition du plan d'intersection impossible: points alignés"},
    };
    // A3 lies on the line through F1 and F2, so the last case has three points but no plane. It
    // must be added before the loop runs.
    book.Point("A3", 120, 215, 50);
    for (const Refusal& c : cases) {
        book.messages.clear();
        // The successful run above left 120 here, so the marker is set again before each refusal.
        t.m_dXpt = -1;
        EXPECT_EQ(book.Calcul(9, c.formula).Execute(), 7) << c.formula;
        EXPECT_EQ(book.messages, (std::vector<std::string>{c.message})) << c.formula;
        EXPECT_EQ(t.m_dXpt, -1) << c.formula;
    }
}

// ---- projection onto a plane ----

TEST(CCalculVavoProjection2D, PointsFoldIntoTheFrameOfTheirPlaneAndKeepTheirHeights) {
    ListBook book;
    book.Point("A", 0, 0, 0);
    book.Point("B", 10, 0, 0);
    book.Point("C", 0, 0, 5);
    book.Point("D", 3, 0, 1);
    CVisee& q = book.Point("Q", 5, 3, 2);
    CVisee& in = book.Point("I", 4, 0, 7);
    ASSERT_EQ(book.Calcul(10, "!A B!Q I!").Execute(), 1) << book.report;
    double x = 5, y = 3, z = 2;
    const double a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    // Expected values come from the projection class itself, with no third point and no offsets.
    // The z it gives back is the signed distance from the plane.
    CProjectionPlane(a, b, nullptr, 0, 0).WorldToPlane(&x, &y, &z);
    EXPECT_NEAR(q.m_dXpt, x, 1e-12);
    EXPECT_NEAR(q.m_dYpt, y, 1e-12);
    // The distance does not replace the stored height: Q keeps 2, and its distance of 3 m is
    // written as text in attribute 9, with a sign for the side of the plane.
    EXPECT_EQ(q.m_dZpt, 2);
    EXPECT_NEAR(std::fabs(z), 3, 1e-12);
    EXPECT_EQ(q.m_strAttrib[9], z > 0 ? "distance au plan: 3.000" : "distance au plan: -3.000");
    EXPECT_EQ(in.m_dZpt, 7);
    EXPECT_EQ(in.m_strAttrib[9], "distance au plan: 0.000");

    // The offsets shift the folded position.
    const double qx = q.m_dXpt, qy = q.m_dYpt;
    // The first run overwrote Q's position with the folded one. It must be set back to (5, 3), or
    // the second run would project a projected point.
    q.m_dXpt = 5, q.m_dYpt = 3;
    ASSERT_EQ(book.Calcul(10, "!A B!Q!5!-2!").Execute(), 1) << book.report;
    EXPECT_NEAR(q.m_dXpt, qx + 5, 1e-12);
    EXPECT_NEAR(q.m_dYpt, qy - 2, 1e-12);

    // The fourth plane point and beyond are not used.
    std::vector<CVisee*> plane{book.visees[0].get(), book.visees[1].get(), book.visees[2].get()};
    CVisee& q3 = book.Point("Q3", 5, 3, 2);
    CVisee& q4 = book.Point("Q4", 5, 3, 2);
    // The function is called directly because a formula accepts only two or three plane points. Q3
    // and Q4 start from the same position, so equal results show that the extra point changed
    // nothing.
    EXPECT_EQ(ProjectPointsOnPlane(book, plane, {&q3}, 0, 0), 1);
    plane.push_back(book.visees[3].get());
    EXPECT_EQ(ProjectPointsOnPlane(book, plane, {&q4}, 0, 0), 1);
    EXPECT_EQ(q4.m_dXpt, q3.m_dXpt);
    EXPECT_EQ(q4.m_dYpt, q3.m_dYpt);
    EXPECT_EQ(q4.m_strAttrib[9], q3.m_strAttrib[9]);
    EXPECT_TRUE(book.messages.empty());
}

TEST(CCalculVavoProjection2D, RefusalsChangeNothing) {
    ListBook book;
    book.Point("A", 0, 0, 0);
    book.Point("B", 10, 0, 0);
    CVisee& q = book.Point("Q", 5, 3, 2);
    book.messages.clear();
    // Called directly, the function makes its own check on the number of points, with its own
    // wording. Through a formula, a single point is stopped earlier with the other message in the
    // list below.
    EXPECT_EQ(ProjectPointsOnPlane(book, {book.visees[0].get()}, {&q}, 0, 0), 7);
    EXPECT_EQ(book.messages,
              (std::vector<std::string>{"Le plan de projection doit être défini par au moins 2 points"}));
    const Refusal cases[] = {
        {"!A B!", "Projection 2D: \n   !Points de définition du plan!points à calculer!deltaX!deltaY!"},
        {"!A!Q!", "Le plan doit être défini par deux ou trois points\n"},
        {"!A B!Q!5,5!", "Projection 2D: décalage invalide: 5,5"},
        {"!A B!Q X!", "Point X inconnu"},
        // Both plane points on one spot would only shift the points.
        {"!A A!Q!", "Définition du plan de projection impossible: points confondus ou alignés"},
    };
    for (const Refusal& c : cases) {
        book.messages.clear();
        EXPECT_EQ(book.Calcul(10, c.formula).Execute(), 7) << c.formula;
        EXPECT_EQ(book.messages, (std::vector<std::string>{c.message})) << c.formula;
        EXPECT_EQ(q.m_dXpt, 5) << c.formula;
        // The distance text is written only when the projection is done, so it must still be empty
        // after a refusal, even where Q is valid and only X is unknown.
        EXPECT_TRUE(q.m_strAttrib[9].empty()) << c.formula;
    }
}
