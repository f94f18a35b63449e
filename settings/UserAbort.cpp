#include "settings/UserAbort.h"

#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

namespace {

// Follows Escape in every window of the program.
class EscapeWatch : public QObject {
public:
    bool down = false;
    bool pressed = false;

    // Once the program waits for the user again, the loop that watched is
    // over: the Escape that then closes a dialog must not stop the next one.
    void Forget() {
        down = false;
        pressed = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat()) {
                down = event->type() == QEvent::KeyPress;
                pressed = pressed || down;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

EscapeWatch* Watch() {
    auto* app = QCoreApplication::instance();
    // Keys reach the user-interface thread only.
    if (!app || QThread::currentThread() != app->thread()) return nullptr;
    static QPointer<EscapeWatch> watch;
    if (!watch) {
        watch = new EscapeWatch;
        watch->setParent(app); // goes with the application object
        app->installEventFilter(watch);
        if (auto* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, watch,
                             [w = watch.data()] { w->Forget(); });
    }
    return watch;
}

std::function<bool()>& Probe() {
    static std::function<bool()> probe;
    return probe;
}

} // namespace

void SetUserAbortProbe(std::function<bool()> probe) {
    Probe() = std::move(probe);
}

bool CheckUserAbort() {
    EscapeWatch* watch = Watch();
    if (!watch) return false;
    QCoreApplication::processEvents();
    if (Probe() && Probe()()) return true;
    const bool escape = watch->down || watch->pressed;
    watch->pressed = false;
    if (!escape) return false;
    watch->down = false; // the box takes the key's release
    return XShowMessage(kMbYesNo | kMbIconQuestion, GetString(54565)) == kIdYes;
}
