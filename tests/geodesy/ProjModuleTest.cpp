// The point conversions of EPSG codes through PROJ alone against the same
// conversions through GDAL's spatial references, which they replace: same
// values over systems with and without a datum shift, heights included,
// both directions; and cs2cs as a peer on the plane coordinates.
#include "geodesy/EpsgConversion.h"
#include "geodesy/GdalModules.h"
#include "geodesy/XGeodesyGdal.h"
#include "geodesy/XGeodesyProj.h"
#include "tests/common/MappedFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Place {
    double lon, lat, h;
};

// One coordinate system with the places to convert in it. The places are chosen per system, since
// a projection or a datum shift is only meaningful around the area it serves.
struct CodeCase {
    int code;
    const char* name;
    std::vector<Place> places; // longitude, latitude (degrees), WGS84 height
};

const std::vector<CodeCase>& Cases() {
    static const std::vector<CodeCase> cases = {
        {2154, "Lambert 93", {{2.35, 48.85, 35}, {-1.2, 43.5, 0}, {7.1, 49.0, 1200}, {5.0, 45.9, 4800}}},
        {3942, "CC42", {{3.0, 42.2, 10}, {1.5, 42.8, 2900}}},
        {3946, "CC46", {{4.85, 45.76, 170}, {6.6, 46.2, 1000}}},
        {3950, "CC50", {{3.06, 50.63, 20}}},
        {32631, "UTM 31N", {{3.0, 45.0, 100}, {0.5, 60.0, 0}, {5.9, 1.0, 500}}},
        {32632, "UTM 32N", {{9.0, 47.3, 400}}},
        {2056, "CH1903+ / LV95", {{7.44, 46.95, 550}, {8.54, 47.37, 3000}, {9.8, 46.5, 1800}}},
        {21781, "CH1903 / LV03", {{7.44, 46.95, 550}, {8.54, 47.37, 3000}}},
        {31370, "Belge 1972 / Lambert belge", {{4.35, 50.85, 100}, {5.57, 50.63, 600}, {2.9, 51.2, 0}}},
        {27572, "NTF (Paris) / Lambert zone II", {{2.35, 48.85, 35}, {6.0, 45.0, 2000}}},
        {23031, "ED50 / UTM 31N", {{2.0, 41.4, 50}, {3.0, 43.0, 1500}}},
        {27700, "OSGB 1936 / British National Grid", {{-0.12, 51.5, 45}, {-3.2, 55.95, 1000}}},
    };
    return cases;
}

// Both modules, or the test cannot run.
struct Modules {
    XGeodesyGdal* gdal = nullptr;
    XGeodesyProj* proj = nullptr;
};

// Loads both modules but asserts nothing, so each test checks the pointers it needs before using
// them.
Modules Open() {
    std::string error;
    Modules m;
    m.gdal = GeodesyGdal(error);
    m.proj = GeodesyProj(error);
    return m;
}

// One way through one module: x, y, z in place, with each point's success.
struct Converted {
    std::vector<double> x, y, z;
    std::vector<int> ok;
};

// A template because the two modules are separate types that offer the same calls. Transform
// overwrites its arrays, so the inputs are copied first and the same vectors can be handed to both
// modules.
template <class Module>
Converted Through(Module* module, int code, bool toPlane, const std::vector<double>& x,
                  const std::vector<double>& y, const std::vector<double>& z) {
    // The success flags start at 0, so a point that the module never reports on counts as failed.
    Converted r{x, y, z, std::vector<int>(x.size(), 0)};
    EXPECT_TRUE(module->HasTransform(code, toPlane));
    EXPECT_TRUE(module->Transform(code, toPlane, x.size(), r.x.data(), r.y.data(), r.z.data(), r.ok.data()));
    return r;
}

} // namespace

