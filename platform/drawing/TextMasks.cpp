#include "platform/drawing/TextMasks.h"

#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

// Beyond this many pixels around its ink, a text (a title across the plan)
// is left to the painter: there are few of them on a screen.
constexpr qint64 kLargestArea = 1 << 20;

// Each byte of x times a / 255, rounded as the painter's blending rounds.
inline std::uint32_t Scaled(std::uint32_t x, std::uint32_t a) {
    std::uint32_t rb = (x & 0xFF00FFu) * a;
    rb = ((rb + ((rb >> 8) & 0xFF00FFu) + 0x800080u) >> 8) & 0xFF00FFu;
    std::uint32_t ag = ((x >> 8) & 0xFF00FFu) * a;
    ag = (ag + ((ag >> 8) & 0xFF00FFu) + 0x800080u) & 0xFF00FF00u;
    return ag | rb;
}

#ifdef __SSE2__
// Each channel of v times a / 255, as Scaled rounds it, in 16-bit lanes.
inline __m128i Scaled16(__m128i v, __m128i a) {
    const __m128i t = _mm_mullo_epi16(v, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Four pixels blended at once, each as the one-pixel loop blends it: full
// coverage writes the colour and none leaves the pixel, which is what the
// blend itself gives them (a channel times 255 / 255 is the channel, times
// 0 is 0).
struct FourBlender {
    explicit FourBlender(QRgb colour)
        : solid(_mm_set1_epi32(static_cast<int>(colour))), colours(_mm_unpacklo_epi8(solid, zero)) {}
    // The four pixels at, under the coverage of four bytes, the first lowest.
    void Blend(QRgb* at, std::uint32_t four) const {
        auto* pixels = reinterpret_cast<__m128i*>(at);
        if (four == 0xFFFFFFFFu) {
            _mm_storeu_si128(pixels, solid);
            return;
        }
        // Each pixel's coverage in the four lanes of its channels.
        __m128i c = _mm_cvtsi32_si128(static_cast<int>(four));
        c = _mm_unpacklo_epi8(c, c);
        c = _mm_unpacklo_epi16(c, c);
        const __m128i c01 = _mm_unpacklo_epi8(c, zero), c23 = _mm_unpackhi_epi8(c, zero);
        const __m128i p = _mm_loadu_si128(pixels);
        const __m128i p01 = _mm_unpacklo_epi8(p, zero), p23 = _mm_unpackhi_epi8(p, zero);
        const __m128i b01 = _mm_add_epi16(Scaled16(colours, c01), Scaled16(p01, _mm_sub_epi16(full, c01)));
        const __m128i b23 = _mm_add_epi16(Scaled16(colours, c23), Scaled16(p23, _mm_sub_epi16(full, c23)));
        _mm_storeu_si128(pixels, _mm_packus_epi16(b01, b23));
    }
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i solid, colours;
};

// Eight pixels at once as four are, where the processor has AVX2: most of
// a label's stretches then go in one step. Its functions are inlined only
// into those built for AVX2, which are called only where it has it.
struct EightBlender {
    static constexpr bool kEight = true;
    [[gnu::target("avx2")]] explicit EightBlender(QRgb colour)
        : zero(_mm256_setzero_si256()), full(_mm256_set1_epi16(255)),
          solid(_mm256_set1_epi32(static_cast<int>(colour))), colours(_mm256_unpacklo_epi8(solid, zero)),
          // The coverage of pixels 0 and 1 (4 and 5 in the upper half) and
          // of 2 and 3 (6 and 7) in the lanes of their channels, as the
          // halves' unpacking lays out the pixels.
          low(_mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1, 4, -1, 4, -1, 4, -1, 4,
                               -1, 5, -1, 5, -1, 5, -1, 5, -1)),
          high(_mm256_setr_epi8(2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1, 6, -1, 6, -1, 6, -1,
                                6, -1, 7, -1, 7, -1, 7, -1, 7, -1)) {}
    // Each channel of v times a / 255, as Scaled rounds it.
    [[gnu::target("avx2")]] static __m256i Scaled(__m256i v, __m256i a) {
        const __m256i t = _mm256_mullo_epi16(v, a);
        return _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(0x80)), 8);
    }
    // The eight pixels at, under the coverage of eight bytes, the first lowest.
    [[gnu::target("avx2")]] void Blend(QRgb* at, std::uint64_t eight) const {
        auto* pixels = reinterpret_cast<__m256i*>(at);
        if (eight == ~std::uint64_t{0}) {
            _mm256_storeu_si256(pixels, solid);
            return;
        }
        const __m256i c = _mm256_set1_epi64x(static_cast<long long>(eight));
        const __m256i c01 = _mm256_shuffle_epi8(c, low), c23 = _mm256_shuffle_epi8(c, high);
        const __m256i p = _mm256_loadu_si256(pixels);
        const __m256i p01 = _mm256_unpacklo_epi8(p, zero), p23 = _mm256_unpackhi_epi8(p, zero);
        const __m256i b01 = _mm256_add_epi16(Scaled(colours, c01), Scaled(p01, _mm256_sub_epi16(full, c01)));
        const __m256i b23 = _mm256_add_epi16(Scaled(colours, c23), Scaled(p23, _mm256_sub_epi16(full, c23)));
        _mm256_storeu_si256(pixels, _mm256_packus_epi16(b01, b23));
    }
    const __m256i zero, full, solid, colours, low, high;
};
#endif

