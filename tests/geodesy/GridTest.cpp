#include "geodesy/CTransformationGeodesique.h"
#include "geodesy/GrilleGeoide.h"
#include "geodesy/GrilleTransformation.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace geotest;

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;

// A 3 x 3 ".geo" v2 grid over 2..4 E, 44..46 N, step 1 degree.
// Column order from the north: column i holds rows 46, 45, 44 N.
std::vector<std::int16_t> Values3x3() {
    return {1000, 2000, 3000,  // 2 E
            1234, 2234, 3234,  // 3 E
            1500, 2500, 3500}; // 4 E
}

struct GeoidFixture : ::testing::Test {
    EtcFolder etc;
    MessageCapture messages;
    void TearDown() override { SetDocumentGeoidOffset(0); }
};
} // namespace

TEST_F(GeoidFixture, GeoV2NodesScaledAndInterpolated) {
    GeoV2(44, 46, 2, 4, 1, 1, 0, 1000, Values3x3()).Save(etc.Path() / "test.geo");
    std::string name = "test.geo";
    GrilleGeoide g(name);
    ASSERT_TRUE(g.m_bLoaded);
    EXPECT_EQ(name, (etc.Path() / "test.geo").string()); // bare name resolved in the data folder
    EXPECT_EQ(g.m_rows, 3);
    EXPECT_EQ(g.m_columns, 3);
    XGeoidLookup lookup;
    EXPECT_DOUBLE_EQ(GetOndulationGeoide(g, 3 * kDeg, 46 * kDeg, &lookup), 1.234);
    EXPECT_EQ(lookup, XGeoidLookup::Applied);
    // Halfway between 2E/3E on row 45N: (2.0 + 2.234) / 2.
    EXPECT_NEAR(GetOndulationGeoide(g, 2.5 * kDeg, 45 * kDeg), 2.117, 1e-9);
    // The east and south edges take the last cell instead of wrapping round.
    EXPECT_NEAR(GetOndulationGeoide(g, 4 * kDeg, 44 * kDeg), 3.5, 1e-9);
    EXPECT_NEAR(GetOndulationGeoide(g, 4 * kDeg, 44.5 * kDeg), 3.0, 1e-9);
    SetDocumentGeoidOffset(0.5);
    EXPECT_DOUBLE_EQ(GetOndulationGeoide(g, 3 * kDeg, 46 * kDeg), 1.734);
}

TEST_F(GeoidFixture, MissingCornerTakesMeanOfOthers) {
    // Integer storage: the south-east corner of the cell 2..3 E, 45..46 N is (3 E, 45 N).
    auto values = Values3x3();
    values[4] = GrilleGeoide::kMissingRaw;
    GeoV2(44, 46, 2, 4, 1, 1, 0, 1000, values).Save(etc.Path() / "hole.geo");
    std::string name = "hole.geo";
    GrilleGeoide g(name);
    EXPECT_NEAR(GetOndulationGeoide(g, 2.25 * kDeg, 45.75 * kDeg), (1.0 + 2.0 + 1.234) / 3, 1e-12);

    // Float storage, rows from the south: the missing node is (3 E, 44 N).
    std::vector<float> nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    nodes[1] = GrilleGeoide::kMissingFloat;
    GeoV0(44, 46, 2, 4, 1, 1, 3, 3, nodes).Save(etc.Path() / "holef.geo");
    std::string fname = "holef.geo";
    GrilleGeoide f(fname);
    ASSERT_TRUE(f.m_bFloat);
    EXPECT_NEAR(GetOndulationGeoide(f, 2.5 * kDeg, 44.5 * kDeg), (1.0 + 4 + 5) / 3, 1e-6);
    EXPECT_NEAR(GetOndulationGeoide(f, 3.5 * kDeg, 45.5 * kDeg), (5 + 6 + 8 + 9) / 4.0, 1e-6);
}

