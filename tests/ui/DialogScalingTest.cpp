#include "ui/DialogScaling.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GDialog.h"

#include "platform/gui/DialogTemplate.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

constexpr const char* kTemplate = R"(dialog 9500 "Réglages" 0 0 100 60
control 1401 EDIT "" 4 4 40 12
control 1402 COMBOBOX "" 4 20 60 40
)";

struct Restore {
    ~Restore() {
        SetDialogScalingEnabled(false);
        SetLargeFontLayout(false);
        SetDialogMaxZoom(10);
        ForgetCompanionWindow();
        platform::RegisterDialogTemplate(9500, "");
    }
};

} // namespace

TEST(DialogScaling, PlacementOnAScreenWithATaskBar) {
    const ScaledPlacement p = ComputeScaledPlacement(1920, 1080, 0, 40, QSize(300, 200), false, 10);
    EXPECT_DOUBLE_EQ(p.factor, 3.6);
    EXPECT_EQ(p.rect, QRect(420, 280, 1080, 720));
    // The largest zoom bounds the factor; fitting fills the available height.
    EXPECT_DOUBLE_EQ(ComputeScaledPlacement(1920, 1080, 0, 40, QSize(300, 200), false, 2).factor, 2);
    EXPECT_DOUBLE_EQ(ComputeScaledPlacement(1920, 1080, 0, 40, QSize(300, 200), true, 2).factor,
                     1040.0 / 200);
    // A vertical task bar on the left keeps the dialog right of it.
    const ScaledPlacement left = ComputeScaledPlacement(1000, 800, 300, 0, QSize(700, 100), false, 10);
    EXPECT_GE(left.rect.left(), 300);
}

TEST(DialogScaling, LargeFontDialogGrowsWithItsControlsAndFont) {
    kst::test::EnsureApplication();
    Restore restore;
    platform::RegisterDialogTemplate(9500, kTemplate);
    SetLargeFontLayout(true);
    SetDialogScalingEnabled(true);
    GDialog plain(9500);
    // The same dialog unscaled, for comparison.
    SetDialogScalingEnabled(false);
    GDialog reference(9500);
    ASSERT_TRUE(reference.Create());
    SetDialogScalingEnabled(true);
    ASSERT_TRUE(plain.Create());
    const double factor = double(plain.width()) / reference.width();
    EXPECT_GT(factor, 1.0);
    EXPECT_NEAR(plain.GetDlgItem(1402)->width(), reference.GetDlgItem(1402)->width() * factor, 2);
    EXPECT_GE(plain.m_font->pixelSize(), 19);
    auto* combo = qobject_cast<QComboBox*>(plain.GetDlgItem(1402));
    EXPECT_GE(combo->view()->minimumWidth(), combo->width());
    const double DialogScaleFactor = ::DialogScaleFactor();
    EXPECT_DOUBLE_EQ(DialogScaleFactor, 1.0);
}

TEST(DialogScaling, UnscaledDialogIsStillCentredOverTheCompanion) {
    kst::test::EnsureApplication();
    Restore restore;
    platform::RegisterDialogTemplate(9500, kTemplate);
    EXPECT_EQ(LocateCompanionWindow(), nullptr);
    QWidget companion;
    companion.setWindowTitle("Tessaline - carte");
    companion.setGeometry(100, 100, 600, 400);
    companion.show();
    ASSERT_EQ(LocateCompanionWindow(), &companion);
    SetDialogMaxZoom(1);
    SetDialogScalingEnabled(true);
    GDialog d(9500);
    ASSERT_TRUE(d.Create());
    const CompanionWindowInfo& CompanionWindow = ::CompanionWindow();
    EXPECT_EQ(d.frameGeometry().center(), CompanionWindow.rect.center());
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
}
