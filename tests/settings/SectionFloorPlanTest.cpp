#include "settings/FloorPlanSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

class SectionFloorPlanTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionFloorPlanTest, AnEmptyTreeGivesTheDefaults) {
    std::int32_t flag = 0, value = 9, arrows = 9;
    double distance = 0, angle = 0, threshold = 0, offset = 0;
    ReadKeyContrainteCalcul(flag, distance, angle, threshold);
    EXPECT_EQ(flag, 255);
    EXPECT_EQ(distance, 0.05);
    EXPECT_EQ(angle, 0.1);
    EXPECT_EQ(threshold, 0.0025);
    std::string style = "x", arrowLayer = "x", distanceLayer = "x", left = "x", right = "x";
    ReadKeyContrainteCotation(style, arrowLayer, distanceLayer, left, right, offset, value, arrows);
    EXPECT_EQ(offset, 2.5);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(arrows, 0);
    EXPECT_EQ(style + arrowLayer + distanceLayer + left + right, "");
    std::string dimension = "x";
    ReadKeyContrainte(dimension);
    EXPECT_EQ(dimension, "");
}

TEST_F(SectionFloorPlanTest, ValuesComeBackAsWrittenInOneKey) {
    WriteKeyContrainteCalcul(7, 0.12345, 0.123456, 0.00125);
    WriteKeyContrainteCotation("STANDARD", "COTES", "TEXTES", "FLG", "FLD", 3.333, 1, 2);
    std::int32_t flag = 0, value = 0, arrows = 0;
    double distance = 0, angle = 0, threshold = 0, offset = 0;
    ReadKeyContrainteCalcul(flag, distance, angle, threshold);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(distance, 0.123); // three decimals
    EXPECT_EQ(angle, 0.1235);
    EXPECT_EQ(threshold, 0.0013);
    std::string style, arrowLayer, distanceLayer, left, right;
    ReadKeyContrainteCotation(style, arrowLayer, distanceLayer, left, right, offset, value, arrows);
    EXPECT_EQ(style, "STANDARD");
    EXPECT_EQ(left, "FLG");
    EXPECT_EQ(right, "FLD");
    EXPECT_EQ(offset, 3.33);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(arrows, 2);
    // "Contrainte" and "contrainte" name one key.
    std::string stored;
    EXPECT_TRUE(ReadKeyString(".\\Initialisation\\CONTRAINTE\\Deport", stored, 256, ""));
    EXPECT_EQ(stored, "3.33");
    EXPECT_TRUE(ReadKeyString(".\\Initialisation\\contrainte\\SeuilCalcul", stored, 256, ""));
    EXPECT_EQ(stored, "0.0013");
}

TEST_F(SectionFloorPlanTest, SwitchesBelowOneAndNonPositiveOffsetsTakeTheirDefaults) {
    WriteKeyString(".\\Initialisation\\contrainte\\Valeur", "-2");
    WriteKeyString(".\\Initialisation\\contrainte\\Fleche", "3");
    WriteKeyString(".\\Initialisation\\contrainte\\Deport", "0");
    WriteKeyString(".\\Initialisation\\contrainte\\Style", "UnStyleDeCotationTropLong");
    std::string style, arrowLayer, distanceLayer, left, right;
    double offset = 0;
    std::int32_t value = 9, arrows = 0;
    ReadKeyContrainteCotation(style, arrowLayer, distanceLayer, left, right, offset, value, arrows);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(arrows, 3);
    EXPECT_EQ(offset, 2.5);
    EXPECT_EQ(style, "UnStyleDeCotationTr");
}

TEST_F(SectionFloorPlanTest, LotLayersOfTwoHundredCharactersReadEmpty) {
    WriteKeyExtractionLots("APPART", "NOMAPPART", std::string(199, 'P'), std::string(200, 'N'));
    std::string a, an, r, rn;
    ReadKeyExtractionLots(a, an, r, rn);
    EXPECT_EQ(a, "APPART");
    EXPECT_EQ(an, "NOMAPPART");
    EXPECT_EQ(r.size(), 199u);
    EXPECT_EQ(rn, "");
    WriteKeyContrainte("Cotes 1/100");
    std::string style;
    ReadKeyContrainte(style);
    EXPECT_EQ(style, "Cotes 1/100");
}
