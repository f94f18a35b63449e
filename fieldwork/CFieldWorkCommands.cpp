// The drawing view's side of the links' messages (the table of ids the four
// links post), the auto-measure timer, and the small commands that ask the
// instrument for a measurement or file the current one, with their rules.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldwork/FaceTwoPairing.h"
#include "instruments/CAppareil.h"
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkOrders.h"
#include "instruments/LinkTrace.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripStream.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/InstrumentSections.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <QString>

#include <system_error>

namespace {

constexpr std::uint32_t kWmUser = 0x400;
constexpr std::uint16_t kCmdMesSD = 53;
constexpr std::uint16_t kCmdClearStop = 52;
constexpr std::uint16_t kCmdVisionNumber = 126;
constexpr std::uint16_t kCmdInitRadioNumber = 159;
constexpr std::uint16_t kCmdRecherchePrismeNumber = 104;
constexpr unsigned int kSoundError = 0x10;
constexpr unsigned int kKeyEnter = 13;
constexpr int kStrCasterRetry = 60190;
constexpr int kStrCorrectionsAgain = 60191;

// The tools in which Enter on an empty command line measures.
bool IsMeasuringTool(int tool) {
    return tool == 100 || tool == 101 || tool == 102 || tool == 105;
}

} // namespace