// Four pixels at a time at most.
struct NoEight {
    static constexpr bool kEight = false;
    explicit NoEight(QRgb) {}
};

} // namespace

namespace {

// The ink of one glyph placed at the origin of the runs' positions.
struct PlacedGlyph {
    QGlyphRun run; // of that glyph alone
    QRect area;    // turned, in pixels, with a margin
};

// The lit pixels of the area, taken into the mask as one glyph and put back
// to transparent; false when its border is lit.
bool TakeGlyph(QImage& scratch, QRect area, TextMask& mask, bool leftOpen = false) {
    // Left of the scratch nothing is kept (a glyph on the picture's left
    // edge): its border there is not looked at.
    if (leftOpen && area.left() < 0) area.setLeft(0);
    if (area.isEmpty()) return true;
    bool border = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        int begin = area.left(), end = area.right() + 1;
        while (begin < end && qAlpha(line[begin]) == 0)
            ++begin;
        while (end > begin && qAlpha(line[end - 1]) == 0)
            --end;
        if (begin == end) continue;
        border = border || y == area.top() || y == area.bottom() || (begin == area.left() && !leftOpen) ||
                 end == area.right() + 1;
        mask.spans.push_back({static_cast<std::int16_t>(y), static_cast<std::int16_t>(begin),
                              static_cast<std::int16_t>(end - begin)});
        for (int x = begin; x < end; ++x) {
            mask.coverage.push_back(static_cast<std::uint8_t>(qAlpha(line[x])));
            line[x] = 0;
        }
    }
    return !border;
}

// Beyond this many uncovered pixels between two of a row's glyphs, each
// keeps its stretch: blending the gap would cost more than a stretch does.
constexpr int kLongestGap = 32;

// Each stretch is a whole number of fours of pixels, blended four at a time
// to the end, those past its ink uncovered.
void PutStretch(TextMask& mask, int y, int x, const std::uint8_t* coverage, int count) {
    const int four = (count + 3) & ~3;
    mask.spans.push_back(
        {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x), static_cast<std::int16_t>(four)});
    mask.coverage.insert(mask.coverage.end(), coverage, coverage + count);
    mask.coverage.insert(mask.coverage.end(), static_cast<std::size_t>(four - count), 0);
}

