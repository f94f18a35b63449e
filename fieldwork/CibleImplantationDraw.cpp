#include "fieldwork/CibleImplantationDraw.h"

#include "fieldwork/CibleImplantation.h"
#include "platform/drawing/Drawer.h"

#include <cmath>

void GetCibleDirection(const CibleImplantation& r, double direction[3]) {
    const double dx = r.m_ptFin[0] - r.m_ptDebut[0], dy = r.m_ptFin[1] - r.m_ptDebut[1];
    const double n = std::hypot(dx, dy);
    direction[0] = n > 0 ? dx / n : 0;
    direction[1] = n > 0 ? dy / n : 0;
    direction[2] = 0;
}

void DrawCibleImplantation(const CibleImplantation& r, platform::drawing::Drawer& drawer) {
    drawer.Polyline(
        {{r.m_ptDebut[0], r.m_ptDebut[1], r.m_ptDebut[2]}, {r.m_ptFin[0], r.m_ptFin[1], r.m_ptFin[2]}},
        false);
}
