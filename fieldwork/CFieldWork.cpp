/*
 * Turns what the instrument and antenna links deliver into shown positions, filed sightings and
 * status text for one field book. Text lines enter through OnInstrumentData, which filters and
 * decodes them; link events enter through OnLinkState, which first converts GNSS positions to the
 * plane. Both lead to ProcessMesure, which corrects the sighting, finds its station, keeps a copy
 * in m_lastMesure, then files or merely shows it according to the mode and to whether the link is
 * continuous. Two counters, m_nInstrumentData and m_nProcessMesure, refuse a second entry while a
 * dialog holds the first one open. The debounce times, battery levels and stream memo are static,
 * so every view shares them.
 */
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/RemoteValues.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldwork/FaceTwoPairing.h"
#include "fieldwork/InstrumentReplyFilter.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesyServices.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripStream.h"
#include "instruments/StatusMessages.h"
#include "instruments/trimble/SensorReports.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>

namespace {

// The digit received is added to this command number: "#l=3" posts 34414.
constexpr std::uint32_t kCodeToolDigit = 34411;
constexpr std::uintptr_t kEventFaceChange = 58;
constexpr std::uintptr_t kEventConnected = 152;
// Serves two separate clocks, the lines accepted from a continuous link and the beep on a
// measurement.
constexpr std::uint64_t kDebounceMs = 500;
constexpr unsigned int kSoundWarning = 0x30;

// Process-wide, as the lines of every view share one instrument.
std::atomic<std::uint64_t> g_lastAcceptedLine{0};
std::atomic<std::uint64_t> g_lastBeep{0};

// An antenna position is usable while it is less than this old; at exactly 2000 ms it is refused.
constexpr std::uint64_t kAntennaValidityMs = 2000;

// Without application services the default options are returned, so callers need no null test.
const XGeneralOptions& Options() {
    static const XGeneralOptions defaults{};
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : defaults;
}

// Frees the counter on every way out, early returns and exceptions included. Without it one missed
// exit would make all later lines look like re-entries. Code that clears the counter sooner is not
// disturbed, as setting 0 twice is harmless.
struct CounterReset {
    std::uint16_t& counter;
    ~CounterReset() { counter = 0; }
};

// One sign is enough: a continuous command in the link's table, the family, or the streaming
// protocol.
bool IsStreaming(const CRecepThreadInfo& link) {
    return !link.Command("CMDcontinu").empty() || link.FormatFichier == links::kFamilyTsm ||
           link.FluxProtocol == links::kProtocolStreaming;
}

} // namespace

// Each facet is dereferenced at once, so the document must provide all of them and outlive this
// object. The callbacks below capture this, which ties them to the object's address.
CFieldWork::CFieldWork(CKestDoc& doc)
    : ticks([] { return platform::TickCount(); }), m_doc(doc), m_calibration(*CalibrationOf(&doc)),
      m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)), m_codification(*CodificationOf(&doc)),
      m_drawing(*DrawingOf(&doc)), m_codedEdits(*CodedEditsOf(&doc)) {
    // A link measures with its distance until a command asks for angles only.
    m_links.m_linkInstrument.DistanceMode = true;
    // What the status line reads of the instrument shows on the ribbon's
    // battery buttons and on the measure pane.
    m_status.onBattery = [this](int) { ShowBatteries(ReadTabletBattery()); };
    m_status.onPaneRefresh = [this] { UpdateMesureStatus(); };
}

CFieldWork::~CFieldWork() {
    ForgetFaceTwoPoint(*this);
}

