// The IMU calibration against a STONEX receiver played by an emulator on a
// pseudo-terminal pair: the commands reach it as lines, its replies decide
// the steps, and every close ends its calibration. The IMU state its
// sentences would carry is handed to the dialog by the test.
#include "fieldwork/ui/CCalibrationBulleDialog.h"

#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;

// Runs the calibration dialog against a scripted receiver, with the clock and the IMU state under
// the test's hand. SetUp maps COM7 to the near end of the pseudo-terminal pair, StartDriver opens
// the port and runs the driver loop on a second thread, and Dialog routes the calibration's
// commands through that link. Walk then sets the fixture's state and time, which the dialog reads
// back through callbacks, and calls its timer by hand. The emulator has to sit on the far end
// before the driver starts, and the driver has to be up before a dialog sends.
class ImuCalibrationPeerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
        // Message boxes are answered OK at once and their text is kept, so a test can compare both
        // the wording and the number of boxes.
        host.answer = [this](unsigned, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        };
    }
    void TearDown() override {
        // The driver thread uses the link, so it is stopped and joined before the port closes
        // under it. A test that ended before StartDriver made the thread has nothing to join.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.Port.Close();
    }
    void StartDriver() {
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The driver thread publishes the instrument some time after it starts. The wait also ends
        // at the deadline, so the assertion below tells which of the two happened.
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
    }
    // The dialog walked on the clock, the receiver's replies through the link.
    std::vector<int> Walk(CCalibrationBulleDialog& d, bool ready) {
        // The walk starts with the step before the first tick and gains an entry when a tick
        // changes the step. Two ticks that each advance it therefore give three entries, as in {0,
        // 1, 2}.
        std::vector<int> walk{d.Steps().Step()};
        struct Tick {
            std::uint32_t status;
            double tilt;
            std::uint64_t at;
        };
        std::vector<Tick> ticks = {{0x1, 8, 1000}, {0x1, 1, 1500}};
        // The longer script holds the pole still until 11500, then reports status 2 from 12000 to
        // 14000.
        if (ready) ticks.insert(ticks.end(), {{0x1, 1, 9500}, {0x1, 1, 11500}, {2, 1, 12000}, {2, 1, 14000}});
        for (const Tick& t : ticks) {
            // A result other than -1 means the dialog has closed, and a closed dialog gets no
            // further timer call.
            if (d.Result() != -1) break;
            // State and time are set before OnTimer because the dialog fetches both through its
            // callbacks during that call.
            state = {t.status, {t.tilt, t.tilt}};
            now = t.at;
            d.OnTimer();
            if (walk.back() != d.Steps().Step()) walk.push_back(d.Steps().Step());
        }
        return walk;
    }
    std::unique_ptr<CCalibrationBulleDialog> Dialog() {
        auto d = std::make_unique<CCalibrationBulleDialog>([this] { return state; }, [this] { return now; });
        d->Steps().send = [this](const std::string& command, const char* expected, std::string& reply) {
            // A command counts as sent well when the link returns 1 within the reply time; the
            // reply's text goes back to the calibration, which can quote it in a message.
            return link.SendCommandStr(command, nullptr, CImuCalibration::kReplyMs, expected, &reply) == 1;
        };
        d->Steps().m_dAntennaHeight = 2.0;
        return d;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CRecepThreadInfo link;
    // Destroying a thread that is still joinable terminates the program, hence the join in
    // TearDown.
    std::thread driver;
    XImuState state{0x400, {9, 9}};
    std::uint64_t now = 0;
    std::vector<std::string> shown;
};

// Commands are recognised by a fragment of their text, and the caller chooses the answer to the
// pole command alone. Input that matches no fragment gets an empty string.
std::string Reply(const std::string& in, const char* pole) {
    if (in.find("CALIBRATE.POLE") != std::string::npos) return pole;
    if (in.find("CALIBRATE.FINISH") != std::string::npos) return "SET,SENSOR.CALIBRATE.FINISH,OK\r\n";
    if (in.find("ANT_HEIGHT") != std::string::npos) return "SET,DEVICE.ANT_HEIGHT,OK\r\n";
    return {};
}

TEST_F(ImuCalibrationPeerTest, TheReceiverReadyAfterTheMovesEndsInSuccess) {
    InstrumentEmulator receiver(
        pty.Far(), [](const std::string& in) { return Reply(in, "SET,SENSOR.CALIBRATE.POLE,OK\r\n"); });
    ASSERT_TRUE(receiver.IsOpen());
    StartDriver();
    auto d = Dialog();
    ASSERT_TRUE(d->Create());
    // Six ticks give five changes of step after the initial 0, so one tick leaves the step as it
    // was.
    EXPECT_EQ(Walk(*d, true), (std::vector<int>{0, 1, 2, 3, 2, 4}));
    EXPECT_EQ(shown, (std::vector<std::string>{"Calibration réussie"}));
    EXPECT_EQ(d->Result(), 2);
    // The height of 2.0 set in Dialog travels as 2000. Comparing the whole transcript fixes the
    // order of the commands and excludes a repeated one.
    const std::string expected = "SET,DEVICE.ANT_HEIGHT,2000\r\nSET,SENSOR.CALIBRATE.POLE\r\n"
                                 "SET,SENSOR.CALIBRATE.FINISH\r\n";
    EXPECT_TRUE(receiver.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(receiver.Received(), expected);
}

TEST_F(ImuCalibrationPeerTest, AnErrorReplyIsShownAndTheCalibrationStillFinishes) {
    InstrumentEmulator receiver(
        pty.Far(), [](const std::string& in) { return Reply(in, "SET,SENSOR.CALIBRATE.POLE,ERROR,12\r\n"); });
    ASSERT_TRUE(receiver.IsOpen());
    StartDriver();
    auto d = Dialog();
    ASSERT_TRUE(d->Create());
    EXPECT_EQ(Walk(*d, false), (std::vector<int>{0, 1, 2}));
    // The message ends with what follows the command's name in the reply, here ERROR,12.
    EXPECT_EQ(shown, (std::vector<std::string>{"IMU non prête pour la calibration ERROR,12"}));
    // The result is 2 after a success as well, so the walk and the message are what tell the two
    // endings apart.
    EXPECT_EQ(d->Result(), 2);
    const std::string finish = "SET,SENSOR.CALIBRATE.FINISH\r\n";
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The finish command may reach the emulator after Walk has returned, so its arrival is polled
    // for.
    while (receiver.Received().find(finish) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_NE(receiver.Received().find(finish), std::string::npos);
}

} // namespace
