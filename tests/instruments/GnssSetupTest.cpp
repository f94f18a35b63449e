// A GNSS receiver made a base, a rover or an RTK rover: the GRIL rows, the
// driver sequences with their variables, the CHC set-ups against a fake of
// the maker's library, and the Hi-Target radio module against an emulator,
// each on a pseudo-terminal pair, with a clock that never waits.
#include "instruments/GnssSetup.h"
#include "compute/CStationVavo.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/XLinkView.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;

constexpr std::uint32_t kAllEvents = 0x7FFF;
// Station angles are held in radians; multiplying by this lets the tests state them in degrees.
constexpr double kRad = std::numbers::pi / 180.0;

// The line end after each text keeps a search from matching across the end of one and the start of
// the next.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t + "\n";
    return all;
}

// Time moves only when the code reads or pauses: a second per reading.
class FakeClock : public XSetupClock {
public:
    // Adds a second and returns the new time, so a loop that waits 30 seconds ends after about
    // thirty readings, in next to no real time. The tests allow a few seconds above a limit
    // because other readings fall in between.
    std::uint64_t Now() override { return now += 1000; }
    void Pause(std::uint32_t ms) override { now += ms; }
    // Atomic because the driver thread and the test's thread share the clock.
    std::atomic<std::uint64_t> now{0};
};

