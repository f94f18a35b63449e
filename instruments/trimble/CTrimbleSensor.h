// The driver of a sensor-library link (family TRIMBLESDK): one per running
// link, made and released by the link's thread. It loads the back-end that
// the driver file names, connects the instrument, runs the orders the
// interface stores, and turns what the instrument reports (on the
// back-end's threads) into the link's observation, the document's receiver
// state and posted information messages. Completions and events never touch
// a window: they write under the link's or the document's lock and post.
#pragma once

#include "instruments/trimble/SensorReports.h"
#include "platform/sensor/Sensor.h"
#include "platform/system/Event.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CKestDoc;
class XDocLinks;
class CGPSParam;
class CRecepThreadInfo;
class CTarget;

// The getters through which the link thread and the dialogs reach the
// connected instrument; null for what it lacks.
class ITrimbleSensor {
public:
    virtual ~ITrimbleSensor() = default;
    virtual platform::sensor::Sensor* getSensorInterface() const = 0;
    virtual platform::sensor::Targets* getTargetInterface() const = 0;
    virtual platform::sensor::Measurement* getMeasurementInterface() const = 0;
    virtual platform::sensor::Tracking* getTrackingInterface() const = 0;
    virtual platform::sensor::Servo* getServoInterface() const = 0;
    virtual platform::sensor::Face* getFaceInterface() const = 0;
    virtual platform::sensor::TrackLight* getTrackLightInterface() const = 0;
    virtual platform::sensor::Pressure* getPressureInterface() const = 0;
    virtual platform::sensor::Temperature* getTemperatureInterface() const = 0;
    virtual platform::sensor::PpmCorrectionParameter* getPpmCorrectionParameterInterface() const = 0;
    virtual platform::sensor::IdleAngles* getIdleAnglesInterface() const = 0;
    virtual platform::sensor::Power* getPowerInterface() const = 0;
    virtual platform::sensor::Positioning* getPositioningInterface() const = 0;
    virtual platform::sensor::Satellites* getSatellitesInterface() const = 0;
    virtual platform::sensor::RtkSurvey* getRtkSurveyInterface() const = 0;
    virtual platform::sensor::ElectronicBubble* getElectronicBubbleInterface() const = 0;
};

// One connection attempt, shared by the link thread, the back-end's
// completion and the "Connexion" window.
class CConnectSession {
public:
    explicit CConnectSession(platform::sensor::Sensor& sensor) : m_sensor(sensor) {}
    // The window's Cancel: while connecting, cancels the attempt and keeps
    // the window until the completion; otherwise closes it. False when the
    // window should close now.
    bool Cancel();
    // The completion's side: the attempt ended.
    void Finish(std::exception_ptr error);
    bool IsConnecting() const { return m_connecting; }
    bool IsFinished() const { return m_finished.IsSet(); }
    // Waits for the end of the attempt or for stop.
    bool WaitFinished(platform::Event* stop);
    std::exception_ptr Error() const;
    // The window's title now and how it learns of changes (set by the
    // window, called from any thread).
    std::string Title() const;
    void SetTitle(const std::string& title);
    std::function<void()> onChange;
    // Set once the window should close.
    bool ShouldClose() const { return m_close; }
    void Close();

private:
    platform::sensor::Sensor& m_sensor;
    std::atomic<bool> m_connecting{true};
    std::atomic<bool> m_close{false};
    platform::Event m_finished{true, false};
    mutable std::mutex m_mutex;
    std::exception_ptr m_error;
    std::string m_title = "Connexion";
};

class CTrimbleSensor : public ITrimbleSensor {
public:
    CTrimbleSensor();
    ~CTrimbleSensor() override;

    void SetRecepThreadInfo(CRecepThreadInfo* link, CKestDoc* doc);
    CRecepThreadInfo* GetRecepInfo() const { return m_pRecepInfo; }
    CKestDoc* GetDocument() const { return m_pDoc; }

