// The field book's operations over its selection and the KML export, on a
// small site: the edits, the moves, the renumbering, the angles and the
// station height from a sighting, the surface report, the point sent to an
// instrument on a pseudo-terminal pair, and the KML read back by GDAL.
#include "building/sketch/XSommetReseau.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "geodesy/CHelmert.h"
#include "geodesy/CTableParametresProjection.h"
#include "gis/cadastre/CContour.h"
#include "instruments/XLinkHost.h"
#include "instruments/XLinkView.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using namespace std::chrono_literals;

using kst::test::ReadFile;

// The command's standard output, or nothing when it could not run.
std::string RunPeer(const std::string& command, int* status = nullptr) {
    std::string out;
    // Standard error is folded into the output, so that a failing tool's own complaint can be
    // shown by the assertion that reports it.
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        const int rc = pclose(pipe);
        // This is the raw status from pclose, 0 when the command ran and exited with 0. It is not
        // written when popen fails, which is why callers start from -1.
        if (status) *status = rc;
    }
    return out;
}

// Shared ground for the tests below: an isolated user folder, a fake application and one document.
// The member order matters, since members are built in order and destroyed in reverse: the
// application is registered before the document is constructed and still there while it is
// destroyed.
class FieldBookSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // What the document writes to its pad piles up in report, across calls, until a test
        // clears it. Returning true tells the document that the text was taken.
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
    }
    // The document takes ownership and the returned pointer is the handle the tests keep.
    // Coordinates come first and the instrument height last, so Station("S", 0, 0, 0, 1.5) has its
    // line of sight at Z 1.5.
    CStationVavo* Station(const std::string& name, double x = 0, double y = 0, double z = 0, double ht = 0) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = name;
        station->m_dXst = x, station->m_dYst = y, station->m_dZst = z, station->m_dHt = ht;
        return doc.m_arrStations.Add(std::move(station));
    }
    CVisee* Point(const std::string& name, double x = 0, double y = 0, double z = 0) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        // The sighting is given its document before it joins the list.
        v->SetDocument(&doc);
        return doc.m_arrVisees.Add(std::move(v));
    }
    // Clears the modified state so a test sees what the operation did.
    void Unmark() {
        doc.SetModifiedFlag(false);
        doc.m_bDataModified = false;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    std::string report;
};

