// A logical font as the settings store it: one value per member of the
// system's logical-font record, under the member's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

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

    // A regular screen font of that face and height in character set 1, as
    // the stored fonts start.
    static XLogicalFont Regular(std::int32_t height, std::string face) {
        XLogicalFont font;
        font.lfHeight = height;
        font.lfWeight = 400;
        font.lfCharSet = 1;
        font.lfOutPrecision = 4;
        font.lfQuality = 2;
        font.lfFaceName = std::move(face);
        return font;
    }

    bool operator==(const XLogicalFont&) const = default;
};

namespace settings {
// The members from the values named after them below prefix (a path ending
// in "\"), in the record's order with the face name last; a missing value
// gives the member of defaults. Numbers are cut to the width of their member.
void ReadSectionFont(const std::string& prefix, XLogicalFont& font, const XLogicalFont& defaults);
// Every member in the same order, the bytes as unsigned numbers.
void WriteSectionFont(const std::string& prefix, const XLogicalFont& font);
} // namespace settings
