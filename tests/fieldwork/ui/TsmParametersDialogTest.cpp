// "Appareil TRIMBLE" off screen: its settings buttons reach the link's
// window only while the data collector's pipes are open.
#include "fieldwork/ui/CParametreTSMDialog.h"

#include "instruments/CRecepThreadInfo.h"
#include "platform/gui/Commands.h"
#include "platform/system/WindowPost.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/instruments/SensorPostLog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include <sys/socket.h>

namespace {

using namespace std::chrono_literals;

class TsmParametersDialogTest : public ::testing::Test {
protected:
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
    link.hNotifyWnd = posts.Handle();
    CParametreTSMDialog d(link);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle().toStdString(), "Appareil TRIMBLE");
    PressAll(d);
    QApplication::processEvents();
    EXPECT_TRUE(Commands().empty());
    EXPECT_LT(d.Result(), 0);
}

TEST_F(TsmParametersDialogTest, TheSettingsButtonsSendTheirCommandsToTheLinksWindow) {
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
    ASSERT_TRUE(kst::test::PumpUntil([&] { return Commands().size() >= 2; }, 30s));
    EXPECT_EQ(Commands(), (std::vector<std::uintptr_t>{CParametreTSMDialog::kCmdParametresCapteurs,
                                                       CParametreTSMDialog::kCmdParametresTsm}));
    // The panel stays open for the next window.
    EXPECT_LT(d.Result(), 0);
    close(fds[0][1]);
    close(fds[1][1]);
}

} // namespace
