#include "document/XProgramWait.h"

#include "document/XAppServices.h"

#include <QCoreApplication>
#include <QThread>

XProgramWait::XProgramWait(std::string caption) : m_strCaption(std::move(caption)) {}

XProgramWait::~XProgramWait() {
    if (XAppServices* app = GetAppServices(); app && m_bShown) app->EndProgress();
}

platform::KeepWaiting XProgramWait::Callback() {
    return [this](pid_t) { return KeepWaiting(); };
}

bool XProgramWait::KeepWaiting() {
    // Only the thread of the windows has events of theirs to handle. Until
    // the progress shows (and disables the window under it) no click or key
    // reaches the windows: nothing may start while the document waits.
    if (QCoreApplication* qt = QCoreApplication::instance(); qt && QThread::currentThread() == qt->thread())
        QCoreApplication::processEvents(m_bShown ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents,
                                        15);
    XAppServices* app = GetAppServices();
    if (!app) return true;
    const auto waited = std::chrono::steady_clock::now() - m_start;
    // A program done in a moment shows nothing: no progress flashes by.
    if (!m_bShown) {
        if (waited < std::chrono::milliseconds(300)) return true;
        app->BeginCancellableProgress(m_strCaption);
        m_bShown = true;
    }
    const long seconds = static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(waited).count());
    if (seconds != m_nShownSeconds) {
        m_nShownSeconds = seconds;
        // The program says nothing of its progress: the time waited shows
        // that it goes on.
        app->StepProgress(0, m_strCaption + " (" + std::to_string(seconds) + " s)");
    }
    if (app->IsProgressCancelled()) m_bCancelled = true;
    return !m_bCancelled;
}
