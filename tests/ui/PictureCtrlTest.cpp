#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CPictureCtrl.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>

#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace {

constexpr QRgb kUnpainted = 0xFF123456;

// What the control paints by itself, over a colour it never draws.
QImage Painted(QWidget& w) {
    QImage out(w.size(), QImage::Format_RGB32);
    out.fill(kUnpainted);
    w.render(&out, QPoint(), QRegion(), QWidget::RenderFlags());
    return out;
}

class PictureCtrl : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        BitmapRegistry::setCacheFolder((dir / "cache").string());
        control.resize(50, 50);
    }
    std::string WritePng(const std::string& name, int w, int h) {
        // Left half red, right half blue.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::blue);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 2; ++x)
                image.setPixel(x, y, qRgb(255, 0, 0));
        const std::string path = (dir / name).string();
        image.save(QString::fromStdString(path));
        return path;
    }

    kst::test::TempDir dir;
    CPictureCtrl control;
};

} // namespace

TEST_F(PictureCtrl, PictureIsStretchedToTheWholeControl) {
    ASSERT_TRUE(control.LoadFromFile(WritePng("wide.png", 200, 100)));
    EXPECT_EQ(ThreadLastError(), 0);
    const QImage out = Painted(control);
    // Squeezed, not fitted: the top and bottom rows are picture too.
    for (int y : {1, 25, 48}) {
        EXPECT_EQ(out.pixel(5, y), qRgb(255, 0, 0)) << y;
        EXPECT_EQ(out.pixel(45, y), qRgb(0, 0, 255)) << y;
    }
}

TEST_F(PictureCtrl, FailedLoadOrFreeLeavesNothingPainted) {
    const std::string png = WritePng("a.png", 10, 10);
    ASSERT_TRUE(control.LoadFromFile(png));
    EXPECT_FALSE(control.LoadFromFile((dir / "missing.png").string()));
    EXPECT_EQ(ThreadLastError(), ENOENT);
    EXPECT_FALSE(control.IsLoaded());
    EXPECT_EQ(Painted(control).pixel(25, 25), kUnpainted);

    // Bytes from a stream replace what was shown; no stream is an address fault.
    std::ifstream in(png, std::ios::binary);
    QByteArray bytes = QByteArray::fromStdString({std::istreambuf_iterator<char>(in), {}});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(5);
    ASSERT_TRUE(control.LoadFromStream(&buffer));
    EXPECT_EQ(Painted(control).pixel(45, 25), qRgb(0, 0, 255));
    EXPECT_FALSE(control.LoadFromStream(static_cast<QIODevice*>(nullptr)));
    EXPECT_EQ(ThreadLastError(), EFAULT);
    EXPECT_EQ(Painted(control).pixel(45, 25), kUnpainted);

    ASSERT_TRUE(control.LoadFromStream(bytes.constData(), std::size_t(bytes.size())));
    control.FreeImages();
    QPainter painter;
    QImage out(4, 4, QImage::Format_RGB32);
    painter.begin(&out);
    EXPECT_FALSE(control.DrawOnDC(painter));
    painter.end();
    const QImage after = Painted(control);
    EXPECT_EQ(after.pixel(5, 5), kUnpainted);
    EXPECT_EQ(after.pixel(45, 45), kUnpainted);

    // Bytes no reader decodes load but paint nothing.
    ASSERT_TRUE(control.LoadFromStream("not a picture", 13));
    EXPECT_EQ(Painted(control).pixel(25, 25), kUnpainted);
}

TEST_F(PictureCtrl, SvgInAnyCaseIsRenderedOnceThroughTheIconCache) {
    const auto svg = dir / "LOGO.SVG";
    std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
                       << R"(<rect width="100" height="50" fill="#00ff00"/></svg>)";
    ASSERT_TRUE(control.LoadFromFile(svg.string()));
    const QImage out = Painted(control);
    EXPECT_EQ(out.pixel(25, 10), qRgb(0, 255, 0));
    EXPECT_EQ(out.pixel(25, 40), qRgb(255, 255, 255));
    const QDir cache(QString::fromStdString((dir / "cache").string()));
    const QStringList files = cache.entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QFileInfo file(cache.filePath(files[0]));
    EXPECT_TRUE(file.fileName().contains(QStringLiteral("#50x50"))) << file.fileName().toStdString();
    const QDateTime written = file.lastModified();

    ASSERT_TRUE(control.LoadFromFile(svg.string()));
    EXPECT_EQ(cache.entryList(QDir::Files), files);
    EXPECT_EQ(QFileInfo(file.filePath()).lastModified(), written);
    EXPECT_FALSE(control.LoadFromFile((dir / "none.svg").string()));
}

TEST(Banner, TextIsOneLineInThePaletteColourFiveFromTheLeftAndCentred) {
    kst::test::EnsureApplication();
    XBanner banner;
    banner.resize(200, 40);
    QPalette palette = banner.palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    banner.setPalette(palette);
    banner.SetText(QString::fromUtf8("Mesures terminées"));
    const QImage out = Painted(banner);
    int left = out.width(), top = out.height(), bottom = -1;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            if (qRed(out.pixel(x, y)) > 128 && qGreen(out.pixel(x, y)) < 100) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "no text drawn";
    EXPECT_GE(left, 5);
    EXPECT_LE(left, 8);
    EXPECT_NEAR((top + bottom) / 2.0, 20, 4);
}

TEST(SystemInformation, LinesTellTheProgramTheMachineTheKernelAndTheScreen) {
    kst::test::EnsureApplication();
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    QListWidget list;
    list.addItem("old");
    FillSystemInformation(list);
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.item(0)->text(), QString::fromUtf8("Application :\t64 bits (Linux)"));
    EXPECT_EQ(list.item(1)->text(), QString::fromUtf8("Processeur :\t") + QString::fromUtf8(names.machine));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Version Linux :\t\\d+\\.\\d\\d$"))
                    .match(list.item(2)->text())
                    .hasMatch())
        << list.item(2)->text().toStdString();
    EXPECT_TRUE(
        QString::fromUtf8(names.release).startsWith(list.item(2)->text().mid(16).section('.', 0, 0) + "."));
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(list.item(3)->text(), QString::fromUtf8("Vidéo :\t%1*%2 %3 couleurs")
                                        .arg(screen->size().width())
                                        .arg(screen->size().height())
                                        .arg(1LL << screen->depth()));
}

TEST_F(PictureCtrl, DialogWithPictureBannerAndSystemListShowsThemAll) {
    QWidget dialog;
    dialog.resize(560, 180);
    dialog.setWindowTitle(QString::fromUtf8("À propos"));
    XBanner banner(&dialog);
    banner.setGeometry(10, 10, 540, 24);
    banner.SetText(QString::fromUtf8("Kestrane : informations système"));
    CPictureCtrl picture(&dialog);
    picture.setGeometry(10, 44, 120, 120);
    ASSERT_TRUE(picture.LoadFromFile(WritePng("logo.png", 64, 32)));
    QListWidget list(&dialog);
    list.setGeometry(140, 44, 410, 120);
    FillSystemInformation(list);
    dialog.show();
    QCoreApplication::processEvents();
    const QImage shot = dialog.grab().toImage();
    // The picture squeezed into its square, the list holding its four lines.
    EXPECT_EQ(shot.pixel(15, 160), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(125, 50), qRgb(0, 0, 255));
    EXPECT_EQ(list.count(), 4);
    // A picture under the build folder, for a look by eye.
    const std::filesystem::path shots =
        std::filesystem::path(KST_TEST_OUTPUT).parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / "picture-banner-system.png").string())));
}
