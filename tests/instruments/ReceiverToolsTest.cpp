// A GNSS receiver's tools without their windows: the Hi-Target tilt-sensor
// calibrations, the recording manager's action and static recordings, the
// Stonex status queries, against receiver emulators on a pseudo-terminal
// pair; and the web interface's networks through a stand-in nmcli.
#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkTrace.h"
#include "instruments/StonexPages.h"
#include "instruments/WebInterface.h"
#include "instruments/XLinkView.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/FakePrograms.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using Words = std::vector<std::string>;

// Joined without separators, so a text that was reported in several pieces can still be found by
// one search.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t;
    return all;
}

using CursorView = kst::test::CursorLinkView;

// Runs the link against an emulated receiver: the link's port is the near end of a pseudo-terminal
// pair and the emulator holds the far end. A test sets "answer", calls StartDriver, runs an
// operation and then looks at Sent and NewMessages. Without StartDriver the port stays closed.
class ReceiverLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Maps the name COM7 to the pseudo-terminal, so this has to be stored before StartDriver
        // opens the port.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = "COM7";
        link.hNotifyWnd = window.Handle();
        link.pCadView = &view;
        link.FormatFichier = 10;
        link.FluxProtocol = 22;
        // The lambda looks at "answer" on each call, so a test can set it after SetUp. While it is
        // empty the receiver stays silent.
        receiver = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answer ? answer(in) : std::string(); });
        ASSERT_TRUE(receiver->IsOpen());
        // Only boxes with yes and no buttons take the test's choice; the others are closed with
        // OK.
        host.answer = [this](unsigned int style, const std::string&) {
            return (style & kMbYesNo) ? yesNo.load() : kIdOk;
        };
    }
    // The driver thread uses the port, so it is stopped and joined before the port closes. Tests
    // that never started it skip that step. The trace switch and the dialogs are not members of
    // the fixture, so they are put back for the next test.
    void TearDown() override {
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
        }
        link.Port.Close();
        link.pCadView = nullptr;
        SetLinkTrace(false);
        SetInstrumentDialogs({});
    }
    void StartDriver() {
        // The port has to be open before the thread starts to run the driver on it.
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // Both waits are needed before a test may send anything: first the driver object is
        // published, then the link signals that its start is done.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.pAppareil.load() != nullptr; }, 30s));
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.hContinuStartEvent->IsSet(); }, 30s));
    }
    CAppareil& Driver() { return link.m_appareil; }
    // What the receiver got since the last look.
    std::string Sent() {
        // Gives bytes still on their way time to reach the emulator. Each call uses up what it
        // returns, so a test that skips one finds the older bytes in its next look.
        std::this_thread::sleep_for(100ms);
        const std::string all = receiver->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    std::vector<std::string> NewMessages() {
        const auto all = host.Messages();
        // Clamped to the list's size, so the start can never lie beyond its end.
        std::vector<std::string> fresh(all.begin() + std::min(m_shown, all.size()), all.end());
        m_shown = all.size();
        return fresh;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CursorView view;
    CRecepThreadInfo link;
    std::function<std::string(const std::string&)> answer;
    // Declared after the pair and "answer", so it is destroyed before them and its callback never
    // meets a dead function object.
    std::unique_ptr<InstrumentEmulator> receiver;
    std::atomic<int> yesNo{kIdYes};
    // Must be joined before the fixture is destroyed, because destroying a joinable std::thread
    // ends the program.
    std::thread driver;
    std::size_t m_seen = 0, m_shown = 0;
};

// --- The tilt sensor's calibrations ---

TEST_F(ReceiverLinkTest, ACalibrationAsksFirstAndShowsTheReceiversAnswer) {
    // Read at each KB frame, so the loop can change the receiver's verdict without replacing the
    // lambda while the driver runs. The MH frame gets no reply, and the calibration goes on all
    // the same.
    std::atomic<char> code{0};
    answer = [&](const std::string& in) {
        return in.find("$$KB") != std::string::npos ? BuildHiTargetFrame("KB", std::string(1, code.load()))
                                                    : std::string();
    };
    StartDriver();
    const std::string commandMode = BuildHiTargetFrame("MH", std::string(1, '\x01'));

    // No: nothing is sent, no cursor.
    yesNo = kIdNo;
    EXPECT_FALSE(Driver().HiTargetCalibration(2));
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(
        NewMessages(),
        Words{"Vous devez positionner votre récepteur sur une embase parfaitement bullée avant de lancer "
              "cette procédure\nÊtes-vous prêt ?"});
    EXPECT_EQ(view.shown, 0);

    yesNo = kIdYes;
    struct Case {
        std::uint8_t kind;
        // The byte the receiver returns: 0 reports success, and 1 makes the calibration fail.
        char answer;
        bool calibrated;
        const char* result;
        std::uint32_t timeOut;
    } cases[] = {
        {2, 0, true, "Bulle calibrée avec succés", 20000},
        {3, 1, false, "Échec de la procédure", 120000},
        {3, 0, true, "Boussole calibrée avec succés", 120000},
        {4, 0, true, "Déviation calibrée avec succés", 120000},
    };
    int shown = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.answer);
        code = c.answer;
        EXPECT_EQ(Driver().HiTargetCalibration(c.kind), c.calibrated);
        // The order matters: command mode first, then the KB frame with the kind and a 2. For kind
        // 3 its data bytes are 03 02.
        EXPECT_EQ(Sent(),
                  commandMode + BuildHiTargetFrame("KB", std::string{static_cast<char>(c.kind), '\x02'}));
        const auto messages = NewMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[0].find("\nÊtes-vous prêt ?"), std::string::npos);
        EXPECT_EQ(messages[1], c.result);
        // The exchange the link thread ran waited as long as the kind asks.
        EXPECT_EQ(link.CurCommand.TimeOut, c.timeOut);
        // One cursor per calibration, taken away again on failure too; a missed removal would
        // leave the two counts apart.
        EXPECT_EQ(view.shown, ++shown);
        EXPECT_EQ(view.removed, shown);
    }
    // The driver object's own three operations are the same routine.
    code = 0;
    Driver().CalibrateCompass();
    EXPECT_EQ(Sent(), commandMode + BuildHiTargetFrame("KB", "\x03\x02"));
    EXPECT_EQ(NewMessages().back(), "Boussole calibrée avec succés");
    EXPECT_EQ(view.shown, view.removed);
}

