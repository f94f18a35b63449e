// The prism search window by brand: what reaches the instrument over a
// serial line, what is stored, and the centring click armed.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/LinkKinds.h"
#include "platform/system/Event.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// These tests read the paths back with a default of 0, which differs from each value they expect
// to find stored.
constexpr const char* kHorizontal = ".\\Initialisation\\PlageDeRecherche\\Horizontal";
constexpr const char* kVertical = ".\\Initialisation\\PlageDeRecherche\\Vertical";
constexpr const char* kCentre = ".\\Initialisation\\PlageDeRecherche\\DzCentre";

// Members are destroyed in reverse order, so the document, declared after the folders, goes before
// them. `link` is a reference into `doc` and so must follow it.
class SearchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.currentDoc = &doc;
        // The command under test is enabled by a non-empty command 105; the last test clears it
        // and finds 6515 disabled.
        link.Command(105) = "1";
        work.selectTool = [this](int tool, int mode) { tools.push_back({tool, mode}); };
    }
    // Runs before the members are destroyed, so the links stop while the pseudo-terminal, the
    // window and the document still exist.
    void TearDown() override { doc.StopAllLinks(); }
    // The main link's thread on the near end of a pseudo-terminal pair.
    void Connect(std::uint16_t family) {
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        instrument = std::make_unique<kst::test::InstrumentEmulator>(pty.Far());
        ASSERT_TRUE(instrument->IsOpen());
        // The window, view, port and family are set before ConnectInstrument, so the link starts
        // with them in place.
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_pLinkView = &work;
        link.Port.PortName = pty.Near();
        link.FormatFichier = family;
        doc.ConnectInstrument();
        ASSERT_TRUE(doc.m_pThreadInstrument);
        // Set again after connecting, so that 6515 is enabled whatever the connection did to the
        // link's commands.
        link.Command(105) = "1";
    }
    // Returns everything received since the emulator was opened, not just `count` bytes, so a test
    // that sends several times must cut off the earlier part. A timeout is recorded as a failure,
    // and what did arrive is still returned for comparison.
    std::string Received(std::size_t count) {
        EXPECT_TRUE(instrument->WaitReceived(count, 30s));
        return instrument->Received();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
    CRecepThreadInfo& link = doc.m_linkInstrument;
    kst::test::PtyPair pty;
    std::unique_ptr<kst::test::InstrumentEmulator> instrument;
    std::vector<std::pair<int, int>> tools;
};

TEST_F(SearchWindowTest, TopconSendsTheWindowWithItsBlockCheck) {
    Connect(links::kFamilyTopcon);
    struct Case {
        int horizontal, vertical;
        // The vertical opening comes first, then the horizontal, four digits each: 5 gives 0005
        // and 10 gives 0010. 12345 goes out as its last four digits, 2345, while the settings keep
        // the full 12345.
        std::string body;
    } cases[] = {{10, 5, "ZC400050010g0"}, {12345, 5, "ZC400052345g0"}};
    // Counts the bytes of the earlier cases, because the emulator's buffer accumulates.
    std::size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CFieldWork::SearchWindow shown;
        work.searchWindowDialog = [&](CFieldWork::SearchWindow& w) {
            shown = w;
            w.horizontal = c.horizontal, w.vertical = c.vertical;
            return true;
        };
        work.OnInstrumentCommand(6515);
        // The defaults first, then the stored window (the same here).
        EXPECT_EQ(shown.horizontal, 10);
        EXPECT_EQ(shown.vertical, 5);
        // The block check is the template language's for the family.
        const std::string expected = c.body + ComputeBCC(c.body, links::kFamilyTopcon) + "\x03\r\n";
        const std::string sent = Received(at + expected.size()).substr(at);
        EXPECT_EQ(sent, expected);
        at += sent.size();
        EXPECT_EQ(settings::ReadSectionLong(kHorizontal, 0), c.horizontal);
        EXPECT_EQ(settings::ReadSectionLong(kVertical, 0), 5);
    }
    // A zero opening sends nothing.
    work.searchWindowDialog = [](CFieldWork::SearchWindow& w) {
        // The dialog is still accepted here; the zero alone stops the sending.
        w.horizontal = 0;
        return true;
    };
    work.OnInstrumentCommand(6515);
    // One byte beyond those already counted would make the wait succeed.
    EXPECT_FALSE(instrument->WaitReceived(at + 1, 300ms));
}

