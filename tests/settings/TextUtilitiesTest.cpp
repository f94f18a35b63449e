#include "settings/UnicodeLineReader.h"
#include "settings/XFormat.h"

#include <gtest/gtest.h>

#include <sstream>

using Fields = XFormat::Fields;

TEST(Split, OnChar) {
    struct Case {
        const char* text;
        bool trim;
        Fields fields;
        int result;
    } cases[] = {
        {"a;;b", false, {"a", "", "b"}, 2},
        {"a;;b", true, {"a", "b"}, 1},
        {"abc", false, {"abc"}, 0},
        {"", true, {}, -1},
        {"", false, {""}, 0},
        {" a ; b ;", true, {"a", "b"}, 1},
        {" a ; b ;", false, {" a ", " b ", ""}, 2},
    };
    for (const auto& c : cases) {
        Fields f{"left over"};
        EXPECT_EQ(XFormat::SplitOnChar(f, c.text, ';', c.trim), c.result) << c.text;
        EXPECT_EQ(f, c.fields) << c.text;
        EXPECT_EQ(XFormat::SplitOnByte(f, c.text, ';', c.trim), c.result) << c.text;
    }
}

TEST(Split, OnSpaces) {
    struct Case {
        const char* text;
        Fields fields;
        int result;
    } cases[] = {
        {"  12   34", {"12", "34"}, 2},
        {"12", {}, 0},
        {" 12", {"12"}, 1},
        {"a b c", {"a", "b", "c"}, 3},
        {"a b ", {"a", "b"}, 2},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        Fields f;
        EXPECT_EQ(XFormat::SplitOnSpaces(f, c.text), c.result) << c.text;
        EXPECT_EQ(f, c.fields) << c.text;
        EXPECT_EQ(XFormat::SplitOnSpaceBytes(f, c.text), c.result) << c.text;
    }
}

TEST(Split, OnCommaOrTab) {
    Fields f;
    EXPECT_EQ(XFormat::SplitOnCommaOrTab(f, "1, 2 ,3", false), 2);
    EXPECT_EQ(f, (Fields{"1", "2", "3"}));
    EXPECT_EQ(XFormat::SplitOnCommaOrTab(f, "abc", false), -1);
    EXPECT_TRUE(f.empty());
    EXPECT_EQ(XFormat::SplitOnCommaOrTab(f, "a,,b", false), 2);
    EXPECT_EQ(f, (Fields{"a", "", "b"}));
    const std::string line = "x\ty,z\t";
    EXPECT_EQ(XFormat::SplitOnCommaOrTabBytes(f, line, true), 2);
    EXPECT_EQ(f, (Fields{"x", "y,z", ""}));
    EXPECT_EQ(line, "x\ty,z\t");
}

TEST(TextUtilities, DoubleQuotesAndUnicodeEscapes) {
    EXPECT_EQ(XFormat::DoubleQuotes("l'eau d'ici"), "l''eau d''ici");
    std::string out;
    DecodeUnicodeEscapes(out, "Rue de l\\u00e9glise");
    EXPECT_EQ(out, "Rue de léglise");
    DecodeUnicodeEscapes(out, "Château \\u03a9 \\u20ac \\uZZZZ");
    EXPECT_EQ(out, "Château ? € \\uZZZZ");
    DecodeUnicodeEscapes(out, "plain Ω");
    EXPECT_EQ(out, "plain ?");
}

namespace {
std::string Utf16(const std::u16string& s) {
    std::string bytes;
    for (char16_t u : s) {
        bytes += static_cast<char>(u & 0xFF);
        bytes += static_cast<char>(u >> 8);
    }
    return bytes;
}
std::vector<std::string> AllLines(const std::string& bytes) {
    std::istringstream in(bytes);
    std::vector<std::string> lines;
    std::string line;
    while (ReadUnicodeLine(in, line)) lines.push_back(line);
    return lines;
}
} // namespace

TEST(UnicodeLines, Terminators) {
    using L = std::vector<std::string>;
    EXPECT_EQ(AllLines(Utf16(u"one\r\ntwo\r\n")), (L{"one", "two"}));
    EXPECT_EQ(AllLines(Utf16(u"one\r\ntwo")), (L{"one", "two"}));
    EXPECT_EQ(AllLines(Utf16(u"a\r\n\r\nb")), (L{"a", "", "b"}));
    // A return without its line feed ends nothing and takes nothing with it.
    EXPECT_EQ(AllLines(Utf16(u"a\nb\rXc\r\n\rd\r")), (L{"a", "b\rXc", "\rd\r"}));
    EXPECT_EQ(AllLines(Utf16(u"\uFEFFé\u03A9\xD83D\xDE00")), (L{"?é???"}));
    EXPECT_TRUE(AllLines("").empty());
}

TEST(UnicodeLines, LongLinesComeWhole) {
    auto lines = AllLines(Utf16(std::u16string(2500, u'x') + u"\r\nend"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(2500, 'x'));
    EXPECT_EQ(lines[1], "end");
}
