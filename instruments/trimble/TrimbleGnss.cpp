// The GNSS receiver behind the sensor library: the start chain after the
// connection, positions with their tilt, the bubble, the satellites and the
// RTK rover over a caster.
#include "instruments/trimble/CTrimbleSensor.h"

#include "document/CSatellite.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "geodesy/XMath.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/InterfaceCall.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/XTrimbleDialogs.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <numbers>

using namespace platform::sensor;

namespace {

// Attitude and tilt values arrive in radians, while the bubble's pitch, roll and heading are kept
// in degrees.
constexpr double kToDegrees = 180.0 / std::numbers::pi;

// The bubble window belongs to the interface thread: it is repainted there,
// after the site is looked up again (it may be closed meanwhile).
void RepaintBubble(CKestDoc& doc) {
    // This function takes m_gnssLock itself, so both callers close their own scope on that lock
    // before calling it.
    XDocLinks& links = *LinksOf(&doc);
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        std::lock_guard lock(links.m_gnssLock);
        links.m_Bubble.Update();
        return;
    }
    // The queued call runs later, when the document may be gone. The captured document pointer is
    // therefore only compared with the current document, and the links are touched only once that
    // comparison succeeds.
    CKestDoc* self = &doc;
    XDocLinks* selfLinks = LinksOf(self);
    QMetaObject::invokeMethod(
        app,
        [self, selfLinks] {
            XAppServices* services = GetAppServices();
            if (!services || services->GetCurrentDocument() != self) return;
            std::lock_guard lock(selfLinks->m_gnssLock);
            selfLinks->m_Bubble.Update();
        },
        Qt::QueuedConnection);
}

// A failed step of the start chain: told on the bar and in a box; the chain
// goes on.
void ReportChainError(const std::exception& error, const char* inner = nullptr) {
    // A SensorError of kind NotConnected gets the disconnected wording even when a step name was
    // passed in inner. Other errors are prefixed with that step name, or with "Exception" when
    // there is none.
    std::string text;
    const auto* failure = dynamic_cast<const SensorError*>(&error);
    if (failure && failure->Kind() == ErrorKind::NotConnected)
        text = platform::text::Format("Appareil déconnecté.\n\t%s", error.what());
    else if (inner)
        text = platform::text::Format("%s: %s", inner, error.what());
    else
        text = platform::text::Format("Exception: %s", error.what());
    SlatevMsgBarEx(0x30, "%s", text.c_str());
    LinkMessage(kMbOk | kMbIconError, text);
}

} // namespace

// Several types share a code: 2 and 3 both give 4, and those not listed, such as 0, 4 or 5, give
// 1. The solution type can't be recovered from the result.
int CTrimbleSensor::QualityCode(int solutionType) {
    switch (solutionType) {
    case 1:
        return 3;
    case 2:
    case 3:
        return 4;
    case 6:
        return 9;
    default:
        return 1;
    }
}

// Chooses the source of tilt before positions start: none when the setting is off, then the
// inertial unit, then the electronic bubble. Whichever is chosen, the path goes on to
// StartPositioning, so a missing or failing tilt source does not hold back positions.
void CTrimbleSensor::StartPositions() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    if (!param.UseEBubble) {
        if (_inertial) _inertial->SetMode(0);
        StartPositioning(link);
        return;
    }
    if (_inertial) {
        _inertial->SetMode(1);
        // State 3 is the failure case: the unit is switched back to mode 0, the user is told, and
        // the electronic bubble is tried next.
        if (_inertial->State() != 3) {
            StartPositioning(link);
            return;
        }
        _inertial->SetMode(0);
        LinkMessage(kMbOk | 0x30, "Erreur de la centrale inertielle");
    }
    if (_bubble) {
        CRecepThreadInfo* target = &link;
        // The start is asynchronous, so the subscription and the next step of the chain sit in the
        // callback. It uses this and the link, and both must still exist when it runs.
        _bubble->BeginStartStreamingTiltValues([this, target](const AsyncResult& result) {
            try {
                _bubble->EndStartStreamingTiltValues(result);
                m_tokens.tilt = _bubble->TiltValuesChanged.Subscribe(
                    [this](const double& x, const double& y) { OnNewTiltValue(x, y); });
            } catch (const std::exception& error) {
                ReportChainError(error);
            }
            // Outside the try block, so that positions start even after the tilt stream was
            // refused.
            StartPositioning(*target);
        });
        return;
    }
    LinkMessage(kMbOk | 0x30,
                "Attention, la bulle électronique n'est pas supportée par le GPS. Bulle électronique "
                "désactivée.");
    // The setting is written back switched off, so a later start that reads it takes the first
    // branch and does not show this warning again. The other fields go back as they were read.
    param.UseEBubble = 0;
    WriteKeyGPS(param);
    StartPositioning(link);
}

