// The division command over a document: its dialog's checks, the side
// picked at the point, and what the command puts on the layer.
#include "surfaces/ui/DivisionCommand.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialog.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CDivisionPolyligneDialog.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/surfaces/DialogTestSupport.h"
#include "tests/ui/UiTestApp.h"

#include <QAbstractButton>
#include <QComboBox>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using kst::test::Click;
using kst::test::OnNextModal;
using kst::test::Set;

// A radio button pressed as the user does: checked, then its click sent.
void Press(platform::Dialog& d, int id) {
    // Unlike Click, which calls OnCommand directly and leaves the control as it is, this changes
    // the checked button of the group too. It does nothing on a disabled button.
    qobject_cast<QAbstractButton*>(d.GetDlgItem(id))->click();
}

class DivisionCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.m_nCodificationState = 1;
        for (const char* name : {"0", "LOTS"})
            doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
        // Messages are collected instead of displayed, so a refusal inside a dialog returns at
        // once and the tests can compare text and count afterwards. TearDown has to restore the
        // previous handler, as this one points to the fixture.
        previous = SetXMessageHandler([this](unsigned int, const std::string& text) {
            shown.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override { SetXMessageHandler(previous); }

    // A square of side 10, so its area is 100 and the expected parcels are easy to work out. Its
    // four vertices give three sides and the closed flag gives the fourth, from (0, 10) back to
    // (0, 0).
    XPolyline* AddSquare() {
        auto p = std::make_unique<XPolyline>();
        p->m_pDoc = &doc;
        for (auto [x, y] : {std::array<double, 2>{0, 0}, {10, 0}, {10, 10}, {0, 10}})
            p->AddVertex(std::make_unique<XVertex>(x, y, 0));
        p->SetClosed(true);
        p->UpdateExtents();
        // Taken before release(), which empties p. The caller uses the returned address but must
        // not delete it.
        XPolyline* made = p.get();
        doc.FindLayer("0")->AddEntity(p.release(), false, true);
        return made;
    }
    // Keeps the order of the entity list, so on layer "0" the square is at index 0 and a parcel
    // made later at index 1.
    std::vector<XPolyline*> On(const char* layer) const {
        std::vector<XPolyline*> found;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* p = dynamic_cast<XPolyline*>(e); p && p->m_pLayer == doc.FindLayer(layer))
                found.push_back(p);
        return found;
    }
    // Runs the command with a callback in place of the dialog. The choice arrives with a layer
    // already filled in; it is saved before the assignment overwrites it and put back when the
    // wanted choice names none, so such parcels land on the square's layer "0".
    void Run(XPolyline& polyline, const double picked[3], const XDivisionChoice& wanted) {
        DividePolyligne(doc, nullptr, polyline, picked, nullptr, [&](XDivisionChoice& choice) {
            const std::string layer = choice.layer;
            choice = wanted;
            if (choice.layer.empty()) choice.layer = layer;
            return true;
        });
    }

    QApplication& app = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices services;
    CKestDoc doc;
    std::vector<std::string> shown;
    XMessageHandler previous;
};

