// The dialogs behind the connection dialog's buttons: the Trimble sensor
// link, the Bluetooth device, the driver's variables and the companion
// program's address, driven as a user would through the modal responder.
#include "instruments/ui/LinkSubDialogs.h"

#include "document/CKestDoc.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "instruments/CGPSParam.h"
#include "instruments/COMMSection.h"
#include "instruments/CRS232.h"
#include "instruments/GPSSection.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkKinds.h"
#include "instruments/ui/LinkDialogs.h"
#include "platform/gui/Commands.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CPictureEx.h"
#include "ui/grid/XPropertyGridWidget.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::io::BluetoothDevice;

constexpr auto& ReadAll = kst::test::ReadFile;

// Null when the dialog has no control with this id or the control is of another class. The tests
// use the result unchecked, so the id passed here must name a combo box. The two helpers below
// work the same way.
QComboBox* Combo(GModalDialog& d, int id) {
    return qobject_cast<QComboBox*>(d.GetDlgItem(id));
}
QLineEdit* Edit(GModalDialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}
QListWidget* List(GModalDialog& d, int id) {
    return qobject_cast<QListWidget*>(d.GetDlgItem(id));
}
// Asks isHidden() and not isVisible(), so the answer is the control's own state and does not
// depend on the window around it being on screen. A control that does not exist counts as not
// shown, so a false result alone does not prove that it was hidden.
bool Shown(GModalDialog& d, int id) {
    return d.GetDlgItem(id) && !d.GetDlgItem(id)->isHidden();
}
// The dialog as it is drawn, kept with the test's output.
void Keep(GModalDialog& d, const char* name) {
    // grab() paints the widget into a pixmap itself, so this works on the off-screen platform too.
    // The picture is only stored, not compared with a reference; the one check is that the file
    // could be written.
    const QImage picture = d.grab().toImage();
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(picture.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath(name))) << name;
}

// Every test runs with its own data folder and with hooks that answer from the fields below. A
// test sets those fields first, or changes them while a dialog is open, then reads what the hooks
// recorded. The hooks are static or global and so outlive a test, which is why TearDown takes each
// of them out again.
class LinkSubDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, because the pointer getenv returns may no longer be
        // valid once the variable changes.
        if (const char* v = std::getenv("KESTRANE_DATA_DIR")) savedData = v;
        setenv("KESTRANE_DATA_DIR", program.Path().c_str(), 1);
        // Asked for only now that the variable points to the temporary folder; the tests write
        // their driver files to this path.
        fs::create_directories(GetPilotePath());
        fs::create_directories(catalogue.Path());
        // The folder the import dialog lists its drivers from: a Geo.sta written to catalogue
        // becomes an entry of its combo box.
        WriteKeyString(".\\etc\\", catalogue.Path().string());
        // Reads answer when the message comes up, not when the hook is installed, so a test can
        // refuse one question and accept the next within the same dialog.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
        // Hands out a copy of devices as it is at the moment of the inquiry, so a test fills the
        // list before it runs the dialog.
        CBluetoothAdresseDialogEx::SetInquiry([this] { return devices; });
        // False stands for a main link that is not connected. Such a command is not recorded, so
        // sent holds just what a connected link would have taken.
        CConfigurationVariablesDialog::SetMainLinkSender([this](const std::string& command) {
            if (!connected) return false;
            sent.push_back(command);
            return true;
        });
        // The value goes both ways: on entry it is the current number, kept in askedValue for the
        // test to check, and on success it is replaced by entry. An empty entry acts as a keypad
        // that was cancelled and leaves the value as it was.
        CConfigurationVariablesDialog::SetNumberEntry([this](const std::string& prompt, double& value) {
            asked.push_back(prompt);
            askedValue = value;
            if (!entry) return false;
            value = *entry;
            return true;
        });
    }
    // The inquiry, sender, number and message hooks capture this, so they must be gone before the
    // fixture is destroyed. Empty functions put back the state in which nothing is installed.
    void TearDown() override {
        GModalDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
        SetLinkSubDialogs({});
        SetInstrumentDialogs({});
        SetPortProtocolDialog({});
        CRS232::SetSettingsQuestion({});
        CRS232::SetBluetoothQuestion({});
        CBluetoothAdresseDialogEx::SetInquiry({});
        CConfigurationVariablesDialog::SetMainLinkSender({});
        CConfigurationVariablesDialog::SetNumberEntry({});
        // The optional tells a variable that was not set from one that was set to an empty text;
        // the first is removed again, the second restored as empty.
        if (savedData)
            setenv("KESTRANE_DATA_DIR", savedData->c_str(), 1);
        else
            unsetenv("KESTRANE_DATA_DIR");
    }
    // Binary mode keeps the \r\n of the text exactly as given. The stream is a temporary, closed
    // at the end of its statement, so the file is complete on disk when the path is returned.
    fs::path Driver(const std::string& name, const std::string& text) {
        const fs::path path = fs::path(GetPilotePath()) / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs a dialog with what the responder does, per dialog template.
    template <typename Dialog> int Run(Dialog& dialog, const std::function<void(GModalDialog&)>& act) {
        // The one responder answers for the dialog being run and for any dialog opened from inside
        // it, so act can be entered again while it is still pressing a button of the outer one.
        // Tests with nested dialogs tell them apart by TemplateId().
        GModalDialog::SetResponder([&](GModalDialog& d) {
            // A negative result means the dialog is still open. Once it has a result the steps of
            // act must not be repeated on it, so the result is just handed back.
            if (d.Result() >= 0) return d.Result();
            act(d);
            return d.Result();
        });
        return dialog.Run();
    }
    // The ASSERT leaves this helper only, not the test that called it: a line that does not parse
    // is reported and the variable is missing from the link.
    static void AddVariable(CRecepThreadInfo& link, const char* line) {
        auto v = CLocalVariables::Parse(line);
        ASSERT_TRUE(v) << line;
        link.LocalVariables.push_back(std::make_unique<CLocalVariables>(std::move(*v)));
    }
    // A decimal, a list whose choices carry commands, and a plain text.
    static void AddThreeVariables(CRecepThreadInfo& link) {
        // The fields are category, name, label, kind, value and default. The kind *8.2 gives a
        // width of eight with two decimals: 2 is shown as "    2.00", four spaces and four
        // characters. In the grid the three variables have the ids 100, 101 and 102, in the order
        // they are added here.
        AddVariable(link, "Radio;canal;Canal radio;*8.2;3.14159;1.5");
        // Each choice is label!value!command, with the command optional. The value 0 is shown as
        // Lent and the default 1 as Rapide. The space before CMD SLOW is deliberate input: the
        // command is expected to be sent without it.
        AddVariable(link, "Radio;mode;Mode radio;[Lent!0! CMD SLOW |Rapide!1!CMD FAST|Muet!2];0;1");
        AddVariable(link, "Autre;nom;Nom;texte;abc;def");
    }

    // Members are built before SetUp runs, so the temporary folders exist by the time their paths
    // are handed out.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir program;
    kst::test::TempDir catalogue;
    // Holds no value when the variable was not set before the test.
    std::optional<std::string> savedData;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
    std::vector<BluetoothDevice> devices;
    bool connected = true;
    std::vector<std::string> sent;
    std::vector<std::string> asked;
    double askedValue = 0;
    // What the keypad returns; left empty, the keypad counts as cancelled.
    std::optional<double> entry;
};

