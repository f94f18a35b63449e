// The dialogs of a GNSS receiver's tools, opened off screen as a user would,
// against receiver emulators on a pseudo-terminal pair and a stand-in nmcli;
// each leaves a screenshot in the build folder.
#include "instruments/ui/ReceiverDialogs.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/HiTargetRecords.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkTrace.h"
#include "instruments/WebInterface.h"
#include "instruments/XLinkView.h"
#include "instruments/ui/InstrumentFieldDialogs.h"
#include "platform/gui/Controls.h"
#include "platform/system/WindowPost.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/FakeLinkView.h"
#include "tests/common/FakePrograms.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace std::chrono_literals;
using kst::test::InstrumentEmulator;
using Words = std::vector<std::string>;

// No separator goes between the texts, so a search in the result can also match across the end of
// one report and the start of the next.
std::string Joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& t : texts)
        all += t;
    return all;
}

using CursorView = kst::test::CursorLinkView;

// Gives null when the control is of another type than T. The callers use the result at once, so
// the type has to match the template's control.
template <class T> T* Item(GModalDialog& d, int id) {
    return qobject_cast<T*>(d.GetDlgItem(id));
}

// The dialog is shown and the pending events are run first, so that layout and painting are done
// before the grab. A failed save fails the test but does not stop it.
void Screenshot(GModalDialog& d, const char* name) {
    d.show();
    QApplication::processEvents();
    EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name + ".png"));
}

// The recording manager's opening and list: its functions read and written,
// and an empty list.
std::string ManagerAnswer(const std::string& in) {
    // The explicit length of 6 keeps the two zero bytes; built from the bare literal, the string
    // would end at the first of them and match any "$$IK" frame.
    if (in.find(std::string("$$IK\0\0", 6)) != std::string::npos)
        return BuildHiTargetFrame("IK", std::string(34, ' '));
    // 0x22 is 34, the size of the block handed out just above: this is that block coming back,
    // acknowledged with an empty payload.
    if (in.find(std::string("$$IK\x22\0", 6)) != std::string::npos) return BuildHiTargetFrame("IK", {});
    if (in.find("$$FM") != std::string::npos) return BuildHiTargetFrame("FM", {});
    return {};
}

