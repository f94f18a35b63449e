// The on-screen keys of the code and observation dialogs, without their
// windows: how a key types into an edit field at its recorded caret and
// selection, how the parameter fields count, and what each key of the
// short code keyboard types.
#pragma once

#include <array>
#include <string>

// An edit field as the keys see it: its text, its selection and its caret.
struct XPenText {
    std::string text;
    int selStart = 0, selEnd = 0;
    int caret = 0;
};

// The key typed into the field: 8 erases before the caret, 12 after it,
// '-' toggles a leading minus, anything else is inserted. A selection is
// removed first. The caret ends after what was typed, with no selection.
void TypePenKey(XPenText& field, char key);

// The count of parameters the six fields give: 6 less the empty fields at
// the end.
int CountParameterFields(const std::array<std::string, 6>& fields);

// What a key of the short code keyboard types, by control id, with the
// shift ("2nd") off or on; empty for a key that types nothing (the delete
// and shift keys and unknown ids). Backspace types "\b".
std::string ShortCodeKeyText(int id, bool shift);

// A key of the short code keyboard on the code field, as the keyboard types
// it: the key's text replaces the selection at the caret ("ST" types the T,
// then the S, each at the caret), backspace and Sup (1315) erase before and
// after the caret. False for a key that types nothing.
bool TypeShortCodeKey(XPenText& field, int id, bool shift);

// The nine operator fields of the observation dialog, in the order D, G, A,
// P, S, L, R, X, Z. What a change of a field's text does: read it (only
// digits and '-'), put back the field's value, move to the next or previous
// field ('.' and '*'), fill the field with its default (its own letter), or
// move to the field of a letter typed.
enum class OperatorTyping { kRead, kRevert, kNext, kPrevious, kFillDefault, kMoveTo };
struct XOperatorTyped {
    OperatorTyping action = OperatorTyping::kRead;
    int field = -1; // the field reached
};
XOperatorTyped TypeOperatorField(int field, const std::string& text);