TEST(ProjModule, GivesTheValuesOfGdalOverCodesAndHeightsBothWays) {
    const Modules m = Open();
    ASSERT_NE(m.gdal, nullptr);
    ASSERT_NE(m.proj, nullptr);
    for (const CodeCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + " (EPSG " + std::to_string(c.code) + ")");
        std::vector<double> lon, lat, h;
        for (const Place& p : c.places) {
            lon.push_back(p.lon);
            lat.push_back(p.lat);
            h.push_back(p.h);
        }
        const Converted gdalPlane = Through(m.gdal, c.code, true, lon, lat, h);
        const Converted projPlane = Through(m.proj, c.code, true, lon, lat, h);
        for (std::size_t i = 0; i < lon.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            // GDAL is the reference here; where it has no value there is nothing to compare with,
            // so the test stops.
            ASSERT_TRUE(gdalPlane.ok[i]);
            EXPECT_EQ(projPlane.ok[i], 1);
            // Northings in Lambert 93 are above 6 million, where neighbouring doubles lie about
            // 9.3e-10 apart. The tolerance of 1e-9 m thus lets such values differ by one step and
            // no more.
            EXPECT_NEAR(projPlane.x[i], gdalPlane.x[i], 1e-9);
            EXPECT_NEAR(projPlane.y[i], gdalPlane.y[i], 1e-9);
            EXPECT_NEAR(projPlane.z[i], gdalPlane.z[i], 1e-9);
        }
        // Back from GDAL's plane coordinates, with the same heights.
        const Converted gdalBack = Through(m.gdal, c.code, false, gdalPlane.x, gdalPlane.y, h);
        // Both ways back start from the same plane coordinates and the original heights, so a
        // small difference from the forward step cannot add to this one.
        const Converted projBack = Through(m.proj, c.code, false, gdalPlane.x, gdalPlane.y, h);
        constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
        for (std::size_t i = 0; i < lon.size(); ++i) {
            SCOPED_TRACE("back, point " + std::to_string(i));
            ASSERT_TRUE(gdalBack.ok[i]);
            EXPECT_EQ(projBack.ok[i], 1);
            // The modules give degrees. Turned into radians, the tolerance of 1e-12 is about 6
            // micrometres on the ground.
            EXPECT_NEAR(projBack.x[i] * kRadPerDeg, gdalBack.x[i] * kRadPerDeg, 1e-12);
            EXPECT_NEAR(projBack.y[i] * kRadPerDeg, gdalBack.y[i] * kRadPerDeg, 1e-12);
            EXPECT_NEAR(projBack.z[i], gdalBack.z[i], 1e-9);
        }
    }
}

TEST(ProjModule, RefusesWhatGdalRefuses) {
    const Modules m = Open();
    ASSERT_NE(m.gdal, nullptr);
    ASSERT_NE(m.proj, nullptr);
    for (const int code : {999999, 0, -1}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(m.proj->HasTransform(code, true), m.gdal->HasTransform(code, true));
        // Equal answers alone would also pass if both modules accepted the code, so the refusal is
        // required outright, in both directions.
        EXPECT_FALSE(m.proj->HasTransform(code, true));
        EXPECT_FALSE(m.proj->HasTransform(code, false));
    }
    // A point outside the projection's domain fails in both.
    std::vector<double> x{0.0}, y{-90.0}, z{0.0};
    // Lambert 93 is a cone opened over the north, on which the south pole runs off to infinity.
    // Only the success flags are compared afterwards, as a failed point has no coordinates worth
    // checking.
    const Converted gdal = Through(m.gdal, 2154, true, x, y, z);
    const Converted proj = Through(m.proj, 2154, true, x, y, z);
    EXPECT_EQ(proj.ok[0], gdal.ok[0]);
}

