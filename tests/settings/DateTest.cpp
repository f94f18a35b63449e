#include "platform/archive/DateTime.h"
#include "settings/XDate.h"
#include "settings/XDateTime.h"
#include "settings/XTime.h"

#include <gtest/gtest.h>

namespace {

XDate Make(int d, int m, int y) {
    XDate date;
    date.SetDate(d, m, y);
    return date;
}

struct Dmy {
    int d, m, y;
};

Dmy Split(XDate date) {
    Dmy r{};
    date.GetDate(r.d, r.m, r.y);
    return r;
}

} // namespace

TEST(DateTest, DayNumbersAndBack) {
    EXPECT_EQ(Make(1, 1, 1).GetDayNumber(), 1u);
    EXPECT_EQ(Make(1, 1, 1900).GetDayNumber(), 693596u);
    EXPECT_EQ(Make(0, 0, 0).GetDayNumber(), 0u);
    // 1900 is no leap year: the day is capped; 2000 is one.
    EXPECT_EQ(Make(29, 2, 1900).GetDayNumber(), Make(28, 2, 1900).GetDayNumber());
    EXPECT_EQ(Make(29, 2, 2000).GetDayNumber(), Make(28, 2, 2000).GetDayNumber() + 1);
    EXPECT_EQ(Make(31, 2, 2021).GetDayNumber(), Make(28, 2, 2021).GetDayNumber());
    // Out-of-range months clamp; a day of 0 reaches into the previous month.
    EXPECT_EQ(Make(5, 13, 2021).GetDayNumber(), Make(5, 12, 2021).GetDayNumber());
    EXPECT_EQ(Make(5, 0, 2021).GetDayNumber(), Make(5, 1, 2021).GetDayNumber());
    EXPECT_EQ(Make(0, 3, 2021).GetDayNumber(), Make(28, 2, 2021).GetDayNumber());

    Dmy r = Split(XDate(693596));
    EXPECT_EQ((std::tuple{r.d, r.m, r.y}), (std::tuple{1, 1, 1900}));
    r = Split(XDate(0));
    EXPECT_EQ((std::tuple{r.d, r.m, r.y}), (std::tuple{30, 12, 0}));

    // Every day of several centuries survives the round trip, in order.
    std::uint32_t previous = 0;
    for (int y : {1, 4, 100, 1582, 1600, 1900, 2000, 2024, 2100, 9999}) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= XDate::DaysInMonth(m, y); ++d) {
                const XDate date = Make(d, m, y);
                ASSERT_GT(date.GetDayNumber(), previous) << d << "/" << m << "/" << y;
                previous = date.GetDayNumber();
                r = Split(date);
                ASSERT_EQ((std::tuple{r.d, r.m, r.y}), (std::tuple{d, m, y}));
            }
        }
        ASSERT_EQ(Make(31, 12, y).GetDayNumber() - Make(1, 1, y).GetDayNumber() + 1,
                  XDate::IsLeapYear(y) ? 366u : 365u);
    }
}

TEST(DateTest, Moving) {
    struct Case {
        Dmy from;
        int days, months, years;
        Dmy to;
    };
    const Case cases[] = {
        {{31, 1, 2021}, 0, 1, 0, {28, 2, 2021}},
        {{31, 1, 2021}, 1, 1, 0, {1, 3, 2021}},
        {{1, 3, 2024}, -1, 0, 0, {29, 2, 2024}},
        {{15, 1, 2021}, 0, -1, 0, {15, 12, 2020}},
        {{15, 12, 2020}, 0, 1, 0, {15, 1, 2021}},
        {{29, 2, 2024}, 0, 0, 1, {28, 2, 2025}},
        {{31, 12, 2020}, 1, 0, 0, {1, 1, 2021}},
        {{1, 1, 2021}, -1, 0, 0, {31, 12, 2020}},
        {{10, 5, 2021}, 365, 0, 0, {10, 5, 2022}},
        {{10, 5, 2021}, 0, -25, 0, {10, 4, 2019}},
        // The old day, beyond the new month's end, counts down day by day.
        {{31, 3, 2021}, -5, -1, 0, {26, 2, 2021}},
        {{31, 3, 2021}, -1, -1, 0, {28, 2, 2021}},
    };
    for (const Case& c : cases) {
        XDate date = Make(c.from.d, c.from.m, c.from.y);
        date.Add(c.days, c.months, c.years);
        const Dmy r = Split(date);
        EXPECT_EQ((std::tuple{r.d, r.m, r.y}), (std::tuple{c.to.d, c.to.m, c.to.y}))
            << c.from.d << "/" << c.from.m << "/" << c.from.y << " + " << c.days << "d " << c.months << "m";
    }
    // Day steps agree with plain day arithmetic over a long run.
    XDate a = Make(17, 6, 1999);
    a.Add(100000, 0, 0);
    EXPECT_EQ(a.GetDayNumber(), Make(17, 6, 1999).GetDayNumber() + 100000);
    a.Add(-100000, 0, 0);
    EXPECT_EQ(a.GetDayNumber(), Make(17, 6, 1999).GetDayNumber());
}

