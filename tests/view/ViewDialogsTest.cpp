// The drawing view's small dialogs: the keypad editing the field that had
// the focus, the 3D orientation sliders started from the view, and the
// folding-plane dialog editing a copy of one of the document's planes.
#include "document/CKestDoc.h"
#include "geodesy/CProjectionPlane.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "ui/GModalDialog.h"
#include "ui/KeypadKey.h"
#include "ui/XMessageBox.h"
#include "ui/controls/CustomControls.h"
#include "view/ui/CDialogJoystickAngleZ.h"
#include "view/ui/CDialogRabattement.h"
#include "view/ui/KeypadField.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// ---- keypad ----

// The application and the template controls, before any dialog is built.
struct Controls {
    Controls() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
    }
};

struct Keypad : ::testing::Test {
    Keypad() : dialog(CDialogRabattement::kTemplatePlan) {
        EXPECT_TRUE(dialog.Create());
        field = qobject_cast<QLineEdit*>(dialog.GetDlgItem(1401));
    }
    // The field's text after the keys, typed from a kept selection.
    std::string Type(const char* text, int start, int end, std::initializer_list<char> keys) {
        field->setText(QString::fromUtf8(text));
        XKeypadTarget target{start, end, 1401};
        for (char key : keys)
            EXPECT_TRUE(KeypadFieldKey(dialog, target, key));
        return field->text().toStdString();
    }
    Controls controls;
    GModalDialog dialog;
    QLineEdit* field = nullptr;
};

TEST_F(Keypad, EditsTheTargetFieldAtItsKeptSelection) {
    ASSERT_NE(field, nullptr);
    struct Case {
        const char* text;
        int start, end;
        std::initializer_list<char> keys;
        const char* result;
    } cases[] = {
        {"12", 2, 2, {kKeypadSign}, "-12"},
        {"-12", 3, 3, {kKeypadSign}, "12"},
        {"12", 1, 1, {kKeypadSign, kKeypadSign}, "12"},
        {"", 0, 0, {kKeypadSign}, ""},
        {"12", 0, 0, {kKeypadBackspace}, "12"},
        {"12", 2, 2, {kKeypadBackspace}, "1"},
        {"12", 0, 0, {kKeypadDelete}, "2"},
        {"12", 2, 2, {kKeypadDelete}, "12"},
        // A whole selection goes before the key, in either order.
        {"12", 0, 2, {'7'}, "7"},
        {"12.5", 4, 0, {'7'}, "7"},
        {"ST1", 3, 3, {'R'}, "ST1R"},
        {"1234", 1, 3, {kKeypadBackspace}, "4"},
        // A selection kept beyond a text since shortened is brought back.
        {"12", 5, 9, {'3'}, "123"},
        {"5", 1, 1, {'.', '2', '5'}, "5.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Type(c.text, c.start, c.end, c.keys), c.result);
    }
}

TEST_F(Keypad, LeavesTheFieldModifiedWithTheCaretAfterTheKey) {
    field->setText("123");
    field->setModified(false);
    XKeypadTarget target{1, 2, 1401};
    ASSERT_TRUE(KeypadFieldKey(dialog, target, '9'));
    EXPECT_EQ(field->text(), "193");
    EXPECT_TRUE(field->isModified());
    EXPECT_EQ(field->cursorPosition(), 2);
    EXPECT_FALSE(field->hasSelectedText());
    EXPECT_EQ(target.m_nSelStart, 2);
    EXPECT_EQ(target.m_nSelEnd, 2);
}

TEST_F(Keypad, DoesNothingWithoutATargetField) {
    field->setText("12");
    for (XKeypadTarget target :
         {XKeypadTarget{0, 0, 0}, XKeypadTarget{0, 0, 9999}, XKeypadTarget{0, 0, 3993} /* a check box */}) {
        EXPECT_FALSE(KeypadFieldKey(dialog, target, '7'));
        KeepKeypadSelection(dialog, target);
        EXPECT_EQ(target.m_nSelStart, 0);
    }
    EXPECT_EQ(field->text(), "12");
}

TEST_F(Keypad, KeepsTheSelectionOrTheCaretOfTheTarget) {
    field->setText("12345");
    XKeypadTarget target{0, 0, 1401};
    field->setSelection(1, 3);
    KeepKeypadSelection(dialog, target);
    EXPECT_EQ(target.m_nSelStart, 1);
    EXPECT_EQ(target.m_nSelEnd, 4);
    // Selected right to left: the same range.
    field->setSelection(4, -3);
    KeepKeypadSelection(dialog, target);
    EXPECT_EQ(target.m_nSelStart, 1);
    EXPECT_EQ(target.m_nSelEnd, 4);
    field->setCursorPosition(2);
    KeepKeypadSelection(dialog, target);
    EXPECT_EQ(target.m_nSelStart, 2);
    EXPECT_EQ(target.m_nSelEnd, 2);
    ASSERT_TRUE(KeypadFieldKey(dialog, target, '0'));
    EXPECT_EQ(field->text(), "120345");
}

// ---- 3D orientation sliders ----

struct Joystick : ::testing::Test {
    Joystick() {
        kst::test::EnsureApplication();
        view.SetWindow(&window);
    }
    ~Joystick() override { view.SetWindow(nullptr); }
    // The view turned as the sliders turn it: looking from azimuth a and
    // elevation e at the target, with the up vector in the azimuth's
    // vertical plane.
    void Look(double a, double e, const platform::drawing::Point3d& target) {
        const platform::drawing::Vector3d d(std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e),
                                            std::sin(e));
        const platform::drawing::Vector3d up(-std::sin(a) * std::sin(e), std::cos(a) * std::sin(e),
                                             std::cos(e));
        view.SetCamera(target + 50 * d, target, up, 2, 1);
    }
    CKestDoc doc;
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
};

