// What a sighting reads of the station it was taken from.
//
// Stations are survey computations, which stand above the field book, so an
// observation reaches its station through this interface; the station record
// implements it and the document finds it by name. The document owns both
// and outlives them; the reference is only held during one computation.
#pragma once

#include <string>

class CViseeStation {
public:
    virtual const std::string& GetStationName() const = 0;
    virtual double GetStationX() const = 0;
    virtual double GetStationY() const = 0;
    virtual double GetStationZ() const = 0;
    // Instrument height HI, m.
    virtual double GetInstrumentHeight() const = 0;
    // Orientation V0, gon.
    virtual double GetOrientation() const = 0;
    // Known (or placed by a precise GNSS position) in plan, in height.
    virtual bool IsKnownInPlan() const = 0;
    virtual bool IsKnownInHeight() const = 0;

protected:
    ~CViseeStation() = default;
};
