// The texts of a whole picture blended band by band on the machine's cores,
// each band its own texts in their order; those the painter draws in their
// turn between them.
#include "platform/drawing/GsEntityPainter.h"

#include <algorithm>

namespace platform::drawing {

using namespace gs;

namespace {

// The texts of a band before the text until, blended into the band's rows
// (top is the picture's row of its first) from at on; at is left at the
// first not blended. upright(text, rows, top) blends an upright one.
template <class Upright>
void BlendBandTexts(QImage& rows, int top, const BandBlend* texts, std::size_t count, std::size_t& at,
                    std::size_t until, const Upright& upright) {
    uchar* const bits = rows.bits();
    const qsizetype stride = rows.bytesPerLine();
    const int width = rows.width(), height = rows.height();
    // Each mask lies apart, its stretches and coverage apart from it, and
    // the texts lie all over rows larger than the core's cache: the masks
    // of the texts a few places ahead are asked for, then their arrays and
    // the pixels under them. The counter stays here, not in memory the
    // other bands' counters share a line with.
    constexpr std::size_t kMaskAhead = 8, kArraysAhead = 4;
    std::size_t n = at;
    for (; n < count && texts[n].text < until; ++n) {
        if (n + kMaskAhead < count && texts[n + kMaskAhead].mask) {
            const char* mask = reinterpret_cast<const char*>(texts[n + kMaskAhead].mask);
            __builtin_prefetch(mask);
            __builtin_prefetch(mask + sizeof(TextMask) - 1);
        }
        if (n + kArraysAhead < count && texts[n + kArraysAhead].mask) {
            const BandBlend& ahead = texts[n + kArraysAhead];
            const TextMask& mask = *ahead.mask;
            __builtin_prefetch(mask.spans.data());
            __builtin_prefetch(reinterpret_cast<const char*>(mask.spans.data() + mask.spans.size()) - 1);
            __builtin_prefetch(mask.coverage.data());
            __builtin_prefetch(mask.coverage.data() + mask.coverage.size() - 1);
            if (mask.left < mask.right) {
                const int x0 = std::clamp(ahead.x + mask.left, 0, width - 1),
                          x1 = std::clamp(ahead.x + mask.right - 1, 0, width - 1);
                const int y0 = std::max(ahead.y - top + mask.top, 0),
                          y1 = std::min(ahead.y - top + mask.bottom, height);
                for (int y = y0; y < y1 && y < y0 + 16; ++y) {
                    const uchar* row = bits + y * stride;
                    __builtin_prefetch(row + 4 * x0, 1);
                    __builtin_prefetch(row + 4 * x1, 1);
                }
            }
        }
        const BandBlend& text = texts[n];
        if (text.mask)
            BlendTextMask(rows, text.x, text.y - top, *text.mask, text.colour);
        else
            upright(text.text, rows, top);
    }
    at = n;
}
} // namespace

void GsEntityPainter::PaintTexts() {
    // Glyphs are blended into what lies under them, and the texts of a plan
    // lie all over a picture larger than the core's cache: the rows under
    // the texts a few places ahead are asked for while one is drawn.
    constexpr std::size_t kAhead = 6;
    pictureBits = picture ? picture->constBits() : nullptr;
    pictureStride = picture ? picture->bytesPerLine() : 0;
    // Every text blended from its glyphs' joined mask, found as it was
    // placed: each band blends the texts of each block over its rows, the
    // blocks in their order.
    if (joinedTexts) {
        if (!joinedWithLines) {
            const PictureRows rows(*picture);
            DrawInBands(0, joinedBands, 1, [&](int firstBand, int lastBand) {
                for (int b = firstBand; b < lastBand; ++b)
                    BlendJoinedBand(rows, b);
            });
        }
        return;
    }
    // A whole picture's texts, when every one of them is blended from its
    // glyphs' masks: the masks are found first, then the bands blend at once
    // the texts over their rows, each in the texts' order.
    if (banded && !placed.empty() && BlendTextsInBands()) return;
    for (std::size_t n = 0; n < std::min(kAhead, placed.size()); ++n)
        PrefetchUnder(placed[n]);
    for (std::size_t n = 0; n < placed.size(); ++n) {
        if (n + kAhead < placed.size()) PrefetchUnder(placed[n + kAhead]);
        DrawText(placed[n]);
    }
}

// The joined texts of band b blended into its rows, block after block.
void GsEntityPainter::BlendJoinedBand(const PictureRows& rows, int b) {
    const int top = area.top() + b * joinedBandRows,
              bottom = std::min(area.bottom() + 1, top + joinedBandRows);
    QImage band = rows.Rows(top, bottom);
    const auto& lists = batches.blockBandTexts;
    for (std::size_t block = 0; block < joinedBlocks; ++block) {
        const auto& own = lists[block * static_cast<std::size_t>(joinedBands) + b];
        std::size_t at = 0;
        BlendBandTexts(band, top, own.data(), own.size(), at, ~std::uint32_t{0},
                       [](std::uint32_t, QImage&, int) {});
    }
}
inline void GsEntityPainter::PrefetchUnder(const Batches::PlacedText& pt) const {
    if (!picture || !pt.laidOut) return;
    const float* ink = pt.laidOut->ink;
    // The pixels under the ink and a pixel or two around it, as near as
    // a hint needs, within the area (none for a place that is no number).
    const double left = std::max(pt.at.x() - 2, double(area.left())),
                 right = std::min(pt.at.x() + ink[2] + 2, double(area.right())),
                 top = std::max(pt.at.y() + ink[0] - 2, double(area.top())),
                 bottom = std::min(pt.at.y() + ink[1] + 2, double(area.bottom()));
    if (!(left <= right && top <= bottom && bottom - top <= 64)) return;
    const int x0 = static_cast<int>(left), x1 = static_cast<int>(right);
    const uchar* row = pictureBits + static_cast<qsizetype>(top) * pictureStride;
    for (int y = static_cast<int>(top); y <= static_cast<int>(bottom); ++y, row += pictureStride) {
        for (int x = x0; x < x1; x += 16)
            __builtin_prefetch(row + 4 * x, 1);
        __builtin_prefetch(row + 4 * x1, 1);
    }
}

bool GsEntityPainter::BlendTextsInBands() {
    std::vector<const TextMask*>& all = batches.bandMasks;
    std::vector<std::uint32_t>& firstMask = batches.firstMask;
    std::vector<QRect>& inked = batches.inked;
    std::vector<std::size_t>& byPainter = batches.paintedTexts;
    all.clear();
    firstMask.clear();
    inked.clear();
    byPainter.clear();
    const std::size_t turns = batches.glyphMasks.Turns(), turnedTurns = batches.turnedMasks.Turns();
    const bool whole = area == picture->rect();
    std::vector<QPoint>& origins = batches.turnedOrigins;
    origins.assign(placed.size(), QPoint());
    std::vector<std::int8_t>& kinds = batches.textKinds;
    kinds.assign(placed.size(), kOther);
    std::vector<std::size_t>& glyphTexts = batches.glyphTexts;
    glyphTexts.clear();
    const bool blended = FindTextMasks(whole);
    if (blended && !glyphTexts.empty()) FindTurnedGlyphs(whole);
    // Masks let go while others were made may be gone.
    if (blended && batches.glyphMasks.Turns() == turns && batches.turnedMasks.Turns() == turnedTurns) {
        OrderPaintersTexts();
    }
    // Each of the painter's texts in its turn stops the bands and starts
    // them again: past a few dozen, one walk draws the texts sooner.
    constexpr std::size_t kMostInTurn = 48;
    if (blended && batches.glyphMasks.Turns() == turns && batches.turnedMasks.Turns() == turnedTurns &&
        byPainter.size() <= kMostInTurn) {
        BlendTextsThenPainters();
        return true;
    }
    return false;
}

bool GsEntityPainter::FindTextMasks(bool whole) {
    std::vector<const TextMask*>& all = batches.bandMasks;
    std::vector<std::uint32_t>& firstMask = batches.firstMask;
    std::vector<QRect>& inked = batches.inked;
    std::vector<std::size_t>& byPainter = batches.paintedTexts;
    const std::vector<const TextMask*>& masks = batches.textMasks;
    std::vector<QPoint>& origins = batches.turnedOrigins;
    std::vector<std::int8_t>& kinds = batches.textKinds;
    std::vector<std::size_t>& glyphTexts = batches.glyphTexts;
    bool blended = true;
    // The painter's texts among those whose joined mask was looked for
    // as they were placed, which the others would have found after.
    std::size_t joinedByPainter = 0;
    for (std::size_t n = 0; n < placed.size() && blended; ++n) {
        const Batches::PlacedText& pt = placed[n];
        firstMask.push_back(static_cast<std::uint32_t>(all.size()));
        if (pt.turned) {
            const double reach = pt.reach;
            if (!QRectF(pt.at - QPointF(reach, reach), pt.at + QPointF(reach, reach))
                     .intersects(QRectF(area))) {
                inked.push_back(QRect());
                continue;
            }
            if (pt.glyphs && pt.joinedFound == 1) {
                kinds[n] = kTurnedGlyphs;
                all.push_back(pt.joined);
                inked.push_back(pt.joinedInk);
                continue;
            }
            if (pt.glyphs && pt.joinedFound == -1) {
                ++joinedByPainter;
                byPainter.push_back(n);
                inked.push_back(QRect());
                continue;
            }
            if (pt.glyphs) {
                // Its glyphs' places, to be worked out on the bands' threads.
                if (pt.cut) RotationOf(pt.escapement);
                kinds[n] = kTurnedGlyphs;
                all.push_back(nullptr);
                glyphTexts.push_back(n);
                inked.push_back(QRect());
                continue;
            }
            const TextMask* mask = TurnedOf(pt, whole, origins[n]);
            if (!mask) {
                byPainter.push_back(n);
                inked.push_back(QRect());
                continue;
            }
            kinds[n] = kTurnedText;
            all.push_back(mask);
            const QPoint o = origins[n];
            inked.push_back(mask->left < mask->right ? QRect(o + QPoint(mask->left, mask->top),
                                                             o + QPoint(mask->right - 1, mask->bottom - 1))
                                                     : QRect());
            continue;
        }
        if (!pt.laidOut) {
            // Stretched, or at a multiple of 30 degrees: the painter's in
            // its turn, while they are few enough that the bands between
            // them are worth their start.
            byPainter.push_back(n);
            inked.push_back(QRect());
            blended = byPainter.size() - joinedByPainter <= 16 + placed.size() / 64;
            continue;
        }
        const float* ink = pt.laidOut->ink;
        const QRect box = QRectF(QPointF(pt.at.x() - 4, pt.at.y() + ink[0] - 4),
                                 QPointF(pt.at.x() + ink[2] + 4, pt.at.y() + ink[1] + 4))
                              .toAlignedRect();
        // Wholly beyond the picture: nothing of it shows.
        if (!box.intersects(area)) {
            inked.push_back(QRect());
            continue;
        }
        const QPointF corner = pt.at - QPointF(0, pt.ascent);
        if (!(corner.x() * 64 >= 1) || !GlyphsOf(pt, whole)) {
            // Left to the painter, in its turn between the others (across
            // the left edge the painter places glyphs otherwise than
            // their masks).
            byPainter.push_back(n);
            inked.push_back(QRect());
            continue;
        }
        all.insert(all.end(), masks.begin(), masks.end());
        // The pixels its masks ink, all of them where a mask's box is not known.
        const int x64 = static_cast<int>(corner.x() * 64), y64 = static_cast<int>(corner.y() * 64);
        QRect ofMasks;
        for (std::size_t i = 0; i < masks.size(); ++i) {
            const TextMask& mask = *masks[i];
            if (mask.left >= mask.right) {
                ofMasks = picture->rect();
                break;
            }
            const int x = (x64 + pt.laidOut->glyphs[i].x) >> 6, y = (y64 + pt.laidOut->glyphs[i].y + 32) >> 6;
            ofMasks |=
                QRect(QPoint(x + mask.left, y + mask.top), QPoint(x + mask.right - 1, y + mask.bottom - 1));
        }
        inked.push_back(ofMasks);
    }
    return blended;
}

// The turned glyphs' masks and places: those the texts keep are found
// on the bands' threads, the others then made here.
void GsEntityPainter::FindTurnedGlyphs(bool whole) {
    std::vector<const TextMask*>& all = batches.bandMasks;
    std::vector<std::uint32_t>& firstMask = batches.firstMask;
    std::vector<QRect>& inked = batches.inked;
    std::vector<std::size_t>& byPainter = batches.paintedTexts;
    std::vector<std::int8_t>& kinds = batches.textKinds;
    const std::vector<std::size_t>& glyphTexts = batches.glyphTexts;
    std::vector<QPoint>& places = batches.glyphPlaces;
    places.resize(all.size());
    std::vector<std::size_t>& unknown = batches.unknownGlyphs;
    unknown.assign(glyphTexts.size(), 0);
    DrawInBands(0, static_cast<int>(glyphTexts.size()), 512, [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            // What each text keeps lies apart from the others': those
            // a few places ahead are asked for.
            if (k + 8 < to) {
                const char* laid = reinterpret_cast<const char*>(placed[glyphTexts[k + 8]].glyphs);
                for (std::size_t offset = 0; offset < sizeof(Cached::TurnedGlyphs); offset += 64)
                    __builtin_prefetch(laid + offset);
            }
            if (k + 4 < to) __builtin_prefetch(placed[glyphTexts[k + 4]].glyphs->glyphs.data());
            const std::size_t n = glyphTexts[static_cast<std::size_t>(k)];
            const int got =
                TurnedGlyphsOf(placed[n], whole, false, all[firstMask[n]], places[firstMask[n]], inked[n]);
            unknown[static_cast<std::size_t>(k)] = got == 1 ? 0 : got == 0 ? 1 : 2;
        }
    });
    bool toPainter = false;
    for (std::size_t k = 0; k < glyphTexts.size(); ++k) {
        const std::size_t n = glyphTexts[k];
        if (unknown[k] == 1 &&
            TurnedGlyphsOf(placed[n], whole, true, all[firstMask[n]], places[firstMask[n]], inked[n]) == 1)
            continue;
        if (unknown[k] == 0) continue;
        kinds[n] = kOther;
        inked[n] = QRect();
        byPainter.push_back(n);
        toPainter = true;
    }
    if (toPainter) std::sort(byPainter.begin(), byPainter.end());
}

