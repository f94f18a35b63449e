// The gas detector's frame codec.
#include "fielddata/GasFrames.h"

#include <cstdio>

namespace fielddata {

namespace {

// Exclusive limit, braces included: a piece of 255 characters is parsed, one of 256 is skipped.
constexpr std::size_t kLongestFrame = 256;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A number in hexadecimal digits; any other character is skipped.
std::uint32_t HexNumber(std::string_view digits) {
    // "1F" gives 1 * 16 + 15 = 31. Without any digit the result is 0, and past eight digits the
    // leading ones are shifted out.
    std::uint32_t value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d >= 0) value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return value;
}

// Only the low byte is written: 300 (0x12C) gives "2C".
std::string Hex2(unsigned value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value & 0xFFu);
    return text;
}

// Sums the characters as sent, not the numbers they spell. For "020113" the sum is 295, 295 % 256
// is 39, and 255 - 39 = 216, so command 19 goes out as "{020113D8}".
unsigned Check(std::string_view body) {
    unsigned sum = 0;
    for (char c : body)
        sum += static_cast<unsigned char>(c);
    return 255u - (sum % 256u);
}

std::string Frame(const std::string& body) {
    return "{" + body + Hex2(Check(body)) + "}";
}

} // namespace

// "0201" announces elements of two digits, one of them; the form with a parameter announces two.
std::string BuildGasCommand(int code) {
    return Frame("0201" + Hex2(static_cast<unsigned>(code)));
}

std::string BuildGasCommand(int code, int parameter) {
    return Frame("0202" + Hex2(static_cast<unsigned>(code)) + Hex2(static_cast<unsigned>(parameter)));
}

int ParseGasFrame(std::string_view frame, XGasFrame& out) {
    // Cleared first, so no error leaves values of an earlier frame in it.
    out = XGasFrame{};
    if (frame.empty() || frame[0] != '{') return kGasNoOpening;
    // The opening and the four header digits must be there before they are read.
    if (frame.size() < 5) return kGasNoClosing;
    const std::size_t width = HexNumber(frame.substr(1, 2));
    const std::size_t count = HexNumber(frame.substr(3, 2));
    // Two digits each limit width and count to 255, so the product is at most 65025 and cannot
    // overflow.
    const std::size_t payload = width * count;
    // The closing brace must stand exactly where the header puts it: "{020113D8}" has a payload of
    // 2, hence index 9. This also guarantees that the substrings below lie within the frame.
    if (frame.size() <= 7 + payload || frame[7 + payload] != '}') return kGasNoClosing;
    if (HexNumber(frame.substr(5 + payload, 2)) != Check(frame.substr(1, 4 + payload))) return kGasBadCheck;
    out.width = static_cast<int>(width);
    out.count = static_cast<int>(count);
    const std::string_view elements = frame.substr(5, payload);
    if (width == 1) {
        out.text = elements;
        return kGasOk;
    }
    // Tested after the check, so a refused width comes from a frame whose check matched. Width and
    // count are already filled then, the elements are not.
    if (width != 2 && width != 4 && width != 8) return kGasBadWidth;
    for (std::size_t i = 0; i < count; ++i)
        out.elements.push_back(HexNumber(elements.substr(i * width, width)));
    return kGasOk;
}

int SplitGasFrames(std::string_view text, const std::function<void(const XGasReply&)>& handler) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('{', from);
        if (open == std::string_view::npos) return kGasOk;
        const std::size_t close = text.find('}', open);
        if (close == std::string_view::npos) return kGasOk;
        // Moved past the piece before any test, so that each "continue" below goes on to the next
        // frame.
        from = close + 1;
        const std::string_view piece = text.substr(open, close - open + 1);
        if (piece.size() >= kLongestFrame) continue;
        XGasFrame frame;
        const int error = ParseGasFrame(piece, frame);
        if (error == kGasBadWidth) return kGasWidthReported;
        if (error != kGasOk) return error;
        XGasReply reply;
        if (frame.width == 1) {
            // A frame without element carries no command.
            if (frame.text.empty()) continue;
            // One character holds the whole code, counted from '0': '2' is 2 and 'D' is 20, the
            // highest accepted.
            reply.code = static_cast<unsigned char>(frame.text[0]) - '0';
            reply.text = frame.text.substr(1);
        } else {
            if (frame.elements.empty()) continue;
            // Compared while still unsigned: a large number becomes 21 and is refused below, where
            // a plain cast could turn it negative.
            reply.code = frame.elements[0] > 20 ? 21 : static_cast<int>(frame.elements[0]);
            reply.parameters.assign(frame.elements.begin() + 1, frame.elements.end());
        }
        // The replies before this one have already been handled and are not undone.
        if (reply.code < 0 || reply.code > 20) return kGasBadCode;
        if (handler) handler(reply);
    }
}

} // namespace fielddata