TEST_F(ReceiverLinkTest, AReceiverTheCommandModeDoesNotReachGetsNoCalibration) {
    // The port is not open: the command-mode frame cannot be written.
    SetLinkTrace(true);
    // yesNo starts as yes, so the question is passed and the refusal is the last message. The
    // trace shows the MH frame because it was tried, and the cursor is not shown before command
    // mode succeeds.
    EXPECT_FALSE(Driver().HiTargetCalibration(2));
    EXPECT_EQ(NewMessages().back(), "impossible de passer le récepteur en mode commande");
    const std::string report = Joined(host.Reports());
    EXPECT_NE(report.find(">> $$MH"), std::string::npos) << report;
    EXPECT_EQ(report.find("$$KB"), std::string::npos) << report;
    EXPECT_EQ(view.shown, 0);
    EXPECT_EQ(view.removed, 0);
}

// --- The recording manager ---

TEST_F(ReceiverLinkTest, Action304OpensTheRecordingManagerOnlyForTheBuiltInHiTargetForm) {
    StartDriver();
    int opened = 0;
    // Filled in from inside the dialog: the action number must still be 304 while the dialog is up
    // and 0 once RunAction returns.
    std::uint16_t during = 0;
    XInstrumentDialogs dialogs;
    dialogs.hiTargetFileRecord = [&](CAppareil& d) {
        ++opened;
        during = d.m_pRecepInfo->CurrentAction;
        return true;
    };
    SetInstrumentDialogs(dialogs);
    // "DEFAUT" and an empty line both mean the built-in form. A command text of its own, or a
    // protocol other than 22, opens nothing and sends nothing here.
    struct Case {
        const char* line;
        std::uint16_t protocol;
        bool opens;
    } cases[] = {
        {"DEFAUT", 22, true},  {"", 22, true},        {"$$FC0xDH0xAH", 22, false},
        {"DEFAUT", 23, false}, {"DEFAUT", 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.protocol));
        link.Command(304) = c.line;
        link.FluxProtocol = c.protocol;
        const int before = opened;
        ASSERT_TRUE(Driver().RunAction(304));
        EXPECT_EQ(opened - before, c.opens ? 1 : 0);
        // The tilt sensor's plain command goes first, not awaited.
        EXPECT_EQ(Sent(), c.opens ? BuildHiTargetFrame("KB", std::string("\0\x02", 2)) : "");
        EXPECT_EQ(link.CurrentAction, 0);
    }
    EXPECT_EQ(during, 304);
}

