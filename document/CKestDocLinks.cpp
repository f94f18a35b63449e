// Starting and stopping the document's four instrument links, and the
// document's half of a reception: decoding and filing what a link received.
#include "document/CKestDoc.h"
#include "document/GasTrackerPane.h"

#include "document/XAppServices.h"
#include "instruments/CGPSParam.h"
#include "instruments/CTsmLink.h"
#include "instruments/DistoBleLink.h"
#include "instruments/GPSSection.h"
#include "instruments/LinkKinds.h"
#include "instruments/PositionSourceLink.h"
#include "instruments/XLinkView.h"
#include "platform/system/Processes.h"
#include "platform/system/Waits.h"
#include "platform/text/SystemError.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr unsigned int kIconInformation = 0x40;
constexpr int kHintLinkStopped = 34;
constexpr std::uint32_t kDetecteurStopWaitMs = 10000;
// The drawing view's caster connection command.
constexpr std::uint32_t kCmdConnexionCaster = 6952;
// The listening port of family 0's server (8083 unless set).
// The data collector: its program, the setting naming its folder, and the
// setting that asks it for grid coordinates.
constexpr const char* kTsmProgram = "TSM.exe";
constexpr const char* kTsmProgramFolder = "Software\\Trimble\\Trimble Survey Manager\\Directories\\Program";
constexpr const char* kTsmWorkFolder = "Software\\Trimble\\Trimble Survey Manager\\Directories\\Work";
constexpr const char* kTsmGridSetting = ".\\Initialisation\\TSM\\AcquisitionCoordonneesGPS";
constexpr const char* kServerPortSetting = ".\\Initialisation\\Socket\\PortServeur";

// The six message ids of each link: state, overflow, received, sent, send
// error, information.
constexpr std::uint32_t kMsgInstrument[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
constexpr std::uint32_t kMsgGpsAntenne[6] = {0x417, 0x416, 0x415, 0x414, 0x417, 0x418};
constexpr std::uint32_t kMsgDisto[6] = {0x40B, 0x40E, 0x40A, 0x40C, 0x40D, 0};
constexpr std::uint32_t kMsgDetecteur[6] = {0x412, 0x411, 0x410, 0x40F, 0x412, 0x413};

CKestDoc::LineDispatcher g_lineDispatcher;

void Inform(const std::string& text) {
    if (XAppServices* app = GetAppServices())
        app->ShowMessage(text, kIconInformation);
    else
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
}

// A GNSS receiver fed by a caster through this program: the caster is
// checked first, and once it passed the view is asked to connect to it.
bool CheckCasterBeforeConnect(CRecepThreadInfo& link, platform::WindowHandle notify) {
    if (!link.IsGPS()) return true;
    CGPSParam gps;
    ReadKeyGPS(gps);
    if ((gps.Method != 1 && gps.Method != 2) || link.Command("CMDinitRTK").empty()) return true;
    if (!link.CheckCasterAccess()) return false;
    if (notify) platform::PostToWindow(notify, platform::kWmCommand, kCmdConnexionCaster);
    return true;
}

void StoreIds(CRecepThreadInfo& link, const std::uint32_t (&ids)[6]) {
    std::copy(std::begin(ids), std::end(ids), std::begin(link.MsgIds));
}

// The links that talk through no port of their own.
bool OpensNoPort(const CRecepThreadInfo& link) {
    return link.FormatFichier == links::kFamilyTrimbleSdk || link.FluxProtocol == links::kProtocolLogiciel ||
           link.FluxProtocol == links::kProtocolSocket || link.FluxProtocol == links::kProtocolGpsSensor;
}

void Arm(CRecepThreadInfo& link) {
    for (platform::Event* e : {link.hStopEvent, link.hThreadEndedEvent, link.hCancelEvent})
        if (e) e->Reset();
    if (link.hStartEvent) link.hStartEvent->Set();
}

void SignalStop(CRecepThreadInfo& link, bool cancel) {
    for (platform::Event* e :
         {link.hStartEvent, cancel ? link.hCancelEvent : nullptr, link.hStopEvent, link.hReplyEvent})
        if (e) e->Set();
}

} // namespace

void CKestDoc::SetLineDispatcher(LineDispatcher dispatcher) {
    g_lineDispatcher = std::move(dispatcher);
}