// Each test runs with two sides: the link thread in RunDriver, and the test's own thread, which
// presses buttons and pumps events. The emulator at the far end of the pair answers through
// answer, and both kinds of message box answer through reply. A test changes these two to steer
// the next exchange.
class ReceiverDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here skips the test body, but TearDown still runs, so TearDown must cope
        // with a fixture that is only half set up.
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // Ties the name COM7 to the near end of the pair. It has to be stored before Port.Open
        // below, which knows the port by that name only.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        link.CreateEvents(0x7FFF, false);
        link.Port.PortName = "COM7";
        link.pCadView = &view;
        link.hNotifyWnd = window.Handle();
        link.FormatFichier = 10;
        link.FluxProtocol = 22;
        // The callback looks at answer on each call, so a test may set it after SetUp. While it is
        // empty the receiver stays silent.
        receiver = std::make_unique<InstrumentEmulator>(
            pty.Far(), [this](const std::string& in) { return answer ? answer(in) : std::string(); });
        ASSERT_TRUE(receiver->IsOpen());
        ASSERT_TRUE(link.Port.Open(false, &link));
        link.m_bRunning = true;
        driver = std::thread([this] { link.RunDriver(); });
        // The tests use the driver object straight away, so SetUp waits until the link thread has
        // published it.
        ASSERT_TRUE(kst::test::PumpUntil([&] { return link.pAppareil.load() != nullptr; }, 30s));
        // Yes/no questions put through the host get reply, the others get OK. These texts are
        // found in host.Messages(), not in boxes.
        host.answer = [this](unsigned int style, const std::string&) {
            return (style & kMbYesNo) ? reply.load() : kIdOk;
        };
        // Message boxes of this second kind leave their text in boxes and get reply whatever their
        // buttons are.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return reply.load();
        });
        InstallReceiverDialogs();
    }
    void TearDown() override {
        // The responders hold references to locals of the test body, which are gone by now. They
        // are cleared first, while the link thread may still be running.
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        SetInstrumentDialogs({});
        // The thread does not exist if SetUp stopped early. If it does, it must be joined:
        // destroying a joinable std::thread ends the program.
        if (driver.joinable()) {
            link.hStopEvent->Set();
            driver.join();
            link.m_bRunning = false;
        }
        // Closed only after the join, when RunDriver can no longer be using the port.
        link.CloseTransport();
        link.pCadView = nullptr;
        SetLinkTrace(false);
    }
    CAppareil& Driver() { return link.m_appareil; }
    // Returns only what the receiver got since the previous call: with 40 bytes received and
    // m_seen at 30, the last 10. The pause lets bytes on their way arrive. Calling it and dropping
    // the result discards earlier traffic, so that the next call shows one button's frames alone.
    std::string Sent() {
        std::this_thread::sleep_for(100ms);
        const std::string all = receiver->Received();
        std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }
    // Runs a dialog with what the user does in it; dialogs it opens in turn
    // go to nested.
    int Run(GModalDialog& dialog, const std::function<void(GModalDialog&)>& act,
            std::function<void(GModalDialog&)> nested = {}) {
        // The responder refers to act and dialog without copying them and stays installed after
        // Run returns. Another responder has to be set before any later dialog is opened.
        GModalDialog::SetResponder([&, nested](GModalDialog& d) {
            // A result of 0 or more means the dialog is already closed. Returning it here keeps
            // the user's actions from being played twice.
            if (d.Result() >= 0) return d.Result();
            if (&d == &dialog)
                act(d);
            else if (nested)
                nested(d);
            return d.Result();
        });
        return dialog.Run();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    kst::test::PtyPair pty;
    CursorView view;
    // Declared after the window, the pair and the view it is connected to, so it is destroyed
    // before them. In the same way answer outlives receiver, whose callback reads it.
    CRecepThreadInfo link;
    std::function<std::string(const std::string&)> answer;
    std::unique_ptr<InstrumentEmulator> receiver;
    std::thread driver;
    std::atomic<int> reply{kIdYes};
    std::vector<std::string> boxes;
    std::size_t m_seen = 0;
};

TEST_F(ReceiverDialogsTest, TheToolboxCalibratesAndGivesTheReceptionBackOnClosing) {
    // Result code of the calibration answer: 0 gives the success message, 1 the failure message.
    // It is atomic because the emulator's callback reads it while the dialog's responder changes
    // it.
    std::atomic<char> code{0};
    answer = [&](const std::string& in) {
        return in.find("$$KB") != std::string::npos ? BuildHiTargetFrame("KB", std::string(1, code.load()))
                                                    : std::string();
    };
    link.FluxProtocol = 23;
    link.Command(159) = "DEFAUT";
    // The radio initialisation opens the toolbox from the link thread; the
    // calibrations run from it there.
    bool ran = false;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        Screenshot(d, "hitarget-toolbox");
        EXPECT_EQ(d.windowTitle().toStdString(), "Boîte à outils HiTarget");
        d.Press(CDialogHiTargetToolbox::kBubbleId);
        code = 1;
        d.Press(CDialogHiTargetToolbox::kCompassId);
        // The deviation calibration asks first. Refused, it leaves its question as the fifth
        // message and sends no frame.
        reply = kIdNo;
        d.Press(CDialogHiTargetToolbox::kDeviationId);
        ran = true;
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    link.RequestedAction = 159;
    link.hMeasureEvent->Set();
    ASSERT_TRUE(kst::test::PumpUntil([&] { return ran && link.CurrentAction == 0; }, 30s));
    const Words messages = host.Messages();
    // Two messages for each calibration that ran and one for the refused question. The count is
    // asserted because the indexes below rely on it.
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1], "Bulle calibrée avec succés");
    EXPECT_EQ(messages[3], "Échec de la procédure");
    EXPECT_NE(messages[4].find("incliner le récepteur de 15°"), std::string::npos);
    const std::string mode = BuildHiTargetFrame("MH", std::string(1, '\x01'));
    // Each calibration is an "MH" frame followed by its own "KB" frame. Full equality also proves
    // that the refused one sent nothing.
    EXPECT_EQ(Sent(),
              mode + BuildHiTargetFrame("KB", "\x02\x02") + mode + BuildHiTargetFrame("KB", "\x03\x02"));
    // The cursor is shown and removed once for each of the two calibrations that ran.
    EXPECT_EQ(view.shown, 2);
    EXPECT_EQ(view.removed, 2);
    EXPECT_TRUE(window.WaitFor(platform::kWmCommand, 30s, CDialogHiTargetToolbox::kCmdReception));

    // OK gives it back as well.
    const std::size_t posted = window.Posts().size();
    CDialogHiTargetToolbox dialog(Driver());
    EXPECT_EQ(Run(dialog, [](GModalDialog& d) { d.Press(platform::kIdOk); }), platform::kIdOk);
    ASSERT_TRUE(kst::test::PumpUntil([&] { return window.Posts().size() > posted; }, 30s));
    EXPECT_EQ(window.Posts().back().wParam, CDialogHiTargetToolbox::kCmdReception);

    // Shown for a driver object from the interface thread, it tells how it closed.
    for (const int press : {platform::kIdOk, platform::kIdCancel}) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() < 0) d.Press(press);
            return d.Result();
        });
        EXPECT_EQ(ShowHiTargetToolbox(Driver()), press == platform::kIdOk);
    }
}

