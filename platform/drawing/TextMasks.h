// Turned texts of the screen's pictures, blended from coverage masks.
//
// Qt's font engine keeps the glyphs it rasterised for a few transforms only:
// labels turned each their own way (the symbols of a plan) are rasterised
// again at every paint. A text's mask at its angle is the painter's own
// drawing of it, taken once at a whole-pixel origin; the painter draws it
// the same at any whole-pixel origin, so blending the mask there with the
// text's colour lights what the painter would.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPainter>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The coverage of a text drawn at the origin: the inked stretch of each row
// of each glyph, glyph after glyph as the painter blends them (where two
// overlap, the second over the first), in pixels from the origin. The
// stretches' pixels follow each other in coverage.
struct TextMask {
    struct Span {
        std::int16_t y = 0, begin = 0, count = 0;
    };
    std::vector<Span> spans;
    std::vector<std::uint8_t> coverage;
};

// The painter's drawing of the glyphs, offset by (0, dy), turned
// counter-clockwise by escapement tenths of a degree about the origin; false
// when the text is too large to be kept.
bool MakeTextMask(TextMask& mask, const QFont& font, QPainter::RenderHints hints,
                  const QList<QGlyphRun>& runs, double dy, int escapement);

// The mask blended with an opaque colour (0xFFRRGGBB) into a 32-bit
// picture, its origin at (x, y), clipped to the picture.
void BlendTextMask(QImage& picture, int x, int y, const TextMask& mask, QRgb colour);

// What tells two texts' masks apart.
struct TextMaskKey {
    std::string_view face;
    int height = 0; // in pixels
    int escapement = 0;
    std::uint8_t flags = 0; // bold, italic, right to left, antialiased
    std::string_view text;
    bool operator==(const TextMaskKey&) const = default;
};

// The masks made, within a budget of bytes: when the masks made or used
// since the last turn fill it, those of the turn before are let go. A paint
// keeps the masks it uses however many other texts the budget has seen.
class TextMaskCache {
public:
    explicit TextMaskCache(std::size_t budget) : m_budget(budget) {}
    // The cache of the calling thread, whose painters draw one at a time.
    static TextMaskCache& OfThisThread();

    const TextMask* Find(const TextMaskKey& key);
    const TextMask& Add(const TextMaskKey& key, TextMask mask);
    std::size_t Bytes() const { return m_recentBytes + m_olderBytes; }

private:
    struct OwnKey {
        std::string face;
        int height = 0, escapement = 0;
        std::uint8_t flags = 0;
        std::string text;
        TextMaskKey View() const { return {face, height, escapement, flags, text}; }
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const TextMaskKey& key) const;
        std::size_t operator()(const OwnKey& key) const { return (*this)(key.View()); }
    };
    struct Equal {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return View(a) == View(b);
        }
        static TextMaskKey View(const TextMaskKey& key) { return key; }
        static TextMaskKey View(const OwnKey& key) { return key.View(); }
    };
    using Masks = std::unordered_map<OwnKey, TextMask, Hash, Equal>;
    static std::size_t BytesOf(const OwnKey& key, const TextMask& mask);
    const TextMask& Keep(Masks::node_type node);

    std::size_t m_budget;
    Masks m_recent, m_older;
    std::size_t m_recentBytes = 0, m_olderBytes = 0;
};
