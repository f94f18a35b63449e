#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/EpsgConversion.h"
#include "geodesy/GeodesicRoutines.h"
#include "geodesy/XMath.h"
#include "settings/SettingsStore.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>

using namespace geotest;

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kEarth = 6378137.0;

struct SystemFixture : ::testing::Test {
    EtcFolder etc;
    MessageCapture messages;
    void TearDown() override { SetDocumentGeoidOffset(0); }

    // A system of the built-in table with the transformation of its ellipsoid.
    static CAssociationEllipseProjection TableSystem(const std::string& name) {
        CTableParametresProjection t;
        t.GenerateBuiltin(31);
        CAssociationEllipseProjection s = t.m_Systemes.at(size_t(t.FindSysteme(name)));
        s.m_Transformation = *t.FindTransformation(s.m_Ellipse.m_strNom);
        return s;
    }
    // A constant geoid of 50.0 m over metropolitan France, 1 degree nodes.
    void WriteFlatGeoid(const std::string& name) {
        std::vector<std::int16_t> values(17 * 13, 5000);
        GeoV2(40, 52, -6, 10, 1, 1, 0, 100, values).Save(etc.Path() / name);
    }
};

struct Point {
    double lon, lat; // degrees
};

std::vector<Point> RandomPoints(int n, double lonMin, double lonMax, double latMin, double latMax,
                                unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> lon(lonMin, lonMax), lat(latMin, latMax);
    std::vector<Point> pts(static_cast<size_t>(n));
    for (auto& p : pts)
        p = {lon(rng), lat(rng)};
    return pts;
}

// cs2cs between EPSG 4326 (latitude first) and a plane system.
std::optional<std::vector<std::pair<double, double>>> Cs2cs(const std::string& from, const std::string& to,
                                                            const std::string& input, size_t n) {
    auto out = RunWithInput(std::string(kCs2cs) + " -f %.10f " + from + " " + to, input);
    if (!out) return std::nullopt;
    std::istringstream in(*out);
    std::vector<std::pair<double, double>> r;
    double a, b, c;
    while (in >> a >> b >> c)
        r.emplace_back(a, b);
    if (r.size() != n) return std::nullopt;
    return r;
}
} // namespace

TEST_F(SystemFixture, OwnChainAgreesWithProjAcrossFrance) {
    if (!std::filesystem::exists(kCs2cs)) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    struct Case {
        const char* system;
        int epsg;
        double latMin, latMax;
    };
    std::vector<Case> cases = {{"RGF93 - Lambert 93", 2154, 41.3, 51.1}};
    for (int k = 42; k <= 50; ++k)
        cases.push_back({nullptr, 3900 + k, k - 1.0, k + 1.0});
    std::vector<std::string> names;
    for (int k = 42; k <= 50; ++k)
        names.push_back("RGF93 - CC" + std::to_string(k));
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::string name = cases[c].system ? cases[c].system : names[c - 1];
        SCOPED_TRACE(name);
        const CAssociationEllipseProjection s = TableSystem(name);
        const auto pts = RandomPoints(2000, -5.0, 9.5, cases[c].latMin, cases[c].latMax, unsigned(c + 1));
        std::ostringstream in;
        in.precision(12);
        for (const auto& p : pts)
            in << p.lat << ' ' << p.lon << '\n';
        const std::string code = "EPSG:" + std::to_string(cases[c].epsg);
        auto proj = Cs2cs("EPSG:4326", code, in.str(), pts.size());
        ASSERT_TRUE(proj) << "cs2cs failed";

        double worstForward = 0, worstInverse = 0;
        std::ostringstream back;
        back.precision(12);
        for (size_t i = 0; i < pts.size(); ++i) {
            double x, y, h;
            ASSERT_TRUE(GeographiqueToPlanaire(pts[i].lon * kDeg, pts[i].lat * kDeg, 100.0, s.m_Ellipse,
                                               s.m_Projection, s.m_Transformation, nullptr, nullptr, x, y,
                                               h));
            worstForward = std::max(worstForward, std::hypot(x - (*proj)[i].first, y - (*proj)[i].second));
            EXPECT_NEAR(h, 100.0, 1e-3);
            double lam, phi, hh;
            ASSERT_TRUE(PlanaireToGeographique((*proj)[i].first, (*proj)[i].second, 100.0, s.m_Ellipse,
                                               s.m_Projection, s.m_Transformation, nullptr, nullptr, lam, phi,
                                               hh));
            worstInverse =
                std::max(worstInverse, kEarth * std::hypot((lam / kDeg - pts[i].lon) * kDeg * std::cos(phi),
                                                           (phi / kDeg - pts[i].lat) * kDeg));
            back << (*proj)[i].first << ' ' << (*proj)[i].second << '\n';
        }
        EXPECT_LT(worstForward, 1e-3);
        EXPECT_LT(worstInverse, 1e-3);
        // And PROJ's own inverse of the same plane points lands where ours does.
        auto geo = Cs2cs(code, "EPSG:4326", back.str(), pts.size());
        ASSERT_TRUE(geo);
        double worst = 0;
        for (size_t i = 0; i < pts.size(); ++i) {
            double lam, phi, hh;
            ASSERT_TRUE(PlanaireToGeographique((*proj)[i].first, (*proj)[i].second, 0, s.m_Ellipse,
                                               s.m_Projection, s.m_Transformation, nullptr, nullptr, lam, phi,
                                               hh));
            worst =
                std::max(worst, kEarth * std::hypot((lam / kDeg - (*geo)[i].second) * kDeg * std::cos(phi),
                                                    (phi / kDeg - (*geo)[i].first) * kDeg));
        }
        EXPECT_LT(worst, 1e-3);
    }
}

