// The orders a drawing view gives a total station or a receiver through its
// driver: the bytes that reach an instrument emulator on a pseudo-terminal
// pair, what the link shows and the observations it hands over.
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/XLinkView.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;

constexpr std::uint32_t kAllEvents = 0x7FFF;
// SetUp puts this id in the last slot of link.MsgIds. With wParam 12 it tells the window that an
// observation was handed over, which is what the tests wait for and count.
constexpr std::uint32_t kMsgInformation = 0x401;

using kst::test::Answers;

// Orders reach the view from the test's thread or from the driver thread, so the plain values are
// atomic and the button changes sit behind a mutex.
class FakeView : public kst::test::QuietLinkView {
public:
    void UpdateMesureStatus() override { ++refreshes; }
    void ChangeMeasureButton(std::uint32_t from, std::uint32_t to) override {
        std::lock_guard lock(mutex);
        buttons.emplace_back(from, to);
    }
    int GetMeasureMode() const override { return mode; }
    void SetMeasureMode(int m) override { mode = m; }
    bool IsRotationRunning() const override { return rotation; }
    void SetRotationRunning(bool running) override { rotation = running; }

    std::atomic<int> mode{0};
    std::atomic<bool> rotation{false};
    std::atomic<int> refreshes{0};
    std::mutex mutex;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> buttons;
};

// Every received line is an observation of that text.
class FakeTarget : public kst::test::NoReceptionTarget {
public:
    int DispatchReceivedLine(const std::string& text, CStationVavo&, CVisee& observation,
                             CRecepThreadInfo&) override {
        std::lock_guard lock(mutex);
        lines.push_back(text);
        // The text is also kept in the observation, and kObservation tells the link to treat the
        // line as a measure.
        observation.m_strPoint = text;
        return kObservation;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex);
        return lines;
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// Wires a link to an emulated instrument: the link opens the near terminal as COM7, the emulator
// answers on the far one, and the view, target, window and host record the results. A test sets
// the link's fields and the answers, calls StartDriver(), then gives orders through Driver() from
// its own thread.
class MeasureOrdersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body but not TearDown(), which therefore has to cope
        // with a driver that was never started.
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // The settings entry gives COM7 the path of the near terminal, so it has to be written
        // before StartDriver() opens the port by that name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, kMsgInformation};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
        link.pCadView = &view;
        link.pReceptionTarget = &target;
        // The emulator calls the fixture's own answers object, so a later answers.Set() changes
        // the replies while the emulator thread is running.
        instrument = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answers(in); });
        ASSERT_TRUE(instrument->IsOpen());
    }
    void TearDown() override {
        // The driver thread uses the port, the view and the target, so it is stopped and joined
        // before the port is closed and the pointers are cleared.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.Port.Close();
        link.pCadView = nullptr;
        link.pReceptionTarget = nullptr;
        // The dialogs are installed outside the fixture and capture locals of the test body by
        // reference, so they must not stay installed for the next test.
        SetInstrumentDialogs({});
    }
    void StartDriver() {
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // The driver thread sets pAppareil once it is up. Orders are given only after that, and
        // the deadline turns a driver that never comes up into a failure instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
    }
    // This is the link's own driver object, so an order called on it runs on the test's thread
    // beside the driver thread.
    CAppareil& Driver() { return link.m_appareil; }
    // What the instrument received since the last call.
    std::string Sent() {
        // The pause lets the last bytes cross socat and be recorded; an empty result means that
        // nothing came within it. With 12 bytes seen before and 20 now received, the last 8 are
        // returned.
        std::this_thread::sleep_for(50ms);
        const std::string all = instrument->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    // Counts since the window was made, not since the last call.
    std::size_t ObservationPosts() const {
        std::size_t n = 0;
        for (const auto& p : window.Posts())
            if (p.message == kMsgInformation && p.wParam == 12) ++n;
        return n;
    }
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // Members are destroyed from the bottom up: the link goes before the target, view and
    // instrument it uses, the emulator thread is joined before the answers it calls are gone, and
    // socat ends after both of its users.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    Answers answers;
    std::unique_ptr<InstrumentEmulator> instrument;
    FakeView view;
    FakeTarget target;
    CRecepThreadInfo link;
    std::thread driver;
    std::size_t m_seen = 0;
};

