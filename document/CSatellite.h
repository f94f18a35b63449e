// One satellite in view of the GNSS receiver, as its GSV messages (or the
// sensor driver) describe it; the document keeps them in m_arSatellites for
// the satellites view.
#pragma once

#include <cstdint>

class CSatellite {
public:
    std::int32_t m_nPRN = 0;
    // 0 GPS, 1 GLONASS, 2 Beidou, 3 Galileo.
    std::int32_t m_nSysteme = 0;
    std::int32_t m_bActif = 0;
    std::int32_t m_nAzimut = 0;    // whole degrees
    std::int32_t m_nElevation = 0; // whole degrees
    std::int32_t m_nSNR = 0;
    std::int32_t m_nSNR1 = 0;
    std::int32_t m_nSNR2 = 0;
    std::int32_t m_bUtilise = 0;
};
