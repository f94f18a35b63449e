// The texts of a paint placed on the screen, each laid out once a size: on
// the calling thread, or many at once on the machine's cores.
#include "platform/drawing/GsEntityPainter.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::drawing {

using namespace gs;

namespace {

// Beyond this many texts laid out at their sizes, the layouts kept are let go.
constexpr std::size_t kMostLayouts = 1 << 16;

// The painter keeps the glyphs of fonts under 64 pixels only, and fills
// the outlines of larger ones wherever they fall: those are its own.
constexpr int kLargestBlended = 63;
// Fewer texts than that are placed by the calling thread alone; past so many
// sizes in one picture, those beyond are laid out there too.
constexpr std::size_t kLeastPlacedInBands = 4096, kMostTextSizes = 16;

// A turned text's angle in tenths of a degree, counter-clockwise, cut as
// the drawing's own texts cut theirs so that both draw a turned text alike.
int TurnedEscapement(double rotation) {
    const int tenths = static_cast<int>(std::fmod(rotation, 2 * M_PI) * 180 / M_PI * 10) % 3600;
    return tenths < 0 ? tenths + 3600 : tenths;
}

// A layout's glyphs and their places in 64ths of a pixel, down from the
// line that many pixels below the layout's top; none when some are of
// another font than raw.
template <class Glyph>
void TakeGlyphRuns(std::vector<Glyph>& glyphs, const QTextLayout& layout, const QRawFont& raw, double below) {
    for (const QGlyphRun& run : layout.glyphRuns()) {
        if (run.rawFont() != raw) {
            glyphs.clear();
            return;
        }
        const QVector<quint32> indexes = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int i = 0; i < indexes.size() && i < positions.size(); ++i)
            glyphs.push_back({indexes[i], static_cast<int>(std::lround(positions[i].x() * 64)),
                              static_cast<int>(std::lround((positions[i].y() - below) * 64))});
    }
}

// The glyphs of an upright text as the painter lays them out for it (one
// line from the top-left corner), unless some are of another font.
void LayGlyphs(GsDevice::Cached::LaidOut& laid, const QString& text, const QFont& font, const QRawFont& raw) {
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    bool one = line.isValid();
    if (one) {
        line.setLeadingIncluded(true);
        line.setLineWidth(1e7);
        line.setPosition(QPointF(0, 0));
        one = !layout.createLine().isValid();
    }
    layout.endLayout();
    if (!one) return;
    TakeGlyphRuns(laid.glyphs, layout, raw, 0);
}

// The glyphs of a turned text as the painter lays them out from the start of
// its baseline, unless some are of another font.
void LayTurnedGlyphs(GsDevice::Cached::TurnedGlyphs& laid, const QString& text, const QFont& font,
                     const QRawFont& raw) {
    laid.glyphs.clear();
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) return;
    TakeGlyphRuns(laid.glyphs, layout, raw, line.ascent());
}

} // namespace

void GsEntityPainter::PlaceTexts() {
    // Texts smaller than a pixel and a half are not readable: they are left
    // out of the picture rather than drawn as specks. The others get their
    // place and, upright, their layout (once per size) before any is drawn.
    placed.clear();
    // Whether a whole picture's texts go to bands, as its lines do; and
    // when they all were found blended from their glyphs' joined masks as
    // they were placed, how the bands were given them.
    textsBanded = picture && (chainsInBands || BandsFor(area));
    // The sizes of this update's texts, for the next one.
    auto& sizes = batches.textSizes;
    auto& seen = batches.seenTextSizes;
    seen.clear();
    // Many texts already laid out at their size are placed on the
    // machine's cores: their entities lie apart in memory. Those that
    // must be laid out still are the calling thread's, in their turn.
    for (Batches::TextSize& known : sizes) {
        font.setPixelSize(std::min(known.size, 4000));
        known.ascent = QFontMetricsF(font).ascent();
        known.blended = known.size <= kLargestBlended && QRawFont::fromFont(font).isValid();
    }
    if (texts.size() >= kLeastPlacedInBands && BandThreads() > 1 && !sizes.empty()) {
        PlaceInBands();
    } else {
        for (std::size_t n = 0; n < texts.size(); ++n) {
            PrefetchText(n, texts.size());
            PlaceOne(texts[n]);
        }
    }
    sizes.swap(seen);
}

