/*
 * Builds, loads, saves and draws bitmaps kept as one packed block of header, colour table and
 * pixels, and compares them with known pixels or with what Pillow and netpbm make of the same
 * file. Data comes in from memory through ReadBytes, or from files in a temporary directory where
 * an outside tool takes part. The fixture answers message boxes itself and keeps their texts, so a
 * test can check the wording as well as the silence. Where a tool is missing, its test is skipped,
 * except for the save and reload test, which merely drops the Pillow comparison.
 */
#include "ui/controls/XDib.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XMessageBox.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kst::test::RunCommand;
using namespace std::string_literals;

constexpr auto& ReadAll = kst::test::ReadFile;

constexpr auto& WriteAll = kst::test::WriteFile;

// Loads from memory, starting at byte `from`. The array is declared before the buffer because
// QBuffer works on it by pointer and must not outlive it.
bool ReadBytes(XDib& dib, const std::string& bytes, qint64 from = 0) {
    QByteArray data(bytes.data(), int(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(from);
    return DibLoadFile(dib, buffer, true);
}

// Puts the number together byte by byte, lowest first, so neither alignment nor the host's byte
// order matters: 28 00 00 00 gives 40. The top byte is made unsigned before its shift, as 0x80 or
// more moved up by 24 does not fit an int.
std::uint32_t Le32At(const std::uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
}

// A small picture whose pixels all differ in at least one of 16 colours.
QImage Pattern(int w, int h) {
    // Each channel depends on x and y in its own way, so flipped rows or swapped channels show up
    // in a comparison: pixel (1, 1) is (48, 76, 13).
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13) % 256));
    return image;
}

class Dib : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        // Stands in for the user: notes the text and answers 1, so that no box waits for a click.
        SetXMessageBoxResponder([this](XMessageBoxDialog& box) {
            messages.push_back(box.Text());
            return 1;
        });
    }
    // The responder holds this fixture's address and must be taken out before the fixture goes.
    void TearDown() override { SetXMessageBoxResponder(nullptr); }

    // Pixel colours as Pillow sees them: "r,g,b" a pixel, rows top-down.
    std::string PillowPixels(const std::filesystem::path& file) {
        // Converting to RGB first lets grey, palette and one-bit files be compared in the same
        // form. The path stands in single quotes for the shell, so it may not contain one itself.
        const auto r = RunCommand("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                  "im = Image.open(sys.argv[1]).convert('RGB'); "
                                  "print(' '.join('%d,%d,%d' % p for p in im.getdata()))\" '" +
                                  file.string() + "'");
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a string.
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output;
    }
    // Writes the same text as the Python line above, down to the final newline of print, so the
    // two strings can be compared whole.
    static std::string OurPixels(const QImage& image) {
        std::ostringstream out;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                out << (x || y ? " " : "") << qRed(c) << ',' << qGreen(c) << ',' << qBlue(c);
            }
        out << '\n';
        return out.str();
    }

    kst::test::TempDir dir;
    std::vector<std::string> messages;
};

} // namespace

TEST_F(Dib, DataWithoutFileHeaderReadsAsABarePackedBitmapFromItsPosition) {
    XDib made;
    const QImage image = Pattern(5, 3);
    ASSERT_TRUE(DibFromBitmapPalette(made, image, kDibRgb, 24, nullptr, kDibRgbColors));
    const auto file = DibFileBytes(made);
    // Without the file header there remain 40 bytes of info header and three rows. Five pixels
    // take 15 bytes, padded to 16, which makes 40 + 48 = 88 bytes.
    const std::string packed(file.begin() + kDibFileHeaderSize, file.end());
    XDib read;
    // The four bytes of junk check that reading starts at the device's current position and not at
    // its beginning.
    ASSERT_TRUE(ReadBytes(read, "junk" + packed, 4));
    EXPECT_EQ(read.block, made.block);
    ASSERT_NE(DibHeader(read), nullptr);
    // QImage's comparison also looks at the format, so the result is brought to that of the source
    // first.
    EXPECT_EQ(DibToBitmap(read).convertToFormat(QImage::Format_RGB32), image);
}

