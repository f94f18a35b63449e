/*
 * Checks how entry fields are registered and how they convert a variable to text and back, without
 * any window. A field keeps a type number and an untyped address, so the type given to the
 * constructor must match the variable behind it. FormatValue reads the variable and
 * SetValueFromText writes it, returning false and leaving it unchanged when the text is refused.
 * The tests therefore look at both the returned flag and the variable. Invalid dates also raise a
 * message, which MessageSpy intercepts so that nothing waits for an answer.
 */
#include "ui/fields/GEntryFieldCluster.h"
#include "ui/fields/XPicture.h"

#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XMessageHook.h"
#include "settings/XTime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// XAngle keeps its value in radians whatever its unit, so the expected values are converted here.
double Deg(double d) {
    return d * kPi / 180.0;
}

// Counts the messages shown while it lives, answering OK.
struct MessageSpy {
    std::vector<std::string> texts;
    XMessageHandler previous;
    MessageSpy() {
        // The handler captures this, so a spy must not be copied or moved while installed. Spies
        // that overlap must end in reverse order for the right handler to come back.
        previous = SetXMessageHandler([this](unsigned, const std::string& t) {
            texts.push_back(t);
            return kIdOk;
        });
    }
    ~MessageSpy() { SetXMessageHandler(previous); }
};

std::string Text(const GEntryField& f) {
    std::string s;
    f.FormatValue(s);
    return s;
}

} // namespace

TEST(GEntryFieldCluster, RegistrationFormsFillTheFieldAsTheirTypeNeeds) {
    GEntryFieldCluster cluster;
    std::string s;
    std::int16_t sh = 0;
    double d = 0;
    XAngle a;
    const char* texts[] = {"a", "b"};
    // A width of 0 for a string is stored as -1, meaning no limit on the length.
    auto* fs = cluster.AddField(1, s, 0);
    EXPECT_EQ(fs->m_nType, 5u);
    EXPECT_EQ(fs->m_nWidth, -1);
    EXPECT_EQ(fs->m_nDecimals, -1);
    // For a check box the two numbers are kept in m_nWidth and m_nDecimals; they are not a display
    // size.
    auto* fb = cluster.AddField(2, &sh, 3, 1);
    EXPECT_EQ(fb->m_nWidth, 3);
    EXPECT_EQ(fb->m_nDecimals, 1);
    EXPECT_TRUE(fb->m_bCheckBox);
    // The count and the array of texts make this a choice field, which also counts as a list
    // field.
    auto* fc = cluster.AddField(3, &sh, 2, texts);
    EXPECT_TRUE(fc->IsChoiceField());
    EXPECT_TRUE(fc->IsListField());
    auto* fd = cluster.AddField(4, &d);
    EXPECT_EQ(fd->m_nWidth, 12);
    EXPECT_EQ(fd->m_nDecimals, 2);
    EXPECT_EQ(fd->m_nEditMode, -1);
    EXPECT_EQ(fd->m_nChoiceCount, -1);
    EXPECT_FALSE(fd->IsListField());
    // An angle gets 6 decimals even though 2 were asked for.
    EXPECT_EQ(cluster.AddFieldExt(10, 5, &a, 15, 2)->m_nDecimals, 6);
    EXPECT_EQ(cluster.AddField(5, &a)->m_nWidth, 15);

    // Lookup: the first of two fields with one id; bounds of the index.
    double other = 0;
    auto* second = cluster.AddField(4, &other);
    EXPECT_EQ(cluster.FindField(4), fd);
    // Rebinding by id touches the first match, fd, which until now pointed to d. The second field
    // already pointed to other.
    EXPECT_EQ(cluster.SetFieldAddress(4, &other), fd);
    EXPECT_EQ(fd->m_pVar, &other);
    EXPECT_EQ(second->m_pVar, &other);
    // Valid positions run from 0 to the count minus one; either side of that gives null.
    EXPECT_EQ(cluster.GetFieldAt(-1), nullptr);
    EXPECT_EQ(cluster.GetFieldAt(cluster.GetFieldCount()), nullptr);
    EXPECT_EQ(cluster.GetFieldAt(0), fs);
    EXPECT_EQ(cluster.FindField(99), nullptr);
    cluster.RemoveAllFields();
    EXPECT_EQ(cluster.GetFieldCount(), 0);
}

