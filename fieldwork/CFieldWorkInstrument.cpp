// The drawing view's orders to the main instrument: the one order dispatch,
// the commands of the instrument ribbon with their update rules, the recall
// towards a point, the turn itself and the battery levels shown.
#include "fieldwork/CFieldWork.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fielddata/FieldBookReaders.h"
#include "fieldwork/FaceTwoPairing.h"
#include "fieldwork/InstrumentCommands.h"
#include "fieldwork/InstrumentReplyFilter.h"
#include "geodesy/XMath.h"
#include "instruments/CAppareil.h"
#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkOrders.h"
#include "instruments/StatusMessages.h"
#include "instruments/WebInterface.h"
#include "platform/system/Event.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// The same order number travels on both paths, stored as a link order or passed to the driver's
// RunAction. Both paths also narrow it to a signed 16-bit value, so a new order has to stay at or
// below 32767.
constexpr std::uint16_t kOrderMesHV = 54;
constexpr std::uint16_t kOrderLectureSD = 55;
constexpr std::uint16_t kOrderStationGetCoord = 59;
constexpr std::uint16_t kOrderPosiAbsolue = 125;
constexpr std::uint16_t kOrderSearchWindow = 172;
constexpr std::uint16_t kOrderParametres = 148;
constexpr std::uint16_t kOrderTracking = 204;
constexpr std::uint16_t kOrderKillContinu = 207;
constexpr std::uint16_t kOrderEnregistrerPos = 304;
constexpr std::uint16_t kOrderArretModem = 306;
constexpr int kToolRecall = 102;
constexpr int kToolDefault = 100;
constexpr unsigned int kSoundWarning = 0x30;
// WM_USER (0x400) plus 26 gives 1050, inside the range Windows leaves to an application's own
// window messages.
constexpr std::uint32_t kWmCompanionDesignation = 0x400 + 0x1A;
// The link keeps 0 until its instrument reports a level.
constexpr unsigned int kLevelUnknown = 0;

// A full circle is 400 grads, so 100 grads becomes pi/2.
double GradsToRadians(double grads) {
    return grads * std::numbers::pi / 200.0;
}

bool IsSdk(const CRecepThreadInfo& link) {
    return link.FormatFichier == links::kFamilyTrimbleSdk;
}

// Queued, so that orders given faster than the sensor takes them all run.
void SignalCommand(CRecepThreadInfo& link, std::uint16_t order) {
    StoreLinkOrder(link, static_cast<std::int16_t>(order));
}

// The driver routine of an order, on this thread; nothing without a driver.
void RunRoutine(CRecepThreadInfo& link, std::uint16_t order) {
    // The request is noted on the link before the driver is looked up, so it is recorded even when
    // no driver is there to run it.
    link.RequestedAction = static_cast<std::int16_t>(order);
    // The pointer is loaded once into a local, so the null test and the call see the same driver.
    CAppareil* driver = link.pAppareil.load();
    if (!driver) return;
    driver->RunAction(order);
}

std::string LevelText(std::uint32_t name, std::uint32_t level) {
    return platform::text::Format("%s: %d%%", GetString(name).c_str(), static_cast<int>(level));
}

} // namespace

// Expects one subdirectory per power supply under root, each with a "type" and a "capacity" file,
// and returns the first usable battery charge from 0 to 100. A root that cannot be opened puts its
// failure in the error code and gives an empty loop, hence -1 rather than an exception.
int ReadTabletBattery(const std::string& root) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) {
        std::ifstream type(entry.path() / "type");
        std::string kind;
        // Extraction with >> skips white space, so the newline that ends the file does not spoil
        // the comparison. Entries without a readable type are passed over here too.
        if (!(type >> kind) || kind != "Battery") continue;
        std::ifstream capacity(entry.path() / "capacity");
        int percent = -1;
        // A charge that cannot be read or lies outside 0 to 100 does not end the search; the next
        // entry is tried.
        if (capacity >> percent && percent >= 0 && percent <= 100) return percent;
    }
    return -1;
}

