#include "app/XOpeningHold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsUserInput(const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool Holds(const QWidget* top, QObject* receiver) {
    if (!top) return false;
    if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget == top || top->isAncestorOf(widget);
    auto* window = qobject_cast<QWindow*>(receiver);
    return window && window == top->windowHandle();
}

// Posted timers run at the end; the window system's events and posted
// events (paints, layouts) run now.
constexpr QEventLoop::ProcessEventsFlags kHeldLoop = QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers;

} // namespace

XOpeningHold::XOpeningHold()
    : m_pModalAtStart(QApplication::activeModalWidget()), m_pPopupAtStart(QApplication::activePopupWidget()) {
    qApp->installEventFilter(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

XOpeningHold::~XOpeningHold() {
    Breathe();
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

void XOpeningHold::PaintNow(QWidget* window) {
    // The window's geometry and its first exposure come through the queue.
    Breathe();
    if (window && window->isVisible()) window->repaint();
}

void XOpeningHold::Breathe() {
    QCoreApplication::processEvents(kHeldLoop);
}

bool XOpeningHold::ForOwnDialog(QObject* receiver) const {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    return (modal != m_pModalAtStart && Holds(modal, receiver)) ||
           (popup != m_pPopupAtStart && Holds(popup, receiver));
}

bool XOpeningHold::eventFilter(QObject* watched, QEvent* event) {
    // A close the window system asks for would take the site away mid-open.
    const bool held = IsUserInput(*event) || (event->type() == QEvent::Close && event->spontaneous());
    if (!held || ForOwnDialog(watched)) return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
}