// --- Paramétrage liaison ---

TEST_F(LinkSubDialogsTest, TheTrimbleLinkShowsTheFieldsOfItsMode) {
    using D = CProtocoleTrimbleSdkDialog;
    // Which groups of fields each mode shows. Modes 2 and 3 add the radio fields to the PIN, mode
    // 5 adds the Wi-Fi ones, mode 0 shows none. Mode 7 lies past the six entries of the list and
    // stands for a value the dialog does not know.
    struct Case {
        std::uint32_t mode;
        bool pin, radio, wifi;
    } cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
                 {3, true, true, false},   {4, true, false, false}, {5, true, false, true},
                 {7, false, false, false}};
    for (const Case& c : cases) {
        CRecepThreadInfo link;
        link.CMDCOOMMode = c.mode;
        D dialog(link);
        Run(dialog, [&](GModalDialog& d) {
            EXPECT_EQ(Combo(d, D::kModeId)->count(), 6);
            // Mode 5 selects row 5, while mode 7 has no row and must leave the combo box without a
            // selection, which Qt reports as -1.
            EXPECT_EQ(Combo(d, D::kModeId)->currentIndex(), c.mode < 6 ? static_cast<int>(c.mode) : -1);
            for (int id : {D::kPinId, D::kPinLabelId})
                EXPECT_EQ(Shown(d, id), c.pin) << c.mode << " " << id;
            for (int id : {D::kChannelId, D::kChannelLabelId, D::kNetworkId, D::kNetworkLabelId})
                EXPECT_EQ(Shown(d, id), c.radio) << c.mode << " " << id;
            for (int id : {D::kPukId, D::kPukLabelId, D::kIpId, D::kIpLabelId, D::kSocketPortId,
                           D::kSocketPortLabelId})
                EXPECT_EQ(Shown(d, id), c.wifi) << c.mode << " " << id;
            if (c.mode == 5) Keep(d, "trimble-link-wifi.png");
            d.Press(platform::kIdOk);
        });
        // OK on an unknown mode keeps it as the driver gave it.
        EXPECT_EQ(link.CMDCOOMMode, c.mode);
    }

    // The codes are masked; a new selection shows its own fields.
    CRecepThreadInfo link;
    link.CMDCOOMMode = 1;
    D dialog(link);
    Run(dialog, [](GModalDialog& d) {
        EXPECT_EQ(Edit(d, D::kPinId)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Edit(d, D::kPukId)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Combo(d, D::kModeId)->currentText(), "BLUETOOTH");
        // Two steps: the row is set on the control, then SelChange reports it to the dialog as a
        // user's selection. The fields are expected to follow after the second.
        Combo(d, D::kModeId)->setCurrentIndex(2);
        d.SelChange(D::kModeId);
        // Row 2 is a radio mode, so the channel appears while the IP address stays hidden.
        EXPECT_TRUE(Shown(d, D::kChannelId));
        EXPECT_FALSE(Shown(d, D::kIpId));
        d.Press(platform::kIdCancel);
    });
    // The selection had moved to 2 before Cancel, so the 1 shows that the link is not touched
    // until OK.
    EXPECT_EQ(link.CMDCOOMMode, 1u);
}

