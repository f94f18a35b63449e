// A motorised total station turned to a point, its station read back, its
// prism searched with the result awaited, and a remote one reached through
// its radio modems: the bytes that reach instrument emulators on
// pseudo-terminal pairs, and what the link shows and changes.
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/XLinkView.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;

constexpr std::uint32_t kAllEvents = 0x7FFF;

// The instrument's answers: the first rule whose text the received bytes
// hold gives its next reply (the last one repeats); none, no reply.
class Replies {
public:
    // The whole table is replaced under the lock, because the emulator's callback may be reading
    // it at that moment. Replies already used up in the old table have no effect on the new one.
    void Set(std::vector<std::pair<std::string, std::deque<std::string>>> rules) {
        std::lock_guard lock(m_mutex);
        m_rules = std::move(rules);
    }
    // Rules are tried in order and the text may sit anywhere in the received bytes, so a more
    // general text must come after a more specific one.
    std::string operator()(const std::string& in) {
        std::lock_guard lock(m_mutex);
        for (auto& [text, replies] : m_rules) {
            if (in.find(text) == std::string::npos) continue;
            if (replies.empty()) return {};
            std::string reply = replies.front();
            // Keeping the last entry makes it repeat. With {"ok", ""} the first match gets "ok"
            // and later ones get "", which is how a test makes an instrument fall silent after one
            // answer.
            if (replies.size() > 1) replies.pop_front();
            return reply;
        }
        return {};
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<std::string, std::deque<std::string>>> m_rules;
};

// The host also records the search window.
class ProgressHost : public kst::test::RecordingLinkHost {
public:
    void OpenLinkProgress(const std::string& title) override {
        std::lock_guard lock(mutex);
        events.push_back("open " + title);
    }
    void SetLinkProgress(int percent, const std::string&) override {
        std::lock_guard lock(mutex);
        percents.push_back(percent);
    }
    void SetLinkProgressMessage(const std::string& text) override {
        std::lock_guard lock(mutex);
        // Empty texts are not recorded, so a message being cleared leaves no entry in the list.
        if (!text.empty()) events.push_back("message " + text);
    }
    // This needs no lock, since the flag is atomic: the test sets it on its own thread while the
    // search reads it on another.
    bool IsLinkProgressCancelled() const override { return cancel; }
    void CloseLinkProgress() override {
        std::lock_guard lock(mutex);
        events.push_back("close");
    }
    // A copy is returned so that the caller can walk through it without holding the mutex while a
    // search goes on recording.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::vector<int> Percents() {
        std::lock_guard lock(mutex);
        return percents;
    }
    std::atomic<bool> cancel{false};
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<int> percents;
};

// The station is borrowed, not owned: a test points it at a local object and sets it back to null
// before that object goes out of scope. The mode and the refresh count are atomic because a test
// may run an order on a second thread.
class FakeView : public kst::test::QuietLinkView {
public:
    const CStationVavo* GetCurStation() const override { return station; }
    CStationVavo* GetCurStationToUpdate() override { return station; }
    // The flags are stored as they are at each drawing, so a test can see the steps of an update
    // and not just its final state.
    void UpdateStationDrawing(CStationVavo& s) override { drawnFlags.push_back(s.m_nFlags); }
    double GetPrismHeight() const override { return prismHeight; }
    void GetLastObservationAngles(double& hz, double& v) const override {
        hz = lastHz;
        v = lastV;
    }
    void UpdateMesureStatus() override { ++refreshes; }
    int GetMeasureMode() const override { return mode; }
    void SetMeasureMode(int m) override { mode = m; }

    CStationVavo* station = nullptr;
    double prismHeight = 0, lastHz = 0, lastV = 100;
    std::vector<std::uint16_t> drawnFlags;
    std::atomic<int> mode{0};
    std::atomic<int> refreshes{0};
};

// A SOKKIA angle reply is an observation of that horizontal angle.
class SokkiaTarget : public kst::test::NoReceptionTarget {
public:
    int DispatchReceivedLine(const std::string& text, CStationVavo&, CVisee& observation,
                             CRecepThreadInfo&) override {
        if (text.rfind("*ST1", 0) != 0) return kNothing;
        // Skips the five characters "*ST1,", so "*ST1,12.3456" gives 12.3456 grads.
        observation.m_dAz = std::atof(text.c_str() + 5);
        return kObservation;
    }
};