    // Creates the back-end the link's CMDassembly names; false after the
    // message when it cannot.
    bool ConnectDriver();
    // Connects when the sensor is disconnected or its link is down; false
    // when it did not connect.
    bool OnConnect();
    void EndConnection();
    // Runs one order of the link (the driver file's line number).
    void RunOrder(int code);

    // Measuring and the station's other orders.
    void MesureAngle();
    void MesureAngleDistance();
    void OnCancelMeasure();
    void OnClearStop();
    void OnChangeFace();
    void OnBeginStartTracking();
    void OnBeginStopTracking();
    void OnRappel();
    void OnHorizontal();
    void OnLumiereSuiviOn();
    void OnLumiereSuiviOff();
    void OnSuiviExtrapolation();
    void OnSetAz();
    void OnGetBatterieLevel();
    void OnGetInformation();
    // Writes a measurement into the main link's observation and posts 12
    // (13 when tracking); false when nothing was posted.
    bool UpdateViseeRecue(const platform::sensor::Observations& observations, bool tracking);

    // Targets.
    void SetTarget();
    void UpdateTarget(const platform::sensor::Target& target);

    // GNSS.
    void StartPositions();
    // Writes a position into the link's observation and the document's
    // receiver state and posts 28; false when the position was dropped.
    bool UpdateViseeRecue(const platform::sensor::Observations& observations, CRecepThreadInfo& link);
    // A position the receiver raised, for the link this sensor serves (the
    // main one or the localisation one).
    void OnMainNewPositioningObservations(
        const std::shared_ptr<const platform::sensor::Observations>& observations, CRecepThreadInfo& link);
    void OnNewTiltValue(double tiltX, double tiltY);
    void OnNewSatelliteUpdates(const std::vector<platform::sensor::SatelliteInfo>& satellites);
    void OnInitRTK();
    void OnInitRTK_NTRIP();
    // The completion of an RTK survey a window starts: it reports the
    // outcome and follows the survey's state.
    platform::sensor::Completion RtkSurveyCompletion() {
        return [this](const platform::sensor::AsyncResult& result) { OnStartRtkSurveyCompleted(result); };
    }

    // The GNSS settings an RTK survey lacks, one "\t<name>\n" each; a radio
    // base needs only those of its correction link. And the message naming
    // them.
    static std::string MissingGpsParameters(const CGPSParam& param, bool baseOnly);
    static std::string MissingGpsParametersMessage(const std::string& missing);
    // The link the measurements go to.
    CRecepThreadInfo& MainLinkInfo() const { return MainLink(); }

    // The status of a failed operation, by the kind of its error.
    static CSensorStatut StatusOf(const std::exception& error);
    // The link-state code of an SDK connection state.
    static int LinkStateCode(platform::sensor::ConnectionState state);
    // The settings of the link's port and mode; empty, after "Port invalide
    // %s" where the Part asks it, when none.
    static std::optional<platform::sensor::ConnectionSettings>
    BuildConnectionSettings(CRecepThreadInfo& link);
    // The fix code of a solution type.
    static int QualityCode(int solutionType);

    // ITrimbleSensor
    platform::sensor::Sensor* getSensorInterface() const override { return m_sensor.get(); }
    platform::sensor::Targets* getTargetInterface() const override { return _target; }
    platform::sensor::Measurement* getMeasurementInterface() const override { return _measurement; }
    platform::sensor::Tracking* getTrackingInterface() const override { return _tracking; }
    platform::sensor::Servo* getServoInterface() const override { return _servo; }
    platform::sensor::Face* getFaceInterface() const override { return _face; }
    platform::sensor::TrackLight* getTrackLightInterface() const override { return _trackLight; }
    platform::sensor::Pressure* getPressureInterface() const override { return _pressure; }
    platform::sensor::Temperature* getTemperatureInterface() const override { return _temperature; }
    platform::sensor::PpmCorrectionParameter* getPpmCorrectionParameterInterface() const override {
        return _ppmCorrectionParameter;
    }
    platform::sensor::IdleAngles* getIdleAnglesInterface() const override { return _idleAngles; }
    platform::sensor::Power* getPowerInterface() const override { return _power; }
    platform::sensor::Positioning* getPositioningInterface() const override { return _positioning; }
    platform::sensor::Satellites* getSatellitesInterface() const override { return _satellites; }
    platform::sensor::RtkSurvey* getRtkSurveyInterface() const override { return _rtk; }
    platform::sensor::ElectronicBubble* getElectronicBubbleInterface() const override { return _bubble; }