TEST_F(LinkSubDialogsTest, TheTrimbleLinkIsWrittenToTheDriverAndHidesThePortsForWifi) {
    using D = CProtocoleTrimbleSdkDialog;
    // The 38 line gives the link mode 2, which the sub-dialog shows as RADIO. The link below
    // starts empty, so the file is the only place this mode can come from.
    const fs::path file = Driver("Sdk.sta", "0 13\r\n38 2\r\n");
    InstallLinkDialogs();
    CRecepThreadInfo link;
    int shown = 0;
    // Serves two dialogs. Pressing the protocol button in the outer one runs the sub-dialog, which
    // calls this responder again and is handled by the TemplateId() branch before the press
    // returns.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        if (d.TemplateId() == static_cast<int>(D::kTemplateId)) {
            ++shown;
            EXPECT_EQ(Combo(d, D::kModeId)->currentText(), "RADIO");
            Combo(d, D::kModeId)->setCurrentIndex(5);
            d.SelChange(D::kModeId);
            Edit(d, D::kPinId)->setText("4321");
            Edit(d, D::kIpId)->setText("192.168.1.20");
            Edit(d, D::kSocketPortId)->setText("5017");
            d.Press(platform::kIdOk);
            return d.Result();
        }
        // Checked before the press as well: the port list is visible in mode 2, so its absence
        // afterwards is the effect of choosing mode 5.
        EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kPortListId));
        d.Press(CReceptionContinuDialog::kProtocolId);
        EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kPortListId));
        EXPECT_FALSE(Shown(d, CReceptionContinuDialog::kPortLabelId));
        // The outer dialog is cancelled on purpose. Whatever is found in the driver file
        // afterwards was written by confirming the sub-dialog and not by this one.
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    CReceptionContinuDialog dialog("Carnet", link, nullptr, true);
    EXPECT_EQ(dialog.Run(), platform::kIdCancel);
    EXPECT_EQ(shown, 1);
    // The driver file took the change when the sub-dialog was confirmed.
    CRecepThreadInfo reread;
    // A fresh link reads the file again, so the values compared below come from disk and not from
    // the link the dialog edited.
    reread.PilotFileName = "Sdk.sta";
    ASSERT_TRUE(reread.ReadPilotFile(false));
    EXPECT_EQ(reread.CMDCOOMMode, 5u);
    EXPECT_EQ(reread.CMDCOOMAdresseIP, "192.168.1.20");
    EXPECT_EQ(reread.CMDCOOMSocketPort, "5017");
    EXPECT_EQ(reread.CMDCOOMPIN, "4321");
    EXPECT_EQ(ReadAll(file).find("4321"), std::string::npos); // never in clear
}

// --- Choix adresse bluetooth ---

TEST_F(LinkSubDialogsTest, TheBluetoothDevicesAreListedOnceAndTheChosenAddressReturned) {
    using D = CBluetoothAdresseDialogEx;
    // No device: an empty list, and OK asks for a choice.
    std::string address = "00:11:22:33:44:55";
    {
        // The dialog takes the address to preselect from this string and puts the chosen one back
        // into it on OK.
        D dialog(address);
        EXPECT_EQ(Run(dialog,
                      [](GModalDialog& d) {
                          EXPECT_EQ(List(d, D::kListId)->count(), 0);
                          d.Press(platform::kIdOk);
                          // Still open: with nothing selected OK gives the message checked below
                          // and does not close the dialog, so Cancel is needed to leave.
                          EXPECT_EQ(d.Result(), -1);
                          d.Press(platform::kIdCancel);
                      }),
                  platform::kIdCancel);
    }
    EXPECT_EQ(messages, std::vector<std::string>{"Vous devez sélectionner un appareil dans la liste"});
    EXPECT_EQ(address, "00:11:22:33:44:55");

    // The first two entries are the same device found twice; they must give a single row, hence a
    // count of 2 for three results.
    devices = {{"GNSS R2", "00:11:22:33:44:55", true},
               {"GNSS R2", "00:11:22:33:44:55", true},
               {"Disto", "AA:BB:CC:DD:EE:FF", false}};
    {
        D dialog(address);
        EXPECT_EQ(Run(dialog,
                      [](GModalDialog& d) {
                          QListWidget* list = List(d, D::kListId);
                          ASSERT_EQ(list->count(), 2);
                          // A row is the name, the device's flag as 1 or 0, and the address,
                          // separated by tabs.
                          EXPECT_EQ(list->item(0)->text(), "GNSS R2\t1\t00:11:22:33:44:55");
                          EXPECT_EQ(list->item(1)->text(), "Disto\t0\tAA:BB:CC:DD:EE:FF");
                          // The row of the address passed in is preselected, here
                          // 00:11:22:33:44:55 in row 0.
                          EXPECT_EQ(list->currentRow(), 0);
                          Keep(d, "bluetooth-devices.png");
                          list->setCurrentRow(1);
                          d.Press(platform::kIdOk);
                      }),
                  platform::kIdOk);
    }
    EXPECT_EQ(address, "AA:BB:CC:DD:EE:FF");

    // An address no device has selects nothing.
    address = "12:34:56:78:9A:BC";
    D dialog(address);
    Run(dialog, [](GModalDialog& d) {
        // In Qt a list can have a current item that is not selected, so both are needed to say
        // that the user sees a choice.
        EXPECT_FALSE(List(d, D::kListId)->currentItem() && List(d, D::kListId)->currentItem()->isSelected());
        d.Press(platform::kIdCancel);
    });
    EXPECT_EQ(address, "12:34:56:78:9A:BC");
}

