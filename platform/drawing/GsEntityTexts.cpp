// The texts of a paint blended from the masks of their glyphs, or of their
// whole, where the painter would draw them; and the texts the painter draws.
#include "platform/drawing/GsEntityPainter.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTransform>

#include <cmath>
#include <cstring>

namespace platform::drawing {

using namespace gs;

// An upright text's glyphs, blended from their masks where the painter
// would place them: across, at the whole pixel below and the quarter
// within it; down, at the nearest whole pixel; both from the corner's
// place cut to 64ths. False when it is left to the painter: a glyph
// exactly on the picture's left edge is not moved within its pixel, and
// the clip is not looked at, only the area.
//
// The masks of a text's glyphs into masks; false when the painter draws it.
// Across the picture's edges when acrossEdges, the whole picture being
// painted: the glyphs are then cut where the picture ends, as the
// painter cuts them. A text whose corner lies left of the picture is the
// painter's: it places its glyphs otherwise than their masks.
bool GsEntityPainter::GlyphsOf(const Batches::PlacedText& pt, bool acrossEdges) {
    auto& found = batches.foundMasks;
    std::vector<const TextMask*>& masks = batches.textMasks;
    const Cached::LaidOut& laid = *pt.laidOut;
    if (laid.glyphs.empty()) return false;
    constexpr int kMargin = 3;
    const QRect box = QRectF(QPointF(pt.at.x() - kMargin, pt.at.y() + laid.ink[0] - kMargin),
                             QPointF(pt.at.x() + laid.ink[2] + kMargin, pt.at.y() + laid.ink[1] + kMargin))
                          .toAlignedRect();
    if (!acrossEdges && !area.contains(box)) return false;
    const QPointF corner = pt.at - QPointF(0, pt.ascent);
    const int x64 = static_cast<int>(corner.x() * 64);
    if (x64 <= 0) return false;
    const int kind = pt.size * 2 + (antialiased ? 1 : 0);
    if (batches.foundKind != kind) {
        QFont font;
        font.setPixelSize(pt.size);
        batches.foundFont = QRawFont::fromFont(font);
        batches.foundFace = batches.foundFont.familyName().toStdString();
        batches.foundKind = kind;
        found.clear();
    }
    masks.clear();
    int made = 0;
    for (std::size_t n = 0; n < laid.glyphs.size(); ++n) {
        const Cached::LaidOut::Glyph& g = laid.glyphs[n];
        const int quarter = ((x64 + g.x) & 63) >> 4;
        const std::size_t slot = std::size_t{g.index} * 4 + quarter;
        if (slot >= found.size()) found.resize(slot + 1, nullptr);
        if (!found[slot]) {
            char name[5];
            std::memcpy(name, &g.index, 4);
            name[4] = static_cast<char>(quarter);
            const TextMaskKey key{batches.foundFace, pt.size, 0,
                                  static_cast<std::uint8_t>(16 | (antialiased ? 8 : 0)),
                                  std::string_view(name, 5)};
            const TextMask* mask = batches.glyphMasks.Find(key);
            if (!mask) {
                // Adding may let masks go: those found before are looked
                // for again, the text left to the painter if they were.
                if (++made > static_cast<int>(laid.glyphs.size()) + 2) return false;
                QGlyphRun run;
                run.setRawFont(batches.foundFont);
                run.setGlyphIndexes({g.index});
                // A 64th past the quarter, as the painter draws it.
                run.setPositions({QPointF(quarter / 4.0 + 1 / 64.0, 0)});
                TextMask glyph;
                if (!MakeTextMask(glyph, painter.font(),
                                  antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(), {run},
                                  0, 0))
                    return false;
                batches.glyphMasks.Add(key, std::move(glyph));
                std::fill(found.begin(), found.end(), nullptr);
                masks.clear();
                n = static_cast<std::size_t>(-1);
                continue;
            }
            found[slot] = mask;
        }
        masks.push_back(found[slot]);
    }
    return true;
}
inline bool GsEntityPainter::QuartersOf(const Batches::PlacedText& pt, Quarters& q) {
    const double x = std::floor(pt.at.x() * 4 + 0.5), y = std::floor(pt.at.y() * 4 + 0.5);
    if (!(std::abs(x) < (1 << 28) && std::abs(y) < (1 << 28))) return false;
    const int qx = static_cast<int>(x), qy = static_cast<int>(y);
    q.origin = QPoint(qx >> 2, qy >> 2);
    q.across = qx & 3;
    q.down = qy & 3;
    return true;
}

// A turned text's mask, blended at origin, as the painter draws the text
// there at its cut angle; null when it is left to the painter. Across
// the picture's edges when acrossEdges, as for the upright glyphs. Near
// the picture's top or left edge, where some of its glyphs' origins may
// lie outside, the painter places them otherwise: the painter's too.
const TextMask* GsEntityPainter::TurnedOf(const Batches::PlacedText& pt, bool acrossEdges, QPoint& origin) {
    Quarters q;
    if (!pt.cut || !QuartersOf(pt, q)) return nullptr;
    origin = q.origin;
    TakeTurnedFace();
    Cached& c = *pt.text->c;
    const std::string& text = c.texts[pt.text->i].text;
    const auto flags = static_cast<std::uint8_t>((antialiased ? 8 : 0) | (q.across << 4) | (q.down << 6));
    if (c.turnedMasks.size() != c.texts.size()) c.turnedMasks.assign(c.texts.size(), {});
    Cached::TurnedMask& kept = c.turnedMasks[pt.text->i];
    const std::uint64_t known = std::uint64_t{batches.turnedFaces} << 40 | std::uint64_t(pt.size) << 20 |
                                std::uint64_t(pt.escapement) << 8 | flags;
    const TextMask* mask =
        kept.mask && kept.key == known && kept.turns == batches.turnedMasks.Turns() ? kept.mask : nullptr;
    const TextMaskKey key{batches.turnedFace, pt.size, pt.escapement, flags, text};
    if (!mask) mask = batches.turnedMasks.Find(key);
    if (!mask) {
        QFont font;
        font.setPixelSize(pt.size);
        QTextLayout layout(QString::fromStdString(text), font);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return nullptr;
        TextMask made;
        if (!MakeTextMask(made, font, antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(),
                          layout.glyphRuns(), -line.ascent(), pt.escapement,
                          QPointF(q.across / 4.0, q.down / 4.0)))
            return nullptr;
        mask = &batches.turnedMasks.Add(key, std::move(made));
    }
    kept = {mask, batches.turnedMasks.Turns(), known};
    if (mask->left < mask->right) {
        const QRect box(origin + QPoint(mask->left, mask->top),
                        origin + QPoint(mask->right - 1, mask->bottom - 1));
        if (box.left() <= pt.size || box.top() <= pt.size) return nullptr;
        if (!acrossEdges && !area.contains(box)) return nullptr;
    } else if (!mask->spans.empty()) {
        return nullptr;
    }
    return mask;
}

// Where the painter puts each glyph of a turned text, as its drawText
// works it out: each glyph's place on the baseline turned and moved by
// the painter's matrix, cut to 64ths towards zero; the glyph blended at
// the whole pixel below across and the nearest one down, from its mask
// at the quarter of a pixel across it falls in; a glyph exactly on the
// picture's left edge, which the painter does not move within its
// pixel, from a mask of its own (quarter 4).
inline bool GsEntityPainter::TurnedPlacesOf(const Batches::PlacedText& pt, const std::array<double, 4>& turn,
                                            QPoint* places, std::uint8_t* quarters) {
    double dx = pt.at.x(), dy = pt.at.y();
    if (pt.cut) {
        Quarters q;
        if (!QuartersOf(pt, q)) return false;
        const QPointF at = q.origin + QPointF(q.across / 4.0, q.down / 4.0);
        dx = at.x(), dy = at.y();
    }
    const auto& glyphs = pt.glyphs->glyphs;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const double gx = glyphs[i].x / 64.0, gy = glyphs[i].y / 64.0;
        const double x = turn[0] * gx + turn[2] * gy + dx, y = turn[1] * gx + turn[3] * gy + dy;
        if (!(std::abs(x) < (1 << 24) && std::abs(y) < (1 << 24))) return false;
        const int fx = static_cast<int>(x * 64), fy = static_cast<int>(y * 64);
        places[i] = QPoint(fx >> 6, (fy + 32) >> 6);
        quarters[i] = fx == 0 ? 4 : static_cast<std::uint8_t>((fx & 63) >> 4);
    }
    return true;
}

