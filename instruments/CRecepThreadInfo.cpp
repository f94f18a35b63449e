#include "instruments/CRecepThreadInfo.h"

void CRecepThreadInfo::CreateEvents(std::uint32_t driverMask, bool ntrip) {
    for (int i = 0; i < kDriverEventCount; ++i)
        if (driverMask & (1u << i)) m_driverEvents[i] = std::make_unique<platform::Event>();
    if (ntrip)
        for (auto& e : m_ntripEvents)
            e = std::make_unique<platform::Event>();
}

int CRecepThreadInfo::CountEvents() const {
    int n = 0;
    for (const auto& e : m_driverEvents)
        n += e ? 1 : 0;
    for (const auto& e : m_ntripEvents)
        n += e ? 1 : 0;
    return n;
}
