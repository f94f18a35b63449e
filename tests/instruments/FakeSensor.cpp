#include "tests/instruments/FakeSensor.h"

#include "platform/sensor/SensorRegistry.h"

#include <algorithm>

namespace kst::test {

using namespace platform::sensor;

namespace {

// Kinds by type as a station of that maker would make them.
TargetKind KindOf(int type) {
    switch (type) {
    case 0:
    case 1:
    case 15:
        return TargetKind::Reflectorless;
    case 2:
        return TargetKind::ReflectorlessAdvanced;
    case 5:
    case 7:
    case 9:
        return TargetKind::PrismWorkingMode;
    case 4:
    case 10:
    case 16:
        return TargetKind::PrismWithId;
    case 6:
        return TargetKind::Prism360;
    case 8:
        return TargetKind::MultiTrack360;
    default:
        return TargetKind::Prism;
    }
}

} // namespace

struct FakeSensor::Parts {
    struct FakeTargets : Targets {
        FakeSensor& s;
        explicit FakeTargets(FakeSensor& sensor) : s(sensor) {}
        Target CreateTarget(int type) override {
            Target t;
            t.type = type;
            t.kind = KindOf(type);
            return t;
        }
        void SetTarget(const Target& target) override {
            s.Record("SetTarget:" + std::to_string(target.type));
            if (s.script.setTargetFails) throw SensorError(ErrorKind::NotConnected, "not connected");
            s.targetsSet.push_back(target);
        }
    } targets;
    struct FakeMeasurement : Measurement {
        FakeSensor& s;
        explicit FakeMeasurement(FakeSensor& sensor) : s(sensor) {}
        PrecisionLimits DistancePrecisionLimits() override { return s.script.precision; }
        void BeginMeasure(const MeasurementSettings& settings, Completion done) override {
            s.Record("BeginMeasure");
            s.lastMeasureSettings = settings;
            auto observations = std::make_shared<Observations>(s.script.measure);
            const std::exception_ptr error = s.script.measureError;
            s.Later([done, observations, error] {
                AsyncResult r;
                r.error = error;
                r.observations = observations;
                done(r);
            });
        }
        std::shared_ptr<const Observations> EndMeasure(const AsyncResult& result) override {
            ThrowIfFailed(result);
            return result.observations;
        }
        void BeginCancelMeasure(Completion done) override {
            s.Record("BeginCancelMeasure");
            s.Later([done] { done({}); });
        }
        void EndCancelMeasure(const AsyncResult& result) override { ThrowIfFailed(result); }
    } measurement;
    struct FakeIdle : IdleAngles {
        FakeSensor& s;
        explicit FakeIdle(FakeSensor& sensor) : s(sensor) {}
        std::optional<Angles> GetIdleAngles() override { return s.script.idle; }
    } idle;
    struct FakeTracking : Tracking {
        FakeSensor& s;
        explicit FakeTracking(FakeSensor& sensor) : s(sensor) {}
        void BeginStartTracking(Completion done) override {
            s.Record("BeginStartTracking");
            s.Later([done] { done({}); });
        }
        void EndStartTracking(const AsyncResult& result) override { ThrowIfFailed(result); }
        void BeginStopTracking(Completion done) override {
            s.Record("BeginStopTracking");
            s.Later([done] { done({}); });
        }
        void EndStopTracking(const AsyncResult& result) override { ThrowIfFailed(result); }
    } tracking;
    struct FakeServo : Servo {
        FakeSensor& s;
        explicit FakeServo(FakeSensor& sensor) : s(sensor) {}
        void TurnTo(const TurnParameter& parameter) override {
            s.Record("TurnTo:" + std::to_string(parameter.kind));
            s.lastTurn = parameter;
            if (s.script.turnError) std::rethrow_exception(s.script.turnError);
        }
        void CancelTurnTo() override {
            s.Record("CancelTurnTo");
            if (s.script.turnError) std::rethrow_exception(s.script.turnError);
        }
    } servo;
    struct FakeJoystick : Joystick {
        FakeSensor& s;
        explicit FakeJoystick(FakeSensor& sensor) : s(sensor) {}
        double MaximumSpeed() override { return s.script.joystickMaximumSpeed; }
        void StartJoystick(const TurnParameter& turn) override {
            s.Record("StartJoystick:" + std::to_string(turn.direction));
            s.lastTurn = turn;
            if (s.script.turnError) std::rethrow_exception(s.script.turnError);
        }
        void StopJoystick() override {
            s.Record("StopJoystick");
            if (s.script.stopError) std::rethrow_exception(s.script.stopError);
        }
    } joystick;
    struct FakeFace : Face {
        FakeSensor& s;
        explicit FakeFace(FakeSensor& sensor) : s(sensor) {}
        void BeginChangeFace(Completion done) override {
            s.Record("BeginChangeFace");
            const int face = s.script.faceReported;
            s.Later([done, face] {
                AsyncResult r;
                r.value = face;
                done(r);
            });
        }
        int EndChangeFace(const AsyncResult& result) override {
            ThrowIfFailed(result);
            return result.value;
        }
    } face;
    struct FakeLight : TrackLight {
        FakeSensor& s;
        explicit FakeLight(FakeSensor& sensor) : s(sensor) {}
        void SetTrackLightState(int state) override {
            s.Record("TrackLight:" + std::to_string(state));
            s.script.trackLightState = state;
        }
        int TrackLightState() override { return s.script.trackLightState; }
    } light;
    struct FakePower : Power {
        FakeSensor& s;
        explicit FakePower(FakeSensor& sensor) : s(sensor) {}
        PowerSource CurrentPowerSource() override { return s.script.powerSource; }
    } power;
    struct FakeAiming : TargetAiming {
        FakeSensor& s;
        explicit FakeAiming(FakeSensor& sensor) : s(sensor) {}
        bool SupportsParameter(int kind) override { return kind == 0; }
        FollowTime GetLostTargetFollowTime() override { return s.script.followTime; }
        void SetLostTargetFollowTime(double value) override { s.followTimeSet = value; }
    } aiming;
    struct FakeProperties : Properties {
        FakeSensor& s;
        explicit FakeProperties(FakeSensor& sensor) : s(sensor) {}
        SensorProperties Read() override { return s.script.sensorProperties; }
        std::optional<ServiceInfo> ReadServiceInfo() override { return std::nullopt; }
    } properties;
    struct FakePositioning : Positioning {
        FakeSensor& s;
        explicit FakePositioning(FakeSensor& sensor) : s(sensor) {}
        void BeginStartPositioning(Completion done) override {
            s.Record("BeginStartPositioning");
            s.Later([done] { done({}); });
        }
        void EndStartPositioning(const AsyncResult& result) override { ThrowIfFailed(result); }
        std::optional<double> AntennaHeight(int) override { return s.script.antennaHeight; }
    } positioning;
    struct FakeSatellites : Satellites {
        FakeSensor& s;
        explicit FakeSatellites(FakeSensor& sensor) : s(sensor) {}
        void BeginStartSatelliteStreaming(Completion done) override {
            s.Record("BeginStartSatelliteStreaming");
            s.Later([done] { done({}); });
        }
        void EndStartSatelliteStreaming(const AsyncResult& result) override { ThrowIfFailed(result); }
    } satellites;
    struct FakeBubble : ElectronicBubble {
        FakeSensor& s;
        explicit FakeBubble(FakeSensor& sensor) : s(sensor) {}
        void BeginStartStreamingTiltValues(Completion done) override {
            s.Record("BeginStartStreamingTiltValues");
            s.Later([done] { done({}); });
        }
        void EndStartStreamingTiltValues(const AsyncResult& result) override { ThrowIfFailed(result); }
    } bubble;
    struct FakeRtk : RtkSurvey {
        FakeSensor& s;
        explicit FakeRtk(FakeSensor& sensor) : s(sensor) {}
        bool SupportsLinkKind(int kind) override { return kind != 0 || s.script.rtkLinkKind0; }
        bool SupportsDataFormat(int) override { return true; }
        void BeginStartSurvey(const SurveySettings& settings, Completion done) override {
            s.Record("BeginStartSurvey");
            s.lastSurvey = settings;
            s.Later([done] { done({}); });
        }
        void EndStartSurvey(const AsyncResult& result) override { ThrowIfFailed(result); }
        void CancelStartSurvey() override { s.Record("CancelStartSurvey"); }
        void EndSurvey() override { s.Record("EndSurvey"); }
    } rtk;