TEST_F(LinkSubDialogsTest, ABluetoothFailureIsShownAndTheChoiceStoredInTheDriver) {
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the hook.
    CBluetoothAdresseDialogEx::SetInquiry([]() -> std::vector<BluetoothDevice> {
        throw platform::io::BluetoothException("Pas d'adaptateur bluetooth");
    });
    std::string address;
    CBluetoothAdresseDialogEx failing(address);
    // The inquiry's exception must not get out of the dialog: its text goes to the message box,
    // and the dialog can still be cancelled.
    Run(failing, [](GModalDialog& d) { d.Press(platform::kIdCancel); });
    EXPECT_EQ(messages, std::vector<std::string>{"Pas d'adaptateur bluetooth"});

    // Puts back the fixture's inquiry, which answers from devices, in place of the one that
    // throws.
    CBluetoothAdresseDialogEx::SetInquiry([this] { return devices; });
    devices = {{"Station", "01:02:03:04:05:06", false}};
    Driver("Geo.sta", "0 0\r\n");
    InstallLinkDialogs();
    CRecepThreadInfo link;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        if (d.TemplateId() == static_cast<int>(CBluetoothAdresseDialogEx::kTemplateId)) {
            List(d, CBluetoothAdresseDialogEx::kListId)->setCurrentRow(0);
            d.Press(platform::kIdOk);
            return d.Result();
        }
        Combo(d, CReceptionContinuDialog::kPortListId)->setCurrentText("BLUETOOTH");
        d.SelChange(CReceptionContinuDialog::kPortListId);
        // The device dialog runs to its end inside this press, so the address field can be read on
        // the next line.
        d.Press(CReceptionContinuDialog::kAddressButtonId);
        EXPECT_EQ(Edit(d, CReceptionContinuDialog::kAddressId)->text(), "01:02:03:04:05:06");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    CReceptionContinuDialog dialog("Carnet", link, nullptr, true);
    ASSERT_EQ(dialog.Run(), platform::kIdOk);
    CRecepThreadInfo reread;
    reread.PilotFileName = "Geo.sta";
    ASSERT_TRUE(reread.ReadPilotFile(false));
    EXPECT_EQ(reread.CMDCOOMAdresseBluetooth, "01:02:03:04:05:06");
}

TEST_F(LinkSubDialogsTest, ABluetoothPortWithoutChannelAsksForAnotherDevice) {
    // No device in reach answers the channel look-up here.
    Driver("Geo.sta", "0 0\r\n");
    CRecepThreadInfo link;
    link.PilotFileName = "Geo.sta";
    ASSERT_TRUE(link.ReadPilotFile(false));
    // Set after ReadPilotFile, and in memory only. The file holds no address at this point, so one
    // found there later was written while the port was being opened.
    link.CMDCOOMAdresseBluetooth = "00:00:00:00:00:01";
    link.Port.PortName = "BLUETOOTH";
    kst::test::RecordingLinkHost host;
    int asked = 0;
    // False means the user does not want another device: Open gives up after asking once and shows
    // no message of its own.
    CRS232::SetBluetoothQuestion([&](CRecepThreadInfo& l) {
        ++asked;
        return false;
    });
    EXPECT_FALSE(link.Port.Open(false, &link));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(host.Messages().empty()); // refused, not failed

    // True means the link now has another address. Open tries that one, and since it has no
    // channel either it reports the failure without asking a second time: asked goes from 1 to 2,
    // not to 3.
    CRS232::SetBluetoothQuestion([&](CRecepThreadInfo& l) {
        ++asked;
        l.CMDCOOMAdresseBluetooth = "00:00:00:00:00:02";
        return true;
    });
    EXPECT_FALSE(link.Port.Open(false, &link));
    EXPECT_EQ(asked, 2);
    const std::vector<std::string> shown = host.Messages();
    ASSERT_EQ(shown.size(), 1u);
    // The message must name the address tried last and not the one Open started with.
    EXPECT_NE(shown[0].find("00:00:00:00:00:02"), std::string::npos) << shown[0];
    CRecepThreadInfo reread;
    reread.PilotFileName = "Geo.sta";
    ASSERT_TRUE(reread.ReadPilotFile(false));
    // The new address is kept in the driver even though the port could not be opened with it.
    EXPECT_EQ(reread.CMDCOOMAdresseBluetooth, "00:00:00:00:00:02");

    // The installed question is the device dialog.
    InstallLinkDialogs();
    devices = {{"Station", "00:00:00:00:00:03", false}};
    GModalDialog::SetResponder([](GModalDialog& d) {
        EXPECT_EQ(d.TemplateId(), static_cast<int>(CBluetoothAdresseDialogEx::kTemplateId));
        List(d, CBluetoothAdresseDialogEx::kListId)->setCurrentRow(0);
        d.Press(platform::kIdOk);
        return d.Result();
    });
    // Same course as above with the real dialog as the question: the address of row 0 is taken,
    // the attempt fails, and the host's messages go from one to two.
    EXPECT_FALSE(link.Port.Open(false, &link));
    EXPECT_EQ(link.CMDCOOMAdresseBluetooth, "00:00:00:00:00:03");
    EXPECT_EQ(host.Messages().size(), 2u);
}

// --- Configuration: les variables ---

