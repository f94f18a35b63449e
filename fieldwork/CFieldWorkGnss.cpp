// The GNSS side of the drawing view: the base set-up, averaging, tracing and
// raw recording switches, the receiver's own caster orders, the localisation
// antenna's measurement and messages, the instrument's lock state and the
// small ribbon entries of the same panels.
#include "fieldwork/CFieldWork.h"

#include "codification/CCode.h"
#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XSaisieCode.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "fielddata/GnssLineDecoder.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CAppareil.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripStream.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <cstdlib>

namespace {

using platform::text::Format;

constexpr std::uint16_t kOrderInitBase = 301;
constexpr std::uint16_t kOrderInitRtk = 302;
constexpr std::uint16_t kOrderScanBluetooth = 308;
constexpr std::uint16_t kOrderFileSystem = 312;
constexpr std::uint16_t kOrderInitMobile = 313;
constexpr std::uint16_t kOrderClearStop = 52;
constexpr std::uint16_t kOrderCamera = 126;
constexpr std::uint16_t kOrderPrismSearch = 104;
constexpr std::uint16_t kProtocolGpsFlux = 12;
// Strictly less than this: a position 5000 ms old no longer takes part in the distance check.
constexpr std::uint64_t kBaseReceiverFreshMs = 5000;
constexpr double kBaseLargestGapM = 70.0;
// Inclusive, as OnMesureGps refuses only what is older: 2000 ms passes and 2001 does not.
constexpr std::uint64_t kAntennaFreshMs = 2000;
constexpr double kAutoAveragingDeviation = 0.05;
constexpr double kShortestRecordPeriod = 0.1;
constexpr std::size_t kSiteNameLength = 4;
constexpr int kNtripCounterWrap = 10;
constexpr unsigned kGeotronicsWaitMs = 4000;
constexpr unsigned kLeicaWaitMs = 2000;
constexpr int kEventFaceChange = 58;
constexpr int kEventConnected = 152;

// The order stored on the link; a sensor-library instrument takes it on
// its own thread, any other runs the driver's routine at once.
void Dispatch(CKestDoc& doc, CRecepThreadInfo& link, std::uint16_t order) {
    XDocLinks& docLinks = *LinksOf(&doc);
    // The order is stored before the event is set; a thread woken first could read the previous
    // order.
    link.RequestedAction = static_cast<std::int16_t>(order);
    if (docLinks.m_linkInstrument.FormatFichier == links::kFamilyTrimbleSdk) {
        if (docLinks.m_linkInstrument.hCommandEvent) docLinks.m_linkInstrument.hCommandEvent->Set();
        return;
    }
    // The pointer is read once into a local, so the null test and the call see the same driver
    // even if another thread changes it. Without one, the link's own m_appareil runs the order.
    CAppareil* driver = link.pAppareil.load();
    (driver ? *driver : link.m_appareil).RunAction(order);
}

// Judges by the family and protocol set on the link, whether or not the link runs; GnssLink, in
// contrast, also wants a running thread.
bool IsGnssFamily(const CRecepThreadInfo& link) {
    return link.FormatFichier == links::kFamilyGps ||
           (link.FormatFichier == links::kFamilyTsm && link.FluxProtocol == 1) ||
           (link.FormatFichier == links::kFamilyTrimbleSdk && link.FluxProtocol == kProtocolGpsFlux);
}

// The GNSS link of the document: the main link when it carries a receiver,
// else the localisation antenna's; none when neither runs.
CRecepThreadInfo* GnssLink(CKestDoc& doc) {
    XDocLinks& links = *LinksOf(&doc);
    if (links.m_pThreadInstrument && links.m_linkInstrument.IsGPS()) return &links.m_linkInstrument;
    if (links.m_pThreadGpsAntenne && links.m_linkGpsAntenne.IsGPS()) return &links.m_linkGpsAntenne;
    return nullptr;
}

// Any value other than 1 and 2 reads as FLOAT, so the caller must first deal with 0, negative
// values, 4 and 9.
const char* GpsModeName(int mode) {
    if (mode == 1) return "AUTO";
    if (mode == 2) return "DGPS";
    return "FLOAT";
}

} // namespace

void CFieldWork::ShowStatusPane(const std::string& text) {
    // Without a pane the text goes to the message line as an argument of "%s", so a percent sign
    // in it is not taken as a format.
    if (onStatusPane)
        onStatusPane(text);
    else
        SlatevMsgText("%s", text.c_str());
}

