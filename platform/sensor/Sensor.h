// The sensor library the surveying instruments of one maker are driven
// through: a driver, chosen by name, makes a sensor; the sensor connects and
// hands out one interface per capability of the instrument (null when the
// instrument lacks it). Long operations begin with a completion, which runs
// on a thread of the back-end and calls the matching End to learn the
// outcome; events are Signals. Every failure is a SensorError whose kind is
// what the program tells apart.
//
// No back-end exists on this platform: back-ends register themselves by
// driver name (SensorRegistry.h), the tests register a fake one.
#pragma once

#include "platform/sensor/Signal.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

// SDK connection states, as the back-end numbers them.
enum class ConnectionState {
    Connected = 0,
    Connecting = 1,
    Disconnected = 2,
    Disconnecting = 3,
    LinkDown = 4
};

// --- Values ---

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

// The outcome a completion hands to its End call.
struct AsyncResult {
    std::exception_ptr error;
    std::shared_ptr<const Observations> observations;
    int value = 0;
};
using Completion = std::function<void(const AsyncResult&)>;

// Rethrows the outcome's error, if any.
inline void ThrowIfFailed(const AsyncResult& result) {
    if (result.error) std::rethrow_exception(result.error);
}

// --- Connection ---

enum class ParameterKind { Radio = 4, Serial = 5, Ip = 6, BluetoothSocket = 8 };

struct ConnectionParameter {
    ParameterKind kind = ParameterKind::Serial;
    int port = 0;      // serial port number, Bluetooth setting
    int channel = 0;   // radio
    int networkId = 0; // radio
    std::string host;  // IP
    int ipPort = 0;    // IP
};

struct ConnectionSettings {
    // 0 USB; 2 Bluetooth socket; 3 serial or Bluetooth; 5 radio by serial
    // port; 7 radio by Bluetooth; 13 IP network.
    int type = 0;
    std::vector<ConnectionParameter> parameters;
};

// --- Capabilities ---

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

struct PrecisionLimits {
    double minimum = 0, maximum = 0;
};
struct MeasurementSettings {
    int mode = 1;
    // The distance standard deviation (parameter kind 0), when set.
    std::optional<double> standardDeviation;
};

class Measurement {
public:
    virtual ~Measurement() = default;
    virtual PrecisionLimits DistancePrecisionLimits() = 0;
    virtual void BeginMeasure(const MeasurementSettings& settings, Completion done) = 0;
    virtual std::shared_ptr<const Observations> EndMeasure(const AsyncResult& result) = 0;
    virtual void BeginCancelMeasure(Completion done) = 0;
    virtual void EndCancelMeasure(const AsyncResult& result) = 0;
};

class IdleAngles {
public:
    virtual ~IdleAngles() = default;
    virtual std::optional<Angles> GetIdleAngles() = 0;
};

class Tracking {
public:
    virtual ~Tracking() = default;
    virtual void BeginStartTracking(Completion done) = 0;
    virtual void EndStartTracking(const AsyncResult& result) = 0;
    virtual void BeginStopTracking(Completion done) = 0;
    virtual void EndStopTracking(const AsyncResult& result) = 0;
    Signal<std::shared_ptr<const Observations>> NewTrackingObservations;
};

struct TurnParameter {
    int kind = 0; // 0 both angles, 1 a preset direction, 2 vertical angle only
    double horizontal = 0, vertical = 0;
    int direction = 0; // preset: 0 up, then clockwise by eighths to 7 up-left
    double speed = 0;  // rad/s, for a preset direction
};
class Servo {
public:
    virtual ~Servo() = default;
    virtual void TurnTo(const TurnParameter& parameter) = 0;
    virtual void CancelTurnTo() = 0;
};

// A robotic station driven by hand: it turns in a preset direction until
// told to stop.
class Joystick {
public:
    virtual ~Joystick() = default;
    virtual double MaximumSpeed() = 0; // rad/s
    virtual void StartJoystick(const TurnParameter& turn) = 0;
    virtual void StopJoystick() = 0;
};

