/*
 * Keeps the states and ticks of commands current without polling. An event filter refreshes the
 * frame just before a menu or ribbon category shows, and the event dispatcher's idle signal
 * refreshes it at spaced intervals. Separately, the tick functions walk a ribbon or menu, ask the
 * view for each command's check state and apply it to the buttons and entries.
 */
#include "frame/CommandUpdateTriggers.h"

#include "frame/CMainFrame.h"
#include "platform/gui/Ribbon.h"
#include "settings/XCommandRegistry.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>

#include <cstdint>

namespace {

// Marks a button or an entry made checkable for the view's tick alone.
constexpr const char* kViewTick = "kstViewTick";

// A negative check means the view has no say: only a target marked with kViewTick is unticked and
// made plain again, while one that was checkable by itself keeps its state. 0 unticks, any other
// value ticks.
template <class T> void ApplyTick(T* target, int check) {
    if (!target) return;
    // setChecked would emit toggled, and slots connected to it would run as if the user had
    // clicked.
    const QSignalBlocker quiet(target);
    if (check < 0) {
        if (target->property(kViewTick).toBool()) {
            target->setChecked(false);
            target->setCheckable(false);
            target->setProperty(kViewTick, false);
        }
        return;
    }
    if (!target->isCheckable()) {
        target->setCheckable(true);
        target->setProperty(kViewTick, true);
    }
    target->setChecked(check != 0);
}

// Without a view the answer is -1 for every id, so a pass with a null view takes back the ticks
// lent earlier.
int CheckOf(const XCommandScopes* view, std::uint32_t id) {
    return view && id != 0 ? view->CommandCheck(id) : -1;
}

void TickButton(platform::RibbonButton* button, const XCommandScopes* view) {
    ApplyTick(button, CheckOf(view, button->CommandId()));
    // Entries are paired with sub-items by position, so separators must be left out: entry,
    // separator, entry pairs with items 0 and 1. An entry that opens a menu gets no tick itself;
    // the recursion handles its items.
    std::vector<QAction*> entries;
    if (QMenu* menu = button->SubMenu())
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) entries.push_back(a);
    const std::vector<platform::RibbonButton*> items = button->SubItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        TickButton(items[i], view);
        if (i < entries.size() && !entries[i]->menu())
            ApplyTick(entries[i], CheckOf(view, items[i]->CommandId()));
    }
}

// Idle and show triggers of one frame.
class Triggers : public QObject {
public:
    explicit Triggers(CMainFrame& frame) : QObject(&frame), m_frame(frame) {
        m_trailing.setSingleShot(true);
        connect(&m_trailing, &QTimer::timeout, this, [this] { OnIdle(); });
        m_since.start();
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { OnIdle(); });
        qApp->installEventFilter(this);
    }
    ~Triggers() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The frame's menus cannot open under a modal window: a menu shown
        // then is the modal window's own.
        if (event->type() == QEvent::Show && !QApplication::activeModalWidget() &&
            (qobject_cast<QMenu*>(watched) || dynamic_cast<platform::RibbonCategory*>(watched)))
            Update();
        // The event is only observed and goes on to its target.
        return false;
    }

private:
    static constexpr int kIdleSpacingMs = 200;

    void OnIdle() {
        // A modal loop (a dialog, a progress box) may hold the document
        // half-changed: the states wait for the program's own loop.
        if (m_busy || QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget()) return;
        // An idle moment 50 ms after the last update starts the timer for the remaining 150 ms, so
        // the last change is still shown if no further event comes. Should the timer fire a little
        // early, OnIdle starts it again for the rest. Show events call Update directly and skip
        // this spacing.
        const qint64 elapsed = m_since.elapsed();
        if (elapsed >= kIdleSpacingMs)
            Update();
        else if (!m_trailing.isActive())
            m_trailing.start(static_cast<int>(kIdleSpacingMs - elapsed));
    }
    void Update() {
        // The update may show or hide widgets itself.
        if (m_busy) return;
        m_busy = true;
        m_frame.UpdateCommandStates();
        m_busy = false;
        // Counted from the end of the update, so a slow one is still followed by the full pause.
        m_since.restart();
    }

    CMainFrame& m_frame;
    QTimer m_trailing;
    QElapsedTimer m_since;
    bool m_busy = false;
};

} // namespace

void TickViewCommands(platform::Ribbon& ribbon, const XCommandScopes* view) {
    for (int i = 0; i < ribbon.CategoryCount(); ++i)
        for (platform::RibbonPanel* panel : ribbon.Category(i)->Panels())
            for (platform::RibbonButton* b : panel->Buttons())
                TickButton(b, view);
    for (platform::RibbonButton* b : ribbon.QuickAccess())
        TickButton(b, view);
    for (platform::RibbonButton* b : ribbon.TabElements())
        TickButton(b, view);
    if (QMenu* menu = ribbon.ApplicationMenu()) TickViewCommands(*menu, view);
}

// The command id is read from the action's object name as a decimal number; an action whose name
// is empty or not a number is left as it is.
void TickViewCommands(QMenu& menu, const XCommandScopes* view) {
    for (QAction* a : menu.actions()) {
        if (a->isSeparator()) continue;
        if (QMenu* sub = a->menu()) {
            TickViewCommands(*sub, view);
            continue;
        }
        bool numeric = false;
        const std::uint32_t id = a->objectName().toUInt(&numeric);
        if (numeric) ApplyTick(a, CheckOf(view, id));
    }
}

// The frame owns the object as its QObject parent. Call it once per frame, on the interface
// thread, whose dispatcher the constructor connects to; a second call would add a second set of
// triggers.
void InstallCommandUpdateTriggers(CMainFrame& frame) {
    new Triggers(frame);
}