// Only an SDK link queues the order and returns at once. On every other link the driver routine
// runs inside this call, so whatever the routine reads from the link must be stored before
// calling.
void CFieldWork::DispatchOrder(std::uint16_t order) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (IsSdk(link)) {
        // The sensor link runs the order itself: the view does not wait.
        SignalCommand(link, order);
        return;
    }
    RunRoutine(link, order);
}

// The SDK link needs a different order to start and to stop, chosen from ContinuActive. Other
// links get the same order in both states, and only if their instrument defines a CMDlectureSD
// text.
void CFieldWork::ToggleContinu() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (IsSdk(link)) {
        SignalCommand(link, link.ContinuActive ? kOrderKillContinu : kOrderTracking);
        return;
    }
    if (link.Command("CMDlectureSD").empty()) return;
    RunRoutine(link, kOrderLectureSD);
}

void CFieldWork::DecodeLeicaEvent(const std::string& line, std::string& errorText, std::uint32_t& errorCode) {
    LeicaErrorText(*this, line, &errorText, &errorCode);
}

// Turns the instrument to a point in ground coordinates; it needs a running link and a current
// station, otherwise it does nothing. Angles are worked out in grads, with the vertical one
// counted from the zenith.
void CFieldWork::TournerVers(double x, double y, double z) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    const CStationVavo* station = m_pCurStation;
    if (!link.m_bRunning || !station) return;
    // The difference can leave the circle: a bearing of 10 with an m_dV0 of 350 gives -340, which
    // is the direction 60. That is why it is normalised before use.
    double hz = CalculGisement(station->m_dXst, station->m_dYst, x, y) - station->m_dV0;
    XMath::Cadrer(hz);
    const double d = std::hypot(x - station->m_dXst, y - station->m_dYst);
    // Compares the prism's height above the target with the instrument's height above the station.
    // With z 110, prism 1.5, station 100 and instrument 1.5, dz is 10.
    const double dz = (z + m_dHauteurPrisme) - (station->m_dZst + station->m_dHt);
    // 100 grads is horizontal. It stands when dz is practically zero, where the division below
    // would break down.
    double v = 100.0;
    if (std::fabs(dz) >= 0.00001) {
        // With d 10 and dz 10 the arc tangent gives 50 grads, above the horizon. With dz -10 it
        // gives -50, the same direction as 350; taking off 200 leaves 150, the matching zenith
        // angle below the horizon.
        v = std::atan(d / dz) * 200.0 / std::numbers::pi;
        XMath::Cadrer(v);
        if (v > 200.0) v -= 200.0;
    }
    // This family takes the aim as text with both angles in radians. The others find it on the
    // link, in grads.
    if (link.FormatFichier == links::kFamilyTsm) {
        link.SendCommandStr(platform::text::Format("$PKVX,CMD,APP,Morrune,TURN,1,%.4lf,%.4lf#BCCGPS#0xDH0xAH",
                                                   GradsToRadians(hz), GradsToRadians(v)));
    } else {
        // The order itself carries no arguments, so angles and position must be in place before it
        // is dispatched: a driver routine may read them during the call.
        link.LastAngles[0] = hz;
        link.LastAngles[1] = v;
        link.LastPosition[0] = x;
        link.LastPosition[1] = y;
        link.LastPosition[2] = z;
        DispatchOrder(kOrderPosiAbsolue);
    }
    if (selectTool) selectTool(kToolDefault, 0);
    SlatevMsgText("%s", "");
}

