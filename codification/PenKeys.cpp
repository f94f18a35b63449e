/*
 * Applies the on-screen keys to the text, caret and selection of a field held in memory.
 * TypeShortCodeKey asks ShortCodeKeyText what a control id types, inserts that text itself and
 * hands the two erasing keys to TypePenKey. Both typing functions clamp the caret to the text
 * before using it and leave the selection empty at the caret. TypeOperatorField changes no text:
 * it returns the action and the field concerned, for the caller to carry out.
 */
#include "codification/PenKeys.h"

#include <algorithm>
#include <cctype>

void TypePenKey(XPenText& field, char key) {
    std::string& t = field.text;
    int caret = field.caret;
    const int start = field.selStart, end = field.selEnd;
    // A selection counts here only when selStart lies below selEnd and inside the text. A caret
    // behind it moves back by the length removed, one inside it goes to its start: in "ABCDEF"
    // with 1 to 3 selected, a caret at 5 ends at 3.
    if (start >= 0 && end > start && start < static_cast<int>(t.size())) {
        const int stop = std::min(end, static_cast<int>(t.size()));
        t.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(stop - start));
        if (caret > stop)
            caret -= stop - start;
        else if (caret > start)
            caret = start;
    }
    caret = std::clamp(caret, 0, static_cast<int>(t.size()));
    switch (key) {
    case 12:
        if (caret < static_cast<int>(t.size())) t.erase(static_cast<std::size_t>(caret), 1);
        break;
    case 8:
        if (caret > 0) t.erase(static_cast<std::size_t>(--caret), 1);
        break;
    case '-':
        // A minus typed into an empty field does nothing. Otherwise the sign goes to the front
        // wherever the caret is, and the caret shifts by one to stay beside the same character:
        // "12" with the caret at 1 becomes "-12" with the caret at 2.
        if (t.empty()) break;
        if (t[0] == '-') {
            t.erase(0, 1);
            caret = std::max(0, caret - 1);
        } else {
            t.insert(0, 1, '-');
            ++caret;
        }
        break;
    default:
        t.insert(static_cast<std::size_t>(caret), 1, key);
        ++caret;
        break;
    }
    field.caret = field.selStart = field.selEnd = caret;
}

int CountParameterFields(const std::array<std::string, 6>& fields) {
    // An empty field before a filled one still counts: "5", "", "7" and three empty fields give 3.
    int count = 6;
    while (count > 0 && fields[static_cast<std::size_t>(count - 1)].empty())
        --count;
    return count;
}

// The position of an id in a table is its offset from 'A', 'a' or '0', so the order of the tables
// must be kept: 2788, third in kLetters, types C, or c with the shift.
std::string ShortCodeKeyText(int id, bool shift) {
    // The letter keys A to Z, then the digit keys 0 to 9.
    static constexpr int kLetters[26] = {2663, 2652, 2788, 2564, 2830, 2565, 4832, 2745, 2819,
                                         3740, 2986, 2972, 3743, 3744, 3745, 3021, 2950, 3574,
                                         2751, 3750, 3751, 2747, 3753, 1401, 1402, 1403};
    static constexpr int kDigits[10] = {2109, 2130, 2101, 2102, 2103, 2104, 2105, 2106, 2107, 2108};
    static constexpr char kShifted[10] = {'=', '(', ')', '$', '*', ';', ':', '|', '[', ']'};
    for (int i = 0; i < 26; ++i)
        if (kLetters[i] == id) return std::string(1, static_cast<char>((shift ? 'a' : 'A') + i));
    for (int i = 0; i < 10; ++i)
        if (kDigits[i] == id) return std::string(1, shift ? kShifted[i] : static_cast<char>('0' + i));
    switch (id) {
    case 3882:
        return shift ? "/" : " ";
    case 3757:
        return shift ? "\\" : "ST";
    case 1142:
        return shift ? "," : ".";
    case 4920:
        return shift ? "_" : "\"";
    case 2111:
        return shift ? "+" : "-";
    case 2156:
        // A marker rather than text to insert: TypeShortCodeKey turns it into the erasing key 8.
        return "\b";
    default:
        return {};
    }
}

bool TypeShortCodeKey(XPenText& field, int id, bool shift) {
    // Tested before the lookup, because ShortCodeKeyText gives no text for this id and the key
    // would be refused.
    if (id == 1315) {
        TypePenKey(field, 12);
        return true;
    }
    const std::string text = ShortCodeKeyText(id, shift);
    if (text.empty()) return false;
    if (text == "\b") {
        TypePenKey(field, 8);
        return true;
    }
    std::string& t = field.text;
    int caret = std::clamp(field.caret, 0, static_cast<int>(t.size()));
    // The bounds are put in order first, so a selection made backwards is replaced as well.
    const int start = std::clamp(std::min(field.selStart, field.selEnd), 0, static_cast<int>(t.size()));
    const int end = std::clamp(std::max(field.selStart, field.selEnd), 0, static_cast<int>(t.size()));
    if (end > start) {
        t.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        caret = start;
    }
    // Typed last character first, each at the same caret.
    for (auto it = text.rbegin(); it != text.rend(); ++it)
        t.insert(static_cast<std::size_t>(caret), 1, *it);
    // The caret advances by one whatever the length of the text: "ST" typed at 0 into "12" gives
    // "ST12" with the caret at 1.
    caret += 1;
    field.caret = field.selStart = field.selEnd = caret;
    return true;
}

// The tests run in a fixed order: '.', then '*', then the letters, then the digits. "12."
// therefore moves on instead of being read. A field outside 0 to 8 is returned unchanged with
// kRead.
XOperatorTyped TypeOperatorField(int field, const std::string& text) {
    // The ring D G A P S L R X Z, after Z comes G and before D comes S.
    static constexpr int kNext[9] = {1, 2, 3, 4, 5, 6, 7, 8, 1};
    static constexpr int kPrevious[9] = {4, 0, 1, 2, 3, 4, 5, 6, 7};
    static constexpr char kLetters[9] = {'d', 'g', 'a', 'p', 's', 'l', 'r', 'x', 'z'};
    XOperatorTyped r;
    r.field = field;
    if (field < 0 || field > 8) return r;
    if (text.find('.') != std::string::npos) return {OperatorTyping::kNext, kNext[field]};
    if (text.find('*') != std::string::npos) return {OperatorTyping::kPrevious, kPrevious[field]};
    // Letters are looked for in field order, not in the order typed: "xa" moves to A, field 2,
    // even when X is the current field.
    for (int f = 0; f < 9; ++f) {
        const char letter = kLetters[f];
        const bool typed = text.find(letter) != std::string::npos ||
                           text.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))) !=
                               std::string::npos;
        if (!typed) continue;
        if (f != field) return {OperatorTyping::kMoveTo, f};
        // X and Z have no default: the focus only stays.
        return {f >= 7 ? OperatorTyping::kRevert : OperatorTyping::kFillDefault, field};
    }
    // An empty text passes this test too and is read.
    const bool number =
        std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
    return {number ? OperatorTyping::kRead : OperatorTyping::kRevert, field};
}
