// The caster command of a GNSS rover on the main link: what it asks for
// before connecting, the request as a caster reads it, the answers it takes
// or refuses (str2str's own, and a scripted peer's), a plain TCP source, and
// a peer that never answers.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "fielddata/ReceivedLines.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkHooks.h"
#include "instruments/NtripClient.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/GnssPeerSupport.h"
#include "tests/instruments/CasterPeers.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One client taken on 127.0.0.1: what it sent, and the scripted answer once
// its request stopped coming; the connection stays open until the end.
class ScriptedPeer {
public:
    // Listening on port 0 lets the system pick a free port, which Port() reads back. The socket
    // listens before the thread starts, so a client can connect as soon as the constructor
    // returns. The thread starts in the body because m_stop and m_mutex, which Run() uses, are
    // declared after m_thread and must be built first.
    explicit ScriptedPeer(std::string answer) : m_answer(std::move(answer)) {
        m_listen.Listen("127.0.0.1", 0, 1);
        m_thread = std::thread([this] { Run(); });
    }
    // Run() looks at m_stop between waits of 50 ms or 300 ms, so the join ends soon after the flag
    // is set. Joining here also keeps the thread from using members already destroyed.
    ~ScriptedPeer() {
        m_stop = true;
        m_thread.join();
    }
    std::uint16_t Port() const { return m_listen.LocalPort(); }
    bool Accepted() const { return m_accepted; }
    // Returns a copy taken under the lock, since Run() may be appending from its own thread.
    std::string Received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void Run() {
        platform::io::TcpSocket client;
        // Short waits rather than a blocking accept, so that a peer no client ever joins can still
        // be stopped.
        while (!m_stop && !client.IsOpen())
            if (kst::test::Readable(m_listen.Descriptor(), 50ms)) m_listen.Accept(client, "127.0.0.1");
        if (!client.IsOpen()) return;
        m_accepted = true;
        bool answered = false;
        while (!m_stop) {
            // The request is not parsed: 300 ms without a byte counts as its end. A client that
            // pauses longer in the middle of a request would get the answer early.
            if (!kst::test::Readable(client.Descriptor(), 300ms)) {
                // The request ended: the script answers once.
                if (!answered && !m_answer.empty()) client.Send(m_answer.data(), m_answer.size());
                // Set even when there is nothing to send, so later silences send nothing either.
                // Reading goes on, and bytes sent after the answer are recorded too.
                answered = true;
                continue;
            }
            char buffer[4096];
            const long n = client.Receive(buffer, sizeof buffer);
            // A connection closed by the client stays readable, so without this exit the loop
            // would spin until the destructor.
            if (n <= 0) break;
            // Taken after the receive and released at the end of the turn, so Received() does not
            // wait while the thread waits for bytes.
            std::lock_guard lock(m_mutex);
            m_received.append(buffer, static_cast<std::size_t>(n));
        }
    }

    std::string m_answer;
    platform::io::TcpSocket m_listen;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_accepted{false};
    mutable std::mutex m_mutex;
    std::string m_received;
};

// Each test starts with a document whose instrument link is already open on one end of a
// pseudo-terminal, with an emulated rover on the other. Tests write the caster settings, call
// ToggleCasterConnection() and read the outcome from its result, m_pNtripThread and what the host
// recorded.
class CasterCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        doc.m_pCoordinateSystem = std::make_unique<CAssociationEllipseProjection>("RGF93 - Lambert 93");
        fielddata::InstallReceivedLineDecoders();
        ASSERT_TRUE(pty.Ready());
        link.Port.PortName = pty.Near();
        link.FormatFichier = 10;
        link.CMDNTRIPCOMShared = 1;
        rover = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
        ASSERT_TRUE(rover->IsOpen());
        doc.ConnectInstrument();
        ASSERT_TRUE(doc.m_pThreadInstrument);
        doc.m_hLinkNotifyWnd = window.Handle();
    }
    // The links stop first, while the window, the terminal pair and the rover they use still
    // exist. The three hooks belong to no document, so they are emptied here to keep one test's
    // decoders out of the next.
    void TearDown() override {
        doc.StopAllLinks();
        CKestDoc::SetLineDispatcher({});
        SetInstrumentErrorDecoder({});
        fielddata::SetFamilyDecoder(10, {});
    }
    // Reads the stored settings before changing six fields, so the others keep their values. The
    // command gets these through the store, not as arguments, so this must run before it. Method 1
    // is used for the caster tests and 2 for the plain TCP source.
    void Settings(const std::string& address, int port, const std::string& mount, const std::string& user,
                  const std::string& password, int method = 1) {
        CGPSParam gps;
        ReadKeyGPS(gps);
        gps.ServerAddress = address;
        gps.GprsSocketPort = port;
        gps.CasterMountPoint = mount;
        gps.GprsLogin = user;
        gps.GprsPassword = password;
        gps.Method = method;
        WriteKeyGPS(gps);
    }
    std::string LastMessage() const {
        const auto messages = host.Messages();
        return messages.empty() ? std::string() : messages.back();
    }
    // No information box says the caster is being joined: after a refusal
    // it would stand on screen over the refusal.
    void NoCasterInformation() const {
        // rfind from position 0 gives 0 only when the text starts with the prefix. A "bar:
        // Connexion caster" status therefore passes, and only the popup form fails.
        for (const std::string& s : host.Statuses())
            EXPECT_NE(s.rfind("popup: Connexion caster", 0), 0u) << s;
    }
    bool StatusSaid(const std::string& text) const {
        for (const std::string& s : host.Statuses())
            if (s.find(text) != std::string::npos) return true;
        return false;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CKestDoc doc;
    // A reference into doc, so it must stay declared after it.
    CRecepThreadInfo& link = doc.m_linkInstrument;
    std::unique_ptr<kst::test::InstrumentEmulator> rover;
};

