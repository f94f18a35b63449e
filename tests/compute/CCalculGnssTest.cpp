// The computations that bring GNSS positions into the site's plane: the
// geodetic projection, the Helmert transformation and the GNSS calibration,
// checked against PROJ's cs2cs from the same WGS84 positions and against a
// four-parameter least-squares fit worked out here.
#include "compute/CalculGnss.h"
#include "compute/CalculPoints.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "geodesy/CTableParametresProjection.h"
#include "platform/text/Text.h"
#include "tests/compute/Book.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

using namespace geotest;

namespace {

// Places are written in degrees, while the sights and stations hold radians.
constexpr double kDeg = M_PI / 180.0;
constexpr const char* kLambert93 = "RGF93 - Lambert 93";

struct Place {
    double lat, lon, h; // degrees, metres above WGS84
};

// Lambert 93 by cs2cs for each place, in order.
std::optional<std::vector<Eigen::Vector2d>> Cs2csLambert93(const std::vector<Place>& places) {
    std::ostringstream in;
    // Enough digits to pass the degrees on as they were typed; the default of 6 would cut them to
    // a few metres on the ground.
    in.precision(15);
    for (const Place& p : places)
        in << p.lat << ' ' << p.lon << '\n';
    // EPSG:4326 takes latitude before longitude, which is why the lines above are written in that
    // order.
    auto out = RunWithInput(std::string(kCs2cs) + " -f %.6f EPSG:4326 EPSG:2154", in.str());
    if (!out) return std::nullopt;
    std::istringstream read(*out);
    std::vector<Eigen::Vector2d> r;
    double e, n, z;
    // cs2cs prints a height with each pair even when none was given; it is read to keep in step
    // and dropped. Reading stops at the first thing that is not a number.
    while (read >> e >> n >> z)
        r.emplace_back(e, n);
    // A place that failed to convert leaves fewer rows than places, and the whole result is
    // refused so that indices always match kPlaces.
    if (r.size() != places.size()) return std::nullopt;
    return r;
}

// The site's frame: Lambert 93 turned by a small angle about a point of the
// site, scaled and shifted.
struct LocalFrame {
    // The pivot lies close to kPlaces in Lambert 93, so a small turn moves the points by
    // centimetres or decimetres and not by kilometres.
    Eigen::Vector2d pivot{652000, 6862000}, shift{100.0, -50.0};
    double gon = 0.01, scale = 1.0;
    // With a turn of 100 gon, a scale of 1 and no shift, a point 1 m north of the pivot goes to 1
    // m east of it.
    Eigen::Vector2d operator()(const Eigen::Vector2d& p) const {
        const double t = gon * M_PI / 200.0;
        const Eigen::Vector2d d = p - pivot;
        // Clockwise bearings: a positive turn moves east of north.
        return pivot + shift +
               scale * Eigen::Vector2d(std::cos(t) * d.x() + std::sin(t) * d.y(),
                                       -std::sin(t) * d.x() + std::cos(t) * d.y());
    }
};

// Four-parameter least squares: X = a x + b y + tx, Y = -b x + a y + ty.
struct SimilarityFit {
    // Here a is the scale times the cosine of the turn and b the scale times its sine, with the
    // same clockwise sense as LocalFrame.
    double a = 1, b = 0, tx = 0, ty = 0;
    SimilarityFit(const std::vector<Eigen::Vector2d>& from, const std::vector<Eigen::Vector2d>& to) {
        // Each pair gives two equations for the four unknowns, so at least two distinct points are
        // needed.
        Eigen::MatrixXd m(2 * from.size(), 4);
        Eigen::VectorXd r(2 * from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            const auto k = static_cast<Eigen::Index>(2 * i);
            m.row(k) << from[i].x(), from[i].y(), 1, 0;
            // The equation for Y with the unknowns in the order a, b, tx, ty: a is multiplied by y
            // and b by -x.
            m.row(k + 1) << from[i].y(), -from[i].x(), 0, 1;
            r(k) = to[i].x();
            r(k + 1) = to[i].y();
        }
        // Solved by QR on the matrix itself: forming the normal equations would square coordinates
        // of thousands of metres beside columns of ones and lose digits.
        const Eigen::Vector4d s = m.colPivHouseholderQr().solve(r);
        a = s(0), b = s(1), tx = s(2), ty = s(3);
    }
    Eigen::Vector2d operator()(const Eigen::Vector2d& p) const {
        return {a * p.x() + b * p.y() + tx, -b * p.x() + a * p.y() + ty};
    }
};

// A book ready for GNSS computations. It changes settings shared by the whole process (the
// point-list reader, the report hook, the geoid offset), so two of these should not be alive at
// once.
struct GnssBook : Book {
    EtcFolder etc;
    MessageCapture geodesyMessages;
    GeodesyReportHook previousReport;
    GnssBook() {
        // Has to be set before a formula with point names is executed. ReadNames holds nothing of
        // this book, unlike the hook below, so it is not put back at the end.
        SetPointListReader(&ReadNames);
        // The geodesy code's own lines join the same report, in order. The hook captures this book
        // and therefore must be taken off before the book goes.
        previousReport = SetGeodesyReportHook([this](const std::string& text) { report += text; });
        // Known heights are compared with the coordinate tolerance, not this one.
        tolerances.coord = 0.01;
        // Ten times tighter than the coordinate tolerance, so that a height 5 mm off tells the two
        // apart: it passes under the one and would be reported under the other.
        tolerances.height = 0.001;
    }
    ~GnssBook() override {
        SetGeodesyReportHook(previousReport);
        // The offset is global; without this the 0.25 m set by the geoid test would shift heights
        // in later tests.
        SetDocumentGeoidOffset(0);
    }
    // Plane coordinates and height are left as CVisee makes them; the tests read 0 there as a sign
    // that nothing was written. Without flags the point is free to be computed.
    CVisee& Gnss(const std::string& name, const Place& p, std::uint32_t flags = 0) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strPoint = name;
        v.m_dLatitude = p.lat * kDeg;
        v.m_dLongitude = p.lon * kDeg;
        v.m_dHauteur = p.h;
        v.m_nFlags = flags;
        return v;
    }
    // X and Y start at 0, so a station still at 0 was not converted.
    CStationVavo& GnssStation(const std::string& name, const Place& p, std::uint16_t flags = 0) {
        CStationVavo& s = Station(name, 0, 0, flags);
        s.m_dLatitudeSt = p.lat * kDeg;
        s.m_dLongitudeSt = p.lon * kDeg;
        s.m_dHauteurSt = p.h;
        return s;
    }
    // The name has to exist: the result of the search is dereferenced without a test.
    CVisee& Point(const std::string& name) const { return *FindVisees({}, name, false); }
    bool Reported(const std::string& text) const { return report.find(text) != std::string::npos; }
    // The search resumes one character after each hit, so overlapping occurrences would each
    // count.
    int Count(const std::string& text) const {
        int n = 0;
        for (std::size_t p = report.find(text); p != std::string::npos; p = report.find(text, p + 1))
            ++n;
        return n;
    }
};

