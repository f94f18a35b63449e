#include "platform/drawing/GsDevice.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/PictureBands.h"
#include "platform/drawing/ScreenPicture.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/drawing/TextMasks.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::drawing {

namespace {

constexpr std::uint32_t kIndexed = 0x80000000u;
// A picture fewer pixels across or down than these (a pan's strip) is drawn
// by the one thread.
constexpr int kLeastBandedRows = 256;

std::uint32_t Rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r & 0xFF) | (static_cast<std::uint32_t>(g & 0xFF) << 8) |
           (static_cast<std::uint32_t>(b & 0xFF) << 16);
}

QColor ToQColor(std::uint32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool IsDark(std::uint32_t rgb) {
    return (rgb & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + ((rgb >> 16) & 0xFF) * 114 < 128000;
}

// One colour from a hue (degrees), a saturation and a value, each 0..1.
std::uint32_t Hsv(double h, double s, double v) {
    const QColor c = QColor::fromHsvF(std::fmod(h, 360.0) / 360.0, s, v);
    return Rgb(c.red(), c.green(), c.blue());
}

// Moves a 32-bit picture by (dx, dy) pixels in place; what comes into view
// keeps its old pixels, for the caller to paint.
void ScrollPicture(QImage& image, int dx, int dy) {
    const int w = image.width(), h = image.height();
    const int columns = w - std::abs(dx);
    if (columns <= 0 || std::abs(dy) >= h || image.depth() != 32) return;
    const qsizetype stride = image.bytesPerLine();
    uchar* bits = image.bits();
    const int from = dx > 0 ? 0 : -dx, to = dx > 0 ? dx : 0;
    auto move = [&](int y) {
        std::memmove(bits + y * stride + to * 4, bits + (y - dy) * stride + from * 4,
                     static_cast<std::size_t>(columns) * 4);
    };
    // Rows are moved away from the side they come from, so that none is
    // overwritten before it is moved.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            move(y);
    else
        for (int y = 0; y < h + dy; ++y)
            move(y);
}

} // namespace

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

namespace {
// Whether the picture's part of an entity can be told from its primitives
// alone: texts, images and what follows the scale are not followed.
bool TrackedByPrimitives(const GsDevice::Cached& c) {
    return !c.viewDependent && c.texts.empty() && c.pictures.empty();
}
} // namespace

namespace {
// A text a band blends: its mask and the pixel it is blended at (null for
// an upright text, blended glyph by glyph), its colour, and its place among
// the picture's texts. A band reads its own of these one after the other
// rather than each text's place, kind and colour from arrays of every text.
struct BandBlend {
    const TextMask* mask;
    std::int32_t x, y;
    QRgb colour;
    std::uint32_t text;
};
} // namespace

struct GsDevice::Batches {
    struct PendingText {
        Cached* c;
        std::size_t i;
        std::uint32_t rgb;
    };
    std::unordered_map<std::uint32_t, std::vector<QLineF>> lines, highlightLines;
    // Lines wider than a pixel by colour (low 32 bits) and width in pixels.
    std::unordered_map<std::uint64_t, std::vector<QLineF>> wideLines;
    std::unordered_map<std::uint32_t, std::vector<QPointF>> points;
    std::vector<PendingText> texts;
    // A text to draw: where, at which pixel size, and its layout when it is
    // upright.
    struct PlacedText {
        const PendingText* text;
        QPointF at;
        int size;
        double ascent;
        const Cached::LaidOut* laidOut;
        // Turned, in the default font at its own width: blended from the
        // masks of its glyphs (or of the whole text) at its angle in tenths
        // of a degree, from its place cut to a quarter of a pixel; at a
        // multiple of 30 degrees (cut false), at its own angle and place,
        // as the painter draws those.
        bool turned = false;
        bool cut = false;
        int escapement = 0;
        // Its glyphs laid out, all of the size's own font.
        Cached::TurnedGlyphs* glyphs = nullptr;
        // How far from its origin it may ink, in pixels.
        float reach = 0;
        // Its glyphs' joined mask as the bands' threads found it when they
        // placed it, what turnedGlyphsOf answered (-2: not looked for), the
        // pixel the mask goes at and the pixels it inks.
        std::int8_t joinedFound = -2;
        const TextMask* joined = nullptr;
        QPoint joinedAt{};
        QRect joinedInk{};
    };
    std::vector<PlacedText> placed;
    // Texts placed on the bands' threads before the calling thread keeps
    // them in order: placed (1), left out (0), or to be laid out by the
    // calling thread first (2).
    struct TextSlot {
        std::int8_t state = 2;
        PlacedText out{nullptr, {}, 0, 0, nullptr};
    };
    std::vector<TextSlot> textSlots;
    // The pixel sizes of the texts of the last update, their font's ascent
    // and whether their glyphs can be blended, worked out again at each
    // update (the application's font may have changed).
    struct TextSize {
        int size;
        double ascent;
        bool blended;
    };
    std::vector<TextSize> textSizes, seenTextSizes;
    // Turned texts' masks by the font, pixel size, text, angle in tenths of
    // a degree and the quarter of a pixel across and down (the flags' upper
    // four bits) their origin falls on: the symbols of a plan are each turned
    // their own way, and the painter would rasterise each of them anew at
    // every paint. The font's name is taken again at each paint.
    TextMaskCache turnedMasks{64u << 20};
    std::string turnedFace, lastTurnedFace;
    std::uint32_t turnedFaces = 0; // how many times the font changed
    // Where a whole picture's turned texts blend their masks.
    std::vector<QPoint> turnedOrigins;
    // The turned glyphs' masks are kept in the same cache, under the font's
    // name marked as theirs.
    std::string turnedGlyphFace;
    // The painter's turn of a text at each angle in tenths of a degree
    // (m11, m12, m21, m22), made once by the painter's own sums.
    std::vector<std::array<double, 4>> rotations;
    std::vector<bool> rotationKnown;
    // A whole picture's turned glyphs: where each is blended, beside its
    // mask; what each text's glyphs came to; those still to be made.
    std::vector<QPoint> glyphPlaces;
    std::vector<std::int8_t> textKinds;
    std::vector<std::size_t> glyphTexts, unknownGlyphs;
    // The turned texts' glyphs laid out, by pixel size and text.
    std::unordered_map<std::string, std::vector<Cached::TurnedGlyphs::Glyph>> turnedLayouts;
    // A whole picture's texts by band, in their order, each with what it is
    // blended from, and how far each band has blended them.
    std::vector<std::vector<BandBlend>> bandTexts;
    std::vector<std::size_t> bandTextsDone;
    // When each text of a whole picture is a turned one whose glyphs'
    // joined mask was found as it was placed: by block of texts placed
    // together and band, the block's texts over the band's rows, in order;
    // whether each block's texts all were such; the sizes each block met.
    std::vector<std::vector<BandBlend>> blockBandTexts;
    std::vector<std::uint8_t> blockJoined;
    std::vector<std::uint32_t> blockSizes;

    // The coverage of each glyph of the upright texts' font at each of the
    // four places within a pixel the painter tells apart across, kept
    // across paints, and where to find them for the size of the last paint.
    TextMaskCache glyphMasks{1u << 20};
    std::vector<const TextMask*> foundMasks, textMasks;
    // A whole picture's glyph masks, text after text, and where each text's begin.
    std::vector<const TextMask*> bandMasks;
    std::vector<std::uint32_t> firstMask;
    // The pixels each text's masks ink, empty for one that shows nothing or
    // that the painter draws; those the painter draws, in their order.
    std::vector<QRect> inked;
    std::vector<std::size_t> paintedTexts;
    // Those the painter draws after the bands, no later text lying over
    // them; and by cells of the picture, the last text that inks each.
    std::vector<std::size_t> paintedAfter;
    std::vector<std::int64_t> lastInCell;
    // A whole picture's thin lines by band, and each band's runs of one
    // colour: the colour, where its lines end, and its chains, which the
    // band picks itself (null for none).
    std::vector<std::vector<QLineF>> bandLines;
    struct Chain;
    struct BandRun {
        std::uint32_t rgb;
        std::size_t linesEnd;
        const std::vector<Chain>* chains;
        // The colour's slot in the walk's ranges, kNoSlot for none.
        std::uint32_t walkedSlot;
    };
    static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
    std::vector<std::vector<BandRun>> bandRuns;
    // The thin chains of points of a whole picture drawn in bands, by
    // colour: each band turns the points of those over its rows into lines
    // itself, rather than the calling thread all of them (an arc's or a
    // circle's dozens of chords). Their points stay in their entities' cache
    // for the update. top and bottom: the rows their entity's box covers.
    struct Chain {
        const Point3d* points;
        std::uint32_t count;
        bool closed;
        double top, bottom;
        // Where its points on the screen's grid begin in gridPoints, once
        // the bands' first pass has placed them; kOffGrid for a chain whose
        // points do not all fit there (far off, or no number), which the
        // bands turn into lines from its own points.
        std::size_t grid;
        // An arc's, as its run gives them.
        float radius, turn;
        // Set by the first pass: the chords of the cache one line spans
        // (ArcStride), and the points the lines join.
        std::uint32_t stride = 1, kept = 0;
        // Lines of two points each, one after the other (a symbol's lines,
        // which its entity keeps in a row): one chain rather than one each.
        bool pairs = false;
        // Whose grid its points go to: 0, gridPoints; otherwise that range
        // of a walk shared out on the cores (walked[part - 1]).
        std::uint16_t part = 0;
        // A range's chain is turned by the first band that draws it: 0 not
        // yet, 1 being turned, 2 turned.
        std::uint8_t turned = 0;
        // Where its points at its stride begin in its range's kept, kNotKept
        // for a chain read from its entity's points.
        std::uint32_t keptAt = ~std::uint32_t{0};
    };
    static constexpr std::uint32_t kNotKept = ~std::uint32_t{0};
    static constexpr std::size_t kOffGrid = ~std::size_t{0};
    // A range's entry whose chains the range filed, its texts and pictures
    // left to the calling thread.
    static constexpr std::uint32_t kTextsOnly = std::uint32_t{1} << 31;
    std::unordered_map<std::uint32_t, std::vector<Chain>> chains;
    // A whole picture's chains' points on the screen, each turned once
    // rather than by each band that its chain crosses, in 64ths of a pixel
    // (x then y); kept between updates so that a repaint reuses the memory.
    std::vector<std::int32_t> gridPoints;
    std::vector<Chain*> allChains;
    // By block of allChains and band, the block's chains over the band's
    // rows, by their place in allChains: a band reads its own chains, not
    // every chain of the picture.
    std::vector<std::vector<std::uint32_t>> chainsOfBand;

    int foundKind = -1;
    QRawFont foundFont;
    std::string foundFace;
    // The entities of model space changed since the kept picture was
    // painted, with the primitives the picture shows of them: the next update
    // repaints only where the old and the new primitives differ. Clear leaves
    // them.
    struct Changed {
        Handle handle = 0;
        Handle layer = 0;
        short lineWeight = 0;
        std::vector<Point3d> points;
        std::vector<Cached::Run> runs;
    };
    std::vector<Changed> changed;

    // A whole picture's walk shared out on the machine's cores, range by
    // range of the entities in their order. Lines of one colour light the
    // same pixels in any order, so a range files what it draws by colour
    // on its own, and the bands read the ranges' batches after the
    // colour's own. Only the colours the batches already have are filed
    // so: a colour met for the first time takes its place among the
    // colours in the walk's order, and its entity is left to the calling
    // thread, with every other entity that is not a thin line or chain.
    struct WalkedRange {
        std::vector<std::vector<QLineF>> lines; // by colour's slot
        std::vector<std::vector<Chain>> chains; // by colour's slot
        std::vector<std::int32_t> grid;         // its chains' points on the grid
        // By band and colour's slot, the chains over the band's rows.
        std::vector<std::vector<std::uint32_t>> filed;
        std::vector<std::uint32_t> deferred;    // entries left to the calling thread
        std::vector<Handle> unknownLayers;      // not in walkedLayers
        std::size_t points = 0;
        int painted = 0;
        std::size_t others = 0; // entries that are not lone lines nor chains
        // The points each arc's and circle's chain of the range joins at its
        // stride, x then y (their heights all 0), one after the other: a
        // frame reads these in a row, not one line of memory a point from
        // the entities' caches. By entry from the range's first, where they
        // begin and at which stride (0 for none yet); kept while the list
        // and the range stay what they were.
        std::vector<double> kept;
        std::vector<std::uint32_t> keptAt, keptStride;
        const void* keptList = nullptr;
        std::uint64_t keptEdits = 0;
        std::size_t keptFrom = 0, keptTo = 0, keptLive = 0;
    };
    std::vector<WalkedRange> walked;
    std::size_t walkedRanges = 0;             // of this update's walk, 0 for none
    std::vector<std::uint32_t> walkedColours; // by slot
    std::unordered_map<std::uint32_t, std::uint32_t> walkedSlots;
    // The layers the walk meets, looked up again at each update on the
    // calling thread: what an entity of the layer shows as.
    struct WalkedLayer {
        Handle layer;
        bool shown;
        std::uint32_t rgb; // of colour by layer
        int width;         // of weight by layer
    };
    std::vector<WalkedLayer> walkedLayers; // by layer
    // A list whose entities are mostly not lone lines nor chains (a plan of
    // symbols) is walked by the calling thread while it stays the same.
    const void* otherList = nullptr;
    std::uint64_t otherEdits = 0;
    const std::int32_t* GridOf(const Chain& chain, const std::int32_t* grid) const {
        return (chain.part ? walked[chain.part - 1].grid.data() : grid) + 2 * chain.grid;
    }

    // The bands of rows of a whole picture, from top to lowest.
    struct BandRows {
        double top = 0, lowest = -1;
        int rows = 32, count = 0;
    };
    // Walks the entities of a whole picture drawn in bands on the cores, as
    // the one walk would file the thin lines and chains of its colours, each
    // chain by the bands its rows meet; look(layer) tells a layer's
    // WalkedLayer on the calling thread, and screen(point) where a point
    // shows. walkedRanges stays 0 when it does not.
    template <class Look, class Screen>
    void WalkInRanges(const GsDevice& device, const std::vector<EntityList::Drawn>& drawn, std::uint64_t edits,
                      const double cull[4], const double rows[3], const BandRows& bands, double pixelsPerUnit,
                      Look look, const Screen& screen);

    void Clear() {
        walkedRanges = 0;
        for (auto* map : {&lines, &highlightLines})
            for (auto& [rgb, batch] : *map)
                batch.clear();
        for (auto& [rgb, batch] : points)
            batch.clear();
        for (auto& [key, batch] : wideLines)
            batch.clear();
        for (auto& [rgb, batch] : chains)
            batch.clear();
        texts.clear();
    }
};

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

// Beyond this many entities changed between two updates the whole picture is
// painted again.
constexpr std::size_t kMostChanged = 64;

// The outline of a filled circle, one chord per step of the default tessellation.
std::vector<Point3d> Disc(const Point3d& c, double r, const Vector3d& n) {
    std::vector<Point3d> pts;
    pts.reserve(Drawer::kSegmentsPerTurn);
    const Matrix3d ocs = OcsToWorld(n);
    for (int i = 0; i < Drawer::kSegmentsPerTurn; ++i) {
        const double a = 2 * M_PI * i / Drawer::kSegmentsPerTurn;
        pts.push_back(c + ocs.linear() * Vector3d(r * std::cos(a), r * std::sin(a), 0));
    }
    return pts;
}

// How many chords of an arc's cache one line on the screen spans, the
// curve drawn at pixelsPerUnit: as many as keep the line within a quarter
// of a pixel of the curve (the sagitta of a chord that turns a, r(1 -
// cos(a/2)), is less than r a^2 / 8), at least eight lines a turn. 1 draws
// every chord.
std::uint32_t ArcStride(float radius, float turn, std::uint32_t count, double pixelsPerUnit) {
    if (!(radius > 0) || !(turn > 0) || count < 3) return 1;
    const double pixels = static_cast<double>(radius) * pixelsPerUnit;
    if (!(pixels > 0)) return 1;
    const double most = std::min(std::sqrt(2.0 / pixels), M_PI / 4);
    const double stride = std::floor(most / turn);
    if (!(stride >= 2)) return 1;
    return static_cast<std::uint32_t>(std::min(stride, static_cast<double>(count - 1)));
}

// The points an arc's chain keeps at that stride: every stride-th from the
// first, and the last.
inline std::uint32_t KeptPoints(std::uint32_t count, std::uint32_t stride) {
    return stride <= 1 || count < 2 ? count : (count - 2) / stride + 2;
}
inline std::uint32_t KeptPoint(std::uint32_t n, std::uint32_t count, std::uint32_t stride) {
    return n * stride < count - 1 ? n * stride : count - 1;
}

// The points of a thin chain that its lines join (ArcStride).
template <class Chain> void KeepChainPoints(Chain& chain, double pixelsPerUnit) {
    chain.stride = chain.pairs ? 1 : ArcStride(chain.radius, chain.turn, chain.count, pixelsPerUnit);
    chain.kept = KeptPoints(chain.count, chain.stride);
}

// Those points, turned to the screen by the first two rows of m and put on
// the painter's grid as its lines' ends would be, into xy; the chain marked
// off the grid when one of them does not fit there. Read from kept when it
// is not null: their x and y one after the other, their heights all 0.
template <class Chain>
void TurnChain(Chain& chain, std::int32_t* xy, const double m[8], std::size_t offGrid,
               const double* kept = nullptr) {
    const Point3d* const points = chain.points;
    const std::uint32_t count = chain.count, stride = chain.stride, keptPoints = chain.kept;
    const double m00 = m[0], m01 = m[1], m02 = m[2], m03 = m[3], m10 = m[4], m11 = m[5], m12 = m[6],
                 m13 = m[7];
    for (std::uint32_t i = 0; i < keptPoints; ++i) {
        // As screen() places it.
        double px, py, pz = 0;
        if (kept) {
            px = kept[2 * i], py = kept[2 * i + 1];
        } else {
            const Point3d& p = points[KeptPoint(i, count, stride)];
            px = p.x(), py = p.y(), pz = p.z();
        }
        double x = (m00 * px + m01 * py + m02 * pz + m03) * 64, y = (m10 * px + m11 * py + m12 * pz + m13) * 64;
        // Also what is no number.
        if (!(std::abs(x) < 0x1p30 && std::abs(y) < 0x1p30)) {
            chain.grid = offGrid;
            return;
        }
        // The nearest whole number, halves to even, as the grid rounds.
        x = (x + 0x1.8p52) - 0x1.8p52, y = (y + 0x1.8p52) - 0x1.8p52;
        xy[2 * i] = static_cast<std::int32_t>(x), xy[2 * i + 1] = static_cast<std::int32_t>(y);
    }
}

} // namespace

