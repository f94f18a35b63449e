// The IMU of the pole: its status text, the readiness for a calibration and
// the guided steps, driven by a clock and a receiver played by the test.
#include "fieldwork/CImuCalibration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Each name keeps its trailing space and the names follow the bits upwards, so 0x7F8, bits 3 to
// 10, gives eight words. Bit 0 hides the Ready of bit 1: 0x3 reads "FInit " alone.
TEST(ImuStatusTest, TextFollowsTheBitsInOrder) {
    struct Case {
        std::uint32_t status;
        const char* text;
    } cases[] = {
        {0x5, "FInit Inaccurate "},
        {0x2, "Ready "},
        {0x3, "FInit "},
        {0, ""},
        {0x7F8, "TiltReject GnssReject GyrOverRange NeedMoving GnssLost AccOverRange MemsOnly MagEnvChange "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetImuStatusText(c.status), c.text) << c.status;
}

// Both precision limits are inclusive: 0.03 and 0.05 still ask the user, 0.031 or 0.051 alone
// refuses. A status of 0 is answered as not activated even with mode 4 and 0.01, and mode 5 is
// refused however good the precision.
TEST(ImuStatusTest, TheCalibrationStartsOnlyFixedAndPrecise) {
    struct Case {
        std::uint32_t status;
        int mode;
        float hpos, vpos;
        ImuCalibrationStart start;
    } cases[] = {
        {0, 4, 0.01f, 0.01f, ImuCalibrationStart::kNotActivated},
        {1, 4, 0.03f, 0.05f, ImuCalibrationStart::kAsk},
        {1, 4, 0.031f, 0.05f, ImuCalibrationStart::kNotFixed},
        {1, 4, 0.03f, 0.051f, ImuCalibrationStart::kNotFixed},
        {1, 5, 0.01f, 0.01f, ImuCalibrationStart::kNotFixed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckImuCalibrationStart(c.status, c.mode, c.hpos, c.vpos), c.start)
            << c.hpos << " " << c.mode;
}

class ImuStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        steps.send = [this](const std::string& command, const char* expected, std::string& reply) {
            sent.push_back(command);
            // Only the pole request is judged. It succeeds when the reply begins with the expected
            // text, and an empty reply fails. The reply is handed out in both cases, since the
            // refusal message quotes it.
            if (command.find("CALIBRATE.POLE") != std::string::npos) {
                reply = poleReply;
                return !poleReply.empty() && expected && poleReply.rfind(expected, 0) == 0;
            }
            return true;
        };
        steps.instruct = [this](const std::string&, const std::string& speech) { spoken.push_back(speech); };
        steps.m_dAntennaHeight = 2.0;
    }
    CImuCalibration steps;
    std::vector<std::string> sent, spoken;
    std::string poleReply = "SET,SENSOR.CALIBRATE.POLE,OK";
};

TEST_F(ImuStepsTest, TheLevellingStepPassesBelowFiveDegrees) {
    struct Case {
        double a, b;
        bool passes;
    } cases[] = {{4.99, -4.99, true}, {5.0, 0.0, false}, {0.0, -5.0, false}, {-4.999, 4.999, true}};
    // A new object for each case puts it back at the first step. It borrows the fixture's send but
    // leaves instruct unset.
    for (const Case& c : cases) {
        CImuCalibration s;
        s.send = steps.send;
        s.Start(0);
        // A tick moves one step at most here: the angles are already level, yet the step is 1 and
        // not 2.
        s.OnTick({0x1, {0, 0}}, 1000);
        ASSERT_EQ(s.Step(), 1);
        // The limit is strict and applies to the size of each angle: 4.99 with -4.99 passes, 5.0
        // or -5.0 on one axis stays. The angles are returned for display only while the step is
        // not passed.
        const auto r = s.OnTick({0x1, {c.a, c.b}}, 1500);
        EXPECT_EQ(s.Step(), c.passes ? 2 : 1) << c.a << " " << c.b;
        EXPECT_EQ(r.values.empty(), c.passes);
    }
}

// The height is rounded to the millimetre, then written in tenths of a millimetre: 1.8255 becomes
// 1.826 and goes out as 18260. With no height, zero or a negative one, no height is sent and the
// pole request comes first.
TEST_F(ImuStepsTest, TheReceiverGetsTheUsersHeightOrNone) {
    struct Case {
        std::optional<double> height;
        const char* first; // the first command sent
    } cases[] = {
        {1.8, "SET,DEVICE.ANT_HEIGHT,18000xDH0xAH"},    {2.0, "SET,DEVICE.ANT_HEIGHT,20000xDH0xAH"},
        {1.8255, "SET,DEVICE.ANT_HEIGHT,18260xDH0xAH"}, {std::nullopt, "SET,SENSOR.CALIBRATE.POLE0xDH0xAH"},
        {0.0, "SET,SENSOR.CALIBRATE.POLE0xDH0xAH"},     {-1.5, "SET,SENSOR.CALIBRATE.POLE0xDH0xAH"},
    };
    for (const Case& c : cases) {
        sent.clear();
        steps.m_dAntennaHeight = c.height;
        steps.Start(0);
        steps.OnTick({0x1, {0, 0}}, 1000);
        steps.OnTick({0x1, {0, 0}}, 1500);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), c.first) << c.height.value_or(-99);
    }
}

