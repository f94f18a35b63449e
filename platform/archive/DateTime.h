// A date and time as the archive stores it: days since 30 December 1899 as a
// double (the fraction is the time of day) with a 32-bit status word.
//
// The records that carry a measurement or creation date keep it in this form so
// that it goes to and from the file bit for bit.
#pragma once

#include <cstdint>

namespace platform {

struct DateTime {
    enum Status : std::int32_t { Valid = 0, Invalid = 1, Null = 2 };

    double m_dt = 0.0;
    std::int32_t m_status = Valid;

    // The local date and time of the moment of the call.
    static DateTime Now();
    // A date of the calendar (local time, no time zone applied).
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    bool operator==(const DateTime&) const = default;
};

} // namespace platform