TEST_F(LinkSubDialogsTest, TheVariablesGridGroupsByCategoryAndEditsOnTheKeypadAndTheList) {
    CRecepThreadInfo link;
    AddThreeVariables(link);
    entry = 2;
    CConfigurationVariablesDialog dialog(link);
    ASSERT_EQ(Run(dialog,
                  [&](GModalDialog& d) {
                      // The choice list is opened by OnClickButton on item 101 further down, while
                      // this function is still running for the variables dialog. It must be told
                      // apart first, as the cast below holds for the variables dialog only.
                      if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
                          EXPECT_EQ(d.windowTitle(), "Mode radio");
                          QListWidget* list = List(d, CChoiceListDialog::kListId);
                          ASSERT_EQ(list->count(), 3);
                          EXPECT_EQ(list->item(1)->text(), "Rapide");
                          Keep(d, "variable-choices.png");
                          list->setCurrentRow(1);
                          // Picking a row is all it takes to close the choice list; no OK follows.
                          d.SelChange(CChoiceListDialog::kListId);
                          return;
                      }
                      auto& self = static_cast<CConfigurationVariablesDialog&>(d);
                      CVariablesGrid& grid = self.Grid();
                      // Two groups for three variables: the categories become the top-level items
                      // in the order they first occur, with their variables below them.
                      ASSERT_EQ(grid.GetPropertyCount(), 2);
                      EXPECT_EQ(grid.GetItems()[0]->GetName(), "Radio");
                      EXPECT_EQ(grid.GetItems()[0]->GetSubItems().size(), 2u);
                      EXPECT_EQ(grid.GetItems()[1]->GetName(), "Autre");
                      // The stored value is 0; the grid shows the label that belongs to it.
                      EXPECT_EQ(grid.FindItemByData(101)->GetValue(), "Lent");
                      EXPECT_EQ(grid.FindItemByData(102)->GetName(), "Nom");
                      ASSERT_NE(self.GridWindow(), nullptr);
                      EXPECT_FALSE(self.GridWindow()->isHidden());
                      Keep(d, "driver-variables.png");

                      grid.FindItemByData(100)->OnClickButton();
                      EXPECT_EQ(asked, std::vector<std::string>{"Canal radio"});
                      // The keypad starts from the stored number and not from one rounded to the
                      // two decimals of the format.
                      EXPECT_DOUBLE_EQ(askedValue, 3.14159);
                      // The grid shows the padded text, while the stored value checked after OK is
                      // "2.00" without the leading spaces.
                      EXPECT_EQ(grid.FindItemByData(100)->GetValue(), "    2.00");
                      grid.FindItemByData(101)->OnClickButton();
                      EXPECT_EQ(grid.FindItemByData(101)->GetValue(), "Rapide");
                      EXPECT_TRUE(sent.empty()); // not before OK
                      // A plain text and an id of no variable open nothing.
                      grid.FindItemByData(102)->OnClickButton();
                      // 99 and 103 are the ids just outside the range 100 to 102 that the three
                      // variables take up.
                      self.OnVariableButton(99);
                      self.OnVariableButton(103);
                      EXPECT_EQ(asked.size(), 1u);
                      d.Press(platform::kIdOk);
                  }),
              platform::kIdOk);
    // Two variables were changed but only the choice carries a command, so a single command goes
    // out.
    EXPECT_EQ(sent, std::vector<std::string>{"CMD FAST"});
    EXPECT_EQ(link.LocalVariables[0]->valeur, "2.00");
    // What is stored is the value of the choice, 1, and not its label Rapide.
    EXPECT_EQ(link.LocalVariables[1]->valeur, "1");
    EXPECT_EQ(link.LocalVariables[2]->valeur, "abc");
}

TEST_F(LinkSubDialogsTest, CancellingTheVariablesSendsNothingAndRestoresEveryShownValue) {
    CRecepThreadInfo link;
    AddThreeVariables(link);
    entry = 7.5;
    // One row for each time the list opens, taken from the front: Rapide, Lent, then Muet. The
    // four button presses below open the list three times and the keypad once, between the second
    // and third pick.
    std::vector<int> picks = {1, 0, 2};
    CConfigurationVariablesDialog dialog(link);
    EXPECT_EQ(Run(dialog,
                  [&](GModalDialog& d) {
                      if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
                          List(d, CChoiceListDialog::kListId)->setCurrentRow(picks.front());
                          picks.erase(picks.begin());
                          d.SelChange(CChoiceListDialog::kListId);
                          return;
                      }
                      auto& self = static_cast<CConfigurationVariablesDialog&>(d);
                      self.OnVariableButton(101);
                      self.OnVariableButton(101);
                      self.OnVariableButton(100);
                      self.OnVariableButton(101);
                      // The shown value follows each pick at once, which is why Cancel has
                      // something to restore.
                      EXPECT_EQ(link.LocalVariables[1]->shownValue, "Muet");
                      d.Press(platform::kIdCancel);
                  }),
              platform::kIdCancel);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(link.LocalVariables[0]->shownValue, "3.14159");
    EXPECT_EQ(link.LocalVariables[1]->shownValue, "Lent");
    EXPECT_EQ(link.LocalVariables[0]->valeur, "3.14159");
    EXPECT_EQ(link.LocalVariables[1]->valeur, "0");

    // Several choices confirmed go in the order they were made; with the main
    // link not connected nothing is sent and the values still change.
    picks = {1, 0};
    CConfigurationVariablesDialog again(link);
    Run(again, [&](GModalDialog& d) {
        if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
            List(d, CChoiceListDialog::kListId)->setCurrentRow(picks.front());
            picks.erase(picks.begin());
            d.SelChange(CChoiceListDialog::kListId);
            return;
        }
        static_cast<CConfigurationVariablesDialog&>(d).OnVariableButton(101);
        static_cast<CConfigurationVariablesDialog&>(d).OnVariableButton(101);
        d.Press(platform::kIdOk);
    });
    EXPECT_EQ(sent, (std::vector<std::string>{"CMD FAST", "CMD SLOW"}));
    // The variable is at 0 after the run above, so the 1 found at the end is the change made while
    // offline.
    connected = false;
    sent.clear();
    picks = {1};
    CConfigurationVariablesDialog offline(link);
    Run(offline, [&](GModalDialog& d) {
        if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
            List(d, CChoiceListDialog::kListId)->setCurrentRow(picks.front());
            d.SelChange(CChoiceListDialog::kListId);
            return;
        }
        static_cast<CConfigurationVariablesDialog&>(d).OnVariableButton(101);
        d.Press(platform::kIdOk);
    });
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(link.LocalVariables[1]->valeur, "1");
}

