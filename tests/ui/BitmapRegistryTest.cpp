/*
 * Checks the pictures that BitmapRegistry renders from SVG and the cache files it leaves behind.
 * The fixture points the shared registry at a temporary cache folder and at a dummy program file
 * whose modification time is set by hand. That time becomes the stamp in the cache names of
 * resource pictures, so moving it makes them outdated. The tests request pictures, then compare
 * sizes, sample pixels and list the folder to tell a hit, a replacement and a purge apart.
 */
#include "ui/controls/BitmapRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <filesystem>
#include <fstream>

namespace {

class IconCache : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // The program file must exist and carry its stamp before pictures are requested, because
        // the stamp goes into their file names. The registry is obtained through getInstance and
        // not owned here, so folder and program file are set again for each test.
        program = dir / "kestrane";
        std::ofstream(program.string()) << "x";
        SetStamp(program, 2024, 1, 2);
        BitmapRegistry::setCacheFolder((dir / "cache").string());
        registry = BitmapRegistry::getInstance();
        registry->setProgramFile(program.string());
    }
    static void SetStamp(const std::filesystem::path& file, int y, int m, int d) {
        QFile f(QString::fromStdString(file.string()));
        // QFile can set a file time only while the file is open. ReadWrite keeps the content,
        // where WriteOnly alone would truncate it.
        f.open(QIODevice::ReadWrite);
        // The time of day is fixed, so the date 2024, 1, 2 gives the stamp 20240102102030 in a
        // cache name.
        f.setFileTime(QDateTime(QDate(y, m, d), QTime(10, 20, 30)), QFileDevice::FileModificationTime);
    }
    QStringList CacheFiles() const {
        // Gives bare names in sorted order, and an empty list while the folder does not exist.
        return QDir(QString::fromStdString((dir / "cache").string())).entryList(QDir::Files, QDir::Name);
    }

    kst::test::TempDir dir;
    std::filesystem::path program;
    BitmapRegistry* registry = nullptr;
};

} // namespace

TEST_F(IconCache, ResourcePictureIsCachedUnderItsKeyAndReusedPerWidth) {
    const QImage a = registry->getResourceBitmap(512, 24);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.size(), QSize(24, 18));
    // The name is made of the resource number, the requested width and the program file's stamp.
    // The height is absent since it follows from the width.
    EXPECT_EQ(CacheFiles(), QStringList{"512#24#20240102102030.bmp"});
    registry->getResourceBitmap(512, 48);
    EXPECT_EQ(CacheFiles().size(), 2);
    // A hit loads the file: same size, same opaque colours.
    const QImage again = registry->getResourceBitmap(512, 24);
    EXPECT_EQ(again.size(), a.size());
    EXPECT_EQ(QColor(again.pixel(12, 9)).rgb(), QColor(a.pixel(12, 9)).rgb());
    EXPECT_EQ(CacheFiles().size(), 2);
}

TEST_F(IconCache, SizesFollowTheViewBox) {
    // The picture is 4 wide to 3 high, so width 100 gives 100 * 3 / 4 = 75. Width 0 asks for the
    // picture's own size, 40 x 30.
    EXPECT_EQ(registry->getResourceBitmap(512, 100).size(), QSize(100, 75));
    EXPECT_EQ(registry->getResourceBitmap(512, 0).size(), QSize(40, 30));
    const QImage strip = registry->getButtonStrip(512, 40);
    // Three cells of 40 x 30 side by side: the plain one from x = 0, the focused one from 40 and
    // the pressed one from 80.
    EXPECT_EQ(strip.size(), QSize(120, 30));
    // The pressed cell has its white bands; the focused one is tinted.
    EXPECT_NEAR(QColor(strip.pixel(81, 20)).red(), (255 + 105) / 2, 2); // white band under the pressed tint
    // Both samples lie at x = 5, y = 28 within their cell, so only the tint can make them differ.
    EXPECT_NE(QColor(strip.pixel(45, 28)).rgb(), QColor(strip.pixel(5, 28)).rgb());
}