TEST_F(SystemFixture, TransverseMercatorAgreesWithProj) {
    if (!std::filesystem::exists(kCs2cs)) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    const CAssociationEllipseProjection s = TableSystem("WGS84 - Mercator31");
    const auto pts = RandomPoints(1000, 0.0, 6.0, 41.0, 51.5, 99);
    std::ostringstream in;
    in.precision(12);
    for (const auto& p : pts)
        in << p.lat << ' ' << p.lon << '\n';
    auto proj = Cs2cs("EPSG:4326", "EPSG:32631", in.str(), pts.size());
    ASSERT_TRUE(proj);
    for (size_t i = 0; i < pts.size(); ++i) {
        double x, y, h;
        ASSERT_TRUE(GeographiqueToPlanaire(pts[i].lon * kDeg, pts[i].lat * kDeg, 0, s.m_Ellipse,
                                           s.m_Projection, s.m_Transformation, nullptr, nullptr, x, y, h));
        ASSERT_LT(std::hypot(x - (*proj)[i].first, y - (*proj)[i].second), 1e-3) << i;
    }
}

namespace {
struct Place {
    double lat, lon, h; // degrees, metres above WGS84
};

// The triples a PROJ command gives back for lines of three numbers.
std::optional<std::vector<XCoord>> ProjTriples(const std::string& command, const std::vector<XCoord>& input) {
    std::ostringstream in;
    in.precision(15);
    for (const XCoord& p : input)
        in << p.x << ' ' << p.y << ' ' << p.z << " 0\n"; // cct reads a time after the height
    auto out = RunWithInput(command, in.str());
    if (!out) return std::nullopt;
    std::vector<XCoord> r;
    std::istringstream lines(*out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        double a, b, c;
        if (fields >> a >> b >> c) r.emplace_back(a, b, c);
    }
    if (r.size() != input.size()) return std::nullopt;
    return r;
}

// PROJ's pipeline of an EPSG operation with the height carried through its
// datum shift (the 2D operation keeps the height aside).
std::optional<std::string> Pipeline3d(int operation) {
    auto text = RunWithInput(
        "/usr/bin/projinfo -k operation EPSG:" + std::to_string(operation) + " -o PROJ -q --single-line", "");
    if (!text || text->find("+proj=pipeline") == std::string::npos) return std::nullopt;
    std::string s = text->substr(0, text->find('\n'));
    for (const char* step : {"+step +proj=push +v_3 ", "+step +proj=pop +v_3 "})
        if (size_t at = s.find(step); at != std::string::npos) s.erase(at, std::strlen(step));
    return s;
}
} // namespace

