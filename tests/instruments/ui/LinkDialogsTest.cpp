// The serial line settings, the connection dialog of a link and the driver
// import, driven as a user would through the modal responder.
#include "instruments/ui/LinkDialogs.h"

#include "fielddata/ui/LinkSideDialogs.h"
#include "instruments/COMMSection.h"
#include "instruments/CRS232.h"
#include "instruments/NtripClient.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/CasterPeers.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr auto& ReadAll = kst::test::ReadFile;

// Like the two helpers below, gives null if the control is of another class; the tests use the
// result directly, so the id must be right.
QComboBox* Combo(GModalDialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}
QCheckBox* Check(GModalDialog& d, int id) {
    return qobject_cast<QCheckBox*>(d.GetDlgItem(id));
}
QLineEdit* Edit(GModalDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}
bool Shown(GModalDialog& d, int id) {
    return d.GetDlgItem(id) && !d.GetDlgItem(id)->isHidden();
}

// Gives each test its own settings, driver folder and catalogue of drivers to import. Message
// boxes are recorded and answered with answer, which is Yes unless a test changes it.
class LinkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept as an optional, so TearDown can tell a variable that was not set from one that was
        // set to an empty text, and put back either state.
        if (const char* v = std::getenv("KESTRANE_DATA_DIR")) savedData = v;
        // Set before the driver folder is asked for and created. The last argument replaces a
        // value that is already there.
        setenv("KESTRANE_DATA_DIR", program.Path().c_str(), 1);
        fs::create_directories(GetPilotePath());
        fs::create_directories(catalogue.Path());
        WriteKeyString(".\\etc\\", catalogue.Path().string());
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    // The responders, the protocol dialog and the source table chooser are program-wide. Left in
    // place, they would reach into a fixture that no longer exists or change the next test.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        SetPortProtocolDialog({});
        SetSourceTableChooser({});
        if (savedData)
            setenv("KESTRANE_DATA_DIR", savedData->c_str(), 1);
        else
            unsetenv("KESTRANE_DATA_DIR");
    }
    // Written in binary, so the CR LF line ends and the Windows-1252 bytes reach the file as they
    // stand in the test.
    void Driver(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(GetPilotePath()) / name, std::ios::binary) << text;
    }
    // Runs the connection dialog of a link with what the responder does.
    int Connect(CRecepThreadInfo& link, const std::function<void(GModalDialog&)>& act,
                const std::string& settings = "Carnet") {
        // The responder serves every dialog opened during the run, so act is also called for one
        // opened from within the connection dialog and must tell them apart when that can happen.
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result(); // closed while set up
            act(d);
            return d.Result();
        });
        CReceptionContinuDialog dialog(settings, link, nullptr, true);
        return dialog.Run();
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir program;
    kst::test::TempDir catalogue;
    std::optional<std::string> savedData;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
};

