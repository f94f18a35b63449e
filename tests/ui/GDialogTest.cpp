/*
 * Drives real GDialog windows built from text templates, checking modes, titles, buttons, field
 * storage, caption parsing, group pages and translations. The fixture registers the templates
 * before a test and blanks them afterwards, so a dialog must be created while the fixture is
 * alive. EntryDialog ties its own members to the controls, which lets a test compare what the user
 * typed with what was stored. A test first calls Create, then ShowActive where it needs focus or
 * input, and then sends synthetic mouse and key events. Message boxes, templates and translations
 * are state shared by the whole process, so each change to them has to be undone.
 */
#include "ui/GDialog.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/VexaGroup.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/Beep.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/EditControl.h"
#include "settings/Texts.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A caption may carry a field declaration after "~": the variable name in angle brackets, then an
// optional picture starting with P. Controls 1404 and 1405 both name LARG, so a label and an edit
// share one variable. Buttons 20 and 1 occupy the same rectangle, which works because browsing
// shows 20 and an entry in progress shows 1.
constexpr const char* kEntryTemplate = R"(dialog 9101 "Points" 0 0 220 110
control 1201 STATIC "Matricule" 8 10 70 10
control 1401 EDIT "" 80 8 70 12
control 1202 STATIC "Hauteur d'instrument" 8 28 70 10
control 1402 EDIT "" 80 26 70 12
control 1403 BUTTON "Visée réciproque~<RECIP> P@3,1" 8 44 140 10 checkbox
control 1404 STATIC "Largeur~<LARG> P*8.3" 8 60 70 10
control 1405 EDIT "~<LARG>" 80 58 70 12
control 22 VexaButton "&Créer|0x2A,2" 8 86 50 16
control 23 VexaButton "&Sup|0x2A,3" 62 86 50 16
control 20 VexaButton "S&ortir|0x2A,2" 116 86 50 16
control 1 VexaButton "&Ok|6,3" 116 86 50 16
control 2 VexaButton "&Annuler|6,3" 170 86 50 16
)";

constexpr const char* kPlainTemplate = R"(dialog 9102 "Simple" 0 0 120 50
control 1401 EDIT "" 8 8 60 12
control 1 BUTTON "&Ok" 8 30 40 14 default
control 2 BUTTON "&Annuler" 60 30 40 14
)";

// Each "id=title" pair names the dialog template that supplies a page and the caption of its tab.
// The pages' controls are looked up through the outer dialog, so control ids must stay distinct
// across both pages.
constexpr const char* kGroupTemplate = R"(dialog 9300 "Options" 0 0 200 120
control 9000 VexaGroup "2,1,9301=Calcul,9302=Dessin" 4 4 192 110
)";
constexpr const char* kPage1 =
    "dialog 9301 \"p\" 0 0 100 60\ncontrol 9311 EDIT \"\" 4 4 60 12\ncontrol 9312 STATIC \"Un\" 4 20 60 10\n";
constexpr const char* kPage2 = "dialog 9302 \"p\" 0 0 100 60\ncontrol 9321 EDIT \"\" 4 4 60 12\n";

// Test dialog whose public members are the variables behind the fields, so a test can preset them
// and read back what OK stored.
class EntryDialog : public GDialog {
public:
    explicit EntryDialog(unsigned id = 9101) : GDialog(id) {
        // LARG and RECIP are the names used in the template captions. They are entered in the
        // constructor so that they exist before Create reads those captions. The dictionary
        // receives the addresses of members, so the dialog must stay where it was built.
        m_dico.AddOwnDouble("LARG", &largeur);
        m_dico.AddOwnLong("RECIP", &flags);
    }
    std::string matricule = "ST12";
    double hauteur = 1.5;
    double largeur = 2.25;
    std::int32_t flags = 0;
    // Counts the calls of ValidateData, refused ones included.
    int validations = 0;
    // When set, ValidateData rejects the entry and the dialog stays in its current mode.
    bool refuse = false;

protected:
    // Registers the two edits whose captions declare nothing, ahead of the base call so that they
    // are known when it runs. With 8 characters and 3 decimals, hauteur 1.5 is displayed as
    // "1.500".
    bool OnInitDialog() override {
        AddField(1401, matricule, 12)->SetEditMode(kEditModeCreationOnly);
        AddFieldExt(4, 1402, &hauteur, 8, 3);
        return GDialog::OnInitDialog();
    }
    bool ValidateData() override {
        ++validations;
        return !refuse;
    }
};

