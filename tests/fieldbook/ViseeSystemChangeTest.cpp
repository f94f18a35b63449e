/*
 * Checks ChangeSystemOfVisees, which converts a list of observations in place from one plane
 * system to another, against PROJ's command-line tools. The PROJ definitions are derived from the
 * constants of the same projection table, so a difference points to the conversion and not to its
 * parameters. The same coordinates are sent as text to the tool and as CVisee objects to the
 * function, then compared point by point to a millimetre. The remaining tests need no outside
 * tool: they cover a change within one system, and a point off the grid or a grid not loaded,
 * where nothing may be modified.
 */
#include "fieldbook/ViseeSystemChange.h"

#include "fieldbook/CVisee.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesicRoutines.h"
#include "geodesy/GrilleTransformation.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

namespace {

// Radians per degree: the table and the visees hold angles in radians, while PROJ's parameters are
// written in degrees.
constexpr double kDeg = std::numbers::pi / 180.0;

CTableParametresProjection Table() {
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance);
    return table;
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function returning int. The failure message carries the name that was not found.
int Index(const CTableParametresProjection& table, const char* name) {
    const int i = table.FindSysteme(name);
    EXPECT_GE(i, 0) << name;
    return i;
}

// A conic system of the table as PROJ's one-parallel Lambert with the same
// constants.
std::string LambertDefinition(const CAssociationEllipseProjection& s) {
    const CProjection& p = s.m_Projection;
    const double a = s.m_Ellipse.m_a, e = s.m_Ellipse.m_e;
    // With one standard parallel the cone constant n is the sine of that parallel's latitude, so
    // the arcsine recovers it: n = 0.5 would give 30 degrees.
    const double phi0 = std::asin(p.m_N);
    const double l0 = IsometricLatitude(phi0, e);
    // Radius of the parallel phi0 divided by the semi-major axis; the square root accounts for the
    // flattening of the ellipsoid.
    const double m0 = std::cos(phi0) / std::sqrt(1 - e * e * std::sin(phi0) * std::sin(phi0));
    // The table gives the cone by C and n, where a parallel of isometric latitude L has the plane
    // radius C * exp(-n * L). The scale on phi0 is n times that radius over the true radius a *
    // m0, which is PROJ's k_0.
    const double k0 = p.m_C * p.m_N / (a * m0 * std::exp(p.m_N * l0));
    // m_Ys is the northing of the cone's apex, whereas PROJ wants that of the origin latitude. The
    // origin lies one plane radius, C * exp(-n * l0), south of the apex.
    const double y0 = p.m_Ys - p.m_C * std::exp(-p.m_N * l0);
    std::ostringstream out;
    // The default six significant digits would write an axis of 6378137 as 6.37814e+06, metres
    // off, and spoil a comparison made to a millimetre.
    out.precision(15);
    out << "+proj=lcc +lat_1=" << phi0 / kDeg << " +lat_0=" << phi0 / kDeg << " +lon_0=" << p.m_Lambda0 / kDeg
        << " +k_0=" << k0 << " +x_0=" << p.m_Xs << " +y_0=" << y0 << " +a=" << a << " +e=" << e;
    return out.str();
}

// Starts with a space so that it can be appended directly to a pipeline step; the cart steps need
// the ellipsoid without any projection.
std::string EllipsoidDefinition(const CAssociationEllipseProjection& s) {
    std::ostringstream out;
    out.precision(15);
    out << " +a=" << s.m_Ellipse.m_a << " +e=" << s.m_Ellipse.m_e;
    return out.str();
}

// The same with the datum shift to WGS84 of the table.
std::string ProjDefinition(const CTableParametresProjection& table, const CAssociationEllipseProjection& s) {
    // Null when the ellipsoid has no transformation, which then counts as a zero shift. PROJ adds
    // the +towgs84 values on the way to WGS84, and the table's translations have the opposite
    // sign, so a Tx of 168 is written as -168.
    const CTransformationGeodesique* t = table.FindTransformation(s.m_Ellipse.m_strNom);
    std::ostringstream out;
    out.precision(15);
    out << LambertDefinition(s) << " +towgs84=" << (t ? -t->GetTx() : 0) << ',' << (t ? -t->GetTy() : 0)
        << ',' << (t ? -t->GetTz() : 0) << " +units=m +no_defs";
    return out.str();
}

// owned keeps the observations alive while list holds the plain pointers passed to
// ChangeSystemOfVisees. Removing a pointer from list therefore leaves its observation valid, and
// references returned by Add survive later additions because the objects themselves never move.
struct Points {
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> list;
    CVisee& Add(double x, double y, double z) {
        owned.push_back(std::make_unique<CVisee>());
        CVisee& v = *owned.back();
        v.m_strPoint = std::to_string(owned.size());
        v.m_dXpt = x;
        v.m_dYpt = y;
        v.m_dZpt = z;
        list.push_back(&v);
        return v;
    }
};

} // namespace