    struct FakeCalibration : Calibration {
        FakeSensor& s;
        explicit FakeCalibration(FakeSensor& sensor) : s(sensor) {}
        void BeginRunCalibration(Completion) override { s.Record("BeginRunCalibration"); }
        void EndRunCalibration(const AsyncResult& result) override { ThrowIfFailed(result); }
        void ConfirmStep() override { s.Record("ConfirmStep"); }
    } calibration;

    struct FakeSearch : Search {
        FakeSensor& s;
        explicit FakeSearch(FakeSensor& sensor) : s(sensor) {}
        SearchLimits HorizontalLimits() override { return s.script.searchHorizontal; }
        SearchLimits VerticalLimits() override { return s.script.searchVertical; }
        void BeginSearch(const SearchWindow& window, Completion done) override {
            s.Record("BeginSearch");
            s.lastSearch = window;
            if (s.script.holdSearch) {
                std::lock_guard lock(mutex);
                held = std::move(done);
                return;
            }
            const std::exception_ptr error = s.script.searchError;
            s.Later([done, error] {
                AsyncResult r;
                r.error = error;
                done(r);
            });
        }
        void EndSearch(const AsyncResult& result) override { ThrowIfFailed(result); }
        void CancelSearch() override { s.Record("CancelSearch"); }
        std::mutex mutex;
        Completion held;
    } search;

