// The walk over the entities of a paint: each entity's primitives filed by
// colour into the batches the later steps draw, the thin chains of a whole
// picture left to its bands.
#include "platform/drawing/GsEntityPainter.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::drawing {

using namespace gs;

// The walk's steps are called for each entity: they are inlined into it.
inline bool GsEntityPainter::Shown(Handle layer) {
    if (layer == lastLayer) return lastShown;
    lastLayer = layer;
    auto it = layerShown.find(layer);
    if (it != layerShown.end()) return lastShown = it->second;
    if (it != layerShown.end()) return it->second;
    bool on = true;
    if (device.m_source) {
        on = device.m_source->LayerShown(layer);
    } else {
        try {
            auto l = device.m_db->Open<LayerTableRecord>(ObjectId(device.m_db, layer));
            on = !l->IsOff() && !l->IsFrozen();
        } catch (const DrawingError&) {
        }
    }
    return lastShown = layerShown[layer] = on;
}

void GsEntityPainter::Walk() {
    // A strip of a pan looks up what meets it in the index of the boxes,
    // which holds while no entity's box changes; the whole picture walks the
    // entities, drawing each that changed, and files their boxes again.
    const bool scale = list.indexed && std::abs(list.indexScale - k) <= 1e-9 * k;
    if (strip && plan && scale) {
        list.index.Query(cull[0], cull[1], cull[2], cull[3],
                         [&](std::uint64_t n) { PaintOne(*list.entities[static_cast<std::size_t>(n)]); });
    } else if (list.drawnEdits == device.m_cacheEdits) {
        WalkDrawn();
    } else {
        WalkAll();
    }
}

void GsEntityPainter::WalkDrawn() {
    // Nothing changed since the last walk: most of a plan's entities are
    // lone lines, read from one array in order rather than each from its
    // entity and its primitives, which lie apart in memory; of the other
    // entities (a plan's symbols), those a few places ahead are asked for.
    const std::size_t count = list.drawn.size();
    if (chainsInBands) WalkInRanges();
    if (batches.walkedRanges) {
        // What the ranges left to the calling thread, in its order.
        for (std::size_t r = 0; r < batches.walkedRanges; ++r) {
            painted += batches.walked[r].painted;
            for (const std::uint32_t n : batches.walked[r].deferred)
                if (n & Batches::kTextsOnly)
                    PaintTextsOf(*list.drawn[n & ~Batches::kTextsOnly].c);
                else
                    WalkOne(n);
        }
    } else {
        for (std::size_t n = 0; n < count; ++n)
            WalkOne(n);
    }
}

inline void GsEntityPainter::WalkOne(std::size_t n) {
    constexpr std::size_t kEntityAhead = 8, kPrimitivesAhead = 4;
    const std::size_t count = list.drawn.size();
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
        PaintOne(*d.c);
    else if (d.chain)
        PaintDrawnChain(d);
    else
        PaintLine(d);
}

void GsEntityPainter::WalkAll() {
    // Each entity and its primitives lie apart in memory, and the whole
    // list is far larger than the core's cache: the entities a few
    // places ahead are asked for while one is drawn, then their
    // primitives once the entity itself has come.
    constexpr std::size_t kEntityAhead = 8, kPrimitivesAhead = 4;
    const std::size_t count = list.entities.size();
    list.drawn.clear();
    list.drawn.reserve(count);
    list.drawnBeforeLines = false;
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
        PaintOne(c);
        KeepDrawn(c);
    }
    list.drawnEdits = device.m_cacheEdits;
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

// Generated now if it was not: what the next walks will draw.
inline void GsEntityPainter::KeepDrawn(Cached& c) {
    const bool lone = c.hasBox && !c.viewDependent && c.runs.size() == 1 &&
                      c.runs[0].kind == Cached::kPolyline && c.runs[0].count == 2 && c.texts.empty() &&
                      c.pictures.empty();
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
        list.drawnBeforeLines = list.drawnBeforeLines || c.viewDependent || !c.pictures.empty() ||
                                std::any_of(c.runs.begin(), c.runs.end(), [](const Cached::Run& run) {
                                    return run.kind == Cached::kPolygon;
                                });
    }
}

void GsEntityPainter::WalkInRanges() {
    const double rows[3] = {m10, m11, m13};
    batches.WalkInRanges(
        device, list.drawn, list.drawnEdits, cull, rows,
        BandRowsOf(clip.intersected(static_cast<QImage*>(painter.device())->rect())), k,
        [&](Handle layer) {
            return Batches::WalkedLayer{layer, !layer || Shown(layer), device.Resolve(kIndexed | 256, layer),
                                        device.PenPixels(DbEntity::kLineWeightByLayer, layer)};
        },
        screen);
}

