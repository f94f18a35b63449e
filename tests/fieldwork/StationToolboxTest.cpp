// The station toolbox's pages from the driver's commands: the order of the
// slots, the groups that leave holes, and the pictures that follow state.
#include "fieldwork/StationToolbox.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

namespace {

// The visible slots as (slot, command) pairs.
std::vector<std::pair<int, int>> Shown(const XToolboxPage& page) {
    // Hidden slots are left out but the others keep their index, so a hole shows as a jump: slot 1
    // followed by slot 4 means 2 and 3 are hidden.
    std::vector<std::pair<int, int>> shown;
    for (int i = 0; i < kToolboxSlotCount; ++i)
        if (page[static_cast<std::size_t>(i)].visible) shown.emplace_back(i, page[static_cast<std::size_t>(i)].command);
    return shown;
}

// Defines the driver command named key, found by its line.
void Define(CRecepThreadInfo& link, std::string_view key) {
    // Tries each empty line in turn: it writes "X" there and asks for the command by key. If the
    // key reads "X", the line is the right one and stays filled, otherwise it is cleared again.
    // The key must not be defined beforehand, since it would then answer "X" whichever line was
    // being tried.
    for (int line = 0; line < 1000; ++line) {
        // Lines filled by earlier calls are passed over, so several commands can be defined on one
        // link.
        if (!std::as_const(link).Command(line).empty()) continue;
        link.Command(line) = "X";
        if (link.Command(key) == "X") return;
        link.Command(line).clear();
    }
    ADD_FAILURE() << key;
}

// Each test gets a new fixture, so link and context start afresh. Within a test their changes add
// up, and a page has to be built again to show them. The folders and the host are declared first,
// so they exist before the link and outlive it.
class StationToolboxTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
    XToolboxContext context;
};

TEST_F(StationToolboxTest, ADriverWithoutOptionalCommandsShowsOnlyTheModeCloseAndPageButtons) {
    link.FormatFichier = links::kFamilyLeica;
    using Shown_t = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Shown(BuildToolboxPage(1, link, context)), (Shown_t{{12, 6257}, {14, 20}, {15, 104}}));
    EXPECT_EQ(BuildToolboxPage(1, link, context)[12].text, "Implantation");
    EXPECT_EQ(BuildToolboxPage(1, link, context)[12].picture, 15177);
    context.stakeOut = true;
    EXPECT_EQ(BuildToolboxPage(1, link, context)[12].text, "Lever");
    EXPECT_EQ(BuildToolboxPage(1, link, context)[12].picture, 969);
    // Still in stake-out: the mode button of slot 12 belongs to page 1 only, and slot 15 carries
    // 105 here instead of 104.
    EXPECT_EQ(Shown(BuildToolboxPage(2, link, context)), (Shown_t{{14, 20}, {15, 105}}));
}

TEST_F(StationToolboxTest, TheTotalStationGroupsKeepTheirSlots) {
    link.FormatFichier = links::kFamilyLeica;
    for (const char* c : {"CMDfine", "CMDtracking", "CMDrecherchePrisme", "CMDrotBas", "CMDrotHaut", "CMDrotGauche",
                          "CMDrotDroite", "CMDstopRotation", "CMDlectureSD", "CMDanglesSeuls", "CMDlockOn",
                          "CMDplageRecherche", "CMDSatellite", "CMDClearStop"})
        Define(link, c);
    // Slots 2 and 3 stay empty although 4 to 15 are filled: a short group does not pull the next
    // one forward.
    const XToolboxPage page = BuildToolboxPage(1, link, context);
    using Shown_t = std::vector<std::pair<int, int>>;
    // The fifth entry of slots 8-11 (Nivelle) finds no room.
    EXPECT_EQ(Shown(page), (Shown_t{{0, 6525},
                                    {1, 6524},
                                    {4, 6969},
                                    {5, 6243},
                                    {6, 6254},
                                    {7, 6508},
                                    {8, 6519},
                                    {9, 6518},
                                    {10, 6507},
                                    {11, 6515},
                                    {12, 6257},
                                    {13, 6514},
                                    {14, 20},
                                    {15, 104}}));
    // A picture is not always the command's number: slot 4 shows 6969 for command 6969, slot 8
    // shows 6522 for command 6519.
    EXPECT_EQ(page[4].picture, 6969);
    EXPECT_EQ(page[8].picture, 6522);
    // Continuous measuring hides the speeds and changes the pictures.
    link.ContinuActive = 1;
    context.localisationLink = true;
    const XToolboxPage continuous = BuildToolboxPage(1, link, context);
    EXPECT_FALSE(continuous[0].visible);
    EXPECT_EQ(continuous[4].picture, 7191);
    EXPECT_EQ(continuous[8].picture, 7185);
    // A reflectorless aim leaves the prism search out.
    link.ReflectorlessMode = 1;
    EXPECT_FALSE(BuildToolboxPage(1, link, context)[7].visible);
    // The sensor library measures angles only from the first slot.
    link.FormatFichier = links::kFamilyTrimbleSdk;
    // Continuous measuring is still on, which hid slot 0 for the Leica family. Command 6518 stood
    // in slot 9 there.
    EXPECT_EQ(BuildToolboxPage(1, link, context)[0].command, 6518);
}