class Face {
public:
    virtual ~Face() = default;
    virtual void BeginChangeFace(Completion done) = 0;
    // The face now in use: 1 or 2.
    virtual int EndChangeFace(const AsyncResult& result) = 0;
};

class TrackLight {
public:
    virtual ~TrackLight() = default;
    virtual void SetTrackLightState(int state) = 0;
    virtual int TrackLightState() = 0;
};

struct PowerSource {
    enum Kind { Battery, External, RadioBattery } kind = Battery;
    int level = 0;
};
class Power {
public:
    virtual ~Power() = default;
    virtual PowerSource CurrentPowerSource() = 0;
    Signal<PowerSource> CurrentPowerSourceChanged;
};

struct FollowTime {
    double value = 0, minimum = 0, maximum = 0;
};
class TargetAiming {
public:
    virtual ~TargetAiming() = default;
    virtual bool SupportsParameter(int kind) = 0;
    virtual FollowTime GetLostTargetFollowTime() = 0;
    virtual void SetLostTargetFollowTime(double value) = 0;
};

struct SensorProperties {
    std::string firmware, model, name, serialNumber;
};
struct ServiceInfo {
    std::string nextServiceDate, runTime, runTimeLeft;
    bool serviceRequired = false;
};
class Properties {
public:
    virtual ~Properties() = default;
    virtual SensorProperties Read() = 0;
    // Empty when the instrument keeps no service record.
    virtual std::optional<ServiceInfo> ReadServiceInfo() = 0;
};

class Pressure {
public:
    virtual ~Pressure() = default;
    virtual double Read() = 0; // mbar
};
class Temperature {
public:
    virtual ~Temperature() = default;
    virtual double Read() = 0; // °C
};
class PpmCorrectionParameter {
public:
    virtual ~PpmCorrectionParameter() = default;
    virtual double CarrierWaveLength() = 0;
    virtual double RefractiveIndex() = 0;
};

class Positioning {
public:
    virtual ~Positioning() = default;
    virtual void BeginStartPositioning(Completion done) = 0;
    virtual void EndStartPositioning(const AsyncResult& result) = 0;
    // The height of an antenna of the receiver; empty without antennas.
    virtual std::optional<double> AntennaHeight(int index) = 0;
    Signal<std::shared_ptr<const Observations>> NewPositioningObservations;
};

struct SatelliteInfo {
    int number = 0;
    int type = 0; // 2 GLONASS
    bool enabled = false;
    double azimuth = 0, elevation = 0; // degrees
    double snr1 = 0, snr2 = 0;
    bool used = false;
};
class Satellites {
public:
    virtual ~Satellites() = default;
    virtual void BeginStartSatelliteStreaming(Completion done) = 0;
    virtual void EndStartSatelliteStreaming(const AsyncResult& result) = 0;
    Signal<std::vector<SatelliteInfo>> SatellitesUpdate;
};

class ElectronicBubble {
public:
    virtual ~ElectronicBubble() = default;
    virtual void BeginStartStreamingTiltValues(Completion done) = 0;
    virtual void EndStartStreamingTiltValues(const AsyncResult& result) = 0;
    // Tilt about X and Y, radians.
    Signal<double, double> TiltValuesChanged;
};

class InertialNavigation {
public:
    virtual ~InertialNavigation() = default;
    virtual void SetMode(int mode) = 0;
    // 3 when the unit failed.
    virtual int State() = 0;
};