TEST(GEntryField, CopySharesTheMaskUntilReleasedAndDropsChoiceTexts) {
    GEntryFieldCluster cluster;
    std::int16_t v = 1;
    const char* texts[] = {"un", "deux", "trois"};
    GEntryField* original = cluster.AddField(7, &v, 3, texts)->SetPicture("99");
    {
        GEntryField copy(0, 30, nullptr, 0, 0);
        copy.CopyFrom(*original);
        // The mask is shared by pointer, not duplicated.
        EXPECT_EQ(copy.m_pPicture, original->m_pPicture);
        EXPECT_EQ(copy.m_nChoiceCount, 3);
        EXPECT_EQ(copy.m_pChoiceTexts, nullptr);
        EXPECT_EQ(copy.m_nId, 30u);
        EXPECT_EQ(Text(copy), "1"); // no texts: the number itself
        // Releasing from the copy must not destroy the mask, because the original still uses it
        // after this block.
        copy.ReleasePicture();
    }
    ASSERT_NE(original->m_pPicture, nullptr);
    EXPECT_EQ(original->m_pPicture->Display(), "__");
    // Choice values count from zero, so 1 selects the second text.
    EXPECT_EQ(Text(*original), "deux");
}

TEST(GEntryFieldText, NumbersTextsAndBits) {
    std::int16_t sh = 16;
    GEntryField bit(1, 1, &sh, 4, 0);
    // With a check bit, the width 4 is the bit number, so the field stands for 1 << 4 = 16.
    // Formatting gives 16 or 0, while setting takes 1 or 0 and leaves the other bits alone: 15
    // becomes 31, then 15 again.
    bit.SetCheckBit(1);
    EXPECT_EQ(Text(bit), "16");
    sh = 15;
    EXPECT_EQ(Text(bit), "0");
    EXPECT_TRUE(bit.SetValueFromText("1"));
    EXPECT_EQ(sh, 31);
    EXPECT_TRUE(bit.SetValueFromText("0"));
    EXPECT_EQ(sh, 15);

    double d = 2.5;
    GEntryField dbl(4, 1, &d, 12, 3);
    EXPECT_EQ(Text(dbl), "2.500");
    EXPECT_TRUE(dbl.SetValueFromText(" 12.75"));
    EXPECT_EQ(d, 12.75);

    // A number that cannot be read is refused and the variable keeps its value.
    std::int16_t keep = 42;
    std::int32_t keepLong = 7;
    float keepFloat = 1.5f;
    GEntryField f1(1, 1, &keep, 8, 0), f2(2, 1, &keepLong, 8, 0), f3(3, 1, &keepFloat, 12, 2);
    for (GEntryField* f : {&f1, &f2, &f3})
        EXPECT_FALSE(f->SetValueFromText("abc"));
    EXPECT_EQ(keep, 42);
    EXPECT_EQ(keepLong, 7);
    EXPECT_EQ(keepFloat, 1.5f);

    std::string s;
    GEntryField str(5, 1, &s, 3, -1);
    EXPECT_TRUE(str.SetValueFromText("  abcdef"));
    EXPECT_EQ(s, "a"); // cut to three characters before the blanks are trimmed
    s = "éèàù";
    // The width of a std::string field counts characters, not bytes: three accented letters are
    // kept although they take six bytes in UTF-8.
    EXPECT_EQ(Text(str), "éèà");
    GEntryField unbounded(5, 1, &s, -1, -1);
    EXPECT_TRUE(unbounded.SetValueFromText(" Point haut "));
    EXPECT_EQ(s, "Point haut");

    char buffer[5] = "";
    // For a char buffer the width counts bytes, and the array needs one more for the terminating
    // zero.
    GEntryField buf(5, 1, buffer, 4, 0);
    EXPECT_TRUE(buf.SetValueFromText("abcdef"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(buf.SetValueFromText("aéé")); // 5 bytes: the last "é" does not fit whole
    EXPECT_STREQ(buffer, "aé");

    std::uint32_t colour = 0x123456;
    GEntryField col(8, 1, &colour, 0, 0);
    // The lowest byte is red: 0x56 is 86, 0x34 is 52 and 0x12 is 18. A colour with a known name is
    // shown by that name instead.
    EXPECT_EQ(Text(col), "RGB(86,52,18)");
    colour = 0x0000FF;
    EXPECT_EQ(Text(col), "Rouge");

    GEntryField none(0, 1, nullptr, 0, 0);
    std::string out = "x";
    // With no type and no variable, the output is still cleared, so an old text cannot remain.
    EXPECT_EQ(none.FormatValue(out), nullptr);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(none.SetValueFromText("1"));
}

TEST(GEntryFieldText, DayNumberDatesWithTwoDigitYears) {
    MessageSpy spy;
    XDate date;
    GEntryField f(6, 1, &date, 6, 0);
    struct Case {
        const char* text;
        int day, month, year;
    } cases[] = {
        {"010100", 1, 1, 2000}, {"311211", 31, 12, 1911}, {"150610", 15, 6, 2010}, {"010199", 1, 1, 1999}};
    for (const auto& c : cases) {
        ASSERT_TRUE(f.SetValueFromText(c.text)) << c.text;
        int d, m, y;
        date.GetDate(d, m, y);
        // Day, month and year are packed into one number so that a single comparison covers all
        // three.
        EXPECT_EQ(d * 1000000 + m * 10000 + y, c.day * 1000000 + c.month * 10000 + c.year) << c.text;
        EXPECT_EQ(Text(f), c.text);
    }
    EXPECT_TRUE(f.SetValueFromText("   "));
    // Blank text is a valid entry meaning no date; it is stored as day number 0 and shown as
    // empty.
    EXPECT_EQ(date.GetDayNumber(), 0u);
    EXPECT_EQ(Text(f), "");
    EXPECT_TRUE(spy.texts.empty());

    date.SetDate(5, 3, 2021);
    // 30 February does not exist, so the date set just above must survive.
    EXPECT_FALSE(f.SetValueFromText("300299"));
    EXPECT_EQ(spy.texts, std::vector<std::string>{"Date Invalide"});
    int d, m, y;
    date.GetDate(d, m, y);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20210305);
}

TEST(GEntryFieldText, DateTimeValuesWithTheirOwnYearWindow) {
    MessageSpy spy;
    XDateTime dt;
    GEntryField f(9, 1, &dt, 6, 0);
    struct Case {
        const char* text;
        int day, month, year;
    } cases[] = {{"010121", 1, 1, 1921}, {"010120", 1, 1, 2020}, {"05/06/1999", 5, 6, 1999}};
    for (const auto& c : cases) {
        ASSERT_TRUE(f.SetValueFromText(c.text)) << c.text;
        int y, m, d, hh, mm, ss;
        ASSERT_TRUE(dt.GetDateTime(y, m, d, hh, mm, ss));
        EXPECT_EQ(y * 10000 + m * 100 + d, c.year * 10000 + c.month * 100 + c.day) << c.text;
        // A date entered without a time is stored at 12:30:30, packed here as 123030.
        EXPECT_EQ(hh * 10000 + mm * 100 + ss, 123030);
    }
    const XDateTime before = dt;
    // 2021 is not a leap year. Both the value and the status must be unchanged after the refusal.
    EXPECT_FALSE(f.SetValueFromText("29/02/2021"));
    EXPECT_EQ(dt.m_dt, before.m_dt);
    EXPECT_EQ(dt.m_status, before.m_status);
    EXPECT_EQ(spy.texts.size(), 1u);
    EXPECT_TRUE(f.SetValueFromText(""));
    EXPECT_EQ(dt.m_dt, 0.0);
    EXPECT_EQ(Text(f), "");
}

TEST(GEntryFieldText, Times) {
    XTime t;
    GEntryField f(7, 1, &t, 6, 0);
    EXPECT_TRUE(f.SetValueFromText("013005"));
    // 1 h 30 min 5 s is 3600 + 1800 + 5 = 5405 seconds.
    EXPECT_EQ(t.GetSeconds(), 5405u);
    EXPECT_EQ(Text(f), "013005");
    // Missing minutes and seconds count as zero, and hours may pass 24: 25 * 3600 = 90000.
    EXPECT_TRUE(f.SetValueFromText("25"));
    EXPECT_EQ(t.GetSeconds(), 90000u);
    EXPECT_FALSE(f.SetValueFromText("xx"));
}

TEST(GEntryFieldText, AnglesInEveryUnit) {
    // Unit 4 is degrees, minutes and seconds, written without separators: three digits, two, two,
    // then seven for the fraction, one more than the field's 6 decimals.
    XAngle a(Deg(45.5), 4);
    GEntryField f(10, 1, &a, 15, 6);
    EXPECT_EQ(Text(f), "04530000000000");
    a.m_dValue = Deg(33.3);
    // 33.3 degrees is 33d18' exactly, but the floating-point value falls just below it, so
    // truncation yields 17 minutes and 59.9999999 seconds.
    EXPECT_EQ(Text(f), "03317599999999"); // truncated, never rounded

    // The mask of the field drops the last digit: 59.999999, not 60.
    XPicture mask;
    mask.SetMask("999d99'99.999999");
    mask.SetRawText(Text(f), 0);
    EXPECT_EQ(mask.Display(), "033d17'59.999999");

    // Unit 3 is degrees and decimal minutes: 012, 05, then 250 for the fraction, again one digit
    // more than the 2 decimals.
    XAngle m(Deg(12 + 5.25 / 60), 3);
    GEntryField f3(10, 1, &m, 15, 2);
    f3.m_nDecimals = 2;
    EXPECT_EQ(Text(f3), "01205250");
    m.m_dValue = Deg(12 + 0.5 / 60);
    EXPECT_EQ(Text(f3), "01200500");
    ASSERT_TRUE(f3.SetValueFromText("0120525"));
    EXPECT_NEAR(m.m_dValue, Deg(12 + 5.25 / 60), 1e-12);
    // Digits after the minutes are a decimal fraction, so their leading zero counts: 05 means .05,
    // not .5.
    ASSERT_TRUE(f3.SetValueFromText("0120505"));
    EXPECT_NEAR(m.m_dValue, Deg(12 + 5.05 / 60), 1e-12);

    // Unit 1 divides the right angle into 100, unit 2 into 90, and unit 0 shows plain radians.
    // Changing m_nUnit alters the text but not the stored angle.
    XAngle g(kPi / 2, 1);
    GEntryField fg(10, 1, &g, 15, 6);
    EXPECT_EQ(Text(fg), "100.000000");
    ASSERT_TRUE(fg.SetValueFromText("50"));
    EXPECT_NEAR(g.m_dValue, kPi / 4, 1e-15);
    g.m_nUnit = 2;
    ASSERT_TRUE(fg.SetValueFromText("90"));
    EXPECT_NEAR(g.m_dValue, kPi / 2, 1e-15);
    g.m_nUnit = 0;
    EXPECT_EQ(Text(fg), "1.570796");
    g.m_nUnit = 7;
    // A unit outside the known ones makes the entry fail.
    EXPECT_FALSE(fg.SetValueFromText("1"));

    // A negative angle keeps its sign in the sexagesimal forms.
    XAngle n(-Deg(10.5), 4);
    GEntryField fn(10, 1, &n, 15, 6);
    EXPECT_EQ(Text(fn), "-01030000000000");
    ASSERT_TRUE(fn.SetValueFromText("-0103000"));
    EXPECT_NEAR(n.m_dValue, -Deg(10.5), 1e-12);
}

TEST(GEntryFieldText, RoundNearestTakesHalvesUp) {
    struct Case {
        // Halves go towards positive infinity, so -2.5 gives -2 where std::round would give -3.
        double x, expected;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {2.4999, 2}, {-2.6, -3}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundNearest(c.x), c.expected) << c.x;
}