// The stretches of a mask taken glyph after glyph, within width x height
// pixels, laid out again row by row: the stretches of a row's glyphs become
// one, the uncovered pixels between them (which the blending leaves as they
// are) kept in it, so that a small text has a few longer stretches rather
// than many of a pixel or two. A stretch that lights a pixel another lit
// before it stays on its own, blended after the rows in the order it came,
// as the painter blends the second of two overlapping glyphs over the first.
void JoinRows(TextMask& mask, int width, int height) {
    std::vector<std::uint8_t> joined(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::vector<bool> lit(joined.size());
    TextMask overlapping;
    const std::uint8_t* next = mask.coverage.data();
    for (const TextMask::Span& span : mask.spans) {
        const std::uint8_t* stretch = next;
        next += span.count;
        const std::size_t at = static_cast<std::size_t>(span.y) * width + span.begin;
        bool shared = false;
        for (int i = 0; i < span.count; ++i)
            if (stretch[i] != 0) {
                shared = shared || lit[at + i];
                lit[at + i] = true;
            }
        if (shared) {
            PutStretch(overlapping, span.y, span.begin, stretch, span.count);
            continue;
        }
        for (int i = 0; i < span.count; ++i)
            if (stretch[i] != 0) joined[at + i] = stretch[i];
    }
    TextMask rows;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = joined.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0;;) {
            while (x < width && line[x] == 0)
                ++x;
            if (x == width) break;
            int last = x;
            for (int i = x + 1; i < width && i - last <= kLongestGap; ++i)
                if (line[i] != 0) last = i;
            PutStretch(rows, y, x, line + x, last + 1 - x);
            x = last + 1;
        }
    }
    rows.spans.insert(rows.spans.end(), overlapping.spans.begin(), overlapping.spans.end());
    rows.coverage.insert(rows.coverage.end(), overlapping.coverage.begin(), overlapping.coverage.end());
    mask = std::move(rows);
}

} // namespace

bool MakeTextMask(TextMask& mask, const QFont& font, QPainter::RenderHints hints,
                  const QList<QGlyphRun>& runs, double dy, int escapement, QPointF within) {
    return MakeTurnedTextMask(mask, font, hints, runs, dy, -escapement / 10.0, within);
}

bool MakeTurnedTextMask(TextMask& mask, const QFont& font, QPainter::RenderHints hints,
                        const QList<QGlyphRun>& runs, double dy, double degrees, QPointF within,
                        bool fromLeftEdge) {
    if (fromLeftEdge) within.setX(0);
    QTransform turn;
    turn.rotate(degrees);
    std::vector<PlacedGlyph> placed;
    QRect all;
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF ink = raw.boundingRect(glyphs[i]).translated(positions[i] + QPointF(0, dy));
            if (ink.isEmpty()) continue;
            QGlyphRun one = run;
            one.setGlyphIndexes({glyphs[i]});
            one.setPositions({positions[i]});
            placed.push_back({one, turn.mapRect(ink).translated(within).toAlignedRect()});
            all |= placed.back().area;
        }
    }
    // Hinting and antialiasing may light pixels beyond a glyph's outlines:
    // a glyph that lights its area's border is drawn again with a wider one.
    for (int margin = 2;; margin *= 2) {
        mask = TextMask();
        if (placed.empty()) return true;
        QRect area = all.adjusted(-margin, -margin, margin, margin);
        if (fromLeftEdge) {
            if (area.right() < 0) return true;
            area.setLeft(0);
        }
        // A stretch may end three pixels past the area (PutStretch).
        if (static_cast<qint64>(area.width()) * area.height() > kLargestArea ||
            std::max({std::abs(area.left()), std::abs(area.right() + 4), std::abs(area.top()),
                      std::abs(area.bottom() + 1), area.width() + 3, area.height()}) > 32767)
            return false;
        QImage scratch(area.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.fill(0);
        QPainter painter(&scratch);
        painter.setRenderHints(hints);
        painter.setFont(font);
        painter.setPen(QColor(255, 255, 255));
        painter.setWorldTransform(
            turn * QTransform::fromTranslate(within.x() - area.left(), within.y() - area.top()));
        bool inside = true;
        for (const PlacedGlyph& glyph : placed) {
            painter.drawGlyphRun(QPointF(0, dy), glyph.run);
            const QRect own =
                glyph.area.adjusted(-margin, -margin, margin, margin).translated(-area.topLeft());
            inside = TakeGlyph(scratch, own, mask, fromLeftEdge) && inside;
        }
        if (!inside && margin < 64) continue;
        JoinRows(mask, area.width(), area.height());
        // From the scratch's corner to the text's origin.
        int left = area.width(), top = area.height(), right = 0, bottom = 0;
        for (TextMask::Span& span : mask.spans) {
            left = std::min<int>(left, span.begin);
            right = std::max(right, span.begin + span.count);
            top = std::min<int>(top, span.y);
            bottom = std::max(bottom, span.y + 1);
            span.y = static_cast<std::int16_t>(span.y + area.top());
            span.begin = static_cast<std::int16_t>(span.begin + area.left());
        }
        if (!mask.spans.empty()) {
            mask.left = static_cast<std::int16_t>(left + area.left());
            mask.right = static_cast<std::int16_t>(right + area.left());
            mask.top = static_cast<std::int16_t>(top + area.top());
            mask.bottom = static_cast<std::int16_t>(bottom + area.top());
        }
        mask.spans.shrink_to_fit();
        mask.coverage.shrink_to_fit();
        return true;
    }
}

