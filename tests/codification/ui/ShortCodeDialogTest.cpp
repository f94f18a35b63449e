// The short code dialog: its keys type at the caret the code field had,
// the "2nd" key's symbols, and OK giving the observation its fields.
#include "codification/ui/CDialogSaisieCodeLT.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CCommentContainer.h"
#include "ui/CDialogClavier.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ShortCodeTest : public ::testing::Test {
protected:
    ShortCodeTest() {
        for (const char* point : {"1", "2"}) {
            CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
            v->m_strPoint = point;
        }
        doc.GetViseeAt(0)->m_strCode = "BOR";
        visee = doc.GetViseeAt(1);
    }
    static void Press(GDialog& d, int id) { kst::test::PressButton(d, id); }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    CVisee* visee = nullptr;
};

TEST_F(ShortCodeTest, TheEarlierCodeAndTheStKey) {
    CDialogSaisieCodeLT d(visee, doc.GetViseeAt(0), &doc, nullptr);
    ASSERT_TRUE(d.Create());
    QLineEdit* code = d.CodeField();
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->text(), "BOR");
    code->setCursorPosition(3);
    Press(d, 3757);
    EXPECT_EQ(code->text(), "BORST");
    // T then S, each typed at the caret the field had: the caret after S.
    EXPECT_EQ(code->cursorPosition(), 4);
}

TEST_F(ShortCodeTest, ShiftTypesTheSymbols) {
    visee->m_strCode = "A";
    CDialogSaisieCodeLT d(visee, nullptr, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    QLineEdit* code = d.CodeField();
    code->setCursorPosition(1);
    Press(d, CDialogSaisieCodeLT::kShift);
    EXPECT_TRUE(d.Shifted());
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(2102)), "$");
    Press(d, 2102);
    Press(d, 2663);
    EXPECT_EQ(code->text(), "A$a");
    Press(d, CDialogSaisieCodeLT::kShift);
    Press(d, 2102);
    EXPECT_EQ(code->text(), "A$a3");
}

TEST_F(ShortCodeTest, SupErasesAfterTheCaretAndOkGivesTheFields) {
    visee->m_strCode = "BOR2";
    CDialogSaisieCodeLT d(visee, nullptr, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    QLineEdit* code = d.CodeField();
    code->setCursorPosition(3);
    Press(d, 1315);
    EXPECT_EQ(code->text(), "BOR");
    Press(d, 1315);
    EXPECT_EQ(code->text(), "BOR");
    platform::SetControlText(d.GetDlgItem(CDialogSaisieCodeLT::kPoint), "25");
    platform::SetControlText(d.GetDlgItem(CDialogSaisieCodeLT::kHeight), "1.8");
    Press(d, platform::kIdOk);
    EXPECT_EQ(visee->m_strPoint, "25");
    EXPECT_DOUBLE_EQ(visee->m_dHp, 1.8);
    EXPECT_EQ(visee->m_strCode, "BOR");
    ASSERT_FALSE(ApplicationComments().Comments().empty());
    EXPECT_EQ(ApplicationComments().Comments().front().text, "BOR");
}

TEST_F(ShortCodeTest, ThePrismHeightTypedOnTheKeypad) {
    visee->m_dHp = 1.5;
    CDialogSaisieCodeLT d(visee, nullptr, &doc, nullptr);
    ASSERT_TRUE(d.Create());
    QTimer::singleShot(0, [] {
        auto* keypad = dynamic_cast<GDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(keypad, nullptr);
        platform::SetControlText(keypad->GetDlgItem(CDialogClavier::kEditId), "1.85");
        keypad->OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
    });
    Press(d, 3939);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogSaisieCodeLT::kHeight)), "1.8500");
}

} // namespace
