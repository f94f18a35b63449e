// The failures of the sensor library: every one is a SensorError whose
// kind is what the program tells apart.
#pragma once

#include <stdexcept>
#include <string>

namespace platform::sensor {

enum class ErrorKind {
    NullArgument,
    Argument,
    NotConnected,
    Busy,
    NotSupported,
    TimeOut,
    NoTargetConfigured,
    NoTarget,
    WrongTargetId,
    InvalidMeasurement,
    Cancelled,
    Driver,
    Sensor,
    AlreadyConnected,
    Authorization,
    Connection,
    // The caster of an RTK survey: address or port, account, mount point.
    NtripSetup,
    NtripAuthorization,
    NtripMountPoint,
    Other,
};

// Why a measurement was refused.
struct InvalidReasons {
    bool standardDeviation = false;
    bool tilt = false;
    bool distanceLimits = false;
};

class SensorError : public std::runtime_error {
public:
    SensorError(ErrorKind kind, const std::string& message, InvalidReasons reasons = {})
        : std::runtime_error(message), m_kind(kind), m_reasons(reasons) {}
    ErrorKind Kind() const { return m_kind; }
    const InvalidReasons& Reasons() const { return m_reasons; }

private:
    ErrorKind m_kind;
    InvalidReasons m_reasons;
};

} // namespace platform::sensor