    struct FakeReceiverFiles : ReceiverFiles {
        FakeSensor& s;
        explicit FakeReceiverFiles(FakeSensor& sensor) : s(sensor) {}
        ReceiverFileList ReadFileList() override {
            s.Record("ReadFileList");
            if (s.script.fileError) std::rethrow_exception(s.script.fileError);
            return s.script.files;
        }
        void ImportFile(const std::string& name, const std::string& folder) override {
            s.Record("ImportFile:" + name + ">" + folder);
            if (s.script.fileError) std::rethrow_exception(s.script.fileError);
        }
        void DeleteFile(const std::string& name) override {
            s.Record("DeleteFile:" + name);
            if (s.script.fileError) std::rethrow_exception(s.script.fileError);
            auto& files = s.script.files.files;
            files.erase(std::remove_if(files.begin(), files.end(),
                                       [&](const ReceiverFile& f) { return f.name == name; }),
                        files.end());
        }
    } receiverFiles;

    struct FakeRadio : RadioChannels {
        FakeSensor& s;
        explicit FakeRadio(FakeSensor& sensor) : s(sensor) {}
        std::vector<RadioChannel> ScanForChannels() override {
            s.Record("ScanForChannels");
            return s.script.channels;
        }
    } radio;

    struct FakeCompensator : TiltCompensator {
        FakeSensor& s;
        explicit FakeCompensator(FakeSensor& sensor) : s(sensor) {}
        bool IsCompensatorEnabled() override { return s.script.compensatorEnabled; }
        void SetCompensatorEnabled(bool enabled) override {
            s.Record(enabled ? "SetCompensatorEnabled:1" : "SetCompensatorEnabled:0");
            s.script.compensatorEnabled = enabled;
        }
        TiltReading ReadTilt() override {
            s.Record("ReadTilt");
            if (s.script.tiltError) std::rethrow_exception(s.script.tiltError);
            return s.script.tilt;
        }
        void StartStreamingTiltValues() override { s.Record("StartStreamingTiltValues"); }
        void StopStreamingTiltValues() override { s.Record("StopStreamingTiltValues"); }
    } compensator;

