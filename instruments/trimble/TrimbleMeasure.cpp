// The total station's orders: angles, distances, tracking, faces, turns,
// lights, follow time, horizontal angle, power and information.
#include "document/XDocCodification.h"
#include "document/XDocFacets.h"
#include "instruments/trimble/CTrimbleSensor.h"

#include "geodesy/XMath.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/InterfaceCall.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/XTrimbleDialogs.h"
#include "platform/system/Waits.h"
#include "platform/system/WindowPost.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using namespace platform::sensor;

namespace {

// Half a turn is pi radians or 200 grads, so pi / 2 becomes 100.
constexpr double kToGrads = 200.0 / std::numbers::pi;

} // namespace

// Maps an exception to the numeric code and text carried by a status message. Anything that is not
// a SensorError gets 13, the same code as a kind the switch does not list.
CSensorStatut CTrimbleSensor::StatusOf(const std::exception& error) {
    CSensorStatut status;
    status.message = error.what();
    const auto* failure = dynamic_cast<const SensorError*>(&error);
    if (!failure) {
        status.code = 13;
        return status;
    }
    switch (failure->Kind()) {
    case ErrorKind::NullArgument:
        status.code = 0;
        break;
    case ErrorKind::Argument:
        status.code = 1;
        break;
    case ErrorKind::NotConnected:
        status.code = 2;
        break;
    case ErrorKind::Busy:
        status.code = 3;
        break;
    case ErrorKind::NotSupported:
        status.code = 4;
        break;
    case ErrorKind::TimeOut:
        status.code = 5;
        break;
    case ErrorKind::NoTargetConfigured:
        status.code = 6;
        break;
    case ErrorKind::NoTarget:
        status.code = 7;
        break;
    case ErrorKind::WrongTargetId:
        status.code = 8;
        break;
    case ErrorKind::InvalidMeasurement: {
        status.code = 9;
        // The reasons are independent, so several can be appended to the same message.
        const InvalidReasons& reasons = failure->Reasons();
        if (reasons.standardDeviation) status.message += " : écart type non atteint";
        if (reasons.tilt) status.message += " : inclinaison hors limites";
        if (reasons.distanceLimits) status.message += " : distance des cibles hors des limites définies";
        break;
    }
    case ErrorKind::Cancelled:
        status.code = 10;
        break;
    case ErrorKind::Driver:
        status.code = 11;
        break;
    case ErrorKind::Sensor:
        status.code = 12;
        break;
    default:
        status.code = 13;
        break;
    }
    return status;
}

void CTrimbleSensor::PostStatus(const std::exception& error) {
    // The record travels as an integer inside the message. Once Post succeeds it belongs to the
    // receiving side and must not be touched here; if Post refuses it, it is deleted at once.
    auto* status = new CSensorStatut(StatusOf(error));
    if (!MainLink().Post(CRecepThreadInfo::kMsgInformation, 14, reinterpret_cast<std::intptr_t>(status)))
        delete status;
}

// Files the angles the instrument holds at rest, without starting a measurement. It returns
// without posting when there are none.
void CTrimbleSensor::MesureAngle() {
    if (!_idleAngles) return;
    const std::optional<Angles> angles = _idleAngles->GetIdleAngles();
    if (!angles) return;
    CRecepThreadInfo& main = MainLink();
    {
        // The lock covers only the filling of LastVisee; it is released before the message is
        // posted, so the receiver can take it straight away.
        std::lock_guard lock(main.ViseeLock);
        CVisee& visee = main.LastVisee;
        visee.InitMesures();
        // The offset is in radians, like the raw angle, and has to be added before the conversion:
        // pi / 2 with an offset of pi / 4 gives 150 grads. Cadrer comes last because it works on
        // the finished sum.
        visee.m_dAz = (angles->horizontal + m_pRecepInfo->CMDAzOffset) * kToGrads;
        XMath::Cadrer(visee.m_dAz);
        visee.m_dDz = angles->vertical * kToGrads;
        visee.Set(3, true);
        visee.Set(9, true);
        visee.m_dDsp = 0;
    }
    main.LastReplyTicks = platform::TickCount();
    main.Post(CRecepThreadInfo::kMsgInformation, 12, 1);
}

