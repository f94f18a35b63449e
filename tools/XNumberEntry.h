// The text of the numeric keypad: what each key does to it at the caret,
// and the number it holds. The keypad's window (tools/ui) shows the text.
#pragma once

#include <optional>
#include <string>

namespace number_entry {

constexpr char kBackspace = 8;
constexpr char kDelete = 12;

// A key typed at the caret, the selection (start to end) replaced first:
// Delete removes the character after the caret, Backspace the one before
// it, '-' adds or removes a leading minus (nothing on an empty text), any
// other key is inserted.
void TypeKey(std::string& text, int& caret, int selStart, int selEnd, char key);

// The number of the text: a whole number for an integer, else a decimal
// one with "." (an optional sign, digits, at most one point). None for any
// other text, an empty one included.
std::optional<double> Parse(const std::string& text, bool integer);

} // namespace number_entry