TEST(ReceiverReplies, StatusAndTextAfterTheKeyword) {
    // The flag and the text are separate results: "OK,5" succeeds although its code translates to
    // an error text, while "ERR,3" fails with a translated one. "OK*4C" gives success with an
    // empty text, but "OK*" with nothing after the star is invalid, as are a missing star, another
    // keyword, text before the keyword and an empty keyword.
    struct Case {
        const char* keyword;
        const char* reply;
        bool translate;
        bool ok;
        const char* text;
    } cases[] = {
        {"SET,NETWORK.DISCONNECT", "SET,NETWORK.DISCONNECT,OK*4C\r\n", true, true, ""},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,ERR,3*1A\r\n", true, false, "Commande non prise en charge sur ce chemin."},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,OK,5*1A\r\n", true, true, "Argument incorrect."},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,OK,5*1A\r\n", false, true, "5"},
        // A text that is no code comes back as it is.
        {"GET,RADIO.FREQ", "GET,RADIO.FREQ,OK,464.5000*22\r\n", true, true, "464.5000"},
        {"GET,DEVICE.REGI", "xx GET,DEVICE.REGI", true, false, "réponse invalide"},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,", true, false, "réponse invalide"},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,OK,5", true, false, "réponse invalide"},
        {"GET,DEVICE.REGI", "GET,DEVICE.REGI,OK*", true, false, "réponse invalide"},
        {"GET,DEVICE.REGI", "SET,OTHER,OK*00", true, false, "réponse invalide"},
        {"", "OK*", true, false, "réponse invalide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // ReadSetGetReply() replaces the reply with the text it found, so each case works on its
        // own copy.
        std::string reply = c.reply;
        EXPECT_EQ(CAppareil::ReadSetGetReply(c.keyword, reply, c.translate), c.ok);
        EXPECT_EQ(reply, c.text);
    }
    EXPECT_EQ(CAppareil::ReplyCodeText("300"), "radio prête");
    // The number at the start decides and what follows it is ignored; a number without a text,
    // such as 999 below, comes back unchanged.
    EXPECT_EQ(CAppareil::ReplyCodeText("613 extra"), "type d'antenne inconnu");
    EXPECT_EQ(CAppareil::ReplyCodeText("999"), "999");
}