// Starts an asynchronous measurement and returns; OnMesureCompleted collects the result. Only
// failures to prepare or start it are reported here, later ones arrive through PostStatus.
void CTrimbleSensor::MesureAngleDistance() {
    if (!_measurement) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    try {
        XInstrumentOptions options;
        ReadKeyTRIMBLE(options);
        MeasurementSettings settings;
        settings.mode = 1;
        // A deviation of practically zero counts as not set, and the settings then keep their own
        // default. Otherwise it is clamped to the instrument's limits before it is handed over.
        if (options.m_dEcartTypeTrimble > 0.00001) {
            const PrecisionLimits limits = _measurement->DistancePrecisionLimits();
            m_precisionSetting = std::clamp(options.m_dEcartTypeTrimble, limits.minimum, limits.maximum);
            settings.standardDeviation = m_precisionSetting;
        }
        // Set before BeginMeasure because the completion resets it to 0; set afterwards, it could
        // overwrite that reset and leave a finished measurement looking pending. OnClearStop
        // recognises the measurement by this 53.
        link.CurrentAction = 53;
        PostInformation(link, 11, 0);
        _measurement->BeginMeasure(settings,
                                   [this](const AsyncResult& result) { OnMesureCompleted(result); });
    } catch (const std::exception&) {
        LinkMessage(kMbOk | kMbIconInformation,
                    "Impossible de positionner le paramètre de précision de la mesure");
    }
}

void CTrimbleSensor::OnMesureCompleted(const AsyncResult& result) {
    // Cleared before EndMeasure, which may throw, so a failed measurement does not stay pending
    // either.
    m_pRecepInfo->CurrentAction = 0;
    try {
        const std::shared_ptr<const Observations> observations = _measurement->EndMeasure(result);
        if (observations) UpdateViseeRecue(*observations, false);
    } catch (const std::exception& error) {
        PostStatus(error);
    }
}

// Replaces the last sighting with one set of observations and tells the view. True means it was
// filed; false means it was skipped or dropped and nothing was posted. Each part is optional, and
// InitMesures runs first so that values of the previous sighting do not mix with the new ones.
bool CTrimbleSensor::UpdateViseeRecue(const Observations& observations, bool tracking) {
    CRecepThreadInfo& main = MainLink();
    // The site is being written: what arrives meanwhile is not filed.
    if (main.m_nMeasureBusy) return false;
    try {
        std::lock_guard lock(main.ViseeLock);
        CVisee& visee = main.LastVisee;
        visee.InitMesures();
        if (observations.angles) {
            visee.m_dAz = (observations.angles->horizontal + main.CMDAzOffset) * kToGrads;
            XMath::Cadrer(visee.m_dAz);
            visee.m_dDz = observations.angles->vertical * kToGrads;
            visee.Set(3, true);
            visee.Set(9, true);
        }
        if (observations.slopeDistance) {
            const CTarget* target = main.GetCurTarget();
            const double constant = target ? target->constante : 0.0;
            // The prism constant is added before the ppm correction, which therefore applies to
            // the sum: 100.000 with a constant of -0.035 is corrected from 99.965. Without a
            // current target the constant counts as 0.
            visee.m_dDsp = *observations.slopeDistance + constant;
            if (target) visee.m_dCstePrisme = constant;
            main.UpdateWithSensorPpm(visee.m_dDsp);
            visee.Set((visee.m_nFlags & CVisee::kAnglesOnly) ? 5 : 4, true);
        } else {
            visee.m_dDsp = 0;
        }
        if (observations.anglePrecision)
            visee.m_strAttrib[2] =
                platform::text::Format("Précision en angle %.4lf", *observations.anglePrecision);
        if (observations.distancePrecision)
            visee.m_strAttrib[5] =
                platform::text::Format("Précision en distance %.4lf", *observations.distancePrecision);
        if (observations.tilt)
            visee.m_strAttrib[4] =
                platform::text::Format("Tilt Trunnion %.4lf Sighting %.4lf", observations.tilt->trunnion,
                                       observations.tilt->sighting);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: a measurement of the sensor was dropped: %s\n", error.what());
        return false;
    }
    main.LastReplyTicks = platform::TickCount();
    // Code 13 marks a sighting that came from tracking, 12 one that was asked for; MesureAngle
    // posts 12 as well.
    main.Post(CRecepThreadInfo::kMsgInformation, tracking ? 13 : 12, 1);
    return true;
}

