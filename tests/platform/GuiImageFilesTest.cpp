// The program's own pictures are read by Qt's own decoders, without the image
// plugins; any other picture, or one whose name lies, still reads. The files
// are made without Qt's writer, which loads the plugins too.
#include "platform/gui/ImageFiles.h"
#include "tests/common/BlankPng.h"
#include "tests/common/ImagePlugins.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(ImageFiles, OwnFormatsReadWithoutPluginsAndALyingNameOrAMissingFileStillAnswers) {
    kst::test::EnsureApplication();
    // Only a process that has not loaded the plugins yet can tell.
    if (kst::test::ImagePluginsLoaded()) GTEST_SKIP() << "image plugins loaded before this test";
    kst::test::TempDir dir;
    const fs::path arrow = fs::path(KST_TEST_DATA).parent_path().parent_path() / "app/data/Symb/view/flimpbas.bmp";
    const QString bmp = QString::fromStdString(arrow.string());
    const QString png = QString::fromStdString((dir / "b.png").string());
    kst::test::WriteBlankPng(dir / "b.png", 7, 3);

    const QImage arrows = platform::ReadImageFile(bmp);
    ASSERT_FALSE(arrows.isNull());
    EXPECT_EQ(arrows.size(), QSize(24, 24));
    EXPECT_EQ(platform::ReadImageFile(bmp, "BMP"), arrows) << "a format named in capitals";
    const QImage blank = platform::ReadImageFile(png);
    ASSERT_FALSE(blank.isNull());
    EXPECT_EQ(blank.size(), QSize(7, 3));
    EXPECT_EQ(blank.pixel(6, 2), qRgb(0, 0, 0));
    EXPECT_TRUE(platform::ReadImageFile(QString::fromStdString((dir / "absent.png").string())).isNull());
    EXPECT_FALSE(kst::test::ImagePluginsLoaded());

    // PNG bytes under a BMP name: Qt's whole search finds them.
    fs::copy_file(dir / "b.png", dir / "c.bmp");
    EXPECT_EQ(platform::ReadImageFile(QString::fromStdString((dir / "c.bmp").string())).size(), QSize(7, 3));
}

} // namespace
