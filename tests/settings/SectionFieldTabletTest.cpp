#include "settings/FieldTabletSections.h"
#include "settings/SettingsStore.h"
#include "settings/XCadViewFields.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

namespace {
const std::string kInit = ".\\Initialisation\\";

std::string Stored(const std::string& path) {
    return kst::test::StoredText(path);
}
} // namespace

class SectionFieldTabletTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionFieldTabletTest, EmptyStoreGivesTheDefaults) {
    std::uint16_t configure = 9;
    ReadKeyDossier(configure);
    EXPECT_EQ(configure, 0);
    std::int32_t instrument = 0, tablet = 0, channel = 0;
    ReadKeyGEORADIO(instrument, tablet, channel);
    EXPECT_EQ(instrument, 1);
    EXPECT_EQ(tablet, 1);
    EXPECT_EQ(channel, 1);
    std::string codes[5] = {"a", "b", "c", "d", "e"};
    ReadKeyLEICA(codes[0], codes[1], codes[2], codes[3], codes[4]);
    for (const auto& c : codes)
        EXPECT_EQ(c, "");
    double height = 0;
    std::string number;
    ReadKeySlatev(height, number);
    EXPECT_EQ(height, 1.5);
    EXPECT_EQ(number, "200");
}

TEST_F(SectionFieldTabletTest, PrismHeightMustBePositive) {
    struct Case {
        const char* stored;
        double read;
    } cases[] = {{"-1", 1.5}, {"abc", 1.5}, {"0", 1.5}, {"nan", 1.5}, {"0.001", 0.001}, {"1.850", 1.85}};
    for (const auto& c : cases) {
        WriteKeyString(kInit + "Slatev\\Ht", c.stored);
        double height = 0;
        std::string number;
        ReadKeySlatev(height, number);
        EXPECT_EQ(height, c.read) << c.stored;
    }
}

TEST_F(SectionFieldTabletTest, WriteThenReadRestoresEverySection) {
    WriteKeyDossier(5);
    EXPECT_EQ(Stored(kInit + "Dossier\\bConfigure"), "1");
    std::uint16_t configure = 0;
    ReadKeyDossier(configure);
    EXPECT_EQ(configure, 1);
    WriteKeyDossier(0);
    ReadKeyDossier(configure);
    EXPECT_EQ(configure, 0);

    WriteKeyGEORADIO(12, -3, 70000);
    std::int32_t instrument = 0, tablet = 0, channel = 0;
    ReadKeyGEORADIO(instrument, tablet, channel);
    EXPECT_EQ(instrument, 12);
    EXPECT_EQ(tablet, -3);
    EXPECT_EQ(channel, 70000);

    WriteKeyLEICA("2", "3", "4", "Exc été", "");
    std::string codes[5];
    ReadKeyLEICA(codes[0], codes[1], codes[2], codes[3], codes[4]);
    EXPECT_EQ(codes[0], "2");
    EXPECT_EQ(codes[1], "3");
    EXPECT_EQ(codes[2], "4");
    EXPECT_EQ(codes[3], "Exc été");
    EXPECT_EQ(codes[4], "");

    WriteKeySlatev(1.23456, "P100");
    EXPECT_EQ(Stored(kInit + "Slatev\\Ht"), "1.235");
    double height = 0;
    std::string number;
    ReadKeySlatev(height, number);
    EXPECT_EQ(height, 1.235);
    EXPECT_EQ(number, "P100");

    // A text of 256 characters does not fit the reader's buffer.
    WriteKeyString(kInit + "LEICA\\CodeSt", std::string(256, '7'));
    ReadKeyLEICA(codes[0], codes[1], codes[2], codes[3], codes[4]);
    EXPECT_EQ(codes[0], "");
}

TEST_F(SectionFieldTabletTest, DrawingViewKeepsANumberChangedElsewhere) {
    XCadViewFields view;
    view.ReadAtConstruction();
    view.ReadAtFirstUpdate();
    EXPECT_EQ(view.m_strNumpt, "200");
    EXPECT_EQ(view.m_dHt, 1.5);
    EXPECT_EQ(view.m_rcCmdCode, (XWindowRect{0, 0, 100, 480}));
    EXPECT_EQ(view.m_bCmdCodeVisible, 1);

    WriteKeySlatev(1.5, "350"); // the driver-file reader, say
    view.m_dHt = 2.05;
    view.m_strNumpt = "201";
    view.m_bAltiPoint = 1;
    view.WriteAtDestruction();

    double height = 0;
    std::string number;
    ReadKeySlatev(height, number);
    EXPECT_EQ(height, 2.05);
    EXPECT_EQ(number, "350");
    XCadViewFields next;
    next.ReadAtConstruction();
    EXPECT_EQ(next.m_bAltiPoint, 1);
    EXPECT_EQ(next.m_bNumptVisee, 1);
}