// Fewer entities than that a range are walked by the calling thread alone.
constexpr std::size_t kLeastWalkedInRange = 4096;

template <class Look, class Screen>
void GsDevice::Batches::WalkInRanges(const GsDevice& device, const std::vector<EntityList::Drawn>& drawn,
                                     std::uint64_t edits,
                                     const double cull[4], const double rows[3], const BandRows& bands,
                                     double pixelsPerUnit, Look look, const Screen& screen) {
    walkedRanges = 0;
    const std::size_t count = drawn.size();
    const std::size_t ranges =
        std::min<std::size_t>(std::min(2 * BandThreads(), 0xFFFF), count / kLeastWalkedInRange);
    if (ranges < 2 || (otherList == &drawn && otherEdits == edits)) return;
    // What a whole walk by the calling thread left is let go: the ranges
    // hold their own.
    if (gridPoints.size() > (1u << 20)) std::vector<std::int32_t>().swap(gridPoints);
    for (auto& [rgb, ofColour] : chains)
        if (ofColour.capacity() > 4096) std::vector<Chain>().swap(ofColour);
    walkedColours.clear();
    walkedSlots.clear();
    for (const auto& [rgb, batch] : lines) {
        walkedSlots.emplace(rgb, static_cast<std::uint32_t>(walkedColours.size()));
        walkedColours.push_back(rgb);
    }
    const std::size_t colourCount = walkedColours.size();
    if (walked.size() < ranges) walked.resize(ranges);
    // What the layers show as, for this update (they may have changed).
    for (WalkedLayer& known : walkedLayers)
        known = look(known.layer);
    const bool byHighlight = !device.m_highlighted.empty(), byHidden = !device.m_hidden.empty();
    auto walkRange = [&](std::size_t r) {
        WalkedRange& out = walked[r];
        out.lines.resize(std::max(out.lines.size(), colourCount));
        out.chains.resize(std::max(out.chains.size(), colourCount));
        for (std::size_t s = 0; s < colourCount; ++s)
            out.lines[s].clear(), out.chains[s].clear();
        const std::size_t filings = colourCount * static_cast<std::size_t>(bands.count);
        out.filed.resize(std::max(out.filed.size(), filings));
        for (std::size_t f = 0; f < filings; ++f)
            out.filed[f].clear();
        out.deferred.clear();
        out.unknownLayers.clear();
        out.points = 0;
        out.painted = 0;
        out.others = 0;
        const WalkedLayer* layer = nullptr;
        std::uint32_t lastRgb = 0xFFFFFFFFu, lastSlot = 0;
        bool lastKnown = false;
        const std::size_t from = count * r / ranges, to = count * (r + 1) / ranges;
        // The kept points hold for the same list, unchanged, and the same
        // range; they are made again when too many of them were let go.
        if (out.keptList != &drawn || out.keptEdits != edits || out.keptFrom != from || out.keptTo != to ||
            out.kept.size() > 2 * out.keptLive + (1u << 16)) {
            out.kept.clear();
            out.keptAt.assign(to - from, kNotKept);
            out.keptStride.assign(to - from, 0);
            out.keptList = &drawn, out.keptEdits = edits, out.keptFrom = from, out.keptTo = to;
        }
        out.keptLive = 0;
        // The entity's layer as the walk knows it; false for one not met
        // yet, left to the second pass.
        const auto knowLayer = [&](Handle of) {
            if (layer && layer->layer == of) return true;
            const auto at =
                std::lower_bound(walkedLayers.begin(), walkedLayers.end(), of,
                                 [](const WalkedLayer& known, Handle h) { return known.layer < h; });
            if (at == walkedLayers.end() || at->layer != of) {
                if (out.unknownLayers.empty() || out.unknownLayers.back() != of)
                    out.unknownLayers.push_back(of);
                layer = nullptr;
                return false;
            }
            layer = &*at;
            return true;
        };
        // The slot of a colour the batches have, kNoSlot for another.
        const auto slotOf = [&](std::uint32_t color) {
            const std::uint32_t rgb =
                (color & kIndexed) && (color & 0x1FF) == 256 ? layer->rgb : device.Resolve(color, 0);
            if (rgb != lastRgb) {
                const auto slot = walkedSlots.find(rgb);
                lastRgb = rgb;
                lastKnown = slot != walkedSlots.end();
                if (lastKnown) lastSlot = slot->second;
            }
            return lastKnown ? lastSlot : kNoSlot;
        };
        // The rows of a box's corners, a pixel or two about them.
        const auto rowsOf = [&](const double box[4], double& top, double& bottom) {
            top = std::numeric_limits<double>::infinity(), bottom = -top;
            for (const double cx : {box[0], box[2]})
                for (const double cy : {box[1], box[3]}) {
                    const double row = rows[0] * cx + rows[1] * cy + rows[2];
                    top = std::min(top, row - 2), bottom = std::max(bottom, row + 2);
                }
            if (!(top <= bottom)) top = 0, bottom = -1; // no number: none
        };
        // A chain filed in its colour's slot and the bands its rows
        // meet; null when it joined the pairs of the chain before it.
        const auto fileChain = [&](const Point3d* pts, const Cached::Run& run, double top, double bottom,
                                   std::uint32_t slot) -> Chain* {
            auto& chains = out.chains[slot];
            const bool pair = run.kind == Cached::kPolyline && run.count == 2;
            if (pair && !chains.empty() && chains.back().pairs &&
                chains.back().points + chains.back().count == pts && chains.back().top == top &&
                chains.back().bottom == bottom) {
                chains.back().count += 2;
                chains.back().kept = chains.back().count;
                out.points += 2;
                return nullptr;
            }
            // The bands that its rows meet, told as for the lines.
            if (bottom >= bands.top && top <= bands.lowest) {
                const int first = static_cast<int>((std::max(top, bands.top) - bands.top) / bands.rows);
                const int last =
                    std::min(bands.count - 1,
                             static_cast<int>((std::min(bottom, bands.lowest) - bands.top) / bands.rows));
                for (int b = first; b <= last; ++b)
                    out.filed[static_cast<std::size_t>(b) * colourCount + slot].push_back(
                        static_cast<std::uint32_t>(chains.size()));
            }
            chains.push_back({pts, run.count, run.kind == Cached::kClosed, top, bottom, out.points,
                              run.radius, run.turn, 1, 0, pair, static_cast<std::uint16_t>(r + 1)});
            Chain& chain = chains.back();
            KeepChainPoints(chain, pixelsPerUnit);
            // Its grid holds only the points its lines join.
            out.points += chain.kept;
            return &chain;
        };
        // An entity of thin chains alone (a plan's symbol) is filed here
        // as its chains would be by the calling thread; its texts and
        // pictures, which must keep their order among the others', are
        // left to that thread. False: the whole entity is left to it.
        const auto walkEntity = [&](std::size_t n, const Cached& c) {
            if (!c.valid || c.viewDependent || !c.hasBox || c.runs.empty()) return false;
            for (const Cached::Run& run : c.runs)
                if (run.kind != Cached::kPolyline && run.kind != Cached::kClosed) return false;
            if (c.box[2] < cull[0] || c.box[0] > cull[2] || c.box[3] < cull[1] || c.box[1] > cull[3])
                return true;
            if (!knowLayer(c.layer)) return true;
            if (c.layer && !layer->shown) return true;
            if (byHidden && device.m_hidden.count(c.handle)) return true;
            const int width = c.lineWeight == DbEntity::kLineWeightByLayer
                                  ? layer->width
                                  : device.PenPixels(c.lineWeight, 0);
            if (width > 1 || (byHighlight && device.m_highlighted.count(c.handle))) return false;
            for (const Cached::Run& run : c.runs)
                if (slotOf(run.color) == kNoSlot) return false;
            double top = 0, bottom = 0;
            rowsOf(c.box, top, bottom);
            for (const Cached::Run& run : c.runs) {
                ++out.painted;
                fileChain(c.points.data() + run.first, run, top, bottom, slotOf(run.color));
            }
            if (!c.texts.empty() || !c.pictures.empty())
                out.deferred.push_back(static_cast<std::uint32_t>(n) | kTextsOnly);
            return true;
        };
        for (std::size_t n = from; n < to; ++n) {
            const EntityList::Drawn& d = drawn[n];
            if (d.c) {
                if (!walkEntity(n, *d.c)) {
                    out.deferred.push_back(static_cast<std::uint32_t>(n));
                    ++out.others;
                }
                continue;
            }
            if (d.box[2] < cull[0] || d.box[0] > cull[2] || d.box[3] < cull[1] || d.box[1] > cull[3])
                continue;
            if (!knowLayer(d.layer)) continue;
            if (d.layer && !layer->shown) continue;
            if (byHidden && device.m_hidden.count(d.handle)) continue;
            // Highlighted and wide lines go to batches of their own.
            const int width = d.lineWeight == DbEntity::kLineWeightByLayer
                                  ? layer->width
                                  : device.PenPixels(d.lineWeight, 0);
            if (width > 1 || (byHighlight && device.m_highlighted.count(d.handle))) {
                out.deferred.push_back(static_cast<std::uint32_t>(n));
                continue;
            }
            const std::uint32_t slot = slotOf(d.chain ? d.run.color : d.color);
            if (slot == kNoSlot) {
                out.deferred.push_back(static_cast<std::uint32_t>(n));
                continue;
            }
            ++out.painted;
            if (!d.chain) {
                out.lines[slot].emplace_back(screen(d.a), screen(d.b));
                continue;
            }
            double top = 0, bottom = 0;
            rowsOf(d.box, top, bottom);
            Chain* const filed = fileChain(d.chain, d.run, top, bottom, slot);
            if (!filed || filed->pairs) continue;
            Chain& chain = *filed;
            const std::size_t e = n - from;
            if (out.keptStride[e] != chain.stride) {
                out.keptStride[e] = chain.stride;
                out.keptAt[e] = kNotKept;
                const bool flat = [&] {
                    for (std::uint32_t i = 0; i < chain.kept; ++i)
                        if (chain.points[KeptPoint(i, chain.count, chain.stride)].z() != 0) return false;
                    return true;
                }();
                if (flat && out.kept.size() + 2 * chain.kept < kNotKept) {
                    out.keptAt[e] = static_cast<std::uint32_t>(out.kept.size());
                    for (std::uint32_t i = 0; i < chain.kept; ++i) {
                        const Point3d& p = chain.points[KeptPoint(i, chain.count, chain.stride)];
                        out.kept.push_back(p.x());
                        out.kept.push_back(p.y());
                    }
                }
            }
            chain.keptAt = out.keptAt[e];
            if (chain.keptAt != kNotKept) out.keptLive += 2 * chain.kept;
        }
        if (out.grid.size() < 2 * out.points) out.grid.resize(2 * out.points);
        // Made anew this time: no more memory than it holds.
        if (out.kept.capacity() > out.kept.size() + out.kept.size() / 2 + (1u << 16)) out.kept.shrink_to_fit();
    };
    // A layer met for the first time is looked up on the calling thread,
    // and the walk made again.
    for (int pass = 0; pass < 2; ++pass) {
        DrawInBands(0, static_cast<int>(ranges), 1, [&](int first, int last) {
            for (int r = first; r < last; ++r)
                walkRange(static_cast<std::size_t>(r));
        });
        bool unknown = false;
        for (std::size_t r = 0; r < ranges; ++r)
            for (const Handle h : walked[r].unknownLayers) {
                const auto at =
                    std::lower_bound(walkedLayers.begin(), walkedLayers.end(), h,
                                     [](const WalkedLayer& known, Handle l) { return known.layer < l; });
                if (at == walkedLayers.end() || at->layer != h) walkedLayers.insert(at, look(h));
                unknown = true;
            }
        if (!unknown) {
            walkedRanges = ranges;
            std::size_t others = 0;
            for (std::size_t r = 0; r < ranges; ++r)
                others += walked[r].others;
            if (2 * others > count) otherList = &drawn, otherEdits = edits;
            return;
        }
    }
}

namespace {

// Records what an entity draws into its cache entry.
class CacheDrawer : public ViewportDrawer {
public:
    CacheDrawer(GsDevice::Cached& c, const GsView& view, std::uint32_t background, std::uint32_t color)
        : m_c(c), m_view(view), m_background(background), m_color(color) {
        const GsView::Matrix4d v = view.ViewingMatrix();
        m_x = v.block<1, 3>(0, 0).transpose();
        m_y = v.block<1, 3>(1, 0).transpose();
    }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        Add(closed ? GsDevice::Cached::kClosed : GsDevice::Cached::kPolyline, points);
    }
    void Polygon(const std::vector<Point3d>& points) override { Add(GsDevice::Cached::kPolygon, points); }
    void Point(const Point3d& p) override { Add(GsDevice::Cached::kPoint, {p}); }
    void Text(const TextPrimitive& t) override {
        if (t.text.empty() || !t.position.allFinite()) return;
        m_c.texts.push_back(t);
        m_c.textColors.push_back(m_color);
        // A rough box: the text runs along its rotation by about its length.
        m_c.Grow(t.position,
                 std::abs(t.height) * std::max<std::size_t>(1, t.text.size()) * std::abs(t.widthFactor));
    }
    void Circle(const Point3d& c, double r, const Vector3d& n) override {
        if (Fill())
            Polygon(Disc(c, r, n));
        else
            Drawer::Circle(c, r, n);
    }
    // The chords of the cache keep what the curve is, so that a small one on
    // the screen can be drawn with fewer of them.
    void Arc(const Point3d& c, double r, const Vector3d& n, double start, double end) override {
        const std::size_t before = m_c.runs.size();
        Drawer::Arc(c, r, n, start, end);
        if (m_c.runs.size() != before + 1) return;
        GsDevice::Cached::Run& run = m_c.runs.back();
        const double sweep = SweepBetween(start, end);
        const int chords = ChordCount(sweep);
        if (run.kind != GsDevice::Cached::kPolyline || run.count != static_cast<std::uint32_t>(chords) + 1 ||
            !(std::isfinite(r) && r > 0 && std::isfinite(sweep) && sweep > 0))
            return;
        run.radius = static_cast<float>(std::min(r, 1e30));
        run.turn = static_cast<float>(sweep / chords);
    }
    void RasterImage(const QImage& image, const Point3d& origin, const Vector3d& u,
                     const Vector3d& v) override {
        if (image.isNull() || !origin.allFinite() || !u.allFinite() || !v.allFinite()) return;
        m_c.pictures.push_back({image, origin, u, v});
        m_c.Grow(origin);
        m_c.Grow(Point3d(origin + u * image.width() + v * image.height()));
    }
    void SetColor(short index) override { m_color = kIndexed | static_cast<std::uint32_t>(index); }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb & 0xFFFFFF; }
    void PixelDensity(const Point3d&, double& px, double& py) const override {
        px = py = m_view.PixelsPerUnit();
    }
    Vector3d ScreenXAxis() const override { return m_x; }
    Vector3d ScreenYAxis() const override { return m_y; }
    std::uint32_t BackgroundColor() const override { return m_background; }

private:
    void Add(GsDevice::Cached::Kind kind, const std::vector<Point3d>& points) {
        if (points.empty()) return;
        GsDevice::Cached::Run run{m_color, kind, static_cast<std::uint32_t>(m_c.points.size()),
                                  static_cast<std::uint32_t>(points.size())};
        for (const Point3d& p : points) {
            if (!p.allFinite()) return;
        }
        for (const Point3d& p : points) {
            m_c.points.push_back(p);
            m_c.Grow(p);
        }
        m_c.runs.push_back(run);
    }

    GsDevice::Cached& m_c;
    const GsView& m_view;
    std::uint32_t m_background;
    std::uint32_t m_color;
    Vector3d m_x, m_y;
};

// A painter whose picture the overlay may be written into pixel by pixel:
// a plain image, neither clipped nor moved.
bool TakesOverlayStraight(const QPainter& p) {
    return CanRasterDirectly(p) && !p.hasClipping() && p.deviceTransform().isIdentity();
}