// A turned text's mask, its glyphs' masks made one, and where it goes: 1
// when known, 0 when some glyph's mask is still to be made (mayMake
// false: this walk only reads and writes what the text keeps, from any
// thread), -1 when the painter draws the text. Within the area unless
// acrossEdges, as for the upright glyphs; inked: the pixels it inks,
// empty when none of them lies in the area.
int GsEntityPainter::TurnedGlyphsOf(const Batches::PlacedText& pt, bool acrossEdges, bool mayMake,
                                    const TextMask*& joined, QPoint& place, QRect& inked) {
    Cached::TurnedGlyphs& laid = *pt.glyphs;
    const std::size_t count = laid.glyphs.size();
    std::array<double, 4> turn;
    if (pt.cut) {
        turn = RotationOf(pt.escapement);
    } else {
        const TextPrimitive& t = pt.text->c->texts[pt.text->i];
        QTransform own;
        own.rotate(-t.rotation * 180 / M_PI);
        turn = {own.m11(), own.m12(), own.m21(), own.m22()};
    }
    constexpr std::size_t kMostGlyphs = 256;
    QPoint places[kMostGlyphs];
    std::uint8_t quarters[kMostGlyphs];
    if (count > kMostGlyphs || !TurnedPlacesOf(pt, turn, places, quarters)) return -1;
    const std::uint64_t known = std::uint64_t{batches.turnedFaces} << 40 | std::uint64_t(pt.size) << 20 |
                                std::uint64_t(pt.cut ? pt.escapement : 4095) << 8 | (antialiased ? 1 : 0);
    // The glyphs' places from the first one's and their quarters: the
    // same, the same mask.
    std::int16_t pattern[3 * kMostGlyphs];
    for (std::size_t i = 0; i < count; ++i) {
        const QPoint d = places[i] - places[0];
        if (std::abs(d.x()) > 16000 || std::abs(d.y()) > 16000) return -1;
        pattern[3 * i] = static_cast<std::int16_t>(d.x());
        pattern[3 * i + 1] = static_cast<std::int16_t>(d.y());
        pattern[3 * i + 2] = quarters[i];
    }
    const auto finish = [&](const TextMask& mask) {
        joined = &mask;
        place = places[0];
        inked = QRect();
        if (mask.left < mask.right)
            inked =
                QRect(place + QPoint(mask.left, mask.top), place + QPoint(mask.right - 1, mask.bottom - 1));
        else if (!mask.spans.empty())
            inked = picture->rect();
        // Wholly out of the area, nothing of it is drawn.
        if (!inked.intersects(area)) inked = QRect();
        return !acrossEdges && !inked.isEmpty() && !area.contains(inked) ? -1 : 1;
    };
    for (std::uint8_t k = 0; k < laid.joined.size(); ++k) {
        const Cached::TurnedGlyphs::Joined& j = laid.joined[k];
        if (j.key == known && j.Is(pattern, 3 * count)) {
            laid.lastJoined = k;
            return finish(j.mask);
        }
    }
    const std::size_t turns = batches.turnedMasks.Turns();
    if (laid.key != known || laid.turns != turns || laid.masks.size() != 5 * count) {
        if (!mayMake) return 0;
        laid.masks.assign(5 * count, nullptr);
        laid.key = known;
        laid.turns = turns;
    }
    const TextMask* masks[kMostGlyphs];
    for (std::size_t i = 0; i < count; ++i) {
        const TextMask*& kept = laid.masks[5 * i + quarters[i]];
        if (!kept) {
            if (!mayMake) return 0;
            const double degrees =
                pt.cut ? -pt.escapement / 10.0 : -pt.text->c->texts[pt.text->i].rotation * 180 / M_PI;
            char name[13];
            std::memcpy(name, &laid.glyphs[i].index, 4);
            name[4] = static_cast<char>(quarters[i]);
            std::memcpy(name + 5, &degrees, 8);
            const TextMaskKey key{batches.turnedGlyphFace, pt.size, pt.cut ? pt.escapement : -1,
                                  static_cast<std::uint8_t>(antialiased ? 8 : 0),
                                  std::string_view(name, pt.cut ? 5 : 13)};
            const TextMask* mask = batches.turnedMasks.Find(key);
            if (!mask) {
                QFont font;
                font.setPixelSize(pt.size);
                QGlyphRun run;
                run.setRawFont(QRawFont::fromFont(font));
                run.setGlyphIndexes({laid.glyphs[i].index});
                run.setPositions({QPointF(0, 0)});
                TextMask made;
                // A 64th past the quarter, as the painter draws it.
                if (!MakeTurnedTextMask(
                        made, font, antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(), {run},
                        0, degrees, QPointF(quarters[i] / 4.0 + 1 / 64.0, 0), quarters[i] == 4))
                    return -1;
                mask = &batches.turnedMasks.Add(key, std::move(made));
            }
            // Finding or adding may let masks go, those of this text
            // found before among them: the painter draws it.
            if (batches.turnedMasks.Turns() != laid.turns) {
                laid.masks.assign(5 * count, nullptr);
                laid.turns = batches.turnedMasks.Turns();
                laid.masks[5 * i + quarters[i]] = mask;
                return -1;
            }
            kept = mask;
        }
        masks[i] = kept;
    }
    // The text keeps its last two masks: a zoom step and the one back
    // find theirs again.
    const std::uint8_t k = laid.lastJoined ^ 1;
    Cached::TurnedGlyphs::Joined& j = laid.joined[k];
    QPoint offsets[kMostGlyphs];
    for (std::size_t i = 0; i < count; ++i)
        offsets[i] = places[i] - places[0];
    j.key = 0;
    j.size = 0;
    if (!JoinTextMasks(j.mask, masks, offsets, count)) return -1;
    j.key = known;
    j.Take(pattern, 3 * count);
    laid.lastJoined = k;
    return finish(j.mask);
}

