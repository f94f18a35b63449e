// The batches of one update of the screen device, kept between updates so
// that a repaint reuses their memory: the lines, chains, points and texts
// the walk of the entities files by colour, the bands they are drawn in, and
// the masks the texts are blended from.
#pragma once

#include "platform/drawing/GsCached.h"
#include "platform/drawing/GsView.h"

#include <QLineF>
#include <QPointF>
#include <QRawFont>
#include <QRect>

#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::drawing {

namespace gs {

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

// Where a point shows on the screen: the view's matrix, its heights left out
// on the plan.
struct GsScreen {
    GsScreen(const GsView& view, const GsView::Matrix4d& toScreen)
        : view(view), toScreen(toScreen), m00(toScreen(0, 0)), m01(toScreen(0, 1)), m02(toScreen(0, 2)),
          m03(toScreen(0, 3)), m10(toScreen(1, 0)), m11(toScreen(1, 1)), m12(toScreen(1, 2)),
          m13(toScreen(1, 3)) {}
    QPointF operator()(const Point3d& p) const {
        if (view.IsPerspective()) {
            const Point3d q = GsView::Transform(toScreen, p);
            return {q.x(), q.y()};
        }
        return {m00 * p.x() + m01 * p.y() + m02 * p.z() + m03, m10 * p.x() + m11 * p.y() + m12 * p.z() + m13};
    }
    const GsView& view;
    const GsView::Matrix4d toScreen;
    const double m00, m01, m02, m03, m10, m11, m12, m13;
};

// How many chords of an arc's cache one line on the screen spans, the
// curve drawn at pixelsPerUnit: as many as keep the line within a quarter
// of a pixel of the curve (the sagitta of a chord that turns a, r(1 -
// cos(a/2)), is less than r a^2 / 8), at least eight lines a turn. 1 draws
// every chord.
inline std::uint32_t ArcStride(float radius, float turn, std::uint32_t count, double pixelsPerUnit) {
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
#ifdef __SSE2__
    // x and y side by side, each by the very operations of the sums below.
    {
        const __m128d r0 = _mm_set_pd(m[4], m[0]), r1 = _mm_set_pd(m[5], m[1]), r2 = _mm_set_pd(m[6], m[2]),
                      r3 = _mm_set_pd(m[7], m[3]), grid = _mm_set1_pd(64), reach = _mm_set1_pd(0x1p30),
                      magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFF)),
                      nearest = _mm_set1_pd(0x1.8p52);
        for (std::uint32_t i = 0; i < keptPoints; ++i) {
            __m128d px, py, pz;
            if (kept) {
                px = _mm_set1_pd(kept[2 * i]), py = _mm_set1_pd(kept[2 * i + 1]), pz = _mm_setzero_pd();
            } else {
                const Point3d& p = points[KeptPoint(i, count, stride)];
                px = _mm_set1_pd(p.x()), py = _mm_set1_pd(p.y()), pz = _mm_set1_pd(p.z());
            }
            __m128d v = _mm_add_pd(_mm_mul_pd(r0, px), _mm_mul_pd(r1, py));
            v = _mm_mul_pd(_mm_add_pd(_mm_add_pd(v, _mm_mul_pd(r2, pz)), r3), grid);
            // Also what is no number.
            if (_mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(v, magnitude), reach)) != 3) {
                chain.grid = offGrid;
                return;
            }
            v = _mm_sub_pd(_mm_add_pd(v, nearest), nearest);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(xy + 2 * i), _mm_cvttpd_epi32(v));
        }
        return;
    }
#endif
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
        double x = (m00 * px + m01 * py + m02 * pz + m03) * 64,
               y = (m10 * px + m11 * py + m12 * pz + m13) * 64;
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

} // namespace gs

struct GsDevice::Batches {
    using BandBlend = gs::BandBlend;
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
        // bands turn into lines from its own points. A chain of the walk's
        // ranges is put on the grid by each band that draws it.
        std::size_t grid;
        // An arc's, as its run gives them.
        float radius, turn;
        // Set by the first pass: the chords of the cache one line spans
        // (ArcStride), and the points the lines join.
        std::uint32_t stride = 1, kept = 0;
        // Lines of two points each, one after the other (a symbol's lines,
        // which its entity keeps in a row): one chain rather than one each.
        bool pairs = false;
        // Where its points at its stride begin in its range's kept, kNotKept
        // for a chain read from its entity's points.
        std::uint32_t keptAt = ~std::uint32_t{0};
        // The chain of a run's points between rows top and bottom, its lines
        // joining every stride-th of them.
        static Chain Of(const Point3d* points, const Cached::Run& run, double top, double bottom,
                        std::uint32_t stride, bool pairs = false) {
            return {points,   run.count, run.kind == Cached::kClosed,       top,  bottom, 0, run.radius,
                    run.turn, stride,    gs::KeptPoints(run.count, stride), pairs};
        }
    };
    static constexpr std::uint32_t kNotKept = ~std::uint32_t{0};
    static constexpr std::uint32_t kDrawnChain = std::uint32_t{1} << 31;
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
        // By band and colour's slot, the chains over the band's rows: their
        // places in chains, or with kDrawnChain an arc's or a circle's entry
        // of the list, from the range's first, read by the bands from the
        // entry itself. A frame then writes nothing of those chains but
        // their places: the bands read what the last frame's walk left, and
        // memory read on other cores costs its writer a wait for each line.
        std::vector<std::vector<std::uint32_t>> filed;
        std::size_t from = 0;                // the range's first entry
        std::vector<std::uint32_t> deferred; // entries left to the calling thread
        std::vector<Handle> unknownLayers;   // not in walkedLayers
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
    struct RangeWalk;
    void WalkInRanges(const GsDevice& device, const std::vector<EntityList::Drawn>& drawn,
                      std::uint64_t edits, const double cull[4], const double rows[3], const BandRows& bands,
                      double pixelsPerUnit, const std::function<WalkedLayer(Handle)>& look,
                      const gs::GsScreen& screen);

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

} // namespace platform::drawing