// The painter's texts that no later one may lie over are drawn
// after the bands, rather than each between two of their runs.
void GsEntityPainter::OrderPaintersTexts() {
    const std::vector<QRect>& inked = batches.inked;
    std::vector<std::size_t>& byPainter = batches.paintedTexts;
    std::vector<std::size_t>& after = batches.paintedAfter;
    after.clear();
    if (!byPainter.empty()) {
        constexpr int kCell = 16;
        const int columns = (picture->width() + kCell - 1) / kCell,
                  cellRows = (picture->height() + kCell - 1) / kCell;
        std::vector<std::int64_t>& last = batches.lastInCell;
        last.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(cellRows), -1);
        const auto eachCell = [&](const QRect& r, const auto& f) {
            const QRect b = r.intersected(picture->rect());
            if (b.isEmpty()) return;
            for (int cy = b.top() / kCell; cy <= b.bottom() / kCell; ++cy)
                for (int cx = b.left() / kCell; cx <= b.right() / kCell; ++cx)
                    f(last[static_cast<std::size_t>(cy) * columns + cx]);
        };
        for (std::size_t n = 0; n < placed.size(); ++n)
            if (!inked[n].isEmpty())
                eachCell(inked[n], [&](std::int64_t& v) { v = std::max<std::int64_t>(v, n); });
        std::vector<std::size_t> inTurn;
        for (std::size_t k = byPainter.size(); k-- > 0;) {
            const std::size_t n = byPainter[k];
            const Batches::PlacedText& pt = placed[n];
            // Its ink lies within its length of its origin, whatever the angle.
            const double reach =
                pt.size * (2.0 + static_cast<double>(pt.text->c->texts[pt.text->i].text.size()));
            const QRect box =
                QRectF(pt.at - QPointF(reach, reach), pt.at + QPointF(reach, reach)).toAlignedRect();
            bool under = false;
            eachCell(box, [&](std::int64_t& v) { under = under || v > static_cast<std::int64_t>(n); });
            if (under) {
                inTurn.push_back(n);
                eachCell(box, [&](std::int64_t& v) { v = std::max<std::int64_t>(v, n); });
            } else {
                after.push_back(n);
            }
        }
        byPainter.assign(inTurn.rbegin(), inTurn.rend());
        std::reverse(after.begin(), after.end());
    }
}

