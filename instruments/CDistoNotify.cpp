#include "instruments/CDistoNotify.h"

#include "instruments/CRecepThreadInfo.h"

#include <map>
#include <mutex>

namespace {

std::mutex& ReadingLock() {
    static std::mutex lock;
    return lock;
}

std::map<const CRecepThreadInfo*, XDistoReading>& Readings() {
    static std::map<const CRecepThreadInfo*, XDistoReading> readings;
    return readings;
}

} // namespace

void CDistoNotify::Redirect(platform::WindowHandle window) {
    if (!m_bRedirected) {
        m_previous = m_link.hNotifyWnd;
        m_bRedirected = true;
    }
    m_link.hNotifyWnd = window;
}

void CDistoNotify::Restore() {
    if (!m_bRedirected) return;
    m_link.hNotifyWnd = m_previous;
    m_bRedirected = false;
}

void CDistoNotify::SetReading(const CRecepThreadInfo& link, const XDistoReading& reading) {
    std::lock_guard<std::mutex> guard(ReadingLock());
    Readings()[&link] = reading;
}

std::optional<XDistoReading> CDistoNotify::TakeReading(const CRecepThreadInfo& link) {
    std::lock_guard<std::mutex> guard(ReadingLock());
    auto it = Readings().find(&link);
    if (it == Readings().end()) return std::nullopt;
    XDistoReading reading = it->second;
    Readings().erase(it);
    return reading;
}