TEST_F(ReceiverLinkTest, AStaticRecordingSetsTheConfirmedPeriodAndMaskThenStartsUnderEightCharacters) {
    std::atomic<bool> settingsAnswered{true};
    answer = [&](const std::string& in) -> std::string {
        // Length 6 keeps the two zero bytes in the search text. Without it the search would be for
        // "$$FJ" alone and would also match the frame that sets the values.
        if (in.find(std::string("$$FJ\0\0", 6)) != std::string::npos)
            return settingsAnswered ? BuildHiTargetFrame("FJ", "\x05\x0A") : std::string();
        if (in.find("$$FC") != std::string::npos) return std::string(1, '\0') + "\r\n";
        return {};
    };
    StartDriver();
    const std::string query = BuildHiTargetFrame("FJ", {});
    CAppareil::XHiTargetRecording offered;
    auto ask = [&](bool confirm) {
        return [&offered, confirm](CAppareil::XHiTargetRecording& r) {
            offered = r;
            r.name = "STATION123";
            r.period = 15;
            r.mask = 20;
            r.heightMm = 0x0102;
            return confirm;
        };
    };
    ASSERT_TRUE(Driver().HiTargetRecordStatic(ask(true)));
    EXPECT_EQ(offered.name, "");
    EXPECT_EQ(offered.period, 5);
    EXPECT_EQ(offered.mask, 10);
    EXPECT_EQ(offered.heightMm, 0);
    // Query, settings, start, in that order. 15 and 20 become 0F 14, "STATION123" is cut to its
    // first eight characters, and the height 0x0102, 258 mm, follows with its high byte first.
    EXPECT_EQ(Sent(),
              query + BuildHiTargetFrame("FJ", "\x0F\x14") + BuildHiTargetFrame("FC", "STATION1\x01\x02"));
    EXPECT_NE(Joined(host.Reports())
                  .find("Lancement de l'enregistrement du fichier STATION1 période 15 masque d'élévation 20 "
                        "hauteur du centre de phase 258 mm\n"),
              std::string::npos);

    // Cancelled: nothing after the query.
    EXPECT_FALSE(Driver().HiTargetRecordStatic(ask(false)));
    EXPECT_EQ(Sent(), query);

    // A short name is padded with zero bytes; a receiver that keeps its
    // settings to itself is told so and asked nothing more.
    auto shortName = [](CAppareil::XHiTargetRecording& r) {
        r.name = "AB";
        return true;
    };
    ASSERT_TRUE(Driver().HiTargetRecordStatic(shortName));
    // The callback left period and mask alone, so the offered 5 and 10 are sent back. The ten
    // bytes are two letters, six of padding and two for a height of 0.
    EXPECT_EQ(Sent(), query + BuildHiTargetFrame("FJ", "\x05\x0A") +
                          BuildHiTargetFrame("FC", std::string("AB\0\0\0\0\0\0\0\0", 10)));
    settingsAnswered = false;
    bool asked = false;
    // The lambda would confirm if it were called, so the false result comes from the missing
    // settings and not from a cancel.
    EXPECT_FALSE(Driver().HiTargetRecordStatic([&](CAppareil::XHiTargetRecording&) { return asked = true; }));
    EXPECT_FALSE(asked);
    EXPECT_EQ(
        NewMessages().back(),
        "Impossible de positionner la période d'enregistrement et le filtre en élévation sur le récepteur");
    EXPECT_EQ(Sent(), query);
}