// ---- base ----------------------------------------------------------------------

void CFieldWork::OnInitialiserBase() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    // For this family the order is left for the link's thread, and only if the driver has a base
    // command. The dialog and picking loop below are for the other families.
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        // The sensor driver asks for the base itself.
        if (!link.Command("CMDinitBase").empty()) {
            link.RequestedAction = static_cast<std::int16_t>(kOrderInitBase);
            if (link.hCommandEvent) link.hCommandEvent->Set();
        }
        return;
    }
    SlatevMsg("%s", "Début initialisation d'une base");
    if (link.FluxProtocol == links::kProtocolGpsChc) {
        CAppareil* driver = link.pAppareil.load();
        (driver ? *driver : link.m_appareil).ChcRequestNmeaOutput();
    }
    CStationVavo base;
    double ht = 0.0;
    // The dialog returns after each pick with the same base and ht, so what was already entered
    // survives. OK sends the order; any result other than OK or a pick, a missing dialog included,
    // ends without one.
    for (;;) {
        const int result = baseDialog ? baseDialog(base, ht) : kIdCancel;
        if (result == kIdOk) {
            Dispatch(m_doc, link, kOrderInitBase);
            return;
        }
        if (result != kBasePick) return;
        double p[3] = {0.0, 0.0, 0.0};
        // An abandoned pick reopens the dialog with its values unchanged.
        if (!pickPoint || !pickPoint(p)) continue;
        const CVisee* found = m_codification.FindViseeXYZ(p[0], p[1], p[2]);
        // Three cases: a bare point gets the next station name and no geographic position; a
        // sighting named like a station takes over that station whole; any other sighting gives
        // its own name and coordinates.
        if (!found) {
            m_fieldBook.GetNextStation(base.m_strNumSt, false);
            base.m_dXst = p[0], base.m_dYst = p[1], base.m_dZst = p[2];
            // base lives through the loop, so the geographic position of an earlier pick must be
            // wiped before a point that has none.
            base.m_dLatitudeSt = base.m_dLongitudeSt = base.m_dHauteurSt = 0.0;
        } else if (const CStationVavo* station = m_fieldBook.FindStationByName(found->m_strPoint)) {
            SlatevMsg("Reprise de la station %s", station->m_strNumSt.c_str());
            base.m_strNumSt = station->m_strNumSt;
            base.m_dXst = station->m_dXst, base.m_dYst = station->m_dYst, base.m_dZst = station->m_dZst;
            base.m_dLatitudeSt = station->m_dLatitudeSt, base.m_dLongitudeSt = station->m_dLongitudeSt;
            base.m_dHauteurSt = station->m_dHauteurSt;
        } else {
            base.m_strNumSt = found->m_strPoint;
            base.m_dXst = found->m_dXpt, base.m_dYst = found->m_dYpt, base.m_dZst = found->m_dZpt;
            base.m_dLatitudeSt = found->m_dLatitude, base.m_dLongitudeSt = found->m_dLongitude;
            // The sighting's own height and antenna constant come off and the base's ht goes on,
            // matching the h + ht of ConfigureBase. A height of 250.00 with 2.00, a constant of
            // 0.10 and ht 1.50 gives 249.40. A sighting without GNSS gets 0.
            base.m_dHauteurSt =
                found->IsGPS() ? found->m_dHauteur - found->m_dHp - found->m_dCsteAntenne + ht : 0.0;
        }
    }
}

