#include "ui/XKeyboardText.h"

#include <algorithm>
#include <array>

namespace keyboard {
namespace {

struct Key {
    int id;
    const char* first;
    const char* second;
};

constexpr std::array<Key, 43> kKeys{{
    {2663, "A", "a"}, {2652, "B", "b"}, {2788, "C", "c"},   {2564, "D", "d"}, {2830, "E", "e"},
    {2565, "F", "f"}, {4832, "G", "g"}, {2745, "H", "h"},   {2819, "I", "i"}, {3740, "J", "j"},
    {2986, "K", "k"}, {2972, "L", "l"}, {3743, "M", "m"},   {3744, "N", "n"}, {3745, "O", "o"},
    {3021, "P", "p"}, {2950, "Q", "q"}, {3574, "R", "r"},   {2751, "S", "s"}, {3750, "T", "t"},
    {3751, "U", "u"}, {2747, "V", "v"}, {3753, "W", "w"},   {1401, "X", "x"}, {1402, "Y", "y"},
    {1403, "Z", "z"}, {2109, "0", "="}, {2130, "1", "("},   {2101, "2", ")"}, {2102, "3", "$"},
    {2103, "4", "*"}, {2104, "5", ";"}, {2105, "6", ":"},   {2106, "7", "|"}, {2107, "8", "["},
    {2108, "9", "]"}, {3882, " ", "/"}, {3757, "ST", "\\"}, {1142, ".", ","}, {3754, "-", "-"},
    {4941, "_", "_"}, {4969, "ø", "ø"}, {4970, "?", "?"},
}};

} // namespace

Result Apply(const QString& text, int start, int end, Edit edit, const QString& typed) {
    const int size = static_cast<int>(text.size());
    int s = std::clamp(std::min(start, end), 0, size);
    const int e = std::clamp(std::max(start, end), 0, size);
    Result r{text, s};
    switch (edit) {
    case Edit::kDelete:
        if (s < e)
            r.text.remove(s, e - s);
        else if (s < size)
            r.text.remove(s, 1);
        break;
    case Edit::kBackspace:
        if (s < e) {
            r.text.remove(s, e - s);
        } else if (s >= 1) {
            r.text.remove(s - 1, 1);
            r.caret = s - 1;
        }
        break;
    case Edit::kSign:
        // The selection stays as it is: only the leading minus changes.
        if (text.isEmpty()) break;
        if (text.startsWith(QLatin1Char('-'))) {
            r.text.remove(0, 1);
            r.caret = std::max(0, s - 1);
        } else {
            r.text.prepend(QLatin1Char('-'));
            r.caret = s + 1;
        }
        break;
    case Edit::kType:
        r.text.replace(s, e - s, typed);
        r.caret = s + static_cast<int>(typed.size());
        break;
    }
    return r;
}

QString KeyText(int id, bool secondSet) {
    for (const Key& k : kKeys)
        if (k.id == id) return QString::fromUtf8(secondSet ? k.second : k.first);
    return {};
}

const std::vector<int>& CharacterKeys() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (const Key& k : kKeys)
            out.push_back(k.id);
        return out;
    }();
    return ids;
}

} // namespace keyboard