// Decodes one received line and passes a station to the field book or a measurement to
// ProcessMesure. A line that arrives during that work is dropped, not queued.
void CFieldWork::OnInstrumentData(std::uintptr_t code) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        // The sensor driver reports instrument events here, no text.
        if (code == kEventFaceChange) LinkMessage(kMbIconInformation, "Changement de face");
        if (code == kEventConnected) LinkMessage(kMbIconInformation, "Appareil connecté");
        return;
    }
    // The counter stands at 1 while a line is handled, so the fifth line lost in a row brings it
    // to 6; a streaming link is then marked as continuous.
    if (m_nInstrumentData != 0) {
        // A line arrived while the previous one waits behind a dialog.
        if (++m_nInstrumentData > 5 && IsStreaming(link)) link.ContinuActive = 1;
        link.ClearRecepText();
        SlatevMsgText("%s", "Perte");
        LinkReport("<< Message ignoré\n");
        return;
    }
    std::string line;
    link.GetRecepText(line, true);
    if (link.FormatFichier == links::kFamilyGeotronics && link.FluxProtocol == links::kProtocolLogiciel &&
        line.compare(0, 1, "#") == 0) {
        const auto eq = line.find('=');
        if (const platform::WindowHandle remote = RemoteValueWindow(m_doc);
            remote && eq != std::string::npos) {
            // "#k=value": a value for one field of the window that takes
            // them (the code entry), the text left in the document first.
            static constexpr std::string_view kKeys = "123ADGHLPRSXl";
            if (line.size() > 1 && kKeys.find(line[1]) != std::string_view::npos) {
                // The value is stored before the message is posted, because the message carries
                // just the key letter and its receiver has to find the text waiting.
                SetReceivedValue(m_doc, line.substr(eq + 1));
                platform::PostToWindow(remote, kRemoteValueMessage,
                                       static_cast<std::uintptr_t>(static_cast<std::intptr_t>(line[1])));
            }
            return;
        }
        // The companion program asks the code tool for a number: "#l=d".
        if (eq != std::string::npos && line.size() > 1 && line[1] == 'l' && eq + 1 < line.size() &&
            line[eq + 1] >= '0' && line[eq + 1] <= '8')
            platform::PostToWindow(m_hViewWnd, platform::kWmCommand,
                                   kCodeToolDigit + static_cast<std::uint32_t>(line[eq + 1] - '0'));
        // A "#" line with "=" stops here whether or not it was understood; one without "=" goes on
        // as an ordinary reply.
        if (eq != std::string::npos) return;
    }
    m_nInstrumentData = 1;
    CounterReset reset{m_nInstrumentData};
    if (IsLinkTrace()) LinkReport("<< " + line + "\n");

    // On a continuous link outside the GPS family, lines closer than 500 ms to the last accepted
    // one are dropped. A dropped line does not move the clock: of lines at 0, 300 and 600 ms, the
    // first and the third pass.
    const std::uint64_t now = ticks();
    if (now - g_lastAcceptedLine.load() < kDebounceMs && link.ContinuActive &&
        link.FormatFichier != links::kFamilyGps)
        return;
    g_lastAcceptedLine = now;

    // The view reads the replies of the families it drives itself; the
    // link's own filter keeps the others (and a SOKKIA's status lines).
    const std::uint16_t family = link.FormatFichier;
    const bool viewFilter = family == links::kFamilyGeotronics || family == links::kFamilyLeica ||
                            family == links::kFamilyTsm || family == links::kFamilySokkia ||
                            (family == links::kFamilyTopcon && link.FluxProtocol != links::kProtocolLn100 &&
                             link.FluxProtocol != links::kProtocolSocket);
    if ((!viewFilter || family == links::kFamilySokkia) && !link.m_appareil.FilterReply(line)) return;
    if (viewFilter && !FilterInstrumentReply(*this, line)) return;
    line = std::string(platform::text::Trim(line));
    int result = fielddata::kNothing;
    auto station = std::make_unique<CStationVavo>();
    auto observation = std::make_unique<CVisee>();
    // A line left empty by the trimming is not dispatched; it counts as nothing decoded and clears
    // the ready and target marks at the end.
    if (!line.empty()) result = m_links.DispatchReceivedLine(line, *station, *observation, link);
    bool decoded = false;
    if (result == fielddata::kStation) {
        if (station->m_strNumSt.empty()) {
            SlatevMsg("%s", "Réception d'une station sans nom: ignorée");
        } else {
            // The name is copied before the call, which receives the owning pointer and may empty
            // it. When no station comes back, the field book's station of that name becomes the
            // current one.
            const std::string name = station->m_strNumSt;
            CStationVavo* filed = m_links.FileReceivedStation(station);
            SetCurStation(filed ? filed : m_fieldBook.FindStationByName(name));
            m_links.CountModification();
            decoded = true;
        }
    } else if (result == fielddata::kMeasurement) {
        // The exchange stores the time of each measurement even when no beep follows. At one
        // measurement every 400 ms the first alone is heard; it takes a gap of 500 ms to hear
        // another.
        if (settings::ReadSectionLong(".\\Initialisation\\Dessin\\BeepOnMessage", 0) != 0 &&
            now - g_lastBeep.exchange(now) >= kDebounceMs)
            LinkBeep(0);
        PrepareStatus();
        // The status is built while the observation is still held here, since the next step gives
        // it away.
        m_status.BuildInstrumentStatus(m_links, link, *observation, line, m_dHauteurPrisme);
        decoded = ProcessMesure(std::move(observation));
        if (!decoded) return;
    }
    // Tests m_lastMesure because the observation is gone by now. A decoded measurement without a
    // distance, on a link that should give one, does not announce a new position.
    if (decoded && (!link.DistanceMode || m_lastMesure.m_dDsp != 0.0 || link.IsGPS())) {
        if (onPositionChanged) onPositionChanged();
        return;
    }
    if (!decoded || link.ContinuActive) {
        link.MeasureReady = 0;
        link.TargetLocked = 0;
        UpdateMesureStatus();
    }
}

// The GNSS quality is passed on even when there is no measure pane; the rest stops without one.
void CFieldWork::UpdateMesureStatus(bool blink) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (onGnssQuality && IsGnss()) onGnssQuality(ShowGnssQuality(m_links));
    if (!m_pMesurePane) return;
    CMesureStatus::Inputs in;
    in.averaging = m_status.m_bMoyennageDeclenche;
    in.entryMode = m_bSaisie;
    in.prismHeight = m_dHauteurPrisme;
    in.measureMode = m_nMesureMode;
    in.stakeOutOption = m_nStakeOutOption;
    in.antennaOpen = m_links.m_linkGpsAntenne.m_bRunning;
    const std::uint64_t now = ticks();
    // The clock is compared before subtracting: the values are unsigned, and a fix stamped later
    // than now would otherwise wrap to a huge age.
    in.antennaFresh =
        m_nAntennaTicks != 0 && now >= m_nAntennaTicks && now - m_nAntennaTicks < kAntennaValidityMs;
    in.cameraReady = m_bCameraReady;
    in.sensorBusy = link.CurrentAction != 0;
    m_mesureStatus.Update(m_links, link, in, blink, *m_pMesurePane);
}

// Makes control bytes visible in the trace: "OK\r\n" becomes "OKCRLF" followed by a real line
// break, and byte 2 becomes "(02)". An LF without a CR before it adds no break. Bytes are read as
// unsigned so that one above 126 prints as two hexadecimal digits.
std::string CFieldWork::PrintableTrace(std::string_view text) {
    std::string out;
    char previous = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "CR";
        } else if (c == '\n') {
            out += "LF";
            if (previous == '\r') out += '\n';
        } else if (byte < 32 || byte > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "(%02X)", byte);
            out += hex;
        } else {
            out += c;
        }
        previous = c;
    }
    return out;
}

