// The question with which long loops let the user stop them: Escape, then
// "Voulez vous arrêter le traitement?".
//
// Escape is seen through the program's own event loop, so a key pressed in
// another program never interrupts a batch; a press between two calls counts
// as held, so a quick tap is not lost while the loop is busy, but a press the
// program answered while it waited for the user (closing a dialog) does not.
#pragma once

#include <functional>

// Lets pending events through; when Escape is held (or was pressed since the
// last call) asks text 54565 with Yes and No. True on Yes.
bool CheckUserAbort();

// The Cancel of the progress dialog the application shows for a long
// operation: once it says so, CheckUserAbort answers Yes at once, without
// asking. Null for none.
void SetUserAbortProbe(std::function<bool()> probe);