// The maker's library: every builder gives one command naming itself and
// its argument, and each status query arms one message of its kind.
class SetupChcLibrary : public XChcLibrary {
public:
    // Scripted answers to the status queries. They are taken from the front and the last one
    // repeats, so {3, 2} reads 3 once and then 2 for good, and a single entry is a state that does
    // not change.
    std::deque<std::int32_t> radio, modemPower;
    std::deque<ChcDialStatus> dial, gprs;
    // Called after each status query was built (by kind).
    std::function<void(Query)> onQuery;
    ChcModemDialParams dialParams;
    ChcCorsInfo cors;
    // Makes the modem power query fail with -1 before it is recorded or arms a message.
    bool refusePowerQuery = false;

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Compares the whole text, name and value, such as "RadioPower 2". Calls add up over a test,
    // also when a set-up is run twice.
    int Count(const std::string& call) const {
        const auto calls = Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    int CHCGetInstance(std::uint64_t& handle, const std::string&, int, int) override {
        handle = 7;
        return 0;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    int CHCUpdateConnectionMethod(std::uint64_t, int) override { return 0; }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override { return 0; }
    // Gives the armed message once, then 0 until the next query, whatever bytes were received.
    // Copying it to m_current ties the information read next to this message and not to a later
    // query.
    int CHCParseData(std::uint64_t) override {
        std::lock_guard lock(m_mutex);
        if (!m_armed) return 0;
        m_armed = false;
        m_current = m_pending;
        return 1;
    }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t& group, std::uint32_t& items) override {
        std::lock_guard lock(m_mutex);
        group = m_current.first;
        items = m_current.second;
        return 0;
    }
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override { commands.clear(); }

    int CHCGetCmdSetGNSSDataUnLogall(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("UnLogall", v, c);
    }
    int CHCGetCmdDisableOtherIOs(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("DisableOtherIOs", v, c);
    }
    int CHCGetCmdPowerModem(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("PowerModem", v, c);
    }
    int CHCGetCmdUpdateRadioPowerOn(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("RadioPowerOn", v, c);
    }
    int CHCGetCmdUpdateRadioProtocol(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("RadioProtocol", v, c);
    }
    // The frequency is recorded in thousandths to stay a whole number: 433.125 gives
    // "RadioFrequency 433125".
    int CHCGetCmdUpdateRadioFrequency(std::uint64_t, float v, std::vector<CHC_tagCMD>& c) override {
        return Build("RadioFrequency", static_cast<int>(v * 1000), c);
    }
    int CHCGetCmdUpdateRadioPower(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("RadioPower", v, c);
    }
    int CHCGetCmdUpdateRadioStepper(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("RadioStepper", v, c);
    }
    int CHCGetCmdUpdateRadioAirBaudrate(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("AirBaudrate", v, c);
    }
    // Of the whole block only the baud rate is recorded; a test that cares about another field has
    // to add it.
    int CHCGetCmdStartBase(std::uint64_t, const StartBaseBlock& b, std::vector<CHC_tagCMD>& c) override {
        return Build("StartBase", b.baudRate, c);
    }
    int CHCGetCmdStartRover(std::uint64_t, std::int32_t e, std::int32_t,
                            std::vector<CHC_tagCMD>& c) override {
        return Build("StartRover", e, c);
    }
    int CHCGetCmdUpdateModemAutoPowerOn(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("AutoPowerOn", v, c);
    }
    int CHCGetCmdUpdateModemAutoDial(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("AutoDial", v, c);
    }
    int CHCGetCmdUpdateModemBandMode(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("BandMode", v, c);
    }
    int CHCGetCmdDialModem(std::uint64_t, int v, std::vector<CHC_tagCMD>& c) override {
        return Build("DialModem", v, c);
    }
    int CHCGetCmdUpdateModemDialParams(std::uint64_t, const ChcModemDialParams& d,
                                       std::vector<CHC_tagCMD>& c) override {
        dialParams = d;
        // Build must come first, as it leaves exactly one command in the list for front() to
        // change. The recorded call stays "DialParams 0", while the bytes to be sent carry the
        // user and password that the trace has to hide.
        Build("DialParams", 0, c);
        // The library's own encoding carries the texts as they stand.
        c.front().bytes = "DialParams " + d.user + " " + d.password + "\r\n";
        return 0;
    }
    int CHCGetCmdUpdateGPRSInfo(std::uint64_t, const ChcGprsInfo& g, std::vector<CHC_tagCMD>& c) override {
        return Build("GPRSInfo", g.port, c);
    }
    int CHCGetCmdUpdateCORSInfo(std::uint64_t, const ChcCorsInfo& i, std::vector<CHC_tagCMD>& c) override {
        cors = i;
        Build("CORSInfo", 0, c);
        c.front().bytes = "CORSInfo " + i.user + " " + i.password + " " + i.source + "\r\n";
        return 0;
    }
    int CHCGetCmdLoginGPRS(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        return Build("LoginGPRS", 0, c);
    }
    int CHCGetCmdOutputNMEA(std::uint64_t, const std::vector<ChcNmeaOutput>&, int, int,
                            std::vector<CHC_tagCMD>& c) override {
        return Build("OutputNMEA", 0, c);
    }

    int CHCGetCmdQuery(std::uint64_t, Query q, std::vector<CHC_tagCMD>& c) override {
        // A refusal leaves no trace in the calls, so Count does not see it.
        if (q == Query::ModemPowerStatus && refusePowerQuery) return -1;
        {
            // The lock ends with this block because Build takes the same mutex, which is not
            // recursive: holding it any longer would deadlock. The hook also runs unlocked, so it
            // may call Count or Calls.
            std::lock_guard lock(m_mutex);
            m_armed = true;
            // Each status query arms the group and item bits by which the driver recognises the
            // matching message, for instance group 3 with 0x20 for the dial status. Other queries
            // disarm, so that no message from an earlier query is taken for their answer.
            switch (q) {
            case Query::RadioPowerStatus:
                m_pending = {4, 0x100};
                break;
            case Query::ModemPowerStatus:
                m_pending = {3, 0x100};
                break;
            case Query::ModemDialStatus:
                m_pending = {3, 0x20};
                break;
            case Query::GPRSStatus:
                m_pending = {4, 0x1000};
                break;
            default:
                m_armed = false;
                break;
            }
        }
        Build("Query", static_cast<int>(q), c);
        if (onQuery) onQuery(q);
        return 0;
    }
    int CHCGetRadioPowerStatus(std::uint64_t, std::int32_t& s) override { return Next(radio, s); }
    int CHCGetModemPowerStatus(std::uint64_t, std::int32_t& s) override { return Next(modemPower, s); }
    int CHCGetModemDialStatus(std::uint64_t, ChcDialStatus& s) override { return Next(dial, s); }
    int CHCGetGPRSStatus(std::uint64_t, ChcDialStatus& s) override { return Next(gprs, s); }

private:
    // Records the call, then replaces the list with a single command of the same text and a line
    // end. The emulator therefore receives readable commands, and a test can check either the call
    // or the bytes.
    int Build(const std::string& name, int value, std::vector<CHC_tagCMD>& c) {
        const std::string call = name + " " + std::to_string(value);
        {
            std::lock_guard lock(m_mutex);
            m_calls.push_back(call);
        }
        c = {{call + "\r\n"}};
        return 0;
    }
    // An empty script is a failed read, -1, and leaves the output untouched. The last value is not
    // popped, so polling can go on for as long as the driver likes.
    template <class T> int Next(std::deque<T>& values, T& out) {
        std::lock_guard lock(m_mutex);
        if (values.empty()) return -1;
        out = values.front();
        if (values.size() > 1) values.pop_front();
        return 0;
    }

    // Mutable so that the const readers can lock it too.
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    bool m_armed = false;
    std::pair<std::uint32_t, std::uint32_t> m_pending, m_current;
};

// The host with the set-up's progress window.
class ProgressHost : public kst::test::RecordingLinkHost {
public:
    void OpenLinkProgress(const std::string& title) override {
        std::lock_guard lock(mutex);
        opened.push_back(title);
    }
    void SetLinkProgress(int percent, const std::string& text) override {
        std::lock_guard lock(mutex);
        percents.push_back(percent);
        texts.push_back(text);
    }
    // Polled by the set-up while it waits, hence the atomic flag; a test raises it to play the
    // user's click.
    bool IsLinkProgressCancelled() const override { return cancel; }
    void CloseLinkProgress() override { ++closes; }
    std::vector<int> Percents() {
        std::lock_guard lock(mutex);
        return percents;
    }
    std::atomic<bool> cancel{false};
    std::atomic<int> closes{0};
    std::mutex mutex;
    std::vector<std::string> opened, texts;
    std::vector<int> percents;
};

using FakeView = kst::test::QuietLinkView;
using FilingTarget = kst::test::FilingReceptionTarget;

// Three parties run here: the driver thread serves the link, the test's thread calls the set-up
// through Driver(), and the emulator answers on the far end with whatever Respond last installed.
// The fake library and clock are installed for the whole process and taken out again in TearDown.
class GnssSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto fake = std::make_unique<SetupChcLibrary>();
        // The fakes are handed over to their setters; these pointers stay good until TearDown puts
        // the previous ones back.
        chc = fake.get();
        previousChc = SetChcLibrary(std::move(fake));
        auto c = std::make_unique<FakeClock>();
        clock = c.get();
        previousClock = SetSetupClock(std::move(c));
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Maps the port name COM7 to the near end of the pair. It has to be stored before Open,
        // which is given just the name.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.pCadView = &view;
        link.pReceptionTarget = &target;
        link.ChcHandle = 7;
        // The lock lets a test change the answers while the emulator is running. With no answer
        // function installed, the instrument stays silent.
        instrument = std::make_unique<InstrumentEmulator>(pty.Far(), [this](const std::string& in) {
            std::lock_guard lock(m_respondMutex);
            return respond ? respond(in) : std::string();
        });
        ASSERT_TRUE(instrument->IsOpen());
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // The driver object is published by the new thread, so the test waits for it. The
        // deadline, on the real clock, turns a failed start into an assertion and not a hang.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
        // Set after the start-up, which reads the family of its own.
        link.FormatFichier = links::kFamilyGps;
    }
    void TearDown() override {
        SetLinkTrace(false);
        // TearDown also runs when SetUp stopped at an assertion, in which case the thread may not
        // have been started.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            // The thread must have ended before the transport is closed and the view and target
            // are cleared, since it works with them.
            driver.join();
            link.m_bRunning = false;
        }
        link.CloseTransport();
        link.pCadView = nullptr;
        link.pReceptionTarget = nullptr;
        SetInstrumentDialogs({});
        // The setter returns the fake it replaces, and that discarded result destroys it. After
        // this the raw pointers of the fixture are no longer usable.
        SetSetupClock(std::move(previousClock));
        SetChcLibrary(std::move(previousChc));
        SetDriverCasterMode(0);
    }
    void Respond(std::function<std::string(const std::string&)> r) {
        std::lock_guard lock(m_respondMutex);
        respond = std::move(r);
    }
    // A CHC receiver that acknowledges every command but those written
    // without a wait.
    void ChcReceiver() {
        // A no-wait command and the next one may arrive in one read: one
        // acknowledgement for each command that awaits one.
        Respond([](const std::string& in) {
            std::string replies;
            // Walks the block command by command. "BandMode 0" and "AutoDial 1" arriving together
            // give one OK, for the second. Answering both would leave a spare OK that a later
            // command would take for its own.
            for (std::size_t at = 0; at < in.size();) {
                std::size_t end = in.find("\r\n", at);
                if (end == std::string::npos) end = in.size();
                const std::string command = in.substr(at, end - at);
                at = end + 2;
                if (command.empty() || command.rfind("BandMode", 0) == 0 || command == "DisableOtherIOs 32")
                    continue;
                replies += "OK\r\n";
            }
            return replies;
        });
    }
    void Variable(const std::string& name, const std::string& value) {
        // Gives a line such as "Radio;FEC;x;*20.6;0;0", so the variable goes through the driver's
        // own parser instead of being set directly.
        ASSERT_TRUE(link.ReadLocalVariable("Radio;" + name + ";x;*20.6;" + value + ";" + value));
    }
    void RadioVariables(const std::string& protocol, const std::string& spacing) {
        // The elements of the list must share one type. With two literals the pair would be
        // deduced as two pointers, so those rows spell out the string type.
        for (auto [n, v] : {std::pair{"PROTOCOLE", protocol}, std::pair{"SPACING", spacing},
                            std::pair<const char*, std::string>{"SENSIBILITE", "1"},
                            std::pair<const char*, std::string>{"FEC", "0"},
                            std::pair<const char*, std::string>{"PUISSANCE", "2"},
                            std::pair<const char*, std::string>{"FREQUENCE", "433.125"}})
            Variable(n, v);
    }
    // Changes the stored section and not a copy: what an earlier call set stays in place unless
    // this one overwrites it.
    void Gps(const std::function<void(CGPSParam&)>& change) {
        CGPSParam p;
        ReadKeyGPS(p);
        change(p);
        WriteKeyGPS(p);
    }
    // The whole text must match; part of a message is not enough.
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    std::string Received() {
        // A real pause, which the fake clock does not shorten, so that bytes still on their way
        // through the pair are counted. It matters most where a test expects that nothing was
        // sent.
        std::this_thread::sleep_for(50ms);
        return instrument->Received();
    }
    CAppareil& Driver() { return link.m_appareil; }

    kst::test::IsolatedUserFolders folders;
    ProgressHost host;
    kst::test::PtyPair pty;
    std::mutex m_respondMutex;
    std::function<std::string(const std::string&)> respond;
    std::unique_ptr<InstrumentEmulator> instrument;
    FakeView view;
    FilingTarget target;
    CRecepThreadInfo link;
    std::thread driver;
    SetupChcLibrary* chc = nullptr;
    FakeClock* clock = nullptr;
    std::unique_ptr<XChcLibrary> previousChc;
    std::unique_ptr<XSetupClock> previousClock;
};

