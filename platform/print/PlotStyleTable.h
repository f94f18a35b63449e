// A plot-style table as the drawing platform's files keep it (".ctb" for a
// table by colour, ".stb" for named styles): a short text header, then the
// table's text compressed with zlib. A table by colour gives each of the 255
// colours the colour it prints in, or leaves it as the object has it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::print {

struct PlotStyle {
    std::string name;
    // The colour printed, 0x00BBGGRR; none when the object's own is kept.
    std::optional<std::uint32_t> color;
    int lineweight = 0; // index in the table's weights; 0 keeps the object's
};

struct PlotStyleTable {
    bool byColor = true; // ".ctb"; false for named styles (".stb")
    std::string description;
    std::vector<PlotStyle> styles; // by colour: entry i is colour i + 1

    // Reads a table from its file bytes; none when they are damaged or no
    // table of either kind.
    static std::optional<PlotStyleTable> Parse(std::string_view bytes);
    static std::optional<PlotStyleTable> Load(const std::filesystem::path& path);

    // Puts the table's colours into a palette of 256 entries (0x00BBGGRR);
    // named styles change nothing, the objects naming none.
    void ApplyTo(std::array<std::uint32_t, 256>& palette) const;
};

} // namespace platform::print