// Yields null when the id is absent or belongs to another kind of control, such as the static
// 1404. The tests use the result directly, so pass ids of EDIT controls.
platform::EditControl* Edit(GDialog& d, int id) {
    return dynamic_cast<platform::EditControl*>(d.GetDlgItem(id));
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget is created.
        kst::test::EnsureApplication();
        platform::RegisterDialogTemplate(9101, kEntryTemplate);
        platform::RegisterDialogTemplate(9102, kPlainTemplate);
        platform::RegisterDialogTemplate(9300, kGroupTemplate);
        platform::RegisterDialogTemplate(9301, kPage1);
        platform::RegisterDialogTemplate(9302, kPage2);
    }
    void TearDown() override {
        // Overwrites the registrations with empty text so that no template carries over to another
        // test. An id added in SetUp belongs in this list too.
        for (int id : {9101, 9102, 9300, 9301, 9302})
            platform::RegisterDialogTemplate(id, "");
        SetXMessageBoxResponder(nullptr);
        SetXMessageBoxBatchMode(false);
    }
    // Clicks near the top left corner instead of the centre. The control must exist, since the
    // pointer is not checked.
    static void Click(GDialog& d, int id) {
        QTest::mouseClick(d.GetDlgItem(id), Qt::LeftButton, {}, QPoint(4, 4));
    }
};

} // namespace

TEST_F(Dialogs, EntryDialogOpensInBrowseModeAndTypingStartsAModification) {
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    EXPECT_FALSE(d.IsPlain());
    EXPECT_EQ(d.GetMode(), kModeBrowse);
    // isHidden reads the widget's own show or hide state, so the check does not depend on the
    // window being exposed on screen.
    for (int id : {22, 20, 23})
        EXPECT_FALSE(d.GetDlgItem(id)->isHidden()) << id;
    for (int id : {1, 2})
        EXPECT_TRUE(d.GetDlgItem(id)->isHidden()) << id;
    EXPECT_EQ(Edit(d, 1402)->text(), "1.500");

    // A value written by the program does not count as a change.
    Edit(d, 1405)->setFocus();
    Edit(d, 1402)->SetText("4");
    d.hauteur = 7;
    d.DisplayFields(true);
    EXPECT_EQ(d.GetMode(), kModeBrowse);
    EXPECT_EQ(d.windowTitle(), "Points");

    // The focus comes back to 1402 first, so that the key arrives as typing by the user, which is
    // what switches the mode.
    Edit(d, 1402)->setFocus();
    QTest::keyClicks(Edit(d, 1402), "9");
    EXPECT_EQ(d.GetMode(), kModeModification);
    EXPECT_EQ(d.windowTitle(), "[Modification] Points");
    EXPECT_TRUE(d.GetDlgItem(1)->isVisibleTo(&d));
    EXPECT_TRUE(d.GetDlgItem(22)->isHidden());
    // Creation-only fields are disabled outside creation.
    EXPECT_FALSE(Edit(d, 1401)->isEnabled());

    // OK stores the entry and goes back to browsing.
    Click(d, 1);
    EXPECT_EQ(d.EntryCount(), 1);
    EXPECT_EQ(d.GetMode(), kModeBrowse);
    EXPECT_EQ(d.windowTitle(), "Points");
    // Exactly one call shows that neither the redisplay nor the typing ran the validation, just
    // the click on OK.
    EXPECT_EQ(d.validations, 1);
}

TEST_F(Dialogs, InvalidFieldInCreationKeepsTheFocusAndTheMode) {
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    Click(d, 22);
    EXPECT_EQ(d.GetMode(), kModeCreation);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("[Création] Points"));
    EXPECT_TRUE(Edit(d, 1401)->isEnabled());
    EXPECT_TRUE(Edit(d, 1401)->hasFocus()); // the first creation-only field

    auto* height = Edit(d, 1402);
    // Selecting everything before Delete empties the edit, so the lone "." that follows is the
    // whole entry and cannot be read as a number.
    height->selectAll();
    QTest::keyClick(height, Qt::Key_Delete);
    QTest::keyClicks(height, ".");
    Click(d, 1);
    EXPECT_EQ(d.GetMode(), kModeCreation);
    EXPECT_TRUE(height->hasFocus());
    // The refused text is left fully selected, so the next key typed replaces it.
    EXPECT_EQ(height->selectedText(), height->text());
    // Neither the variable nor the entry count may move when a field is refused.
    EXPECT_EQ(d.hauteur, 1.5);
    EXPECT_EQ(d.EntryCount(), 0);

    // Cancel abandons the entry and shows the stored values again.
    Click(d, 2);
    EXPECT_EQ(d.GetMode(), kModeBrowse);
    EXPECT_EQ(height->text(), "1.500");
}

