#include "settings/DrawingViewSections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

namespace {
const std::string kInit = ".\\Initialisation\\";

// Stands for the survey document: the snap section reads and writes these fields.
struct SnapHolder {
    std::uint16_t m_wTypeAccrochage = 0;
    std::int16_t m_bAccrochageExclusif = 0;
    std::int16_t m_bResolution3D = 0;
};
} // namespace

class SectionDrawingViewTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionDrawingViewTest, LabelsRoundTripFromTheirDefaults) {
    std::int32_t f[7] = {9, 9, 9, 9, 9, 9, 9};
    ReadKeyAffichage(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    const std::int32_t defaults[7] = {1, 1, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f[i], defaults[i]) << i;

    WriteKeyAffichage(0, 1, 0, 1, 0, 1, 1);
    ReadKeyAffichage(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    const std::int32_t written[7] = {0, 1, 0, 1, 0, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f[i], written[i]) << i;
}

TEST_F(SectionDrawingViewTest, CodeBarIsVisibleOnlyWhenStoredAsOne) {
    struct Case {
        const char* stored;
        std::uint8_t visible;
    } cases[] = {{"1", 1}, {"2", 0}, {"0", 0}, {"-1", 0}, {"abc", 0}, {"1.9", 1}};
    for (const auto& c : cases) {
        WriteKeyString(kInit + "CmdCode\\bVisible", c.stored);
        XWindowRect rect;
        std::uint8_t visible = 7;
        ReadKeyCmdCode(rect, visible);
        EXPECT_EQ(visible, c.visible) << c.stored;
    }
    WriteKeyString(kInit + "CmdCode\\left", "-20");
    WriteKeyString(kInit + "CmdCode\\bottom", "900");
    XWindowRect rect;
    std::uint8_t visible = 0;
    ReadKeyCmdCode(rect, visible);
    EXPECT_EQ(rect, (XWindowRect{-20, 0, 100, 900}));
}

TEST_F(SectionDrawingViewTest, PrintWindowComesBackWithItsDecimals) {
    std::int32_t parameters = 0, scale = 0;
    double x0 = 1, y0 = 2, x1 = 3, y1 = 4;
    ReadKeyImpression(parameters, scale, x0, y0, x1, y1);
    EXPECT_EQ(parameters, 9);
    EXPECT_EQ(scale, 100);
    EXPECT_EQ(x0, 1); // missing corners keep the caller's values
    EXPECT_EQ(y1, 4);

    WriteKeyImpression(4 | 8, 250, 1234.5678, -12.9, 1500.12344, 98765.00006);
    std::string stored;
    ASSERT_TRUE(ReadKeyString(kInit + "Impression\\Xmax", stored, 256, ""));
    EXPECT_EQ(stored, "1500.1234");
    ReadKeyImpression(parameters, scale, x0, y0, x1, y1);
    EXPECT_EQ(parameters, 12);
    EXPECT_EQ(scale, 250);
    EXPECT_EQ(x0, 1234.5678);
    EXPECT_EQ(y0, -12.9);
    EXPECT_EQ(x1, 1500.1234);
    EXPECT_EQ(y1, 98765.0001);
}

TEST_F(SectionDrawingViewTest, SnapFlagsAreOnAboveZeroAndMissingOnesKept) {
    SnapHolder doc{0x21, 1, 1};
    ReadKeyAccrochage(doc);
    EXPECT_EQ(doc.m_wTypeAccrochage, 0x21);
    EXPECT_EQ(doc.m_bAccrochageExclusif, 1);
    EXPECT_EQ(doc.m_bResolution3D, 1);

    struct Case {
        const char* stored;
        std::int16_t flag;
    } cases[] = {{"-1", 0}, {"7", 1}, {"0", 0}, {"1", 1}, {"x", 0}};
    for (const auto& c : cases) {
        WriteKeyString(kInit + "Accrochage\\exclusif", c.stored);
        WriteKeyString(kInit + "Accrochage\\resolution3D", c.stored);
        ReadKeyAccrochage(doc);
        EXPECT_EQ(doc.m_bAccrochageExclusif, c.flag) << c.stored;
        EXPECT_EQ(doc.m_bResolution3D, c.flag) << c.stored;
    }

    SnapHolder written{65535, 1, 0};
    WriteKeyAccrochage(written);
    SnapHolder back{1, 0, 1};
    ReadKeyAccrochage(back);
    EXPECT_EQ(back.m_wTypeAccrochage, 65535);
    EXPECT_EQ(back.m_bAccrochageExclusif, 1);
    EXPECT_EQ(back.m_bResolution3D, 0);
}