    // Calibration progress of the station that calibrates on connection: 0
    // none, 1 a step changed, 2 finished.
    static std::atomic<std::int32_t> m_bCalibrationStepChanged;
    // The stop event of the link, seen once: the waits of the link thread
    // end at once after it.
    bool StopRequested();

    std::string m_errorMsg;
    double AntennaHeight() const { return m_antennaHeight; }
    void SetAntennaHeight(double height) { m_antennaHeight = height; }

private:
    void FetchInterfaces();
    void Subscribe();
    void UnsubscribeAll();
    void RunCalibration();
    void AfterConnect();
    void PostInformation(CRecepThreadInfo& link, std::uint32_t code, std::intptr_t value);
    void PostStatus(const std::exception& error);
    void OnMesureCompleted(const platform::sensor::AsyncResult& result);
    void OnPowerSource(const platform::sensor::PowerSource& source);
    void StartPositioning(CRecepThreadInfo& link);
    void OnStartSatellitesCompleted(const platform::sensor::AsyncResult& result);
    void OnStartRtkSurveyCompleted(const platform::sensor::AsyncResult& result);
    CRecepThreadInfo& MainLink() const;
    CRecepThreadInfo& PositionLink() const;

    CRecepThreadInfo* m_pRecepInfo = nullptr;
    CKestDoc* m_pDoc = nullptr;
    XDocLinks* m_pLinks = nullptr;
    std::unique_ptr<platform::sensor::Driver> m_driver;
    std::unique_ptr<platform::sensor::Sensor> m_sensor;
    platform::sensor::Targets* _target = nullptr;
    platform::sensor::Measurement* _measurement = nullptr;
    platform::sensor::Tracking* _tracking = nullptr;
    platform::sensor::Servo* _servo = nullptr;
    platform::sensor::Face* _face = nullptr;
    platform::sensor::TrackLight* _trackLight = nullptr;
    platform::sensor::Pressure* _pressure = nullptr;
    platform::sensor::Temperature* _temperature = nullptr;
    platform::sensor::PpmCorrectionParameter* _ppmCorrectionParameter = nullptr;
    platform::sensor::IdleAngles* _idleAngles = nullptr;
    platform::sensor::Power* _power = nullptr;
    platform::sensor::TargetAiming* _targetAiming = nullptr;
    platform::sensor::Properties* _properties = nullptr;
    platform::sensor::Positioning* _positioning = nullptr;
    platform::sensor::Satellites* _satellites = nullptr;
    platform::sensor::RtkSurvey* _rtk = nullptr;
    platform::sensor::ElectronicBubble* _bubble = nullptr;
    platform::sensor::InertialNavigation* _inertial = nullptr;

    struct Subscriptions {
        platform::sensor::Token state = 0, target = 0, tracking = 0, power = 0, positions = 0, tilt = 0,
                                satellites = 0;
        platform::sensor::Token rtk[5] = {};
    } m_tokens;
    // Guards the sensor's interfaces against the thread's end while a
    // completion still runs.
    std::mutex m_mutex;
    bool m_stopSeen = false;
    // Last levels reported, as the view compares them.
    std::int32_t m_lastExternal = -1;
    std::int32_t m_radioBattery = -1;
    // The distance precision as last clamped into the instrument's limits.
    double m_precisionSetting = 0;
    // The receiver's antenna height read at connection (m).
    double m_antennaHeight = 0;
    // The sensor's last connection state, as the back-end numbers it.
    int m_rawState = 2;
};