// Places a few hundred metres apart around the pivot of the local frame.
const std::vector<Place> kPlaces = {
    {48.8500, 2.3000, 120.0}, {48.8620, 2.3150, 131.5}, {48.8450, 2.3300, 98.25},
    {48.8560, 2.3220, 110.0}, {48.8530, 2.3080, 125.0}, {48.8600, 2.3260, 101.0},
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and so has
// to be in the test body itself.
#define REQUIRE_CS2CS()                                                                                      \
    if (!std::filesystem::exists(kCs2cs)) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed"

// In plan only; heights are checked apart.
double Distance(const CVisee& v, const Eigen::Vector2d& p) {
    return std::hypot(v.m_dXpt - p.x(), v.m_dYpt - p.y());
}

} // namespace

// ---- geodetic projection ----

TEST(CalculProjectionGeodesique, PositionsAgreeWithCs2csAndKnownOnesAreOnlyCompared) {
    REQUIRE_CS2CS();
    const auto l93 = Cs2csLambert93(kPlaces);
    ASSERT_TRUE(l93) << "cs2cs failed";
    GnssBook book;
    // With this setting a sight without prism height gets no height, which B shows below: its
    // m_dHp is left unset.
    book.options.m_bInvalideHP0 = 1;
    CVisee& a = book.Gnss("A", kPlaces[0]);
    // Prism height and antenna constant both come off the GNSS height: 120.0 - 2.0 - 0.1 = 117.9.
    a.m_dHp = 2.0;
    a.m_dCsteAntenne = 0.1;
    CVisee& b = book.Gnss("B", kPlaces[1]);
    // Known in plan 5 cm off: only compared; known in height and within tolerance.
    CVisee& known = book.Gnss("K", kPlaces[2], CVisee::kKnownXY | CVisee::kKnownZ);
    // 5 cm is five times the coordinate tolerance, so the comparison has to speak.
    known.m_dXpt = (*l93)[2].x() + 0.05;
    known.m_dYpt = (*l93)[2].y();
    known.m_dHp = 2.0;
    // The computed height is 98.25 - 2.0 = 96.25 and the known one 96.255. The 5 mm lie within the
    // coordinate tolerance but beyond the height tolerance, so a Z message would mean the wrong
    // one was used.
    known.m_dZpt = kPlaces[2].h - 2.0 + 0.005;
    // A point of the GNSS calibration holds the site's frame: neither compared nor moved.
    CVisee& calib = book.Gnss("C", kPlaces[3], CVisee::kKnownXY | CVisee::kCalibration);
    // Far from any Lambert 93 value here, so a move or a comparison could not go unnoticed.
    calib.m_dXpt = 10;
    calib.m_dYpt = 20;
    calib.m_dHp = 2.0;
    CVisee& local = book.Known("L", 5, 6); // no GNSS position: untouched
    CStationVavo& s = book.GnssStation("S", kPlaces[4]);
    // The fields of type 14 stand between exclamation marks: projection, points, then 1 or 0 for
    // the stations. Execute gives 1 for a run carried through and 7 for a refused formula.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "!A B K C L!0!").Execute(), 1) << book.report;

    EXPECT_LT(Distance(a, (*l93)[0]), 1e-3);
    EXPECT_LT(Distance(b, (*l93)[1]), 1e-3);
    EXPECT_NEAR(a.m_dZpt, 120.0 - 2.1, 1e-3);
    // No prism height and the setting on: no height.
    EXPECT_EQ(b.m_dZpt, 0.0);
    // Attribute 3 takes the name of the system a sight was converted with; the tests read an empty
    // one as not converted.
    EXPECT_EQ(std::as_const(a.m_strAttrib)[3], kLambert93);
    EXPECT_DOUBLE_EQ(known.m_dXpt, (*l93)[2].x() + 0.05);
    // The stored value stands before the sign and the computed one after it, so the start of the
    // message can be foretold without the result.
    EXPECT_TRUE(book.Said(
        platform::text::Format("Coordonnées connues point K hors tolérances: X %.3lf<>", known.m_dXpt)));
    EXPECT_FALSE(book.Said("hors tolérances: Z"));
    EXPECT_EQ(calib.m_dXpt, 10);
    EXPECT_EQ(calib.m_dYpt, 20);
    EXPECT_FALSE(book.Said("point C hors"));
    EXPECT_EQ(local.m_dXpt, 5);
    EXPECT_TRUE(std::as_const(local.m_strAttrib)[3].empty());
    // Field 3 of 0: a bare line feed and no station.
    EXPECT_EQ(s.m_dXst, 0.0);
    EXPECT_EQ(book.report.substr(book.report.size() - 2), "\n\n");
    EXPECT_TRUE(book.Reported("\nCalcul de projection géodésique\n===============================\n"
                              "   Projection:         RGF93 - Lambert 93\n   Grille géodésique:  \n"));
    EXPECT_GT(book.modified, 0);
}

