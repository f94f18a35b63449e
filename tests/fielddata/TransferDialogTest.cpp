// "Transfert carnet..." against an instrument emulator on a socat pty pair:
// the lines go out paced by the instrument's replies, byte for byte.
#include "fielddata/TransferLines.h"
#include "fielddata/ui/CTransfertCarnetDialog.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "fielddata/ui/LinkSideDialogs.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fielddata/FieldBookTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using kst::test::PumpUntil;

// Answers each line the instrument receives whole (up to its CR LF) with
// the next reply of the script.
class ScriptedReplies {
public:
    explicit ScriptedReplies(std::deque<std::string> replies) : m_replies(std::move(replies)) {}
    // Chunks can end anywhere, so an unfinished line waits in m_pending for the next call. A chunk
    // holding two whole lines yields two replies in one string. Once the script is used up, lines
    // are still consumed but get no answer.
    std::string operator()(const std::string& chunk) {
        std::lock_guard lock(m_mutex);
        m_pending += chunk;
        std::string out;
        for (std::size_t end; (end = m_pending.find("\r\n")) != std::string::npos;) {
            m_pending.erase(0, end + 2);
            if (!m_replies.empty()) {
                out += m_replies.front();
                m_replies.pop_front();
            }
        }
        return out;
    }

private:
    // The mutex makes the object impossible to copy, which is why the tests hand the emulator a
    // lambda referring to it. The object must therefore outlive the emulator.
    std::mutex m_mutex;
    std::string m_pending;
    std::deque<std::string> m_replies;
};

// Sets up driver files, a port name leading to the pseudo-terminal, and a document with two
// points, so that a test only chooses a driver and plays the instrument.
class TransferDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A process may have only one application object, so it is made by the first test that
        // needs it and kept for the rest. QApplication keeps a reference to argc and uses argv
        // later, hence the statics.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name};
            new QApplication(argc, argv);
        }
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        // A stream does not create folders: without this the driver files below would silently not
        // be written.
        std::filesystem::create_directories(GetPilotePath());
        // A TOPCON paced by ACK and NAK (transfer mode 1; the link cuts its
        // messages at a NAK as at an ACK), a numbered-word
        // instrument that answers "*" first (mode 3), a Leica.
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Topcon.sta")
            << "0 3\r\n2 10\r\n6 1\r\n11 21\r\n";
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Geotronics.sta") << "0 0\r\n2 10\r\n6 3\r\n";
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Leica.sta") << "0 2\r\n2 10\r\n6 0\r\n";
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        app.currentDoc = &doc;
        app.answer = 6;
        // Points 12 and 13, at X 1000.5 and 1001.5. Other tests rely on this order, the second
        // being point 13.
        for (int i = 0; i < 2; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = std::to_string(12 + i);
            v->m_dXpt = 1000.5 + i;
            v->m_dYpt = 2000.25;
            v->m_dZpt = -3.1;
            doc.AddVisee(v, -1);
        }
    }
    void TearDown() override {
        SetLinkSettingsDialog({});
        // The dialog goes before the links are stopped and before the document it works on is
        // destroyed.
        if (QPointer<CTransfertCarnetDialog> open = OpenTransfertCarnet(doc)) delete open.data();
        doc.StopAllLinks();
    }
    // The settings are stored first because TransfertCarnet takes none as an argument. The result
    // is null if no dialog was opened, so callers must check it.
    QPointer<CTransfertCarnetDialog> Open(const std::string& driver) {
        CRecepThreadInfo settings;
        settings.Port.PortName = "COM7";
        settings.PilotFileName = driver;
        WriteKeyCOMM("Carnet", settings);
        QPointer<CTransfertCarnetDialog> dialog = TransfertCarnet(doc, nullptr);
        if (dialog) {
            // With the stations left out, the lines sent are exactly those built from Points().
            qobject_cast<QCheckBox*>(dialog->GetDlgItem(CTransfertCarnetDialog::kStationsId))
                ->setChecked(false);
            // Leaves the link time to start: its driver routine empties the line first, and a
            // reply arriving before that would be lost.
            std::this_thread::sleep_for(200ms);
        }
        return dialog;
    }
    bool Told(const std::string& text) const { return kst::test::Told(app, text); }
    // Keeps the document's order, on which the byte for byte comparisons depend.
    std::vector<XTransferPoint> Points() const {
        std::vector<XTransferPoint> points;
        for (const CVisee* v : doc.m_arrVisees.Items())
            points.push_back({v->m_strPoint, v->m_dXpt, v->m_dYpt, v->m_dZpt});
        return points;
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    CKestDoc doc;
};

