/*
 * Reads the choices out of an attribute's definition and applies keypad keys to a text being
 * edited. Parsing first removes the trailing brace group, then cuts the bracketed list into values
 * and labels kept at equal length. The keypad rests on one table, built on first use, that gives
 * the keys' order and typed texts; captions add names for keys whose text would not show. The
 * caller holds the shift state, the text and the selection, and passes them in each time.
 */
#include "document/InsertAttributeEntry.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// The texts are bare pointers, so whatever they point to must live as long as the table. For
// letters, normal is the capital and shifted the small letter.
struct Key {
    int control;
    const char* normal;
    const char* shifted;
};

const std::vector<Key>& Keys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        static const std::array<int, 26> letters = {2663, 2652, 2788, 2564, 2830, 2565, 4832, 2745, 2819,
                                                     3740, 2986, 2972, 3743, 3744, 3745, 3021, 2950, 3574,
                                                     2751, 3750, 3751, 2747, 3753, 1401, 1402, 1403};
        // Static because the keys keep c_str() pointers into these strings: as locals they would
        // be gone when the lambda returns. They must not be changed after this loop.
        static std::array<std::string, 26> upper, lower;
        for (int i = 0; i < 26; ++i) {
            upper[i] = std::string(1, static_cast<char>('A' + i));
            lower[i] = std::string(1, static_cast<char>('a' + i));
            k.push_back({letters[i], upper[i].c_str(), lower[i].c_str()});
        }
        const Key others[] = {{2109, "0", "="}, {2130, "1", "("}, {2101, "2", ")"}, {2102, "3", "$"},
                              {2103, "4", "*"}, {2104, "5", ";"}, {2105, "6", ":"}, {2106, "7", "|"},
                              {2107, "8", "["}, {2108, "9", "]"}, {1142, ".", ","}, {3882, " ", "/"},
                              {kKeyST, "ST", "\\"}, {kKeyBackspace, "", ""}, {kKeyDelete, "", ""},
                              {kKeyFocus, "", ""}, {kKeyShift, "", ""}};
        k.insert(k.end(), std::begin(others), std::end(others));
        return k;
    }();
    return keys;
}

const Key* FindKey(int control) {
    for (const Key& key : Keys())
        if (key.control == control) return &key;
    return nullptr;
}

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

std::string StripBraceGroup(const std::string& definition) {
    // Only a group at the very end counts: "[a|b]{x}" becomes "[a|b]", while a space after the
    // closing brace leaves the text whole.
    if (!definition.empty() && definition.back() == '}') {
        const std::size_t brace = definition.rfind('{');
        if (brace != std::string::npos) return definition.substr(0, brace);
    }
    return definition;
}

bool IsComputedDefinition(const std::string& definition) {
    return !definition.empty() && (definition[0] == '=' || definition[0] == '?' || definition[0] == '#');
}

// For example "[1!Oui|2!Non|*]" gives values 1 and 2, labels Oui and Non, and free entry. A text
// not starting with a bracket returns with isList false, and a missing closing bracket is
// accepted.
AttributeChoices ParseAttributeChoices(const std::string& definition) {
    AttributeChoices choices;
    const std::string d = Trimmed(StripBraceGroup(definition));
    if (d.empty() || d[0] != '[') return choices;
    choices.isList = true;
    std::string body = d.substr(1);
    if (!body.empty() && body.back() == ']') body.pop_back();
    std::size_t start = 0;
    // The equality lets an empty last item through: "[a|]" gives "a" and an empty choice, and "[]"
    // gives one empty choice.
    while (start <= body.size()) {
        const std::size_t bar = body.find('|', start);
        const std::string item = body.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (item == "*") {
            choices.freeEntry = true;
        } else if (item == "\\*") {
            choices.values.push_back("*");
            choices.labels.push_back("*");
        } else {
            // The last "!" not escaped and not first splits value and label.
            std::size_t bang = std::string::npos;
            // Runs backwards and stops at index 1, so item[i - 1] always exists and a leading "!"
            // stays part of the value. "a!b!c" gives value "a!b" and label "c".
            for (std::size_t i = item.size(); i-- > 1;)
                if (item[i] == '!' && item[i - 1] != '\\') {
                    bang = i;
                    break;
                }
            if (bang != std::string::npos) {
                choices.values.push_back(item.substr(0, bang));
                choices.labels.push_back(item.substr(bang + 1));
            } else {
                choices.values.push_back(item);
                choices.labels.push_back(item);
            }
        }
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return choices;
}

std::string KeypadText(int control, bool shifted) {
    const Key* key = FindKey(control);
    return key ? (shifted ? key->shifted : key->normal) : std::string();
}

std::string KeypadCaption(int control, bool shifted) {
    switch (control) {
    case kKeyBackspace:
        return "<-";
    case kKeyDelete:
        return "Sup";
    case kKeyFocus:
        return "+/-";
    case kKeyShift:
        return "2nd";
    case 3882:
        return shifted ? "/" : "Espace";
    default:
        return KeypadText(control, shifted);
    }
}

const std::vector<int>& KeypadControls() {
    static const std::vector<int> controls = [] {
        std::vector<int> c;
        for (const Key& key : Keys()) c.push_back(key.control);
        return c;
    }();
    return controls;
}

void TypeKeypadKey(int control, bool shifted, std::string& text, int& start, int& end) {
    const int size = static_cast<int>(text.size());
    // The start is clamped first because it is the lower bound for the end. With 5 bytes of text,
    // 7 and 2 become 5 and 5, an empty selection.
    start = std::clamp(start, 0, size);
    end = std::clamp(end, start, size);
    if (control == kKeyBackspace || control == kKeyDelete) {
        // A bare caret is widened by one byte on the side the key erases. At the edge of the text
        // it stays empty and nothing is erased.
        if (start == end) {
            if (control == kKeyBackspace && start > 0) --start;
            if (control == kKeyDelete && end < size) ++end;
        }
        text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        end = start;
        return;
    }
    const std::string typed = KeypadText(control, shifted);
    // Keys without text, and unknown ones, leave the selection as it is instead of replacing it
    // with nothing.
    if (typed.empty()) return;
    // Typing "ST" over [1, 3) of "ABCD" gives "ASTD" with the caret at 3.
    text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), typed);
    start = end = start + static_cast<int>(typed.size());
}