// Every system of the table that PROJ can check, at heights up to 4,000 m:
// the datum shift runs through geocentric coordinates with the height, ours
// as PROJ's, in plan and height, both ways.
TEST_F(SystemFixture, DatumShiftsCarryTheHeightAsProjDoes) {
    for (const char* tool : {kCs2cs, "/usr/bin/cct", "/usr/bin/projinfo"})
        if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " (package proj-bin) is not installed";
    const std::string cs2cs = std::string(kCs2cs) + " -f %.10f ";
    struct Case {
        const char* system;
        // PROJ's side: cs2cs arguments, from WGS84 with latitude first; or,
        // for a system whose operation PROJ does not choose from WGS84, the
        // EPSG code of that operation (run by cct) before RGAF09's projection.
        std::string peer;
        int operation;
        std::vector<Place> places;
    };
    // The EPSG systems convert through GDAL: their altitude is the WGS84 height
    // less the geoid (none here), as cs2cs gives it between 2D systems. The
    // own chain gives the height on its own ellipsoid, as cs2cs --3d does.
    const std::string ed50 = "--3d +proj=longlat +datum=WGS84 +to +proj=utm +zone=31 +ellps=intl "
                             "+towgs84=-84,-97,-117 +units=m";
    // The RGAF09 systems take the WGS84 position as one of RRAF 1991 and apply
    // the table's seven parameters: the operations "RRAF 1991 to RGAF09" of
    // Martinique (5494), Guadeloupe (5495) and Saint-Martin (5496). PROJ from
    // WGS84 itself takes RGAF09 as WGS84 (a null shift, 1 m), 0.67 m away.
    const Case cases[] = {
        {"NTF - Lambert I",
         "EPSG:4326 EPSG:27561",
         0,
         {{50.63, 3.06, 0}, {49.44, 1.10, 2500}, {48.58, 7.75, 4000}}},
        {"NTF - Lambert II",
         "EPSG:4326 EPSG:27562",
         0,
         {{48.85, 2.35, 0}, {45.83, 6.86, 4000}, {46.5, 2.0, 3000}}},
        {"NTF - Lambert III",
         "EPSG:4326 EPSG:27563",
         0,
         {{43.6, 1.44, 150}, {42.8, 0.1, 3000}, {43.7, 7.27, 4000}}},
        {"NTF - Lambert II étendu",
         "EPSG:4326 EPSG:27572",
         0,
         {{48.85, 2.35, 0}, {50.95, 1.85, 100}, {43.3, 5.37, 0}, {42.55, 3.05, 2800}, {45.83, 6.86, 4000}}},
        {"NTF - Lambert IV",
         "EPSG:4326 EPSG:27564",
         0,
         {{41.93, 8.74, 0}, {42.3, 9.0, 2700}, {42.7, 9.45, 4000}}},
        {"RGF93 - Lambert 93",
         "EPSG:4326 EPSG:2154",
         0,
         {{48.39, -4.49, 50}, {45.83, 6.86, 4000}, {42.7, 2.9, 2000}}},
        {"RGF93 - CC42", "EPSG:4326 EPSG:3942", 0, {{42.7, 2.9, 0}, {42.3, 9.1, 4000}}},
        {"RGF93 - CC43", "EPSG:4326 EPSG:3943", 0, {{43.3, 5.37, 0}, {42.9, 0.14, 3000}}},
        {"RGF93 - CC44", "EPSG:4326 EPSG:3944", 0, {{44.8, -0.57, 0}, {44.2, 6.9, 3500}}},
        {"RGF93 - CC45", "EPSG:4326 EPSG:3945", 0, {{45.76, 4.84, 200}, {45.19, 5.72, 4000}}},
        {"RGF93 - CC46", "EPSG:4326 EPSG:3946", 0, {{45.92, 6.87, 4000}, {46.5, 2.0, 0}}},
        {"RGF93 - CC47", "EPSG:4326 EPSG:3947", 0, {{47.2, -1.55, 0}, {47.3, 5.04, 2500}}},
        {"RGF93 - CC48", "EPSG:4326 EPSG:3948", 0, {{48.11, -1.68, 0}, {48.58, 7.75, 4000}}},
        {"RGF93 - CC49", "EPSG:4326 EPSG:3949", 0, {{49.44, 1.10, 0}, {49.1, 6.2, 3000}}},
        {"RGF93 - CC50", "EPSG:4326 EPSG:3950", 0, {{50.63, 3.06, 0}, {49.9, 2.3, 4000}}},
        {"Suisse MN95",
         "EPSG:4326 EPSG:2056",
         0,
         {{46.95, 7.44, 600}, {45.98, 7.66, 4000}, {47.37, 8.54, 0}, {46.5, 7.5, 3000}}},
        {"WGS84 - Mercator31", "EPSG:4326 EPSG:32631", 0, {{45.0, 3.0, 0}, {43.0, 1.0, 4000}}},
        {"ED50 - Mercator31", ed50, 0, {{45.0, 3.0, 0}, {42.7, 0.5, 3000}, {48.85, 2.35, 4000}}},
        {"RGAF09 - MARTINIQUE", "", 5494, {{14.6, -61.0, 0}, {14.81, -61.17, 1397}, {14.47, -60.87, 4000}}},
        {"RGAF09 - GUADELOUPE", "", 5495, {{16.24, -61.53, 0}, {16.04, -61.66, 1467}, {16.3, -61.05, 4000}}},
        {"RGAF09 - Saint-Martin", "", 5496, {{18.07, -63.08, 0}, {18.04, -63.05, 4000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        CAssociationEllipseProjection s = TableSystem(c.system);
        const bool own = s.EpsgCode() == 0;
        std::vector<XCoord> input; // as the peer reads it
        for (const Place& p : c.places)
            input.push_back(c.peer.starts_with("EPSG") || c.operation ? XCoord(p.lat, p.lon, p.h)
                                                                      : XCoord(p.lon, p.lat, p.h));
        std::optional<std::vector<XCoord>> peer;
        if (c.operation) {
            const auto op = Pipeline3d(c.operation);
            ASSERT_TRUE(op) << "projinfo knows no operation " << c.operation;
            const auto rgaf09 = ProjTriples("/usr/bin/cct -d 12 " + *op, input);
            ASSERT_TRUE(rgaf09) << "cct failed";
            peer = ProjTriples(cs2cs + "EPSG:5489 EPSG:5490", *rgaf09);
        } else {
            peer = ProjTriples(cs2cs + c.peer, input);
        }
        ASSERT_TRUE(peer) << "the PROJ peer failed";
        for (size_t i = 0; i < c.places.size(); ++i) {
            const Place& p = c.places[i];
            SCOPED_TRACE(testing::Message()
                         << p.lat << ' ' << p.lon << ' ' << p.h << (own ? " own" : " GDAL"));
            const XCoord& e = (*peer)[i];
            double x, y, alt;
            XConversionInfo info;
            ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(p.lon * kDeg, p.lat * kDeg, p.h, x, y, alt, &info));
            EXPECT_EQ(info.viaEpsg, !own);
            EXPECT_LT(std::hypot(x - e.x, y - e.y), 1e-3);
            EXPECT_NEAR(alt, e.z, 1e-3);
            double lam, phi, h;
            ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(e.x, e.y, e.z, lam, phi, h));
            EXPECT_LT(kEarth * std::hypot((lam - p.lon * kDeg) * std::cos(phi), phi - p.lat * kDeg), 1e-3);
            EXPECT_NEAR(h, p.h, 1e-3);
        }
    }
}

// The same through the arrays, whose EPSG conversions run in one GDAL call;
// a site's altitudes above its geoid go back to the WGS84 height they came from.
TEST_F(SystemFixture, EpsgArraysCarryTheHeightAndTheGeoid) {
    WriteFlatGeoid("RAF18b.geo");
    CAssociationEllipseProjection s = TableSystem("NTF - Lambert II");
    ASSERT_TRUE(s.LoadGrilleGeoide("RAF18b.geo"));
    const auto pts = RandomPoints(300, -1.0, 7.0, 44.0, 49.0, 17);
    std::vector<XCoord> batch;
    for (size_t i = 0; i < pts.size(); ++i)
        batch.emplace_back(pts[i].lon * kDeg, pts[i].lat * kDeg, double(i % 5) * 1000.0);
    std::vector<XCoord> plane = batch;
    std::vector<std::uint8_t> ok;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(plane, &ok));
    double moved = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        double x, y, alt, x0, y0, alt0;
        ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(batch[i].x, batch[i].y, batch[i].z, x, y, alt));
        EXPECT_NEAR(plane[i].x, x, 1e-6);
        EXPECT_NEAR(plane[i].y, y, 1e-6);
        EXPECT_NEAR(plane[i].z, batch[i].z - 50.0, 1e-9);
        ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(batch[i].x, batch[i].y, 0, x0, y0, alt0));
        moved = std::max(moved, std::hypot(x - x0, y - y0));
    }
    EXPECT_GT(moved, 0.01); // the height reached the datum shift
    ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(plane, &ok));
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_LT(kEarth *
                      std::hypot((plane[i].x - batch[i].x) * std::cos(batch[i].y), plane[i].y - batch[i].y),
                  1e-4);
        EXPECT_NEAR(plane[i].z, batch[i].z, 1e-6);
    }
}