TEST_F(TransferDialogTest, AckAndNakPaceTheTopconBlocks) {
    const std::string ack(1, 6), nak(1, 21);
    // Five replies for four lines: the NAK refuses the third, which must go out again before the
    // fourth.
    ScriptedReplies replies({ack, ack, nak, ack, ack});
    kst::test::InstrumentEmulator instrument(pty.Far(), [&](const std::string& c) { return replies(c); });
    ASSERT_TRUE(instrument.IsOpen());
    QPointer<CTransfertCarnetDialog> dialog = Open("Topcon.sta");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(TransfertCarnet(doc, nullptr), nullptr); // one at a time
    ASSERT_TRUE(doc.m_pThreadInstrument);
    dialog->OnCommand(platform::kIdOk, nullptr);
    EXPECT_TRUE(
        Told("Voulez-vous transmettre les coordonnées des points et stations sélectionnés à l'appareil?"));
    const std::vector<std::string> lines = BuildTopconBlocks(Points());
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_TRUE(PumpUntil([&] { return Told("Fin du transfert"); }, 30s));
    // The third line, lines[2], appears twice because of the NAK.
    const std::string sent = lines[0] + lines[1] + lines[2] + lines[2] + lines[3];
    EXPECT_TRUE(instrument.WaitReceived(sent.size(), 30s));
    EXPECT_EQ(instrument.Received(), sent);
    // OK can be pressed again once the transfer has ended.
    EXPECT_TRUE(dialog->GetDlgItem(platform::kIdOk)->isEnabled());
}

TEST_F(TransferDialogTest, InstrumentsThatAcknowledgeEachLineInTheSendPacedModesGetEveryLine) {
    // TOPCON plain lines (mode 5) and NIKON lines (mode 0): the link's send
    // notification and the instrument's ACK both come for every line.
    std::ofstream(std::filesystem::path(GetPilotePath()) / "TopconPlain.sta")
        << "0 3\r\n2 10\r\n6 5\r\n11 21\r\n";
    std::ofstream(std::filesystem::path(GetPilotePath()) / "Nikon.sta") << "0 7\r\n2 10\r\n6 0\r\n11 21\r\n";
    // Ten more points make twelve. The plain TOPCON format then has 13 lines, one of them an end
    // line, and NIKON 14 with two.
    for (int i = 0; i < 10; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = "P" + std::to_string(100 + i);
        v->m_dXpt = 650000.125 + 17 * i;
        v->m_dYpt = 6860000.5 - 3 * i;
        v->m_dZpt = 41.25 + i;
        doc.AddVisee(v, -1);
    }
    for (const char* driver : {"TopconPlain.sta", "Nikon.sta"}) {
        const bool nikon = driver == std::string("Nikon.sta");
        const std::vector<std::string> lines =
            nikon ? BuildNikonLines(Points()) : BuildTopconPlainLines(Points());
        // A line a point, and the end lines of the format.
        ASSERT_EQ(lines.size(), nikon ? 14u : 13u) << driver;
        // One ACK for each line. If ACK and send notification both moved the transfer on, lines
        // would be skipped or sent early, which the comparison below would show.
        ScriptedReplies replies(std::deque<std::string>(lines.size(), std::string(1, 6)));
        kst::test::InstrumentEmulator instrument(pty.Far(), [&](const std::string& c) { return replies(c); });
        ASSERT_TRUE(instrument.IsOpen());
        // Otherwise the end message of the first driver would satisfy the wait for the second at
        // once.
        app.messages.clear();
        QPointer<CTransfertCarnetDialog> dialog = Open(driver);
        ASSERT_TRUE(dialog) << driver;
        dialog->OnCommand(platform::kIdOk, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return Told("Fin du transfert"); }, 30s)) << driver;
        std::string all;
        for (const std::string& l : lines)
            all += l;
        EXPECT_TRUE(instrument.WaitReceived(all.size(), 30s)) << driver;
        const std::string received = instrument.Received();
        // The number of lines is compared first, so a failure shows whether lines were lost or
        // repeated before the long strings are printed.
        EXPECT_EQ(std::count(received.begin(), received.end(), '\n'), std::ptrdiff_t(lines.size())) << driver;
        EXPECT_EQ(received, all) << driver;
        // Only one dialog may be open and both rounds use the same port, so each must be released
        // before the next driver is opened.
        delete dialog.data();
        doc.StopAllLinks();
    }
}

