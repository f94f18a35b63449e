// The main link through the data collector's pipes, against a stub of the
// data collector: the opening exchange and its errors, the closing exchange,
// the window requests and the status messages.
#include "document/CKestDoc.h"
#include "instruments/CTsmLink.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/DataCollectorStub.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

using kst::test::DataCollectorStub;

// The part of a command before its block check.
std::string Body(const std::string& command) {
    // A command without a '*' comes back whole, because find then gives npos and substr takes
    // everything. With one, "A,B*00\r\n" gives "A,B": the block check and the line end both go, so
    // callers that care about the line end must look at the full command.
    return command.substr(0, command.find('*'));
}

// Tells only that the command was sent at least once; neither its place nor a repeat is noticed.
// Tests about order compare the whole list instead.
bool Has(const std::vector<std::string>& commands, const std::string& body) {
    return std::any_of(commands.begin(), commands.end(),
                       [&](const std::string& c) { return Body(c) == body; });
}

// Every command answered as accepted; the project query tells of an open one.
std::string Accepting(const std::string& command) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The comma after
    // the 6 belongs to the prefix, which keeps a longer number beginning with 6 from matching.
    if (command.rfind("$PKVX,CMD,PRJ,Morrune,6,", 0) == 0)
        return "$PKVX,MSG,STA,TSM,1,0*00\r\n$PKVX,MSG,STA,TSM,6,[Site]*00\r\n";
    return "$PKVX,MSG,STA,TSM,1,0*00\r\n";
}

