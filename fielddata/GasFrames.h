// The gas detector's frames, in both directions: "{", the element width and
// count in two hexadecimal digits each, the elements, a two-digit check (the
// one's complement of the byte sum of width, count and elements) and "}".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fielddata {

// The frame of a command without parameter, or with one byte parameter.
std::string BuildGasCommand(int code);
std::string BuildGasCommand(int code, int parameter);

// One parsed frame: with width 1 the payload as text, else its numbers.
struct XGasFrame {
    int width = 0;
    int count = 0;
    std::string text;
    std::vector<std::uint32_t> elements;
};

enum GasFrameError : int {
    kGasOk = 0,
    kGasNoOpening = 1,
    kGasNoClosing = 2,
    kGasBadCheck = 3,
    kGasBadWidth = 4,
    kGasBadCode = 10,
    kGasWidthReported = 11,
};

// 0 with the frame filled, or one of the errors 1 to 4.
int ParseGasFrame(std::string_view frame, XGasFrame& out);

// A reply: its command code, its parameters (the numbers after the code)
// and, for a text frame, the text after the code character.
struct XGasReply {
    int code = 0;
    std::vector<std::uint32_t> parameters;
    std::string text;
};

// Every frame of one received text, in order, handed to the handler; text
// around the frames is ignored and a piece of 256 characters or more is
// skipped. The first faulty frame ends the handling with its error (10 for
// a code above 20, 11 for a width the parser refused); 0 otherwise.
int SplitGasFrames(std::string_view text, const std::function<void(const XGasReply&)>& handler);

} // namespace fielddata