// --- Stonex status pages ---

// A Stonex receiver answering its "GET," and "SET," keys from a table; a key
// not in it gets no answer.
std::function<std::string(const std::string&)> StonexAnswers(std::map<std::string, std::string> replies) {
    // The table is captured by value, as the returned function outlives the parameter.
    // "GET,NETWORK.STATUS" with "OK,418" is answered as "GET,NETWORK.STATUS,OK,418*5A".
    return [replies](const std::string& in) -> std::string {
        const std::string key = in.substr(0, in.find("\r\n"));
        const auto it = replies.find(key);
        return it == replies.end() ? std::string() : key + "," + it->second + "*5A\r\n";
    };
}

// Each character of the login becomes one star, up to the next "*", the line end or the end of the
// text: in "OK,a*1" only the "a" changes, which gives "OK,**1". Every occurrence is masked, while
// error replies, replies without a value and the shorter key MOUNTPOINT stay as they are.
TEST(StonexSecrets, TheCasterLoginIsMaskedWhereverItIsTraced) {
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"GET,NETWORK.MOUNTPOINTUSERPASS,OK,user:secret*5A\r\n",
         "GET,NETWORK.MOUNTPOINTUSERPASS,OK,***********"
         "*5A\r\n"},
        {"SET,NETWORK.MOUNTPOINTUSERPASS,me:pw\r\n", "SET,NETWORK.MOUNTPOINTUSERPASS,*****\r\n"},
        {"GET,NETWORK.MOUNTPOINTUSERPASS,OK,a*1\r\nGET,NETWORK.MOUNTPOINTUSERPASS,OK,bc",
         "GET,NETWORK.MOUNTPOINTUSERPASS,OK,**1\r\nGET,NETWORK.MOUNTPOINTUSERPASS,OK,**"},
        {"GET,NETWORK.MOUNTPOINTUSERPASS,ERR,3*00", "GET,NETWORK.MOUNTPOINTUSERPASS,ERR,3*00"},
        {"GET,NETWORK.MOUNTPOINTUSERPASS,OK*00", "GET,NETWORK.MOUNTPOINTUSERPASS,OK*00"},
        {"GET,NETWORK.MOUNTPOINT,OK,RTCM3*00", "GET,NETWORK.MOUNTPOINT,OK,RTCM3*00"},
        {"NETWORK.MOUNTPOINTUSERPASS,", "NETWORK.MOUNTPOINTUSERPASS,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MaskStonexSecrets(c.text), c.masked);
    }
}