// Starts positions, then the satellite stream, whose completion starts the RTK survey. Without a
// positioning interface the chain ends here, and neither of the later steps is started.
void CTrimbleSensor::StartPositioning(CRecepThreadInfo& link) {
    if (!_positioning) return;
    CRecepThreadInfo* target = &link;
    _positioning->BeginStartPositioning([this, target](const AsyncResult& result) {
        try {
            // The End call reports a failed start by throwing, so the subscription after it is
            // made only when positioning really started. After a failure the satellites are still
            // tried.
            _positioning->EndStartPositioning(result);
            m_tokens.positions = _positioning->NewPositioningObservations.Subscribe(
                [this, target](const std::shared_ptr<const Observations>& observations) {
                    OnMainNewPositioningObservations(observations, *target);
                });
        } catch (const std::exception& error) {
            ReportChainError(error);
        }
        if (!_satellites) {
            // The caster connection hangs on this completion, so it is called directly with an
            // empty result when there is no satellite interface. It tests _satellites itself and
            // then skips the End call.
            OnStartSatellitesCompleted({});
            return;
        }
        try {
            _satellites->BeginStartSatelliteStreaming(
                [this](const AsyncResult& result) { OnStartSatellitesCompleted(result); });
            m_tokens.satellites = _satellites->SatellitesUpdate.Subscribe(
                [this](const std::vector<SatelliteInfo>& satellites) { OnNewSatelliteUpdates(satellites); });
        } catch (const std::exception& error) {
            ReportChainError(error, "Satellites");
        }
    });
}

void CTrimbleSensor::OnStartSatellitesCompleted(const AsyncResult& result) {
    try {
        if (_satellites) _satellites->EndStartSatelliteStreaming(result);
    } catch (const std::exception& error) {
        ReportChainError(error, "Satellites");
    }
    // Reached after a satellite failure too, because the survey does not depend on that stream.
    // When the link has a base set-up command, the caster is not contacted from here.
    if (m_pRecepInfo->Command("CMDinitBase").empty()) {
        SlatevMsgEx(0x40, "%s", "Début de la connexion au caster...");
        OnInitRTK_NTRIP();
    }
}

void CTrimbleSensor::OnMainNewPositioningObservations(const std::shared_ptr<const Observations>& observations,
                                                      CRecepThreadInfo& link) {
    if (observations) UpdateViseeRecue(*observations, link);
}

