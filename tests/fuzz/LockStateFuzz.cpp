// An instrument's register-32 reply ("32=n"): the three-letter lock state
// and its two flags, whatever the bytes after the '='.
#include "fieldwork/CFieldWork.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reply(reinterpret_cast<const char*>(data), size);
    std::string text;
    bool first = false, second = false;
    const bool read = CFieldWork::ReadLockState(reply, text, first, second);
    if (read != (reply.find('=') != std::string::npos)) __builtin_trap();
    if (read && text.size() != 3) __builtin_trap();
    return 0;
}
