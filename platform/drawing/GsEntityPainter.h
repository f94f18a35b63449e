// One paint of a list of entities by the screen device: the walk over the
// entities that files what each draws by colour, then the pictures, the
// lines and curves, the texts, each a step of its own.
//
// A painter lives for one call of GsDevice::PaintEntities. What its steps
// share is what that paint found out: the view's transform, the batches of
// the walk, whether the picture is drawn in bands of rows on the machine's
// cores. The batches themselves are the device's, kept between paints.
#pragma once

#include "platform/drawing/GsBatches.h"
#include "platform/drawing/GsRaster.h"
#include "platform/drawing/PictureBands.h"

#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::drawing {

class GsEntityPainter {
public:
    GsEntityPainter(GsDevice& device, QPainter& painter, GsDevice::EntityList& list, const GsView& view,
                    const QRect& clip, bool strip, bool background);
    void Paint();

private:
    using Cached = GsDevice::Cached;
    using Batches = GsDevice::Batches;
    using EntityList = GsDevice::EntityList;

    // --- The paint's frame (GsEntityPainter.cpp).
    static Batches& BatchesOf(GsDevice& device);
    // Whether a picture of that area is drawn in bands on the machine's cores.
    bool BandsFor(const QRect& area) const;
    // The bands of rows of a picture so large.
    static Batches::BandRows BandRowsOf(const QRect& area);

    // --- The walk over the entities and its bands (GsEntityWalk.cpp).
    void Walk();
    // Whether a layer shows, read once per paint.
    bool Shown(Handle layer);
    // The entities as the last walk left them, nothing having changed since.
    void WalkDrawn();
    void WalkOne(std::size_t n);
    // Every entity, each that changed drawn again, and what the next walks
    // read kept.
    void WalkAll();
    void KeepDrawn(Cached& c);
    // The thin lines and chains of a whole picture in bands filed on the
    // machine's cores; what their layers show as is looked up here first.
    void WalkInRanges();
    // The batch of a line of this colour and width.
    std::vector<QLineF>& BatchOf(std::uint32_t rgb, int width, bool highlighted);
    int WidthOf(short weight, Handle layer);
    std::uint32_t RgbOf(std::uint32_t color, Handle layer);
    // Whether an entity of this box and layer is drawn, and if so whether
    // it is highlighted and how wide its lines are.
    bool ShownAs(const double box[4], Handle layer, Handle handle, short lineWeight, bool& highlighted,
                 int& width);
    // A chain of points of an entity whose box is that, joined by lines of
    // its colour; chainTop and chainBottom keep the rows of the box once
    // worked out (none yet while top is below bottom).
    void PaintChain(const Cached::Run& run, const Point3d* pts, const double box[4], std::uint32_t rgb,
                    bool highlighted, int width, double& chainTop, double& chainBottom);
    // An entity's texts and pictures, drawn after the lines in its order.
    void PaintTextsOf(Cached& c);
    void PaintOne(Cached& c);
    void PaintDrawnChain(const EntityList::Drawn& d);
    void PaintLine(const EntityList::Drawn& line);

    // --- Fills: filled outlines and pictures (GsEntityFills.cpp).
    void PaintPolygon(const Cached::Run& run, const Point3d* pts, std::uint32_t rgb);
    // Pictures lie under the lines and texts.
    void PaintPictures();

    // --- Lines and curves (GsEntityCurves.cpp).
    void PaintLines();
    // A whole picture's thin lines, band by band on the machine's cores.
    void PaintLinesInBands();
    // The chains' points turned to the screen once, on the machine's cores.
    void TurnChains();
    void FileLines(const std::vector<QLineF>& batch);
    void DrawLineBand(const PictureRows& rows, int b);
    // A chain's lines as the walk would have made them.
    void TakeChain(const Batches::Chain& chain, std::vector<QLineF>& chainLines,
                   std::vector<GridChain>& onGrid);
    // The chains of the walk's ranges of a colour over band b; those on
    // the grid are drawn into the band's rows within, in that colour, as
    // they come.
    void TakeRangeChains(int b, std::uint32_t walkedSlot, std::vector<QLineF>& chainLines,
                         std::vector<GridChain>& onGrid, QImage& band, const QRect& within, QRgb rgb);
    // What the painter draws itself: lines off the picture, wide and
    // highlighted lines, points.
    void PaintPenBatches();