// Turns one batch of observations into the link's LastVisee and the document's bubble, precision
// and satellite figures. Nearly every field of the batch is optional and is tested before use. It
// returns true only after a position was stored and the interface was notified; the false returns
// post nothing.
bool CTrimbleSensor::UpdateViseeRecue(const Observations& o, CRecepThreadInfo& link) {
    // While a measurement is busy LastVisee is left untouched, and the batch is dropped, not
    // queued.
    if (link.m_nMeasureBusy || !m_pDoc) return false;
    CKestDoc& doc = *m_pDoc;
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocLinks& links = *LinksOf(&doc);
    std::lock_guard lock(link.ViseeLock);
    CVisee& visee = link.LastVisee;
    visee.InitMesures();

    // An absent status counts as valid. With status 15 or 16 the ground precision is ignored and
    // the tilt is not applied.
    bool valid = !o.rtkErrorStatus || (*o.rtkErrorStatus != 15 && *o.rtkErrorStatus != 16);
    // Negative values mean "no precision received": the test further down then keeps the link
    // figures of the previous batch.
    double h = -1, p = -1;
    if (valid && o.groundPrecision) {
        h = o.groundPrecision->horizontal;
        p = o.groundPrecision->vertical;
        if (o.precision) {
            // The ground precision is accepted only if it stays close to the plain one. With 0.030
            // against 0.012 horizontally, the difference of 0.018 is what the tolerance judges. On
            // refusal the plain figures are used, and valid, now false, also switches off the tilt
            // below.
            valid = CheckCoord(fieldBook.m_tolerance, std::abs(h - o.precision->horizontal), false) &&
                    CheckHauteur(fieldBook.m_tolerance, std::abs(p - o.precision->vertical), false);
            if (!valid) {
                h = o.precision->horizontal;
                p = o.precision->vertical;
            }
        }
    } else if (o.precision) {
        h = o.precision->horizontal;
        p = o.precision->vertical;
    }
    double tilt = 0, azimuth = 0;
    {
        // Held while the bubble is written, since OnNewTiltValue changes the same object under the
        // same lock.
        std::lock_guard gnss(links.m_gnssLock);
        if (h >= 0 && p >= 0) {
            links.m_fHPos = static_cast<float>(h);
            links.m_fVPos = static_cast<float>(p);
            visee.m_dHPos = visee.m_dGpsHPos = h;
            visee.m_dVPos = visee.m_dGpsVPos = p;
        }
        CBubble& bubble = links.m_Bubble;
        if (o.attitude) {
            double pitch = o.attitude->pitch, roll = o.attitude->roll, yaw = o.attitude->yaw;
            // The displayed angles are stored even when the batch is not valid; only the pole tilt
            // and its direction are then zeroed.
            bubble.m_dTangage = pitch * kToDegrees;
            bubble.m_dRoulis = roll * kToDegrees;
            bubble.m_dCap = yaw * kToDegrees;
            pitch = XMath::CadrerRadianEx(pitch);
            roll = XMath::CadrerRadianEx(roll);
            yaw = XMath::CadrerRadianEx(yaw);
            // Combines both angles into one lean from the vertical: a pitch of 0.03 and a roll of
            // 0.04 give about 0.05 rad.
            tilt = std::acos(std::cos(pitch) * std::cos(roll));
            // The direction of the lean, turned by the heading. A positive pitch with no roll
            // gives the yaw itself; with yaw and pitch at 0, a positive roll gives -pi/2. The
            // two-argument arctangent keeps the quadrant and accepts a zero denominator.
            const double s = std::sin(pitch) * std::cos(roll);
            azimuth = std::atan2(std::sin(yaw) * s - std::sin(roll) * std::cos(yaw),
                                 std::sin(roll) * std::sin(yaw) + std::cos(yaw) * s);
        }
        if (o.attitude && valid) {
            bubble.m_nType = 2;
            bubble.m_dAvCanne = tilt;
            bubble.m_dGisCanne = azimuth;
        } else {
            bubble.m_nType = 0;
            bubble.m_dAvCanne = 0;
            bubble.m_dGisCanne = 0;
        }
        // Both flags follow the type just set: 1 for type 2, otherwise 0.
        bubble.m_bCalibree = bubble.m_bCompensation = bubble.m_nType == 2 ? 1 : 0;
        bubble.m_nTick = platform::TickCount();
        visee.m_dAvCanne = bubble.m_dAvCanne;
        visee.m_dGisCanne = bubble.m_dGisCanne;
        // Read back from the bubble so that the pole computation below works with zeros when the
        // tilt was rejected, not with the raw angles computed above.
        tilt = bubble.m_dAvCanne;
        azimuth = bubble.m_dGisCanne;
    }
    RepaintBubble(doc);

    // A height of zero or less makes the branch below fall through to the plain coordinate.
    const double pole = m_antennaHeight;
    CAssociationEllipseProjection* system = fieldBook.m_pCoordinateSystem.get();
    if (o.groundCoordinate && o.attitude && pole > 0) {
        // The antenna stands on a tilted pole: the point is the pole's foot.
        double x = 0, y = 0, z = 0;
        const GeoCoordinate& g = *o.groundCoordinate;
        double longitude = 0, latitude = 0, height = 0;
        // The pole offset is in metres, so it can only be applied to plane coordinates: the
        // position is projected here and converted back to WGS84 afterwards. Without a coordinate
        // system, or when either conversion fails, the batch ends without a notification.
        if (!system || !system->GeographiqueWGS84ToPlanaire(g.longitude, g.latitude, g.height, x, y, z))
            return false;
        // With a 2.00 m pole, a tilt of 0.1 rad and an azimuth of pi/2, d is about 0.200: x drops
        // by 0.200, y stays, and z rises by 1.990. With a zero tilt only z changes, by the full
        // pole length.
        const double d = std::sin(tilt) * pole;
        x -= std::sin(azimuth) * d;
        y -= std::cos(azimuth) * d;
        z += std::cos(tilt) * pole;
        if (!system->PlanaireToGeographiqueWGS84(x, y, z, longitude, latitude, height)) return false;
        visee.m_dLatitude = latitude;
        visee.m_dLongitude = longitude;
        visee.m_dZpt = visee.m_dHauteur = height;
    } else if (o.coordinate) {
        visee.m_dLatitude = o.coordinate->latitude;
        visee.m_dLongitude = o.coordinate->longitude;
        visee.m_dZpt = visee.m_dHauteur = o.coordinate->height;
    } else {
        return false;
    }
    visee.m_nLatitudeTag = visee.m_nLongitudeTag = 0;
    // Cut to whole seconds and reduced modulo 60: an age of 75.8 is stored as 15.
    if (o.correctionAge) visee.m_dAge = static_cast<double>(static_cast<long long>(*o.correctionAge) % 60);
    {
        // The lock was released for the repaint and the conversions, so it is taken again here.
        // The bubble may have been changed by a tilt value in between.
        std::lock_guard gnss(links.m_gnssLock);
        const CBubble& bubble = links.m_Bubble;
        if (platform::TickCount() - bubble.m_nTick < CBubble::kStaleMs) {
            visee.m_dCap = bubble.m_dCap;
            visee.m_dTangage = bubble.m_dTangage;
            visee.m_dRoulis = bubble.m_dRoulis;
        }
        if (o.satellites) {
            visee.m_nNbSat = *o.satellites;
            links.m_nNbSat = *o.satellites;
        }
        // The extended figures win when both kinds are present. The plain ones carry no TDOP, so
        // the link then keeps its earlier value; with neither, all the link's dilution figures
        // stay as they were.
        if (o.extendedDilution) {
            const ExtendedDilution& e = *o.extendedDilution;
            links.m_fPDOP = static_cast<float>(e.pdop);
            links.m_fHDOP = static_cast<float>(e.hdop);
            links.m_fVDOP = static_cast<float>(e.vdop);
            links.m_fTDOP = static_cast<float>(e.tdop);
            visee.m_dPdop = e.pdop;
            visee.m_dHdop = e.hdop;
            visee.m_dVdop = e.vdop;
        } else if (o.dilution) {
            const Dilution& e = *o.dilution;
            links.m_fPDOP = static_cast<float>(e.pdop);
            links.m_fHDOP = static_cast<float>(e.hdop);
            links.m_fVDOP = static_cast<float>(e.vdop);
            visee.m_dPdop = e.pdop;
            visee.m_dHdop = e.hdop;
            visee.m_dVdop = e.vdop;
        }
        if (o.solutionType) {
            const int quality = QualityCode(*o.solutionType);
            links.m_nGpsMode = quality;
            visee.m_dGpsMode = quality;
        }
    }
    // Only a batch with a solution type refreshes the reply time and the texts. Type 3 without a
    // name, 12 satellites and a PDOP of 1.84 give "3", "12" and "1.8"; a missing count or dilution
    // shows as "0" or "0.0".
    if (o.solutionType) {
        link.LastReplyTicks = platform::TickCount();
        visee.m_strAttrib[0] = o.solutionName ? *o.solutionName : std::to_string(*o.solutionType);
        visee.m_strAttrib[1] = std::to_string(o.satellites ? *o.satellites : 0);
        const double pdop = o.extendedDilution ? o.extendedDilution->pdop
                            : o.dilution       ? o.dilution->pdop
                                               : 0.0;
        visee.m_strAttrib[2] = platform::text::Format("%.1lf", pdop);
        if (system) visee.m_strAttrib[3] = system->m_strNom;
    }
    // The message only announces the position, which stays in LastVisee. ViseeLock is still held
    // at this point, so a reader that takes it waits until this function has returned.
    link.Post(CRecepThreadInfo::kMsgInformation, 28, 1);
    return true;
}

