/*
 * Checks the mesh, grid, interpolation and slope settings by writing them through their section
 * functions, or as plain text under the same paths, and reading them back through the matching
 * readers. A value travels from argument to stored text and back to an output argument, so
 * rounding, cut names and altered switches show up as a difference between what went in and what
 * comes out. The tests of defaults need a store with nothing in it, which is why the fixture
 * isolates the user folders before each body runs.
 */
#include "settings/SettingsStore.h"
#include "settings/SurfaceSections.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {
// The prefixes end with a separator so that a value name can be appended as it is.
const std::string kMesh = ".\\Initialisation\\Maillage\\";
const std::string kGrid = ".\\Initialisation\\Carroyage\\";
const std::string kInterpolation = ".\\Initialisation\\Interpolation\\";

// Holds the outputs of the interpolation reader. The starting "x" and -7 are none of the values
// the tests expect, so a checked output the reader leaves alone makes a test fail.
struct Interpolation {
    std::string altitudeStyle = "x", pointLayer = "x", altitudeLayer = "x";
    std::int32_t points3d = -7, polyline = -7, count = -7;
    double criterion = -7, base = -7, step = -7;
    void Read() {
        // The order matters: three texts follow each other, and so do two switches of the same
        // type, so a swapped pair would still compile.
        ReadKeyInterpolation(altitudeStyle, pointLayer, altitudeLayer, points3d, polyline, criterion, count,
                             base, step);
    }
};
} // namespace

class SectionSurfaceTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionSurfaceTest, MeshSectionDefaultsRoundTripAndCutLayers) {
    std::string mesh = "x", contours = "x", breaklines = "x";
    std::int32_t poly3d = 0;
    double threshold = 0;
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "");
    EXPECT_EQ(contours, "");
    EXPECT_EQ(breaklines, "AUCUN");
    EXPECT_EQ(poly3d, 1);
    EXPECT_EQ(threshold, 15.0);

    // The threshold is rounded when written: 12.345 is stored as "12.35", and that is the number
    // read later.
    WriteKeyMaillage("MNT", "Courbes de niveau é", "TOUS", 0, 12.345);
    EXPECT_EQ(kst::test::StoredText(kMesh + "Seuil"), "12.35");
    EXPECT_EQ(kst::test::StoredText(kMesh + "Poly3D"), "0");
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "MNT");
    EXPECT_EQ(contours, "Courbes de niveau é"); // 19 characters, the last one two bytes
    EXPECT_EQ(breaklines, "TOUS");
    EXPECT_EQ(poly3d, 0);
    EXPECT_DOUBLE_EQ(threshold, 12.35);

    // These two texts go round the section writer to reach the reader at full length. The layer
    // name is cut to its first 19 characters, while the 300-character text is not cut but dropped,
    // so breaklines falls back to "AUCUN" rather than keeping "TOUS".
    WriteKeyString(kMesh + "Plan", "Un plan au nom bien trop long");
    WriteKeyString(kMesh + "PlanRuptures", std::string(300, 'R'));
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "Un plan au nom bien");
    EXPECT_EQ(breaklines, "AUCUN");
}

TEST_F(SectionSurfaceTest, GridInterpolationAndSlopeDefaults) {
    double step = 0, cross = 0, size = -1;
    std::string style = "x", layer = "x";
    std::int32_t inside = 0;
    ReadKeyCarroyage(step, cross, style, size, layer, inside);
    EXPECT_EQ(step, 10.0);
    EXPECT_EQ(cross, 1.0);
    EXPECT_EQ(style, "");
    EXPECT_EQ(size, 0.0);
    EXPECT_EQ(layer, "");
    EXPECT_EQ(inside, 1);

    Interpolation in;
    in.Read();
    EXPECT_EQ(in.base, 0.0);
    EXPECT_EQ(in.step, 10.0);
    EXPECT_EQ(in.criterion, 2.0);
    EXPECT_EQ(in.count, 2);
    EXPECT_EQ(in.polyline, 0);
    EXPECT_EQ(in.points3d, 0);
    // The joined text is empty only if each of the three is.
    EXPECT_EQ(in.pointLayer + in.altitudeLayer + in.altitudeStyle, "");

    std::int32_t offset = 9, entry = 9;
    ReadKeyPente(offset, entry);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(entry, 0);
}

TEST_F(SectionSurfaceTest, InterpolationSwitchesAboveOne) {
    // A stored number above 1 reads as 1 for the polyline switch but as 0 for the 3D points: "5"
    // gives 1 and 0. Numbers up to 1 pass unchanged, even -3, and a word reads as 0.
    struct Case {
        const char* stored;
        std::int32_t polyline, points3d;
    } cases[] = {{"5", 1, 0}, {"2", 1, 0}, {"1", 1, 1}, {"0", 0, 0}, {"-3", -3, -3}, {"oui", 0, 0}};
    for (const auto& c : cases) {
        WriteKeyString(kInterpolation + "Polyligne", c.stored);
        WriteKeyString(kInterpolation + "Point3d", c.stored);
        Interpolation in;
        in.Read();
        EXPECT_EQ(in.polyline, c.polyline) << c.stored;
        EXPECT_EQ(in.points3d, c.points3d) << c.stored;
    }
}

TEST_F(SectionSurfaceTest, GridInterpolationAndSlopeRoundTrip) {
    WriteKeyCarroyage(12.3456, 0.5, "STANDARD", 2.5, "Un plan de carroyage trop long", 0);
    EXPECT_EQ(kst::test::StoredText(kGrid + "Pas"), "12.346");
    EXPECT_EQ(kst::test::StoredText(kGrid + "Interieur"), "0");
    double step = 0, cross = 0, size = 0;
    std::string style, layer;
    std::int32_t inside = 1;
    ReadKeyCarroyage(step, cross, style, size, layer, inside);
    EXPECT_DOUBLE_EQ(step, 12.346);
    EXPECT_EQ(cross, 0.5);
    EXPECT_EQ(style, "STANDARD");
    EXPECT_EQ(size, 2.5);
    EXPECT_EQ(layer, "Un plan de carroyag"); // 25 characters stored, 19 read
    EXPECT_EQ(inside, 0);

    // The writer reduces the switches before they are stored, so 3 comes back as 1 for the 3D
    // points, where a plain "5" put in the store reads as 0.
    WriteKeyInterpolation("ALTI", "POINTS", "TEXTES", 3, -2, 0.126, 4, 1.5, 2.005);
    EXPECT_EQ(kst::test::StoredText(kInterpolation + "Point3d"), "1");   // any switch not 0 is "1"
    EXPECT_EQ(kst::test::StoredText(kInterpolation + "Polyligne"), "1"); // even a negative one
    EXPECT_EQ(kst::test::StoredText(kInterpolation + "Critere"), "0.13");
    Interpolation in;
    in.Read();
    EXPECT_EQ(in.altitudeStyle, "ALTI");
    EXPECT_EQ(in.pointLayer, "POINTS");
    EXPECT_EQ(in.altitudeLayer, "TEXTES");
    EXPECT_EQ(in.points3d, 1);
    EXPECT_EQ(in.polyline, 1);
    EXPECT_EQ(in.count, 4);
    EXPECT_EQ(in.base, 1.5);

    WriteKeyPente(1, 2);
    std::int32_t offset = 0, entry = 0;
    ReadKeyPente(offset, entry);
    EXPECT_EQ(offset, 1);
    EXPECT_EQ(entry, 2);
}