// Joins a real link to an instrument emulator through a pseudo-terminal pair. The driver loop runs
// on its own thread, while the tests call the driver's orders directly or through RunAside and
// then compare the bytes that came out at the far end.
class MotorisedStationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Maps the port name to the near end of the pair. It has to be written before the link
        // opens COM7, further down.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.pCadView = &view;
        link.pReceptionTarget = &target;
        // The callback reads the member `replies`, which has no rules yet, so the instrument stays
        // silent until a test sets some.
        instrument = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return replies(in); });
        ASSERT_TRUE(instrument->IsOpen());
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The driver thread publishes this pointer once it is up. Going on earlier would let a
        // test give orders to a driver that is not yet running.
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
        // A long limit, so that a search left waiting on purpose does not end by itself while the
        // test is still checking it. The silent-instrument test lowers it.
        Driver().m_nSearchSilenceMs = 30000;
    }
    // GoogleTest also calls this when SetUp stopped on a fatal failure, so the thread may never
    // have been started.
    void TearDown() override {
        if (driver.joinable()) {
            // The order matters: the driver loop is told to stop and joined before the transport
            // is closed and the view and target are detached, so the loop cannot use them while
            // they go away.
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        link.CloseTransport();
        link.pCadView = nullptr;
        link.pReceptionTarget = nullptr;
        // The dialogs are held outside the fixture, and a test may have installed callbacks that
        // refer to its own local variables.
        SetInstrumentDialogs({});
    }
    CAppareil& Driver() { return link.m_appareil; }
    // What the instrument received since the last call.
    std::string Sent() {
        // Gives the last bytes time to cross the pseudo-terminal. It also means that an empty
        // result shows that nothing was sent, not merely that nothing had arrived yet.
        std::this_thread::sleep_for(50ms);
        const std::string all = instrument->Received();
        // The bound keeps substr from throwing should the mark lie beyond the received text.
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    // Searches only what came after the last Sent() and does not move the mark. The text waited
    // for is therefore still in the next Sent(), and the same request from an earlier search is
    // not matched again.
    bool WaitSent(const std::string& text) {
        return kst::test::PumpUntil(
            [&] { return instrument->Received().find(text, m_seen) != std::string::npos; }, 30s);
    }
    bool HasMessage(const std::string& text) const {
        const auto all = host.Messages();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool HasStatus(const std::string& text) const {
        const auto all = host.Statuses();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    // Runs an order on its own thread, as the view's thread would, while
    // the test plays the instrument.
    template <class F> void RunAside(F order) { aside = std::thread(order); }
    void JoinAside() {
        if (aside.joinable()) aside.join();
    }

    // Declared first, so the isolated folders exist before any other member is built and outlive
    // them all.
    kst::test::IsolatedUserFolders folders;
    ProgressHost host;
    kst::test::PtyPair pty;
    Replies replies;
    std::unique_ptr<InstrumentEmulator> instrument;
    FakeView view;
    SokkiaTarget target;
    // Declared after the view and the target, so the link is destroyed before the objects it
    // points to.
    CRecepThreadInfo link;
    std::thread driver;
    std::thread aside;
    // How much of the emulator's received text Sent() has already handed out.
    std::size_t m_seen = 0;
};

// The digits are grads times 10000, padded to seven: 12.3456 gives 0123456. A full circle stays
// 4000000 and is not brought back to zero. For TOPCON, 399.99994 is 3999999.4 and loses its
// fraction, so it does not become a full circle.
TEST(MotorisedStation, SevenDigitAngleCodes) {
    struct Case {
        double grads;
        bool topcon;
        const char* digits;
    } cases[] = {
        {0, false, "0000000"},        {400, false, "4000000"},    {12.3456, false, "0123456"},
        {100, false, "1000000"},      {0, true, "0000000"},       {400, true, "4000000"},
        {399.99994, true, "3999999"}, {0.00004, true, "0000000"}, {340, true, "3400000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grads);
        EXPECT_EQ(CAppareil::AngleDigits7(c.grads, c.topcon), c.digits);
    }
}

TEST(MotorisedStation, TopconRelativeTurnByTable) {
    using G = CAppareil::XTurnGeometry;
    // Each row gives the station's position, instrument height and orientation, then the prism
    // height, the point, and the last horizontal and vertical angles. The horizontal turn is the
    // bearing less the orientation and the last angle. The vertical one is the last zenith angle
    // less the new one, so 100 - 50 = 50 when aiming up.
    struct Case {
        const char* what;
        G g;
        double dHz, dV;
    } cases[] = {
        // Due east of the station, oriented north, telescope at 0/100.
        {"point without height aims at the horizontal", G{0, 0, 100, 1.5, 0, 1.8, 100, 0, 0, 0, 100}, 100, 0},
        {"prism height 0: zenith 100 whatever the heights", G{0, 0, 100, 1.5, 0, 0, 100, 0, 250, 0, 100}, 100,
         0},
        // 10 m higher at 10 m: zenith 50.
        {"point above", G{0, 0, 0, 1, 0, 1, 10, 0, 10, 0, 100}, 100, 50},
        // 10 m lower at 10 m: zenith 150.
        {"point below", G{0, 0, 20, 1, 0, 1, 10, 0, 10, 0, 100}, 100, -50},
        // The orientation V0 counts before the last observation.
        {"orientation", G{0, 0, 0, 0, 50, 1.5, 0, 10, 0, 0, 100}, -50, 0},
        // dHz 250 is -150; dV 60 is -340.
        {"large turns go the other way", G{0, 0, 0, 0, 0, 1.5, 0, -10, 0, 350, 160}, -150, -340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double dHz = 0, dV = 0;
        CAppareil::TopconTurnAngles(c.g, dHz, dV);
        EXPECT_NEAR(dHz, c.dHz, 1e-9);
        EXPECT_NEAR(dV, c.dV, 1e-9);
    }
    // The vertical turn comes before the horizontal one, each as a sign and seven digits. Zero
    // takes the minus sign, so only a turn above zero gets a plus. The end of the text is still in
    // its symbolic form here, such as 0xDH for a carriage return.
    EXPECT_EQ(CAppareil::TopconTurnCommand(-150, -340), "T10-3400000-1500000g#BCC#0x3H0xDH0xAH");
    EXPECT_EQ(CAppareil::TopconTurnCommand(12.5, 0), "T10-0000000+0125000g#BCC#0x3H0xDH0xAH");
}

TEST(MotorisedStation, ReplyReaders) {
    double v[4] = {};
    // Line ends around the reply are accepted. The four values start after the return code that
    // follows the colon.
    EXPECT_TRUE(CAppareil::ReadStationReply("\r\n%R1P,0,0:0,612.345,5123.456,102.5,1.55\r\n", v));
    EXPECT_DOUBLE_EQ(v[0], 612.345);
    EXPECT_DOUBLE_EQ(v[1], 5123.456);
    EXPECT_DOUBLE_EQ(v[2], 102.5);
    EXPECT_DOUBLE_EQ(v[3], 1.55);
    // Three values, no values, no colon or no text at all: each is refused, so a cut reply cannot
    // pass for a station.
    for (const char* refused : {"%R1P,0,0:0,1,2,3", "%R1P,0,0:", "%R1P", "", "%R1P,0,0"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(CAppareil::ReadStationReply(refused, v));
    }
    const auto fields = CAppareil::ReadGeoComFields("%R1P,0,0:0,1.234567,1.5");
    // The return code counts as field 0, hence three fields for two values, with the first angle
    // at index 1.
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[1], "1.234567");

    // The state is the character after the first Q, so "xxQ3Q9" gives 3. A Q with nothing behind
    // it, or a bare acknowledgement, gives the null character.
    struct State {
        const char* reply;
        char state;
    } states[] = {{"Q1\x03\r\n", '1'}, {"xxQ3Q9", '3'}, {"Q", '\0'}, {"", '\0'}, {"\x06\r\n", '\0'}};
    for (const State& s : states)
        EXPECT_EQ(CAppareil::ReadTopconSearchState(s.reply), s.state) << s.reply;

    // The first digit picks kind 1 or 2, but only when the star and the comma are there; "*PA 1"
    // has no comma and counts as unreadable.
    struct Pa {
        const char* reply;
        int kind;
    } pas[] = {{"*PA 1,0", 1}, {"*PA 0,0", 2}, {"*PA 1", 0}, {"PA", 0}, {"", 0}};
    for (const Pa& p : pas)
        EXPECT_EQ(CAppareil::ReadSokkiaPaReply(p.reply), p.kind) << p.reply;
}

TEST_F(MotorisedStationTest, TelescopePositioningPerFamily) {
    link.FormatFichier = 0;
    link.LastAngles[0] = 123.4567;
    link.LastAngles[1] = 98.7654;
    // Cleared first, so that the 1 found afterwards can only come from this positioning.
    link.ErrorPending = 0;
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "PV,7=F123.4567:1#98.7654:1\x04");
    EXPECT_EQ(link.ErrorPending, 1u);

    link.FormatFichier = 1;
    link.LastAngles[0] = 0;
    link.LastAngles[1] = 400;
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "*DHA0000000VA4000000\r\n");

    // A LEICA without its positioning line sends nothing.
    link.FormatFichier = 2;
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "");

    // Answered without error, the lock is switched on.
    link.Command(102) = "DEFAUT";
    link.Command(156) = "LOCK0xDH0xAH";
    link.LastAngles[0] = 100;
    link.LastAngles[1] = 100;
    replies.Set({{"%R1Q,9027", {"%R1P,0,0:0\r\n"}}, {"LOCK", {"OK\r\n"}}});
    const int before = view.refreshes;
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "\r%R1Q,9027:1.5708,1.5708,0,0,0\r\nLOCK\r\n");
    EXPECT_GT(view.refreshes, before);

    // A GeoCOM error: no lock.
    replies.Set({{"%R1Q,9027", {"%R1P,0,0:1285\r\n"}}, {"LOCK", {"OK\r\n"}}});
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "\r%R1Q,9027:1.5708,1.5708,0,0,0\r\n");

    // A GEOMAX: the positioning, then its tracking, with the text parameter.
    link.FluxProtocol = 15;
    Driver().m_strGeomaxParameter = "K1";
    link.ErrorPending = 0;
    // The tracking request is answered once and then left without a reply, so the same order
    // succeeds the first time and fails the second.
    replies.Set({{"%R1Q,9108", {"%R1P,0,0:0\r\n"}}, {"%R1Q,9111", {"%R1P,0,0:0\r\n", ""}}});
    Driver().PosiAbsolue();
    EXPECT_EQ(Sent(), "\r%R1Q,9108:1.5708,1.5708,0,0,0,\"K1\"\r\n\r%R1Q,9111:\"K1\"\r\n");
    EXPECT_EQ(link.TargetLocked, 1u);
    EXPECT_EQ(link.MeasureReady, 1u);
    EXPECT_EQ(link.ErrorPending, 1u);
    // Reset so that the failed second run can be seen to leave the target unlocked.
    link.TargetLocked = 0;
    Driver().PosiAbsolue();
    EXPECT_TRUE(HasStatus("popup: Impossible de lancer le suivi du prisme"));
    EXPECT_EQ(link.TargetLocked, 0u);
    // Drops the bytes of the failed run, so the next comparison starts clean.
    Sent();

    // TOPCON: fractions of a turn for an LN100, digit groups else.
    link.FormatFichier = 3;
    link.FluxProtocol = 9;
    link.LastAngles[0] = 100;
    link.LastAngles[1] = 300;
    Driver().PosiAbsolue();
    const std::string fractions = Sent();
    // The vertical angle goes first: 300/400 is 0.75000, then 100/400 is 0.25000.
    EXPECT_EQ(fractions.rfind("@RSPOS,0,1,0.75000,1,0.25000,", 0), 0u) << fractions;
    link.FluxProtocol = 0;
    Driver().PosiAbsolue();
    const std::string digits = Sent();
    // Again vertical before horizontal: 300 grads as 3000000, then 100 grads as 1000000. Only the
    // start and the last three bytes are compared; what lies between them is left open.
    EXPECT_EQ(digits.rfind("T1d30000001000000g", 0), 0u) << digits;
    EXPECT_EQ(digits.substr(digits.size() - 3), "\x03\r\n") << digits;

    // The TopCon 802 turns from the view's station towards the point.
    CStationVavo station;
    station.m_dXst = 0;
    station.m_dYst = 0;
    station.m_dZst = 100;
    station.m_dHt = 1.5;
    view.station = &station;
    view.prismHeight = 1.8;
    view.lastHz = 350;
    view.lastV = 100;
    link.FormatFichier = 3;
    link.FluxProtocol = 11;
    link.LastPosition[0] = 0;
    link.LastPosition[1] = -10;
    link.LastPosition[2] = 0;
    Driver().PosiAbsolue();
    const std::string turn = Sent();
    // The point lies due south, at bearing 200, and the last angle was 350, which gives a turn of
    // -150. Its height is 0, so the aim is horizontal and the vertical turn is zero.
    EXPECT_EQ(turn.substr(0, 19), "T10-0000000-1500000") << turn;
    view.station = nullptr;
}

