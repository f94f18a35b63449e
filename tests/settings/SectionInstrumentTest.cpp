#include "settings/InstrumentSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {
const std::string kInit = ".\\Initialisation\\";
}

class SectionInstrumentTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionInstrumentTest, SokkiaTrimbleAndTurningSpeed) {
    std::int16_t postNote = 9;
    XInstrumentOptions options;
    options.m_dEcartTypeTrimble = 4;
    std::int32_t percentage = 0;
    ReadKeySOKKIA(postNote);
    ReadKeyTRIMBLE(options);
    ReadKeyVitesseRotation(percentage);
    EXPECT_EQ(postNote, 0);
    EXPECT_EQ(options.m_dEcartTypeTrimble, 0.0);
    EXPECT_EQ(percentage, 70);

    WriteKeyString(kInit + "SOKKIA\\PostNote", "1.9");
    WriteKeyString(kInit + "TRIMBLE\\EcartType", "-0.5");
    WriteKeyString(kInit + "VitesseRotation\\pourcentage", "150");
    ReadKeySOKKIA(postNote);
    ReadKeyTRIMBLE(options);
    ReadKeyVitesseRotation(percentage);
    EXPECT_EQ(postNote, 1);
    EXPECT_EQ(options.m_dEcartTypeTrimble, -0.5); // used as it stands
    EXPECT_EQ(percentage, 150);

    WriteKeySOKKIA(0);
    options.m_dEcartTypeTrimble = 0.0125;
    WriteKeyTRIMBLE(options);
    WriteKeyVitesseRotation(35);
    ReadKeySOKKIA(postNote);
    options.m_dEcartTypeTrimble = 0;
    ReadKeyTRIMBLE(options);
    ReadKeyVitesseRotation(percentage);
    EXPECT_EQ(postNote, 0);
    EXPECT_EQ(options.m_dEcartTypeTrimble, 0.0125);
    EXPECT_EQ(percentage, 35);
}

TEST_F(SectionInstrumentTest, ZeissLayoutRoundTrips) {
    XInstrumentOptions empty;
    empty.m_nZeissTab3 = 8;
    ReadKeyZEISS(empty);
    EXPECT_EQ(empty, XInstrumentOptions{});

    XInstrumentOptions o;
    o.m_nZeissNumeroDe = 1;
    o.m_nZeissNumeroA = 8;
    o.m_nZeissCodeDe = 9;
    o.m_nZeissCodeA = 14;
    o.m_nZeissHpDe = 15;
    o.m_nZeissHpA = 21;
    o.m_nZeissTabulation = 1;
    o.m_nZeissTab1 = 10;
    o.m_nZeissTab2 = 20;
    o.m_nZeissTab3 = 30;
    o.m_nZeissTab4 = 40;
    o.m_nZeissTab5 = 50;
    WriteKeyZEISS(o);
    std::string stored;
    ASSERT_TRUE(ReadKeyString(kInit + "ZEISS\\Tab5", stored, 256, ""));
    EXPECT_EQ(stored, "50");
    XInstrumentOptions back;
    ReadKeyZEISS(back);
    EXPECT_EQ(back, o);

    // The import reads into its own variables.
    std::int32_t v[12] = {};
    ReadKeyZEISS(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    EXPECT_EQ(v[1], 8);
    EXPECT_EQ(v[11], 50);
}

TEST_F(SectionInstrumentTest, DataCollectorWindowsKeepMissingCorners) {
    XWindowRect rect;
    ReadKeyTSMGPS(rect);
    EXPECT_EQ(rect, XWindowRect{});

    WriteKeyString(kInit + "TSM\\GPS\\left", "120");
    rect = {5, 6, 7, 8};
    ReadKeyTSMGPS(rect);
    EXPECT_EQ(rect, (XWindowRect{120, 6, 7, 8}));

    using Reader = void (*)(XWindowRect&);
    using Writer = void (*)(const XWindowRect&);
    const std::tuple<Reader, Writer, int> windows[] = {{ReadKeyTSMDevice, WriteKeyTSMDevice, 1},
                                                       {ReadKeyTSMGPS, WriteKeyTSMGPS, 2},
                                                       {ReadKeyTSMNTRIP, WriteKeyTSMNTRIP, 3},
                                                       {ReadKeyTSMPHONE, WriteKeyTSMPHONE, 4},
                                                       {ReadKeyTSMTS, WriteKeyTSMTS, 5}};
    for (const auto& [read, write, n] : windows)
        write({n * 10, -n, 999, 999});
    for (const auto& [read, write, n] : windows) {
        XWindowRect back;
        read(back);
        EXPECT_EQ(back, (XWindowRect{n * 10, -n, 0, 0})) << n;
    }
}

TEST_F(SectionInstrumentTest, TransformationAndGrids) {
    std::string t = "x", shift = "x", geoid = "x";
    ReadKeyGPSGrilles(t, shift, geoid);
    EXPECT_EQ(t, "");
    EXPECT_EQ(shift, "");
    EXPECT_EQ(geoid, "");

    WriteKeyGPSGrilles("Lambert 93", "gr3df97a.txt", std::string(511, 'g'));
    ReadKeyGPSGrilles(t, shift, geoid);
    EXPECT_EQ(t, "Lambert 93");
    EXPECT_EQ(shift, "gr3df97a.txt");
    EXPECT_EQ(geoid, std::string(511, 'g'));
    WriteKeyString(kInit + "GPS\\GrilleGeoide", std::string(512, 'g'));
    ReadKeyGPSGrilles(t, shift, geoid);
    EXPECT_EQ(geoid, "");
}
