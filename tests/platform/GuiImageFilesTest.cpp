// The program's own pictures are read by Qt's own decoders, without the image
// plugins; any other picture, or one whose name lies, still reads. The files
// are made without Qt's writer, which loads the plugins too.
#include "platform/gui/ImageFiles.h"
#include "tests/common/BlankPng.h"
#include "tests/common/ImagePlugins.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"

#include <QBuffer>
#include <QImageReader>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>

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

// The layout the picture cache writes: a version 5 header, 32-bit ARGB
// bit fields, rows top-down; height is written as given (negative is
// top-down).
QByteArray CacheBmp(const QImage& argb, std::int32_t height) {
    QByteArray bytes;
    const auto u16 = [&bytes](std::uint32_t v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>((v >> 8) & 0xFF));
    };
    const auto u32 = [&u16](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const std::uint32_t pixels = static_cast<std::uint32_t>(argb.width() * argb.height() * 4);
    bytes.append("BM", 2);
    u32(138 + pixels);
    u32(0);
    u32(138);
    u32(124);
    u32(static_cast<std::uint32_t>(argb.width()));
    u32(static_cast<std::uint32_t>(height));
    u16(1);
    u16(32);
    u32(3);
    u32(pixels);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        u32(mask);
    u32(0x73524742);
    bytes.append(QByteArray(124 - 60, '\0'));
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            u32(argb.pixel(x, y));
    return bytes;
}

QImage QtReads(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    return reader.read();
}

void ExpectSame(const QImage& a, const QImage& b) {
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.format(), b.format());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
}

// The picture cache's own files are read as Qt's decoder reads them, in a
// copy of their rows; any other BMP, or damaged bytes, is left to Qt's
// decoder, which reads what it can as before.
TEST(ImageFiles, ThePictureCachesOwnBmpIsReadAsQtReadsItAndAnyOtherIsLeftToQt) {
    kst::test::EnsureApplication();
    QImage strip(7, 3, QImage::Format_ARGB32);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            strip.setPixel(x, y, qRgba(30 * x, 80 * y, 255 - 20 * x, x == 0 ? 0 : 40 * x + y));
    const QByteArray own = CacheBmp(strip, -strip.height());
    const QImage fast = platform::ReadArgbBmp(own);
    ASSERT_FALSE(fast.isNull());
    ExpectSame(fast, QtReads(own));
    ExpectSame(fast, strip);

    kst::test::TempDir dir;
    const fs::path file = dir / "bande.bmp";
    std::ofstream(file, std::ios::binary).write(own.constData(), own.size());
    ExpectSame(platform::ReadImageFile(QString::fromStdString(file.string())), strip);

    struct Other {
        const char* what;
        std::function<void(QByteArray&)> change;
    };
    const Other others[] = {
        {"rows bottom-up", [&](QByteArray& b) { b = CacheBmp(strip, strip.height()); }},
        {"a height of no row", [&](QByteArray& b) { b = CacheBmp(strip, INT32_MIN); }},
        {"24 bits", [](QByteArray& b) { b[28] = 24; }},
        {"other bit fields", [](QByteArray& b) { b[54] = 0x01; }},
        {"no bit fields", [](QByteArray& b) { b[30] = 0; }},
        {"a byte short", [](QByteArray& b) { b.chop(1); }},
        {"a byte more", [](QByteArray& b) { b.append('\0'); }},
        {"a header alone", [](QByteArray& b) { b.truncate(138); }},
        {"not a BMP", [](QByteArray& b) { b[0] = 'P'; }},
    };
    for (const Other& other : others) {
        SCOPED_TRACE(other.what);
        QByteArray bytes = own;
        other.change(bytes);
        EXPECT_TRUE(platform::ReadArgbBmp(bytes).isNull());
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.constData(), bytes.size());
        const QImage qt = QtReads(bytes);
        const QImage read = platform::ReadImageFile(QString::fromStdString(file.string()));
        EXPECT_EQ(read.isNull(), qt.isNull());
        // What Qt makes of the missing bytes of a damaged file is its own.
        EXPECT_EQ(read.size(), qt.size());
    }
    // A whole BMP of another layout reads as before, pixel for pixel.
    const QByteArray bottomUp = CacheBmp(strip, strip.height());
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bottomUp.constData(), bottomUp.size());
    ExpectSame(platform::ReadImageFile(QString::fromStdString(file.string())), QtReads(bottomUp));
}

} // namespace