bool CFieldWork::OnLinkMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    switch (message) {
    case kWmUser + 0x01:
        OnLinkState(static_cast<std::uint32_t>(wParam), lParam, false);
        return true;
    case kWmUser + 0x02:
        OnInstrumentData(wParam);
        return true;
    case kWmUser + 0x03:
        return true;
    case kWmUser + 0x06:
        // A link tells a flood once its reader has caught up, with the whole
        // messages it cost (the link has logged it); the other links only
        // that one came.
        if (wParam != 0)
            SlatevMsgText("%s", platform::text::Format(GetString(60225).c_str(), link.Port.PortName.c_str(),
                                                       static_cast<unsigned long long>(wParam))
                                    .c_str());
        else
            SlatevMsgText("%s", "Overflow en réception");
        return true;
    case kWmUser + 0x07:
        SlatevMsg("%s", "Overflow en émission");
        return true;
    case kWmUser + 0x08:
        switch (wParam) {
        case 2:
            if (link.ContinuActive && link.FormatFichier == links::kFamilyTsm && link.MeasureReady) {
                link.MeasureReady = 0;
                link.TargetLocked = 0;
                LinkBeep(kSoundError);
                UpdateMesureStatus();
            }
            break;
        case 3:
            if (onConnectToggle) onConnectToggle(false);
            LinkMessage(kMbIconInformation, "Erreur d'initialisation de l'interface Trimble");
            break;
        case 4:
            if (onConnectToggle) onConnectToggle(true);
            break;
        default:
            if (link.Port.LastError != 0)
                SlatevMsg("%d: Erreur de communication %d", static_cast<int>(wParam),
                          static_cast<int>(link.Port.LastError));
            break;
        }
        return true;
    case kWmUser + 0x09:
        if (link.Port.LastError != 0)
            SlatevMsg("%s", std::system_category()
                                .message(static_cast<int>(link.Port.LastError))
                                .substr(0, 1024)
                                .c_str());
        else
            SlatevMsg("%s", "Erreur en émission");
        return true;
    case kWmUser + 0x0A:
        // A reading no dialog asked for goes to the document's record, and
        // a key of the meter to the current drawing tool.
        CDistoNotify(m_links.m_linkDisto, m_links.m_pDistoLibrary.get())
            .ReadDistoMeasure(m_links.m_distoReading, wParam, lParam);
        return true;
    case kWmUser + 0x0B:
        SlatevMsg("%d: Erreur de communication %d", static_cast<int>(wParam),
                  static_cast<int>(link.Port.LastError));
        return true;
    case kWmUser + 0x0D:
        // The instrument's error text is shown as it stands: a text from a
        // line is never a format.
        LinkMessage(kMbIconInformation,
                    m_strLastInstrumentError.empty() ? link.ReplyErrorText : m_strLastInstrumentError);
        return true;
    case kWmUser + 0x0E:
        SlatevMsg("%s", "Disto overflow");
        m_links.m_linkDisto.ClearRecepText();
        return true;
    case kWmUser + 0x10:
        OnDetectionData();
        return true;
    case kWmUser + 0x11:
        OnDetectionOverflow();
        return true;
    case kWmUser + 0x12:
        OnDetectionError();
        return true;
    case kWmUser + 0x14:
        OnAntennaSendDone();
        return true;
    case kWmUser + 0x15:
        OnAntennaData(wParam);
        return true;
    case kWmUser + 0x16:
        OnAntennaOverflow();
        return true;
    case kWmUser + 0x17: {
        // The correction stream's failure; the localisation antenna's port
        // errors share the number and are the antenna's own.
        if (!m_links.m_pNtripThread) {
            OnAntennaError();
            return true;
        }
        CRecepThreadInfo& gnss = m_links.m_pNtripThread->Link();
        const std::string text = NtripFailureText(gnss);
        if (text.empty()) {
            OnAntennaError();
            return true;
        }
        if (gnss.NtripCounters[0] != 0 && wParam != 0) {
            // The stream asks its caster again by itself: the wait before the
            // next attempt is said, and the loss goes to the log once.
            const std::string said = platform::text::Format(GetString(kStrCasterRetry).c_str(), text.c_str(),
                                                            static_cast<int>((wParam + 999) / 1000));
            SlatevMsg("%s", said.c_str());
            if (lParam == 0) LinkReport(said + "\n");
            return true;
        }
        SlatevMsg("%s", text.c_str());
        // A caster that is gone, on a stream that does not reconnect, ends
        // it: the caster command then connects again.
        if (gnss.NtripCounters[0] != 0) {
            m_links.StopNtripStream(m_links.m_pThreadInstrument.get());
            m_links.StopNtripStream(m_links.m_pThreadGpsAntenne.get());
        }
        return true;
    }
    case kNtripMsgRestored: {
        if (!m_links.m_pNtripThread) return true;
        const CRecepThreadInfo& gnss = m_links.m_pNtripThread->Link();
        const std::string said = platform::text::Format(GetString(kStrCorrectionsAgain).c_str(),
                                                        gnss.NtripCaster.host.c_str(), gnss.NtripCaster.port);
        SlatevMsg("%s", said.c_str());
        LinkReport(said + "\n");
        return true;
    }
    case kWmUser + 0x18:
        OnLinkState(static_cast<std::uint32_t>(wParam), lParam, true);
        return true;
    case kWmUser + 0x19:
        ShowBatteries(ReadTabletBattery());
        return true;
    case kWmUser + 0x1A:
        // The entity the companion program selected; it may have gone since.
        if (onCompanionDesignation) onCompanionDesignation(reinterpret_cast<XEntity*>(lParam));
        return true;
    case kWmUser + 0x29:
        OnDriverTrace(reinterpret_cast<const char16_t*>(lParam));
        return true;
    case kWmUser + 0x2C:
        UpdateMesureStatus();
        return true;
    default:
        return false;
    }
}

void CFieldWork::ChangeMeasureButton(std::uint32_t, std::uint32_t) {
    if (m_hViewWnd) platform::PostToWindow(m_hViewWnd, kWmUser + 0x2C, 0, 1);
}

void CFieldWork::OnDriverTrace(const char16_t* text) {
    if (!text || !IsLinkTrace()) return;
    std::string line = QString::fromUtf16(text).toStdString();
    if (line.empty() || line.back() != '\n') line += '\n';
    LinkReport(line);
}

void CFieldWork::OnAutoMeasureTimer() {
    if (!m_bAutoMeasureArmed) return;
    m_bAutoMeasureArmed = false;
    m_bAutoDetection = true;
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FormatFichier == links::kFamilyTrimbleSdk && link.CurrentAction != 0) {
        StoreLinkOrder(link, kCmdClearStop);
        return;
    }
    if (onViewCommand) onViewCommand(link.ContinuActive ? kCmdEnregistrer : kCmdDemandeMesure);
}