TEST_F(TransferDialogTest, StarModeTellsAWrongReplyAndStillHearsTheNext) {
    // This emulator has no script: the test sends the replies itself to control when each arrives.
    kst::test::InstrumentEmulator instrument(pty.Far());
    QPointer<CTransfertCarnetDialog> dialog = Open("Geotronics.sta");
    ASSERT_TRUE(dialog);
    qobject_cast<QLineEdit*>(dialog->GetDlgItem(CTransfertCarnetDialog::kAreaId))->setText("AREA1");
    dialog->OnCommand(platform::kIdOk, nullptr);
    const std::vector<std::string> lines = BuildLabelLines("AREA1", Points());
    // The first line waits for the "*".
    ASSERT_TRUE(instrument.WaitReceived(lines[0].size(), 30s));
    // A wrong reply is told but does not end the transfer, which goes on waiting for the "*".
    instrument.Send("X\r");
    ASSERT_TRUE(PumpUntil([&] { return Told("* non reçue, erreur de protocole"); }, 30s));
    instrument.Send("*\r");
    ASSERT_TRUE(PumpUntil([&] { return Told("Fin du transfert"); }, 30s));
    std::string all;
    for (const std::string& l : lines)
        all += l;
    EXPECT_TRUE(instrument.WaitReceived(all.size(), 30s));
    // Equality also shows that the wrong reply did not cause the first line to be sent again.
    EXPECT_EQ(instrument.Received(), all);
    // The driver file set this to 3 through its "6 3" line.
    EXPECT_EQ(doc.m_linkInstrument.Line6Value, 0); // mode 0 from the "*" on
}

TEST_F(TransferDialogTest, RefusedTransfersSendNothing) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    // Puts the second point, 13, beyond the range the TOPCON blocks accept. The first point is
    // still valid, so this also shows that nothing goes out before all points are checked.
    doc.m_arrVisees.GetAt(1)->m_dXpt = 2500000;
    QPointer<CTransfertCarnetDialog> dialog = Open("Topcon.sta");
    ASSERT_TRUE(dialog);
    dialog->OnCommand(platform::kIdOk, nullptr);
    EXPECT_TRUE(Told("Les coordonnées du point 13 dépassent"));
    // A refusal leaves the dialog open, and a second one could not be opened beside it.
    delete dialog.data();
    doc.StopAllLinks();

    dialog = Open("Leica.sta");
    ASSERT_TRUE(dialog);
    dialog->OnCommand(platform::kIdOk, nullptr);
    EXPECT_TRUE(Told("Format non supporté"));
    // Gives stray bytes time to arrive. The emulator has listened since the start, so the empty
    // string covers both refusals.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(instrument.Received(), "");
}

} // namespace