TEST_F(LinkSubDialogsTest, TheVariablesDefaultsAreAskedAndFillTheGridAgain) {
    CRecepThreadInfo link;
    AddThreeVariables(link);
    CConfigurationVariablesDialog dialog(link);
    Run(dialog, [&](GModalDialog& d) {
        // The reference stays good when the defaults are filled in, but the items are looked up by
        // id each time, since the grid is filled again.
        auto& grid = static_cast<CConfigurationVariablesDialog&>(d).Grid();
        answer = platform::kIdNo;
        d.Press(CConfigurationVariablesDialog::kDefaultsId);
        EXPECT_EQ(grid.FindItemByData(102)->GetValue(), "abc");
        answer = platform::kIdYes;
        d.Press(CConfigurationVariablesDialog::kDefaultsId);
        // The default appears as written in the driver line, without the padding a number from the
        // keypad gets.
        EXPECT_EQ(grid.FindItemByData(100)->GetValue(), "1.5");
        EXPECT_EQ(grid.FindItemByData(101)->GetValue(), "Rapide");
        EXPECT_EQ(grid.FindItemByData(102)->GetValue(), "def");
        d.Press(platform::kIdOk);
    });
    // Two equal texts, one for each press: the question comes up both when it is refused and when
    // it is accepted.
    EXPECT_EQ(messages,
              (std::vector<std::string>(2, "Voulez-vous affecter à chaque paramètre sa valeur par défaut?")));
    EXPECT_EQ(link.LocalVariables[1]->valeur, "1");
    EXPECT_EQ(link.LocalVariables[2]->valeur, "def");
}

TEST_F(LinkSubDialogsTest, TheDriverRoutinesOpenTheSameVariablesDialog) {
    XInstrumentDialogs others;
    // Installed before the link dialogs to show that InstallLinkDialogs adds its own entries to
    // the set and does not replace it.
    others.joystick = [](CAppareil&) { return true; };
    SetInstrumentDialogs(others);
    InstallLinkDialogs();
    EXPECT_TRUE(InstrumentDialogs().joystick); // left as installed
    CRecepThreadInfo link;
    AddThreeVariables(link);
    // The call below passes only the device, so the dialog reaches the link and its variables
    // through this pointer.
    link.m_appareil.m_pRecepInfo = &link;
    int shown = 0;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        EXPECT_EQ(d.TemplateId(), static_cast<int>(CConfigurationVariablesDialog::kTemplateId));
        ++shown;
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(RunInstrumentDialog(&XInstrumentDialogs::variables, link.m_appareil));
    EXPECT_EQ(shown, 1);
}

TEST_F(LinkSubDialogsTest, ConfigurationWritesTheChangedVariableToTheDriver) {
    // The 1000 line holds one variable, which therefore gets the id 100 in the grid. Its choices
    // have no commands, so only the stored value matters here.
    Driver("Radio.sta", "0 0\r\n1000 Radio;mode;Mode radio;[Lent!0|Rapide!1];0;1\r\n");
    InstallLinkDialogs();
    CRecepThreadInfo link;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        // Three dialogs deep: the configuration button opens the variables, whose item opens the
        // choice list. Each inner one has closed before the press or click that opened it returns.
        if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
            List(d, CChoiceListDialog::kListId)->setCurrentRow(1);
            d.SelChange(CChoiceListDialog::kListId);
        } else if (d.TemplateId() == static_cast<int>(CConfigurationVariablesDialog::kTemplateId)) {
            static_cast<CConfigurationVariablesDialog&>(d).Grid().FindItemByData(100)->OnClickButton();
            d.Press(platform::kIdOk);
        } else {
            EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kConfigurationId));
            d.Press(CReceptionContinuDialog::kConfigurationId);
            // The connection dialog is cancelled, so the 1 read back from the file was stored when
            // the variables dialog was confirmed.
            d.Press(platform::kIdCancel);
        }
        return d.Result();
    });
    CReceptionContinuDialog dialog("Carnet", link, nullptr, true);
    dialog.Run();
    CRecepThreadInfo reread;
    reread.PilotFileName = "Radio.sta";
    ASSERT_TRUE(reread.ReadPilotFile(false));
    ASSERT_EQ(reread.LocalVariables.size(), 1u);
    EXPECT_EQ(reread.LocalVariables[0]->valeur, "1");
}

// --- Configuration: l'adresse du programme compagnon ---

