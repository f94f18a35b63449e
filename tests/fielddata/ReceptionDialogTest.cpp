// The "Réception carnet" window with an instrument emulator on a socat pty
// pair, and the small dialogs beside it.
#include "fielddata/ui/CReceptionCarnetDialog.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "fielddata/ui/LinkSideDialogs.h"

#include "document/CKestDoc.h"
#include "instruments/CRecepThreadInfo.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr auto& ReadAll = kst::test::ReadFile;

using kst::test::PumpUntil;

class ReceptionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt allows one application object per process, so the first test creates it and the
        // others reuse it. QApplication keeps references to argc and argv, which therefore have to
        // be static.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "tests";
            static char* argv[] = {name};
            new QApplication(argc, argv);
        }
        ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
        doc.SetPathName((dir / "site.kst").string());
        // Takes number 1 for this extension, so the next dump of the same kind has to be stored as
        // site2.aga without touching this file.
        std::ofstream(dir / "site1.aga") << "older";
        std::filesystem::create_directories(GetPilotePath());
        // A numbered-word instrument acknowledged by ACK/NAK.
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Geotronics.sta") << "0 0\r\n1 1\r\n";
        std::ofstream(std::filesystem::path(GetPilotePath()) / "Pentax.sta") << "0 11\r\n1 1\r\n";
        // Links the port name COM7 to the near end of the pair. A link set to COM7 then talks to
        // the emulator at the far end.
        WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
        // Saved under the name that the reception reads its settings from. With a driver already
        // named there, the dialog opens without asking for the connection settings.
        CRecepThreadInfo settings;
        settings.Port.PortName = "COM7";
        settings.PilotFileName = "Geotronics.sta";
        WriteKeyCOMM("Carnet", settings);
        app.currentDoc = &doc;
    }
    // A test that stops at a failed assertion can leave its dialog open. It is deleted while the
    // document and the link still exist, and the links are stopped afterwards. The responder and
    // the settings dialog are global and may capture locals of the test, so they are cleared too.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetLinkSettingsDialog({});
        if (QPointer<CReceptionCarnetDialog> open = doc.m_pReceptionCarnetDlg) delete open.data();
        doc.StopAllLinks();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    kst::test::RecordingLinkHost host;
    kst::test::PtyPair pty;
    CKestDoc doc;
};

TEST_F(ReceptionDialogTest, ADumpIsCollectedAcknowledgedStoredBesideTheSiteAndRead) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    // The dialog deletes itself after closing, so it is held through a QPointer, which turns null
    // at that moment.
    QPointer<CReceptionCarnetDialog> dialog = ReceptionCarnet(doc, nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(doc.m_pReceptionCarnetDlg, dialog.data());
    EXPECT_EQ(dialog->windowTitle(), "Réception carnet");
    ASSERT_TRUE(doc.m_pThreadInstrument);
    auto* drivers = qobject_cast<QComboBox*>(dialog->GetDlgItem(CReceptionCarnetDialog::kDriverId));
    ASSERT_NE(drivers, nullptr);
    EXPECT_EQ(drivers->count(), 2);
    EXPECT_EQ(drivers->currentText(), "Geotronics.sta");
    // One reception at a time.
    EXPECT_EQ(ReceptionCarnet(doc, nullptr), nullptr);
    // The emulator can send before the link is listening; the pause gives the link's thread time
    // to start.
    std::this_thread::sleep_for(200ms);

    // What came before "Effacer" is not kept.
    const std::string lost = "2=S0\r\n5=1 7=1 8=100 9=1\r\n";
    instrument.Send(lost);
    ASSERT_TRUE(PumpUntil([&] { return dialog->Reception().Text() == lost; }, 30s));
    // Each message was acknowledged, none decoded while the dialog listens.
    EXPECT_TRUE(instrument.WaitReceived(6, 30s));
    // The literal is cut after \x06 because a hexadecimal escape takes in every hexadecimal digit
    // that follows; written in one piece, the digits 006 would become part of the escape.
    EXPECT_NE(instrument.Received().find("\x06"
                                         "006\x03\r"),
              std::string::npos);
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    // 6 is the "Yes" answer to the question that the command is about to ask; the reception is
    // emptied on that answer.
    app.answer = 6;
    dialog->OnCommand(platform::MakeCommand(CReceptionCarnetDialog::kEffacerId, platform::kNotifyClicked),
                      nullptr);
    EXPECT_EQ(app.messages.back(), "Voulez-vous effacer tout le contenu de la mémoire de réception?");
    EXPECT_TRUE(dialog->Reception().Text().empty());

    std::string book = "2=S1\r\n3=1.55\r\n5=12 7=123.4567 8=99.8765 9=25.432\r\n";
    // Adds points 13 to 17. With point 12 that makes the six sightings counted below, the last of
    // them being 17.
    for (int point = 13; point < 18; ++point)
        book += "5=" + std::to_string(point) + " 7=10 8=100 9=5\r\n";
    instrument.Send(book);
    // Messages left unread meanwhile are kept for the window, however many.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(PumpUntil([&] { return dialog->Reception().Text() == book; }, 30s));
    // The window shows the last chunk only.
    auto* chunk = qobject_cast<QLineEdit*>(dialog->GetDlgItem(CReceptionCarnetDialog::kChunkId));
    ASSERT_NE(chunk, nullptr);
    const std::string shown = chunk->text().trimmed().toStdString();
    EXPECT_FALSE(shown.empty());
    // How the bytes are cut into chunks depends on timing, so the test asks only that the text
    // shown be a part of the dump.
    EXPECT_NE(book.find(shown), std::string::npos);
    // What came before "Effacer" is not shown either.
    EXPECT_EQ(shown.find("S0"), std::string::npos);

    // OK stores the text under the next free number, reads it into the document, ends the link and
    // closes the dialog. The station of the first sighting comes from the "2=S1" line ahead of it
    // in the dump.
    dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(dialog->StoredPath(), (dir / "site2.aga").string());
    EXPECT_EQ(ReadAll(dir / "site2.aga"), book);
    ASSERT_EQ(doc.m_arrVisees.GetCount(), 6);
    EXPECT_EQ(doc.m_arrVisees[0]->m_strStation, "S1");
    EXPECT_EQ(doc.m_arrVisees[5]->m_strPoint, "17");
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_FALSE(doc.m_linkInstrument.m_bNotifyDialog);
    EXPECT_EQ(doc.m_pReceptionCarnetDlg, nullptr);
    // A deferred deletion waits for an event loop to handle it. No loop runs here, so the event is
    // sent explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // The settings of the reception keep its driver.
    CRecepThreadInfo saved;
    ReadKeyCOMM("Carnet", saved);
    EXPECT_EQ(saved.PilotFileName, "Geotronics.sta");
}

