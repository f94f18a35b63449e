// The command-line history copied from the CAD program: its new part
// against the previous copy, and the coordinates of its lines.
#include "surfaces/editing/CAutocadLink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = size / 2;
    std::vector<XCoord> points;
    ReadHistoryPoints(NewHistoryPart(text.substr(0, half), text.substr(half)), points);
    ReadHistoryPoints(text, points);
    return 0;
}