TEST(ViseeSystemChangeTest, NtfLambertToLambert93AgreesWithProjAndKeepsTheAltitudes) {
    // Skipped rather than failed, so that a machine without PROJ's tools can still run the suite.
    if (!std::filesystem::exists(geotest::kCs2cs))
        GTEST_SKIP() << "cs2cs (package proj-bin) is not installed";
    const CTableParametresProjection table = Table();
    XSystemChange change;
    change.table = &table;
    change.depart = Index(table, "NTF - Lambert II étendu");
    change.arrivee = Index(table, "RGF93 - Lambert 93");
    // True treats Z as an altitude to be carried over unchanged; the second half of the test sets
    // it to false to have Z converted as an ellipsoidal height.
    change.altitude = true;
    Points points;
    const double input[][3] = {{600000, 2200000, 100}, {650000, 2400000, 15.5}, {900000, 1900000, 1200},
                               {400000, 2600000, 0},   {1000000, 1750000, 80},  {150000, 2400000, 42}};
    std::ostringstream in;
    in.precision(12);
    for (const auto& p : input) {
        points.Add(p[0], p[1], p[2]);
        in << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    const std::string from = ProjDefinition(table, table.m_Systemes[change.depart]);
    const std::string to = ProjDefinition(table, table.m_Systemes[change.arrivee]);
    // Five decimals keep the rounding of the printed reference well below the 1e-3 tolerance.
    const auto out =
        geotest::RunWithInput(std::string(geotest::kCs2cs) + " -f %.5f " + from + " +to " + to, in.str());
    ASSERT_TRUE(out) << "cs2cs failed";
    // The observations are overwritten here, so the starting altitudes are later taken from input.
    ASSERT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kConverted);
    std::istringstream proj(*out);
    for (std::size_t i = 0; i < std::size(input); ++i) {
        double x = 0, y = 0, z = 0;
        ASSERT_TRUE(proj >> x >> y >> z) << *out;
        const CVisee& v = *points.list[i];
        EXPECT_NEAR(v.m_dXpt, x, 1e-3) << i;
        EXPECT_NEAR(v.m_dYpt, y, 1e-3) << i;
        EXPECT_EQ(v.m_dZpt, input[i][2]) << "the altitude is kept";
        // The change also fills in the geographic position, in radians: 0.7 is about 40.1 degrees,
        // south of all these points. The longitude need only have left its initial zero.
        EXPECT_GT(v.m_dLatitude, 0.7);
        EXPECT_NE(v.m_dLongitude, 0.0);
    }

    // With the ellipsoidal height the Z moves to the arrival ellipsoid (PROJ's
    // plane systems carry no height to compare with); the planimetry is the same.
    Points again;
    // A fresh observation is needed, as those in points now hold Lambert 93 coordinates.
    again.Add(input[0][0], input[0][1], input[0][2]);
    change.altitude = false;
    ASSERT_EQ(ChangeSystemOfVisees(again.list, change), XSystemChangeResult::kConverted);
    EXPECT_NEAR(again.list[0]->m_dXpt, points.list[0]->m_dXpt, 1e-6);
    EXPECT_NEAR(again.list[0]->m_dYpt, points.list[0]->m_dYpt, 1e-6);
    // More than a metre of difference shows that the height really went through the change of
    // ellipsoid and was not just copied.
    EXPECT_GT(std::fabs(again.list[0]->m_dZpt - input[0][2]), 1.0);
}

