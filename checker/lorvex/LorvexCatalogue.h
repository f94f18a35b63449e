// The rows of the two catalogues as the specification lists them: runs of
// cells sharing a level, a colour and a scale, then the lines and the texts.
// The checker's builders expand them in this order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace lorvex {

// The scale of a cell run: the map's (2.0 at 1/200, 5.0 at 1/500), 1.0,
// or 0.0 (not compared).
enum class XEchelleCellule { kCarte, kUn, kZero };

struct XCelluleLorvex {
    const char* name;
    const char* label;
    // The title blocks that differ with the scale: the 1/500 name.
    const char* name500 = nullptr;
};

struct XSerieCellules {
    std::uint32_t level;
    std::uint32_t colour;
    XEchelleCellule scale;
    std::vector<XCelluleLorvex> cells;
};

struct XLigneLorvex {
    std::uint32_t level;
    std::uint32_t colour;
    double weight;
    const char* style;
    // Custom styles take the map's scale; standard ones the value given.
    bool mapScale;
    double styleScale;
    const char* label;
};

struct XTexteLorvex {
    std::uint32_t level;
    std::uint32_t colour;
    std::uint32_t font;
    double height200, width200, height500, width500;
    const char* label;
};

const std::vector<XSerieCellules>& CellulesV2Plus();
std::span<const XLigneLorvex> LignesV2Plus();
std::span<const XTexteLorvex> TextesV2Plus();
const std::vector<XSerieCellules>& CellulesV3();
std::span<const XLigneLorvex> LignesV3();
std::span<const XTexteLorvex> TextesV3();

} // namespace lorvex