// The picture copied to a painter's own picture of the same size and
// format, neither clipped nor moved, in bands of rows on the machine's
// cores; false, with nothing copied, for any other painter. An opaque
// picture painted over is its copy.
bool CopyInBands(QPainter& painter, const QImage& picture) {
    if (!TakesOverlayStraight(painter) || picture.format() != QImage::Format_RGB32 || BandThreads() < 2)
        return false;
    auto* screen = static_cast<QImage*>(painter.device());
    // A shared picture would be copied by the first write, away from the painter.
    if (screen->size() != picture.size() || screen->format() != picture.format() || !screen->isDetached() ||
        screen->devicePixelRatio() != 1.0 || picture.height() < 256)
        return false;
    const PictureRows to(*screen);
    const uchar* from = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();
    const std::size_t row = static_cast<std::size_t>(picture.width()) * 4;
    DrawInBands(0, picture.height(), 64, [&](int top, int bottom) {
        QImage rows = to.Rows(top, bottom);
        for (int y = top; y < bottom; ++y)
            std::memcpy(rows.scanLine(y - top), from + y * stride, row);
    });
    return true;
}

// Where a window's painter lands: the 32-bit picture of its backing store
// and the output rectangle's place in it, when nothing scales, blends or
// smooths what it draws. clipped: the parts of the output the painter may
// not touch (opaque children, the area not being repainted).
struct WindowPixels {
    QImage* store = nullptr;
    QRect place;
    QRegion clipped;
};

WindowPixels WindowPixelsOf(QPainter& painter, int width, int height) {
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster) return {};
    QPaintDevice* target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image) return {};
    auto* store = static_cast<QImage*>(target);
    if (store->format() != QImage::Format_RGB32 && store->format() != QImage::Format_ARGB32_Premultiplied)
        return {};
    if (store->devicePixelRatio() != 1.0 || painter.testRenderHint(QPainter::Antialiasing) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return {};
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return {};
    const QRect place(static_cast<int>(t.dx()), static_cast<int>(t.dy()), width, height);
    if (!store->rect().contains(place)) return {};
    QRegion allowed(place);
    // The system clip is in the store's pixels; a redirected painter (a
    // widget's) always has one, an image's may have none.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty())
        allowed &= system;
    else if (painter.device() != target)
        return {};
    if (painter.hasClipping()) allowed &= painter.clipRegion().translated(place.topLeft());
    return {store, place, QRegion(place).subtracted(allowed)};
}

// Paints overlays straight into a painter with the view's transform.
class PainterDrawer : public ViewportDrawer {
public:
    PainterDrawer(QPainter& p, const GsView& view, const GsDevice::Palette& palette, std::uint32_t background)
        : m_p(p), m_view(view), m_m(view.WorldToDeviceMatrix()), m_eye(view.ViewingMatrix()),
          m_palette(palette), m_background(background), m_color(palette[7]) {
        // Into a plain picture the opaque overlay is written straight, with
        // the pixels the painter would light.
        if (TakesOverlayStraight(p)) m_picture = static_cast<QImage*>(p.device());
    }
    ~PainterDrawer() override { Flush(); }
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        if (Direct() && points.size() == 2 && !closed && PenWidth() <= 1) {
            Flush();
            const QLineF line(QLineF(Screen(points[0]), Screen(points[1])).toLine());
            RasterLines(*m_picture, m_picture->rect(), &line, 1, ToQColor(m_color).rgb());
            return;
        }
        if (Direct() && points.size() == 4 && closed && PenWidth() > 1 && Frame(points)) return;
        UsePen();
        if (points.size() == 2 && !closed) {
            // Single lines of one pen are drawn together.
            m_lines.append(QLineF(Screen(points[0]), Screen(points[1])).toLine());
            return;
        }
        Flush();
        UseBrush(false);
        if (closed)
            m_p.drawPolygon(Screen(points));
        else
            m_p.drawPolyline(Screen(points));
    }
    void Polygon(const std::vector<Point3d>& points) override {
        if (Direct() && PenWidth() <= 1 && points.size() <= kDirectCorners) {
            // On whole pixels, as the painter's integer path takes them.
            QPoint corners[kDirectCorners];
            for (std::size_t i = 0; i < points.size(); ++i)
                corners[i] = Screen(points[i]).toPoint();
            Flush();
            if (RasterPolygon(*m_picture, corners, points.size(), ToQColor(m_color).rgb())) return;
        }
        UsePen();
        Flush();
        UseBrush(true);
        // Whole pixels take the painter's quicker integer path.
        m_p.drawPolygon(Screen(points).toPolygon());
    }
    void Circle(const Point3d& c, double r, const Vector3d& n) override {
        if (Fill())
            Polygon(Disc(c, r, n));
        else
            ViewportDrawer::Circle(c, r, n);
    }
    void Point(const Point3d& p) override {
        UsePen();
        Flush();
        m_p.drawPoint(Screen(p));
    }
    void Text(const TextPrimitive& t) override {
        QFont font;
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(t.height * m_view.PixelsPerUnit()))));
        DrawText(t.position, font, QString::fromStdString(t.text), 0);
    }
    void StyledText(const Point3d& position, const Vector3d&, const Vector3d& direction,
                    const std::string& text, const TextStyle& style) override {
        QFont font;
        if (!style.face.empty()) font.setFamily(QString::fromStdString(style.face));
        font.setBold(style.bold);
        font.setItalic(style.italic);
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(style.size * m_view.PixelsPerUnit()))));
        const QPointF a = Screen(position), b = Screen(Point3d(position + direction));
        const double angle = std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / M_PI;
        DrawText(position, font, QString::fromStdString(text), angle);
    }
    void RasterImage(const QImage& image, const Point3d& origin, const Vector3d& u,
                     const Vector3d& v) override {
        if (image.isNull()) return;
        // The picture's rows run down, v up: its top-left pixel is at
        // origin + v * height.
        const QPointF o = Screen(Point3d(origin + v * image.height()));
        const QPointF du = Screen(Point3d(origin + u)) - Screen(origin);
        const QPointF dv = Screen(origin) - Screen(Point3d(origin + v));
        Flush();
        m_p.save();
        m_p.setTransform(QTransform(du.x(), du.y(), dv.x(), dv.y(), o.x(), o.y()), true);
        m_p.setOpacity(Transparency() / 255.0);
        m_p.drawImage(QPointF(0, 0), image);
        m_p.restore();
    }
    void SetColor(short index) override {
        m_color = m_palette[std::clamp<int>(index == 256 || index == 0 ? 7 : index, 0, 255)];
    }
    void SetTrueColor(std::uint32_t rgb) override { m_color = rgb; }
    void PixelDensity(const Point3d&, double& px, double& py) const override {
        px = py = m_view.PixelsPerUnit();
    }
    Vector3d ScreenXAxis() const override { return m_eye.block<1, 3>(0, 0).transpose(); }
    Vector3d ScreenYAxis() const override { return m_eye.block<1, 3>(1, 0).transpose(); }
    Eigen::Matrix4d WorldToEye() const override { return m_eye; }
    void ViewportCorners(Point2d& ll, Point2d& ur) const override {
        const double k = m_view.PixelsPerUnit();
        const double w = std::max(1, m_view.Width()) / (2 * k), h = std::max(1, m_view.Height()) / (2 * k);
        ll = Point2d(-w, -h);
        ur = Point2d(w, h);
    }
    std::uint32_t BackgroundColor() const override { return m_background; }

private:
    QColor Colour() const {
        QColor c = ToQColor(m_color);
        c.setAlpha(std::clamp(Transparency(), 0, 255));
        return c;
    }
    // Hundredths of a millimetre at 96 pixels an inch; the default and
    // the thinnest weights are one pixel.
    double PenWidth() const {
        const int w = LineWeight();
        return w > 0 ? std::max(1.0, w * 96.0 / 2540.0) : 1.0;
    }
    QPen Pen() const {
        QPen pen(Colour());
        if (LineWeight() > 0) pen.setWidthF(PenWidth());
        return pen;
    }
    bool Direct() const { return m_picture && Transparency() >= 255; }
    // The outline of an upright rectangle of a wide pen, written straight;
    // false for any other outline.
    bool Frame(const std::vector<Point3d>& points) {
        QPointF q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = Screen(points[static_cast<std::size_t>(i)]);
        auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        const bool upright = (same(q[0].x(), q[1].x()) && same(q[1].y(), q[2].y()) &&
                              same(q[2].x(), q[3].x()) && same(q[3].y(), q[0].y())) ||
                             (same(q[0].y(), q[1].y()) && same(q[1].x(), q[2].x()) &&
                              same(q[2].y(), q[3].y()) && same(q[3].x(), q[0].x()));
        if (!upright) return false;
        Flush();
        const QRectF rect = QRectF(q[0], q[2]).normalized();
        return RasterFrame(*m_picture, rect, PenWidth(), ToQColor(m_color).rgb());
    }
    void DrawText(const Point3d& at, const QFont& font, const QString& text, double angle) {
        UsePen();
        Flush();
        m_p.setFont(font);
        const QPointF a = Screen(at);
        if (angle == 0) {
            m_p.drawText(a, text);
            return;
        }
        m_p.save();
        m_p.translate(a);
        m_p.rotate(angle);
        m_p.drawText(QPointF(0, 0), text);
        m_p.restore();
    }
    // The painter's pen and brush change only when the traits did.
    void UsePen() {
        const std::uint64_t key = (std::uint64_t{m_color} << 8 | static_cast<std::uint8_t>(Transparency()))
                                      << 24 |
                                  static_cast<std::uint32_t>(LineWeight() & 0xFFFFFF);
        if (m_penSet && key == m_penKey) return;
        Flush();
        m_p.setPen(Pen());
        m_penKey = key;
        m_penSet = true;
    }
    void UseBrush(bool fill) {
        const std::uint64_t key =
            fill ? (std::uint64_t{m_color} << 8 | static_cast<std::uint8_t>(Transparency())) : ~0ull;
        if (m_brushSet && key == m_brushKey) return;
        m_p.setBrush(fill ? QBrush(Colour()) : QBrush(Qt::NoBrush));
        m_brushKey = key;
        m_brushSet = true;
    }
    void Flush() {
        if (m_lines.isEmpty()) return;
        m_p.drawLines(m_lines);
        m_lines.clear();
    }
    QPointF Screen(const Point3d& p) const {
        const Point3d q = GsView::Transform(m_m, p);
        return {q.x(), q.y()};
    }
    QPolygonF Screen(const std::vector<Point3d>& pts) const {
        QPolygonF poly;
        poly.reserve(static_cast<int>(pts.size()));
        for (const Point3d& p : pts)
            poly << Screen(p);
        return poly;
    }
    static constexpr std::size_t kDirectCorners = 16;
    QPainter& m_p;
    QImage* m_picture = nullptr;
    const GsView& m_view;
    GsView::Matrix4d m_m, m_eye;
    QVector<QLine> m_lines;
    std::uint64_t m_penKey = 0, m_brushKey = 0;
    bool m_penSet = false, m_brushSet = false;
    const GsDevice::Palette& m_palette;
    std::uint32_t m_background;
    std::uint32_t m_color;
};

} // namespace