TEST_F(Dialogs, SortirAndCancelTellWhetherEntriesWereStored) {
    {
        EntryDialog d;
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        // Each round starts a creation with 22 and stores it with 1, giving two entries. Leaving
        // with 20 then reports OK because something was stored.
        for (int i = 0; i < 2; ++i) {
            Click(d, 22);
            Click(d, 1);
        }
        EXPECT_EQ(d.EntryCount(), 2);
        Click(d, 20);
        EXPECT_EQ(d.result(), platform::kIdOk);
    }
    {
        EntryDialog d;
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        // The beep counter is cumulative, so the test compares it with a value taken just before
        // the action.
        const int beeps = platform::BeepCount();
        // Nothing was stored here, so Escape in browse mode beeps once and ends with the cancel
        // result.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        EXPECT_EQ(d.result(), platform::kIdCancel);
    }
    {
        EntryDialog d;
        d.refuse = true;
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        Click(d, 22);
        Click(d, 1);
        EXPECT_EQ(d.GetMode(), kModeCreation); // refused by the dialog's own check
        const int beeps = platform::BeepCount();
        // With a refused creation still open, button 23 abandons it: one beep, and the dialog
        // returns to browsing instead of closing.
        Click(d, 23);
        EXPECT_EQ(platform::BeepCount(), beeps + 1);
        EXPECT_EQ(d.GetMode(), kModeBrowse);
    }
}

// A dialog without the browse buttons has no entry to abandon, so Cancel closes it in one step
// and, unlike Escape in the entry dialog, without a beep.
TEST_F(Dialogs, PlainDialogClosesOnCancelAtOnce) {
    GDialog d(9102);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    EXPECT_TRUE(d.IsPlain());
    const int beeps = platform::BeepCount();
    Click(d, 2);
    EXPECT_EQ(d.result(), platform::kIdCancel);
    EXPECT_EQ(platform::BeepCount(), beeps);
}

TEST_F(Dialogs, CaptionsDeclareFields) {
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    // "label~<VAR> P*8.3" shows the label and binds width, decimals and mask.
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(1404)), "Largeur");
    // The declaration sits in the caption of a static, so the field is found under the id of that
    // static. In "8.3" the 8 becomes the width and the 3 the decimals.
    GEntryField* larg = d.FindField(1404);
    ASSERT_TRUE(larg);
    EXPECT_EQ(larg->m_nWidth, 8);
    EXPECT_EQ(larg->m_nDecimals, 3);
    ASSERT_TRUE(larg->m_pPicture);
    EXPECT_EQ(larg->m_pPicture->NumericWidth(), 8);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(1404)), "Largeur");
    // The edit declared with the same variable and its own form shows the value.
    EXPECT_EQ(Edit(d, 1405)->text(), "2.25"); // the variable's own decimals

    // "P@3,1": a check box on bit 3, ticked when the bit is clear.
    GEntryField* recip = d.FindField(1403);
    ASSERT_TRUE(recip);
    // Type 2 goes with a 32-bit integer, here flags.
    EXPECT_EQ(recip->m_nType, 2u);
    EXPECT_TRUE(recip->m_bCheckBox);
    auto* box = qobject_cast<QCheckBox*>(d.GetDlgItem(1403));
    EXPECT_EQ(box->text(), QString::fromUtf8("Visée réciproque"));
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2)); // on the box itself
    EXPECT_EQ(d.GetMode(), kModeModification);
    Click(d, 1);
    // flags starts at 0, so bit 3 is clear and the box is ticked. The click unticks it, and OK
    // then stores 1 << 3 = 8.
    EXPECT_EQ(d.flags, 8);
}