TEST_F(StationToolboxTest, AReceiversPageFollowsItsOrder) {
    link.FormatFichier = links::kFamilyGps;
    for (const char* c : {"CMDinitBase", "CMDinitRTK", "CMDArretModem", "CMDConnexionCaster", "CMDSatellite",
                          "CMDModeSureFixe"})
        Define(link, c);
    context.modemMethodZero = true;
    context.averaging = true;
    const XToolboxPage page = BuildToolboxPage(1, link, context);
    using Shown_t = std::vector<std::pair<int, int>>;
    // Unlike the total station's groups, these entries follow one another from slot 0 to 8, and
    // the mode button 6257 comes right after them instead of in slot 12.
    EXPECT_EQ(Shown(page), (Shown_t{{0, 9404},
                                    {1, 9406},
                                    {2, 6954},
                                    {3, 34442},
                                    {4, 9405},
                                    {5, 6934},
                                    {6, 6970},
                                    {7, 35221},
                                    {8, 6257},
                                    {13, 3726},
                                    {14, 20}}));
    EXPECT_EQ(page[6].picture, 7188);
    EXPECT_EQ(page[13].picture, 34715);
    // The modem stop needs correction method 0.
    context.modemMethodZero = false;
    // With the modem stop gone, 34442 moves up from slot 3 to slot 2 and leaves no hole.
    EXPECT_EQ(BuildToolboxPage(1, link, context)[2].command, 34442);
}

// The pole bubble's buttons follow the age of the document's last tilt data.
TEST(StationToolboxTilt, TiltDataCountsWhileAtMostTwoSecondsOld) {
    struct Case {
        std::uint64_t tick, now;
        bool recent;
    };
    // An age of 2000 ms still counts and 2001 does not. A tick later than now (10000 against 9000)
    // is recent too, though the unsigned difference would wrap to a huge age.
    for (const Case& c : {Case{10000, 10000, true}, Case{10000, 12000, true}, Case{10000, 12001, false},
                          Case{10000, 9000, true}, Case{0, 3000, false}}) {
        // The now values all differ, so the trace tells which case failed.
        SCOPED_TRACE(c.now);
        EXPECT_EQ(IsTiltDataRecent(c.tick, c.now), c.recent);
    }
}

TEST_F(StationToolboxTest, TheBubbleButtonsNeedRecentTiltDataAndCalibrationTheSensorWord) {
    link.FormatFichier = links::kFamilyGps;
    // Builds both pages anew at each call, so it sees the context as it is then. It compares
    // commands without looking at visible, so false means that no slot carries the number, not
    // even a hidden one.
    const auto has = [&](int command) {
        for (int p : {1, 2})
            for (const XToolboxSlot& slot : BuildToolboxPage(p, link, context))
                if (slot.command == command) return true;
        return false;
    };
    context.tiltWord = true;
    EXPECT_FALSE(has(34659));
    EXPECT_FALSE(has(9407));
    // 11500 - 10000 is an age of 1500 ms, within the limit.
    context.tiltRecent = IsTiltDataRecent(10000, 11500);
    EXPECT_TRUE(has(34659));
    EXPECT_TRUE(has(9407));
    // The tilt data is still recent: 34659 needs nothing more, while 9407 needs the sensor word as
    // well.
    context.tiltWord = false;
    EXPECT_TRUE(has(34659));
    EXPECT_FALSE(has(9407));
}

} // namespace