TEST(GnssSetupTexts, FormatNamesPositionsAndAirRates) {
    // Code 4 is the row where the two names part: RTCM3 for a base, RTCM32 for an RTK rover. The
    // other codes give the same name for both.
    struct Format {
        int code;
        const char *base, *rtk;
    } formats[] = {{0, "RTCM2", "RTCM2"}, {2, "RTCM2", "RTCM2"},     {4, "RTCM3", "RTCM32"},
                   {7, "CMR", "CMR"},     {9, "CMRPLUS", "CMRPLUS"}, {5, "RTCM3", "RTCM3"}};
    for (const Format& f : formats) {
        SCOPED_TRACE(f.code);
        EXPECT_STREQ(CorrectionFormatName(f.code, false), f.base);
        EXPECT_STREQ(CorrectionFormatName(f.code, true), f.rtk);
    }
    // Degrees and minutes run together: 45.5 degrees is 45 degrees 30 minutes, so "4530", and the
    // sign becomes the letter. Zero counts as north and east. The height, 100 here, does not
    // appear.
    EXPECT_EQ(BasePositionText(0, -45.5 * kRad, 2.25 * kRad, 100), "4530.0000000,S,0215.0000000,E");
    EXPECT_EQ(BasePositionText(0, 0, 0, 0), "0000.0000000,N,0000.0000000,E");
    EXPECT_EQ(BasePositionText(0, 10 * kRad, -1.5 * kRad, 0), "1000.0000000,N,0130.0000000,W");
    EXPECT_EQ(BasePositionText(links::kProtocolGril, 45.5 * kRad, -2.25 * kRad, 0),
              "N45d30m00.0000000s,W0215m00.0000000s");
    // This form is in decimal degrees with the longitude first, and it ends with the height
    // rounded to three decimals: 12.3456 gives 12.346.
    EXPECT_EQ(BasePositionText(links::kProtocolLeicaOwi, 45.5 * kRad, 2.25 * kRad, 12.3456),
              "2.25000000,45.50000000,12.346");
    EXPECT_EQ(StonexPositionText(45.5 * kRad, 2.25 * kRad, 1), "2.25000000§45.50000000§1.000");

    // Doubling the spacing from 125 to 250 doubles the rate where both are listed: 9600 to 19200
    // for protocol 8, 4800 to 9600 for protocol 1.
    struct Air {
        int spacing, protocol, rate;
    } rates[] = {{125, 8, 9600}, {250, 8, 19200}, {125, 16, 9600}, {125, 2, 4800},
                 {250, 4, 9600}, {125, 1, 4800},  {250, 1, 9600}};
    for (const Air& a : rates) {
        // Folds the row into one number for the failure message: spacing 125 with protocol 16
        // shows as 12516.
        SCOPED_TRACE(a.spacing * 100 + a.protocol);
        EXPECT_EQ(ChcAirBaudRate(a.spacing, a.protocol), a.rate);
    }
}

