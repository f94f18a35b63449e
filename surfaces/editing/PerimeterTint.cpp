/*
 * Turns an outline into a shading band by offsetting it, either as one wide polyline or as
 * quadrilaterals between the outline and its parallel. Nothing is kept between calls, and the
 * outline's own vertices are only read here.
 */
#include "surfaces/editing/PerimeterTint.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <iterator>

double TintBandWidth(double scaleDenominator, double widthMm) {
    // At 1:500, a 2 mm band gives 500 * 2 / 1000 = 1 drawing unit.
    return scaleDenominator * widthMm / 1000.0;
}

bool IsTintColourValid(int colour) {
    return colour >= -1 && colour <= 255;
}

std::unique_ptr<XPolyline> BuildTintPolyline(XPolyline& outline, double width) {
    // Half the width centres the wide line so that one of its edges runs along the outline.
    std::unique_ptr<XPolyline> band = outline.OffsetPolyline(width / 2.0);
    if (band) band->SetWidth(width);
    return band;
}

bool BuildTintSolids(XPolyline& outline, double width, double altitude, std::vector<XTintSolid>& solids) {
    solids.clear();
    std::unique_ptr<XPolyline> parallel = outline.OffsetPolyline(width);
    if (!parallel) return false;
    const auto& inner = outline.GetVertexList();
    const auto& outer = parallel->GetVertexList();
    if (inner.size() < 2) return true;
    // Walk both lists together; the closing side pairs the last vertices
    // with the first ones again.
    auto a = inner.begin(), a2 = outer.begin();
    const bool closed = outline.IsClosed();
    while (a != inner.end() && a2 != outer.end()) {
        auto b = std::next(a), b2 = std::next(a2);
        if (b == inner.end() || b2 == outer.end()) {
            // The closing side needs both lists to end together; if one parallel vertex is
            // missing, the walk stops without it.
            if (!closed || b != inner.end() || b2 != outer.end()) break;
            b = inner.begin();
            b2 = outer.begin();
        }
        XTintSolid solid;
        solid.corners = {{{(*a)->m_x, (*a)->m_y, altitude},
                          {(*b)->m_x, (*b)->m_y, altitude},
                          {(*a2)->m_x, (*a2)->m_y, altitude},
                          {(*b2)->m_x, (*b2)->m_y, altitude}}};
        solids.push_back(solid);
        ++a;
        ++a2;
    }
    return true;
}