TEST_F(Dib, CoreHeaderFromNetpbmWidensToAnInfoHeaderAndFourByteEntries) {
    if (!std::filesystem::exists("/usr/bin/ppmtobmp")) GTEST_SKIP() << "netpbm missing";
    // Three colours in a 4 x 2 picture.
    std::string ppm = "P6\n4 2\n255\n";
    const unsigned char px[8][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 0},
                                    {0, 0, 255}, {0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
    for (const auto& p : px)
        ppm.append(reinterpret_cast<const char*>(p), 3);
    WriteAll(dir / "in.ppm", ppm);
    const auto bmp = dir / "os2.bmp";
    ASSERT_EQ(RunCommand("(/usr/bin/ppmtobmp -os2 -bpp 8 '" + (dir / "in.ppm").string() + "' > '" +
                         bmp.string() + "')")
                  .status,
              0);
    // The header size follows the 14 bytes of the file header. Checking for 12 makes sure that the
    // tool really wrote the old core header, without which the rest would prove nothing.
    ASSERT_EQ(Le32At(reinterpret_cast<const std::uint8_t*>(ReadAll(bmp).data()) + 14), 12u);

    XDib dib;
    ASSERT_TRUE(DibLoadFile(dib, bmp.string(), true));
    const std::uint8_t* h = DibHeader(dib);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Le32At(h), 40u);
    EXPECT_EQ(DibNumColors(h), 256);
    EXPECT_EQ(DibPaletteSize(dib), 1024);
    // 40 for the header, 256 entries of 4 bytes, and two rows of four one-byte pixels, which need
    // no padding: 1072 in all.
    EXPECT_EQ(dib.block.size(), 40u + 1024 + 4 * 2);
    // The core table has three bytes an entry; the fourth one added in widening has to be zero.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(h[40 + 4 * i + 3], 0) << i;
    const QImage image = DibToBitmap(dib);
    // px lists the rows from the top, so i = 5 is column 1 of the second row.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.pixel(i % 4, i / 4), qRgb(px[i][0], px[i][1], px[i][2])) << i;
}

TEST_F(Dib, TwentyFourBitsHaveNoTableAndNoPalette) {
    XDib dib;
    ASSERT_TRUE(DibCreate(dib, 24, 4, 4));
    EXPECT_EQ(DibPaletteSize(dib), 0);
    // False means here that there is no table to make a palette from; the bitmap itself stays
    // usable, as the last check shows.
    EXPECT_FALSE(DibCreatePalette(dib));
    EXPECT_FALSE(dib.palette.has_value());
    EXPECT_FALSE(DibToBitmap(dib).isNull());
}