TEST(GnssSetupTexts, GrilRowsFollowTheGlonassSwitch) {
    CGPSParam param;
    param.Glonass = 0;
    param.PdopMax = 4.5;
    param.ElevationMask = 10.9;
    CStationVavo station;
    const auto rows = GrilBaseRows(param, station);
    // Matches the start of a row, so "%CONST3%" alone finds a row by its name, whatever command
    // follows.
    auto has = [&](const std::vector<XGrilRow>& rs, const std::string& text) {
        return std::any_of(rs.begin(), rs.end(),
                           [&](const XGrilRow& r) { return r.command.find(text) == 0; });
    };
    EXPECT_TRUE(has(rows, "%CONST1%set,pos/sys,{on,off}0xDH"));
    EXPECT_TRUE(has(rows, "%CONST2%set,pos/glo/fcn,off0xDH"));
    EXPECT_FALSE(has(rows, "%CONST3%"));
    EXPECT_TRUE(has(rows, "%CTRLSETUPMASK0%set,/par/pos/pdop,4.5000000xDH"));
    // Reads as 10 followed by the end mark 0xDH: the mask of 10.9 is cut to whole degrees, not
    // rounded to 11.
    EXPECT_TRUE(has(rows, "%CTRLSETUPMASK1%set,/par/pos/elm,100xDH"));
    // A row may have no status text, so the pointer is tested before a string is made from it.
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const XGrilRow& r) {
        return r.statusText && std::string(r.statusText) == "GLONASS off";
    }));
    param.Glonass = 1;
    const auto rover = GrilRoverRows(param);
    EXPECT_TRUE(has(rover, "%CONST3%set,lock/glo/fcn,on0xDH"));
    // The rover has neither the antenna model nor the antenna type.
    EXPECT_FALSE(has(rover, "%SETUPSTART%"));
    EXPECT_FALSE(has(rover, "%ANT7%"));
    EXPECT_EQ(rover.back().statusId, 34035u);
}

TEST(GnssSetupTexts, HiTargetChannelAnswers) {
    XHiTargetChannel c;
    ASSERT_TRUE(ReadHiTargetChannel("CH1,RX433.125000MHz,12.5kHz,500mW", c));
    EXPECT_DOUBLE_EQ(c.frequency, 433.125);
    EXPECT_DOUBLE_EQ(c.spacing, 12.5);
    EXPECT_EQ(c.power, 500);
    // Each text lacks a part of the full answer or has its marks in the wrong order. The reader
    // must refuse them instead of returning a half-filled channel.
    for (const char* broken :
         {"", "CH1", "CH1,RX433.1", "CH1,RX433.1MHz,12.5", "RX433MHz,12kHz,5mW", "kHz,MHz,RX CH"}) {
        SCOPED_TRACE(broken);
        EXPECT_FALSE(ReadHiTargetChannel(broken, c));
    }
    // The answer's end is the end: a view cut before the power reads no further.
    const std::string whole = "CH1,RX433.1MHz,12.5kHz,500mW";
    // Dropping the last four characters leaves "...,5", while "00mW" still follows in memory. A
    // reader that ran past the view would return 500 and not 5. The text is a named variable so
    // that the view has something to point into.
    ASSERT_TRUE(ReadHiTargetChannel(std::string_view(whole).substr(0, whole.size() - 4), c));
    EXPECT_EQ(c.power, 5);
}

TEST_F(GnssSetupTest, ProgressWrapsAbove99) {
    CSetupProgress progress("Initialisation base");
    // Steps advance by ten. From 95 the next would be 105, above 99, so the bar starts again at 1
    // and then goes to 11.
    progress.m_nPercent = 95;
    progress.Step("a");
    progress.Step("b");
    EXPECT_EQ(host.Percents(), (std::vector<int>{1, 11}));
    progress.Close();
    EXPECT_EQ(host.closes, 1);
}

TEST_F(GnssSetupTest, ChcRadioAirRateAndRunningRadio) {
    ChcReceiver();
    RadioVariables("8", "250");
    Gps([](CGPSParam& p) { p.RadioChannel = "3"; });
    // The first query reads 3, the later ones 2, at which the set-up goes on to the radio's
    // settings.
    chc->radio = {3, 2};
    CSetupProgress progress("Initialisation mobile");
    EXPECT_TRUE(Driver().InitChcRadio(progress));
    EXPECT_EQ(chc->Count("RadioPowerOn 1"), 1);
    // Spacing 250 with protocol 8, by the same rule as ChcAirBaudRate.
    EXPECT_EQ(chc->Count("AirBaudrate 19200"), 1);
    EXPECT_EQ(chc->Count("RadioProtocol 8"), 1);
    EXPECT_EQ(chc->Count("RadioStepper 250"), 1);
    // The counts above show that the command was built; this shows that its bytes reached the
    // receiver.
    EXPECT_NE(Received().find("AirBaudrate 19200\r\n"), std::string::npos);
}

TEST_F(GnssSetupTest, ChcRadioRefusesAChannelOutOfRangeBeforeSending) {
    ChcReceiver();
    RadioVariables("8", "125");
    // One value below and one above the channels the driver accepts. The check comes before the
    // first command, so the radio is not left half configured.
    for (const char* channel : {"0", "11"}) {
        SCOPED_TRACE(channel);
        Gps([&](CGPSParam& p) { p.RadioChannel = channel; });
        CSetupProgress progress("Initialisation mobile");
        EXPECT_FALSE(Driver().InitChcRadio(progress));
    }
    EXPECT_EQ(host.Messages(),
              std::vector<std::string>(
                  2, "Le canal radio n'est pas valide: à configurer dans les paramètres du GPS"));
    EXPECT_TRUE(chc->Calls().empty());
    EXPECT_EQ(Received(), "");
}

TEST_F(GnssSetupTest, ChcRadioStillStartingAsksEvery30Seconds) {
    ChcReceiver();
    RadioVariables("8", "125");
    Gps([](CGPSParam& p) { p.RadioChannel = "2"; });
    // The radio stays in state 1, so the wait can end only through the answer to the question.
    chc->radio = {1};
    std::vector<std::uint64_t> asked;
    host.answer = [&](unsigned int, const std::string& text) {
        // Other messages get 1, so that just the question about waiting is timed and answered.
        if (text != "Voulez-vous continuer à attendre l'initialisation de la radio") return 1;
        // Reads the stored time without going through Now(), so taking the time does not move it.
        asked.push_back(clock->now);
        return asked.size() < 2 ? kIdYes : kIdNo;
    };
    CSetupProgress progress("Initialisation mobile");
    EXPECT_FALSE(Driver().InitChcRadio(progress));
    ASSERT_EQ(asked.size(), 2u);
    // The clock starts at zero, so the first question is timed from the start and the second from
    // the first: a Yes opens a new period of 30 seconds.
    EXPECT_GT(asked[0], 30000u);
    EXPECT_LT(asked[0], 33000u);
    EXPECT_GT(asked[1] - asked[0], 30000u);
    EXPECT_LT(asked[1] - asked[0], 33000u);
    EXPECT_TRUE(HasMessage("Échec de la mise en route de la radio"));
    EXPECT_EQ(chc->Count("AirBaudrate 9600"), 0);
}

