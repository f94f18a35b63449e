// The working state the alignment generator keeps in an open code between
// two nodes: the polyline being drawn, the last vertices still pending with
// their offsets and tangents, and the link kinds of their nodes.
#pragma once

#include "codification/COffsetMemory.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class XPolyline;
class XVertex;

struct CCodeGenerationState {
    // The axis polyline of the alignment, owned by the object's graphics.
    XPolyline* polyline = nullptr;
    // Shift register: [0] current, [1] pending, [2] before-pending, [3] the one before.
    XVertex* vertices[4] = {nullptr, nullptr, nullptr, nullptr};
    double tangents[4] = {-1.0, -1.0, -1.0, -1.0};
    std::int32_t links[4] = {-1, -1, -1, -1};
    // The bearing at the current vertex, -1 when none is known.
    double bearing = -1.0;
    // The vertex a perpendicular construction made before the current one.
    XVertex* extra = nullptr;
    // The box of the axis's first segments, which no later node moves, and
    // how many vertices it holds: the axis's box is made again from the
    // last segments only.
    const XPolyline* settledAxis = nullptr;
    std::size_t settledCount = 0;
    double settledBox[6] = {0, 0, 0, 0, 0, 0}; // x min, y min, x max, y max, z min, z max
    // The offsets' graphics and state at the last node.
    std::unique_ptr<COffsetMemory, COffsetMemoryDelete> offsetMemory;
    // The first node's L or R set the perpendicular traverse.
    bool perpendicularTraverse = false;
    // By vertex: the offset across the line still to be applied, and the
    // surveyed place the line's bearing is taken from (an offset already
    // applied must not turn the next segment).
    struct Offset {
        XVertex* vertex;
        double value;
        double x, y;
    };
    // By vertex, one entry each: a line of n vertices looks them up in time
    // linear in n.
    std::unordered_map<const XVertex*, Offset> offsets;
    const Offset* Find(const XVertex* v) const {
        const auto found = offsets.find(v);
        return found == offsets.end() ? nullptr : &found->second;
    }
    Offset* Find(const XVertex* v) {
        const auto found = offsets.find(v);
        return found == offsets.end() ? nullptr : &found->second;
    }
    double OffsetOf(const XVertex* v) const {
        const Offset* o = Find(v);
        return o ? o->value : 0.0;
    }
    void SetOffset(XVertex* v, double value) {
        if (Offset* o = Find(v))
            o->value = value;
        else
            offsets.emplace(v, Offset{v, value, 0.0, 0.0});
    }
    void SetSurveyed(XVertex* v, double x, double y) {
        Offset& o = offsets.try_emplace(v, Offset{v, 0.0, 0.0, 0.0}).first->second;
        o.x = x, o.y = y;
    }
    void Forget(const XVertex* v) {
        for (auto& slot : vertices)
            if (slot == v) slot = nullptr;
        if (extra == v) extra = nullptr;
        offsets.erase(v);
    }
};

// A symbol placed at a vertex not yet settled waits there: once the vertex
// is committed, the symbol's first node takes the vertex's node as its
// reference and the symbol is rebuilt. The symbol is named by its first
// node's link identity.
void WaitOnVertex(const XVertex* vertex, std::uint64_t symbolFirstNode);

// The links that complete a symbol: the node that bears one closes the code.
bool CompletesSymbol(int link);
