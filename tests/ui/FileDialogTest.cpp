/*
 * Drives the new-document, open and folder dialogs and the registry import without a user. Clicks
 * are sent as command messages, a nested modal window is closed by a queued timer, and message
 * boxes are answered by the fixture. The dialog tests work on a temporary folder, act on the
 * dialog and read back its visibility, result code and path. The boxes' texts and the answer to
 * give are fixture state, so a test sets the answer before the click that raises the question.
 */
#include "ui/XMessageBox.h"
#include "ui/services/CFileNewDialog.h"
#include "ui/services/CFileOpenDialog.h"
#include "ui/services/CFolderDialog.h"
#include "ui/services/RegFileImportCommand.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QFileDialog>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FileDialogTest : public ::testing::Test {
protected:
    // The responder captures this fixture and reads `answer` when a box is raised, so a test may
    // change the answer between two clicks of the same button.
    FileDialogTest() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            asked.push_back(box.Text());
            return answer;
        });
    }
    // The responder is set outside the fixture and would go on pointing at it after its
    // destruction, so an empty one takes its place.
    ~FileDialogTest() override { SetXMessageBoxResponder({}); }

    // Calls the command handler directly, as a button notification would, so whatever the handler
    // does at once is done when this returns.
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }
    // Answers the next modal window (the browse dialog) with a result.
    static void AnswerNextModal(int result) {
        // A zero-delay timer fires once an event loop runs, here the modal window's own. The call
        // must therefore come before the click that opens the window, since that click does not
        // return until the window is done. With no modal dialog open the cast gives null and
        // nothing happens.
        QTimer::singleShot(0, [result] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->done(result);
        });
    }

    QApplication& app = kst::test::EnsureApplication();
    kst::test::TempDir dir;
    std::vector<std::string> asked;
    int answer = kIdNo;
};

} // namespace

TEST_F(FileDialogTest, ProposedNameAndExtension) {
    XDate day;
    day.SetDate(30, 6, 2021);
    EXPECT_EQ(CFileNewDialog::ProposedName("Job", day), "Job-2021-06-30");
    // An extension counts when the name ends in exactly ".kst". Capitals do not match, so
    // "Relevé.KST" gains a second one, and neither another dot nor a ".kst" in the middle of the
    // name stops it from being added.
    struct Case {
        const char* name;
        const char* result;
    } cases[] = {{"Relevé", "Relevé.kst"},
                 {"Relevé.kst", "Relevé.kst"},
                 {"Relevé.KST", "Relevé.KST.kst"},
                 {"a.b", "a.b.kst"},
                 {"x.kst.old", "x.kst.old.kst"}};
    for (const auto& c : cases)
        EXPECT_EQ(CFileNewDialog::WithExtension(c.name, ".kst"), c.result) << c.name;
}

TEST_F(FileDialogTest, NewDocumentNameIsCheckedBeforeClosing) {
    const std::string folder = dir.Path().string(); // no trailing "/"
    CFileNewDialog dialog("Nom du relevé", folder, "Job", ".kst");
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    QWidget* name = dialog.GetDlgItem(CFileNewDialog::kNameId);
    EXPECT_TRUE(platform::ControlText(name).startsWith("Job-"));
    EXPECT_FALSE(dialog.GetDlgItem(CFileNewDialog::kBrowseId)->isVisible()) << "no browse dialog given";

    platform::SetControlText(name, "");
    Click(dialog, 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Vous devez saisir un nom");
    EXPECT_TRUE(dialog.isVisible());

    // The file on disk has the extension but the name typed below has not, so the existence check
    // has to run on the completed name.
    std::ofstream(dir / "Relevé.kst") << "site";
    platform::SetControlText(name, "Relevé");
    answer = kIdNo;
    Click(dialog, 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], "Le fichier existe déjà voulez-vous le remplacer?");
    EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog open";
    EXPECT_EQ(platform::ControlText(name), QString("Relevé")) << "with the name as typed";

    // Only the answer changes: the same click now closes the dialog, and the path gets the "/"
    // that the folder was given without.
    answer = kIdYes;
    Click(dialog, 1);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), platform::kIdOk);
    EXPECT_EQ(dialog.GetPath(), folder + "/Relevé.kst");
}

// Typed as "2021/06", the name would point into a subfolder "2021". The slash becomes a dash,
// giving "2021-06.kst", and the existence check must use that final name or the file would be
// overwritten without a question.
TEST_F(FileDialogTest, SlashInTheNameIsCheckedWhereTheFileWillBe) {
    std::ofstream(dir / "2021-06.kst") << "site";
    CFileNewDialog dialog("Nom", dir.Path().string(), "Job", ".kst");
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    platform::SetControlText(dialog.GetDlgItem(CFileNewDialog::kNameId), "2021/06");
    answer = kIdNo;
    Click(dialog, 1);
    ASSERT_EQ(asked.size(), 1u) << "the existing 2021-06.kst is not replaced unasked";
    EXPECT_TRUE(dialog.isVisible());
    answer = kIdYes;
    Click(dialog, 1);
    EXPECT_EQ(dialog.GetPath(), (dir / "2021-06.kst").string());
}