TEST_F(GnssSetupTest, ChcBaseWithoutBaudRateSendsNothing) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    // Everything but BAUDRATE is given. The missing variable is found before any command is built,
    // the user is told, and the action is reset to 0 so that another set-up can follow.
    Variable("CORFORMAT", "4");
    Variable("CORFREQENCY", "1");
    Variable("CORPORT", "1");
    Driver().InitBase();
    EXPECT_TRUE(HasMessage("pilote invalide contactez votre revendeur, impossible d'initialiser la base"));
    EXPECT_TRUE(HasMessage("ERREUR: Base non initialisée"));
    EXPECT_EQ(link.CurrentAction, 0);
    EXPECT_TRUE(chc->Calls().empty());
    EXPECT_TRUE(target.filed.empty());
}

TEST_F(GnssSetupTest, ChcBaseOnItsInternalRadioFilesTheStation) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    Variable("CORFORMAT", "4");
    Variable("CORFREQENCY", "1");
    Variable("CORPORT", "16");
    Variable("BAUDRATE", "38400");
    RadioVariables("2", "125");
    Gps([](CGPSParam& p) { p.RadioChannel = "1"; });
    chc->radio = {2};
    link.LastStation.m_strNumSt = "BASE";
    Driver().InitBase();
    // The radio part was run as well: spacing 125 with protocol 2 gives 4800.
    EXPECT_EQ(chc->Count("AirBaudrate 4800"), 1);
    EXPECT_NE(Received().find("StartBase 38400\r\n"), std::string::npos);
    EXPECT_TRUE(HasMessage("Procédure d'initialisation de la base terminée avec succés"));
    EXPECT_TRUE(HasMessage("Base initialisée"));
    // A fatal check, because the next line reads the first station.
    ASSERT_EQ(target.filed.size(), 1u);
    EXPECT_EQ(target.filed[0]->m_strNumSt, "BASE");
    EXPECT_EQ(host.opened, std::vector<std::string>{"Initialisation base"});
}

TEST_F(GnssSetupTest, ChcModemKeptOffGetsPowerOnAtEveryPollUntilCancel) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    // The modem stays in state 3, so the wait is ended by the cancel flag.
    chc->modemPower = {3};
    int polls = 0;
    chc->onQuery = [&](XChcLibrary::Query q) {
        // The kind is tested first, so queries of another kind do not advance the count. The flag
        // goes up while the fifth query is being built, before its answer is handled.
        if (q == XChcLibrary::Query::ModemPowerStatus && ++polls == 5) host.cancel = true;
    };
    Driver().InitRTK();
    // One power-on for each of the five polls, the last one cancelled.
    EXPECT_EQ(chc->Count("PowerModem 1"), 5);
    EXPECT_TRUE(HasMessage("Échec de l'initialisation du modem"));
    EXPECT_TRUE(HasMessage("Erreur d'initialisation du mode NTRIP"));
    EXPECT_FALSE(HasMessage("mode NTRIP initialisé"));
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(GnssSetupTest, ChcModemStartingFailsAfter20Seconds) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    chc->modemPower = {1};
    // Stays at zero if the message does not come, which makes the lower bound fail.
    std::uint64_t failedAt = 0;
    host.answer = [&](unsigned int, const std::string& text) {
        if (text == "Échec de l'initialisation du modem") failedAt = clock->now;
        return 1;
    };
    Driver().InitRTK();
    EXPECT_GT(failedAt, 20000u);
    EXPECT_LT(failedAt, 23000u);
    // Without the modem's access point the dial-up still runs and times out.
    EXPECT_EQ(chc->Count("DialParams 0"), 0);
    EXPECT_TRUE(HasMessage("Erreur d'initialisation du mode NTRIP"));
}

TEST_F(GnssSetupTest, ChcDialErrorAndRefusedPowerQuery) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    chc->modemPower = {2};
    // The third number is the error: 3 is shown as a missing SIM card and ends the set-up before
    // the caster login.
    chc->dial = {{0, 0, 3}};
    Driver().InitRTK();
    const std::string statuses = Joined(host.Statuses());
    EXPECT_NE(statuses.find("Carte SIM non détectée"), std::string::npos) << statuses;
    EXPECT_TRUE(
        HasMessage("Erreur d'initialisation du réseau GPRS\nVérifier la carte SIM, l'APN avec login et mot "
                   "de passe"));
    EXPECT_EQ(chc->Count("LoginGPRS 0"), 0);

    chc->refusePowerQuery = true;
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("Échec de l'initialisation du modem"));
    // The calls of both runs are counted together: one dial in all, so the refused query stopped
    // the second run before it dialled.
    EXPECT_EQ(chc->Count("DialModem 1"), 1);
}

TEST_F(GnssSetupTest, ChcCasterSilentAsksEvery40Seconds) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    chc->modemPower = {2};
    // The dial status 2 lets the set-up go on to the caster, whose status then stays at 1. The run
    // that succeeds with the same dial status gets 3 there.
    chc->dial = {{0, 2, 0}};
    chc->gprs = {{0, 1, 0}};
    std::vector<std::uint64_t> asked;
    host.answer = [&](unsigned int, const std::string& text) {
        if (text != "Temps de connexion au caster expiré, voulez-vous continuer?") return 1;
        asked.push_back(clock->now);
        return asked.size() < 2 ? kIdYes : kIdNo;
    };
    Driver().InitRTK();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_GT(asked[1] - asked[0], 40000u);
    EXPECT_LT(asked[1] - asked[0], 44000u);
    // Answering Yes extends the wait without logging in again.
    EXPECT_EQ(chc->Count("LoginGPRS 0"), 1);
    EXPECT_EQ(chc->Count("StartRover 6"), 0);
    EXPECT_TRUE(HasMessage("Erreur d'initialisation du mode NTRIP"));
}