TEST_F(SystemFixture, Lambert93ConvertsThroughGdalWithItsGeoid) {
    WriteFlatGeoid("RAF18b.geo");
    CAssociationEllipseProjection s("RGF93 - Lambert 93");
    EXPECT_EQ(s.EpsgCode(), 2154);
    ASSERT_NE(s.GetGrilleGeoide(), nullptr);
    EXPECT_EQ(s.GetGrilleTransformation(), nullptr);
    const CAssociationEllipseProjection own = TableSystem("RGF93 - Lambert 93");

    double x, y, alt, ox, oy, oh;
    XConversionInfo info;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(2.35 * kDeg, 48.85 * kDeg, 100.0, x, y, alt, &info));
    EXPECT_TRUE(info.viaEpsg);
    EXPECT_TRUE(info.geoidApplied);
    EXPECT_NEAR(alt, 50.0, 1e-9);
    ASSERT_TRUE(GeographiqueToPlanaire(2.35 * kDeg, 48.85 * kDeg, 100.0, own.m_Ellipse, own.m_Projection,
                                       own.m_Transformation, nullptr, nullptr, ox, oy, oh));
    EXPECT_NEAR(x, ox, 1e-3);
    EXPECT_NEAR(y, oy, 1e-3);

    double lam, phi, h;
    ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(x, y, alt, lam, phi, h, &info));
    EXPECT_NEAR(lam, 2.35 * kDeg, 1e-10);
    EXPECT_NEAR(phi, 48.85 * kDeg, 1e-10);
    EXPECT_NEAR(h, 100.0, 1e-9);

    // Outside the geoid grid: the document's offset only, and the result says so.
    SetDocumentGeoidOffset(0.5);
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(12 * kDeg, 48 * kDeg, 100.0, x, y, alt, &info));
    EXPECT_FALSE(info.geoidApplied);
    EXPECT_TRUE(info.geoidOutside);
    EXPECT_NEAR(alt, 99.5, 1e-9);
    EXPECT_TRUE(messages.HasText("Grille altimétrique invalide"));

    // A whole array outside the grid reports it once, and each point says so.
    messages.Clear();
    std::vector<XCoord> outside(50, XCoord(12 * kDeg, 48 * kDeg, 100.0));
    std::vector<XConversionInfo> infos;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(outside, nullptr, &infos));
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_TRUE(infos[49].geoidOutside);
    EXPECT_NEAR(outside[49].z, 99.5, 1e-9);
}

TEST_F(SystemFixture, ArraysConvertLikeSinglePoints) {
    WriteFlatGeoid("RAF18b.geo");
    struct Case {
        const char* name;
        bool own; // the own chain rather than GDAL
    };
    for (const Case& c : {Case{"RGF93 - Lambert 93", false}, Case{"RGF93 - Lambert 93", true},
                          Case{"NTF - Lambert II étendu", false}, Case{"RGF93 - Mercator31", true}}) {
        SCOPED_TRACE(testing::Message() << c.name << (c.own ? " (own chain)" : ""));
        CAssociationEllipseProjection s(c.name);
        if (c.own) s.m_strEPSG.clear();
        // More points than the chain converts in one block, one of them unusable.
        const auto pts = RandomPoints(600, -4, 8, 43, 50, 5);
        const size_t bad = 300;
        std::vector<XCoord> batch;
        for (const auto& p : pts)
            batch.emplace_back(p.lon * kDeg, p.lat * kDeg, 250.0);
        batch[bad].y = std::numeric_limits<double>::quiet_NaN();
        std::vector<std::uint8_t> ok;
        EXPECT_FALSE(s.GeographiqueWGS84ToPlanaire(batch, &ok));
        EXPECT_EQ(ok[bad], 0);
        EXPECT_TRUE(std::isnan(batch[bad].y)); // left as it was
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i == bad) continue;
            double x, y, alt;
            ASSERT_TRUE(
                s.GeographiqueWGS84ToPlanaire(pts[i].lon * kDeg, pts[i].lat * kDeg, 250.0, x, y, alt));
            EXPECT_EQ(ok[i], 1);
            EXPECT_NEAR(batch[i].x, x, 1e-6);
            EXPECT_NEAR(batch[i].y, y, 1e-6);
            EXPECT_NEAR(batch[i].z, alt, 1e-9);
        }
        EXPECT_FALSE(s.PlanaireToGeographiqueWGS84(batch, &ok));
        EXPECT_EQ(ok[bad], 0);
        for (size_t i = 0; i < pts.size(); ++i) {
            if (i == bad) continue;
            EXPECT_EQ(ok[i], 1);
            EXPECT_NEAR(batch[i].x, pts[i].lon * kDeg, 1e-9);
            EXPECT_NEAR(batch[i].y, pts[i].lat * kDeg, 1e-9);
            EXPECT_NEAR(batch[i].z, 250.0, 1e-3);
        }
    }
}