TEST_F(DivisionCommandTest, TheDialogKeepsItselfOpenOnAMissingAreaOrTooFewLots) {
    XPolyline* square = AddSquare();
    // The middle of the bottom side, which runs from (0, 0) to (10, 0).
    const double picked[3] = {5, 0, 0};
    bool stillOpen = false;
    // The action runs inside DividePolyligne below, while the dialog is open, so what it notes
    // goes into variables of the test.
    OnNextModal([&](platform::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString("Division"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDivisionPolyligneDialog::kLayerId)), QString("0"));
        EXPECT_EQ(platform::ControlText(d.GetDlgItem(CDivisionPolyligneDialog::kLotsId)), QString("2"));
        EXPECT_TRUE(d.GetDlgItem(CDivisionPolyligneDialog::kAreaId)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDivisionPolyligneDialog::kLotsId)->isEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDivisionPolyligneDialog::kAngleId)->isEnabled());
        Click(d, 1); // area 0
        Press(d, CDivisionPolyligneDialog::kLotsModeId);
        EXPECT_FALSE(d.GetDlgItem(CDivisionPolyligneDialog::kAreaId)->isEnabled());
        EXPECT_TRUE(d.GetDlgItem(CDivisionPolyligneDialog::kLotsId)->isEnabled());
        // The direction group is a group of its own.
        Press(d, CDivisionPolyligneDialog::kAngleModeId);
        EXPECT_TRUE(d.GetDlgItem(CDivisionPolyligneDialog::kAngleId)->isEnabled());
        // Back to the parallel direction, so the angle plays no part in the division.
        Press(d, CDivisionPolyligneDialog::kParallelId);
        Set(d, CDivisionPolyligneDialog::kLotsId, "1");
        Click(d, 1);
        // Read after both refusals and before the OK that succeeds, when the dialog must still be
        // up.
        stillOpen = d.isVisible();
        Set(d, CDivisionPolyligneDialog::kLotsId, "3");
        qobject_cast<QComboBox*>(d.GetDlgItem(CDivisionPolyligneDialog::kLayerId))->setCurrentText("LOTS");
        Click(d, 1);
    });
    DividePolyligne(doc, nullptr, *square, picked, nullptr);
    EXPECT_TRUE(stillOpen);
    // One message for the area of 0 and one for the single lot; the third OK adds none.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], GetString(53357));
    EXPECT_EQ(shown[1], GetString(53358));
    // Three lots: the first third is cut off, the rest kept beside it.
    const auto made = On("LOTS");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NEAR(made[0]->ComputeSurface(), 100.0 / 3, 0.0005);
    EXPECT_NEAR(made[1]->ComputeSurface(), 200.0 / 3, 0.0005);
    // The division leaves the original alone: still one polyline on "0", with its area of 100.
    EXPECT_EQ(On("0").size(), 1u);
    EXPECT_NEAR(square->ComputeSurface(), 100, 1e-12);
}

TEST_F(DivisionCommandTest, TheCommandCreatesTheParcelOrSaysWhyNot) {
    XPolyline* square = AddSquare();
    const double bottom[3] = {5, 0, 0};
    XDivisionChoice half;
    half.mode = XDivisionChoice::kEqualLots;
    half.lots = 2;
    // Without the rest a single polyline is added: 100 / 2 = 50, at index 1 behind the square.
    half.createRest = false;
    Run(*square, bottom, half);
    ASSERT_EQ(On("0").size(), 2u);
    EXPECT_NEAR(On("0")[1]->ComputeSurface(), 50, 0.0005);
    EXPECT_TRUE(shown.empty());

    // An area equal to the polyline's.
    XDivisionChoice all;
    all.area = 100;
    Run(*square, bottom, all);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], GetString(53359));
    // A point on no side: nothing, and nothing said.
    const double inside[3] = {5, 5, 0};
    // 40 fits within 100, so the picked point is the one reason left for creating nothing. The
    // message count stays at the one from the previous run.
    all.area = 40;
    Run(*square, inside, all);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(On("0").size(), 2u);

    // A pivot at the corner nearer to the picked point.
    XDivisionChoice pivot;
    // The picked point (9, 0) is 1 away from the corner (10, 0) and 9 from (0, 0), so the cut must
    // turn about (10, 0). For scale, a triangle with a base of 10 and a height of 4 has the wanted
    // area of 20.
    pivot.area = 20;
    pivot.direction = XDivisionChoice::kPivot;
    pivot.layer = "LOTS";
    const double nearEnd[3] = {9, 0, 0};
    Run(*square, nearEnd, pivot);
    const auto lots = On("LOTS");
    ASSERT_EQ(lots.size(), 2u);
    EXPECT_NEAR(lots[0]->ComputeSurface(), 20, 0.0005);
    // The corner is compared exactly, without a tolerance, because the parcel must reuse the
    // square's own vertex there.
    bool turnsAtTheCorner = false;
    for (const auto& v : lots[0]->GetVertexList())
        turnsAtTheCorner = turnsAtTheCorner || (v->m_x == 10 && v->m_y == 0);
    EXPECT_TRUE(turnsAtTheCorner);
}

} // namespace
