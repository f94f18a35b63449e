#include "frame/KeyboardLocks.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// A connection of our own to the display Qt shows on, opened once and kept
// for the process: the indicators are read every few tenths of a second.
Display* LocksDisplay() {
    static Display* display = [] {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return static_cast<Display*>(nullptr);
        return XOpenDisplay(nullptr);
    }();
    return display;
}

bool LightOn(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    if (atom == None) return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr)) return false;
    return on != False;
}

} // namespace

XKeyboardLocks ReadKeyboardLocks() {
    XKeyboardLocks locks;
    Display* display = LocksDisplay();
    if (!display) return locks;
    locks.caps = LightOn(display, "Caps Lock");
    locks.num = LightOn(display, "Num Lock");
    locks.scroll = LightOn(display, "Scroll Lock");
    return locks;
}

QString CapsLockText(const XKeyboardLocks& locks) {
    return locks.caps ? QStringLiteral("MAJ") : QString();
}

QString NumLockText(const XKeyboardLocks& locks) {
    return locks.num ? QStringLiteral("NUM") : QString();
}

QString ScrollLockText(const XKeyboardLocks& locks) {
    return locks.scroll ? QString::fromUtf8("DÉFIL") : QString();
}
