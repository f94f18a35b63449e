// What the offsets of an alignment being surveyed were made of at its last
// node: the graphics each offset gave and where along the line each stood,
// and the parallels' own state. At the next node the graphics that the new
// span cannot reach are kept and only the rest is made again, so that the
// offsets follow the survey at the cost of the new span. The memory is only
// used for offsets whose every value is a plain number on an open line
// without associated offsets; anything else is built whole, as before.
#pragma once

#include "codification/SegmentCuts.h"
#include "surfaces/entities/XParallelTrack.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CCode;
class CDeport;
class XCode;
class XEntity;
class XPolyline;

class COffsetMemory {
public:
    // Off, every build starts over (the reference the kept builds are checked against).
    static bool& Enabled();

    struct Offset {
        std::string settings; // the offset's stored form
        // The line's leading vertices unchanged since the last node (0 when
        // nothing is kept).
        std::size_t lineCommon = 0;
        XParallelTrack track;
        // What it gave at the last node, in order; taken out of the object's
        // list while the offset is built again, and deleted unless kept.
        std::vector<XEntity*> given;
        // Blocks: the distance of each along the parallel.
        std::vector<double> blockAt;
        // Ticks: the walk's state before each.
        struct Tick {
            double s, s0, s1;
            std::size_t segmentEnd; // the vertex ending the segment walked
            std::size_t k;
            SegmentCuts cuts;
        };
        std::vector<Tick> ticks;
        // Slope hatching: the rungs at the vertices (the line to the parallel
        // at each, null where none met it) and each try along the line.
        struct RungTry {
            bool found[2] = {false, false};
            double distance[2] = {0, 0};
        };
        std::vector<RungTry> rungTries;
        std::vector<std::unique_ptr<XPolyline>> rungs;
        struct HatchTry {
            double s;
            bool found;
            double distance;
            XEntity* hatch; // the line made, or null
        };
        std::vector<HatchTry> hatches;
        std::unique_ptr<XPolyline> line;      // the line hatched, as last time
        std::unique_ptr<XPolyline> lineGone;  // its vertices that changed, from the last that stays
        std::size_t lineStable = 0;           // its leading vertices unchanged
        std::unique_ptr<XPolyline> endCloser; // the strip's closing line at the end, as last time
    };

    // The memory of the offset being built now, null outside a build with
    // memory or for an offset it does not follow.
    static Offset* Current(const CDeport* offset);

    // How the offsets are built at this node: whole without memory (the
    // memory forgotten), whole into a fresh memory, or with the graphics kept
    // from the last node (taken out of the object's list, to be given again).
    enum Start { kWhole, kFresh, kKept };
    Start Begin(CCode& code, XCode& object, XPolyline& line, bool finalize,
                const std::unordered_set<const XEntity*>& decorations);
    // Around the building of the code's offset of that index: what it gave
    // is the object's graphics from `from` on; what it gave before and did
    // not give again is deleted.
    void Enter(std::size_t index);
    void Leave(XCode& object, std::size_t from);
    // Once every offset is built: the object's list as it now stands.
    void End(XCode& object);
    void Forget();

    ~COffsetMemory();

private:
    const XCode* m_object = nullptr;
    const XPolyline* m_line = nullptr;
    std::vector<XEntity*> m_list; // the object's list after the last build
    std::vector<const CDeport*> m_offsets;
    std::vector<std::unique_ptr<Offset>> m_memory; // by offset index (the main line's unused)
    std::vector<char> m_entered;
    struct VertexKey {
        double x, y, z, bulge, radius, cx, cy;
        std::int32_t params[6];
        std::int32_t paramCount;
        bool operator==(const VertexKey&) const = default;
    };
    std::vector<VertexKey> m_lineKeys;
};

struct COffsetMemoryDelete {
    void operator()(COffsetMemory* memory) const;
};