    struct FakeDataLog : DataLogSurvey {
        FakeSensor& s;
        explicit FakeDataLog(FakeSensor& sensor) : s(sensor) {}
        bool SupportsParameter(int, DataLogParameter parameter) override {
            const auto& taken = s.script.logParameters;
            return taken.empty() || std::find(taken.begin(), taken.end(), parameter) != taken.end();
        }
        std::optional<DataLogSettings> CurrentSettings() override { return s.script.currentLog; }
        void BeginStartSurvey(const DataLogSettings& settings, Completion done) override {
            s.Record("BeginStartLog");
            s.lastLog = settings;
            Complete(std::move(done));
        }
        void EndStartSurvey(const AsyncResult& result) override { ThrowIfFailed(result); }
        void BeginEndSurvey(Completion done) override {
            s.Record("BeginEndLog");
            Complete(std::move(done));
        }
        void EndEndSurvey(const AsyncResult& result) override { ThrowIfFailed(result); }
        void Complete(Completion done) {
            const std::exception_ptr error = s.script.logError;
            s.Later([done, error] {
                AsyncResult r;
                r.error = error;
                done(r);
            });
        }
    } dataLog;

    struct FakeCamera : Camera {
        FakeSensor& s;
        int number;
        FakeCamera(FakeSensor& sensor, int n) : s(sensor), number(n) {}
        bool HasVideo() override { return s.script.cameraVideo; }
        bool HasFocus() override { return s.script.cameraFocus; }
        int FocusMode() override { return s.script.focusMode; }
        void SetFocusMode(int mode) override {
            s.Record("SetFocusMode:" + std::to_string(mode));
            s.script.focusMode = mode;
        }
        FocusRange GetFocusRange() override { return s.script.focusRange; }
        int Focus() override { return s.script.focus; }
        void SetFocus(int position) override {
            s.Record("SetFocus:" + std::to_string(position));
            s.script.focus = position;
        }
        int ZoomSteps() override { return s.script.zoomSteps; }
        double GetMagnification(int step) override { return step; }
        static std::string Zoom(const std::vector<CaptureParameter>& parameters) {
            for (const CaptureParameter& p : parameters)
                if (p.kind == CaptureParameterKind::DigitalZoom) return std::to_string(static_cast<int>(p.value));
            return "-";
        }
        void StartVideo(const std::vector<CaptureParameter>& parameters) override {
            s.Record("StartVideo:" + std::to_string(number) + ":" + Zoom(parameters));
            s.lastCapture = parameters;
            if (s.script.videoError) std::rethrow_exception(s.script.videoError);
        }
        void ChangeVideo(const std::vector<CaptureParameter>& parameters) override {
            s.Record("ChangeVideo:" + Zoom(parameters));
            s.lastCapture = parameters;
        }
        void StopVideo() override { s.Record("StopVideo:" + std::to_string(number)); }
    };
    FakeSensor* owner;
    FakeSensor& s0() { return *owner; }
    FakeCamera cameras[4]{{s0(), 0}, {s0(), 1}, {s0(), 2}, {s0(), 3}};
    struct FakeVision : Vision {
        FakeSensor& s;
        explicit FakeVision(FakeSensor& sensor) : s(sensor) {}
        std::vector<int> Cameras() override { return s.script.cameras; }
        Camera* GetCamera(int number) override {
            const auto& list = s.script.cameras;
            if (number < 0 || number > 3 || std::find(list.begin(), list.end(), number) == list.end()) return nullptr;
            return &s.parts->cameras[number];
        }
    } vision;
    struct FakeScanner : Scanner {
        FakeSensor& s;
        explicit FakeScanner(FakeSensor& sensor) : s(sensor) {}
        ScanParameters CreateScanParameters() override {
            ScanParameters p;
            p.resolutionType = s.script.scanResolution;
            return p;
        }
        std::vector<int> PointFormats() override { return s.script.pointFormats; }
        SearchLimits FrameVerticalLimits(ScanFrameKind) override { return s.script.scanVertical; }
        void BeginStartScan(const ScanParameters& parameters, Completion done) override {
            s.Record("BeginStartScan:" + std::to_string(static_cast<int>(parameters.frame.kind)));
            s.lastScan = parameters;
            s.Later([done] { done({}); });
        }
        void EndStartScan(const AsyncResult& result) override { ThrowIfFailed(result); }
        void BeginStopScan(Completion done) override {
            s.Record("BeginStopScan");
            s.Later([done] { done({}); });
        }
        void EndStopScan(const AsyncResult& result) override { ThrowIfFailed(result); }
    } scanner;