TEST_F(ImuStepsTest, ReadyDuringTheMagneticStepJumpsToSuccess) {
    steps.Start(0);
    EXPECT_EQ(sent.at(0), "SET,DEVICE.ANT_HEIGHT,20000xDH0xAH");
    // Bit 0x400 holds the magnetic step. Ready then leads straight to step 4, although angles of 9
    // degrees would not pass the levelling.
    steps.OnTick({0x400, {9, 9}}, 1000);
    EXPECT_EQ(steps.Step(), 0);
    steps.OnTick({2, {9, 9}}, 1500);
    EXPECT_EQ(steps.Step(), 4);
    // Success waits two seconds after ready was seen at 1500: at 3000 only 1500 ms have gone by,
    // at 3500 the full 2000.
    EXPECT_EQ(steps.OnTick({2, {0, 0}}, 3000).outcome, CImuCalibration::Tick::kGoOn);
    const auto done = steps.OnTick({2, {0, 0}}, 3500);
    EXPECT_EQ(done.outcome, CImuCalibration::Tick::kSucceeded);
    EXPECT_EQ(done.message, "Calibration réussie");
}

TEST_F(ImuStepsTest, MovesAndTurnsAlternateUntilTheReceiverIsReady) {
    steps.Start(0);
    std::vector<int> walk{steps.Step()};
    // The walk notes a step only when it changes, so ticks that stay in place add nothing.
    auto tick = [&](std::uint32_t status, std::uint64_t now) {
        steps.OnTick({status, {0.5, -0.5}}, now);
        if (walk.back() != steps.Step()) walk.push_back(steps.Step());
    };
    tick(0x1, 1000);  // magnetic done
    tick(0x1, 1500);  // level: moves, the pole request sent
    tick(0x1, 9500);  // 8 s of moves: turn
    tick(0x1, 11500); // 2 s of turn: moves again
    tick(2, 12000);   // ready
    EXPECT_EQ(walk, (std::vector<int>{0, 1, 2, 3, 2, 4}));
    EXPECT_EQ(sent.at(1), "SET,SENSOR.CALIBRATE.POLE0xDH0xAH");
    // One instruction is spoken on entering each step, so the turn, fourth step of the walk, is at
    // index 3.
    EXPECT_EQ(spoken.at(3), "tourner la canne de quatre vingt dix degrés");
}

TEST_F(ImuStepsTest, ARefusedOrMissingPoleReplyEndsTheCalibration) {
    struct Case {
        const char* reply;
        const char* message;
    } cases[] = {{"SET,SENSOR.CALIBRATE.POLE,ERROR,12\r\n", "IMU non prête pour la calibration ERROR,12"},
                 {"", "IMU non prête pour la calibration "}};
    for (const Case& c : cases) {
        // The message keeps what follows the command name, without the line end. A missing reply
        // leaves nothing to quote, and the text ends with its space.
        poleReply = c.reply;
        sent.clear();
        steps.Start(0);
        steps.OnTick({0x1, {0, 0}}, 1000);
        const auto r = steps.OnTick({0x1, {0, 0}}, 1500);
        EXPECT_EQ(r.outcome, CImuCalibration::Tick::kRefused);
        EXPECT_EQ(r.message, c.message);
        // The finish command must go out after a refusal too, as the last one sent.
        steps.Finish();
        EXPECT_EQ(sent.back(), "SET,SENSOR.CALIBRATE.FINISH0xDH0xAH");
    }
}

TEST_F(ImuStepsTest, PicturesCycleByStep) {
    steps.Start(0);
    std::vector<int> seen;
    // Five pictures make the index wrap round its four values. The test compares neighbours, so
    // the first index is left open.
    for (int i = 0; i < 5; ++i)
        seen.push_back(steps.AdvancePicture().index);
    EXPECT_EQ(steps.AdvancePicture().set, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seen[i + 1], (seen[i] + 1) % 4);
    // A new step changes the picture set and starts again at index 0, wherever the former cycle
    // had stopped.
    steps.OnTick({0x1, {9, 9}}, 1000);
    EXPECT_EQ(steps.AdvancePicture().index, 0);
    EXPECT_EQ(steps.AdvancePicture().set, 1);
}

} // namespace
