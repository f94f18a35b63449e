#include "settings/MeasuringAidSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {
const std::string kInit = ".\\Initialisation\\";
}

class SectionMeasuringAidTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionMeasuringAidTest, JoystickSpeedOutsideOneToHundredIsSeventy) {
    struct Case {
        const char* stored; // nullptr: missing
        std::uint16_t read;
    } cases[] = {{nullptr, 70}, {"0", 70}, {"101", 70},  {"abc", 70},
                 {"-5", 70},    {"1", 1},  {"100", 100}, {"42", 42}};
    for (const auto& c : cases) {
        if (c.stored) WriteKeyString(kInit + "Trimble\\JoystickSpeed", c.stored);
        std::uint16_t speed = 0;
        EXPECT_EQ(ReadKeyJoystickTrimbleDialog(speed), c.read) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(speed, c.read);
    }
}

TEST_F(SectionMeasuringAidTest, HeightsAndDeviationMustBePositive) {
    struct Case {
        const char* stored; // nullptr: missing
        double disto, deviation;
    } cases[] = {
        {nullptr, 1.0, 1.5}, {"0", 1.0, 1.5}, {"-0.2", 1.0, 1.5}, {"x", 1.0, 1.5}, {"0.25", 0.25, 0.25}};
    for (const auto& c : cases) {
        if (c.stored) {
            WriteKeyString(kInit + "Disto\\htDisto", c.stored);
            WriteKeyString(".\\Tolerance\\EcartTypeApp", c.stored);
        }
        double disto = 0, deviation = 0;
        ReadKeyDisto(disto);
        ReadKeyEcartTypeApp(deviation);
        EXPECT_EQ(disto, c.disto) << (c.stored ? c.stored : "missing");
        EXPECT_EQ(deviation, c.deviation) << (c.stored ? c.stored : "missing");
    }
    WriteKeyDisto(1.2345678);
    WriteKeyEcartTypeApp(0.0000004); // six decimals: stored as 0, read as the default
    double disto = 0, deviation = 0;
    ReadKeyDisto(disto);
    ReadKeyEcartTypeApp(deviation);
    EXPECT_EQ(disto, 1.234568);
    EXPECT_EQ(deviation, 1.5);
}

TEST_F(SectionMeasuringAidTest, SearchWindowKeepsMissingOpenings) {
    std::int32_t h = 100, v = 30, centre = 7;
    ReadKeyPlageRecherche(h, v, centre);
    EXPECT_EQ(h, 100);
    EXPECT_EQ(v, 30);
    EXPECT_EQ(centre, 100);

    WriteKeyPlageRechercheAppareil(40, 20);
    h = v = 0;
    ReadKeyPlageRechercheAppareil(h, v);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(v, 20);
    WriteKeyPlageRecherche(60, 10, 95);
    ReadKeyPlageRecherche(h, v, centre);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(v, 10);
    EXPECT_EQ(centre, 95);
}

TEST_F(SectionMeasuringAidTest, PrismHeightFontAndChoices) {
    XLogicalFont font;
    std::string choices;
    ReadKeyHpFont(font, choices);
    XLogicalFont expected;
    expected.lfHeight = -38;
    expected.lfWeight = 400;
    expected.lfCharSet = 1;
    expected.lfOutPrecision = 4;
    expected.lfQuality = 2;
    expected.lfFaceName = "Arial black";
    EXPECT_EQ(font, expected);
    EXPECT_EQ(choices,
              "1.45|1.50|1.55|1.60|1.65|1.70|1.75|1.80|1.85|1.90|1.95|2.00|2.05|2.10|2.15|2.20|2.25");

    XLogicalFont written{-20, 8, 900, 900, 700, 1, 1, 0, 255, 3, 2, 5, 34, "DejaVu Sans Mono"};
    WriteKeyHpFont(written, "1.30|1.60");
    std::string stored;
    ASSERT_TRUE(ReadKeyString(kInit + "Hp\\police\\lfCharSet", stored, 256, ""));
    EXPECT_EQ(stored, "255"); // bytes as unsigned numbers
    XLogicalFont back;
    ReadKeyHpFont(back, choices);
    EXPECT_EQ(back, written);
    EXPECT_EQ(choices, "1.30|1.60");

    WriteKeyString(kInit + "Hp\\police\\lfFaceName", std::string(40, 'F'));
    ReadKeyHpFont(back, choices);
    EXPECT_EQ(back.lfFaceName, std::string(31, 'F'));
    WriteKeyString(kInit + "Hp\\police\\lfFaceName", std::string(35, 'e') + "é");
    ReadKeyHpFont(back, choices);
    EXPECT_EQ(back.lfFaceName, std::string(31, 'e')); // characters, not bytes
}