TEST_F(MeasureOrdersTest, AtrModesAndTheNormalAndFastModesOfALeica) {
    // One rule answers every GeoCOM request with return code 0. Requests such as "%R1Q,18005:0"
    // carry no transaction, so the reply goes back unchanged.
    answers.Set({{"%R1Q", "%R1P,0,0:0\r\n"}});
    link.FormatFichier = 2;
    // The word DEFAUT in a command line asks for the driver's built-in order for the instrument;
    // other text is sent as written.
    link.Command(174) = "DEFAUT";
    link.Command(200) = "DEFAUT";
    link.Command(201) = "DEFAUT";
    StartDriver();
    Driver().SetModeMesure(1);
    // The whole text is compared, so the order counts: 18005 and 18007 are switched off, 17035 is
    // sent, and only then are both switched on again.
    EXPECT_EQ(Sent(), "%R1Q,18005:0\r\n%R1Q,18007:0\r\n%R1Q,17035:1\r\n%R1Q,18005:1\r\n%R1Q,18007:1\r\n");
    EXPECT_EQ(link.CurrentAction, 0);
    // A mode without a line, and one out of range, send nothing.
    Driver().SetModeMesure(3);
    Driver().SetModeMesure(5);
    EXPECT_EQ(Sent(), "");

    // Without reflector the fast mode is the normal one: no lock either.
    link.ReflectorlessMode = 1;
    Driver().SetModeRapide();
    EXPECT_EQ(Sent(), "\r%R1Q,2020:5\r\n");
    // Both modes send the same request here, and only the view's mode tells them apart: 4 for
    // fast, 2 for normal.
    EXPECT_EQ(view.mode, 4);
    Driver().SetModeNormal();
    EXPECT_EQ(Sent(), "\r%R1Q,2020:5\r\n");
    EXPECT_EQ(view.mode, 2);
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(MeasureOrdersTest, ATopconRefusingContinuousModeKeepsTheAction) {
    link.FormatFichier = 3;
    link.Command(202) = "DEFAUT";
    // 0x15 is the ASCII refusal (NAK); 0x06 further down is the acknowledgement (ACK).
    answers.Set({{"ZB819", "\x15\r\n"}});
    StartDriver();
    Driver().SetModeContinu();
    EXPECT_TRUE(HasMessage("passage en mode envoi continu non accepté par l'appareil"));
    EXPECT_EQ(link.CurrentAction, 202);
    const std::string refused = Sent();
    // rfind() from position 0 can only match at the start, so this checks that the text begins
    // with ZB819. After the refusal the measure request C21064 must not follow.
    EXPECT_EQ(refused.rfind("ZB819", 0), 0u) << refused;
    EXPECT_EQ(refused.find("C21064"), std::string::npos);

    // Accepted: the continuous measure is asked for, once more when it is
    // not acknowledged, and the action still stays.
    link.CurrentAction = 0;
    answers.Set({{"ZB819", "\x06\r\n"}});
    Driver().SetModeContinu();
    const std::string accepted = Sent();
    // Only ZB819 has a reply, so C21064 stays unacknowledged and is sent twice. With one 0x03 for
    // ZB819 and one for each C21064, that makes three.
    EXPECT_EQ(std::count(accepted.begin(), accepted.end(), '\x03'), 3) << accepted;
    EXPECT_NE(accepted.find("C21064\x03\r\n"), std::string::npos) << accepted;
    // The action was set to 0 before this second attempt, so 202 was put there by the accepted
    // order itself.
    EXPECT_EQ(link.CurrentAction, 202);
}

TEST_F(MeasureOrdersTest, SettingsDialogsAndPowerOff) {
    int geotronics = 0;
    XInstrumentDialogs dialogs;
    dialogs.geotronicsSettings = [&](CAppareil&) {
        ++geotronics;
        // The dialog runs inside ShowParametres(), while the action is still marked as 148.
        EXPECT_EQ(link.CurrentAction, 148);
        return true;
    };
    SetInstrumentDialogs(dialogs);
    StartDriver();
    link.FormatFichier = 0;
    link.FluxProtocol = 2;
    Driver().ShowParametres();
    // With format 0 the protocol decides: 2 opens no dialog, 3 opens this one.
    EXPECT_EQ(geotronics, 0);
    link.FluxProtocol = 3;
    Driver().ShowParametres();
    EXPECT_EQ(geotronics, 1);
    // A LEICA without its dialog installed: nothing, as cancelled.
    link.FormatFichier = 2;
    Driver().ShowParametres();
    EXPECT_EQ(link.CurrentAction, 0);

    // A CHC receiver is asked first, then sent the driver's line.
    link.FormatFichier = 10;
    link.FluxProtocol = 19;
    // A group such as 0xDH stands for one byte given in hexadecimal, so this line goes out as
    // "POWER OFF" followed by CR and LF.
    link.Command(160) = "POWER OFF0xDH0xAH";
    host.answer = [](unsigned int, const std::string&) { return kIdNo; };
    Driver().PowerOff();
    EXPECT_TRUE(HasMessage("Voulez-vous arrêter l'appareil?"));
    EXPECT_EQ(Sent(), "");
    host.answer = [](unsigned int style, const std::string&) {
        EXPECT_EQ(style, kMbYesNo | kMbIconQuestion);
        return kIdYes;
    };
    Driver().PowerOff();
    EXPECT_EQ(Sent(), "POWER OFF\r\n");
    EXPECT_EQ(link.CurrentAction, 0);

    // A Hi-Target receiver gets its power-off frame, and its stop switches every output off, not the lines.
    link.FluxProtocol = 22;
    link.Command(52) = "STOP0xDH0xAH";
    // WaitReceived() counts from the start of the recording, so the bytes already received have to
    // be added to the length expected next.
    const std::size_t before = instrument->Received().size();
    Driver().PowerOff();
    Driver().StopProcess();
    const std::string frame = BuildHiTargetFrame("SG", {});
    // Both packets must be in before Sent() is called, as its short pause alone might catch only
    // the first.
    ASSERT_TRUE(instrument->WaitReceived(before + frame.size() + 23, 30s));
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, frame.size()), frame);
    EXPECT_EQ(sent.size(), frame.size() + 23) << "the 23 bytes of the outputs-off packet";
    EXPECT_EQ(sent.find("POWER OFF"), std::string::npos);
    EXPECT_EQ(sent.find("STOP"), std::string::npos);
}

