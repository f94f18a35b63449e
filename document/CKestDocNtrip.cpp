// The document's correction stream: one per document, feeding the GNSS link
// (the main link when it is a receiver, else the localisation antenna).
#include "document/CKestDoc.h"

#include "document/CasterConnection.h"

#include "instruments/CGPSParam.h"
#include "instruments/CLinkThread.h"
#include "instruments/GPSSection.h"
#include "instruments/NtripClient.h"
#include "instruments/NtripStream.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::int32_t kMethodTcp = 2;

XCasterPortQuestion& ThePortQuestion() {
    static XCasterPortQuestion question;
    return question;
}

} // namespace

void SetCasterPortQuestion(XCasterPortQuestion question) {
    ThePortQuestion() = std::move(question);
}

bool CKestDoc::StartNtripStream(CRecepThreadInfo* link) {
    if (!link || m_pNtripThread) return false;
    if (!link->CMDNTRIPCOMShared && !link->NtripPort.Open(false, link)) {
        const int error = errno;
        LinkMessage(kMbIconInformation,
                    platform::text::Format("%s: %s", "Impossible d'ouvrir le port", std::strerror(error)));
        return false;
    }
    link->NtripNotifyWnd = link->hNotifyWnd;
    link->NtripLastDataTicks = 0;
    link->GetNtripEvent(kNtripStop)->Reset();
    link->GetNtripEvent(kNtripEnded)->Reset();
    link->GetNtripEvent(kNtripClosed)->Reset();
    m_pNtripThread = std::make_unique<CNtripThread>(*link);
    link->GetNtripEvent(kNtripStart)->Set();
    return true;
}

void CKestDoc::StopNtripStream(const CLinkThread* linkThread) {
    if (!m_pNtripThread || !linkThread) return;
    const bool main = linkThread == m_pThreadInstrument.get() && m_linkInstrument.IsGPS();
    const bool antenna = linkThread == m_pThreadGpsAntenne.get() && m_linkGpsAntenne.IsGPS();
    CRecepThreadInfo& link = m_pNtripThread->Link();
    if (!(main && &link == &m_linkInstrument) && !(antenna && &link == &m_linkGpsAntenne)) return;
    link.GetNtripEvent(kNtripStart)->Set();
    link.GetNtripEvent(kNtripStop)->Set();
    // The stream looks at its stop event at least once a second; a write to a
    // stuck port is the only thing that holds it longer.
    if (platform::WaitForObjectPumping(*link.GetNtripEvent(kNtripEnded), kLinkStopWaitMs) !=
        platform::kWaitObject0)
        SlatevMsg("Le flux de corrections tarde à s'arrêter");
    m_pNtripThread.reset();
    if (!link.CMDNTRIPCOMShared) link.NtripPort.Close();
    link.NtripSocket.Close();
}

bool CKestDoc::ToggleCasterConnection() {
    if (m_pNtripThread) {
        StopNtripStream(m_pThreadInstrument.get());
        StopNtripStream(m_pThreadGpsAntenne.get());
        return true;
    }
    CRecepThreadInfo* link = m_pThreadInstrument && m_linkInstrument.IsGPS()   ? &m_linkInstrument
                             : m_pThreadGpsAntenne && m_linkGpsAntenne.IsGPS() ? &m_linkGpsAntenne
                                                                               : nullptr;
    if (!link) {
        LinkMessage(kMbIconInformation, "Aucun récepteur GNSS n'est connecté");
        return false;
    }
    CGPSParam gps;
    ReadKeyGPS(gps);
    const bool caster = gps.Method != kMethodTcp;
    // Each missing field is told on its own, in the order of the form.
    const char* missing =
        gps.ServerAddress.empty()                ? "Vous devez saisir l'URL ou l'adresse IP du CASTER"
        : caster && gps.CasterMountPoint.empty() ? "Vous devez saisir le point d'accès du CASTER"
        : gps.GprsSocketPort == 0                ? "Vous devez saisir le port socket du CASTER"
        : caster && gps.GprsLogin.empty()        ? "Vous devez saisir votre nom d'utilisateur du CASTER"
        : caster && gps.GprsPassword.empty()     ? "Vous devez saisir votre mot de passe du CASTER"
                                                 : nullptr;
    if (missing) {
        LinkMessage(kMbIconInformation, missing);
        return false;
    }
    // The corrections go out on a port of their own unless the receiver
    // takes them on its link: the user says which.
    if (caster && !link->CMDNTRIPCOMShared && ThePortQuestion() && !ThePortQuestion()(*link)) return false;
    // Kept on the link: the stream asks the same caster again when it goes.
    XNtripCasterAddress address;
    address.host = gps.ServerAddress;
    address.port = static_cast<int>(gps.GprsSocketPort);
    if (caster) {
        address.mountPoint = gps.CasterMountPoint;
        address.user = gps.GprsLogin;
        address.password = gps.GprsPassword;
        address.dayCodes = DriverCasterMode() != 0;
    }
    auto buildRequest = [&] {
        if (!caster) return std::string();
        // The request ends with the receiver's last position, so that a VRS
        // mount point can answer at once; the count of positions starts again.
        std::string extra;
        {
            std::lock_guard lock(link->NtripLock);
            link->NtripTexts[2] = link->m_strLastGGA;
            extra = link->NtripTexts[2];
        }
        link->m_nGGACount = 0;
        // On the status bar only: the information that stays on screen is
        // the caster's answer, not that it is being asked.
        SlatevMsgText("Connexion caster: %s:%d->%s", gps.ServerAddress.c_str(),
                      static_cast<int>(gps.GprsSocketPort), address.mountPoint.c_str());
        return CasterRequest(address, extra);
    };
    if (!caster) SlatevMsg("%s", "Connexion IP...");
    std::string error;
    bool opened = OpenCasterConnection(link->NtripSocket, gps.ServerAddress,
                                       static_cast<int>(gps.GprsSocketPort), buildRequest(), error);
    // A caster that answers with its source table does not know the mount
    // point: its mount points are offered, and the one chosen is kept and
    // asked for.
    if (!opened && caster && error.find("\nSOURCETABLE 200 OK") != std::string::npos) {
        std::vector<std::string> table;
        std::string chosen = gps.CasterMountPoint;
        if (GetNtripSourceTable(gps.ServerAddress, std::to_string(gps.GprsSocketPort), table) &&
            CheckMountPoint(chosen, table) && !chosen.empty() && chosen != gps.CasterMountPoint) {
            gps.CasterMountPoint = chosen;
            address.mountPoint = chosen;
            WriteKeyGPS(gps);
            opened = OpenCasterConnection(link->NtripSocket, gps.ServerAddress,
                                          static_cast<int>(gps.GprsSocketPort), buildRequest(), error);
        }
    }
    if (!opened) {
        // The status bar says the refusal too, not the attempt before it.
        SlatevMsgText("%s", error.substr(0, error.find('\n')).c_str());
        LinkMessage(kMbIconInformation, error);
        return false;
    }
    link->NtripCaster = address;
    if (!StartNtripStream(link)) {
        link->NtripSocket.Close();
        return false;
    }
    SlatevMsg("%s", caster ? "Connexion Caster terminée" : "Connexion IP terminée");
    return true;
}