// Turns the entered base into the station record the link holds. Each check comes before the first
// write, so a false return leaves the record and the requested order as they were.
bool CFieldWork::ConfigureBase(const CStationVavo& base, double ht) {
    CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
    if (!system) {
        LinkMessage(kMbIconInformation, "Vous devez choisir un système de coordonnées dans les préférences");
        return false;
    }
    const std::uint64_t now = ticks ? ticks() : 0;
    // The distance check needs a recent position from the receiver. With none, or one of 5 s or
    // more, the entered coordinates are accepted without it.
    if (m_nLastMesureTicks != 0 && now >= m_nLastMesureTicks &&
        now - m_nLastMesureTicks < kBaseReceiverFreshMs) {
        // Only the plane distance counts, not the height. Differences of 60 m and 40 m make about
        // 72 m and are refused; exactly 70 m passes.
        const double gap = std::hypot(m_lastMesure.m_dXpt - base.m_dXst, m_lastMesure.m_dYpt - base.m_dYst);
        if (gap > kBaseLargestGapM) {
            LinkMessage(
                kMbIconInformation,
                Format("Les coordonnées saisies sont éloignées de %.0lf mètres des coordonnées reçues "
                       "du GPS, initialisation impossible",
                       gap));
            return false;
        }
    }
    // A site calibrated on its GNSS points takes the entered point back to
    // the projection's plane and height; without points the fit is none.
    double x = base.m_dXst, y = base.m_dYst, z = base.m_dZst;
    // x, y and z start as the entered values, so without a fit they go into the conversion
    // unchanged. With a height shift of 0.30, an entered 102.30 is converted as 102.00.
    if (const CCalibrationGNSS& calibration = m_calibration.m_calibrationGnss; calibration.m_pFit) {
        calibration.m_pFit->ReverseConvert(base.m_dXst, base.m_dYst, &x, &y);
        z -= calibration.m_dShiftZ;
    }
    double lambda = 0.0, phi = 0.0, h = 0.0;
    // The results come longitude first, then latitude: lambda goes to the longitude field below
    // and phi to the latitude.
    if (!system->PlanaireToGeographiqueWGS84(x, y, z, lambda, phi, h)) {
        LinkBeep(0);
        return false;
    }
    CStationVavo& record = m_links.m_linkInstrument.LastStation;
    record.m_strNumSt = base.m_strNumSt;
    record.SetHT(ht);
    // The record keeps the plane coordinates as entered; the values taken back through the
    // calibration serve only to find the geographic position.
    record.m_dXst = base.m_dXst, record.m_dYst = base.m_dYst, record.m_dZst = base.m_dZst;
    record.m_dLatitudeSt = phi;
    record.m_dLongitudeSt = lambda;
    // The stored height is that of the antenna, not of the ground mark: h 248.00 with ht 1.60
    // gives 249.60.
    record.m_dHauteurSt = h + ht;
    // The order is only noted here; this method neither signals the link's thread nor runs the
    // driver.
    m_links.m_linkInstrument.RequestedAction = static_cast<std::int16_t>(kOrderInitBase);
    return true;
}

// ---- averaging and tracing ---------------------------------------------------------

void CFieldWork::OnMoyennage() {
    XGeneralOptions& options = kst::document::DocumentOptions();
    if (!options.m_bMoyennage) {
        // A dialog that is not confirmed returns before the reset below, so the options and the
        // counters stay as they are.
        if (!averagingDialog || !averagingDialog()) return;
        // Automatic averaging files at once: only a tight series stands.
        if (options.m_bMoyennageAuto && options.m_dMoyennageEcartXY > kAutoAveragingDeviation)
            options.m_dMoyennageEcartXY = kAutoAveragingDeviation;
        options.m_bMoyennage = 1;
        WriteKeyOptions(options);
    } else {
        options.m_bMoyennage = 0;
        WriteKeyOptions(options);
    }
    // Done when switching on as well as off, so a new series does not start with the count or
    // display of an earlier one.
    m_bMoyennageRunning = false;
    m_nMoyennageCount = 0;
    m_status.ClearAveraging();
    UpdateMesureStatus();
}

void CFieldWork::OnMoyennageOuRecherche() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    // The same button serves three cases: averaging for a GNSS receiver, the prism search for an
    // instrument whose driver has that command, and stake-out for an instrument without it.
    if (IsGnssFamily(link)) {
        OnMoyennage();
        return;
    }
    if (link.Command("CMDrecherchePrisme").empty()) {
        if (onImplantation) onImplantation();
        return;
    }
    // The camera order replaces the prism search only for a sensor-library instrument whose camera
    // is ready. Such an instrument takes either order on its own thread, hence the event and the
    // return below.
    const bool camera = link.FormatFichier == links::kFamilyTrimbleSdk && m_bCameraReady;
    link.RequestedAction = static_cast<std::int16_t>(camera ? kOrderCamera : kOrderPrismSearch);
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        if (link.hCommandEvent) link.hCommandEvent->Set();
        return;
    }
    CAppareil* driver = link.pAppareil.load();
    CAppareil& routine = driver ? *driver : link.m_appareil;
    if (camera)
        routine.RunAction(kOrderCamera);
    else
        routine.SearchPrism();
}

void CFieldWork::OnModeTrace() {
    // Stopping asks nothing and leaves the options alone. Starting needs the dialog confirmed, and
    // the options are saved before the flag is raised.
    if (m_bTracage) {
        m_bTracage = false;
        return;
    }
    if (!tracingDialog || !tracingDialog()) return;
    WriteKeyOptions(kst::document::DocumentOptions());
    m_bTracage = true;
}