// The meaning of value depends on the code: a number for some, and for 9, 14 and 23 the address of
// a heap record that must be freed here. The antenna flag chooses the link, and the antenna's
// events must not disturb the instrument's measuring state.
void CFieldWork::OnLinkState(std::uint32_t code, std::intptr_t value, bool antenna) {
    // Known only once the instrument told them; process-wide as the
    // instrument is.
    static int s_instrumentBattery = -1;
    static int s_radioBattery = -1;
    static bool s_tracking = false;
    CRecepThreadInfo& link = antenna ? m_links.m_linkGpsAntenne : m_links.m_linkInstrument;
    auto speak = [](const char* text) {
        SlatevMsg("%s", text);
        TextToSpeech(text);
    };
    switch (code) {
    case 0:
        SlatevMsgText("%s", "Connexion en cours...");
        UpdateMesureStatus();
        break;
    case 1:
        if (!antenna && link.IsGPS()) {
            const CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
            SlatevMsg(
                "Projection: %s\nGrille transformation: %s\nGrille Géoïde: %s\nConstante d'antenne: %.3lf",
                system ? system->m_strNom.c_str() : "",
                system && system->GetGrilleTransformation() ? "Oui" : "Non",
                system && system->GetGrilleGeoide() ? "Oui" : "Non", m_links.m_dCsteAntenne);
            TextToSpeech("GPS Connecté");
            // The domain is checked at the first position that gets through, as none is known at
            // connection time.
            m_bDomainCheck = true;
        } else {
            speak("Station connectée");
            // The antenna stops here, so its connection does not reset the instrument's mode and
            // layout.
            if (antenna) break;
        }
        link.ContinuActive = 0;
        m_nMesureMode = 1;
        m_mesureStatus.ForgetLock();
        if (onMesureBarLayout) onMesureBarLayout(true);
        UpdateMesureStatus();
        break;
    case 2:
        SlatevMsg("%s", "Déconnexion en cours...");
        UpdateMesureStatus();
        break;
    case 3:
    case 4:
        SlatevNotice("");
        SlatevMsg("%s", code == 3 ? "Déconnecté" : "Liaison interrompue");
        TextToSpeech(antenna || link.IsGPS() ? "GPS Déconnecté" : "Station déconnectée");
        if (!antenna && onMesureBarLayout) onMesureBarLayout(false);
        UpdateMesureStatus();
        break;
    case 11:
    case 15:
        UpdateMesureStatus();
        break;
    case 13:
        link.ContinuActive = 1;
        m_nMesureMode = 0;
        // A tracking event that arrives while an earlier one is still being handled, for example
        // behind a dialog, goes no further than setting the continuous mode.
        if (s_tracking) break;
        s_tracking = true;
        [[fallthrough]];
    case 12:
    case 28: {
        // Clears s_tracking on every break below, but just for code 13: a code 12 or 28 handled in
        // the meantime must not release a mark it did not set.
        struct TrackingEnd {
            bool tracking;
            ~TrackingEnd() {
                if (tracking) s_tracking = false;
            }
        } end{code == 13};
        // The conversion writes the plane position back into the link, where CopyVisee picks it up
        // below. On failure nothing follows: an antenna's fix is not stamped as fresh and no
        // measurement is processed.
        if (code == 28 && value == 1 && !ConvertPosition(link)) break;
        if (antenna) {
            if (code == 28) {
                m_nAntennaTicks = ticks();
                // The quality of that position, for the antenna's measure.
                m_nAntennaNbSat = m_links.m_nNbSat;
                m_dAntennaPdop = m_links.m_fPDOP;
                m_nAntennaGpsMode = m_links.m_nGpsMode;
                UpdateMesureStatus(true);
            }
            break;
        }
        auto observation = std::make_unique<CVisee>();
        link.CopyVisee(*observation);
        if (code != 28) {
            // For an optical instrument, a sighting that carries a distance is taken as the sign
            // that the target is held.
            const bool locked = (observation->m_nFlags & CVisee::kWithDistance) != 0;
            link.ATRFlag = locked ? 1 : 0;
            link.LOCKFlag = locked ? 1 : 0;
        }
        // Latitude and longitude are copied now because ProcessMesure takes the observation, and
        // the trace and the domain check need them afterwards.
        const double latitude = observation->m_dLatitude, longitude = observation->m_dLongitude;
        if (code == 28 && value == 1) PrepareStatus();
        if (code == 28 && value == 1)
            m_status.BuildInstrumentStatus(m_links, link, *observation, {}, m_dHauteurPrisme);
        if (!ProcessMesure(std::move(observation))) break;
        if (code != 28) {
            m_strInstrumentStatus.clear();
            // A level stays at -1 until it is received and is then left out of the text. With both
            // known it reads "Bat: 80% Bat-radio: 60%".
            if (s_instrumentBattery >= 0)
                m_strInstrumentStatus += "Bat: " + std::to_string(s_instrumentBattery) + "%";
            if (s_radioBattery >= 0)
                m_strInstrumentStatus += " Bat-radio: " + std::to_string(s_radioBattery) + "%";
            if (onPositionChanged) onPositionChanged();
            break;
        }
        if (IsLinkTrace()) {
            const int fix = m_links.m_nGpsMode;
            const char* name = fix == 1   ? "AUTO"
                               : fix == 3 ? "FLOAT"
                               : fix == 4 ? "FIXED"
                               : fix == 9 ? "XFILL"
                                          : "";
            LinkReport(platform::text::Format(
                "<< Lat %.6lf Lon %.6lf: %s NSat%d HPOS%.3lf VPOS%.3lf PDOP%.3lf\n",
                latitude * 180.0 / std::numbers::pi, longitude * 180.0 / std::numbers::pi, name,
                m_links.m_nNbSat, static_cast<double>(m_links.m_fHPos), static_cast<double>(m_links.m_fVPos),
                static_cast<double>(m_links.m_fPDOP)));
        }
        if (m_bDomainCheck) {
            // Cleared before the check, so that a position arriving while its notice is open does
            // not start a second one.
            m_bDomainCheck = false;
            CheckDomain(latitude, longitude);
        }
        if (onPositionChanged) onPositionChanged();
        break;
    }
    case 9: {
        // The record is the post's own copy.
        const std::unique_ptr<const CTarget> owned(reinterpret_cast<const CTarget*>(value));
        const CTarget* record = owned.get();
        if (!record || antenna) break;
        auto& targets = link.Targets;
        bool found = false;
        // The last record of the table is not searched (see the note).
        for (std::size_t i = 0; i + 1 < targets.size(); ++i) {
            if (!targets[i] || targets[i]->id != record->id) continue;
            // The incoming record replaces every field of the entry except the laser offset, which
            // is put back after the copy.
            const double kept = targets[i]->laserOffset;
            *targets[i] = *record;
            targets[i]->laserOffset = kept;
            link.CurTargetIndex = static_cast<std::int32_t>(i);
            found = true;
            break;
        }
        if (!found && !targets.empty()) {
            targets.push_back(std::make_unique<CTarget>(*record));
            link.CurTargetIndex = static_cast<std::int32_t>(targets.size() - 1);
        }
        link.ATRFlag = link.LOCKFlag = record->p360CheckIdMode == 0 ? 1 : 0;
        UpdateMesureStatus();
        break;
    }
    case 10:
        m_dHauteurPrisme = platform::text::ToDouble(link.CMDLastHp);
        UpdateMesureStatus();
        break;
    case 14: {
        // A sensor link's status record is the post's own copy.
        const std::unique_ptr<const CSensorStatut> status(reinterpret_cast<const CSensorStatut*>(value));
        LinkBeep(kSoundWarning);
        // The failure is spoken for single measures; in continuous mode, where m_nMesureMode is 0,
        // the text and the beep are enough.
        if (m_nMesureMode != 0) TextToSpeech("Échec mesure");
        SlatevMsg("%s", status ? status->message.c_str() : link.StatusText.c_str());
        UpdateMesureStatus();
        break;
    }
    case 23:
        // The record is not used, but this post owns it and it would leak without the delete.
        delete reinterpret_cast<const GenericSensorProperties*>(value);
        break;
    case 17:
    case 19:
        // Continuous measuring and m_nMesureMode change together: 17 starts it with mode 0, 19
        // ends it with mode 1.
        link.ContinuActive = code == 17 ? 1 : 0;
        m_nMesureMode = code == 17 ? 0 : 1;
        UpdateMesureStatus();
        break;
    case 20:
        // Just remembered: the level enters the status text at the next tracking event. The
        // antenna's own battery is ignored.
        if (!antenna) s_instrumentBattery = static_cast<int>(value);
        break;
    case 22:
        s_radioBattery = static_cast<int>(value);
        break;
    case 25:
        SlatevMsgText("%s", "Rappel sur un point...");
        break;
    case 26:
        LinkBeep(kSoundWarning);
        SlatevMsgText("%s", "Rappel sur un point terminé");
        break;
    case 27:
        LinkMessage(kMbOk, "Impossible de rappeler l'appareil");
        break;
    case 29:
        // A value of 0 means that the target was found. Found or not, the end of the search brings
        // a continuous link back to single measures.
        link.TargetFound = value == 0 ? 1 : 0;
        if (link.ContinuActive) {
            link.ContinuActive = 0;
            m_nMesureMode = 1;
            UpdateMesureStatus();
        }
        break;
    case 30: {
        if (antenna) break;
        static const char* const kStates[] = {"Connexion RTK active", "Démarrage de la connexion RTK ",
                                              "Connexion RTK en standby", "Terminaison de la connexion RTK",
                                              "Perte de la connexion RTK"};
        link.RtkState = static_cast<std::int32_t>(value);
        // The range test protects the table of five texts; another value clears the prompt.
        m_strCommandPrompt = value >= 0 && value <= 4 ? kStates[value] : "";
        SlatevMsg("%s", m_strCommandPrompt.c_str());
        break;
    }
    case 31: {
        std::string text;
        link.GetRecepText(text, false);
        LinkReport("<< " + PrintableTrace(text) + "\n");
        break;
    }
    default:
        break;
    }
}