// Each of these operations returns whether it did something. With nothing selected the answer is
// false, the document stays unmodified and the user sees no message.
TEST_F(FieldBookSelectionTest, AnEmptySelectionChangesNothing) {
    const CKestDoc::ViseeSelection none;
    Unmark();
    EXPECT_FALSE(doc.SetCodeOfSelection(none, "MUR"));
    EXPECT_FALSE(doc.TranslateSelection(none, 1, 1, 1));
    EXPECT_FALSE(doc.RotateSelection(none, 0, 0, 1));
    EXPECT_FALSE(doc.ScaleSelection(none, 0, 0, 0, 2, true));
    EXPECT_FALSE(doc.SetKnownPlanOfSelection(none, true));
    EXPECT_FALSE(doc.RenumberSelection(none, "P1"));
    EXPECT_FALSE(doc.SetHauteurPrismeOfSelection(none, 1.5));
    EXPECT_FALSE(doc.SetRfuAttributeOfSelection(none));
    EXPECT_FALSE(doc.ComputeAnglesFromCoordinates(none));
    EXPECT_FALSE(doc.m_bDataModified);
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(FieldBookSelectionTest, RenumberingSkipsStationPointsAndCountsFromTheStartNumber) {
    Station("S1");
    CVisee* a = Point("7");
    CVisee* b = Point("S1");
    CVisee* c = Point("8");
    Unmark();
    // The second sighting carries the name of station S1 and keeps it. It does not use up a number
    // either: the third becomes P11, not P12.
    EXPECT_TRUE(doc.RenumberSelection({a, b, c}, "P10"));
    EXPECT_EQ(a->m_strPoint, "P10");
    EXPECT_EQ(b->m_strPoint, "S1");
    EXPECT_EQ(c->m_strPoint, "P11");
    EXPECT_TRUE(doc.m_bDataModified);
    // Nothing left to change, and the start names without a number or a prefix.
    EXPECT_FALSE(doc.RenumberSelection({a, c}, "P10"));
    // A start name made of digits alone has an empty prefix and counts 42, 43. One without digits,
    // as B below, is all prefix and counts from 0.
    EXPECT_TRUE(doc.RenumberSelection({a, c}, "42"));
    EXPECT_EQ(a->m_strPoint + " " + c->m_strPoint, "42 43");
    EXPECT_TRUE(doc.RenumberSelection({a, c}, "B"));
    EXPECT_EQ(a->m_strPoint + " " + c->m_strPoint, "B0 B1");
    // The digits overflow the number, so the whole name is taken as a prefix without a number and
    // the count from 0 is appended to it: the result ends in one more digit, a 0.
    EXPECT_TRUE(doc.RenumberSelection({a}, "X99999999999999999999"));
    EXPECT_EQ(a->m_strPoint, "X999999999999999999990") << "a number too long stays text";
}

TEST_F(FieldBookSelectionTest, AnglesFromCoordinatesPutAPointBelowBetween100And200Gon) {
    // The line of sight starts at 50 + 1.6 = 51.6 and the prism of the first point is at 48.6 +
    // 2.0 = 50.6, 1 m lower at a horizontal distance of hypot(3, 4) = 5. The zenith angle is then
    // 100 gon plus atan(1/5), or 12.5666 gon, and the slope distance is the root of 26, 5.0990.
    Station("S", 100, 200, 50, 1.6);
    CVisee* v = Point("1", 103, 204, 48.6);
    v->m_strStation = "S";
    v->m_dHp = 2.0;
    CVisee* onStation = Point("2", 100, 200, 60);
    onStation->m_strStation = "S";
    // Its prism is at 49.6 + 2.0 = 51.6, exactly the instrument's height. The angle expected for
    // this case is 0, not 100.
    CVisee* level = Point("3", 110, 200, 49.6);
    level->m_strStation = "S";
    level->m_dHp = 2.0;
    CVisee* orphan = Point("4", 1, 1, 1);
    orphan->m_strStation = "NONE";
    // One computable sighting is enough for true. The others, on the station itself, level with it
    // or without a known station, do not stop the run.
    EXPECT_TRUE(doc.ComputeAnglesFromCoordinates({v, onStation, level, orphan}));
    EXPECT_NEAR(v->m_dDz, 112.5666, 5e-5);
    EXPECT_NEAR(v->m_dDsp, 5.0990, 5e-5);
    EXPECT_NEAR(v->m_dDh, 5.0, 1e-9);
    // Bearings turn clockwise from the Y axis: atan2(3, 4) is 36.87 degrees, or 40.9666 gon.
    EXPECT_NEAR(v->m_dAz, 40.9666, 5e-5) << "bearing of (3, 4)";
    EXPECT_EQ(onStation->m_dDz, 0.0) << "no horizontal distance";
    EXPECT_EQ(level->m_dDz, 0.0) << "on the instrument line";
    EXPECT_EQ(orphan->m_dDz, 0.0);
}

TEST_F(FieldBookSelectionTest, StationZIsOfferedAndNeverOverwritesAKnownOne) {
    CStationVavo* s = Station("S", 0, 0, 0, 1.5);
    CVisee* v = Point("1", 0, 0, 100.0);
    v->m_strStation = "S";
    v->m_dHp = 2.0;
    v->m_dDh = 10.0;
    v->m_dDz = 100.0;
    // 6 is the Yes of the message box and 7, used further down, its No.
    app.answer = 6;
    // At a zenith angle of 100 gon the sight is level and the 10 m distance adds nothing. The
    // station's ground is the point's altitude plus the prism height less the instrument height:
    // 100 + 2.0 - 1.5 = 100.5.
    EXPECT_TRUE(doc.ComputeStationZ(v));
    EXPECT_EQ(app.messages.back(), "Z station: 100.500\nVoulez-vous l'enregistrer?");
    EXPECT_DOUBLE_EQ(s->m_dZst, 100.5);
    EXPECT_EQ(s->m_nFlags & 0x10, 0x10);

    // With this flag the station counts as known in Z. The computed 100.5 is then only compared
    // with the stored 100.0, and the gap is shown as stored less computed, -0.500.
    s->m_nFlags = 0x02;
    s->m_dZst = 100.0;
    EXPECT_FALSE(doc.ComputeStationZ(v));
    EXPECT_EQ(app.messages.back(), "Calcul impossible, la station S est connue en Z: écart -0.500");
    EXPECT_EQ(s->m_dZst, 100.0);

    // Dropping the flags makes the station open to a new height again, so that the question is
    // asked and can be refused.
    s->m_nFlags = 0;
    app.answer = 7;
    EXPECT_TRUE(doc.ComputeStationZ(v)) << "No keeps the station and still answers true";
    EXPECT_EQ(s->m_dZst, 100.0);
    v->m_strStation = "NONE";
    EXPECT_FALSE(doc.ComputeStationZ(v));
    EXPECT_EQ(app.messages.back(), "Pas de station sur la visée sélectionnée");

    // No height can come out of a sight without its point's altitude or with
    // a horizontal line of sight: the user is told why, nothing is offered.
    v->m_strStation = "S";
    // The two cases are a point without an altitude, marked by NaN, and a vertical angle of 0. The
    // answer is set to Yes so that a wrongly asked question would change the station and be
    // caught.
    for (const auto& [z, dz] : {std::pair{std::nan(""), 100.0}, std::pair{100.0, 0.0}}) {
        v->m_dZpt = z;
        v->m_dDz = dz;
        app.messages.clear();
        app.answer = 6;
        EXPECT_FALSE(doc.ComputeStationZ(v));
        ASSERT_EQ(app.messages.size(), 1u);
        // rfind with position 0 can match at the start only, so this is a prefix test. The reason
        // that follows the sighting's name is left open.
        EXPECT_EQ(app.messages[0].rfind("Calcul impossible : la visée 1 ", 0), 0u) << app.messages[0];
        EXPECT_EQ(s->m_dZst, 100.0);
    }
}

TEST_F(FieldBookSelectionTest, TheSurfaceReportOfAClosedTriangle) {
    Point("A", 0, 0);
    Point("B", 10, 0);
    Point("C", 0, 10);
    // Half of 10 by 10 is 50. The formula repeats A to close the outline, and with the last
    // argument false the area is returned without a line written to the pad.
    EXPECT_DOUBLE_EQ(doc.ReportSurface("A B C A", nullptr, false), 50.0);
    EXPECT_TRUE(report.empty());
    EXPECT_DOUBLE_EQ(doc.ReportSurface("A B C A", "Parcelle 12", true), 50.0);
    EXPECT_NE(report.find("\r\nCALCUL DE SURFACE\r\nParcelle 12\r\nListe des points:\r\nA B C A\r\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  |                 SURFACE TOTALE:       50 m2                |\r\n"),
              std::string::npos);
    auto count = [&](const std::string& needle) {
        std::size_t n = 0;
        // The search resumes one character after each hit, so overlapping matches would count too.
        for (std::size_t at = report.find(needle); at != std::string::npos; at = report.find(needle, at + 1))
            ++n;
        return n;
    };
    // The first fragment ends one row for each of the four names in A B C A, the second opens one
    // row for each of the three sides between them.
    EXPECT_EQ(count("+-------------+-----------|\r\n"), 4u) << report;
    EXPECT_EQ(count("  |----------+-----------+-----------|"), 3u);
    // The side from B (10, 0) to C (0, 10) is 14.14 m long. It goes 10 west and 10 north, a
    // bearing of 315 degrees, written as 350 gon.
    EXPECT_NE(report.find("  |        B |     10.00 |      0.00 +-------------+-----------|\r\n"
                          "  |----------+-----------+-----------|   14.14 m   |  350.000  |\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(app.messages.back(), "Surface 50.000 m2");

    report.clear();
    app.messages.clear();
    // The same three points without the closing A are refused: the result is 0, one message
    // explains it and the pad gets nothing.
    EXPECT_EQ(doc.ReportSurface("A B C", nullptr, true), 0.0);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Un calcul de surface nécessite au moins 3 points");
    EXPECT_TRUE(report.empty());
    EXPECT_EQ(doc.ReportSurface("A Z B C", nullptr, true), 0.0) << "a formula that does not read";
}

// A 10 m square whose north side is an arc, each arc token shaping it its own way.
TEST_F(FieldBookSelectionTest, TheSurfaceCountsTheArcsOfItsFormula) {
    Point("A", 0, 0);
    Point("B", 10, 0);
    Point("C", 10, 10);
    Point("D", 0, 10);
    Point("E", 5, 6);
    const double pi = std::acos(-1.0);
    // The minor arc of a circle of radius r over the 10 m chord.
    const auto segment = [](double r) {
        // Half the chord over the radius is the sine of half the central angle. For r = 6, theta
        // is 1.970 and the segment 18 * (1.970 - 0.921) = 18.88 m2. Below r = 5 no circle spans
        // the chord and asin has no result, so such a radius must not be passed here.
        const double theta = 2 * std::asin(5 / r);
        return r * r / 2 * (theta - std::sin(theta));
    };
    // A null message means that the formula has to be computed without a word to the user.
    struct Case {
        const char* formula;
        double area;
        const char* message;
    };
    // The arc runs from C to D, 10 m apart along the top. T continues the direction of the side
    // before it, R takes a radius and C a centre. E lies 5 m across and 4 m down from both ends,
    // hence the radius hypot(5, 4). A space after the comma changes nothing.
    const Case cases[] = {
        {"A B T(C) D A", 100 + pi * 25 / 2, nullptr}, // leaves C northwards: a half circle
        {"A B R(C,6) D A", 100 + segment(6), nullptr},
        {"A B R(C, 6) D A", 100 + segment(6), nullptr},
        {"A B C(C,E) D A", 100 + segment(std::hypot(5, 4)), nullptr},
        {"A B R(C,2) D A", 100, "Rayon impossible"}, // too short for the chord: straight
        {"A B R(C,-6) D A", 100 - segment(6), nullptr}, // the centre beyond the chord: the arc bites in
    };
    for (const Case& c : cases) {
        app.messages.clear();
        EXPECT_NEAR(doc.ReportSurface(c.formula, nullptr, false), c.area, 1e-6) << c.formula;
        if (c.message) {
            ASSERT_FALSE(app.messages.empty()) << c.formula;
            EXPECT_EQ(app.messages.front(), c.message);
        } else {
            // front() on an empty list is not reached: the streamed text is evaluated only when
            // the expectation fails, and then there is a message.
            EXPECT_TRUE(app.messages.empty()) << c.formula << ": " << app.messages.front();
        }
    }

    report.clear();
    EXPECT_NEAR(doc.ReportSurface("A B R(C,6) D A", nullptr, true), 100 + segment(6), 1e-6);
    // The centre is on the chord's axis at x = 5, below it by the root of 36 - 25, or 3.32: 10 -
    // 3.32 = 6.68. The row still gives the straight side from C to D, 10 m at 300 gon, due west,
    // and not the arc's length.
    EXPECT_NE(report.find("  |        C |     10.00 |     10.00 +-------------+-----------|\r\n"
                          "  | Centre   |      5.00 |      6.68 | Rayon       |    6.00 m |\r\n"
                          "  |----------+-----------+-----------|   10.00 m   |  300.000  |\r\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(report.find("| Centre"), report.rfind("| Centre")) << "one arc, one centre row";
}

TEST_F(FieldBookSelectionTest, CodeShiftsNeedTwoObservationsAndDropTheCodeShiftedOut) {
    CVisee* a = Point("1");
    CVisee* b = Point("2");
    CVisee* c = Point("3");
    a->m_strCode = "A", b->m_strCode = "B", c->m_strCode = "C";
    Unmark();
    EXPECT_FALSE(doc.ShiftCodesDown({a}));
    EXPECT_FALSE(doc.ShiftCodesUp({a}));
    EXPECT_EQ(a->m_strCode, "A");
    EXPECT_FALSE(doc.m_bDataModified);
    // Down hands each sighting the code of the one before it and the first keeps its own: A B C
    // becomes A A B and C is lost. Up is the mirror: B C C, and A is lost. A single sighting has
    // no neighbour, hence the refusals above.
    EXPECT_TRUE(doc.ShiftCodesDown({a, b, c}));
    EXPECT_EQ(a->m_strCode + b->m_strCode + c->m_strCode, "AAB");
    a->m_strCode = "A", b->m_strCode = "B", c->m_strCode = "C";
    EXPECT_TRUE(doc.ShiftCodesUp({a, b, c}));
    EXPECT_EQ(a->m_strCode + b->m_strCode + c->m_strCode, "BCC");
    // Only the two selected sightings take the code; the one between them keeps its C.
    EXPECT_TRUE(doc.SetCodeOfSelection({a, c}, "MUR"));
    EXPECT_EQ(a->m_strCode + b->m_strCode + c->m_strCode, "MURCMUR");
}

TEST_F(FieldBookSelectionTest, KnownFlagsSpareTheParcelBoundarysPoints) {
    CVisee* onBoundary = Point("1", 0, 0);
    CVisee* free = Point("2", 10, 0);
    CVisee* third = Point("3", 0, 10);
    for (CVisee* v : {onBoundary, free, third})
        v->m_nFlags |= CVisee::kKnownXY;
    auto contour = std::make_unique<CContour>();
    contour->m_pDoc = static_cast<XEntityDocument*>(&doc);
    contour->AddVertex(std::make_unique<XVertex>(0, 0, 0));
    // The link ties the boundary's vertex to the sighting at the same place. It is made here
    // because the contour belongs to the document after AddContour and the local pointer is then
    // empty.
    contour->AddLink(contour->VertexAt(0), onBoundary);
    doc.AddContour(std::move(contour));

    // Clearing returns true because the free point changed, although the boundary's point kept its
    // flag. Selected alone, that point gives false.
    EXPECT_TRUE(doc.SetKnownPlanOfSelection({onBoundary, free}, false));
    EXPECT_TRUE(onBoundary->m_nFlags & CVisee::kKnownXY);
    EXPECT_FALSE(free->m_nFlags & CVisee::kKnownXY);
    EXPECT_FALSE(doc.SetKnownPlanOfSelection({onBoundary}, false)) << "nothing changed";
    // Already known in plan, so there is nothing to set. The result reports a change, not that the
    // flag is in the state asked for.
    EXPECT_FALSE(doc.SetKnownPlanOfSelection({third}, true));
    EXPECT_TRUE(doc.SetKnownZOfSelection({free, third}, true));
    EXPECT_EQ(free->m_nFlags & CVisee::kKnownZ, CVisee::kKnownZ);
    EXPECT_FALSE(doc.SetKnownZOfSelection({free}, true));
    EXPECT_TRUE(doc.SetKnownZOfSelection({free}, false));
    EXPECT_FALSE(free->m_nFlags & CVisee::kKnownZ);
}

TEST_F(FieldBookSelectionTest, APrismConstantLengthensTheDistanceAndRecomputesThePoint) {
    Station("S", 1000, 2000, 100, 1.5);
    CVisee* v = Point("1");
    v->m_strStation = "S";
    // The sight points due east (100 gon) and level (zenith 100), with equal instrument and prism
    // heights. Slope and horizontal distance are therefore the same, and the 30 mm constant shows
    // up whole in X: 1000 + 100.030.
    v->m_dAz = 100.0, v->m_dDz = 100.0, v->m_dDsp = 100.0, v->m_dHp = 1.5;
    // The horizontal distance is derived from the slope distance and the zenith angle, so it is
    // computed once these are set.
    v->ComputeDh();
    CVisee* angleOnly = Point("2");
    angleOnly->m_strStation = "S";
    angleOnly->m_dAz = 50.0;
    // The sighting with angles alone is passed over: neither its distance nor its constant is
    // touched, while the call still returns true for the other.
    EXPECT_TRUE(doc.SetCstePrismeOfSelection({v, angleOnly}, 0.030));
    EXPECT_NEAR(v->m_dDsp, 100.030, 1e-9);
    EXPECT_NEAR(v->m_dDh, 100.030, 1e-9);
    EXPECT_NEAR(v->m_dXpt, 1100.030, 1e-6);
    EXPECT_NEAR(v->m_dYpt, 2000.0, 1e-6);
    EXPECT_EQ(angleOnly->m_dDsp, 0.0) << "a sighting without distance has no constant to take";
    EXPECT_EQ(angleOnly->m_dCstePrisme, 0.0);
}

TEST_F(FieldBookSelectionTest, MovesSetTheKnownFlagsOfWhatMoved) {
    CVisee* a = Point("1", 10, 20, 30);
    EXPECT_TRUE(doc.TranslateSelection({a}, 1, 0, 0));
    EXPECT_EQ(a->m_dXpt, 11.0);
    // The mask looks at both flags at once: a move in X alone makes the plan position known and
    // must leave Z as it was. The move in Z below is the reverse case.
    EXPECT_EQ(a->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownXY);
    CVisee* b = Point("2", 10, 20, 30);
    EXPECT_TRUE(doc.TranslateSelection({b}, 0, 0, -2));
    EXPECT_EQ(b->m_nFlags & (CVisee::kKnownXY | CVisee::kKnownZ), CVisee::kKnownZ);
    EXPECT_EQ(b->m_dZpt, 28.0);

    CVisee* c = Point("3", 2, 1, 5);
    // The angle is in radians. (2, 1) lies 1 m east of the centre (1, 1), and a quarter turn
    // brings it 1 m north of it, to (1, 2). Z takes no part, so its flag stays clear.
    EXPECT_TRUE(doc.RotateSelection({c}, 1, 1, std::numbers::pi / 2));
    EXPECT_NEAR(c->m_dXpt, 1.0, 1e-12) << "a quarter turn counter-clockwise";
    EXPECT_NEAR(c->m_dYpt, 2.0, 1e-12);
    EXPECT_EQ(c->m_nFlags & CVisee::kKnownZ, 0u);
    CVisee* d = Point("4", 3, 3, 12);
    // Each distance to the centre is multiplied: 1 + (3 - 1) * 2 = 5. The last argument decides
    // about Z. With false it stays at 12 and unflagged, with true it becomes 10 + (12 - 10) * 2 =
    // 14 and known.
    EXPECT_TRUE(doc.ScaleSelection({d}, 1, 1, 10, 2.0, false));
    EXPECT_EQ(d->m_dXpt, 5.0);
    EXPECT_EQ(d->m_dZpt, 12.0);
    EXPECT_EQ(d->m_nFlags & CVisee::kKnownZ, 0u);
    EXPECT_TRUE(doc.ScaleSelection({d}, 1, 1, 10, 2.0, true));
    EXPECT_EQ(d->m_dZpt, 14.0);
    EXPECT_EQ(d->m_nFlags & CVisee::kKnownZ, CVisee::kKnownZ);
}

TEST_F(FieldBookSelectionTest, FaceTwoReadingsTurnToFaceOne) {
    CVisee* two = Point("1");
    two->m_dDz = 300.0, two->m_dAz = 50.0, two->m_dDsp = 10.0;
    CVisee* late = Point("2");
    late->m_dDz = 250.0, late->m_dAz = 399.0;
    CVisee* one = Point("3");
    one->m_dDz = 99.0, one->m_dAz = 10.0;
    // This works on the document's sightings, without a selection. A zenith angle above 200 gon is
    // face two: it becomes 400 less itself, and the bearing turns by 200 within 0 to 400. So 300
    // and 50 give 100 and 250, and 399 gives 199 instead of 599. A zenith of 99 is left alone.
    doc.ConvertFaceTwoVisees();
    EXPECT_EQ(two->m_dDz, 100.0);
    EXPECT_EQ(two->m_dAz, 250.0);
    // The horizontal distance was never set by the test: the conversion computes it from the slope
    // distance and the new, level angle.
    EXPECT_NEAR(two->m_dDh, 10.0, 1e-9);
    EXPECT_EQ(late->m_dDz, 150.0);
    EXPECT_EQ(late->m_dAz, 199.0);
    EXPECT_EQ(one->m_dDz, 99.0);
}

TEST_F(FieldBookSelectionTest, TheRfuAttributeNeedsTheDialogsAnswer) {
    CVisee* a = Point("1");
    a->m_strAttribRfu = "BORNE";
    EXPECT_FALSE(doc.SetRfuAttributeOfSelection({a})) << "no dialog is a cancel";
    // A dialog that returns false is a cancel, with the same outcome as having none: no flag and
    // the old attribute.
    doc.m_rfuAttributeDialog = [](std::string&) { return false; };
    EXPECT_FALSE(doc.SetRfuAttributeOfSelection({a}));
    EXPECT_EQ(a->m_nFlags & CVisee::kRfu, 0u);
    // This dialog is accepted without touching its string. The sighting still gets the RFU flag,
    // and only a text actually chosen replaces the attribute.
    doc.m_rfuAttributeDialog = [](std::string&) { return true; };
    EXPECT_TRUE(doc.SetRfuAttributeOfSelection({a}));
    EXPECT_EQ(a->m_nFlags & CVisee::kRfu, CVisee::kRfu);
    EXPECT_EQ(a->m_strAttribRfu, "BORNE") << "an empty choice keeps the attribute";
    doc.m_rfuAttributeDialog = [](std::string& attribute) {
        attribute = "MUR";
        return true;
    };
    EXPECT_TRUE(doc.SetRfuAttributeOfSelection({a}));
    EXPECT_EQ(a->m_strAttribRfu, "MUR");
}

TEST_F(FieldBookSelectionTest, ThePrismHeightIsAskedOnlyWithoutOne) {
    CVisee* a = Point("1", 0, 0, 10);
    a->m_dHp = 1.0;
    CVisee* b = Point("2", 0, 0, 20);
    b->m_dHp = 1.0;
    EXPECT_FALSE(doc.SetHauteurPrismeOfSelection({a, b})) << "no dialog is a cancel";
    double proposed = 0;
    doc.m_prismHeightDialog = [&](double& h) {
        // The dialog opens on the height the two sightings share. The lambda notes it, then
        // cancels, so 1.0 has to survive in the sightings.
        proposed = h;
        return false;
    };
    EXPECT_FALSE(doc.SetHauteurPrismeOfSelection({a, b}));
    EXPECT_EQ(proposed, 1.0);
    EXPECT_EQ(a->m_dHp, 1.0);
    doc.m_prismHeightDialog = [](double& h) {
        h = 1.5;
        return true;
    };
    EXPECT_TRUE(doc.SetHauteurPrismeOfSelection({a, b}));
    EXPECT_EQ(b->m_dHp, 1.5);
    // The altitude of the prism, 20 + 1.0 = 21, is what stays fixed. A pole 0.5 m longer under it
    // puts the point at 21 - 1.5 = 19.5.
    EXPECT_DOUBLE_EQ(b->m_dZpt, 19.5) << "the ground point stays where it is";
    // The dialog installed above would answer 1.5; getting 2.0 shows that a height passed by the
    // caller is taken without asking.
    EXPECT_TRUE(doc.SetHauteurPrismeOfSelection({a}, 2.0));
    EXPECT_EQ(a->m_dHp, 2.0);
}

// --- The KML export ---

class KmlExportTest : public FieldBookSelectionTest {
protected:
    CVisee* Geo(const std::string& name, double latitude, double longitude, double z = 0,
                std::uint32_t flags = 0) {
        CVisee* v = Point(name, 0, 0, z);
        // Latitude and longitude are in radians. The flags replace whatever the sighting had
        // instead of being added to it.
        v->m_dLatitude = latitude, v->m_dLongitude = longitude, v->m_nFlags = flags;
        return v;
    }
    void Export(const CKestDoc::ViseeSelection& selection) {
        // The path is read from file when the document asks for it, so a test may point file
        // elsewhere before it exports.
        doc.m_askKmlPath = [this] { return file.string(); };
        doc.ExportKml(selection);
    }
    kst::test::TempDir dir;
    // Built from dir, which therefore has to be declared first.
    std::filesystem::path file = dir / "points.kml";
};

TEST_F(KmlExportTest, TheFileHoldsThePlacemarksInSelectionOrder) {
    const double degree = std::numbers::pi / 180;
    CVisee* paris = Geo("Été&<1>", 48.8566 * degree, 2.3522 * degree, 35.5);
    // The longitude of 3.5 radians is 200.535 degrees. The export brings it into the range of -180
    // to 180, hence the -159.46477170 expected below.
    CVisee* east = Geo("A&B", 10 * degree, 3.5, 1.25);
    CVisee* located = Geo("L", 0.0, 0.5 * degree, 2, CVisee::kLocalisee);
    CVisee* nowhere = Geo("Z", 0.0, 0.0, 0, CVisee::kLocalisee);
    CVisee* halfway = Geo("H", 0.0, 0.1);
    // Five sightings go in and three come out. A located one is dropped only when both angles are
    // 0, a measured one already when its latitude is 0.
    Export({east, nowhere, paris, halfway, located});
    const std::string kml = ReadFile(file);
    const std::string east_placemark = "\t<Placemark>\r\n"
                                       "\t\t<name>A&amp;B</name>\r\n"
                                       "\t\t<LookAt>\r\n"
                                       "\t\t\t<longitude>-159.46477170</longitude>\r\n"
                                       "\t\t\t<latitude>10.00000000</latitude>\r\n"
                                       "\t\t\t<altitude>1.250</altitude>\r\n"
                                       "\t\t</LookAt>\r\n"
                                       "\t\t<Point>\r\n"
                                       "\t\t\t<coordinates>-159.46477170,10.00000000,1.250</coordinates>\r\n"
                                       "\t\t</Point>\r\n"
                                       "\t</Placemark>\r\n";
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<kml xmlns=\"http://earth.google.com/kml/2.2\">\r\n"
                             "<Document>\r\n"
                             "\t<name>carnet.kmz</name>\r\n";
    // Comparing the head and the first placemark as one block fixes three things at once: the
    // exact layout, the line ends, and that the first sighting selected is written first.
    ASSERT_EQ(kml.substr(0, head.size() + east_placemark.size()), head + east_placemark);
    // The escapes are the UTF-8 bytes of the accented letters. The ampersand and the angle bracket
    // of the name have to be written as entities to keep the XML well formed.
    EXPECT_NE(kml.find("\t\t<name>\xC3\x89t\xC3\xA9&amp;&lt;1&gt;</name>\r\n"), std::string::npos);
    EXPECT_NE(kml.find("\t\t\t<coordinates>2.35220000,48.85660000,35.500</coordinates>\r\n"),
              std::string::npos);
    EXPECT_NE(kml.find("<name>L</name>"), std::string::npos) << "located: one angle 0 is enough";
    EXPECT_EQ(kml.find("<name>Z</name>"), std::string::npos) << "located at (0, 0) is no position";
    EXPECT_EQ(kml.find("<name>H</name>"), std::string::npos) << "measured with a latitude of 0";
    EXPECT_LT(kml.find("A&amp;B"), kml.find("<name>L</name>"));
    // The closing lines are 13 and 8 characters long with their line ends, 21 together.
    EXPECT_EQ(kml.substr(kml.size() - 21), "</Document>\r\n</kml>\r\n");
    EXPECT_TRUE(app.messages.empty());

    // GDAL's own KML driver (not the one on libkml) and the XML checker as peers.
    int status = -1;
    const std::string lint = RunPeer("/usr/bin/xmllint --noout '" + file.string() + "'", &status);
    EXPECT_EQ(status, 0) << lint;
    const std::string listed =
        RunPeer("/usr/bin/ogrinfo --config GDAL_SKIP LIBKML -ro -al '" + file.string() + "'", &status);
    ASSERT_EQ(status, 0) << listed;
    EXPECT_NE(listed.find("Feature Count: 3"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Name (String) = A&B"), std::string::npos) << listed;
    EXPECT_NE(listed.find("Name (String) = Été&<1>"), std::string::npos) << listed;
    EXPECT_NE(listed.find("POINT Z (-159.4647717 10.0 1.25)"), std::string::npos) << listed;
    EXPECT_NE(listed.find("POINT Z (2.3522 48.8566 35.5)"), std::string::npos) << listed;
}

TEST_F(KmlExportTest, NothingToExportLeavesTheFileAlone) {
    Export({});
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0],
              "Vous devez sélectionner des visées avec des coordonnées géographiques pour l'export kml");
    EXPECT_EQ(app.types[0], 64u);

    { std::ofstream(file) << "previous"; }
    // Neither sighting has a usable position. The earlier content has to survive, so the choice of
    // sightings must come before the file is opened for writing, which would empty it.
    Export({Geo("H", 0.0, 0.1), Geo("Z", 0, 0, 0, CVisee::kLocalisee)});
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(app.messages.size(), 2u);

    // A cancelled dialog: nothing asked, nothing said.
    doc.m_askKmlPath = [] { return std::nullopt; };
    doc.ExportKml({Geo("G", 0.1, 0.1)});
    EXPECT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(ReadFile(file), "previous");
}

TEST_F(KmlExportTest, AFileThatCannotBeMadeIsReported) {
    // The parent folder does not exist. The export has to report this and must not create the
    // folder.
    file = dir / "missing" / "points.kml";
    Export({Geo("G", 0.1, 0.1)});
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Impossible de créer le fichier " + file.string() + "\n", 0), 0u)
        << app.messages[0];
    // Being longer than the fixed part means that some reason was appended; its wording is left
    // open, as it depends on the system.
    EXPECT_GT(app.messages[0].size(), ("Impossible de créer le fichier " + file.string() + "\n").size())
        << "the cause follows";
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// --- The point sent to the instrument ---

class SendToInstrumentTest : public FieldBookSelectionTest {
protected:
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
};

TEST_F(SendToInstrumentTest, ThePointsRecordGoesOutOnTheMainLinkOnly) {
    CVisee* v = Point("P1");
    v->m_dAz = 123.4567, v->m_dDz = 99.8765, v->m_dDsp = 25.432, v->m_dHp = 1.5;
    v->m_strCode = "MUR";
    // Without a connection the call just answers false; the user gets no message for it.
    EXPECT_FALSE(doc.SendViseeToInstrument(v)) << "no link";
    EXPECT_TRUE(app.messages.empty());

    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    // The window, the port and the format are all in place before ConnectInstrument, which starts
    // the link from them. The emulator already listens on the other end of the pair.
    doc.m_hLinkNotifyWnd = window.Handle();
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 2;
    app.currentDoc = &doc;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);

    CVisee* reserved = Point("P2");
    // The record is made of number=value fields and closed by a > sign, so either sign inside a
    // code would break it up. A line break is refused with the same message.
    for (const char* code : {"A>B", "A=B", "A\nB"}) {
        reserved->m_strCode = code;
        EXPECT_FALSE(doc.SendViseeToInstrument(reserved)) << code;
        EXPECT_EQ(app.messages.back(),
                  "Envoi impossible: le point ou le code de P2 contient un caractère réservé (= ou >)");
    }
    EXPECT_TRUE(doc.SendViseeToInstrument(v));
    // The fields go out in this fixed order, separated by spaces, and the prism height of 1.5 is
    // padded to 1.5000. The final > closes the record.
    const std::string expected = "5=P1 7=123.4567 8=99.8765 9=25.432 4=MUR 6=1.5000>";
    EXPECT_TRUE(instrument.WaitReceived(expected.size(), 30s));
    // WaitReceived is satisfied once enough bytes are in. The pause gives surplus bytes time to
    // arrive, so that the comparison can catch them.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(instrument.Received(), expected) << "the refused records sent nothing";
    // The links are stopped while the emulator, the window and the terminal pair still exist. All
    // three are destroyed before the document, which belongs to the base fixture.
    doc.StopAllLinks();
}

// --- The GNSS calibration ---

class CalibrationTest : public FieldBookSelectionTest {
protected:
    void SetUp() override {
        // The base SetUp connects the pad to report, which the calibration tests read.
        FieldBookSelectionTest::SetUp();
        CTableParametresProjection table;
        ASSERT_TRUE(LoadCurrentTable(table));
        const int at = table.FindSysteme("RGF93 - Lambert 93");
        ASSERT_GE(at, 0);
        // The table is local to this method, so the document gets a system object of its own. Its
        // transformation is loaded in a second step, into that same object.
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>(
            table.m_Systemes.at(static_cast<std::size_t>(at)));
        ASSERT_TRUE(
            LoadTransformationSysteme(*doc.m_pCoordinateSystem, doc.m_pCoordinateSystem->m_Transformation));
    }
    // A GNSS point near Paris known in plan and Z: its local position is the
    // converted one moved by (10, -5), its Z the converted height (less the
    // antenna and the pole) plus the deviation.
    CVisee* Reference(const std::string& name, double dLat, double dLon, double deviation) {
        constexpr double degree = std::numbers::pi / 180;
        CVisee* v = Point(name);
        v->m_dLatitude = (48.85 + dLat) * degree;
        v->m_dLongitude = (2.35 + dLon) * degree;
        v->m_dHauteur = 100.0;
        v->m_dHp = 1.5;
        v->m_dCsteAntenne = 0.1;
        double e = 0, n = 0, h = 0;
        EXPECT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude,
                                                                         100.0, e, n, h));
        // 1.6 is the pole's 1.5 plus the antenna constant of 0.1. With a deviation of 0.02 the
        // known Z is 0.02 above the height the calibration will compute for this point.
        v->m_dXpt = e + 10, v->m_dYpt = n - 5, v->m_dZpt = h - 1.6 + deviation;
        v->m_nFlags = CVisee::kKnownXY | CVisee::kKnownZ;
        return v;
    }
    void Calibrate(std::initializer_list<CVisee*> points) {
        // Starts from a fresh fit; Compute refuses to work without one.
        doc.m_calibrationGnss.m_pFit = std::make_unique<CHelmert>();
        for (CVisee* v : points)
            doc.m_calibrationGnss.m_arrPoints.Add(v);
    }
};

TEST_F(CalibrationTest, TheZShiftIsTheMeanDeviationAndItsLargestDeparture) {
    // The deviations 0.01, 0.02 and 0.03 have a mean of 0.02, the shift, and the outer two are
    // each 0.01 away from it, the largest departure.
    Calibrate({Reference("R1", 0, 0, 0.01), Reference("R2", 0.01, 0, 0.02), Reference("R3", 0, 0.01, 0.03)});
    CCalibrationGNSS& calibration = doc.m_calibrationGnss;
    EXPECT_TRUE(calibration.Compute(doc.m_pCoordinateSystem.get(), doc, true)) << report;
    EXPECT_NEAR(calibration.m_dShiftZ, 0.020, 1e-9);
    EXPECT_NEAR(calibration.m_dAux[0], 0.010, 1e-9);
    EXPECT_EQ(calibration.m_dAux[1], 0.0);
    const std::size_t header =
        report.find("\r\nCALIBRATION EN Z\r\n   Point    Z   ->   Z    ecart\r\n   R1  ");
    ASSERT_NE(header, std::string::npos) << report;
    // The second search starts 10 characters on, already inside the title just found, so it can
    // only hit a second header.
    EXPECT_EQ(report.find("CALIBRATION EN Z\r\n", header + 10), std::string::npos) << "the header once";
    EXPECT_NE(report.find("CALIBRATION EN Z: 0.020     ecart max: 0.010\r\n"), std::string::npos) << report;
    double x = 0, y = 0;
    // The three pairs differ by the same (10, -5), so the fit is a plain shift and any position,
    // even one that was not among them, moves by just that.
    ASSERT_TRUE(calibration.m_pFit->Convert(600000, 6800000, &x, &y));
    EXPECT_NEAR(x, 600010, 1e-3) << "the plan fit on the three pairs";
    EXPECT_NEAR(y, 6799995, 1e-3);

    // Points known in plan only leave the shift at 0.
    for (CVisee* v : calibration.m_arrPoints.Items())
        v->m_nFlags &= ~CVisee::kKnownZ;
    // The shift of 0.020 from the run before must not survive: a calibration without a known Z
    // puts it back to 0 and still succeeds on the plan.
    EXPECT_TRUE(calibration.Compute(doc.m_pCoordinateSystem.get(), doc, false));
    EXPECT_EQ(calibration.m_dShiftZ, 0.0);

    calibration.m_arrPoints.RemoveAll();
    EXPECT_FALSE(calibration.Compute(doc.m_pCoordinateSystem.get(), doc, false));
    EXPECT_EQ(app.messages.back(), "Vous devez au moins sélectionner deux visées");
    calibration.m_pFit.reset();
    EXPECT_FALSE(calibration.Compute(doc.m_pCoordinateSystem.get(), doc, false));
}

// Lets a test choose the current station, which the document asks of the view it is given.
struct CurrentStationView : kst::test::QuietLinkView {
    const CStationVavo* GetCurStation() const override { return current; }
};

TEST_F(CalibrationTest, TheDialogsOkGivesTheSiteItsCalibrationAndYesAppliesItToTheCurrentStation) {
    Calibrate({Reference("R1", 0, 0, 0.01), Reference("R2", 0.01, 0, 0.02), Reference("R3", 0, 0.01, 0.03)});
    // Kept to compare addresses only and not to read through, since an accepted calibration
    // replaces the site's fit.
    CHelmert* siteFit = doc.m_calibrationGnss.m_pFit.get();
    Station("S");
    CStationVavo* other = Station("T");
    CurrentStationView view;
    view.current = doc.m_arrStations.GetAt(0);
    auto gnss = [&](const std::string& name, const std::string& station) {
        CVisee* v = Point(name);
        v->m_strStation = station;
        // No pole and no antenna constant are set here, so the height of 80.0 goes into the
        // conversion as it is.
        v->m_dLatitude = 48.86 * std::numbers::pi / 180, v->m_dLongitude = 2.36 * std::numbers::pi / 180;
        v->m_dHauteur = 80.0;
        return v;
    };
    CVisee* ofS = gnss("10", "S");
    CVisee* ofT = gnss("11", "T");

    // Cancel: the working copy's fit goes, the site's stays.
    int shown = 0;
    doc.m_calibrationDialog = [&](CCalibrationGNSS& working, CKestDoc&) {
        ++shown;
        // The dialog works on a copy with a fit of its own, which is what makes a cancel free of
        // consequences for the site. The copy refers to the same three points.
        EXPECT_NE(working.m_pFit.get(), siteFit);
        EXPECT_NEAR(working.m_dShiftZ, 0.020, 1e-9) << "computed at once";
        EXPECT_EQ(working.m_arrPoints.GetCount(), 3);
        return false;
    };
    doc.RunCalibrationGNSS(&view);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(doc.m_calibrationGnss.m_pFit.get(), siteFit);
    // The site never had its own Compute run, so a shift other than 0 would have leaked from the
    // cancelled copy.
    EXPECT_EQ(doc.m_calibrationGnss.m_dShiftZ, 0.0);
    EXPECT_TRUE(app.posted.empty());

    // OK, then No: the site takes the calibration, nothing is moved.
    doc.m_calibrationDialog = [](CCalibrationGNSS&, CKestDoc&) { return true; };
    app.answer = 7;
    doc.RunCalibrationGNSS(&view);
    EXPECT_NE(doc.m_calibrationGnss.m_pFit.get(), siteFit);
    EXPECT_NEAR(doc.m_calibrationGnss.m_dShiftZ, 0.020, 1e-9);
    EXPECT_EQ(ofS->m_dXpt, 0.0);
    // Accepting marks the points that made the calibration, even when the answer to the question
    // about the sightings is No.
    for (CVisee* v : doc.m_calibrationGnss.m_arrPoints.Items())
        EXPECT_TRUE(v->m_nFlags & CVisee::kCalibration);

    // OK and Yes: the current station's sightings move, the others stay.
    app.answer = 6;
    doc.RunCalibrationGNSS(&view);
    EXPECT_EQ(app.messages.back(),
              "Voulez-vous appliquer les transformations à l'ensemble des visées de la station courante?");
    // The expected position is rebuilt by the same steps: WGS84 to plane, then the fit for X and
    // Y, and the Z shift added to the converted height.
    double e = 0, n = 0, h = 0;
    ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(ofS->m_dLongitude, ofS->m_dLatitude,
                                                                     80.0, e, n, h));
    double x = 0, y = 0;
    ASSERT_TRUE(doc.m_calibrationGnss.m_pFit->Convert(e, n, &x, &y));
    EXPECT_NEAR(ofS->m_dXpt, x, 1e-6);
    EXPECT_NEAR(ofS->m_dYpt, y, 1e-6);
    EXPECT_NEAR(ofS->m_dZpt, h + 0.020, 1e-6) << "the converted height shifted";
    EXPECT_EQ(ofT->m_dXpt, 0.0);
    EXPECT_EQ(other->m_dXst, 0.0);
    // Over the three runs, cancelled, accepted with No and accepted with Yes, a single command is
    // posted to the views.
    ASSERT_EQ(app.posted.size(), 1u);
    EXPECT_EQ(app.posted[0].command, 6247);
}

TEST_F(CalibrationTest, GeographicPositionsComeFromThePlaneAndTheAntennasHeight) {
    // The stored height is that of the antenna: 30.0 plus the pole's 1.5 and the constant 0.1, the
    // 31.6 expected below. It is the reverse of what the calibration takes off.
    CVisee* v = Point("1", 652301.565, 6861302.726, 30.0);
    v->m_dHp = 1.5, v->m_dCsteAntenne = 0.1;
    // A position far off any map. It goes along to show that such a sighting does not keep the
    // other from being computed.
    CVisee* far = Point("2", 1e12, 1e12, 0);
    Unmark();
    EXPECT_TRUE(doc.ComputeGeographicOfSelection({v, far}, *doc.m_pCoordinateSystem));
    EXPECT_TRUE(doc.m_bDataModified);
    double e = 0, n = 0, h = 0;
    // The result is checked by converting it back to the plane, which has to return the starting
    // coordinates within a tenth of a millimetre.
    ASSERT_TRUE(doc.m_pCoordinateSystem->GeographiqueWGS84ToPlanaire(v->m_dLongitude, v->m_dLatitude,
                                                                     v->m_dHauteur, e, n, h));
    EXPECT_NEAR(e, 652301.565, 1e-4);
    EXPECT_NEAR(n, 6861302.726, 1e-4);
    EXPECT_NEAR(h, 31.6, 1e-4);
    EXPECT_NEAR(v->m_dLatitude * 180 / std::numbers::pi, 48.85, 1e-3);
    EXPECT_FALSE(doc.ComputeGeographicOfSelection({}, *doc.m_pCoordinateSystem));
}

TEST_F(FieldBookSelectionTest, KnowledgeEditedInItsDialogFixesTheSketchVertex) {
    CVisee* v = Point("1");
    XSommetReseau vertex;
    // The vertex lives on the test's stack while the sighting belongs to the document, which
    // outlives it. The pointer is therefore cleared at the end of the test.
    v->m_pSommetReseau = &vertex;
    EXPECT_FALSE(doc.EditViseeConnaissances(v)) << "no dialog is a cancel";
    doc.m_viseeKnowledgeDialog = [](CVisee&, CKestDoc&) { return false; };
    Unmark();
    EXPECT_FALSE(doc.EditViseeConnaissances(v));
    EXPECT_FALSE(doc.m_bDataModified);
    // Any one of a known plan position, a station, a distance or a bearing is enough to fix the
    // vertex. The last row has none of them, and the vertex is expected free.
    struct Case {
        std::uint32_t flags;
        const char* station;
        double dsp, az;
        std::uint8_t fixed;
    } cases[] = {
        {CVisee::kKnownXY, "", 0, 0, 1},
        {0, "S", 0, 0, 1},
        {0, "", 12.5, 0, 1},
        {0, "", 0, 33.0, 1},
        {0, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        doc.m_viseeKnowledgeDialog = [&](CVisee& edited, CKestDoc&) {
            edited.m_nFlags = c.flags;
            edited.m_strStation = c.station;
            edited.m_dDsp = c.dsp, edited.m_dAz = c.az;
            return true;
        };
        // 7 is neither of the two results, so a call that forgets to write the field cannot pass
        // by luck.
        vertex.m_bFixed = 7;
        EXPECT_TRUE(doc.EditViseeConnaissances(v));
        EXPECT_EQ(vertex.m_bFixed, c.fixed) << c.flags << " " << c.station << " " << c.dsp << " " << c.az;
    }
    EXPECT_TRUE(doc.m_bDataModified);
    v->m_pSommetReseau = nullptr;
}

} // namespace