// The texts' entities lie apart in memory, and their primitives and
// layouts apart from them: those a few places ahead are asked for.
inline void GsEntityPainter::PrefetchText(std::size_t n, std::size_t end) const {
    constexpr std::size_t kEntityAhead = 16, kTextAhead = 8;
    if (n + kEntityAhead < end) {
        const char* entity = reinterpret_cast<const char*>(texts[n + kEntityAhead].c);
        for (std::size_t offset = 0; offset < sizeof(Cached); offset += 64)
            __builtin_prefetch(entity + offset);
    }
    if (n + kTextAhead < end) {
        const Batches::PendingText& ahead = texts[n + kTextAhead];
        __builtin_prefetch(ahead.c->texts.data() + ahead.i);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead.c->texts.data() + ahead.i + 1) - 1);
        if (ahead.i < ahead.c->turnedGlyphs.size()) {
            const Cached::TurnedGlyphs& laid = ahead.c->turnedGlyphs[ahead.i];
            __builtin_prefetch(&laid);
            __builtin_prefetch(reinterpret_cast<const char*>(&laid) + 64);
        }
    }
}
inline void GsEntityPainter::NoteSize(int size, double ascentOf, bool blended) {
    auto& seen = batches.seenTextSizes;
    if (size == lastNoted) return;
    lastNoted = size;
    if (seen.size() < kMostTextSizes &&
        std::none_of(seen.begin(), seen.end(), [&](const Batches::TextSize& s) { return s.size == size; }))
        seen.push_back({size, ascentOf, blended});
}

// A text placed, laid out first where it is not yet.
inline void GsEntityPainter::PlaceOne(const Batches::PendingText& pt) {
    Cached& c = *pt.c;
    const TextPrimitive& t = c.texts[pt.i];
    const int size = static_cast<int>(std::lround(std::abs(t.height) * k));
    if (size < 2) return;
    if (size != lastSize) {
        font.setPixelSize(std::min(size, 4000));
        ascent = QFontMetricsF(font).ascent();
        raw = size <= kLargestBlended ? QRawFont::fromFont(font) : QRawFont();
        lastSize = size;
    }
    Batches::PlacedText out{&pt, screen(t.position), size, ascent, nullptr};
    // Its ink lies within its length of its origin, whatever the angle.
    out.reach = static_cast<float>(size * (2.0 + static_cast<double>(t.text.size())));
    ++painted;
    if (std::abs(t.rotation) < 1e-9 && std::abs(t.widthFactor - 1) < 1e-9) {
        if (c.laidOutSize != size) {
            c.laidOut.assign(c.texts.size(), Cached::LaidOut());
            c.laidOutSize = size;
        }
        Cached::LaidOut& laid = c.laidOut[pt.i];
        if (!laid.ready) {
            const QString text = QString::fromStdString(t.text);
            laid.text.setText(text);
            laid.text.setTextFormat(Qt::PlainText);
            laid.text.prepare(QTransform(), font);
            const QRectF box = QFontMetricsF(font).boundingRect(text);
            laid.ink[0] = static_cast<float>(std::floor(box.top()));
            laid.ink[1] = static_cast<float>(std::ceil(box.bottom()));
            laid.ink[2] = static_cast<float>(std::ceil(std::max(box.right(), laid.text.size().width())));
            if (raw.isValid()) LayGlyphs(laid, text, font, raw);
            laid.ready = true;
        }
        out.laidOut = &laid;
    } else if (std::abs(t.widthFactor - 1) < 1e-9 && size <= kLargestBlended && std::isfinite(t.rotation)) {
        // At a multiple of 30 degrees, whose sine or cosine is a half,
        // glyphs fall on the edge between two pixels and the side the
        // painter rounds them to depends on the text's place: these
        // stay the painter's.
        // At a multiple of 30 degrees, whose sine or cosine is a half,
        // glyphs fall on the edge between two pixels and the side the
        // painter rounds them to depends on the text's place: the
        // painter draws these at their own angle and place, and so
        // do their glyphs' masks, placed as it places them.
        out.escapement = TurnedEscapement(t.rotation);
        out.cut = out.escapement % 300 != 0;
        out.turned = out.cut || t.widthFactor == 1;
        if (t.widthFactor == 1 && raw.isValid()) {
            if (c.turnedGlyphsSize != size) {
                c.turnedGlyphs.assign(c.texts.size(), Cached::TurnedGlyphs());
                c.turnedGlyphsSize = size;
            }
            Cached::TurnedGlyphs& laid = c.turnedGlyphs[pt.i];
            if (!laid.ready) {
                // A plan's labels repeat: each text is laid out once a
                // size, however many symbols show it.
                auto& layouts = batches.turnedLayouts;
                std::string key(reinterpret_cast<const char*>(&size), sizeof size);
                key += t.text;
                auto it = layouts.find(key);
                if (it == layouts.end()) {
                    if (layouts.size() >= kMostLayouts) layouts.clear();
                    LayTurnedGlyphs(laid, QString::fromStdString(t.text), font, raw);
                    layouts.emplace(std::move(key), laid.glyphs);
                } else {
                    laid.glyphs = it->second;
                }
                laid.ready = true;
            }
            if (!laid.glyphs.empty()) out.glyphs = &laid;
        }
    }
    placed.push_back(out);
    NoteSize(size, ascent, raw.isValid());
}

