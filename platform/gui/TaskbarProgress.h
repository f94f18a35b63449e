// The progress of long operations on the program's button in the desktop's
// dock or task bar.
//
// Docks read it from the launcher-entry signal of the session bus ("Update"
// of com.canonical.Unity.LauncherEntry, with the properties "progress",
// "progress-visible" and "urgent"), sent for the program's desktop entry.
// Without a session bus the wrapper is initialised without a connection and
// every call does nothing. The system-library flag of Init has no
// counterpart here: nothing is started for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QDBusConnection;
class QWidget;

namespace platform {

class TaskbarProgress {
public:
    // What SetState shows; any other value removes the progress.
    enum State { kNoProgress = 0, kIndeterminate = 1, kNormal = 2, kError = 3, kPaused = 4 };

    // The desktop entry the program registers ("kestrane.desktop").
    explicit TaskbarProgress(std::string desktopEntry = "kestrane.desktop");
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // Connects to the session bus once; a later call only answers whether
    // the connection is there.
    bool Init(bool startSystemLibrary);
    void Release();
    bool IsAvailable() const;
    bool IsInitialised() const { return m_bInitialised; }
    bool StartedSystemLibrary() const { return m_bLibraryStarted; }

    // The window is the main window; one program has one dock button.
    void SetState(QWidget* window, int state);
    void SetValue(QWidget* window, std::uint32_t completed, std::uint32_t total);

private:
    void Send(bool withProgress);

    std::string m_strAppUri;
    std::string m_strConnection;
    std::unique_ptr<QDBusConnection> m_pBus;
    bool m_bInitialised = false;
    bool m_bLibraryStarted = false;
    int m_nState = kNoProgress;
    double m_dProgress = 0;
};

} // namespace platform