TEST_F(LinkSubDialogsTest, TheCompanionAddressIsReadFromAndWrittenToTheAssembly) {
    using D = CConfigurationVariablesConnexionDialog;
    struct Case {
        const char* assembly;
        const char* host;
        const char* port;
    } cases[] = {{"10.0.0.5:3000", "10.0.0.5", "3000"},
                 {"", "127.0.0.1", "2000"},
                 {":3000", "127.0.0.1", "2000"},
                 {"fe80::1:4000", "fe80::1", "4000"}};
    for (const Case& c : cases) {
        CRecepThreadInfo link;
        link.CMDassembly = c.assembly;
        D dialog(link);
        Run(dialog, [&](GModalDialog& d) {
            EXPECT_EQ(Edit(d, D::kAddressId)->text().toStdString(), c.host) << c.assembly;
            EXPECT_EQ(Edit(d, D::kPortId)->text().toStdString(), c.port) << c.assembly;
            d.Press(platform::kIdCancel);
        });
        // Defaults put into the fields are only shown; after Cancel an empty assembly is still
        // empty.
        EXPECT_EQ(link.CMDassembly, c.assembly);
    }

    CRecepThreadInfo link;
    // The link's family decides which dialog RunLinkVariablesDialog opens; the template checked
    // first in the responder shows that it is the address one.
    link.FormatFichier = links::kFamilyPendrake;
    link.CMDassembly = "10.0.0.5:3000";
    GModalDialog::SetResponder([&](GModalDialog& d) {
        EXPECT_EQ(d.TemplateId(), static_cast<int>(D::kTemplateId));
        Keep(d, "companion-address.png");
        Edit(d, D::kPortId)->setText("");
        d.Press(platform::kIdOk);
        // An empty port keeps the dialog open and gives the first of the three messages compared
        // below.
        EXPECT_EQ(d.Result(), -1);
        answer = platform::kIdNo;
        d.Press(D::kDefaultsId);
        // Refusing the question leaves the fields alone; accepting it replaces both the address
        // and the port.
        EXPECT_EQ(Edit(d, D::kAddressId)->text(), "10.0.0.5");
        answer = platform::kIdYes;
        d.Press(D::kDefaultsId);
        EXPECT_EQ(Edit(d, D::kAddressId)->text(), "127.0.0.1");
        EXPECT_EQ(Edit(d, D::kPortId)->text(), "2000");
        Edit(d, D::kAddressId)->setText("192.168.0.9");
        d.Press(platform::kIdOk);
        return d.Result();
    });
    EXPECT_TRUE(RunLinkVariablesDialog(link, nullptr));
    // The typed address is joined with the port the defaults put back, 2000, and not with the 3000
    // the link came with.
    EXPECT_EQ(link.CMDassembly, "192.168.0.9:2000");
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Remplissez le champ IPAdresse et Port pour pouvoir valider",
                                        "Voulez-vous utiliser les valeurs par défaut?",
                                        "Voulez-vous utiliser les valeurs par défaut?"}));
}

// --- Importer un pilote ---

