// The values a measurement or a position update hands out.
#pragma once

#include <optional>
#include <string>

namespace platform::sensor {

struct Angles {
    double horizontal = 0, vertical = 0; // radians
};
struct Tilt {
    double trunnion = 0, sighting = 0;
};
struct GeoCoordinate {
    double latitude = 0, longitude = 0, height = 0; // radians, metres
};
struct Dilution {
    double pdop = 0, hdop = 0, vdop = 0;
};
struct ExtendedDilution {
    double pdop = 0, hdop = 0, vdop = 0, tdop = 0;
};
struct Precision {
    double horizontal = 0, vertical = 0;
};
// Attitude of a GNSS pole, radians.
struct Attitude {
    double pitch = 0, roll = 0, yaw = 0;
};

// What one measurement or one position update holds; each part only when
// the instrument gave it.
struct Observations {
    std::optional<Angles> angles;
    std::optional<double> slopeDistance;
    std::optional<double> anglePrecision; // horizontal
    std::optional<double> distancePrecision;
    std::optional<Tilt> tilt;

    std::optional<GeoCoordinate> coordinate;
    std::optional<GeoCoordinate> groundCoordinate;
    std::optional<int> satellites;
    std::optional<Dilution> dilution;
    std::optional<ExtendedDilution> extendedDilution;
    std::optional<int> solutionType;
    std::optional<std::string> solutionName;
    std::optional<double> correctionAge; // seconds
    std::optional<Attitude> attitude;
    std::optional<Precision> precision;
    std::optional<Precision> groundPrecision;
    std::optional<int> rtkErrorStatus;
};

} // namespace platform::sensor