TEST_F(GeoidFixture, OutsideGridReportsAndCarriesTheFact) {
    GeoV2(44, 46, 2, 4, 1, 1, 0, 1000, Values3x3()).Save(etc.Path() / "test.geo");
    std::string name = "test.geo";
    GrilleGeoide g(name);
    SetDocumentGeoidOffset(0.25);
    XGeoidLookup lookup;
    EXPECT_DOUBLE_EQ(GetOndulationGeoide(g, 5 * kDeg, 45 * kDeg, &lookup), 0.25);
    EXPECT_EQ(lookup, XGeoidLookup::Outside);
    ASSERT_TRUE(messages.HasText("Grille altimétrique invalide"));
    EXPECT_EQ(messages.Messages().back().style, kGeoStyleStatusBeep);
    GrilleGeoide empty;
    EXPECT_EQ(GetOndulationGeoide(empty, 3 * kDeg, 45 * kDeg, &lookup), 0.0);
    EXPECT_EQ(lookup, XGeoidLookup::NotLoaded);
}

TEST_F(GeoidFixture, BynWrittenByGdal) {
    if (!std::filesystem::exists(kGdalTranslate))
        GTEST_SKIP() << "gdal_translate (package gdal-bin) is not installed";
    // Cell centres at 2, 3, 4 E and 44, 45 N; 9999 m (times the factor) marks a missing node.
    std::ofstream(etc.Path() / "g.asc") << "ncols 3\nnrows 2\nxllcorner 1.5\nyllcorner 43.5\ncellsize 1\n"
                                           "1000 2000 9999000\n4000 5000 6000\n";
    const std::string cmd = std::string(kGdalTranslate) + " -q -of BYN -ot Int32 -a_scale 0.001 '" +
                            (etc.Path() / "g.asc").string() + "' '" + (etc.Path() / "g.byn").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string name = "g.byn";
    GrilleGeoide g(name);
    ASSERT_TRUE(g.m_bLoaded);
    EXPECT_EQ(g.m_rows, 2);
    EXPECT_EQ(g.m_columns, 3);
    EXPECT_DOUBLE_EQ(GetOndulationGeoide(g, 2 * kDeg, 45 * kDeg), 1.0);
    EXPECT_DOUBLE_EQ(GetOndulationGeoide(g, 2 * kDeg, 44 * kDeg), 4.0);
    EXPECT_NEAR(GetOndulationGeoide(g, 2.5 * kDeg, 44.5 * kDeg), 3.0, 1e-9);
    // The cell whose north-east node has no value: mean of the other three.
    EXPECT_NEAR(GetOndulationGeoide(g, 3.5 * kDeg, 44.5 * kDeg), (2.0 + 5 + 6) / 3, 1e-9);

    // Fewer values than the header announces.
    std::filesystem::resize_file(etc.Path() / "g.byn", 80 + 5 * 4);
    messages.Clear();
    std::string again = "g.byn";
    GrilleGeoide cut(again);
    EXPECT_FALSE(cut.m_bLoaded);
    EXPECT_TRUE(messages.HasText("Format de grille géoide invalide"));
}