// Settings the user leaves alone must survive OK. A speed missing from the list shows no
// selection, and 230400 is still there afterwards; the first two time-outs stay at 11 and 22, as
// only the third is edited.
TEST_F(LinkDialogsTest, TheSerialLineSettingsShowAndStoreThePortsCodes) {
    CRS232 port;
    port.PortName = "COM4";
    port.Dcb.BaudRate = 230400; // no entry of the list
    port.Dcb.ByteSize = 7;
    port.Dcb.Parity = XDcb::kMarkParity;
    port.Dcb.StopBits = XDcb::kOne5StopBits;
    port.Dcb.fDtrControl = XDcb::kControlDisable;
    port.Dcb.fRtsControl = XDcb::kRtsControlToggle;
    port.Dcb.XonChar = 17;
    port.Dcb.XoffChar = 19;
    port.Dcb.fOutX = 1;
    port.ReadTimeOut[0] = 11;
    port.ReadTimeOut[1] = 22;
    port.ReadTimeOut[2] = 333;
    GModalDialog::SetResponder([](GModalDialog& d) {
        EXPECT_EQ(Combo(d, CProtocoleDialog::kPortId)->currentText(), "COM4");
        EXPECT_EQ(Combo(d, CProtocoleDialog::kBaudId)->currentIndex(), -1);
        EXPECT_EQ(Combo(d, CProtocoleDialog::kByteSizeId)->currentText(), "7");
        EXPECT_EQ(Combo(d, CProtocoleDialog::kParityId)->currentText(), "Marque");
        EXPECT_EQ(Combo(d, CProtocoleDialog::kStopBitsId)->currentText(), "1.5");
        EXPECT_EQ(Combo(d, CProtocoleDialog::kDtrId)->currentText(), "Désactivé");
        EXPECT_EQ(Combo(d, CProtocoleDialog::kRtsId)->currentText(), "Bascule");
        EXPECT_EQ(Edit(d, CProtocoleDialog::kXoffCharId)->text(), "19");
        EXPECT_EQ(Edit(d, CProtocoleDialog::kTimeOutId)->text(), "333");
        EXPECT_TRUE(Check(d, CProtocoleDialog::kXonOutId)->isChecked());
        Combo(d, CProtocoleDialog::kParityId)->setCurrentText("Espace");
        Combo(d, CProtocoleDialog::kPortId)->setCurrentText("COM9");
        // 273 is 256 + 17, so its low byte is 17, the value the port had before.
        Edit(d, CProtocoleDialog::kXonCharId)->setText("273"); // the low byte is kept
        Edit(d, CProtocoleDialog::kTimeOutId)->setText("500");
        // The preset turns on the RTS/CTS handshake and DTR and clears XON/XOFF, which was on at
        // the start. It leaves the port, parity and time-out chosen just before as they are.
        d.Press(CProtocoleDialog::kPresetRtsCtsId);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    CProtocoleDialog dialog(port, nullptr);
    ASSERT_EQ(dialog.Run(), platform::kIdOk);
    EXPECT_EQ(port.PortName, "COM9");
    EXPECT_EQ(port.Dcb.BaudRate, 230400u);
    EXPECT_EQ(port.Dcb.Parity, XDcb::kSpaceParity);
    EXPECT_EQ(port.Dcb.StopBits, XDcb::kOne5StopBits);
    EXPECT_EQ(port.Dcb.fRtsControl, XDcb::kControlHandshake);
    EXPECT_EQ(port.Dcb.fDtrControl, XDcb::kControlEnable);
    EXPECT_EQ(port.Dcb.fOutxCtsFlow, 1u);
    EXPECT_EQ(port.Dcb.fOutxDsrFlow, 0u);
    EXPECT_EQ(port.Dcb.fOutX, 0u);
    EXPECT_EQ(port.Dcb.fInX, 0u);
    // Not a field of the dialog: the flag follows from the parity, which is now "Espace" and so
    // not none.
    EXPECT_EQ(port.Dcb.fParity, 1u);
    EXPECT_EQ(port.Dcb.XonChar, 17);
    EXPECT_EQ(port.ReadTimeOut[0], 11);
    EXPECT_EQ(port.ReadTimeOut[1], 22);
    EXPECT_EQ(port.ReadTimeOut[2], 500);
}

// A text is applied as a whole or not at all. Too few or too many parts, an empty port, an unknown
// parity letter, a letter in the speed or a speed beyond 32 bits (99999999999 is above 4294967295)
// must leave the link unchanged.
TEST_F(LinkDialogsTest, APortSettingsTextAppliesOnlyWhenWhole) {
    struct Case {
        const char* text;
        int applied;
    } cases[] = {
        {"COM3:9600,N,8,1", 1},       {"COM5:4800,M,7,1.5", 1}, {"", 0},
        {"COM3:9600,X,8,1", 0},       {"COM3:96a0,N,8,1", 0},   {"COM3:9600,N,8", 0},
        {"COM3:9600,N,8,1,extra", 0}, {":9600,N,8,1", 0},       {"COM3:99999999999,N,8,1", 0},
    };
    for (const Case& c : cases) {
        CRecepThreadInfo link;
        // Start values that none of the texts contain, so that a partly applied text would show.
        link.Port.PortName = "COM1";
        link.Port.Dcb.BaudRate = 1200;
        link.PortSettingsAlt = c.text;
        EXPECT_EQ(link.ApplyPortSettings(true), c.applied) << c.text;
        // Both accepted texts start with a port name of four characters, so the first four are the
        // name expected.
        EXPECT_EQ(link.Port.PortName, c.applied ? std::string(c.text).substr(0, 4) : "COM1") << c.text;
        if (!c.applied) {
            EXPECT_EQ(link.Port.Dcb.BaudRate, 1200u) << c.text;
        }
    }
    CRecepThreadInfo link;
    link.PortSettings = "COM5:4800,M,7,1.5";
    // The argument chooses the source: false reads PortSettings, true reads PortSettingsAlt as in
    // the loop above.
    ASSERT_EQ(link.ApplyPortSettings(false), 1);
    EXPECT_EQ(link.Port.Dcb.Parity, XDcb::kMarkParity);
    EXPECT_EQ(link.Port.Dcb.ByteSize, 7);
    EXPECT_EQ(link.Port.Dcb.StopBits, XDcb::kOne5StopBits);
}

TEST_F(LinkDialogsTest, ReceiverModelsAndTheInstrumentPicture) {
    CRecepThreadInfo link;
    // Bars separate the models and the blanks around them do not count. The four pieces here, one
    // of them empty, give three models, the last without a name.
    link.Command(318) = "R10 0.0630 | R12i 0.1 ||Sans";
    std::vector<CReceiverModel> models;
    link.ParseReceiverList(models);
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0].name, "R10");
    EXPECT_DOUBLE_EQ(models[0].antennaConstant, 0.063);
    EXPECT_EQ(models[1].name, "R12i");
    EXPECT_TRUE(models[2].name.empty());

    fs::create_directories(GetSymbStaPath());
    for (const char* name : {"Leica.bmp", "LeicaTS.bmp", "station.bmp"})
        std::ofstream(fs::path(GetSymbStaPath()) / name) << "x";
    std::string path;
    // The names of both Leica pictures start this driver's name when case is ignored. The longer
    // match, LeicaTS, wins over Leica.
    link.PilotFileName = "leicats16.sta";
    EXPECT_TRUE(link.FindInstrumentPicture(path));
    EXPECT_EQ(path, GetSymbStaPath() + "LeicaTS.bmp");
    // No picture bears this driver's name, so the general station picture is taken and still
    // counts as found.
    link.PilotFileName = "Nikon.sta";
    EXPECT_TRUE(link.FindInstrumentPicture(path));
    EXPECT_EQ(path, GetSymbStaPath() + "station.bmp");
    // The path is filled in even when the answer is false, so the caller learns which picture was
    // looked for.
    link.FormatFichier = 10; // a GNSS receiver, whose picture is missing
    EXPECT_FALSE(link.FindInstrumentPicture(path));
    EXPECT_EQ(path, GetSymbStaPath() + "gps.bmp");
    link.PilotFileName = "sans-extension";
    EXPECT_FALSE(link.FindInstrumentPicture(path));
}