// Systems on WGS84's datum (a null transformation, no datum-shift grid) skip
// the geocentric trip; they land where it does, to its own rounding.
TEST_F(SystemFixture, NullShiftSystemsLandWhereTheGeocentricTripDoes) {
    const CEllipse wgs84("", 6378137.0, 0.08181919106, false);
    struct Case {
        const char* name;
        double lon, lat; // centre of the test area, degrees
    };
    const Case cases[] = {{"RGF93 - Lambert 93", 2.5, 46.5},
                          {"RGF93 - CC46", 3.0, 46.0},
                          {"WGS84 - Mercator31", 3.0, 46.0},
                          {"GRS80 - RGNC91-93", 166.0, -21.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CAssociationEllipseProjection s = TableSystem(c.name);
        const CTransformationGeodesique& t = s.m_Transformation;
        auto pts = RandomPoints(300, c.lon - 3, c.lon + 3, c.lat - 3, c.lat + 3, 11);
        // Longitudes a turn away and a latitude beyond the pole are folded back by the trip.
        pts.push_back({c.lon + 360.0, c.lat});
        pts.push_back({c.lon - 720.0, c.lat + 1});
        pts.push_back({c.lon, 90.5});
        for (const auto& p : pts) {
            const double lam = p.lon * kDeg, phi = p.lat * kDeg, h = 320.0;
            double gx, gy, gz, sx, sy, sz, ls, ps, hs, rx, ry, rz;
            ASSERT_TRUE(GeographiqueToGeocentrique(wgs84, lam, phi, h, gx, gy, gz));
            ASSERT_TRUE(ApplySimilarity(t, false, gx, gy, gz, sx, sy, sz));
            ASSERT_TRUE(GeocentriqueToGeographique(s.m_Ellipse, sx, sy, sz, ls, ps, hs));
            const bool projects = ProjectionForward(s.m_Ellipse, s.m_Projection, ls, ps, hs, rx, ry, rz);
            double x, y, alt;
            ASSERT_EQ(GeographiqueToPlanaire(lam, phi, h, s.m_Ellipse, s.m_Projection, t, nullptr, nullptr, x,
                                             y, alt),
                      projects);
            if (!projects) continue;
            EXPECT_NEAR(x, rx, 1e-8);
            EXPECT_NEAR(y, ry, 1e-8);
            EXPECT_NEAR(alt, rz, 1e-8);

            double il, ip, ih;
            ASSERT_TRUE(ProjectionInverse(s.m_Ellipse, s.m_Projection, x, y, alt, ls, ps, hs));
            ASSERT_TRUE(GeographiqueToGeocentrique(s.m_Ellipse, ls, ps, hs, gx, gy, gz));
            ASSERT_TRUE(ApplySimilarity(t, true, gx, gy, gz, sx, sy, sz));
            ASSERT_TRUE(GeocentriqueToGeographique(wgs84, sx, sy, sz, rx, ry, rz));
            ASSERT_TRUE(PlanaireToGeographique(x, y, alt, s.m_Ellipse, s.m_Projection, t, nullptr, nullptr,
                                               il, ip, ih));
            EXPECT_NEAR(XMath::CadrerRadianEx(il - rx) * kEarth, 0.0, 1e-8);
            EXPECT_NEAR((ip - ry) * kEarth, 0.0, 1e-8);
            EXPECT_NEAR(ih, rz, 1e-8);
        }
    }
}

// Results of the own chain as they stood before its constants were prepared
// once a call: WGS84 longitude, latitude (radians) and height, the plane
// result, and the inverse of that plane result. The systems on WGS84's datum
// now skip the geocentric trip, whose own rounding reaches a few nanometres.
TEST_F(SystemFixture, OwnChainKeepsItsResults) {
    struct Case {
        const char* name;
        double lam, phi, h, x, y, alt, ilam, iphi, ih;
        double tolerance; // metres
    };
    const Case cases[] = {
        {"WGS84 - Mercator31", 0.10243926214399582, 0.76644097942394429, 643.38417864235589,
         730383.03319630341, 4866305.3350741128, 643.38417864218354, 0.10243926214397593, 0.76644097942375078,
         643.38417864218354, 1e-8},
        {"ED50 - Mercator31", 0.027632489830197053, 0.76529330739505541, 1339.5339689116388,
         386212.71033900831, 4856177.3859746326, 1275.8470976212993, 0.027632489830206872,
         0.76529330739485857, 1339.5339689124376, 1e-9},
        {"NTF - Lambert II", 0.12625932338416596, 0.79785690592649605, 643.38417864235589, 981110.64743068337,
         91152.553067121655, 602.57051665522158, 0.12625932338416593, 0.79785690592649505, 643.38417864218354,
         1e-9},
        {"RGF93 - Lambert 93", 0.05145255107036717, 0.78274659989760709, 1339.5339689116388,
         695892.42865168792, 6416546.6057947418, 1339.5339637137949, 0.051452551070367177,
         0.78274659989760553, 1339.5339689115062, 1e-8},
        {"RGF93 - CC46", 0.12625932338416596, 0.78389427192649597, 643.38417864235589, 2034221.1263248057,
         5088171.5252380464, 643.38417343050241, 0.12625932338416596, 0.78389427192649475, 643.38417864125222,
         1e-8},
        {"IGN72 GRANDE TERRE", 2.9298726503748096, -0.36802303437236988, 643.38417864235589,
         797787.99882476055, 7665292.7814524472, 571.4745791554451, 2.9298726501839867, -0.36802303496868255,
         643.39297742862254, 1e-9},
        {"RGAF09 - MARTINIQUE", -1.0895876709564132, 0.23556842612225645, 1339.5339689116388,
         561819.04519421875, 1492178.4659491575, 1339.6366175124422, -1.0895876709563828, 0.23556842612214643,
         1339.5339688528329, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAssociationEllipseProjection s = TableSystem(c.name);
        s.m_strEPSG.clear();
        double x, y, alt, lam, phi, h;
        ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(c.lam, c.phi, c.h, x, y, alt));
        EXPECT_NEAR(x, c.x, c.tolerance);
        EXPECT_NEAR(y, c.y, c.tolerance);
        EXPECT_NEAR(alt, c.alt, c.tolerance);
        ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(c.x, c.y, c.alt, lam, phi, h));
        EXPECT_NEAR((lam - c.ilam) * kEarth, 0.0, c.tolerance);
        EXPECT_NEAR((phi - c.iphi) * kEarth, 0.0, c.tolerance);
        EXPECT_NEAR(h, c.ih, c.tolerance);
    }
}