TEST_F(LinkSubDialogsTest, AFailedDriverCopySaysWhyAndKeepsTheDialogAndTheOldDriver) {
    std::ofstream(catalogue.Path() / "Geo.sta", std::ios::binary) << "0 0\r\n10 catalogue\r\n";
    // The 318 line offers two models, ../x and R10. The first is row 0 of the model list and would
    // make the file name Gnss-../x.sta.
    std::ofstream(catalogue.Path() / "Gnss.sta", std::ios::binary) << "0 10\r\n318 ../x 0.1|R10 0.2\r\n";
    std::string added;
    CAjouterPiloteDialog dialog(nullptr, added);
    const fs::path target = fs::path(GetPilotePath()) / "Geo.sta";
    Run(dialog, [&](GModalDialog& d) {
        QComboBox* drivers = Combo(d, CAjouterPiloteDialog::kDriverListId);
        ASSERT_EQ(drivers->currentText(), "Geo.sta");
        // The catalogue file gone since the list was made.
        fs::rename(catalogue.Path() / "Geo.sta", catalogue.Path() / "Geo.bak");
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        // Put back before the next attempt, so that the second failure can only come from the
        // target file.
        fs::rename(catalogue.Path() / "Geo.bak", catalogue.Path() / "Geo.sta");
        // A read-only driver of that name is not replaced.
        std::ofstream(target, std::ios::binary) << "old";
        // Made read-only after the text is written, since the stream could not open it for writing
        // afterwards.
        fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        // A model whose name leaves the driver folder.
        drivers->setCurrentText("Gnss.sta");
        d.SelChange(CAjouterPiloteDialog::kDriverListId);
        Combo(d, CAjouterPiloteDialog::kModelListId)->setCurrentIndex(0);
        d.Press(platform::kIdOk);
        EXPECT_EQ(d.Result(), -1);
        d.Press(platform::kIdCancel);
    });
    // The name is handed back only for a driver that was copied, and none of the three attempts
    // got that far.
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(ReadAll(target), "old");
    ASSERT_EQ(messages.size(), 3u);
    // rfind with position 0 tests for a prefix. The reason after the colon is left out of the
    // comparison because its wording can differ between systems.
    EXPECT_EQ(messages[0].rfind("Impossible de copier le pilote Geo.sta: ", 0), 0u) << messages[0];
    EXPECT_EQ(messages[1].rfind("Impossible de copier le pilote Geo.sta: ", 0), 0u) << messages[1];
    EXPECT_EQ(messages[2], "Nom de fichier refusé: Gnss-../x.sta");
    EXPECT_FALSE(fs::exists(fs::path(GetPilotePath()).parent_path() / "x.sta"));
    // The add option gives back the owner's write bit and keeps the others, undoing the change
    // before the temporary folder is removed.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

// --- Paramètres GPS ---

TEST_F(LinkSubDialogsTest, TheOpenSurveyTakesTheAntennaConstantAfterTheGnssParameters) {
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    CGPSParam param;
    // The stored parameters are read first so that writing them back changes the antenna offset
    // and nothing else.
    ReadKeyGPS(param);
    param.AntennaOffset = 0.125;
    WriteKeyGPS(param);
    Driver("Gnss.sta", "0 10\r\n");
    int opened = 0;
    XLinkSubDialogs dialogs;
    dialogs.gnssParameters = [&](QWidget*) { ++opened; };
    SetLinkSubDialogs(dialogs);
    CRecepThreadInfo link;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        EXPECT_TRUE(Shown(d, CReceptionContinuDialog::kGnssId));
        d.Press(CReceptionContinuDialog::kGnssId);
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    CReceptionContinuDialog dialog("Carnet", link, nullptr, true);
    dialog.Run();
    EXPECT_EQ(opened, 1);
    // The constant reaches the open survey although the connection dialog itself was cancelled.
    EXPECT_DOUBLE_EQ(doc.m_dCsteAntenne, 0.125);
}

TEST_F(LinkSubDialogsTest, AChoiceConfirmedReachesTheConnectedInstrumentOnce) {
    using namespace std::chrono_literals;
    kst::test::PtyPair pty;
    ASSERT_TRUE(pty.Ready()) << "socat could not make a pseudo-terminal pair";
    // The emulator holds the far end of the terminal pair and the document opens the near end as
    // its port, so whatever the link sends can be read here.
    kst::test::InstrumentEmulator instrument(pty.Far());
    ASSERT_TRUE(instrument.IsOpen());
    kst::test::RecordingLinkHost host;
    kst::test::RecordingWindow window;
    FakeAppServices app;
    CKestDoc doc;
    app.currentDoc = &doc;
    doc.m_hLinkNotifyWnd = window.Handle();
    doc.m_linkInstrument.Port.PortName = pty.Near();
    doc.m_linkInstrument.FormatFichier = 2;
    doc.ConnectInstrument();
    ASSERT_TRUE(doc.m_pThreadInstrument);
    // The link runs on a thread of its own. Messages are pumped while waiting, and no choice is
    // made until that thread has signalled its start.
    ASSERT_TRUE(kst::test::PumpUntil([&] { return doc.m_linkInstrument.hContinuStartEvent->IsSet(); }, 30s));
    // The document's own main link, not the test's stand-in.
    CConfigurationVariablesDialog::SetMainLinkSender({});

    // Works on a local link with its own variables and not on the document's instrument, so a
    // command can reach the emulator only through the document's main link.
    auto choose = [&](int row, int close) {
        CRecepThreadInfo link;
        AddThreeVariables(link);
        CConfigurationVariablesDialog dialog(link);
        Run(dialog, [&](GModalDialog& d) {
            if (d.TemplateId() == static_cast<int>(CChoiceListDialog::kTemplateId)) {
                List(d, CChoiceListDialog::kListId)->setCurrentRow(row);
                d.SelChange(CChoiceListDialog::kListId);
                return;
            }
            static_cast<CConfigurationVariablesDialog&>(d).OnVariableButton(101);
            d.Press(close);
        });
    };
    // The cancelled choice is made first: if its command were sent, it would arrive ahead of the
    // one waited for and be found in the received text.
    choose(0, platform::kIdCancel);
    choose(1, platform::kIdOk);
    // CMD FAST has eight characters, so this waits until a whole command can have arrived.
    ASSERT_TRUE(instrument.WaitReceived(8, 30s));
    std::this_thread::sleep_for(200ms); // anything sent twice would follow at once
    const std::string received = instrument.Received();
    EXPECT_EQ(received.find("CMD SLOW"), std::string::npos) << received;
    const std::size_t at = received.find("CMD FAST");
    ASSERT_NE(at, std::string::npos) << received;
    // The search goes on one character after the first match, so it finds only a second copy of
    // the command.
    EXPECT_EQ(received.find("CMD FAST", at + 1), std::string::npos) << received;
    // Stops the link's thread while the terminal pair, the emulator, the host and the window are
    // still alive.
    doc.StopAllLinks();
}

// --- L'image de l'appareil ---

TEST_F(LinkSubDialogsTest, TheDriversPictureIsDrawnByThePictureWindow) {
    Driver("Leica.sta", "0 0\r\n");
    Driver("Other.sta", "0 0\r\n");
    fs::create_directories(GetSymbStaPath());
    // Width and height differ so that an exchange of the two would be noticed in the size check.
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The picture is matched to the driver by file name: the same stem, with .bmp in place of
    // .sta.
    ASSERT_TRUE(image.save(QString::fromStdString(GetSymbStaPath() + "Leica.bmp")));
    CRecepThreadInfo link;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        if (d.Result() >= 0) return d.Result();
        Combo(d, CReceptionContinuDialog::kDriverListId)->setCurrentText("Leica.sta");
        d.SelChange(CReceptionContinuDialog::kDriverListId);
        // The control with this id is only the frame; the picture window is looked for among its
        // children.
        auto* picture = d.GetDlgItem(CReceptionContinuDialog::kPictureId)->findChild<CPictureEx*>();
        EXPECT_NE(picture, nullptr);
        // An ASSERT cannot be used in a lambda that returns a value, and EXPECT goes on after a
        // failure, so the null pointer is turned away by hand before it is used.
        if (!picture) return platform::kIdCancel;
        EXPECT_EQ(picture->GetImageSize(), QSize(24, 16));
        // A driver without a picture clears it.
        Combo(d, CReceptionContinuDialog::kDriverListId)->setCurrentText("Other.sta");
        d.SelChange(CReceptionContinuDialog::kDriverListId);
        // Asked of the same window as before: it stays in place and only loses its image.
        EXPECT_TRUE(picture->GetImageSize().isEmpty());
        d.Press(platform::kIdCancel);
        return d.Result();
    });
    CReceptionContinuDialog dialog("Carnet", link, nullptr, true);
    dialog.Run();
}

} // namespace
