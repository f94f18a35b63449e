/*
 * Carries one search from its limits to its outcome. Start begins it asynchronously and Finish
 * receives the completion, which stores the outcome under the mutex before it sets the event that
 * WaitFinished waits on. The callback onChange is read without a lock and should be set before
 * Start.
 */
#include "instruments/trimble/TrimbleSearch.h"

#include "instruments/trimble/TrimbleManual.h"

#include <chrono>

using platform::sensor::ErrorKind;
using platform::sensor::SensorError;

bool CSearchSession::Start(int horizontalGrads, int verticalGrads) {
    try {
        // Reading the limits may throw as well, and then counts as a failed start.
        const auto h = m_search.HorizontalLimits();
        const auto v = m_search.VerticalLimits();
        platform::sensor::SearchWindow window;
        window.horizontal = trimble::SearchAngle(horizontalGrads, h.minimum, h.maximum);
        window.vertical = trimble::SearchAngle(verticalGrads, v.minimum, v.maximum);
        m_search.BeginSearch(window, [this](const platform::sensor::AsyncResult& r) { Finish(r); });
    } catch (...) {
        m_searching = false;
        return false;
    }
    SetTitle("Recherche...");
    return true;
}

bool CSearchSession::Cancel() {
    // The exchange lets one call through: after a completion or an earlier Cancel it finds false
    // and CancelSearch is not called again.
    if (!m_searching.exchange(false)) return false;
    try {
        m_search.CancelSearch();
    } catch (...) {
        return false;
    }
    SetTitle("arrêt recherche...");
    // The completion may have arrived during CancelSearch, and then there is nothing left to wait
    // for.
    return !IsFinished();
}

void CSearchSession::Finish(const platform::sensor::AsyncResult& result) {
    m_searching = false;
    std::string outcome;
    bool beep = false;
    try {
        m_search.EndSearch(result);
    } catch (const SensorError& e) {
        switch (e.Kind()) {
        case ErrorKind::Cancelled:
            // The outcome stays empty, so a cancelled search shows no message.
            break;
        case ErrorKind::NotConnected:
        case ErrorKind::Busy:
        case ErrorKind::TimeOut:
        case ErrorKind::NotSupported:
        case ErrorKind::NoTarget:
        case ErrorKind::NoTargetConfigured:
        case ErrorKind::WrongTargetId:
            outcome = e.what();
            beep = true;
            break;
        default:
            outcome = "Recherche impossible";
            break;
        }
    } catch (...) {
        outcome = "Recherche impossible";
    }
    {
        std::lock_guard lock(m_mutex);
        m_outcome = outcome;
        m_beep = beep;
    }
    // Once finished is set the window may free this session: nothing of it
    // is touched after that.
    const std::function<void()> notify = onChange;
    m_finished.Set();
    if (notify) notify();
}

bool CSearchSession::WaitFinished(int timeoutMs) {
    return m_finished.Wait(std::chrono::milliseconds(timeoutMs));
}

std::string CSearchSession::Title() const {
    std::lock_guard lock(m_mutex);
    return m_title;
}

std::string CSearchSession::Outcome(bool* beep) const {
    std::lock_guard lock(m_mutex);
    if (beep) *beep = m_beep;
    return m_outcome;
}

void CSearchSession::SetTitle(const std::string& title) {
    {
        std::lock_guard lock(m_mutex);
        m_title = title;
    }
    // Called with the mutex released: a callback that reads Title would otherwise lock it twice
    // and hang.
    if (onChange) onChange();
}