TEST_F(FileDialogTest, NewDocumentBrowseHandsOverOrCancels) {
    QFileDialog browse;
    // The native dialog is not a Qt widget, so activeModalWidget() could not find it and the
    // queued answer would never close it.
    browse.setOption(QFileDialog::DontUseNativeDialog, true);
    {
        CFileNewDialog dialog("Nom", dir.Path().string() + "/", "Job", ".kst", &browse);
        ASSERT_TRUE(dialog.Create());
        dialog.show();
        EXPECT_TRUE(dialog.GetDlgItem(CFileNewDialog::kBrowseId)->isVisible());
        AnswerNextModal(QDialog::Rejected);
        Click(dialog, CFileNewDialog::kBrowseId);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), platform::kIdCancel) << "a cancelled browse cancels the dialog";
    }
    // The browse dialog lives on the stack and outlasts both dialogs that use it in turn; this
    // second one takes the folder without the trailing slash.
    CFileNewDialog dialog("Nom", dir.Path().string(), "Job", ".kst", &browse);
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    // File and answer are both prepared before the click, because the click blocks in the browse
    // dialog's event loop.
    browse.selectFile((dir / "ailleurs.kst").string().c_str());
    AnswerNextModal(QDialog::Accepted);
    Click(dialog, CFileNewDialog::kBrowseId);
    EXPECT_EQ(dialog.result(), platform::kIdOk);
    EXPECT_EQ(dialog.GetPath(), (dir / "ailleurs.kst").string());
}

TEST_F(FileDialogTest, OpenDialogChoosesWithOneTap) {
    std::ofstream(dir / "b.kst") << "b";
    std::ofstream(dir / "a.kst") << "a";
    std::ofstream(dir / "c.txt") << "c";
    // A folder whose name fits the pattern, to show that the list holds files only.
    fs::create_directory(dir / "d.kst");
    CFileOpenDialog dialog("Ouvrir un relevé", dir.Path().string(), "*.kst");
    ASSERT_TRUE(dialog.Create());
    dialog.show();
    EXPECT_FALSE(dialog.GetDlgItem(CFileOpenDialog::kBrowseId)->isVisible());
    QListWidget* list = dialog.FileList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2) << "files only, of the pattern";
    EXPECT_EQ(list->item(0)->text(), QString("a.kst"));
    EXPECT_EQ(list->item(1)->text(), QString("b.kst"));
    // The counter is a running total, so the test compares with its value before the call.
    const int beeps = platform::BeepCount();
    dialog.OnSelectFile();
    EXPECT_EQ(platform::BeepCount(), beeps + 1) << "no selection: the exclamation sound";
    EXPECT_TRUE(dialog.isVisible());
    list->setCurrentRow(1); // the list reports the change as a tap
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), platform::kIdOk);
    EXPECT_EQ(dialog.GetPath(), (dir / "b.kst").string());
}

// The expected order ignores case and accents: "étang" comes before "Étude" because "a" precedes
// "u" after the common "t". Sorting by bytes would put both after "Zone", since their first UTF-8
// byte is above every ASCII letter.
TEST_F(FileDialogTest, OpenDialogListsAccentedNamesWithTheirLetters) {
    for (const char* name : {"Relevé.kst", "étang.kst", "Zone.kst", "chantier.kst", "Étude.kst", "Borne.kst"})
        std::ofstream(dir / name) << "x";
    CFileOpenDialog dialog("Ouvrir", dir.Path().string(), "*.kst");
    ASSERT_TRUE(dialog.Create());
    QStringList shown;
    for (int i = 0; i < dialog.FileList()->count(); ++i)
        shown << dialog.FileList()->item(i)->text();
    EXPECT_EQ(shown.join(" "),
              QString::fromUtf8("Borne.kst chantier.kst étang.kst Étude.kst Relevé.kst Zone.kst"));
}

TEST_F(FileDialogTest, FolderDialogGivesTheChosenFolder) {
    fs::create_directory(dir / "sites");
    CFolderDialog::SetResponder([&](QFileDialog& browser) {
        browser.selectFile((dir / "sites").string().c_str());
        return int(QDialog::Accepted);
    });
    CFolderDialog dialog("Répertoire", dir.Path().string());
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.GetFolderPath(), (dir / "sites").string());
    // The same dialog is run again and cancelled: the folder chosen in the first run must not
    // remain readable.
    CFolderDialog::SetResponder([](QFileDialog&) { return int(QDialog::Rejected); });
    EXPECT_EQ(dialog.DoModal(), 2);
    EXPECT_TRUE(dialog.GetFolderPath().empty());
    CFolderDialog::SetResponder({});
}

TEST_F(FileDialogTest, ImportBeepsForAFileItCannotUse) {
    kst::test::IsolatedUserFolders folders;
    const int beeps = platform::BeepCount();
    EXPECT_FALSE(ImportRegFile((dir / "missing.reg").string(), false).read);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    // The data folder now is the temporary one, which holds no default.reg. An empty path then
    // attempts nothing and stays silent, unlike the named missing file above, which beeps. The
    // variable belongs to the whole process and is removed again below.
    setenv("KESTRANE_DATA_DIR", dir.Path().c_str(), 1);
    EXPECT_FALSE(ImportRegFile("", false).attempted) << "no default.reg: nothing to do";
    unsetenv("KESTRANE_DATA_DIR");
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
}