TEST_F(IconCache, ChangedSourceStampReplacesTheOldFiles) {
    registry->getResourceBitmap(512, 24);
    registry->getResourceBitmap(512, 32);
    // Nothing is removed at this point. An outdated file goes when its own key is requested again,
    // which is why the file of width 32 keeps its old stamp below.
    SetStamp(program, 2025, 6, 7);
    registry->getResourceBitmap(512, 24);
    const QStringList files = CacheFiles();
    EXPECT_TRUE(files.contains("512#24#20250607102030.bmp"));
    EXPECT_FALSE(files.contains("512#24#20240102102030.bmp"));
    EXPECT_TRUE(files.contains("512#32#20240102102030.bmp")); // another key is left alone
}

TEST_F(IconCache, InvalidOrMissingSourcesGiveNoPicture) {
    BitmapRegistry::RegisterSvgResource(7001, "<svg this is not");
    EXPECT_TRUE(registry->getResourceBitmap(7001, 24).isNull());
    EXPECT_TRUE(registry->getButtonStrip(7001, 24).isNull());
    EXPECT_TRUE(registry->getResourceBitmap(7002, 24).isNull()); // no resource at all
    EXPECT_TRUE(registry->getSvgBitmap((dir / "missing.svg").string(), QSize(10, 10), std::nullopt).isNull());
    // This method returns the path of a cache file, so failure shows as an empty string instead of
    // a null image.
    EXPECT_EQ(registry->getCodeIconBitmap((dir / "missing.svg").string(), QSize(10, 10), false), "");
    // Registration goes through a static function and is not tied to the fixture, so the malformed
    // text is replaced before the next test.
    BitmapRegistry::RegisterSvgResource(7001, QByteArray());
}

TEST_F(IconCache, SvgFilesAreFittedOrStretchedAndKeyedByPathDigest) {
    const auto wide = dir / "wide.svg";
    std::ofstream(wide.string()) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 50">)"
                                 << R"(<rect width="100" height="50" fill="#ff0000"/></svg>)";
    const QImage fitted = registry->getSvgBitmap(wide.string(), QSize(64, 64), std::nullopt);
    ASSERT_EQ(fitted.size(), QSize(64, 64));
    // The 100 x 50 drawing fits into 64 x 64 as a 64 x 32 band from y = 16 to 47. Row 5 is above
    // it and stays transparent, row 32 is inside.
    EXPECT_EQ(qAlpha(fitted.pixel(32, 5)), 0); // above the drawn band
    EXPECT_EQ(QColor(fitted.pixel(32, 32)).red(), 255);
    const std::string digest = BitmapRegistry::Md5Hex(wide.string());
    EXPECT_EQ(digest.size(), 32u);
    // The path is digested with its case kept, so two spellings give two keys.
    EXPECT_NE(digest, BitmapRegistry::Md5Hex((dir / "WIDE.svg").string()));
    EXPECT_TRUE(CacheFiles().filter(QString::fromStdString(digest + "#64x64#")).size() == 1);

    const std::string path = registry->getCodeIconBitmap(wide.string(), QSize(20, 20), false);
    ASSERT_FALSE(path.empty());
    QImage stretched(QString::fromStdString(path));
    // Row 1 is red only if the drawing was stretched: fitted into 20 x 20 it would cover rows 5 to
    // 14.
    EXPECT_EQ(QColor(stretched.pixel(10, 1)).red(), 255);
    // One purge by source path removes the files of both sizes, since both belong to the same
    // source.
    registry->purgeFile(wide.string());
    EXPECT_TRUE(CacheFiles().isEmpty());

    // Another kind of file is loaded stretched and not cached; the suffix ignores case.
    const auto png = dir / "plan.png";
    QImage(10, 5, QImage::Format_RGB32).save(QString::fromStdString(png.string()));
    EXPECT_EQ(registry->getSvgBitmap(png.string(), QSize(40, 40), std::nullopt).size(), QSize(40, 40));
    EXPECT_TRUE(CacheFiles().isEmpty());
    // The base name differs too, because on a file system that ignores case WIDE.SVG would be
    // wide.svg itself.
    const auto upper = dir / "WIDE2.SVG";
    std::filesystem::copy_file(wide, upper);
    EXPECT_FALSE(registry->getSvgBitmap(upper.string(), QSize(32, 32), QColor(Qt::white)).isNull());
    // The picture appears in the cache, which shows that the upper-case suffix was taken for SVG;
    // the PNG above left no file.
    EXPECT_EQ(CacheFiles().size(), 1);
}

