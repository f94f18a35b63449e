#include "instruments/CRecepThreadInfo.h"

#include "instruments/COMMSection.h"

#include <algorithm>
#include <iterator>
#include <utility>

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

void ReadKeyCOMM(std::string_view name, CRecepThreadInfo& link) {
    std::string port, format;
    XDcb dcb;
    std::uint16_t timeOut[3];
    ReadKeyCOMM(name, port, dcb, timeOut[0], timeOut[1], timeOut[2], format);
    std::lock_guard guard(link.m_lock);
    link.Port.m_szPort = std::move(port);
    link.Port.m_dcb = dcb;
    std::copy(std::begin(timeOut), std::end(timeOut), std::begin(link.Port.m_wReadTimeOut));
    link.m_strFormat = std::move(format);
}

void WriteKeyCOMM(std::string_view name, const CRecepThreadInfo& link) {
    std::string port, format;
    XDcb dcb;
    std::uint16_t timeOut[3];
    {
        std::lock_guard guard(link.m_lock);
        port = link.Port.m_szPort;
        dcb = link.Port.m_dcb;
        std::copy(std::begin(link.Port.m_wReadTimeOut), std::end(link.Port.m_wReadTimeOut),
                  std::begin(timeOut));
        format = link.m_strFormat;
    }
    WriteKeyCOMM(name, port, dcb, timeOut[0], timeOut[1], timeOut[2], format);
}

void CRecepThreadInfo::SendCommandStr(std::string_view text) {
    CSendMessage message;
    message.bytes = std::string(text.substr(0, text.find('\0')));
    SendCommandMessage(message);
}

void CRecepThreadInfo::SendCommandMessage(const CSendMessage& message) {
    if (message.bytes.empty()) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_outgoing.push_back(message);
}

std::deque<CRecepThreadInfo::CSendMessage> CRecepThreadInfo::TakeQueuedCommands() {
    std::lock_guard<std::mutex> guard(m_lock);
    return std::exchange(m_outgoing, {});
}
