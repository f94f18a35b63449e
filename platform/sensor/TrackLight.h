// The guide light of a station.
#pragma once

namespace platform::sensor {

class TrackLight {
public:
    virtual ~TrackLight() = default;
    virtual void SetTrackLightState(int state) = 0;
    virtual int TrackLightState() = 0;
};

} // namespace platform::sensor
