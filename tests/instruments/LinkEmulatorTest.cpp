// A link against an instrument emulator on a pseudo-terminal pair: the
// bytes that reach the instrument and the replies that reach the link.
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkHooks.h"
#include "instruments/LinkTrace.h"
#include "instruments/XChcLibrary.h"
#include "instruments/XLinkView.h"
#include "settings/SettingsStore.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using kst::test::PtyPair;

// The 15 low bits: one mask for the events the link creates.
constexpr std::uint32_t kAllEvents = 0x7FFF;

// Puts the link on the near end of the pair and leaves the far end to an emulator in each test.
// The driver thread serves the port while the test thread sends commands, so most tests call
// StartDriver first; those that need no thread open the port themselves.
class LinkEmulatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(kAllEvents, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        // As the tests below use them, 0x402 announces received text, 0x403 carries the number of
        // bytes written and 0x401 with 12 announces an observation. The order counts, because the
        // link takes the ids by their place in the array.
        const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
        std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    }
    void TearDown() override {
        // The driver thread has to be gone before the port under it is closed.
        StopDriver();
        link.Port.Close();
        SetLinkTrace(false);
    }
    void StartDriver() {
        ASSERT_TRUE(link.Port.Open(false, &link)) << (host.Messages().empty() ? "" : host.Messages().back());
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // pAppareil is set by the driver thread, so it shows that RunDriver has begun. The
        // deadline turns a driver that doesn't start into a failed test instead of a hang.
        while (!link.pAppareil.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(link.pAppareil.load());
    }
    void StopDriver() {
        // Does nothing if the driver was not started or the test has joined it already, as
        // AStopEndsAReplyWait does; TearDown can therefore call it in every case.
        if (!driver.joinable()) return;
        link.hStopEvent->Set();
        driver.join();
        link.m_bRunning = false;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    PtyPair pty;
    CRecepThreadInfo link;
    // Last member, so destroyed first, before the link it works on; it must have been joined by
    // then.
    std::thread driver;
};

TEST_F(LinkEmulatorTest, AnExchangeWaitsForItsReplyOrItsTimeOut) {
    InstrumentEmulator instrument(pty.Far(), [](const std::string& in) {
        // The reply comes after a control byte, as some instruments send it.
        return in == "A" ? std::string("\x02OK\r") : std::string();
    });
    ASSERT_TRUE(instrument.IsOpen());
    StartDriver();
    std::string reply;
    // The text before the first "#" is what goes out. The rest is for the link: "tps" gives the
    // time limit, "wait" the reply to look for. The instrument receives a bare "A".
    EXPECT_EQ(link.SendCommandStr("A#tps#5000#wait#OK#", nullptr, 0, nullptr, &reply), 1u);
    EXPECT_EQ(link.CurCommand.Status, CSendMessage::kDone);
    EXPECT_NE(reply.find("OK"), std::string::npos);
    // Unanswered: a time-out, never a stale success.
    EXPECT_EQ(link.SendCommandStr("Q#tps#300#wait#OK#"), 0u);
    EXPECT_EQ(link.CurCommand.Status, CSendMessage::kTimeOut);
    EXPECT_EQ(instrument.Received(), "AQ");
}

TEST_F(LinkEmulatorTest, ASequenceStopsAtItsFirstFailedCommand) {
    InstrumentEmulator instrument(pty.Far(), [](const std::string& in) {
        return in == "B" ? std::string("NO\r") : std::string("OK\r");
    });
    StartDriver();
    // The bars separate three commands that must each be answered by "OK". "B" gets "NO", so "C"
    // is not sent. A wrong reply gives kNoMatch, which keeps it apart from the time-out of a
    // silent instrument.
    EXPECT_EQ(link.SendCommand("A|B|C", nullptr, 600, "OK"), 0u);
    EXPECT_EQ(link.CurCommand.Status, CSendMessage::kNoMatch);
    // A marker of the next write shows that nothing else was sent between.
    EXPECT_EQ(link.SendCommand("Z"), 1u);
    ASSERT_TRUE(instrument.WaitReceived(3, 30s));
    EXPECT_EQ(instrument.Received(), "ABZ");
}

TEST_F(LinkEmulatorTest, TextsEndWithEotAndQueuedTextsGoThroughTheLinkThread) {
    InstrumentEmulator instrument(pty.Far());
    StartDriver();
    // The EOT, 0x04, is added by the link: three characters make four bytes on the line.
    EXPECT_EQ(link.SendCommandText("abc"), 1);
    ASSERT_TRUE(instrument.WaitReceived(4, 30s));
    EXPECT_EQ(instrument.Received(), "abc\x04");
    // An empty text succeeds but sends nothing, not even the EOT; the final comparison would show
    // an extra 0x04.
    EXPECT_EQ(link.SendCommandText(""), 1);

    // A text queued for the link thread ("INIT" is a break, no bytes);
    // the thread says how many bytes it wrote.
    auto queue = [&](const char* text) {
        {
            // The lock covers the text alone. The event is set after it is released, so the woken
            // link thread does not have to wait for it.
            std::lock_guard lock(link.SendLock);
            link.PendingSendText = text;
        }
        link.hSendTextEvent->Set();
    };
    queue("INIT");
    // The pending text is a single string, so the first one must be confirmed before the next
    // replaces it. The break is confirmed with a count of 1, "XY\r" with 3.
    EXPECT_TRUE(window.WaitFor(0x403, 30s, 1));
    queue("XY\r");
    EXPECT_TRUE(window.WaitFor(0x403, 30s, 3));
    ASSERT_TRUE(instrument.WaitReceived(7, 30s));
    EXPECT_EQ(instrument.Received(), "abc\x04XY\r");
}

TEST_F(LinkEmulatorTest, AWaitOnAStoppedLinkReturnsAtOnce) {
    std::string reply = "old";
    const auto start = std::chrono::steady_clock::now();
    // No driver was started, so nobody could deliver a reply. The wait has to notice this instead
    // of using up its 120000 ms.
    EXPECT_EQ(link.SendCommandWait(reply, 120000, "OK"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s) << "the wait ran out its time";
}

TEST_F(LinkEmulatorTest, AReplyWaitAfterACommandSentWithoutWaiting) {
    InstrumentEmulator instrument(pty.Far());
    StartDriver();
    CSendMessage go;
    go.Command = "GO";
    // Returns once the command is handed on, with no reply asked for; the wait below is a separate
    // step.
    EXPECT_EQ(link.m_appareil.SendCommandMessage(go, false, false, nullptr), 1);
    ASSERT_TRUE(instrument.WaitReceived(2, 30s));
    std::string reply;
    std::promise<std::int32_t> matched;
    // The accepted replies are separated by CR LF and the result is the place of the one that
    // came, counted from 1: "DONE" is the second, hence 2. A result of 0 means none. The wait
    // blocks, so it runs on its own thread and hands its result out through the promise.
    std::thread waiter([&] { matched.set_value(link.SendCommandWait(reply, 30000, "FAIL\r\nDONE")); });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The reply must not be sent before the wait has begun, or the test would no longer cover a
    // late answer.
    while (!link.WaitingReply && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // The instrument answers late, after a control byte.
    instrument.Send("\x02"
                    "DONE\r");
    EXPECT_EQ(matched.get_future().get(), 2);
    waiter.join();
    EXPECT_NE(reply.find("DONE"), std::string::npos);
}

TEST_F(LinkEmulatorTest, AStopEndsAReplyWait) {
    InstrumentEmulator instrument(pty.Far());
    StartDriver();
    // launch::async forces a thread. With the default policy the call might be put off until
    // get(), after the link has stopped.
    auto send =
        std::async(std::launch::async, [&] { return link.SendCommandStr("A#tps#60000#wait#NEVER#"); });
    // The "A" at the instrument shows that the command is out, so the stop comes while its reply
    // is outstanding.
    ASSERT_TRUE(instrument.WaitReceived(1, 30s));
    const auto start = std::chrono::steady_clock::now();
    link.hStopEvent->Set();
    // Joined here to time the stop; TearDown then finds nothing left to join. The limit of 10 s is
    // far below the 60000 ms the command could have waited.
    driver.join();
    EXPECT_EQ(send.get(), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The driver thread clears the pointer when it ends, so callers can see that nobody serves the
    // link any more.
    EXPECT_EQ(link.pAppareil.load(), nullptr);
}

TEST_F(LinkEmulatorTest, MessagesArriveWholeAndTogether) {
    InstrumentEmulator instrument(pty.Far());
    std::mutex mutex;
    std::string collected;
    // The view's side: every received message is read at once.
    window.onPost = [&](std::uint32_t message, std::uintptr_t) {
        if (message != 0x402) return;
        std::string text;
        link.GetRecepText(text, true);
        std::lock_guard lock(mutex);
        collected += text;
    };
    StartDriver();
    auto wait = [&](std::size_t size) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                // The lock ends with this block, before the sleep; held any longer it would keep
                // the callback from adding text.
                if (collected.size() >= size) return true;
            }
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
    };
    instrument.Send("M1\rM2\r");
    ASSERT_TRUE(wait(6));
    EXPECT_EQ(collected, "M1\rM2\r");

    std::string burst;
    for (int i = 0; i < 100; ++i) {
        char head[8];
        // Each line is three digits, 96 "x" and a CR: 100 bytes, 10000 in all. The numbers make a
        // lost, doubled or swapped line visible in the comparison.
        std::snprintf(head, sizeof head, "%03d", i);
        burst += head + std::string(96, 'x') + "\r";
    }
    instrument.Send(burst);
    ASSERT_TRUE(wait(6 + burst.size()));
    EXPECT_EQ(collected.substr(6), burst);
}

// A GNSS receiver that floods the line at about 10 MB/s: every line reaches
// the view whole, its CR LF with it, however the reads cut the flow.
TEST_F(LinkEmulatorTest, EveryLineOfAFloodedGnssLinkIsHandedOver) {
    InstrumentEmulator receiver(pty.Far());
    ASSERT_TRUE(receiver.IsOpen());
    // Set before the driver starts, so the link treats the flow as GNSS lines from the first byte.
    link.FormatFichier = 10;
    std::mutex mutex;
    std::string collected;
    window.onPost = [&](std::uint32_t message, std::uintptr_t) {
        if (message != 0x402) return;
        std::string text;
        link.GetRecepText(text, true);
        std::lock_guard lock(mutex);
        collected += text;
    };
    StartDriver();
    std::string sent;
    constexpr int kLines = 200000;
    // Each line has 75 bytes, so 200000 of them make 15 MB, about 1.5 s at the chosen rate. The
    // count stays below 240000, so the time field is different in every line and a lost one cannot
    // be hidden by a double.
    for (int i = 0; i < kLines; ++i) {
        char line[96];
        std::snprintf(line, sizeof line,
                      "$GPGGA,%06d.00,4807.03812,N,00231.00047,E,4,12,0.7,%d.25,M,46.9,M,,*47\r\n",
                      i % 240000, 100 + i % 900);
        sent += line;
    }
    // Sent in blocks as a receiver's UART would, paced to 10 MB/s.
    std::thread flood([&] {
        const auto start = std::chrono::steady_clock::now();
        constexpr std::size_t kBlock = 16384;
        for (std::size_t at = 0; at < sent.size(); at += kBlock) {
            // 16384 is no multiple of 75, so most blocks end in the middle of a line and the link
            // has to join the halves.
            receiver.Send(sent.substr(at, kBlock));
            // Ten bytes per microsecond are 10 MB/s: the first block is due to end at 1638 µs. The
            // times are counted from one fixed start, so a late block does not delay those after
            // it.
            std::this_thread::sleep_until(start + std::chrono::microseconds((at + kBlock) / 10));
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (collected.size() >= sent.size()) break;
        }
        // Gives up without failing here; the checks below then say how many lines and bytes are
        // missing.
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(5ms);
    }
    // The thread reads the local text, so it is joined before any check that could end the test.
    flood.join();
    std::lock_guard lock(mutex);
    EXPECT_EQ(std::count(collected.begin(), collected.end(), '\n'), kLines);
    EXPECT_EQ(collected.size(), sent.size());
    // EXPECT_TRUE on the comparison and not EXPECT_EQ, which would print both 15 MB texts on a
    // failure.
    EXPECT_TRUE(collected == sent);
}

TEST_F(LinkEmulatorTest, AcknowledgementsFollowTheFlowProtocol) {
    InstrumentEmulator instrument(pty.Far());
    // No driver thread here: the test calls Acknowledge itself, so the order of the bytes is the
    // order of the calls.
    ASSERT_TRUE(link.Port.Open(false, &link));
    link.FluxProtocol = 1;
    link.Port.Acknowledge(&link);
    link.FluxProtocol = 2;
    // Protocol 2 looks at the last received text to decide whether to answer, so it is set before
    // each call.
    link.SetRecepText("@W127");
    link.Port.Acknowledge(&link); // instrument lines starting with "@" are not acknowledged
    link.SetRecepText("110001+0000");
    link.Port.Acknowledge(&link);
    link.FluxProtocol = 7;
    link.Port.Acknowledge(&link);
    link.FluxProtocol = 1;
    // Codes written as 0x..H stand for one byte each, here 06 and 0D. Once this is set it replaces
    // the built-in answer of protocol 1, which was sent at the first call.
    link.CMDAcquittement = "0x06H0x0DH";
    link.Port.Acknowledge(&link);
    // In the order of the calls: protocol 1 sends 06, "006", 03 and CR; protocol 2 sends "?" and
    // CR LF for the second text; protocol 7 sends "cfm" and CR LF; last comes the driver's own
    // answer. The first literal is split so that the digits are not read as part of the hex
    // escape.
    const std::string expected = std::string("\x06"
                                             "006\x03\r") +
                                 "?\r\n" + "cfm\r\n" + "\x06\r";
    ASSERT_TRUE(instrument.WaitReceived(expected.size(), 30s));
    EXPECT_EQ(instrument.Received(), expected);
}

TEST_F(LinkEmulatorTest, TheTraceShowsTheBytesAndHidesTheSecrets) {
    InstrumentEmulator instrument(pty.Far());
    StartDriver();
    // The trace knows the secret from this field and replaces it by "***" in what it prints; the
    // instrument still gets the digits. The CR is shown by its letters.
    link.CMDCOOMPIN = "4321";
    SetLinkTrace(true);
    EXPECT_EQ(link.SendCommand("AT+CPIN=4321\r"), 1u);
    ASSERT_TRUE(instrument.WaitReceived(13, 30s));
    EXPECT_EQ(instrument.Received(), "AT+CPIN=4321\r");
    auto reports = host.Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), ">> AT+CPIN=***CR\n");
}

TEST_F(LinkEmulatorTest, PortsThatCannotOpenSaySoWithTheirDevice) {
    // A stop bit setting the port refuses: the device can be opened but not set up, which has its
    // own message. The port must be closed again afterwards.
    link.Port.Dcb.StopBits = XDcb::kOne5StopBits;
    EXPECT_FALSE(link.Port.Open(false, &link));
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], "Impossible de paramétrer le port COM7 (" + pty.Near() + ")");
    EXPECT_FALSE(link.Port.IsOpen());

    WriteKeyString(".\\Initialisation\\Ports\\COM9", "/nonexistent/tty");
    link.Port.PortName = "COM9";
    EXPECT_FALSE(link.Port.Open(false, &link));
    // The system's reason is given in French.
    EXPECT_EQ(host.Messages()[1],
              "Impossible d'ouvrir le port COM9 (/nonexistent/tty)\n(2) Fichier ou dossier introuvable");

    // A second opener of the same device is refused.
    link.Port.Dcb.StopBits = XDcb::kOneStopBit;
    link.Port.PortName = "COM7";
    ASSERT_TRUE(link.Port.Open(false, &link));
    CRecepThreadInfo other;
    // The second link gives the path of the device instead of COM7, while the first one still has
    // it open.
    other.Port.PortName = pty.Near();
    EXPECT_FALSE(other.Port.Open(false, &other));
}

