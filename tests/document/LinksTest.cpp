// The document's instrument links started and stopped against instruments on
// pseudo-terminal pairs: the thread, the six messages, the ribbon texts, the
// other links, and a reception filed into the document.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "document/XDocumentView.h"
#include "instruments/CDistoNotify.h"
#include "instruments/LinkHooks.h"
#include "instruments/XLinkHost.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using kst::test::PtyPair;
using kst::test::RecordingWindow;

struct HintRecorder : XDocumentView {
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    std::vector<int> hints;
};

struct FakeView : XLinkView {
    bool IsProcessingMeasure() const override { return busy; }
    void SetCurStation(CStationVavo* s) override { current = s; }
    void ChangeMeasureButton(std::uint32_t from, std::uint32_t to) override {
        button = {from, to};
        buttonTurned = true;
    }
    std::atomic<bool> busy{false};
    CStationVavo* current = nullptr;
    std::pair<std::uint32_t, std::uint32_t> button{0, 0};
    // Set after button, so that a thread seeing it sees the button.
    std::atomic<bool> buttonTurned{false};
};

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_pLinkView = &view;
        doc.AddView(&hints);
        doc.m_linkInstrument.Port.PortName = pty.Near();
        doc.m_linkInstrument.FormatFichier = 2;
        app.currentDoc = &doc;
    }
    void TearDown() override {
        doc.StopAllLinks();
        CKestDoc::SetLineDispatcher({});
    }
    // The link empties the port when its reception starts: a line sent before that is lost, and a loaded
    // machine starts the thread late.
    static bool ReceptionStarted(CRecepThreadInfo& link) {
        return kst::test::PumpUntil([&] { return link.hContinuStartEvent->IsSet(); }, 30s);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    RecordingWindow window;
    HintRecorder hints;
    FakeView view;
    PtyPair pty;
    CKestDoc doc;
};

TEST_F(LinksTest, TheMainLinkPostsItsSixMessagesAndTellsTheRibbon) {
    InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    CRecepThreadInfo& link = doc.m_linkInstrument;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    EXPECT_TRUE(link.m_bRunning);
    EXPECT_EQ(app.buttonTexts[6183], "&Déconnexion instrument…");
    EXPECT_EQ(app.ribbonRebuilds, std::vector<int>{1});

    // sent
    {
        std::lock_guard lock(link.SendLock);
        link.PendingSendText = "AB";
    }
    link.hSendTextEvent->Set();
    EXPECT_TRUE(window.WaitFor(0x403, 30s, 2));
    EXPECT_TRUE(instrument.WaitReceived(2, 30s));

    // information: an observation the view takes
    CKestDoc::SetLineDispatcher(
        [](CKestDoc&, const std::string& text, CStationVavo&, CVisee& v, CRecepThreadInfo&) {
            v.m_dAz = text == "P1" ? 12.5 : 0;
            return 2;
        });
    instrument.Send("P1\r\n");
    EXPECT_TRUE(window.WaitFor(0x401, 30s, 12));
    CVisee taken;
    link.CopyVisee(taken);
    EXPECT_EQ(taken.m_dAz, 12.5);

    // received, then overflow: a family whose lines the view reads itself,
    // five messages left unread
    link.FormatFichier = 19;
    for (int i = 0; i < 7; ++i) {
        instrument.Send("G" + std::to_string(i) + "\r\n");
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_TRUE(window.WaitFor(0x402, 30s));
    // The flood is told once the view has caught up: it reads, a line comes.
    std::string read;
    for (auto deadline = std::chrono::steady_clock::now() + 30s;
         read.find("G6") == std::string::npos && std::chrono::steady_clock::now() < deadline;) {
        std::string text;
        link.GetRecepText(text, true);
        if (text.empty()) std::this_thread::sleep_for(10ms);
        read += text;
    }
    EXPECT_NE(read.find("G6"), std::string::npos) << read;
    instrument.Send("G7\r\n");
    EXPECT_TRUE(window.WaitFor(0x406, 30s));

    // state and send error: the line hangs up under the link
    pty.Break();
    EXPECT_TRUE(window.WaitFor(0x408, 30s, 1));
    {
        std::lock_guard lock(link.SendLock);
        link.PendingSendText = "CD";
    }
    link.hSendTextEvent->Set();
    EXPECT_TRUE(window.WaitFor(0x409, 30s));
    // A failing line is told once, not every second.
    std::this_thread::sleep_for(1200ms);
    int states = 0;
    for (const auto& p : window.Posts())
        states += p.message == 0x408;
    EXPECT_EQ(states, 1);

    doc.DisconnectInstrument();
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_FALSE(link.m_bRunning);
    EXPECT_FALSE(link.Port.IsOpen());
    EXPECT_EQ(app.buttonTexts[6183], "&Connexion appareil...");
    EXPECT_EQ(hints.hints.back(), 34);
}

TEST_F(LinksTest, StoppingTheMainLinkStopsTheAntennaAndTwoReceiversAreRefused) {
    PtyPair antennaPty;
    ASSERT_TRUE(antennaPty.Ready());
    CRecepThreadInfo& antenna = doc.m_linkGpsAntenne;
    antenna.Port.PortName = antennaPty.Near();

    antenna.FormatFichier = 2;
    doc.ConnectGpsAntenna();
    EXPECT_FALSE(doc.m_pThreadGpsAntenne);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(),
              "Vous devez sélectionner un pilote d'une antenne GNSS pour la localisation");

    antenna.FormatFichier = 10;
    doc.m_linkInstrument.FormatFichier = 10;
    doc.ConnectGpsAntenna(); // even with the main link stopped
    EXPECT_FALSE(doc.m_pThreadGpsAntenne);
    EXPECT_EQ(app.messages.back(), "Vous ne pouvez pas sélectionner deux connexions à des antennes GNSS, la "
                                   "première doit être une station totale");

    doc.m_linkInstrument.FormatFichier = 2;
    doc.ConnectInstrument();
    doc.ConnectGpsAntenna();
    ASSERT_TRUE(doc.m_pThreadGpsAntenne);
    EXPECT_EQ(antenna.hNotifyWnd, window.Handle());
    EXPECT_EQ(antenna.MsgIds[0], 0x417u);
    EXPECT_EQ(antenna.MsgIds[4], 0x417u);
    EXPECT_EQ(antenna.MsgIds[5], 0x418u);
    EXPECT_EQ(app.buttonTexts[32943], "Arrêt Localisation...");

    doc.DisconnectInstrument();
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_FALSE(doc.m_pThreadGpsAntenne);
    EXPECT_FALSE(antenna.Port.IsOpen());
    EXPECT_EQ(app.buttonTexts[32943], "Localisation GPS...");
}

