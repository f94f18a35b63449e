// The numeric keypad: its keys on the text at the caret, the numbers it
// takes, and the dialog writing its target on OK only.
#include "ToolFixture.h"

#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"
#include "tools/XNumberEntry.h"
#include "tools/ui/CDialogSaisieDonnee.h"
#include "ui/controls/CustomControls.h"

namespace {

TEST(NumberEntry, KeysAtTheCaret) {
    struct Case {
        std::string text;
        int caret, selStart, selEnd;
        char key;
        std::string out;
        int outCaret;
    };
    const Case cases[] = {
        {"", 0, 0, 0, '-', "", 0},      // the minus on an empty field does nothing
        {"12", 2, 2, 2, '-', "-12", 3}, // ... and toggles a leading one
        {"-12", 3, 3, 3, '-', "12", 2}, {"12", 1, 1, 1, '5', "152", 2},
        {"123", 3, 1, 3, '9', "19", 2},                                 // the selection is replaced
        {"123", 1, 1, 1, 8, "23", 0},                                   // backspace
        {"123", 0, 0, 0, 8, "123", 0},  {"123", 1, 1, 1, 12, "13", 1},  // delete
        {"123", 3, 3, 3, 12, "123", 3}, {"12", 9, 9, 9, '.', "12.", 3}, // the caret kept within the text
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        int caret = c.caret;
        number_entry::TypeKey(text, caret, c.selStart, c.selEnd, c.key);
        EXPECT_EQ(text, c.out) << c.text << " " << int(c.key);
        EXPECT_EQ(caret, c.outCaret) << c.text << " " << int(c.key);
    }
    EXPECT_EQ(number_entry::Parse(" -1.25 ", false), -1.25);
    EXPECT_EQ(number_entry::Parse("7", true), 7);
    for (const char* bad : {"", "-", "1.5", "1a", "a1", "1..2", "."})
        EXPECT_FALSE(number_entry::Parse(bad, true)) << bad;
    for (const char* bad : {"", "-", "1a", "1..2", ".", "1,5"})
        EXPECT_FALSE(number_entry::Parse(bad, false)) << bad;
}

using kst::test::ToolFixture;

struct Keypad : ToolFixture {
    Keypad() {
        kst::test::EnsureApplication();
        LoadUiResources();
        RegisterCustomControls();
    }
    static void Press(CDialogSaisieDonnee& d, int id) {
        d.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
};

TEST_F(Keypad, OkWritesANumberAndRefusesAnyOtherText) {
    double height = 1.5;
    CDialogSaisieDonnee dialog(&height, "Hauteur prisme en mètres", nullptr, false);
    ASSERT_TRUE(dialog.Create());
    auto* edit = dynamic_cast<platform::EditControl*>(dialog.GetDlgItem(CDialogSaisieDonnee::kEditId));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "1.500");
    EXPECT_TRUE(dialog.GetDlgItem(CDialogSaisieDonnee::kPointKey)->isVisibleTo(&dialog));
    edit->SetText("x");
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_DOUBLE_EQ(height, 1.5);
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "La valeur saisie n'est pas un nombre");
    edit->SetText("");
    edit->SetSel(0, 0);
    for (int id : {2130, 1142, 2104, 2111})
        Press(dialog, id); // 1 . 5 -
    EXPECT_EQ(edit->text().toStdString(), "-1.5");
    dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    EXPECT_DOUBLE_EQ(height, -1.5);

    std::int32_t count = 4;
    CDialogSaisieDonnee whole(&count, "Nombre", nullptr, true);
    ASSERT_TRUE(whole.Create());
    EXPECT_FALSE(whole.GetDlgItem(CDialogSaisieDonnee::kPointKey)->isVisibleTo(&whole));
    auto* wholeEdit = dynamic_cast<platform::EditControl*>(whole.GetDlgItem(CDialogSaisieDonnee::kEditId));
    EXPECT_TRUE(wholeEdit->text().isEmpty());
    for (int id : {2101, 2109})
        Press(whole, id);
    whole.OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
    EXPECT_EQ(count, 4);
}

} // namespace