// Each test gets its own runtime folder and a document set up for the pipe port. A test that
// connects must first have its stub ready, and may change settings or the stub's answers only
// before ConnectInstrument, since the opening exchange runs inside that call.
class TsmLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned. A variable that was not set leaves the optional empty, and TearDown then
        // unsets it rather than leaving it defined but empty.
        if (old) m_savedRuntime = old;
        ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        // Must be set before connecting: the first command of the opening carries this handle,
        // written in hexadecimal.
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_linkInstrument.Port.PortName = "TSMPIPE";
        doc.m_linkInstrument.FormatFichier = 12;
        app.currentDoc = &doc;
    }
    void TearDown() override {
        // The links are stopped before the environment changes and before any member is destroyed,
        // so no link thread is still running while the fixture is taken down.
        doc.StopAllLinks();
        if (m_savedRuntime)
            ::setenv("XDG_RUNTIME_DIR", m_savedRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Members are destroyed in reverse order, so the document declared last goes first, while the
    // application, window and host it works with still exist, and the runtime folder goes last.
    // Keep this order when adding members.
    kst::test::TempDir runtime;
    std::optional<std::string> m_savedRuntime;
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    FakeAppServices app;
    CKestDoc doc;
};

TEST_F(TsmLinkTest, TheOpeningExchangeConfiguresTheDataCollectorInOrderAndTheClosingEndsIt) {
    DataCollectorStub tsm(Accepting);
    ASSERT_TRUE(tsm.Ready());
    doc.ConnectInstrument();
    // The check for an empty list guards back(), which must not be called when the connection
    // failed without a message.
    ASSERT_TRUE(doc.m_pThreadInstrument) << (app.messages.empty() ? "" : app.messages.back());
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();

    // Compared as a whole further down, so a missing, extra or displaced command fails the test.
    // The handle is the one value known only at run time.
    const std::vector<std::string> expected = {
        "$PKVX,CMD,PRJ,Morrune,5," + platform::text::Format("%x", static_cast<unsigned>(window.Handle())),
        "$PKVX,CMD,APP,Morrune,MAINEX,0",
        "$PKVX,CMD,APP,Morrune,WNDIN,1",
        "$PKVX,CMD,PRJ,Morrune,6,,,",
        "$PKVX,CMD,MSG,Morrune,GGA,1",
        "$PKVX,CMD,MSG,Morrune,GSV,0",
        "$PKVX,CMD,MSG,Morrune,GST,1",
        "$PKVX,CMD,MSG,Morrune,TAC,1",
        "$PKVX,CMD,MSG,Morrune,TRK,1",
        "$PKVX,CMD,MSG,Morrune,GNS,0",
        "$PKVX,CMD,MSG,Morrune,STA,1",
        "$PKVX,CMD,MSG,Morrune,GRD,0"};
    std::vector<std::string> bodies;
    for (const std::string& c : tsm.Commands()) {
        bodies.push_back(Body(c));
        // Checked on the full command because Body has already cut the line end off.
        EXPECT_EQ(c.substr(c.size() - 2), "\r\n") << c;
    }
    EXPECT_EQ(bodies, expected);
    EXPECT_EQ(doc.m_linkInstrument.NotifyByMessage, 1);

    // Running: what the data collector says goes to the view.
    tsm.Say("$PKVX,MSG,STA,TSM,24,1a2b*00");
    // The message comes from the link at its own pace, so the test waits for it instead of looking
    // once.
    EXPECT_TRUE(window.WaitFor(0x402, 30s));

    doc.DisconnectInstrument();
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_FALSE(doc.m_linkInstrument.Tsm.IsOpen());
    const auto all = tsm.Commands();
    // An assertion rather than an expectation, because the indexes below rely on it: 12 opening
    // commands and 2 closing ones make 14, and the closing pair sits at 12 and 13.
    ASSERT_EQ(all.size(), expected.size() + 2);
    // The project command precedes the END of the application, and both name TSM in the fourth
    // field where the opening commands name Morrune.
    EXPECT_EQ(Body(all[expected.size()]), "$PKVX,CMD,PRJ,TSM,13,,");
    EXPECT_EQ(Body(all[expected.size() + 1]), "$PKVX,CMD,APP,TSM,END,,");
}

TEST_F(TsmLinkTest, GridCoordinatesAskForGrdInsteadOfGgaAndGstAndANewProjectIsOpened) {
    WriteKeyString(".\\Initialisation\\TSM\\AcquisitionCoordonneesGPS", "1");
    DataCollectorStub tsm([](const std::string& command) -> std::string {
        // Unlike Accepting, this answer names no open project, so the link goes on to commands 1
        // and 3. The answer to 3 carries the project name and the opening succeeds; the error test
        // below gives the same answer to 1 but another one to 3, and ends with error 4.
        if (command.rfind("$PKVX,CMD,PRJ,Morrune,6,", 0) == 0) return "$PKVX,MSG,STA,TSM,1,0*00";
        if (command.rfind("$PKVX,CMD,PRJ,Morrune,1,", 0) == 0) return "$PKVX,MSG,STA,TSM,2,0*00";
        if (command.rfind("$PKVX,CMD,PRJ,Morrune,3,", 0) == 0) return "$PKVX,MSG,STA,TSM,3,QUORVANE*00";
        return Accepting(command);
    });
    ASSERT_TRUE(tsm.Ready());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    const auto commands = tsm.Commands();
    EXPECT_TRUE(Has(commands, "$PKVX,CMD,PRJ,Morrune,1,QUORVANE,,"));
    EXPECT_TRUE(Has(commands, "$PKVX,CMD,PRJ,Morrune,3,Trimble_Survey_Manager,QUORVANE"));
    for (const char* asked : {"GGA,0", "GST,0", "GRD,1"})
        EXPECT_TRUE(Has(commands, std::string("$PKVX,CMD,MSG,Morrune,") + asked)) << asked;
    // The opposite requests must be absent too, otherwise a link that sent both GGA,1 and GGA,0
    // would pass the loop above.
    for (const char* not_asked : {"GGA,1", "GST,1", "GRD,0"})
        EXPECT_FALSE(Has(commands, std::string("$PKVX,CMD,MSG,Morrune,") + not_asked)) << not_asked;
}

TEST_F(TsmLinkTest, ErrorsOfTheOpeningStopTheLink) {
    struct Case {
        const char* silentAt; // the command left without answer
        const char* answer5;  // the answer to the project creation, when asked
        int error;
    };
    const Case cases[] = {
        {"$PKVX,CMD,APP,Morrune,MAINEX", nullptr, 15},
        {nullptr, "$PKVX,MSG,STA,TSM,2,0*00", 4},
    };
    // The same document serves both cases, so a failed opening must leave it able to connect
    // again. The stub lives for one pass and is gone before the next one starts.
    for (const Case& c : cases) {
        app.messages.clear();
        DataCollectorStub tsm([&](const std::string& command) -> std::string {
            // An empty answer stands for silence, which is how the first case reaches error 15.
            if (c.silentAt && command.rfind(c.silentAt, 0) == 0) return "";
            if (c.answer5 && command.rfind("$PKVX,CMD,PRJ,Morrune,6,", 0) == 0)
                return "$PKVX,MSG,STA,TSM,1,0*00";
            if (c.answer5 && command.rfind("$PKVX,CMD,PRJ,Morrune,1,", 0) == 0) return c.answer5;
            if (c.answer5 && command.rfind("$PKVX,CMD,PRJ,Morrune,3,", 0) == 0)
                return "$PKVX,MSG,STA,TSM,5,0*00";
            return Accepting(command);
        });
        ASSERT_TRUE(tsm.Ready());
        doc.ConnectInstrument();
        EXPECT_FALSE(doc.m_pThreadInstrument) << c.error;
        EXPECT_FALSE(doc.m_linkInstrument.Tsm.IsOpen());
        ASSERT_FALSE(app.messages.empty());
        EXPECT_EQ(app.messages.back(), "Impossible d'initialiser TSM: erreur " + std::to_string(c.error));
        // Here two messages are expected: the advice to open a project by hand comes first, the
        // general failure with its number last. That is why the list is cleared for each case.
        if (c.error == 4) {
            EXPECT_EQ(
                app.messages.front(),
                "Impossible d'ouvrir le projet TSM, vous devez lancer TSM manuellement et ouvrir un projet");
        }
    }
}

TEST_F(TsmLinkTest, NoDataCollectorToStartSaysSo) {
    // The program folder is pointed at the empty runtime folder and no stub is running, so there
    // is neither a data collector to reach nor one to start.
    WriteKeyString("Software\\Trimble\\Trimble Survey Manager\\Directories\\Program",
                   runtime.Path().string());
    doc.ConnectInstrument();
    EXPECT_FALSE(doc.m_pThreadInstrument);
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible de lancer TSM: vérifiez le chemin de recherche de TSM dans les "
                               "préférences ou lancez TSM manuellement");
}

