// A scriptable total station and GNSS receiver behind the sensor interface:
// the test says what it offers and what it answers, the fake completes on a
// thread of its own, as a back-end would, and records every call.
#pragma once

#include "platform/sensor/Sensor.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kst::test {

class FakeSensor : public platform::sensor::Sensor {
public:
    // What the instrument offers and answers; set before connecting.
    struct Script {
        bool targets = true, measurement = true, idleAngles = true, tracking = true, servo = true,
             face = true, trackLight = true, power = true, targetAiming = true, properties = true;
        bool positioning = false, satellites = false, bubble = false, rtk = false;
        // A compensator calibration that never reports a step.
        bool calibration = false;
        // Connection: the error the completion reports; hold keeps the
        // completion until Release or CancelConnect.
        std::exception_ptr connectError;
        bool holdConnect = false;
        // Measurements.
        platform::sensor::Observations measure;
        std::exception_ptr measureError;
        std::optional<platform::sensor::Angles> idle;
        platform::sensor::PrecisionLimits precision{0.001, 0.01};
        std::exception_ptr turnError;
        int faceReported = 1;
        platform::sensor::PowerSource powerSource{platform::sensor::PowerSource::Battery, 80};
        platform::sensor::SensorProperties sensorProperties{"1.0", "S7", "S7 robotic", "SN123"};
        platform::sensor::FollowTime followTime{2.0, 0.5, 10.0};
        bool setTargetFails = false;
        std::optional<double> antennaHeight;
        bool rtkLinkKind0 = true;
        // A prism search whose completion waits for FinishSearch (or runs at
        // once, with searchError, unless holdSearch).
        bool search = false, holdSearch = true;
        platform::sensor::SearchLimits searchHorizontal{0, 2 * 3.141592653589793}, searchVertical{0, 0.5};
        std::exception_ptr searchError;
        // The receiver's files; fileError is thrown by every file call.
        bool receiverFiles = false;
        platform::sensor::ReceiverFileList files;
        std::exception_ptr fileError;
        // The internal radio's channels.
        bool radio = false;
        std::vector<platform::sensor::RadioChannel> channels;
        // The tilt compensator; tiltError is thrown when it is first read.
        bool compensator = false, compensatorEnabled = true;
        platform::sensor::TiltReading tilt;
        std::exception_ptr tiltError;
        // Post-processing logging: what the receiver logs now, the
        // parameters it takes (none taken when empty: all), the error its
        // completions report.
        // The joystick, its top speed (rad/s) and the error its stop throws;
        // turnError is thrown by its start too.
        bool joystick = false;
        double joystickMaximumSpeed = 1.0;
        std::exception_ptr stopError;
        int trackLightState = 1;
        bool dataLog = false;
        std::optional<platform::sensor::DataLogSettings> currentLog;
        std::vector<platform::sensor::DataLogParameter> logParameters;
        std::exception_ptr logError;
        // The cameras (numbers as the instrument gives them) and what each
        // one offers.
        bool vision = false;
        std::vector<int> cameras;
        bool cameraVideo = true, cameraFocus = false;
        int focusMode = 1;
        platform::sensor::FocusRange focusRange{0, 500};
        int focus = 250;
        int zoomSteps = 6;
        std::exception_ptr videoError;
        // The scanner: the resolution its parameters come with, the point
        // formats it lists, the vertical limits of every frame.
        bool scanner = false;
        int scanResolution = 0;
        std::vector<int> pointFormats{0, 1, 2};
        platform::sensor::SearchLimits scanVertical{0.2, 3.0};
    };

    FakeSensor();
    ~FakeSensor() override;

