// A font of the report pages and list views, and the process-wide cache of
// twenty fonts behind it: pages make a font for every text they draw, and the
// cache makes each distinct description once.
//
// A description is compared byte for byte, so two descriptions that differ
// only after the face name's terminator are two fonts. The least recently
// used slot is reused when all twenty are taken; a font handed out earlier
// stays valid in its holder after its slot is reused.
#pragma once

#include <QtGui/QFont>

#include <cstdint>
#include <memory>
#include <string_view>

// A font description in the layout of the system's 60-byte record.
struct XLogFont {
    std::int32_t lfHeight = 0; // negative: character height in pixels
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0; // 100 to 900, 0 for the default
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {}; // 8-bit face name
};
static_assert(sizeof(XLogFont) == 60, "the description is compared as 60 bytes");

inline constexpr int kFontCacheSize = 20;

// A description for the screen: the face (at most 31 characters), the
// height of the size in points at the screen's vertical resolution, read
// once, the weight, the default character set.
void InitLogFont(XLogFont& font, std::string_view faceName, int points, int weight);

class XFont {
public:
    XFont() = default;

    // Takes the cache's font for the description, made on first request.
    bool CreateFontIndirectCached(const XLogFont& description);
    // An ordinary font of its own.
    bool CreateFontIndirect(const XLogFont& description);

    // Null before a font was made.
    const QFont* GetFont() const { return m_font.get(); }
    // The font came from the cache.
    bool IsShared() const { return m_bShared; }

    // Empty one slot (0..19), or every slot.
    static void ReleaseCachedFont(int slot);
    static void ReleaseFontCache();
    // What a slot holds, for the options and the tests: null when empty.
    static const QFont* CachedFont(int slot);

    // The Qt font of a description.
    static QFont MakeFont(const XLogFont& description);

private:
    std::shared_ptr<const QFont> m_font;
    bool m_bShared = false;
};
