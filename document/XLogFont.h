// A logical font as the settings and the resource container store it: the
// fields of the system's 8-bit logical font record, 60 bytes when stored.
#pragma once

#include <cstdint>
#include <string>

struct XLogFont {
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 1;
    std::uint8_t lfOutPrecision = 4;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 2;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName = "Courier New"; // at most 31 characters

    bool operator==(const XLogFont&) const = default;
};