// Gives the link's last GNSS position its plane coordinates in the field book's system. The result
// goes back into the link after success alone, and the call takes longitude before latitude, both
// in radians.
bool CFieldWork::ConvertPosition(CRecepThreadInfo& link) {
    CVisee position;
    link.CopyVisee(position);
    CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
    double x = 0, y = 0, z = 0;
    if (!system || !system->GeographiqueWGS84ToPlanaire(position.m_dLongitude, position.m_dLatitude,
                                                        position.m_dHauteur, x, y, z)) {
        // A position that has no plane coordinates is not filed at the
        // place of the previous one.
        LinkBeep(kSoundWarning);
        SlatevMsg("%s", FillMessage(GetString(59986), {system ? system->m_strNom : std::string()}).c_str());
        return false;
    }
    position.m_dXpt = x;
    position.m_dYpt = y;
    position.m_dZpt = z;
    link.SetVisee(position);
    // The tablet's source cannot reach the site: its position brings the
    // satellites and dilutions that a receiver's decoder gives the site.
    if (link.FluxProtocol == links::kProtocolGpsSensor) {
        m_links.m_nNbSat = position.m_nNbSat;
        m_links.m_nGpsMode = static_cast<int>(position.m_dGpsMode);
        // A dilution left at 0 by the source does not overwrite the one already held.
        if (position.m_dPdop > 0) m_links.m_fPDOP = static_cast<float>(position.m_dPdop);
        if (position.m_dHdop > 0) m_links.m_fHDOP = static_cast<float>(position.m_dHdop);
        if (position.m_dVdop > 0) m_links.m_fVDOP = static_cast<float>(position.m_dVdop);
    }
    return true;
}

// A limit of exactly 0 counts as not set, and one unset limit is enough for the system to have no
// domain.
bool HasDomain(const CAssociationEllipseProjection& s) {
    return s.m_LatMin != 0 && s.m_LatMax != 0 && s.m_LonMin != 0 && s.m_LonMax != 0;
}

// Angles are in radians and may come as 0 to 2 pi, while the limits are compared as signed values:
// a longitude of 6.2 becomes about -0.083. The limits themselves are inside.
bool IsInDomain(const CAssociationEllipseProjection& s, double latitude, double longitude) {
    if (longitude > std::numbers::pi) longitude -= 2 * std::numbers::pi;
    if (latitude > std::numbers::pi) latitude -= 2 * std::numbers::pi;
    return s.m_LatMin <= latitude && latitude <= s.m_LatMax && s.m_LonMin <= longitude &&
           longitude <= s.m_LonMax;
}