TEST_F(MotorisedStationTest, StationReadBack) {
    CStationVavo station;
    // A flag set beforehand, to show that the update adds its own bits and keeps the others.
    station.m_nFlags = 0x10;
    view.station = &station;
    std::vector<std::string> asked;
    host.answer = [&](unsigned int style, const std::string& text) {
        asked.push_back(text);
        return (style & kMbYesNo) ? kIdYes : 1;
    };
    // The first reply has one value too few and the second is complete. The two calls that send
    // nothing do not use up a reply, so the short one meets the first real request.
    replies.Set({{"%R1Q,2009",
                  {"%R1P,0,0:0,612.345,5123.456,102.5\r\n", "%R1P,0,0:0,612.345,5123.456,102.5,1.55\r\n"}}});
    // Not a LEICA, or not the built-in request: nothing is sent.
    link.FormatFichier = 3;
    link.Command(59) = "DEFAUT";
    Driver().StationGetCoord();
    link.FormatFichier = 2;
    link.Command(59) = "%R1Q,2009:0xDH0xAH";
    Driver().StationGetCoord();
    EXPECT_EQ(Sent(), "");

    // Four fields change nothing and ask nothing.
    link.Command(59) = "DEFAUT";
    Driver().StationGetCoord();
    EXPECT_EQ(Sent(), "\r%R1Q,2009:\r\n");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(station.m_dXst, 0.0);

    // Five: asked, and Yes takes them.
    Driver().StationGetCoord();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Mise à jour de la station courante: X=612.345, Y=5123.456, Z=102.500, Ht=1.550");
    EXPECT_DOUBLE_EQ(station.m_dXst, 612.345);
    EXPECT_DOUBLE_EQ(station.m_dYst, 5123.456);
    EXPECT_DOUBLE_EQ(station.m_dZst, 102.5);
    EXPECT_DOUBLE_EQ(station.m_dHt, 1.55);
    EXPECT_EQ(station.m_nFlags, 0x13);
    // The station is drawn twice, once with bit 0x01 added and again with 0x02 as well: 0x10
    // becomes 0x11, then 0x13.
    EXPECT_EQ(view.drawnFlags, (std::vector<std::uint16_t>{0x11, 0x13}));
    EXPECT_EQ(link.CurrentAction, 0);

    // No answer at all.
    replies.Set({});
    Driver().StationGetCoord();
    EXPECT_TRUE(HasMessage("Impossible de lire les coordonnées station"));
    EXPECT_EQ(link.CurrentAction, 0);
    view.station = nullptr;
}

