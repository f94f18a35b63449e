// The lock keys' lights of the keyboard, for the status bar's indicators:
// read from the X server's keyboard extension when the program shows on an X
// display, all off anywhere else (off screen, another platform).
#pragma once

#include <QString>

struct XKeyboardLocks {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The lights as the server has them now.
XKeyboardLocks ReadKeyboardLocks();

// The indicators' texts: the key's name when its light is on, nothing when off.
QString CapsLockText(const XKeyboardLocks& locks);
QString NumLockText(const XKeyboardLocks& locks);
QString ScrollLockText(const XKeyboardLocks& locks);