TEST_F(LinksTest, TheDistanceMeterRunsItsByteLoopAndItsOwnIds) {
    InstrumentEmulator meter(pty.Far());
    doc.m_linkDisto.Port.PortName = pty.Near();
    doc.m_linkDisto.Port.Dcb.EofChar = '\n';
    doc.m_linkDisto.CMDEofChar = '\n';
    doc.m_linkInstrument.Port.PortName.clear();
    doc.ConnectDisto();
    ASSERT_TRUE(doc.m_pThreadDisto);
    EXPECT_EQ(app.buttonTexts[6772], "&Arrêt Distancemètre...");
    EXPECT_EQ(doc.m_linkDisto.MsgIds[5], 0u);
    std::this_thread::sleep_for(200ms); // the loop purges the line as it starts
    meter.Send("D 12.345\r\n");
    EXPECT_TRUE(window.WaitFor(0x40A, 30s));
    std::string text;
    doc.m_linkDisto.GetRecepText(text, true);
    EXPECT_NE(text.find("12.345"), std::string::npos);
    doc.DisconnectDisto();
    EXPECT_FALSE(doc.m_pThreadDisto);
    EXPECT_EQ(app.buttonTexts[6772], "&Liaison Distancemètre...");
}

TEST_F(LinksTest, TheDistanceMetersLineIsInPlaceBeforeItsWindowIsTold) {
    InstrumentEmulator meter(pty.Far());
    doc.m_linkDisto.Port.PortName = pty.Near();
    doc.m_linkDisto.Port.Dcb.EofChar = '\n';
    doc.m_linkDisto.CMDEofChar = '\n';
    doc.m_linkInstrument.Port.PortName.clear();
    // Looked at as the message is posted: the line must be there already.
    std::string atPost;
    window.onPost = [&](std::uint32_t message, std::uintptr_t) {
        if (message == kDistoReadingMessage) doc.m_linkDisto.GetRecepText(atPost, false);
    };
    doc.ConnectDisto();
    ASSERT_TRUE(doc.m_pThreadDisto);
    std::this_thread::sleep_for(200ms); // the loop purges the line as it starts
    meter.Send("31..00+00012345 22..00+00000500\r\n");
    EXPECT_TRUE(window.WaitFor(kDistoReadingMessage, 30s));
    window.onPost = {};
    EXPECT_NE(atPost.find("31..00+00012345 22..00+00000500"), std::string::npos);
    // The window's handler reads it on the interface thread.
    CDistoNotify notify(doc.m_linkDisto, doc.m_pDistoLibrary.get());
    ASSERT_TRUE(notify.ReadDistoMeasure(doc.m_distoReading, 0, 0));
    doc.DisconnectDisto();
    EXPECT_NEAR(doc.m_distoReading.Distance, 12.345, 1e-9);
    EXPECT_TRUE(doc.m_distoReading.HasInclination);
}

