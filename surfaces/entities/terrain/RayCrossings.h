// The nearest crossing of a ray with a set of polylines, asked many times of
// the same polylines (the rungs and the hatches of an offset strip): the
// segments are filed once in a grid and each ray looks only at the cells
// around its origin, widening until the nearest crossing is certain. The
// answers are those of XPolyline::IntersectRayNearest over every polyline.
#pragma once

#include <cstdint>
#include <vector>

class XPolyline;
class XVertex;

class RayCrossings {
public:
    explicit RayCrossings(std::vector<XPolyline*> polylines);

    // The nearest crossing, more than 0.0001 along the bearing from (x, y),
    // of the line through it with the polylines, measured from (x, y); the
    // first polyline wins a tie. False when none.
    bool Nearest(double x, double y, double bearing, double hit[3], const XPolyline** on = nullptr);

private:
    struct Segment {
        const XVertex* a;
        const XVertex* b;
        std::uint32_t polyline;
    };
    struct Best {
        bool found = false;
        double d = 0, x = 0, y = 0;
    };
    void Build();
    bool Everywhere(double x, double y, double bearing, double hit[3], const XPolyline** on);

    std::vector<XPolyline*> m_polylines;
    bool m_built = false;
    std::vector<Segment> m_segments;
    std::vector<std::uint32_t> m_always;     // arcs and long segments, looked at by every ray
    std::vector<std::uint32_t> m_cellStart;  // m_cellSegments[m_cellStart[c] .. m_cellStart[c + 1]]
    std::vector<std::uint32_t> m_cellSegments;
    std::vector<std::uint32_t> m_seen;
    std::vector<std::uint32_t> m_candidates;  // kept from ray to ray
    std::vector<Best> m_best;
    std::uint32_t m_stamp = 0;
    double m_box[4] = {0, 0, 0, 0};
    double m_cell = 1;
    int m_columns = 0, m_rows = 0;
};