// Compares the position with the current system and lists the systems of the configuration file
// that would accept it. Being outside is reported whatever the options; being inside is reported
// if the GPS validation option is set. A system without a domain is not judged.
void CFieldWork::CheckDomain(double latitude, double longitude) {
    const CAssociationEllipseProjection* system = m_fieldBook.m_pCoordinateSystem.get();
    if (!system || !HasDomain(*system)) return;
    CTableParametresProjection table;
    table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
    std::string list;
    for (const CAssociationEllipseProjection& other : table.m_Systemes)
        if (HasDomain(other) && IsInDomain(other, latitude, longitude)) list += " - " + other.m_strNom;
    if (IsInDomain(*system, latitude, longitude)) {
        if (Options().m_bValidationDonneesGPS) {
            // The notice that heights are ellipsoidal stays above this in the
            // banner: it is kept there while the link runs.
            SlatevMsg("Projection %s utilisée\nprojection(s) possible(s) %s", system->m_strNom.c_str(),
                      list.c_str());
        }
    } else {
        LinkMessage(
            kMbIconInformation,
            platform::text::Format("Vous êtes en dehors du domaine de définition de la projection %s\nVous "
                                   "devez vous déconnecter et choisir une projection dans %s",
                                   system->m_strNom.c_str(), list.c_str()));
    }
}

void CFieldWork::GetNextPointName(std::string& name) {
    m_fieldBook.GetNextFreePointName(m_strNextPoint, false);
    name = m_strNextPoint;
}

// True lets the measurement go on, sometimes without a station; false stops it before it is named
// or filed. The choices run from the current station to the field book's last one, and then to
// asking the user.
bool CFieldWork::FindStation(CVisee& observation) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const bool gnss = link.IsGPS();
    // With a GNSS link the current station serves if it has a precise GNSS position; otherwise the
    // search continues below.
    if (m_pCurStation && !(gnss && !m_pCurStation->HasPreciseGnssPosition())) {
        observation.m_strStation = m_pCurStation->m_strNumSt;
        m_bPivotAsked = false;
        return true;
    }
    if (!m_pCurStation && link.FormatFichier == links::kFamilyGps &&
        link.FluxProtocol == links::kProtocolGril)
        return true;
    if (m_fieldBook.m_arrStations.GetCount() > 0) {
        // The last station also becomes current, so that later measurements find it directly.
        m_pCurStation = m_fieldBook.m_arrStations.GetAt(m_fieldBook.m_arrStations.GetCount() - 1);
        observation.m_strStation = m_pCurStation->m_strNumSt;
        m_bPivotAsked = false;
        return true;
    }
    const bool program =
        link.FluxProtocol == links::kProtocolLogiciel || link.FluxProtocol == links::kProtocolSocket;
    if ((link.FormatFichier == links::kFamilyGeotronics || link.FormatFichier == links::kFamilyPendrake) &&
        program) {
        // The companion programs measure without a station set up: the
        // first sighting places one beside itself, which the next ones take.
        auto scan = std::make_unique<CStationVavo>();
        scan->m_strNumSt = "SCAN1";
        scan->m_dXst = observation.m_dXpt + 0.05;
        scan->m_dYst = observation.m_dYpt + 0.05;
        scan->m_dZst = observation.m_dZpt;
        scan->m_dV0 = 0.0;
        scan->SetHT(0.0);
        // 0x01 and 0x02 are the bits tested further down before X,Y and Z are filled in; setting
        // them marks the coordinates given here as known.
        scan->m_nFlags |= 0x01 | 0x02 | 0x04;
        m_fieldBook.AddStation(scan, -1, false);
        return true;
    }
    if (!gnss) {
        // A sighting with angles alone is refused without a message, so that the request for a
        // station comes with a real measurement.
        if (observation.m_dDsp != 0.0) {
            LinkMessage(kMbIconInformation, "Vous devez créer une station");
            if (onStationSetup) onStationSetup();
        }
        return false;
    }
    // Below mode 4, which the trace calls FIXED, a position goes on without a pivot: a FLOAT
    // solution, mode 3, raises no question.
    if (observation.m_dGpsMode < 4) return true;
    if (link.ContinuActive) {
        // A streaming receiver's positions are only shown until one is
        // recorded: the pivot is asked for once, not at every position.
        if (m_bPivotAsked) return true;
        m_bPivotAsked = true;
    }
    if (onStationSetup) {
        // The set-up's pivot dialog is the one question: why it comes is
        // said beside it rather than in a box of its own.
        SlatevMsg("%s", GetString(60226).c_str());
        onStationSetup();
    } else {
        LinkMessage(kMbIconInformation,
                    "Vous devez créer un pivot virtuel pris pour référence pour les excentrements "
                    "droite et gauche et les ajouts en distance");
    }
    // The set-up may have made a station current. It takes from this position just the coordinates
    // it does not know, then its height: an antenna constant of 0.1 and a pole of 2 give 2.1. The
    // position itself is still not filed, since the result is false.
    if (link.FormatFichier == links::kFamilyGps && m_pCurStation) {
        CStationVavo& station = *m_pCurStation;
        if (!(station.m_nFlags & 0x01)) {
            station.m_dXst = observation.m_dXpt;
            station.m_dYst = observation.m_dYpt;
        }
        if (!(station.m_nFlags & 0x02)) station.m_dZst = observation.m_dZpt;
        station.SetHT(observation.m_dCsteAntenne + observation.m_dHp);
        station.ComputeFromVisee(observation);
    }
    return false;
}

