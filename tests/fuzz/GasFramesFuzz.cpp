// A received text of the gas detector: every frame in it split, checked and
// handed on. A reply's code stays within the command table.
#include "fielddata/GasFrames.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int error = fielddata::SplitGasFrames(text, [](const fielddata::XGasReply& reply) {
        if (reply.code < 0 || reply.code > 20) __builtin_trap();
    });
    if (error < 0 || error > 11) __builtin_trap();
    fielddata::XGasFrame frame;
    if (fielddata::ParseGasFrame(text, frame) == 0 && frame.width != 1 &&
        frame.elements.size() != static_cast<std::size_t>(frame.count))
        __builtin_trap();
    return 0;
}