TEST_F(GnssSetupTest, ChcCasterTextsAreCheckedAndMaskedInTheTrace) {
    ChcReceiver();
    link.FluxProtocol = links::kProtocolGpsChc;
    Gps([](CGPSParam& p) {
        p.Method = 0;
        p.GprsLogin = "castuser";
        // Six characters over the limit of 19. The texts are checked before the first command, so
        // nothing is built or sent.
        p.GprsPassword = std::string(25, 'p');
    });
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("Le texte " + std::string(25, 'p') +
                           " est trop long pour le récepteur (19 caractères au plus)"));
    EXPECT_TRUE(chc->Calls().empty());
    EXPECT_EQ(Received(), "");

    // The login "castuser" and the method come from the first change, which is still stored.
    Gps([](CGPSParam& p) {
        p.GprsPassword = "castpw";
        p.AccessPointLogin = "apnlogin";
        p.AccessPointPassword = "apnpw";
        p.CasterMountPoint = "MOUNT1";
    });
    chc->modemPower = {2};
    chc->dial = {{0, 2, 0}};
    chc->gprs = {{0, 3, 0}};
    // The trace is on for this one run, so the report holds what the set-up wrote and nothing from
    // the refused attempt.
    SetLinkTrace(true);
    Driver().InitRTK();
    SetLinkTrace(false);
    EXPECT_TRUE(HasMessage("mode NTRIP initialisé"));
    // The library must get the real texts: masking concerns the report alone.
    EXPECT_EQ(chc->cors.user, "castuser");
    EXPECT_EQ(chc->dialParams.user, "apnlogin");
    const std::string report = Joined(host.Reports());
    EXPECT_NE(report.find("identifiants masqués"), std::string::npos) << report;
    for (const char* secret : {"castuser", "castpw", "apnlogin", "apnpw"})
        EXPECT_EQ(report.find(secret), std::string::npos) << secret;
}

// A GRIL receiver echoes the name of every command.
std::string GrilEcho(const std::string& in, const std::string& silent = {}) {
    // The name stands between the first two percent signs: "%CONST1%set,..." is answered with
    // "RE%CONST1%". A command without a name gets a plain OK, and the one named in silent gets no
    // answer.
    const auto open = in.find('%');
    if (open == std::string::npos) return "OK\r\n";
    const auto close = in.find('%', open + 1);
    if (close == std::string::npos) return "OK\r\n";
    const std::string name = in.substr(open + 1, close - open - 1);
    if (name == silent) return {};
    return "RE%" + name + "%\r\n";
}

TEST_F(GnssSetupTest, GrilBaseFilesTheNewStation) {
    Respond([](const std::string& in) { return GrilEcho(in); });
    link.FluxProtocol = links::kProtocolGril;
    Gps([](CGPSParam& p) { p.Glonass = 0; });
    link.LastStation.m_strNumSt = "B1";
    link.LastStation.m_dLatitudeSt = 0.8;
    link.LastStation.m_nFlags = CStationVavo::kKnownXY;
    Driver().InitBase();
    EXPECT_TRUE(HasMessage("Base initialisée"));
    ASSERT_EQ(target.filed.size(), 1u);
    EXPECT_EQ(target.filed[0]->m_strNumSt, "B1");
    EXPECT_DOUBLE_EQ(target.filed[0]->m_dLatitudeSt, 0.8);
    // The flags the station had are kept and 4 is added to them.
    EXPECT_EQ(target.filed[0]->m_nFlags, CStationVavo::kKnownXY | 4);
    EXPECT_EQ(view.current, target.filed[0].get());
    const std::string sent = Received();
    // The end mark 0xDH of the row has become a carriage return on the line.
    EXPECT_NE(sent.find("%CONST1%set,pos/sys,{on,off}\r"), std::string::npos);
    EXPECT_EQ(sent.find("%CONST3%"), std::string::npos);
    EXPECT_NE(Joined(host.Statuses()).find("GLONASS off"), std::string::npos);
    EXPECT_NE(sent.find("%PORT_LOG2%em,,jps/{RT,PG,DP,SP,SG,GT,PS,DL,UO,EE}:1.00@8B\r"), std::string::npos);
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(GnssSetupTest, BaseOfAnotherProtocolFailsAtOnce) {
    Respond([](const std::string& in) { return GrilEcho(in); });
    // No command 301 is given for this protocol. With one, the same protocol succeeds, as
    // DriverSequencesCarryTheParameters shows.
    link.FluxProtocol = 0;
    Driver().InitBase();
    EXPECT_TRUE(HasMessage("ERREUR: Base non initialisée"));
    EXPECT_TRUE(target.filed.empty());
    EXPECT_EQ(Received(), "");
}

TEST_F(GnssSetupTest, GrilRoverWithoutAReplyNamesTheCommand) {
    Respond([](const std::string& in) { return GrilEcho(in, "CTRLSETUPSERRVR0"); });
    link.FluxProtocol = links::kProtocolGril;
    link.Command(302) = "DEFAUT";
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("ERREUR: mode RTK non initialisé (pas de réponse à CTRLSETUPSERRVR0)"));
    // The sequence stops at the command that got no answer, so the next one is not sent.
    EXPECT_EQ(Received().find("CTRLSETUPSERRVR1"), std::string::npos);

    Respond([](const std::string& in) { return GrilEcho(in); });
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("Mode RTK initialisé"));
}

TEST_F(GnssSetupTest, DriverSequencesCarryTheParameters) {
    Respond([](const std::string&) { return std::string("OK\r\n"); });
    link.FluxProtocol = 0;
    Gps([](CGPSParam& p) {
        p.CorrectionFormat = 4;
        p.GprsLogin = "user";
    });
    link.LastStation.m_dLatitudeSt = -45.5 * kRad;
    link.LastStation.m_dLongitudeSt = 0;
    // Commands 301, 313 and 302 are the sequences for base, mobile and RTK. A name between $VAR$
    // and $ is replaced before sending: -45.5 degrees becomes "4530.0000000,S", and format 4
    // becomes RTCM3 here but RTCM32 in the RTK sequence.
    link.Command(301) = "POS=$VAR$GPSPOSITION$;F=$VAR$GPSFORMATSTONEX$0xDH";
    Driver().InitBase();
    std::string sent = Received();
    EXPECT_NE(sent.find("POS=4530.0000000,S,0000.0000000,E;F=RTCM3\r"), std::string::npos) << sent;
    EXPECT_TRUE(HasMessage("Base initialisée"));

    link.Command(313) = "M=$VAR$GPSFORMATSTONEX$0xDH";
    Driver().InitMobile();
    link.Command(302) = "R=$VAR$GPSFORMATSTONEX$,L=$VAR$GPSGPRSLOGIN$0xDH";
    // This mode is not part of the link, so TearDown sets it back to 0.
    SetDriverCasterMode(1);
    Driver().InitRTK();
    sent = Received();
    EXPECT_NE(sent.find("M=RTCM3\r"), std::string::npos) << sent;
    // The searched text is 11 characters long, so the login starts at r + 11. Six characters are
    // read there: two letters and the four of "user".
    const auto r = sent.find("R=RTCM32,L=");
    ASSERT_NE(r, std::string::npos) << sent;
    // Two capital letters of the day in front of the login.
    const std::string login = sent.substr(r + 11, 6);
    // The casts are needed because isupper is undefined for a negative char.
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(login[0])) &&
                std::isupper(static_cast<unsigned char>(login[1])))
        << login;
    EXPECT_EQ(login.substr(2), "user");
}

