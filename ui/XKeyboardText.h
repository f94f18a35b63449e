// What a key of the on-screen keyboards does to the text of their edit,
// worked out on the text and its selection alone: the characters a key
// types in the first and the second set, and the edit that a typed text,
// Backspace, Delete or the sign key makes. The keyboard dialogs write the
// result back into their edit.
#pragma once

#include <QString>

#include <vector>

namespace keyboard {

enum class Edit { kType, kBackspace, kDelete, kSign };

struct Result {
    QString text;
    int caret = 0; // where the caret goes, with nothing selected
};

// The selection runs from start to end (in characters, either order; equal
// for the caret alone). kType replaces the selection by typed.
Result Apply(const QString& text, int start, int end, Edit edit, const QString& typed = {});

// The editing keys, the same in both sets.
inline constexpr int kSignKey = 2111, kBackspaceKey = 2156, kDeleteKey = 1315, kSecondSetKey = 4874;

// What a character key types in the set (ST types two letters); empty for
// an id that is no character key.
QString KeyText(int id, bool secondSet);
// Every character key: the letters A to Z, then the digits and the symbols.
const std::vector<int>& CharacterKeys();

} // namespace keyboard
