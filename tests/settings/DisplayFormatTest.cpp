/*
 * Checks the text that format definitions give for dates, date-times, times, texts and angles.
 * Most checks go through one helper that parses a definition for a type code, formats the value
 * behind an untyped pointer and returns the text, or a marker when the definition is refused. The
 * angle table drives the angle format directly, because it also looks at the unit left in the
 * value. The fixture resets the store and the locale around every test, so a test may change
 * separators or stored formats.
 */
#include "settings/FormatAngle.h"
#include "settings/FormatHeure.h"
#include "settings/FormatJour.h"
#include "settings/FormatString.h"
#include "settings/XDate.h"
#include "settings/XFormat.h"
#include "settings/XFormatStore.h"

#include "tests/common/TempDir.h"
#include "tests/settings/FormatStoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DisplayFormatTest : public kst::test::FormatStoreFixture {};

XDate Date(int d, int m, int y) {
    XDate date;
    date.SetDate(d, m, y);
    return date;
}

// The text of a value through the holder, or "<invalid>" when the
// definition does not parse.
std::string Text(std::string_view definition, int type, const void* value, bool stringObject = true) {
    // The type code decides how the untyped pointer is read, so both must agree: 5 is a string (a
    // char buffer when stringObject is false), 6 an XDate, 7 an XTime, 9 an XDateTime, 10 an
    // XAngle.
    XFormat f;
    if (!f.Create(definition, type)) return "<invalid>";
    std::string out;
    // A blank value still returns 1, so "" means "formatted to nothing", not a failure. ASSERT
    // macros cannot be used in a function that returns a value, hence EXPECT.
    EXPECT_EQ(f.FormatValue(type, value, out, stringObject), 1) << definition;
    return out;
}

} // namespace

