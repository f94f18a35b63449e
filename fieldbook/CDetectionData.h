// The values of a detected point (cable locator, sounder, gas detector), as the
// detector decoders fill them. Several values are decoder-specific and only
// stored and copied here.
#pragma once

#include <cstdint>
#include <string>

class CDetectionData {
public:
    std::string m_strDetecteur; // DETECTEUR, e.g. "MRT"
    std::int32_t m_nMode = 0;   // MODE, as the detector defines it
    std::int32_t m_nDetInt1 = 0;
    double m_dCompassAngle = 0.0;
    std::int32_t m_nDetInt2 = 0;
    double m_dFrequence = 0.0;
    double m_dProfondeur = 0.0; // depth
    double m_dSignal = 0.0;
    double m_dIntensite = 0.0; // current
    double m_dPhase = 0.0;
    double m_dSignalStrength = 0.0;
    double m_dGain = 0.0;
    double m_dDetVal1 = 0.0;
    double m_dCapDetec = 0.0; // compass heading
    double m_dDetVal2 = 0.0;
    double m_dDetVal3 = 0.0;
    double m_dDetVal4 = 0.0;
    double m_dDetVal5 = 0.0;
    double m_dDetVal6 = 0.0;
    double m_dDetVal7 = 0.0;
    double m_dDetVal8 = 0.0;
    double m_dDetVal9 = 0.0;
    double m_dMarkerGain = 0.0;
    double m_dMarkerType = 0.0;
    double m_dMarkerProfondeur = 0.0;
    double m_dMarkerSignal = 0.0;

    bool operator==(const CDetectionData&) const = default;
};

// Bits of the detection-bits word that follows the record: which values are valid.
enum : std::int32_t {
    ISCOMPASSANGLE = 1 << 1,
    ISFREQUENCE = 1 << 3,
    ISPROFONDEUR = 1 << 4,
    ISSIGNAL = 1 << 5,
    ISINTENSITE = 1 << 6,
    ISPHASE = 1 << 7,
    ISSIGNALSTRENGTH = 1 << 8,
    ISGAIN = 1 << 9,
};