TEST_F(LinkEmulatorTest, ContinuousMeasuringAsksForAMeasureBetweenActions) {
    InstrumentEmulator instrument(pty.Far());
    link.m_appareil.m_bMesureContinue = 1;
    // Any action in progress holds back the requests. It is set before the driver starts, so none
    // can slip out earlier.
    link.CurrentAction = 54;
    StartDriver();
    // During an action no request is made, however long it runs.
    EXPECT_FALSE(window.WaitFor(platform::kWmCommand, 1700ms, 6517));
    link.CurrentAction = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    std::vector<kst::test::PostedMessage> requests;
    while (requests.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        // Posts() returns the whole history on each call, so the list is built anew instead of
        // counting earlier requests twice.
        requests.clear();
        for (const auto& p : window.Posts())
            if (p.message == platform::kWmCommand && p.wParam == 6517) requests.push_back(p);
    }
    ASSERT_GE(requests.size(), 3u);
    // Starts at the second request, since each is compared with the one before it.
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_GE(requests[i].when - requests[i - 1].when, 450ms);
}

// The CHC library's place: a fake that records what the link asks of it.
class RecordingChcLibrary : public XChcLibrary {
public:
    // Keeps a reference to the test's list, which therefore has to outlive this object.
    explicit RecordingChcLibrary(std::vector<std::string>& calls) : m_calls(calls) {}
    // Gives a handle other than 0 and the result 0, which stands for success, so the link believes
    // it has an instance.
    int CHCGetInstance(std::uint64_t& handle, const std::string& path, int, int) override {
        m_calls.push_back("instance " + path);
        handle = 7;
        return 0;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    int CHCUpdateConnectionMethod(std::uint64_t, int) override { return 0; }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override { return 0; }
    int CHCParseData(std::uint64_t) override { return 0; }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t&, std::uint32_t&) override { return 0; }
    // Notes the number before it empties the list: the library made the commands and takes them
    // back here.
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override {
        m_calls.push_back("release " + std::to_string(commands.size()));
        commands.clear();
    }

private:
    std::vector<std::string>& m_calls;
};