TEST_F(ReceptionDialogTest, NothingReceivedStoresNothingAndACommandGoesToTheInstrument) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    QPointer<CReceptionCarnetDialog> dialog = ReceptionCarnet(doc, nullptr);
    ASSERT_TRUE(dialog);
    std::this_thread::sleep_for(200ms);
    // The responder stands in for the user when a modal dialog opens, so it has to be set before
    // the command is given. It leaves the CR LF box as it finds it, ticked, and "RG" thus goes out
    // as four bytes.
    GModalDialog::SetResponder([](GModalDialog& d) {
        auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItem(CEnvoiCmdDialog::kCommandId));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(d.GetDlgItem(CEnvoiCmdDialog::kCrLfId))->isChecked());
        edit->setText("RG");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    dialog->OnCommand(platform::MakeCommand(CReceptionCarnetDialog::kEnvoyerId, platform::kNotifyClicked),
                      nullptr);
    EXPECT_TRUE(instrument.WaitReceived(4, 30s));
    EXPECT_EQ(instrument.Received(), "RG\r\n");

    // With nothing received, OK still ends the link but creates no file and leaves the stored path
    // empty.
    dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_TRUE(dialog->StoredPath().empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "site2.aga"));
    EXPECT_FALSE(doc.m_pThreadInstrument);
}

TEST_F(ReceptionDialogTest, APentaxDumpIsOnlyStoredAndAnUnreadableDriverClosesTheDialog) {
    kst::test::InstrumentEmulator instrument(pty.Far());
    QPointer<CReceptionCarnetDialog> dialog = ReceptionCarnet(doc, nullptr);
    ASSERT_TRUE(dialog);
    auto* drivers = qobject_cast<QComboBox*>(dialog->GetDlgItem(CReceptionCarnetDialog::kDriverId));
    // The test picks the entry and then passes the selection notice to the dialog itself. The
    // handler reads the driver file, whose line "0 11" gives format 11.
    drivers->setCurrentText("Pentax.sta");
    dialog->OnCommand(platform::MakeCommand(CReceptionCarnetDialog::kDriverId, platform::kNotifySelChange),
                      drivers);
    EXPECT_EQ(doc.m_linkInstrument.FormatFichier, 11);
    std::this_thread::sleep_for(200ms);
    instrument.Send("5=12 7=1 8=100 9=1\r\n");
    ASSERT_TRUE(PumpUntil([&] { return !dialog->Reception().Text().empty(); }, 30s));
    dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    // Numbers are counted separately for each extension: site1.aga exists, but site1.ats is still
    // free.
    EXPECT_EQ(dialog->StoredPath(), (dir / "site1.ats").string());
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);

    dialog = ReceptionCarnet(doc, nullptr);
    ASSERT_TRUE(dialog);
    // The file is removed after the dialog has filled its list, so the entry can still be chosen
    // while reading it fails.
    std::filesystem::remove(std::filesystem::path(GetPilotePath()) / "Pentax.sta");
    // The list is fetched again because the earlier pointer belongs to the dialog that was closed.
    drivers = qobject_cast<QComboBox*>(dialog->GetDlgItem(CReceptionCarnetDialog::kDriverId));
    drivers->setCurrentText("Pentax.sta");
    dialog->OnCommand(platform::MakeCommand(CReceptionCarnetDialog::kDriverId, platform::kNotifySelChange),
                      drivers);
    EXPECT_EQ(app.messages.back(), "Impossible de lire le format spécifié");
    // The failure clears the driver name, ends the link and closes the dialog, so no reception is
    // left half open with a driver that could not be read.
    EXPECT_TRUE(doc.m_linkInstrument.PilotFileName.empty());
    EXPECT_FALSE(doc.m_pThreadInstrument);
    EXPECT_EQ(doc.m_pReceptionCarnetDlg, nullptr);
}

