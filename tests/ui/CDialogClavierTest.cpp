/*
 * Drives the on-screen keypad and the comment dialogs by sending them the commands their buttons
 * would send. The keypad is created but not run modally, so a test presses keys by control number,
 * reads the edit and closes with OK or Cancel. OK stores the value in the bound variable, and
 * confirmed texts also enter a comment list shared by the application. Dialogs that do run modally
 * are answered from a zero timer queued beforehand, because the opening call returns only once
 * they close. Shared state such as the list and the comment chooser is reset by the test that uses
 * it.
 */
#include "ui/CDialogClavier.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"
#include "ui/controls/CustomControls.h"
#include "ui/fields/XPicture.h"

#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/EditControl.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The templates are resources of the static ui library: make sure they are in.
static void LoadUiResources() {
    // The macro declares a function of the global namespace and so cannot be used inside a
    // namespace; that is why this function stands outside the unnamed one.
    Q_INIT_RESOURCE(kst_ui_resources);
}

namespace {

class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // Resources and control classes have to be in place before Open, where Create builds the
        // dialog from its template.
        LoadUiResources();
        RegisterCustomControls();
    }

    // Opens a keypad on the field without running it modally.
    std::unique_ptr<CDialogClavier> Open(const GEntryField& field, bool selectAll = false) {
        auto pad = std::make_unique<CDialogClavier>(QStringLiteral("Valeur"), field, selectAll);
        // The ASSERT macros work only in functions returning void, so a failed creation is thrown
        // and ends the test before the pad is used.
        if (!pad->Create()) throw std::runtime_error("the keypad template did not load");
        return pad;
    }
    static platform::EditControl* Edit(CDialogClavier& pad) {
        return dynamic_cast<platform::EditControl*>(pad.GetDlgItem(CDialogClavier::kEditId));
    }
    static void Click(CDialogClavier& pad, int id) {
        // Calls the handler directly instead of posting an event, so the effect of the key is
        // complete when Click returns.
        pad.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked),
                      pad.GetDlgItem(id));
    }
    static std::string Text(CDialogClavier& pad) { return Edit(pad)->text().toStdString(); }
    static void SetText(CDialogClavier& pad, const char* text, int caret) {
        Edit(pad)->SetText(QString::fromUtf8(text));
        // Start and end are equal: nothing is selected and only the caret moves.
        Edit(pad)->SetSel(caret, caret);
    }
};

TEST_F(KeypadTest, KeysInsertTheirCharacterForTheShiftState) {
    std::string value;
    GEntryField field(5, 1000, &value, -1, -1);
    auto pad = Open(field);
    EXPECT_EQ(platform::ControlText(pad->GetDlgItem(2507)).toStdString(), "Valeur");
    EXPECT_TRUE(pad->GetDlgItem(CDialogClavier::kCommentKey)->isVisibleTo(pad.get()));

    Click(*pad, 2104); // 5
    Click(*pad, 2663); // A
    Click(*pad, 3757); // ST
    Click(*pad, 1142); // .
    EXPECT_EQ(Text(*pad), "5AST.");

    // Shift stays on until pressed again: the five keys that follow all give their second
    // character, and the label of a key changes with it.
    Click(*pad, CDialogClavier::kShiftKey);
    EXPECT_TRUE(pad->Shifted());
    EXPECT_EQ(SplitControlText(platform::ControlText(pad->GetDlgItem(2104))).label.toStdString(), ";");
    Click(*pad, 2104);
    Click(*pad, 2663);
    Click(*pad, 3757);
    Click(*pad, 1142);
    Click(*pad, 4969);
    EXPECT_EQ(Text(*pad), "5AST.;a\\,ø");

    // A selection is replaced by the key.
    Edit(*pad)->SetSel(0, 5);
    Click(*pad, 3882);
    EXPECT_EQ(Text(*pad), "/;a\\,ø");
}

