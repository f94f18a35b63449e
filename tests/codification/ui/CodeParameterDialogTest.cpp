// The parameter dialog: its captions, typing on the keypad into the focused
// field, the count of values on OK, the strict refusal and the install into
// the codes' parameter entry.
#include "codification/ui/CDialogCodeSaisieParametres.h"

#include "codification/CCode.h"
#include "platform/gui/Beep.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

int Press(CDialogCodeSaisieParametres& d, int id) {
    return kst::test::PressButton(d, id);
}

TEST(CodeParameterDialog, KeysTypeIntoTheFocusedFieldAndOkCountsTheValues) {
    CCode code("MUR", CCode::kAlignment);
    code.m_strDescription = "Mur de clôture";
    code.m_strNomParam[0] = "Hauteur";
    // Only the first value counts, as m_nParamCount is 1: field 0 shows 12 and field 1 stays empty
    // instead of showing 0. A parameter without a name gets a numbered caption.
    code.m_nParam = {12, 0, 0, 0, 0, 0};
    code.m_nParamCount = 1;
    CDialogCodeSaisieParametres d(code, false);
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.windowTitle(), "Saisie Paramètres MUR: Mur de clôture");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(3502)), "Hauteur");
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(3206)), "Paramètre 2 ($2)");
    EXPECT_EQ(d.Field(0)->text(), "12");
    EXPECT_EQ(d.Field(1)->text(), "");
    // 1234 with 23 selected, then the 9 key.
    d.Field(0)->setText("1234");
    // The selection starts after the 1 and covers two characters, so the key replaces "23" and
    // gives "194".
    d.Field(0)->setSelection(1, 2);
    Press(d, 2108);
    EXPECT_EQ(d.Field(0)->text(), "194");
    Press(d, 2111);
    // The sign key toggles: 194 becomes -194, and a second press takes the sign away again.
    EXPECT_EQ(d.Field(0)->text(), "-194");
    Press(d, 2111);
    Press(d, 2156);
    EXPECT_EQ(d.Field(0)->text(), "14"); // the caret stayed after the 9
    // 5, empty, 7: three values.
    d.Field(0)->setText("5");
    // The count runs up to the last filled field, so a gap in the middle is stored as 0 and still
    // counted.
    d.Field(2)->setText("7");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(code.m_nParamCount, 3);
    EXPECT_EQ(code.m_nParam[0], 5);
    EXPECT_EQ(code.m_nParam[1], 0);
    EXPECT_EQ(code.m_nParam[2], 7);
}

TEST(CodeParameterDialog, StrictEntryBeepsWhileAMandatoryValueIsMissing) {
    CCode code("MUR", CCode::kAlignment);
    // Two values are mandatory and only one is typed, so strict entry refuses OK with a beep.
    code.m_nNbParam = 2;
    CDialogCodeSaisieParametres d(code, true);
    ASSERT_TRUE(d.Create());
    d.Field(0)->setText("5");
    // The beep counter runs for the whole program, so only the difference from here is meaningful.
    const int beeps = platform::BeepCount();
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(platform::BeepCount(), beeps + 1);
    EXPECT_EQ(code.m_nParamCount, 0) << "the code keeps its values";
    d.Field(1)->setText("3");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    // The 5 typed before the refusal is still in its field, so adding the 3 is enough.
    EXPECT_EQ(code.m_nParamCount, 2);
}

TEST(CodeParameterDialog, CodesAskTheirParametersThroughIt) {
    // The dialogs are shared by all codes. Emptying them first proves that the install below
    // provides the entry, and the saved set goes back at the end.
    const CCode::Dialogs before = CCode::SetDialogs({});
    InstallCodeParameterDialog(nullptr);
    // EnterParameters runs the dialog modally, so the answer has to be scheduled before the call.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<CDialogCodeSaisieParametres*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->Field(0)->setText("40");
        Press(*d, platform::kIdOk);
    });
    CCode code("MUR", CCode::kAlignment);
    code.m_nNbParam = 1;
    EXPECT_TRUE(code.EnterParameters());
    EXPECT_EQ(code.m_nParam[0], 40);
    CCode::SetDialogs(before);
}

} // namespace

namespace {

TEST(CodeParameterDialog, TheYellowBackgroundFollowsTheFocus) {
    CCode code("MUR", CCode::kAlignment);
    CDialogCodeSaisieParametres d(code, false);
    ASSERT_TRUE(d.Create());
    // Focus changes reach the fields only in an active window, so merely showing the dialog may
    // not be enough.
    kst::test::ShowActive(d);
    const QColor yellow(255, 255, 0), white(255, 255, 255);
    d.Field(0)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(d.Field(0)->palette().color(QPalette::Base), yellow);
    d.Field(2)->setFocus();
    QApplication::processEvents();
    // The field that loses the focus must return to white, or two fields would look active at
    // once.
    EXPECT_EQ(d.Field(0)->palette().color(QPalette::Base), white);
    EXPECT_EQ(d.Field(2)->palette().color(QPalette::Base), yellow);
}

} // namespace