GsDevice::Palette GsDevice::StandardPalette(std::uint32_t background) {
    Palette p{};
    const std::uint32_t contrast = IsDark(background) ? Rgb(255, 255, 255) : Rgb(0, 0, 0);
    p[0] = background;
    p[1] = Rgb(255, 0, 0);
    p[2] = Rgb(255, 255, 0);
    p[3] = Rgb(0, 255, 0);
    p[4] = Rgb(0, 255, 255);
    p[5] = Rgb(0, 0, 255);
    p[6] = Rgb(255, 0, 255);
    p[7] = contrast;
    p[8] = Rgb(128, 128, 128);
    p[9] = Rgb(192, 192, 192);
    // 10..249: 24 hues 15 degrees apart, each in ten shades (full and pale
    // at five falling brightnesses).
    for (int i = 10; i < 250; ++i) {
        const int hue = (i - 10) / 10, shade = (i - 10) % 10;
        const double values[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
        p[i] = Hsv(hue * 15.0, shade % 2 ? 0.5 : 1.0, values[shade / 2]);
    }
    const int greys[6] = {51, 91, 132, 173, 214, 255};
    for (int i = 0; i < 6; ++i)
        p[250 + i] = Rgb(greys[i], greys[i], greys[i]);
    return p;
}

GsDevice::GsDevice(Database* db) : m_db(db), m_palette(StandardPalette(0)) {
    for (const char* name : {"DoubleBufferEnabled", "EnableSoftwareHLR", "DiscardBackFaces", "BlocksCache"})
        m_properties[name] = false;
    m_properties["DoubleBufferEnabled"] = true;
    // Whole pictures drawn on the machine's cores; off, on the caller's alone.
    m_properties["DrawInBands"] = true;
    if (m_db) m_db->AddReactor(this);
    BuildViews();
}

GsDevice::GsDevice(std::unique_ptr<GsSource> source) : GsDevice(static_cast<Database*>(nullptr)) {
    m_source = std::move(source);
}

GsDevice::~GsDevice() {
    if (m_db) m_db->RemoveReactor(this);
}

void GsDevice::BuildViews() {
    m_viewsValid = true;
    const bool paper = m_db && !m_db->TileMode();
    const Handle space = m_db ? m_db->CurrentSpaceId().GetHandle() : 0;
    // The camera of the first view stays while its layout stays current;
    // model space finds its own again after a visit to a sheet.
    if (m_views.empty()) m_views.push_back(std::make_unique<ViewEntry>());
    const GsView first = m_views.front()->view;
    const bool sameSpace = m_builtOnce && space == m_shownSpace;
    if (m_builtOnce && !m_paper) m_modelCamera = first;
    m_builtOnce = true;
    m_views.resize(1);
    *m_views[0] = ViewEntry{};
    m_active = 0;
    m_paper = paper;
    m_shownSpace = space;
    if (sameSpace)
        m_views[0]->view = first;
    else if (!paper && m_modelCamera)
        m_views[0]->view = *m_modelCamera;
    if (!paper) {
        if (m_width > 0 && m_height > 0) m_views[0]->view.SetViewport(0, 0, m_width, m_height);
        return;
    }

    PlotSettings plot;
    try {
        auto block = m_db->Open<BlockTableRecord>(m_db->PaperSpaceId());
        if (block->IsLayout()) plot = m_db->Open<Layout>(block->LayoutId())->Plot();
    } catch (const DrawingError&) {
        // No layout record: the sheet of a new layout.
    }
    double w = plot.paperWidth / plot.UnitMm(), h = plot.paperHeight / plot.UnitMm();
    if (plot.rotation % 2) std::swap(w, h);
    if (!(w > 0) || !(h > 0)) w = 420, h = 297;
    m_paperSize[0] = w;
    m_paperSize[1] = h;
    if (!sameSpace) {
        // The whole sheet with a little room around it.
        m_views[0]->view.SetView(Point3d(w / 2, h / 2, 1), Point3d(w / 2, h / 2, 0), Vector3d(0, 1, 0),
                                 w * 1.1, h * 1.1);
    }

    const ObjectId active = m_db->ActiveViewportId();
    try {
        auto block = m_db->Open<BlockTableRecord>(m_db->PaperSpaceId());
        for (const ObjectId& id : block->Entities()) {
            const DbObject* object = m_db->Lookup(id.GetHandle());
            const auto* vp = dynamic_cast<const DbViewport*>(object);
            if (!vp || vp->IsErased() || vp->Number() <= 1 || !vp->IsVisible()) continue;
            ViewEntry e;
            e.viewport = id.GetHandle();
            const double vh = vp->ViewHeight() > 0 ? vp->ViewHeight() : vp->Height();
            const double vw = vh * vp->Width() / vp->Height();
            const Point3d target(vp->ViewCenter().x(), vp->ViewCenter().y(), 0);
            e.view.SetView(target + Vector3d(0, 0, 1), target, Vector3d(0, 1, 0), vw, vh);
            if (id == active) m_active = static_cast<int>(m_views.size());
            m_views.push_back(std::make_unique<ViewEntry>(std::move(e)));
        }
    } catch (const DrawingError&) {
    }
    LayOutViewports();
}

void GsDevice::LayOutViewports() {
    if (m_views.empty()) return;
    m_views[0]->view.SetViewport(0, 0, m_width, m_height);
    if (!m_paper || !m_db) return;
    const GsView::Matrix4d m = m_views[0]->view.WorldToDeviceMatrix();
    for (std::size_t i = 1; i < m_views.size(); ++i) {
        ViewEntry& e = *m_views[i];
        const auto* vp = dynamic_cast<const DbViewport*>(m_db->Lookup(e.viewport));
        if (!vp) continue;
        const Vector3d half(vp->Width() / 2, vp->Height() / 2, 0);
        const Point3d a = GsView::Transform(m, vp->CenterPoint() - half);
        const Point3d b = GsView::Transform(m, vp->CenterPoint() + half);
        // A viewport far off the window keeps to pixels an int can hold.
        auto px = [](double v) { return static_cast<int>(std::lround(std::clamp(v, -1e8, 1e8))); };
        e.view.SetViewport(px(std::min(a.x(), b.x())), px(std::min(a.y(), b.y())), px(std::max(a.x(), b.x())),
                           px(std::max(a.y(), b.y())));
    }
}

ObjectId GsDevice::ViewportOf(int i) const {
    return ObjectId(m_db, m_views.at(i)->viewport);
}

GsDevice::Cached* GsDevice::FindCached(Handle h) {
    for (EntityList* list : {&m_space, &m_model}) {
        auto it = list->byHandle.find(h);
        if (it != list->byHandle.end()) return it->second;
    }
    return nullptr;
}

void GsDevice::SetViewBorder(int i, bool shown, std::uint32_t color, int width) {
    ViewEntry& e = *m_views.at(i);
    e.border = shown;
    e.borderColor = color;
    e.borderWidth = width;
    m_pictureValid = false;
}

void GsDevice::SetOutputRect(int left, int top, int right, int bottom) {
    m_width = std::abs(right - left);
    m_height = std::abs(bottom - top);
    if (m_paper) {
        LayOutViewports();
    } else {
        for (auto& e : m_views)
            e->view.SetViewport(0, 0, m_width, m_height);
    }
    m_pictureValid = false;
}

void GsDevice::SetLogicalPalette(const Palette& palette) {
    m_palette = palette;
    m_pictureValid = false;
}

void GsDevice::SetBackgroundColor(std::uint32_t rgb) {
    m_background = rgb & 0xFFFFFF;
    m_pictureValid = false;
}

bool GsDevice::HasProperty(const std::string& name) const {
    return m_properties.count(name) != 0;
}

bool GsDevice::SetProperty(const std::string& name, bool value) {
    auto it = m_properties.find(name);
    if (it == m_properties.end()) return false;
    // The picture kept is let go only for a change: a pan after a property
    // set again to its value scrolls it. The bands draw the picture one walk
    // draws: turning them keeps it too.
    if (it->second != value && name != "DrawInBands") m_pictureValid = false;
    it->second = value;
    return true;
}

bool GsDevice::Property(const std::string& name) const {
    auto it = m_properties.find(name);
    return it != m_properties.end() && it->second;
}

void GsDevice::AddOverlay(const GsDrawable* drawable) {
    if (drawable && std::find(m_overlays.begin(), m_overlays.end(), drawable) == m_overlays.end())
        m_overlays.push_back(drawable);
}

void GsDevice::EraseOverlay(const GsDrawable* drawable) {
    m_overlays.erase(std::remove(m_overlays.begin(), m_overlays.end(), drawable), m_overlays.end());
}

void GsDevice::HighlightItem(Handle item, bool on) {
    if (on)
        m_highlighted.insert(item);
    else
        m_highlighted.erase(item);
    m_pictureValid = false;
}

void GsDevice::SetHiddenItems(std::set<Handle> items) {
    if (items == m_hidden) return;
    m_hidden = std::move(items);
    m_pictureValid = false;
}

void GsDevice::Regenerate() {
    for (EntityList* list : {&m_space, &m_model})
        for (auto& c : list->entities)
            c->valid = false;
    ++m_cacheEdits;
    m_pictureValid = false;
}

void GsDevice::Invalidate(ObjectId id) {
    if (Cached* c = FindCached(id.GetHandle())) c->valid = false;
    ++m_cacheEdits;
    m_pictureValid = false;
}

namespace {
// Objects whose change moves the views of a sheet.
bool ShapesViews(const DbObject* object) {
    return dynamic_cast<const DbViewport*>(object) || dynamic_cast<const Layout*>(object);
}
} // namespace

void GsDevice::ObjectAppended(const Database*, const DbObject* object) {
    m_space.valid = m_model.valid = false;
    if (ShapesViews(object)) m_viewsValid = false;
    m_pictureValid = false;
}

void GsDevice::ObjectModified(const Database*, const DbObject* object) {
    if (!object) return;
    if (ShapesViews(object)) m_viewsValid = false;
    Cached* c = FindCached(object->GetHandle());
    if (!c) {
        m_space.valid = m_model.valid = false; // a layer or a table: what is shown may change
        m_pictureValid = false;
        return;
    }
    if (m_pictureValid && !m_paper && !ShapesViews(object) && m_space.byHandle.count(c->handle)) {
        if (!m_batches) m_batches = std::make_unique<Batches>();
        auto& changed = m_batches->changed;
        const bool known = std::any_of(changed.begin(), changed.end(),
                                       [&](const Batches::Changed& was) { return was.handle == c->handle; });
        if (known) {
            // Its primitives of the picture are kept already.
        } else if (c->valid && TrackedByPrimitives(*c) && changed.size() < kMostChanged) {
            changed.push_back({c->handle, c->layer, c->lineWeight, c->points, c->runs});
        } else {
            m_pictureValid = false;
        }
    } else {
        m_pictureValid = false;
    }
    c->valid = false;
    ++m_cacheEdits;
}

void GsDevice::ObjectErased(const Database*, const DbObject* object, bool) {
    m_space.valid = m_model.valid = false;
    if (ShapesViews(object)) m_viewsValid = false;
    m_pictureValid = false;
}

void GsDevice::GoodbyeDatabase(const Database*) {
    m_db = nullptr;
    ++m_cacheEdits;
    for (EntityList* list : {&m_space, &m_model}) {
        list->entities.clear();
        list->byHandle.clear();
        list->indexed = false;
        list->valid = true;
    }
    m_pictureValid = false;
}

void GsDevice::SyncEntities(EntityList& list, Handle space) {
    if (list.space != space) {
        ++m_cacheEdits;
        list.entities.clear();
        list.byHandle.clear();
        list.indexed = false;
        list.valid = false;
        list.space = space;
    }
    if (list.valid || (!m_db && !m_source)) return;
    list.indexed = false;
    ++m_cacheEdits;
    std::unordered_map<Handle, std::unique_ptr<Cached>> old;
    for (auto& c : list.entities)
        old.emplace(c->handle, std::move(c));
    list.entities.clear();
    list.byHandle.clear();
    try {
        std::vector<Handle> items;
        if (m_source) {
            items = m_source->Items();
        } else {
            auto block = m_db->Open<BlockTableRecord>(ObjectId(m_db, space));
            for (const ObjectId& id : block->Entities())
                items.push_back(id.GetHandle());
        }
        for (Handle handle : items) {
            auto it = old.find(handle);
            std::unique_ptr<Cached> c;
            if (it != old.end()) {
                c = std::move(it->second);
            } else {
                c = std::make_unique<Cached>();
                c->handle = handle;
            }
            list.byHandle[c->handle] = c.get();
            list.entities.push_back(std::move(c));
        }
    } catch (const DrawingError&) {
        // A database without its space shows nothing rather than failing.
    }
    list.valid = true;
}

void GsDevice::Generate(Cached& c, double pixelsPerUnit, const GsView& view) {
    // An entity whose box moves takes the index of the boxes with it.
    struct BoxWatch {
        BoxWatch(GsDevice& d, Cached& c) : device(d), c(c), had(c.hasBox) {
            std::copy(c.box, c.box + 4, box);
        }
        ~BoxWatch() {
            if (had != c.hasBox || (had && !std::equal(box, box + 4, c.box)))
                device.m_space.indexed = device.m_model.indexed = false;
        }
        GsDevice& device;
        Cached& c;
        bool had;
        double box[4];
    } watch(*this, c);
    c.Clear();
    c.valid = true;
    c.scale = pixelsPerUnit;
    if (m_source) {
        try {
            CacheDrawer drawer(c, ActiveView(), m_background, kIndexed | 7u);
            Handle layer = 0;
            if (!m_source->DrawItem(c.handle, drawer, layer)) {
                c.Clear();
                return;
            }
            c.layer = layer;
            const std::size_t before = c.points.size() + c.texts.size();
            m_source->DrawItemViewport(c.handle, drawer);
            c.viewDependent = c.points.size() + c.texts.size() != before;
            ++m_stats.entitiesDrawn;
        } catch (const DrawingError&) {
            c.Clear();
        }
        return;
    }
    try {
        auto entity = m_db->Open<DbEntity>(ObjectId(m_db, c.handle));
        c.layer = entity->LayerId().GetHandle();
        c.lineWeight = entity->LineWeight();
        if (!entity->IsVisible()) return;
        CacheDrawer drawer(c, view, m_background,
                           kIndexed | static_cast<std::uint32_t>(entity->ColorIndex()));
        entity->WorldDraw(drawer);
        const std::size_t before = c.points.size() + c.texts.size();
        entity->ViewportDraw(drawer);
        c.viewDependent = c.points.size() + c.texts.size() != before;
        ++m_stats.entitiesDrawn;
    } catch (const DrawingError&) {
        c.Clear(); // erased or not an entity: nothing to show
    }
}

int GsDevice::PenPixels(short weight, Handle layer) const {
    if (!(m_lineWeightScale > 0)) return 1;
    if (weight == DbEntity::kLineWeightByLayer && layer && m_db) {
        auto it = m_layerWeights.find(layer);
        if (it != m_layerWeights.end()) {
            weight = it->second;
        } else {
            short w = DbEntity::kLineWeightDefault;
            try {
                w = m_db->Open<LayerTableRecord>(ObjectId(m_db, layer))->Lineweight();
            } catch (const DrawingError&) {
            }
            m_layerWeights[layer] = w;
            weight = w;
        }
    }
    // The default weight and those by block draw as the thinnest line.
    if (weight <= 0) return 1;
    return std::max(1, static_cast<int>(std::lround(weight * m_lineWeightScale)));
}

std::uint32_t GsDevice::Resolve(std::uint32_t color, Handle layer) const {
    if (!(color & kIndexed)) return color;
    int index = static_cast<int>(color & 0x1FF);
    if (m_source) {
        if (index == 256) {
            auto it = m_layerColors.find(layer);
            if (it != m_layerColors.end()) {
                index = it->second;
            } else {
                index = m_source->LayerColorIndex(layer);
                m_layerColors[layer] = static_cast<short>(index);
            }
        }
        return m_palette[static_cast<std::size_t>(std::clamp(index, 0, 255))];
    }
    if (index == 256) {
        index = 7;
        if (layer && m_db) {
            auto it = m_layerColors.find(layer);
            if (it != m_layerColors.end()) {
                index = it->second;
            } else {
                try {
                    index = std::abs(m_db->Open<LayerTableRecord>(ObjectId(m_db, layer))->Color());
                } catch (const DrawingError&) {
                }
                m_layerColors[layer] = static_cast<short>(index);
            }
        }
    }
    if (index == 0 || index > 255) index = 7;
    return m_palette[index];
}

bool GsDevice::SameAsPicture(const GsView& v, double& dx, double& dy) const {
    const GsView::Matrix4d m = v.WorldToDeviceMatrix();
    const GsView::Matrix4d& p = m_pictureMatrix;
    const double scale = std::max(1e-300, p.block<2, 3>(0, 0).cwiseAbs().maxCoeff());
    if ((m.block<4, 3>(0, 0) - p.block<4, 3>(0, 0)).cwiseAbs().maxCoeff() > 1e-12 * scale) return false;
    if (std::abs(m(3, 3) - p(3, 3)) > 1e-12 || std::abs(m(2, 3) - p(2, 3)) > 1e-9) return false;
    dx = m(0, 3) - p(0, 3);
    dy = m(1, 3) - p(1, 3);
    return std::abs(dx - std::round(dx)) < 1e-6 && std::abs(dy - std::round(dy)) < 1e-6;
}

void GsDevice::PaintEntities(QPainter& painter, EntityList& list, const GsView& view, const QRect& clip,
                             bool strip) {
    const GsView::Matrix4d m = view.WorldToDeviceMatrix();
    const double k = view.PixelsPerUnit();
    const GsView::Matrix4d viewing = view.ViewingMatrix();
    // Culling by the world box of the clip works for views that look
    // straight down (the usual plan); others draw everything.
    const bool plan = std::abs(std::abs(viewing(2, 2)) - 1) < 1e-12 && !view.IsPerspective();
    double cull[4] = {0, 0, 0, 0};
    if (plan) {
        const GsView::Matrix4d inv = m.inverse();
        const Point3d a = GsView::Transform(inv, Point3d(clip.left() - 1, clip.top() - 1, 0));
        const Point3d b = GsView::Transform(inv, Point3d(clip.right() + 2, clip.bottom() + 2, 0));
        cull[0] = std::min(a.x(), b.x());
        cull[1] = std::min(a.y(), b.y());
        cull[2] = std::max(a.x(), b.x());
        cull[3] = std::max(a.y(), b.y());
    }
    // Visibility of the layers, read once per update.
    std::unordered_map<Handle, bool> layerShown;
    m_layerColors.clear();
    m_layerWeights.clear();
    Handle lastLayer = 0;
    bool lastShown = true;
    auto shown = [&](Handle layer) {
        if (layer == lastLayer) return lastShown;
        lastLayer = layer;
        auto it = layerShown.find(layer);
        if (it != layerShown.end()) return lastShown = it->second;
        if (it != layerShown.end()) return it->second;
        bool on = true;
        if (m_source) {
            on = m_source->LayerShown(layer);
        } else {
            try {
                auto l = m_db->Open<LayerTableRecord>(ObjectId(m_db, layer));
                on = !l->IsOff() && !l->IsFrozen();
            } catch (const DrawingError&) {
            }
        }
        return lastShown = layerShown[layer] = on;
    };

    // On the plan, a point's height takes no part in where it shows.
    GsView::Matrix4d toScreen = m;
    if (m_planOnly) toScreen.col(2).setZero();
    const double m00 = toScreen(0, 0), m01 = toScreen(0, 1), m02 = toScreen(0, 2), m03 = toScreen(0, 3);
    const double m10 = toScreen(1, 0), m11 = toScreen(1, 1), m12 = toScreen(1, 2), m13 = toScreen(1, 3);
    auto screen = [&](const Point3d& p) -> QPointF {
        if (view.IsPerspective()) {
            const Point3d q = GsView::Transform(toScreen, p);
            return {q.x(), q.y()};
        }
        return {m00 * p.x() + m01 * p.y() + m02 * p.z() + m03, m10 * p.x() + m11 * p.y() + m12 * p.z() + m13};
    };

    if (!m_batches) m_batches = std::make_unique<Batches>();
    m_batches->Clear();
    auto& lines = m_batches->lines;
    auto& highlightLines = m_batches->highlightLines;
    auto& points = m_batches->points;
    auto& texts = m_batches->texts;
    std::vector<const Cached*> pictures;
    int painted = 0;
    std::vector<QLineF>* lastLines = nullptr;
    // The thin batches of the colours met lately: the entities of a plan
    // change colour often, among a few, and a look-up in the map by colour
    // costs more than drawing a short line. No colour is 0xFFFFFFFF.
    struct RecentBatch {
        std::uint32_t rgb = 0xFFFFFFFFu;
        std::vector<QLineF>* batch = nullptr;
    };
    std::array<RecentBatch, 16> recentBatches;
    std::uint32_t lastLineRgb = 0xFFFFFFFFu;
    bool lastHighlighted = false;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A whole picture drawn in bands on the machine's cores: what makes it
    // so is known before the walk, so that the walk can leave the chains of
    // points to the bands. Their rows are told by their entity's box where a
    // point's height takes no part in its row.
    const auto bandsFor = [&](const QRect& area) {
        return CanRasterDirectly(painter) && area.height() >= kLeastBandedRows &&
               area.width() >= kLeastBandedRows && BandThreads() > 1 && Property("DrawInBands");
    };
    const bool chainsInBands = plan && m12 == 0 && CanRasterDirectly(painter) &&
                               bandsFor(clip.intersected(static_cast<QImage*>(painter.device())->rect()));
    // The first two rows of the screen's matrix, as the chains are turned
    // to the grid; the bands of rows of a picture so large.
    const double toGrid[8] = {m00, m01, m02, m03, m10, m11, m12, m13};
    const auto bandRowsOf = [](const QRect& area) {
        Batches::BandRows bands;
        bands.top = area.top(), bands.lowest = area.bottom();
        bands.rows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
        bands.count = (area.height() + bands.rows - 1) / bands.rows;
        return bands;
    };
    struct RecentChains {
        std::uint32_t rgb = 0xFFFFFFFFu;
        std::vector<Batches::Chain>* chains = nullptr;
    };
    std::array<RecentChains, 16> recentChains;
    std::size_t chainPoints = 0; // of the chains so far

    // The batch of a line of this colour and width.
    auto batchOf = [&](std::uint32_t rgb, int width, bool highlighted) -> std::vector<QLineF>& {
        if (width > 1) {
            // Wide lines keep a batch of their own: the last one seen is
            // not the thin batch any more.
            lastLineRgb = 0xFFFFFFFFu;
            lastLines = &m_batches->wideLines[std::uint64_t{static_cast<std::uint32_t>(width)} << 32 | rgb];
        } else if (rgb != lastLineRgb || highlighted != lastHighlighted) {
            if (highlighted) {
                lastLines = &highlightLines[rgb];
            } else {
                RecentBatch& recent = recentBatches[(rgb * 0x9E3779B1u) >> 28];
                if (recent.rgb != rgb) recent = {rgb, &lines[rgb]};
                lastLines = recent.batch;
            }
            lastLineRgb = rgb;
            lastHighlighted = highlighted;
        }
        return *lastLines;
    };
    // The widths and colours of this update, as the entities before asked
    // for them: a plan's entities come back to a few of each.
    struct KnownWidth {
        short weight = 0;
        Handle layer = 0;
        int width = 0; // none known
    } knownWidth;
    auto widthOf = [&](short weight, Handle layer) {
        if (knownWidth.width == 0 || knownWidth.weight != weight || knownWidth.layer != layer)
            knownWidth = {weight, layer, PenPixels(weight, layer)};
        return knownWidth.width;
    };
    struct KnownColour {
        std::uint32_t color = 0;
        Handle layer = 0;
        std::uint32_t rgb = 0;
        bool known = false;
    };
    std::array<KnownColour, 16> knownColours;
    auto rgbOf = [&](std::uint32_t color, Handle layer) {
        KnownColour& known = knownColours[((color ^ static_cast<std::uint32_t>(layer)) * 0x9E3779B1u) >> 28];
        if (!known.known || known.color != color || known.layer != layer)
            known = {color, layer, Resolve(color, layer), true};
        return known.rgb;
    };
    // Whether an entity of this box and layer is drawn, and if so whether
    // it is highlighted and how wide its lines are.
    auto shownAs = [&](const double box[4], Handle layer, Handle handle, short lineWeight, bool& highlighted,
                       int& width) {
        if (plan && (box[2] < cull[0] || box[0] > cull[2] || box[3] < cull[1] || box[1] > cull[3]))
            return false;
        if (layer && !shown(layer)) return false;
        if (!m_hidden.empty() && m_hidden.count(handle)) return false;
        highlighted = !m_highlighted.empty() && m_highlighted.count(handle);
        width = highlighted ? 1 : widthOf(lineWeight, layer);
        return true;
    };
    // A chain of points of an entity whose box is that, joined by lines of
    // its colour; chainTop and chainBottom keep the rows of the box once
    // worked out (none yet while top is below bottom).
    auto paintChain = [&](const Cached::Run& run, const Point3d* pts, const double box[4], std::uint32_t rgb,
                          bool highlighted, int width, double& chainTop, double& chainBottom) {
        auto& out = batchOf(rgb, width, highlighted);
        if (chainsInBands && width <= 1 && !highlighted) {
            if (!(chainTop <= chainBottom)) {
                // The rows of the box's corners, a pixel or two about them.
                chainTop = std::numeric_limits<double>::infinity(), chainBottom = -chainTop;
                for (const double cx : {box[0], box[2]})
                    for (const double cy : {box[1], box[3]}) {
                        const double row = m10 * cx + m11 * cy + m13;
                        chainTop = std::min(chainTop, row - 2), chainBottom = std::max(chainBottom, row + 2);
                    }
                if (!(chainTop <= chainBottom)) chainTop = 0, chainBottom = -1; // no number: none
            }
            RecentChains& recent = recentChains[(rgb * 0x9E3779B1u) >> 28];
            if (recent.rgb != rgb) recent = {rgb, &m_batches->chains[rgb]};
            auto& chains = *recent.chains;
            const bool pair = run.kind == Cached::kPolyline && run.count == 2;
            if (pair && !chains.empty() && chains.back().pairs &&
                chains.back().points + chains.back().count == pts && chains.back().top == chainTop &&
                chains.back().bottom == chainBottom) {
                chains.back().count += 2;
                chainPoints += 2;
                return;
            }
            chains.push_back({pts, run.count, run.kind == Cached::kClosed, chainTop, chainBottom, chainPoints,
                              run.radius, run.turn, 1, 0, pair});
            chainPoints += run.count;
            return;
        }
        // Thin arcs on a plan take the chords the bands would.
        const std::uint32_t stride =
            plan && width <= 1 && !highlighted ? ArcStride(run.radius, run.turn, run.count, k) : 1;
        const std::uint32_t kept = KeptPoints(run.count, stride);
        QPointF prev = screen(pts[0]);
        const QPointF first = prev;
        if (run.count == 1) out.emplace_back(prev, prev);
        for (std::uint32_t i = 1; i < kept; ++i) {
            const QPointF next = screen(pts[KeptPoint(i, run.count, stride)]);
            out.emplace_back(prev, next);
            prev = next;
        }
        if (run.kind == Cached::kClosed && run.count > 2) out.emplace_back(prev, first);
    };
    // An entity's texts and pictures, drawn after the lines in its order.
    auto paintTextsOf = [&](Cached& c) {
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            texts.push_back({&c, i, rgbOf(c.textColors[i], c.layer)});
        if (!c.pictures.empty()) pictures.push_back(&c);
    };
    auto paintOne = [&](Cached& c) {
        if (!c.valid || (c.viewDependent && std::abs(c.scale - k) > 1e-9 * k)) Generate(c, k, view);
        if (!c.hasBox) return;
        bool highlighted = false;
        int width = 1;
        if (!shownAs(c.box, c.layer, c.handle, c.lineWeight, highlighted, width)) return;
        double chainTop = 1, chainBottom = 0; // not worked out yet
        for (const Cached::Run& run : c.runs) {
            const std::uint32_t rgb = rgbOf(run.color, c.layer);
            const Point3d* pts = c.points.data() + run.first;
            ++painted;
            switch (run.kind) {
            case Cached::kPoint:
                points[rgb].push_back(screen(pts[0]));
                break;
            case Cached::kPolygon: {
                QPolygonF poly;
                poly.reserve(static_cast<int>(run.count));
                for (std::uint32_t i = 0; i < run.count; ++i)
                    poly << screen(pts[i]);
                painter.setPen(QPen(ToQColor(rgb)));
                painter.setBrush(QBrush(ToQColor(rgb)));
                painter.drawPolygon(poly);
                break;
            }
            default:
                paintChain(run, pts, c.box, rgb, highlighted, width, chainTop, chainBottom);
            }
        }
        paintTextsOf(c);
    };
    auto paintDrawnChain = [&](const EntityList::Drawn& d) {
        bool highlighted = false;
        int width = 1;
        if (!shownAs(d.box, d.layer, d.handle, d.lineWeight, highlighted, width)) return;
        ++painted;
        double chainTop = 1, chainBottom = 0;
        paintChain(d.run, d.chain, d.box, rgbOf(d.run.color, d.layer), highlighted, width, chainTop,
                   chainBottom);
    };
    auto paintLine = [&](const EntityList::Drawn& line) {
        bool highlighted = false;
        int width = 1;
        if (!shownAs(line.box, line.layer, line.handle, line.lineWeight, highlighted, width)) return;
        const std::uint32_t rgb = rgbOf(line.color, line.layer);
        ++painted;
        batchOf(rgb, width, highlighted).emplace_back(screen(line.a), screen(line.b));
    };
    // The thin lines and chains of a whole picture in bands filed on the
    // machine's cores; what their layers show as is looked up here first.
    auto walkInRanges = [&] {
        const double rows[3] = {m10, m11, m13};
        m_batches->WalkInRanges(
            *this, list.drawn, list.drawnEdits, cull, rows,
            bandRowsOf(clip.intersected(static_cast<QImage*>(painter.device())->rect())), k,
            [&](Handle layer) {
                return Batches::WalkedLayer{layer, !layer || shown(layer), Resolve(kIndexed | 256, layer),
                                            PenPixels(DbEntity::kLineWeightByLayer, layer)};
            },
            screen);
    };
    // A strip of a pan looks up what meets it in the index of the boxes,
    // which holds while no entity's box changes; the whole picture walks the
    // entities, drawing each that changed, and files their boxes again.
    const bool scale = list.indexed && std::abs(list.indexScale - k) <= 1e-9 * k;
    if (strip && plan && scale) {
        list.index.Query(cull[0], cull[1], cull[2], cull[3],
                         [&](std::uint64_t n) { paintOne(*list.entities[static_cast<std::size_t>(n)]); });
    } else if (list.drawnEdits == m_cacheEdits) {
        // Nothing changed since the last walk: most of a plan's entities are
        // lone lines, read from one array in order rather than each from its
        // entity and its primitives, which lie apart in memory; of the other
        // entities (a plan's symbols), those a few places ahead are asked for.
        constexpr std::size_t kEntityAhead = 8, kPrimitivesAhead = 4;
        const std::size_t count = list.drawn.size();
        auto walkOne = [&](std::size_t n) {
            if (n + kEntityAhead < count && list.drawn[n + kEntityAhead].c) {
                const char* at = reinterpret_cast<const char*>(list.drawn[n + kEntityAhead].c);
                for (std::size_t offset = 0; offset < sizeof(Cached); offset += 64)
                    __builtin_prefetch(at + offset);
            }
            if (n + kPrimitivesAhead < count && list.drawn[n + kPrimitivesAhead].c) {
                const Cached& ahead = *list.drawn[n + kPrimitivesAhead].c;
                __builtin_prefetch(ahead.runs.data());
                __builtin_prefetch(ahead.runs.data() + 4);
                __builtin_prefetch(ahead.runs.data() + 8);
                __builtin_prefetch(ahead.textColors.data());
            }
            const EntityList::Drawn& d = list.drawn[n];
            if (d.c)
                paintOne(*d.c);
            else if (d.chain)
                paintDrawnChain(d);
            else
                paintLine(d);
        };
        if (chainsInBands) walkInRanges();
        if (m_batches->walkedRanges) {
            // What the ranges left to the calling thread, in its order.
            for (std::size_t r = 0; r < m_batches->walkedRanges; ++r) {
                painted += m_batches->walked[r].painted;
                for (const std::uint32_t n : m_batches->walked[r].deferred)
                    if (n & Batches::kTextsOnly)
                        paintTextsOf(*list.drawn[n & ~Batches::kTextsOnly].c);
                    else
                        walkOne(n);
            }
        } else {
            for (std::size_t n = 0; n < count; ++n)
                walkOne(n);
        }
    } else {
        // Each entity and its primitives lie apart in memory, and the whole
        // list is far larger than the core's cache: the entities a few
        // places ahead are asked for while one is drawn, then their
        // primitives once the entity itself has come.
        constexpr std::size_t kEntityAhead = 8, kPrimitivesAhead = 4;
        const std::size_t count = list.entities.size();
        list.drawn.clear();
        list.drawn.reserve(count);
        for (std::size_t n = 0; n < count; ++n) {
            if (n + kEntityAhead < count) {
                const char* at = reinterpret_cast<const char*>(list.entities[n + kEntityAhead].get());
                for (std::size_t offset = 0; offset < sizeof(Cached); offset += 64)
                    __builtin_prefetch(at + offset);
            }
            if (n + kPrimitivesAhead < count) {
                const Cached& ahead = *list.entities[n + kPrimitivesAhead];
                __builtin_prefetch(ahead.runs.data());
                __builtin_prefetch(ahead.points.data());
            }
            Cached& c = *list.entities[n];
            paintOne(c);
            // Generated now if it was not: what the next walks will draw.
            const bool lone = c.hasBox && !c.viewDependent && c.runs.size() == 1 &&
                              c.runs[0].kind == Cached::kPolyline && c.runs[0].count == 2 &&
                              c.texts.empty() && c.pictures.empty();
            if (lone) {
                const Cached::Run& run = c.runs[0];
                list.drawn.push_back({nullptr,
                                      {c.box[0], c.box[1], c.box[2], c.box[3]},
                                      c.points[run.first],
                                      c.points[run.first + 1],
                                      run.color,
                                      c.lineWeight,
                                      c.layer,
                                      c.handle});
            } else if (c.hasBox && !c.viewDependent && c.runs.size() == 1 &&
                       (c.runs[0].kind == Cached::kPolyline || c.runs[0].kind == Cached::kClosed) &&
                       c.texts.empty() && c.pictures.empty()) {
                EntityList::Drawn drawn;
                std::copy(c.box, c.box + 4, drawn.box);
                drawn.lineWeight = c.lineWeight;
                drawn.layer = c.layer;
                drawn.handle = c.handle;
                drawn.chain = c.points.data() + c.runs[0].first;
                drawn.run = c.runs[0];
                list.drawn.push_back(drawn);
            } else {
                EntityList::Drawn drawn;
                drawn.c = &c;
                list.drawn.push_back(drawn);
            }
        }
        list.drawnEdits = m_cacheEdits;
        if (plan && !list.indexed) {
            std::vector<SpatialIndex::Item> items;
            items.reserve(list.entities.size());
            for (std::size_t n = 0; n < list.entities.size(); ++n) {
                const Cached& c = *list.entities[n];
                if (c.hasBox) items.push_back({n, {c.box[0], c.box[1], c.box[2], c.box[3]}});
            }
            list.index.Build(std::move(items));
            list.indexed = true;
            list.indexScale = k;
        }
    }

    // Pictures lie under the lines and texts.
    for (const Cached* c : pictures)
        for (const Cached::Picture& pic : c->pictures) {
            // The picture's rows run down, v up: its top-left pixel is at
            // origin + v * height.
            const QPointF o = screen(Point3d(pic.origin + pic.v * pic.image.height()));
            const QPointF du = screen(Point3d(pic.origin + pic.u)) - screen(pic.origin);
            const QPointF dv = screen(pic.origin) - screen(Point3d(pic.origin + pic.v));
            painter.save();
            painter.setTransform(QTransform(du.x(), du.y(), dv.x(), dv.y(), o.x(), o.y()), true);
            painter.drawImage(QPointF(0, 0), pic.image);
            painter.restore();
            ++painted;
        }
    painter.setBrush(Qt::NoBrush);
    QImage* picture = CanRasterDirectly(painter) ? static_cast<QImage*>(painter.device()) : nullptr;
    const QRect area = picture ? clip.intersected(picture->rect()) : QRect();
    const bool antialiased = painter.testRenderHint(QPainter::TextAntialiasing);
    // An upright text's glyphs, blended from their masks where the painter
    // would place them: across, at the whole pixel below and the quarter
    // within it; down, at the nearest whole pixel; both from the corner's
    // place cut to 64ths. False when it is left to the painter: a glyph
    // exactly on the picture's left edge is not moved within its pixel, and
    // the clip is not looked at, only the area.
    // The font is looked at again at each paint, the application's may have
    // changed.
    auto& found = m_batches->foundMasks;
    std::vector<const TextMask*>& masks = m_batches->textMasks;
    m_batches->foundKind = -1;
    m_batches->turnedFace.clear();
    // The masks of a text's glyphs into masks; false when the painter draws it.
    // Across the picture's edges when acrossEdges, the whole picture being
    // painted: the glyphs are then cut where the picture ends, as the
    // painter cuts them. A text whose corner lies left of the picture is the
    // painter's: it places its glyphs otherwise than their masks.
    auto glyphsOf = [&](const Batches::PlacedText& pt, bool acrossEdges) {
        const Cached::LaidOut& laid = *pt.laidOut;
        if (laid.glyphs.empty()) return false;
        constexpr int kMargin = 3;
        const QRect box =
            QRectF(QPointF(pt.at.x() - kMargin, pt.at.y() + laid.ink[0] - kMargin),
                   QPointF(pt.at.x() + laid.ink[2] + kMargin, pt.at.y() + laid.ink[1] + kMargin))
                .toAlignedRect();
        if (!acrossEdges && !area.contains(box)) return false;
        const QPointF corner = pt.at - QPointF(0, pt.ascent);
        const int x64 = static_cast<int>(corner.x() * 64);
        if (x64 <= 0) return false;
        const int kind = pt.size * 2 + (antialiased ? 1 : 0);
        if (m_batches->foundKind != kind) {
            QFont font;
            font.setPixelSize(pt.size);
            m_batches->foundFont = QRawFont::fromFont(font);
            m_batches->foundFace = m_batches->foundFont.familyName().toStdString();
            m_batches->foundKind = kind;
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
                const TextMaskKey key{m_batches->foundFace, pt.size, 0,
                                      static_cast<std::uint8_t>(16 | (antialiased ? 8 : 0)),
                                      std::string_view(name, 5)};
                const TextMask* mask = m_batches->glyphMasks.Find(key);
                if (!mask) {
                    // Adding may let masks go: those found before are looked
                    // for again, the text left to the painter if they were.
                    if (++made > static_cast<int>(laid.glyphs.size()) + 2) return false;
                    QGlyphRun run;
                    run.setRawFont(m_batches->foundFont);
                    run.setGlyphIndexes({g.index});
                    // A 64th past the quarter, as the painter draws it.
                    run.setPositions({QPointF(quarter / 4.0 + 1 / 64.0, 0)});
                    TextMask glyph;
                    if (!MakeTextMask(glyph, painter.font(),
                                      antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(),
                                      {run}, 0, 0))
                        return false;
                    m_batches->glyphMasks.Add(key, std::move(glyph));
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
    };
    // A turned text's place cut to a quarter of a pixel: the whole pixel its
    // mask is blended at, and the quarters across and down within it.
    struct Quarters {
        QPoint origin;
        int across = 0, down = 0;
    };
    auto quartersOf = [](const Batches::PlacedText& pt, Quarters& q) {
        const double x = std::floor(pt.at.x() * 4 + 0.5), y = std::floor(pt.at.y() * 4 + 0.5);
        if (!(std::abs(x) < (1 << 28) && std::abs(y) < (1 << 28))) return false;
        const int qx = static_cast<int>(x), qy = static_cast<int>(y);
        q.origin = QPoint(qx >> 2, qy >> 2);
        q.across = qx & 3;
        q.down = qy & 3;
        return true;
    };
    // A turned text's mask, blended at origin, as the painter draws the text
    // there at its cut angle; null when it is left to the painter. Across
    // the picture's edges when acrossEdges, as for the upright glyphs. Near
    // the picture's top or left edge, where some of its glyphs' origins may
    // lie outside, the painter places them otherwise: the painter's too.
    auto takeTurnedFace = [&] {
        if (m_batches->turnedFace.empty()) {
            m_batches->turnedFace = QFont().toString().toStdString();
            m_batches->turnedGlyphFace = "\x01" + m_batches->turnedFace;
            if (m_batches->turnedFace != m_batches->lastTurnedFace) {
                m_batches->lastTurnedFace = m_batches->turnedFace;
                ++m_batches->turnedFaces;
            }
        }
    };
    // Taken before any band reads it.
    takeTurnedFace();
    auto turnedOf = [&](const Batches::PlacedText& pt, bool acrossEdges, QPoint& origin) -> const TextMask* {
        Quarters q;
        if (!pt.cut || !quartersOf(pt, q)) return nullptr;
        origin = q.origin;
        takeTurnedFace();
        Cached& c = *pt.text->c;
        const std::string& text = c.texts[pt.text->i].text;
        const auto flags = static_cast<std::uint8_t>((antialiased ? 8 : 0) | (q.across << 4) | (q.down << 6));
        if (c.turnedMasks.size() != c.texts.size()) c.turnedMasks.assign(c.texts.size(), {});
        Cached::TurnedMask& kept = c.turnedMasks[pt.text->i];
        const std::uint64_t known = std::uint64_t{m_batches->turnedFaces} << 40 |
                                    std::uint64_t(pt.size) << 20 | std::uint64_t(pt.escapement) << 8 | flags;
        const TextMask* mask = kept.mask && kept.key == known && kept.turns == m_batches->turnedMasks.Turns()
                                   ? kept.mask
                                   : nullptr;
        const TextMaskKey key{m_batches->turnedFace, pt.size, pt.escapement, flags, text};
        if (!mask) mask = m_batches->turnedMasks.Find(key);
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
            mask = &m_batches->turnedMasks.Add(key, std::move(made));
        }
        kept = {mask, m_batches->turnedMasks.Turns(), known};
        if (mask->left < mask->right) {
            const QRect box(origin + QPoint(mask->left, mask->top),
                            origin + QPoint(mask->right - 1, mask->bottom - 1));
            if (box.left() <= pt.size || box.top() <= pt.size) return nullptr;
            if (!acrossEdges && !area.contains(box)) return nullptr;
        } else if (!mask->spans.empty()) {
            return nullptr;
        }
        return mask;
    };
    // The painter's turn at an angle in tenths of a degree, as its rotate()
    // works it out; the first time for the angle on the calling thread.
    auto rotationOf = [&](int escapement) -> const std::array<double, 4>& {
        auto& known = m_batches->rotationKnown;
        auto& rotations = m_batches->rotations;
        if (known.empty()) {
            known.assign(3600, false);
            rotations.resize(3600);
        }
        if (!known[escapement]) {
            QTransform turn;
            turn.rotate(-escapement / 10.0);
            rotations[escapement] = {turn.m11(), turn.m12(), turn.m21(), turn.m22()};
            known[escapement] = true;
        }
        return rotations[escapement];
    };
    // Where the painter puts each glyph of a turned text, as its drawText
    // works it out: each glyph's place on the baseline turned and moved by
    // the painter's matrix, cut to 64ths towards zero; the glyph blended at
    // the whole pixel below across and the nearest one down, from its mask
    // at the quarter of a pixel across it falls in; a glyph exactly on the
    // picture's left edge, which the painter does not move within its
    // pixel, from a mask of its own (quarter 4).
    auto turnedPlacesOf = [&](const Batches::PlacedText& pt, const std::array<double, 4>& turn,
                              QPoint* places, std::uint8_t* quarters) {
        double dx = pt.at.x(), dy = pt.at.y();
        if (pt.cut) {
            Quarters q;
            if (!quartersOf(pt, q)) return false;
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
    };
    // A turned text's mask, its glyphs' masks made one, and where it goes: 1
    // when known, 0 when some glyph's mask is still to be made (mayMake
    // false: this walk only reads and writes what the text keeps, from any
    // thread), -1 when the painter draws the text. Within the area unless
    // acrossEdges, as for the upright glyphs; inked: the pixels it inks,
    // empty when none of them lies in the area.
    auto turnedGlyphsOf = [&](const Batches::PlacedText& pt, bool acrossEdges, bool mayMake,
                              const TextMask*& joined, QPoint& place, QRect& inked) -> int {
        Cached::TurnedGlyphs& laid = *pt.glyphs;
        const std::size_t count = laid.glyphs.size();
        std::array<double, 4> turn;
        if (pt.cut) {
            turn = rotationOf(pt.escapement);
        } else {
            const TextPrimitive& t = pt.text->c->texts[pt.text->i];
            QTransform own;
            own.rotate(-t.rotation * 180 / M_PI);
            turn = {own.m11(), own.m12(), own.m21(), own.m22()};
        }
        constexpr std::size_t kMostGlyphs = 256;
        QPoint places[kMostGlyphs];
        std::uint8_t quarters[kMostGlyphs];
        if (count > kMostGlyphs || !turnedPlacesOf(pt, turn, places, quarters)) return -1;
        const std::uint64_t known = std::uint64_t{m_batches->turnedFaces} << 40 |
                                    std::uint64_t(pt.size) << 20 |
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
                inked = QRect(place + QPoint(mask.left, mask.top),
                              place + QPoint(mask.right - 1, mask.bottom - 1));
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
        const std::size_t turns = m_batches->turnedMasks.Turns();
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
                const TextMaskKey key{m_batches->turnedGlyphFace, pt.size, pt.cut ? pt.escapement : -1,
                                      static_cast<std::uint8_t>(antialiased ? 8 : 0),
                                      std::string_view(name, pt.cut ? 5 : 13)};
                const TextMask* mask = m_batches->turnedMasks.Find(key);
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
                            made, font, antialiased ? QPainter::TextAntialiasing : QPainter::RenderHints(),
                            {run}, 0, degrees, QPointF(quarters[i] / 4.0 + 1 / 64.0, 0), quarters[i] == 4))
                        return -1;
                    mask = &m_batches->turnedMasks.Add(key, std::move(made));
                }
                // Finding or adding may let masks go, those of this text
                // found before among them: the painter draws it.
                if (m_batches->turnedMasks.Turns() != laid.turns) {
                    laid.masks.assign(5 * count, nullptr);
                    laid.turns = m_batches->turnedMasks.Turns();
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
    };
    // Texts smaller than a pixel and a half are not readable: they are left
    // out of the picture rather than drawn as specks. The others get their
    // place and, upright, their layout (once per size) before any is drawn.
    auto& placed = m_batches->placed;
    placed.clear();
    // Whether a whole picture's texts go to bands, as its lines do; and
    // when they all were found blended from their glyphs' joined masks as
    // they were placed, how the bands were given them.
    const bool textsBanded = picture && (chainsInBands || bandsFor(area));
    bool joinedTexts = false;
    int joinedBands = 0, joinedBandRows = 0;
    std::size_t joinedBlocks = 0;
    {
        QFont font;
        QRawFont raw;
        int lastSize = -1;
        double ascent = 0;
        // The texts' entities lie apart in memory, and their primitives and
        // layouts apart from them: those a few places ahead are asked for.
        constexpr std::size_t kEntityAhead = 16, kTextAhead = 8;
        auto prefetchText = [&](std::size_t n, std::size_t end) {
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
        };
        // The sizes of this update's texts, for the next one.
        auto& sizes = m_batches->textSizes;
        auto& seen = m_batches->seenTextSizes;
        seen.clear();
        int lastNoted = -1;
        auto noteSize = [&](int size, double ascentOf, bool blended) {
            if (size == lastNoted) return;
            lastNoted = size;
            if (seen.size() < kMostTextSizes &&
                std::none_of(seen.begin(), seen.end(),
                             [&](const Batches::TextSize& s) { return s.size == size; }))
                seen.push_back({size, ascentOf, blended});
        };
        // A text placed, laid out first where it is not yet.
        auto placeOne = [&](const Batches::PendingText& pt) {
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
                    laid.ink[2] =
                        static_cast<float>(std::ceil(std::max(box.right(), laid.text.size().width())));
                    if (raw.isValid()) LayGlyphs(laid, text, font, raw);
                    laid.ready = true;
                }
                out.laidOut = &laid;
            } else if (std::abs(t.widthFactor - 1) < 1e-9 && size <= kLargestBlended &&
                       std::isfinite(t.rotation)) {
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
                        auto& layouts = m_batches->turnedLayouts;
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
            noteSize(size, ascent, raw.isValid());
        };
        // Many texts already laid out at their size are placed on the
        // machine's cores: their entities lie apart in memory. Those that
        // must be laid out still are the calling thread's, in their turn.
        for (Batches::TextSize& known : sizes) {
            font.setPixelSize(std::min(known.size, 4000));
            known.ascent = QFontMetricsF(font).ascent();
            known.blended = known.size <= kLargestBlended && QRawFont::fromFont(font).isValid();
        }
        if (texts.size() >= kLeastPlacedInBands && BandThreads() > 1 && !sizes.empty()) {
            // A turned text's joined mask is looked for where it is placed,
            // while what the text keeps is still in the core's cache, for a
            // whole picture's bands to blend. The painter's turns are all
            // made first: the threads only read them.
            const bool joinHere = picture != nullptr;
            if (joinHere)
                for (int escapement = 0; escapement < 3600; ++escapement)
                    rotationOf(escapement);
            const bool whole = picture && area == picture->rect();
            const auto FindJoined = [&](Batches::PlacedText& out) {
                out.joinedFound = static_cast<std::int8_t>(
                    turnedGlyphsOf(out, whole, false, out.joined, out.joinedAt, out.joinedInk));
            };
            auto& ofTexts = m_batches->textSlots;
            ofTexts.resize(texts.size());
            std::atomic<int> placedHere{0};
            // A text in its slot: placed (1), left out (0), or to be laid
            // out by the calling thread (2).
            const auto placeSlot = [&](std::size_t n) {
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
                const auto known = std::find_if(sizes.begin(), sizes.end(),
                                                [&](const Batches::TextSize& s) { return s.size == size; });
                if (known == sizes.end()) return;
                Batches::PlacedText out{&pt, screen(t.position), size, known->ascent, nullptr};
                out.reach = static_cast<float>(size * (2.0 + static_cast<double>(t.text.size())));
                if (std::abs(t.rotation) < 1e-9 && std::abs(t.widthFactor - 1) < 1e-9) {
                    if (c.laidOutSize != size || !c.laidOut[pt.i].ready) return;
                    out.laidOut = &c.laidOut[pt.i];
                } else if (std::abs(t.widthFactor - 1) < 1e-9 && size <= kLargestBlended &&
                           std::isfinite(t.rotation)) {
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
            };
            // The texts' bands, as a whole picture's texts are blended.
            const int textBandRows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
            const int textBands = (area.height() + textBandRows - 1) / textBandRows;
            constexpr std::size_t kBlock = 1024, kJoinedAhead = 4;
            const std::size_t blocks = (texts.size() + kBlock - 1) / kBlock;
            auto& blockLists = m_batches->blockBandTexts;
            auto& blockJoined = m_batches->blockJoined;
            auto& blockSizes = m_batches->blockSizes;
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
                        prefetchText(n, to);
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
                        placeSlot(n);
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
                        const int last = std::min(
                            textBands - 1, (std::min(r.bottom(), area.bottom()) - area.top()) / textBandRows);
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
                    if (used & (1u << i)) noteSize(sizes[i].size, sizes[i].ascent, sizes[i].blended);
            } else {
                for (std::size_t n = 0; n < texts.size(); ++n) {
                    const Batches::TextSlot& slot = ofTexts[n];
                    if (slot.state == 1) {
                        placed.push_back(slot.out);
                        if (slot.out.size != lastNoted)
                            for (const Batches::TextSize& known : sizes)
                                if (known.size == slot.out.size)
                                    noteSize(known.size, known.ascent, known.blended);
                    } else if (slot.state == 2) {
                        placeOne(texts[n]);
                    }
                }
            }
        } else {
            for (std::size_t n = 0; n < texts.size(); ++n) {
                prefetchText(n, texts.size());
                placeOne(texts[n]);
            }
        }
        sizes.swap(seen);
    }
    // The glyphs of a text blended from their masks, into the picture's rows
    // from top down (a band of them, or all).
    auto blendFound = [&](const Batches::PlacedText& pt, const TextMask* const* glyphMasks, QImage& rows,
                          int top) {
        const Cached::LaidOut& laid = *pt.laidOut;
        const QPointF corner = pt.at - QPointF(0, pt.ascent);
        const int x64 = static_cast<int>(corner.x() * 64), y64 = static_cast<int>(corner.y() * 64);
        const QRgb colour = ToQColor(pt.text->rgb).rgb();
        for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
            const int x = x64 + laid.glyphs[i].x, y = y64 + laid.glyphs[i].y;
            BlendTextMask(rows, x >> 6, ((y + 32) >> 6) - top, *glyphMasks[i], colour);
        }
    };
    auto blendGlyphs = [&](const Batches::PlacedText& pt) {
        if (!glyphsOf(pt, false)) return false;
        blendFound(pt, masks.data(), *picture, 0);
        return true;
    };
    int lastSize = -1;
    std::uint32_t lastRgb = 0xFFFFFFFFu;
    // mayBlend false: the painter's, its glyphs' masks being known not to serve.
    auto drawText = [&](const Batches::PlacedText& pt, bool mayBlend = true) {
        if (pt.size != lastSize) {
            QFont font;
            font.setPixelSize(std::min(pt.size, 4000));
            painter.setFont(font);
            lastSize = pt.size;
        }
        if (mayBlend && pt.laidOut && picture && blendGlyphs(pt)) return;
        if (mayBlend && pt.glyphs && picture) {
            const TextMask* mask = nullptr;
            QPoint place;
            QRect inked;
            if (turnedGlyphsOf(pt, false, true, mask, place, inked) > 0) {
                if (!inked.isEmpty())
                    BlendTextMask(*picture, place.x(), place.y(), *mask, ToQColor(pt.text->rgb).rgb());
                return;
            }
        }
        if (mayBlend && pt.turned && picture) {
            QPoint origin;
            if (const TextMask* mask = turnedOf(pt, false, origin)) {
                BlendTextMask(*picture, origin.x(), origin.y(), *mask, ToQColor(pt.text->rgb).rgb());
                return;
            }
        }
        if (pt.text->rgb != lastRgb) {
            painter.setPen(QPen(ToQColor(pt.text->rgb)));
            lastRgb = pt.text->rgb;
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
        if (pt.turned && pt.cut && quartersOf(pt, q)) {
            painter.translate(q.origin + QPointF(q.across / 4.0, q.down / 4.0));
            painter.rotate(-pt.escapement / 10.0);
        } else {
            painter.translate(pt.at);
            painter.rotate(-t.rotation * 180 / M_PI);
        }
        painter.scale(t.widthFactor > 0 ? t.widthFactor : 1, 1);
        painter.drawText(QPointF(0, 0), QString::fromStdString(t.text));
        painter.restore();
    };

    // A whole picture's thin lines, band by band on the machine's cores: each
    // band walks every batch in its order, cut to its rows, so that the
    // picture is the one a single walk gives. A strip of a pan is too small
    // to share.
    const QRect lineArea = picture ? clip.intersected(picture->rect()) : QRect();
    // The chains left to the bands are drawn only there.
    const bool banded = picture && (chainsInBands || bandsFor(lineArea));
    // The joined texts of band b blended into its rows, block after block.
    const auto blendJoinedBand = [&](const PictureRows& rows, int b) {
        const int top = area.top() + b * joinedBandRows,
                  bottom = std::min(area.bottom() + 1, top + joinedBandRows);
        QImage band = rows.Rows(top, bottom);
        const auto& lists = m_batches->blockBandTexts;
        for (std::size_t block = 0; block < joinedBlocks; ++block) {
            const auto& own = lists[block * static_cast<std::size_t>(joinedBands) + b];
            std::size_t at = 0;
            BlendBandTexts(band, top, own.data(), own.size(), at, ~std::uint32_t{0},
                           [](std::uint32_t, QImage&, int) {});
        }
    };
    // Where the painter draws nothing between the thin lines and the texts,
    // each band blends its joined texts right after its lines, its rows
    // still in the core's cache.
    bool joinedWithLines = false;
    if (banded) {
        // A band a thread, each given the lines that may light its rows, batch
        // after batch in the batches' order: a band then walks its own lines,
        // not every line of the picture, cut to its rows.
        const Batches::BandRows bandsOf = bandRowsOf(lineArea);
        const int bandRows = bandsOf.rows, bands = bandsOf.count;
        auto& ofBand = m_batches->bandLines;
        auto& runs = m_batches->bandRuns;
        ofBand.resize(static_cast<std::size_t>(bands));
        runs.resize(static_cast<std::size_t>(bands));
        for (int b = 0; b < bands; ++b)
            ofBand[b].clear(), runs[b].clear();
        // The chains' points turned to the screen once, on the machine's
        // cores, and put on the painter's grid as its lines' ends would be.
        auto& allChains = m_batches->allChains;
        allChains.clear();
        // Where each colour's chains lie in allChains.
        std::unordered_map<const std::vector<Batches::Chain>*, std::pair<std::size_t, std::size_t>>
            chainRange;
        for (auto& [rgb, ofColour] : m_batches->chains) {
            chainRange[&ofColour] = {allChains.size(), allChains.size() + ofColour.size()};
            for (Batches::Chain& chain : ofColour)
                allChains.push_back(&chain);
        }
        // The walk's ranges filed their own chains by band: a band turns
        // each of them the first time it meets it, so that the reads of
        // their points spread over the drawing.
        const std::size_t walkedRanges = m_batches->walkedRanges;
        const double top = bandsOf.top, lowest = bandsOf.lowest;
        constexpr int kChainBlock = 2048;
        const int chainBlocks = static_cast<int>((allChains.size() + kChainBlock - 1) / kChainBlock);
        auto& chainsOfBand = m_batches->chainsOfBand;
        if (chainsOfBand.size() < static_cast<std::size_t>(chainBlocks) * bands)
            chainsOfBand.resize(static_cast<std::size_t>(chainBlocks) * bands);
        std::int32_t* const grid = [&] {
            auto& points = m_batches->gridPoints;
            if (points.size() < 2 * chainPoints) points.resize(2 * chainPoints);
            return points.data();
        }();
        DrawInBands(0, chainBlocks, 1, [&](int firstBlock, int lastBlock) {
            for (int block = firstBlock; block < lastBlock; ++block) {
                const int from = block * kChainBlock,
                          to = std::min(static_cast<int>(allChains.size()), from + kChainBlock);
                std::vector<std::uint32_t>* const ofBlock =
                    chainsOfBand.data() + static_cast<std::size_t>(block) * bands;
                for (int b = 0; b < bands; ++b)
                    ofBlock[b].clear();
                // The points a chain keeps lie apart, each in its own line of
                // memory: those of the chain two places ahead are asked for while
                // one is turned.
                for (int n = from; n < to; ++n) {
                    Batches::Chain& chain = *allChains[n];
                    KeepChainPoints(chain, k);
                    // The bands that its rows meet, told as for the lines.
                    if (!(chain.bottom >= top && chain.top <= lowest)) continue;
                    const int first = static_cast<int>((std::max(chain.top, top) - top) / bandRows);
                    const int last = std::min(
                        bands - 1, static_cast<int>((std::min(chain.bottom, lowest) - top) / bandRows));
                    for (int b = first; b <= last; ++b)
                        ofBlock[b].push_back(static_cast<std::uint32_t>(n));
                }
                constexpr int kAhead = 2;
                for (int n = from; n < to; ++n) {
                    if (n + kAhead < to) {
                        const Batches::Chain& ahead = *allChains[n + kAhead];
                        for (std::uint32_t i = 0; i < ahead.kept; ++i)
                            __builtin_prefetch(ahead.points + KeptPoint(i, ahead.count, ahead.stride));
                    }
                    Batches::Chain& chain = *allChains[n];
                    TurnChain(chain, grid + 2 * chain.grid, toGrid, Batches::kOffGrid);
                }
            }
        });
        auto fileLines = [&](const std::vector<QLineF>& batch) {
            for (const QLineF& l : batch) {
                // A line's pixels lie within a pixel or two of its box.
                const double y0 = std::min(l.y1(), l.y2()) - 2, y1 = std::max(l.y1(), l.y2()) + 2;
                if (!(y1 >= top && y0 <= lowest)) continue; // also what is no number
                const int first = static_cast<int>((std::max(y0, top) - top) / bandRows);
                const int last =
                    std::min(bands - 1, static_cast<int>((std::min(y1, lowest) - top) / bandRows));
                for (int b = first; b <= last; ++b)
                    ofBand[b].push_back(l);
            }
        };
        for (auto& [rgb, batch] : lines) {
            fileLines(batch);
            if (walkedRanges)
                if (const auto slot = m_batches->walkedSlots.find(rgb); slot != m_batches->walkedSlots.end())
                    for (std::size_t r = 0; r < walkedRanges; ++r)
                        fileLines(m_batches->walked[r].lines[slot->second]);
            // The same colour's chains, after its lines: lines of one colour
            // light the same pixels in any order.
            const auto found = m_batches->chains.find(rgb);
            const std::vector<Batches::Chain>* ofColour =
                found != m_batches->chains.end() && !found->second.empty() ? &found->second : nullptr;
            std::uint32_t walkedSlot = Batches::kNoSlot;
            if (walkedRanges)
                if (const auto slot = m_batches->walkedSlots.find(rgb); slot != m_batches->walkedSlots.end())
                    walkedSlot = slot->second;
            for (int b = 0; b < bands; ++b)
                if (runs[b].empty() || runs[b].back().linesEnd != ofBand[b].size() || ofColour ||
                    walkedSlot != Batches::kNoSlot)
                    runs[b].push_back({rgb, ofBand[b].size(), ofColour, walkedSlot});
        }
        const PictureRows rows(*picture);
        const auto noneOf = [](const auto& batches) {
            return std::all_of(batches.begin(), batches.end(),
                               [](const auto& batch) { return batch.second.empty(); });
        };
        joinedWithLines = joinedTexts && bands == joinedBands && bandRows == joinedBandRows &&
                          noneOf(m_batches->wideLines) && noneOf(highlightLines) && noneOf(points);
        DrawInBands(0, bands, 1, [&](int firstBand, int lastBand) {
            for (int b = firstBand; b < lastBand; ++b) {
                const int from = lineArea.top() + b * bandRows,
                          to = std::min(lineArea.bottom() + 1, from + bandRows);
                QImage band = rows.Rows(0, to);
                const QRect within(lineArea.left(), from, lineArea.width(), to - from);
                std::size_t done = 0;
                thread_local std::vector<QLineF> chainLines;
                thread_local std::vector<GridChain> onGrid;
                // A chain's lines as the walk would have made them.
                auto take = [&](const Batches::Chain& chain) {
                    if (chain.grid != Batches::kOffGrid) {
                        onGrid.push_back(
                            {m_batches->GridOf(chain, grid), chain.kept, chain.closed, chain.pairs});
                        return;
                    }
                    if (chain.pairs) {
                        for (std::uint32_t i = 0; i + 1 < chain.count; i += 2)
                            chainLines.emplace_back(screen(chain.points[i]), screen(chain.points[i + 1]));
                        return;
                    }
                    QPointF prev = screen(chain.points[0]);
                    const QPointF first = prev;
                    if (chain.count == 1) chainLines.emplace_back(prev, prev);
                    for (std::uint32_t i = 1; i < chain.kept; ++i) {
                        const QPointF next = screen(chain.points[KeptPoint(i, chain.count, chain.stride)]);
                        chainLines.emplace_back(prev, next);
                        prev = next;
                    }
                    if (chain.closed && chain.count > 2) chainLines.emplace_back(prev, first);
                };
                for (const auto& [rgb, end, ofColour, walkedSlot] : runs[b]) {
                    RasterLines(band, within, ofBand[b].data() + done, end - done, ToQColor(rgb).rgb());
                    done = end;
                    if (!ofColour && walkedSlot == Batches::kNoSlot) continue;
                    chainLines.clear();
                    onGrid.clear();
                    // Those whose rows meet the band's, block after block.
                    if (ofColour) {
                        const auto [chainsFrom, chainsTo] = chainRange.at(ofColour);
                        for (std::size_t block = chainsFrom / kChainBlock;
                             block < static_cast<std::size_t>(chainBlocks) && block * kChainBlock < chainsTo;
                             ++block) {
                            const std::vector<std::uint32_t>& ofBlock = chainsOfBand[block * bands + b];
                            for (auto at = std::lower_bound(ofBlock.begin(), ofBlock.end(), chainsFrom);
                                 at != ofBlock.end() && *at < chainsTo; ++at)
                                take(*allChains[*at]);
                        }
                    }
                    // Those of the walk's ranges, each turned by the first
                    // band to meet it while the others wait for it.
                    if (walkedSlot != Batches::kNoSlot) {
                        const std::size_t filing =
                            static_cast<std::size_t>(b) * m_batches->walkedColours.size() + walkedSlot;
                        for (std::size_t r = 0; r < walkedRanges; ++r) {
                            Batches::WalkedRange& range = m_batches->walked[r];
                            std::vector<Batches::Chain>& chains = range.chains[walkedSlot];
                            const std::vector<std::uint32_t>& filed = range.filed[filing];
                            // A band's chains lie apart in the range's, and their
                            // points apart from them: the chain eight places ahead
                            // is asked for while one is turned, and the points of
                            // the one two places ahead.
                            constexpr std::size_t kAhead = 2, kChainAhead = 8;
                            for (std::size_t at = 0; at < filed.size(); ++at) {
                                if (at + kChainAhead < filed.size()) {
                                    const char* chain =
                                        reinterpret_cast<const char*>(&chains[filed[at + kChainAhead]]);
                                    __builtin_prefetch(chain);
                                    __builtin_prefetch(chain + sizeof(Batches::Chain) - 1);
                                }
                                if (at + kAhead < filed.size()) {
                                    const Batches::Chain& ahead = chains[filed[at + kAhead]];
                                    if (ahead.keptAt != Batches::kNotKept) {
                                        const double* kept = range.kept.data() + ahead.keptAt;
                                        for (std::uint32_t i = 0; i < 2 * ahead.kept; i += 8)
                                            __builtin_prefetch(kept + i);
                                        __builtin_prefetch(kept + 2 * ahead.kept - 1);
                                    } else {
                                        for (std::uint32_t i = 0; i < ahead.kept; ++i)
                                            __builtin_prefetch(ahead.points +
                                                               KeptPoint(i, ahead.count, ahead.stride));
                                    }
                                }
                                Batches::Chain& chain = chains[filed[at]];
                                std::atomic_ref<std::uint8_t> turned(chain.turned);
                                if (turned.load(std::memory_order_acquire) != 2) {
                                    std::uint8_t untouched = 0;
                                    if (turned.compare_exchange_strong(untouched, 1,
                                                                       std::memory_order_acq_rel)) {
                                        TurnChain(chain, range.grid.data() + 2 * chain.grid, toGrid,
                                                  Batches::kOffGrid,
                                                  chain.keptAt != Batches::kNotKept
                                                      ? range.kept.data() + chain.keptAt
                                                      : nullptr);
                                        turned.store(2, std::memory_order_release);
                                    } else {
                                        while (turned.load(std::memory_order_acquire) != 2)
                                            std::this_thread::yield();
                                    }
                                }
                                take(chain);
                            }
                        }
                    }
                    RasterGridChains(band, within, onGrid.data(), onGrid.size(), ToQColor(rgb).rgb());
                    RasterLines(band, within, chainLines.data(), chainLines.size(), ToQColor(rgb).rgb());
                }
                if (joinedWithLines) blendJoinedBand(rows, b);
            }
        });
    } else if (picture) {
        for (auto& [rgb, batch] : lines)
            RasterLines(*picture, clip, batch.data(), batch.size(), ToQColor(rgb).rgb());
    }
    for (auto& [rgb, batch] : lines) {
        if (picture) continue;
        QPen pen(ToQColor(rgb), 0);
        pen.setCapStyle(m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(m_roundCaps ? Qt::RoundJoin : Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [key, batch] : m_batches->wideLines) {
        if (batch.empty()) continue;
        QPen pen(ToQColor(static_cast<std::uint32_t>(key & 0xFFFFFFFFu)), static_cast<double>(key >> 32));
        pen.setCapStyle(m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(m_roundCaps ? Qt::RoundJoin : Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [rgb, batch] : highlightLines) {
        QPen pen(ToQColor(rgb), 0, Qt::DashLine);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [rgb, batch] : points) {
        painter.setPen(QPen(ToQColor(rgb), 0));
        painter.drawPoints(batch.data(), static_cast<int>(batch.size()));
    }
    // Glyphs are blended into what lies under them, and the texts of a plan
    // lie all over a picture larger than the core's cache: the rows under
    // the texts a few places ahead are asked for while one is drawn.
    constexpr std::size_t kAhead = 6;
    const uchar* const pictureBits = picture ? picture->constBits() : nullptr;
    const qsizetype pictureStride = picture ? picture->bytesPerLine() : 0;
    auto prefetch = [&](const Batches::PlacedText& pt) {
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
    };
    // Every text blended from its glyphs' joined mask, found as it was
    // placed: each band blends the texts of each block over its rows, the
    // blocks in their order.
    if (joinedTexts) {
        if (!joinedWithLines) {
            const PictureRows rows(*picture);
            DrawInBands(0, joinedBands, 1, [&](int firstBand, int lastBand) {
                for (int b = firstBand; b < lastBand; ++b)
                    blendJoinedBand(rows, b);
            });
        }
        m_stats.primitivesPainted += painted;
        return;
    }
    // A whole picture's texts, when every one of them is blended from its
    // glyphs' masks: the masks are found first, then the bands blend at once
    // the texts over their rows, each in the texts' order.
    if (banded && !placed.empty()) {
        std::vector<const TextMask*>& all = m_batches->bandMasks;
        std::vector<std::uint32_t>& firstMask = m_batches->firstMask;
        std::vector<QRect>& inked = m_batches->inked;
        std::vector<std::size_t>& byPainter = m_batches->paintedTexts;
        all.clear();
        firstMask.clear();
        inked.clear();
        byPainter.clear();
        const std::size_t turns = m_batches->glyphMasks.Turns(), turnedTurns = m_batches->turnedMasks.Turns();
        const bool whole = area == picture->rect();
        std::vector<QPoint>& origins = m_batches->turnedOrigins;
        origins.assign(placed.size(), QPoint());
        // What each text is blended from.
        enum : std::int8_t { kOther, kTurnedText, kTurnedGlyphs };
        std::vector<std::int8_t>& kinds = m_batches->textKinds;
        kinds.assign(placed.size(), kOther);
        std::vector<std::size_t>& glyphTexts = m_batches->glyphTexts;
        glyphTexts.clear();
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
                    if (pt.cut) rotationOf(pt.escapement);
                    kinds[n] = kTurnedGlyphs;
                    all.push_back(nullptr);
                    glyphTexts.push_back(n);
                    inked.push_back(QRect());
                    continue;
                }
                const TextMask* mask = turnedOf(pt, whole, origins[n]);
                if (!mask) {
                    byPainter.push_back(n);
                    inked.push_back(QRect());
                    continue;
                }
                kinds[n] = kTurnedText;
                all.push_back(mask);
                const QPoint o = origins[n];
                inked.push_back(mask->left < mask->right
                                    ? QRect(o + QPoint(mask->left, mask->top),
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
            if (!(corner.x() * 64 >= 1) || !glyphsOf(pt, whole)) {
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
                const int x = (x64 + pt.laidOut->glyphs[i].x) >> 6,
                          y = (y64 + pt.laidOut->glyphs[i].y + 32) >> 6;
                ofMasks |= QRect(QPoint(x + mask.left, y + mask.top),
                                 QPoint(x + mask.right - 1, y + mask.bottom - 1));
            }
            inked.push_back(ofMasks);
        }
        // The turned glyphs' masks and places: those the texts keep are found
        // on the bands' threads, the others then made here.
        if (blended && !glyphTexts.empty()) {
            std::vector<QPoint>& places = m_batches->glyphPlaces;
            places.resize(all.size());
            std::vector<std::size_t>& unknown = m_batches->unknownGlyphs;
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
                    const int got = turnedGlyphsOf(placed[n], whole, false, all[firstMask[n]],
                                                   places[firstMask[n]], inked[n]);
                    unknown[static_cast<std::size_t>(k)] = got == 1 ? 0 : got == 0 ? 1 : 2;
                }
            });
            bool toPainter = false;
            for (std::size_t k = 0; k < glyphTexts.size(); ++k) {
                const std::size_t n = glyphTexts[k];
                if (unknown[k] == 1 && turnedGlyphsOf(placed[n], whole, true, all[firstMask[n]],
                                                      places[firstMask[n]], inked[n]) == 1)
                    continue;
                if (unknown[k] == 0) continue;
                kinds[n] = kOther;
                inked[n] = QRect();
                byPainter.push_back(n);
                toPainter = true;
            }
            if (toPainter) std::sort(byPainter.begin(), byPainter.end());
        }
        // Masks let go while others were made may be gone.
        if (blended && m_batches->glyphMasks.Turns() == turns &&
            m_batches->turnedMasks.Turns() == turnedTurns) {
            // The painter's texts that no later one may lie over are drawn
            // after the bands, rather than each between two of their runs.
            std::vector<std::size_t>& after = m_batches->paintedAfter;
            after.clear();
            if (!byPainter.empty()) {
                constexpr int kCell = 16;
                const int columns = (picture->width() + kCell - 1) / kCell,
                          cellRows = (picture->height() + kCell - 1) / kCell;
                std::vector<std::int64_t>& last = m_batches->lastInCell;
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
                    eachCell(box,
                             [&](std::int64_t& v) { under = under || v > static_cast<std::int64_t>(n); });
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
        // Each of the painter's texts in its turn stops the bands and starts
        // them again: past a few dozen, one walk draws the texts sooner.
        constexpr std::size_t kMostInTurn = 48;
        if (blended && m_batches->glyphMasks.Turns() == turns &&
            m_batches->turnedMasks.Turns() == turnedTurns && byPainter.size() <= kMostInTurn) {
            const std::vector<std::size_t>& after = m_batches->paintedAfter;
            const PictureRows rows(*picture);
            // A band a thread, each given the texts that ink its rows in their
            // order: a band then walks its own texts, not every text of the
            // picture.
            const int bandRows = std::max(32, (area.height() + BandThreads() - 1) / BandThreads());
            const int bands = (area.height() + bandRows - 1) / bandRows;
            constexpr std::size_t kUnlisted = ~std::size_t{0};
            auto& ofBand = m_batches->bandTexts;
            ofBand.resize(static_cast<std::size_t>(bands));
            auto& next = m_batches->bandTextsDone;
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
                    BandBlend text{nullptr, 0, 0, ToQColor(placed[n].text->rgb).rgb(),
                                   static_cast<std::uint32_t>(n)};
                    if (kinds[n] == kTurnedText) {
                        text.mask = all[firstMask[n]];
                        text.x = origins[n].x(), text.y = origins[n].y();
                    } else if (kinds[n] == kTurnedGlyphs) {
                        text.mask = all[firstMask[n]];
                        const QPoint place = placed[n].joinedFound == 1
                                                 ? placed[n].joinedAt
                                                 : m_batches->glyphPlaces[firstMask[n]];
                        text.x = place.x(), text.y = place.y();
                    }
                    own.push_back(text);
                }
                next[static_cast<std::size_t>(b)] = 0;
            };
            const auto upright = [&](std::uint32_t n, QImage& band, int top) {
                blendFound(placed[n], all.data() + firstMask[n], band, top);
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
                            BlendBandTexts(band, top, own.data(), own.size(),
                                           next[static_cast<std::size_t>(b)], to, upright);
                        }
                    });
                if (k < byPainter.size()) drawText(placed[to], false);
                from = to + 1;
            }
            for (const std::size_t n : after)
                drawText(placed[n], false);
            m_stats.primitivesPainted += painted;
            return;
        }
    }
    for (std::size_t n = 0; n < std::min(kAhead, placed.size()); ++n)
        prefetch(placed[n]);
    for (std::size_t n = 0; n < placed.size(); ++n) {
        if (n + kAhead < placed.size()) prefetch(placed[n + kAhead]);
        drawText(placed[n]);
    }
    m_stats.primitivesPainted += painted;
}