// Tries the instrument's own aim first where the commands for it exist, then offers the stake-out
// target, and finally hands over the recall tool so that a point can be picked.
void CFieldWork::OnRappelerAppareil() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (!link.m_bRunning) return;
    // Continuous measuring is toggled off before the recall, and ContinuOnLock is left at 1 to
    // mark that it was interrupted here. SDK links skip this step.
    if (link.ContinuActive && !IsSdk(link)) {
        ToggleContinu();
        link.ContinuOnLock = 1;
    }
    const std::string& stop = link.Command("CMDstopRotation");
    const std::string& angles = link.Command("CMDmesHV");
    if (link.FormatFichier == links::kFamilyTopcon && !stop.empty() && !angles.empty()) {
        // The instrument's own aim, read back while it answers.
        link.SendCommandStr(stop);
        link.SendCommandStr(angles);
        bool decoded = false;
        std::string reply;
        // Reads at most 16 replies and stops at the first wait that brings nothing. A decoded
        // record does not end the loop, so replies still under way are read as well.
        for (int i = 0; i < 16 && link.SendCommandWait(reply, 2000, nullptr) > 0; ++i) {
            // Anything received ahead of the 'Q' is cut off, since the decoder is given the record
            // from that letter on.
            const auto q = reply.find('Q');
            if (q != std::string::npos) {
                CStationVavo* station = nullptr;
                CVisee* observation = &m_lastMesure;
                XGtsState state;
                if (DecodeGtsRecord(m_doc, std::string_view(reply).substr(q), station, observation, state,
                                    false) != 0)
                    decoded = true;
            }
            reply.clear();
        }
        if (!decoded) LinkMessage(kMbIconInformation, GetString(53042));
    }
    if (m_nMode == kModeStakeOut && m_pCurStation) {
        if (LinkMessage(kMbYesNo | kMbIconQuestion, GetString(25306)) == kIdYes) {
            TakeStakeOutTarget();
            // A target height below 0.00001 counts as not given, and the station's own height
            // takes its place.
            const double z = m_dImplantZ < 0.00001 ? m_pCurStation->m_dZst : m_dImplantZ;
            TournerVers(m_dImplantX, m_dImplantY, z);
            return;
        }
    }
    // Reached without a stake-out target, and also when the question above is answered with No.
    if (selectTool) selectTool(kToolRecall, 0);
    SlatevMsgEx(kSoundWarning, "%s", GetString(53054).c_str());
    link.ErrorPending = 1;
}

// A sighting under the click supplies its own three coordinates. A bare click has no height, so
// the station's is used; the vertical angle then depends only on prism height against instrument
// height, and equal heights give a horizontal aim.
void CFieldWork::RecallInstrumentTo(double x, double y, const CVisee* underClick) {
    if (!m_links.m_linkInstrument.m_bRunning || !m_pCurStation) return;
    if (underClick)
        TournerVers(underClick->m_dXpt, underClick->m_dYpt, underClick->m_dZpt);
    else
        TournerVers(x, y, m_pCurStation->m_dZst);
}

// Unlike TournerVers, this needs no current station and leaves LastAngles untouched: only the
// position is stored, before the order that goes with it.
void CFieldWork::PointTo(double x, double y, double z) {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (!link.m_bRunning) return;
    link.LastPosition[0] = x;
    link.LastPosition[1] = y;
    link.LastPosition[2] = z;
    DispatchOrder(kOrderSearchWindow);
}

// A command missing from the table counts as enabled, so this rule does not grey out commands
// handled elsewhere. The leading :: reaches the free function; without it the name would resolve
// to this method.
bool CFieldWork::IsInstrumentCommandEnabled(int command) const {
    const XInstrumentCommand* row = FindInstrumentCommand(command);
    return !row || ::IsInstrumentCommandEnabled(*row, m_links.m_linkInstrument);
}

// Three commands show a live state; the others test one bit of m_nMesureMode. A markBit of 3 tests
// the value 8, and a negative markBit means the command is never marked.
bool CFieldWork::IsInstrumentCommandMarked(int command) const {
    const XInstrumentCommand* row = FindInstrumentCommand(command);
    if (!row) return false;
    const CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (command == 6520) return link.AutoInterrogation != 0;
    if (command == 6519) return link.ContinuActive != 0;
    if (command == 6243) return isRecallArmed && isRecallArmed();
    return row->markBit >= 0 && (m_nMesureMode & (1 << row->markBit)) != 0;
}

