// A date and time of day as the document and its dialogs exchange them, the
// storage of value type 9: days since 30 December 1899 with the time of day
// as the fraction (the fraction counts forward from midnight also before
// 1899), and a status.
#pragma once

#include <cstdint>

class XDateTime {
public:
    enum Status : std::int32_t { kValid = 0, kInvalid = 1, kNull = 2 };

    double m_dt = 0.0;
    std::int32_t m_status = kValid;

    XDateTime() = default;
    XDateTime(double dt, std::int32_t status = kValid) : m_dt(dt), m_status(status) {}

    // Years 100 to 9999; a date outside them, or an impossible day, hour,
    // minute or second, leaves the status invalid. Returns whether valid.
    bool SetDateTime(int year, int month, int day, int hour, int minute, int second);
    // False (and nothing written) unless the value is valid and in range.
    bool GetDateTime(int& year, int& month, int& day, int& hour, int& minute, int& second) const;
    bool IsValid() const { return m_status == kValid; }
    static XDateTime Now();
};
