/*
 * Keeps two tables of colour texts in one static store, filled together from the string table. The
 * lookups go through a check that loads them on first use, while the loader writes to the store
 * directly and so can run again at any time. A reload replaces the texts in place, so references
 * handed out earlier show the new ones.
 */
#include "settings/XColourNames.h"

#include "settings/Texts.h"

#include <array>

const std::uint32_t kStandardColours[kColourNameCount] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

namespace {

struct Tables {
    std::array<std::string, kColourNameCount> names;
    std::array<std::string, kFormatColourCount> words;
    bool loaded = false;
};

Tables& Storage() {
    static Tables tables;
    return tables;
}

const Tables& Loaded() {
    if (!Storage().loaded) LoadColourNames();
    return Storage();
}

constexpr std::uint32_t kFirstNameId = 54477;
// Indexed by code - 1. The ids are not consecutive, so they are listed: code 2 takes 54486, the
// same text as colour name 9.
constexpr std::uint32_t kWordIds[kFormatColourCount] = {54477, 54486, 54487, 54489,
                                                        54488, 54498, 54491, 54492};

} // namespace

bool LoadColourNames() {
    Tables& t = Storage();
    for (int i = 0; i < kColourNameCount; ++i)
        XLoadStringMessage(kFirstNameId + static_cast<std::uint32_t>(i), t.names[static_cast<size_t>(i)]);
    for (unsigned i = 0; i < kFormatColourCount; ++i)
        XLoadStringMessage(kWordIds[i], t.words[i]);
    t.loaded = true;
    return true;
}

const std::string& GetColourName(int index) {
    static const std::string none;
    return index >= 0 && index < kColourNameCount ? Loaded().names[static_cast<size_t>(index)] : none;
}

const std::string& FormatColourWord(unsigned code) {
    static const std::string none;
    return code >= 1 && code <= kFormatColourCount ? Loaded().words[code - 1] : none;
}
