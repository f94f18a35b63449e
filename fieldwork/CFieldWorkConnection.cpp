// The drawing view's connection commands: the main instrument and the
// localisation antenna, each connected with the settings its connection
// dialog confirms, through the document's own link start, or stopped.
#include "fieldwork/CFieldWork.h"

#include "document/DocumentMessages.h"
#include "document/LatLonTransformation.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldwork/GnssPreferencesDialog.h"
#include "instruments/CAppareil.h"
#include "instruments/CGPSParam.h"
#include "instruments/CLinkThread.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "settings/FieldTabletSections.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The settings under which the drawing view keeps the main link's port and
// driver, and those of the localisation antenna.
constexpr const char* kSettingsMainLink = "Slatev";
constexpr const char* kSettingsAntenna = "GPS";
// The orders of the connection and the station set-up that follows it.
constexpr std::uint16_t kOrderClearStop = 52;
constexpr std::uint16_t kOrderInitLiaison = 152;
constexpr std::uint16_t kOrderPowerOff = 160;
constexpr std::uint16_t kOrderKillContinu = 207;
constexpr std::uintptr_t kCmdMiseEnStation = 6255;
// The flow protocol of a sensor link that carries a GNSS receiver.
constexpr std::uint16_t kProtocolGps = 12;
// The driver-file line of "CMDappareilParametres".
constexpr int kLineAppareilParametres = 148;
// The GNSS preferences of a prism beside the antenna.
constexpr int kGnssPreferencesPrismAndAntenna = 2;

bool IsGnssDriver(const CRecepThreadInfo& link) {
    return link.FormatFichier == links::kFamilyGps ||
           (link.FormatFichier == links::kFamilyTrimbleSdk && link.FluxProtocol == kProtocolGps);
}

// The driver the settings name, read into the link; false (and said) when
// there is none or it cannot be read.
bool ReadDriver(CRecepThreadInfo& link) {
    if (link.PilotFileName.empty()) {
        LinkMessage(kMbIconInformation,
                    "Aucun pilote n'est choisi pour cette liaison: elle n'est pas connectée");
        return false;
    }
    if (link.ReadPilotFile(false)) return true;
    LinkMessage(
        kMbIconInformation,
        FillMessage("Impossible de lire le pilote %s: la liaison n'est pas connectée", {link.PilotFileName}));
    return false;
}

// No GNSS link of the site runs and no link is still ending: none decodes
// positions with the coordinate system while it is made again or released.
bool NoLinkDecodes(const CKestDoc& doc) {
    const XDocLinks& links = *LinksOf(&doc);
    if ((links.m_pThreadInstrument && links.m_linkInstrument.IsGPS()) || links.m_pThreadGpsAntenne)
        return false;
    for (const auto& thread : links.m_endingThreads)
        if (!thread->HasEnded()) return false;
    return true;
}

// The site's coordinate system, its own once its GNSS points recorded one,
// else the one the settings name. A link that runs keeps the one it started
// with.
void SetupSiteSystem(CKestDoc& doc) {
    if (!NoLinkDecodes(doc)) return;
    IsGpsTransformationChanged(*FieldBookOf(&doc));
    SetupLatLonTransformation(*FieldBookOf(&doc));
}

// Released with the last receiving link, made again at the next connection.
void ReleaseSiteSystem(CKestDoc& doc) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (NoLinkDecodes(doc)) fieldBook.m_pCoordinateSystem.reset();
}

} // namespace

void CFieldWork::ConnecterAppareil(bool quiet) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (m_links.m_pThreadInstrument) {
        const bool powerOff = kst::document::DocumentOptions().m_bEteindreAppareil != 0;
        CRecepThreadInfo& antenna = m_links.m_linkGpsAntenne;
        if (m_links.m_pThreadGpsAntenne && powerOff && !antenna.Command("CMDEteindreAppareil").empty()) {
            antenna.RequestedAction = kOrderPowerOff;
            if (CAppareil* driver = antenna.pAppareil.load()) driver->RunAction(kOrderPowerOff);
        }
        if (link.FormatFichier == links::kFamilySokkia) {
            DispatchOrder(kOrderKillContinu);
            DispatchOrder(kOrderClearStop);
        }
        if (powerOff && !link.Command("CMDEteindreAppareil").empty()) DispatchOrder(kOrderPowerOff);
        const bool sdk = link.FormatFichier == links::kFamilyTrimbleSdk;
        // The document's stop also ends the correction stream and the antenna.
        m_links.DisconnectInstrument(quiet);
        ReleaseSiteSystem(m_doc);
        if (sdk) {
            // The sensor SDK says its own farewell.
            SlatevNotice("");
            SlatevMsg("%s", "Déconnecté");
            if (onMesureBarLayout) onMesureBarLayout(false);
            UpdateMesureStatus();
        } else {
            OnLinkState(3, 0);
        }
        if (!m_links.m_pThreadInstrument && onDrawingState) onDrawingState(0);
        if (onCaret) onCaret();
        return;
    }
    m_bDomainCheck = true;
    SlatevMsgText("%s", "");
    if (quiet)
        ReadKeyCOMM(kSettingsMainLink, link);
    else if (!connectionDialog || !connectionDialog(link, kSettingsMainLink))
        return;
    if (!ReadDriver(link)) return;
    const bool gnss = IsGnssDriver(link);
    if (gnss) SetupSiteSystem(m_doc);
    // A receiver streams its positions by itself.
    const std::uint32_t continuous = gnss || link.bStartContinu ? 1 : 0;
    link.ContinuActive = continuous;
    m_links.ConnectInstrument(m_hViewWnd);
    // The start said why it failed.
    if (!m_links.m_pThreadInstrument) return;
    if (onDrawingState) onDrawingState(3);
    std::string nextPoint;
    ReadKeySlatev(m_dHauteurPrisme, nextPoint);
    // An instrument that cannot search its prism is taken as locked on it;
    // a numbered-word instrument without interface command as ready.
    if (link.Command("CMDrecherchePrisme").empty()) link.ATRFlag = link.LOCKFlag = 1;
    const std::string& init = link.Command("CMDinterfaceRS232");
    if (link.FormatFichier == links::kFamilyGeotronics && (init.empty() || init == "INIT")) link.LOCKFlag = 1;
    if (link.FormatFichier == links::kFamilyTsm || init.find("AUTO") != std::string::npos) {
        if (link.FormatFichier == links::kFamilyTsm) {
            link.RequestedAction = kOrderInitLiaison;
            if (link.hCommandEvent) link.hCommandEvent->Set();
        } else {
            DispatchOrder(kOrderInitLiaison);
        }
    } else if (!init.empty() &&
               LinkMessage(kMbYesNo | kMbIconQuestion,
                           "Voulez-vous initialiser la liaison avec l'appareil?") == kIdYes) {
        DispatchOrder(kOrderInitLiaison);
    }
    if (link.FormatFichier != links::kFamilyTrimbleSdk) {
        OnLinkState(1, 0);
    } else {
        link.ContinuActive = 0;
        m_nMesureMode = 1;
        if (onMesureBarLayout) onMesureBarLayout(true);
        UpdateMesureStatus();
    }
    link.ContinuActive = continuous;
    // A total station is set up at once: its target, then the station.
    if (!gnss && link.FormatFichier != links::kFamilyTsm && link.FormatFichier != links::kFamilyTrimbleSdk) {
        if (!link.Targets.empty()) link.SetCurTarget(link.CurTargetIndex);
        platform::PostToWindow(m_hViewWnd, platform::kWmCommand, kCmdMiseEnStation);
    }
    if (onCaret) onCaret();
}

