// A gas detector emulated on a pseudo-terminal pair, end to end: the
// detection link connects, the main frame's pane starts and polls it, a
// measure it takes comes back through the field work's handler and is
// listed and drawn, and the pane goes with the link.
#include "document/CKestDoc.h"
#include "fielddata/GasFrames.h"
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "fielddata/ui/CGraphCtrl.h"
#include "fieldwork/CFieldWork.h"
#include "frame/CMainFrame.h"
#include "instruments/LinkKinds.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using namespace std::chrono_literals;

std::string Reply(int code, std::initializer_list<int> params) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(params.size() + 1));
    std::string body = std::string("02") + hex;
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(code));
    body += hex;
    for (int p : params) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(p));
        body += hex;
    }
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    std::snprintf(hex, sizeof hex, "%02X", 255 - sum % 256);
    return "{" + body + hex + "}\r\n";
}

// The detector: answers each request as the device does; a measure request
// is answered later by the measure itself.
struct GasDetector {
    std::atomic<int> gain{20};
    std::string Answer(const std::string& received) {
        std::string out;
        fielddata::SplitGasFrames(received, [&](const fielddata::XGasReply& r) {
            switch (r.code) {
            case 19:
                out += Reply(20, {0x21});
                break;
            case 11:
                out += Reply(12, {75});
                break;
            case 4:
                out += Reply(5, {3});
                break;
            case 7:
                out += Reply(8, {gain});
                break;
            case 9:
                out += Reply(10, {0, 0});
                break;
            case 13:
                out += Reply(15, {42, 64, 15});
                break;
            case 16:
            case 17:
                out += Reply(r.code, {}); // the echo
                break;
            default:
                break;
            }
        });
        return out;
    }
};

TEST(GasTrackerLink, TheDetectorIsPolledAndItsMeasuresListedAndDrawn) {
    kst::test::EnsureApplication();
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return 6; });
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    CKestDoc doc;
    app.currentDoc = &doc;
    CMainFrame frame;
    ASSERT_TRUE(frame.LoadFrame());
    CDialogBarGasTracker* bar = frame.GasTrackerBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(CDialogBarGasTracker::Current(), bar);

    GasDetector device;
    kst::test::InstrumentEmulator emulator(pty.Far(),
                                           [&device](const std::string& r) { return device.Answer(r); });
    CFieldWork work(doc);
    work.onGasTrackerData = [](const std::string& text) {
        if (CDialogBarGasTracker* pane = CDialogBarGasTracker::Current()) pane->OnDataReceived(text);
    };
    doc.m_hLinkNotifyWnd = window.Handle();
    CRecepThreadInfo& link = doc.m_linkDetecteur;
    link.Port.PortName = pty.Near();
    link.FormatFichier = links::kFamilyGasTracker;
    link.CMDEofChar = '\n';
    link.Port.Dcb.EofChar = '\n';
    frame.resize(1400, 1200);
    frame.show();
    doc.ConnectDetecteur();
    ASSERT_TRUE(doc.m_pThreadDetecteur);
    EXPECT_TRUE(frame.GasTrackerPane()->isVisibleTo(&frame));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Docked, it takes its dialog's height as far as the frame has room,
    // not a sliver among the other panes (about 70 pixels otherwise).
    EXPECT_GE(bar->height(), bar->DefaultSize().height() / 2) << bar->height();
    EXPECT_TRUE(bar->Tracker().m_bStarted);
    EXPECT_TRUE(bar->IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    EXPECT_EQ(bar->Tracker().m_strVersion, "Version: 2.1");
    EXPECT_EQ(bar->Tracker().m_strBattery, "Bat: 75%");
    EXPECT_EQ(bar->Tracker().m_nGain, 20);

    // "&MESURE": the measure comes back as the link's data.
    bar->OnMesure();
    for (int i = 0; i < 2 && bar->Tracker().m_measures.empty(); ++i) {
        ASSERT_TRUE(window.WaitFor(0x410, 30s));
        work.OnLinkMessage(0x410, 0, 0);
    }
    ASSERT_EQ(bar->Tracker().m_measures.size(), 1u);
    EXPECT_EQ(bar->Tracker().m_measures[0].value, 42);
    EXPECT_EQ(bar->Graph()->GetBarCount(), 1);
    EXPECT_EQ(bar->GetMeasuresText(), "GAIN=20 CO=42% S/B=64% SAT=15%");

    // The gain up asks the gain back; the bars follow it.
    device.gain = 40;
    bar->OnGain(true);
    EXPECT_EQ(bar->Tracker().m_nGain, 40);
    EXPECT_EQ(bar->Graph()->GetBar(0).value, 84);

    // The pane's picture, floated at its dialog's size.
    bar->Float();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QImage picture = bar->grab().toImage();
    EXPECT_GE(picture.height(), bar->DefaultSize().height() / 2);
    EXPECT_TRUE(picture.save(QString::fromStdString(
        (std::filesystem::path(testing::TempDir()) / "gastracker-link-pane.png").string())));

    doc.DisconnectDetecteur();
    EXPECT_FALSE(frame.GasTrackerPane()->isVisibleTo(&frame));
    EXPECT_FALSE(bar->IsTimerActive(CDialogBarGasTracker::kTimerStatus));
    EXPECT_FALSE(bar->IsTimerActive(CDialogBarGasTracker::kTimerBattery));
    doc.StopAllLinks();
    SetXMessageBoxResponder({});
}

} // namespace