TEST_F(SystemFixture, NtfUsesItsDatumShiftGridThenGdalWithoutIt) {
    // A datum-shift grid one metre off the constant Clarke 1880 transformation.
    std::vector<Shift> nodes;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 12; ++j)
            nodes.push_back({-169, -60, 320});
    Mnt(-5.5, 9.5, 41, 52, 1, 1, nodes).Save(etc.Path() / "gr3df97a.mnt");
    CAssociationEllipseProjection s("NTF - Lambert II");
    ASSERT_NE(s.GetGrilleTransformation(), nullptr);
    EXPECT_EQ(s.GetGrilleGeoide(), nullptr); // "RAF18b.geo" is absent
    EXPECT_TRUE(messages.HasId(54517));
    CAssociationEllipseProjection ref = TableSystem("NTF - Lambert II");
    CTransformationGeodesique shifted;
    shifted.Init("", 169, 60, -320, 0, 0, 0, 0, false);

    double x, y, alt, rx, ry, rh;
    XConversionInfo info;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(2.0 * kDeg, 46.5 * kDeg, 200, x, y, alt, &info));
    EXPECT_FALSE(info.viaEpsg);
    EXPECT_TRUE(info.datumGridApplied);
    ASSERT_TRUE(GeographiqueToPlanaire(2.0 * kDeg, 46.5 * kDeg, 200, ref.m_Ellipse, ref.m_Projection, shifted,
                                       nullptr, nullptr, rx, ry, rh));
    EXPECT_NEAR(x, rx, 1e-6);
    EXPECT_NEAR(y, ry, 1e-6);
    double lam, phi, h;
    ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(x, y, alt, lam, phi, h, &info));
    EXPECT_NEAR(lam, 2.0 * kDeg, 1e-9);
    EXPECT_NEAR(phi, 46.5 * kDeg, 1e-9);

    // Just outside the grid: message 54266 and the table's constant transformation.
    messages.Clear();
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(9.6 * kDeg, 46.5 * kDeg, 200, x, y, alt, &info));
    EXPECT_TRUE(messages.HasId(54266));
    EXPECT_FALSE(info.datumGridApplied);
    ASSERT_TRUE(GeographiqueToPlanaire(9.6 * kDeg, 46.5 * kDeg, 200, ref.m_Ellipse, ref.m_Projection,
                                       ref.m_Transformation, nullptr, nullptr, rx, ry, rh));
    EXPECT_NEAR(x, rx, 1e-6);
    EXPECT_NEAR(y, ry, 1e-6);

    std::filesystem::remove(etc.Path() / "gr3df97a.mnt");
    CAssociationEllipseProjection viaGdal("NTF - Lambert II");
    ASSERT_EQ(viaGdal.GetGrilleTransformation(), nullptr);
    ASSERT_TRUE(viaGdal.GeographiqueWGS84ToPlanaire(2.0 * kDeg, 46.5 * kDeg, 200, x, y, alt, &info));
    EXPECT_TRUE(info.viaEpsg);
    EXPECT_LT(std::hypot(x - 596000, y - 170000), 60000); // near the centre of zone II
}

TEST_F(SystemFixture, UnknownNamesAndCodes) {
    CAssociationEllipseProjection s;
    EXPECT_FALSE(s.Load("Pas de système"));
    ASSERT_TRUE(messages.HasId(54515));
    EXPECT_EQ(messages.Messages().back().text, "La transformation Pas de système latitude longitude n'est "
                                               "pas configurée (voir commande préférence)");
    EXPECT_EQ(s.m_strNom, "Pas de système");
    EXPECT_EQ(s.m_Projection.m_strNom, "UTM NORD 30"); // the first system of the table
    EXPECT_FALSE(FindSystemeCoordonnees("Pas de système", nullptr, nullptr));

    std::string grid = "x", geoid = "y";
    EXPECT_TRUE(FindSystemeCoordonnees("RGF93 - CC46", &grid, &geoid));
    EXPECT_EQ(grid, "x"); // "Aucune" is not copied
    EXPECT_EQ(geoid, "RAF18b.geo");

    CAssociationEllipseProjection bad = TableSystem("RGF93 - Lambert 93");
    bad.m_strEPSG = "999999";
    messages.Clear();
    double x, y, alt;
    EXPECT_FALSE(bad.GeographiqueWGS84ToPlanaire(0.05, 0.8, 0, x, y, alt));
    ASSERT_TRUE(messages.HasText("EPSG 999999 non valide. Vérifier la base de données GDAL"));
    EXPECT_EQ(messages.Messages().back().style, kGeoStyleInformation);
    double lam, phi, h;
    EXPECT_FALSE(bad.PlanaireToGeographiqueWGS84(700000, 6600000, 0, lam, phi, h));
    std::vector<XCoord> pts(3, XCoord(0.05, 0.8, 0));
    messages.Clear();
    EXPECT_FALSE(bad.GeographiqueWGS84ToPlanaire(pts));
    EXPECT_EQ(messages.Messages().size(), 1u); // one message for the whole array
}