TEST(CalculProjectionGeodesique, StationsConvertedWhenAsked) {
    REQUIRE_CS2CS();
    const auto l93 = Cs2csLambert93(kPlaces);
    ASSERT_TRUE(l93);
    GnssBook book;
    // A free station: its ground height is the GNSS height less the instrument height, 120.0 - 1.8
    // = 118.2.
    CStationVavo& free = book.GnssStation("S1", kPlaces[0]);
    free.m_dHt = 1.8;
    CStationVavo& known = book.GnssStation("S2", kPlaces[1], CStationVavo::kKnownXY | CStationVavo::kKnownZ);
    known.m_dXst = (*l93)[1].x();
    // 20 cm off in Y, well over the tolerance, so the known position is reported but kept.
    known.m_dYst = (*l93)[1].y() - 0.2;
    // The computed height is 131.5 - 1.5 = 130.0, the second number of the Z message expected
    // below.
    known.m_dZst = 7;
    known.m_dHt = 1.5;
    CStationVavo& plain = book.Station("S3", 1, 2); // no GNSS position
    // A tilted pole: the position comes back to the mark.
    CStationVavo& tilted = book.GnssStation("S4", kPlaces[2]);
    tilted.m_dHt = 2.0;
    tilted.m_dTilt = 0.01;
    // The two bars with nothing after them leave both grids out, the empty field lists no point,
    // and the final 1 asks for the stations.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "||!!1!").Execute(), 1) << book.report;
    EXPECT_TRUE(book.Reported("   Calcul des stations\n\n"));
    EXPECT_LT(std::hypot(free.m_dXst - (*l93)[0].x(), free.m_dYst - (*l93)[0].y()), 1e-3);
    EXPECT_NEAR(free.m_dZst, 120.0 - 1.8, 1e-3);
    EXPECT_EQ(known.m_dZst, 7);
    EXPECT_TRUE(book.Said("Coordonnées connues station S2 hors tolérances: X "));
    EXPECT_TRUE(book.Said("Coordonnées connues station S2 hors tolérances: Z 7.000<>130.000"));
    EXPECT_EQ(plain.m_dXst, 1);
    // The lean moves the mark by 2.0 x sin(0.01), about 2 cm to the east, twenty times what is
    // allowed here, so a correction left out would show.
    EXPECT_NEAR(tilted.m_dXst, (*l93)[2].x() + 2.0 * std::sin(0.01), 1e-3);
    EXPECT_NEAR(tilted.m_dYst, (*l93)[2].y(), 1e-3);
    EXPECT_NEAR(tilted.m_dZst, 98.25 - 2.0 * (1 - std::cos(0.01)) - 2.0, 1e-4);
}

TEST(CalculProjectionGeodesique, GeoidGridTakesUndulationAndDocumentOffset) {
    if (!std::filesystem::exists(kGdalTranslate))
        GTEST_SKIP() << "gdal_translate (gdal-bin) is not installed";
    GnssBook book;
    // A geoid of 44.5 m over the whole site, 1 degree cells.
    std::ofstream(book.etc.Path() / "g.asc")
        << "ncols 3\nnrows 3\nxllcorner 0.5\nyllcorner 47.5\ncellsize 1\n"
           "44500 44500 44500\n44500 44500 44500\n44500 44500 44500\n";
    // The grid holds whole numbers, and the scale of 0.001 turns 44500 into 44.5 m.
    const std::string cmd = std::string(kGdalTranslate) + " -q -of BYN -ot Int32 -a_scale 0.001 '" +
                            (book.etc.Path() / "g.asc").string() + "' '" +
                            (book.etc.Path() / "g.byn").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    SetDocumentGeoidOffset(0.25);
    CVisee& a = book.Gnss("A", kPlaces[0]);
    a.m_dHp = 2.0;
    // The geoid grid is the third part of the projection field, after the transformation grid,
    // which stays empty; it is given by bare name, as the file was written into the book's etc
    // folder.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "||g.byn!A!0!").Execute(), 1) << book.report;
    // Undulation, document offset and prism height all come off: 120.0 - 44.5 - 0.25 - 2.0 =
    // 73.25.
    EXPECT_NEAR(a.m_dZpt, 120.0 - 44.5 - 0.25 - 2.0, 1e-3);
    EXPECT_TRUE(book.Reported("   Grille géoïde:      g.byn\n"));
}

TEST(CalculProjectionGeodesique, UnreadableGridIsSaidOnceAndLeftOut) {
    GnssBook book;
    CVisee& a = book.Gnss("A", kPlaces[0]);
    CVisee& b = book.Gnss("B", kPlaces[1]);
    // Two sights are listed so that the count below can tell one message for the run from one for
    // each sight.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "||absent.byn!A B!0!").Execute(), 1);
    int said = 0;
    for (const auto& m : book.geodesyMessages.Messages())
        said += m.id == 54517;
    EXPECT_EQ(said, 1);
    // With neither undulation nor prism height to take off, the GNSS height comes through as it
    // is: the run goes on without the grid.
    EXPECT_NEAR(a.m_dZpt, 120.0, 1e-3);
    EXPECT_NEAR(b.m_dZpt, 131.5, 1e-3);
    EXPECT_TRUE(book.Reported("   Grille géoïde:      absent.byn\n"));
}

