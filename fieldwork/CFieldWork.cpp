#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/XMessageHook.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr std::uint16_t kFamilyGeotronics = 0;
constexpr std::uint16_t kFamilyGps = 10;
constexpr std::uint16_t kFamilyTsm = 12;
constexpr std::uint16_t kFamilyPendrake = 18;
constexpr std::uint16_t kProtocolStreaming = 10;
constexpr std::uint16_t kProtocolGril = 8;
constexpr std::uint16_t kProtocolProgram = 13;
constexpr std::uint16_t kProtocolSocket = 16;

constexpr std::uint32_t kCodeToolDigit = 34411;
constexpr std::uint64_t kDebounceMs = 500;
constexpr unsigned int kSoundWarning = 0x30;

// Process-wide, as the lines of every view share one instrument.
std::atomic<std::uint64_t> g_lastAcceptedLine{0};
std::atomic<std::uint64_t> g_lastBeep{0};

struct CounterReset {
    std::uint16_t& counter;
    ~CounterReset() { counter = 0; }
};

bool IsStreaming(const CRecepThreadInfo& link) {
    return !link.Command("CMDcontinu").empty() || link.FormatFichier == kFamilyTsm ||
           link.FluxProtocol == kProtocolStreaming;
}

} // namespace

CFieldWork::CFieldWork(CKestDoc& doc) : m_doc(doc) {}

CFieldWork::~CFieldWork() = default;

void CFieldWork::OnInstrumentData(std::uintptr_t) {
    CRecepThreadInfo& link = m_doc.m_linkInstrument;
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
    if (link.FormatFichier == kFamilyGeotronics && link.FluxProtocol == kProtocolProgram &&
        line.compare(0, 1, "#") == 0) {
        // The companion program asks the code tool for a number: "#l=d".
        const auto eq = line.find('=');
        if (eq != std::string::npos && line.size() > 1 && line[1] == 'l' && eq + 1 < line.size() &&
            line[eq + 1] >= '0' && line[eq + 1] <= '8')
            platform::PostToWindow(m_hViewWnd, platform::kWmCommand,
                                   kCodeToolDigit + static_cast<std::uint32_t>(line[eq + 1] - '0'));
        if (eq != std::string::npos) return;
    }
    m_nInstrumentData = 1;
    CounterReset reset{m_nInstrumentData};
    if (IsLinkTrace()) LinkReport("<< " + line + "\n");

    const std::uint64_t now = platform::TickCount();
    if (now - g_lastAcceptedLine.load() < kDebounceMs && link.ContinuActive &&
        link.FormatFichier != kFamilyGps)
        return;
    g_lastAcceptedLine = now;

    if (!link.m_appareil.FilterReply(line)) return;
    line = std::string(platform::text::Trim(line));
    int result = fielddata::kNothing;
    auto station = std::make_unique<CStationVavo>();
    auto observation = std::make_unique<CVisee>();
    if (!line.empty()) result = m_doc.DispatchReceivedLine(line, *station, *observation, link);
    bool decoded = false;
    if (result == fielddata::kStation) {
        if (station->m_strNumSt.empty()) {
            SlatevMsg("%s", "Réception d'une station sans nom: ignorée");
        } else {
            const std::string name = station->m_strNumSt;
            CStationVavo* filed = m_doc.FileReceivedStation(station);
            SetCurStation(filed ? filed : m_doc.FindStationByName(name));
            m_doc.CountModification();
            decoded = true;
        }
    } else if (result == fielddata::kMeasurement) {
        if (settings::ReadSectionLong(".\\Initialisation\\Dessin\\BeepOnMessage", 0) != 0 &&
            now - g_lastBeep.exchange(now) >= kDebounceMs)
            LinkBeep(0);
        decoded = ProcessMesure(std::move(observation));
        if (!decoded) return;
    }
    if (decoded && (!link.DistanceMode || m_lastMesure.m_dDsp != 0.0 || link.IsGPS())) return;
    if (!decoded || link.ContinuActive) {
        link.MeasureReady = 0;
        link.TargetLocked = 0;
        UpdateMesureStatus();
    }
}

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

