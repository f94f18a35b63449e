// The attribute entry of a block reference: choice lists, the keypad, and
// what reaches the attributes and the caller's value list.
#include "surfaces/ui/CInsertAttributsDialog.h"

#include "document/InsertAttributeEntry.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CCommentContainer.h"
#include "ui/CCommentDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// Fixture holding one block reference that the dialog under test edits. A test first adds
// attributes to insert, then builds the dialog over it, so the dialog finds them in that order and
// SelectAttribute(1) means the second one added. The application is obtained in a member
// initialiser because Qt widgets can't be created before a QApplication exists.
class InsertAttributsDialogTest : public ::testing::Test {
protected:
    // The definition goes to m_defaultText, where the choice list is described, and the value
    // becomes the current text. The reference is taken before the move, since the unique_ptr is
    // empty afterwards; it stays usable while insert owns the attribute.
    XAttrib& Attribute(const char* tag, const char* definition, const char* value = "") {
        auto attribute = std::make_unique<XAttrib>();
        attribute->m_tag = tag;
        attribute->m_prompt = std::string("Saisir ") + tag;
        attribute->m_defaultText = definition;
        attribute->SetTextAndHeight(0.2, value);
        XAttrib& kept = *attribute;
        insert.AddAttribute(std::move(attribute));
        return kept;
    }
    // Sends the click notification straight to the command handler, so no window has to be shown
    // and no event loop has to run.
    static void Click(platform::Dialog& d, int id) {
        d.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    }
    QApplication& app = kst::test::EnsureApplication();
    XInsert insert;
};

} // namespace

TEST_F(InsertAttributsDialogTest, AChoiceListShowsItsLabelsAndStoresItsValues) {
    XAttrib& etat = Attribute("ETAT", "[1!Bon|2!Mauvais]");
    Attribute("OUI", "[Oui|Non]");
    std::vector<std::string> values;
    CInsertAttributsDialog dialog(insert, &values, {"COTE"});
    ASSERT_TRUE(dialog.Create());
    auto* choices = qobject_cast<QListWidget*>(dialog.GetDlgItem(CInsertAttributsDialog::kChoiceListId));
    ASSERT_TRUE(choices);
    ASSERT_EQ(choices->count(), 2);
    EXPECT_EQ(choices->item(0)->text(), QString("Bon"));
    EXPECT_EQ(choices->item(1)->text(), QString("Mauvais"));
    // The row change and its notification are separate steps here. In "2!Mauvais" the part before
    // the "!" is what gets stored and the part after it is what is shown, so row 1 stores "2".
    choices->setCurrentRow(1);
    dialog.OnCommand(platform::MakeCommand(CInsertAttributsDialog::kChoiceListId, platform::kNotifySelChange), nullptr);
    EXPECT_EQ(etat.m_text, "2");

    dialog.SelectAttribute(1);
    ASSERT_EQ(choices->count(), 2);
    EXPECT_EQ(choices->item(0)->text(), QString("Oui"));
    EXPECT_TRUE(dialog.GetDlgItem(2663)->isHidden()) << "no keypad for a closed list";
    EXPECT_FALSE(dialog.GetDlgItem(CInsertAttributsDialog::kValueId)->isEnabled());
    Click(dialog, 1);
    // Each entry with its placement after the value.
    ASSERT_EQ(values.size(), 2u);
    // rfind with position 0 works as a prefix test: it gives 0 on a match and npos otherwise. ETAT
    // holds the chosen "2", while nothing was chosen for OUI, so its bracket follows the colon at
    // once.
    EXPECT_EQ(values[0].rfind("ETAT:2[", 0), 0u) << values[0];
    EXPECT_EQ(values[1].rfind("OUI:[", 0), 0u) << values[1];
}

TEST_F(InsertAttributsDialogTest, TheKeypadTypesAtTheCaretAndShifts) {
    XAttrib& name = Attribute("NOM", "", "P1");
    CInsertAttributsDialog dialog(insert, nullptr, {});
    ASSERT_TRUE(dialog.Create());
    auto* value = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CInsertAttributsDialog::kValueId));
    ASSERT_TRUE(value);
    // The caret stands between "P" and "1". ST goes in there and the caret moves behind it, so the
    // 7 that follows lands before the "1" and gives "PST71". Backspace later removes the character
    // before the caret, the "|".
    value->setCursorPosition(1);
    Click(dialog, kKeyST);
    EXPECT_EQ(name.m_text, "PST1");
    EXPECT_EQ(value->text(), QString("PST1"));
    Click(dialog, 2106); // 7
    EXPECT_EQ(name.m_text, "PST71");
    Click(dialog, kKeyShift);
    EXPECT_TRUE(dialog.IsShifted());
    EXPECT_EQ(platform::ControlText(dialog.GetDlgItem(2106)), QString("|"));
    Click(dialog, 2106);
    EXPECT_EQ(name.m_text, "PST7|1");
    Click(dialog, kKeyBackspace);
    EXPECT_EQ(name.m_text, "PST71");
}

TEST(InsertAttributeEntryTest, DefinitionsAndKeys) {
    const AttributeChoices open = ParseAttributeChoices("[Oui|Non|*]{Oui}");
    EXPECT_TRUE(open.isList);
    EXPECT_TRUE(open.freeEntry);
    EXPECT_EQ(open.labels, (std::vector<std::string>{"Oui", "Non"}));
    // An escaped star is an ordinary value and loses its backslash, whereas an escaped "!" keeps
    // its backslash in the stored value.
    EXPECT_EQ(ParseAttributeChoices("[\\*|a\\!b]").values, (std::vector<std::string>{"*", "a\\!b"}));
    EXPECT_FALSE(ParseAttributeChoices("libre").isList);
    EXPECT_EQ(KeypadText(2106, false), "7");
    EXPECT_EQ(KeypadText(2106, true), "|");
    EXPECT_EQ(KeypadText(2663, true), "a");
    // A reference whose only attribute is a counter asks nothing: no dialog.
    XInsert counted;
    auto attribute = std::make_unique<XAttrib>();
    attribute->m_defaultText = "#NUM";
    counted.AddAttribute(std::move(attribute));
    EXPECT_EQ(counted.CountAttributesToAsk(), 0);
}

TEST_F(InsertAttributsDialogTest, TheCommentPickerFillsTheValue) {
    ApplicationComments().AddComment("REGARD EU");
    XAttrib& name = Attribute("NOM", "", "");
    CInsertAttributsDialog dialog(insert, nullptr, {});
    ASSERT_TRUE(dialog.Create());
    // Queued before the click because the click stays inside the chooser's modal loop until that
    // closes. The timer fires in that loop, picks the comment and presses OK, which lets the click
    // return.
    QTimer::singleShot(0, [] {
        auto* chooser = dynamic_cast<CCommentDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        auto* list = qobject_cast<QListWidget*>(chooser->GetDlgItem(CCommentDialog::kList));
        ASSERT_TRUE(list && list->count() > 0);
        const auto found = list->findItems("REGARD EU", Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        list->setCurrentItem(found.front());
        chooser->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    Click(dialog, CInsertAttributsDialog::kPickerId);
    EXPECT_EQ(name.m_text, "REGARD EU");
}