TEST_F(Joystick, StartsFromTheAnglesTheSlidersGaveTheView) {
    const double degree = kPi / 180;
    struct Case {
        double azimuth, elevation;
    } cases[] = {{0, 30},
                 {90, 0},
                 {135, 45},
                 {200, 10},
                 {270, 60},
                 {315, 89},
                 // Seen from above the X axis gives the azimuth, a half turn included.
                 {0, 90},
                 {90, 90},
                 {180, 90},
                 {300, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.azimuth) + " " + std::to_string(c.elevation));
        Look(c.azimuth * degree, c.elevation * degree, {10, 20, 5});
        CDialogJoystickAngleZ dialog(view);
        EXPECT_NEAR(dialog.Azimuth(), c.azimuth * degree, 1e-9);
        EXPECT_NEAR(dialog.Elevation(), c.elevation * degree, 1e-9);
        EXPECT_EQ(&dialog.View(), &view);
    }
}

TEST_F(Joystick, KeepsTheCentreAndHalfSizesOfTheWindowShown) {
    Look(kPi / 2, 0, {10, 20, 5});
    view.Transform().m_origin = {1, 2, 3};
    CDialogJoystickAngleZ dialog(view);
    EXPECT_NEAR(dialog.Centre()[0], 10, 1e-9);
    EXPECT_NEAR(dialog.Centre()[1], 20, 1e-9);
    EXPECT_NEAR(dialog.Centre()[2], 5, 1e-9);
    EXPECT_NEAR(dialog.HalfSize()[0], 1, 1e-9);
    EXPECT_NEAR(dialog.HalfSize()[1], 0.5, 1e-9);
    EXPECT_EQ(dialog.Origin(), (std::array<double, 3>{1, 2, 3}));

    // The transform's own mapping: its eye window taken to the world.
    XViewTransform& t = view.Transform();
    t.m_bGsView = 0;
    const double origin[3] = {100, 200, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    ASSERT_TRUE(t.SetCoordinateSystem(origin, x, y, z));
    t.m_extents = {0, 0, 4, 2, 1, -1};
    CDialogJoystickAngleZ own(view);
    EXPECT_EQ(own.Centre(), (std::array<double, 3>{102, 201, 0}));
    EXPECT_EQ(own.HalfSize(), (std::array<double, 3>{2, 1, 1}));
    EXPECT_NEAR(own.Elevation(), kPi / 2, 1e-12);
    t.m_bGsView = 1;
}

// An application counting in degrees or in grads.
class AngleServices : public FakeAppServices {
public:
    explicit AngleServices(double halfTurn) : m_half(halfTurn) {}
    double AngleToRadian(double a) const override { return a * kPi / m_half; }
    double AngleUnitToRadian(double a) const override { return a * kPi / m_half; }

private:
    double m_half;
};

TEST_F(Joystick, TheSlidersTurnTheViewAboutTheCentreItShows) {
    AngleServices degrees(180);
    Look(0, 0.3, {10, 20, 5});
    CDialogJoystickAngleZ dialog(view);
    // Azimuth 90 in the user's unit: looking along (1, 0, 0) once the
    // elevation is 0.
    ASSERT_TRUE(dialog.OnHScroll(5, 0, 90));
    ASSERT_TRUE(dialog.OnHScroll(5, 90, 360));
    EXPECT_NEAR(dialog.Azimuth(), kPi / 2, 1e-12);
    const auto& gs = view.gs;
    const platform::drawing::Vector3d d = (gs.Position() - gs.Target()).normalized();
    EXPECT_NEAR(d.x(), 1, 1e-9);
    EXPECT_NEAR(d.y(), 0, 1e-9);
    EXPECT_NEAR(d.z(), 0, 1e-9);
    EXPECT_NEAR(gs.UpVector().dot(d), 0, 1e-9);
    EXPECT_NEAR(gs.UpVector().z(), 1, 1e-9);
    EXPECT_NEAR(gs.Target().x(), 10, 1e-9);
    EXPECT_NEAR(gs.Target().y(), 20, 1e-9);
    EXPECT_NEAR(gs.Target().z(), 5, 1e-9);
    EXPECT_NEAR(gs.FieldWidth(), 2, 1e-9) << "the half sizes are kept";
    EXPECT_NEAR(gs.FieldHeight(), 1, 1e-9);

    // A code 0 after a code 1 only refreshes.
    ASSERT_TRUE(dialog.OnHScroll(1, 10, 90));
    const platform::drawing::Point3d eye = gs.Position();
    EXPECT_FALSE(dialog.OnHScroll(0, 45, 90));
    EXPECT_NEAR((gs.Position() - eye).norm(), 0, 1e-12);
    EXPECT_NEAR(dialog.Elevation(), 10 * kPi / 180, 1e-12);
    EXPECT_TRUE(dialog.OnHScroll(0, 45, 90)) << "a second code 0 turns again";
    EXPECT_NEAR(dialog.Elevation(), kPi / 4, 1e-12);
}

TEST_F(Joystick, TheElevationIsInGradsWhenTheApplicationCountsInGrads) {
    AngleServices grads(200);
    Look(0, 0.3, {0, 0, 0});
    CDialogJoystickAngleZ dialog(view);
    ASSERT_TRUE(dialog.OnHScroll(5, 50, 100));
    EXPECT_NEAR(dialog.Elevation(), kPi / 4, 1e-12);
    std::array<double, 3> d, up;
    CDialogJoystickAngleZ::LookDirection(kPi, kPi / 4, d, up);
    EXPECT_NEAR(d[1], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(d[0] * up[0] + d[1] * up[1] + d[2] * up[2], 0, 1e-12);
}

TEST(JoystickAngles, ReadTheTransformsOwnAxesWithoutAGraphicsView) {
    XViewTransform t;
    t.m_bGsView = 0;
    t.m_zAxis = {1, 0, 0};
    t.m_xAxis = {0, 1, 0};
    std::array<double, 3> d, u;
    CDialogJoystickAngleZ::ViewAxes(t, d, u);
    double azimuth = 0, elevation = 1;
    CDialogJoystickAngleZ::ViewAngles(d, u, azimuth, elevation);
    EXPECT_NEAR(azimuth, kPi / 2, 1e-12);
    EXPECT_NEAR(elevation, 0, 1e-12);
    // Looking from the south: azimuth 0; from the north: a half turn.
    CDialogJoystickAngleZ::ViewAngles({0, -1, 0}, {1, 0, 0}, azimuth, elevation);
    EXPECT_NEAR(azimuth, 0, 1e-12);
    CDialogJoystickAngleZ::ViewAngles({0, 1, 0}, {-1, 0, 0}, azimuth, elevation);
    EXPECT_NEAR(azimuth, kPi, 1e-12);
}

// ---- the folding plane of the document's list ----

struct PlaneDialog : ::testing::Test {
    PlaneDialog() {
        kst::test::EnsureApplication();
        RegisterCustomControls();
        const double p1[3] = {0, 0, 0}, p2[3] = {3, 4, 7};
        plane = CProjectionPlane(p1, p2, nullptr, 10, 0);
        plane.SetName("Façade nord");
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            boxes.push_back(box.Text());
            return platform::kIdOk;
        });
    }
    ~PlaneDialog() override { SetXMessageBoxResponder(nullptr); }
    void Set(CDialogRabattement& d, int id, const char* text) {
        qobject_cast<QLineEdit*>(d.GetDlgItem(id))->setText(QString::fromUtf8(text));
    }
    std::string Text(CDialogRabattement& d, int id) {
        return qobject_cast<QLineEdit*>(d.GetDlgItem(id))->text().toStdString();
    }
    CKestDoc doc;
    CProjectionPlane plane;
    std::vector<std::string> boxes;
};