// The grids published today: PROJ's own GTX of EGM96 (from proj-data, which
// GDAL's library brings) against PROJ's interpolation of it, and a GeoTIFF
// written by GDAL, holes and a cut file included.
TEST_F(GeoidFixture, GtxAndGeoTiffGridsReadAsPublished) {
    const std::filesystem::path egm96 = "/usr/share/proj/egm96_15.gtx";
    if (std::filesystem::exists(egm96)) {
        std::filesystem::copy_file(egm96, etc.Path() / "egm96_15.gtx");
        std::string name = "egm96_15.gtx";
        GrilleGeoide g(name);
        ASSERT_TRUE(g.m_bLoaded);
        // cct +proj=vgridshift +grids=egm96_15.gtx +multiplier=1 at height 0.
        const struct {
            double lon, lat, n;
        } cases[] = {{2.35, 48.85, 44.566908},
                     {-1.68, 48.11, 48.765987},
                     {-179.9, 10.3, 12.400528},
                     {179.9, 10.3, 12.560159}, // between the last column and the first again
                     {55.45, -21.1, 2.440982}};
        for (const auto& c : cases) {
            XGeoidLookup lookup;
            EXPECT_NEAR(GetOndulationGeoide(g, c.lon * kDeg, c.lat * kDeg, &lookup), c.n, 1e-5) << c.lon << " " << c.lat;
            EXPECT_EQ(lookup, XGeoidLookup::Applied);
        }
    }

    if (!std::filesystem::exists(kGdalTranslate))
        GTEST_SKIP() << "gdal_translate (package gdal-bin) is not installed";
    // Cell centres at 2, 3, 4 E and 44, 45 N; -88.8888 marks a missing node, as in PROJ's grids.
    std::ofstream(etc.Path() / "g.asc") << "ncols 3\nnrows 2\nxllcorner 1.5\nyllcorner 43.5\ncellsize 1\n"
                                           "NODATA_value -88.8888\n1.0 2.0 -88.8888\n4.0 5.0 6.0\n";
    const std::string cmd = std::string(kGdalTranslate) + " -q -of GTiff -ot Float32 -co COMPRESS=DEFLATE '" +
                            (etc.Path() / "g.asc").string() + "' '" + (etc.Path() / "g.tif").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::string name = "g.tif";
    GrilleGeoide g(name);
    ASSERT_TRUE(g.m_bLoaded);
    EXPECT_EQ(g.m_rows, 2);
    EXPECT_EQ(g.m_columns, 3);
    EXPECT_NEAR(GetOndulationGeoide(g, 2 * kDeg, 45 * kDeg), 1.0, 1e-6);
    EXPECT_NEAR(GetOndulationGeoide(g, 2 * kDeg, 44 * kDeg), 4.0, 1e-6);
    EXPECT_NEAR(GetOndulationGeoide(g, 2.5 * kDeg, 44.5 * kDeg), 3.0, 1e-6);
    EXPECT_NEAR(GetOndulationGeoide(g, 3.5 * kDeg, 44.5 * kDeg), (2.0 + 5 + 6) / 3, 1e-6);

    // Cut short, the file is refused with the grid's own message.
    const auto size = std::filesystem::file_size(etc.Path() / "g.tif");
    std::filesystem::resize_file(etc.Path() / "g.tif", size / 2);
    messages.Clear();
    std::string again = "g.tif";
    GrilleGeoide cut(again);
    EXPECT_FALSE(cut.m_bLoaded);
    EXPECT_TRUE(messages.HasText("Format de grille géoide invalide"));
}

// A GTX grid as published: a big-endian header (south, west, steps in
// degrees, rows, columns) and float nodes row by row from the south.
std::string Gtx(double south, double west, double latStep, double lonStep, std::int32_t rows,
                std::int32_t columns, const std::vector<float>& nodes) {
    std::string out;
    auto put = [&out](const void* p, std::size_t n) {
        const auto* b = static_cast<const char*>(p);
        for (std::size_t i = n; i-- > 0;)
            out += b[i];
    };
    for (double d : {south, west, latStep, lonStep})
        put(&d, sizeof d);
    put(&rows, sizeof rows);
    put(&columns, sizeof columns);
    for (float f : nodes)
        put(&f, sizeof f);
    return out;
}