bool JoinTextMasks(TextMask& joined, const TextMask* const* masks, const QPoint* offsets, std::size_t count) {
    joined = TextMask();
    int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
    for (std::size_t i = 0; i < count; ++i)
        for (const TextMask::Span& span : masks[i]->spans) {
            left = std::min(left, offsets[i].x() + span.begin);
            right = std::max(right, offsets[i].x() + span.begin + span.count);
            top = std::min(top, offsets[i].y() + span.y);
            bottom = std::max(bottom, offsets[i].y() + span.y + 1);
        }
    if (left > right) return true;
    // A stretch may end three pixels past the glyphs' (PutStretch).
    if (static_cast<qint64>(right - left) * (bottom - top) > kLargestArea ||
        std::max({std::abs(left), std::abs(right + 4), std::abs(top), std::abs(bottom), right - left + 3}) >
            32767)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        joined.spans.reserve(joined.spans.size() + masks[i]->spans.size());
        for (const TextMask::Span& span : masks[i]->spans)
            joined.spans.push_back({static_cast<std::int16_t>(offsets[i].y() + span.y - top),
                                    static_cast<std::int16_t>(offsets[i].x() + span.begin - left),
                                    span.count});
        joined.coverage.insert(joined.coverage.end(), masks[i]->coverage.begin(), masks[i]->coverage.end());
    }
    JoinRows(joined, right - left, bottom - top);
    int l = right - left, t = bottom - top, r = 0, b = 0;
    for (TextMask::Span& span : joined.spans) {
        l = std::min<int>(l, span.begin);
        r = std::max(r, span.begin + span.count);
        t = std::min<int>(t, span.y);
        b = std::max(b, span.y + 1);
        span.y = static_cast<std::int16_t>(span.y + top);
        span.begin = static_cast<std::int16_t>(span.begin + left);
    }
    if (!joined.spans.empty()) {
        joined.left = static_cast<std::int16_t>(l + left);
        joined.right = static_cast<std::int16_t>(r + left);
        joined.top = static_cast<std::int16_t>(t + top);
        joined.bottom = static_cast<std::int16_t>(b + top);
    }
    joined.spans.shrink_to_fit();
    joined.coverage.shrink_to_fit();
    return true;
}