TEST_F(SearchWindowTest, SokkiaPowerSearchSendsTheRcWindow) {
    Connect(links::kFamilySokkia);
    link.Command(104) = "DEFAUT";
    CFieldWork::SearchWindow shown;
    work.searchWindowDialog = [&](CFieldWork::SearchWindow& w) {
        shown = w;
        // The openings are left as offered, so the 80 and 50 in the expected text are this
        // family's defaults, where the Topcon case offers 10 and 5.
        w.mode = "POWERSEARCH";
        return true;
    };
    work.OnInstrumentCommand(6515);
    EXPECT_EQ(shown.horizontal, 80);
    EXPECT_EQ(shown.vertical, 50);
    EXPECT_EQ(shown.mode, "DEFAUT");
    const std::string expected = "*/PA 2,1,80,50\r\n";
    EXPECT_EQ(Received(expected.size()), expected);
    EXPECT_EQ(link.Command(104), "POWERSEARCH");
    // Accepting the dialog stores even an unedited window: without a stored value this read would
    // give 0.
    EXPECT_EQ(settings::ReadSectionLong(kHorizontal, 0), 80);
}

TEST_F(SearchWindowTest, LeicaOnlyStoresTheWindowAndTheMode) {
    Connect(links::kFamilyLeica);
    work.searchWindowDialog = [](CFieldWork::SearchWindow& w) {
        w.horizontal = 120, w.vertical = 60, w.mode = "POWERSEARCH360";
        return true;
    };
    work.OnInstrumentCommand(6515);
    EXPECT_EQ(settings::ReadSectionLong(kHorizontal, 0), 120);
    EXPECT_EQ(settings::ReadSectionLong(kVertical, 0), 60);
    EXPECT_EQ(link.Command(104), "POWERSEARCH360");
    // The link is really connected, so the silence comes from the command and not from a closed
    // line.
    EXPECT_FALSE(instrument->WaitReceived(1, 300ms));
}

TEST_F(SearchWindowTest, GeotronicsArmsTheCentringClickEvenWhenCancelled) {
    // No Connect here: the family alone selects the behaviour, and the test needs no instrument.
    link.FormatFichier = links::kFamilyGeotronics;
    work.searchWindowDialog = [](CFieldWork::SearchWindow& w) {
        EXPECT_EQ(w.centre, 100);
        // An edit made before cancelling, which must not reach the settings; the key's absence is
        // checked below.
        w.horizontal = 50;
        return false;
    };
    work.OnInstrumentCommand(6515);
    // The dialog returned false, yet tool 102 in mode 4 was selected once.
    EXPECT_EQ(tools, (std::vector<std::pair<int, int>>{{102, 4}}));
    EXPECT_EQ(work.m_strCommandPrompt, "Cliquez à l'écran pour centrer la plage de recherche");
    EXPECT_FALSE(KeyValueExists(kHorizontal));
    work.searchWindowDialog = [](CFieldWork::SearchWindow& w) {
        w.horizontal = 50, w.centre = 90;
        return true;
    };
    work.OnInstrumentCommand(6515);
    EXPECT_EQ(tools.size(), 2u);
    EXPECT_EQ(settings::ReadSectionLong(kHorizontal, 0), 50);
    EXPECT_EQ(settings::ReadSectionLong(kCentre, 0), 90);
}

TEST_F(SearchWindowTest, TheSensorLibraryLinkIsSignalledAndAMissingCommandGreys) {
    link.FormatFichier = links::kFamilyTrimbleSdk;
    platform::Event signalled(true, false);
    link.hCommandEvent = &signalled;
    bool shown = false;
    work.searchWindowDialog = [&](CFieldWork::SearchWindow&) { return shown = true; };
    work.OnInstrumentCommand(6515);
    EXPECT_EQ(link.RequestedAction, 105);
    // A zero wait succeeds only if the event was set before OnInstrumentCommand returned.
    EXPECT_TRUE(signalled.Wait(0ms));
    // The event is a local of this test, so the link must drop its pointer before the test ends.
    link.hCommandEvent = nullptr;
    EXPECT_FALSE(shown);
    link.FormatFichier = links::kFamilyLeica;
    link.Command(105).clear();
    EXPECT_FALSE(work.IsInstrumentCommandEnabled(6515));
    // Calling the command directly shows that the handler itself declines, not just the enabled
    // state.
    work.OnInstrumentCommand(6515);
    EXPECT_FALSE(shown);
}

} // namespace