namespace {

constexpr const char* kCct = "/usr/bin/cct";
constexpr const char* kGdalBuildVrt = "/usr/bin/gdalbuildvrt";

// An NTF-like grid over France whose translations vary from node to node,
// so that reading it at the wrong position or with the wrong sign shows.
struct ShiftGrid {
    // 31 longitudes from -5.5 in steps of 0.5 end at 9.5, and 23 latitudes from 41 end at 52.
    static constexpr double kLonMin = -5.5, kLatMin = 41.0, kStep = 0.5;
    static constexpr int kLons = 31, kLats = 23;
    // Both files are sampled from this one function, so they hold the same shifts. The degrees
    // enter sin and cos as plain numbers, since only a smooth variation is wanted: tx stays within
    // 3.5 of -168, ty within 1.2 of -60 and tz within 2.5 of 320.
    static geotest::Shift At(double lon, double lat) {
        return {-168 + 2.0 * std::sin(0.7 * lon) + 1.5 * std::cos(0.9 * lat),
                -60 + 1.2 * std::cos(0.5 * lon + 0.3 * lat), 320 - 2.5 * std::sin(0.4 * lat - 0.2 * lon)};
    }
    static double Lon(int i) { return kLonMin + i * kStep; }
    static double Lat(int j) { return kLatMin + j * kStep; }

    // The program's form: column by column from the west, each from the south.
    static void SaveMnt(const std::filesystem::path& file) {
        std::vector<geotest::Shift> nodes;
        for (int i = 0; i < kLons; ++i)
            for (int j = 0; j < kLats; ++j)
                nodes.push_back(At(Lon(i), Lat(j)));
        geotest::Mnt(kLonMin, Lon(kLons - 1), kLatMin, Lat(kLats - 1), kStep, kStep, nodes).Save(file);
    }

    // PROJ's form: a GeoTIFF of three bands (x, y, z translations) whose
    // pixel centres are the nodes.
    static bool SaveGeoTiff(const std::filesystem::path& folder, const std::filesystem::path& tif) {
        std::string bands;
        for (int b = 0; b < 3; ++b) {
            const auto asc = folder / ("band" + std::to_string(b) + ".asc");
            // Declared inside the loop so that its destructor flushes and closes each band before
            // gdalbuildvrt reads it.
            std::ofstream out(asc);
            out.precision(12);
            // The header wants the outer corner of the first cell, half a step before its centre:
            // -5.5 - 0.25 = -5.75 puts the first centre on the node at -5.5. Without the half step
            // the whole grid would be displaced by a quarter of a degree.
            out << "ncols " << kLons << "\nnrows " << kLats << "\nxllcorner " << kLonMin - kStep / 2
                << "\nyllcorner " << kLatMin - kStep / 2 << "\ncellsize " << kStep << '\n';
            // An ASCII grid lists its rows from the north, so j runs down from latitude 52 to 41.
            for (int j = kLats - 1; j >= 0; --j) {
                for (int i = 0; i < kLons; ++i) {
                    const geotest::Shift t = At(Lon(i), Lat(j));
                    out << (b == 0 ? t.tx : b == 1 ? t.ty : t.tz) << ' ';
                }
                out << '\n';
            }
            // With -separate each input file becomes one band in the order given, so this order is
            // what makes the bands x, y and z.
            bands += ' ' + asc.string();
        }
        const auto vrt = folder / "bands.vrt";
        // The second command runs only if the first returned 0, and the result is true only if
        // both did. Float64 keeps the shifts from being rounded to single precision.
        return std::system((std::string(kGdalBuildVrt) + " -q -separate " + vrt.string() + bands).c_str()) ==
                   0 &&
               std::system((std::string(geotest::kGdalTranslate) + " -q -a_srs EPSG:4326 -ot Float64 " +
                            vrt.string() + ' ' + tif.string())
                               .c_str()) == 0;
    }
};

} // namespace