TEST_F(SystemFixture, TableWithoutSystemsLeavesTheSystemAsItWas) {
    WriteKeyString(".\\GPS\\Regions", "0");
    CAssociationEllipseProjection s = TableSystem("RGF93 - CC46");
    EXPECT_FALSE(s.Load("RGF93 - CC46"));
    EXPECT_EQ(s.m_strNom, "RGF93 - CC46");
    EXPECT_EQ(s.m_Projection.m_strNom, "Lambert CC46");
    EXPECT_FALSE(FindSystemeCoordonnees("RGF93 - CC46", nullptr, nullptr));
    WriteKeyString(".\\GPS\\Regions", "");
}

TEST_F(SystemFixture, PlaneToPlane) {
    double x, y, h;
    EXPECT_TRUE(PlanaireToPlanaire(1, 2, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, x, y, h));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(h, 3);
    const CAssociationEllipseProjection l93 = TableSystem("RGF93 - Lambert 93");
    const CAssociationEllipseProjection cc46 = TableSystem("RGF93 - CC46");
    x = y = h = -1;
    EXPECT_FALSE(
        PlanaireToPlanaire(700000, 6600000, 10, &l93, nullptr, nullptr, nullptr, nullptr, nullptr, x, y, h));
    EXPECT_EQ(x, -1);

    ASSERT_TRUE(
        PlanaireToPlanaire(700000, 6600000, 10, &l93, nullptr, nullptr, &cc46, nullptr, nullptr, x, y, h));
    double lam, phi, hh, ex, ey, eh;
    ASSERT_TRUE(PlanaireToGeographique(700000, 6600000, 10, l93.m_Ellipse, l93.m_Projection,
                                       l93.m_Transformation, nullptr, nullptr, lam, phi, hh));
    ASSERT_TRUE(GeographiqueToPlanaire(lam, phi, hh, cc46.m_Ellipse, cc46.m_Projection, cc46.m_Transformation,
                                       nullptr, nullptr, ex, ey, eh));
    EXPECT_NEAR(x, ex, 1e-6);
    EXPECT_NEAR(y, ey, 1e-6);
    EXPECT_NEAR(h, 10, 1e-3);
}

TEST_F(SystemFixture, OwnChainRoundTripThroughADatumTransformation) {
    for (const char* name : {"ED50 - Mercator31", "NTF - Lambert II étendu", "RGAF09 - MARTINIQUE"}) {
        SCOPED_TRACE(name);
        const CAssociationEllipseProjection s = TableSystem(name);
        const double lon = name[0] == 'R' ? -61 * kDeg : 2.5 * kDeg,
                     lat = name[0] == 'R' ? 14.6 * kDeg : 46 * kDeg;
        double x, y, alt, lam, phi, h;
        ASSERT_TRUE(GeographiqueToPlanaire(lon, lat, 50, s.m_Ellipse, s.m_Projection, s.m_Transformation,
                                           nullptr, nullptr, x, y, alt));
        ASSERT_TRUE(PlanaireToGeographique(x, y, alt, s.m_Ellipse, s.m_Projection, s.m_Transformation,
                                           nullptr, nullptr, lam, phi, h));
        EXPECT_LT(kEarth * std::hypot(lam - lon, phi - lat), 1e-3);
        EXPECT_NEAR(h, 50, 1e-3);
    }
}

TEST_F(SystemFixture, GeoidOnTheSystemsOwnDatum) {
    // With the flag clear the undulation is read at the system's own position and
    // applied to its own ellipsoidal height.
    WriteFlatGeoid("geoid.geo");
    CAssociationEllipseProjection s = TableSystem("NTF - Lambert II étendu");
    ASSERT_TRUE(s.LoadGrilleGeoide("geoid.geo"));
    s.m_strEPSG.clear();
    double x, y, alt, x0, y0, alt0;
    s.m_bGeoideWGS84 = false;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(2 * kDeg, 46 * kDeg, 100, x, y, alt));
    ASSERT_TRUE(GeographiqueToPlanaire(2 * kDeg, 46 * kDeg, 100, s.m_Ellipse, s.m_Projection,
                                       s.m_Transformation, nullptr, nullptr, x0, y0, alt0));
    EXPECT_NEAR(alt, alt0 - 50, 1e-9);
    s.m_bGeoideWGS84 = true;
    ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(2 * kDeg, 46 * kDeg, 100, x, y, alt));
    EXPECT_NEAR(alt, 50, 1e-9);
    double lam, phi, h;
    for (bool wgs : {true, false}) {
        s.m_bGeoideWGS84 = wgs;
        ASSERT_TRUE(s.GeographiqueWGS84ToPlanaire(2 * kDeg, 46 * kDeg, 100, x, y, alt));
        ASSERT_TRUE(s.PlanaireToGeographiqueWGS84(x, y, alt, lam, phi, h));
        EXPECT_NEAR(h, 100, 1e-3);
    }
    EXPECT_TRUE(s.LoadGrilleGeoide("Aucune"));
    EXPECT_EQ(s.GetGrilleGeoide(), nullptr);
    EXPECT_FALSE(s.LoadGrilleGeoide("absent.geo"));
    EXPECT_EQ(s.m_strGrilleGeoide, "absent.geo");
}