// The Hi-Target radio module behind the receiver's passthrough.
class HiTargetRadio {
public:
    std::string protocol = "1", fec = "1";
    std::map<int, std::string> channels;
    std::string operator()(const std::string& in) {
        // The order matters: the queries also contain "SL", so the general OK has to come after
        // them.
        if (in.find("$$GQ") != std::string::npos) return BuildHiTargetFrame("GQ", std::string(1, '\0'));
        if (in.find("SL@S?") != std::string::npos) return protocol + "\r\n";
        if (in.find("SL%F?") != std::string::npos) return fec + "\r\n";
        if (in.find("SL$L?") != std::string::npos) {
            const int i = std::atoi(in.c_str() + in.find("SL$L?") + 5);
            // Channels are numbered from 0 here. One that is not in the map gets no answer, which
            // is how a test makes a read fail.
            return channels.count(i) ? channels[i] + "\r\n" : std::string();
        }
        if (in.find("SL") != std::string::npos) return "OK\r\n";
        return {};
    }
};

class HiTargetRadioTest : public GnssSetupTest {
protected:
    void SetUp() override {
        GnssSetupTest::SetUp();
        link.FluxProtocol = links::kProtocolGpsHiTarget;
        XInstrumentDialogs dialogs;
        // Accepts the variables at once in place of the user's dialog; the base fixture's TearDown
        // removes it.
        dialogs.variables = [](CAppareil&) { return true; };
        SetInstrumentDialogs(dialogs);
        Variable("PROTOCOLE", "1");
        Variable("FEC", "1");
        // The driver's variables count from 1 and the radio from 0. Both sides get the same
        // values, for instance 431.125 and 12.5 for the first channel, so a test starts from a
        // radio that needs no change and alters just what it is about.
        for (int i = 1; i <= 8; ++i) {
            Variable("SPACING" + std::to_string(i), "12.5");
            Variable("FREQUENCE" + std::to_string(i), std::to_string(430 + i) + ".125");
            radio.channels[i - 1] =
                "CH" + std::to_string(i) + ",RX" + std::to_string(430 + i) + ".125000MHz,12.5kHz,500mW";
        }
        Respond([this](const std::string& in) { return radio(in); });
    }
    HiTargetRadio radio;
};

TEST_F(HiTargetRadioTest, MatchingChannelsAndFecSaveNothing) {
    // Differs from the driver's protocol 1, yet no protocol command is expected: this difference
    // alone does not cause a write.
    radio.protocol = "4";
    Driver().ConfigureHiTargetRadio();
    const std::string sent = Received();
    EXPECT_NE(sent.find("SL$L?7"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("SL$L="), std::string::npos);
    EXPECT_EQ(sent.find("SL@S="), std::string::npos);
    EXPECT_EQ(sent.find("SL**>"), std::string::npos);
    EXPECT_EQ(link.Port.bRaw, 0);
    EXPECT_TRUE(host.Messages().empty()) << Joined(host.Messages());
}

TEST_F(HiTargetRadioTest, FecOfTheDriverIsWrittenThenSaved) {
    radio.fec = "0";
    // Frequency and spacing differ from the driver's. The command takes those two from the
    // variables, 433.125 and 12.5, and keeps the power of 1000 that the radio reported.
    radio.channels[2] = "CH3,RX440.000000MHz,25.0kHz,1000mW";
    Driver().ConfigureHiTargetRadio();
    const std::string sent = Received();
    EXPECT_NE(sent.find("SL$L=I2,N3,F433.125000,W12.5,P1000"), std::string::npos) << sent;
    const auto fec = sent.find("SL%F=1");
    ASSERT_NE(fec, std::string::npos) << sent;
    // The search starts at the FEC command, because a save sent before it would not include the
    // new setting.
    EXPECT_NE(sent.find("SL**>", fec), std::string::npos);
}

TEST_F(HiTargetRadioTest, AFailurePastThePassthroughRestoresThePort) {
    // Index 3 on the radio is channel 4 for the user, as the message says. Reading stops there, so
    // index 4 is not asked for.
    radio.channels.erase(3);
    Driver().ConfigureHiTargetRadio();
    EXPECT_TRUE(HasMessage("Problème de lecture du canal 4 de la radio"));
    EXPECT_EQ(link.Port.bRaw, 0);
    const std::string sent = Received();
    EXPECT_EQ(sent.find("SL$L?4"), std::string::npos);
    // The passthrough switched off after the last radio command.
    const std::string off = BuildHiTargetFrame("GQ", std::string(1, '\x0B'));
    EXPECT_NE(sent.find(off, sent.find("SL$L?3")), std::string::npos);
}

// A Hi-Target receiver that answers each "$$" frame with one of its own,
// a GPRS record and an access-point record whole.
class HiTargetReceiver {
public:
    std::string operator()(const std::string& in) {
        // Anything that is not a frame is left unanswered and is not recorded. The two letters
        // after the marks are the code, which the answer repeats.
        if (in.rfind("$$", 0) != 0) return {};
        const std::string code = in.substr(2, 2);
        std::lock_guard lock(mutex);
        frames.push_back(in);
        if (code == "GC")
            return BuildHiTargetFrame("GC", std::string(CHiTargetGPRSParameters::kShortSize, '\0'));
        if (code == "GA")
            return BuildHiTargetFrame("GA", std::string(CHiTargetAPNUsernamePassword::kSize, '\0'));
        return BuildHiTargetFrame(code.c_str(), std::string(1, '\0'));
    }
    // Returns copies made under the lock, as the emulator may still be adding frames.
    std::vector<std::string> Frames(const std::string& code) {
        std::lock_guard lock(mutex);
        std::vector<std::string> found;
        for (const std::string& f : frames)
            if (f.compare(2, 2, code) == 0) found.push_back(f);
        return found;
    }
    std::mutex mutex;
    std::vector<std::string> frames;
};

class HiTargetSetupTest : public GnssSetupTest {
protected:
    void SetUp() override {
        GnssSetupTest::SetUp();
        link.FluxProtocol = links::kProtocolGpsHiTarget;
        Respond([this](const std::string& in) { return receiver(in); });
    }
    HiTargetReceiver receiver;
};

TEST_F(HiTargetSetupTest, RoverWithoutInternalRadioOnlyWhenTheDriverSaysSo) {
    link.Command(313) = "DEFAUT";
    // Bit 3 of byte 44: the receiver has no internal radio.
    Driver().m_hiTargetMainframe.bytes[44] = 0x08;
    Driver().InitMobile();
    EXPECT_TRUE(HasMessage("Le récepteur GNSS n'a pas de radio interne"));
    EXPECT_TRUE(receiver.Frames("IB").empty());

    // The hardware bit is still set. With this variable at 0 the set-up leaves the internal radio
    // out and is no longer stopped by it.
    Variable("RADIOINTERNE", "0");
    Variable("SATGPS", "1");
    Variable("SATGALILEO", "1");
    Driver().InitMobile();
    EXPECT_TRUE(HasMessage("Mobile initialisé"));
    const auto board = receiver.Frames("IB");
    ASSERT_EQ(board.size(), 1u);
    // Rover, correction 2 (no variable), constellations GPS and GALILEO.
    EXPECT_EQ(board[0][6], '\x01');
    EXPECT_EQ(board[0][8], '\x02');
    EXPECT_EQ(board[0][10], '\x14');
}

TEST_F(HiTargetSetupTest, RtkMethodAndHardwareChecks) {
    link.Command(302) = "DEFAUT";
    Gps([](CGPSParam& p) { p.Method = 0; });
    // Without the 0x80 bit in this byte there is no 3G modem, and method 0 needs one. The refusal
    // comes before anything is sent.
    Driver().m_hiTargetMainframe.bytes[46] = 0;
    Driver().InitRTK();
    EXPECT_TRUE(
        HasMessage("Le récepteur GNSS n'a pas de modem 3G, vous devez utiliser la méthode 'Tablette' dans "
                   "la configuration du GPS"));
    EXPECT_EQ(Received(), "");

    // The tablet's corrections on a receiver of hardware code "4": no
    // constellation record, and the second board command.
    Gps([](CGPSParam& p) { p.Method = 1; });
    Driver().m_hiTargetMainframe.bytes[14] = '4';
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("mode NTRIP initialisé"));
    EXPECT_TRUE(receiver.Frames("IB").empty());
    const std::string sent = Received();
    // The length is given because the command contains zero bytes, at which a plain literal would
    // end.
    EXPECT_NE(sent.find(std::string("\x02\x00\x64\x3f\x00\x00\x00\x03\x00\x01\x00\x07\x08\xff", 14)),
              std::string::npos);
    EXPECT_NE(sent.find(std::string("\x00\x00\xc3\x03", 4)), std::string::npos);
    EXPECT_EQ(link.Port.bRaw, 0);
}