TEST_F(GeoidFixture, GridsThatAreNoGeoidAreRefusedAndImplausibleNodesHaveNoValue) {
    const float fill = -3.4e38f;
    const struct {
        const char* what;
        std::string bytes;
        const char* message; // empty: loaded
    } cases[] = {
        // Latitudes 45..175: the header of a grid that is no grid of the Earth.
        {"latitudes to 175°", Gtx(45, 2, 65, 1, 3, 2, {1, 2, 3, 4, 5, 6}),
         "Grille géoide refusée : ses latitudes vont de 45° à 175°, hors de -90° à 90°."},
        {"latitudes from -100°", Gtx(-100, 2, 1, 1, 2, 2, {1, 2, 3, 4}),
         "Grille géoide refusée : ses latitudes vont de -100° à -99°, hors de -90° à 90°."},
        // 40 bytes claiming 8000 x 8000 nodes: refused before room is made.
        {"a header alone claiming 64 million nodes", Gtx(44, 2, 0.001, 0.001, 8000, 8000, {}),
         "Grille géoide refusée : son en-tête annonce 8000 × 8000 nœuds, que ses 40 octets ne peuvent pas "
         "contenir."},
        {"one node short", Gtx(44, 2, 1, 1, 2, 2, {1, 2, 3}), "ne peuvent pas contenir"},
        {"fill values", Gtx(44, 2, 1, 1, 2, 2, {10, fill, 30, 250}),
         "nœud(s) hors de ±200 m sont sans valeur."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(etc.Path() / "n.gtx", std::ios::binary) << c.bytes;
        messages.Clear();
        std::string name = "n.gtx";
        GrilleGeoide g(name);
        ASSERT_FALSE(messages.Messages().empty());
        EXPECT_NE(messages.Messages().back().text.find(c.message), std::string::npos)
            << messages.Messages().back().text;
        if (std::string_view(c.what) != "fill values") {
            EXPECT_FALSE(g.m_bLoaded);
            EXPECT_EQ(messages.Messages().back().style, kGeoStyleStop);
            continue;
        }
        // Two of four: -3.4e38 and 250 m are holes, never heights.
        ASSERT_TRUE(g.m_bLoaded);
        EXPECT_EQ(messages.Messages().back().text,
                  "Grille géoide " + name + " : 2 nœud(s) hors de ±200 m sont sans valeur.");
        XGeoidLookup lookup;
        EXPECT_NEAR(GetOndulationGeoide(g, 2.5 * kDeg, 44.5 * kDeg, &lookup), 20, 1e-6); // mean of 10 and 30
        EXPECT_EQ(lookup, XGeoidLookup::Applied);
    }
    // The integer forms too: 300 m is no undulation.
    GeoV2(44, 46, 2, 4, 1, 1, 0, 1, {1, 2, 3, 4, 300, 6, 7, 8, 9}).Save(etc.Path() / "v2.geo");
    messages.Clear();
    std::string name = "v2.geo";
    GrilleGeoide g(name);
    ASSERT_TRUE(g.m_bLoaded);
    EXPECT_TRUE(messages.HasText("Grille géoide " + name + " : 1 nœud(s) hors de ±200 m sont sans valeur."));
    // On that node, the mean of the cell's three other corners.
    EXPECT_NEAR(GetOndulationGeoide(g, 3 * kDeg, 45 * kDeg), (6 + 8 + 9) / 3.0, 1e-9);
}

TEST_F(GeoidFixture, UnopenableGridShowsItsPath) {
    std::string name = "absent.geo";
    GrilleGeoide g(name);
    EXPECT_FALSE(g.m_bLoaded);
    ASSERT_TRUE(messages.HasId(54517));
    EXPECT_EQ(messages.Messages().back().text,
              "Impossible d'ouvrir la grille " + (etc.Path() / "absent.geo").string());
    EXPECT_EQ(messages.Messages().back().style, kGeoStyleStop);
}

TEST_F(GeoidFixture, DatumShiftGridReadAndLookedUp) {
    // 2 x 3 nodes: 0..1 E, 40..42 N, steps 1; column order from the west, from the south.
    const std::vector<Shift> nodes = {{-168, -60, 320}, {-167, -61, 321}, {-166, -62, 322},
                                      {-170, -58, 318}, {-169, -59, 319}, {-168, -60, 320}};
    Mnt(0, 1, 40, 42, 1, 1, nodes).Save(etc.Path() / "g.mnt");
    std::string name = "g.mnt";
    GrilleTransformation grid(name);
    ASSERT_TRUE(grid.m_bLoaded);
    CTransformationGeodesique t;
    t.SetNom("x");
    ASSERT_TRUE(GetTranslationsGrille(grid, 0, 41 * kDeg, t));
    EXPECT_NEAR(t.GetTx(), 167, 1e-9); // the node's negated translations
    EXPECT_NEAR(t.GetTy(), 61, 1e-9);
    EXPECT_NEAR(t.GetTz(), -321, 1e-9);
    EXPECT_EQ(t.GetNom(), "");
    ASSERT_TRUE(GetTranslationsGrille(grid, 0.5 * kDeg, 40.5 * kDeg, t));
    EXPECT_NEAR(t.GetTx(), (168 + 167 + 170 + 169) / 4.0, 1e-9);
    // The north-east corner node is the grid's last one, not the next column's first.
    ASSERT_TRUE(GetTranslationsGrille(grid, 1 * kDeg, 42 * kDeg, t));
    EXPECT_NEAR(t.GetTx(), 168, 1e-9);
    EXPECT_NEAR(t.GetTz(), -320, 1e-9);

    EXPECT_FALSE(messages.HasId(54266));
    EXPECT_FALSE(GetTranslationsGrille(grid, 1.01 * kDeg, 41 * kDeg, t));
    EXPECT_TRUE(messages.HasId(54266));
}

TEST_F(GeoidFixture, DatumShiftFractionsFollowTheGridOrigin) {
    // Origin 0.25 E is not a multiple of the step 1: fractions count from the origin.
    const std::vector<Shift> nodes = {{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}};
    Mnt(0.25, 1.25, 40, 41, 1, 1, nodes).Save(etc.Path() / "o.mnt");
    std::string name = "o.mnt";
    GrilleTransformation grid(name);
    CTransformationGeodesique t;
    ASSERT_TRUE(GetTranslationsGrille(grid, 0.5 * kDeg, 40.5 * kDeg, t));
    EXPECT_NEAR(t.GetTx(), -2.5, 1e-9);
}

TEST_F(GeoidFixture, DamagedDatumShiftGridsAreRefused) {
    const std::vector<Shift> nodes(6, Shift{1, 2, 3});
    Mnt(0, 1, 40, 42, 1, 1, nodes, 0x2222).Save(etc.Path() / "magic.mnt");
    std::string name = "magic.mnt";
    GrilleTransformation wrongMagic(name);
    EXPECT_FALSE(wrongMagic.m_bLoaded);
    ASSERT_TRUE(messages.HasId(54518));
    EXPECT_EQ(messages.Messages().back().text, "Grille invalide");
    EXPECT_EQ(messages.Messages().back().style, kGeoStyleInformation);

    // A node count far beyond the bytes that follow sizes nothing.
    Mnt(0, 1, 40, 42, 1, 1, nodes, 0x1111, 200000000).Save(etc.Path() / "count.mnt");
    std::string countName = "count.mnt";
    GrilleTransformation bigCount(countName);
    EXPECT_FALSE(bigCount.m_bLoaded);

    Bytes cut = Mnt(0, 1, 40, 42, 1, 1, nodes);
    cut.Truncate(30);
    cut.Save(etc.Path() / "cut.mnt");
    std::string cutName = "cut.mnt";
    GrilleTransformation truncated(cutName);
    EXPECT_FALSE(truncated.m_bLoaded);
}

TEST_F(GeoidFixture, GridsWhoseStepsMakeNoGridAreRefused) {
    const std::vector<float> nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* what;
        double latMin, latMax, lonMin, lonMax, latStep, lonStep;
    };
    const Case cases[] = {{"tiny step", 44, 46, 2, 4, 1e-300, 1},
                          {"bounds beyond the step", -1e300, 1e300, 2, 4, 1, 1},
                          {"no bounds", std::nan(""), 46, 2, 4, 1, 1},
                          {"infinite bound", 44, 46, 2, HUGE_VAL, 1, 1},
                          // one node wide with a step that is nothing in radians:
                          // the look-up would divide zero by zero
                          {"single node, subnormal step", 45, 45, 3, 3, 1e-310, 1e-310},
                          {"far bounds, far step", 1e200, 2e200, 2, 4, 1e199, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoV0(c.latMin, c.latMax, c.lonMin, c.lonMax, c.latStep, c.lonStep, 3, 3, nodes)
            .Save(etc.Path() / "pas.geo");
        GeoV2(c.latMin, c.latMax, c.lonMin, c.lonMax, c.latStep, c.lonStep, 0, 1000, {1, 2, 3, 4, 5, 6, 7, 8, 9})
            .Save(etc.Path() / "pas2.geo");
        for (const char* file : {"pas.geo", "pas2.geo"}) {
            std::string name = file;
            GrilleGeoide grid(name);
            EXPECT_FALSE(grid.m_bLoaded) << file;
            EXPECT_EQ(GetOndulationGeoide(grid, 3 * kDeg, 45 * kDeg), 0.0) << file;
        }
    }
}
