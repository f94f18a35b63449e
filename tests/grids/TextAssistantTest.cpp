// The text import and export assistants over formats in a folder of the
// test's own: the page chain of each kind of format, the defaults of a new
// name, column widths and variables, deletion, the data file checks and OK.
#include "grids/ui/XAssistantText.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "settings/XDico.h"
#include "tests/common/TempDir.h"
#include "ui/CDialogClavier.h"
#include "ui/XMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Stands in for the user while it lives: message boxes are recorded and answered without waiting,
// and browsing for a file gives no choice. The responders are global and the first one holds this
// object's address, so the object must not move and the destructor has to take them out again.
struct Answers {
    std::vector<std::string> shown;
    int answer = 7; // No
    Answers() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            shown.push_back(box.Text());
            return answer;
        });
        XAssistantText::SetBrowseResponder([](bool) { return std::nullopt; });
    }
    ~Answers() {
        SetXMessageBoxResponder({});
        XAssistantText::SetBrowseResponder({});
    }
};

// Members are destroyed in reverse order, so the folder outlives the format and the responders
// that work with it.
struct Fixture {
    kst::test::TempDir dir;
    Answers answers;
    XTextFormat format{".imp"};
    std::vector<std::string> choices{"NOM", "X", "Y"};
    std::string data;
    Fixture() {
        format.m_strFolder = dir.Path().string();
        data = (dir / "points.txt").string();
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // an assistant opens it.
        std::ofstream(data) << "P1\t10\t20\nP2\t11\t21\n";
    }
};

// Sets the text, then calls OnFieldChange itself, as the tests do after changing a button or combo
// box by hand.
void Type(XAssistantText& a, int id, const char* text) {
    ASSERT_NE(a.GetDlgItem(id), nullptr) << id;
    platform::SetControlText(a.GetDlgItem(id), QString::fromUtf8(text));
    a.OnFieldChange(static_cast<unsigned>(id), 0);
}

} // namespace

TEST(TextAssistant, ANewNameStartsWithTheDefaultsAndPagesFollowTheKind) {
    Fixture t;
    // No format of this name was saved in the folder, so Create fills in the defaults checked
    // below.
    t.format.m_strName = "nouveau";
    XAssistantImport a(nullptr, t.format, t.choices, t.data);
    ASSERT_TRUE(a.Create());
    EXPECT_EQ(a.windowTitle(), "Assistant Importation (1/4)");
    EXPECT_EQ(t.format.m_bFixed, 0);
    EXPECT_EQ(t.format.m_nSeparators, XTextFormat::kTab);
    EXPECT_EQ(t.format.m_cDelimiter, U'"');
    EXPECT_EQ(t.format.m_nTitleLine, 1);
    std::vector<int> pages{a.GetCurrentPage()};
    // ShowNextPage returns a negative value once there is no further page, which ends the walk.
    // Separated fields skip page 2 and fixed widths skip page 3. The title counts steps in the
    // chain, not page numbers: page 4 is shown as 4/4.
    while (a.ShowNextPage() >= 0)
        pages.push_back(a.GetCurrentPage());
    EXPECT_EQ(pages, (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(a.windowTitle(), "Assistant Importation (4/4)");
    // Fixed width, chosen on page 1.
    a.ShowPage(1);
    qobject_cast<QAbstractButton*>(a.GetDlgItem(4103))->setChecked(true);
    a.OnFieldChange(4103, 0);
    EXPECT_EQ(t.format.m_bFixed, 1);
    pages = {1};
    while (a.ShowNextPage() >= 0)
        pages.push_back(a.GetCurrentPage());
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 4}));
}

TEST(TextAssistant, WidthsMoveTheFollowingColumnsAndTheFirstChoiceIgnoresAColumn) {
    Fixture t;
    t.format.m_strName = "large";
    t.format.m_bFixed = 1;
    // Saved beforehand so that Create finds the name and keeps the fixed width instead of a new
    // name's defaults.
    ASSERT_TRUE(t.format.Save("large"));
    XAssistantImport a(nullptr, t.format, t.choices, t.data);
    ASSERT_TRUE(a.Create());
    a.ShowPage(1);
    a.ShowPage(2);
    a.SelectColumn(3);
    Type(a, 1213, "9");
    // Columns start 5 apart. Widening column 3 from 5 to 9 moves the later ones by 4: column 4
    // goes from 20 to 24, while column 3 stays at 15.
    for (int i = 0; i < XTextFormat::kColumnCount; ++i)
        EXPECT_EQ(t.format.m_columns[i].m_nPosition, 5 * i + (i > 3 ? 4 : 0)) << i;
    a.ShowPage(4);
    auto* field = qobject_cast<QComboBox*>(a.GetDlgItem(1212));
    ASSERT_NE(field, nullptr);
    // Entry 0 of the box means no variable, so entry n stands for choices[n - 1]: 2 gives "X".
    // Column 3 is still the selected one from page 2.
    field->setCurrentIndex(2);
    a.OnFieldChange(1212, 0);
    EXPECT_EQ(t.format.m_columns[3].m_strName, "X");
    field->setCurrentIndex(0);
    a.OnFieldChange(1212, 0);
    EXPECT_EQ(t.format.m_columns[3].m_strName, "");
}