TEST_F(ReceptionDialogTest, WithoutADriverOnlyAConfirmedConnectionDialogOpensTheReception) {
    // Overwrites the settings saved by SetUp with ones that have a port but no driver.
    CRecepThreadInfo settings;
    settings.Port.PortName = "COM7";
    WriteKeyCOMM("Carnet", settings);
    // No settings dialog is installed yet, so nothing can supply the driver and the reception does
    // not open.
    EXPECT_EQ(ReceptionCarnet(doc, nullptr), nullptr);
    EXPECT_FALSE(doc.m_pThreadInstrument);
    int asked = 0;
    SetLinkSettingsDialog([&](CRecepThreadInfo& link, const std::string& name, int mode, QWidget*) {
        ++asked;
        EXPECT_EQ(name, "Carnet");
        EXPECT_EQ(mode, 1);
        link.PilotFileName = "Geotronics.sta";
        // The result of reading the driver serves as the confirmation: the reception opens if the
        // file was read.
        return link.ReadPilotFile(false);
    });
    EXPECT_TRUE(RunFieldBookCommand(6260, &doc, nullptr));
    EXPECT_EQ(asked, 1);
    ASSERT_NE(doc.m_pReceptionCarnetDlg, nullptr);
    EXPECT_TRUE(doc.m_pThreadInstrument);
    // The result tells whether the command was recognised, so an unknown number gives false.
    EXPECT_FALSE(RunFieldBookCommand(1234, &doc, nullptr));
    EXPECT_EQ(FieldBookImportLabel(6034), "Format LEICA...");
}

TEST_F(ReceptionDialogTest, TheCasterPortIsTriedUnlessShared) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    link.PilotFileName = "Gnss.sta";
    link.FormatFichier = 10;
    const std::filesystem::path driver = std::filesystem::path(GetPilotePath()) / "Gnss.sta";
    {
        CReceptionCASTERDialog dialog(link);
        // Set after the dialog is constructed but before Create, which is where the state of the
        // port list is decided. When shared, the list is disabled and validation passes without a
        // port, yet the driver file is still written.
        link.CMDNTRIPCOMShared = 1;
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.windowTitle(), "Réception CASTER");
        auto* ports = qobject_cast<QComboBox*>(dialog.GetDlgItem(CReceptionCASTERDialog::kPortListId));
        EXPECT_EQ(ports->count(), 99);
        EXPECT_EQ(ports->itemText(98), "COM99");
        EXPECT_FALSE(ports->isEnabled());
        EXPECT_TRUE(dialog.ValidateData());
        EXPECT_FALSE(link.NtripPort.IsOpen());
        EXPECT_TRUE(std::filesystem::exists(driver));
    }
    // Removed so that the check further down proves that the second dialog writes the file again.
    std::filesystem::remove(driver);
    link.CMDNTRIPCOMShared = 0;
    link.NtripPort.PortName = "COM7";
    CReceptionCASTERDialog dialog(link);
    ASSERT_TRUE(dialog.Create());
    auto* ports = qobject_cast<QComboBox*>(dialog.GetDlgItem(CReceptionCASTERDialog::kPortListId));
    EXPECT_TRUE(ports->isEnabled());
    EXPECT_EQ(ports->currentText(), "COM7");
    EXPECT_TRUE(dialog.ValidateData());
    // Validation leaves the port closed, so whoever uses it next has to open it.
    EXPECT_FALSE(link.NtripPort.IsOpen());
    EXPECT_TRUE(std::filesystem::exists(driver));
    // A port that cannot be opened keeps the dialog open.
    ports->setCurrentText("COM8");
    // COM8 is directed to a path that does not exist, so opening it fails. Validation then returns
    // false and a message is shown.
    WriteKeyString(".\\Initialisation\\Ports\\COM8", (dir / "none").string());
    EXPECT_FALSE(dialog.ValidateData());
    EXPECT_FALSE(host.Messages().empty());
}

TEST_F(ReceptionDialogTest, TheCommandGetsCrLfOnlyWhenTicked) {
    CEnvoiCmdDialog dialog;
    dialog.m_strCommand = "RG0x4H";
    // The template writes a byte as 0x..H, so CR and LF become 0xDH and 0xAH after the command. A
    // byte that the user wrote this way, such as 0x4H, is left unchanged.
    EXPECT_EQ(dialog.CommandTemplate(), "RG0x4H0xDH0xAH");
    dialog.m_nCrLf = 0;
    EXPECT_EQ(dialog.CommandTemplate(), "RG0x4H");
}

} // namespace