void CFieldWork::PrepareReceivedVisee(CRecepThreadInfo& link, CVisee& observation, const std::string& text) {
    // The localisation antenna's positions are its own: they neither show
    // the instrument's state nor carry a pole.
    if (&link != &m_links.m_linkInstrument) return;
    PrepareStatus();
    m_status.BuildInstrumentStatus(m_links, link, observation, text, m_dHauteurPrisme);
    observation.UpdateCanneUncertainty();
    UpdateMesureStatus();
}

// Each caller runs this just before BuildInstrumentStatus, so that the status is built with the
// antenna's present state. When the antenna is stopped, its last HDOP and satellite count stay in
// place.
void CFieldWork::PrepareStatus() {
    CRecepThreadInfo& antenna = m_links.m_linkGpsAntenne;
    m_status.m_bAntennaOpen = antenna.m_bRunning;
    m_status.m_nAntennaTicks = m_nAntennaTicks;
    if (antenna.m_bRunning) {
        CVisee position;
        antenna.CopyVisee(position);
        m_status.m_dAntennaHdop = position.m_dHdop;
        m_status.m_nAntennaSat = position.m_nNbSat;
    }
}

void CFieldWork::ApplyLocalisation(CVisee& o) {
    // No local fit is kept by the document yet: the plane position stands.
    CRecepThreadInfo& gnssLink =
        m_links.m_linkInstrument.IsGPS() ? m_links.m_linkInstrument : m_links.m_linkGpsAntenne;
    // The position is queued for the caster when the NTRIP thread serves this very link, which the
    // comparison of addresses establishes.
    if (m_links.m_pNtripThread && &m_links.m_pNtripThread->Link() == &gnssLink)
        QueuePositionForCaster(gnssLink);
    if (o.m_dTangage != 0.0 || o.m_dRoulis != 0.0) {
        const double pitch = o.m_dTangage * std::numbers::pi / 180.0;
        const double roll = o.m_dRoulis * std::numbers::pi / 180.0;
        // The horizontal shift of a tilted pole, taking the angle in radians for its sine, which
        // holds for small tilts: 2 m at a pitch of 1 degree gives about 0.035 m. Without any tilt
        // m_dHPos keeps its value.
        o.m_dHPos = o.m_dHp * std::sqrt(pitch * pitch + roll * roll);
    }
}

// Applies the corrections of ProcessMesure without its questions or its filing, because it runs
// while a record or another measurement is open.
void CFieldWork::KeepShownPosition(CVisee& o) {
    // A pole height of 0 means that Z is still that of the top of the pole. With a height of 2, a
    // Z of 102 becomes 100; setting m_dHp at the same time prevents a second subtraction.
    if (o.m_dHp == 0.0) {
        o.m_dHp = m_dHauteurPrisme;
        o.m_dZpt -= m_dHauteurPrisme;
    }
    o.m_date = platform::DateTime::Now();
    o.ApplyCanneCorrection();
    ApplyLocalisation(o);
    if (m_pCurStation && m_pCurStation->HasPreciseGnssPosition()) {
        o.m_strStation = m_pCurStation->m_strNumSt;
        o.ComputeCoord(*m_pCurStation, m_fieldBook, true);
    }
    if (o.m_strPoint.empty()) GetNextPointName(o.m_strPoint);
    m_lastMesure.CopyMeasurement(o);
    m_lastMesure.m_strStation = o.m_strStation;
    m_lastMesure.m_strPoint = o.m_strPoint;
    m_nLastMesureTicks = ticks();
    m_bStreamSilent = false;
}