TEST_F(ReceiverDialogsTest, TheRecordingManagerStartsARecordingAndFormatsTheCard) {
    std::atomic<char> formatCode{0};
    answer = [&](const std::string& in) -> std::string {
        // An "FJ" with an empty payload is the settings query. The answer 0x01 0x0F is period 1
        // and mask 15, proposed to the user as "1/15".
        if (in.find(std::string("$$FJ\0\0", 6)) != std::string::npos)
            return BuildHiTargetFrame("FJ", "\x01\x0F");
        // This answer is a bare code byte and a line end, not a frame. The count constructor is
        // needed because a literal "\0" would give an empty string.
        if (in.find("$$FC") != std::string::npos) return std::string(1, '\0') + "\r\n";
        if (in.find("$$FD") != std::string::npos) return std::string(1, formatCode.load()) + "\r\n";
        return ManagerAnswer(in);
    };
    link.Command(304) = "DEFAUT";
    std::string proposed;
    auto request = [&](bool confirm) {
        // confirm is copied because the outer call has returned by the time the dialog opens;
        // proposed is shared with the checks in the test.
        return [&proposed, confirm](GModalDialog& d) {
            using R = CDialogHiTargetEnregistrerPosition;
            proposed = platform::ControlText(d.GetDlgItem(R::kPeriodId)).toStdString() + "/" +
                       platform::ControlText(d.GetDlgItem(R::kMaskId)).toStdString();
            if (!confirm) {
                d.Press(platform::kIdCancel);
                return;
            }
            // Widens the field so that all ten characters of the name get through it. The cut to
            // eight, POINT123, is then checked in the "FC" frame.
            Item<QLineEdit>(d, R::kNameId)->setMaxLength(32);
            Item<QLineEdit>(d, R::kNameId)->setText("POINT12345");
            Item<QLineEdit>(d, R::kPeriodId)->setText("30");
            Item<QLineEdit>(d, R::kMaskId)->setText("10");
            Item<QLineEdit>(d, R::kHeightId)->setText("1500");
            d.Press(platform::kIdOk);
        };
    };
    CHiTargetFileRecordDialog dialog(Driver());
    Run(
        dialog,
        [&](GModalDialog& d) {
            Screenshot(d, "hitarget-files-manager");
            // Drops the traffic of the opening, so that what follows belongs to the button.
            Sent();
            d.Press(CHiTargetFileRecordDialog::kRecordId);
            const std::string sent = Sent();
            EXPECT_EQ(proposed, "1/15");
            // Query, settings, start: 30 and 10 become 0x1E 0x0A, and the height 1500 follows the
            // name as 0x05 0xDC, high byte first (5 × 256 + 220).
            const std::string frames = BuildHiTargetFrame("FJ", {}) + BuildHiTargetFrame("FJ", "\x1E\x0A") +
                                       BuildHiTargetFrame("FC", "POINT123\x05\xDC");
            EXPECT_EQ(sent.substr(0, frames.size()), frames);
            // Then the list is asked for again.
            EXPECT_NE(sent.find("$$FM", frames.size()), std::string::npos);
            EXPECT_NE(Joined(host.Reports())
                          .find("Lancement de l'enregistrement du fichier POINT123 période 30 masque "
                                "d'élévation 10 hauteur du centre de phase 1500 mm"),
                      std::string::npos);
        },
        request(true));
    // Cancelled request: only the settings query, and the list refreshed.
    CHiTargetFileRecordDialog again(Driver());
    Run(
        again,
        [&](GModalDialog& d) {
            Sent();
            d.Press(CHiTargetFileRecordDialog::kRecordId);
            const std::string sent = Sent();
            EXPECT_EQ(sent.rfind(BuildHiTargetFrame("FJ", {}), 0), 0u) << sent;
            EXPECT_EQ(sent.find("$$FC"), std::string::npos);
            // The settings frame carries two payload bytes, hence the 0x02 after "FJ". Its absence
            // shows that cancelling changed nothing in the receiver.
            EXPECT_EQ(sent.find(std::string("$$FJ\x02", 5)), std::string::npos);
            EXPECT_NE(sent.find("$$FM"), std::string::npos);

            // Formatting: No sends nothing but the refresh; Yes the "FD" 00 00.
            reply = kIdNo;
            d.Press(CHiTargetFileRecordDialog::kFormatId);
            EXPECT_EQ(boxes.back(), "Êtes-vous sûr de vouloir formater la carte mémoire?");
            EXPECT_EQ(Sent().find("$$FD"), std::string::npos);
            reply = kIdYes;
            d.Press(CHiTargetFileRecordDialog::kFormatId);
            EXPECT_EQ(Sent().rfind(BuildHiTargetFrame("FD", std::string("\0\0", 2)), 0), 0u);
            // With code 1 the receiver refuses: the host shows the reason and a message box
            // reports the failure.
            formatCode = 1;
            d.Press(CHiTargetFileRecordDialog::kFormatId);
            EXPECT_EQ(boxes.back(), "Impossible de supprimer le fichier sélectionné");
            EXPECT_EQ(host.Messages().back(), "Mode non statique");
            d.Press(platform::kIdOk);
        },
        request(false));
    // Three confirmations, one for each press of the format button, and one failure box. Starting
    // a recording adds none.
    EXPECT_EQ(boxes.size(), 4u);
}

