// The GNSS receiver's file manager against the fake sensor.
#include "instruments/trimble/ui/CGPSTrimbleFileSystemDialog.h"

#include "platform/gui/Commands.h"
#include "platform/sensor/Sensor.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/FakeSensor.h"
#include "tests/instruments/LinkTestSupport.h"
#include "ui/XMessageBox.h"
#include "ui/services/CFolderDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Dialog = CGPSTrimbleFileSystemDialog;

// The receiver starts with two files and 52428800 of free memory. The tests change the script or
// act in the window, then judge it by its rows, the calls the sensor recorded, the beeps and the
// message boxes.
class TrimbleFileSystemDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        sensor.script.receiverFiles = true;
        sensor.script.files.availableMemory = 52428800;
        // An entry is name, day, month, year and size; the first one shows as "B0001.T02
        // 05/03/2024 123456".
        sensor.script.files.files = {{"B0001.T02", 5, 3, 2024, 123456}, {"B0002.T02", 6, 3, 2024, 98765}};
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
    }
    void TearDown() override {
        GModalDialog::SetResponder({});
        CFolderDialog::SetResponder({});
        SetXMessageBoxResponder(nullptr);
    }
    // After act the window is answered with Cancel whatever act did, so the tests press no closing
    // button. A window that already has its result on opening skips act.
    void Run(Dialog& dialog, const std::function<void(GModalDialog&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            if (d.Result() >= 0) return d.Result();
            act(d);
            return static_cast<int>(platform::kIdCancel);
        });
        dialog.Run();
    }
    static QListWidget* List(GModalDialog& d) { return qobject_cast<QListWidget*>(d.GetDlgItem(Dialog::kFilesId)); }
    static std::vector<std::string> Rows(GModalDialog& d) {
        std::vector<std::string> rows;
        for (int i = 0; i < List(d)->count(); ++i) rows.push_back(List(d)->item(i)->text().toStdString());
        return rows;
    }
    // Calls can carry arguments after a colon, as in "DeleteFile:B0001.T02", so they are counted
    // by how they begin. rfind with position 0 can match at the start only.
    int Count(const std::string& prefix) const {
        const auto calls = sensor.Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    kst::test::FakeSensor sensor;
    std::vector<std::string> messages;
};

TEST_F(TrimbleFileSystemDialogTest, ListsTheReceiversFilesAndItsFreeSpace) {
    Dialog dialog(&sensor);
    // The checks sit inside act, which does not run if the window closes on opening. This flag
    // proves that they ran.
    bool opened = false;
    Run(dialog, [&](GModalDialog& d) {
        opened = true;
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"B0001.T02  05/03/2024 123456", "B0002.T02  06/03/2024 98765"}));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(Dialog::kFreeSpaceId))->text().toStdString(), "52428800");
        d.show();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/trimble-receiver-files.png"));
        // A file written meanwhile shows on refresh.
        sensor.script.files.files.push_back({"B0003.T02", 7, 3, 2024, 10});
        d.Press(Dialog::kRefreshId);
        EXPECT_EQ(List(d)->count(), 3);
    });
    EXPECT_TRUE(opened);
    // One reading for the opening and one for the refresh.
    EXPECT_EQ(Count("ReadFileList"), 2);
    EXPECT_TRUE(messages.empty());
}

TEST_F(TrimbleFileSystemDialogTest, ImportAndDeleteWithoutASelectionOnlyBeep) {
    Dialog dialog(&sensor);
    bool browsed = false;
    // The folder choice has its own responder, which sets browsed if Import opens it without a
    // selection.
    CFolderDialog::SetResponder([&](QFileDialog&) {
        browsed = true;
        return static_cast<int>(platform::kIdCancel);
    });
    Run(dialog, [&](GModalDialog& d) {
        d.Press(Dialog::kImportId);
        d.Press(Dialog::kDeleteId);
        d.Press(Dialog::kStopImportId); // does nothing
    });
    // Import and Delete beep once each, and the stop button adds nothing.
    EXPECT_EQ(host.beeps, 2);
    EXPECT_FALSE(browsed);
    EXPECT_EQ(Count("ImportFile"), 0);
    EXPECT_EQ(Count("DeleteFile"), 0);
    // This is the reading made on opening: a delete without a selection does not refresh.
    EXPECT_EQ(Count("ReadFileList"), 1);
}

TEST_F(TrimbleFileSystemDialogTest, ImportsIntoTheChosenFolderAndDeleteRefreshes) {
    kst::test::TempDir target;
    CFolderDialog::SetResponder([&](QFileDialog& browser) {
        EXPECT_EQ(browser.windowTitle().toStdString(), "Bibliothèques");
        // The folder is picked in the browser and accepted with OK; the import call must then name
        // it after the ">".
        browser.selectFile(QString::fromStdString(target.Path().string()));
        return static_cast<int>(platform::kIdOk);
    });
    Dialog dialog(&sensor);
    Run(dialog, [&](GModalDialog& d) {
        List(d)->setCurrentRow(1);
        d.Press(Dialog::kImportId);
        // Another row is selected before Delete, so that the two calls name different files.
        List(d)->setCurrentRow(0);
        d.Press(Dialog::kDeleteId);
        EXPECT_EQ(Rows(d), std::vector<std::string>{"B0002.T02  06/03/2024 98765"});
    });
    const auto calls = sensor.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ImportFile:B0002.T02>" + target.Path().string()), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "DeleteFile:B0001.T02"), calls.end());
    // The opening and the deletion read the list; the import does not.
    EXPECT_EQ(Count("ReadFileList"), 2);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(TrimbleFileSystemDialogTest, AReceiverWithoutFilesOrAFailingOneSaysSoAndStaysOpen) {
    {
        sensor.script.receiverFiles = false;
        Dialog dialog(&sensor);
        bool opened = false;
        Run(dialog, [&](GModalDialog& d) {
            opened = true;
            EXPECT_EQ(List(d)->count(), 0);
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(messages, std::vector<std::string>{"erreur"});
    }
    // The next comparison is with the whole list, so the box of the first window must be removed.
    messages.clear();
    {
        sensor.script.receiverFiles = true;
        // make_exception_ptr keeps the SensorError type, and the box shows its text as it is,
        // without a prefix.
        sensor.script.fileError = std::make_exception_ptr(
            platform::sensor::SensorError(platform::sensor::ErrorKind::NotConnected, "Récepteur non connecté"));
        Dialog dialog(&sensor);
        Run(dialog, [&](GModalDialog& d) { EXPECT_EQ(List(d)->count(), 0); });
        EXPECT_EQ(messages, std::vector<std::string>{"Récepteur non connecté"});
    }
}

} // namespace