TEST_F(ReceiverLinkTest, StonexQueriesAndCommandsReadTheReceiversReplies) {
    // Replaces the format and protocol from SetUp, before the driver starts with them.
    link.FormatFichier = 20;
    link.FluxProtocol = 18;
    answer = StonexAnswers({{"GET,NETWORK.STATUS", "OK,418"},
                            {"GET,NETWORK.SIGNAL_LEVEL", "OK,418"},
                            {"GET,NETWORK.ERRORCODE", "ERR,3"},
                            {kStonexCasterLogin, "OK,user:secret"},
                            {"SET,RADIO.RESET", "ERR,311"},
                            {"SET,NETWORK.RESET", "OK"}});
    StartDriver();
    SetLinkTrace(true);
    struct Case {
        const char* key;
        // With it the code 418 is shown as words, without it as the bare number; an error code is
        // turned into its message.
        bool translate;
        bool answered;
        const char* line;
    } cases[] = {
        {"GET,NETWORK.STATUS", true, true, "État: CONNECTÉ"},
        {"GET,NETWORK.SIGNAL_LEVEL", false, true, "État: 418"},
        {"GET,NETWORK.ERRORCODE", true, true, "État: Commande non prise en charge sur ce chemin."},
        {kStonexCasterLogin, false, true, "État: ***********"},
        {"GET,NETWORK.MODE", false, false, "unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A marker value: a query that gets no answer must return false and leave the caller's
        // text untouched.
        std::string line = "unchanged";
        EXPECT_EQ(Driver().StonexQueryValue(c.key, "État: ", c.translate, line), c.answered);
        EXPECT_EQ(line, c.line);
        // The key goes out exactly once, even when no answer comes.
        EXPECT_EQ(Sent(), std::string(c.key) + "\r\n");
    }
    // 0 means the receiver refused, and its error is shown; 1 means accepted; -1 means no answer
    // came, which shows no message.
    EXPECT_EQ(Driver().StonexCommand("SET,RADIO.RESET"), 0);
    EXPECT_EQ(NewMessages(), Words{"Fréquence hors limites"});
    EXPECT_EQ(Driver().StonexCommand("SET,NETWORK.RESET"), 1);
    EXPECT_EQ(Driver().StonexCommand("SET,NETWORK.DISCONNECT"), -1);
    EXPECT_TRUE(NewMessages().empty());
    const std::string report = Joined(host.Reports());
    // Proves the login query was traced at all; otherwise the missing "secret" below would prove
    // nothing.
    EXPECT_NE(report.find("MOUNTPOINTUSERPASS"), std::string::npos) << report;
    EXPECT_EQ(report.find("secret"), std::string::npos) << report;
}

// --- The web interface ---

TEST(WebInterface, AccessPointAndAddressOfTheDriverLine) {
    struct Case {
        const char* command;
        const char* accessPoint;
        const char* address;
    } cases[] = {
        {"Recepteur-42|192.168.10.5", "Recepteur-42", "192.168.10.5"},
        {"", "unkown", "192.168.10.1"},
        {"Recepteur-42", "unkown", "192.168.10.1"},
        {"A|B|10.0.0.1", "A|B", "10.0.0.1"},
        {"|", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const XWebInterfaceTarget t = SplitWebInterface(c.command);
        EXPECT_EQ(t.accessPoint, c.accessPoint);
        EXPECT_EQ(t.address, c.address);
    }
    EXPECT_EQ(WebInterfaceUrl("192.168.10.1"), "http://192.168.10.1/");
}

TEST(WebInterface, OnlyAnAddressOrAHostNameMayBeOpened) {
    // A text of digits and dots only has to be a complete IPv4 address with parts up to 255; it
    // does not pass as a host name. Schemes, ports, paths and spaces are refused, and so are a
    // leading hyphen and a trailing dot.
    const std::pair<const char*, bool> cases[] = {
        {"192.168.10.1", true},
        {"0.0.0.0", true},
        {"recepteur.local", true},
        {"rx-42", true},
        {"192.168.10", false},
        {"192.168.10.256", false},
        {"1.2.3.4.5", false},
        {"1..2.3", false},
        {"file:///etc/passwd", false},
        {"192.168.10.1:8080", false},
        {"192.168.10.1/admin", false},
        {"http://192.168.10.1", false},
        {"a b", false},
        {"-rx", false},
        {"rx.", false},
        {"", false},
        {"javascript:alert(1)", false},
    };
    for (const auto& [address, valid] : cases) {
        SCOPED_TRACE(address);
        EXPECT_EQ(IsWebInterfaceAddress(address), valid);
    }
    // 63 characters is the longest label a host name may have, so the two lines test both sides of
    // that limit.
    EXPECT_FALSE(IsWebInterfaceAddress(std::string(64, 'a')));
    EXPECT_TRUE(IsWebInterfaceAddress(std::string(63, 'a')));
}

// Runs the web interface command with scripts in place of nmcli and xdg-open, and a callback in
// place of the dialog. The callback records what it was given and returns the test's choice; no
// driver thread runs.
class WebInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wired interface is there to be passed over. wlan0 lists one network twice, and the
        // ".joined" list is the one it shows after a join.
        nmcli.Write("devices", "wlan0:wifi\neth0:ethernet\nwlan1:wifi\n");
        nmcli.Write("networks-wlan0", "no:Recepteur-42\nno:Bureau\nno:Recepteur-42\n");
        nmcli.Write("networks-wlan0.joined", "yes:Recepteur-42\nno:Bureau\n");
        nmcli.Write("networks-wlan1", "no:Bureau\n");
        // Puts each argument in brackets, so a wrongly split address would show. It appends, so a
        // second opening adds to the first unless the file is removed.
        nmcli.Add("xdg-open",
                  "for a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$(dirname \"$0\")/opened\"\n");
        link.PilotFileName = "Recepteur.sta";
        link.m_appareil.m_pRecepInfo = &link;
        host.answer = [](unsigned int, const std::string&) { return kIdOk; };
        XInstrumentDialogs dialogs;
        dialogs.webInterface = [this](CAppareil&, const std::vector<std::string>& names,
                                      std::string& accessPoint, std::string& address) {
            offered = names;
            // Recorded before the choice is looked at, so a cancelled dialog still tells what was
            // proposed.
            proposed = {accessPoint, address};
            if (!choose) return false;
            accessPoint = choose->accessPoint;
            address = choose->address;
            return true;
        };
        SetInstrumentDialogs(dialogs);
    }
    void TearDown() override { SetInstrumentDialogs({}); }
    // If nothing is written in time this returns an empty text, and the caller's comparison fails.
    std::string Opened() {
        // xdg-open runs on its own: wait for what it writes.
        kst::test::PumpUntil([&] { return !nmcli.Read("opened").empty(); }, 30s);
        return nmcli.Read("opened");
    }
    // Keeps only the join calls and leaves out the listings. The calls add up over a test, so the
    // counts compared are totals so far.
    std::vector<std::string> Joins() const {
        std::vector<std::string> joins;
        for (const std::string& call : nmcli.Calls())
            if (call.find("[connect]") != std::string::npos) joins.push_back(call);
        return joins;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::FakeNmcli nmcli;
    CRecepThreadInfo link;
    std::vector<std::string> offered;
    XWebInterfaceTarget proposed;
    std::optional<XWebInterfaceTarget> choose;
};

TEST_F(WebInterfaceTest, NetworksOfEveryWirelessInterfaceInOrder) {
    // The old name must be gone afterwards: the list is replaced, and the result is its new
    // length.
    std::vector<std::string> names{"stale"};
    EXPECT_EQ(ListWifiNetworks(names), 3);
    // A network seen by two interfaces comes twice; one seen through two
    // access points of one interface, once.
    EXPECT_EQ(names, (Words{"Recepteur-42", "Bureau", "Bureau"}));
    // An interface whose list fails is skipped, after the report.
    nmcli.Add("nmcli", "case \"$*\" in *DEVICE*) echo wlan0:wifi; echo wlan1:wifi;; *wlan0*) exit 10;; "
                       "*) echo no:Bureau;; esac\n");
    EXPECT_EQ(ListWifiNetworks(names), 1);
    EXPECT_EQ(
        host.Messages(),
        Words{
            "Erreur de l'appel nmcli device wifi list : Connexion, interface ou point d'accès inexistant\n"});
    EXPECT_NE(Joined(host.Reports()).find("Erreur de l'appel nmcli device wifi list : "), std::string::npos);
}

TEST_F(WebInterfaceTest, AnAccessPointIsJoinedOnceAndOnlyWhenTheTabletIsNotOnIt) {
    // Already on it: no join.
    nmcli.Write("networks-wlan1", "yes:Bureau\n");
    EXPECT_TRUE(ConnectWifiAccessPoint("Bureau"));
    EXPECT_TRUE(Joins().empty());
    // Joined on the first interface that sees it, then looked at again.
    EXPECT_TRUE(ConnectWifiAccessPoint("Recepteur-42"));
    EXPECT_EQ(Joins(), Words{"[device][wifi][connect][Recepteur-42][ifname][wlan0]"});
    // Out of range: nothing asked. A join that does not take: given up.
    EXPECT_FALSE(ConnectWifiAccessPoint("Ailleurs"));
    EXPECT_EQ(Joins().size(), 1u);
    nmcli.Write("connect.status", "4");
    // Takes wlan0 back to its list from before the join. Otherwise it would count as connected and
    // no second join would be tried.
    std::filesystem::remove(nmcli.Folder() / "joined-wlan0");
    EXPECT_FALSE(ConnectWifiAccessPoint("Recepteur-42"));
    EXPECT_EQ(Joins().size(), 2u);
    EXPECT_NE(
        Joined(host.Reports()).find("Erreur de l'appel nmcli device wifi connect : Échec de l'activation"),
        std::string::npos);
    // A failed join goes to the report only; telling the user is left to the caller, as the last
    // test shows.
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(WebInterfaceTest, TheCommandProposesTheSavedChoiceJoinsAndOpensThePage) {
    // The saved address differs from the one chosen below, so what is proposed and what is opened
    // cannot be confused.
    link.CMDWebInterface = "Recepteur-42|192.168.10.5";
    choose = XWebInterfaceTarget{"Recepteur-42", "192.168.10.1"};
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(offered, (Words{"Recepteur-42", "Bureau", "Bureau"}));
    EXPECT_EQ(proposed.accessPoint, "Recepteur-42");
    EXPECT_EQ(proposed.address, "192.168.10.5");
    EXPECT_EQ(Opened(), "[http://192.168.10.1/]");
    EXPECT_EQ(Joins().size(), 1u);
    // Saved in the driver file, for the next use.
    EXPECT_EQ(link.CMDWebInterface, "Recepteur-42|192.168.10.1");
    std::ifstream file(std::filesystem::path(GetPilotePath()) / "Recepteur.sta");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Recepteur-42|192.168.10.1"), std::string::npos);

    // On it already: the page opens without a join.
    std::filesystem::remove(nmcli.Folder() / "opened");
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(Opened(), "[http://192.168.10.1/]");
    EXPECT_EQ(Joins().size(), 1u);
    EXPECT_TRUE(host.Messages().empty());
}

TEST_F(WebInterfaceTest, FailuresBeepRefuseOrSaySo) {
    // Nothing proposed by an empty line but the defaults; cancelled: nothing.
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(proposed.accessPoint, "unkown");
    EXPECT_EQ(proposed.address, "192.168.10.1");
    EXPECT_EQ(link.CMDWebInterface, "");

    // A text that is no address: refused, nothing saved, joined or opened.
    choose = XWebInterfaceTarget{"Recepteur-42", "file:///etc/passwd"};
    // The address is checked ahead of saving and joining, so a refused one leaves no trace in the
    // driver's line.
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(host.Messages(), Words{"Adresse du service Web invalide: file:///etc/passwd"});
    EXPECT_EQ(link.CMDWebInterface, "");
    EXPECT_TRUE(Joins().empty());

    // A join that fails says so; the choice is kept all the same.
    nmcli.Write("connect.status", "4");
    choose = XWebInterfaceTarget{"Recepteur-42", "192.168.10.1"};
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(host.Messages().back(), "Échec de connexion à l'interface Recepteur-42, essayez manuellement");
    EXPECT_EQ(link.CMDWebInterface, "Recepteur-42|192.168.10.1");

    // No network in range, or no NetworkManager: a beep, no dialog.
    const std::size_t shown = host.Messages().size();
    // Earlier calls filled this list; once emptied, it stays empty only if the dialog is not
    // called again.
    offered.clear();
    nmcli.Write("networks-wlan0", "");
    nmcli.Write("networks-wlan1", "");
    OpenReceiverWebInterface(link.m_appareil);
    // From here listing the interfaces fails as well, which makes the second of the two beeps.
    nmcli.Write("devices.status", "8");
    OpenReceiverWebInterface(link.m_appareil);
    EXPECT_EQ(host.beeps, 2);
    EXPECT_TRUE(offered.empty());
    EXPECT_EQ(host.Messages().size(), shown);
    // Speaks for the whole test: no page was opened after the cancel, the refused address, the
    // failed join or the two beeps.
    EXPECT_TRUE(nmcli.Read("opened").empty());
}

} // namespace
