// The electronic bubble of the GNSS pole: the attitude a tilt sensor last
// reported (pitch, roll, heading, tilt of the pole and its azimuth) with the
// sensor's two validity flags. The decoders of the receiver's lines write it;
// GNSS observations copy it while it is fresh, and the measure pane's bubble
// control draws it.
#pragma once

#include <cstdint>

class CBubble {
public:
    // A reading older than this is no reading at all.
    static constexpr std::uint64_t kStaleMs = 2000;

    CBubble();

    // 0 stale; 1 when the bubble correction is off or the sensor is not
    // usable; 2 tilt compensation usable; 3 calibrated and compensating.
    int GetState() const;
    int GetState(bool correctionOn, std::uint64_t now) const;
    // Hands pitch, roll and the state to the bubble window and repaints it.
    void Update();
    // Nothing usable: attitude and flags to 0, as a sensor that lost its fix.
    void Clear();
    // The window that shows the bubble from now on (0: none).
    void SetWindow(std::uintptr_t window) { m_hWndBulle = window; }
    // The instrument link ended: the attitude, the pole values and the
    // flags go back to nothing, and a shown bubble says so at once; the
    // heading and the sensor's kind stay for the next connection.
    void Reset();

    std::uint64_t m_nTick = 0;
    double m_dTangage = 0.0;  // degrees
    double m_dRoulis = 0.0;   // degrees
    double m_dCap = 0.0;      // degrees
    double m_dAvCanne = 0.0;  // radians
    double m_dGisCanne = 0.0; // radians
    std::int16_t m_bCalibree = 0;
    std::int16_t m_bCompensation = 0;
    std::int16_t m_nDernierEtat = 1;
    std::int32_t m_nType = 0;
    double m_dLatitude = 0.0, m_dLongitude = 0.0; // radians
    double m_dHauteur = 0.0;
    // The bubble control of the measure pane, 0 while none shows it.
    std::uintptr_t m_hWndBulle = 0;
};

// The bubble window lives above the document: the measure pane registers
// how its control takes pitch, roll and state (and repaints).
using BubbleWindowUpdater = void (*)(std::uintptr_t window, double pitch, double roll, int state);
void SetBubbleWindowUpdater(BubbleWindowUpdater updater);

// The bubble-correction option (".\Initialisation\localisation\correctionBulle").
bool IsBubbleCorrectionOn();
