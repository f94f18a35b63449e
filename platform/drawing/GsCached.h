// What the screen device keeps of each entity between updates (its
// primitives, as it drew them, and the layouts of its texts) and what the
// painter and the device share to draw them.
#pragma once

#include "platform/drawing/DbEntity.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/TextMasks.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStaticText>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace platform::drawing {

namespace gs {

// A colour index (low 9 bits) rather than a true colour.
constexpr std::uint32_t kIndexed = 0x80000000u;
// A picture fewer pixels across or down than these (a pan's strip) is drawn
// by the one thread.
constexpr int kLeastBandedRows = 256;

inline QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A painter whose picture the overlay may be written into pixel by pixel:
// a plain image, neither clipped nor moved.
inline bool TakesOverlayStraight(const QPainter& p) {
    return CanRasterDirectly(p) && !p.hasClipping() && p.deviceTransform().isIdentity();
}

// The outline of a filled circle, one chord per step of the default tessellation.
std::vector<Point3d> Disc(const Point3d& c, double r, const Vector3d& n);

} // namespace gs

struct GsDevice::Cached {
    enum Kind : std::uint8_t { kPolyline, kClosed, kPolygon, kPoint };
    struct Run {
        std::uint32_t color;
        Kind kind;
        std::uint32_t first, count;
        // An arc's or a circle's chain: the curve's radius (world units)
        // and the turn of each chord about its centre; 0 for any other.
        float radius = 0, turn = 0;
    };
    Handle handle = 0;
    Handle layer = 0;
    short lineWeight = DbEntity::kLineWeightByLayer;
    bool valid = false;
    bool viewDependent = false;
    double scale = 0;
    double box[4] = {0, 0, 0, 0}; // world x and y range of the primitives
    bool hasBox = false;
    std::vector<Point3d> points;
    std::vector<Run> runs;
    std::vector<TextPrimitive> texts;
    std::vector<std::uint32_t> textColors;
    // Pictures: the image, its origin and the world vectors of one pixel
    // across and up.
    struct Picture {
        QImage image;
        Point3d origin;
        Vector3d u, v;
    };
    std::vector<Picture> pictures;
    // Laid-out texts, kept while their pixel size stays, with their glyphs'
    // extent above (negative) and below the baseline and their width in
    // pixels; and, when all are of the size's own font, their glyphs with
    // their places from the top-left corner in 64ths of a pixel, as the
    // painter keeps them.
    struct LaidOut {
        QStaticText text;
        float ink[3] = {0, 0, 0};
        bool ready = false;
        struct Glyph {
            quint32 index;
            int x, y;
        };
        std::vector<Glyph> glyphs;
    };
    std::vector<LaidOut> laidOut;
    int laidOutSize = -1;
    // Each turned text's mask as the last paint found it: the same again
    // while what tells it apart, but its text, and the masks' turn stay.
    struct TurnedMask {
        const TextMask* mask = nullptr;
        std::size_t turns = 0;
        std::uint64_t key = 0;
    };
    std::vector<TurnedMask> turnedMasks;
    // Each turned text's glyphs as the painter lays them out from the start
    // of its baseline, kept while their pixel size stays (empty when some
    // are of another font), and each glyph's masks at the four places
    // within a pixel across, as the last paints found them: valid while
    // what tells them apart, but the glyph, and the masks' turn stay.
    struct TurnedGlyphs {
        struct Glyph {
            quint32 index;
            int x, y; // in 64ths of a pixel
        };
        std::vector<Glyph> glyphs;
        std::vector<const TextMask*> masks; // five a glyph
        std::uint64_t key = 0;
        std::size_t turns = 0;
        bool ready = false;
        // The glyphs' masks made one, for the glyphs' places from the first
        // one's and their quarters (three numbers a glyph), with what told
        // their glyphs' masks apart; the last two made.
        struct Joined {
            // Those of a short text within the entry, read with it.
            static constexpr std::size_t kWithin = 24;
            std::array<std::int16_t, kWithin> within{};
            std::vector<std::int16_t> beyond;
            std::size_t size = 0;
            TextMask mask;
            std::uint64_t key = 0;
            bool Is(const std::int16_t* pattern, std::size_t n) const {
                if (n != size) return false;
                if (n <= kWithin) return std::equal(pattern, pattern + n, within.begin());
                return std::equal(pattern, pattern + n, beyond.begin());
            }
            void Take(const std::int16_t* pattern, std::size_t n) {
                size = n;
                if (n <= kWithin) {
                    std::copy(pattern, pattern + n, within.begin());
                    beyond.clear();
                } else {
                    beyond.assign(pattern, pattern + n);
                }
            }
        };
        std::array<Joined, 2> joined;
        std::uint8_t lastJoined = 0;
    };
    std::vector<TurnedGlyphs> turnedGlyphs;
    int turnedGlyphsSize = -1;

    void Clear() {
        points.clear();
        runs.clear();
        texts.clear();
        textColors.clear();
        pictures.clear();
        laidOut.clear();
        laidOutSize = -1;
        turnedMasks.clear();
        turnedGlyphs.clear();
        turnedGlyphsSize = -1;
        hasBox = false;
        viewDependent = false;
    }
    void Grow(const Point3d& p, double pad = 0) {
        if (!hasBox) {
            box[0] = box[2] = p.x();
            box[1] = box[3] = p.y();
            hasBox = true;
        }
        box[0] = std::min(box[0], p.x() - pad);
        box[1] = std::min(box[1], p.y() - pad);
        box[2] = std::max(box[2], p.x() + pad);
        box[3] = std::max(box[3], p.y() + pad);
    }
};

// Where the entity is not a lone line nor a lone chain, c; otherwise null,
// with the line, or with its chain's run and points (an arc's, a circle's,
// which stay in the entity's cache).
struct GsDevice::EntityList::Drawn {
    Cached* c = nullptr;
    double box[4] = {0, 0, 0, 0};
    Point3d a = Point3d::Zero(), b = Point3d::Zero();
    std::uint32_t color = 0;
    short lineWeight = 0;
    Handle layer = 0, handle = 0;
    const Point3d* chain = nullptr;
    Cached::Run run{};
};

namespace gs {
// Whether the picture's part of an entity can be told from its primitives
// alone: texts, images and what follows the scale are not followed.
inline bool TrackedByPrimitives(const GsDevice::Cached& c) {
    return !c.viewDependent && c.texts.empty() && c.pictures.empty();
}
} // namespace gs

} // namespace platform::drawing
