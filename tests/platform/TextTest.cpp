/*
 * Checks the conversions between UTF-8 and the Windows code pages, the reading and writing of
 * numbers, and the trimming of blanks. The code page tests compare with fixed bytes, and the round
 * trip with its own input. The number tests take strtod and strtol as their reference, so they
 * need a numeric locale with a decimal point; the one test that changes the locale puts "C" back
 * for those after it.
 */
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

using namespace platform::text;

// Windows-1252 leaves five bytes unassigned (81, 8D, 8F, 90 and 9D in hexadecimal). They too must
// become characters that lead back to the same byte, or a text read and saved again would change.
// The zero byte is in the set as well, so the length has to come from the string and not from a
// terminator.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = FromCp1252(all);
    int unmapped = 0;
    EXPECT_EQ(ToCp1252(utf8, &unmapped), all);
    EXPECT_EQ(unmapped, 0);
    // Characters are counted, not bytes: the UTF-8 text is longer than 256 bytes, since each
    // character beyond ASCII takes two or three.
    EXPECT_EQ(CharCount(utf8), 256u);
}

// The bytes 80 to 9F are where Windows-1252 departs from Latin-1, hence the euro sign, œ, Ÿ and
// the curly apostrophe; é and ÿ have the same value in both.
TEST(Cp1252, KnownCharactersBothWays) {
    struct Case {
        const char* utf8;
        unsigned char byte;
    } cases[] = {{"€", 0x80}, {"œ", 0x9C}, {"’", 0x92}, {"é", 0xE9}, {"ÿ", 0xFF}, {"Ÿ", 0x9F}, {"A", 'A'}};
    for (auto& c : cases) {
        EXPECT_EQ(ToCp1252(c.utf8), std::string(1, static_cast<char>(c.byte))) << c.utf8;
        EXPECT_EQ(FromCp1252(std::string(1, static_cast<char>(c.byte))), c.utf8);
    }
}

TEST(Cp1252, UnmappableBecomesQuestionMarkAndIsCounted) {
    int unmapped = 0;
    // One question mark for each character, whatever its length in UTF-8: the omega takes two
    // bytes and the emoji four, yet the count is 2.
    EXPECT_EQ(ToCp1252("a\u03A9b\U0001F600", &unmapped), "a?b?");
    EXPECT_EQ(unmapped, 2);
}