TEST_F(DisplayFormatTest, Dates) {
    const XDate march5 = Date(5, 3, 2021);
    // The number of letters picks the form: one is unpadded, two are padded, three give the short
    // name, four or more the long one. Years have two digits up to "aaa" and four beyond.
    struct Case {
        const char* definition;
        const char* text;
    } cases[] = {
        {"jj/mm/aa", "05/03/21"},
        {"Standard", "05/03/21"},
        {"jjjj j mmmm aaaa", "Vendredi 5 Mars 2021"},
        {"jjj", "Ven"},
        {"mmm", "Mar"},
        {"m-j", "3-5"},
        {"a", "21"},
        {"aaa", "21"},
        {"aaaaa", "2021"},
        {"JJ.MM", "05.MM"}, // minutes letters print as they stand for a day number
        {"\"le \"standard", "le 05/03/2021"},
        {"[Rouge]>jj\\h", "05h"},
        {"jjjjjj", "Vendredi"},
        {"jj/dd", "<invalid>"},
        {"y", "<invalid>"},
        {"jj1", "<invalid>"},
        {"Standard jj", "<invalid>"},
        {"jj\"open", "<invalid>"},
        {"[Violet]jj", "<invalid>"},
        {"*-*-jj", "<invalid>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.definition, 6, &march5), c.text) << c.definition;

    // 1 January 2100 is the last day that prints; the day after it, 31 December 1899 and a date
    // never set are blank.
    const XDate before = Date(31, 12, 1899), after = Date(2, 1, 2100), last = Date(1, 1, 2100), none;
    EXPECT_EQ(Text("jj/mm/aaaa", 6, &before), "");
    EXPECT_EQ(Text("jj/mm/aaaa", 6, &after), "");
    EXPECT_EQ(Text("jj/mm/aaaa", 6, &last), "01/01/2100");
    EXPECT_EQ(Text("jj/mm/aaaa", 6, &none), "");

    // "/" and ":" in a definition stand for the locale's separators. They are changed last because
    // the table above expects slashes.
    FormatLocale().date = "-";
    FormatLocale().time = "h";
    EXPECT_EQ(Text("jj/mm:aa", 6, &march5), "05-03h21");
}

TEST_F(DisplayFormatTest, DateTimes) {
    XDateTime dt;
    // The arguments run year, month, day, the reverse of Date above.
    ASSERT_TRUE(dt.SetDateTime(2021, 3, 8, 14, 5, 9));
    EXPECT_EQ(Text("HH:MM:SS", 9, &dt), "14:05:09");
    EXPECT_EQ(Text("jjjj jj/mm/aaaa H:M:S", 9, &dt), "Lundi 08/03/2021 14:5:9");
    EXPECT_EQ(Text("HHH", 9, &dt), "014");
    const XDateTime zero(0.0);
    EXPECT_EQ(Text("jj/mm/aa HH", 9, &zero), "");
    // An invalid date-time is not blank like the zero one: its fields print as -1.
    const XDateTime invalid(5.0, XDateTime::kInvalid);
    EXPECT_EQ(Text("j/m HH", 9, &invalid), "-1/-1 -1");
}

TEST_F(DisplayFormatTest, Times) {
    // 90061 seconds are one day, one hour, one minute and one second. Without a day letter the day
    // is dropped ("01:01:01"); "Standard" followed by a space writes it.
    struct Case {
        const char* definition;
        unsigned seconds;
        const char* text;
    } cases[] = {
        {"hh:mm:ss", 3725, "01:02:05"},
        {"Standard", 3725, "01:02:05"},
        {"hh:mm:ss", 0, ""},
        {"hh:mm:ss", 90061, "01:01:01"},
        {"Standard ", 90061, "1:01:01:01 "},
        {"Standard ", 3725, "01:02:05 "},
        {"j \"j\" h:m:s", 90061, "1 j 1:1:1"},
        {"HHHH.MMM.SSS", 3725, "01.02.05"},
        {"[Bleu]<hh", 7200, "02"},
        {"hh x", 1, "<invalid>"},
        {"hh:mm\"", 1, "<invalid>"},
    };
    for (const Case& c : cases) {
        const XTime t(c.seconds);
        EXPECT_EQ(Text(c.definition, 7, &t), c.text) << c.definition << " of " << c.seconds;
    }
    // The largest 32-bit count: 49710 days take 4294944000 seconds and leave 23295, which hold 6
    // whole hours.
    const XTime longest(4294967295u);
    EXPECT_EQ(Text("j hh", 7, &longest), "49710 06");
}

TEST_F(DisplayFormatTest, Texts) {
    const std::string value = "P12", empty;
    const char buffer[] = "B7";
    EXPECT_EQ(Text("@", 5, &value), "P12");
    EXPECT_EQ(Text("Standard", 5, &value), "P12");
    EXPECT_EQ(Text("@", 5, buffer, false), "B7");
    EXPECT_EQ(Text("0\"[\"@\"]\"", 5, &value), "[P12]");
    // A leading 0 silences the literals for an empty text; without it the brackets still print.
    EXPECT_EQ(Text("0\"[\"@\"]\"", 5, &empty), "");
    EXPECT_EQ(Text("\"[\"@\"]\"", 5, &empty), "[]");
    EXPECT_EQ(Text("@ / @", 5, &value), "P12 / P12");
    // A fill stays in the text as a marker byte followed by the fill character.
    EXPECT_EQ(Text("*.@", 5, &value), "\x01.P12");
    EXPECT_EQ(Text("a@", 5, &value), "<invalid>");
    EXPECT_EQ(Text("@1", 5, &value), "<invalid>");
    // Texts never resolve a stored name.
    EXPECT_EQ(Text("HP", 5, &value), "<invalid>");
}

TEST_F(DisplayFormatTest, Angles) {
    // Half turns wrap before the letter is chosen: 4.0 radians are 229.18 degrees, taken as
    // -130.82, hence "S 130.82".
    struct Case {
        const char* definition;
        double radians;
        const char* text;
        int unit;
    } cases[] = {
        {"ddd.dddd", 1.0, "057.2958", 2},
        {"ddd°mm'ss.ss", M_PI / 4, "045°00'00.00\"", 4},
        {"ddd°mm'ss.ss", 1.0, "057°17'44.81\"", 4},
        {"ddd mm.mmmm", 1.0, "057°17.7468'", 3},
        {"ggg.gg", M_PI / 2, "100.00", 1},
        {"0.0000", 1.25, "1.2500", 0},
        {"Nddd.dd", -0.5, "S 028.65", 2},
        {"Nddd.dd", 4.0, "S 130.82", 2},
        {"Nddd.dd", 0.5, "N 028.65", 2},
        {"NEddd", 0.5, "E 029", 2},
        {"Standard", 1.0, "N 57", 2},
        {"0 g d", 1.0, "57", 2}, // degrees win over grads, grads over radians
    };
    for (const Case& c : cases) {
        FormatAngle f;
        ASSERT_TRUE(f.Parse(c.definition)) << c.definition;
        // No case expects unit 9, so a match proves that FormatText set it: 0 radians, 1 grads, 2
        // degrees, 3 degrees and minutes, 4 with seconds too.
        XAngle a(c.radians, 9);
        std::string out;
        f.FormatText(a, out);
        EXPECT_EQ(out, c.text) << c.definition << " of " << c.radians;
        EXPECT_EQ(a.m_nUnit, c.unit) << c.definition;
    }
    FormatAngle f;
    EXPECT_FALSE(f.Parse("mm ss"));
    EXPECT_FALSE(f.Parse(""));
    std::string def;
    ASSERT_TRUE(f.Parse("ddd"));
    EXPECT_FALSE(f.GetDefinition(def));
    // A stored standard angle format is used by "Standard".
    WriteFormat("StandardAngle", "ggg.g");
    const XAngle right(M_PI / 2, 0);
    EXPECT_EQ(Text("Standard", 10, &right), "100.0");
    const XAngle odd(NAN, 0);
    EXPECT_EQ(Text("ddd°mm'ss", 10, &odd).empty(), false);
}

TEST_F(DisplayFormatTest, DefinitionsWrittenBack) {
    struct Case {
        int type;
        const char* definition;
        const char* normal;
    } cases[] = {
        {6, "[rouge]>jj/mm \"x\"standard", ">[Rouge]jj/mm \"x\"standard"},
        {6, "aAa jjjjj *-", "aa jjjj *-"},
        {7, "Standard ", "Standard "},
        {7, "HHH:m _)", "hh:m _)"},
        {5, ">[Bleu]0@", ">0[Bleu]@"},
    };
    for (const Case& c : cases) {
        XFormat f;
        ASSERT_EQ(f.Create(c.definition, c.type), 1) << c.definition;
        std::string out;
        ASSERT_TRUE(f.GetFormat()->GetDefinition(out));
        EXPECT_EQ(out, c.normal) << c.definition;
        // The normal form must parse for the same type, or a definition written back could not be
        // read again.
        XFormat again;
        EXPECT_EQ(again.Create(out, c.type), 1) << out;
    }
}
