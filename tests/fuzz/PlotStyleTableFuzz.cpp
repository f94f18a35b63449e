// A plot-style table file: read or refused, and a table read applies to a
// palette without reaching past it.
#include "platform/print/PlotStyleTable.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto table =
        platform::print::PlotStyleTable::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (table) {
        std::array<std::uint32_t, 256> palette{};
        table->ApplyTo(palette);
    }
    return 0;
}
