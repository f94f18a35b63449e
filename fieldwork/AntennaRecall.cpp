/*
 * Gathers pairs of antenna and measured positions, newest first, into a plane similarity and
 * running sums, from which the height offset and its spread are derived without keeping the
 * points.
 */
#include "fieldwork/AntennaRecall.h"

#include "fieldbook/CVisee.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kMinSpacing = 3.0;
constexpr int kMaxPoints = 40;
} // namespace

double XAntennaRecallFit::Height(double antennaPlaneZ) const {
    if (count == 0) return antennaPlaneZ;
    // The mean offset is added to the antenna height: sums of 200 measured and 204 antenna over 2
    // points give -2, so 103 becomes 101.
    return (sumPointZ - sumAntennaZ) / count + antennaPlaneZ;
}

double XAntennaRecallFit::SigmaD() const {
    if (count == 0) return 0.0;
    const double mean = sumD / count;
    // Rounding can leave a tiny negative variance for equal offsets.
    return std::sqrt(std::max(0.0, sumD2 / count - mean * mean));
}

XAntennaRecallFit FitAntennaRecall(const std::vector<const CVisee*>& sightings, const XGeoToPlane& toPlane) {
    XAntennaRecallFit fit;
    const CVisee* previous = nullptr;
    // The count is tested before each sighting, so a 41st point can still be taken.
    for (auto it = sightings.rbegin(); it != sightings.rend() && fit.count <= kMaxPoints; ++it) {
        const CVisee* o = *it;
        if (!o || !o->IsLocalisee()) continue;
        if (previous && std::hypot(o->m_dXpt - previous->m_dXpt, o->m_dYpt - previous->m_dYpt) < kMinSpacing)
            continue;
        previous = o;
        double x = 0, y = 0, z = 0;
        if (!toPlane || !toPlane(o->m_dLongitude, o->m_dLatitude, o->m_dHauteur, x, y, z)) continue;
        fit.helmert.AddPoint(x, y, o->m_dXpt, o->m_dYpt, false);
        ++fit.count;
        fit.sumAntennaZ += z;
        fit.sumPointZ += o->m_dZpt;
        const double d = o->m_dZpt - z;
        fit.sumD += d;
        fit.sumD2 += d * d;
    }
    if (fit.count >= 2 && fit.helmert.Compute(false)) fit.maxResidual = fit.helmert.m_dEcartMax;
    return fit;
}

// The small-angle ratio in radians is turned into grads: 0.01 m at 100 m gives about 0.0064. A
// negative or NaN distance also gives 0.
double RecallAngularDeviation(double sigma, double distance) {
    if (!(distance > 0.0)) return 0.0;
    return sigma / distance * 200.0 / std::numbers::pi;
}
