// A receiver logging its raw observations for post-processing.
#pragma once

#include "platform/sensor/AsyncResult.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::sensor {

enum class DataLogParameter { AntennaHeight, Duration, StartTime, PointName, PointCode, FastStaticDelays };
struct DataLogSettings {
    int loggingType = 0;                   // 0 static, 1 scheduled static; 3 and 4 log nothing
    double interval = 1;                   // s
    std::optional<double> antennaHeight;   // m, to the antenna's phase centre
    std::optional<std::uint32_t> duration; // s
    std::optional<std::int64_t> startTime; // UTC, seconds since 1970
    std::optional<std::string> pointName, pointCode;
    // With 4, 5, and 6 or more satellites, s.
    std::optional<std::array<std::uint32_t, 3>> fastStaticDelays;
};
class DataLogSurvey {
public:
    virtual ~DataLogSurvey() = default;
    virtual bool SupportsParameter(int loggingType, DataLogParameter parameter) = 0;
    // What the receiver logs now, if it logs.
    virtual std::optional<DataLogSettings> CurrentSettings() = 0;
    virtual void BeginStartSurvey(const DataLogSettings& settings, Completion done) = 0;
    virtual void EndStartSurvey(const AsyncResult& result) = 0;
    virtual void BeginEndSurvey(Completion done) = 0;
    virtual void EndEndSurvey(const AsyncResult& result) = 0;
};

} // namespace platform::sensor