TEST(CalculProjectionGeodesique, FailedConversionKeepsTheSightAndSaysIt) {
    GnssBook book;
    // The coordinates set below are distinct and not zero, so even a partial write would show.
    CVisee& bad = book.Gnss("P", {100.0, 2.3, 50.0}); // no latitude of the earth
    bad.m_dXpt = 1;
    bad.m_dYpt = 2;
    bad.m_dZpt = 3;
    CStationVavo& s = book.GnssStation("S", {-100.0, 2.3, 50.0});
    s.m_dXst = 4;
    // A position that cannot be converted does not fail the run: the result is still 1 and each
    // failure is told by a message.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "!P!1!").Execute(), 1) << book.report;
    EXPECT_EQ(bad.m_dXpt, 1);
    EXPECT_EQ(bad.m_dYpt, 2);
    EXPECT_EQ(bad.m_dZpt, 3);
    EXPECT_TRUE(std::as_const(bad.m_strAttrib)[3].empty());
    EXPECT_TRUE(book.Said("Erreur de calcul sur le point P"));
    EXPECT_EQ(s.m_dXst, 4);
    EXPECT_TRUE(book.Said("Erreur de calcul sur le point S"));
}

TEST(CalculProjectionGeodesique, MissingStationFieldGivesEverythingBack) {
    GnssBook book;
    CVisee& a = book.Gnss("A", kPlaces[0]);
    a.m_dXpt = 1;
    // The formula ends after the point list, without the field for the stations. It is refused
    // with 7, although the projection and the point could have been used.
    ASSERT_EQ(book.Calcul(14, std::string("!") + kLambert93 + "!A!").Execute(), 7);
    EXPECT_TRUE(book.Said("Projection Géodésique: \n   !Projection|grille transformation|grille géoïde!"));
    EXPECT_EQ(a.m_dXpt, 1);
    EXPECT_EQ(a.m_dZpt, 0);
    EXPECT_TRUE(std::as_const(a.m_strAttrib)[3].empty());
}

// ---- Helmert transformation ----

namespace {
// Four pairs of points, B before and A after the transformation, with P and Q to be moved. It
// needs neither cs2cs nor a projection, since the computation works on plane coordinates.
struct HelmertBook : GnssBook {
    std::vector<Eigen::Vector2d> before{{1000, 2000}, {1400, 2100}, {1150, 2500}, {900, 2350}};
    // Pivot, shift, turn in gon and scale. The scale adds 0.4 mm per metre, about 13 cm between P
    // and Q, so results with and without it cannot be confused.
    LocalFrame frame{{1000, 2000}, {-312.5, 77.25}, 12.3456, 1.0004};
    std::vector<Eigen::Vector2d> after;
    HelmertBook() {
        for (std::size_t i = 0; i < before.size(); ++i) {
            // A few millimetres of noise so that the fit is a real least squares.
            const Eigen::Vector2d noise(0.003 * ((i % 2) ? 1 : -1), 0.002 * (i == 2 ? 1 : -1));
            after.push_back(frame(before[i]) + noise);
            Known("B" + std::to_string(i), before[i].x(), before[i].y());
            Known("A" + std::to_string(i), after.back().x(), after.back().y());
        }
        // Known sets the flag that holds a point in place; P and Q have it cleared so that they
        // can move.
        Known("P", 1100, 2200).m_nFlags = 0;
        Known("Q", 1300, 2450).m_nFlags = 0;
    }
    // Each point before is followed by the same point after: the list is read two by two.
    std::string Pairs() const { return "B0 A0 B1 A1 B2 A2 B3 A3"; }
};
} // namespace

TEST(CalculHelmert, FitEqualsLeastSquaresAndKnownSightsStay) {
    HelmertBook book;
    const SimilarityFit expected(book.before, book.after);
    // The first formula has no scale field at all and the second asks for the scale with 1; both
    // have to give the same scaled fit.
    for (const char* scale : {"!", "!1!"}) {
        SCOPED_TRACE(scale);
        // The first round has moved both points, so they are put back before the second.
        book.Point("P").m_dXpt = 1100, book.Point("P").m_dYpt = 2200;
        book.Point("Q").m_dXpt = 1300, book.Point("Q").m_dYpt = 2450;
        // B0 is listed among the points to move although it is known in plan, to show that the
        // flag prevails over the list.
        ASSERT_EQ(book.Calcul(15, "!" + book.Pairs() + "!P Q B0" + scale).Execute(), 1) << book.report;
        EXPECT_LT(Distance(book.Point("P"), expected({1100, 2200})), 1e-4);
        EXPECT_LT(Distance(book.Point("Q"), expected({1300, 2450})), 1e-4);
        EXPECT_EQ(book.Point("B0").m_dXpt, 1000); // known in plan
    }
    EXPECT_TRUE(book.Reported("\nTransformation de HELMERT\n"));
}

TEST(CalculHelmert, RotationOnlyKeepsTheFitsTurnWithoutItsScale) {
    HelmertBook book;
    const SimilarityFit fit(book.before, book.after);
    ASSERT_EQ(book.Calcul(15, "!" + book.Pairs() + "!P Q!0!").Execute(), 1) << book.report;
    // The moved points keep their distance; the scaled fit would stretch it.
    const double d = std::hypot(book.Point("P").m_dXpt - book.Point("Q").m_dXpt,
                                book.Point("P").m_dYpt - book.Point("Q").m_dYpt);
    // P and Q are about 320.156 m apart; the fitted scale would add about 0.128 m, far more than
    // the difference allowed.
    EXPECT_NEAR(d, std::hypot(200.0, 250.0), 1e-6);
    // Turned as the fit turns.
    const Eigen::Vector2d dp = fit({1300, 2450}) - fit({1100, 2200});
    EXPECT_NEAR(std::atan2(book.Point("Q").m_dYpt - book.Point("P").m_dYpt,
                           book.Point("Q").m_dXpt - book.Point("P").m_dXpt),
                std::atan2(dp.y(), dp.x()), 1e-6);
}

