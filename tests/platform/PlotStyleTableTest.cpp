/*
 * Builds plot style tables in memory and checks which ones PlotStyleTable::Parse accepts and what
 * ApplyTo then does to a 256-entry palette. One helper writes the text of a table by colour and
 * the other wraps a text into a complete file, so a damaged file can be made by changing one thing
 * in a sound one.
 */
#include "platform/print/PlotStyleTable.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <string>

using platform::print::PlotStyleTable;

namespace {

// A table's file: its header, then its text compressed as the files keep it.
std::string TableFile(const std::string& text, const char* kind = "CTBVER1") {
    // qCompress puts the uncompressed size in four bytes before the zlib stream, while the file
    // holds the stream alone.
    const QByteArray packed = qCompress(QByteArray::fromStdString(text)).mid(4); // less Qt's size
    std::string head = std::string("PIAFILEVERSION_2.0,") + kind + ",compress\r\npmzlibcodec";
    // The padding puts the three little-endian numbers at offsets 48, 52 and 56, and the
    // compressed data at 60.
    head.resize(48, '\0');
    auto le32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            head += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le32(0);
    le32(static_cast<std::uint32_t>(text.size()));
    le32(static_cast<std::uint32_t>(packed.size()));
    return head + packed.toStdString();
}

// A table by colour whose colour 1 prints black, the others as drawn.
std::string ColourTableText(int styles = 255) {
    std::string t = "description=\"Essai\nscale_factor=1.0\nplot_style{\n";
    for (int i = 0; i < styles; ++i) {
        // Sections count from 0 and colours from 1, so section 0 is named Color_1.
        t += " " + std::to_string(i) + "{\n  name=\"Color_" + std::to_string(i + 1) + "\n";
        // 0xC2000000 is black of its own; 0xC3000000 the object's colour.
        t += std::string("  color=") + (i == 0 ? "-1040187392" : "-1023410176") + "\n  lineweight=0\n }\n";
    }
    return t + "}\n";
}

} // namespace

TEST(PlotStyleTable, AColourTableGivesItsColoursToThePalette) {
    const auto table = PlotStyleTable::Parse(TableFile(ColourTableText()));
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->byColor);
    EXPECT_EQ(table->description, "Essai");
    ASSERT_EQ(table->styles.size(), 255u);
    EXPECT_EQ(table->styles[0].name, "Color_1");
    std::array<std::uint32_t, 256> palette;
    palette.fill(0x123456);
    // Palette entry n takes style n - 1. Entry 1 turns from red to black, entry 2 follows the
    // object's colour and stays, and entry 0 has no style.
    palette[1] = 0x0000FF; // red
    table->ApplyTo(palette);
    EXPECT_EQ(palette[1], 0x000000u);
    EXPECT_EQ(palette[2], 0x123456u);
    EXPECT_EQ(palette[0], 0x123456u);
}

TEST(PlotStyleTable, DamagedOrForeignFilesAreRefused) {
    const std::string good = TableFile(ColourTableText());
    std::string flipped = good;
    // Offset 70 is ten bytes into the compressed data, so the header stays intact and only the
    // stream is damaged.
    flipped[70] = static_cast<char>(flipped[70] ^ 0x5A);
    // A cut at 50 bytes ends inside the first header number, and 254 styles are one short of a
    // full table.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut header", good.substr(0, 50)},
        {"cut data", good.substr(0, good.size() - 20)},
        {"flipped data", flipped},
        {"foreign header", "PK\x03\x04" + good.substr(4)},
        {"other version", TableFile(ColourTableText(), "XYZVER1")},
        {"missing styles", TableFile(ColourTableText(254))},
        {"open section", TableFile("plot_style{\n 0{\n")},
        {"no styles", TableFile("description=\"x\n")},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PlotStyleTable::Parse(c.bytes)) << c.what;
    // Named styles read and change no colour.
    const auto named = PlotStyleTable::Parse(TableFile("plot_style{\n 0{\n  name=\"Normal\n }\n}\n", "STBVER1"));
    ASSERT_TRUE(named);
    EXPECT_FALSE(named->byColor);
    std::array<std::uint32_t, 256> palette{};
    palette[1] = 0xFF;
    named->ApplyTo(palette);
    EXPECT_EQ(palette[1], 0xFFu);
}