void CTrimbleSensor::OnClearStop() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // The pending action decides what stopping means. A measurement is cancelled and keeps its
    // code until the cancellation completes, and a connection attempt is cancelled directly. For
    // other codes, such as 55 or 58, only the code is cleared and the operation itself is not
    // interrupted.
    const std::uint16_t pending = link.CurrentAction;
    if (pending == 53 || pending == 54) {
        OnCancelMeasure();
    } else if (pending == 152) {
        if (m_sensor) {
            try {
                m_sensor->CancelConnect();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestrane: the connection was not cancelled: %s\n", error.what());
            }
        }
        link.CurrentAction = 0;
    } else {
        link.CurrentAction = 0;
    }
}

void CTrimbleSensor::OnCancelMeasure() {
    if (!_measurement) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    PostInformation(link, 15, 0);
    // The completion frees the action before EndCancelMeasure can throw. Information 15 is posted
    // again in both cases, after the status when the cancellation failed.
    _measurement->BeginCancelMeasure([this](const AsyncResult& result) {
        CRecepThreadInfo& link = *m_pRecepInfo;
        link.CurrentAction = 0;
        try {
            _measurement->EndCancelMeasure(result);
        } catch (const std::exception& error) {
            PostStatus(error);
        }
        PostInformation(link, 15, 0);
    });
}

void CTrimbleSensor::OnBeginStartTracking() {
    // The tracking interface is fetched anew at each start and kept for OnBeginStopTracking, which
    // does nothing while none is held.
    _tracking = m_sensor ? m_sensor->GetTracking() : nullptr;
    if (!_tracking) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    PostInformation(link, 16, 0);
    // As with a measurement, the code is set before the call so that a quick completion cannot be
    // overwritten.
    link.CurrentAction = 55;
    _tracking->BeginStartTracking([this](const AsyncResult& result) {
        CRecepThreadInfo& link = *m_pRecepInfo;
        try {
            _tracking->EndStartTracking(result);
            // Cleared before 17 is posted, so whoever handles that message no longer finds the
            // start pending.
            link.CurrentAction = 0;
            PostInformation(link, 17, 0);
        } catch (const std::exception& error) {
            link.CurrentAction = 0;
            PostStatus(error);
        }
    });
}

void CTrimbleSensor::OnBeginStopTracking() {
    if (!_tracking) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    PostInformation(link, 18, 0);
    // Information 18 announces the request; 19 follows only if the stop succeeded, otherwise a
    // status is posted instead.
    _tracking->BeginStopTracking([this](const AsyncResult& result) {
        CRecepThreadInfo& link = *m_pRecepInfo;
        try {
            _tracking->EndStopTracking(result);
            PostInformation(link, 19, 0);
        } catch (const std::exception& error) {
            PostStatus(error);
        }
        link.CurrentAction = 0;
    });
}

void CTrimbleSensor::OnChangeFace() {
    if (!_face) return;
    CRecepThreadInfo& link = *m_pRecepInfo;
    PostInformation(link, 5, 0);
    link.CurrentAction = 58;
    _face->BeginChangeFace([this](const AsyncResult& result) {
        CRecepThreadInfo& link = *m_pRecepInfo;
        try {
            // EndChangeFace returns the face reached: 1 is posted as 8, any other value as 7.
            const int face = _face->EndChangeFace(result);
            // The code the view reads is the message's own value.
            PostInformation(link, 6, face == 1 ? 8 : 7);
        } catch (const std::exception& error) {
            LinkMessage(kMbOk, error.what());
        }
        link.CurrentAction = 0;
    });
}

