// The walk of a whole picture's entities shared out on the machine's cores,
// range by range of the entities in their order.
#include "platform/drawing/GsBatches.h"
#include "platform/drawing/PictureBands.h"

#include <algorithm>
#include <limits>

namespace platform::drawing {

using namespace gs;

namespace {
// Fewer entities than that a range are walked by the calling thread alone.
constexpr std::size_t kLeastWalkedInRange = 4096;
} // namespace

// One range of the walk: what it files of the entities from..to into its
// WalkedRange, on the thread that walks it.
struct GsDevice::Batches::RangeWalk {
    Batches& batches;
    const GsDevice& device;
    const std::vector<EntityList::Drawn>& drawn;
    const std::uint64_t edits;
    const double* const cull;
    const double* const rows;
    const BandRows& bands;
    const double pixelsPerUnit;
    const GsScreen& screen;
    const std::size_t from, to, colourCount;
    const bool byHighlight, byHidden;
    WalkedRange& out;
    const WalkedLayer* layer = nullptr;
    std::uint32_t lastRgb = 0xFFFFFFFFu, lastSlot = 0;
    bool lastKnown = false;

    void Walk();
    void Reset();
    // The entity's layer as the walk knows it; false for one not met
    // yet, left to the second pass.
    bool KnowLayer(Handle of);
    // The slot of a colour the batches have, kNoSlot for another.
    std::uint32_t SlotOf(std::uint32_t color);
    // The rows of a box's corners, a pixel or two about them.
    void RowsOf(const double box[4], double& top, double& bottom) const;
    // A chain filed in its colour's slot and the bands its rows
    // meet; null when it joined the pairs of the chain before it.
    Chain* FileChain(const Point3d* pts, const Cached::Run& run, double top, double bottom,
                     std::uint32_t slot);
    // Entry, a chain's place or a list's entry, filed for the bands that
    // rows top to bottom meet.
    void FileInBands(double top, double bottom, std::uint32_t slot, std::uint32_t entry);
    // An entity of thin chains alone (a plan's symbol) is filed here
    // as its chains would be by the calling thread; its texts and
    // pictures, which must keep their order among the others', are
    // left to that thread. False: the whole entity is left to it.
    bool WalkEntity(std::size_t n, const Cached& c);
    // The points an arc's or a circle's chain of entry n joins, kept in a
    // row for the frames that follow.
    void KeepPoints(std::size_t n, Chain& chain);
};

void GsDevice::Batches::RangeWalk::Reset() {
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
    out.from = from;
    out.painted = 0;
    out.others = 0;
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
}

bool GsDevice::Batches::RangeWalk::KnowLayer(Handle of) {
    if (layer && layer->layer == of) return true;
    const auto at = std::lower_bound(batches.walkedLayers.begin(), batches.walkedLayers.end(), of,
                                     [](const WalkedLayer& known, Handle h) { return known.layer < h; });
    if (at == batches.walkedLayers.end() || at->layer != of) {
        if (out.unknownLayers.empty() || out.unknownLayers.back() != of) out.unknownLayers.push_back(of);
        layer = nullptr;
        return false;
    }
    layer = &*at;
    return true;
}

std::uint32_t GsDevice::Batches::RangeWalk::SlotOf(std::uint32_t color) {
    const std::uint32_t rgb =
        (color & kIndexed) && (color & 0x1FF) == 256 ? layer->rgb : device.Resolve(color, 0);
    if (rgb != lastRgb) {
        const auto slot = batches.walkedSlots.find(rgb);
        lastRgb = rgb;
        lastKnown = slot != batches.walkedSlots.end();
        if (lastKnown) lastSlot = slot->second;
    }
    return lastKnown ? lastSlot : kNoSlot;
}

void GsDevice::Batches::RangeWalk::RowsOf(const double box[4], double& top, double& bottom) const {
    top = std::numeric_limits<double>::infinity(), bottom = -top;
    for (const double cx : {box[0], box[2]})
        for (const double cy : {box[1], box[3]}) {
            const double row = rows[0] * cx + rows[1] * cy + rows[2];
            top = std::min(top, row - 2), bottom = std::max(bottom, row + 2);
        }
    if (!(top <= bottom)) top = 0, bottom = -1; // no number: none
}

GsDevice::Batches::Chain* GsDevice::Batches::RangeWalk::FileChain(const Point3d* pts, const Cached::Run& run,
                                                                  double top, double bottom,
                                                                  std::uint32_t slot) {
    auto& chains = out.chains[slot];
    const bool pair = run.kind == Cached::kPolyline && run.count == 2;
    if (pair && !chains.empty() && chains.back().pairs && chains.back().points + chains.back().count == pts &&
        chains.back().top == top && chains.back().bottom == bottom) {
        chains.back().count += 2;
        chains.back().kept = chains.back().count;
        return nullptr;
    }
    FileInBands(top, bottom, slot, static_cast<std::uint32_t>(chains.size()));
    // Its stride from the run rather than read back from the chain just
    // written: a load that waits on the store before it.
    const std::uint32_t stride = pair ? 1 : ArcStride(run.radius, run.turn, run.count, pixelsPerUnit);
    chains.push_back(Chain::Of(pts, run, top, bottom, stride, pair));
    return &chains.back();
}

void GsDevice::Batches::RangeWalk::FileInBands(double top, double bottom, std::uint32_t slot,
                                               std::uint32_t entry) {
    // The bands that its rows meet, told as for the lines.
    if (!(bottom >= bands.top && top <= bands.lowest)) return;
    const int first = static_cast<int>((std::max(top, bands.top) - bands.top) / bands.rows);
    const int last = std::min(bands.count - 1,
                              static_cast<int>((std::min(bottom, bands.lowest) - bands.top) / bands.rows));
    for (int b = first; b <= last; ++b)
        out.filed[static_cast<std::size_t>(b) * colourCount + slot].push_back(entry);
}

bool GsDevice::Batches::RangeWalk::WalkEntity(std::size_t n, const Cached& c) {
    if (!c.valid || c.viewDependent || !c.hasBox || c.runs.empty()) return false;
    for (const Cached::Run& run : c.runs)
        if (run.kind != Cached::kPolyline && run.kind != Cached::kClosed) return false;
    if (c.box[2] < cull[0] || c.box[0] > cull[2] || c.box[3] < cull[1] || c.box[1] > cull[3]) return true;
    if (!KnowLayer(c.layer)) return true;
    if (c.layer && !layer->shown) return true;
    if (byHidden && device.m_hidden.count(c.handle)) return true;
    const int width =
        c.lineWeight == DbEntity::kLineWeightByLayer ? layer->width : device.PenPixels(c.lineWeight, 0);
    if (width > 1 || (byHighlight && device.m_highlighted.count(c.handle))) return false;
    for (const Cached::Run& run : c.runs)
        if (SlotOf(run.color) == kNoSlot) return false;
    double top = 0, bottom = 0;
    RowsOf(c.box, top, bottom);
    for (const Cached::Run& run : c.runs) {
        ++out.painted;
        FileChain(c.points.data() + run.first, run, top, bottom, SlotOf(run.color));
    }
    if (!c.texts.empty() || !c.pictures.empty())
        out.deferred.push_back(static_cast<std::uint32_t>(n) | kTextsOnly);
    return true;
}

void GsDevice::Batches::RangeWalk::Walk() {
    Reset();
    for (std::size_t n = from; n < to; ++n) {
        const EntityList::Drawn& d = drawn[n];
        if (d.c) {
            if (!WalkEntity(n, *d.c)) {
                out.deferred.push_back(static_cast<std::uint32_t>(n));
                ++out.others;
            }
            continue;
        }
        if (d.box[2] < cull[0] || d.box[0] > cull[2] || d.box[3] < cull[1] || d.box[1] > cull[3]) continue;
        if (!KnowLayer(d.layer)) continue;
        if (d.layer && !layer->shown) continue;
        if (byHidden && device.m_hidden.count(d.handle)) continue;
        // Highlighted and wide lines go to batches of their own.
        const int width =
            d.lineWeight == DbEntity::kLineWeightByLayer ? layer->width : device.PenPixels(d.lineWeight, 0);
        if (width > 1 || (byHighlight && device.m_highlighted.count(d.handle))) {
            out.deferred.push_back(static_cast<std::uint32_t>(n));
            continue;
        }
        const std::uint32_t slot = SlotOf(d.chain ? d.run.color : d.color);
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
        RowsOf(d.box, top, bottom);
        if (d.run.kind == Cached::kPolyline && d.run.count == 2) {
            // A symbol's lines join the pairs of the chain before them.
            FileChain(d.chain, d.run, top, bottom, slot);
            continue;
        }
        const std::uint32_t stride = ArcStride(d.run.radius, d.run.turn, d.run.count, pixelsPerUnit);
        Chain chain = Chain::Of(d.chain, d.run, top, bottom, stride);
        KeepPoints(n, chain);
        FileInBands(top, bottom, slot, kDrawnChain | static_cast<std::uint32_t>(n - from));
    }
    // Made anew this time: no more memory than it holds.
    if (out.kept.capacity() > out.kept.size() + out.kept.size() / 2 + (1u << 16)) out.kept.shrink_to_fit();
}

void GsDevice::Batches::RangeWalk::KeepPoints(std::size_t n, Chain& chain) {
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

void GsDevice::Batches::WalkInRanges(const GsDevice& device, const std::vector<EntityList::Drawn>& drawn,
                                     std::uint64_t edits, const double cull[4], const double rows[3],
                                     const BandRows& bands, double pixelsPerUnit,
                                     const std::function<WalkedLayer(Handle)>& look, const GsScreen& screen) {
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
    // A layer met for the first time is looked up on the calling thread,
    // and the walk made again.
    for (int pass = 0; pass < 2; ++pass) {
        DrawInBands(0, static_cast<int>(ranges), 1, [&](int first, int last) {
            for (int r = first; r < last; ++r) {
                const std::size_t from = count * r / ranges, to = count * (r + 1) / ranges;
                RangeWalk{*this,  device, drawn, edits,       cull,        rows,     bands,    pixelsPerUnit,
                          screen, from,   to,    colourCount, byHighlight, byHidden, walked[r]}
                    .Walk();
            }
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

} // namespace platform::drawing