    explicit Parts(FakeSensor& s)
        : targets(s), measurement(s), idle(s), tracking(s), servo(s), joystick(s), face(s), light(s), power(s), aiming(s),
          properties(s), positioning(s), satellites(s), bubble(s), rtk(s), calibration(s), search(s), receiverFiles(s), radio(s), compensator(s), dataLog(s), owner(&s), vision(s), scanner(s) {}
};

FakeSensor::FakeSensor() : parts(std::make_unique<Parts>(*this)) {
    m_thread = std::thread([this] {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_quit || !m_work.empty(); });
            if (m_work.empty()) return;
            auto work = std::move(m_work.front());
            m_work.pop_front();
            m_busy = true;
            lock.unlock();
            work();
            lock.lock();
            m_busy = false;
            m_cv.notify_all();
        }
    });
}

FakeSensor::~FakeSensor() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

std::vector<std::string> FakeSensor::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

bool FakeSensor::WaitForCall(const std::string& call, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, timeout,
                         [&] { return std::find(m_calls.begin(), m_calls.end(), call) != m_calls.end(); });
}

void FakeSensor::Record(const std::string& call) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back(call);
    m_cv.notify_all();
}

void FakeSensor::Later(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_work.push_back(std::move(work));
    m_cv.notify_all();
}

void FakeSensor::Drain() {
    std::unique_lock lock(m_mutex);
    m_cv.wait_for(lock, std::chrono::seconds(30), [this] { return m_work.empty() && !m_busy; });
}

void FakeSensor::Release() {
    Completion done;
    {
        std::lock_guard lock(m_mutex);
        done = std::move(m_heldConnect);
        m_heldConnect = nullptr;
    }
    if (done) Later([done] { done({}); });
}

void FakeSensor::RaiseState(ConnectionState state) {
    Later([this, state] {
        {
            std::lock_guard lock(m_mutex);
            m_state = state;
        }
        ConnectionStateChanged.Raise(state);
    });
}

void FakeSensor::RaisePosition(const Observations& observations) {
    auto copy = std::make_shared<const Observations>(observations);
    Later([this, copy] { parts->positioning.NewPositioningObservations.Raise(copy); });
}

void FakeSensor::RaiseSatellites(const std::vector<SatelliteInfo>& satellites) {
    Later([this, satellites] { parts->satellites.SatellitesUpdate.Raise(satellites); });
}

void FakeSensor::RaiseTarget(const Target& target) {
    Later([this, target] { parts->targets.TargetChanged.Raise(target); });
}

void FakeSensor::RaiseTracking(const Observations& observations) {
    auto copy = std::make_shared<const Observations>(observations);
    Later([this, copy] { parts->tracking.NewTrackingObservations.Raise(copy); });
}

void FakeSensor::RaiseSurveyState(int state) {
    Later([this, state] { parts->rtk.SurveyStateChanged.Raise(state); });
}

