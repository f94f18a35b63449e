// The program's beep: a refused key, a refused click, a message-box sound.
//
// Every beep of the dialog kit goes through here so that the sound stays one
// call and tests can tell that a beep happened (the offscreen platform makes
// no sound).
#pragma once

namespace platform {

// Sounds the system's alert (QApplication::beep) and counts it.
void Beep();
// The number of beeps since the process started.
int BeepCount();

} // namespace platform