TEST_F(LinkEmulatorTest, ChcCommandsGoOutInTheLibrarysOrder) {
    // The stand-in of this platform makes no instance: the link goes on without.
    std::uint64_t handle = 1;
    EXPECT_NE(GetChcLibrary().CHCGetInstance(handle, "features.hcc", 2, 20), 0);
    EXPECT_EQ(handle, 0u);

    std::vector<std::string> calls;
    // The library is shared by the whole program. The previous one is kept and put back at the
    // end, as the recorder refers to a local list.
    auto previous = SetChcLibrary(std::make_unique<RecordingChcLibrary>(calls));
    InstrumentEmulator instrument(pty.Far());
    StartDriver();
    std::vector<CHC_tagCMD> commands{{"\xAA\x01"}, {"\xAA\x02"}};
    EXPECT_EQ(link.m_appareil.SendChcCommands(commands, false, false), 1u);
    ASSERT_TRUE(instrument.WaitReceived(4, 30s));
    EXPECT_EQ(instrument.Received(), "\xAA\x01\xAA\x02");
    // One release for both commands together, after they were sent, and no instance asked for on
    // the way.
    EXPECT_EQ(calls, std::vector<std::string>{"release 2"});
    SetChcLibrary(std::move(previous));
}

} // namespace

namespace {

// Keeps the text the link hands to the decoder and gives back a fixed status, so the test can
// follow both directions: the raw reply in and "suivi" out to the link's StatusText.
struct Register32View : kst::test::QuietLinkView {
    void DecodeRegister32(const std::string& text, std::string& status) override {
        decoded = text;
        status = "suivi";
    }
    std::string decoded;
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    // Goes on one character after each hit, so overlapping occurrences count too.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(LinkEmulatorTest, TheTrackingStatusReadsTheLockAndTheBatteryAtMostEveryTwoMinutes) {
    InstrumentEmulator instrument(pty.Far(), [](const std::string& in) -> std::string {
        // After the colon come the return code, 0 for success, and then the value: 1 for a locked
        // target, 87 for the battery.
        if (in.find("%R1Q,6021") != std::string::npos) return "%R1P,0,0:0,1\r\n";
        if (in.find("%R1Q,5039") != std::string::npos) return "%R1P,0,0:0,87\r\n";
        if (in.find("RG,32") != std::string::npos) return "32=5\r\n";
        return {};
    });
    ASSERT_TRUE(instrument.IsOpen());
    link.FormatFichier = 2;
    // Selects the built-in requests; the lock and battery answers above are for those.
    link.Command(53) = "DEFAUT";
    StartDriver();
    EXPECT_EQ(link.m_appareil.ReadTrackingStatus(), 1u);
    EXPECT_EQ(link.TargetLocked, 1u);
    EXPECT_EQ(link.MeasureReady, 1u);
    EXPECT_EQ(link.BatteryPercent, 87);
    EXPECT_TRUE(window.WaitFor(0x419, 30s));
    // The second reading asks for the lock again but takes the battery from the first, hence two
    // requests of one kind and one of the other.
    EXPECT_EQ(link.m_appareil.ReadTrackingStatus(), 1u);
    EXPECT_EQ(Count(instrument.Received(), "%R1Q,6021"), 2u);
    EXPECT_EQ(Count(instrument.Received(), "%R1Q,5039"), 1u);

