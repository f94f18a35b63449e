// What the polyline tests measured by python3-shapely share: random simple
// polygons and the text form of a ring (" n x y ..."); HasShapely tells
// whether the peer is there.
#pragma once

#include "surfaces/entities/XPolyline.h"
#include "tests/common/PeerCommand.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

namespace kst::test {

inline void WriteRing(std::ostream& out, const XPolyline& p) {
    out << " " << p.GetVertexList().size();
    for (const auto& v : p.GetVertexList())
        out << " " << v->m_x << " " << v->m_y;
}

// Star-shaped about the centre, of 3 to 2 + maxExtra vertices: convex with a
// radius of 10, else of radii 4 to 4 + spread. Simple, since no gap between
// successive angles reaches a half turn.
inline std::unique_ptr<XPolyline> RandomStarPolygon(std::mt19937& random, double cx, double cy, bool convex,
                                                    int maxExtra, double spread) {
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = 3 + static_cast<int>(unit(random) * maxExtra);
    std::vector<double> angles;
    for (double gap = 2 * M_PI; gap >= 0.9 * M_PI;) {
        angles.clear();
        for (int i = 0; i < n; ++i)
            angles.push_back(unit(random) * 2 * M_PI);
        std::sort(angles.begin(), angles.end());
        gap = angles.front() + 2 * M_PI - angles.back();
        for (int i = 1; i < n; ++i)
            gap = std::max(gap, angles[i] - angles[i - 1]);
    }
    auto p = std::make_unique<XPolyline>();
    for (double a : angles) {
        const double r = convex ? 10 : 4 + unit(random) * spread;
        p->AddVertex(std::make_unique<XVertex>(cx + r * std::cos(a), cy + r * std::sin(a), 0));
    }
    p->SetClosed(true);
    p->UpdateExtents();
    return p;
}

} // namespace kst::test