void GsEntityPainter::PlaceInBands() {
    auto& sizes = batches.textSizes;
    // A turned text's joined mask is looked for where it is placed,
    // while what the text keeps is still in the core's cache, for a
    // whole picture's bands to blend. The painter's turns are all
    // made first: the threads only read them.
    const bool joinHere = picture != nullptr;
    if (joinHere)
        for (int escapement = 0; escapement < 3600; ++escapement)
            RotationOf(escapement);
    const bool whole = picture && area == picture->rect();
    auto& ofTexts = batches.textSlots;
    ofTexts.resize(texts.size());
    std::atomic<int> placedHere{0};
    // The texts' bands, as a whole picture's texts are blended.
    const int textBandRows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
    const int textBands = (area.height() + textBandRows - 1) / textBandRows;
    constexpr std::size_t kBlock = 1024, kJoinedAhead = 4;
    const std::size_t blocks = (texts.size() + kBlock - 1) / kBlock;
    auto& blockLists = batches.blockBandTexts;
    auto& blockJoined = batches.blockJoined;
    auto& blockSizes = batches.blockSizes;
    const bool listHere = joinHere && textsBanded && textBands > 0 && sizes.size() <= 32;
    if (listHere && blockLists.size() < blocks * textBands) blockLists.resize(blocks * textBands);
    blockJoined.assign(blocks, 0);
    blockSizes.assign(blocks, 0);
    DrawInBands(0, static_cast<int>(blocks), 1, [&](int firstBlock, int lastBlock) {
        int count = 0;
        for (int block = firstBlock; block < lastBlock; ++block) {
            const std::size_t from = static_cast<std::size_t>(block) * kBlock,
                              to = std::min(texts.size(), from + kBlock);
            bool joined = listHere;
            std::uint32_t used = 0;
            std::vector<BandBlend>* const lists =
                listHere ? blockLists.data() + static_cast<std::size_t>(block) * textBands : nullptr;
            if (lists)
                for (int b = 0; b < textBands; ++b)
                    lists[b].clear();
            for (std::size_t n = from; n < to; ++n) {
                PrefetchText(n, to);
                // What the joined mask's look-up reads of a text, once
                // the text's own place is there.
                if (joinHere && n + kJoinedAhead < to) {
                    const Batches::PendingText& ahead = texts[n + kJoinedAhead];
                    if (ahead.i < ahead.c->turnedGlyphs.size()) {
                        const Cached::TurnedGlyphs& laid = ahead.c->turnedGlyphs[ahead.i];
                        __builtin_prefetch(laid.glyphs.data());
                        const char* at = reinterpret_cast<const char*>(&laid);
                        for (std::size_t offset = 128; offset < sizeof laid; offset += 64)
                            __builtin_prefetch(at + offset);
                    }
                }
                PlaceSlot(n, joinHere, whole);
                const Batches::TextSlot& slot = ofTexts[n];
                if (slot.state == 2) {
                    joined = false;
                    continue;
                }
                if (slot.state == 0) continue;
                ++count;
                const Batches::PlacedText& out = slot.out;
                if (lists)
                    for (std::size_t i = 0; i < sizes.size(); ++i)
                        if (sizes[i].size == out.size) used |= 1u << i;
                if (!joined) continue;
                if (!out.turned || !out.glyphs || out.joinedFound != 1) {
                    joined = false;
                    continue;
                }
                // As the whole picture's bands are given their texts.
                const double reach = out.reach;
                if (!QRectF(out.at - QPointF(reach, reach), out.at + QPointF(reach, reach))
                         .intersects(QRectF(area)))
                    continue;
                const QRect& r = out.joinedInk;
                if (r.isEmpty() || r.bottom() < area.top() || r.top() > area.bottom()) continue;
                const int first = (std::max(r.top(), area.top()) - area.top()) / textBandRows;
                const int last = std::min(textBands - 1,
                                          (std::min(r.bottom(), area.bottom()) - area.top()) / textBandRows);
                const BandBlend text{out.joined, out.joinedAt.x(), out.joinedAt.y(),
                                     ToQColor(out.text->rgb).rgb(), static_cast<std::uint32_t>(n)};
                for (int b = first; b <= last; ++b)
                    lists[b].push_back(text);
            }
            blockJoined[static_cast<std::size_t>(block)] = joined;
            blockSizes[static_cast<std::size_t>(block)] = used;
        }
        placedHere += count;
    });
    painted += placedHere.load();
    joinedTexts = listHere && std::all_of(blockJoined.begin(), blockJoined.end(),
                                          [](std::uint8_t joined) { return joined != 0; });
    if (joinedTexts) {
        joinedBands = textBands, joinedBandRows = textBandRows, joinedBlocks = blocks;
        std::uint32_t used = 0;
        for (const std::uint32_t ofBlock : blockSizes)
            used |= ofBlock;
        for (std::size_t i = 0; i < sizes.size(); ++i)
            if (used & (1u << i)) NoteSize(sizes[i].size, sizes[i].ascent, sizes[i].blended);
    } else {
        for (std::size_t n = 0; n < texts.size(); ++n) {
            const Batches::TextSlot& slot = ofTexts[n];
            if (slot.state == 1) {
                placed.push_back(slot.out);
                if (slot.out.size != lastNoted)
                    for (const Batches::TextSize& known : sizes)
                        if (known.size == slot.out.size) NoteSize(known.size, known.ascent, known.blended);
            } else if (slot.state == 2) {
                PlaceOne(texts[n]);
            }
        }
    }
}