TEST(DateTest, DayOfWeekAcrossTheCalendarChange) {
    EXPECT_EQ(Make(1, 1, 2000).GetDayOfWeek(), 5);
    EXPECT_EQ(Make(4, 10, 1582).GetDayOfWeek(), 3);
    EXPECT_EQ(Make(15, 10, 1582).GetDayOfWeek(), 4);
    EXPECT_EQ(Make(5, 3, 2021).GetDayOfWeek(), 4);
    EXPECT_EQ(Make(29, 2, 2024).GetDayOfWeek(), 3);
    EXPECT_EQ(Make(16, 12, 2026).GetDayOfWeek(), 2);
    // After the change the week follows the day numbers.
    for (std::uint32_t n = Make(15, 10, 1582).GetDayNumber(); n < Make(15, 10, 1600).GetDayNumber(); n += 97)
        ASSERT_EQ(XDate(n).GetDayOfWeek(), static_cast<int>((n + 4 - Make(15, 10, 1582).GetDayNumber()) % 7));
}

TEST(DateTest, ValidityAndNames) {
    EXPECT_FALSE(XDate::IsValid(31, 4, 2020));
    EXPECT_TRUE(XDate::IsValid(29, 2, 2020));
    EXPECT_FALSE(XDate::IsValid(29, 2, 2100));
    EXPECT_FALSE(XDate::IsValid(1, 1, 0));
    EXPECT_FALSE(XDate::IsValid(0, 1, 2020));
    EXPECT_FALSE(XDate::IsValid(1, 13, 2020));
    EXPECT_EQ(XDate::DaysInMonth(13, 2021), 31);
    EXPECT_EQ(XDate::GetDayName(9), "Dimanche");
    EXPECT_EQ(XDate::GetDayName(-3), "Lundi");
    EXPECT_EQ(XDate::GetMonthName(0), "Janvier");
    EXPECT_EQ(XDate::GetMonthName(8), "Août");
    EXPECT_EQ(XDate::GetMonthName(40), "Décembre");
    EXPECT_EQ(XDate::GetMonthShortName(2), "Fév");
    EXPECT_EQ(XDate::FindMonth("Février"), 2);
    EXPECT_EQ(XDate::FindMonth("janvier"), 0);
    EXPECT_EQ(XDate::FindMonth("Fevrier"), 0);
}

TEST(DateTest, TimesPastOneDay) {
    XTime t;
    t.SetTime(25, 0, 0);
    EXPECT_EQ(t.GetSeconds(), 90000u);
    unsigned h, m, s;
    t.GetTime(h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{25u, 0u, 0u}));
    t.SetSeconds(3725);
    t.GetTime(h, m, s);
    EXPECT_EQ((std::tuple{h, m, s}), (std::tuple{1u, 2u, 5u}));
}

TEST(DateTest, DateTimeValues) {
    XDateTime dt;
    ASSERT_TRUE(dt.SetDateTime(1899, 12, 30, 0, 0, 0));
    EXPECT_EQ(dt.m_dt, 0.0);
    ASSERT_TRUE(dt.SetDateTime(1900, 1, 1, 18, 0, 0));
    EXPECT_DOUBLE_EQ(dt.m_dt, 2.75);
    // Before the epoch the fraction still runs forward from midnight.
    ASSERT_TRUE(dt.SetDateTime(1899, 12, 29, 6, 0, 0));
    EXPECT_DOUBLE_EQ(dt.m_dt, -1.25);
    int y, mo, d, h, mi, s;
    ASSERT_TRUE(dt.GetDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ((std::tuple{y, mo, d, h, mi, s}), (std::tuple{1899, 12, 29, 6, 0, 0}));
    ASSERT_TRUE(dt.SetDateTime(2021, 3, 5, 23, 59, 59));
    ASSERT_TRUE(dt.GetDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ((std::tuple{y, mo, d, h, mi, s}), (std::tuple{2021, 3, 5, 23, 59, 59}));
    EXPECT_FALSE(dt.SetDateTime(2021, 2, 29, 0, 0, 0));
    EXPECT_EQ(dt.m_status, XDateTime::kInvalid);
    EXPECT_FALSE(dt.GetDateTime(y, mo, d, h, mi, s));
    EXPECT_FALSE(XDateTime(1.0, XDateTime::kNull).GetDateTime(y, mo, d, h, mi, s));
}

// From the epoch on, a date and time counts as the archive's does: the
// present moment is taken from the archive's clock.
TEST(DateTest, DateTimeAgreesWithArchiveFromTheEpoch) {
    const int cases[][6] = {{1899, 12, 30, 0, 0, 0},    {1900, 3, 1, 6, 30, 15},
                            {1970, 1, 1, 0, 0, 1},      {2000, 2, 29, 12, 34, 56},
                            {2026, 12, 16, 23, 59, 59}, {9999, 12, 31, 23, 59, 59}};
    for (const auto& c : cases) {
        XDateTime dt;
        ASSERT_TRUE(dt.SetDateTime(c[0], c[1], c[2], c[3], c[4], c[5]));
        EXPECT_EQ(dt.m_dt, platform::DateTime::FromParts(c[0], c[1], c[2], c[3], c[4], c[5]).m_dt) << c[0];
    }
    EXPECT_TRUE(XDateTime::Now().IsValid());
}