void CKestDoc::SetLinkButton(std::uint32_t button, std::uint32_t text) {
    if (XAppServices* app = GetAppServices()) app->SetRibbonButtonText(button, GetString(text));
}

void CKestDoc::StartLinkThread(CRecepThreadInfo& link, std::unique_ptr<CLinkThread>& thread,
                               platform::WindowHandle notify) {
    // A start left over from an earlier stop must not let the new thread run
    // before its window and events are in place.
    if (link.hStartEvent) link.hStartEvent->Reset();
    link.hNotifyWnd = notify;
    link.pCadView = m_pLinkView;
    link.pReceptionTarget = link.m_bNotifyDialog ? nullptr : this;
    thread = std::make_unique<CLinkThread>(link);
    link.m_bRunning = true;
}

bool CKestDoc::IsInstrumentStation(const CStationVavo& station) const {
    return m_pThreadInstrument && m_linkInstrument.m_bRunning && m_pLinkView &&
           m_pLinkView->GetCurStation() == &station;
}

void CKestDoc::EndLinkThread(std::unique_ptr<CLinkThread>& thread, bool wait, std::uint32_t waitMs) {
    CRecepThreadInfo& link = thread->Link();
    const bool ended = wait ? thread->WaitEnded(waitMs) : thread->HasEnded();
    link.m_bRunning = false;
    if (ended || thread->Abandon()) {
        thread.reset();
        link.CloseTransport();
    } else {
        // Its line stays open under it and is closed by the thread as it ends.
        if (wait) {
            std::fprintf(stderr, "kestrane: the link on %s did not stop within %u ms\n",
                         link.Port.PortName.c_str(), waitMs);
            if (XAppServices* app = GetAppServices())
                app->SetStatusText("La liaison " + link.Port.PortName +
                                   " ne s'est pas arrêtée: elle sera fermée dès qu'elle le pourra");
        }
        m_endingThreads.push_back(std::move(thread));
    }
    std::erase_if(m_endingThreads, [](const std::unique_ptr<CLinkThread>& t) { return t->HasEnded(); });
}

namespace {

// A link whose earlier thread still runs cannot start again yet.
bool StillEnding(const std::vector<std::unique_ptr<CLinkThread>>& ending, const CRecepThreadInfo& link) {
    for (const auto& t : ending)
        if (&t->Link() == &link && !t->HasEnded()) {
            Inform("La liaison précédente ne s'est pas encore arrêtée");
            return true;
        }
    return false;
}

} // namespace

void CKestDoc::ConnectInstrument(platform::WindowHandle view) {
    CRecepThreadInfo& link = m_linkInstrument;
    const platform::WindowHandle notify = view ? view : m_hLinkNotifyWnd;
    if (!m_pThreadInstrument) {
        if (StillEnding(m_endingThreads, link)) return;
        if (link.Port.PortName == "TSMPIPE") {
            if (!OpenTsmPipes(link)) return;
        } else if (!OpensNoPort(link)) {
            if (!link.Port.Open(false, &link)) return;
            if (!CheckCasterBeforeConnect(link, notify)) {
                link.Port.Close();
                return;
            }
        }
        StoreIds(link, kMsgInstrument);
        if (link.FluxProtocol == links::kProtocolSocket && !OpenLinkSockets(link)) {
            link.CloseTransport();
            return;
        }
        if (link.FluxProtocol == links::kProtocolGpsSensor) {
            std::string why;
            if (!links::FindPositionSource(why)) {
                Inform("Capteur de position de la tablette: " + why);
                return;
            }
        }
        StartLinkThread(link, m_pThreadInstrument, notify);
        if (XAppServices* app = GetAppServices()) app->RebuildRibbon(1);
    }
    link.hNotifyWnd = notify;
    Arm(link);
    platform::SleepMs(100);
    SetLinkButton(6183, 58914);
    if (link.Tsm.IsOpen()) {
        const int error = RunTsmOpening(link);
        if (error != 0) {
            Inform(platform::text::Format(GetString(52066).c_str(), error));
            DisconnectInstrument(false);
        }
    }
}