// ---- raw recording ---------------------------------------------------------------

const char* CFieldWork::CheckRecording(const std::string& site, double period) {
    // Returns null when both values are acceptable, otherwise the text to show. Only a name longer
    // than four characters is refused, since a shorter one is padded when the commands are built;
    // a period of exactly 0.1 passes.
    if (site.size() > kSiteNameLength) return "Le nom du site doit avoir 4 caractères";
    if (period < kShortestRecordPeriod) return "La période d'enregistrement doit être positive";
    return nullptr;
}

void CFieldWork::EnregistrerPositionAshtech() {
    // The dialog works on copies, so cancelling it leaves the remembered site and period
    // untouched.
    std::string site = m_strSiteRecord;
    double period = m_dPeriodeRecord;
    if (!recordingDialog || !recordingDialog(site, period)) return;
    m_strSiteRecord = site;
    m_dPeriodeRecord = period;
    // Four characters: a short name padded on the left with "_".
    std::string padded = "____" + site;
    // Keeps the last four characters: "AB" becomes "____AB" and then "__AB", while "SITE" comes
    // out unchanged.
    padded = padded.substr(padded.size() - kSiteNameLength);
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    // No "$PASHS,RCI,1" after the period: it would replace the one chosen.
    for (const std::string& command :
         {std::string("$PASHS,REC,S0xDH0xAH"), Format("$PASHS,RCI,%.2lf0xDH0xAH", period),
          std::string("$PASHS,EPG,9990xDH0xAH"), std::string("$PASHS,RNG,00xDH0xAH"),
          "$PASHS,SIT," + padded + "0xDH0xAH", std::string("$PASHS,REC,R0xDH0xAH")})
        link.SendCommandStr(command);
    // The results of the sends are not looked at, so the user is asked to confirm on the receiver
    // itself that recording runs at the chosen period.
    LinkMessage(kMbIconInformation, "Vérifiez que la diode du GPS clignotte à la période demandée");
}

// ---- the receiver and its caster ------------------------------------------------------

void CFieldWork::OnConnecterCasterRecepteur() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const std::string& command = link.Command("CMDConnexionCaster");
    // A driver without this command has no caster order to give, and nothing is read or sent.
    if (command.empty()) return;
    // The settings as template variables; the secrets are never among them.
    CGPSParam gps;
    // The settings are read at each call, so a change made since the link was connected still
    // reaches the command.
    ReadKeyGPS(gps);
    XDico dictionary;
    RegisterGpsParamVariables(dictionary, &gps);
    link.SendCommandStr(command, &dictionary);
}

void CFieldWork::OnDeconnecterCasterRecepteur() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const std::string& command = link.Command("CMDDeconnexionCaster");
    if (command.empty()) return;
    CGPSParam gps;
    ReadKeyGPS(gps);
    XDico dictionary;
    // The disconnection command is a template too and gets the same variables as the connection.
    RegisterGpsParamVariables(dictionary, &gps);
    link.SendCommandStr(command, &dictionary);
}

void CFieldWork::OnAntennaSendDone() {
    // With no antenna link running, the notification belongs to the correction stream, and only an
    // activity sign is shown.
    if (m_links.m_pThreadGpsAntenne) return;
    // The counter runs from 0 to 10 and back to 0, so "-" shows once in eleven notifications and
    // "|" for the others. OnAntennaData advances the same counter.
    m_nNtripCounter = m_nNtripCounter >= kNtripCounterWrap ? 0 : m_nNtripCounter + 1;
    ShowStatusPane(m_nNtripCounter != 0 ? "|" : "-");
}