// The axes cross over: tiltY becomes the pitch and tiltX the roll, so a tiltY of 0.01 rad is
// stored as about 0.573 degrees. The pole tilt and its direction are not written, and compensation
// is set to 0, because these values serve the display and do not correct a point.
void CTrimbleSensor::OnNewTiltValue(double tiltX, double tiltY) {
    if (!m_pDoc) return;
    {
        std::lock_guard gnss(m_pLinks->m_gnssLock);
        CBubble& bubble = m_pLinks->m_Bubble;
        bubble.m_dTangage = tiltY * kToDegrees;
        bubble.m_dRoulis = tiltX * kToDegrees;
        bubble.m_bCalibree = 1;
        bubble.m_bCompensation = 0;
        bubble.m_nTick = platform::TickCount();
    }
    RepaintBubble(*m_pDoc);
}

void CTrimbleSensor::OnNewSatelliteUpdates(const std::vector<SatelliteInfo>& satellites) {
    if (!m_pDoc) return;
    // Held from the flush to the last insertion, so code that reads the list under this lock never
    // sees it empty or half filled during an update.
    std::lock_guard gnss(m_pLinks->m_gnssLock);
    m_pLinks->FlushSatellites();
    for (const SatelliteInfo& info : satellites) {
        auto satellite = std::make_unique<CSatellite>();
        satellite->m_nPRN = info.number;
        // Type 2 becomes system 1, and every other type becomes 0.
        satellite->m_nSysteme = info.type == 2 ? 1 : 0;
        satellite->m_bActif = info.enabled ? 1 : 0;
        // The casts cut the fraction and do not round: an azimuth of 123.9 is stored as 123.
        satellite->m_nAzimut = static_cast<std::int32_t>(info.azimuth);
        satellite->m_nElevation = static_cast<std::int32_t>(info.elevation);
        satellite->m_nSNR1 = static_cast<std::int32_t>(info.snr1);
        satellite->m_nSNR2 = static_cast<std::int32_t>(info.snr2);
        satellite->m_bUtilise = info.used ? 1 : 0;
        m_pLinks->m_arSatellites.push_back(std::move(satellite));
    }
}