void CKestDoc::ConnectGpsAntenna(platform::WindowHandle view) {
    CRecepThreadInfo& link = m_linkGpsAntenne;
    if (m_pThreadGpsAntenne) return;
    if (!link.IsGPS()) {
        Inform("Vous devez sélectionner un pilote d'une antenne GNSS pour la localisation");
        return;
    }
    if (m_linkInstrument.IsGPS()) {
        Inform(
            "Vous ne pouvez pas sélectionner deux connexions à des antennes GNSS, la première doit être une "
            "station totale");
        return;
    }
    if (StillEnding(m_endingThreads, link)) return;
    if (!OpensNoPort(link)) {
        if (!link.Port.Open(false, &link)) return;
        // The antenna is a receiver by the test above.
        if (!CheckCasterBeforeConnect(link, view ? view : m_hLinkNotifyWnd)) {
            link.Port.Close();
            return;
        }
    }
    if (link.FluxProtocol == links::kProtocolGpsSensor) {
        std::string why;
        if (!links::FindPositionSource(why)) {
            Inform("Capteur de position de la tablette: " + why);
            return;
        }
    }
    StoreIds(link, kMsgGpsAntenne);
    StartLinkThread(link, m_pThreadGpsAntenne,
                    m_pThreadInstrument ? m_linkInstrument.hNotifyWnd.load() : m_hLinkNotifyWnd);
    if (XAppServices* app = GetAppServices()) app->RebuildRibbon(1);
    Arm(link);
    SetLinkButton(32943, 58913);
}

void CKestDoc::ConnectDisto(platform::WindowHandle view) {
    CRecepThreadInfo& link = m_linkDisto;
    const platform::WindowHandle notify = view ? view : m_hLinkNotifyWnd;
    if (!m_pThreadDisto) {
        if (StillEnding(m_endingThreads, link)) return;
        if (links::IsBlePort(link.Port.PortName)) {
            // A low-energy meter is reached by the link thread through the
            // machine's adapter: without one nothing starts.
            std::string why;
            if (!links::FindBleAdapter(why)) {
                Inform("Distancemètre Bluetooth: " + why);
                return;
            }
        } else if (!link.Port.Open(false, nullptr)) {
            // The port routine shows why it failed.
            return;
        }
        StoreIds(link, kMsgDisto);
        StartLinkThread(link, m_pThreadDisto, notify);
    }
    link.hNotifyWnd = notify;
    Arm(link);
    SetLinkButton(6772, 58915);
}

void CKestDoc::ConnectDetecteur(platform::WindowHandle view) {
    CRecepThreadInfo& link = m_linkDetecteur;
    const platform::WindowHandle notify = view ? view : m_hLinkNotifyWnd;
    if (!m_pThreadDetecteur) {
        if (StillEnding(m_endingThreads, link)) return;
        if (link.FluxProtocol != links::kProtocolNoPort && !link.Port.Open(false, &link)) return;
        StoreIds(link, kMsgDetecteur);
        StartLinkThread(link, m_pThreadDetecteur, notify);
    }
    link.hNotifyWnd = notify;
    Arm(link);
    SetLinkButton(34220, 58992);
    if (m_pThreadDetecteur && link.FormatFichier == links::kFamilyGasTracker) ShowGasTrackerPane(*this, true);
}

void CKestDoc::DisconnectInstrument(bool noWait) {
    if (!m_pThreadInstrument) return;
    CRecepThreadInfo& link = m_linkInstrument;
    link.WritePilotFile();
    link.PilotFileName.clear();
    if (link.Tsm.IsOpen()) RunTsmClosing(link);
    StopNtripStream(m_pThreadInstrument.get());
    // Told to stop even when not waited for: a thread nobody stops would
    // run on after its link was taken down.
    SignalStop(link, false);
    EndLinkThread(m_pThreadInstrument, !noWait);
    link.m_bNotifyDialog = false;
    CloseLinkSockets(link);
    // The pole's bubble came from that instrument: it shows nothing now.
    m_Bubble.Reset();
    DisconnectGpsAntenna();
    SetLinkButton(6183, 1668);
    UpdateAllViews(nullptr, kHintLinkStopped);
}

void CKestDoc::DisconnectGpsAntenna() {
    if (!m_pThreadGpsAntenne) return;
    CRecepThreadInfo& link = m_linkGpsAntenne;
    link.WritePilotFile();
    link.PilotFileName.clear();
    StopNtripStream(m_pThreadGpsAntenne.get());
    SignalStop(link, true);
    EndLinkThread(m_pThreadGpsAntenne, true);
    SetLinkButton(32943, 4252);
}