void CFieldWork::OnLocalisationGps() {
    CRecepThreadInfo& antenna = m_links.m_linkGpsAntenne;
    // The Localisation category follows the antenna link either way.
    const auto updateRibbon = [] {
        if (XAppServices* app = GetAppServices()) app->RebuildRibbon(1);
    };
    if (m_links.m_pThreadGpsAntenne) {
        if (LinkMessage(kMbYesNo | kMbIconQuestion, "Voulez-vous arrêter la localisation par gps?") != kIdYes)
            return;
        m_links.DisconnectGpsAntenna();
        ReleaseSiteSystem(m_doc);
        updateRibbon();
        return;
    }
    if (!connectionDialog || !connectionDialog(antenna, kSettingsAntenna)) {
        antenna.PilotFileName.clear();
        return;
    }
    if (!ReadDriver(antenna)) {
        antenna.PilotFileName.clear();
        return;
    }
    // The antenna's points are coded as they come.
    if (m_codification.m_nCodificationState == 0 && m_codification.m_arrCodes.IsEmpty() &&
        !m_codification.LoadCodification(nullptr))
        return;
    int numbers = 0, altitudes = 0, ignore = 0, comments = 0;
    m_codedEdits.GetGenererDessinFlags(numbers, altitudes, ignore, comments);
    if (!IsGnssDriver(antenna)) {
        LinkMessage(kMbIconInformation, "Vous devez choisir un pilote de GPS pour le mode localisation");
        return;
    }
    if (kst::document::DocumentOptions().m_bValidationDonneesGPS) {
        // Whatever the answer, the antenna constant is the one stored.
        RunGnssPreferencesDialog(kGnssPreferencesPrismAndAntenna);
        CGPSParam gps;
        ReadKeyGPS(gps);
        m_links.m_dCsteAntenne = gps.AntennaOffset;
    }
    SetupSiteSystem(m_doc);
    // An instrument parameters command the driver left empty becomes "*":
    // the ribbon then offers the instrument's own settings.
    std::string& parameters = m_links.m_linkInstrument.Command(kLineAppareilParametres);
    if (parameters.empty()) parameters = "*";
    m_links.ConnectGpsAntenna(m_hViewWnd);
    if (m_links.m_pThreadGpsAntenne) antenna.hNotifyWnd = m_hViewWnd;
    updateRibbon();
}

// The link start-up runs on the link thread as well as here: what it reads
// or changes of the document is done on the interface thread, and given up
// when the main link stops first.
void CFieldWork::BeginWaitCursor() {
    RunOnInterfaceThread(
        [] {
            if (qGuiApp) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        },
        m_links.m_linkInstrument.hStopEvent);
}

void CFieldWork::EndWaitCursor() {
    RunOnInterfaceThread(
        [] {
            if (qGuiApp) QGuiApplication::restoreOverrideCursor();
        },
        m_links.m_linkInstrument.hStopEvent);
}

void CFieldWork::SetAntennaConstant(double metres) {
    RunOnInterfaceThread([this, metres] { m_links.m_dCsteAntenne = metres; },
                         m_links.m_linkInstrument.hStopEvent);
}

bool CFieldWork::IsCasterStreamOpen() const {
    bool open = false;
    RunOnInterfaceThread([this, &open] { open = m_links.m_pNtripThread != nullptr; },
                         m_links.m_linkInstrument.hStopEvent);
    return open;
}

void CFieldWork::StopInstrumentNtripStream() {
    RunOnInterfaceThread([this] { m_links.StopNtripStream(m_links.m_pThreadInstrument.get()); },
                         m_links.m_linkInstrument.hStopEvent);
}

CRecepThreadInfo* CFieldWork::GetInstrumentLink() {
    return &m_links.m_linkInstrument;
}
