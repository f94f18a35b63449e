// The facade view: the points settled on OK, the axes of the plane seen face
// on, the view turned to it, and the dialog's pickers and refusal.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/XMessageBox.h"
#include "view/CFacadeViewPart.h"
#include "view/ui/CDialogVueFacade.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using P = std::array<double, 3>;

// Compares component by component within 1e-9; the index in the message tells which of x, y, z is
// off.
void ExpectNear(const P& got, const P& want, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-9) << what << " [" << i << "]";
}
// For axes held as plain arrays: copies three doubles into a P and passes them to the overload
// above, so the pointer must have three values behind it.
void ExpectNear(const double* got, const P& want, const char* what) {
    ExpectNear(P{got[0], got[1], got[2]}, want, what);
}

TEST(FacadePoints, OkSettlesTheThirdPointOrRefusesCoincidentFirstPoints) {
    // The three points and the third-point flag as entered, then what settling must return and
    // leave behind in P3 and in the flag.
    struct Case {
        P p1, p2, p3;
        bool third;
        bool accepted;
        P settled;
        bool thirdAfter;
    };
    // The height added to P1 is the horizontal distance alone: from (0, 0, 0) to (3, 4, 7) it is
    // hypot(3, 4) = 5, P2's own 7 playing no part. The 9, 9, 9 entered for an unticked third point
    // is overwritten. In the refused case P1 and P2 are 0.000005 apart, and P3 stays as entered.
    const Case cases[] = {
        // Two points: the vertical plane, P3 above P1 by their horizontal distance.
        {{0, 0, 0}, {3, 4, 7}, {9, 9, 9}, false, true, {0, 0, 5}, false},
        // A third point on the second one is ignored.
        {{0, 0, 0}, {3, 4, 7}, {3, 4, 7.000001}, true, true, {0, 0, 5}, false},
        // ... and so is one on the first.
        {{1, 1, 1}, {4, 5, 1}, {1, 1, 1}, true, true, {1, 1, 6}, false},
        // A distinct third point counts.
        {{0, 0, 0}, {3, 4, 7}, {1, 1, 9}, true, true, {1, 1, 9}, true},
        // The first two within 1e-5 of each other.
        {{2, 2, 2}, {2, 2, 2.000005}, {0, 0, 0}, false, false, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        XFacadePoints points{c.p1, c.p2, c.p3, c.third};
        EXPECT_EQ(SettleFacadePoints(points), c.accepted);
        ExpectNear(points.p3, c.settled, "P3");
        EXPECT_EQ(points.third, c.thirdAfter);
    }
}

TEST(FacadePoints, TheFrameLooksStraightAtThePlaneWithTheFirstLineHorizontal) {
    // Written as settling leaves it, with P3 5 above P1. The normal is (P2 - P1) x (P3 - P1) = (3,
    // 4, 7) x (0, 0, 5) = (20, -15, 0), which scaled by 1/25 gives (0.8, -0.6, 0). X is the
    // horizontal direction (3, 4) / 5, although P2 lies 7 higher.
    XFacadePoints vertical{{0, 0, 0}, {3, 4, 7}, {0, 0, 5}, false};
    XFacadeFrame f{};
    ASSERT_TRUE(ComputeFacadeFrame(vertical, f));
    ExpectNear(f.origin, {0, 0, 0}, "origin");
    ExpectNear(f.x, {0.6, 0.8, 0}, "X");
    ExpectNear(f.z, {0.8, -0.6, 0}, "Z, the normal");
    ExpectNear(f.y, {0, 0, 1}, "Y, up");
    // The box uses the full distance from P1 to P2, sqrt(9 + 16 + 49), and not the horizontal 5.
    // It serves as the extent along both X and Y.
    const double d = std::sqrt(74.0);
    const double box[6] = {0, 0, d, d, 5, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(f.box[i], box[i], 1e-9) << i;

    // A roof through three points, its eaves horizontal: Y runs up the slope.
    XFacadePoints roof{{0, 0, 0}, {10, 0, 0}, {0, 5, 5}, true};
    ASSERT_TRUE(SettleFacadePoints(roof));
    ASSERT_TRUE(ComputeFacadeFrame(roof, f));
    // The normal is (10, 0, 0) x (0, 5, 5) = (0, -50, 50), of which each nonzero part scales to
    // sqrt(0.5). Swapping P2 and P3 would turn it round and show the roof from below.
    const double r = std::sqrt(0.5);
    ExpectNear(f.x, {1, 0, 0}, "roof X");
    ExpectNear(f.z, {0, -r, r}, "roof normal");
    ExpectNear(f.y, {0, r, r}, "roof Y");
    EXPECT_NEAR(f.box[4], 5, 1e-12) << "z max from P3";

    // Three points on one line, and a second point above the first, give no plane.
    XFacadePoints line{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, true};
    // P1 and P2 are 3 apart, so settling accepts them, but their horizontal distance is 0 and P3
    // lands on P1. Acceptance by SettleFacadePoints is therefore no proof of a plane;
    // ComputeFacadeFrame's own result has to be checked too.
    XFacadePoints plumb{{0, 0, 0}, {0, 0, 3}, {0, 0, 0}, false};
    ASSERT_TRUE(SettleFacadePoints(plumb));
    EXPECT_FALSE(ComputeFacadeFrame(line, f));
    EXPECT_FALSE(ComputeFacadeFrame(plumb, f));
}

// Gives each test a new document and a plan view on a test window. Message boxes are answered with
// 1 and their texts kept in `boxes`, so a refusal can be checked without anyone to close it.
struct FacadeView : ::testing::Test {
    FacadeView() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        doc.OnNewDocument();
        view.SetWindow(&window);
        view.StoreExtents();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return 1;
        });
    }
    // The responder is global and captures this fixture, so it must be gone before the fixture is.
    ~FacadeView() override { SetXMessageBoxResponder(nullptr); }
    // Adds a sighting with its point's coordinates. The order of the calls matters: the dialog
    // starts on the last two.
    void Observation(const char* name, double x, double y, double z) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = name;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = z;
        doc.AddVisee(v, -1);
    }
    // Changes the edit field as typing would. The id must be that of a line edit, since the cast
    // gives null for another kind of control.
    static void SetText(GDialog& d, int id, const char* text) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(id))->setText(QString::fromUtf8(text));
    }
    static std::string Text(GDialog& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id))->text().toStdString();
    }

    FakeAppServices app;
    CKestDoc doc;
    // Declared before the view, which is given its address, so that it is destroyed after it.
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
    std::vector<std::string> boxes;
};