    // --- Texts: their masks and their drawing (GsEntityTexts.cpp; RotationOf
    // and TakeTurnedFace below).
    // A turned text's place cut to a quarter of a pixel: the whole pixel its
    // mask is blended at, and the quarters across and down within it.
    struct Quarters {
        QPoint origin;
        int across = 0, down = 0;
    };
    bool GlyphsOf(const Batches::PlacedText& pt, bool acrossEdges);
    static bool QuartersOf(const Batches::PlacedText& pt, Quarters& q);
    void TakeTurnedFace();
    const TextMask* TurnedOf(const Batches::PlacedText& pt, bool acrossEdges, QPoint& origin);
    const std::array<double, 4>& RotationOf(int escapement);
    bool TurnedPlacesOf(const Batches::PlacedText& pt, const std::array<double, 4>& turn, QPoint* places,
                        std::uint8_t* quarters);
    int TurnedGlyphsOf(const Batches::PlacedText& pt, bool acrossEdges, bool mayMake, const TextMask*& joined,
                       QPoint& place, QRect& inked);
    void BlendFound(const Batches::PlacedText& pt, const TextMask* const* glyphMasks, QImage& rows, int top);
    bool BlendGlyphs(const Batches::PlacedText& pt);
    // mayBlend false: the painter's, its glyphs' masks being known not to serve.
    void DrawText(const Batches::PlacedText& pt, bool mayBlend = true);

    // --- Texts placed on the screen (GsTextPlacing.cpp).
    void PlaceTexts();
    void PrefetchText(std::size_t n, std::size_t end) const;
    void NoteSize(int size, double ascentOf, bool blended);
    void PlaceOne(const Batches::PendingText& pt);
    // Many texts already laid out at their size placed on the machine's cores.
    void PlaceInBands();
    void PlaceSlot(std::size_t n, bool joinHere, bool whole);

    // --- Texts blended in bands (GsTextBands.cpp).
    void PaintTexts();
    void BlendJoinedBand(const PictureRows& rows, int b);
    void PrefetchUnder(const Batches::PlacedText& pt) const;
    // A whole picture's texts, when every one of them is blended from its
    // glyphs' masks; false when they are left to the walk that follows.
    bool BlendTextsInBands();
    bool FindTextMasks(bool whole);
    void FindTurnedGlyphs(bool whole);
    void OrderPaintersTexts();
    void BlendTextsThenPainters();
    // What each text is blended from.
    enum : std::int8_t { kOther, kTurnedText, kTurnedGlyphs };

    GsDevice& device;
    QPainter& painter;
    EntityList& list;
    const GsView& view;
    const QRect clip;
    const bool strip;
    // The clip is filled with the background first; in the bands of the
    // lines (fillInBands) when nothing is painted before them.
    const bool background;
    bool fillInBands = false;
    const GsView::Matrix4d m;
    const double k;
    const GsView::Matrix4d viewing;
    // Culling by the world box of the clip works for views that look
    // straight down (the usual plan); others draw everything.
    const bool plan;
    double cull[4] = {0, 0, 0, 0};
    // Visibility of the layers, read once per update.
    std::unordered_map<Handle, bool> layerShown;
    Handle lastLayer = 0;
    bool lastShown = true;
    // On the plan, a point's height takes no part in where it shows.
    GsView::Matrix4d toScreen;
    gs::GsScreen screen;
    const double m00, m01, m02, m03, m10, m11, m12, m13;

