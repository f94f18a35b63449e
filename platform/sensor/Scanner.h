// The scanner of a station: an angular area swept point by point.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Search.h"
#include "platform/sensor/Signal.h"

#include <cstdint>
#include <vector>

namespace platform::sensor {

enum class ScanFrameKind {
    Rectangle = 0,
    ComplementaryRectangle = 1,
    Polygon = 2,
    Complete = 3,
    Crown = 4,
    Dome = 5
};
struct ScanDirection {
    float horizontal = 0, vertical = 0; // radians
};
struct ScanFrame {
    ScanFrameKind kind = ScanFrameKind::Complete;
    // Rectangles: the two corners; polygon: its vertices.
    std::vector<ScanDirection> corners;
    // Dome: the horizon; crown: its two horizons, increasing.
    float verticalFrom = 0, verticalTo = 0;
};
struct ScanParameters {
    int resolutionType = 0; // 0 the only resolution the program sets
    int pointFormat = 0;    // 0 xyz, 1 with luminance, 2 with colour
    ScanFrame frame;
};
// Scanned points as the scanner sends them; which fields hold values is
// the block's point format: 0 x, y, z; 1 with the luminance; 2 with the
// colour.
struct ScannedPoint {
    double x = 0, y = 0, z = 0;
    std::uint8_t luminance = 0, red = 0, green = 0, blue = 0;
};
struct ScanDataBlock {
    int pointFormat = 0;
    std::vector<ScannedPoint> points;
};
struct ScanProgressReport {
    float percentage = 0; // 0..1
    std::int32_t points = 0, remainingSeconds = 0;
};
class Scanner {
public:
    virtual ~Scanner() = default;
    virtual ScanParameters CreateScanParameters() = 0;
    virtual std::vector<int> PointFormats() = 0;
    // The vertical angles a frame of that kind may take.
    virtual SearchLimits FrameVerticalLimits(ScanFrameKind kind) = 0;
    virtual void BeginStartScan(const ScanParameters& parameters, Completion done) = 0;
    virtual void EndStartScan(const AsyncResult& result) = 0;
    virtual void BeginStopScan(Completion done) = 0;
    virtual void EndStopScan(const AsyncResult& result) = 0;
    Signal<ScanDataBlock> ScanData;
    Signal<ScanProgressReport> ScanProgress;
    // 0 over, 1 and 2 scanning.
    Signal<int> ScanStateChanged;
};

} // namespace platform::sensor
