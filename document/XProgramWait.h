// The wait for another program that works for the document (Poppler
// drawing a PDF page): past a moment, the application's progress with its
// Cancel is shown until destruction; the windows keep answering meanwhile,
// and Cancel ends the program.
#pragma once

#include "platform/system/WatchedProgram.h"

#include <chrono>
#include <string>

class XProgramWait {
public:
    explicit XProgramWait(std::string caption);
    ~XProgramWait();
    XProgramWait(const XProgramWait&) = delete;
    XProgramWait& operator=(const XProgramWait&) = delete;

    // For RunWatchedProgram and its users: events handled, the seconds
    // waited shown, false once the user has cancelled.
    platform::KeepWaiting Callback();
    bool Cancelled() const { return m_bCancelled; }

private:
    bool KeepWaiting();

    std::string m_strCaption;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    long m_nShownSeconds = -1;
    bool m_bShown = false;
    bool m_bCancelled = false;
};