TEST(CalculHelmert, WithoutScaleTheReportIsOfTheTransformationApplied) {
    HelmertBook book;
    ASSERT_EQ(book.Calcul(15, "!" + book.Pairs() + "!P!0!").Execute(), 1) << book.report;
    // The rotation and translation that fit best, worked out here: centroids,
    // and the angle of the summed cross and dot products.
    Eigen::Vector2d cs = Eigen::Vector2d::Zero(), ct = Eigen::Vector2d::Zero();
    for (std::size_t i = 0; i < book.before.size(); ++i)
        cs += book.before[i], ct += book.after[i];
    // The best translation takes one centroid to the other, so the angle can be found from the
    // points reduced to their centroids.
    cs /= static_cast<double>(book.before.size());
    ct /= static_cast<double>(book.after.size());
    double dot = 0, cross = 0;
    for (std::size_t i = 0; i < book.before.size(); ++i) {
        const Eigen::Vector2d d = book.before[i] - cs, D = book.after[i] - ct;
        dot += D.x() * d.x() + D.y() * d.y();
        // Positive for a clockwise turn, the sense of LocalFrame; with the terms swapped the angle
        // would change sign.
        cross += D.x() * d.y() - D.y() * d.x();
    }
    const double angle = std::atan2(cross, dot), c = std::cos(angle), sn = std::sin(angle);
    // Turns about the centroid before and adds the centroid after, so cs itself goes exactly to
    // ct.
    auto rigid = [&](const Eigen::Vector2d& p) {
        const Eigen::Vector2d d = p - cs;
        return Eigen::Vector2d(ct.x() + c * d.x() + sn * d.y(), ct.y() - sn * d.x() + c * d.y());
    };
    EXPECT_LT(Distance(book.Point("P"), rigid({1100, 2200})), 1e-6) << "the sight is moved so";
    double squares = 0;
    for (std::size_t i = 0; i < book.before.size(); ++i) {
        const double left = (rigid(book.before[i]) - book.after[i]).norm();
        squares += left * left;
        // "x y => X Y : ecart d", the residual the applied transformation leaves.
        const std::string head =
            platform::text::Format("    %.3lf %.3lf => %.3lf %.3lf : ecart ", book.before[i].x(),
                                   book.before[i].y(), book.after[i].x(), book.after[i].y());
        const std::size_t at = book.report.find(head);
        ASSERT_NE(at, std::string::npos) << head << "\n" << book.report;
        // The report gives three decimals, so up to 0.0005 is rounding; the rest is a small
        // margin.
        EXPECT_NEAR(std::stod(book.report.substr(at + head.size())), left, 0.0006) << head;
    }
    // The scaled fit would report about 0.4 mm/m here, so zero shows that the report follows the
    // transformation applied.
    EXPECT_TRUE(book.Reported("    altération linéaire:         0.000 mm/m\n"));
    const std::string rms = "    EMQ:                         ";
    const std::size_t at = book.report.find(rms);
    ASSERT_NE(at, std::string::npos) << book.report;
    // The sum of squares is divided by the number of points, 4, not by the number of redundant
    // equations.
    EXPECT_NEAR(std::stod(book.report.substr(at + rms.size())),
                std::sqrt(squares / static_cast<double>(book.before.size())), 0.0006);
}

TEST(CalculHelmert, PairsTwoByTwoAndOddListsRefused) {
    HelmertBook book;
    // One pair: a translation.
    ASSERT_EQ(book.Calcul(15, "!B1 A1!P!1!").Execute(), 1) << book.report;
    EXPECT_NEAR(book.Point("P").m_dXpt, 1100 + book.after[1].x() - 1400, 1e-9);
    EXPECT_NEAR(book.Point("P").m_dYpt, 2200 + book.after[1].y() - 2100, 1e-9);
    // Kept to check that the refused formula below leaves Q where it was.
    const double x = book.Point("Q").m_dXpt;
    // Emptied so that the message looked for can come only from the second run.
    book.messages.clear();
    // Three names cannot be paired, and the list is refused as a whole: the good first pair is not
    // used alone.
    EXPECT_EQ(book.Calcul(15, "!B1 A1 B2!Q!1!").Execute(), 7);
    EXPECT_TRUE(
        book.Said("Transformation Helmert: Un point de référence doit être défini par ses coordonnées "
                  "avant et après transformation"));
    EXPECT_EQ(book.Point("Q").m_dXpt, x);
}

TEST(CalculHelmert, ASightListedTwiceMovesOnce) {
    HelmertBook book;
    const SimilarityFit expected(book.before, book.after);
    ASSERT_EQ(book.Calcul(15, "!" + book.Pairs() + "!P P!1!").Execute(), 1);
    // A second move would carry P some 300 m further, so the fit matches only if the repeated name
    // is taken once.
    EXPECT_LT(Distance(book.Point("P"), expected({1100, 2200})), 1e-4);
}

// ---- GNSS calibration ----

