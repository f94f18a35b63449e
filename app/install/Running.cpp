/*
 * Looks the application up afresh at each call, keeping no pointer, and brings work to the
 * interface thread.
 */
#include "app/install/Running.h"

#include "app/CKestApp.h"
#include "app/XAppRuntime.h"

#include <QCoreApplication>
#include <QThread>

namespace install {

CKestDoc* RunningDocument() {
    CKestApp* app = GetKestApp();
    return app ? app->GetCurrentDocument() : nullptr;
}

CMainFrame* RunningFrame() {
    CKestApp* app = GetKestApp();
    return app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr;
}

void OnUiThread(std::function<void()> work) {
    QCoreApplication* qt = QCoreApplication::instance();
    // Without a Qt application there is no event loop to queue on, so the work runs right here.
    if (!qt || QThread::currentThread() == qt->thread())
        work();
    else
        QMetaObject::invokeMethod(qt, std::move(work), Qt::QueuedConnection);
}

} // namespace install