TEST_F(TsmLinkTest, WindowRequestsAndStatusMessages) {
    DataCollectorStub tsm(Accepting);
    ASSERT_TRUE(tsm.Ready());
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // The opening has already sent its commands, so the indexes below count from here.
    const std::size_t before = tsm.Commands().size();
    link.Tsm.ToggleGpsStatus(link);
    auto commands = tsm.Commands();
    ASSERT_EQ(commands.size(), before + 2);
    EXPECT_EQ(Body(commands[before]), "$PKVX,CMD,APP,Morrune,GPS_STATUS,1,,");
    EXPECT_EQ(Body(commands[before + 1]), "$PKVX,CMD,PRJ,Morrune,14,1");

    // Zero means the sentence is not a status message and was not dealt with; the status messages
    // below return 1.
    EXPECT_EQ(link.Tsm.HandleStatusMessage(link, "$GPGGA,1"), 0);
    // The field for the window handle is empty, which leaves the stored handle at 0. The next
    // message gives 1a2b, read as hexadecimal: 0x1a2b, not a decimal number.
    EXPECT_EQ(link.Tsm.HandleStatusMessage(link, "$PKVX,MSG,STA,TSM,23,*00"), 1);
    EXPECT_EQ(link.Tsm.GpsStatusWnd, 0u);
    EXPECT_EQ(link.Tsm.HandleStatusMessage(link, "$PKVX,MSG,STA,TSM,24,1a2b*00"), 1);
    EXPECT_EQ(link.Tsm.TacStatusWnd, 0x1a2bu);
    EXPECT_EQ(link.Tsm.HandleStatusMessage(link, "$PKVX,MSG,STA,TSM,20,0*00"), 1);
    commands = tsm.Commands();
    // Counted after all the messages above, so it shows that together they caused exactly two
    // commands, the TAC counterparts of the GPS pair.
    ASSERT_EQ(commands.size(), before + 4);
    EXPECT_EQ(Body(commands[before + 2]), "$PKVX,CMD,APP,Morrune,TAC_STATUS,1,,");
    EXPECT_EQ(Body(commands[before + 3]), "$PKVX,CMD,PRJ,Morrune,15,1");

    // A silent data collector is told every 2 s, the link going on.
    EXPECT_TRUE(window.WaitFor(0x408, 30s, 2));
    EXPECT_TRUE(doc.m_pThreadInstrument);
}

} // namespace
