// The targets a station measures to, and what each kind sets.
#pragma once

#include "platform/sensor/Signal.h"

namespace platform::sensor {

enum class TargetKind {
    Reflectorless,         // laser pointer
    ReflectorlessAdvanced, // laser pointer, weak signal, search range
    Prism,                 // nothing to set
    PrismWorkingMode,      // working mode
    PrismWithId,           // working mode, target id
    Prism360,              // working mode, 360 check-id mode, target id
    MultiTrack360,         // working mode, multi-track check-id mode, target id
};

struct Target {
    int type = 0;
    TargetKind kind = TargetKind::Prism;
    int laserPointer = 0;
    int weakSignal = 0;
    double searchRangeMin = 0, searchRangeMax = 0;
    int workingMode = 0;
    int checkIdMode360 = 0;
    int multitrackCheckIdMode = 0;
    int targetId = 0;
    int state = 0;
};

class Targets {
public:
    virtual ~Targets() = default;
    // A target of that type; its kind says which settings it has.
    virtual Target CreateTarget(int type) = 0;
    virtual void SetTarget(const Target& target) = 0;
    Signal<Target> TargetChanged;
};

} // namespace platform::sensor