void CFieldWork::OnAntennaData(std::uintptr_t wParam) {
    CRecepThreadInfo& antenna = m_links.m_linkGpsAntenne;
    if (!m_links.m_pThreadGpsAntenne) {
        m_nNtripCounter = m_nNtripCounter >= kNtripCounterWrap ? 0 : m_nNtripCounter + 1;
        ShowStatusPane(std::to_string(m_nNtripCounter));
        return;
    }
    // On a sensor-library link wParam carries an event number and no text is read; events other
    // than these two are passed over.
    if (antenna.FormatFichier == links::kFamilyTrimbleSdk) {
        if (wParam == kEventFaceChange) LinkMessage(kMbIconInformation, "Changement de face");
        if (wParam == kEventConnected) LinkMessage(kMbIconInformation, "Appareil connecté");
        return;
    }
    std::string text;
    if (!antenna.GetRecepText(text, true) || text.empty()) return;
    if (IsLinkTrace()) LinkReport("<< " + text);
    CVisee position;
    // A line that gives no position leaves the previous sighting and its time in place, so that
    // sighting goes on ageing.
    if (DecodeGPSLine(m_doc, text, &position, &antenna) == 0) return;
    position.m_strCode = platform::text::Trim(position.m_strCode);
    position.ComputeDh();
    // A position without a height takes the current prism height, and its Z comes down from the
    // antenna to the ground: Z 105.00 with a constant of 0.10 and a height of 2.00 gives 102.90.
    // OnMesureGps then finds a height other than zero and does not lower it again.
    if (position.m_dHp == 0.0) {
        position.m_dHp = m_dHauteurPrisme;
        position.m_dZpt -= position.m_dCsteAntenne + m_dHauteurPrisme;
    }
    antenna.SetVisee(position);
    // The caster that feeds the antenna its corrections follows it, as it
    // follows a rover on the main link.
    if (m_links.m_pNtripThread && &m_links.m_pNtripThread->Link() == &antenna)
        QueuePositionForCaster(antenna);
    // The time, dilution and satellite count are taken together with the position, so OnMesureGps
    // can judge its age and quote the figures as they were on receipt.
    m_nAntennaTicks = ticks ? ticks() : 0;
    m_dAntennaPdop = m_links.m_fPDOP;
    m_nAntennaNbSat = m_links.m_nNbSat;
    m_nAntennaGpsMode = m_links.m_nGpsMode;
    UpdateMesureStatus(true);
}

void CFieldWork::OnAntennaOverflow() {
    ShowStatusPane(m_links.m_pThreadGpsAntenne ? "Localisation overflow" : "NTRIP overflow");
}

void CFieldWork::OnAntennaError() {
    CRecepThreadInfo* link = GnssLink(m_doc);
    if (!link) link = &m_links.m_linkInstrument;
    // The first counter that is not zero is read as a system error number, and the system supplies
    // its text. When both are zero nothing is shown.
    const std::uint32_t code = link->NtripCounters[0] != 0 ? link->NtripCounters[0] : link->NtripCounters[1];
    if (code != 0) SlatevMsg("%s", std::system_category().message(static_cast<int>(code)).c_str());
}

// ---- the antenna's measurement ------------------------------------------------------------

void CFieldWork::OnMesureGps() {
    const std::uint64_t now = ticks ? ticks() : 0;
    // Refuses when no position has come yet, when there is no clock, or when the last position is
    // too old. The middle test keeps the unsigned difference from wrapping.
    if (m_nAntennaTicks == 0 || now < m_nAntennaTicks || now - m_nAntennaTicks > kAntennaFreshMs) {
        LinkMessage(kMbIconInformation, "Pas de mesures disponibles");
        return;
    }
    if (m_nMode == kModeResection || m_nMode == kModeStakeOut) {
        LinkMessage(kMbIconInformation,
                    "Impossible de prendre une mesure de localisation en orientation ou en implantation");
        return;
    }
    auto observation = std::make_unique<CVisee>();
    // The measurement works on its own copy, so a position received while a question is open does
    // not change what is filed.
    m_links.m_linkGpsAntenne.CopyVisee(*observation);
    CVisee& o = *observation;
    if (o.m_dHp == 0.0) {
        o.m_dHp = m_dHauteurPrisme;
        o.m_dCsteAntenne = m_links.m_dCsteAntenne;
        if (o.m_dHp != 0.0) o.m_dZpt -= o.m_dHp + o.m_dCsteAntenne;
    }
    const int mode = m_links.m_nGpsMode;
    if (mode <= 0) {
        LinkMessage(kMbIconInformation, "GPS en mode local");
        return;
    }
    // Modes 4 and 9 are filed unasked. For any other positive mode the question is whether to
    // reject, so Yes drops the measurement and No keeps it.
    if (mode != 4 && mode != 9 &&
        LinkMessage(kMbYesNo | kMbIconQuestion, Format("Mode de mesures %s, voulez-vous rejeter la mesure?",
                                                       GpsModeName(mode))) == kIdYes)
        return;
    // The precision text is written only when both figures are positive; otherwise the attribute
    // stays as copied from the link.
    if (m_links.m_fHPos > 0 && m_links.m_fVPos > 0)
        o.m_strAttrib[2] = Format("HPOS %.3lf VPOS %.3lf", static_cast<double>(m_links.m_fHPos),
                                  static_cast<double>(m_links.m_fVPos));
    o.m_strAttrib[5] = Format("Nb Sat %d, HDOP %.3lf", m_nAntennaNbSat, m_dAntennaPdop);
    // The code step runs on the sighting the field book keeps for it.
    CVisee* filed = nullptr;
    const bool newEntry = m_fieldBook.AddVisee(observation, -1, 0, &filed) == 1;
    if (onCodeStep && filed) onCodeStep(*filed, newEntry);
    m_links.CountModification();
    m_fieldBook.UpdateAllViews(nullptr, 13);
}