void CKestDoc::DisconnectDisto() {
    if (!m_pThreadDisto) return;
    SignalStop(m_linkDisto, true);
    EndLinkThread(m_pThreadDisto, true);
    SetLinkButton(6772, 54864);
}

void CKestDoc::DisconnectDetecteur() {
    if (!m_pThreadDetecteur) return;
    CRecepThreadInfo& link = m_linkDetecteur;
    SignalStop(link, true);
    // A thread that does not end is forgotten all the same; its line (none
    // for a link without port) is closed as it ends.
    EndLinkThread(m_pThreadDetecteur, true, kDetecteurStopWaitMs);
    if (link.FormatFichier == links::kFamilyGasTracker)
        ShowGasTrackerPane(*this, false);
    else
        SetLinkButton(34220, 58991);
}

void CKestDoc::ConnectInstrumentToDialog(platform::WindowHandle dialog) {
    if (m_pThreadInstrument) return;
    m_linkInstrument.m_bNotifyDialog = true;
    ConnectInstrument(dialog);
    if (!m_pThreadInstrument) m_linkInstrument.m_bNotifyDialog = false;
}

CRecepThreadInfo& CKestDoc::GetGpsNtripLine() {
    if (m_pThreadInstrument && m_linkInstrument.IsGPS()) return m_linkInstrument;
    if (m_pThreadGpsAntenne && m_linkGpsAntenne.IsGPS()) return m_linkGpsAntenne;
    return m_linkInstrument;
}

void CKestDoc::StopAllLinks() {
    StopNtripStream(m_pThreadInstrument.get());
    StopNtripStream(m_pThreadGpsAntenne.get());
    // A stream whose link is gone is stopped all the same: its thread would
    // otherwise wait for ever.
    if (m_pNtripThread) {
        m_pNtripThread->Link().GetNtripEvent(kNtripStart)->Set();
        m_pNtripThread->Link().GetNtripEvent(kNtripStop)->Set();
        m_pNtripThread.reset();
    }
    for (auto* thread : {&m_pThreadInstrument, &m_pThreadGpsAntenne, &m_pThreadDisto, &m_pThreadDetecteur}) {
        if (!*thread) continue;
        SignalStop((*thread)->Link(), true);
        m_endingThreads.push_back(std::move(*thread));
    }
    // The document goes: every thread is joined, however long it takes.
    for (auto& t : m_endingThreads) {
        CRecepThreadInfo& link = t->Link();
        SignalStop(link, true);
        link.m_bRunning = false;
        const bool closeHere = !t->Abandon();
        t.reset();
        if (closeHere) link.CloseTransport();
        CloseLinkSockets(link);
    }
    m_endingThreads.clear();
}

// --- Transports that are no port ---

bool CKestDoc::OpenTsmPipes(CRecepThreadInfo& link) {
    // A data collector whose pipes answer runs already, under whatever name
    // its host gives it: it is not started again.
    link.TsmInstrumentKind = 0;
    if (OpenTsmLink(link.Tsm)) return true;
    link.Tsm.m_bStartedHere = false;
    if (platform::FindProcessId(kTsmProgram) == 0) {
        std::string folder;
        std::string work;
        ReadKeyString(kTsmProgramFolder, folder, 260, "C:\\PROGRA~1\\Trimble\\TRIMBL~1");
        ReadKeyString(kTsmWorkFolder, work, 260, "C:\\Users\\Public\\Trimble Survey Manager");
        const std::filesystem::path program = std::filesystem::path(folder) / kTsmProgram;
        // Started from its own file with no argument and no shell: the
        // folder setting can only choose which data collector runs. It keeps
        // its projects in its working folder, where it must start.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(program, ec) ||
            platform::StartProgram(program.string(), {}, work) == 0) {
            Inform(GetString(52069));
            return false;
        }
        link.Tsm.m_bStartedHere = true;
        for (int i = 0; i < 21 && platform::FindProcessId(kTsmProgram) == 0; ++i)
            platform::SleepMs(500);
        if (platform::FindProcessId(kTsmProgram) == 0) {
            Inform(GetString(52075));
            return false;
        }
    }
    // Its pipes come up a little after the program.
    std::uint32_t failedText = 52071;
    int error = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (OpenTsmLink(link.Tsm, &failedText, &error)) return true;
        platform::SleepMs(500);
    }
    // The command pipe is tried once the message pipe answers.
    if (failedText == 52071)
        Inform(platform::text::Format(GetString(52071).c_str(), error));
    else
        Inform(GetString(52073));
    if (link.Tsm.m_bStartedHere) platform::KillProcessByName(kTsmProgram);
    link.Tsm.m_bStartedHere = false;
    return false;
}