TEST_F(LinkDialogsTest, TheConnectionDialogChoosesTheDriverAndThePort) {
    // The line numbered 10 supplies the label shown beside the list. The letter after each \xe9
    // must not be a hexadecimal digit, or the compiler would read it as part of the escape; o and
    // r are not.
    Driver("Geotronics.sta", "0 0\r\n10 G\xe9otronics s\xe9rie\r\n"); // driver files are Windows-1252
    // The 12 on the first line makes this a driver with a single port, TSMPIPE, in place of the
    // usual list.
    Driver("Tsm.sta", "0 12\r\n");
    CRecepThreadInfo saved;
    // The list has no such port, so the dialog falls back to COM1 instead of showing the stored
    // name.
    saved.Port.PortName = "COM120"; // not among the ports any more
    // A beginning is enough to find the driver, and case does not count: "geo" selects
    // Geotronics.sta.
    saved.PilotFileName = "geo";
    WriteKeyCOMM("Carnet", saved);

    CRecepThreadInfo link;
    ASSERT_EQ(Connect(link,
                      [](GModalDialog& d) {
                          EXPECT_EQ(Combo(d, CReceptionContinuDialog::kDriverListId)->currentText(),
                                    "Geotronics.sta");
                          EXPECT_EQ(
                              platform::ControlText(d.GetDlgItem(CReceptionContinuDialog::kDriverLabelId)),
                              QString::fromUtf8("Géotronics série"));
                          QComboBox* ports = Combo(d, CReceptionContinuDialog::kPortListId);
                          EXPECT_EQ(ports->count(), 100);
                          EXPECT_EQ(ports->currentText(), "COM1");
                          EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kAddressId));
                          EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kProtocolId));
                          EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kAddDriverId));
                          ports->setCurrentText("BLUETOOTH");
                          // The test reports the new choice to the dialog itself after each
                          // change. This is where the controls follow the port: BLUETOOTH brings
                          // up the address and hides the protocol button, and COM7 takes the
                          // address away again.
                          d.SelChange(CReceptionContinuDialog::kPortListId);
                          EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kAddressId));
                          EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kProtocolId));
                          ports->setCurrentText("COM7");
                          d.SelChange(CReceptionContinuDialog::kPortListId);
                          EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kAddressId));

                          Combo(d, CReceptionContinuDialog::kDriverListId)->setCurrentText("Tsm.sta");
                          d.SelChange(CReceptionContinuDialog::kDriverListId);
                          EXPECT_EQ(ports->count(), 1);
                          EXPECT_EQ(ports->currentText(), "TSMPIPE");
                          EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kProtocolId));
                          Combo(d, CReceptionContinuDialog::kDriverListId)->setCurrentText("Geotronics.sta");
                          d.SelChange(CReceptionContinuDialog::kDriverListId);
                          // The port list was rebuilt when the driver changed, so COM7 has to be
                          // chosen again.
                          ports->setCurrentText("COM7");
                          d.SelChange(CReceptionContinuDialog::kPortListId);
                          d.Press(platform::kIdOk);
                      }),
              platform::kIdOk);
    EXPECT_EQ(link.PilotFileName, "Geotronics.sta");
    EXPECT_EQ(link.Port.PortName, "COM7");
    // Read back from the stored settings and not from the link, which shows that OK writes the
    // choice to both.
    CRecepThreadInfo stored;
    ReadKeyCOMM("Carnet", stored);
    EXPECT_EQ(stored.Port.PortName, "COM7");
    EXPECT_EQ(stored.PilotFileName, "Geotronics.sta");
    EXPECT_TRUE(messages.empty());
}