// ---- lock state ------------------------------------------------------------------

bool CFieldWork::ReadLockState(std::string_view reply, std::string& text, bool& first, bool& second) {
    const std::size_t equal = reply.find('=');
    // A reply without "=" is no lock state; the three outputs are then left untouched.
    if (equal == std::string_view::npos) return false;
    // A number as the standard conversion reads it: none reads as 0.
    const std::string digits(reply.substr(equal + 1, 32));
    // The copy into digits is needed because strtol reads up to a terminating zero, which a
    // string_view does not promise.
    const long n = std::strtol(digits.c_str(), nullptr, 10);
    // Three bits are read: 1 gives second, 4 gives first, and 8 only affects the last character,
    // where a clear bit shows "@". "32=5" sets both flags and shows "O*@"; "32=8" sets neither and
    // shows "---".
    second = (n & 1) != 0;
    first = (n & 4) != 0;
    text = std::string(1, n & 1 ? 'O' : '-') + (n & 4 ? '*' : '-') + (n & 8 ? '-' : '@');
    return true;
}

void CFieldWork::DecodeLockState(const std::string& reply, std::string* statusOut) {
    std::string text;
    bool first = false, second = false;
    // An unreadable reply changes neither the link's flags nor the caller's status text.
    if (!ReadLockState(reply, text, first, second)) return;
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    link.ATRFlag = first ? 1 : 0;
    link.LOCKFlag = second ? 1 : 0;
    if (statusOut)
        *statusOut = text;
    else
        SlatevMsgText("%s", text.c_str());
}

// Asks in the instrument's own dialect and stores the answer in the link's flags. False means no
// reply came or the family has no such query here; the flags then keep their last values. The
// waits are up to 4000 and 2000 ms.
bool CFieldWork::QueryLockState() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    std::string reply;
    if (link.FormatFichier == links::kFamilyGeotronics &&
        (link.FluxProtocol == links::kProtocolAgaVersion3 ||
         link.FluxProtocol == links::kProtocolAgaVersion4)) {
        if (link.SendCommandStr("RG,320x4H", nullptr, static_cast<std::int32_t>(kGeotronicsWaitMs),
                                "32=", &reply) == 0)
            return false;
        // Starts empty, so a reply that cannot be read clears the displayed status while the flags
        // stay as they were.
        std::string status;
        DecodeLockState(reply, &status);
        link.StatusText = status;
        return true;
    }
    if (link.FormatFichier == links::kFamilyLeica) {
        if (link.SendCommandStr("0xDH%R1Q,6021#GMAX#:0xDH0xAH", nullptr,
                                static_cast<std::int32_t>(kLeicaWaitMs), "%R1P,", &reply) == 0)
            return false;
        // The value is the second field after the colon: "%R1P,0,0:0,1" gives 1 and sets both
        // flags. A reply without that field leaves n at 0, which clears them.
        long n = 0;
        if (const std::size_t colon = reply.find(':'); colon != std::string::npos)
            if (const std::size_t comma = reply.find(',', colon); comma != std::string::npos)
                n = std::strtol(reply.substr(comma + 1, 32).c_str(), nullptr, 10);
        link.ATRFlag = n == 1 ? 1 : 0;
        link.LOCKFlag = n == 1 ? 1 : 0;
        return true;
    }
    if (link.FormatFichier == links::kFamilyTsm) {
        // Nothing is asked of this family: its search flag is simply set, and LOCKFlag is left as
        // it is.
        link.ATRFlag = 1;
        return true;
    }
    return false;
}

// ---- the commands ----------------------------------------------------------------

