// The main frame's sink of its compass's readings.
#pragma once

#include "frame/XTabletCompass.h"

class CMainFrame;

class CMySensorEvents : public XCompassReadings {
public:
    explicit CMySensorEvents(CMainFrame& frame) : m_frame(frame) {}
    // A new reading: handed to the frame on the interface thread, since a
    // backend may deliver on a thread of its own.
    void Azimuth(double degrees) override;

private:
    CMainFrame& m_frame;
};