TEST(CasterAnswerTest, OnlyAFullStatusLineTakesTheClient) {
    struct Case {
        const char* answer;
        bool accepted;
    } cases[] = {{"ICY 200 OK", false},
                 {"ICY 200 OK\r", false},
                 {"ICY 200 OK\r\n", true},
                 {"ICY 200 OKxx", true},
                 {"ICY 200 OK\r\n\xd3\x00", true},
                 {"icy 200 ok\r\n", false},
                 {"HTTP/1.0 200 OK\r\n", false},
                 {"", false}};
    // The cases fix the rule: the ten characters "ICY 200 OK" in capitals, then at least two more,
    // whatever they are. So "ICY 200 OK\r", with 11, is refused, "ICY 200 OKxx", with 12, is
    // taken, and bytes behind the line end do no harm.
    for (const Case& c : cases)
        EXPECT_EQ(IsCasterAnswerAccepted(c.answer), c.accepted) << c.answer;
    const struct {
        const char* answer;
        const char* said;
    } refusals[] = {
        {"SOURCETABLE 200 OK\r\n",
         "Abonnement au caster impossible : point de montage inconnu\nSOURCETABLE 200 OK"},
        {"HTTP/1.1 404 Not Found\r\n",
         "Abonnement au caster impossible : point de montage inconnu\nHTTP/1.1 404 Not Found"},
        {"HTTP/1.0 401 Unauthorized\r\n",
         "Abonnement au caster impossible : identifiant ou mot de passe refusé\nHTTP/1.0 401 Unauthorized"},
        {"ICY 403 Forbidden\r\n",
         "Abonnement au caster impossible : identifiant ou mot de passe refusé\nICY 403 Forbidden"},
        {"HTTP/1.0 500 Erreur 401\r\n", "Abonnement au caster impossible réponse\nHTTP/1.0 500 Erreur 401"},
    };
    // The code counts only in its own place: "500 Erreur 401" gets the general text, not the one
    // about the account. The caster's line is repeated under the French text without its line end.
    for (const auto& r : refusals)
        EXPECT_EQ(CasterRefusalText(r.answer), r.said);
    // A long answer is cut: of 600 characters, 511 are kept after the French line.
    const std::string refusal = CasterRefusalText(std::string(600, 'x'));
    EXPECT_EQ(refusal, "Abonnement au caster impossible réponse\n" + std::string(511, 'x'));
}

TEST_F(CasterCommandTest, MissingFieldsAreToldOneByOneInTheFormsOrder) {
    const char* expected[] = {
        "Vous devez saisir l'URL ou l'adresse IP du CASTER", "Vous devez saisir le point d'accès du CASTER",
        "Vous devez saisir le port socket du CASTER", "Vous devez saisir votre nom d'utilisateur du CASTER",
        "Vous devez saisir votre mot de passe du CASTER"};
    // Each field filled in turn lets the next missing one be told.
    Settings("", 0, "", "", "");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(), expected[0]);
    Settings("127.0.0.1", 0, "", "", "");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(), expected[1]);
    Settings("127.0.0.1", 0, "MNT1", "", "");
    // The mount point is now given and the port is still 0, which counts as missing. This fixes
    // the order: mount point before port.
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(), expected[2]);
    Settings("127.0.0.1", 2101, "MNT1", "", "");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(), expected[3]);
    Settings("127.0.0.1", 2101, "MNT1", "u1", "");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(), expected[4]);
    EXPECT_FALSE(doc.m_pNtripThread);
}

