#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"
#include "ui/controls/XDib.h"

#include <QDesktopWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(20, 140, 220));
        window.setPalette(palette);
        window.setGeometry(60, 50, 40, 30);
    }
    void TearDown() override { SetXMessageBoxResponder(nullptr); }
    static bool X11() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

    QWidget window;
    std::vector<std::string> messages;
};

QRgb PixelOf(XDib& dib, int x, int y) {
    return DibToBitmap(dib).pixel(x, y);
}

} // namespace

TEST_F(Capture, WindowOfOursComesBackWithItsPixels) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    XDib dib;
    ASSERT_TRUE(DibCaptureWindow(dib, nullptr, window.winId(), true));
    EXPECT_EQ(DibWidth(dib.block.data()), 40);
    EXPECT_EQ(DibHeight(dib.block.data()), 30);
    EXPECT_EQ(PixelOf(dib, 20, 15), qRgb(20, 140, 220));
    EXPECT_TRUE(messages.empty());
}

TEST_F(Capture, DesktopWindowIsRefusedAndCapturesNothing) {
    window.show();
    XDib dib;
    ASSERT_TRUE(DibCreate(dib, 8, 2, 2));
    dib.hideOwnWindow = true;
    EXPECT_FALSE(DibCaptureWindow(dib, &window, QApplication::desktop()->winId(), false));
    EXPECT_FALSE(DibCaptureWindow(dib, &window, 0, false));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Impossible de capturer la fenêtre desktop");
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(DibToggleHide(dib));
    EXPECT_TRUE(DibToggleHide(dib));
}

TEST_F(Capture, ScreenRectanglesAreReadFromTheX11ScreenAndClamped) {
    if (!X11()) GTEST_SKIP() << "needs an X11 screen (xvfb-run)";
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 30000));
    // The window manager of a real session may move it: ask where it is.
    QTest::qWait(200);
    const QRect where(window.mapToGlobal(QPoint(0, 0)), window.size());
    XDib dib;
    ASSERT_TRUE(DibCaptureRect(dib, where));
    EXPECT_EQ(DibWidth(dib.block.data()), 40);
    EXPECT_EQ(PixelOf(dib, 20, 15), qRgb(20, 140, 220));
    ASSERT_TRUE(DibCaptureRect(dib, QRect(-10, -5, 30, 20)));
    EXPECT_EQ(DibWidth(dib.block.data()), 20);
    EXPECT_EQ(DibHeight(dib.block.data()), 15);
    EXPECT_FALSE(DibCaptureRect(dib, QRect()));
    ASSERT_TRUE(DibCaptureScreen(dib, &window));
    EXPECT_EQ(DibWidth(dib.block.data()), QGuiApplication::primaryScreen()->geometry().width());
    EXPECT_TRUE(window.isVisible());
}
