// One distance entry of an intersection: the circle's radius about its
// reference, with the height difference and the distance meter's height
// measured with it; the residuals and the label serve the listing only.
#pragma once

#include <string>

class CPointIntersection {
public:
    CPointIntersection() = default;
    explicit CPointIntersection(double distance) : m_dDistance(distance) {}

    double m_dDeltaAltitude = 0; // 0: the entry carries no height
    double m_dHauteurDisto = 0;
    double m_dEcartZ = 0;
    std::string m_strLabel;
    double m_dDistance = 0;
    double m_dEcart = 0;
};