void CTrimbleSensor::OnInitRTK() {
    // With a base set-up command the rover is set up in its window.
    if (!m_pRecepInfo->Command("CMDinitBase").empty()) {
        // When no rover window is registered nothing is started, and the caster is not used as a
        // substitute.
        if (const auto& dialog = TrimbleDialogs().radioRover)
            RunOnInterfaceThread([&] { dialog(*this); }, m_pRecepInfo->hStopEvent);
        return;
    }
    OnInitRTK_NTRIP();
}

// Returns one tab-indented line per missing setting, or an empty string when the set is complete.
// Port -1 with method 0 and no access point gives "\tport socket GPRS\n\tFournisseur\n". With
// baseOnly the caster fields are skipped and just the method and its access point are checked.
std::string CTrimbleSensor::MissingGpsParameters(const CGPSParam& param, bool baseOnly) {
    std::string missing;
    auto need = [&missing](const char* name) { missing += std::string("\t") + name + "\n"; };
    if (!baseOnly) {
        // Both ends of the range 0 to 12 are accepted, as is port 0 on the next line.
        if (param.CorrectionFormat < 0 || param.CorrectionFormat > 12) need("Format");
        if (param.GprsSocketPort < 0) need("port socket GPRS");
        if (param.ServerAddress.empty()) need("URL ou adresse IP");
        if (param.CasterMountPoint.empty()) need("Point d'accés >>");
    }
    if (param.Method == 0 && param.AccessPoint.empty()) need("Fournisseur");
    if (param.Method < 0 || param.Method > 2) need("Méthode");
    return missing;
}

std::string CTrimbleSensor::MissingGpsParametersMessage(const std::string& missing) {
    return platform::text::Format("Il manque des paramètres dans la boite de dialogue Options => GPS => "
                                  "Paramètres GPS.\n Paramètres manquants:\n%s",
                                  missing.c_str());
}