void CFieldWork::OnDemandeMesure() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    ForgetFaceTwoPoint(*this);
    if (link.FormatFichier == links::kFamilyTsm) {
        if (link.TsmInstrumentKind == 1) {
            OnEnregistrer();
            return;
        }
        const std::string& command = link.Command("CMDmesSD");
        if (!command.empty()) link.SendCommandStr(command);
        return;
    }
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        link.DistanceMode = true;
        if (link.hCommandEvent)
            StoreLinkOrder(link, kCmdMesSD);
        else
            LinkMessage(kMbOk, std::to_string(link.Port.LastError));
        return;
    }
    // The driver's measurement with distance, which takes the reply.
    CAppareil* driver = link.pAppareil.load();
    if (!link.m_bRunning || !driver || link.Command("CMDmesSD").empty()) return;
    link.DistanceMode = true;
    driver->MesureSD();
}

bool CFieldWork::OnCommandLineKey(unsigned key, const std::string& commandText, int layoutMode,
                                  int currentTool) {
    if (key != kKeyEnter || !commandText.empty() || layoutMode != kLayoutMeasureOnEnter ||
        !IsMeasuringTool(currentTool))
        return false;
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.ContinuActive) {
        OnEnregistrer();
        return true;
    }
    if (link.CurrentAction == kCmdMesSD) {
        SlatevMsg("%s", "Traitement en cours");
        LinkBeep(0);
        return true;
    }
    SlatevMsgText("%s", "Mesure");
    OnDemandeMesure();
    return true;
}

bool CFieldWork::OnUpdateDemandeMesure() const {
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.ContinuActive) {
        if (m_nMode == kModeResection || m_nMode == kModeSurvey) return true;
        return m_nMode == kModeStakeOut && !m_lastMesure.m_strStation.empty();
    }
    return link.CurrentAction == 0;
}

bool CFieldWork::OnUpdateEnregistrer() const {
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    const bool continuous = link.ContinuActive != 0;
    switch (m_nMode) {
    case kModeStakeOut:
        return !m_lastMesure.m_strStation.empty() && (!m_bBubbleRecord || continuous);
    case kModeSurvey:
        return continuous;
    case kModeResection:
        return continuous;
    default:
        return false;
    }
}

void CFieldWork::OnCoordonneesBase() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const std::string& command = link.Command("CMDpositionBase");
    if (!command.empty()) link.SendCommandStr(command);
}

void CFieldWork::OnVision() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FormatFichier == links::kFamilyTrimbleSdk && link.hCommandEvent)
        StoreLinkOrder(link, kCmdVisionNumber);
    else
        link.RequestedAction = kCmdVisionNumber;
}

void CFieldWork::UpdateStationDrawing(CStationVavo& station) {
    if (m_fieldBook.IsDwgMode())
        station.UpdateDwgEntity();
    else
        station.UpdateDgnElement();
}

void CFieldWork::OnRadioInit() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    link.RequestedAction = kCmdInitRadioNumber;
    // The driver object of the link, whether its routine runs or not.
    CAppareil* driver = link.pAppareil.load();
    (driver ? *driver : link.m_appareil).InitRadio();
}

void CFieldWork::OnRecherchePrisme() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    CAppareil* driver = link.pAppareil.load();
    if (!link.m_bRunning || !driver) return;
    link.RequestedAction = kCmdRecherchePrismeNumber;
    driver->SearchPrism();
}

bool CFieldWork::IsCommandEnabled(int command) const {
    switch (command) {
    case kCmdDemandeMesure:
        return (m_nMesureMode & 1) != 0 && OnUpdateDemandeMesure();
    case kCmdPaneMesure:
        return IsMeasureButtonEnabled();
    case kCmdMiseEnStation:
    case kCmdPivot:
        return m_links.m_pThreadInstrument != nullptr;
    case kCmdCalculer:
        return m_nMode == kModeResection && !m_drawing.GetSelection().IsEmpty();
    case kCmdMoyennage:
    case kCmdConnexionReseau:
    case kCmdModeTrace:
        return true;
    case kCmdEnregistrer:
    case kCmdValider:
        return OnUpdateEnregistrer();
    case kCmdRappelAntenne:
        return m_links.m_linkInstrument.CurrentAction == 0;
    default:
        return IsInstrumentCommandEnabled(command);
    }
}