    Script script;
    // The calls as "Name" or "Name:detail", in order.
    std::vector<std::string> Calls() const;
    bool WaitForCall(const std::string& call, std::chrono::milliseconds timeout) const;
    platform::sensor::ConnectionSettings lastSettings;
    platform::sensor::MeasurementSettings lastMeasureSettings;
    platform::sensor::TurnParameter lastTurn;
    std::vector<platform::sensor::Target> targetsSet;
    platform::sensor::SurveySettings lastSurvey;
    platform::sensor::SearchWindow lastSearch;
    platform::sensor::DataLogSettings lastLog;
    platform::sensor::ScanParameters lastScan;
    std::vector<platform::sensor::CaptureParameter> lastCapture;
    // Completes a held search on the fake's thread.
    void FinishSearch(std::exception_ptr error = {});
    double followTimeSet = -1;
    // Releases a held connection.
    void Release();
    // Raises on the fake's thread.
    void RaiseState(platform::sensor::ConnectionState state);
    void RaisePosition(const platform::sensor::Observations& observations);
    void RaiseSatellites(const std::vector<platform::sensor::SatelliteInfo>& satellites);
    void RaiseTarget(const platform::sensor::Target& target);
    void RaiseTracking(const platform::sensor::Observations& observations);
    void RaiseSurveyState(int state);
    // Waits until every queued completion ran.
    void Drain();

    // Sensor
    platform::sensor::ConnectionState State() override;
    void BeginConnect(const platform::sensor::ConnectionSettings& settings,
                      platform::sensor::Completion done) override;
    void EndConnect(const platform::sensor::AsyncResult& result) override;
    void CancelConnect() override;
    void Disconnect() override;
    platform::sensor::Targets* GetTargets() override;
    platform::sensor::Measurement* GetMeasurement() override;
    platform::sensor::IdleAngles* GetIdleAngles() override;
    platform::sensor::Tracking* GetTracking() override;
    platform::sensor::Servo* GetServo() override;
    platform::sensor::Face* GetFace() override;
    platform::sensor::TrackLight* GetTrackLight() override;
    platform::sensor::Power* GetPower() override;
    platform::sensor::TargetAiming* GetTargetAiming() override;
    platform::sensor::Properties* GetProperties() override;
    platform::sensor::Positioning* GetPositioning() override;
    platform::sensor::Satellites* GetSatellites() override;
    platform::sensor::ElectronicBubble* GetElectronicBubble() override;
    platform::sensor::RtkSurvey* GetRtkSurvey() override;
    platform::sensor::Calibration* GetCalibration() override;
    platform::sensor::Search* GetSearch() override;
    platform::sensor::ReceiverFiles* GetReceiverFiles() override;
    platform::sensor::RadioChannels* GetRadioChannels() override;
    platform::sensor::TiltCompensator* GetTiltCompensator() override;
    platform::sensor::DataLogSurvey* GetDataLogSurvey() override;
    platform::sensor::Joystick* GetJoystick() override;
    platform::sensor::Vision* GetVision() override;
    platform::sensor::Scanner* GetScanner() override;
    // Raise on the fake's thread: a video image of a camera, scan reports.
    void RaiseVideo(int camera, const platform::sensor::VideoFrame& frame);
    void RaiseScanData(const platform::sensor::ScanDataBlock& block);
    void RaiseScanProgress(const platform::sensor::ScanProgressReport& progress);
    void RaiseScanState(int state);
    // Subscribers of a camera's video and of the scanner's reports.
    std::size_t VideoSubscribers(int camera) const;
    std::size_t ScanSubscribers() const;
    // Raises a tilt report on the fake's thread.
    void RaiseTilt(const platform::sensor::TiltReading& tilt);

    void Record(const std::string& call);
    // Runs work on the fake's thread.
    void Later(std::function<void()> work);

    struct Parts;
    std::unique_ptr<Parts> parts;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<std::string> m_calls;
    std::deque<std::function<void()>> m_work;
    bool m_busy = false;
    bool m_quit = false;
    platform::sensor::ConnectionState m_state = platform::sensor::ConnectionState::Disconnected;
    platform::sensor::Completion m_heldConnect;
    std::thread m_thread;
};

// Registers a driver of that name whose sensors the test reaches through
// Last(); unregisters on destruction.
class FakeSensorDriver {
public:
    explicit FakeSensorDriver(std::string name = "Fake.Sensor.dll");
    ~FakeSensorDriver();
    // The script every new sensor starts from.
    FakeSensor::Script script;
    // The sensor last made (owned by its link), null before.
    FakeSensor* Last() const;
    bool WaitForSensor(std::chrono::milliseconds timeout) const;

private:
    std::string m_name;
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace kst::test
