/*
 * Stamps one operator's period of use and derives the minutes worked from the stamps. The
 * constructor and StampChange take their times from one replaceable clock, and a null first change
 * means that nothing has changed yet.
 */
#include "document/CStatistiqueUser.h"

#include "platform/archive/Archive.h"

#include <cmath>

KST_IMPLEMENT_SERIAL(CStatistiqueUser, "CStatistiqueUser", 1)

namespace {
platform::DateTime (*g_clock)() = &platform::DateTime::Now;
} // namespace

platform::DateTime CStatistiqueUser::Now() {
    return g_clock();
}

void CStatistiqueUser::SetClock(platform::DateTime (*clock)()) {
    // Passing null puts the system clock back.
    g_clock = clock ? clock : &platform::DateTime::Now;
}

CStatistiqueUser::CStatistiqueUser() : m_dtOpened(Now()) {}

void CStatistiqueUser::StampChange() {
    platform::DateTime now = Now();
    if (m_dtFirstChange.m_status == platform::DateTime::Null) m_dtFirstChange = now;
    m_dtLastChange = now;
}

void CStatistiqueUser::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strUser);
        ar.WriteDateTime(m_dtOpened);
        // Storing alters the record in memory too: a later StampChange then moves only the last
        // date, and the minutes count from the opening.
        if (m_dtFirstChange.m_status == platform::DateTime::Null)
            m_dtFirstChange = m_dtLastChange = m_dtOpened;
        ar.WriteDateTime(m_dtFirstChange);
        ar.WriteDateTime(m_dtLastChange);
    } else {
        m_strUser = ar.ReadString();
        m_dtOpened = ar.ReadDateTime();
        m_dtFirstChange = ar.ReadDateTime();
        m_dtLastChange = ar.ReadDateTime();
    }
}

namespace {
// Days of the date form as a continuous count: before the day origin the
// fraction runs the other way (the time of day is its absolute value).
double Continuous(double dt) {
    // For -1.25 the day is -1 and the result -0.75, a quarter day after -1.
    if (dt >= 0) return dt;
    double day = std::ceil(dt);
    return day - (dt - day);
}
} // namespace

long CStatistiqueUser::WorkMinutes() const {
    if (m_dtFirstChange.m_status == platform::DateTime::Null) return 0;
    double seconds = (Continuous(m_dtLastChange.m_dt) - Continuous(m_dtFirstChange.m_dt)) * 86400.0;
    // Rounding to whole seconds first keeps 359.9999 seconds at 6 minutes instead of 5, which
    // would return 0.
    long long rounded = static_cast<long long>(seconds + (seconds < 0 ? -0.5 : 0.5));
    long minutes = static_cast<long>(rounded / 60);
    return minutes > 5 ? minutes : 0;
}
