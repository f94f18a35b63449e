/*
 * Checks the names of codes by plain character scans; CheckCodeDialogName trims the caller's
 * string in place and then applies IsPlainFileName.
 */
#include "codification/CodeNames.h"

#include <algorithm>

bool IsValidCodeName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // Through a signed char, a byte above 0x7F would be negative and pass for a control
        // character.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F;
    });
}

unsigned CheckCodeDialogName(std::string& name) {
    // A name of blanks alone ends empty here and gets 53368, not 53256.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // The separators and comment marks of a code text would cut the name.
    if (name.find_first_of("\" =&/W") != std::string::npos) return 53256;
    if (!IsPlainFileName(name)) return 53368;
    return 0;
}
