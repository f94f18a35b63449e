// The lines and curves of a paint: a whole picture's thin ones drawn band by
// band on the machine's cores, each band walking every batch in its order
// cut to its rows, so that the picture is the one a single walk gives; the
// others by the painter.
#include "platform/drawing/GsEntityPainter.h"

#include <algorithm>

namespace platform::drawing {

using namespace gs;

void GsEntityPainter::PaintLines() {
    // A whole picture's thin lines, band by band on the machine's cores: each
    // band walks every batch in its order, cut to its rows, so that the
    // picture is the one a single walk gives. A strip of a pan is too small
    // to share.
    lineArea = picture ? clip.intersected(picture->rect()) : QRect();
    // The chains left to the bands are drawn only there.
    banded = picture && (chainsInBands || BandsFor(lineArea));
    if (banded) {
        PaintLinesInBands();
    } else if (picture) {
        for (auto& [rgb, batch] : lines)
            RasterLines(*picture, clip, batch.data(), batch.size(), ToQColor(rgb).rgb());
    }
}

void GsEntityPainter::PaintLinesInBands() {
    // A band a thread, each given the lines that may light its rows, batch
    // after batch in the batches' order: a band then walks its own lines,
    // not every line of the picture, cut to its rows.
    bandsOf = BandRowsOf(lineArea);
    bandRows = bandsOf.rows, bands = bandsOf.count;
    auto& ofBand = batches.bandLines;
    auto& runs = batches.bandRuns;
    ofBand.resize(static_cast<std::size_t>(bands));
    runs.resize(static_cast<std::size_t>(bands));
    for (int b = 0; b < bands; ++b)
        ofBand[b].clear(), runs[b].clear();
    // The chains' points turned to the screen once, on the machine's
    // cores, and put on the painter's grid as its lines' ends would be.
    auto& allChains = batches.allChains;
    allChains.clear();
    chainRange.clear();
    for (auto& [rgb, ofColour] : batches.chains) {
        chainRange[&ofColour] = {allChains.size(), allChains.size() + ofColour.size()};
        for (Batches::Chain& chain : ofColour)
            allChains.push_back(&chain);
    }
    // The walk's ranges filed their own chains by band: a band puts those
    // it draws on the grid itself (TakeRangeChains).
    const std::size_t walkedRanges = batches.walkedRanges;
    top = bandsOf.top, lowest = bandsOf.lowest;
    chainBlocks = static_cast<int>((allChains.size() + kChainBlock - 1) / kChainBlock);
    auto& chainsOfBand = batches.chainsOfBand;
    if (chainsOfBand.size() < static_cast<std::size_t>(chainBlocks) * bands)
        chainsOfBand.resize(static_cast<std::size_t>(chainBlocks) * bands);
    grid = [&] {
        auto& points = batches.gridPoints;
        if (points.size() < 2 * chainPoints) points.resize(2 * chainPoints);
        return points.data();
    }();
    TurnChains();
    for (auto& [rgb, batch] : lines) {
        FileLines(batch);
        if (walkedRanges)
            if (const auto slot = batches.walkedSlots.find(rgb); slot != batches.walkedSlots.end())
                for (std::size_t r = 0; r < walkedRanges; ++r)
                    FileLines(batches.walked[r].lines[slot->second]);
        // The same colour's chains, after its lines: lines of one colour
        // light the same pixels in any order.
        const auto found = batches.chains.find(rgb);
        const std::vector<Batches::Chain>* ofColour =
            found != batches.chains.end() && !found->second.empty() ? &found->second : nullptr;
        std::uint32_t walkedSlot = Batches::kNoSlot;
        if (walkedRanges)
            if (const auto slot = batches.walkedSlots.find(rgb); slot != batches.walkedSlots.end())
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
                      noneOf(batches.wideLines) && noneOf(highlightLines) && noneOf(points);
    DrawInBands(0, bands, 1, [&](int firstBand, int lastBand) {
        for (int b = firstBand; b < lastBand; ++b)
            DrawLineBand(rows, b);
    });
}

void GsEntityPainter::TurnChains() {
    auto& allChains = batches.allChains;
    auto& chainsOfBand = batches.chainsOfBand;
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
                const int last =
                    std::min(bands - 1, static_cast<int>((std::min(chain.bottom, lowest) - top) / bandRows));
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
}
inline void GsEntityPainter::FileLines(const std::vector<QLineF>& batch) {
    auto& ofBand = batches.bandLines;
    for (const QLineF& l : batch) {
        // A line's pixels lie within a pixel or two of its box.
        const double y0 = std::min(l.y1(), l.y2()) - 2, y1 = std::max(l.y1(), l.y2()) + 2;
        if (!(y1 >= top && y0 <= lowest)) continue; // also what is no number
        const int first = static_cast<int>((std::max(y0, top) - top) / bandRows);
        const int last = std::min(bands - 1, static_cast<int>((std::min(y1, lowest) - top) / bandRows));
        for (int b = first; b <= last; ++b)
            ofBand[b].push_back(l);
    }
}

void GsEntityPainter::DrawLineBand(const PictureRows& rows, int b) {
    const auto& ofBand = batches.bandLines;
    const auto& runs = batches.bandRuns;
    const auto& allChains = batches.allChains;
    const auto& chainsOfBand = batches.chainsOfBand;
    const int from = lineArea.top() + b * bandRows, to = std::min(lineArea.bottom() + 1, from + bandRows);
    QImage band = rows.Rows(0, to);
    const QRect within(lineArea.left(), from, lineArea.width(), to - from);
    if (fillInBands) FillOpaque(band, within, ToQColor(device.m_background).rgba());
    std::size_t done = 0;
    thread_local std::vector<QLineF> chainLines;
    thread_local std::vector<GridChain> onGrid;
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
                 block < static_cast<std::size_t>(chainBlocks) && block * kChainBlock < chainsTo; ++block) {
                const std::vector<std::uint32_t>& ofBlock = chainsOfBand[block * bands + b];
                for (auto at = std::lower_bound(ofBlock.begin(), ofBlock.end(), chainsFrom);
                     at != ofBlock.end() && *at < chainsTo; ++at)
                    TakeChain(*allChains[*at], chainLines, onGrid);
            }
        }
        // Those of the walk's ranges.
        if (walkedSlot != Batches::kNoSlot)
            TakeRangeChains(b, walkedSlot, chainLines, onGrid, band, within, ToQColor(rgb).rgb());
        RasterGridChains(band, within, onGrid.data(), onGrid.size(), ToQColor(rgb).rgb());
        RasterLines(band, within, chainLines.data(), chainLines.size(), ToQColor(rgb).rgb());
    }
    if (joinedWithLines) BlendJoinedBand(rows, b);
}
inline void GsEntityPainter::TakeChain(const Batches::Chain& chain, std::vector<QLineF>& chainLines,
                                       std::vector<GridChain>& onGrid) {
    if (chain.grid != Batches::kOffGrid) {
        onGrid.push_back({grid + 2 * chain.grid, chain.kept, chain.closed, chain.pairs});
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
}

void GsEntityPainter::TakeRangeChains(int b, std::uint32_t walkedSlot, std::vector<QLineF>& chainLines,
                                      std::vector<GridChain>& onGrid, QImage& band, const QRect& within,
                                      QRgb rgb) {
    // Each band puts the points of the chains it draws on the grid itself,
    // into a grid of its own, a few thousand points at a time drawn before
    // the next: they are still in the core's cache when drawn, and no band
    // waits for another's, nor shares a chain's memory with it to write.
    // Lines of one colour light the same pixels in any order.
    thread_local std::vector<std::int32_t> turned;
    constexpr std::size_t kTurnedPoints = 8192;
    if (turned.size() < 2 * kTurnedPoints) turned.resize(2 * kTurnedPoints);
    std::size_t used = 0;
    const std::size_t filing = static_cast<std::size_t>(b) * batches.walkedColours.size() + walkedSlot;
    for (std::size_t r = 0; r < batches.walkedRanges; ++r) {
        const Batches::WalkedRange& range = batches.walked[r];
        const std::vector<Batches::Chain>& chains = range.chains[walkedSlot];
        const std::vector<std::uint32_t>& filed = range.filed[filing];
        // A band's chains lie apart in the range's, and their
        // points apart from them: the chain eight places ahead
        // is asked for while one is turned, and the points of
        // the one two places ahead.
        constexpr std::size_t kAhead = 2, kChainAhead = 8;
        const EntityList::Drawn* const drawn = list.drawn.data() + range.from;
        // An arc's or a circle's chain as its entry and the walk's stride for
        // it give it.
        const auto chainAt = [&](std::uint32_t entry) -> Batches::Chain {
            if (!(entry & Batches::kDrawnChain)) return chains[entry];
            const std::uint32_t e = entry & ~Batches::kDrawnChain;
            Batches::Chain chain =
                Batches::Chain::Of(drawn[e].chain, drawn[e].run, 0, 0, range.keptStride[e]);
            chain.keptAt = range.keptAt[e];
            return chain;
        };
        for (std::size_t at = 0; at < filed.size(); ++at) {
            if (at + kChainAhead < filed.size()) {
                const std::uint32_t entry = filed[at + kChainAhead];
                const char* chain = entry & Batches::kDrawnChain
                                        ? reinterpret_cast<const char*>(&drawn[entry & ~Batches::kDrawnChain])
                                        : reinterpret_cast<const char*>(&chains[entry]);
                const std::size_t size =
                    entry & Batches::kDrawnChain ? sizeof(EntityList::Drawn) : sizeof(Batches::Chain);
                for (std::size_t offset = 0; offset < size; offset += 64)
                    __builtin_prefetch(chain + offset);
                __builtin_prefetch(chain + size - 1);
            }
            if (at + kAhead < filed.size()) {
                const Batches::Chain ahead = chainAt(filed[at + kAhead]);
                if (ahead.keptAt != Batches::kNotKept) {
                    const double* kept = range.kept.data() + ahead.keptAt;
                    for (std::uint32_t i = 0; i < 2 * ahead.kept; i += 8)
                        __builtin_prefetch(kept + i);
                    __builtin_prefetch(kept + 2 * ahead.kept - 1);
                } else {
                    for (std::uint32_t i = 0; i < ahead.kept; ++i)
                        __builtin_prefetch(ahead.points + KeptPoint(i, ahead.count, ahead.stride));
                }
            }
            Batches::Chain chain = chainAt(filed[at]);
            if (used + chain.kept > kTurnedPoints) {
                RasterGridChains(band, within, onGrid.data(), onGrid.size(), rgb);
                onGrid.clear();
                used = 0;
                if (turned.size() < 2 * std::size_t{chain.kept}) turned.resize(2 * std::size_t{chain.kept});
            }
            std::int32_t* const xy = turned.data() + 2 * used;
            chain.grid = 0;
            TurnChain(chain, xy, toGrid, Batches::kOffGrid,
                      chain.keptAt != Batches::kNotKept ? range.kept.data() + chain.keptAt : nullptr);
            if (chain.grid == Batches::kOffGrid) {
                TakeChain(chain, chainLines, onGrid);
                continue;
            }
            onGrid.push_back({xy, chain.kept, chain.closed, chain.pairs});
            used += chain.kept;
        }
    }
}

void GsEntityPainter::PaintPenBatches() {
    for (auto& [rgb, batch] : lines) {
        if (picture) continue;
        QPen pen(ToQColor(rgb), 0);
        pen.setCapStyle(device.m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(device.m_roundCaps ? Qt::RoundJoin : Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawLines(batch.data(), static_cast<int>(batch.size()));
    }
    for (auto& [key, batch] : batches.wideLines) {
        if (batch.empty()) continue;
        QPen pen(ToQColor(static_cast<std::uint32_t>(key & 0xFFFFFFFFu)), static_cast<double>(key >> 32));
        pen.setCapStyle(device.m_roundCaps ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(device.m_roundCaps ? Qt::RoundJoin : Qt::BevelJoin);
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
}

} // namespace platform::drawing
