/*
 * Sets a time from the system clock, in local time, through the reentrant localtime_r.
 */
#include "settings/XTime.h"

#include <ctime>

void XTime::SetNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SetTime(static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
            static_cast<unsigned>(local.tm_sec));
}