namespace {
// Three reference points known in the local frame, three to compute.
struct CalibrationBook : GnssBook {
    // The plane positions by cs2cs, in the order of kPlaces; empty when cs2cs failed.
    std::vector<Eigen::Vector2d> l93;
    LocalFrame frame;
    // A constructor cannot use ASSERT to stop the test, so a failure is kept here and each test
    // has to check it before asking for Local or a point.
    bool ready = false;
    explicit CalibrationBook(double scale = 1.0, bool heights = false) {
        frame.scale = scale;
        const auto peer = Cs2csLambert93(kPlaces);
        if (!peer) return;
        l93 = *peer;
        ready = true;
        for (int i = 0; i < 3; ++i) {
            // Known in plan always, in height only on request. The height below is stored in both
            // cases, but it counts as known only with the flag.
            CVisee& r = Gnss("R" + std::to_string(i), kPlaces[size_t(i)],
                             CVisee::kKnownXY | (heights ? std::uint32_t{CVisee::kKnownZ} : 0u));
            const Eigen::Vector2d p = frame(l93[size_t(i)]);
            r.m_dXpt = p.x();
            r.m_dYpt = p.y();
            // The offsets in the height below are -5, 0 and +5 mm for the three points: they
            // cancel out and leave a mean of 1.5 m.
            r.m_dHp = 2.0;
            // Local heights 1.5 m above the GNSS ones, and a spread of 1 cm.
            r.m_dZpt = kPlaces[size_t(i)].h - 2.0 + 1.5 + 0.005 * (i - 1);
        }
        for (int i = 3; i < 6; ++i)
            Gnss("P" + std::to_string(i), kPlaces[size_t(i)]).m_dHp = 1.8;
    }
    // Where place i should land: the cs2cs position carried into the site's frame without the code
    // under test.
    Eigen::Vector2d Local(int i) const { return frame(l93[size_t(i)]); }
};
} // namespace

TEST(CalculCalibrationGPS, FromPointsListedSightsLandInTheLocalFrame) {
    REQUIRE_CS2CS();
    CalibrationBook book;
    ASSERT_TRUE(book.ready);
    // The fields of type 16 are the references, the projection, the points to compute, the scale
    // and the stations; here the scale is wanted and the stations are not.
    ASSERT_EQ(book.Calcul(16, std::string("!R0 R1 R2!") + kLambert93 + "!P3 P4 P5!1!0!").Execute(), 1)
        << book.report;
    EXPECT_TRUE(book.Reported("\nCalcul de calibration GPS\n==========================\n"
                              "Projection:         RGF93 - Lambert 93\nGrille géodésique:  \n"
                              "Grille géoïde:      \n\nPoints de références:\n"));
    EXPECT_EQ(book.Count("Xcalc="), 3);
    // No height lines, because the record does not have the altimetry flag.
    EXPECT_EQ(book.Count("Zcalc="), 0);
    EXPECT_TRUE(book.Reported("Liste des points calculés: P3 P4 P5\n\n"));
    for (int i = 3; i < 6; ++i) {
        const CVisee& p = book.Point("P" + std::to_string(i));
        EXPECT_LT(Distance(p, book.Local(i)), 1e-3) << i;
        // Without the altimetry option the heights are the GNSS ones.
        EXPECT_NEAR(p.m_dZpt, kPlaces[size_t(i)].h - 1.8, 1e-3) << i;
    }
    // The references are known: compared only, and within tolerance.
    EXPECT_FALSE(book.Said("hors tolérances"));
}

TEST(CalculCalibrationGPS, WithAltimetryTheHeightsShiftByTheMeanDifference) {
    REQUIRE_CS2CS();
    CalibrationBook book(1.0, true);
    ASSERT_TRUE(book.ready);
    ASSERT_EQ(
        book.Calcul(16, std::string("!R0 R1 R2!") + kLambert93 + "!P3 P4 P5!1!0!", CCalculVavo::kAltimetrie)
            .Execute(),
        1)
        << book.report;
    EXPECT_EQ(book.Count("Zcalc="), 3);
    // The mean of 1.495, 1.500 and 1.505, one difference for each reference.
    EXPECT_TRUE(book.Reported("  Calibration en Z: 1.500\n\n"));
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(book.Point("P" + std::to_string(i)).m_dZpt, kPlaces[size_t(i)].h - 1.8 + 1.5, 1e-3) << i;
    // Each reference's height is within 5 mm of the shift: inside the coordinate tolerance.
    EXPECT_FALSE(book.Said("hors tolérances: Z"));
}

TEST(CalculCalibrationGPS, EmptyScaleFieldDropsTheScale) {
    REQUIRE_CS2CS();
    CalibrationBook book(1.0005);
    ASSERT_TRUE(book.ready);
    ASSERT_EQ(book.Calcul(16, std::string("!R0 R1 R2!") + kLambert93 + "!P3 P4!!0!").Execute(), 1)
        << book.report;
    const double d = std::hypot(book.Point("P3").m_dXpt - book.Point("P4").m_dXpt,
                                book.Point("P3").m_dYpt - book.Point("P4").m_dYpt);
    // P3 and P4 are about a kilometre apart, so the frame's scale of 1.0005 would lengthen the
    // line by about half a metre. The length has to stay that of Lambert 93.
    EXPECT_NEAR(d, (book.l93[3] - book.l93[4]).norm(), 1e-3);
    // Guards the check above: it shows that the scaled length really differs here, so the two
    // cannot both be matched.
    EXPECT_GT(std::fabs(d - (book.Local(3) - book.Local(4)).norm()), 0.1);
}

TEST(CalculCalibrationGPS, OneReferenceGivesATranslation) {
    REQUIRE_CS2CS();
    CalibrationBook book;
    ASSERT_TRUE(book.ready);
    ASSERT_EQ(book.Calcul(16, std::string("!R1!") + kLambert93 + "!P3!1!0!").Execute(), 1) << book.report;
    // A single point says nothing about a turn, so P3 takes the shift of R1 alone. The result is
    // therefore not Local(3), which has the frame's small turn in it.
    EXPECT_LT(Distance(book.Point("P3"), book.l93[3] - book.l93[1] + book.Local(1)), 1e-3);
}

