// A time held as a count of seconds since midnight, the storage of value
// type 7. The count may exceed one day: the hours then run past 23.
#pragma once

#include <cstdint>

class XTime {
public:
    XTime() = default;
    explicit XTime(std::uint32_t seconds) : m_nSeconds(seconds) {}

    std::uint32_t GetSeconds() const { return m_nSeconds; }
    void SetSeconds(std::uint32_t seconds) { m_nSeconds = seconds; }

    void SetTime(unsigned hours, unsigned minutes, unsigned seconds) {
        m_nSeconds = (hours * 60u + minutes) * 60u + seconds;
    }
    void GetTime(unsigned& hours, unsigned& minutes, unsigned& seconds) const {
        hours = m_nSeconds / 3600u;
        minutes = m_nSeconds / 60u - 60u * hours;
        seconds = m_nSeconds - 60u * (60u * hours + minutes);
    }
    // The local time of day, milliseconds dropped.
    void SetNow();

    friend bool operator==(XTime a, XTime b) { return a.m_nSeconds == b.m_nSeconds; }

private:
    std::uint32_t m_nSeconds = 0;
};

static_assert(sizeof(XTime) == 4, "a time is stored as a 32-bit count of seconds");