TEST_F(Dialogs, GroupControlShowsOnePageAtATime) {
    GDialog d(9300);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    ASSERT_EQ(d.Groups().size(), 2u);
    QWidget* first = d.GetDlgItem(9311);
    QWidget* second = d.GetDlgItem(9321);
    // Both pages' controls exist from the start; changing the tab hides and shows them.
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(d.GetDlgItem(9312)->isHidden());
    EXPECT_TRUE(second->isHidden());
    // The pages stand inside the group, below its tabs.
    auto* tabs = dynamic_cast<VexaGroup*>(d.GetDlgItem(9000));
    EXPECT_GE(first->y(), tabs->y() + tabs->RowHeight());

    // Select takes the id of the page's template, not its position.
    EXPECT_EQ(tabs->Select(9302), 1);
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(d.GetDlgItem(9312)->isHidden());
    EXPECT_FALSE(second->isHidden());
    // A click on a control of the page reaches it, not the group.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(Dialogs, ModesShowTheirButtonsAndTitles) {
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    d.SetMode(&d, kModeCreation);
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("[Création] Points"));
    d.SetMode(&d, kModeModification); // the prefixes never pile up
    EXPECT_EQ(d.windowTitle(), "[Modification] Points");
    d.SetMode(&d, kModeBrowseNoDelete);
    EXPECT_EQ(d.windowTitle(), "Points");
    // This browse mode differs from the ordinary one by hiding button 23, while 22 stays
    // available.
    EXPECT_TRUE(d.GetDlgItem(23)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(22)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(1)->isHidden());
    // A modification can be started from this mode as well.
    EXPECT_TRUE(d.BeginModification());
    EXPECT_EQ(d.GetMode(), kModeModification);
}

TEST_F(Dialogs, TranslatedCaptionsReplaceTheTemplates) {
    kst::test::TempDir dir;
    const auto file = dir / "TRADUCTION.txt";
    std::FILE* f = std::fopen(file.c_str(), "w");
    // One record per line: id, tab, text. Control captions and dialog titles share the table, 1201
    // being a control and 9101 the dialog. Control 1202 has no record and keeps its template
    // caption.
    std::fputs("1201\tNuméro\n9101\tSaisie des points\n", f);
    // Closing flushes the text to disk, so it must come before the table is loaded.
    std::fclose(f);
    ASSERT_TRUE(LoadTranslationTable(file));
    {
        EntryDialog d;
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(1201)), QString::fromUtf8("Numéro"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(1202)), "Hauteur d'instrument");
        EXPECT_EQ(d.windowTitle(), "Saisie des points");
    }
    // The table outlives the dialog and TearDown does not drop it, so it is unloaded here. A
    // dialog created afterwards gets the template captions again.
    UnloadTranslationTable();
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(1201)), "Matricule");
}

TEST_F(Dialogs, ScreenshotOfAnEntryDialog) {
    // Declared before the dialog, so the folder is removed after the dialog is destroyed.
    kst::test::TempDir cache;
    BitmapRegistry::setCacheFolder(cache.Path().string());
    EntryDialog d;
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    // The browse picture: the title, the browse buttons and the fields' values.
    EXPECT_EQ(d.windowTitle(), "Points");
    EXPECT_FALSE(d.GetDlgItem(22)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(1)->isHidden());
    EXPECT_EQ(Edit(d, 1401)->text(), "ST12");
    EXPECT_EQ(Edit(d, 1402)->text(), "1.500");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(1202)), "Hauteur d'instrument");
    // QImage::save does not create missing folders.
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    const QImage browse = d.grab().toImage();
    ASSERT_FALSE(browse.isNull());
    ASSERT_TRUE(
        browse.save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("entry-dialog-browse.png")));
    Click(d, 22);
    // The creation picture: its own title, OK in place of the browse buttons.
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("[Création] Points"));
    EXPECT_FALSE(d.GetDlgItem(1)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(22)->isHidden());
    const QImage creation = d.grab().toImage();
    // Comparing the images catches a window that changed its state without repainting.
    EXPECT_NE(creation, browse) << "the picture did not follow the mode";
    const QString path = QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("entry-dialog.png");
    ASSERT_TRUE(creation.save(path));
    std::printf("entry dialog: %s\n", path.toUtf8().constData());
}