// Returns false only for a command that is not in the table. A disabled command, or one whose
// conditions are not met, still returns true because it belongs here.
bool CFieldWork::OnInstrumentCommand(int command) {
    const XInstrumentCommand* row = FindInstrumentCommand(command);
    if (!row) return false;
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (!::IsInstrumentCommandEnabled(*row, link)) return true;
    // True only when the row names a command key and the connected instrument has a non-empty text
    // for it.
    const bool set = row->key && !link.Command(row->key).empty();
    const bool tsm = link.FormatFichier == links::kFamilyTsm;
    // The face change measures the point last sighted again, in face two.
    if (command == 6930) SetFaceTwoPoint(*this, m_lastMesure.m_strPoint);
    // Both face-two steps come before the switch, because a driver routine may already measure
    // inside it.
    if (command == 6518) ForgetFaceTwoPoint(*this);
    switch (row->run) {
    case XInstrumentCommand::kDispatch:
        DispatchOrder(row->order);
        return true;
    case XInstrumentCommand::kDispatchWhenSet:
        if (set) DispatchOrder(row->order);
        return true;
    case XInstrumentCommand::kRoutineWhenSet:
        if (!set) return true;
        if (CAppareil* driver = link.pAppareil.load())
            command == 35222 ? driver->SetModeNormalFixe() : driver->SetModeSureFixe();
        return true;
    case XInstrumentCommand::kEvent:
        SignalCommand(link, row->order);
        return true;
    // TSM links take the queue here like SDK links, whereas DispatchOrder would run their driver
    // routine directly.
    case XInstrumentCommand::kEventTsmSdk:
        if (tsm || IsSdk(link))
            SignalCommand(link, row->order);
        else
            RunRoutine(link, row->order);
        return true;
    case XInstrumentCommand::kSpecial:
        break;
    }
    switch (command) {
    case 6521:
        // For TSM, stopping and starting are just this flag being cleared or set; no order goes
        // out.
        if (tsm)
            link.ContinuActive = 0;
        else
            DispatchOrder(row->order);
        return true;
    case 6524:
        if (tsm)
            link.ContinuActive = 1;
        else
            DispatchOrder(row->order);
        return true;
    case 6519:
        ToggleContinu();
        return true;
    case 6518:
        if (!tsm && !IsSdk(link)) {
            // Else the sighting that comes without distance is taken for a
            // failed distance and dropped.
            link.DistanceMode = false;
            RunRoutine(link, kOrderMesHV);
            return true;
        }
        // Only TSM and SDK links get this far. Continuous measuring is stopped first, then the
        // single angle reading is requested.
        if (link.ContinuActive) {
            if (IsSdk(link))
                SignalCommand(link, kOrderKillContinu);
            else if (!link.Command("CMDlectureSD").empty())
                RunRoutine(link, kOrderLectureSD);
        }
        link.DistanceMode = false;
        if (IsSdk(link))
            SignalCommand(link, kOrderMesHV);
        else if (!link.Command("CMDmesHV").empty())
            link.SendCommandStr(link.Command("CMDmesHV"));
        return true;
    case 6931:
        if (!m_pCurStation) {
            LinkMessage(kMbIconInformation, GetString(53021));
            return true;
        }
        if (tsm || IsSdk(link))
            SignalCommand(link, kOrderStationGetCoord);
        else
            RunRoutine(link, kOrderStationGetCoord);
        return true;
    case 6866:
        if (tsm) {
            if (onTsmParameters) onTsmParameters();
        } else {
            DispatchOrder(kOrderParametres);
        }
        return true;
    case 6954:
        if (!set) return true;
        if (link.FluxProtocol == links::kProtocolGpsChc) {
            RunRoutine(link, kOrderArretModem);
        } else {
            // The GNSS settings bound as "GPSPARAM" variables: the trace
            // masks the secrets among them.
            CGPSParam gps;
            ReadKeyGPS(gps);
            XDico dictionary;
            RegisterGpsParamVariables(dictionary, &gps);
            // Raised just before the send and lowered right after, so the masking covers this one
            // command.
            link.TraceCredentialsMasked = true;
            link.SendCommandStr(link.Command(row->key), &dictionary);
            link.TraceCredentialsMasked = false;
        }
        return true;
    case 6951:
        // Recording goes to the sensor as an order for SDK links, to the driver routine for this
        // one protocol, and to the dialog for all others.
        if (IsSdk(link))
            DispatchOrder(kOrderEnregistrerPos);
        else if (link.FluxProtocol == links::kProtocolGpsHiTarget)
            RunRoutine(link, kOrderEnregistrerPos);
        else if (onRecordingDialog)
            onRecordingDialog();
        return true;
    case 6243:
        OnRappelerAppareil();
        return true;
    case 6516:
        return true;
    case 6515:
        if (IsSdk(link))
            SignalCommand(link, row->order);
        else
            OnPlageRecherche();
        return true;
    case 34819:
    case 34820:
    case 34821:
    case 34822:
    case 34823:
        if (link.m_bRunning) RunRoutine(link, row->order);
        return true;
    case 2386:
    case 2387:
    case 2388:
    case 3444:
        m_nRotationStep = command == 2386 ? 0 : command == 2387 ? 1 : command == 2388 ? 2 : 3;
        return true;
    case 34660:
        m_bCorrectionBulle = false;
        return true;
    case 6962:
        // Connects only when the setting is non-zero and no link is running yet.
        if (settings::ReadSectionLong(".\\Initialisation\\Dessin\\ConnexionAuto", 0) != 0 && !link.m_bRunning)
            ConnecterAppareil(false);
        return true;
    case 35225:
        if (CAppareil* driver = link.pAppareil.load())
            OpenReceiverWebInterface(*driver);
        else
            LinkBeep(0);
        return true;
    case 7187:
        if (link.FluxProtocol == links::kProtocolStreaming)
            LinkMessage(kMbIconInformation, GetString(33986));
        else if (onToolBox)
            onToolBox();
        return true;
    default:
        return true;
    }
}