TEST_F(ReceiverDialogsTest, Action304OpensTheManagerFromTheLinkThread) {
    answer = ManagerAnswer;
    link.Command(304) = "DEFAUT";
    std::atomic<int> opened{0};
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        // Counts only the manager itself; another dialog would be closed with OK without being
        // counted.
        if (d.TemplateId() == static_cast<int>(CHiTargetFileRecordDialog::kTemplateId)) ++opened;
        d.Press(platform::kIdOk);
        return d.Result();
    });
    // The action is stored before the event is set, so that the thread finds it when it wakes.
    link.RequestedAction = 304;
    link.hMeasureEvent->Set();
    // Waiting for CurrentAction to return to 0 keeps the second request from overlapping the
    // first.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return opened == 1 && link.CurrentAction == 0; }, 30s));
    // A driver's own text opens nothing.
    link.Command(304) = "$$XX";
    link.RequestedAction = 304;
    link.hMeasureEvent->Set();
    // The condition is never true, so this just pumps events for 500 ms, time enough for an
    // unwanted dialog to show up in the count.
    kst::test::PumpUntil([&] { return false; }, 500ms);
    EXPECT_EQ(opened, 1);
}

// A Stonex receiver answering its "GET," and "SET," keys from a table.
std::function<std::string(const std::string&)> StonexAnswers(std::map<std::string, std::string> replies) {
    // The table is copied into the callback, which outlives this call. "GET,NETWORK.ERRORCODE" is
    // answered with "GET,NETWORK.ERRORCODE,OK,3*5A"; a key that is not in the table gets silence.
    return [replies](const std::string& in) -> std::string {
        const std::string key = in.substr(0, in.find("\r\n"));
        const auto it = replies.find(key);
        return it == replies.end() ? std::string() : key + "," + it->second + "*5A\r\n";
    };
}