TEST(CalculCalibrationGPS, FromAStationAndEveryGnssStationWhenAsked) {
    REQUIRE_CS2CS();
    CalibrationBook book;
    ASSERT_TRUE(book.ready);
    // A station as reference needs the flag for plan and a GNSS position as well.
    CStationVavo& r = book.GnssStation("S0", kPlaces[0], CStationVavo::kKnownXY);
    r.m_dXst = book.Local(0).x();
    r.m_dYst = book.Local(0).y();
    r.m_dHt = 1.5;
    CStationVavo& other = book.GnssStation("S5", kPlaces[5]);
    other.m_dHt = 1.6;
    // The blanks around S0 do not keep the station from being found; the last field, 1, has the
    // other GNSS stations computed too, which moves S5.
    ASSERT_EQ(book.Calcul(16, std::string("! S0 !") + kLambert93 + "!P3!1!1!").Execute(), 1) << book.report;
    EXPECT_TRUE(book.Reported("Station de référence: S0\n  Coordonnées calculées: X="));
    EXPECT_TRUE(book.Reported(
        platform::text::Format("  Coordonnées connues:   X=%.3lf Y=%.3lf\n", r.m_dXst, r.m_dYst)));
    // One station: a translation onto it.
    const Eigen::Vector2d shift = book.Local(0) - book.l93[0];
    // A rotation is not determined by one station, so the expected place is the Lambert 93 one
    // plus the shift of S0.
    EXPECT_LT(Distance(book.Point("P3"), book.l93[3] + shift), 1e-3);
    EXPECT_LT(std::hypot(other.m_dXst - (book.l93[5] + shift).x(), other.m_dYst - (book.l93[5] + shift).y()),
              1e-3);
    // Without the altimetry flag no vertical shift is added: the height is the GNSS one less the
    // antenna height.
    EXPECT_NEAR(other.m_dZst, kPlaces[5].h - 1.6, 1e-3);
    // The reference is its own ground height, not its antenna's.
    EXPECT_NEAR(r.m_dZst, kPlaces[0].h - 1.5, 1e-3);
    EXPECT_EQ(r.m_dXst, book.Local(0).x());
}

TEST(CalculCalibrationGPS, StationKnownInHeightOnlyIsRefusedAndKeepsItsPosition) {
    GnssBook book;
    // Known in height but not in plan: there is then no pair to start the transformation from.
    CStationVavo& r = book.GnssStation("S0", kPlaces[0], CStationVavo::kKnownZ);
    r.m_dXst = 11;
    r.m_dYst = 22;
    r.m_dZst = 33;
    book.Gnss("P", kPlaces[1]);
    // Refused with 7 before anything is written: the station keeps its three values and P stays at
    // 0.
    EXPECT_EQ(book.Calcul(16, std::string("!S0!") + kLambert93 + "!P!1!0!").Execute(), 7);
    EXPECT_TRUE(
        book.Said("Impossible d'initialiser la transformation de Helmert, vous devez indiquer au moins un "
                  "point de référence connu en coordonnées X et Y et latitude longitude"));
    EXPECT_EQ(r.m_dXst, 11);
    EXPECT_EQ(r.m_dYst, 22);
    EXPECT_EQ(r.m_dZst, 33);
    EXPECT_EQ(book.Point("P").m_dXpt, 0);
}

TEST(CalculCalibrationGPS, StationWithoutGnssPositionIsReadAsAPointList) {
    GnssBook book;
    book.Station("R", 5, 5, CStationVavo::kKnownXY); // no GNSS position
    // The point shares the name R with the station above, so the same text can be read as either;
    // the report shows that the point list was used.
    CVisee& point = book.Gnss("R", kPlaces[0], CVisee::kKnownXY);
    point.m_dXpt = 1000;
    point.m_dYpt = 2000;
    // At the same place as the reference, so a translation has to bring it exactly onto 1000,
    // 2000, with no need of cs2cs.
    CVisee& p = book.Gnss("P", kPlaces[0]);
    ASSERT_EQ(book.Calcul(16, std::string("!R!") + kLambert93 + "!P!1!0!").Execute(), 1) << book.report;
    EXPECT_TRUE(book.Reported("Points de références:\n  R: Xcalc="));
    EXPECT_NEAR(p.m_dXpt, 1000, 1e-6);
    EXPECT_NEAR(p.m_dYpt, 2000, 1e-6);
}

TEST(ApplyGnssCalibration, KnownCoordinatesComparedAndTheAnswerUnused) {
    GnssBook book;
    // Every OK/Cancel box is answered with Cancel, which would stop the run at K if the answer
    // were heeded.
    book.answer = kIdCancel;
    // Neither a GNSS position nor a flag: only the missing position can keep it from being moved.
    CVisee& none = book.Known("N", 1, 2);
    none.m_nFlags = 0;
    CVisee& plan = book.Gnss("K", kPlaces[0], CVisee::kKnownXY);
    plan.m_dXpt = 3;
    plan.m_dYpt = 4;
    plan.m_dHp = 2;
    CVisee& after = book.Gnss("A", kPlaces[1]);
    CHelmert empty; // no pair: conversions copy their input
    CAssociationEllipseProjection system;
    {
        CTableParametresProjection table;
        ASSERT_TRUE(LoadCurrentTable(table));
        // Assigned to a variable outside the block, since the table goes at its end. An index out
        // of range makes at() throw instead of reading beyond the list.
        system = table.m_Systemes.at(size_t(table.FindSysteme(kLambert93)));
        // Has to succeed before the first conversion, which goes from WGS84 to the system.
        ASSERT_TRUE(LoadTransformationSysteme(system, system.m_Transformation));
    }
    double x = 0, y = 0, h = 0;
    // The same conversion done directly, longitude first and in radians; as the empty Helmert
    // changes nothing, x and y are what the message has to show.
    ASSERT_TRUE(
        system.GeographiqueWGS84ToPlanaire(kPlaces[0].lon * kDeg, kPlaces[0].lat * kDeg, 120, x, y, h));
    // Called directly, without a formula: 0.5 is the vertical shift and the empty list means no
    // stations.
    ApplyGnssCalibration(book, empty, 0.5, {&none, &plan, &after}, {}, system);
    EXPECT_EQ(none.m_dXpt, 1);
    EXPECT_EQ(none.m_dZpt, 0);
    EXPECT_EQ(plan.m_dXpt, 3);
    EXPECT_NEAR(plan.m_dZpt, 120 - 2 + 0.5, 1e-3);
    EXPECT_TRUE(book.Said(platform::text::Format(
        "Coordonnées connues point K hors tolérances: X 3.000<>%.3lf Y 4.000<>%.3lf\n", x, y)));
    // Cancel in the first box does not stop the rest.
    EXPECT_NEAR(after.m_dZpt, 131.5 + 0.5, 1e-3);
    // Eastings around the site are near 652000, so this shows that A received plane coordinates
    // after the refused box.
    EXPECT_GT(after.m_dXpt, 600000);
}