    Batches& batches;
    std::unordered_map<std::uint32_t, std::vector<QLineF>>& lines;
    std::unordered_map<std::uint32_t, std::vector<QLineF>>& highlightLines;
    std::unordered_map<std::uint32_t, std::vector<QPointF>>& points;
    std::vector<Batches::PendingText>& texts;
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
    // A whole picture drawn in bands on the machine's cores: what makes it
    // so is known before the walk, so that the walk can leave the chains of
    // points to the bands. Their rows are told by their entity's box where a
    // point's height takes no part in its row.
    bool chainsInBands = false;
    // The first two rows of the screen's matrix, as the chains are turned
    // to the grid.
    double toGrid[8];
    struct RecentChains {
        std::uint32_t rgb = 0xFFFFFFFFu;
        std::vector<Batches::Chain>* chains = nullptr;
    };
    std::array<RecentChains, 16> recentChains;
    std::size_t chainPoints = 0; // of the chains so far
    // The widths and colours of this update, as the entities before asked
    // for them: a plan's entities come back to a few of each.
    struct KnownWidth {
        short weight = 0;
        Handle layer = 0;
        int width = 0; // none known
    } knownWidth;
    struct KnownColour {
        std::uint32_t color = 0;
        Handle layer = 0;
        std::uint32_t rgb = 0;
        bool known = false;
    };
    std::array<KnownColour, 16> knownColours;

    // The picture the painter's pixels are, when they are, and the clip's
    // part of it.
    QImage* picture = nullptr;
    QRect area;
    bool antialiased = false;
    // The texts: placed, whether a whole picture's go to bands as its lines
    // do, and when they all were found blended from their glyphs' joined
    // masks as they were placed, how the bands were given them.
    std::vector<Batches::PlacedText>& placed;
    bool textsBanded = false;
    bool joinedTexts = false;
    int joinedBands = 0, joinedBandRows = 0;
    std::size_t joinedBlocks = 0;
    // Where the placing is: the font of the last size met, and the last
    // size noted for the next update.
    QFont font;
    QRawFont raw;
    int lastSize = -1;
    double ascent = 0;
    int lastNoted = -1;
    // The picture's pixels, as the texts' prefetches read them.
    const uchar* pictureBits = nullptr;
    qsizetype pictureStride = 0;
    // The last font size and colour the painter was given for a text.
    int drawnSize = -1;
    std::uint32_t drawnRgb = 0xFFFFFFFFu;

    // The lines of a whole picture drawn in bands.
    QRect lineArea;
    bool banded = false;
    // Where the painter draws nothing between the thin lines and the texts,
    // each band blends its joined texts right after its lines, its rows
    // still in the core's cache.
    bool joinedWithLines = false;
    Batches::BandRows bandsOf;
    int bandRows = 0, bands = 0;
    double top = 0, lowest = 0;
    // Where each colour's chains lie in the batches' allChains.
    std::unordered_map<const std::vector<Batches::Chain>*, std::pair<std::size_t, std::size_t>> chainRange;
    static constexpr int kChainBlock = 2048;
    int chainBlocks = 0;
    std::int32_t* grid = nullptr;
};

// The painter's turn at an angle in tenths of a degree, as its rotate()
// works it out; the first time for the angle on the calling thread. Here,
// as the next, to be inlined for each text wherever texts are placed.
inline const std::array<double, 4>& GsEntityPainter::RotationOf(int escapement) {
    auto& known = batches.rotationKnown;
    auto& rotations = batches.rotations;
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
}

// The name the turned texts' masks are kept under, the font's, taken once a paint.
inline void GsEntityPainter::TakeTurnedFace() {
    if (batches.turnedFace.empty()) {
        batches.turnedFace = QFont().toString().toStdString();
        batches.turnedGlyphFace = "\x01" + batches.turnedFace;
        if (batches.turnedFace != batches.lastTurnedFace) {
            batches.lastTurnedFace = batches.turnedFace;
            ++batches.turnedFaces;
        }
    }
}

} // namespace platform::drawing