TEST_F(KeypadTest, EditingKeysAndTheSignChange) {
    double value = 12.5;
    GEntryField field(4, 1000, &value, 10, 1);
    auto pad = Open(field);
    const std::string shown = Text(*pad);
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.front(), '1');

    // The caret is inside the number on purpose. The sign goes to the front wherever the caret is,
    // and the caret moves with its neighbours: 2 becomes 3 with the sign and 2 again without it.
    Edit(*pad)->SetSel(2, 2);
    Click(*pad, 2111);
    EXPECT_EQ(Text(*pad), "-" + shown);
    EXPECT_EQ(Edit(*pad)->SelStart(), 3);
    Click(*pad, 2111);
    EXPECT_EQ(Text(*pad), shown);
    EXPECT_EQ(Edit(*pad)->SelStart(), 2);

    SetText(*pad, "123", 0);
    Click(*pad, 2156); // backspace at the start: nothing
    EXPECT_EQ(Text(*pad), "123");
    Edit(*pad)->SetSel(3, 3);
    Click(*pad, 1315); // delete at the end: nothing
    EXPECT_EQ(Text(*pad), "123");
    Edit(*pad)->SetSel(2, 2);
    // Backspace removes the "2" before the caret and steps back to 1; delete then removes the "3"
    // after it and leaves "1".
    Click(*pad, 2156);
    EXPECT_EQ(Text(*pad), "13");
    EXPECT_EQ(Edit(*pad)->SelStart(), 1);
    Click(*pad, 1315);
    EXPECT_EQ(Text(*pad), "1");

    SetText(*pad, "", 0);
    Click(*pad, 2111);
    // Without a number there is nothing to negate, so no lone minus appears.
    EXPECT_EQ(Text(*pad), "");
}

TEST_F(KeypadTest, OkReadsTheValueCancelLeavesIt) {
    double value = 12.5;
    GEntryField field(4, 1000, &value, 10, 1);
    {
        auto pad = Open(field, true);
        EXPECT_EQ(Edit(*pad)->selectedText(), Edit(*pad)->text());
        // These keys change only the text in the pad; the variable is written on OK, so after
        // Cancel it is still 12.5.
        Click(*pad, 2130);
        Click(*pad, 2101);
        Click(*pad, platform::kIdCancel);
    }
    EXPECT_EQ(value, 12.5);
    {
        auto pad = Open(field, true);
        // The whole text is selected here, yet the sign key does not replace it as a character key
        // would: 12.5 becomes -12.5.
        Click(*pad, 2111);
        Click(*pad, platform::kIdOk);
        EXPECT_EQ(pad->result(), platform::kIdOk);
    }
    EXPECT_EQ(value, -12.5);
}

TEST_F(KeypadTest, ZeroIsSelectedAndNumbersHaveNoCommentKey) {
    double value = 0;
    GEntryField field(4, 1000, &value, 10, 2);
    auto pad = Open(field);
    EXPECT_FALSE(pad->GetDlgItem(CDialogClavier::kCommentKey)->isVisibleTo(pad.get()));
    // The pad was opened without asking for a selection, but a zero is selected all the same, so
    // the digit replaces it instead of being inserted.
    Click(*pad, 2103);
    EXPECT_EQ(Text(*pad), "4");
}

// The keypad borrows the mask object of the field it edits and hands it back when it closes. The
// loops cover six cases: a mask with or without a control beforehand, and a pad closed by OK, by
// Cancel or simply destroyed.
TEST_F(KeypadTest, TheDescribedFieldKeepsItsMask) {
    std::string value = "AB";
    GEntryField field(5, 1000, &value, 10, -1);
    field.SetPicture("*10");
    XPicture* mask = field.m_pPicture;
    ASSERT_NE(mask, nullptr);
    QWidget window;
    auto* home = new platform::EditControl(&window);
    // The cast gives both list elements the same type, without which the type of the list cannot
    // be deduced.
    for (platform::EditControl* control : {static_cast<platform::EditControl*>(nullptr), home}) {
        mask->SetControl(control);
        for (int button : {platform::kIdOk, platform::kIdCancel, 0}) {
            auto pad = Open(field);
            EXPECT_EQ(mask->GetControl(), Edit(*pad));
            if (button) Click(*pad, button);
            // The pad is destroyed before the checks, so they would notice a mask deleted with it
            // or still tied to its edit.
            pad.reset();
            EXPECT_EQ(field.m_pPicture, mask);
            EXPECT_FALSE(mask->CompiledMask().empty()); // still alive
            // Back on the control it had, not on the keypad's closed edit.
            EXPECT_EQ(mask->GetControl(), control) << button;
        }
    }
    // Locals are destroyed in reverse order, so window and home go before field. The mask lets go
    // of home while it still exists.
    mask->SetControl(nullptr);
}

