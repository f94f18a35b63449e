// Another program's desktop entry or mimeapps.list from any bytes: read as
// both, the entry's Exec line split and filled with two targets; the program
// word never comes from a target.
#include "platform/system/Associations.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::MimeAppsList list = platform::ParseMimeAppsList(text);
    for (const auto& [type, ids] : list.defaults)
        for (const std::string& id : ids)
            if (id.empty()) __builtin_trap();
    const auto entry = platform::ParseDesktopEntry(text);
    if (!entry) return 0;
    // The program word is the same whatever the targets: were a target to
    // reach it, the program started would be the caller's text. Comparing
    // two expansions, rather than looking for a target's text, also holds
    // when the input spells that text itself, joined across a removed code.
    const auto words = platform::ExpandExecLine(*entry, {"\x01 cible", "-x"}, true);
    if (!words) return 0;
    if (words->empty()) __builtin_trap();
    const auto other = platform::ExpandExecLine(*entry, {"autre", "-y"}, true);
    if (!other || other->empty() || other->front() != words->front()) __builtin_trap();
    return 0;
}
