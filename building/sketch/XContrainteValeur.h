// What the constraint value dialog decides, without its window: the value it
// shows, the keypad's typing into the value field, and the check of OK.
#pragma once

#include <string>

class XContrainte;

namespace sketch {

// The value as the dialog shows it: an angle in the user's unit (grads, or
// degrees), any other in drawing units; "%.3lf", empty for 0.
std::string ShownValue(const XContrainte& constraint, bool degrees);

// One keypad key ('0'..'9', '.', '-' for "+/-", '\b' for "<-", 0x7F for "Sup") typed into
// the text at the caret, a selection [selStart, selEnd) removed first; the
// caret follows.
std::string TypeKey(const std::string& text, int selStart, int selEnd, int& caret, char key);

// OK: the weight must be positive and the value (the number the text starts
// with) positive, or 0 for links, alignments, parallels and dimensions;
// otherwise an information box and false, the constraint unchanged.
bool AcceptValue(XContrainte& constraint, const std::string& text, double weight, bool degrees);

} // namespace sketch