// The link of an RTK survey to its corrections and where they come from.
struct SurveyLink {
    // 0 the receiver's internet, 1 the controller's, 5 its internal radio,
    // 7 an external radio on a serial port
    int kind = 0;
    std::string accessPoint, user, password, pin;
    int channel = 0; // of the internal radio
    int port = 1, speed = 38400, dataBits = 8, stopBits = 1; // of the external radio
};
struct CorrectionSource {
    int kind = 0; // 0 NTRIP, 3 radio rover, 4 radio base
    int baseIndex = 0; // the base station a radio rover listens to, or a base's own
    // A base's name, code and where it stands (WGS84, radians and metres).
    std::string code, name;
    double latitude = 0, longitude = 0, height = 0;
    std::string address;
    int port = 0;
    std::string mountPoint, user, password;
    int dataFormat = 0;
};
struct SurveySettings {
    SurveyLink link;
    CorrectionSource source;
};
class RtkSurvey {
public:
    virtual ~RtkSurvey() = default;
    virtual bool SupportsLinkKind(int kind) = 0;
    virtual bool SupportsDataFormat(int format) = 0;
    virtual void BeginStartSurvey(const SurveySettings& settings, Completion done) = 0;
    virtual void EndStartSurvey(const AsyncResult& result) = 0;
    virtual void CancelStartSurvey() = 0;
    // Ends the survey running, if any.
    virtual void EndSurvey() = 0;
    Signal<int> SurveyStateChanged;
    Signal<int> ReferenceStationUpdated;
    Signal<int> XFillStateChanged;
    Signal<int> DatumRTCMGridResidualsUpdate;
    Signal<int> DatumRTCMParametersUpdate;
};

// A receiver logging its raw observations for post-processing.
enum class DataLogParameter { AntennaHeight, Duration, StartTime, PointName, PointCode, FastStaticDelays };
struct DataLogSettings {
    int loggingType = 0;  // 0 static, 1 scheduled static; 3 and 4 log nothing
    double interval = 1;  // s
    std::optional<double> antennaHeight; // m, to the antenna's phase centre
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

// The compensator calibration some stations run when they connect.
class Calibration {
public:
    virtual ~Calibration() = default;
    virtual void BeginRunCalibration(Completion done) = 0;
    virtual void EndRunCalibration(const AsyncResult& result) = 0;
    virtual void ConfirmStep() = 0;
    Signal<int> StepChanged;
};

// The prism search of a robotic station, within a window of relative
// angles (radians) centred on the present direction.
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

// A total station's tilt compensator and the tilt it reads.
struct TiltReading {
    double trunnion = 0, sighting = 0; // radians
    int state = 0;                     // 0 levelled
};
class TiltCompensator {
public:
    virtual ~TiltCompensator() = default;
    virtual bool IsCompensatorEnabled() = 0;
    virtual void SetCompensatorEnabled(bool enabled) = 0;
    virtual TiltReading ReadTilt() = 0;
    virtual void StartStreamingTiltValues() = 0;
    virtual void StopStreamingTiltValues() = 0;
    Signal<TiltReading> TiltChanged;
};

// The channels a receiver's internal radio hears.
struct RadioChannel {
    int id = 0;
    double frequency = 0; // MHz
    bool busy = false;
};
class RadioChannels {
public:
    virtual ~RadioChannels() = default;
    virtual std::vector<RadioChannel> ScanForChannels() = 0;
};

// The receiver's own file system.
struct ReceiverFile {
    std::string name;
    int day = 0, month = 0, year = 0;
    std::uint32_t size = 0;
};
struct ReceiverFileList {
    std::int64_t availableMemory = 0;
    std::vector<ReceiverFile> files;
};
class ReceiverFiles {
public:
    virtual ~ReceiverFiles() = default;
    virtual ReceiverFileList ReadFileList() = 0;
    // Copies the receiver's file into a folder of this computer.
    virtual void ImportFile(const std::string& name, const std::string& folder) = 0;
    virtual void DeleteFile(const std::string& name) = 0;
};

// The cameras of a station: live video, digital zoom and focus.
struct VideoIntrinsics {
    int width = 0, height = 0;                  // pixels
    int principalColumn = 0, principalRow = 0;  // pixels
    double principalDistance = 0;               // pixels
};
// One video image as the camera encodes it (PNG, JPEG...), with the
// intrinsics of the image when the camera reports them.
struct VideoFrame {
    std::vector<std::uint8_t> encoded;
    std::optional<VideoIntrinsics> intrinsics;
};
enum class CaptureParameterKind { DigitalZoom = 5, Quality = 13 };
struct CaptureParameter {
    CaptureParameterKind kind = CaptureParameterKind::Quality;
    double value = 0; // quality 0..1, or the zoom step
};
struct FocusRange {
    int minimum = 0, maximum = 0; // stepper positions
};
class Camera {
public:
    virtual ~Camera() = default;
    virtual bool HasVideo() = 0;
    virtual bool HasFocus() = 0;
    virtual int FocusMode() = 0; // 0 manual, 1 automatic
    virtual void SetFocusMode(int mode) = 0;
    virtual FocusRange GetFocusRange() = 0;
    virtual int Focus() = 0;
    virtual void SetFocus(int position) = 0;
    virtual int ZoomSteps() = 0;
    virtual double GetMagnification(int step) = 0;
    virtual void StartVideo(const std::vector<CaptureParameter>& parameters) = 0;
    // Changes the parameters of the running video.
    virtual void ChangeVideo(const std::vector<CaptureParameter>& parameters) = 0;
    virtual void StopVideo() = 0;
    Signal<VideoFrame> VideoUpdate;
};
class Vision {
public:
    virtual ~Vision() = default;
    // The instrument's camera numbers (0 the overview camera, 3 the
    // strongest telescope camera).
    virtual std::vector<int> Cameras() = 0;
    // Null for a number the instrument lacks.
    virtual Camera* GetCamera(int number) = 0;
};

// The scanner of a station: an angular area swept point by point.
enum class ScanFrameKind { Rectangle = 0, ComplementaryRectangle = 1, Polygon = 2, Complete = 3, Crown = 4, Dome = 5 };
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

class Sensor {
public:
    virtual ~Sensor() = default;
    virtual ConnectionState State() = 0;
    virtual void BeginConnect(const ConnectionSettings& settings, Completion done) = 0;
    virtual void EndConnect(const AsyncResult& result) = 0;
    virtual void CancelConnect() = 0;
    virtual void Disconnect() = 0;
    Signal<ConnectionState> ConnectionStateChanged;