TEST_F(MeasureOrdersTest, ContinuousGeoComMeasureAnsweredWithoutATarget) {
    link.FormatFichier = 2;
    link.Command(53) = "DEFAUT";
    link.ReflectorlessMode = 1;
    link.ContinuActive = 1;
    // The number after the colon is the GeoCOM return code. With 1285 instead of 0 the reply gives
    // no observation, yet the order still ends and clears its action.
    answers.Set({{"%R1Q,2117", "%R1P,0,0:1285\r\n"}});
    StartDriver();
    Driver().MesureSD();
    EXPECT_NE(Sent().find("%R1Q,2117:"), std::string::npos);
    // There is no event to wait for when nothing should happen, so a wrongly made post is given
    // time to arrive before the count.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ObservationPosts(), 0u);
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(MeasureOrdersTest, BothFacesNeedTheLockOnThePrism) {
    link.FormatFichier = 2;
    link.Command(53) = "DEFAUT";
    link.Command(58) = "DEFAUT";
    link.ReflectorlessMode = 1;
    // After return code 0 comes the lock state: 0 shows "Non" and stops the order after this
    // single query, 1 in the later rules lets it go on.
    answers.Set({{"%R1Q,6021", "%R1P,0,0:0,0\r\n"}});
    StartDriver();
    Driver().MesureChangeFace();
    EXPECT_TRUE(HasMessage("L'appareil doit être sur le prisme pour un retournement de lunette"));
    EXPECT_EQ(link.StatusText, "Prisme Vérouillé Non");
    EXPECT_EQ(Sent(), "\r%R1Q,6021:\r\n");
    EXPECT_EQ(link.CurrentAction, 0);

    // Requests that carry a transaction get it back in the reply: for "%R1Q,2108,7:" the rule's
    // "%R1P,0,0:" becomes "%R1P,0,7:".
    answers.Set({{"%R1Q,6021", "%R1P,0,0:0,1\r\n"},
                 {"%R1Q,9028", "%R1P,0,0:0\r\n"},
                 {"%R1Q,2008", "%R1P,0,0:0\r\n"},
                 {"%R1Q,2108", "%R1P,0,0:0,1.5707963267948966,1.5707963267948966,12.345\r\n"}});
    Driver().MesureChangeFace();
    ASSERT_TRUE(window.WaitFor(kMsgInformation, 30s, 12));
    EXPECT_EQ(link.StatusText, "Prisme Vérouillé Oui");
    const std::string sent = Sent();
    std::size_t at = 0;
    for (const char* request :
         {"%R1Q,6021:", "%R1Q,9028:0,1,0", "%R1Q,2108,", ":6000,1", "%R1Q,9028:0,1,0"}) {
        // Each search starts just after the previous match, so the requests must come in this
        // order, and the second 9028 has to be a separate one sent after the measure.
        const auto found = sent.find(request, at);
        ASSERT_NE(found, std::string::npos) << request << " in " << sent;
        at = found + 1;
    }
    CVisee taken;
    link.CopyVisee(taken);
    // The instrument gives angles in radians and the observation holds gons: 1.5707963 is a
    // quarter turn, hence 100.
    EXPECT_NEAR(taken.m_dAz, 100.0, 1e-9);
    EXPECT_NEAR(taken.m_dDz, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(taken.m_dDsp, 12.345);
    // 0x228 is bits 3, 5 and 9; all three must be set, whatever the other flags are.
    EXPECT_EQ(taken.m_nFlags & 0x228u, 0x228u);
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(MeasureOrdersTest, ContinuousMeasuringAndTheRemoteControl) {
    int joystick = 0;
    XInstrumentDialogs dialogs;
    dialogs.joystick = [&](CAppareil&) {
        ++joystick;
        EXPECT_EQ(link.CurrentAction, 124);
        return true;
    };
    SetInstrumentDialogs(dialogs);
    link.FormatFichier = 2;
    // No answers are set in this test, so the instrument stays silent and the orders below have to
    // finish without a reply.
    StartDriver();
    // Without its reading line, continuous measuring is not started.
    Driver().ToggleMesureContinue();
    EXPECT_EQ(link.ContinuActive, 0u);
    EXPECT_EQ(Driver().m_bMesureContinue, 0);
    EXPECT_TRUE(view.buttons.empty());

    for (int line : {107, 108, 109, 110})
        link.Command(line) = "R0xDH0xAH";
    Driver().ShowPilotageDialog();
    EXPECT_EQ(joystick, 0);
    link.Command(106) = "S0xDH0xAH";
    // Cleared first, so the 1 checked below comes from opening the dialog.
    link.ErrorPending = 0;
    Driver().ShowPilotageDialog();
    EXPECT_EQ(joystick, 1);
    EXPECT_EQ(link.ErrorPending, 1u);
    EXPECT_EQ(link.CurrentAction, 0);

    // The remote control's stop.
    view.rotation = true;
    Driver().StopRotation();
    EXPECT_FALSE(view.rotation);
    EXPECT_EQ(Sent(), "S\r\n");

    // Continuous measuring by the view's requests, on and off.
    link.Command(55) = "DEFAUT";
    link.Command(204) = "T0xDH0xAH";
    Driver().ToggleMesureContinue();
    EXPECT_EQ(link.ContinuActive, 1u);
    EXPECT_EQ(Driver().m_bMesureContinue, 1);
    EXPECT_EQ(view.mode, 1);
    // Fatal, because the next line indexes the first entry and must not do so on an empty list.
    ASSERT_EQ(view.buttons.size(), 1u);
    EXPECT_EQ(view.buttons[0], std::make_pair(6517u, 2268u));
    EXPECT_EQ(Sent(), "T\r\n");
    Driver().ToggleMesureContinue();
    EXPECT_EQ(link.ContinuActive, 0u);
    EXPECT_EQ(Driver().m_bMesureContinue, 0);
    EXPECT_EQ(Sent(), "\r%R1Q,2008:0,1\r\n");
}

TEST_F(MeasureOrdersTest, AGeotronicsMeasureSwitchesToFinePointingAndBack) {
    link.FormatFichier = 0;
    link.FluxProtocol = 3;
    link.Command(53) = "DEFAUT";
    view.mode = 2;
    // The status 5 is binary 101: bit 3 is clear, so the measure goes ahead, and both the locked
    // and the ready flag end up set.
    answers.Set({{"RG,32", "32=5\r\n"},
                 {"PV,15=2", "240\r\n"},
                 {"PV,32=0", "7=123.4567 8=98.7654 9=12.345\r\n"},
                 {"PV,15=1", "240\r\n"}});
    StartDriver();
    Driver().MesureSD();
    // The exact text fixes the order: status query, PV,15=2 for fine pointing, the reading, then
    // PV,15=1 to go back. Each request ends with 0x04.
    EXPECT_EQ(Sent(), "RG,32\x04PV,15=2\x04PV,32=0\x04PV,15=1\x04");
    ASSERT_TRUE(window.WaitFor(kMsgInformation, 30s, 12));
    ASSERT_EQ(target.Lines().size(), 1u);
    // The target gets the line without its CR and LF.
    EXPECT_EQ(target.Lines()[0], "7=123.4567 8=98.7654 9=12.345");
    EXPECT_EQ(link.TargetLocked, 1u);
    EXPECT_EQ(link.InstrumentReady, 1u);
    EXPECT_EQ(link.CurrentAction, 0);

    // Busy (bit 3): no measure is asked for.
    answers.Set({{"RG,32", "32=13\r\n"}});
    // 13 is binary 1101, that is 5 with bit 3 added, so the order stops after the status query and
    // the target still holds only the first line.
    Driver().MesureSD();
    EXPECT_EQ(Sent(), "RG,32\x04");
    EXPECT_EQ(target.Lines().size(), 1u);
}

TEST_F(MeasureOrdersTest, TargetTypesAndTracking) {
    // A SOKKIA measuring on: stopped, switched, measuring again.
    link.FormatFichier = 1;
    // The stop and the new measure around the switch depend on this flag being set.
    link.ContinuActive = 1;
    link.Command(166) = "DEFAUT";
    link.Command(207) = "K0xDH0xAH";
    link.Command(53) = "M0xDH0xAH";
    answers.Set({{"K", "OK\r\n"}, {"/C", "OK\r\n"}, {"M", "OK\r\n"}});
    StartDriver();
    Driver().ReflecteurOff();
    const std::string sokkia = Sent();
    const auto kill = sokkia.find("K\r\n");
    const auto switched = sokkia.find("/C 2\r\n");
    const auto measure = sokkia.find("M\r\n");
    ASSERT_NE(kill, std::string::npos) << sokkia;
    ASSERT_NE(switched, std::string::npos) << sokkia;
    ASSERT_NE(measure, std::string::npos) << sokkia;
    EXPECT_LT(kill, switched);
    EXPECT_LT(switched, measure);
    EXPECT_EQ(link.ReflectorlessMode, 1u);
    EXPECT_EQ(link.CurrentAction, 0);

    // A LEICA without reflector tracks without the lock.
    link.FormatFichier = 2;
    link.Command(204) = "DEFAUT";
    link.Command(156) = "DEFAUT";
    // ReflectorlessMode is still 1 from the SOKKIA order above, which is what makes this a
    // tracking order without the lock.
    Driver().SetModeTracking();
    EXPECT_EQ(Sent(), "\r%R1Q,2020:8\r\n");
    EXPECT_EQ(view.mode, 1);

    // The TOPCON target words change the measure lines, not an empty one.
    link.FormatFichier = 3;
    link.Command(54).clear();
    link.Command(166) = "GTS";
    Driver().ReflecteurOff();
    EXPECT_EQ(link.Command(53), "C0670x3H");
    EXPECT_EQ(link.Command(54), "");
    EXPECT_EQ(link.FluxProtocol, 1);
    link.Command(165) = "GPT";
    Driver().ReflecteurOn();
    EXPECT_EQ(link.Command(53), "C210640x3H0xDH0xAH");
    EXPECT_EQ(link.Command(54), "");
    EXPECT_EQ(link.ReflectorlessMode, 0u);
    EXPECT_EQ(Sent(), "");

    // Empty lines: nothing sent, no action left behind.
    link.FormatFichier = 2;
    for (int code : {52,  150, 151, 155, 156, 161, 162, 165, 166, 167, 168,
                     169, 173, 200, 201, 202, 203, 204, 205, 206, 250}) {
        SCOPED_TRACE(code);
        link.Command(code).clear();
        // True means that the code is a known action, even when its empty line sends nothing; the
        // unknown codes -1 and 999 give false.
        EXPECT_TRUE(Driver().RunAction(code));
        EXPECT_EQ(link.CurrentAction, 0);
    }
    EXPECT_EQ(Sent(), "");
    EXPECT_FALSE(Driver().RunAction(-1));
    EXPECT_FALSE(Driver().RunAction(999));
}

TEST_F(MeasureOrdersTest, ADefaultLineWithoutABuiltInOrderSendsNothing) {
    link.FormatFichier = 2;
    link.Command(202) = "DEFAUT";
    link.Command(205) = "DEFAUT";
    link.Command(161) = "DEFAUT";
    StartDriver();
    Driver().SetModeContinu();
    // The first order was refused for format 2; the other two are tried with format 0, which has
    // no built-in order for 205 and 161.
    link.FormatFichier = 0;
    Driver().SetModeTrackingRapide();
    Driver().SetModeSuivi();
    EXPECT_EQ(Sent(), "");
    // The notices go to the status bar and not to a popup, hence the "bar: " that the recording
    // host puts in front. Each must be present, in whatever order.
    const auto statuses = host.Statuses();
    for (const char* text : {"bar: Pas de commande intégrée pour cet appareil (commande 202)",
                             "bar: Pas de commande intégrée pour cet appareil (commande 205)",
                             "bar: Pas de commande intégrée pour cet appareil (commande 161)"})
        EXPECT_NE(std::find(statuses.begin(), statuses.end(), text), statuses.end()) << text;
    EXPECT_EQ(link.CurrentAction, 0);
}

// The orders the view asks for by code run on the link thread itself, whose
// exchanges must still wait for their replies there.
TEST_F(MeasureOrdersTest, TheDriverRoutineRunsTheRequestedOrderWithItsExchanges) {
    link.FormatFichier = 2;
    link.Command(53) = "DEFAUT";
    link.Command(168) = "L0xDH0xAH";
    answers.Set({{"%R1Q,6021", "%R1P,0,0:0,1\r\n"},
                 {"%R1Q,5039", "%R1P,0,0:0,80\r\n"},
                 {"%R1Q,2008", "%R1P,0,0:0\r\n"},
                 {"%R1Q,2108", "%R1P,0,0:0,1.5707963267948966,1.5707963267948966,12.345\r\n"}});
    StartDriver();
    // The action is set before the event, since the driver thread reads it once the event wakes
    // it.
    link.RequestedAction = 53;
    link.hMeasureEvent->Set();
    // The order now runs on the driver thread, so the test waits for the observation's post before
    // it copies the result.
    ASSERT_TRUE(window.WaitFor(kMsgInformation, 30s, 12));
    CVisee taken;
    link.CopyVisee(taken);
    EXPECT_DOUBLE_EQ(taken.m_dDsp, 12.345);
    // Drops the bytes of the measure, so the next call returns only what action 168 sends.
    Sent();

    link.RequestedAction = 168;
    link.hMeasureEvent->Set();
    ASSERT_TRUE(instrument->WaitReceived(instrument->Received().size() + 3, 30s));
    EXPECT_EQ(Sent(), "L\r\n");
    // The driver thread clears the action some time after the bytes have gone out, so the value is
    // polled up to a deadline instead of being checked at once.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (link.CurrentAction != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(link.CurrentAction, 0);
}

} // namespace
