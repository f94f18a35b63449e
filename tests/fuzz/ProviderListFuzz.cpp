// The provider lists "GSM.cfg" and "Caster.cfg": any bytes cut into entries
// whose texts come from one line each, a line within its bound.
#include "instruments/ProviderList.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<XProviderEntry> entries = ParseProviderList(bytes);
    if (entries.size() > size / 3 + 1) __builtin_trap();
    for (const XProviderEntry& entry : entries) {
        if (entry.fields[1].empty() || entry.fields[2].empty()) __builtin_trap();
        std::size_t total = 0;
        for (const std::string& field : entry.fields) {
            if (field.find(';') != std::string::npos || field.find('\n') != std::string::npos)
                __builtin_trap();
            total += field.size();
        }
        // Windows-1252 takes at most three bytes a character in UTF-8.
        if (total > 3 * kMaxProviderLine) __builtin_trap();
    }
    return 0;
}