TEST_F(CasterCommandTest, TheRequestGoesByteForByteAndABareStatusIsRefused) {
    ScriptedPeer peer("ICY 200 OK");
    Settings("127.0.0.1", peer.Port(), "MNT1", "u1", "p1");
    const std::string gga =
        kst::test::Nmea("GPGGA,123519.00,4807.03812,N,00231.00047,E,1,08,0.9,545.4,M,46.9,M,,");
    // The position has to be decoded before the command runs, because the request carries
    // m_strLastGGA. The assertion below separates a decoding failure from a wrong request.
    link.SetRecepText(gga);
    CFieldWork work(doc);
    work.OnInstrumentData(0);
    ASSERT_EQ(link.m_strLastGGA, gga);
    EXPECT_FALSE(doc.ToggleCasterConnection());
    // The rover's position follows the blank line that ends the headers, with a line end of its
    // own. The peer answers only after 300 ms of silence, so the whole request has been recorded
    // by the time the refusal comes back.
    EXPECT_EQ(peer.Received(),
              "GET /MNT1 HTTP/1.0\r\nUser-Agent: NTRIP NtripQuorvaneClient/$Revision: 1.14 $\r\n"
              "Accept: */*\r\nConnection: close\r\nAuthorization: Basic dTE6cDE=\r\n\r\n" +
                  gga + "\r\n");
    EXPECT_EQ(LastMessage(), "Abonnement au caster impossible réponse\nICY 200 OK");
    EXPECT_FALSE(doc.m_pNtripThread);
    // The attempt is said on the status bar, and the refusal after it.
    const std::vector<std::string> said = host.Statuses();
    const std::string attempt = "bar: Connexion caster: 127.0.0.1:" + std::to_string(peer.Port()) + "->MNT1";
    ASSERT_NE(std::find(said.begin(), said.end(), attempt), said.end());
    // The status bar gets only the first line of the message, while the message itself also quotes
    // the caster's answer.
    EXPECT_EQ(said.back(), "bar: Abonnement au caster impossible réponse");
    NoCasterInformation();
}

TEST_F(CasterCommandTest, APlainTcpSourceNeedsNoAccountAndHearsNothing) {
    ScriptedPeer peer("");
    Settings("127.0.0.1", peer.Port(), "", "", "", 2);
    ASSERT_TRUE(doc.ToggleCasterConnection()) << LastMessage();
    EXPECT_TRUE(doc.m_pNtripThread);
    EXPECT_TRUE(StatusSaid("Connexion IP..."));
    EXPECT_TRUE(StatusSaid("Connexion IP terminée"));
    // Leaves the peer's thread time to accept and to record any stray bytes. Checked at once, an
    // empty Received() would prove little.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(peer.Accepted());
    EXPECT_EQ(peer.Received(), "");
    // The command again stops the stream.
    EXPECT_TRUE(doc.ToggleCasterConnection());
    EXPECT_FALSE(doc.m_pNtripThread);
}

TEST_F(CasterCommandTest, AnAbsentCasterIsSaidLastAndNoJoiningFollowsIt) {
    std::uint16_t port = 0;
    {
        // Borrows a free port from the system and gives it up at the end of the block, so the
        // command meets a port where nobody listens.
        platform::io::TcpSocket gone;
        ASSERT_TRUE(gone.Listen("127.0.0.1", 0, 1));
        port = gone.LocalPort();
    }
    Settings("127.0.0.1", port, "MNT1", "u1", "p1");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_FALSE(doc.m_pNtripThread);
    ASSERT_FALSE(host.Statuses().empty());
    // Compares with the first line of the message; if it has no line break, find gives npos and
    // substr keeps it whole.
    EXPECT_EQ(host.Statuses().back(), "bar: " + LastMessage().substr(0, LastMessage().find('\n')));
    NoCasterInformation();
}