// Builds the survey settings from the stored GPS parameters and starts the survey asynchronously.
// The checks that end in a return all come before BeginStartSurvey, so an incomplete set-up never
// reaches the receiver as a survey request.
void CTrimbleSensor::OnInitRTK_NTRIP() {
    if (!_rtk) return;
    CGPSParam param;
    ReadKeyGPS(param);
    if (const std::string missing = MissingGpsParameters(param, false); !missing.empty()) {
        LinkMessage(kMbOk | kMbIconError, MissingGpsParametersMessage(missing));
        return;
    }
    SurveySettings settings;
    // The check above has limited Method to 0, 1 or 2. Method 0 dials through the receiver's own
    // modem and needs its access point details; 1 and 2 both use link kind 1, which carries none.
    if (param.Method == 0) {
        if (!_rtk->SupportsLinkKind(0)) {
            LinkMessage(kMbOk | kMbIconError,
                        "La connexion avec modem interne au GPS n'est pas supportée\npasser "
                        "en mode tablette dans les options/GPS");
            return;
        }
        settings.link.kind = 0;
        settings.link.accessPoint = param.AccessPoint;
        settings.link.user = param.AccessPointLogin;
        settings.link.password = param.AccessPointPassword;
        settings.link.pin = param.PinCode;
    } else {
        settings.link.kind = 1;
    }
    CorrectionSource& source = settings.source;
    source.kind = 0;
    source.address = param.ServerAddress;
    source.port = param.GprsSocketPort;
    source.mountPoint = param.CasterMountPoint;
    source.user = param.GprsLogin;
    source.password = param.GprsPassword;
    source.dataFormat = param.CorrectionFormat;
    // An unsupported format is not fatal: the user is told, the format is replaced by -1 and the
    // survey still starts.
    if (!_rtk->SupportsDataFormat(param.CorrectionFormat)) {
        LinkMessage(kMbOk | kMbIconInformation,
                    "Format des corrections non supporté par le mobile RTCMVRS positionné par défaut");
        source.dataFormat = -1;
    }
    _rtk->BeginStartSurvey(settings,
                           [this](const AsyncResult& result) { OnStartRtkSurveyCompleted(result); });
    // Announces only that the request was made; success or failure is told by the completion
    // callback.
    TextToSpeech("Attente de l'initialisation de la liaison");
}

void CTrimbleSensor::OnStartRtkSurveyCompleted(const AsyncResult& result) {
    try {
        // Throws when the survey did not start, so the announcements and subscriptions below
        // belong to the success case alone.
        _rtk->EndStartSurvey(result);
        SlatevMsgEx(0x40, "%s", "Initialisation terminée");
        TextToSpeech("Initialisation terminée");
        // The handler captures this pointer and not the sensor, so state changes go to the main
        // link, which must outlive the subscription.
        CRecepThreadInfo* main = &MainLink();
        m_tokens.rtk[0] = _rtk->SurveyStateChanged.Subscribe([main](const int& state) {
            // The state travels in the message itself.
            main->Post(CRecepThreadInfo::kMsgInformation, 30, state);
        });
        m_tokens.rtk[1] = _rtk->ReferenceStationUpdated.Subscribe([](const int&) {});
        m_tokens.rtk[2] = _rtk->XFillStateChanged.Subscribe([](const int&) {});
        m_tokens.rtk[3] = _rtk->DatumRTCMGridResidualsUpdate.Subscribe([](const int&) {});
        m_tokens.rtk[4] = _rtk->DatumRTCMParametersUpdate.Subscribe([](const int&) {});
    } catch (const std::exception& error) {
        std::string text, speech;
        const auto* failure = dynamic_cast<const SensorError*>(&error);
        // An exception that is not a SensorError is treated as Other and ends in the default case
        // with its own text.
        const ErrorKind kind = failure ? failure->Kind() : ErrorKind::Other;
        switch (kind) {
        case ErrorKind::NotConnected:
            text = platform::text::Format("Appareil déconnecté.\n\t%s", error.what());
            speech = "Échec Connexion";
            break;
        case ErrorKind::Busy:
            text = platform::text::Format("Opération en cours\n\t%s", error.what());
            speech = "Échec Connexion";
            break;
        case ErrorKind::NtripSetup:
            text = "Connexion caster: vérifier l'adresse IP et le socket utilisés";
            break;
        case ErrorKind::NtripAuthorization:
            text = "Connexion caster: vérifier l'utilisateur et mot de passe utilisés";
            break;
        case ErrorKind::NtripMountPoint:
            text = "Connexion caster: vérifier le point de montage";
            break;
        default:
            text = platform::text::Format("Erreur: %s", error.what());
            break;
        }
        // The caster and default cases leave speech empty, so their whole text is spoken. The
        // first two have a short phrase instead, because their text carries a line break and the
        // library's message.
        TextToSpeech((speech.empty() ? text : speech).c_str());
        SlatevMsgBarEx(0x30, "%s", text.c_str());
        LinkMessage(kMbOk | kMbIconError, text);
        // The cancel clears up after the failed start. Its own exception is swallowed because the
        // user already has the first error, and it must not leave the callback.
        try {
            _rtk->CancelStartSurvey();
        } catch (const std::exception&) {
        }
    }
}