TEST_F(FacadeView, TheViewTurnsToTheFacadeAndTheCommandWaitsForItsDialog) {
    auto owned = std::make_unique<CFacadeViewPart>(doc, view);
    CFacadeViewPart& part = *owned;
    view.AttachPart(std::move(owned));
    // Until a dialog runner is set the command is disabled, and the view reports it as not
    // handled.
    EXPECT_FALSE(part.IsCommandEnabled(CFacadeViewPart::kCmdFacadeView));
    EXPECT_FALSE(view.OnCommand(CFacadeViewPart::kCmdFacadeView)) << "greyed: no handler";

    int asked = 0;
    // Takes the dialog's place: fills in the points and returns the result of settling them, as OK
    // does. P2 - P1 is (3, 4, 1), so the axes are again (0.6, 0.8, 0) and (0.8, -0.6, 0).
    part.m_runFacadeDialog = [&](CKestDoc&, XFacadePoints& points) {
        ++asked;
        EXPECT_EQ(points.p1, (P{0, 0, 0})) << "the points start at zero";
        points = {{10, 20, 100}, {13, 24, 101}, {0, 0, 0}, false};
        return SettleFacadePoints(points);
    };
    EXPECT_TRUE(part.IsCommandEnabled(CFacadeViewPart::kCmdFacadeView));
    EXPECT_TRUE(view.OnCommand(CFacadeViewPart::kCmdFacadeView));
    EXPECT_EQ(asked, 1);
    const XViewTransform& t = view.Transform();
    ExpectNear(t.m_zAxis, {0.8, -0.6, 0}, "the view looks along the facade's normal");
    ExpectNear(t.m_xAxis, {0.6, 0.8, 0}, "P1 to P2 runs across the screen");
    EXPECT_LT(std::abs(t.m_zAxis[2]), 1e-5) << "no vertical component: a facade view";

    // On screen: P2 right of P1 at the same height, a point above P1 straight above it.
    const double p1[3] = {10, 20, 100}, p2[3] = {13, 24, 100}, above[3] = {10, 20, 103};
    // The second point is taken at P1's height, 100, not at the facade's 101, so that both must
    // fall on the same row. Device y grows downwards, so the point 3 higher has the smaller y. One
    // pixel is allowed for rounding.
    XDevicePoint a{}, b{}, c{};
    view.Transform().WorldToScreen(p1, a);
    view.Transform().WorldToScreen(p2, b);
    view.Transform().WorldToScreen(above, c);
    EXPECT_GT(b.x, a.x);
    EXPECT_NEAR(b.y, a.y, 1);
    EXPECT_NEAR(c.x, a.x, 1);
    EXPECT_LT(c.y, a.y);
    // The box shown holds the facade, from P1 over the distance to P2.
    const XDeviceRect client = window.ClientRect();
    for (const XDevicePoint& p : {a, b, c}) {
        EXPECT_GE(p.x, client.left - 1);
        EXPECT_LE(p.x, client.right + 1);
        EXPECT_GE(p.y, client.top - 1);
        EXPECT_LE(p.y, client.bottom + 1);
    }

    // Cancel leaves the view as it is.
    const auto axes = t.m_xAxis;
    // This cancelled dialog has already changed P2, so the view stays put just because of the
    // false it returns.
    part.m_runFacadeDialog = [](CKestDoc&, XFacadePoints& points) {
        points.p2 = {50, 0, 0};
        return false;
    };
    view.OnCommand(CFacadeViewPart::kCmdFacadeView);
    EXPECT_EQ(t.m_xAxis, axes);
}

