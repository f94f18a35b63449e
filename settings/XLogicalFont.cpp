/*
 * Moves a logical font to and from the settings, one value per member, with the same member names
 * on both sides. A name changed in only one of the two functions would make that member fall back
 * to its default on the next load.
 */
#include "settings/XLogicalFont.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

namespace settings {

// Each default is read before its member is assigned, so a font may be passed as its own defaults
// and then keeps the members that have no stored value.
void ReadSectionFont(const std::string& prefix, XLogicalFont& font, const XLogicalFont& defaults) {
    // Prefix and name are joined with nothing between them, so the prefix must bring its own
    // separator.
    auto number = [&prefix](const char* name, long def) { return ReadSectionLong(prefix + name, def); };
    font.lfHeight = static_cast<std::int32_t>(number("lfHeight", defaults.lfHeight));
    font.lfWidth = static_cast<std::int32_t>(number("lfWidth", defaults.lfWidth));
    font.lfEscapement = static_cast<std::int32_t>(number("lfEscapement", defaults.lfEscapement));
    font.lfOrientation = static_cast<std::int32_t>(number("lfOrientation", defaults.lfOrientation));
    font.lfWeight = static_cast<std::int32_t>(number("lfWeight", defaults.lfWeight));
    // The byte members keep the low eight bits: a stored 256 becomes 0 and 300 becomes 44.
    font.lfItalic = static_cast<std::uint8_t>(number("lfItalic", defaults.lfItalic));
    font.lfUnderline = static_cast<std::uint8_t>(number("lfUnderline", defaults.lfUnderline));
    font.lfStrikeOut = static_cast<std::uint8_t>(number("lfStrikeOut", defaults.lfStrikeOut));
    font.lfCharSet = static_cast<std::uint8_t>(number("lfCharSet", defaults.lfCharSet));
    font.lfOutPrecision = static_cast<std::uint8_t>(number("lfOutPrecision", defaults.lfOutPrecision));
    font.lfClipPrecision = static_cast<std::uint8_t>(number("lfClipPrecision", defaults.lfClipPrecision));
    font.lfQuality = static_cast<std::uint8_t>(number("lfQuality", defaults.lfQuality));
    font.lfPitchAndFamily = static_cast<std::uint8_t>(number("lfPitchAndFamily", defaults.lfPitchAndFamily));
    // The system record has room for 32 characters including the closing null, hence the limit of
    // 31.
    font.lfFaceName =
        ReadSectionShortText(prefix + "lfFaceName", defaults.lfFaceName, XLogicalFont::kMaxFaceName);
}

void WriteSectionFont(const std::string& prefix, const XLogicalFont& font) {
    // Taking a long widens the byte members, so 255 is written as the number "255" and not as a
    // character.
    auto put = [&prefix](const char* name, long v) {
        WriteKeyString(prefix + name, platform::text::FromInt(v));
    };
    put("lfHeight", font.lfHeight);
    put("lfWidth", font.lfWidth);
    put("lfEscapement", font.lfEscapement);
    put("lfOrientation", font.lfOrientation);
    put("lfWeight", font.lfWeight);
    put("lfItalic", font.lfItalic);
    put("lfUnderline", font.lfUnderline);
    put("lfStrikeOut", font.lfStrikeOut);
    put("lfCharSet", font.lfCharSet);
    put("lfOutPrecision", font.lfOutPrecision);
    put("lfClipPrecision", font.lfClipPrecision);
    put("lfQuality", font.lfQuality);
    put("lfPitchAndFamily", font.lfPitchAndFamily);
    // Written at full length; the limit on the face name is applied only when reading.
    WriteKeyString(prefix + "lfFaceName", font.lfFaceName);
}

} // namespace settings
