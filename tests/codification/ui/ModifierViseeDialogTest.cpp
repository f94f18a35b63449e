// The observation dialog: the reference observation, the typing ring of the
// operator fields, G before D and L before R, and the operators applied
// once the dialog has closed.
#include "codification/ui/CDialogModifierVisee.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ModifierViseeTest : public ::testing::Test {
protected:
    ModifierViseeTest() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S1";
        doc.AddStation(station, 0, false);
        for (const char* point : {"1", "2"}) {
            CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
            v->m_strPoint = point;
        }
        reference = doc.GetViseeAt(0);
        reference->m_dXpt = 0, reference->m_dYpt = -10;
        visee = doc.GetViseeAt(1);
        visee->m_strStation = "S1";
        visee->m_dXpt = 10, visee->m_dYpt = 0, visee->m_dZpt = 5;
    }
    ~ModifierViseeTest() override { SetXMessageBoxResponder(nullptr); }
    static int Press(GDialog& d, int id) { return kst::test::PressButton(d, id); }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    CVisee* reference = nullptr;
    CVisee* visee = nullptr;
    std::vector<std::string> messages;
};

TEST_F(ModifierViseeTest, TheRingOfTheOperatorFields) {
    CDialogModifierVisee d(&doc, visee);
    ASSERT_TRUE(d.Create());
    d.show();
    QApplication::processEvents();
    EXPECT_EQ(d.Reference(), reference);
    EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDialogModifierVisee::kReference)), "1");
    QLineEdit* D = d.OperatorField(0);
    QLineEdit* G = d.OperatorField(1);
    QLineEdit* A = d.OperatorField(2);
    D->setFocus();
    QTest::keyClicks(D, "12.");
    QApplication::processEvents();
    EXPECT_EQ(D->text(), "12");
    EXPECT_TRUE(G->hasFocus());
    A->setFocus();
    QTest::keyClicks(A, "g");
    EXPECT_EQ(A->text(), "");
    EXPECT_TRUE(G->hasFocus());
    QTest::keyClicks(G, "g");
    EXPECT_EQ(G->text(), "7");
}

TEST_F(ModifierViseeTest, GBeatsDAndLBeatsRAndTheOperatorsApplyOnce) {
    CDialogModifierVisee d(&doc, visee);
    ASSERT_TRUE(d.Create());
    // Set through the ring's own reading (digits only).
    for (auto [index, text] : {std::pair{0, "30"}, {1, "100"}, {5, "200"}, {6, "50"}})
        d.OperatorField(index)->setText(text);
    // A text that is no number keeps the dialog open and moves nothing.
    platform::SetControlText(d.GetDlgItem(CDialogModifierVisee::kX), "dix");
    EXPECT_EQ(Press(d, platform::kIdOk), -1);
    EXPECT_EQ(visee->m_dXpt, 10.0);
    ASSERT_EQ(messages.size(), 1u);
    platform::SetControlText(d.GetDlgItem(CDialogModifierVisee::kX), "10.000");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    // The station S1 sits at the origin: G 1.00 m to the left of S1->P;
    // then L 2.00 m to the left of the line from the reference.
    const double gx = 10, gy = 1.0;
    const double rx = 0, ry = -10, dx = gx - rx, dy = gy - ry, dl = std::hypot(dx, dy);
    EXPECT_NEAR(visee->m_dXpt, gx - dy / dl * 2.0, 1e-9);
    EXPECT_NEAR(visee->m_dYpt, gy + dx / dl * 2.0, 1e-9);
    EXPECT_EQ(d.Operators()[0], 30);
    EXPECT_EQ(d.Operators()[1], 100);
}

TEST_F(ModifierViseeTest, TheHeightOperatorRaisesThePointAndXFollowsTheReference) {
    CDialogModifierVisee d(&doc, visee);
    ASSERT_TRUE(d.Create());
    EXPECT_TRUE(d.OperatorField(7)->isEnabled());
    d.OperatorField(8)->setText("15");
    EXPECT_EQ(Press(d, platform::kIdOk), platform::kIdOk);
    EXPECT_EQ(d.Operators()[8], 15);
    EXPECT_NEAR(visee->m_dZpt, 5.15, 1e-9);
    EXPECT_DOUBLE_EQ(visee->m_dXpt, 10.0);
}

} // namespace
