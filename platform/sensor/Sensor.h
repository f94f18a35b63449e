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
//
// This header gives the sensor and its driver with every capability
// interface it hands out; a source that uses one capability includes that
// capability's own header.
#pragma once

#include "platform/sensor/AsyncResult.h"
#include "platform/sensor/Calibration.h"
#include "platform/sensor/Camera.h"
#include "platform/sensor/Connection.h"
#include "platform/sensor/DataLogSurvey.h"
#include "platform/sensor/ElectronicBubble.h"
#include "platform/sensor/Face.h"
#include "platform/sensor/IdleAngles.h"
#include "platform/sensor/InertialNavigation.h"
#include "platform/sensor/Joystick.h"
#include "platform/sensor/Measurement.h"
#include "platform/sensor/Observations.h"
#include "platform/sensor/Positioning.h"
#include "platform/sensor/Power.h"
#include "platform/sensor/PpmCorrectionParameter.h"
#include "platform/sensor/Pressure.h"
#include "platform/sensor/Properties.h"
#include "platform/sensor/RadioChannels.h"
#include "platform/sensor/ReceiverFiles.h"
#include "platform/sensor/RtkSurvey.h"
#include "platform/sensor/Satellites.h"
#include "platform/sensor/Scanner.h"
#include "platform/sensor/Search.h"
#include "platform/sensor/SensorError.h"
#include "platform/sensor/Servo.h"
#include "platform/sensor/Signal.h"
#include "platform/sensor/TargetAiming.h"
#include "platform/sensor/Targets.h"
#include "platform/sensor/Temperature.h"
#include "platform/sensor/TiltCompensator.h"
#include "platform/sensor/TrackLight.h"
#include "platform/sensor/Tracking.h"
#include "platform/sensor/Vision.h"

#include <memory>

namespace platform::sensor {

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