// Takes the observation over and returns true when it was shown, filed or merged. The caller must
// not use it afterwards, since it may have been freed. The order matters: corrections come first,
// then station, name, coordinates, and last the choice between showing and filing.
bool CFieldWork::ProcessMesure(std::unique_ptr<CVisee> observation) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (m_nProcessMesure != 0 || m_bRecording) {
        // A receiver's position arriving while a box of a record (or of the
        // position before it) is open is the newest place of the antenna:
        // it is shown and is what the next record takes, never filed nor
        // questioned here.
        if (IsGnss()) {
            KeepShownPosition(*observation);
            return true;
        }
        // As for the lines, the fifth measurement refused in a row marks a streaming link as
        // continuous.
        if (m_nProcessMesure != 0 && ++m_nProcessMesure > 5 && IsStreaming(link)) link.ContinuActive = 1;
        return false;
    }
    m_nProcessMesure = 1;
    CounterReset reset{m_nProcessMesure};
    CVisee& o = *observation;
    // A receiver streams its positions, one a second or more: they are shown
    // as they come and the record command files the one the user takes, so
    // that a stream never files a point, nor asks a question, at each of
    // them. The connection sets this for the GPS family; a link started by
    // another road gets it here.
    if (link.FormatFichier == links::kFamilyGps && !link.ContinuActive) link.ContinuActive = 1;

    if (o.m_dHp == 0.0) {
        o.m_dHp = m_dHauteurPrisme;
        o.m_dZpt -= m_dHauteurPrisme;
    }
    o.m_date = platform::DateTime::Now();
    // Angles are in gons. A zenith angle past 200 means face two and is brought back to face one:
    // 300 with an azimuth of 350 becomes 100 and 150. The text set here is also what the pairing
    // of face-two points tests further down.
    if (o.m_dDz > 200.0) {
        o.m_dDz = 400.0 - o.m_dDz;
        o.m_dAz += 200.0;
        if (o.m_dAz > 400.0) o.m_dAz -= 400.0;
        o.m_strAttrib[0] = "Cercle à gauche";
    }
    o.ApplyCanneCorrection();
    ApplyLocalisation(o);
    // Copied before the search for a station, so that the measurement can be shown even when
    // FindStation stops it.
    m_lastMesure.CopyMeasurement(o);
    m_lastMesure.m_strStation = o.m_strStation;
    m_nLastMesureTicks = ticks();
    m_bStreamSilent = false;

    if (!FindStation(o)) return false;
    BorrowAntennaPosition(o);
    // The kept name is taken at each measurement that gets this far, but goes just to an unnamed
    // sighting on face two. The others receive the next free name.
    if (const std::string faceTwo = TakeFaceTwoPoint(*this);
        o.m_strPoint.empty() && o.m_strAttrib[0] == "Cercle à gauche")
        o.m_strPoint = faceTwo;
    if (o.m_strPoint.empty()) GetNextPointName(o.m_strPoint);
    if (m_pCurStation) o.ComputeCoord(*m_pCurStation, m_fieldBook, true);
    // Copied a second time because the antenna's position, the name and the computed coordinates
    // have been added since the first copy.
    m_lastMesure.CopyMeasurement(o);
    m_lastMesure.m_strStation = o.m_strStation;
    m_lastMesure.m_strPoint = o.m_strPoint;

    // A streaming instrument sends its distance and its angles apart: the
    // distance is kept until the angles that follow it file it.
    static CVisee s_streamMemo;
    // Positive values count distances in a row, negative ones angles in a row. A distance gives 1,
    // and the angles after it file the memo and set -1; further angles give -2, -3, and file
    // nothing. Two distances give 2, and the angles that follow then file nothing either.
    static int s_streamCount = 0;
    bool fileNow = false;
    if (link.FluxProtocol == links::kProtocolStreaming) {
        if (m_lastMesure.m_nFlags & CVisee::kWithDistance) {
            s_streamMemo.CopyMeasurement(m_lastMesure);
            s_streamCount = s_streamCount > 0 ? s_streamCount + 1 : 1;
        } else {
            if (s_streamCount == 1) {
                m_lastMesure.CopyMeasurement(s_streamMemo);
                // The sighting to be filed takes the remembered distance measurement, and fileNow
                // lets it pass the continuous test below.
                o.CopyMeasurement(s_streamMemo);
                fileNow = true;
            }
            if (s_streamCount >= 1)
                s_streamCount = -1;
            else
                --s_streamCount;
        }
    }
    if (link.FormatFichier == links::kFamilySokkia && !link.ContinuActive) {
        const std::string& clear = link.Command("CMDClearStop");
        if (!clear.empty() && clear[0] == '0') link.SendCommandStr(clear);
    }
    if (IsGnss() && Options().m_bDeclenchementBulle &&
        CheckCoord(m_fieldBook.m_tolerance, o.m_dHPos, false) && m_bBubbleRecord) {
        // The counter is freed before recording; otherwise whatever OnEnregistrer sends through
        // ProcessMesure would be refused as a re-entry. The guard's later reset does no harm.
        reset.counter = 0;
        m_nProcessMesure = 0;
        OnEnregistrer();
        return true;
    }

    const bool continuous = link.ContinuActive != 0 && !fileNow;
    if (!continuous && m_nMode != kModeStakeOut) {
        // The address is kept because AddVisee takes the observation. It may be used after a
        // result of 1, which means that a new sighting was filed.
        CVisee* filed = observation.get();
        // Merged into a sighting already filed, or replacing one: nothing
        // more to do.
        if (m_fieldBook.AddVisee(observation, -1) != 1) return true;
        const bool kept = AfterFiling(*filed, true);
        if (kept) m_links.CountModification();
        // When AfterFiling returns false the sighting may have left the field book and been
        // destroyed, so filed is read on the kept branch alone.
        if (kept && onNewObservation)
            onNewObservation(*filed);
        else
            KeepInSight();
        return true;
    }
    if (m_nMode == kModeStakeOut || m_nMode == kModeResection || m_nMode == kModeSurvey) {
        // Only shown: the view keeps its copy as the last measurement.
        link.MeasureReady = 1;
        const XGeneralOptions& options = Options();
        if (m_bTracage) {
            // A position too close to the last filed one, in distance or in time, is dropped, yet
            // it counts as handled.
            if (!IsTracedPositionKept(o)) return true;
            if (o.m_strPoint.empty()) GetNextPointName(o.m_strPoint);
            m_lastMesure.m_strPoint = o.m_strPoint;
            // With a detector running, the point goes through the record command rather than
            // straight into the field book, and the counter is freed first for the same reason as
            // above.
            if (m_links.m_linkDetecteur.m_bRunning && options.m_bDetectionPositionAuto) {
                reset.counter = 0;
                OnEnregistrer();
            } else {
                m_fieldBook.AddVisee(observation, -1);
            }
            KeepInSight();
            return true;
        }
        if (options.m_bMoyennage && m_status.m_bMoyennageDeclenche &&
            m_status.m_nMoyenne > options.m_wMoyennageNbPoints && options.m_bMoyennageDeclencheAuto) {
            // Both counters are freed, since this call can come from within OnInstrumentData as
            // well as from a link event.
            m_nInstrumentData = 0;
            m_nProcessMesure = 0;
            OnEnregistrer();
        }
        KeepInSight();
        return true;
    }
    // A continuous link in any other mode: the sighting is shown, never
    // filed, and freed once its checks ran.
    AfterFiling(o, false);
    KeepInSight();
    return true;
}

// Recentres the view on the last measurement, provided it carries a usable position: a GNSS one,
// or an optical one with a distance. A single measure recentres each time, a continuous link just
// when the option asks for it and the point nears an edge.
void CFieldWork::KeepInSight() {
    if (!onCentreOn) return;
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    const bool applies = (link.DistanceMode && m_lastMesure.m_dDsp > 0.00001) || IsGnss();
    if (!applies) return;
    const XGeneralOptions& options = Options();
    const double last[3] = {m_lastMesure.m_dXpt, m_lastMesure.m_dYpt, m_lastMesure.m_dZpt};
    TakeStakeOutTarget();
    // With the option set in stake-out, a point 30 from the target centres the view on the target
    // and one 50 away centres it on the point. The distance is measured in plan.
    auto centre = [&] {
        // In stake-out the target is kept in sight while the point nears it.
        if (m_nMode == kModeStakeOut && options.m_bImplantationAutoZoom &&
            std::hypot(m_dImplantX - last[0], m_dImplantY - last[1]) < 40.0) {
            const double target[3] = {m_dImplantX, m_dImplantY, m_dImplantZ};
            onCentreOn(target, 1.0);
        } else {
            onCentreOn(last, 1.0);
        }
    };
    if (!link.ContinuActive) {
        centre();
        return;
    }
    // A continuous link follows the point once it nears an edge of the view.
    if (options.m_bAutoCentrage && IsPositionNearEdge()) centre();
}