bool CFieldWork::IsMeasureButtonEnabled() const {
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (!link.ContinuActive) return link.CurrentAction != kCmdMesSD;
    switch (m_nMode) {
    case kModeStakeOut:
        return !m_lastMesure.m_strStation.empty();
    case kModeResection:
    case kModeSurvey:
        return true;
    default:
        return false;
    }
}

void CFieldWork::OnConfigGps() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.LocalVariables.empty() || !variablesDialog) return;
    variablesDialog(link);
}

bool CFieldWork::IsCommandMarked(int command) const {
    switch (command) {
    case kCmdMiseEnStation:
    case kCmdPivot:
        return m_links.m_pThreadInstrument != nullptr && m_nMode == kModeResection;
    case kCmdMoyennage: {
        XAppServices* app = GetAppServices();
        return app && app->GetOptions().m_bMoyennage != 0;
    }
    case kCmdConnexionReseau:
        return m_links.m_pNtripThread != nullptr;
    case kCmdModeTrace:
        return m_bTracage;
    default:
        return IsInstrumentCommandMarked(command);
    }
}

namespace {
// The view commands of the arrow keys (view/InstrumentKeys.h): each names
// the way the instrument turns.
constexpr int kCmdRotDroite = 2314, kCmdRotGauche = 2315, kCmdRotBas = 2316, kCmdRotHaut = 2317;
constexpr int kCmdStopRotation = 7029;
} // namespace

bool CFieldWork::OnArrowCommand(int command) {
    CAppareil::XArrow arrow;
    switch (command) {
    case kCmdRotDroite:
        arrow = CAppareil::kArrowRight;
        break;
    case kCmdRotGauche:
        arrow = CAppareil::kArrowLeft;
        break;
    case kCmdRotBas:
        arrow = CAppareil::kArrowDown;
        break;
    case kCmdRotHaut:
        arrow = CAppareil::kArrowUp;
        break;
    case kCmdStopRotation: {
        CRecepThreadInfo& link = m_links.m_linkInstrument;
        CAppareil* driver = link.pAppareil.load();
        const XLinkView* view = link.pCadView.load();
        if (link.m_bRunning && driver && (!view || view->IsRotationRunning())) driver->StopRotation();
        return true;
    }
    default:
        return false;
    }
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    CAppareil* driver = link.pAppareil.load();
    if (!link.m_bRunning || !driver) return true;
    std::int32_t speed = 70;
    ReadKeyVitesseRotation(speed);
    driver->RotationArrow(arrow, speed);
    return true;
}

bool CFieldWork::OnCommand(int command) {
    if (OnArrowCommand(command)) return true;
    switch (command) {
    case kCmdDemandeMesure:
        if (IsCommandEnabled(command)) OnDemandeMesure();
        return true;
    case kCmdPaneMesure:
        // The pane's button is always pressable; the measure runs only when
        // the view's own rule allows it. A continuous link records instead.
        if (!PrepareMeasureButton()) return true;
        if (m_links.m_linkInstrument.ContinuActive) {
            if (OnUpdateEnregistrer()) OnEnregistrer();
        } else if (IsCommandEnabled(kCmdDemandeMesure)) {
            OnDemandeMesure();
        }
        return true;
    case kCmdEnregistrer:
    case kCmdValider:
        if (IsCommandEnabled(command)) OnEnregistrer();
        return true;
    case kCmdCoordonneesBase:
        OnCoordonneesBase();
        return true;
    case kCmdVision:
        OnVision();
        return true;
    case kCmdInitRadio:
        OnRadioInit();
        return true;
    case kCmdRecherchePrisme:
        OnRecherchePrisme();
        return true;
    case kCmdRappelAntenne:
        if (IsCommandEnabled(command)) OnRappelAntenne();
        return true;
    case kCmdConfigGps:
        OnConfigGps();
        return true;
    case kCmdSaisie:
    case kCmdPaneSaisie:
        m_bSaisie = !m_bSaisie;
        UpdateMesureStatus();
        return true;
    default:
        return OnInstrumentCommand(command) || OnGnssCommand(command);
    }
}
