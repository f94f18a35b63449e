// A caster's first answer to a mount-point request: judged, and the refusal
// text the user reads made of it: one of the refusal's headings, then the
// answer's own first bytes, never more of them than the text shows.
#include "instruments/NtripClient.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The heading line of a refusal, as the program writes it for an answer.
std::string_view Heading(std::string_view text) {
    return text.substr(0, text.find('\n') + 1);
}

std::string HeadingOf(std::string_view answer) {
    return std::string(Heading(CasterRefusalText(answer)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    const bool accepted = IsCasterAnswerAccepted(answer);
    if (accepted && (size < 12 || answer.substr(0, 10) != "ICY 200 OK")) __builtin_trap();
    // The bound follows the program's own texts: the headings it gives an
    // unknown mount point, a refused account and any other answer, and the
    // most of the answer that a long one shows.
    static const std::string headings[] = {HeadingOf("SOURCETABLE 200 OK\r\n"),
                                           HeadingOf("HTTP/1.1 401 Unauthorized\r\n"), HeadingOf("X\r\n")};
    static const std::size_t shown = CasterRefusalText(std::string(100000, 'x')).size() - headings[2].size();
    const std::string text = CasterRefusalText(answer);
    const std::string_view heading = Heading(text), rest = std::string_view(text).substr(heading.size());
    if (std::find(std::begin(headings), std::end(headings), heading) == std::end(headings)) __builtin_trap();
    if (rest.size() > shown || answer.substr(0, rest.size()) != rest) __builtin_trap();
    return 0;
}
