// A caster's first answer to a mount-point request: judged, and the refusal
// text the user reads made of it, never longer than its bound.
#include "instruments/NtripClient.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const bool accepted = IsCasterAnswerAccepted(answer);
    if (accepted && (size < 12 || answer.substr(0, 10) != "ICY 200 OK")) __builtin_trap();
    const std::string text = CasterRefusalText(answer);
    if (text.size() > 511 + 64) __builtin_trap();
    return 0;
}