TEST(TextAssistant, DeletingAFormatListsTheOthers) {
    Fixture t;
    ASSERT_TRUE(t.format.Save("a"));
    ASSERT_TRUE(t.format.Save("b"));
    t.format.m_strName = "a";
    XAssistantImport a(nullptr, t.format, t.choices, t.data);
    ASSERT_TRUE(a.Create());
    // 6 is the answer that lets the deletion go ahead; the fixture's default of 7 would refuse it.
    t.answers.answer = 6;
    a.OnDelete();
    ASSERT_EQ(t.answers.shown.back(), "Suppression du format a ?");
    auto* combo = qobject_cast<QComboBox*>(a.GetDlgItem(1198));
    ASSERT_EQ(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), "b");
    EXPECT_FALSE(fs::exists(t.dir / "a.imp"));
}

TEST(TextAssistant, AMissingImportFileKeepsPageZero) {
    Fixture t;
    t.format.m_strName = "f";
    XAssistantImport a(nullptr, t.format, t.choices, (t.dir / "absent.txt").string());
    ASSERT_TRUE(a.Create());
    // The data file is checked on leaving page 0, not in Create, which succeeds even with a
    // missing file.
    a.ShowNextPage();
    EXPECT_EQ(a.GetCurrentPage(), 0);
    ASSERT_FALSE(t.answers.shown.empty());
    EXPECT_EQ(t.answers.shown.back(), "Le nom du fichier à importer n'est pas valide");
}

TEST(TextAssistant, AnExistingExportFileAsksAndOkSavesTheFormat) {
    Fixture t;
    t.format.m_strName = "sortie";
    t.format.m_strDataPath = t.data;
    std::string nom = "P1";
    XDico dico;
    dico.AddOwnString("NOM", &nom, 0);
    XAssistantExport a(nullptr, t.format, t.choices, dico);
    ASSERT_TRUE(a.Create());
    // The default answer 7 declines the replacement, so the page stays. The same step with answer
    // 6 goes on to page 1.
    a.ShowNextPage();
    EXPECT_EQ(a.GetCurrentPage(), 0);
    ASSERT_FALSE(t.answers.shown.empty());
    EXPECT_EQ(t.answers.shown.back(), "Le fichier " + t.data + " existe déjà, voulez-vous le remplacer?");
    t.answers.answer = 6;
    a.ShowNextPage();
    EXPECT_EQ(a.GetCurrentPage(), 1);
    a.ShowLastPage();
    a.OnCommand(platform::MakeCommand(1, platform::kNotifyClicked), nullptr);
    // A second object reads the format back, so the check rests on what OK wrote to disk and not
    // on the format in memory.
    XTextFormat saved(".imp");
    saved.m_strFolder = t.format.m_strFolder;
    EXPECT_TRUE(saved.Load("sortie"));
    EXPECT_EQ(t.format.m_strDataPath, t.data);
}

TEST(TextAssistant, SwitchingFormatsAsksToSaveOnceAndRefusesUnsafeNames) {
    Fixture t;
    t.format.m_nFirstLine = 1;
    ASSERT_TRUE(t.format.Save("premier"));
    ASSERT_TRUE(t.format.Save("second"));
    t.format.m_strName = "premier";
    XAssistantImport a(nullptr, t.format, t.choices, t.data);
    ASSERT_TRUE(a.Create());
    a.ShowPage(1);
    Type(a, 1201, "2");
    EXPECT_EQ(t.format.m_nFirstLine, 2);
    t.answers.answer = 7;
    a.OnFormatName("second");
    ASSERT_EQ(t.answers.shown, (std::vector<std::string>{"Sauvegarde du format premier ?"}));
    XTextFormat kept(".imp");
    kept.m_strFolder = t.format.m_strFolder;
    ASSERT_TRUE(kept.Load("premier"));
    EXPECT_EQ(kept.m_nFirstLine, 1);
    // A name that would leave the folder: its message, and the format stays.
    a.OnFormatName("../x");
    // Only the refusal was added: "second" has no changes, so there is no further question about
    // saving.
    ASSERT_EQ(t.answers.shown.size(), 2u);
    EXPECT_NE(t.answers.shown.back().find("../x"), std::string::npos);
    EXPECT_EQ(a.m_strName, "second");
    EXPECT_FALSE(fs::exists(t.dir / ".." / "x.imp"));
    // The preview holds the title row and the file's lines, and draws them.
    a.ShowPage(3);
    a.ShowPage(4);
    ASSERT_NE(a.m_pPreview, nullptr);
    // One title row and the two lines of points.txt.
    EXPECT_EQ(a.m_pPreview->count(), 3);
    // grab renders the dialog with its child widgets, which makes the preview's drawing code run.
    EXPECT_FALSE(a.grab().isNull());
}

TEST(TextAssistant, TheFormatNameTypedOnTheKeyboardStartsANewFormat) {
    Fixture t;
    ASSERT_TRUE(t.format.Save("ancien"));
    t.format.m_strName = "ancien";
    t.format.m_bFixed = 1;
    ASSERT_TRUE(t.format.Save("ancien"));
    XAssistantImport a(nullptr, t.format, t.choices, t.data);
    ASSERT_TRUE(a.Create());
    // Has to be queued before the command below, which stays inside the modal keypad until that
    // closes. The timer fires in the keypad's own event loop, enters the name and presses OK;
    // without it the test would hang.
    QTimer::singleShot(0, [] {
        auto* keypad = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(keypad, nullptr);
        platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId), "clavier");
        keypad->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    a.OnCommand(platform::MakeCommand(3939, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(a.m_strName, "clavier");
    EXPECT_EQ(t.format.m_strName, "clavier");
    // The fixed width of "ancien" must not carry over to the new name.
    EXPECT_EQ(t.format.m_bFixed, 0);
    EXPECT_EQ(qobject_cast<QComboBox*>(a.GetDlgItem(1198))->currentText(), "clavier");
}