TEST_F(KeypadTest, ConfirmedTextsJoinTheCommentList) {
    // The list belongs to the application and may hold texts from earlier tests.
    ApplicationComments().Clear();
    std::string value;
    GEntryField field(5, 1000, &value, -1, -1);
    {
        auto pad = Open(field);
        Click(*pad, platform::kIdOk);
    }
    // An empty text is confirmed but not recorded.
    EXPECT_TRUE(ApplicationComments().Comments().empty());
    {
        auto pad = Open(field);
        Click(*pad, 2663);
        Click(*pad, platform::kIdOk);
    }
    EXPECT_EQ(value, "A");
    ASSERT_EQ(ApplicationComments().Comments().size(), 1u);
    EXPECT_EQ(ApplicationComments().Comments()[0].text, "A");

    // The comment key takes the chooser's answer.
    CDialogClavier::SetCommentChooser(
        [](CCommentContainer& comments, std::string& text, const QRect&, QWidget*) {
            text = comments.Comments().front().text + "!";
            return true;
        });
    auto pad = Open(field);
    Click(*pad, CDialogClavier::kCommentKey);
    EXPECT_EQ(Text(*pad), "A!");
    // The chooser is static and would otherwise stay in force for later keypads.
    CDialogClavier::SetCommentChooser(nullptr);
}

TEST(CommentContainerTest, MostUsedFirstAndBounded) {
    CCommentContainer list;
    list.AddComment("a");
    list.AddComment("b");
    list.AddComment("b");
    list.AddComment("c");
    list.AddComment("a");
    list.AddComment("a");
    auto texts = [&list] {
        std::string s;
        for (const auto& c : list.Comments())
            s += c.text + std::to_string(c.uses) + " ";
        return s;
    };
    // Sorted by number of uses, not by order of entry: "a" came first but leads because it was
    // added three times.
    EXPECT_EQ(texts(), "a3 b2 c1 ");

    CCommentContainer full;
    for (int i = 0; i < 60; ++i)
        full.AddComment("n" + std::to_string(i));
    EXPECT_EQ(full.Comments().size(), CCommentContainer::kMaxComments);
    // When the list is full a new text still gets in at the front, so an older one has to give
    // way.
    EXPECT_EQ(full.Comments().front().text, "n59"); // the latest of equal counts first
    full.AddComment("n59");
    // A known text is counted again instead of being entered twice, so the size stays at its
    // bound.
    EXPECT_EQ(full.Comments().front().uses, 2);
    EXPECT_EQ(full.Comments().size(), CCommentContainer::kMaxComments);
}

} // namespace

namespace {

TEST(CommentDialogTest, ChoosingAListedCommentFillsTheText) {
    kst::test::EnsureApplication();
    CCommentContainer comments;
    comments.AddComment("MUR");
    comments.AddComment("HAIE");
    comments.AddComment("HAIE");
    std::string text = "H";
    QWidget parent;
    // Queued before the dialog opens and run by the dialog's own event loop; ShowCommentDialog
    // blocks, so nothing after it could give the answer.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CCommentDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* list = qobject_cast<QListWidget*>(dialog->GetDlgItem(CCommentDialog::kList));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), "HAIE");
        EXPECT_EQ(platform::ControlText(dialog->GetDlgItem(CCommentDialog::kText)), "H");
        // Row 0 is "HAIE", used twice, so row 1 is "MUR". Selecting the row fills the text, and OK
        // returns it.
        list->setCurrentRow(1);
        dialog->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    EXPECT_TRUE(ShowCommentDialog(comments, text, QRect(10, 10, 100, 20), &parent));
    EXPECT_EQ(text, "MUR");

    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<CCommentDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
    });
    // Cancel returns false and leaves the caller's text as it was.
    EXPECT_FALSE(ShowCommentDialog(comments, text, QRect(), nullptr));
    EXPECT_EQ(text, "MUR");
}

} // namespace

