#include "platform/archive/DateTime.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

constexpr long kEpochOffset = 25569; // 1899-12-30 to 1970-01-01

} // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    DateTime t;
    t.m_dt = static_cast<double>(DaysFromCivil(year, month, day) + kEpochOffset) +
             (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return t;
}

DateTime DateTime::Now() {
    // A read makes thousands of records within the same second: the local
    // time of the last second asked is kept rather than converted again.
    thread_local std::time_t lastAsked = -1;
    thread_local DateTime last;
    const std::time_t now = std::time(nullptr);
    if (now != lastAsked) {
        std::tm local{};
        localtime_r(&now, &local);
        last = FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                         local.tm_sec);
        lastAsked = now;
    }
    return last;
}

} // namespace platform
