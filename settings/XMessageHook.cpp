/*
 * Passes messages to one process-wide handler and returns its answer; while none is installed, the
 * text goes to stderr and the answer is kIdOk. FillMessage builds texts from a format and puts
 * each argument through CutToChars.
 */
#include "settings/XMessageHook.h"

#include <cstdio>
#include <utility>

namespace {

XMessageHandler& Installed() {
    static XMessageHandler handler;
    return handler;
}

} // namespace

XMessageHandler SetXMessageHandler(XMessageHandler handler) {
    return std::exchange(Installed(), std::move(handler));
}

int XShowMessage(unsigned int style, const std::string& text) {
    if (const auto& handler = Installed()) return handler(style, text);
    std::fprintf(stderr, "[message %#x] %s\n", style, text.c_str());
    return kIdOk;
}

std::string CutToChars(const std::string& text, size_t maxChars) {
    // With maxChars 1, a two-byte character followed by "!" is cut at index 2, where the second
    // character starts, so no character is split.
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // a character starts at every byte that is not a continuation byte
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return text.substr(0, i);
    }
    return text;
}

std::string FillMessage(std::string_view format, std::initializer_list<std::string_view> arguments) {
    std::string out;
    auto next = arguments.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // A missing argument leaves its "%s" out of the result; surplus arguments are ignored.
            if (next != arguments.end()) out += CutToChars(std::string(*next++), 512);
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}