    // A Geotronics register 32 goes to the view's decoder.
    Register32View view;
    // The link just borrows the view, which is a local of this test; the pointer is set back to
    // null before the view goes away.
    link.pCadView = &view;
    // Format 0 with protocol 3 leads to the register 32 request instead of the GeoCOM ones.
    link.FormatFichier = 0;
    link.FluxProtocol = 3;
    EXPECT_EQ(link.m_appareil.ReadTrackingStatus(), 1u);
    EXPECT_NE(view.decoded.find("32=5"), std::string::npos);
    EXPECT_EQ(link.StatusText, "suivi");
    link.pCadView = nullptr;
    // Families without a tracking status read nothing.
    link.FormatFichier = 3;
    EXPECT_EQ(link.m_appareil.ReadTrackingStatus(), 0u);
}

// A TPS1200-class instrument answering GeoCOM: the lock state, the power,
// the measure, the simple measurement and the stop, as the built-in
// requests of a LEICA driver that names "DEFAUT" ask for them.
class GeoComInstrument {
public:
    // Recognises a request by its number anywhere in the text and returns an empty string, so no
    // answer, for all others. The measure is given out for the ":6000,1" form alone. The mutex is
    // needed because the test changes the replies through Set while the emulator asks for them.
    std::string Answer(const std::string& in) {
        std::lock_guard lock(m_mutex);
        if (in.find("%R1Q,6021:") != std::string::npos)
            return locked ? "%R1P,0,0:0,1\r\n" : "%R1P,0,0:0,0\r\n";
        if (in.find("%R1Q,5039:") != std::string::npos) return "%R1P,0,0:0,87\r\n";
        if (in.find("%R1Q,2008") != std::string::npos) return kst::test::GeoComEcho(in, "%R1P,0,0:0\r\n");
        if (in.find("%R1Q,2108") != std::string::npos && in.find(":6000,1") != std::string::npos)
            return kst::test::GeoComEcho(in, measure);
        if (in.find("%R1Q,2107:1") != std::string::npos) return angles;
        return {};
    }
    // Without a second argument the angles are emptied as well, so a request 2107 then stays
    // unanswered.
    void Set(std::string m, std::string a = {}) {
        std::lock_guard lock(m_mutex);
        measure = std::move(m);
        angles = std::move(a);
    }
    std::atomic<bool> locked{true};

private:
    std::mutex m_mutex;
    std::string measure, angles;
};

// Counts the observations announced so far. Tests compare two counts, because the window keeps the
// posts of earlier measures.
std::size_t ObservationPosts(const kst::test::RecordingWindow& window) {
    std::size_t n = 0;
    for (const auto& p : window.Posts())
        if (p.message == 0x401 && p.wParam == 12) ++n;
    return n;
}

TEST_F(LinkEmulatorTest, TheBuiltInGeoComMeasureGivesTheValuesTheInstrumentSent) {
    GeoComInstrument tps;
    InstrumentEmulator instrument(pty.Far(), [&](const std::string& in) { return tps.Answer(in); });
    ASSERT_TRUE(instrument.IsOpen());
    link.FormatFichier = 2;
    link.Command(53) = "DEFAUT";
    StartDriver();

    // Angles come in radians and are stored in gons: π/2 becomes 100 and π/4 becomes 50. The
    // distance is taken over unchanged.
    tps.Set("%R1P,0,0:0,1.5707963267948966,0.7853981633974483,12.345\r\n");
    link.m_appareil.MesureSD();
    ASSERT_TRUE(window.WaitFor(0x401, 30s, 12));
    CVisee taken;
    link.CopyVisee(taken);
    EXPECT_NEAR(taken.m_dAz, 100.0, 1e-9);
    EXPECT_NEAR(taken.m_dDz, 50.0, 1e-9);
    EXPECT_DOUBLE_EQ(taken.m_dDsp, 12.345);
    EXPECT_TRUE(taken.m_nFlags & CVisee::kWithDistance);
    EXPECT_EQ(link.MeasureReady, 1u);
    EXPECT_EQ(link.ErrorPending, 0u);
    EXPECT_EQ(link.CurrentAction, 0);
    // The requests in their order: lock state, measure, reading, stop (the
    // power is asked at most every two minutes, whichever test asked last).
    const std::string sent = instrument.Received();
    std::size_t at = 0;
    // Each search starts behind the previous hit, so the fragments must appear in this order. The
    // 2008 and 2108 requests are cut in two, leaving open the field between the comma and the
    // colon.
    for (const char* request : {"\r%R1Q,6021:\r\n", "\r%R1Q,2008,", ":1,1\r\n", "%R1Q,2108,", ":6000,1\r\n",
                                "\r%R1Q,2008:0,1\r\n"}) {
        const auto found = sent.find(request, at);
        ASSERT_NE(found, std::string::npos) << request << " in " << sent;
        at = found + 1;
    }

    // Replies that make no observation: no distance, an error code, a value
    // missing. Each says what it should and leaves the view untold.
    struct Case {
        const char* reply;
        const char* status;
    } cases[] = {
        {"%R1P,0,0:0,1.0,1.0,0\r\n", "bar: Distance non mesurée"},
        {"%R1P,0,0:517\r\n", "popup: Aucune cible détectée."},
        {"%R1P,0,0:0,1.0\r\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const std::size_t posts = ObservationPosts(window);
        const std::size_t statuses = host.Statuses().size();
        tps.Set(c.reply);
        link.m_appareil.MesureSD();
        EXPECT_EQ(link.CurrentAction, 0);
        // An announcement that should not come cannot be waited for; this pause gives a wrong one
        // time to show up.
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(ObservationPosts(window), posts);
        const auto now = host.Statuses();
        if (c.status) {
            ASSERT_GT(now.size(), statuses);
            EXPECT_EQ(now.back(), c.status);
        } else {
            EXPECT_EQ(now.size(), statuses);
        }
    }

    // An instrument that is not on its prism is not asked to measure.
    tps.Set("%R1P,0,0:0,1.0,1.0,5.0\r\n");
    tps.locked = false;
    const std::size_t before = Count(instrument.Received(), "%R1Q,2108");
    link.m_appareil.MesureSD();
    EXPECT_EQ(link.MeasureReady, 0u);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Count(instrument.Received(), "%R1Q,2108"), before);
}

TEST_F(LinkEmulatorTest, AGeoComRequestWrittenOutInTheDriverIsReadAsTheBuiltInOne) {
    GeoComInstrument tps;
    InstrumentEmulator instrument(pty.Far(), [&](const std::string& in) { return tps.Answer(in); });
    link.FormatFichier = 2;
    StartDriver();
    // The first reply serves the request with distance, the second the one for angles alone.
    tps.Set("%R1P,0,0:0,3.141592653589793,1.5707963267948966,7.5\r\n",
            "%R1P,0,0:0,0.3141592653589793,1.5707963267948966\r\n");
    // "0xDH" and "0xAH" are the codes for CR and LF, so the end reads as "1", CR, LF. The values
    // π, π/2 and 7.5 must come out as 200 gon, 100 gon and 7.5.
    link.Command(53) = "%R1Q,2108:6000,10xDH0xAH";
    link.m_appareil.MesureSD();
    ASSERT_TRUE(window.WaitFor(0x401, 30s, 12));
    CVisee taken;
    link.CopyVisee(taken);
    EXPECT_NEAR(taken.m_dAz, 200.0, 1e-9);
    EXPECT_NEAR(taken.m_dDz, 100.0, 1e-9);
    EXPECT_DOUBLE_EQ(taken.m_dDsp, 7.5);
    // Two values are angles only.
    link.Command(53) = "%R1Q,2107:10xDH0xAH";
    // The window still holds the first observation, so waiting for the message alone would return
    // at once; the loop below waits for the count to change.
    const std::size_t posts = ObservationPosts(window);
    link.m_appareil.MesureSD();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ObservationPosts(window) == posts && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    link.CopyVisee(taken);
    EXPECT_NEAR(taken.m_dAz, 20.0, 1e-9);
    EXPECT_NEAR(taken.m_dDz, 100.0, 1e-9);
    // The first measure left 7.5 and its flag. Both must be gone, or an angle reading would carry
    // the distance of the point before it. The angle π/10 gives the 20 gon above.
    EXPECT_EQ(taken.m_dDsp, 0.0);
    EXPECT_FALSE(taken.m_nFlags & CVisee::kWithDistance);
}

} // namespace