TEST_F(MotorisedStationTest, LeicaDefaultSearchStopsAndRestartsContinuousMeasuring) {
    link.FormatFichier = 2;
    link.Command(104) = "DEFAUT";
    link.Command(55) = "DEFAUT";
    link.Command(204) = "TRK0xDH0xAH";
    link.Command(156) = "LOCK0xDH0xAH";
    link.ContinuActive = 1;
    view.mode = 1;
    // The search request 9029 is left out on purpose. The search then stays waiting, and the test
    // can look at the link in the middle of it before sending the answer by hand.
    replies.Set({{"%R1Q,2008", {"%R1P,0,0:0\r\n"}},
                 {"%R1Q,18005", {"%R1P,0,0:0\r\n"}},
                 {"%R1Q,18007", {"%R1P,0,0:0\r\n"}},
                 {"LOCK", {"OK\r\n"}},
                 {"TRK", {"OK\r\n"}}});
    RunAside([this] { Driver().SearchPrism(); });
    ASSERT_TRUE(WaitSent("%R1Q,9029:0.10,0.05,0\r\n"));
    EXPECT_EQ(link.CurrentAction, 104);
    // Continuous measuring is already off while the search is still waiting, not just at its end.
    EXPECT_EQ(link.ContinuActive, 0u);
    instrument->Send("%R1P,0,0:0\r\n");
    JoinAside();
    const std::string sent = Sent();
    // Each step is looked for behind the previous one. This checks the order and lets other bytes
    // stand in between.
    std::size_t at = 0;
    for (const char* step :
         {"%R1Q,2008:0,1", "%R1Q,18005:1", "%R1Q,9029:0.10,0.05,0", "%R1Q,18007:1", "LOCK", "TRK"}) {
        const auto found = sent.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " in " << sent;
        at = found + 1;
    }
    EXPECT_TRUE(HasStatus("popup: Prisme Trouvé"));
    EXPECT_EQ(link.ContinuActive, 1u) << "found: continuous measuring again";
    EXPECT_EQ(link.CurrentAction, 0);
    EXPECT_EQ(link.ErrorPending, 1u);
    const auto events = host.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "open Recherche...");
    EXPECT_EQ(events.back(), "close");

    // Not found: measuring stays stopped.
    RunAside([this] { Driver().SearchPrism(); });
    ASSERT_TRUE(WaitSent("%R1Q,9029:"));
    instrument->Send("%R1P,0,0:8710\r\n");
    JoinAside();
    EXPECT_TRUE(HasStatus("popup: Prisme Non Trouvé"));
    EXPECT_EQ(link.ContinuActive, 0u);
}