TEST_F(LinkDialogsTest, TheConnectionDialogsRefusalsAndDeletion) {
    // No driver at all: OK says so and the dialog stays open.
    CRecepThreadInfo link;
    EXPECT_EQ(Connect(link,
                      [](GModalDialog& d) {
                          d.Press(platform::kIdOk);
                          EXPECT_EQ(d.Result(), -1);
                          d.Press(platform::kIdCancel);
                      }),
              platform::kIdCancel);
    EXPECT_EQ(messages, std::vector<std::string>{"Vous devez sélectionner un pilote d'appareil"});

    // An empty saved name takes the second driver (the search starts there);
    // "Supprimer pilote" asks, deletes and moves to what is left.
    messages.clear();
    Driver("A.sta", "0 0\r\n");
    Driver("B.sta", "0 0\r\n");
    // The link still has no driver name, and after the deletion only A.sta is left. OK then takes
    // it without a new choice, which shows that the selection moved by itself.
    EXPECT_EQ(Connect(link,
                      [](GModalDialog& d) {
                          EXPECT_EQ(Combo(d, CReceptionContinuDialog::kDriverListId)->currentText(), "B.sta");
                          d.Press(CReceptionContinuDialog::kDeleteDriverId);
                          EXPECT_EQ(Combo(d, CReceptionContinuDialog::kDriverListId)->count(), 1);
                          d.Press(platform::kIdOk);
                      }),
              platform::kIdOk);
    EXPECT_EQ(messages, std::vector<std::string>{"Voulez-vous supprimer le pilote B.sta?"});
    EXPECT_FALSE(fs::exists(fs::path(GetPilotePath()) / "B.sta"));
    EXPECT_EQ(link.PilotFileName, "A.sta");

    // A driver that cannot be read closes the dialog as cancelled.
    Driver("A.sta", "not a driver\r\n");
    // The dialog closes while it is being set up, before Connect would call the action, so
    // reaching the action is a failure. The name A.sta left in the link by the previous run must
    // be emptied too.
    EXPECT_EQ(Connect(link, [](GModalDialog&) { ADD_FAILURE() << "shown"; }), platform::kIdCancel);
    EXPECT_TRUE(link.PilotFileName.empty());
}