TEST_F(SystemFixture, RecordConstructionAndScaleFactor) {
    CProjection cc;
    cc.InitParalleles("CC", 6378137.0, 0.08181919106, 3 * kDeg, 46 * kDeg, 45.25 * kDeg, 46.75 * kDeg,
                      1700000, 5200000, false);
    CEllipse e("GRS", 6378137.0, 0.08181919106, false);
    CAssociationEllipseProjection s("S", e, cc, nullptr, true, 0.1, 0.2, 0.3, 0.4, "g.mnt", "g.geo", "3946",
                                    true);
    EXPECT_EQ(s.m_Transformation, CTransformationGeodesique());
    EXPECT_EQ(s.GetGrilleGeoide(), nullptr);
    EXPECT_EQ(s.m_strGrilleGeoide, "g.geo");
    double gamma, k;
    ASSERT_TRUE(s.GetEchelleConvergence(3 * kDeg, 45.25 * kDeg, gamma, k));
    EXPECT_NEAR(gamma, 0, 1e-15);
    EXPECT_NEAR(k, 1.0, 1e-9); // a standard parallel
    ASSERT_TRUE(s.GetEchelleConvergence(4 * kDeg, 46 * kDeg, gamma, k));
    EXPECT_LT(k, 1.0);
    EXPECT_NEAR(gamma, -1 * kDeg * cc.m_N, 1e-15);
    EXPECT_FALSE(s.GetEchelleConvergence(3 * kDeg, 90 * kDeg, gamma, k));

    s.Set("T", e, cc, false);
    EXPECT_EQ(s.m_LatMax, 0.0);
    EXPECT_EQ(s.m_strGrilleGeoide, "");
    CProjection utm;
    utm.InitFuseau("U", 31, true, false);
    s.Set("U", e, utm, false);
    EXPECT_FALSE(s.GetEchelleConvergence(3 * kDeg, 45 * kDeg, gamma, k));
}

// The Swiss system of its region, with the Suisse box ticked beside France,
// lands where PROJ puts EPSG 2056 and comes back, over ten places of
// Switzerland.
TEST_F(SystemFixture, SuisseMn95OfItsRegionAgreesWithProjToTheMillimetre) {
    if (!std::filesystem::exists(kCs2cs)) GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    WriteKeyString(".\\GPS\\Regions", std::to_string(kRegionFrance | kRegionSuisse));
    CTableParametresProjection table;
    ASSERT_TRUE(LoadCurrentTable(table));
    WriteKeyString(".\\GPS\\Regions", "");
    ASSERT_GE(table.FindSysteme("RGF93 - Lambert 93"), 0);
    const int found = table.FindSysteme("Suisse MN95");
    ASSERT_GE(found, 0);
    CAssociationEllipseProjection mn95 = table.m_Systemes[size_t(found)];
    EXPECT_EQ(mn95.m_strEPSG, "2056");
    EXPECT_EQ(mn95.m_strGrilleGeoide, "chgeo04.geo");
    EXPECT_EQ(mn95.EpsgCode(), 2056);

    // Geneva, Lausanne, Bern, Basel, Zurich, St. Gallen, Chur, Lugano, Sion, the Jungfraujoch.
    const Point places[] = {{6.1432, 46.2044}, {6.6323, 46.5197}, {7.4474, 46.9480}, {7.5886, 47.5596},
                            {8.5417, 47.3769}, {9.3767, 47.4245}, {9.5320, 46.8499}, {8.9511, 46.0037},
                            {7.3590, 46.2331}, {7.9853, 46.5475}};
    std::ostringstream in;
    in.precision(12);
    // At 500 m above the ellipsoid, given to PROJ too: the datum shift moves
    // a point by a centimetre between heights 0 and 500.
    for (const Point& p : places)
        in << p.lat << ' ' << p.lon << " 500\n";
    const auto proj = Cs2cs("EPSG:4326", "EPSG:2056", in.str(), std::size(places));
    ASSERT_TRUE(proj) << "cs2cs failed";
    for (size_t i = 0; i < std::size(places); ++i) {
        SCOPED_TRACE(i);
        double x, y, alt;
        XConversionInfo info;
        ASSERT_TRUE(mn95.GeographiqueWGS84ToPlanaire(places[i].lon * kDeg, places[i].lat * kDeg, 500.0, x, y,
                                                     alt, &info));
        EXPECT_TRUE(info.viaEpsg);
        EXPECT_NEAR(x, (*proj)[i].first, 1e-3);
        EXPECT_NEAR(y, (*proj)[i].second, 1e-3);
        double lam, phi, h;
        ASSERT_TRUE(mn95.PlanaireToGeographiqueWGS84((*proj)[i].first, (*proj)[i].second, alt, lam, phi, h));
        EXPECT_LT(kEarth * std::hypot((lam / kDeg - places[i].lon) * kDeg * std::cos(phi),
                                      (phi / kDeg - places[i].lat) * kDeg),
                  1e-3);
    }
}