bool CFieldWork::IsGnssCommandEnabled(int command) const {
    // The computation needs a resection and a selection.
    if (command == kCmdCalculer) return IsCommandEnabled(command);
    // The other commands stay enabled here; OnGnssCommand and the methods it calls test their
    // conditions when they run.
    return true;
}

// True means that the command belongs to this group, even when its conditions were not met and
// nothing was done. Only a command not listed returns false.
bool CFieldWork::OnGnssCommand(int command) {
    CRecepThreadInfo& main = m_links.m_linkInstrument;
    switch (command) {
    case kCmdInitialiserBase:
        OnInitialiserBase();
        return true;
    case kCmdModeTrace:
        OnModeTrace();
        return true;
    case kCmdMoyennage:
        OnMoyennage();
        return true;
    case kCmdPaneMoyennage:
        OnMoyennageOuRecherche();
        return true;
    case kCmdConnecterCasterRecepteur:
        OnConnecterCasterRecepteur();
        return true;
    case kCmdDeconnecterCasterRecepteur:
        OnDeconnecterCasterRecepteur();
        return true;
    case kCmdInitMobile:
    case kCmdInitRtk: {
        CRecepThreadInfo* gnss = GnssLink(m_doc);
        const bool mobile = command == kCmdInitMobile;
        // Either order may go to the main link or the antenna, whichever GnssLink finds running,
        // and only if that link's driver defines the matching command.
        if (gnss && !gnss->Command(mobile ? "CMDinitMobile" : "CMDinitRTK").empty())
            Dispatch(m_doc, *gnss, mobile ? kOrderInitMobile : kOrderInitRtk);
        return true;
    }
    case kCmdScanBluetooth:
        if (!main.Command("CMDScanBluetooth").empty()) Dispatch(m_doc, main, kOrderScanBluetooth);
        return true;
    case kCmdFichiers:
        if (main.FormatFichier == links::kFamilyTrimbleSdk && !main.Command("CMDFileSystem").empty()) {
            main.RequestedAction = static_cast<std::int16_t>(kOrderFileSystem);
            if (main.hCommandEvent) main.hCommandEvent->Set();
        }
        return true;
    case kCmdMesureGps:
        OnMesureGps();
        return true;
    case kCmdLocalisation:
        // Here a running antenna link is not stopped: the command then goes to OnRappelAntenne,
        // and the stop question of OnLocalisationGps is not reached.
        if (!m_links.m_pThreadGpsAntenne)
            OnLocalisationGps();
        else
            OnRappelAntenne();
        return true;
    case kCmdCode:
        OnCode();
        return true;
    case kCmdOpenCodeList:
        // Without a list the index is -1, which OnOpenCodeSelected ignores.
        OnOpenCodeSelected(openCodeListIndex ? openCodeListIndex() : -1);
        return true;
    case kCmdLockStatePoll:
        // The display is refreshed only after a query that succeeded; a silent instrument leaves
        // it alone.
        if (m_links.m_pThreadInstrument && QueryLockState()) UpdateMesureStatus();
        return true;
    case kCmdSortir:
        if (onStationSetup) onStationSetup();
        return true;
    case kCmdCalculer:
        LinkMessage(kMbIconInformation, "Calcul orientation");
        return true;
    default:
        return false;
    }
}

void CFieldWork::OnOpenCodeSelected(int index) {
    if (index < 0) return;
    CCode* code = m_codification.GetOpenCodeAt(static_cast<std::size_t>(index));
    // An open code without a last sighting offers no place to centre on, and its entry is not
    // touched.
    if (!code || !code->m_pLastVisee) return;
    const double at[3] = {code->m_pLastVisee->m_dXpt, code->m_pLastVisee->m_dYpt, 0.0};
    if (onCentreOn) onCentreOn(at, 1.0);
    // The code is taken out and entered again through AddOpenCode. Between the two calls taken
    // owns it; if nothing came out, nothing is added.
    std::unique_ptr<CCode> taken = m_codification.RemoveOpenCode(code);
    if (taken) m_codification.AddOpenCode(std::move(taken));
}