TEST_F(PlaneDialog, ShowsACopyAndGivesItBackOnOkOnly) {
    {
        CDialogRabattement d(doc, plane);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(Text(d, 1167), "Façade nord");
        EXPECT_EQ(Text(d, 2293), "3.000");
        EXPECT_EQ(Text(d, 4385), "10.000");
        // The copy folds as the plane does: its matrices came with it.
        double a[3] = {1, 2, 3}, b[3] = {1, 2, 3};
        d.Plane().WorldToPlane(&a[0], &a[1], &a[2]);
        plane.WorldToPlane(&b[0], &b[1], &b[2]);
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(a[i], b[i]);
        Set(d, 1167, "Pignon");
        Set(d, 1402, "1");
        d.Press(platform::kIdCancel);
    }
    EXPECT_EQ(plane.GetName(), "Façade nord");
    EXPECT_EQ(plane.m_P1[1], 0);

    CDialogRabattement d(doc, plane);
    ASSERT_TRUE(d.Create());
    Set(d, 1167, "Pignon");
    Set(d, 4386, "2.5");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), platform::kIdOk);
    EXPECT_EQ(plane.GetName(), "Pignon");
    EXPECT_EQ(plane.m_dOffsetY, 2.5);
    // Without a third point the plane is vertical through P1 and P2.
    EXPECT_EQ(plane.m_P3[0], 0);
    EXPECT_EQ(plane.m_P3[1], 0);
    EXPECT_EQ(plane.m_P3[2], 5);
}

TEST_F(PlaneDialog, RefusesCoincidentPointsAndLeavesThePlane) {
    CDialogRabattement d(doc, plane);
    ASSERT_TRUE(d.Create());
    Set(d, 2293, "0");
    Set(d, 1471, "0");
    Set(d, 2796, "0");
    Set(d, 1167, "Autre");
    d.Press(platform::kIdOk);
    EXPECT_EQ(d.Result(), -1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"Les points doivent être distincts"}));
    EXPECT_EQ(plane.GetName(), "Façade nord");
    EXPECT_EQ(plane.m_P2[0], 3);
}

} // namespace
