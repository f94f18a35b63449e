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
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The coverage of a text drawn at the origin: inked stretches of rows, in
// pixels from the origin, blended one after the other (where two overlap,
// the second over the first, as the painter blends glyphs). The stretches'
// pixels follow each other in coverage.
struct TextMask {
    struct Span {
        std::int16_t y = 0, begin = 0, count = 0;
    };
    std::vector<Span> spans;
    std::vector<std::uint8_t> coverage;
    // The box of the stretches, right and bottom past them; empty when not
    // known, each stretch then clipped to the picture.
    std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// The painter's drawing of the glyphs, offset by (0, dy), turned
// counter-clockwise by escapement tenths of a degree about the origin; false
// when the text is too large to be kept. within: where the origin lies in
// its pixel of the picture, the mask being blended at the whole pixel; the
// painter's rounding of the glyphs' places then follows from the same sums
// as where it draws the text there itself.
bool MakeTextMask(TextMask& mask, const QFont& font, QPainter::RenderHints hints,
                  const QList<QGlyphRun>& runs, double dy, int escapement, QPointF within = QPointF());
// The same turned by the painter's rotate(degrees) (clockwise on the
// picture), for a text the painter draws at its own angle. fromLeftEdge:
// the origin on the picture's left edge, exactly where the painter does not
// move a glyph within its pixel; only what lies right of it is kept.
bool MakeTurnedTextMask(TextMask& mask, const QFont& font, QPainter::RenderHints hints,
                        const QList<QGlyphRun>& runs, double dy, double degrees, QPointF within = QPointF(),
                        bool fromLeftEdge = false);

// The masks of a text's glyphs, each moved by its offset, made one as
// their own stretches would be blended one glyph after the other; false when
// the text is too large to be kept.
bool JoinTextMasks(TextMask& joined, const TextMask* const* masks, const QPoint* offsets, std::size_t count);

// The mask blended with an opaque colour (0xFFRRGGBB) into a 32-bit
// picture, its origin at (x, y), clipped to the picture; four pixels at a
// time at most when byFour, as where the processor has no AVX2.
void BlendTextMask(QImage& picture, int x, int y, const TextMask& mask, QRgb colour, bool byFour = false);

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
    std::size_t Bytes() const { return m_recent.bytes + m_older.bytes; }
    // How many times the masks of a turn were let go: a mask found stays
    // where it is while this is unchanged.
    std::size_t Turns() const { return m_turns; }

private:
    // Two cache lines, which the processor fetches together.
    struct alignas(64) Entry {
        std::string face;
        int height = 0, escapement = 0;
        std::uint8_t flags = 0;
        std::string text;
        TextMask mask;
        TextMaskKey Key() const { return {face, height, escapement, flags, text}; }
    };
    // Open addressing: a text's lookup reads the places, which are together
    // and few, then the one entry it finds, rather than a chain of nodes
    // strewn in memory.
    struct Table {
        struct Place {
            std::size_t hash = 0;
            std::unique_ptr<Entry> entry;
            // The mask's arrays, fetched with the entry rather than after it.
            const void* spans = nullptr;
            const void* coverage = nullptr;
        };
        std::vector<Place> places; // a power of two of them, at most half full
        std::size_t count = 0, bytes = 0;
        // Where the key's entry is; places.size() when it is not there.
        std::size_t Position(std::size_t hash, const TextMaskKey& key) const;
        Entry& Put(std::size_t hash, std::unique_ptr<Entry> entry);
        std::unique_ptr<Entry> Take(std::size_t position);
    };
    static std::size_t HashOf(const TextMaskKey& key);
    static std::size_t BytesOf(const Entry& entry);
    const TextMask& Keep(std::size_t hash, std::unique_ptr<Entry> entry);

    std::size_t m_budget;
    Table m_recent, m_older;
    std::size_t m_turns = 0;
};