TEST_F(ReceiverDialogsTest, TheStonexPagesListWhatTheReceiverAnswers) {
    link.FormatFichier = 20;
    link.FluxProtocol = 18;
    // The missing keys count as much as those present: a page stops at its first unanswered query,
    // so adding an entry can lengthen a list checked below.
    std::map<std::string, std::string> replies{
        {"GET,DEVICE.STATUS", "OK,418"},
        {"GET,DEVICE.SYS_MODE", "OK,ROVER"},
        {"GET,DEVICE.CUR_DATALINK", "OK,RADIO"},
        {"GET,DEVICE.AVAILABLE_DATALINK", "OK,RADIO|NETWORK"},
        {"GET,DEVICE.POWER_LEVEL", "OK,87"},
        {"GET,DEVICE.INFO.SERIAL", "OK,S9II-0042"},
        {"GET,DEVICE.INFO.MODEL", "OK,S900"},
        {"GET,NETWORK.STATUS", "OK,418"},
        {"GET,NETWORK.SIGNAL_LEVEL", "OK,418"},
        {"GET,NETWORK.ERRORCODE", "OK,3"},
        {"GET,NETWORK.MODE", "OK,GPRS"},
        {"GET,NETWORK.APN", "OK,internet"},
        {"GET,NETWORK.APNUSER", "OK,"},
        {"GET,NETWORK.GPRS_NETTYPE", "OK,4G"},
        {"GET,NETWORK.ADDR", "OK,caster.example"},
        {"GET,NETWORK.PORT", "OK,2101"},
        {"GET,NETWORK.MOUNTPOINT", "OK,RTCM3"},
        {"GET,NETWORK.MOUNTPOINTUSERPASS", "OK,user:secret"},
        {"GET,NETWORK.INFO.MODEL", "OK,EC25"},
        {"GET,NETWORK.INFO.FIRMWARE_VER", "OK,1.2"},
        {"GET,NETWORK.INFO.IMEI", "OK,3569"},
        {"SET,RADIO.RESET", "ERR,311"},
        {"GET,RADIO.FREQ_UPPER_LIMIT", "OK,470"},
        {"SET,DEVICE.SELF_CHECK", "OK"},
    };
    answer = StonexAnswers(replies);
    // The last checks read the reports, where the queries have to appear for the search for the
    // password to mean anything.
    SetLinkTrace(true);
    CParametreGPSSTONEXDialog dialog(Driver());
    Run(dialog, [&](GModalDialog& d) {
        auto& s = static_cast<CParametreGPSSTONEXDialog&>(d);
        EXPECT_EQ(d.windowTitle().toStdString(), "Paramétrage GNSS");
        EXPECT_TRUE(s.Lines().empty());
        // The eighth query of the DEVICE page gets no answer: seven lines.
        d.Press(CParametreGPSSTONEXDialog::kDeviceId);
        const Words device = s.Lines();
        ASSERT_EQ(device.size(), 7u);
        EXPECT_EQ(device[0], "État:             CONNECTÉ");
        EXPECT_EQ(device[6], "Modèle:           S900");

        d.Press(CParametreGPSSTONEXDialog::kNetworkId);
        const Words network = s.Lines();
        // One line for each "GET,NETWORK" entry, including the APN user, whose value is empty.
        ASSERT_EQ(network.size(), 14u);
        EXPECT_EQ(network[0], "État: CONNECTÉ");
        // The same 418 reads as a state on the line before and stays a number here: the
        // translation depends on the key, not on the value.
        EXPECT_EQ(network[1], "Niveau signal: 418");
        EXPECT_EQ(network[2], "Code erreur: Commande non prise en charge sur ce chemin.");
        EXPECT_EQ(network[10], "Identifiant Mot de passe: ***********");
        Screenshot(d, "stonex-settings");

        // A refused radio reset shows the code's text, then the RADIO page
        // (one line: the second query gets no answer).
        Sent();
        d.Press(CParametreGPSSTONEXDialog::kResetRadioId);
        EXPECT_EQ(host.Messages().back(), "Fréquence hors limites");
        EXPECT_EQ(s.Lines(), Words{"Limite fréquence haute: 470"});
        // A command without an answer leaves the list as it was.
        d.Press(CParametreGPSSTONEXDialog::kDisconnectId);
        EXPECT_EQ(s.Lines(), Words{"Limite fréquence haute: 470"});

        // Empties the record of sent bytes, since the check after the refusal expects exactly
        // nothing.
        Sent();
        reply = kIdNo;
        d.Press(CParametreGPSSTONEXDialog::kSelfTestId);
        EXPECT_NE(boxes.back().find("tests internes du GPS"), std::string::npos);
        EXPECT_EQ(Sent(), "");
        reply = kIdYes;
        d.Press(CParametreGPSSTONEXDialog::kSelfTestId);
        EXPECT_EQ(Sent(), "SET,DEVICE.SELF_CHECK\r\n");
        d.Press(platform::kIdOk);
    });
    const std::string report = Joined(host.Reports());
    // Finding the query proves that the exchange was traced. Only then does the absence of the
    // password on the next line tell something.
    EXPECT_NE(report.find("GET,NETWORK.MOUNTPOINTUSERPASS"), std::string::npos);
    EXPECT_EQ(report.find("secret"), std::string::npos) << report;
}