inline std::vector<QLineF>& GsEntityPainter::BatchOf(std::uint32_t rgb, int width, bool highlighted) {
    if (width > 1) {
        // Wide lines keep a batch of their own: the last one seen is
        // not the thin batch any more.
        lastLineRgb = 0xFFFFFFFFu;
        lastLines = &batches.wideLines[std::uint64_t{static_cast<std::uint32_t>(width)} << 32 | rgb];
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
}

inline int GsEntityPainter::WidthOf(short weight, Handle layer) {
    if (knownWidth.width == 0 || knownWidth.weight != weight || knownWidth.layer != layer)
        knownWidth = {weight, layer, device.PenPixels(weight, layer)};
    return knownWidth.width;
}

inline std::uint32_t GsEntityPainter::RgbOf(std::uint32_t color, Handle layer) {
    KnownColour& known = knownColours[((color ^ static_cast<std::uint32_t>(layer)) * 0x9E3779B1u) >> 28];
    if (!known.known || known.color != color || known.layer != layer)
        known = {color, layer, device.Resolve(color, layer), true};
    return known.rgb;
}

inline bool GsEntityPainter::ShownAs(const double box[4], Handle layer, Handle handle, short lineWeight,
                                     bool& highlighted, int& width) {
    if (plan && (box[2] < cull[0] || box[0] > cull[2] || box[3] < cull[1] || box[1] > cull[3])) return false;
    if (layer && !Shown(layer)) return false;
    if (!device.m_hidden.empty() && device.m_hidden.count(handle)) return false;
    highlighted = !device.m_highlighted.empty() && device.m_highlighted.count(handle);
    width = highlighted ? 1 : WidthOf(lineWeight, layer);
    return true;
}

inline void GsEntityPainter::PaintChain(const Cached::Run& run, const Point3d* pts, const double box[4],
                                        std::uint32_t rgb, bool highlighted, int width, double& chainTop,
                                        double& chainBottom) {
    auto& out = BatchOf(rgb, width, highlighted);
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
        if (recent.rgb != rgb) recent = {rgb, &batches.chains[rgb]};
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
}

inline void GsEntityPainter::PaintTextsOf(Cached& c) {
    for (std::size_t i = 0; i < c.texts.size(); ++i)
        texts.push_back({&c, i, RgbOf(c.textColors[i], c.layer)});
    if (!c.pictures.empty()) pictures.push_back(&c);
}

inline void GsEntityPainter::PaintOne(Cached& c) {
    if (!c.valid || (c.viewDependent && std::abs(c.scale - k) > 1e-9 * k)) device.Generate(c, k, view);
    if (!c.hasBox) return;
    bool highlighted = false;
    int width = 1;
    if (!ShownAs(c.box, c.layer, c.handle, c.lineWeight, highlighted, width)) return;
    double chainTop = 1, chainBottom = 0; // not worked out yet
    for (const Cached::Run& run : c.runs) {
        const std::uint32_t rgb = RgbOf(run.color, c.layer);
        const Point3d* pts = c.points.data() + run.first;
        ++painted;
        switch (run.kind) {
        case Cached::kPoint:
            points[rgb].push_back(screen(pts[0]));
            break;
        case Cached::kPolygon:
            PaintPolygon(run, pts, rgb);
            break;
        default:
            PaintChain(run, pts, c.box, rgb, highlighted, width, chainTop, chainBottom);
        }
    }
    PaintTextsOf(c);
}

inline void GsEntityPainter::PaintDrawnChain(const EntityList::Drawn& d) {
    bool highlighted = false;
    int width = 1;
    if (!ShownAs(d.box, d.layer, d.handle, d.lineWeight, highlighted, width)) return;
    ++painted;
    double chainTop = 1, chainBottom = 0;
    PaintChain(d.run, d.chain, d.box, RgbOf(d.run.color, d.layer), highlighted, width, chainTop, chainBottom);
}

inline void GsEntityPainter::PaintLine(const EntityList::Drawn& line) {
    bool highlighted = false;
    int width = 1;
    if (!ShownAs(line.box, line.layer, line.handle, line.lineWeight, highlighted, width)) return;
    const std::uint32_t rgb = RgbOf(line.color, line.layer);
    ++painted;
    BatchOf(rgb, width, highlighted).emplace_back(screen(line.a), screen(line.b));
}

} // namespace platform::drawing