namespace {

// The filter dialog offers "Aucun" and each group once, in order of first
// appearance; the group chosen filters the chooser's list and its caption,
// "Aucun" lifts the filter.
TEST(CommentDialogTest, TheFilterChoosesAGroupOrNone) {
    kst::test::EnsureApplication();
    kst::test::TempDir dir;
    // Written in binary mode so the line ends stay exactly as given. The byte 0xF4 is "ô" in
    // Latin-1, and the loaded group name is expected in UTF-8.
    std::ofstream(dir / "lib.cmt", std::ios::binary)
        << "2;\r\n1;Clou[Limite|a]\r\n1;Mur\r\n1;Haie[Cl\xf4ture|b]\r\n1;Borne[Limite|c]\r\n";
    CCommentContainer comments;
    // Load is given the .cod path and reads the .cmt file of the same name beside it.
    comments.Load((dir / "lib.cod").string());
    ASSERT_EQ(comments.Comments().size(), 4u);
    // "Limite" occurs twice in the file and is offered once; "Mur" has no group and adds nothing.
    EXPECT_EQ(comments.FilterChoices(), (std::vector<std::string>{"Limite", "Clôture"}));

    const auto listed = [](GDialog& d, int id) {
        std::vector<std::string> texts;
        auto* list = qobject_cast<QListWidget*>(d.GetDlgItem(id));
        // With no such list the result is empty, so the comparison fails instead of a null pointer
        // being used.
        for (int i = 0; list && i < list->count(); ++i)
            texts.push_back(list->item(i)->text().toStdString());
        return texts;
    };
    // Chooses row in the filter dialog the filter button opens.
    const auto chooseFilter = [&listed](int row, std::vector<std::string>* offered) {
        // Only queues the choice, so it must come before press. The vector behind offered is
        // filled when the timer fires and has to live until then.
        QTimer::singleShot(0, [&listed, row, offered] {
            auto* filter = dynamic_cast<CCommentFiltreDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(filter, nullptr);
            EXPECT_EQ(filter->windowTitle(), "Filtre des commentaires");
            *offered = listed(*filter, CCommentFiltreDialog::kList);
            auto* list = qobject_cast<QListWidget*>(filter->GetDlgItem(CCommentFiltreDialog::kList));
            // Making a row current chooses nothing; a click does.
            list->setCurrentRow(list->count() - 1);
            // The filter dialog is still the active one after the current row moved, so the
            // selection alone did not close it.
            ASSERT_EQ(QApplication::activeModalWidget(), filter);
            emit list->itemClicked(list->item(row));
        });
    };
    std::string text;
    CCommentDialog chooser(comments, text);
    // The chooser is created but not run modally, so the active modal widget found by the timers
    // is the filter dialog.
    ASSERT_TRUE(chooser.Create());
    const auto caption = [&chooser] {
        return platform::ControlText(chooser.GetDlgItem(CCommentDialog::kFilter)).toStdString();
    };
    const auto press = [&chooser] {
        // Returns once the filter dialog has closed, so the filter and the caption can be checked
        // right after it.
        chooser.OnCommand(platform::MakeCommand(CCommentDialog::kFilter, platform::kNotifyClicked), nullptr);
    };
    EXPECT_EQ(caption(), "Filtre: Aucun");
    EXPECT_EQ(listed(chooser, CCommentDialog::kList).size(), 4u);

    std::vector<std::string> offered;
    // Row 0 is "Aucun", so row 1 is the first group, "Limite", which keeps "Clou" and "Borne" out
    // of the four comments.
    chooseFilter(1, &offered);
    press();
    EXPECT_EQ(offered, (std::vector<std::string>{"Aucun", "Limite", "Clôture"}));
    EXPECT_EQ(comments.m_strFilter, "Limite");
    EXPECT_EQ(caption(), "Filtre: Limite");
    EXPECT_EQ(listed(chooser, CCommentDialog::kList), (std::vector<std::string>{"Clou", "Borne"}));

    // Cancel keeps the filter; "Aucun" clears it.
    QTimer::singleShot(0, [] {
        auto* filter = dynamic_cast<CCommentFiltreDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(filter, nullptr);
        filter->OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
    });
    press();
    EXPECT_EQ(comments.m_strFilter, "Limite");
    chooseFilter(0, &offered);
    press();
    // No filter is stored as an empty string; "Aucun" is only its name on screen.
    EXPECT_EQ(comments.m_strFilter, "");
    EXPECT_EQ(caption(), "Filtre: Aucun");
    EXPECT_EQ(listed(chooser, CCommentDialog::kList).size(), 4u);
}

} // namespace
