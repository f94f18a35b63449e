/*
 * Converts between day, month and year and a single day count, and does date arithmetic on that
 * count. SetDate and GetDate are the two directions, and the other calculations go through them.
 * Month moves are made on the calendar parts, since months differ in length, while day moves are
 * mostly plain additions to the count. An unset date still converts to parts and back to 0, so Add
 * works on it as on the day before day 1.
 */
#include "settings/XDate.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace {

// Days of the years 1 to year - 1, divisions truncating toward zero.
std::int64_t DaysBeforeYear(std::int64_t year) {
    const std::int64_t y = year - 1;
    return 365 * y + y / 4 - y / 100 + y / 400;
}

const std::array<std::string, 7> kDayNames = {"Lundi",    "Mardi",  "Mercredi", "Jeudi",
                                              "Vendredi", "Samedi", "Dimanche"};
const std::array<std::string, 12> kMonthNames = {"Janvier",   "Février", "Mars",     "Avril",
                                                 "Mai",       "Juin",    "Juillet",  "Août",
                                                 "Septembre", "Octobre", "Novembre", "Décembre"};
const std::array<std::string, 12> kMonthShortNames = {"Jan", "Fév", "Mar", "Avr", "Mai", "Jun",
                                                      "Jul", "Aoû", "Sep", "Oct", "Nov", "Déc"};

} // namespace

bool XDate::IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int XDate::DaysInMonth(int month, int year) {
    switch (month) {
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

bool XDate::IsValid(int day, int month, int year) {
    // Years start at 1, so the parts GetDate gives for an unset date are not valid here.
    return month >= 1 && month <= 12 && year >= 1 && day >= 1 && day <= DaysInMonth(month, year);
}

void XDate::SetDate(int day, int month, int year) {
    if (day == 0 && month == 0 && year == 0) {
        m_nDay = 0;
        return;
    }
    month = std::min(month, 12);
    std::int64_t n = DaysBeforeYear(year);
    for (int m = 1; m < month; ++m)
        n += DaysInMonth(m, year);
    // Only the upper side is capped: 31 April becomes 30 April, while day 0 of March 2023 gives 28
    // February.
    n += std::min(day, month >= 1 ? DaysInMonth(month, year) : 31);
    m_nDay = static_cast<std::uint32_t>(n);
}

void XDate::GetDate(int& day, int& month, int& year) const {
    const std::int64_t n = m_nDay;
    // 400 years have 146097 days, so this estimate is the right year or slightly below it, and the
    // loop only has to climb. Day 365 starts at year 0 and stops at 1, leaving 365 days, 31
    // December; day 366 gives 1 January of year 2. The product needs 64 bits.
    std::int64_t y = n * 400 / 146097;
    while (365 * y + y / 4 - y / 100 + y / 400 < n)
        ++y;
    year = static_cast<int>(y);
    std::int64_t rest = n - DaysBeforeYear(y);
    month = 1;
    while (month < 12 && rest > DaysInMonth(month, year)) {
        rest -= DaysInMonth(month, year);
        ++month;
    }
    day = static_cast<int>(rest);
}

void XDate::Add(int days, int months, int years) {
    int d, m, y;
    GetDate(d, m, y);
    y += years;
    // Stepping month by month is a move on the count of months.
    std::int64_t monthIndex = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    // Rounds down for negative counts too, which keeps the month in 1 to 12: index -1 gives year
    // -1 and month 12.
    std::int64_t yy = monthIndex >= 0 ? monthIndex / 12 : -((-monthIndex + 11) / 12);
    y = static_cast<int>(yy);
    m = static_cast<int>(monthIndex - yy * 12) + 1;
    if (days > 0) {
        // The old day may exceed the new month: the first step leaves it.
        if (++d > DaysInMonth(m, y)) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
        SetDate(d, m, y);
        // One day was used by the step above; the rest are consecutive day numbers.
        m_nDay += static_cast<std::uint32_t>(days - 1);
        return;
    }
    if (days < 0) {
        // 31 January 2023 plus one month starts from day 31 of February: going back 3 days uses
        // them all to reach 28 February, and a fourth gives the 27th. Widened first, as the lowest
        // int has no positive counterpart.
        std::int64_t left = -static_cast<std::int64_t>(days);
        // A day beyond the month's length counts down until it is one of its days.
        while (left > 0 && d > DaysInMonth(m, y)) {
            --d;
            --left;
        }
        // From a day of the month on, each step is one calendar day back.
        SetDate(d, m, y);
        m_nDay -= static_cast<std::uint32_t>(left);
        return;
    }
    SetDate(d, m, y);
}

void XDate::SetToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts months from 0 and years from 1900.
    SetDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
}

int XDate::GetDayOfWeek() const {
    int d, m, y;
    GetDate(d, m, y);
    const int c = y / 100;
    const int yy = y - 100 * c;
    const bool julian = y < 1582 || (y == 1582 && (m < 10 || (m == 10 && d < 5)));
    // The Gregorian weekdays repeat every 400 years, a whole number of weeks, so four century
    // codes are enough.
    static constexpr int kCentury[4] = {4, 5, 0, 2};
    const int century = julian ? ((c % 7) + 7) % 7 : kCentury[(((c - 15) % 4) + 4) % 4];
    static constexpr int kCommon[12] = {6, 2, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // Lower by one in January and February only: the year term below already counts the leap day,
    // which has not come yet in those months.
    static constexpr int kLeap[12] = {5, 1, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int monthIndex = m < 1 ? 0 : (m > 12 ? 11 : m - 1);
    const int monthCode = IsLeapYear(y) ? kLeap[monthIndex] : kCommon[monthIndex];
    // 5 * yy / 4 moves one weekday per year and one more per leap year. For 1 January 2024: 30 - 5
    // + 6 leaves a = 3, b = (5 + 3 + 1) % 7 = 2, and (1 + 4 + 2) % 7 = 0, Monday.
    const int a = (((5 * yy / 4 - century + 6) % 7) + 7) % 7;
    const int b = (monthCode + a + 1) % 7;
    return (((d + 4 + b) % 7) + 7) % 7;
}

const std::string& XDate::GetDayName(int index) {
    return kDayNames[std::clamp(index, 0, 6)];
}

const std::string& XDate::GetMonthName(int month) {
    return kMonthNames[std::clamp(month, 1, 12) - 1];
}

const std::string& XDate::GetMonthShortName(int month) {
    return kMonthShortNames[std::clamp(month, 1, 12) - 1];
}

int XDate::FindMonth(std::string_view name) {
    for (int i = 0; i < 12; ++i)
        if (kMonthNames[i] == name) return i + 1;
    // Test for 0 before passing the result on: GetMonthName would turn it into January.
    return 0;
}
