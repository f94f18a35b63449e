#include "instruments/InterfaceCall.h"

#include "platform/system/Event.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct PendingCall {
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    bool abandoned = false;
    std::function<void()> work;
};

} // namespace

bool RunOnInterfaceThread(const std::function<void()>& work, platform::Event* stop) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        work();
        return true;
    }
    auto call = std::make_shared<PendingCall>();
    call->work = work;
    QMetaObject::invokeMethod(
        app,
        [call] {
            std::unique_lock lock(call->mutex);
            if (call->abandoned) return;
            // The work runs under the lock: the caller cannot give up halfway.
            call->work();
            call->ran = true;
            call->done.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(call->mutex);
    for (;;) {
        if (call->done.wait_for(lock, std::chrono::milliseconds(50), [&] { return call->ran; })) return true;
        if (stop && stop->IsSet()) {
            call->abandoned = true;
            return false;
        }
    }
}