bool GsDevice::FillInBands(QPainter& painter, const QRect& clip) const {
    if (!Property("DrawInBands") || BandThreads() < 2 || !TakesOverlayStraight(painter)) return false;
    auto* picture = static_cast<QImage*>(painter.device());
    const QRect area = clip.intersected(picture->rect());
    if (area.height() < kLeastBandedRows || area.width() < kLeastBandedRows ||
        (picture->format() != QImage::Format_RGB32 &&
         picture->format() != QImage::Format_ARGB32_Premultiplied))
        return false;
    // The opaque colour as the painter writes it into either format.
    const QRgb pixel = ToQColor(m_background).rgba();
    const PictureRows rows(*picture);
    DrawInBands(area.top(), area.bottom() + 1, 64, [&](int top, int bottom) {
        QImage band = rows.Rows(top, bottom);
        for (int y = 0; y < bottom - top; ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(band.scanLine(y)) + area.left();
            std::fill(row, row + area.width(), pixel);
        }
    });
    return true;
}

void GsDevice::PaintOverlays(QPainter& painter, const GsView& view) {
    for (std::size_t i = 0; i < m_views.size(); ++i) {
        const ViewEntry& e = *m_views[i];
        if (!e.border) continue;
        painter.setPen(QPen(ToQColor(e.borderColor), e.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(e.view.Left(), e.view.Top(), e.view.Width() - 1, e.view.Height() - 1));
    }
    PainterDrawer drawer(painter, view, m_palette, m_background);
    for (const GsDrawable* d : m_overlays)
        d->Draw(drawer);
}

void GsDevice::SyncViews() {
    if (!m_viewsValid || (m_db && m_db->CurrentSpaceId().GetHandle() != m_shownSpace)) {
        BuildViews();
        m_pictureValid = false;
    }
    LayOutViewports();
}

void GsDevice::Prepare() {
    SyncViews();
    SyncEntities(m_space, m_shownSpace);
    if (m_paper && m_db) SyncEntities(m_model, m_db->ModelSpaceId().GetHandle());
}

void GsDevice::PaintSheet(QPainter& painter) {
    if (!m_paperShown) {
        painter.fillRect(QRect(0, 0, m_width, m_height), ToQColor(m_background));
        return;
    }
    // Around the sheet a shade between the background and the drawing
    // colour; the sheet itself in the background colour with a shadow.
    const QColor back = ToQColor(m_background), ink = ToQColor(m_palette[7]);
    const QColor around((back.red() * 3 + ink.red()) / 4, (back.green() * 3 + ink.green()) / 4,
                        (back.blue() * 3 + ink.blue()) / 4);
    painter.fillRect(QRect(0, 0, m_width, m_height), around);
    const GsView::Matrix4d m = m_views[0]->view.WorldToDeviceMatrix();
    const Point3d a = GsView::Transform(m, Point3d(0, 0, 0));
    const Point3d b = GsView::Transform(m, Point3d(m_paperSize[0], m_paperSize[1], 0));
    const QRectF sheet(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    painter.fillRect(sheet.translated(4, 4), QColor(around.red() / 2, around.green() / 2, around.blue() / 2));
    painter.fillRect(sheet, back);
}

void GsDevice::PaintAll(QPainter& painter, const QRect& clip) {
    if (!m_paper) {
        if (!FillInBands(painter, clip)) painter.fillRect(clip, ToQColor(m_background));
        if (m_db || m_source) PaintEntities(painter, m_space, ActiveView(), clip);
        return;
    }
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    PaintSheet(painter);
    painter.restore();
    if (!m_db) return;
    // The viewports first, then what is drawn on the sheet over them.
    for (std::size_t i = 1; i < m_views.size(); ++i) {
        const GsView& v = m_views[i]->view;
        const QRect r = QRect(v.Left(), v.Top(), v.Width(), v.Height()).intersected(clip);
        if (r.isEmpty()) continue;
        painter.save();
        painter.setClipRect(r, Qt::IntersectClip);
        PaintEntities(painter, m_model, v, r);
        painter.restore();
    }
    PaintEntities(painter, m_space, m_views[0]->view, clip);
}

bool GsDevice::PictureShows(double& dx, double& dy) const {
    if (!SameAsPicture(ActiveView(), dx, dy)) return false;
    if (!m_paper) return true;
    // A sheet's picture is kept only while no view of it moved at all.
    if (std::abs(dx) > 1e-9 || std::abs(dy) > 1e-9 || m_pictureViewports.size() != m_views.size())
        return false;
    for (std::size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i]->view.WorldToDeviceMatrix() != m_pictureViewports[i]) return false;
    return true;
}

void GsDevice::Update(QPainter& painter) {
    ++m_stats.updates;
    m_stats.primitivesPainted = 0;
    m_stats.lastWasScroll = false;
    if (m_views.empty()) return;
    Prepare();
    const GsView& view = ActiveView();
    const QRect full(0, 0, m_width, m_height);
    std::vector<Batches::Changed> changed;
    if (m_batches) changed.swap(m_batches->changed);
    if (m_width <= 0 || m_height <= 0) return;
    if (!Property("DoubleBufferEnabled")) {
        PaintAll(painter, full);
        PaintOverlays(painter, view);
        return;
    }
    if (m_picture.size() != full.size()) {
        m_picture = NewScreenPicture(full.size(), QImage::Format_RGB32);
        m_pictureValid = false;
    }
    double dx = 0, dy = 0;
    if (m_pictureValid && !PictureShows(dx, dy)) m_pictureValid = false;
    const int ix = static_cast<int>(std::lround(dx)), iy = static_cast<int>(std::lround(dy));
    // The entities changed in place: only the boxes where their old and new
    // primitives differ are painted again, when they cover less than half
    // the picture. False when the whole picture must be painted.
    auto repaintChanged = [&]() -> bool {
        const GsView::Matrix4d viewing = view.ViewingMatrix();
        if (std::abs(std::abs(viewing(2, 2)) - 1) >= 1e-12 || view.IsPerspective()) return false;
        const GsView::Matrix4d m = view.WorldToDeviceMatrix();
        const double k = view.PixelsPerUnit();
        std::vector<QRect> rects;
        double area = 0;
        for (const Batches::Changed& was : changed) {
            Cached* c = FindCached(was.handle);
            if (!c) return false;
            if (!c->valid || (c->viewDependent && std::abs(c->scale - k) > 1e-9 * k)) Generate(*c, k, view);
            if (!TrackedByPrimitives(*c)) return false;
            bool any = false, finite = true;
            double box[4] = {0, 0, 0, 0};
            auto grow = [&](const Point3d& p) {
                const double x = m(0, 0) * p.x() + m(0, 1) * p.y() + m(0, 2) * p.z() + m(0, 3);
                const double y = m(1, 0) * p.x() + m(1, 1) * p.y() + m(1, 2) * p.z() + m(1, 3);
                finite = finite && std::isfinite(x) && std::isfinite(y);
                if (!any) {
                    box[0] = box[2] = x, box[1] = box[3] = y;
                    any = true;
                }
                box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
            };
            // The points from..to of a run, and its closing edge when asked.
            auto growRun = [&](const std::vector<Point3d>& points, const Cached::Run& run, std::uint32_t from,
                               std::uint32_t to, bool closing) {
                for (std::uint32_t i = from; i < to; ++i)
                    grow(points[run.first + i]);
                if (closing && run.kind == Cached::kClosed && run.count > 2) {
                    grow(points[run.first]);
                    grow(points[run.first + run.count - 1]);
                }
            };
            auto chain = [](Cached::Kind kind) {
                return kind == Cached::kPolyline || kind == Cached::kClosed;
            };
            const bool whole = was.layer != c->layer || was.lineWeight != c->lineWeight;
            for (std::size_t i = 0; i < std::max(was.runs.size(), c->runs.size()); ++i) {
                const Cached::Run* a = i < was.runs.size() ? &was.runs[i] : nullptr;
                const Cached::Run* b = i < c->runs.size() ? &c->runs[i] : nullptr;
                // An arc's lines join only some of its points, as its size on
                // the screen asks: its old and new points are all repainted.
                const bool comparable = !whole && a && b && a->color == b->color &&
                                        (a->kind == b->kind || (chain(a->kind) && chain(b->kind))) &&
                                        !(a->radius > 0) && !(b->radius > 0);
                if (!comparable || a->kind == Cached::kPolygon) {
                    if (comparable && a->count == b->count &&
                        std::equal(was.points.begin() + a->first, was.points.begin() + a->first + a->count,
                                   c->points.begin() + b->first))
                        continue;
                    if (a) growRun(was.points, *a, 0, a->count, false);
                    if (b) growRun(c->points, *b, 0, b->count, false);
                    continue;
                }
                // The edges between points alike at the head and at the
                // tail of both look the same; only those between differ.
                const std::uint32_t n = std::min(a->count, b->count);
                std::uint32_t head = 0, tail = 0;
                while (head < n && was.points[a->first + head] == c->points[b->first + head])
                    ++head;
                while (tail < n - head && was.points[a->first + a->count - 1 - tail] ==
                                              c->points[b->first + b->count - 1 - tail])
                    ++tail;
                const bool kindChanged = a->kind != b->kind;
                if (head == a->count && head == b->count && !kindChanged) continue;
                const std::uint32_t from = head == 0 ? 0 : head - 1;
                // The closing edge moves with the first or the last point.
                const bool closing = kindChanged || head == 0 || tail == 0;
                growRun(was.points, *a, from, std::min(a->count, a->count - tail + 1), closing);
                growRun(c->points, *b, from, std::min(b->count, b->count - tail + 1), closing);
            }
            if (!finite) return false;
            if (!any) continue;
            const double pad =
                std::max(PenPixels(was.lineWeight, was.layer), PenPixels(c->lineWeight, c->layer)) + 2;
            auto px = [](double v) { return static_cast<int>(std::clamp(v, -1e8, 1e8)); };
            const QRect r = QRect(QPoint(px(std::floor(box[0] - pad)), px(std::floor(box[1] - pad))),
                                  QPoint(px(std::ceil(box[2] + pad)), px(std::ceil(box[3] + pad))))
                                .intersected(full);
            if (r.isEmpty()) continue;
            area += double(r.width()) * r.height();
            rects.push_back(r);
        }
        if (2 * area > double(full.width()) * full.height()) return false;
        QPainter p(&m_picture);
        for (const QRect& r : rects) {
            p.save();
            p.setClipRect(r);
            p.fillRect(r, ToQColor(m_background));
            if (m_db || m_source) PaintEntities(p, m_space, view, r, true);
            p.restore();
        }
        return true;
    };
    if (m_pictureValid && !changed.empty() && (ix != 0 || iy != 0 || !repaintChanged()))
        m_pictureValid = false;
    if (m_pictureValid && (ix != 0 || iy != 0) && std::abs(ix) < m_width && std::abs(iy) < m_height) {
        // A pan by whole pixels: move the picture and draw the strips only.
        ScrollPicture(m_picture, ix, iy);
        QPainter p(&m_picture);
        const QRect strips[2] = {ix > 0 ? QRect(0, 0, ix, m_height) : QRect(m_width + ix, 0, -ix, m_height),
                                 iy > 0 ? QRect(0, 0, m_width, iy) : QRect(0, m_height + iy, m_width, -iy)};
        for (const QRect& r : strips)
            if (!r.isEmpty()) p.fillRect(r, ToQColor(m_background));
        for (const QRect& r : strips) {
            if (r.isEmpty()) continue;
            p.save();
            p.setClipRect(r);
            if (m_db || m_source) PaintEntities(p, m_space, view, r, true);
            p.restore();
        }
        m_stats.lastWasScroll = true;
    } else if (!m_pictureValid || ix != 0 || iy != 0) {
        QPainter p(&m_picture);
        PaintAll(p, full);
    }
    m_pictureMatrix = view.WorldToDeviceMatrix();
    m_pictureViewports.clear();
    for (const auto& e : m_views)
        m_pictureViewports.push_back(e->view.WorldToDeviceMatrix());
    m_pictureValid = true;
    // A scaled screen keeps the painter's own overlay, drawn at the screen's
    // resolution rather than at the picture's.
    if (m_overlays.empty() || TakesOverlayStraight(painter) ||
        painter.deviceTransform().type() > QTransform::TxTranslate) {
        if (!Property("DrawInBands") || !CopyInBands(painter, m_picture)) painter.drawImage(0, 0, m_picture);
        PaintOverlays(painter, view);
        return;
    }
    // A window repainted whole (all but a few buttons over it) gets the
    // picture, then the overlay written straight over it; what lies under
    // the clip's holes is kept and put back.
    const WindowPixels window = WindowPixelsOf(painter, m_width, m_height);
    if (window.store) {
        qint64 hidden = 0;
        for (const QRect& r : window.clipped)
            hidden += static_cast<qint64>(r.width()) * r.height();
        if (hidden * 8 <= static_cast<qint64>(m_width) * m_height) {
            std::vector<QImage> kept;
            for (const QRect& r : window.clipped)
                kept.push_back(window.store->copy(r));
            painter.drawImage(0, 0, m_picture);
            const int stride = window.store->bytesPerLine();
            // The buffer the painter writes, as it is: not a detached copy.
            uchar* origin = const_cast<uchar*>(window.store->constBits());
            {
                QImage pixels(origin + window.place.top() * stride + window.place.left() * 4, m_width,
                              m_height, stride, window.store->format());
                QPainter p(&pixels);
                PaintOverlays(p, view);
            }
            std::size_t i = 0;
            for (const QRect& r : window.clipped) {
                const QImage& back = kept[i++];
                for (int y = 0; y < r.height(); ++y)
                    std::memcpy(origin + (r.top() + y) * stride + r.left() * 4, back.constScanLine(y),
                                static_cast<std::size_t>(r.width()) * 4);
            }
            return;
        }
    }
    // Otherwise the painter would draw every overlay shape itself: the
    // overlay goes over a copy of the picture, written straight, and the copy
    // to the window.
    if (m_composed.size() != m_picture.size() || m_composed.format() != m_picture.format())
        m_composed = NewScreenPicture(m_picture.size(), m_picture.format());
    std::memcpy(m_composed.bits(), m_picture.constBits(), static_cast<std::size_t>(m_picture.sizeInBytes()));
    {
        QPainter p(&m_composed);
        PaintOverlays(p, view);
    }
    painter.drawImage(0, 0, m_composed);
}

void GsDevice::UpdateRect(QPainter& painter, const QRect& clip) {
    ++m_stats.updates;
    m_stats.primitivesPainted = 0;
    m_stats.lastWasScroll = false;
    if (m_views.empty()) return;
    Prepare();
    const QRect r = clip.intersected(QRect(0, 0, m_width, m_height));
    if (r.isEmpty()) return;
    painter.save();
    painter.setClipRect(r, Qt::IntersectClip);
    PaintAll(painter, r);
    PaintOverlays(painter, ActiveView());
    painter.restore();
}

Extents3d GsDevice::CachedExtents() const {
    Extents3d e;
    for (const auto& c : m_space.entities) {
        if (!c->hasBox) continue;
        e.AddPoint(Point3d(c->box[0], c->box[1], 0));
        e.AddPoint(Point3d(c->box[2], c->box[3], 0));
    }
    return e;
}

} // namespace platform::drawing
