// One prism search, shared by the link thread's "Recherche" window and the
// back-end's completion: the window may ask it to stop, and closes only
// once the completion came, so no completion reaches a closed window.
#pragma once

#include "platform/sensor/Sensor.h"
#include "platform/system/Event.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

class CSearchSession {
public:
    explicit CSearchSession(platform::sensor::Search& search) : m_search(search) {}
    // Starts the search over a window of whole grads; false (the window
    // shows "Impossible d'initialiser la recherche" and closes) when it
    // could not start.
    bool Start(int horizontalGrads, int verticalGrads);
    // Cancel (and OK): while searching asks the search to stop and keeps
    // the window until the completion; false when the window closes now.
    bool Cancel();
    // The completion's side.
    void Finish(const platform::sensor::AsyncResult& result);
    bool IsSearching() const { return m_searching; }
    bool IsFinished() const { return m_finished.IsSet(); }
    bool WaitFinished(int timeoutMs);
    std::string Title() const;
    // What the message bar shows once the search ended, with a warning beep
    // when beep is set; empty for a search that found or was cancelled.
    std::string Outcome(bool* beep = nullptr) const;
    // Called from any thread when the title or the outcome changed.
    std::function<void()> onChange;

private:
    void SetTitle(const std::string& title);
    platform::sensor::Search& m_search;
    std::atomic<bool> m_searching{true};
    platform::Event m_finished{true, false};
    mutable std::mutex m_mutex;
    std::string m_title;
    std::string m_outcome;
    bool m_beep = false;
};