ConnectionState FakeSensor::State() {
    std::lock_guard lock(m_mutex);
    return m_state;
}

void FakeSensor::BeginConnect(const ConnectionSettings& settings, Completion done) {
    Record("BeginConnect:" + std::to_string(settings.type));
    lastSettings = settings;
    if (script.holdConnect) {
        std::lock_guard lock(m_mutex);
        m_heldConnect = std::move(done);
        return;
    }
    const std::exception_ptr error = script.connectError;
    Later([this, done, error] {
        if (!error) {
            std::lock_guard lock(m_mutex);
            m_state = ConnectionState::Connected;
        }
        AsyncResult r;
        r.error = error;
        done(r);
    });
}

void FakeSensor::EndConnect(const AsyncResult& result) {
    ThrowIfFailed(result);
}

void FakeSensor::CancelConnect() {
    Record("CancelConnect");
    Completion done;
    {
        std::lock_guard lock(m_mutex);
        done = std::move(m_heldConnect);
        m_heldConnect = nullptr;
    }
    if (done)
        Later([done] {
            AsyncResult r;
            r.error = std::make_exception_ptr(SensorError(ErrorKind::Cancelled, "cancelled"));
            done(r);
        });
}

void FakeSensor::Disconnect() {
    Record("Disconnect");
    std::lock_guard lock(m_mutex);
    m_state = ConnectionState::Disconnected;
}

Targets* FakeSensor::GetTargets() {
    return script.targets ? &parts->targets : nullptr;
}
Measurement* FakeSensor::GetMeasurement() {
    return script.measurement ? &parts->measurement : nullptr;
}
IdleAngles* FakeSensor::GetIdleAngles() {
    return script.idleAngles ? &parts->idle : nullptr;
}
Tracking* FakeSensor::GetTracking() {
    return script.tracking ? &parts->tracking : nullptr;
}
Servo* FakeSensor::GetServo() {
    return script.servo ? &parts->servo : nullptr;
}
Face* FakeSensor::GetFace() {
    return script.face ? &parts->face : nullptr;
}
TrackLight* FakeSensor::GetTrackLight() {
    return script.trackLight ? &parts->light : nullptr;
}
Power* FakeSensor::GetPower() {
    return script.power ? &parts->power : nullptr;
}
TargetAiming* FakeSensor::GetTargetAiming() {
    return script.targetAiming ? &parts->aiming : nullptr;
}
Properties* FakeSensor::GetProperties() {
    return script.properties ? &parts->properties : nullptr;
}
Positioning* FakeSensor::GetPositioning() {
    return script.positioning ? &parts->positioning : nullptr;
}
Satellites* FakeSensor::GetSatellites() {
    return script.satellites ? &parts->satellites : nullptr;
}
ElectronicBubble* FakeSensor::GetElectronicBubble() {
    return script.bubble ? &parts->bubble : nullptr;
}
Calibration* FakeSensor::GetCalibration() {
    return script.calibration ? &parts->calibration : nullptr;
}
Search* FakeSensor::GetSearch() {
    return script.search ? &parts->search : nullptr;
}
TiltCompensator* FakeSensor::GetTiltCompensator() {
    return script.compensator ? &parts->compensator : nullptr;
}
void FakeSensor::RaiseTilt(const TiltReading& tilt) {
    Later([this, tilt] { parts->compensator.TiltChanged.Raise(tilt); });
}
RadioChannels* FakeSensor::GetRadioChannels() {
    return script.radio ? &parts->radio : nullptr;
}
ReceiverFiles* FakeSensor::GetReceiverFiles() {
    return script.receiverFiles ? &parts->receiverFiles : nullptr;
}
void FakeSensor::FinishSearch(std::exception_ptr error) {
    Completion done;
    {
        std::lock_guard lock(parts->search.mutex);
        done = std::move(parts->search.held);
        parts->search.held = nullptr;
    }
    if (!done) return;
    Later([done, error] {
        AsyncResult r;
        r.error = error;
        done(r);
    });
}
Joystick* FakeSensor::GetJoystick() {
    return script.joystick ? &parts->joystick : nullptr;
}
DataLogSurvey* FakeSensor::GetDataLogSurvey() {
    return script.dataLog ? &parts->dataLog : nullptr;
}
Vision* FakeSensor::GetVision() {
    return script.vision ? &parts->vision : nullptr;
}
Scanner* FakeSensor::GetScanner() {
    return script.scanner ? &parts->scanner : nullptr;
}
void FakeSensor::RaiseVideo(int camera, const VideoFrame& frame) {
    if (camera < 0 || camera > 3) return;
    Later([this, camera, frame] { parts->cameras[camera].VideoUpdate.Raise(frame); });
}
void FakeSensor::RaiseScanData(const ScanDataBlock& block) {
    Later([this, block] { parts->scanner.ScanData.Raise(block); });
}
void FakeSensor::RaiseScanProgress(const ScanProgressReport& progress) {
    Later([this, progress] { parts->scanner.ScanProgress.Raise(progress); });
}
void FakeSensor::RaiseScanState(int state) {
    Later([this, state] { parts->scanner.ScanStateChanged.Raise(state); });
}
std::size_t FakeSensor::VideoSubscribers(int camera) const {
    return camera < 0 || camera > 3 ? 0 : parts->cameras[camera].VideoUpdate.Count();
}
std::size_t FakeSensor::ScanSubscribers() const {
    const auto& sc = parts->scanner;
    return sc.ScanData.Count() + sc.ScanProgress.Count() + sc.ScanStateChanged.Count();
}
RtkSurvey* FakeSensor::GetRtkSurvey() {
    return script.rtk ? &parts->rtk : nullptr;
}