TEST(ViseeSystemChangeTest, AGridShiftsEachWayWithItsSignAndAgreesWithProj) {
    for (const char* tool : {kCct, kGdalBuildVrt, geotest::kGdalTranslate})
        if (!std::filesystem::exists(tool))
            GTEST_SKIP() << tool << " (packages proj-bin, gdal-bin) is missing";
    // The grid is opened below by its bare file name, so this folder must exist and contain
    // ntf.mnt before GrilleTransformation is constructed.
    geotest::EtcFolder etc;
    ShiftGrid::SaveMnt(etc.Path() / "ntf.mnt");
    const auto tif = etc.Path() / "ntf.tif";
    ASSERT_TRUE(ShiftGrid::SaveGeoTiff(etc.Path(), tif));
    std::string name = "ntf.mnt";
    GrilleTransformation grid(name);
    ASSERT_TRUE(grid.m_bLoaded);

    const CTableParametresProjection table = Table();
    const int ntf = Index(table, "NTF - Lambert II étendu"), rgf = Index(table, "RGF93 - Lambert 93");
    const auto& ntfSystem = table.m_Systemes[ntf];
    const auto& rgfSystem = table.m_Systemes[rgf];
    // NTF to RGF93 as PROJ writes it: the grid referred to the RGF93 side;
    // cct -I runs it the other way.
    const std::string pipeline =
        "+proj=pipeline +step +inv " + LambertDefinition(ntfSystem) + " +step +proj=cart" +
        EllipsoidDefinition(ntfSystem) + " +step +proj=xyzgridshift +grids=" + tif.string() +
        " +grid_ref=output_crs" + EllipsoidDefinition(rgfSystem) + " +step +inv +proj=cart" +
        EllipsoidDefinition(rgfSystem) + " +step " + LambertDefinition(rgfSystem);

    Points points;
    std::ostringstream in;
    in.precision(12);
    // Twenty points spread over the grid; the small terms in i and j keep them off straight rows
    // and columns. For i = 4, j = 3: x = 150000 + 840000 + 21900 = 1011900 and y = 1750000 +
    // 780000 - 20400 = 2509600. The trailing 0 on each input line is the time, the fourth
    // coordinate cct reads.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) {
            const double x = 150000 + 210000 * i + 7300 * j, y = 1750000 + 260000 * j - 5100 * i,
                         z = 50.0 * j;
            points.Add(x, y, z);
            in << x << ' ' << y << ' ' << z << " 0\n";
        }
    const auto forward = geotest::RunWithInput(std::string(kCct) + " -d 5 " + pipeline, in.str());
    ASSERT_TRUE(forward) << "cct failed";

    XSystemChange change;
    change.table = &table;
    change.grid = &grid;
    change.depart = ntf;
    change.arrivee = rgf;
    // The starting positions are copied because the conversion overwrites them and the round trip
    // at the end needs them.
    std::vector<std::array<double, 2>> start;
    for (const CVisee* v : points.list)
        start.push_back({v->m_dXpt, v->m_dYpt});
    ASSERT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kConverted);
    std::istringstream proj(*forward);
    std::ostringstream back;
    // Converted coordinates have decimals that six significant digits would lose: 652469.023 would
    // become 652469, already outside the tolerance.
    back.precision(12);
    for (std::size_t i = 0; i < points.list.size(); ++i) {
        double x = 0, y = 0, z = 0, t = 0;
        // All four columns are read although only x and y are compared; leaving out z or t would
        // put the next point's reading out of step.
        ASSERT_TRUE(proj >> x >> y >> z >> t) << *forward;
        const CVisee& v = *points.list[i];
        EXPECT_NEAR(v.m_dXpt, x, 1e-3) << "NTF to RGF93, point " << i;
        EXPECT_NEAR(v.m_dYpt, y, 1e-3) << "NTF to RGF93, point " << i;
        // The way back starts from the program's own results, so that both sides invert exactly
        // the same positions.
        back << v.m_dXpt << ' ' << v.m_dYpt << ' ' << v.m_dZpt << " 0\n";
    }

    const auto inverse = geotest::RunWithInput(std::string(kCct) + " -I -d 5 " + pipeline, back.str());
    ASSERT_TRUE(inverse) << "cct -I failed";
    // Only the direction changes; the same grid, referred to the RGF93 side, must now be applied
    // with the opposite sign.
    std::swap(change.depart, change.arrivee);
    ASSERT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kConverted);
    std::istringstream projBack(*inverse);
    for (std::size_t i = 0; i < points.list.size(); ++i) {
        double x = 0, y = 0, z = 0, t = 0;
        ASSERT_TRUE(projBack >> x >> y >> z >> t) << *inverse;
        const CVisee& v = *points.list[i];
        EXPECT_NEAR(v.m_dXpt, x, 1e-3) << "RGF93 to NTF, point " << i;
        EXPECT_NEAR(v.m_dYpt, y, 1e-3) << "RGF93 to NTF, point " << i;
        // Compared with the original input as well as with PROJ, which shows that the two
        // directions undo each other.
        EXPECT_NEAR(v.m_dXpt, start[i][0], 1e-3) << "round trip, point " << i;
        EXPECT_NEAR(v.m_dYpt, start[i][1], 1e-3) << "round trip, point " << i;
    }
}