    // The instrument's capabilities, owned by the sensor, valid while it lives.
    // Default: null for those it lacks, which is all but those its class gives.
    virtual Targets* GetTargets() { return nullptr; }
    virtual Measurement* GetMeasurement() { return nullptr; }
    virtual IdleAngles* GetIdleAngles() { return nullptr; }
    virtual Tracking* GetTracking() { return nullptr; }
    virtual Servo* GetServo() { return nullptr; }
    virtual Joystick* GetJoystick() { return nullptr; }
    virtual Face* GetFace() { return nullptr; }
    virtual TrackLight* GetTrackLight() { return nullptr; }
    virtual Power* GetPower() { return nullptr; }
    virtual TargetAiming* GetTargetAiming() { return nullptr; }
    virtual Properties* GetProperties() { return nullptr; }
    virtual Pressure* GetPressure() { return nullptr; }
    virtual Temperature* GetTemperature() { return nullptr; }
    virtual PpmCorrectionParameter* GetPpmCorrectionParameter() { return nullptr; }
    virtual Positioning* GetPositioning() { return nullptr; }
    virtual Satellites* GetSatellites() { return nullptr; }
    virtual ElectronicBubble* GetElectronicBubble() { return nullptr; }
    virtual InertialNavigation* GetInertialNavigation() { return nullptr; }
    virtual RtkSurvey* GetRtkSurvey() { return nullptr; }
    virtual DataLogSurvey* GetDataLogSurvey() { return nullptr; }
    virtual Calibration* GetCalibration() { return nullptr; }
    virtual Search* GetSearch() { return nullptr; }
    virtual ReceiverFiles* GetReceiverFiles() { return nullptr; }
    virtual RadioChannels* GetRadioChannels() { return nullptr; }
    virtual TiltCompensator* GetTiltCompensator() { return nullptr; }
    virtual Vision* GetVision() { return nullptr; }
    virtual Scanner* GetScanner() { return nullptr; }
    // True when the instrument has a tilt compensator to level.
    virtual bool HasTiltCompensator() { return false; }
};

class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<Sensor> CreateSensor() = 0;
};

} // namespace platform::sensor