TEST(ProjModule, AgreesWithCs2csOnThePlane) {
    if (!std::filesystem::exists("/usr/bin/cs2cs"))
        GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    const Modules m = Open();
    ASSERT_NE(m.proj, nullptr);
    // The process number in the name keeps test programs that run at the same time from
    // overwriting each other's input.
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("kst-proj-module-" + std::to_string(::getpid()) + ".txt");
    for (const CodeCase& c : Cases()) {
        SCOPED_TRACE(std::string(c.name) + " (EPSG " + std::to_string(c.code) + ")");
        std::vector<double> lon, lat, h;
        {
            // The stream lives in its own block so that it is flushed and closed before cs2cs
            // opens the file. Each system of the table overwrites the input of the one before.
            std::ofstream out(input);
            out.precision(15);
            for (const Place& p : c.places) {
                lon.push_back(p.lon);
                lat.push_back(p.lat);
                h.push_back(p.h);
                out << p.lon << ' ' << p.lat << ' ' << p.h << '\n';
            }
        }
        const Converted proj = Through(m.proj, c.code, true, lon, lat, h);
        // OGC:CRS84 is WGS84 longitude first; every system of the table is
        // easting first.
        const std::string command = "/usr/bin/cs2cs -f %.6f OGC:CRS84 +to EPSG:" + std::to_string(c.code) +
                                    " < '" + input.string() + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string text;
        char buffer[4096];
        // The pipe is read to its end before it is closed; closing early could stop cs2cs while it
        // is still writing and spoil its exit status.
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            text.append(buffer, got);
        ASSERT_EQ(::pclose(pipe), 0);
        std::istringstream lines(text);
        for (std::size_t i = 0; i < lon.size(); ++i) {
            double a = 0, b = 0, zz = 0;
            // cs2cs answers with one line per input line in the same order, so the i-th three
            // numbers belong to point i.
            ASSERT_TRUE(lines >> a >> b >> zz) << text;
            ASSERT_EQ(proj.ok[i], 1);
            // The text has six decimals, so rounding alone accounts for up to 5e-7; the tolerance
            // of 2e-6 leaves a little room beyond that.
            EXPECT_NEAR(a, proj.x[i], 2e-6);
            EXPECT_NEAR(b, proj.y[i], 2e-6);
            EXPECT_NEAR(zz, proj.z[i], 2e-6);
        }
    }
    std::filesystem::remove(input);
}

// The point of the module: converting through an EPSG code loads PROJ, not
// GDAL. Run in a fresh copy of the test program, which nothing before has
// made load GDAL.
namespace {
// Runs in the child process of the death test and reports in two ways: the exit code is 0 only if
// the conversion worked with PROJ mapped and GDAL not, and the printed line tells which of the
// three went wrong.
[[noreturn]] void ConvertAndSayWhatIsLoaded() {
    constexpr double kRadPerDeg = 3.14159265358979323846 / 180.0;
    // EpsgGeographicToPlane takes radians and converts in place, unlike the modules above, which
    // are given degrees.
    double x = 2.35 * kRadPerDeg;
    double y = 48.85 * kRadPerDeg;
    std::uint8_t ok = 0;
    const bool converted = EpsgGeographicToPlane(2154, 1, &x, &y, &ok) && ok;
    // Looked up after the conversion, since it is the conversion that brings the library in.
    const bool proj = kst::test::Mapped("libproj.so");
    const bool gdal = kst::test::Mapped("libgdal.so");
    // Written to stderr because that is the stream on which a death test matches its expected
    // text.
    std::fprintf(stderr, "converted %d proj %d gdal %d\n", converted, proj, gdal);
    std::exit(converted && proj && !gdal ? 0 : 1);
}
} // namespace

TEST(ProjModuleDeathTest, EpsgConversionsLoadNoGdal) {
    // The threadsafe style starts the program anew for the child. A plain fork would inherit the
    // libraries that earlier tests had loaded, and GDAL would then show up as mapped.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ConvertAndSayWhatIsLoaded(), ::testing::ExitedWithCode(0), "converted 1 proj 1 gdal 0");
}