int CKestDoc::RunTsmOpening(CRecepThreadInfo& link) {
    // Replies go to the waiting command, not to the view.
    link.NotifyByMessage = 0;
    link.ClearRecepText();
    std::string reply;
    auto exchange = [&](const std::string& command, std::uint32_t waitMs, const char* expected) {
        reply.clear();
        return link.SendCommand(command) != 0 && link.SendCommandWait(reply, waitMs, expected) > 0;
    };
    auto run = [&]() -> int {
        const std::string frame =
            platform::text::Format("%x", static_cast<unsigned>(link.hNotifyWnd & 0xFFFFFFFFu));
        if (!exchange("$PKVX,CMD,PRJ,Morrune,5," + frame + "#BCCGPS#0xDH0xAH", 6000, "$PKVX,MSG,STA,TSM,1,"))
            return 14;
        if (!exchange("$PKVX,CMD,APP,Morrune,MAINEX,0#BCCGPS#0xDH0xAH", 3000, "$PKVX,MSG,STA,TSM,1,"))
            return 15;
        if (!exchange("$PKVX,CMD,APP,Morrune,WNDIN,1#BCCGPS#0xDH0xAH", 3000, "$PKVX,MSG,STA,TSM,1")) return 0;
        exchange("$PKVX,CMD,PRJ,Morrune,6,,,#BCCGPS#0xDH0xAH", 3000, "$PKVX,MSG,STA,TSM,1,");
        if (reply.find("$PKVX,MSG,STA,TSM,6,[") == std::string::npos) {
            // No project open: the site's own is opened, made first when needed.
            if (!exchange("$PKVX,CMD,PRJ,Morrune,1,QUORVANE,,#BCCGPS#0xDH0xAH", 6000, nullptr)) return 2;
            if (reply.compare(0, 20, "$PKVX,MSG,STA,TSM,3,") != 0 &&
                reply.compare(0, 20, "$PKVX,MSG,STA,TSM,1,") != 0) {
                if (!exchange("$PKVX,CMD,PRJ,Morrune,3,Trimble_Survey_Manager,QUORVANE#BCCGPS#0xDH0xAH",
                              30000, nullptr))
                    return 3;
                if (reply.compare(0, 19, "$PKVX,MSG,STA,TSM,3") != 0) {
                    Inform(GetString(33117));
                    return 4;
                }
            }
        }
        // Grid coordinates in place of the positions and their quality when
        // the settings ask for them.
        const bool grid = settings::ReadSectionLong(kTsmGridSetting, 0) != 0;
        const std::pair<const char*, int> outputs[] = {{grid ? "GGA,0" : "GGA,1", 6},
                                                       {"GSV,0", 7},
                                                       {grid ? "GST,0" : "GST,1", 8},
                                                       {"TAC,1", 9},
                                                       {"TRK,1", 10},
                                                       {"GNS,0", 11},
                                                       {"STA,1", 12},
                                                       {grid ? "GRD,1" : "GRD,0", 13}};
        for (const auto& [output, error] : outputs)
            if (!exchange(std::string("$PKVX,CMD,MSG,Morrune,") + output + "#BCCGPS#0xDH0xAH", 10000,
                          "$PKVX,MSG,STA,TSM,"))
                return error;
        return 0;
    };
    const int error = run();
    link.NotifyByMessage = 1;
    return error;
}

void CKestDoc::RunTsmClosing(CRecepThreadInfo& link) {
    link.NotifyByMessage = 0;
    // What the view left unread is no reply to these.
    link.ClearRecepText();
    std::string reply;
    for (const char* command :
         {"$PKVX,CMD,PRJ,TSM,13,,#BCCGPS#0xDH0xAH", "$PKVX,CMD,APP,TSM,END,,#BCCGPS#0xDH0xAH"})
        if (link.SendCommand(command) != 0) link.SendCommandWait(reply, 2000, nullptr);
    link.NotifyByMessage = 1;
}

