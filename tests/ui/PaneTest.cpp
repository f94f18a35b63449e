#include "ui/services/CPropSheetFrame.h"
#include "ui/services/WindowSearch.h"
#include "ui/services/XDialogBar.h"

#include "platform/gui/Controls.h"
#include "platform/gui/DialogTemplate.h"
#include "tests/ui/UiTestApp.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

constexpr const char* kPaneTemplate = R"(dialog 9501 "Gaz" 0 0 120 40
control 1404 STATIC "Largeur~<LARG> P*8.3" 4 4 50 10
control 1405 EDIT "~<LARG>" 60 4 50 12
control 1406 STATIC "Seuil" 4 20 50 10
)";

class GasPane : public XDialogBar {
public:
    GasPane() : XDialogBar(9501) { m_dico.AddOwnDouble("LARG", &largeur); }
    double largeur = 2.25;
};

class PaneTest : public ::testing::Test {
protected:
    PaneTest() { platform::RegisterDialogTemplate(9501, kPaneTemplate); }
    ~PaneTest() override { platform::RegisterDialogTemplate(9501, ""); }
    QApplication& app = kst::test::EnsureApplication();
};

} // namespace

TEST_F(PaneTest, CaptionsDeclareTheFieldsOfAPane) {
    GasPane pane;
    ASSERT_TRUE(pane.Create());
    EXPECT_EQ(platform::ControlText(pane.GetDlgItem(1404)), QString("Largeur"));
    ASSERT_NE(pane.FindField(1405), nullptr);
    EXPECT_EQ(platform::ControlText(pane.GetDlgItem(1405)), QString("2.25"));
    EXPECT_EQ(pane.FindField(1406), nullptr) << "a caption without ~ declares nothing";
    EXPECT_EQ(platform::ControlText(pane.GetDlgItem(1406)), QString("Seuil"));
}

TEST_F(PaneTest, FloatingWithoutRectangleGoesToTheTopLeft) {
    GasPane pane;
    ASSERT_TRUE(pane.Create());
    pane.Float();
    EXPECT_TRUE(pane.isFloating());
    const QPoint origin = QGuiApplication::primaryScreen()->geometry().topLeft();
    EXPECT_EQ(pane.geometry().topLeft(), origin);
    EXPECT_EQ(pane.geometry().size(), pane.DefaultSize() + QSize(6, 6));
    pane.Float(QRect(100, 120, 300, 200));
    EXPECT_EQ(pane.geometry(), QRect(100, 120, 300, 200));
}

TEST_F(PaneTest, ClosingThePropertyFrameOnlyHidesIt) {
    auto* page = new QLabel("Couleurs");
    page->setWindowTitle("Vue");
    CPropSheetFrame frame(page);
    ASSERT_TRUE(frame.Create());
    frame.show();
    EXPECT_EQ(frame.windowTitle(), QString("Kestrane"));
    frame.close();
    EXPECT_FALSE(frame.isVisible());
    frame.show();
    ASSERT_NE(frame.Sheet(), nullptr);
    EXPECT_EQ(frame.Sheet()->currentWidget(), page) << "the same page again";
    EXPECT_FALSE(CPropSheetFrame(nullptr).Create());
}

TEST_F(PaneTest, ChildWindowFoundByTitleDepthFirst) {
    QWidget top;
    auto* first = new QWidget(&top);
    auto* deep = new QLabel("Connexion", first);
    auto* later = new QLabel("connexion", &top);
    EXPECT_EQ(FindChildWindowByTitle(&top, "CONNEXION"), deep)
        << "a child's children come before its sibling";
    delete first;
    EXPECT_EQ(FindChildWindowByTitle(&top, "Connexion"), later);
    EXPECT_EQ(FindChildWindowByTitle(&top, "Absent"), nullptr);
    EXPECT_EQ(FindChildWindowByTitle(nullptr, "x"), nullptr);
}