TEST_F(LinksTest, AStuckThreadDoesNotHangTheStopAndKeepsItsLineUntilItEnds) {
    InstrumentEmulator instrument(pty.Far());
    std::atomic<bool> release{false};
    // Stuck on the link's own thread, whatever loop the interface thread runs.
    SetObservationReceiver([&](CRecepThreadInfo&) {
        while (!release)
            std::this_thread::sleep_for(10ms);
        return false;
    });
    doc.ConnectInstrument();
    ASSERT_TRUE(ReceptionStarted(doc.m_linkInstrument));
    instrument.Send("STUCK\r\n");
    std::this_thread::sleep_for(200ms);
    const auto start = std::chrono::steady_clock::now();
    doc.DisconnectInstrument();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 7s);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    ASSERT_FALSE(app.status.empty());
    EXPECT_NE(app.status.back().find("ne s'est pas arrêtée"), std::string::npos);
    // The line stays open under the thread, and a new start is refused.
    EXPECT_TRUE(doc.m_linkInstrument.Port.IsOpen());
    doc.ConnectInstrument();
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_EQ(app.messages.back(), "La liaison précédente ne s'est pas encore arrêtée");
    release = true;
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         doc.m_linkInstrument.Port.IsOpen() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(doc.m_linkInstrument.Port.IsOpen());
    SetObservationReceiver({});
}

TEST_F(LinksTest, NoWaitStillStopsTheThreadAndClosesTheLineAfterIt) {
    InstrumentEmulator instrument(pty.Far());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    doc.DisconnectInstrument(true);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         doc.m_linkInstrument.Port.IsOpen() && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(doc.m_linkInstrument.Port.IsOpen());
    // The thread has ended: the link starts again.
    std::this_thread::sleep_for(50ms);
    doc.ConnectInstrument();
    EXPECT_TRUE(doc.m_pThreadInstrument);
}

TEST_F(LinksTest, AReceivedStationIsFiledAtItsPointOrAtTheDefaultPlace) {
    InstrumentEmulator instrument(pty.Far());
    auto point = std::make_unique<CVisee>();
    point->m_strPoint = "S1";
    point->m_dXpt = 10;
    point->m_dYpt = 20;
    point->m_dZpt = 30;
    doc.m_arrVisees.Add(std::move(point));
    std::atomic<int> seen{0};
    CKestDoc::SetLineDispatcher(
        [&](CKestDoc&, const std::string& text, CStationVavo& s, CVisee&, CRecepThreadInfo&) {
            s.m_strNumSt = text == "NONAME" ? "" : text;
            ++seen;
            return 1;
        });
    doc.ConnectInstrument();
    ASSERT_TRUE(ReceptionStarted(doc.m_linkInstrument));
    // Lines that arrive before the link has read the previous one are read together, as one text: each line
    // waits for the previous one to be read.
    int sent = 0;
    for (const char* line : {"NONAME\r\n", "S1\r\n", "S2\r\n"}) {
        instrument.Send(line);
        ASSERT_TRUE(kst::test::PumpUntil([&] { return seen > sent; }, 30s));
        ++sent;
    }
    // The last station is made the view's current one after it is filed.
    kst::test::PumpUntil(
        [&] { return doc.m_arrStations.GetCount() >= 2 && view.current && view.current == doc.FindStationByName("S2"); },
        30s);
    ASSERT_EQ(doc.m_arrStations.GetCount(), 2);
    const CStationVavo* s1 = doc.FindStationByName("S1");
    const CStationVavo* s2 = doc.FindStationByName("S2");
    ASSERT_TRUE(s1 && s2);
    EXPECT_EQ(s1->m_dXst, 10);
    EXPECT_EQ(s1->m_dYst, 20);
    EXPECT_EQ(s1->m_dZst, 30);
    EXPECT_EQ(s2->m_dXst, 1000.0);
    EXPECT_EQ(s2->m_dYst, 5000.0);
    EXPECT_EQ(s2->m_dZst, 100.0);
    EXPECT_EQ(view.current, s2);
    const auto statuses = host.Statuses();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "popup: Réception d'une station sans nom: ignorée"),
              statuses.end());
}

TEST_F(LinksTest, ElevenPositionsWhileTheViewIsBusyTurnTheMeasureButton) {
    InstrumentEmulator instrument(pty.Far());
    doc.m_linkInstrument.FormatFichier = 10;
    std::atomic<int> seen{0};
    CKestDoc::SetLineDispatcher(
        [&](CKestDoc&, const std::string&, CStationVavo&, CVisee&, CRecepThreadInfo&) {
            ++seen;
            return 2;
        });
    view.busy = true;
    doc.ConnectInstrument();
    ASSERT_TRUE(ReceptionStarted(doc.m_linkInstrument));
    // Each position waits until the previous one was read: lines that arrive together are read as one text.
    for (int i = 0; i < 11; ++i) {
        instrument.Send("$GPGGA," + std::to_string(i) + "\r\n");
        ASSERT_TRUE(kst::test::PumpUntil([&] { return seen > i; }, 30s));
    }
    // The button turns after the eleventh line was decoded: wait for the turn itself.
    EXPECT_TRUE(kst::test::PumpUntil([&] { return seen >= 11 && view.buttonTurned; }, 30s));
    EXPECT_EQ(seen, 11);
    EXPECT_TRUE(doc.m_linkInstrument.ContinuActive);
    EXPECT_EQ(view.button, std::make_pair(6517u, 2268u));
}

} // namespace