TEST_F(HiTargetSetupTest, GprsRecordPlacesPortMountPointAndCredentials) {
    link.Command(302) = "DEFAUT";
    Gps([](CGPSParam& p) {
        p.Method = 0;
        p.ServerAddress = "caster.example";
        p.GprsSocketPort = 2101;
        p.GprsLogin = "user";
        p.GprsPassword = "pw";
        p.CasterMountPoint = "MOUNT1";
        p.AccessPoint = "internet";
        p.AccessPointLogin = "apn";
        p.AccessPointPassword = "apnpw";
    });
    Driver().m_hiTargetMainframe.bytes[46] = 0x80;
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("mode NTRIP initialisé")) << Joined(host.Messages());
    const std::string sent = Received();
    // The first GC frame asks for the record and the second writes it back changed. If there were
    // none, get + 1 would wrap to 0 and the second search would fail as well.
    const auto get = sent.find("$$GC");
    const auto set = sent.find("$$GC", get + 1);
    ASSERT_NE(set, std::string::npos);
    const std::string payload = sent.substr(set + 6, CHiTargetGPRSParameters::kShortSize);
    ASSERT_EQ(payload.size(), CHiTargetGPRSParameters::kShortSize);
    // The port is stored with its high byte first: 2101 is 0x0835, so 0x08 and then 0x35.
    EXPECT_EQ(static_cast<std::uint8_t>(payload[10]), 2101 >> 8);
    EXPECT_EQ(static_cast<std::uint8_t>(payload[11]), 2101 & 0xFF);
    // Seven characters are compared, so the zero that ends the text in its field is checked too.
    EXPECT_EQ(payload.substr(89, 7), std::string("MOUNT1\0", 7));
    // Login and password are joined by a colon and encoded as in HTTP Basic authentication; the
    // twelve characters end well before the mount point at byte 89.
    const std::string base64 = Base64Encode("user:pw");
    EXPECT_EQ(payload.substr(59, base64.size()), base64);
    EXPECT_EQ(payload.substr(29, 9), std::string("internet\0", 9));
    const auto apnGet = sent.find("$$GA");
    const auto apnSet = sent.find("$$GA", apnGet + 1);
    ASSERT_NE(apnSet, std::string::npos);
    // The user name opens the access-point payload and the password follows 50 bytes further on,
    // each ended by a zero.
    EXPECT_EQ(sent.substr(apnSet + 6, 4), std::string("apn\0", 4));
    EXPECT_EQ(sent.substr(apnSet + 6 + 50, 6), std::string("apnpw\0", 6));

    // A mount point longer than its field is refused before anything is sent.
    Gps([](CGPSParam& p) { p.CasterMountPoint = std::string(31, 'm'); });
    // The receiver still holds the frames of the first run, so the check is that the count does
    // not grow.
    const std::size_t before = receiver.Frames("VC").size();
    Driver().InitRTK();
    EXPECT_TRUE(HasMessage("Le texte " + std::string(31, 'm') +
                           " est trop long pour le récepteur (30 caractères au plus)"));
    EXPECT_EQ(receiver.Frames("VC").size(), before);
}

} // namespace
