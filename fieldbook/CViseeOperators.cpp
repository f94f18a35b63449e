// The code operators applied to an observation's target point.
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/XMath.h"

#include <cmath>

namespace {

// Below this distance two points give no usable direction, so the step that needs one is skipped.
constexpr double kTooClose = 0.0001;

} // namespace

// Works on a local copy in a fixed order, station offsets first and reference offsets second, so
// the second step starts from the point the first one moved. The observation is written once, at
// the end.
bool CVisee::ApplyOperators(double a, double lateral, double p, double x, double s, double perpendicular,
                            double dz, const CViseeStation* station, const CVisee* reference) {
    double px = m_dXpt, py = m_dYpt;
    if (station) {
        const double sx = station->GetStationX(), sy = station->GetStationY();
        const double d = std::hypot(px - sx, py - sy);
        if (d > kTooClose) {
            const double ux = (px - sx) / d, uy = (py - sy) / d;
            // Positive a lengthens the sight and positive lateral goes to its left: from a station
            // at (0,0), point (10,0) with a = 1 and lateral = 2 becomes (11,2).
            px += -uy * lateral + ux * a;
            py += ux * lateral + uy * a;
        }
    }
    if (reference) {
        const double rx = reference->m_dXpt, ry = reference->m_dYpt;
        if (std::hypot(px - rx, py - ry) > kTooClose) {
            if (x != 0.0) {
                double x1 = rx, y1 = ry;
                ComputeExcentrement(x1, y1, x, px, py, x, false);
            }
            // Measured again because the eccentricity step may have changed px and py.
            const double d = std::hypot(px - rx, py - ry);
            if (d > kTooClose) {
                const double ux = (px - rx) / d, uy = (py - ry) / d;
                px += ux * p - uy * perpendicular;
                py += uy * p + ux * perpendicular;
                if (s != 0.0) {
                    // A positive s puts the point at that distance on the far side of the
                    // reference: with the reference at (0,0), (4,0) and s = 2 give k = 0.5 and
                    // (-2,0).
                    const double k = s / std::hypot(px - rx, py - ry);
                    px = rx - (px - rx) * k;
                    py = ry - (py - ry) * k;
                }
            }
        }
    }
    const double pz = m_dZpt + dz;
    if (px == m_dXpt && py == m_dYpt && pz == m_dZpt) return false;
    SetCoord(px, py, pz);
    if (m_pDocument) m_pDocument->MarkCoordinatesComputed();
    return true;
}

bool CVisee::ReplaceZ(CVisee& previous, const CVisee& current) {
    // A height of exactly 0 counts as no height.
    if (previous.m_dZpt == 0.0 || current.m_dZpt == 0.0) return false;
    // The height given up goes into m_dHp, so m_dHp + m_dZpt keeps its sum: 100 replaced by 99.5
    // adds 0.5.
    previous.m_dHp += previous.m_dZpt - current.m_dZpt;
    previous.m_dZpt = current.m_dZpt;
    return true;
}
