#include "settings/SettingsStore.h"
#include "settings/SurfaceSections.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {
const std::string kMesh = ".\\Initialisation\\Maillage\\";
}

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

    WriteKeyMaillage("MNT", "Courbes de niveau é", "TOUS", 0, 12.345);
    EXPECT_EQ(kst::test::StoredText(kMesh + "Seuil"), "12.35");
    EXPECT_EQ(kst::test::StoredText(kMesh + "Poly3D"), "0");
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "MNT");
    EXPECT_EQ(contours, "Courbes de niveau é"); // 19 characters, the last one two bytes
    EXPECT_EQ(breaklines, "TOUS");
    EXPECT_EQ(poly3d, 0);
    EXPECT_DOUBLE_EQ(threshold, 12.35);

    WriteKeyString(kMesh + "Plan", "Un plan au nom bien trop long");
    WriteKeyString(kMesh + "PlanRuptures", std::string(300, 'R'));
    ReadKeyMaillage(mesh, contours, breaklines, poly3d, threshold);
    EXPECT_EQ(mesh, "Un plan au nom bien");
    EXPECT_EQ(breaklines, "AUCUN");
}
