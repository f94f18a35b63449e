#include "instruments/trimble/TrimbleManual.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace trimble;

TEST(TrimbleManual, FormatListsAndDefault) {
    EXPECT_EQ(CorrectionFormats().size(), 12u);
    EXPECT_EQ(CorrectionFormats()[8], "CMRPLUS");
    EXPECT_EQ(DefaultFormatIndex(CorrectionFormats()), 8);
    EXPECT_EQ(DefaultFormatIndex({"RTCM21", "CMR"}), 0);
    EXPECT_EQ(RadioProtocols().back(), "TrimTalk");
}

TEST(TrimbleManual, ChannelEntriesReadBack) {
    EXPECT_EQ(ChannelEntry(12, 450.125, false), "12 / 450.125 / Libre");
    EXPECT_EQ(ChannelEntry(3, 440.0, true), "3 / 440.000 / Occupé");
    struct Case {
        const char* text;
        std::optional<int> id;
    } cases[] = {
        {"12 / 450.125 / Libre", 12},
        {"7 / 0.000 / Occupé", 7},
        {"Scan en cours...", std::nullopt},
        {"", std::nullopt},
        {"99999999999 / 1 / Libre", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ChannelIdOf(c.text), c.id) << c.text;
}

TEST(TrimbleManual, QualityAndFileTexts) {
    EXPECT_EQ(QualityText(4), "FIXED");
    EXPECT_EQ(QualityText(9), "XFILL");
    EXPECT_EQ(QualityText(2), "");
    EXPECT_EQ(ReceiverFileEntry("B0001.T02", 5, 3, 2024, 123456), "B0001.T02  05/03/2024 123456");
}

TEST(TrimbleManual, Joystick) {
    EXPECT_EQ(JoystickSpeed(150), 70);
    EXPECT_EQ(JoystickSpeed(0), 70);
    EXPECT_EQ(JoystickSpeed(1), 1);
    EXPECT_EQ(JoystickSpeed(100), 100);
    // Option off: left sends right and so on; up and down unchanged.
    const int off[8] = {0, 7, 6, 5, 4, 3, 2, 1};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(JoystickDirection(d, false), off[d]) << d;
        EXPECT_EQ(JoystickDirection(d, true), d) << d;
    }
    EXPECT_TRUE(IsJoystick5600("Trimble.Ssi.Driver.5600.dll"));
    EXPECT_FALSE(IsJoystick5600("Trimble.Ssi.Driver.SSeries.dll"));
    EXPECT_FALSE(IsJoystick5600("5"));
    JoystickToggle toggle;
    EXPECT_EQ(toggle.Press(), JoystickToggle::Action::Start);
    EXPECT_EQ(toggle.Press(), JoystickToggle::Action::Stop);
    EXPECT_FALSE(toggle.Moving());
}

TEST(TrimbleManual, SearchWindow) {
    EXPECT_FALSE(KeepSearchWindow(0, 5));
    EXPECT_FALSE(KeepSearchWindow(10, 0));
    EXPECT_TRUE(KeepSearchWindow(10, 5));
    EXPECT_NEAR(SearchAngle(100, 0, 10), M_PI / 2, 1e-12);
    EXPECT_DOUBLE_EQ(SearchAngle(2500, 0, 2 * M_PI), 2 * M_PI);
}

TEST(TrimbleManual, LevelReadouts) {
    EXPECT_EQ(LevelTitle(0.002, 0.001, 0), "Sighting: 1.000: Trunnion: 2.000: State OK");
    EXPECT_EQ(LevelTitle(0.002, -0.001, 3), "Sighting: -1.000: Trunnion: 2.000: State NotOK");
    EXPECT_EQ(LevelValueText(0.002), "2000");
    EXPECT_EQ(LevelValueText(0.001), "1000");
}

} // namespace