void CFieldWork::OnLinkState(std::uint32_t code, std::intptr_t value, bool antenna) {
    // Known only once the instrument told them; process-wide as the
    // instrument is.
    static int s_instrumentBattery = -1;
    static int s_radioBattery = -1;
    static bool s_tracking = false;
    CRecepThreadInfo& link = antenna ? m_doc.m_linkGpsAntenne : m_doc.m_linkInstrument;
    auto speak = [](const char* text) {
        SlatevMsg("%s", text);
        TextToSpeech(text);
    };
    switch (code) {
    case 0:
        SlatevMsgText("%s", "Connecting...");
        UpdateMesureStatus();
        break;
    case 1:
        if (!antenna && link.IsGPS()) {
            const CAssociationEllipseProjection* system = m_doc.m_pCoordinateSystem.get();
            SlatevMsg(
                "Projection: %s\nGrille transformation: %s\nGrille Géoïde: %s\nConstante d'antenne: %.3lf",
                system ? system->m_strNom.c_str() : "",
                system && system->GetGrilleTransformation() ? "Oui" : "Non",
                system && system->GetGrilleGeoide() ? "Oui" : "Non", m_doc.m_dCsteAntenne);
            TextToSpeech("GPS Connecté");
        } else {
            speak("Station connectée");
            if (antenna) break;
        }
        link.ContinuActive = 0;
        m_nMesureMode = 1;
        UpdateMesureStatus();
        break;
    case 2:
        SlatevMsg("%s", "Disconnecting...");
        UpdateMesureStatus();
        break;
    case 3:
    case 4:
        SlatevMsg("%s", code == 3 ? "Disconnected" : "LinkDown");
        TextToSpeech(antenna || link.IsGPS() ? "GPS Déconnecté" : "Station déconnectée");
        UpdateMesureStatus();
        break;
    case 11:
    case 15:
        UpdateMesureStatus();
        break;
    case 13:
        link.ContinuActive = 1;
        m_nMesureMode = 0;
        if (s_tracking) break;
        s_tracking = true;
        [[fallthrough]];
    case 12:
    case 28: {
        struct TrackingEnd {
            bool tracking;
            ~TrackingEnd() {
                if (tracking) s_tracking = false;
            }
        } end{code == 13};
        if (antenna) break;
        auto observation = std::make_unique<CVisee>();
        link.CopyVisee(*observation);
        if (code != 28) {
            const bool locked = (observation->m_nFlags & CVisee::kWithDistance) != 0;
            link.MeasureReady = locked ? 1 : 0;
            link.TargetLocked = locked ? 1 : 0;
        }
        if (!ProcessMesure(std::move(observation))) break;
        if (code != 28) {
            m_strInstrumentStatus.clear();
            if (s_instrumentBattery >= 0)
                m_strInstrumentStatus += "Bat: " + std::to_string(s_instrumentBattery) + "%";
            if (s_radioBattery >= 0)
                m_strInstrumentStatus += " Bat-radio: " + std::to_string(s_radioBattery) + "%";
        }
        break;
    }
    case 14:
        LinkBeep(kSoundWarning);
        if (m_nMesureMode != 0) TextToSpeech("Echec mesure");
        SlatevMsg("%s", link.StatusText.c_str());
        UpdateMesureStatus();
        break;
    case 17:
    case 19:
        link.ContinuActive = code == 17 ? 1 : 0;
        m_nMesureMode = code == 17 ? 0 : 1;
        UpdateMesureStatus();
        break;
    case 20:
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

void CFieldWork::GetNextPointName(std::string& name) {
    m_doc.GetNextFreePointName(m_strNextPoint, false);
    name = m_strNextPoint;
}

bool CFieldWork::FindStation(CVisee& observation) {
    CRecepThreadInfo& link = m_doc.m_linkInstrument;
    const bool gnss = link.IsGPS();
    if (m_pCurStation && !(gnss && !m_pCurStation->HasPreciseGnssPosition())) {
        observation.m_strStation = m_pCurStation->m_strNumSt;
        return true;
    }
    if (!m_pCurStation && link.FormatFichier == kFamilyGps && link.FluxProtocol == kProtocolGril) return true;
    if (m_doc.m_arrStations.GetCount() > 0) {
        m_pCurStation = m_doc.m_arrStations.GetAt(m_doc.m_arrStations.GetCount() - 1);
        observation.m_strStation = m_pCurStation->m_strNumSt;
        return true;
    }
    const bool program = link.FluxProtocol == kProtocolProgram || link.FluxProtocol == kProtocolSocket;
    if ((link.FormatFichier == kFamilyGeotronics || link.FormatFichier == kFamilyPendrake) && program) {
        // The companion programs measure without a station set up: the
        // first sighting places one beside itself, which the next ones take.
        auto scan = std::make_unique<CStationVavo>();
        scan->m_strNumSt = "SCAN1";
        scan->m_dXst = observation.m_dXpt + 0.05;
        scan->m_dYst = observation.m_dYpt + 0.05;
        scan->m_dZst = observation.m_dZpt;
        scan->m_dV0 = 0.0;
        scan->SetHT(0.0);
        scan->m_nFlags |= 0x01 | 0x02 | 0x04;
        m_doc.AddStation(scan, -1, false);
        return true;
    }
    if (!gnss) {
        if (observation.m_dDsp != 0.0) {
            LinkMessage(kMbIconInformation, "Vous devez créer une station");
            if (onStationSetup) onStationSetup();
        }
        return false;
    }
    if (observation.m_dGpsMode < 4) return true;
    LinkMessage(kMbIconInformation,
                "Vous devez créer un pivot virtuel pris pour référence pour les excentrements "
                "droite et gauche et les ajouts en distance");
    if (onStationSetup) onStationSetup();
    if (link.FormatFichier == kFamilyGps && m_pCurStation) {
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

bool CFieldWork::ProcessMesure(std::unique_ptr<CVisee> observation) {
    CRecepThreadInfo& link = m_doc.m_linkInstrument;
    if (m_nProcessMesure != 0) {
        if (++m_nProcessMesure > 5 && IsStreaming(link)) link.ContinuActive = 1;
        return false;
    }
    m_nProcessMesure = 1;
    CounterReset reset{m_nProcessMesure};
    CVisee& o = *observation;

    if (o.m_dHp == 0.0) {
        o.m_dHp = m_dHauteurPrisme;
        o.m_dZpt -= m_dHauteurPrisme;
    }
    o.m_date = platform::DateTime::Now();
    if (o.m_dDz > 200.0) {
        o.m_dDz = 400.0 - o.m_dDz;
        o.m_dAz += 200.0;
        if (o.m_dAz > 400.0) o.m_dAz -= 400.0;
        o.m_strAttrib[0] = "Cercle à gauche";
    }
    o.ApplyCanneCorrection();
    ApplyLocalisation(o);
    m_lastMesure.CopyMeasurement(o);
    m_lastMesure.m_strStation = o.m_strStation;

    if (!FindStation(o)) return false;
    if (o.m_strPoint.empty()) GetNextPointName(o.m_strPoint);
    if (m_pCurStation) o.ComputeCoord(*m_pCurStation, m_doc, true);
    m_lastMesure.CopyMeasurement(o);
    m_lastMesure.m_strStation = o.m_strStation;

    const bool continuous = link.ContinuActive != 0;
    if (!continuous && m_nMode != kModeStakeOut) {
        CVisee* filed = observation.get();
        // Merged into a sighting already filed, or replacing one: nothing
        // more to do.
        if (m_doc.AddVisee(observation, -1) != 1) return true;
        AfterFiling(*filed, true);
        m_doc.CountModification();
        return true;
    }
    if (m_nMode == kModeStakeOut || m_nMode == kModeResection || m_nMode == kModeSurvey) {
        // Only shown: the view keeps its copy as the last measurement.
        link.MeasureReady = 1;
        return true;
    }
    // A continuous link in any other mode: the sighting is shown, never
    // filed, and freed once its checks ran.
    AfterFiling(o, false);
    return true;
}

void CFieldWork::AfterFiling(CVisee& observation, bool filed) {
    CRecepThreadInfo& link = m_doc.m_linkInstrument;
    if (m_nMode == kModeResection && filed) {
        if (onResectionSight) onResectionSight(observation);
        return;
    }
    if (!link.DistanceMode || link.FormatFichier == kFamilyPendrake || observation.m_dDsp != 0.0 ||
        observation.IsGeoreferenced()) {
        if (!onTwoFace || onTwoFace(observation)) {
            m_lastMesure.CopyMeasurement(observation);
            m_lastMesure.m_strStation = observation.m_strStation;
        }
        return;
    }
    SlatevMsg("%s", "Distance non transmise!!!");
    if (filed && m_doc.m_arrVisees.GetCount() > 0) m_doc.RemoveViseeAt(m_doc.m_arrVisees.GetCount() - 1);
}