TEST_F(IconCache, RibbonStripLeavesEmptyCells) {
    EXPECT_EQ(registry->getRibbonImage("PANEL", {}, QSize(16, 16)), "");
    // Cells follow the order of the list, and -1 keeps the place of a button without a picture.
    // Three cells of 16 give the width 48, with centres at x = 8, 24 and 40.
    const std::string path = registry->getRibbonImage("PANEL", {512, -1, 958}, QSize(16, 16));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(QRegularExpression("PANEL#16x16#20240102102030-[0-9a-f]{8}\\.bmp$")
                    .match(QString::fromStdString(path))
                    .hasMatch())
        << path;
    QImage strip(QString::fromStdString(path));
    EXPECT_EQ(strip.size(), QSize(48, 16));
    // The empty cell stays transparent in the cache file, not black.
    ASSERT_TRUE(strip.hasAlphaChannel());
    EXPECT_EQ(qAlpha(strip.pixel(24, 8)), 0);
    EXPECT_EQ(qAlpha(strip.pixel(8, 8)), 255); // the pictures are drawn opaque
    // A picture registered in place of a resource makes a strip of its own.
    BitmapRegistry::RegisterSvgResource(
        958,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="#102030"/></svg>)");
    const std::string replaced = registry->getRibbonImage("PANEL", {512, -1, 958}, QSize(16, 16));
    BitmapRegistry::RegisterSvgResource(958, QByteArray());
    // Name, size and stamp are the same for both calls, so the hexadecimal digits at the end must
    // reflect the pictures used. Otherwise the old strip would be taken for a hit.
    EXPECT_NE(replaced, path);
    EXPECT_EQ(QColor(QImage(QString::fromStdString(replaced)).pixel(40, 8)).rgb(),
              QColor(0x10, 0x20, 0x30).rgb());
    EXPECT_EQ(CacheFiles().size(), 1) << "the older strip of that name is removed";
    registry->purgeName("PANEL");
    EXPECT_TRUE(CacheFiles().isEmpty());
}

TEST_F(IconCache, OverlayIsDrawnAtItsScaleOverTheBase) {
    BitmapRegistry::RegisterSvgResource(
        7010,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 96 32"><rect width="96" height="32" fill="#ffffff"/></svg>)");
    BitmapRegistry::RegisterSvgResource(
        7011,
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10" fill="#000000"/></svg>)");
    // Width 96 gives a 96 x 32 cell, and three of them make 288. The overlay is scaled by the
    // height, 32 * 0.5 = 16, and covers pixels 8 to 23 in both directions. It sits near the left
    // edge instead of in the middle of the cell, where x would be 40.
    const QImage strip = registry->getOverlayButtonStrip(7010, 7011, 0.5f, 96);
    ASSERT_EQ(strip.size(), QSize(288, 32));
    // A 16 x 16 overlay at (8, 8) in the first cell.
    EXPECT_EQ(QColor(strip.pixel(9, 9)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(QColor(strip.pixel(6, 9)).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(QColor(strip.pixel(22, 22)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(QColor(strip.pixel(25, 25)).rgb(), QColor(Qt::white).rgb());
    BitmapRegistry::RegisterSvgResource(7010, QByteArray());
    BitmapRegistry::RegisterSvgResource(7011, QByteArray());
}