TEST_F(LinkDialogsTest, ProtocolOpensTheLineSettingsAndWritesTheDriver) {
    Driver("Geotronics.sta", "0 0\r\n");
    // Gives the protocol button its dialog, and the port its question before opening, which the
    // end of this test uses.
    InstallLinkDialogs();
    CRecepThreadInfo link;
    int shown = 0;
    ASSERT_EQ(Connect(link,
                      [&](GModalDialog& d) {
                          // Pressing the protocol button opens a second dialog inside the first,
                          // and the same action is called for it. The template id tells which one
                          // is asking; without this check the action would press the wrong
                          // buttons.
                          if (d.TemplateId() == static_cast<int>(CProtocoleDialog::kTemplateId)) {
                              ++shown;
                              Combo(d, CProtocoleDialog::kBaudId)->setCurrentText("19200");
                              d.Press(platform::kIdOk);
                              return;
                          }
                          d.Press(CReceptionContinuDialog::kProtocolId);
                          d.Press(platform::kIdOk);
                      }),
              platform::kIdOk);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(link.Port.Dcb.BaudRate, 19200u);
    // Reads the driver file into a fresh link: the 19200 can only come from the file, so the line
    // settings were written into the driver.
    CRecepThreadInfo reread;
    reread.PilotFileName = "Geotronics.sta";
    ASSERT_TRUE(reread.ReadPilotFile(false));
    EXPECT_EQ(reread.Port.Dcb.BaudRate, 19200u);

    // A port opened with the question: Cancel leaves it closed, unasked
    // for the rest.
    GModalDialog::SetResponder([](GModalDialog& d) {
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    CRS232 port;
    port.PortName = "COM1";
    EXPECT_FALSE(port.Open(true, nullptr));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(messages.empty()); // refused, not failed
    // TearDown does not reset this hook, so the test does it here; otherwise later tests that open
    // a port with the question would still get the dialog.
    CRS232::SetSettingsQuestion({});
}

TEST_F(LinkDialogsTest, ADriverIsImportedWithItsScriptsAndTheModelsConstant) {
    std::ofstream(catalogue.Path() / "Gnss.sta", std::ios::binary)
        << "0 10\r\n318 R10 0.0630|R12 0.1000\r\n1001 SCRIPT init.drv\r\n1002 SCRIPT ../evil.drv\r\n";
    std::ofstream(catalogue.Path() / "init.drv") << "script";
    // The model follows the driver's name after a dash and the suffix is joined to it directly.
    // Characters unfit for a file name become dashes, so a/b*c gives a-b-c, and the (2) typed
    // below gives -2-.
    EXPECT_EQ(CAjouterPiloteDialog::NewDriverName("Gnss.sta", "R10", "a/b*c"), "Gnss-R10a-b-c.sta");
    EXPECT_EQ(CAjouterPiloteDialog::NewDriverName("Gnss.sta", "", ""), "Gnss.sta");

    std::string added;
    GModalDialog::SetResponder([](GModalDialog& d) {
        QComboBox* models = Combo(d, CAjouterPiloteDialog::kModelListId);
        EXPECT_TRUE(Shown(d, CAjouterPiloteDialog::kModelListId));
        EXPECT_EQ(models->count(), 3);
        EXPECT_EQ(models->itemText(2), QString::fromUtf8("Générique"));
        models->setCurrentIndex(1);
        d.SelChange(CAjouterPiloteDialog::kModelListId);
        Edit(d, CAjouterPiloteDialog::kSuffixId)->setText("(2)");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    CAjouterPiloteDialog dialog(nullptr, added);
    ASSERT_EQ(dialog.Run(), platform::kIdOk);
    EXPECT_EQ(added, "Gnss-R12-2-.sta");
    EXPECT_EQ(ReadAll(fs::path(GetPilotePath()) / "init.drv"), "script");
    EXPECT_FALSE(fs::exists(fs::path(GetPilotePath()).parent_path() / "evil.drv"));
    CRecepThreadInfo reread;
    reread.PilotFileName = added;
    ASSERT_TRUE(reread.ReadPilotFile(false));
    // The constant of the chosen R12 is written into the new driver: 311 holds it as it was
    // listed, and 315 holds a value 0.0550 greater.
    EXPECT_EQ(reread.Command(311), "0.1000");
    EXPECT_EQ(reread.Command(315), "0.1550");
}

} // namespace

namespace {

TEST_F(LinkDialogsTest, AnUnknownMountPointOffersTheCastersStreamRowsOnly) {
    InstallLinkDialogs();
    // The table as a caster sends it, a line cut across two pieces.
    const std::vector<std::string> table = {
        "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\nSTR;NEAR;Site;RTCM "
        "3.2;1077(1);2;GPS;NET;FRA\r\nSTR;FA",
        "R;Other;RTCM 3.2\r\nENDSOURCETABLE\r\n"};
    std::vector<std::string> shown;
    std::string title;
    // A negative value makes the responder cancel; otherwise it is the row to choose. Changing it
    // between calls lets one responder serve the three cases.
    int pick = -1;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        EXPECT_EQ(d.TemplateId(), 454);
        title = d.windowTitle().toStdString();
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1173));
        if (!list) return platform::kIdCancel;
        shown.clear();
        for (int i = 0; i < list->count(); ++i)
            shown.push_back(list->item(i)->text().toStdString());
        if (pick < 0) {
            d.Press(platform::kIdCancel);
        } else {
            list->setCurrentRow(pick);
            d.Press(platform::kIdOk);
        }
        return d.Result();
    });
    std::string mount = "near";
    // "near" differs from NEAR only by case, which is enough for the question to be asked.
    // Cancelling returns false and leaves the name as typed.
    EXPECT_FALSE(CheckMountPoint(mount, table));
    EXPECT_EQ(title, "CASTER Table source");
    // The caster's stream rows only, a row cut between two chunks whole.
    EXPECT_EQ(shown, (std::vector<std::string>{"NEAR — Site — RTCM 3.2", "FAR — Other — RTCM 3.2"}));
    EXPECT_EQ(mount, "near");
    pick = 0;
    EXPECT_TRUE(CheckMountPoint(mount, table));
    EXPECT_EQ(mount, "NEAR");
    // The chosen row counts, not the likeness to the typed name: the second row turns "near" into
    // FAR.
    pick = 1;
    mount = "near";
    EXPECT_TRUE(CheckMountPoint(mount, table));
    EXPECT_EQ(mount, "FAR");
}