// The name B belongs both to a station at (7, 8, 9) and to a sighting at (4, 5, 6), so the
// coordinates displayed tell which one the lookup took. B and C are the last two of the three
// observations.
TEST_F(FacadeView, TheDialogStartsOnTheLastTwoObservationsAndPicksStationsFirst) {
    auto station = std::make_unique<CStationVavo>();
    station->m_strNumSt = "B";
    station->m_dXst = 7, station->m_dYst = 8, station->m_dZst = 9;
    doc.AddStation(station, -1, false);
    Observation("A", 1, 2, 3);
    Observation("B", 4, 5, 6);
    Observation("C", 10, 11, 12);
    XFacadePoints points;
    CDialogVueFacade d(doc, points);
    ASSERT_TRUE(d.Create());
    auto* picker1 = qobject_cast<QComboBox*>(d.GetDlgItem(1142));
    auto* picker3 = qobject_cast<QComboBox*>(d.GetDlgItem(4864));
    EXPECT_EQ(picker1->currentText().toStdString(), "B");
    EXPECT_EQ(Text(d, 1401), "7.000") << "the station B before the observation B";
    EXPECT_EQ(Text(d, 2293), "10.000");
    EXPECT_EQ(Text(d, 2796), "12.000");
    EXPECT_FALSE(picker3->isEnabled());
    EXPECT_FALSE(d.GetDlgItem(4827)->isEnabled());
    d.adjustSize();
    EXPECT_TRUE(d.grab().save(QString(KST_TEST_OUTPUT) + "/facade-510.png"));

    // The third point ticked, picked, then given the second's place: ignored.
    qobject_cast<QCheckBox*>(d.GetDlgItem(3993))->setChecked(true);
    // Setting the box changes its state; Press then delivers the click on which the dialog enables
    // the third point's controls. The picker below likewise needs SelChange after its index is
    // set.
    d.Press(3993);
    EXPECT_TRUE(picker3->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(4826)->isEnabled());
    picker3->setCurrentIndex(picker3->findText("A"));
    d.SelChange(4864);
    EXPECT_EQ(Text(d, 4827), "3.000");
    // Types P2's coordinates (10, 11, 12) over those of A, so the third point falls on the second
    // while its box is still ticked.
    SetText(d, 4826, "10");
    SetText(d, 4825, "11");
    SetText(d, 4827, "12");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_FALSE(points.third);
    // P1 is (7, 8, 9) and P2 lies 3 east and 3 north of it, so P3 is raised by hypot(3, 3), about
    // 4.243, to a height of about 13.243.
    ExpectNear(points.p3, {7, 8, 9 + std::hypot(3.0, 3.0)}, "vertical above P1");
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FacadeView, TheDialogRefusesCoincidentPointsAndStartsEmptyWithoutTwoObservations) {
    Observation("A", 1, 2, 3);
    XFacadePoints points;
    CDialogVueFacade d(doc, points);
    ASSERT_TRUE(d.Create());
    // One observation is not enough for a pair, so neither picker is preset, not even with A, and
    // the six fields start at zero.
    EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1142))->currentIndex(), -1);
    EXPECT_EQ(qobject_cast<QComboBox*>(d.GetDlgItem(1155))->currentIndex(), -1);
    for (int id : {1401, 1402, 1403, 2293, 1471, 2796})
        EXPECT_EQ(Text(d, id), "0.000") << id;
    // With both points at (0, 0, 0) OK is refused: one message, and the result keeps its initial
    // -1. The dialog can still be used, and an x of 5 for P2 is enough to have the next OK
    // accepted.
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1) << "stays open";
    EXPECT_EQ(boxes, (std::vector<std::string>{"Les points doivent être distincts"}));
    SetText(d, 2293, "5");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    ExpectNear(points.p2, {5, 0, 0}, "P2 as typed");
}

} // namespace
