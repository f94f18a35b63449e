// What the attribute entry of a block reference reads of an attribute's
// definition, and what its keypad types: windowless, for the dialog.
#pragma once

#include <string>
#include <vector>

// The definition without a trailing group in braces.
std::string StripBraceGroup(const std::string& definition);
// A definition beginning with "=", "?" or "#" is not entered by the user.
bool IsComputedDefinition(const std::string& definition);

// The choices of a "[a|b!label|*]" definition: the stored values and the
// labels shown, index for index; free entry allowed with "*".
struct AttributeChoices {
    bool isList = false;
    bool freeEntry = false;
    std::vector<std::string> values, labels;
};
AttributeChoices ParseAttributeChoices(const std::string& definition);

// The keypad: the text a key types, normal or shifted ("" for a key that
// types no character: erasing keys, "+/-", "2nd").
std::string KeypadText(int control, bool shifted);
// The key's caption for the shift state.
std::string KeypadCaption(int control, bool shifted);
// Every key of the keypad, the letters first.
const std::vector<int>& KeypadControls();
// Types the key's text over the selection [start, end) of the text (bytes)
// and leaves the caret after it; the erasing keys erase before (2156) or
// after (1315) the caret, or the selection.
void TypeKeypadKey(int control, bool shifted, std::string& text, int& start, int& end);

constexpr int kKeyShift = 4874, kKeyBackspace = 2156, kKeyDelete = 1315, kKeyFocus = 2111, kKeyST = 3757;