TEST_F(MotorisedStationTest, PowerSearchWindowAndASilentInstrument) {
    // The window is stored in grads and sent in radians: 100 becomes 1.57 and 50 becomes 0.79. The
    // centre 1.23, 1.50 is the pair of angles the instrument reports to request 2107, rounded to
    // two decimals.
    WriteKeyLong(".\\Initialisation\\PlageDeRecherche\\Horizontal", 100);
    WriteKeyLong(".\\Initialisation\\PlageDeRecherche\\Vertical", 50);
    link.FormatFichier = 2;
    link.Command(104) = "POWERSEARCH";
    link.Command(52) = "STOP0xDH0xAH";
    // Request 9052 has no rule below, so this limit is what ends the search. The 20 s bound is
    // under the fixture's 30 s, which shows that the shorter value is the one used.
    Driver().m_nSearchSilenceMs = 600;
    replies.Set({{"%R1Q,2107", {"%R1P,0,0:0,1.234567,1.5\r\n"}},
                 {"%R1Q,18005", {"%R1P,0,0:0\r\n"}},
                 {"%R1Q,9043", {"%R1P,0,0:0\r\n"}},
                 {"STOP", {"OK\r\n"}}});
    const auto started = std::chrono::steady_clock::now();
    Driver().SearchPrism();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    const std::string sent = Sent();
    std::size_t at = 0;
    for (const char* step :
         {"%R1Q,2107:1", "%R1Q,18005:1", "%R1Q,9043:1.23,1.50,1.57,0.79,1", "%R1Q,9052:", "STOP"}) {
        const auto found = sent.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " in " << sent;
        at = found + 1;
    }
    EXPECT_TRUE(HasStatus("popup: Recherche interrompue: pas de réponse de l'appareil"));
    EXPECT_EQ(sent.find("%R1Q,18007"), std::string::npos) << "no lock without a reply";
    EXPECT_EQ(link.CurrentAction, 0);
    EXPECT_EQ(link.WaitingReply, 0);
}