TEST_F(Dib, CreateGivesTheSixteenStandardColours) {
    XDib dib;
    ASSERT_TRUE(DibCreate(dib, 8, 2, 2));
    ASSERT_TRUE(DibCreatePalette(dib));
    ASSERT_EQ(dib.palette->size(), 256);
    // The low bits of an index stand for red, green and blue in that order: 3 = 1 + 2 is dark
    // yellow and 11 = 8 + 3 bright yellow. Entries 7 and 8 are the two greys. Swapped red and blue
    // would show at 1 and 4.
    const std::pair<int, QRgb> cases[] = {
        {0, qRgb(0, 0, 0)},      {1, qRgb(128, 0, 0)},     {3, qRgb(128, 128, 0)},
        {4, qRgb(0, 0, 128)},    {7, qRgb(192, 192, 192)}, {8, qRgb(128, 128, 128)},
        {11, qRgb(255, 255, 0)}, {14, qRgb(0, 255, 255)},  {15, qRgb(255, 255, 255)}};
    for (const auto& [index, colour] : cases)
        EXPECT_EQ((*dib.palette)[index], colour) << index;
    XDib mono;
    // Nine pixels of one bit run one past a whole byte.
    ASSERT_TRUE(DibCreate(mono, 1, 9, 1));
    ASSERT_TRUE(DibCreatePalette(mono));
    EXPECT_EQ(*mono.palette, (XDibPalette{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
}

TEST_F(Dib, NegativeDestinationSizesZoomTheWholeBitmap) {
    XDib dib;
    const QImage image = Pattern(3, 2);
    ASSERT_TRUE(DibFromBitmap(dib, &image));
    QImage out(10, 10, QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        // The block ends the painter before another one is opened on the same image further down,
        // since a paint device takes one active painter at a time.
        QPainter p(&out);
        // A destination size of -2 means twice the source size, and a source size of -1 the whole
        // bitmap. The 3 x 2 picture thus covers 6 x 4 pixels from (1, 1) on.
        EXPECT_TRUE(DibPaint(dib, p, 1, 1, -2, -2, nullptr, 0, 0, -1, -1));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(out.pixel(1 + x, 1 + y), image.pixel(x / 2, y / 2)) << x << "," << y;
    // These two points are the first ones past the zoomed picture, to its right and below it.
    EXPECT_EQ(out.pixel(7, 1), qRgb(255, 255, 255));
    EXPECT_EQ(out.pixel(1, 5), qRgb(255, 255, 255));
    // The temporary painter lives until the end of this statement, so the pixel is read after it
    // is gone. Source rows count from the top: row 1 of the picture lands on row 0.
    EXPECT_EQ(DibDraw(dib, *std::make_unique<QPainter>(&out), 0, 0, 3, 1, 0, 1, 3, 1), 1);
    EXPECT_EQ(out.pixel(2, 0), image.pixel(2, 1));
}

TEST_F(Dib, RasterOperationsCombineWithTheDestination) {
    XDib dib;
    QImage white(2, 1, QImage::Format_RGB32);
    // Despite the variable's name the colour is F0 0F 33, whose bits partly overlap those of the
    // 55 in the destination. Each operation then gives another result: F0 and 55 make 50 under
    // AND, F5 under OR and A5 under XOR.
    white.fill(qRgb(0xF0, 0x0F, 0x33));
    ASSERT_TRUE(DibFromBitmap(dib, &white));
    const struct {
        std::uint32_t rop;
        QRgb expected;
    } cases[] = {{kSrcCopy, qRgb(0xF0, 0x0F, 0x33)},
                 {kSrcInvert, qRgb(0xF0 ^ 0x55, 0x0F ^ 0x55, 0x33 ^ 0x55)},
                 {kSrcAnd, qRgb(0x50, 0x05, 0x11)},
                 {kSrcPaint, qRgb(0xF5, 0x5F, 0x77)},
                 {kNotSrcCopy, qRgb(0x0F, 0xF0, 0xCC)}};
    for (const auto& c : cases) {
        QImage out(2, 1, QImage::Format_RGB32);
        out.fill(qRgb(0x55, 0x55, 0x55));
        QPainter p(&out);
        DibPaint(dib, p, 0, 0, 2, 1, nullptr, 0, 0, -1, -1, c.rop);
        p.end();
        // The second pixel is read, so the operation must have covered the full width.
        EXPECT_EQ(out.pixel(1, 0), c.expected) << std::hex << c.rop;
    }
    // Without a bitmap the operation alone fills the destination.
    XDib empty;
    QImage out(2, 1, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // False reports that there was no bitmap, yet the one pixel asked for is blackened and its
    // neighbour is left alone.
    EXPECT_FALSE(DibPaint(empty, p, 0, 0, 1, 1, nullptr, 0, 0, -1, -1, kBlackness));
    p.end();
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(1, 0), qRgb(255, 255, 255));
}

TEST_F(Dib, SavedFilesReadBackAndPillowSeesTheSamePixels) {
    const bool pillow = RunCommand("/usr/bin/python3 -c 'import PIL'").status == 0;
    // Odd widths so that every row carries padding.
    for (int bits : {1, 4, 8, 24}) {
        SCOPED_TRACE(bits);
        // At 13 pixels a row takes 2, 7, 13 or 39 bytes for 1, 4, 8 and 24 bits, padded to 4, 8,
        // 16 and 40.
        QImage image = Pattern(13, 5);
        if (bits == 1) image = image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
        XDib dib;
        ASSERT_TRUE(DibFromBitmapPalette(dib, image, kDibRgb, bits, nullptr, kDibRgbColors));
        EXPECT_EQ(DibBitCount(dib.block.data()), bits);
        const auto file = dir / ("b" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(DibSaveFile(dib, file.string()));
        const std::string bytes = ReadAll(file);
        // The file header holds the total length at offset 2; it must match what was written.
        EXPECT_EQ(Le32At(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2), bytes.size());
        XDib again;
        ASSERT_TRUE(DibLoadFile(again, file.string()));
        // Compared with the saved block rather than with the picture, because 4 and 8 bits cannot
        // hold all its colours.
        EXPECT_EQ(again.block, dib.block);
        if (pillow) EXPECT_EQ(PillowPixels(file), OurPixels(DibToBitmap(again)));
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(Dib, PillowsFilesReadWithTheirPixels) {
    if (RunCommand("/usr/bin/python3 -c 'import PIL'").status != 0) GTEST_SKIP() << "python3-pil missing";
    // The Python source keeps real line breaks inside the double quotes. Its formula is that of
    // Pattern, with y as the outer loop to give the rows from the top.
    const auto r =
        RunCommand("cd '" + dir.Path().string() +
                   "' && /usr/bin/python3 -c \"from PIL import Image\n"
                   "im = Image.new('RGB', (11, 7))\n"
                   "im.putdata([((x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13) % 256)"
                   " for y in range(7) for x in range(11)])\n"
                   "im.save('rgb.bmp')\n"
                   "im.convert('L').save('l.bmp')\n"
                   "im.convert('P', palette=Image.ADAPTIVE, colors=40).save('p.bmp')\n"
                   "im.convert('1').save('1.bmp')\n\"");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* name : {"rgb.bmp", "l.bmp", "p.bmp", "1.bmp"}) {
        SCOPED_TRACE(name);
        XDib dib;
        ASSERT_TRUE(DibLoadFile(dib, (dir / name).string()));
        // Both sides read the same file, so the colours lost when Pillow reduced the picture do
        // not matter.
        EXPECT_EQ(OurPixels(DibToBitmap(dib)), PillowPixels(dir / name));
    }
}

TEST_F(Dib, DamagedFilesAnswerFalseWithoutAllocating) {
    XDib good;
    const QImage image = Pattern(6, 4);
    ASSERT_TRUE(DibFromBitmapPalette(good, image, kDibRgb, 8, nullptr, kDibRgbColors));
    // The sound file that the cases below spoil has 14 + 40 + 1024 bytes before its pixels and
    // four rows of 8 after them, 1110 in all.
    const auto bytes = DibFileBytes(good);
    const std::string file(bytes.begin(), bytes.end());
    // Copies the sound file and overwrites `width` bytes at offset `at`, lowest byte first. The
    // offsets used below are 10 for the start of the pixels, 14 for the header size, 18 and 22 for
    // width and height, 28 for the bits, 30 for the compression and 46 for the number of colours.
    auto patched = [&](std::size_t at, std::uint32_t value, int width = 4) {
        std::string s = file;
        for (int i = 0; i < width; ++i)
            s[at + i] = char(value >> (8 * i));
        return s;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"60000 x 60000 in 1 KB",
         [&] {
             // Each call of patched starts again from the sound file, so the four width bytes are
             // cut out of a second copy and put into the first. 60000 x 60000 is 3.6 billion, more
             // than a signed 32-bit number holds.
             std::string s = patched(22, 60000);
             s = s.substr(0, 18) + patched(18, 60000).substr(18, 4) + s.substr(22);
             s.resize(1024);
             return s;
         }()},
        {"30000 x 30000 in 1 KB",
         [&] {
             // 30000 x 30000 is 900 million, which does fit 32 bits, so this case cannot be
             // refused for an overflow of the product; the 1024 bytes present are simply far too
             // few.
             std::string s = patched(22, 30000);
             s = s.substr(0, 18) + patched(18, 30000).substr(18, 4) + s.substr(22);
             s.resize(1024);
             return s;
         }()},
        {"empty", ""},
        {"file header only", file.substr(0, 14)},
        {"header cut", file.substr(0, 30)},
        {"table cut", file.substr(0, 14 + 40 + 100)},
        {"pixels cut", file.substr(0, file.size() - 1)},
        {"header size 0", patched(14, 0)},
        {"header size 1000", patched(14, 1000)},
        {"width 0", patched(18, 0)},
        {"negative width", patched(18, 0xFFFFFFFF)},
        {"height 0", patched(22, 0)},
        {"height beyond the ceiling", patched(22, 40000)},
        {"3 bits", patched(28, 3, 2)},
        {"unknown compression", patched(30, 7)},
        {"300 colours", patched(46, 300)},
        {"pixels inside the table", patched(10, 14 + 40 + 4)},
        {"pixels beyond the end", patched(10, 0x7FFFFFF0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        XDib dib;
        EXPECT_FALSE(ReadBytes(dib, c.bytes));
        EXPECT_TRUE(dib.block.empty());
        // An empty vector may still hold memory; a capacity of 0 shows that none is kept for the
        // size the header claims.
        EXPECT_EQ(dib.block.capacity(), 0u);
    }
    // These refusals are told by the return value alone, without a box.
    EXPECT_TRUE(messages.empty());
}

TEST_F(Dib, FileThatCannotBeOpenedOrCreatedIsToldWithItsPath) {
    XDib dib;
    ASSERT_TRUE(DibCreate(dib, 4, 3, 3));
    const std::string missing = (dir / "nowhere" / "a.bmp").string();
    EXPECT_FALSE(DibLoadFile(dib, missing));
    // The bitmap held before the failed load is gone, so a caller cannot go on with the old
    // picture by mistake.
    EXPECT_TRUE(dib.block.empty());
    // Made anew because the load emptied it, and saving an empty bitmap would not get as far as
    // creating the file.
    ASSERT_TRUE(DibCreate(dib, 4, 3, 3));
    EXPECT_FALSE(DibSaveFile(dib, missing));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Impossible d'ouvrir le fichier " + missing);
    EXPECT_EQ(messages[1], "Impossible de créer le fichier " + missing);
    EXPECT_FALSE(DibSaveFile(XDib{}, (dir / "empty.bmp").string()));
    // The empty bitmap is refused before a file is created, so nothing is left on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.bmp"));
}

TEST_F(Dib, ScreenBitmapsOfEachDepthKeepTheirPixels) {
    XDib dib;
    // A missing image and a null one fail at different points, each with its own message.
    EXPECT_FALSE(DibFromBitmap(dib, nullptr));
    const QImage none;
    EXPECT_FALSE(DibFromBitmap(dib, &none));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "hBitmap Invalide");
    EXPECT_EQ(messages[1], "GetObject échec!");

    QImage indexed(7, 3, QImage::Format_Indexed8);
    // On an indexed image setPixel takes an index into the table, so the table has to be set
    // before the pixels.
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(9, 9, 9)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.setPixel(x, y, (x + y) % 3);
    const struct {
        QImage image;
        int bits;
    } cases[] = {{Pattern(5, 2).convertToFormat(QImage::Format_Mono, Qt::ThresholdDither), 1},
                 {indexed, 8},
                 {Pattern(5, 2), 24},
                 {Pattern(5, 2).convertToFormat(QImage::Format_RGB888), 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // The same XDib serves all cases, so each conversion must fully replace the one before.
        // Qt's 32-bit picture is stored with 24 bits.
        ASSERT_TRUE(DibFromBitmap(dib, &c.image));
        EXPECT_EQ(DibBitCount(dib.block.data()), c.bits);
        EXPECT_EQ(DibToBitmap(dib).convertToFormat(QImage::Format_RGB32),
                  c.image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(Dib, RunLengthPixelsUnfoldAsPillowReadsThem) {
    if (RunCommand("/usr/bin/python3 -c 'import PIL'").status != 0) GTEST_SKIP() << "python3-pil missing";
    // Gives the n low bytes of v, lowest first: le(40, 4) is 28 00 00 00.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s.push_back(char(v >> (8 * i)));
        return s;
    };
    // 7 x 4 pixels: runs, an absolute run with its padding, an end of line,
    // a run cut at the row's end, and the end of the bitmap. (Pillow 9.4
    // misreads deltas and odd absolute runs of 4 bits: those are checked
    // against their pixels below.)
    const struct {
        const char* name;
        std::uint32_t compression;
        int bits;
        // A std::string with the s suffix, since the data is full of zero bytes at which a plain C
        // string would end. A pair is a count and a value; a zero count introduces 00 for the end
        // of a line, 01 for the end of the bitmap, 02 for a move, and 3 or more for that many
        // literal pixels, padded to an even number of bytes.
        std::string runs;
    } cases[] = {
        {"rle8.bmp", kDibRle8, 8,
         "\x03\x01\x02\x02\x00\x00"                 // 1 1 1 2 2
         "\x00\x03\x03\x04\x05\x00\x09\x03\x00\x00" // 3 4 5, then 9 9 9 9 cut at 7
         "\x07\x06\x00\x00\x07\x07\x00\x01"s},
        {"rle4.bmp", kDibRle4, 4,
         "\x05\x12\x00\x00"                 // 1 2 1 2 1
         "\x00\x04\x34\x56\x03\x78\x00\x00" // 3 4 5 6, then 7 8 7
         "\x07\xab\x00\x00\x07\x9a\x00\x01"s},
        {"delta.bmp", kDibRle4, 4, "\x00\x03\x34\x50\x00\x02\x01\x01\x02\x88\x00\x01"s},
    };
    // In rle8.bmp the pair 09 03 asks for nine pixels of 3 where four are left in the row. In
    // delta.bmp, 34 50 gives 3 4 5, the move 01 01 goes from x = 3 to 4 and one row up, and 02 88
    // sets two pixels of 8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string table;
        // Entries are stored as blue, green, red and zero: number 8 is 160, 183, 24, 0, which
        // reads back as qRgb(24, 183, 160).
        for (int i = 0; i < (1 << c.bits); ++i)
            table += std::string{char(i * 20), char(255 - i * 9), char(i * 3), 0};
        const std::string info = le(40, 4) + le(7, 4) + le(4, 4) + le(1, 2) + le(c.bits, 2) +
                                 le(c.compression, 4) + le(std::uint32_t(c.runs.size()), 4) + le(0, 4) +
                                 le(0, 4) + le(0, 4) + le(0, 4);
        // The pixels start behind the table, at 14 + 40 + 64 = 118 for 4 bits and at 1078 for 8.
        const std::uint32_t offset = 14 + 40 + std::uint32_t(table.size());
        const std::string file = "BM" + le(offset + std::uint32_t(c.runs.size()), 4) + le(0, 4) +
                                 le(offset, 4) + info + table + c.runs;
        WriteAll(dir / c.name, file);
        XDib dib;
        ASSERT_TRUE(DibLoadFile(dib, (dir / c.name).string()));
        const QImage image = DibToBitmap(dib);
        // Stops the test on a wrong size, before the loops below read pixels by position.
        ASSERT_EQ(image.size(), QSize(7, 4));
        if (std::string(c.name) != "delta.bmp") {
            EXPECT_EQ(OurPixels(image), PillowPixels(dir / c.name));
        } else {
            // 3 4 5 on the bottom row, then 8 8 one row up from x = 4.
            const int expected[4][7] = {
                {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 8, 8, 0}, {3, 4, 5, 0, 0, 0, 0}};
            // The data runs from the bottom row up while the table is written from the top, so the
            // first run is in its last line. Pixels that the move skips keep index 0.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(image.pixel(x, y),
                              qRgb(expected[y][x] * 3, 255 - expected[y][x] * 9, expected[y][x] * 20))
                        << x << "," << y;
        }
        // A part of it draws the same pixels as the whole.
        QImage part(3, 2, QImage::Format_RGB32);
        QPainter p(&part);
        // Source and destination are both 3 x 2, so nothing is scaled. In delta.bmp the part from
        // (2, 1) takes in the first pixel of 8, at (4, 2).
        DibPaint(dib, p, 0, 0, 3, 2, nullptr, 2, 1, 3, 2);
        p.end();
        EXPECT_EQ(part, image.copy(2, 1, 3, 2).convertToFormat(QImage::Format_RGB32));
    }
}