TEST_F(ReceiverDialogsTest, TheWebInterfaceOffersTheNetworksInRange) {
    kst::test::FakeNmcli nmcli;
    nmcli.Write("devices", "wlan0:wifi\n");
    nmcli.Write("networks-wlan0", "no:Bureau\nno:Recepteur-42\n");
    // Same networks as the list above, but with Recepteur-42 marked as the joined one.
    nmcli.Write("networks-wlan0.joined", "no:Bureau\nyes:Recepteur-42\n");
    // Takes the browser's place: it writes its first argument, without a line end, to a file next
    // to itself, so the address can be compared exactly.
    nmcli.Add("xdg-open", "printf '%s' \"$1\" > \"$(dirname \"$0\")/opened\"\n");
    link.CMDWebInterface = "Ancien|192.168.10.5";
    link.PilotFileName = "Stonex.sta";
    int runs = 0;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        ++runs;
        EXPECT_EQ(d.windowTitle().toStdString(), "Web Interface");
        auto* combo = Item<QComboBox>(d, CWebInterfaceDialog::kAccessPointId);
        EXPECT_EQ(combo->count(), 2);
        // The access point of the driver file is out of range: none chosen.
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CWebInterfaceDialog::kAddressId)).toStdString(),
                  "192.168.10.5");
        Screenshot(d, "web-interface");
        // OK without an access point must leave the dialog open: the result stays at -1 and one
        // message box is recorded. The same dialog is then filled in and accepted.
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        EXPECT_EQ(boxes, Words{"Vous devez sélectionner le point d'accès WiFi de votre récepteur"});
        combo->setCurrentIndex(1);
        Item<QLineEdit>(d, CWebInterfaceDialog::kAddressId)->setText("192.168.10.1");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    OpenReceiverWebInterface(Driver());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(link.CMDWebInterface, "Recepteur-42|192.168.10.1");
    // The opener writes its file in its own time, so the test waits for the content before
    // comparing it.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return !nmcli.Read("opened").empty(); }, 30s));
    EXPECT_EQ(nmcli.Read("opened"), "http://192.168.10.1/");

    // Proposed again, selected this time.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        // The choice saved by the first run is in range, so this time it is selected from the
        // start.
        EXPECT_EQ(Item<QComboBox>(d, CWebInterfaceDialog::kAccessPointId)->currentText().toStdString(),
                  "Recepteur-42");
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    OpenReceiverWebInterface(Driver());
}

} // namespace