namespace {

#ifdef __SSE2__
// A stretch's pixels from col, as many at a time as a Word has bytes, steps
// under no coverage too: they are few, and a jump on them was mispredicted
// more than they cost. A label's stretches are a few pixels each: the last
// ones go in one more step, the pixels past the stretch under no coverage,
// so long as the step lies in the line and its coverage bytes in the
// mask's. True when the stretch is done.
template <class Word, class Blender>
[[gnu::always_inline]] inline bool BlendSteps(const Blender& blender, QRgb* line, int& col, int end,
                                              const std::uint8_t*& cover, const std::uint8_t* coverageEnd,
                                              int width) {
    constexpr int kStep = sizeof(Word);
    for (; end - col >= kStep; col += kStep, cover += kStep) {
        Word c;
        std::memcpy(&c, cover, kStep);
        blender.Blend(line + col, c);
    }
    if (col < end && col + kStep <= width && cover + kStep <= coverageEnd) {
        Word c;
        std::memcpy(&c, cover, kStep);
        blender.Blend(line + col, c & (~Word{0} >> (8 * (kStep - (end - col)))));
        return true;
    }
    return false;
}
#endif

// The mask's stretches blended at (x, y) into the picture's pixels, clipped
// to its width x height unless the caller knows them all within it.
template <bool kClipped, class Eight>
[[gnu::always_inline]] inline void BlendStretches(uchar* bits, qsizetype stride, int width, int height, int x,
                                                  int y, const TextMask& mask, QRgb colour) {
    // Labels lie anywhere in a picture larger than the processor's caches:
    // all the rows are asked for before the first is blended, so that they
    // come in together rather than one after the other, and so does the
    // coverage, kept apart from the stretches.
    for (std::size_t at = 0; at < mask.coverage.size(); at += 64)
        __builtin_prefetch(mask.coverage.data() + at);
    for (const TextMask::Span& span : mask.spans) {
        const int row = y + span.y;
        if (!kClipped)
            __builtin_prefetch(bits + row * stride + (x + span.begin) * 4, 1);
        else if (row >= 0 && row < height)
            __builtin_prefetch(bits + row * stride + std::clamp(x + span.begin, 0, width - 1) * 4, 1);
    }
#ifdef __SSE2__
    const Eight eight(colour);
    const FourBlender four(colour);
    const std::uint8_t* const coverageEnd = mask.coverage.data() + mask.coverage.size();
#endif
    const std::uint8_t* next = mask.coverage.data();
    for (const TextMask::Span& span : mask.spans) {
        const std::uint8_t* stretch = next;
        next += span.count;
        const int row = y + span.y, first = x + span.begin;
        int begin = first, end = first + span.count;
        if (kClipped) {
            if (row < 0 || row >= height) continue;
            begin = std::max(0, begin);
            end = std::min(width, end);
            if (begin >= end) continue;
        }
        QRgb* line = reinterpret_cast<QRgb*>(bits + row * stride);
        const std::uint8_t* cover = stretch + (begin - first);
        int col = begin;
#ifdef __SSE2__
        if constexpr (Eight::kEight) {
            if (BlendSteps<std::uint64_t>(eight, line, col, end, cover, coverageEnd, width)) continue;
        }
        if (BlendSteps<std::uint32_t>(four, line, col, end, cover, coverageEnd, width)) continue;
#endif
        for (; col < end; ++col) {
            const std::uint32_t c = *cover++;
            if (c == 255) {
                line[col] = colour;
            } else if (c != 0) {
                const std::uint32_t s = Scaled(colour, c);
                line[col] = s + Scaled(line[col], 255 - (s >> 24));
            }
        }
    }
}

template <bool kClipped>
void BlendStretchesByFour(uchar* bits, qsizetype stride, int width, int height, int x, int y,
                          const TextMask& mask, QRgb colour) {
    BlendStretches<kClipped, NoEight>(bits, stride, width, height, x, y, mask, colour);
}

#ifdef __SSE2__
template <bool kClipped>
[[gnu::target("avx2")]] void BlendStretchesByEight(uchar* bits, qsizetype stride, int width, int height,
                                                   int x, int y, const TextMask& mask, QRgb colour) {
    BlendStretches<kClipped, EightBlender>(bits, stride, width, height, x, y, mask, colour);
}
#endif

} // namespace

void BlendTextMask(QImage& picture, int x, int y, const TextMask& mask, QRgb colour, bool byFour) {
    const int width = picture.width(), height = picture.height();
    uchar* bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    // Most texts lie well within the picture: their stretches are not
    // clipped one by one.
    const bool clipped = !(mask.left < mask.right && x + mask.left >= 0 && x + mask.right <= width &&
                           y + mask.top >= 0 && y + mask.bottom <= height);
#ifdef __SSE2__
    static const bool hasEight = __builtin_cpu_supports("avx2");
    if (hasEight && !byFour) {
        (clipped ? BlendStretchesByEight<true> : BlendStretchesByEight<false>)(bits, stride, width, height, x,
                                                                               y, mask, colour);
        return;
    }
#endif
    (clipped ? BlendStretchesByFour<true> : BlendStretchesByFour<false>)(bits, stride, width, height, x, y,
                                                                         mask, colour);
}

namespace {

// A word mixed into a hash: the multiply carries each bit of it upwards,
// the shift brings the high bits back down to the table's low ones.
inline std::uint64_t Mixed(std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The bytes eight at a time, the last word read back from the end (two
// halves of four for a shorter text) and mixed with the length: labels and
// faces are a word or two, hashed in a few multiplies.
std::uint64_t MixedBytes(std::uint64_t h, std::string_view bytes) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    std::uint64_t last = 0;
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, data + at, 8);
            h = Mixed(h, word);
        }
        std::memcpy(&last, data + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t first, end;
        std::memcpy(&first, data, 4);
        std::memcpy(&end, data + size - 4, 4);
        last = first | static_cast<std::uint64_t>(end) << 32;
    } else {
        for (std::size_t at = 0; at < size; ++at)
            last |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[at])) << (8 * at);
    }
    return Mixed(Mixed(h, last), size);
}

} // namespace

