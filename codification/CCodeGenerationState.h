// The working state the alignment generator keeps in an open code between
// two nodes: the polyline being drawn, the last vertices still pending with
// their offsets and tangents, and the link kinds of their nodes.
#pragma once

#include <cstdint>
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
    // Offsets across the line still to be applied, by vertex.
    struct Offset {
        XVertex* vertex;
        double value;
    };
    std::vector<Offset> offsets;
    double OffsetOf(const XVertex* v) const {
        for (const Offset& o : offsets)
            if (o.vertex == v) return o.value;
        return 0.0;
    }
    void SetOffset(XVertex* v, double value) {
        for (Offset& o : offsets)
            if (o.vertex == v) {
                o.value = value;
                return;
            }
        offsets.push_back({v, value});
    }
    void Forget(const XVertex* v) {
        for (auto& slot : vertices)
            if (slot == v) slot = nullptr;
        std::erase_if(offsets, [v](const Offset& o) { return o.vertex == v; });
    }
};
