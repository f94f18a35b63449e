// "Appareil TRIMBLE" off screen: its settings buttons reach the link's
// window only while the data collector's pipes are open.
#include "fieldwork/ui/CParametreTSMDialog.h"

#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/system/WindowPost.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/DataCollectorStub.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/SensorPostLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <sys/socket.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Members are destroyed in reverse order, so link, declared last, goes first, while the window log
// whose handle it holds still exists. Keep that order when adding members.
class TsmParametersDialogTest : public ::testing::Test {
protected:
    // Keeps the wParam of the kWmCommand posts in the order they arrived and drops other messages,
    // so a test can compare the whole list at once.
    std::vector<std::uintptr_t> Commands() const {
        std::vector<std::uintptr_t> commands;
        for (const auto& p : posts.Posts())
            if (p.message == platform::kWmCommand) commands.push_back(p.wParam);
        return commands;
    }
    void PressAll(CParametreTSMDialog& d) {
        for (int id : {CParametreTSMDialog::kStationTotaleId, CParametreTSMDialog::kGpsId,
                       CParametreTSMDialog::kSenseursId, CParametreTSMDialog::kParametresCapteursId,
                       CParametreTSMDialog::kParametresTsmId})
            d.Press(id);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::SensorPostLog posts;
    CRecepThreadInfo link;
};

TEST_F(TsmParametersDialogTest, WithoutTheDataCollectorsPipesTheButtonsDoNothing) {
    // The link has a window to post to, so an empty log below comes from the closed pipes and not
    // from a missing receiver.
    link.hNotifyWnd = posts.Handle();
    CParametreTSMDialog d(link);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle().toStdString(), "Appareil TRIMBLE");
    PressAll(d);
    // Lets queued events run before the log is read; a command still waiting in the queue would
    // otherwise go unnoticed.
    QApplication::processEvents();
    EXPECT_TRUE(Commands().empty());
    EXPECT_LT(d.Result(), 0);
}

TEST_F(TsmParametersDialogTest, TheSettingsButtonsSendTheirCommandsToTheLinksWindow) {
    // The first index picks the pair, 0 for messages and 1 for commands. The second picks the end:
    // 0 goes to the link, 1 stays with the test.
    int fds[2][2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds[0]), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds[1]), 0);
    // This end of each pair stands for the data collector's pipes; the link
    // closes them.
    link.Tsm.hMsgPipe = fds[0][0];
    link.Tsm.hCmdPipe = fds[1][0];
    link.hNotifyWnd = posts.Handle();
    CParametreTSMDialog d(link);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/tsm-parameters-712.png"));
    d.Press(CParametreTSMDialog::kParametresCapteursId);
    d.Press(CParametreTSMDialog::kParametresTsmId);
    // The posts arrive through the event loop, so the test pumps until two are there or 30 seconds
    // pass. The comparison with the full list then checks their order too.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return Commands().size() >= 2; }, 30s));
    EXPECT_EQ(Commands(), (std::vector<std::uintptr_t>{CParametreTSMDialog::kCmdParametresCapteurs,
                                                       CParametreTSMDialog::kCmdParametresTsm}));
    // The panel stays open for the next window.
    EXPECT_LT(d.Result(), 0);
    // Only the test's own ends are closed here. Closing the link's ends as well would close the
    // same descriptors twice.
    close(fds[0][1]);
    close(fds[1][1]);
}

// The window buttons against the data collector's stub on a running link:
// each asks the data collector for its window, in the order pressed.
TEST_F(TsmParametersDialogTest, TheWindowButtonsAskTheDataCollectorForItsWindows) {
    // The link and the stub meet under XDG_RUNTIME_DIR, so a directory of the test's own keeps
    // them away from a running session.
    kst::test::TempDir runtime;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string because the pointer from getenv may no longer hold the old value after
    // setenv. An empty optional records that the variable was not set, which is restored with
    // unsetenv.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    {
        // The inner block ends the dialog, stub, document and window before the variable is put
        // back.
        kst::test::RecordingWindow window;
        FakeAppServices app;
        CKestDoc doc;
        doc.m_hLinkNotifyWnd = window.Handle();
        doc.m_linkInstrument.Port.PortName = "TSMPIPE";
        doc.m_linkInstrument.FormatFichier = 12;
        app.currentDoc = &doc;
        // Every command accepted; the project query tells of an open one.
        kst::test::DataCollectorStub tsm([](const std::string& command) -> std::string {
            // rfind with position 0 matches only at the start of the command. The project query
            // gets two messages in one reply, the acceptance and then the open site's name; other
            // commands get the acceptance alone.
            if (command.rfind("$PKVX,CMD,PRJ,Morrune,6,", 0) == 0)
                return "$PKVX,MSG,STA,TSM,1,0*00\r\n$PKVX,MSG,STA,TSM,6,[Site]*00\r\n";
            return "$PKVX,MSG,STA,TSM,1,0*00\r\n";
        });
        // The stub has to be ready before ConnectInstrument, which opens the pipes to it.
        ASSERT_TRUE(tsm.Ready());
        doc.ConnectInstrument();
        ASSERT_TRUE(doc.m_pThreadInstrument);
        ASSERT_TRUE(doc.m_linkInstrument.Tsm.IsOpen());
        // Connecting already sends commands of its own, so the count taken here marks where those
        // of the buttons begin.
        const std::size_t before = tsm.Commands().size();
        CParametreTSMDialog d(doc.m_linkInstrument);
        ASSERT_TRUE(d.Create());
        d.Press(CParametreTSMDialog::kStationTotaleId);
        d.Press(CParametreTSMDialog::kGpsId);
        d.Press(CParametreTSMDialog::kSenseursId);
        // Three buttons with two commands each make six.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return tsm.Commands().size() >= before + 6; }, 30s));
        std::vector<std::string> bodies;
        for (std::size_t i = before; i < tsm.Commands().size(); ++i) {
            const std::string c = tsm.Commands()[i];
            // Cuts the command at its asterisk, so the ending is not compared. Without an
            // asterisk, find gives npos and the whole text is kept.
            bodies.push_back(c.substr(0, c.find('*')));
        }
        // Each button sends a pair: an APP command naming the window, then a PRJ command with that
        // window's number, such as TAC_STATUS followed by 15.
        EXPECT_EQ(bodies, (std::vector<std::string>{
                              "$PKVX,CMD,APP,Morrune,TAC_STATUS,1,,", "$PKVX,CMD,PRJ,Morrune,15,1",
                              "$PKVX,CMD,APP,Morrune,GPS_STATUS,1,,", "$PKVX,CMD,PRJ,Morrune,14,1",
                              "$PKVX,CMD,APP,Morrune,TB_DEV,1,,", "$PKVX,CMD,PRJ,Morrune,22,1"}));
        EXPECT_LT(d.Result(), 0);
        // The link is stopped while the stub and the document it works with are still alive.
        doc.StopAllLinks();
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