std::size_t TextMaskCache::HashOf(const TextMaskKey& key) {
    std::uint64_t h = MixedBytes(MixedBytes(0, key.text), key.face);
    h = Mixed(h, static_cast<std::uint32_t>(key.height) |
                     static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.escapement)) << 32);
    return static_cast<std::size_t>(Mixed(h, key.flags));
}

TextMaskCache& TextMaskCache::OfThisThread() {
    // A few thousand labels at as many angles take a few megabytes.
    thread_local TextMaskCache cache(16u << 20);
    return cache;
}

std::size_t TextMaskCache::BytesOf(const Entry& entry) {
    // Two places of the table besides the entry's and the mask's memory.
    return sizeof(Entry) + 2 * sizeof(Table::Place) + entry.face.size() + entry.text.size() +
           entry.mask.spans.size() * sizeof(TextMask::Span) + entry.mask.coverage.size();
}

std::size_t TextMaskCache::Table::Position(std::size_t hash, const TextMaskKey& key) const {
    if (places.empty()) return 0;
    const std::size_t last = places.size() - 1;
    for (std::size_t i = hash & last;; i = (i + 1) & last) {
        const Place& place = places[i];
        if (!place.entry) return places.size();
        if (place.hash != hash) continue;
        __builtin_prefetch(place.spans);
        __builtin_prefetch(place.coverage);
        if (place.entry->Key() == key) return i;
    }
}

TextMaskCache::Entry& TextMaskCache::Table::Put(std::size_t hash, std::unique_ptr<Entry> entry) {
    if (2 * (count + 1) > places.size()) {
        std::vector<Place> old =
            std::exchange(places, std::vector<Place>(std::max<std::size_t>(16, 2 * places.size())));
        count = 0;
        for (Place& place : old)
            if (place.entry) Put(place.hash, std::move(place.entry));
    }
    const std::size_t last = places.size() - 1;
    std::size_t i = hash & last;
    while (places[i].entry)
        i = (i + 1) & last;
    Place& place = places[i];
    place.hash = hash;
    place.spans = entry->mask.spans.data();
    place.coverage = entry->mask.coverage.data();
    place.entry = std::move(entry);
    ++count;
    return *place.entry;
}

std::unique_ptr<TextMaskCache::Entry> TextMaskCache::Table::Take(std::size_t position) {
    std::unique_ptr<Entry> taken = std::move(places[position].entry);
    --count;
    // The entries after the hole that would no longer be found past it
    // move into it, leaving a hole of their own.
    const std::size_t last = places.size() - 1;
    std::size_t hole = position;
    for (std::size_t i = (position + 1) & last; places[i].entry; i = (i + 1) & last)
        if (((i - (places[i].hash & last)) & last) >= ((i - hole) & last)) {
            places[hole] = std::move(places[i]);
            hole = i;
        }
    return taken;
}

const TextMask* TextMaskCache::Find(const TextMaskKey& key) {
    const std::size_t hash = HashOf(key);
    if (const std::size_t at = m_recent.Position(hash, key); at < m_recent.places.size())
        return &m_recent.places[at].entry->mask;
    const std::size_t at = m_older.Position(hash, key);
    if (at >= m_older.places.size()) return nullptr;
    std::unique_ptr<Entry> entry = m_older.Take(at);
    m_older.bytes -= BytesOf(*entry);
    return &Keep(hash, std::move(entry));
}

const TextMask& TextMaskCache::Add(const TextMaskKey& key, TextMask mask) {
    return Keep(HashOf(key),
                std::make_unique<Entry>(Entry{std::string(key.face), key.height, key.escapement, key.flags,
                                              std::string(key.text), std::move(mask)}));
}

const TextMask& TextMaskCache::Keep(std::size_t hash, std::unique_ptr<Entry> entry) {
    const std::size_t bytes = BytesOf(*entry);
    if (m_recent.bytes + bytes > m_budget && m_recent.count > 0) {
        m_older = std::move(m_recent);
        m_recent = Table();
        ++m_turns;
    }
    if (const std::size_t at = m_recent.Position(hash, entry->Key()); at < m_recent.places.size())
        return m_recent.places[at].entry->mask;
    m_recent.bytes += bytes;
    return m_recent.Put(hash, std::move(entry)).mask;
}