// A text in its slot: placed (1), left out (0), or to be laid
// out by the calling thread (2).
inline void GsEntityPainter::PlaceSlot(std::size_t n, bool joinHere, bool whole) {
    auto& sizes = batches.textSizes;
    auto& ofTexts = batches.textSlots;
    const auto FindJoined = [&](Batches::PlacedText& out) {
        out.joinedFound = static_cast<std::int8_t>(
            TurnedGlyphsOf(out, whole, false, out.joined, out.joinedAt, out.joinedInk));
    };
    Batches::TextSlot& slot = ofTexts[n];
    slot.state = 2;
    const Batches::PendingText& pt = texts[n];
    const Cached& c = *pt.c;
    const TextPrimitive& t = c.texts[pt.i];
    const int size = static_cast<int>(std::lround(std::abs(t.height) * k));
    if (size < 2) {
        slot.state = 0;
        return;
    }
    const auto known =
        std::find_if(sizes.begin(), sizes.end(), [&](const Batches::TextSize& s) { return s.size == size; });
    if (known == sizes.end()) return;
    Batches::PlacedText out{&pt, screen(t.position), size, known->ascent, nullptr};
    out.reach = static_cast<float>(size * (2.0 + static_cast<double>(t.text.size())));
    if (std::abs(t.rotation) < 1e-9 && std::abs(t.widthFactor - 1) < 1e-9) {
        if (c.laidOutSize != size || !c.laidOut[pt.i].ready) return;
        out.laidOut = &c.laidOut[pt.i];
    } else if (std::abs(t.widthFactor - 1) < 1e-9 && size <= kLargestBlended && std::isfinite(t.rotation)) {
        out.escapement = TurnedEscapement(t.rotation);
        out.cut = out.escapement % 300 != 0;
        out.turned = out.cut || t.widthFactor == 1;
        if (t.widthFactor == 1 && known->blended) {
            if (c.turnedGlyphsSize != size || !c.turnedGlyphs[pt.i].ready) return;
            Cached::TurnedGlyphs& laid = const_cast<Cached::TurnedGlyphs&>(c.turnedGlyphs[pt.i]);
            if (!laid.glyphs.empty()) out.glyphs = &laid;
        }
    }
    if (out.glyphs && joinHere) FindJoined(out);
    slot.out = out;
    slot.state = 1;
}

} // namespace platform::drawing
