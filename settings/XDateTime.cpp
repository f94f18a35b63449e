/*
 * Converts between calendar parts and a count of days in a double, whose fraction is the time of
 * day. The date half is left to XDate, shifted by the epoch's day number. A status travels with
 * the value, because 0.0 is itself a real moment, midnight of 30 December 1899.
 */
#include "settings/XDateTime.h"

#include "platform/archive/DateTime.h"
#include "settings/XDate.h"

#include <cmath>

namespace {
// Day number of 30 December 1899, day 0 of the date-time count.
constexpr std::int64_t kEpochDayNumber = 693594;
constexpr double kMinDt = -657434.0;     // 1 January 100
// 23:59:59 is a fraction of about 0.999988, just under this limit.
constexpr double kMaxDt = 2958465.99999; // 31 December 9999, 23:59:59
} // namespace

bool XDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 100 || year > 9999 || !XDate::IsValid(day, month, year) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59) {
        m_dt = 0.0;
        m_status = kInvalid;
        return false;
    }
    XDate date;
    date.SetDate(day, month, year);
    // Made signed before subtracting, or dates before the epoch would wrap. 29 December 1899 at
    // 06:00 gives -1 and 0.25, stored as -1.25.
    const double days = static_cast<double>(static_cast<std::int64_t>(date.GetDayNumber()) - kEpochDayNumber);
    const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight.
    m_dt = days >= 0 ? days + fraction : days - fraction;
    m_status = kValid;
    return true;
}

bool XDateTime::GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too. The
    // outputs are then left untouched.
    if (m_status != kValid || !(m_dt >= kMinDt && m_dt <= kMaxDt)) return false;
    // Rounded to the nearest second, as the value is a binary fraction.
    const double whole = std::trunc(m_dt);
    double fraction = std::fabs(m_dt - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    std::int64_t secs = std::llround(fraction * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        days += m_dt >= 0 ? 1 : -1;
    }
    XDate date(static_cast<std::uint32_t>(days + kEpochDayNumber));
    date.GetDate(day, month, year);
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
    return true;
}

XDateTime XDateTime::Now() {
    const platform::DateTime now = platform::DateTime::Now();
    return XDateTime(now.m_dt, now.m_status);
}