TEST(CodePages, DecodedByTheirOwnTableAndWindows1252Otherwise) {
    struct Case {
        int page;
        std::string bytes;
        const char* utf8;
    };
    // The Polish text is cut in two literals because a hexadecimal escape takes in every
    // hexadecimal digit after it: written in one piece, the "d" would become part of the escape
    // before it.
    const Case cases[] = {
        {1251, "\xCC\xEE\xF1\xEA\xE2\xE0", "Москва"},
        {1250,
         "\xA3\xF3"
         "d\x9F",
         "Łódź"},
        {1253, "\xC1\xE8\xDE\xED\xE1", "Αθήνα"},
        {932, "\x93\x8C\x8B\x9E", "東京"},
        {932, "a\x93", "a\u201C"}, // a cut double-byte character: its byte as Windows-1252
        {1252, "Caf\xE9", "Café"},
        {4242, "Caf\xE9", "Café"}, // unknown page
        {1251, "plain ASCII", "plain ASCII"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(FromCodePage(c.bytes, c.page), c.utf8);
    }
    EXPECT_TRUE(KnownCodePage(874));
    // 65001 is the number Windows gives to UTF-8, which is not among the known pages here.
    EXPECT_FALSE(KnownCodePage(65001));
}

TEST(Numbers, ReadAndWrittenWithAPointWhateverTheLocale) {
    // A French numeric locale must not leak into files and settings.
    const char* fr = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    EXPECT_EQ(Format("%lf", 12.5), "12.500000");
    EXPECT_EQ(Format("%.3lf|%d|%ld", 1.0 / 3, -7, 123456789L), "0.333|-7|123456789");
    EXPECT_EQ(FromDouble(2.25, 2), "2.25");
    // The comma ends the number, even under a locale where it is the decimal sign: 12, not 12.5.
    EXPECT_DOUBLE_EQ(ToDouble("12,5"), 12.0);
    EXPECT_DOUBLE_EQ(ToDouble("  3.75xyz"), 3.75);
    EXPECT_DOUBLE_EQ(ToDouble("abc"), 0.0);
    EXPECT_DOUBLE_EQ(ToDouble("-1e3"), -1000.0);
    EXPECT_EQ(ToLong("42abc"), 42);
    EXPECT_EQ(ToLong(""), 0);
    // The later tests compare with strtod, which follows the locale; left in French it would read
    // "3.75" as 3.
    if (fr) std::setlocale(LC_NUMERIC, "C");
}

// Whole numbers take a shorter road than the C library's: they must come
// out as it reads them, sign of zero, overflow and limits included.
TEST(Numbers, WholeNumbersReadAsTheCLibraryReadsThem) {
    // The lengths lie on both sides of what a double holds exactly: any number of 15 digits fits,
    // but not any of 17. Some texts differ between the two readers: "1e5" is 100000 as a double
    // and 1 as a long, "0x1A" is 26 and 0. The 20 nines are beyond a long, for which strtol gives
    // the largest one.
    const char* const cases[] = {"0",
                                 "-0",
                                 "+0",
                                 "+12",
                                 "007",
                                 "-42",
                                 "123456789012345",
                                 "-999999999999999",
                                 "1234567890123456",
                                 "99999999999999999999",
                                 "-",
                                 "+",
                                 "+-1",
                                 "12 ",
                                 " 12",
                                 "1e5",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "999999999999999999",
                                 "0x1A"};
    for (const char* text : cases) {
        const double expected = std::strtod(text, nullptr);
        const double read = ToDouble(text);
        EXPECT_EQ(read, expected) << text;
        // Needed besides the equality, since -0.0 and 0.0 compare equal.
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
        EXPECT_EQ(ToLong(text), std::strtol(text, nullptr, 10)) << text;
    }
}

// Decimals take the library's own reader: the same double, to the bit, as
// the C library's for what files hold, and its answer for the rest.
TEST(Numbers, DecimalNumbersReadAsTheCLibraryReadsThem) {
    // Among them are texts without a digit ("." gives 0), an exponent without its number ("1.5e"
    // gives 1.5), values too large or too small (1e400 gives infinity, 1e-400 zero), the smallest
    // double above zero, and hexadecimal ones ("0x1p3" is 8, "-0X1A.8" is -26.5).
    const char* const cases[] = {"3.75",
                                 "-0.0",
                                 "0.1",
                                 " -2.5",
                                 "+.5",
                                 ".",
                                 "-.",
                                 "1.",
                                 "1.5e",
                                 "1e-3x",
                                 "2.5E+12",
                                 "1e400",
                                 "-1e400",
                                 "1e-400",
                                 "4.9e-324",
                                 "0x1p3",
                                 "-0X1A.8",
                                 "inf",
                                 "-nan",
                                 "\t\n7.25",
                                 "+-1.5",
                                 "1234567.1234567890123456789",
                                 "0.30000000000000004",
                                 "2.2250738585072011e-308",
                                 "12,5"};
    for (const char* text : cases) {
        const double expected = std::strtod(text, nullptr);
        const double read = ToDouble(text);
        // A NaN is equal to nothing, itself included, so it is tested apart and the comparisons
        // are skipped.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(read)) << text;
            continue;
        }
        EXPECT_EQ(read, expected) << text;
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
    }
}

TEST(Format, LongResultsAreNotCut) {
    const std::string big(1000, 'x');
    // The 1000 letters and the two brackets.
    EXPECT_EQ(Format("<%s>", big.c_str()).size(), 1002u);
}

TEST(Trim, BlanksGoFromBothEndsAndOnlyThem) {
    // The blanks are space, tab, carriage return and line feed. Vertical tab and form feed stay,
    // though isspace counts them as blanks, and so do blanks inside the text and the bytes of an
    // accented letter.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"a", "a"},
        {"  0\r", "0"},
        {"\tLINE \n", "LINE"},
        {"a b\t c", "a b\t c"},
        {"\x0b"
         "x\f",
         "\x0b"
         "x\f"}, // only the four blanks
        {"  \xC3\xA9 ", "\xC3\xA9"},
    };
    for (const auto& [text, trimmed] : cases)
        EXPECT_EQ(Trim(text), trimmed) << '"' << text << '"';
}