namespace {

// A block reference becomes a symbol of the code chosen for it, on an
// observation at its insertion point (the one standing there, else a new
// one); the reference then goes.
bool CodeInsert(CKestDoc& doc, XInsert& insert) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    XDocCodedEdits& codedEdits = *CodedEditsOf(&doc);
    const auto& choose = GetCodeEntryDialogs().chooseCode;
    std::string code;
    if (!choose || !choose(doc, CCode::kSymbol, code) || code.empty()) return false;
    const CCode* found = codification.FindCode(code);
    // The dialog's answer is checked against the codification before anything changes: an unknown
    // code or one that is not a symbol leaves the drawing as it was.
    if (!found || found->m_nType != CCode::kSymbol) return false;
    const double* at = insert.m_insertion;
    CVisee* visee = codification.FindViseeXYZ(at[0], at[1], at[2]);
    if (!visee) {
        // A new sighting is attached to the last station, or to an empty name when the field book
        // has no station.
        const std::string station =
            fieldBook.m_arrStations.IsEmpty()
                ? std::string()
                : fieldBook.m_arrStations.GetAt(fieldBook.m_arrStations.GetCount() - 1)->m_strNumSt;
        std::string name;
        fieldBook.GetNextFreePointName(name, false);
        visee = fieldBook.AddViseeFromCoord(at[0], at[1], at[2], station, name, code, false, true);
        if (!visee) return false;
    }
    // The code stands on the sighting only while ApplyObservationCodes runs. It is cleared before
    // the result is tested, so it is empty after a failure as well.
    visee->m_strCode = code;
    const bool coded = codedEdits.ApplyObservationCodes(visee, nullptr, false) != 0;
    visee->m_strCode.clear();
    if (!coded) return false;
    // Removal comes last: at points into the insert, and neither may be used once the entity has
    // left the drawing.
    drawing.RemoveEntity(&insert);
    fieldBook.MarkDataModified();
    return true;
}

} // namespace

bool CFieldWork::OnCode() {
    // Works on exactly one selected entity: a line, a block reference, or a polyline without
    // faces. Anything else returns false before the codification is loaded or a code is asked for.
    if (m_drawing.GetSelection().GetCount() != 1) return false;
    XEntity* entity = m_drawing.GetSelection().GetAt(0);
    if (!entity) return false;
    const bool lineOrBlock = entity->m_nKind == XLine::kKind || entity->m_nKind == XInsert::kKind;
    auto* polyline = entity->m_nKind == XPolyline::kKind ? dynamic_cast<XPolyline*>(entity) : nullptr;
    if (!lineOrBlock && (!polyline || polyline->HasFaces())) return false;
    if (m_codification.m_nCodificationState == 0 && m_codification.m_arrCodes.IsEmpty() &&
        !m_codification.LoadCodification(nullptr))
        return false;
    std::string code;
    if (polyline) return m_codification.ConvertToCodedObject(polyline, code);
    if (auto* line = dynamic_cast<XLine*>(entity)) {
        // The line is coded as the polyline of its two ends, then goes.
        XPolyline ends;
        // ends is a local that disappears on return, so the coded object must not depend on its
        // address.
        ends.AddVertex(std::make_unique<XVertex>(line->m_x1, line->m_y1, line->m_z1));
        ends.AddVertex(std::make_unique<XVertex>(line->m_x2, line->m_y2, line->m_z2));
        // The line is removed only after the conversion succeeded; a cancelled or failed one keeps
        // it in the drawing.
        if (!m_codification.ConvertToCodedObject(&ends, code)) return false;
        m_drawing.RemoveEntity(line);
        return true;
    }
    auto* insert = dynamic_cast<XInsert*>(entity);
    return insert && CodeInsert(m_doc, *insert);
}

// The measure pane's button, before the measure itself: a drawing tool that
// does not wait for a measured point gives way, and a sensor-library
// instrument busy measuring is stopped instead.
bool CFieldWork::PrepareMeasureButton() {
    if (currentTool) {
        const int tool = currentTool();
        const int step = currentToolStep ? currentToolStep() : 0;
        // Whether a tool waits depends on its step too: tool 15 is left alone at step 23 but
        // cancelled at step 2. Tool 100 is not cancelled at any step.
        const bool waits =
            (tool == 15 && (step == 1 || step == 23 || step == 24 || step == 26 || step == 27)) ||
            (tool == 28 && step == 2) || (tool == 105 && (step == 1 || step == 13));
        if (tool != 100 && !waits && cancelTool) cancelTool();
    }
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    // False tells the caller not to go on to a measurement, as this press was used to stop the one
    // in progress. Cancelling a tool above does not prevent the measurement.
    if (link.FormatFichier == links::kFamilyTrimbleSdk && link.m_nMeasureBusy != 0) {
        link.RequestedAction = static_cast<std::int16_t>(kOrderClearStop);
        if (link.hCommandEvent) link.hCommandEvent->Set();
        return false;
    }
    return true;
}