// The glyphs of a text blended from their masks, into the picture's rows
// from top down (a band of them, or all).
void GsEntityPainter::BlendFound(const Batches::PlacedText& pt, const TextMask* const* glyphMasks,
                                 QImage& rows, int top) {
    const Cached::LaidOut& laid = *pt.laidOut;
    const QPointF corner = pt.at - QPointF(0, pt.ascent);
    const int x64 = static_cast<int>(corner.x() * 64), y64 = static_cast<int>(corner.y() * 64);
    const QRgb colour = ToQColor(pt.text->rgb).rgb();
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        const int x = x64 + laid.glyphs[i].x, y = y64 + laid.glyphs[i].y;
        BlendTextMask(rows, x >> 6, ((y + 32) >> 6) - top, *glyphMasks[i], colour);
    }
}
inline bool GsEntityPainter::BlendGlyphs(const Batches::PlacedText& pt) {
    const std::vector<const TextMask*>& masks = batches.textMasks;
    if (!GlyphsOf(pt, false)) return false;
    BlendFound(pt, masks.data(), *picture, 0);
    return true;
}

void GsEntityPainter::DrawText(const Batches::PlacedText& pt, bool mayBlend) {
    if (pt.size != drawnSize) {
        QFont font;
        font.setPixelSize(std::min(pt.size, 4000));
        painter.setFont(font);
        drawnSize = pt.size;
    }
    if (mayBlend && pt.laidOut && picture && BlendGlyphs(pt)) return;
    if (mayBlend && pt.glyphs && picture) {
        const TextMask* mask = nullptr;
        QPoint place;
        QRect inked;
        if (TurnedGlyphsOf(pt, false, true, mask, place, inked) > 0) {
            if (!inked.isEmpty())
                BlendTextMask(*picture, place.x(), place.y(), *mask, ToQColor(pt.text->rgb).rgb());
            return;
        }
    }
    if (mayBlend && pt.turned && picture) {
        QPoint origin;
        if (const TextMask* mask = TurnedOf(pt, false, origin)) {
            BlendTextMask(*picture, origin.x(), origin.y(), *mask, ToQColor(pt.text->rgb).rgb());
            return;
        }
    }
    if (pt.text->rgb != drawnRgb) {
        painter.setPen(QPen(ToQColor(pt.text->rgb)));
        drawnRgb = pt.text->rgb;
    }
    if (pt.laidOut) {
        // Drawn from the top-left corner.
        painter.drawStaticText(pt.at - QPointF(0, pt.ascent), pt.laidOut->text);
        return;
    }
    const TextPrimitive& t = pt.text->c->texts[pt.text->i];
    painter.save();
    // A turned text the masks could have drawn is where they draw it.
    Quarters q;
    if (pt.turned && pt.cut && QuartersOf(pt, q)) {
        painter.translate(q.origin + QPointF(q.across / 4.0, q.down / 4.0));
        painter.rotate(-pt.escapement / 10.0);
    } else {
        painter.translate(pt.at);
        painter.rotate(-t.rotation * 180 / M_PI);
    }
    painter.scale(t.widthFactor > 0 ? t.widthFactor : 1, 1);
    painter.drawText(QPointF(0, 0), QString::fromStdString(t.text));
    painter.restore();
}

} // namespace platform::drawing