bool CKestDoc::OpenLinkSockets(CRecepThreadInfo& link) {
    auto connect = [&link](const std::string& host, long port) {
        if (port <= 0 || port > 65535 || !link.ClientSocket.Connect(host, static_cast<std::uint16_t>(port))) {
            Inform(platform::text::Format(
                "Connexion à l'instrument impossible : %s",
                platform::text::SystemErrorText(link.ClientSocket.Socket().Error()).c_str()));
            link.ClientSocket.ShutdownAndClose();
            return false;
        }
        link.m_bConnected = true;
        return true;
    };
    switch (link.FormatFichier) {
    case links::kFamilyGeotronics: {
        // Only the peer the driver names (line 43), this machine when none.
        const long port = settings::ReadSectionLong(kServerPortSetting, 8083);
        if (port <= 0 || port > 65535 ||
            !link.ServerSocket.Listen(static_cast<std::uint16_t>(port), link.CMDCOOMAdresseIP)) {
            Inform(platform::text::Format("Impossible d'ouvrir le port %ld", port));
            return false;
        }
        return true;
    }
    case links::kFamilyTopcon: {
        // The driver's address and port (lines 43 and 45) when it gives one.
        const bool named = !link.CMDCOOMAdresseIP.empty();
        const long port =
            named && !link.CMDCOOMSocketPort.empty() ? std::atol(link.CMDCOOMSocketPort.c_str()) : 65521;
        if (!connect(named ? link.CMDCOOMAdresseIP : std::string("192.168.0.1"), port)) return false;
        if (!link.ClientSocket.SendText("@IWCCS,#BCC#0xDH")) {
            Inform("Envoi à l'instrument impossible");
            link.ClientSocket.ShutdownAndClose();
            link.m_bConnected = false;
            return false;
        }
        return true;
    }
    case links::kFamilyPendrake: {
        std::string host = "127.0.0.1";
        long port = 6600;
        const auto colon = link.CMDassembly.rfind(':');
        if (colon != std::string::npos && colon >= 1) {
            host = link.CMDassembly.substr(0, colon);
            port = std::atol(link.CMDassembly.c_str() + colon + 1);
        }
        if (host == "127.0.0.1" && platform::FindProcessId("Tavreko.exe") == 0) {
            const std::string program = GetModulePath() + "Tavreko.exe";
            bool up = platform::StartProgram(program, {std::to_string(port)}) != 0;
            for (int i = 0; up && i < 19 && platform::FindProcessId("Tavreko.exe") == 0; ++i)
                platform::SleepMs(500);
            if (!up || platform::FindProcessId("Tavreko.exe") == 0) {
                Inform(GetString(26098));
                return false;
            }
        }
        return connect(host, port);
    }
    default:
        return true;
    }
}

void CKestDoc::CloseLinkSockets(CRecepThreadInfo& link) {
    link.ClientSocket.ShutdownAndClose();
    link.ServerSocket.Close();
    link.m_bConnected = false;
}

// --- Reception ---

int CKestDoc::DispatchReceivedLine(const std::string& text, CStationVavo& station, CVisee& observation,
                                   CRecepThreadInfo& link) {
    m_bInstrumentData = true;
    return g_lineDispatcher ? g_lineDispatcher(*this, text, station, observation, link) : kNothing;
}

CStationVavo* CKestDoc::FileReceivedStation(std::unique_ptr<CStationVavo>& station) {
    if (const CVisee* point = FindVisees({}, station->m_strNumSt, false)) {
        station->m_dXst = point->m_dXpt;
        station->m_dYst = point->m_dYpt;
        station->m_dZst = point->m_dZpt;
    } else {
        if (station->m_dXst == 0) station->m_dXst = 1000.0;
        if (station->m_dYst == 0) station->m_dYst = 5000.0;
        if (station->m_dZst == 0) station->m_dZst = 100.0;
    }
    CStationVavo* raw = station.get();
    AddStation(station, -1, false);
    // AddStation keeps the station it took; one it refused stays here.
    return station ? FindStationByName(raw->m_strNumSt) : raw;
}

void CKestDoc::CountModification() {
    // A site never saved has no file to save automatically into.
    if (GetPathName().empty())
        MarkDataModified();
    else
        AutoSaveCheck(GetPathName());
}

bool CKestDoc::IsReceptionBeepOn() const {
    return settings::ReadSectionLong(".\\Options\\BipReception", 0) != 0;
}