TEST_F(CasterCommandTest, ASilentPeerEndsAtTheTimeOutWithTheSocketsText) {
    // Listens but never accepts. The system still completes the connection from the backlog, so
    // the command gets as far as waiting for an answer that does not come.
    platform::io::TcpSocket silent;
    ASSERT_TRUE(silent.Listen("127.0.0.1", 0, 1));
    Settings("127.0.0.1", silent.LocalPort(), "MNT1", "u1", "p1");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(doc.ToggleCasterConnection());
    // A generous upper bound, not the time-out itself: it shows that the command gives up by
    // itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    EXPECT_NE(LastMessage().find(CasterErrorText(ETIMEDOUT)), std::string::npos) << LastMessage();
    EXPECT_FALSE(doc.m_pNtripThread);
}

TEST_F(CasterCommandTest, Str2strTakesTheAccountRefusesABadOneAndAnUnknownMountPoint) {
    if (::access(kst::test::kCasterProgram, X_OK) != 0)
        GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";

    Settings("127.0.0.1", caster.Port(), "MOUNT1", "user", "bad");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(
        LastMessage(),
        "Abonnement au caster impossible : identifiant ou mot de passe refusé\nHTTP/1.0 401 Unauthorized");
    // The account is right this time, so the refusal can only come from the mount point. No
    // chooser is set in this test, so the source table ends as a refusal.
    Settings("127.0.0.1", caster.Port(), "NOWHERE", "user", "secret");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(),
              "Abonnement au caster impossible : point de montage inconnu\nSOURCETABLE 200 OK");
    EXPECT_FALSE(doc.m_pNtripThread);
    NoCasterInformation();
    EXPECT_EQ(host.Statuses().back(), "bar: Abonnement au caster impossible : point de montage inconnu");

    Settings("127.0.0.1", caster.Port(), "MOUNT1", "user", "secret");
    ASSERT_TRUE(doc.ToggleCasterConnection()) << LastMessage();
    EXPECT_TRUE(StatusSaid("Connexion Caster terminée"));
    const std::string sent = kst::test::Rtcm3Epoch(0) + kst::test::Rtcm3Epoch(1);
    ASSERT_TRUE(caster.Write(sent));
    // Waits for the number of bytes first, as they cross the caster, the stream and the terminal
    // pair before the comparison can hold.
    ASSERT_TRUE(rover->WaitReceived(sent.size(), 30s));
    EXPECT_TRUE(rover->Received() == sent);
    EXPECT_TRUE(doc.ToggleCasterConnection());
    EXPECT_FALSE(doc.m_pNtripThread);
}

TEST_F(CasterCommandTest, AnUnknownMountPointOffersTheCastersOwnAndConnectsToTheOneChosen) {
    if (::access(kst::test::kCasterProgram, X_OK) != 0)
        GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";
    std::vector<std::string> offered;
    // Empties the chooser even when an assertion leaves the test early. Declared after offered, it
    // is destroyed first, so the hook does not outlive the vector its lambda refers to.
    struct ChooserEnd {
        ~ChooserEnd() { SetSourceTableChooser({}); }
    } end;
    // Stands for the source-table dialog: the operator picks MOUNT1.
    SetSourceTableChooser([&](const std::vector<std::string>& lines) {
        offered = lines;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with("STR;MOUNT1;")) return static_cast<int>(i);
        return -1;
    });
    Settings("127.0.0.1", caster.Port(), "NOWHERE", "user", "secret");
    ASSERT_TRUE(doc.ToggleCasterConnection()) << LastMessage();
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(StatusSaid("Connexion Caster terminée"));
    CGPSParam kept;
    ReadKeyGPS(kept);
    // The mount point chosen replaces NOWHERE in the stored settings, so it is kept beyond this
    // connection.
    EXPECT_EQ(kept.CasterMountPoint, "MOUNT1");
    const std::string sent = kst::test::Rtcm3Epoch(0);
    ASSERT_TRUE(caster.Write(sent));
    ASSERT_TRUE(rover->WaitReceived(sent.size(), 30s));
    EXPECT_TRUE(doc.ToggleCasterConnection());

    // Nothing chosen: refused with the caster's answer, as before.
    SetSourceTableChooser([](const std::vector<std::string>&) { return -1; });
    // NOWHERE has to be written again: the first half left MOUNT1 in the store, and the command
    // would simply connect.
    Settings("127.0.0.1", caster.Port(), "NOWHERE", "user", "secret");
    EXPECT_FALSE(doc.ToggleCasterConnection());
    EXPECT_EQ(LastMessage(),
              "Abonnement au caster impossible : point de montage inconnu\nSOURCETABLE 200 OK");
    EXPECT_FALSE(doc.m_pNtripThread);
}

} // namespace