// Turns the station back to the stored LastAngles. The view gets 25 at the start and 26 at the end
// in every case, with 27 in between when there is no servo or the turn failed.
void CTrimbleSensor::OnRappel() {
    CRecepThreadInfo& main = MainLink();
    PostInformation(main, 25, 0);
    bool failed = !_servo;
    if (_servo) {
        TurnParameter parameter;
        parameter.kind = 0;
        // Reverses the conversion made in MesureAngle: grads go back to radians and the offset is
        // taken off. With an offset of pi / 4, 150 grads turns the instrument to pi / 2.
        parameter.horizontal = main.LastAngles[0] * std::numbers::pi / 200.0 - m_pRecepInfo->CMDAzOffset;
        parameter.vertical = main.LastAngles[1] * std::numbers::pi / 200.0;
        try {
            _servo->TurnTo(parameter);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestrane: the station did not turn: %s\n", error.what());
            failed = true;
        }
    }
    if (failed) PostInformation(main, 27, 0);
    PostInformation(main, 26, 0);
}

void CTrimbleSensor::OnHorizontal() {
    if (!_servo) return;
    TurnParameter parameter;
    parameter.kind = 2;
    // The vertical angle is pi / 2, or 100 grads. Only the vertical value is filled in for this
    // kind of turn.
    parameter.vertical = std::numbers::pi / 2;
    _servo->TurnTo(parameter);
}

void CTrimbleSensor::OnLumiereSuiviOn() {
    if (!_trackLight) return;
    try {
        // The state is not a boolean: 0 is sent for on and 1 for off, so the two calls must not be
        // swapped.
        _trackLight->SetTrackLightState(0);
    } catch (const std::exception&) {
    }
}

void CTrimbleSensor::OnLumiereSuiviOff() {
    if (!_trackLight) return;
    try {
        _trackLight->SetTrackLightState(1);
    } catch (const std::exception&) {
    }
}

// Lets the user change how long a lost target is followed. The question is repeated until the
// value lies within the instrument's limits, the user gives up or a stop is requested; only an
// accepted value is sent.
void CTrimbleSensor::OnSuiviExtrapolation() {
    _targetAiming = m_sensor ? m_sensor->GetTargetAiming() : nullptr;
    try {
        if (_targetAiming && !_targetAiming->SupportsParameter(0)) {
            LinkMessage(kMbOk | kMbIconInformation, "Fonctionnalité non supportée par votre appareil");
            return;
        }
        if (!_targetAiming) return;
        const FollowTime time = _targetAiming->GetLostTargetFollowTime();
        // Kept outside the loop, so a rejected entry is what the next question starts from.
        double value = time.value;
        const auto& ask = TrimbleDialogs().askNumber;
        for (;;) {
            // Stays false when no dialog is installed, which ends the loop without changing the
            // instrument.
            bool ok = false;
            if (ask)
                RunOnInterfaceThread([&] { ok = ask("Temps de suivi du prisme", value); },
                                     m_pRecepInfo->hStopEvent);
            if (!ok || StopRequested()) return;
            if (value >= time.minimum && value <= time.maximum) {
                _targetAiming->SetLostTargetFollowTime(value);
                return;
            }
            LinkMessage(kMbOk,
                        platform::text::Format("La valeur saisie doit être comprise entre %.3lf et %.3lf",
                                               time.minimum, time.maximum));
        }
    } catch (const std::exception&) {
        LinkMessage(kMbOk, "Impossible de fixer le temps de poursuite");
    }
}

