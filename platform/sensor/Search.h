// The prism search of a robotic station, within a window of relative
// angles (radians) centred on the present direction.
#pragma once

#include "platform/sensor/AsyncResult.h"

namespace platform::sensor {

struct SearchLimits {
    double minimum = 0, maximum = 0;
};
struct SearchWindow {
    double horizontal = 0, vertical = 0;
};
class Search {
public:
    virtual ~Search() = default;
    virtual SearchLimits HorizontalLimits() = 0;
    virtual SearchLimits VerticalLimits() = 0;
    virtual void BeginSearch(const SearchWindow& window, Completion done) = 0;
    virtual void EndSearch(const AsyncResult& result) = 0;
    // Asks a running search to stop; its completion still comes.
    virtual void CancelSearch() = 0;
};

} // namespace platform::sensor