TEST_F(MotorisedStationTest, CancellingALeicaSearch) {
    link.FormatFichier = 2;
    link.Command(104) = "POWERSEARCH360";
    link.Command(52) = "STOP0xDH0xAH";
    link.Command(156) = "LOCK0xDH0xAH";
    replies.Set({{"STOP", {"OK\r\n"}}, {"%R1Q,18007", {"%R1P,0,0:0\r\n"}}, {"LOCK", {"OK\r\n"}}});
    RunAside([this] { Driver().SearchPrism(); });
    ASSERT_TRUE(WaitSent("%R1Q,9051:1,1\r\n"));
    // A GeoCOM error the check would show, then the user cancels.
    instrument->Send("%R1P,1,0:1285\r\n");
    // Lets the error reply reach the link before the cancel, so that there is something for the
    // skipped check to have reported.
    std::this_thread::sleep_for(1500ms);
    host.cancel = true;
    JoinAside();
    host.cancel = false;
    const std::string sent = Sent();
    const auto stop = sent.find("STOP\r\n");
    const auto lock = sent.find("%R1Q,18007:1");
    ASSERT_NE(stop, std::string::npos) << sent;
    ASSERT_NE(lock, std::string::npos) << sent;
    // The running search is stopped before the lock is asked for, and the lock text follows last.
    EXPECT_LT(stop, lock);
    EXPECT_NE(sent.find("LOCK\r\n", lock), std::string::npos)
        << sent << ::testing::PrintToString(host.Statuses());
    EXPECT_EQ(host.beeps, 0) << "the return-code check is skipped";
    EXPECT_TRUE(HasStatus("popup: Prisme Non Trouvé"));
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(MotorisedStationTest, TheSearchGaugeWrapsInALongSearch) {
    link.FormatFichier = 2;
    link.Command(104) = "POWERSEARCH360";
    replies.Set({{"%R1Q,18007", {"%R1P,0,0:0\r\n"}}});
    RunAside([this] { Driver().SearchPrism(); });
    ASSERT_TRUE(WaitSent("%R1Q,9051:"));
    // Each end of a wait on the reply event is one step of the gauge.
    ASSERT_TRUE(kst::test::PumpUntil(
        [&] {
            // Raising the event from the test makes the waits end at once, so many steps pass
            // without real time going by. The pause gives the search thread a chance to take each
            // one.
            link.hWaitReplyDoneEvent->Set();
            std::this_thread::sleep_for(2ms);
            return host.Percents().size() >= 14;
        },
        30s));
    instrument->Send("%R1P,0,0:0\r\n");
    JoinAside();
    const auto percents = host.Percents();
    bool wrapped = false;
    for (std::size_t i = 1; i < percents.size(); ++i) {
        EXPECT_TRUE(percents[i] == percents[i - 1] + 10 || (percents[i - 1] == 100 && percents[i] == 0))
            << percents[i - 1] << " then " << percents[i];
        wrapped = wrapped || (percents[i - 1] == 100 && percents[i] == 0);
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(MotorisedStationTest, TopconSearchStatesAndTheRc2Channel) {
    link.FormatFichier = 3;
    link.Command(104) = "SRCH0xDH0xAH";
    int questions = 0;
    host.answer = [&](unsigned int, const std::string& text) {
        if (text == "Ouverture d'un canal RC2?") ++questions;
        return kIdNo;
    };
    // Q3 keeps the search asking and Q9 ends it without a prism. That makes two state questions,
    // each closed by one \x03 byte, which is what the count below relies on.
    replies.Set({{"SRCH", {"\x06\r\n"}}, {"C50070", {"Q3\x03\r\n", "Q9\x03\r\n"}}});
    Driver().SearchPrism();
    const std::string sent = Sent();
    EXPECT_EQ(sent.rfind("SRCH\r\n", 0), 0u) << sent;
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\x03'), 2) << sent;
    const auto events = host.Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "message Attente..."), events.end());
    EXPECT_TRUE(HasStatus("popup: Prisme non trouvé"));
    EXPECT_EQ(questions, 0) << "no RC-2 line, no question";
    EXPECT_EQ(link.ErrorPending, 1u);

    // The RC-2 channel: the remote's frame reaches the second line.
    kst::test::PtyPair aux;
    ASSERT_TRUE(aux.Ready());
    InstrumentEmulator remote(aux.Far());
    ASSERT_TRUE(remote.IsOpen());
    WriteKeyString(".\\Initialisation\\Ports\\COM8", aux.Near());
    WriteKeyString(".\\Initialisation\\RS232\\Port", "COM8");
    WriteKeyString(".\\Initialisation\\TOPCON\\LiaisonRC2", "1");
    // The channel is opened without a question because both the command text and the setting are
    // present.
    link.Command(123) = "RC20xDH0xAH";
    replies.Set({{"RC2", {"\x06\r\n"}}});
    Driver().SearchPrism();
    // The frame is eight bytes: start, four characters, end, carriage return and line feed.
    // Waiting for that number keeps the comparison from running on a partial frame.
    ASSERT_TRUE(remote.WaitReceived(8, 30s));
    EXPECT_EQ(remote.Received(), "\x02Kt93\x03\r\n");
    EXPECT_EQ(Sent(), "RC2\r\n");
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(link.AuxPort.IsOpen());

    // The RC-2 option off: the question, and No runs the plain search.
    WriteKeyString(".\\Initialisation\\TOPCON\\LiaisonRC2", "0");
    replies.Set({{"SRCH", {"\x06\r\n"}}, {"C50070", {"Q1\x03\r\n"}}});
    Driver().SearchPrism();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(HasStatus("popup: Prisme trouvé"));
    EXPECT_EQ(link.TargetLocked, 1u);
    // The pair behind this port is local to the test and is gone before TearDown runs, so the port
    // is closed here.
    link.AuxPort.Close();
}

TEST_F(MotorisedStationTest, NoSearchWithoutReflector) {
    link.FormatFichier = 2;
    link.Command(104) = "DEFAUT";
    link.ReflectorlessMode = 1;
    // An arbitrary mark: finding it unchanged shows that the search is refused before it registers
    // itself as the current action.
    link.CurrentAction = 77;
    Driver().SearchPrism();
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(HasStatus("popup: Pas de recherche en mode sans réflecteur"));
    EXPECT_EQ(link.CurrentAction, 77);
    link.CurrentAction = 0;
}

TEST_F(MotorisedStationTest, SokkiaWindowSearchAndRestore) {
    link.FormatFichier = 1;
    link.Command(104) = "DEFAUT";
    link.Command(202) = "CONT0xDH0xAH";
    replies.Set({{"*PA", {"*PA 1,0,25,25\r\n"}},
                 {"*/PA 1,0", {"OK\r\n"}},
                 {"*SJ", {"OK\r\n"}},
                 {"*/PA 1,1", {"OK\r\n"}},
                 {"*TBON", {"OK\r\n"}},
                 {"CONT", {"OK\r\n"}}});
    RunAside([this] { Driver().SearchPrism(); });
    ASSERT_TRUE(WaitSent("*SJ000000\r\n"));
    // The rule has already answered the start of the search with OK. The pause keeps the second
    // OK, which reports its end, apart from that first one.
    std::this_thread::sleep_for(300ms);
    instrument->Send("OK\r\n");
    JoinAside();
    const std::string sent = Sent();
    std::size_t at = 0;
    for (const char* step :
         {"*PA\r\n", "*/PA 1,0,25,25\r\n", "*SJ000000\r\n", "*/PA 1,1,25,25\r\n", "*TBON\r\n", "CONT\r\n"}) {
        const auto found = sent.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " in " << sent;
        at = found + 1;
    }
    EXPECT_EQ(link.TargetLocked, 1u);
    EXPECT_TRUE(HasStatus("popup: Prisme trouvé"));

    // A short answer: not found, the view back in the normal mode.
    replies.Set({{"*PA", {"PA\r\n"}}});
    view.mode = 1;
    Driver().SearchPrism();
    EXPECT_EQ(Sent(), "*PA\r\n");
    EXPECT_EQ(view.mode, 2);
}

TEST_F(MotorisedStationTest, HorizontalPositioning) {
    link.FormatFichier = 2;
    replies.Set({{"%R1Q,2107", {"%R1P,0,0:0,1.234567,1.5\r\n"}}});
    Driver().PositionHorizontal();
    // The horizontal angle just read is kept, 1.234567 sent as 1.2346, and the telescope is put at
    // 1.5708, which is 100 grads.
    EXPECT_EQ(Sent(), "\r%R1Q,2107:0\r%R1Q,9027:1.2346,1.5708,0,0,0\r");
    EXPECT_EQ(link.CurrentAction, 0);
    // An error code: no positioning.
    replies.Set({{"%R1Q,2107", {"%R1P,0,0:1285,1.234567,1.5\r\n"}}});
    Driver().PositionHorizontal();
    EXPECT_EQ(Sent(), "\r%R1Q,2107:0\r");

    link.FormatFichier = 1;
    // The reply passes through SokkiaTarget, which turns it into an observation of 12.3456 grads.
    // The positioning then sends it as 0123456 with the vertical angle at 1000000.
    replies.Set({{"*ST1", {"*ST1,12.3456\r\n"}}});
    Driver().PositionHorizontal();
    EXPECT_EQ(Sent(), "*ST1\r\n*DHA0123456VA1000000\r\n");
    EXPECT_EQ(link.CurrentAction, 0);
}

TEST_F(MotorisedStationTest, RadioModemsOfARemoteGeotronics) {
    link.FormatFichier = 0;
    link.Command(159) = "DEFAUT";
    // Silent to "?", answering "INIT".
    replies.Set({{"INIT", {"MODEM 4.2\r\n"}},
                 {"ATK8", {"OK\r\n"}},
                 {"ATS51", {"0.6\r\n"}},
                 {"ATS52", {"0.6\r\n"}},
                 {"ATS185", {"0.6\r\n"}},
                 {"AT$$C", {"0.6\r\n"}},
                 {"ATH0", {"0.6\r\n"}},
                 {"AT$$RATK5", {"0.6\r\n"}},
                 {"ATD", {"1.6\r\n"}},
                 {"PV,17=1", {"240\x04"}},
                 {"PV,0=3", {"240\x04"}},
                 {"PV,15=1", {"240\x04"}}});
    Driver().InitRadio();
    EXPECT_EQ(Sent(), "+++?\r\nINITATK8\r\nATS51=1\rATS52=1\rATS185=4\rAT$$C1\rATH0\rAT$$RATK5\rATD1\r"
                      "PV,17=1\x04PV,0=3\x04PV,15=1\x04");
    EXPECT_TRUE(HasStatus("bar: MODEM 4.2\r\n") || HasStatus("bar: MODEM 4.2"));
    EXPECT_EQ(view.mode, 2);
    // The modem is given 4 as its terminator by ATS185=4, and the link takes the same end
    // character. The PV lines that follow do end with \x04.
    EXPECT_EQ(link.CMDEofChar, 4);
    EXPECT_TRUE(host.Messages().empty());
    EXPECT_EQ(link.CurrentAction, 0);

    // A failure at the terminator ends the set-up there.
    replies.Set({{"?", {"MODEM\r\n"}}, {"ATK8", {"OK\r\n"}}, {"ATS51", {"0.6\r\n"}}, {"ATS52", {"0.6\r\n"}}});
    Driver().InitRadio();
    const std::string failed = Sent();
    EXPECT_NE(failed.find("ATS185=4\r"), std::string::npos) << failed;
    EXPECT_EQ(failed.find("AT$$C"), std::string::npos) << failed;
    EXPECT_TRUE(HasMessage("Impossible de positionner le caractère de fin de message"));

    // The driver's own text, and nothing else.
    link.Command(159) = "RADIO ON0xDH";
    Driver().InitRadio();
    EXPECT_EQ(Sent(), "RADIO ON\r");

    // The toolbox of a Hi-Target receiver.
    int toolbox = 0;
    XInstrumentDialogs dialogs;
    dialogs.hiTargetToolbox = [&](CAppareil&) {
        ++toolbox;
        // The action code has to be set while the dialog is open, so it is checked from inside the
        // callback.
        EXPECT_EQ(link.CurrentAction, 159);
        return true;
    };
    SetInstrumentDialogs(dialogs);
    // This pair of format and protocol opens the toolbox in place of the radio text, although
    // command 159 still holds one, and no bytes go out.
    link.FormatFichier = 10;
    link.FluxProtocol = 23;
    Driver().InitRadio();
    EXPECT_EQ(toolbox, 1);
    EXPECT_EQ(Sent(), "");
}

TEST_F(MotorisedStationTest, TheNewActionsRunByCode) {
    link.FormatFichier = 2;
    link.Command(153) = "OFF0xDH0xAH";
    link.Command(154) = "ON0xDH0xAH";
    replies.Set({{"OFF", {"OK\r\n"}}, {"ON", {"OK\r\n"}}});
    EXPECT_TRUE(Driver().RunAction(153));
    EXPECT_TRUE(Driver().RunAction(154));
    EXPECT_EQ(Sent(), "OFF\r\nON\r\n");
    // This test gives these codes no command text. They must still count as handled, send nothing
    // and leave no action pending.
    for (int code : {59, 104, 125, 159}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(Driver().RunAction(code));
        EXPECT_EQ(link.CurrentAction, 0);
    }
    EXPECT_EQ(Sent(), "");
}

} // namespace