TEST_F(LinkDialogsTest, AMountPointOfARealCasterIsAskedInItsSourceTableWhenItsCaseDiffers) {
    // The test needs a real caster program and is skipped, not failed, on a machine without it.
    if (::access(kst::test::kCasterProgram, X_OK) != 0)
        GTEST_SKIP() << "str2str (Debian package rtklib) is missing";
    InstallLinkDialogs();
    kst::test::RelayCaster caster;
    ASSERT_TRUE(caster.Ready()) << "str2str did not start as a caster";
    std::vector<std::string> table;
    // Fetches the table over the local network interface, so the rows checked are in the form a
    // running caster sends.
    ASSERT_TRUE(GetNtripSourceTable("127.0.0.1", std::to_string(caster.Port()), table));
    int asked = 0;
    bool cancel = false;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        ++asked;
        EXPECT_EQ(d.windowTitle().toStdString(), "CASTER Table source");
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(1173));
        if (!list || cancel) {
            d.Press(platform::kIdCancel);
            return d.Result();
        }
        // The blank after the name keeps a longer one such as MOUNT10 from being taken for MOUNT1.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith("MOUNT1 ")) list->setCurrentRow(i);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    // An exact match is accepted without opening the dialog, so the count stays at 0. The same
    // name in small letters asks once, and takes the spelling of the table.
    std::string mount = "MOUNT1";
    EXPECT_TRUE(CheckMountPoint(mount, table));
    EXPECT_EQ(asked, 0);
    mount = "mount1";
    EXPECT_TRUE(CheckMountPoint(mount, table));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(mount, "MOUNT1");
    cancel = true;
    mount = "mount1";
    EXPECT_FALSE(CheckMountPoint(mount, table));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(mount, "mount1");
}

} // namespace