// --- The driver ---

struct FakeSensorDriver::Shared {
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    FakeSensor* last = nullptr;
    FakeSensor::Script script;
};

namespace {

// The sensor tells the shared record when it goes, so Last() never
// answers a freed one.
class OwnedFakeSensor : public FakeSensor {
public:
    explicit OwnedFakeSensor(std::shared_ptr<void> shared, std::function<void()> gone)
        : m_shared(std::move(shared)), m_gone(std::move(gone)) {}
    ~OwnedFakeSensor() override { m_gone(); }

private:
    std::shared_ptr<void> m_shared;
    std::function<void()> m_gone;
};

} // namespace

FakeSensorDriver::FakeSensorDriver(std::string name)
    : m_name(std::move(name)), m_shared(std::make_shared<Shared>()) {
    class Driver : public platform::sensor::Driver {
    public:
        Driver(std::shared_ptr<Shared> shared, FakeSensor::Script script)
            : m_shared(std::move(shared)), m_script(std::move(script)) {}
        std::unique_ptr<Sensor> CreateSensor() override {
            Shared* shared = m_shared.get();
            auto sensor = std::make_unique<OwnedFakeSensor>(m_shared, [shared] {
                std::lock_guard lock(shared->mutex);
                shared->last = nullptr;
            });
            sensor->script = m_script;
            std::lock_guard lock(shared->mutex);
            shared->last = sensor.get();
            shared->cv.notify_all();
            return sensor;
        }

    private:
        std::shared_ptr<Shared> m_shared;
        FakeSensor::Script m_script;
    };
    std::shared_ptr<Shared> shared = m_shared;
    RegisterDriver(m_name, [this, shared] { return std::make_unique<Driver>(shared, script); });
}

FakeSensorDriver::~FakeSensorDriver() {
    RegisterDriver(m_name, nullptr);
}

FakeSensor* FakeSensorDriver::Last() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->last;
}

bool FakeSensorDriver::WaitForSensor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(m_shared->mutex);
    return m_shared->cv.wait_for(lock, timeout, [this] { return m_shared->last != nullptr; });
}

} // namespace kst::test