TEST(ViseeSystemChangeTest, OneSystemOnlyFillsTheMissingGeographicPositions) {
    const CTableParametresProjection table = Table();
    XSystemChange change;
    change.table = &table;
    change.depart = change.arrivee = Index(table, "RGF93 - Lambert 93");
    Points points;
    // This is the origin of Lambert 93, whose latitude of 46.5 and longitude of 3 degrees are
    // known without any calculation.
    CVisee& bare = points.Add(700000, 6600000, 50);
    CVisee& west = points.Add(150000, 6800000, 10);
    CVisee& known = points.Add(650000, 6700000, 20);
    // Deliberately inconsistent with the plane position (0.5 radian is under 29 degrees north), so
    // that a recalculation would show in the exact comparisons below.
    known.m_dLatitude = 0.5;
    known.m_dLongitude = 0.25;
    ASSERT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kConverted);
    EXPECT_NEAR(bare.m_dLatitude, 46.5 * kDeg, 1e-9);
    EXPECT_NEAR(bare.m_dLongitude, 3.0 * kDeg, 1e-9);
    // West of Greenwich: brought into [0, 2 pi).
    EXPECT_GT(west.m_dLongitude, std::numbers::pi);
    EXPECT_LT(west.m_dLongitude, 2 * std::numbers::pi);
    EXPECT_EQ(known.m_dLatitude, 0.5);
    EXPECT_EQ(known.m_dLongitude, 0.25);
    // Exact equality: with the same system on both sides the coordinates must not go through a
    // projection and back, which could alter the last digits.
    EXPECT_EQ(bare.m_dXpt, 700000);
    EXPECT_EQ(bare.m_dYpt, 6600000);
    EXPECT_EQ(bare.m_dZpt, 50);
}

TEST(ViseeSystemChangeTest, APointOutsideTheGridChangesNothingAndIsSaidOnce) {
    geotest::EtcFolder etc;
    geotest::MessageCapture messages;
    // A grid over the first point only (NTF longitudes 2 to 3 degrees east).
    std::vector<geotest::Shift> nodes(3 * 4, geotest::Shift{-168, -60, 320});
    // Three longitudes (2, 2.5, 3) by four latitudes (46 to 47.5) account for the 12 nodes.
    geotest::Mnt(2.0, 3.0, 46.0, 47.5, 0.5, 0.5, nodes).Save(etc.Path() / "petite.mnt");
    std::string name = "petite.mnt";
    GrilleTransformation grid(name);
    ASSERT_TRUE(grid.m_bLoaded);
    const CTableParametresProjection table = Table();
    XSystemChange change;
    change.table = &table;
    change.depart = Index(table, "NTF - Lambert II étendu");
    change.arrivee = Index(table, "RGF93 - Lambert 93");
    change.grid = &grid;
    Points points;
    CVisee& inside = points.Add(600000, 2200000, 100);
    CVisee& outside = points.Add(150000, 2400000, 42);
    // The valid point is listed first, so a conversion that wrote its results as it went would
    // already have changed it before meeting the second. Nothing may be written until the whole
    // list has succeeded.
    EXPECT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kOutsideGrid);
    EXPECT_EQ(inside.m_dXpt, 600000) << "converted only into a copy";
    EXPECT_EQ(inside.m_dLatitude, 0.0);
    EXPECT_EQ(outside.m_dXpt, 150000);
    // One message for the whole call; the fatal check also protects the access to the first
    // element below.
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].id, 54266u);

    // Inside the grid alone, the point converts.
    points.list.pop_back();
    EXPECT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kConverted);
    EXPECT_NE(inside.m_dXpt, 600000);

    // A grid that did not load stops the change with the same message.
    GrilleTransformation failed;
    // A default-constructed grid has no file behind it and plays the part of a failed load.
    change.grid = &failed;
    // Emptied so that the message of the first refusal cannot satisfy the check at the end.
    messages.Clear();
    const double x = inside.m_dXpt;
    EXPECT_EQ(ChangeSystemOfVisees(points.list, change), XSystemChangeResult::kOutsideGrid);
    EXPECT_EQ(inside.m_dXpt, x);
    EXPECT_TRUE(messages.HasId(54266));
}