// Makes the current direction read as the azimuth the user enters, by changing the offset and not
// the instrument.
void CTrimbleSensor::OnSetAz() {
    const auto& dialog = TrimbleDialogs().setAz;
    if (!dialog || !m_pDoc) return;
    double value = 0;
    bool ok = false;
    RunOnInterfaceThread([&] { ok = dialog(*m_pDoc, value); }, m_pRecepInfo->hStopEvent);
    if (!ok || !_idleAngles) return;
    try {
        // Read after the dialog closes, so the offset matches where the instrument points once the
        // value is confirmed.
        const std::optional<Angles> angles = _idleAngles->GetIdleAngles();
        if (!angles) return;
        // The document's unit is found by converting pi: a result of 180 means degrees, and
        // anything else is treated as grads.
        const double unit =
            std::abs(CodificationOf(m_pDoc)->RadianToAngleUnit(std::numbers::pi) - 180.0) < 1e-9 ? 180.0
                                                                                                 : 200.0;
        // The offset is the wanted azimuth minus the raw angle. Entering 100 grads while the
        // instrument reads pi / 4 stores pi / 4, and MesureAngle then gives 100.
        m_pRecepInfo->CMDAzOffset = value * std::numbers::pi / unit - angles->horizontal;
        m_pRecepInfo->WritePilotFile();
    } catch (const std::exception&) {
    }
}

void CTrimbleSensor::OnPowerSource(const PowerSource& source) {
    CRecepThreadInfo& main = MainLink();
    const std::int32_t level = source.level;
    switch (source.kind) {
    case PowerSource::Battery:
        // The window message is posted only when the level changed, while the information goes out
        // on every report. The stored level is unsigned, so it is cast back for the comparison and
        // a negative level still matches itself.
        if (static_cast<std::int32_t>(main.InstrumentBattery.load()) != level) {
            main.InstrumentBattery = static_cast<std::uint32_t>(level);
            platform::PostToWindow(main.hNotifyWnd.load(), platform::kWmUser + 0x19, 0, 0);
        }
        PostInformation(main, 20, level);
        break;
    case PowerSource::External:
        // An external source is remembered and reported, but posts no window message.
        m_lastExternal = level;
        PostInformation(main, 21, level);
        break;
    case PowerSource::RadioBattery:
        if (m_radioBattery != level) {
            m_radioBattery = level;
            platform::PostToWindow(main.hNotifyWnd.load(), platform::kWmUser + 0x19, 0, 0);
        }
        PostInformation(main, 22, level);
        break;
    }
}

void CTrimbleSensor::OnGetBatterieLevel() {
    if (!_power) return;
    try {
        OnPowerSource(_power->CurrentPowerSource());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: the power source was not read: %s\n", error.what());
    }
}

void CTrimbleSensor::OnGetInformation() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    auto properties = std::make_unique<GenericSensorProperties>();
    bool read = false;
    try {
        // Thrown so that a missing interface takes the same path as a failed read.
        if (!_properties) throw SensorError(ErrorKind::NotSupported, "no properties");
        const SensorProperties p = _properties->Read();
        properties->firmware = p.firmware;
        properties->model = p.model;
        properties->name = p.name;
        properties->serialNumber = p.serialNumber;
        // Set before the service data is read: if that part throws, the model, name and serial
        // number are still delivered.
        read = true;
        if (const auto service = _properties->ReadServiceInfo()) {
            properties->nextServiceDate = service->nextServiceDate;
            properties->runTime = service->runTime;
            properties->runTimeLeft = service->runTimeLeft;
            properties->serviceRequired = service->serviceRequired ? 1 : 0;
        }
    } catch (const std::exception&) {
    }
    if (!read) {
        PostInformation(link, 24, 0);
        return;
    }
    // Copied while the record is still owned here; after the post it may already have been freed.
    link.InstrumentModel = properties->name;
    link.InstrumentSerial = properties->serialNumber;
    link.InstrumentMaker = "Trimble";
    GenericSensorProperties* record = properties.release();
    if (!link.Post(CRecepThreadInfo::kMsgInformation, 23, reinterpret_cast<std::intptr_t>(record)))
        delete record;
}
