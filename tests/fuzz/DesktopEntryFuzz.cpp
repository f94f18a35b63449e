// Another program's desktop entry or mimeapps.list from any bytes: read as
// both, the entry's Exec line split and filled with two targets; the program
// word never comes from a target.
#include "platform/system/Associations.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::MimeAppsList list = platform::ParseMimeAppsList(text);
    for (const auto& [type, ids] : list.defaults)
        for (const std::string& id : ids)
            if (id.empty()) __builtin_trap();
    const auto entry = platform::ParseDesktopEntry(text);
    if (!entry) return 0;
    const std::string target = "\x01 cible";
    const auto words = platform::ExpandExecLine(*entry, {target, "-x"}, true);
    if (!words) return 0;
    if (words->empty()) __builtin_trap();
    // The input itself may hold the target's text; only a target put into
    // the program word is a fault.
    const auto has = [&](const std::string& s) { return s.find(target) != std::string::npos; };
    const auto split = platform::SplitExecLine(entry->exec);
    if (has(words->front()) && !(split && has(split->front())) && !has(entry->name) && !has(entry->icon))
        __builtin_trap();
    return 0;
}