bool CFieldWork::IsPositionNearEdge() const {
    double box[4] = {0, 0, 0, 0};
    if (!m_links.m_linkInstrument.m_bRunning || !onVisibleBox || !onVisibleBox(box)) return false;
    const double x = m_lastMesure.m_dXpt, y = m_lastMesure.m_dYpt;
    const double w = box[2] - box[0], h = box[3] - box[1];
    // The margin is a sixth of the view on each side: in a box from 0 to 60, x below 10 or above
    // 50 is near an edge. A point outside the box qualifies too, as its distance is negative.
    return x - box[0] < w / 6 || box[2] - x < w / 6 || y - box[1] < h / 6 || box[3] - y < h / 6;
}

// Compares with the last filed sighting, by plan distance or by time according to the option. The
// first point of an empty field book is always kept.
bool CFieldWork::IsTracedPositionKept(const CVisee& o) const {
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    if (count == 0) return true;
    const CVisee& last = *m_fieldBook.m_arrVisees.GetAt(count - 1);
    const XGeneralOptions& options = Options();
    if (!options.m_bTracageTemps)
        return std::hypot(o.m_dXpt - last.m_dXpt, o.m_dYpt - last.m_dYpt) > options.m_dTracageEcartMetres;
    // Dates are in days, and rounding removes the small error of the fraction, which could turn 5
    // s into 4.9999. The limit must be exceeded: with 5, a gap of 5 s is refused and 6 s kept. A
    // clock set back gives a negative gap, also refused.
    const double seconds = std::round((o.m_date.m_dt - last.m_date.m_dt) * 86400.0);
    return seconds >= 0 && seconds > options.m_nTracageEcartSecondes;
}

// Gives the antenna's position if its link runs and the fix is fresh at this moment; out is left
// untouched when one of the time tests fails.
bool CFieldWork::RecentAntennaFix(CVisee& out) {
    if (!m_links.m_linkGpsAntenne.m_bRunning || m_nAntennaTicks == 0 || !ticks) return false;
    const std::uint64_t now = ticks();
    if (now < m_nAntennaTicks || now - m_nAntennaTicks >= kAntennaValidityMs) return false;
    return m_links.m_linkGpsAntenne.CopyVisee(out);
}

// Adds the antenna's GNSS position and quality to an optical sighting. Age is judged against the
// time of the measurement and not the present, so time spent in a station dialog does not make the
// fix too old.
void CFieldWork::BorrowAntennaPosition(CVisee& o) {
    if (IsGnss() || !m_links.m_linkGpsAntenne.m_bRunning || m_nAntennaTicks == 0) return;
    const XGeneralOptions& options = Options();
    if (m_nLastMesureTicks > m_nAntennaTicks && m_nLastMesureTicks - m_nAntennaTicks >= kAntennaValidityMs)
        return;
    CVisee antenna;
    m_links.m_linkGpsAntenne.CopyVisee(antenna);
    // Written as a negated "less than" so that an HDOP that is not a number is refused as well. An
    // HDOP equal to the limit is refused, a satellite count equal to it accepted.
    if (!(antenna.m_dHdop < options.m_dFiltreHDOP) || antenna.m_nNbSat < options.m_wFiltreSat) return;
    antenna.CopyGnssPosition(o);
    o.m_nNbSat = antenna.m_nNbSat;
    o.m_dGpsMode = antenna.m_dGpsMode;
    o.m_dPdop = antenna.m_dPdop;
    o.m_dHdop = antenna.m_dHdop;
    o.m_dVdop = antenna.m_dVdop;
    o.m_dGpsHPos = antenna.m_dGpsHPos;
    o.m_dGpsVPos = antenna.m_dGpsVPos;
    o.m_dAge = antenna.m_dAge;
    o.m_dCsteAntenne = m_links.m_dCsteAntenne;
    o.m_strAttrib[5] = platform::text::Format("Nb Sat %d, HDOP %.3lf", antenna.m_nNbSat, antenna.m_dHdop);
    o.m_nFlags |= CVisee::kLocalisee;
    o.UpdateMirror();
}

// Checks a sighting and returns whether it stays; after false the caller must not touch it. The
// filed flag tells whether it is in the field book or just being shown.
bool CFieldWork::AfterFiling(CVisee& observation, bool filed) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (m_nMode == kModeResection && filed) {
        // The sight leaves the field book for the resection list (or is
        // destroyed): nothing after this may touch it.
        if (onResectionSight) onResectionSight(observation);
        return false;
    }
    // A missing distance is accepted when the link measures angles alone, for one instrument
    // family, or when the sighting is georeferenced. The rest falls through to the message.
    if (!link.DistanceMode || link.FormatFichier == links::kFamilyPendrake || observation.m_dDsp != 0.0 ||
        observation.IsGeoreferenced()) {
        // When the onTwoFace hook is set it replaces CheckNewVisee, and its answer decides alone.
        const bool kept = onTwoFace ? onTwoFace(observation) : CheckNewVisee(observation);
        if (kept) {
            m_lastMesure.CopyMeasurement(observation);
            m_lastMesure.m_strStation = observation.m_strStation;
            m_lastMesure.m_strPoint = observation.m_strPoint;
        }
        return kept;
    }
    SlatevMsg("%s", "Distance non transmise!!!");
    // Relies on the sighting having just been added at the end, so removing the last entry takes
    // out this one. When filed is false nothing was added, and removing would take an earlier
    // sighting.
    if (filed && m_fieldBook.m_arrVisees.GetCount() > 0)
        m_fieldBook.RemoveViseeAt(m_fieldBook.m_arrVisees.GetCount() - 1);
    return false;
}
