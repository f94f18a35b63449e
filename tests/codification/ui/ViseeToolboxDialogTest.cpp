// The point toolbox: its keys disabled with one observation, the nearest
// point's name taken after the question, and the previous point given this
// one's Z.
#include "codification/ui/CViseeToolboxDialog.h"

#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

namespace {

// Drives the toolbox dialog on a CKestDoc, pressing buttons by id and checking both the code
// returned and the observations changed in the document. The fixture answers message boxes through
// a responder, so no test waits for a user, and keeps their texts. Each test adds its
// observations, builds the dialog on one of them and calls Create before it looks up or presses a
// button.
class ViseeToolboxTest : public ::testing::Test {
protected:
    ViseeToolboxTest() {
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return answer;
        });
    }
    // The responder captures this, so it must not outlive the fixture.
    ~ViseeToolboxTest() override { SetXMessageBoxResponder(nullptr); }
    // Inserts at index GetCount(), the end, so the order of the Add calls is the order of the
    // observations.
    CVisee* Add(const char* point, double x, double y, double z) {
        CVisee* v = doc.InsertNewVisee(doc.m_arrVisees.GetCount());
        v->m_strPoint = point;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        return v;
    }
    static int Press(GDialog& d, int id) { return kst::test::PressButton(d, id); }

    kst::test::TempDir dir;
    FakeAppServices app;
    CKestDoc doc;
    std::vector<std::string> messages;
    int answer = platform::kIdYes;
};

TEST_F(ViseeToolboxTest, OneObservationLeavesTheKeysDisabled) {
    CVisee* only = Add("1", 0, 0, 10);
    CViseeToolboxDialog d(&doc, only);
    ASSERT_TRUE(d.Create());
    for (int id : {CViseeToolboxDialog::kNearest, CViseeToolboxDialog::kAngle, CViseeToolboxDialog::kZ,
                   CViseeToolboxDialog::kReplace})
        EXPECT_FALSE(d.GetDlgItem(id)->isEnabled()) << id;
    EXPECT_TRUE(d.GetDlgItem(CViseeToolboxDialog::kQuit)->isEnabled());
}

TEST_F(ViseeToolboxTest, TheNearestPointsNameAfterTheQuestion) {
    Add("7", 10.5, 20.25, 0);
    Add("8", 50, 50, 0);
    // Point 7 is 0.5 and 0.25 away in X and Y, point 8 is 40 and 30 away, so 7 is proposed.
    CVisee* current = Add("9", 10, 20, 0);
    CViseeToolboxDialog d(&doc, current);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Press(d, CViseeToolboxDialog::kNearest), CViseeToolboxDialog::kRenamed);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0],
        "Visée la plus proche: 7\nÉcart X: 0.500 Écart Y 0.250\nVoulez-vous affecter le même numéro à la "
        "visée courante?");
    EXPECT_EQ(current->m_strPoint, "7");
}

TEST_F(ViseeToolboxTest, ThePreviousPointTakesThisZ) {
    CVisee* previous = Add("1", 0, 0, 10);
    previous->m_dHp = 1.5;
    CVisee* current = Add("2", 5, 0, 9.5);
    CViseeToolboxDialog d(&doc, current);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(Press(d, CViseeToolboxDialog::kZ), CViseeToolboxDialog::kZ);
    EXPECT_TRUE(CViseeToolboxDialog::CancelsCodeEntry(d.result()));
    EXPECT_DOUBLE_EQ(previous->m_dZpt, 9.5);
    // Z plus m_dHp is kept: 10 + 1.5 = 9.5 + 2.0 = 11.5.
    EXPECT_DOUBLE_EQ(previous->m_dHp, 2.0);
}

} // namespace
