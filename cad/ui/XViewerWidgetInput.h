// The window events as the DWG and DGN views take them: the device point,
// the button and modifier flags of the window messages, and the character
// a key types into the console.
#pragma once

#include "entities/XDeviceContext.h"

#include <Qt>

class QKeyEvent;
class QPointF;

XDevicePoint DevicePointOf(const QPointF& p);
// The flags both views read (CDwgViewer::kLButton and its kin).
unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// Escape 27, Backspace 8, Enter 13, Tab, else the printable character
// typed; 0 for a key that types none.
unsigned ConsoleCharOf(const QKeyEvent& event);