// ---- bad inputs ----

TEST(CalculGnssRecords, MissingFieldsAndUnknownSystemsAreRefusedWithNothingWritten) {
    const std::string l93 = kLambert93;
    const std::string calibration = "calibration gps: \n   !points de référence!Projection!visées à calculer!"
                                    "facteur échelle!calcul des stations!";
    const std::string projection = "Projection Géodésique: \n   !Projection|grille transformation|grille "
                                   "géoïde!visées à calculer!stations à calculer!";
    const std::string helmert =
        "Transformation Helmert: \n   !(x1,Y1)(x1b, y1b)...(xi,yi)(xib, yib)...!visées à "
        "transformer!";
    // The message is searched for as a part, so it may be shorter than the text shown.
    struct Case {
        int type;
        std::string formula, message;
    };
    // In type 14 the system's name stands alone or is followed by both grid fields. With a single
    // bar the whole text is taken as the name, so the bar comes back in the message; in type 16
    // the grille case shows the same.
    const std::vector<Case> cases = {
        {16, "!", calibration},
        {16, "!R0 R1!", calibration},
        {16, "!R0 R1!" + l93 + "!", calibration},
        {16, "!R0 R1!" + l93 + "!P!1!", calibration},
        {16, "!R0 R1!Nulle part!P!1!0!", "Le système de projection Nulle part n'existe pas"},
        {16, "!R0 R1!" + l93 + "|grille!P!1!0!", "Le système de projection " + l93 + "|grille n'existe pas"},
        {14, "!", projection},
        {14, "!" + l93 + "!", projection},
        {14, "!Nulle part||!P!0!", "Le système de projection Nulle part|| n'existe pas"},
        {14, "!" + l93 + "|g!P!0!", "Le système de projection " + l93 + "|g n'existe pas"},
        {15, "!", helmert + "facteur échelle!"},
        {15, "!R0 R1!", helmert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // A new book for each case, so no message or coordinate is left over from the one before.
        GnssBook book;
        for (int i = 0; i < 2; ++i) {
            // Both references are usable, so a refusal can come only from the formula.
            CVisee& r = book.Gnss("R" + std::to_string(i), kPlaces[size_t(i)], CVisee::kKnownXY);
            r.m_dXpt = 1000 + i, r.m_dYpt = 2000 + i;
        }
        CVisee& p = book.Gnss("P", kPlaces[2]);
        CStationVavo& s = book.GnssStation("S", kPlaces[3]);
        EXPECT_EQ(book.Calcul(c.type, c.formula).Execute(), 7);
        EXPECT_TRUE(book.Said(c.message)) << (book.messages.empty() ? "" : book.messages.back());
        EXPECT_EQ(p.m_dXpt, 0);
        EXPECT_EQ(p.m_dZpt, 0);
        EXPECT_TRUE(std::as_const(p.m_strAttrib)[3].empty());
        EXPECT_EQ(s.m_dXst, 0);
        // Set to 1000 + 1 above: the references too are left as they were.
        EXPECT_EQ(book.Point("R1").m_dXpt, 1001);
    }
}

TEST(CalculGnssRecords, SystemWhoseEllipsoidTheTableLacksIsRefused) {
    GnssBook book;
    {
        CTableParametresProjection table;
        table.GenerateBuiltin(kRegionFrance);
        // The system is still in the table, but its ellipsoid goes by a name that the table does
        // not have.
        table.m_Systemes.at(size_t(table.FindSysteme(kLambert93))).m_Ellipse.m_strNom = "Inconnu";
        // Written to the configuration file because the computation loads its own table from
        // there; changing this local one would have no effect.
        ASSERT_TRUE(table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeStore));
    }
    CVisee& p = book.Gnss("P", kPlaces[0]);
    CVisee& r = book.Gnss("R", kPlaces[1], CVisee::kKnownXY);
    for (const std::string& formula :
         {std::string("!") + kLambert93 + "!P!0!", std::string("!R!") + kLambert93 + "!P!1!0!"}) {
        SCOPED_TRACE(formula);
        // Without this the second formula could pass on the message of the first, since both
        // expect the same text.
        book.messages.clear();
        // Only the calibration formula starts with the reference R, so its beginning tells type 16
        // from type 14.
        EXPECT_EQ(book.Calcul(formula.find("!R!") == 0 ? 16 : 14, formula).Execute(), 7);
        EXPECT_TRUE(book.Said(std::string("Le système de projection ") + kLambert93 + " n'existe pas"));
        EXPECT_EQ(p.m_dXpt, 0);
    }
    EXPECT_EQ(r.m_dXpt, 0);
}