// Builds the texts only and touches no window. A negative tablet level, such as the -1 from
// ReadTabletBattery, leaves the tablet text empty.
XBatteryDisplay CFieldWork::BatteryDisplay(int tabletPercent) const {
    XBatteryDisplay display;
    if (tabletPercent >= 0) display.tablet = LevelText(59110, static_cast<std::uint32_t>(tabletPercent));
    const CRecepThreadInfo& main = m_links.m_linkInstrument;
    const CRecepThreadInfo& antenna = m_links.m_linkGpsAntenne;
    auto add = [&display](int id, std::uint32_t name, std::uint32_t level) {
        if (level != kLevelUnknown) display.levels.push_back({id, LevelText(name, level)});
    };
    add(34296, 59108, main.InstrumentBattery);
    add(59111, 59112, antenna.InstrumentBattery);
    // The unknown level is 0 and would pass as below 10, so the low test sits inside this check. A
    // level of 9 is low, 10 is not.
    if (main.InstrumentBattery != kLevelUnknown) {
        display.instrument = platform::text::Format("%d%%", static_cast<int>(main.InstrumentBattery.load()));
        display.low = main.InstrumentBattery < 10;
    }
    return display;
}

void CFieldWork::SelectCompanionEntity(XEntity* entity) {
    // The message is posted and handled later, with the entity's address travelling as a plain
    // integer. The entity must therefore still exist when the view gets to the message.
    platform::PostToWindow(m_hViewWnd, kWmCompanionDesignation, 0, reinterpret_cast<std::intptr_t>(entity));
}

void CFieldWork::RotateCompanionView(double angle) {
    // The view turns only when its AutoOrientation option allows it.
    if (onRotateView) onRotateView(angle);
}

// Empty texts are skipped, so those buttons keep what they showed before. The low-battery message
// does not depend on the application services being present.
void CFieldWork::ShowBatteries(int tabletPercent) {
    const XBatteryDisplay display = BatteryDisplay(tabletPercent);
    XAppServices* app = GetAppServices();
    if (app) {
        if (!display.tablet.empty()) app->SetRibbonButtonText(34298, display.tablet);
        for (const XBatteryDisplay::Level& level : display.levels)
            app->SetRibbonButtonText(static_cast<std::uint32_t>(level.id), level.text);
        if (!display.instrument.empty()) app->SetRibbonButtonText(34299, display.instrument);
    }
    if (display.low) SlatevMsg("%s", GetString(25411).c_str());
}
