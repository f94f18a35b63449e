// A logical font as the settings store it: one value per member of the
// system's logical-font record, under the member's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct XLogicalFont {
    // The face name keeps at most this many characters.
    static constexpr std::size_t kMaxFaceName = 31;

    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;

    bool operator==(const XLogicalFont&) const = default;
};