void GsEntityPainter::BlendTextsThenPainters() {
    std::vector<const TextMask*>& all = batches.bandMasks;
    std::vector<std::uint32_t>& firstMask = batches.firstMask;
    std::vector<QRect>& inked = batches.inked;
    std::vector<std::size_t>& byPainter = batches.paintedTexts;
    const std::vector<QPoint>& origins = batches.turnedOrigins;
    const std::vector<std::int8_t>& kinds = batches.textKinds;
    const std::vector<std::size_t>& after = batches.paintedAfter;
    const PictureRows rows(*picture);
    // A band a thread, each given the texts that ink its rows in their
    // order: a band then walks its own texts, not every text of the
    // picture.
    const int bandRows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
    const int bands = (area.height() + bandRows - 1) / bandRows;
    constexpr std::size_t kUnlisted = ~std::size_t{0};
    auto& ofBand = batches.bandTexts;
    ofBand.resize(static_cast<std::size_t>(bands));
    auto& next = batches.bandTextsDone;
    next.assign(static_cast<std::size_t>(bands), kUnlisted);
    // Each band finds its own texts the first time it blends, on its
    // own thread, from the rows each text inks.
    const auto listBand = [&](int b) {
        auto& own = ofBand[static_cast<std::size_t>(b)];
        own.clear();
        for (std::size_t n = 0; n < placed.size(); ++n) {
            const QRect& r = inked[n];
            if (r.isEmpty() || r.bottom() < area.top() || r.top() > area.bottom()) continue;
            const int first = (std::max(r.top(), area.top()) - area.top()) / bandRows;
            const int last =
                std::min(bands - 1, (std::min(r.bottom(), area.bottom()) - area.top()) / bandRows);
            if (b < first || b > last) continue;
            BandBlend text{nullptr, 0, 0, ToQColor(placed[n].text->rgb).rgb(), static_cast<std::uint32_t>(n)};
            if (kinds[n] == kTurnedText) {
                text.mask = all[firstMask[n]];
                text.x = origins[n].x(), text.y = origins[n].y();
            } else if (kinds[n] == kTurnedGlyphs) {
                text.mask = all[firstMask[n]];
                const QPoint place =
                    placed[n].joinedFound == 1 ? placed[n].joinedAt : batches.glyphPlaces[firstMask[n]];
                text.x = place.x(), text.y = place.y();
            }
            own.push_back(text);
        }
        next[static_cast<std::size_t>(b)] = 0;
    };
    const auto upright = [&](std::uint32_t n, QImage& band, int top) {
        BlendFound(placed[n], all.data() + firstMask[n], band, top);
    };
    // The texts from..to blended in bands, then the painter's next one.
    std::size_t from = 0;
    for (std::size_t k = 0; k <= byPainter.size(); ++k) {
        const std::size_t to = k < byPainter.size() ? byPainter[k] : placed.size();
        if (to > from)
            DrawInBands(0, bands, 1, [&](int firstBand, int lastBand) {
                for (int b = firstBand; b < lastBand; ++b) {
                    const int top = area.top() + b * bandRows,
                              bottom = std::min(area.bottom() + 1, top + bandRows);
                    QImage band = rows.Rows(top, bottom);
                    if (next[static_cast<std::size_t>(b)] == kUnlisted) listBand(b);
                    const auto& own = ofBand[static_cast<std::size_t>(b)];
                    BlendBandTexts(band, top, own.data(), own.size(), next[static_cast<std::size_t>(b)], to,
                                   upright);
                }
            });
        if (k < byPainter.size()) DrawText(placed[to], false);
        from = to + 1;
    }
    for (const std::size_t n : after)
        DrawText(placed[n], false);
}

} // namespace platform::drawing
