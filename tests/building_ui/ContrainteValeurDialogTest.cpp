// Dialog 407: the keypad at the remembered caret, the direction buttons'
// exit codes and the refusals of OK.
#include "building/sketch/XContrainte.h"
#include "building/ui/CDialogContrainteValeur.h"
#include "document/CKestDoc.h"
#include "settings/XMessageHook.h"
#include "tests/ui/UiTestApp.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <numbers>

namespace {

// Drives the constraint value dialog through its real controls. Each test puts an XContrainte on
// the stack, opens the dialog over it, presses buttons with PressButton and reads back both the
// fields and the constraint. PressButton gives the closing result, or -1 when the press left the
// dialog open. The exit code is the static s_exitCode, which outlives a dialog, so a test sets it
// before the press it checks.
QLineEdit* Edit(platform::Dialog& d, int id) {
    return qobject_cast<QLineEdit*>(d.GetDlgItem(id));
}

class ValeurDialog : public ::testing::Test {
protected:
    void SetUp() override { kst::test::EnsureApplication(); }
};

TEST_F(ValeurDialog, KeypadEditsAtTheCaretAndDirectionsCloseWithTheirCode) {
    XContrainte link(XContrainte::kLiaison, nullptr, nullptr);
    link.m_dValeur = 0;
    CDialogContrainteValeur d(link, false);
    ASSERT_TRUE(d.Create());
    kst::test::ShowActive(d);
    d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/sketch-value-407.png"));
    QLineEdit* value = Edit(d, CDialogContrainteValeur::kValeur);
    EXPECT_EQ(value->text(), "");
    // The ids do not follow the digits: pressed in this order they type 1, 2, 3 and 4.
    for (int id : {2130, 2101, 2102, 2103})
        kst::test::PressButton(d, id); // "1234"
    EXPECT_EQ(value->text(), "1234");
    // Caret 2 lies between the 2 and the 3 of "1234", so the backspace takes the 2 and leaves
    // "134".
    value->setCursorPosition(2);
    kst::test::PressButton(d, CDialogContrainteValeur::kBackspace);
    EXPECT_EQ(value->text(), "134");
    // Cleared first, so the 3 read below can come from the kLeft press alone.
    CDialogContrainteValeur::s_exitCode = 0;
    EXPECT_EQ(kst::test::PressButton(d, CDialogContrainteValeur::kLeft), kIdOk);
    EXPECT_EQ(CDialogContrainteValeur::s_exitCode, 3);
    EXPECT_EQ(link.m_dValeur, 134.0);
    // Put back to zero because the static value would otherwise reach the next test.
    CDialogContrainteValeur::s_exitCode = 0;
}

TEST_F(ValeurDialog, ARefusedOkKeepsTheDialogAndClearsTheExitCode) {
    XContrainte distance(XContrainte::kDistance, nullptr, nullptr);
    distance.m_dValeur = 2;
    CDialogContrainteValeur d(distance, true);
    ASSERT_TRUE(d.Create());
    // Zero is the boundary case: the value must be strictly positive.
    Edit(d, CDialogContrainteValeur::kValeur)->setText("0");
    std::vector<std::string> texts;
    auto previous = SetXMessageHandler([&](unsigned, const std::string& t) {
        texts.push_back(t);
        return kIdOk;
    });
    // A non-zero code is planted so that its clearing by the refusal can be seen.
    CDialogContrainteValeur::s_exitCode = 2;
    EXPECT_EQ(kst::test::PressButton(d, 1), -1);
    // Restored before the ASSERT below, which would leave the test with a handler still holding a
    // reference to the local texts.
    SetXMessageHandler(previous);
    EXPECT_EQ(CDialogContrainteValeur::s_exitCode, 0);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "La valeur de la contrainte doit être strictement positif");
    EXPECT_EQ(distance.m_dValeur, 2.0);

    XContrainte angle(XContrainte::kAngle, nullptr, nullptr);
    // The angle is held in radians and shown in degrees with three decimals, so pi / 2 reads
    // 90.000.
    angle.m_dValeur = std::numbers::pi / 2;
    CDialogContrainteValeur a(angle, true);
    ASSERT_TRUE(a.Create());
    EXPECT_EQ(Edit(a, CDialogContrainteValeur::kValeur)->text(), "90.000");
}

// The meter's readings come to the value field while the dialog is open,
// typed by a keyboard-like meter in their bracketed form or posted by its
// link; closed either way, the receiver before it gets them again.
TEST_F(ValeurDialog, ReadingsFillTheValueWhileOpenAndGoBackToTheirReceiverAfter) {
    CKestDoc doc;
    doc.m_linkDisto.hNotifyWnd = 5;
    // 1 is OK and 2 is Cancel; both ways out must give the readings back.
    for (int close : {1, 2}) {
        SCOPED_TRACE(close);
        XContrainte link(XContrainte::kLiaison, nullptr, nullptr);
        CDialogContrainteValeur d(link, false, nullptr, &doc);
        ASSERT_TRUE(d.Create());
        kst::test::ShowActive(d);
        EXPECT_NE(doc.m_linkDisto.hNotifyWnd.load(), 5u) << "the dialog takes the readings";
        QLineEdit* value = Edit(d, CDialogContrainteValeur::kValeur);
        d.TakeReading(XDistoReading{3.25, 0, false, 0});
        EXPECT_EQ(value->text(), "3.250");
        value->clear();
        QTest::keyClicks(value, QString::fromUtf8("[12,345m30,0°]"));
        EXPECT_EQ(value->text(), "10.691") << "the horizontal of 12.345 m at 30°";
        kst::test::PressButton(d, close);
        EXPECT_EQ(doc.m_linkDisto.hNotifyWnd.load(), 5u);
        // OK stores the rounded text of the field: 12.345 × cos 30° is 10.69108, yet 10.691 is
        // expected to within 1e-9.
        if (close == 1) EXPECT_NEAR(link.m_dValeur, 10.691, 1e-9);
    }
}

} // namespace
