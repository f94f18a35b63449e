// The built-in set-ups of Hi-Target receivers: a base or a rover on the
// built-in radio, an RTK rover on a caster through the receiver's 3G modem
// or fed by the tablet, the radio module tuned to the driver's channels
// through the receiver's passthrough; and the receiver's tools: the tilt
// sensor's calibrations and the static recordings.
#include "instruments/CAppareil.h"

#include "compute/CStationVavo.h"
#include "instruments/CGPSParam.h"
#include "instruments/CLocalVariables.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/GnssSetup.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkKinds.h"
#include "instruments/NtripClient.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using platform::text::Format;

// This limit serves both the receiver's own frame in the base set-up and, as TimeOut, each command
// sent to the radio module.
constexpr std::uint32_t kFrameMs = 5000;
constexpr std::uint32_t kCmdConnexionCaster = 6952;
// Driver variables count the channels from 1 (SPACING1 to SPACING8), the radio's commands from 0,
// so loops run from 0 and add 1 for the names.
constexpr std::size_t kChannels = 8;
constexpr std::uint32_t kRecordSettingsRefused = 26047;
constexpr std::uint32_t kRecordingStarted = 26048;

// The two board commands of a rover fed by the tablet, the second for the
// receivers whose hardware code is "4".
const char* const kBoardCommand =
    "0200643f000000030001000708ff0100000000000001080500630000010000020601040000000017040000"
    "000007060601ff004801080c000000000000000000000000c003";
const char* const kBoardCommandCode4 =
    "0200643f000000030001000708ff010000000000000108050063000001000002060107000000"
    "0017040000000007060601ff004801080c000000000000000000000000c303";

void Inform(const std::string& text) {
    LinkMessage(kMbIconInformation, text);
}

// Takes two digits at a time, so "c003" gives the bytes 0xC0 and 0x03. An odd last digit is
// dropped, and zero bytes are kept because they are appended as characters, not as text.
std::string FromHex(const char* hex) {
    std::string bytes;
    for (const char* p = hex; p[0] && p[1]; p += 2) {
        const char pair[3] = {p[0], p[1], 0};
        bytes += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return bytes;
}

// Writes the eight bytes of the double lowest first by shifting, so the result does not depend on
// the host's byte order: 1.0 becomes 00 00 00 00 00 00 F0 3F. The caller must leave eight bytes in
// the record from the offset on.
template <std::size_t N> void PutDouble(HiTargetRecord<N>& record, std::size_t offset, double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        record.bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

// The constellation bits of the driver's switches (a missing one is off).
std::uint8_t ConstellationBits(const CRecepThreadInfo& link) {
    std::uint8_t bits = 0;
    const std::pair<const char*, std::uint8_t> kinds[] = {
        {"SATGPS", 0x04}, {"SATGLONASS", 0x01}, {"SATBEIDOU", 0x02}, {"SATGALILEO", 0x10}, {"SATSBAS", 0x08}};
    // With only SATGPS and SATGLONASS on, the result is 0x04 | 0x01 = 0x05. Zero means no switch
    // is on, and both callers then keep the constellation byte the record already holds.
    for (const auto& [name, bit] : kinds)
        if (VariableInteger(link.FindLocalVariable(name)) != 0) bits |= bit;
    return bits;
}

// The receiver's raw reception while the branch or the dialogue runs; the
// port is back to its normal reception on every way out.
class RawReception {
public:
    explicit RawReception(CRecepThreadInfo& link) : m_link(link) { m_link.Port.bRaw = 1; }
    ~RawReception() { m_link.Port.bRaw = 0; }
    // Copying is barred because the destructor of a copy would clear bRaw while the first object
    // still counts on it.
    RawReception(const RawReception&) = delete;
    RawReception& operator=(const RawReception&) = delete;

private:
    CRecepThreadInfo& m_link;
};

class WaitCursor {
public:
    // The view is read once and kept, so the cursor ends on the view where it began even if the
    // link's view changes meanwhile. Without a view nothing is shown.
    explicit WaitCursor(CRecepThreadInfo& link) : m_view(link.pCadView.load()) {
        if (m_view) m_view->BeginWaitCursor();
    }
    ~WaitCursor() {
        if (m_view) m_view->EndWaitCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    XLinkView* m_view;
};

// Only the end is trimmed: "ERROR\r\n" becomes "ERROR", which the comparison in
// ConfigureHiTargetRadio needs. A text of blanks alone gives npos and is erased from 0, so it
// comes back empty.
std::string TrimmedReply(std::string text) {
    const auto last = text.find_last_not_of(" \t\r\n");
    text.erase(last == std::string::npos ? 0 : last + 1);
    return text;
}

} // namespace

// Looks for the markers in order, each search starting where the last one ended. An answer such as
// "CH1 RX446.5MHz,12.5kHz,500mW" gives frequency 446.5, spacing 12.5 and power 500. The channel is
// written only once all the markers are found, so a false return leaves it untouched.
bool ReadHiTargetChannel(std::string_view answer, XHiTargetChannel& channel) {
    // The number that follows a marker, read from a bounded copy.
    auto after = [&](std::size_t from, std::string_view marker, std::size_t& next) -> std::string {
        // The start position comes by value and the next one goes out by reference, which is why
        // callers can pass p for both.
        const std::size_t at = answer.find(marker, from);
        if (at == std::string_view::npos) return {};
        next = at + marker.size();
        const std::size_t end = std::min(answer.size(), next + 32);
        // The added zero keeps the result from being empty when the marker ends the answer, so an
        // empty string means just one thing: the marker is missing. The number functions stop at
        // that zero or earlier.
        return std::string(answer.substr(next, end - next)) + '\0';
    };
    std::size_t p = 0;
    if (after(0, "CH", p).empty()) return false;
    const std::string frequency = after(p, "RX", p);
    if (frequency.empty()) return false;
    const std::string spacing = after(p, "MHz,", p);
    if (spacing.empty()) return false;
    const std::string power = after(p, "kHz,", p);
    if (power.empty()) return false;
    channel.frequency = std::atof(frequency.c_str());
    channel.spacing = std::atof(spacing.c_str());
    channel.power = std::atoi(power.c_str());
    return true;
}

// Edits the two records kept in the driver and sends each back whole, the mainframe first, then
// the motherboard. Bytes not set here go out as they were held, so the records must have been read
// from the receiver before, as the start-up sequence does.
bool CAppareil::HiTargetInitBaseOrRover(bool base) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    WaitCursor cursor(link);
    using M = CHiTargetReceiverMainframeParameters;
    M& m = m_hiTargetMainframe;
    const CLocalVariables* power = link.FindLocalVariable("PUISSANCE");
    m.bytes[M::kWorkPattern] = base ? 0 : 1;
    m.bytes[M::kDataChaining] = 0;
    if (base) m.bytes[25] = 2;
    // The driver's CANAL counts from 0 and the receiver's byte from 1: 0 gives 1, 4 gives 5.
    m.bytes[M::kRadioChannel] =
        static_cast<std::uint8_t>(VariableInteger(link.FindLocalVariable("CANAL")) + 1);
    // The power is stored with 128 added, modulo 256: 0 gives 128 and 2 gives 130. A driver
    // without PUISSANCE gets 129, the same as a value of 1.
    m.bytes[M::kRadioPower] = power ? static_cast<std::uint8_t>((VariableInteger(power) + 128) % 256) : 129;
    if (!HiTargetSetWorkMode(m)) {
        Inform("Impossible de mettre à jour les paramètres de la carte mère");
        return false;
    }
    if (base) {
        SetupPause(200);
        // The payload is one zero byte. It is built with a count because a plain "\0" literal
        // would turn into an empty string and send no payload.
        if (!SendHiTargetFrame(BuildHiTargetFrame("GI", std::string(1, '\0')), nullptr, kFrameMs, true)) {
            Inform("Impossible de positionner la gestion RTCM");
            return false;
        }
    }
    SetupPause(base ? 200 : 100);
    const CLocalVariables* internal = link.FindLocalVariable("RADIOINTERNE");
    // Only a RADIOINTERNE that is present and equal to 0 skips this test; a driver that lacks the
    // variable is checked like one that sets it to 1.
    if (!(internal && VariableInteger(internal) == 0) && (m.bytes[44] & 0x08)) {
        Inform("Le récepteur GNSS n'a pas de radio interne");
        return false;
    }
    CGPSParam param;
    ReadKeyGPS(param);
    CMotherboardConfigurationInfo& b = m_hiTargetMotherboard;
    b.bytes[0] = base ? 0 : 1;
    b.bytes[1] = 0;
    const CLocalVariables* correction = link.FindLocalVariable("MOBCORRECTION");
    // 2 is the fallback handed in for a driver without MOBCORRECTION. A value of 7 or more leaves
    // the format byte as the record had it.
    const int format = VariableInteger(correction, 2);
    if (format < 7) b.bytes[2] = static_cast<std::uint8_t>(format);
    // The clamp comes before the cast because converting a double that does not fit the byte is
    // undefined. The cast drops the fraction: 12.7 gives 12.
    if (base) b.bytes[3] = static_cast<std::uint8_t>(std::clamp(param.ElevationMask, 0.0, 90.0));
    if (const std::uint8_t bits = ConstellationBits(link)) b.bytes[4] = bits;
    b.bytes[5] = 0;
    const CStationVavo& s = link.LastStation;
    // The three doubles fill bytes 6 to 29 without a gap. A rover writes zeros, since the record
    // outlives the call and would otherwise send the position of an earlier base set-up.
    PutDouble(b, 6, base ? s.m_dLatitudeSt : 0.0);
    PutDouble(b, 14, base ? s.m_dLongitudeSt : 0.0);
    PutDouble(b, 22, base ? s.m_dHauteurSt : 0.0);
    std::fill(b.bytes.begin() + 30, b.bytes.begin() + 46, 0);
    if (base) b.bytes[58] = 0;
    if (!HiTargetSetMotherboard(b)) {
        Inform(base ? "Impossible de paramétrer la position de la base"
                    : "Impossible de paramétrer les constellations du récepteur");
        return false;
    }
    // Success is announced here for the rover only; for a base the caller has just the return
    // value.
    if (!base) Inform("Mobile initialisé");
    return true;
}

// Sets the work mode, then the motherboard, then the source of the corrections: GPRS and APN
// records for the modem, a board command and output records for the tablet. Most steps stop the
// sequence with their own message, and what was already sent stays in the receiver.
bool CAppareil::HiTargetInitRtk() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    // Method 0 means the receiver's own modem; any other value takes the tablet's way.
    const bool modem = param.Method == 0;
    using M = CHiTargetReceiverMainframeParameters;
    using G = CHiTargetGPRSParameters;
    using A = CHiTargetAPNUsernamePassword;
    // Texts longer than the receiver's fields are refused before anything
    // is sent, rather than cut into another mount point or account.
    if (modem && (!FitsReceiverField(param.CasterMountPoint, G::kCredentialWidth) ||
                  !FitsReceiverField(param.AccessPoint, G::kCredentialWidth) ||
                  !FitsReceiverField(param.AccessPointLogin, A::kWidth - 1) ||
                  !FitsReceiverField(param.AccessPointPassword, A::kWidth - 1)))
        return false;
    WaitCursor cursor(link);
    XLinkView* view = link.pCadView.load();
    bool streamClosed = false;
    if (view && view->IsCasterStreamOpen()) {
        // The command is posted, not carried out here, so the pause leaves the link five seconds
        // to close the stream before the set-up frames go out.
        link.PostCommand(kCmdConnexionCaster);
        SetupPause(5000);
        streamClosed = true;
    }
    M& m = m_hiTargetMainframe;
    const bool code4 = m.bytes[14] == '4';
    if (modem && !(m.bytes[46] & 0x80)) {
        Inform("Le récepteur GNSS n'a pas de modem 3G, vous devez utiliser la méthode 'Tablette' dans la "
               "configuration du GPS");
        return false;
    }
    m.bytes[M::kWorkPattern] = 1;
    m.bytes[M::kDataChaining] = modem ? 1 : 4;
    // The work mode is sent to every receiver because the call stands on the left of the test; a
    // refusal is overlooked for code "4" only.
    if (!HiTargetSetWorkMode(m) && !code4) {
        Inform("Impossible de paramétrer la carte mère du récepteur");
        return false;
    }
    // Receivers of code "4" get no motherboard record at all; in the tablet's way their settings
    // come from their own board command below.
    if (!code4) {
        CMotherboardConfigurationInfo& b = m_hiTargetMotherboard;
        b.bytes[0] = 1;
        const int format = VariableInteger(link.FindLocalVariable("MOBCORRECTION"), 2);
        if (format < 7) b.bytes[2] = static_cast<std::uint8_t>(format);
        b.bytes[3] = static_cast<std::uint8_t>(std::clamp(param.ElevationMask, 0.0, 90.0));
        if (const std::uint8_t bits = ConstellationBits(link)) b.bytes[4] = bits;
        b.bytes[5] = modem ? 5 : 0;
        if (!HiTargetSetMotherboard(b)) {
            Inform("Impossible de paramétrer les constellations du récepteur");
            return false;
        }
    }
    // Declared after the cursor, so it is destroyed before it, and raw reception covers all that
    // follows, the output requests included.
    RawReception raw(link);
    if (modem) {
        G& g = m_hiTargetGprs;
        // The record is read first so that the fields not set below go back as the receiver gave
        // them. The APN record further down is handled the same way.
        if (!HiTargetGetGprs(g)) {
            Inform("Impossible d'obtenir les paramètres GPRS du récepteur");
            return false;
        }
        if (!SetGprsServerAddress(g, param.ServerAddress)) return false;
        g.bytes[12] = 0;
        // The port goes high byte first: 2101 is 0x0835, so the two bytes are 0x08 and 0x35.
        g.bytes[G::kPort] = static_cast<std::uint8_t>((param.GprsSocketPort >> 8) & 0xFF);
        g.bytes[G::kPort + 1] = static_cast<std::uint8_t>(param.GprsSocketPort & 0xFF);
        // Login and password share one field, joined by a colon: "user" and "pw" become "user:pw".
        SetGprsCredentialField(g, param.GprsLogin + ":" + param.GprsPassword);
        g.SetText(G::kVrsSource, G::kCredentialWidth, param.CasterMountPoint);
        g.bytes[0] = g.bytes[1] = 0;
        g.SetText(G::kPhone, 16, {});
        // The access point's name travels in the carrier field of this record; its login and
        // password go apart, in the APN record below.
        g.SetText(G::kCarrier, G::kCredentialWidth, param.AccessPoint);
        if (!HiTargetSetGprs(g)) {
            Inform("Impossible de positionner les paramètres GPRS du récepteur");
            return false;
        }
        A& a = m_hiTargetApn;
        if (!HiTargetGetApn(a)) {
            Inform("Impossible d'obtenir les paramètres de l'APN récepteur");
            return false;
        }
        a.SetText(A::kUser, A::kWidth, param.AccessPointLogin);
        a.SetText(A::kPassword, A::kWidth, param.AccessPointPassword);
        if (!HiTargetSetApn(a)) {
            Inform("Impossible de positionner l'utilisateur et le mot de passe de l'APN");
            return false;
        }
    } else {
        CSendMessage board;
        board.Command = FromHex(code4 ? kBoardCommandCode4 : kBoardCommand);
        // Neither a result nor a reply is looked at here, so the fixed pause is what separates
        // this command from the output records that follow.
        SendCommandMessage(board, false, false, nullptr);
        SetupPause(1000);
        TrimbleSetupRecords(VariableInteger(link.FindLocalVariable("SATGLONASS")) != 0,
                            VariableInteger(link.FindLocalVariable("SATBEIDOU")) != 0,
                            VariableInteger(link.FindLocalVariable("SATGALILEO")) != 0,
                            VariableInteger(link.FindLocalVariable("SATSBAS")) != 0, 0);
        SetupPause(1000);
    }
    // Both ways end here. A board of this style is asked for its outputs five times, 50 ms apart,
    // and a single refusal ends the set-up.
    if (m.bytes[17] == 4) {
        for (int i = 0; i < 5; ++i) {
            if (!TrimbleSetOutputs()) {
                Inform("Demande des messages NMEA refusée");
                return false;
            }
            SetupPause(50);
        }
    }
    Inform("mode NTRIP initialisé");
    // The same command that closed the stream opens it again. It is posted only if this sequence
    // closed it, so a stream that was not running is not started.
    if (streamClosed) link.PostCommand(kCmdConnexionCaster);
    return true;
}

// Compares the radio's settings with the driver's variables and writes only what differs:
// protocol, channels, then FEC, with a save at the end. All variables are checked before the radio
// is reached, so an incomplete driver changes nothing in it.
void CAppareil::ConfigureHiTargetRadio() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (!RunInstrumentDialog(&XInstrumentDialogs::variables, *this)) return;
    // The output-off packet is the one of the Trimble receivers.
    TrimbleOutputsOff();
    link.WritePilotFile();
    const CLocalVariables* protocol = link.FindLocalVariable("PROTOCOLE");
    const CLocalVariables* fec = link.FindLocalVariable("FEC");
    double spacings[kChannels] = {}, frequencies[kChannels] = {};
    bool complete = protocol && fec;
    // The first missing variable ends the loop. Index 0 holds SPACING1 and FREQUENCE1, index 7
    // holds SPACING8 and FREQUENCE8.
    for (std::size_t i = 0; i < kChannels && complete; ++i) {
        const CLocalVariables* s = link.FindLocalVariable("SPACING" + std::to_string(i + 1));
        const CLocalVariables* f = link.FindLocalVariable("FREQUENCE" + std::to_string(i + 1));
        complete = s && f;
        if (complete) {
            spacings[i] = std::atof(s->valeur.c_str());
            frequencies[i] = std::atof(f->valeur.c_str());
        }
    }
    if (!complete) {
        Inform("Votre pilote n'est pas à jour, pas de réglage de la radio");
        return;
    }
    if (!HiTargetCommandMode(1)) {
        Inform("impossible de passer le récepteur en mode commande");
        return;
    }
    if (!HiTargetRadioPassthrough(true)) {
        Inform("Impossible d'accéder au module radio");
        return;
    }
    // From here the receiver's port leads to the radio: it goes back to the
    // receiver, and the port to its normal reception, on every way out.
    struct Passthrough {
        CAppareil& driver;
        // Raw reception ends before the passthrough is closed, because that closing is an exchange
        // with the receiver and no longer with the radio. The opening call likewise comes before
        // bRaw is set.
        ~Passthrough() {
            driver.m_pRecepInfo->Port.bRaw = 0;
            driver.HiTargetRadioPassthrough(false);
        }
    } passthrough{*this};
    CSetupProgress progress("Paramétrage radio");
    {
        std::string drained;
        // Empties what the receiver had already sent, so that it is not taken for a radio answer.
        // The first wait that brings nothing ends it, and the count of 100 keeps a receiver that
        // goes on talking from holding the loop.
        for (int i = 0; i < 100 && link.SendCommandWait(drained, 2000, nullptr); ++i) {
        }
    }
    m_strReponse.clear();
    link.Port.bRaw = 1;

    // One exchange with the radio. A null expected text asks for no particular answer, and the
    // reply is emptied on failure, so a value from an earlier command cannot be read again by
    // mistake.
    auto send = [this](const std::string& command, const char* expected, std::string* reply) {
        CSendMessage message;
        message.Command = command;
        message.TimeOut = kFrameMs;
        message.Reply = expected ? expected : "";
        std::string answer;
        const bool answered = SendCommandMessage(message, true, false, &answer) != 0;
        if (reply) *reply = answered ? TrimmedReply(answer) : std::string();
        return answered;
    };
    const int protocolValue = std::atoi(protocol->valeur.c_str());
    const int fecValue = std::atoi(fec->valeur.c_str());
    bool changed = false;
    std::string reply;
    if (send("SL@S?", nullptr, &reply)) {
        progress.Set(10, "Protocole");
        const int p = std::atoi(reply.c_str());
        // An answer above 3 leaves the protocol alone. If the radio says 1 and the driver 3,
        // "SL@S=3" is sent and changed is set, which later leads to the save.
        if (p <= 3 && p != protocolValue) {
            if (!send(Format("SL@S=%d", protocolValue), nullptr, nullptr)) {
                Inform("Impossible de positionner le protocole de la radio");
                return;
            }
            changed = true;
        }
    }
    progress.Set(12, "Paramétrage port data");
    // This query and the next one only read: a failure is reported, but the channels are still
    // updated.
    if (!send("SL%B?", nullptr, nullptr)) Inform("Impossible de lire le paramétrage du port de la radio");
    progress.Set(12, "Puissance d'émission");
    if (!send("SL@P?", nullptr, nullptr)) Inform("Impossible de lire la puissance d'émission de la radio");
    for (std::size_t i = 0; i < kChannels; ++i) {
        const int n = static_cast<int>(i);
        // The bar goes from 10 for the first channel to 45 for the eighth, before the jump to 70
        // for the FEC.
        progress.Set((n + 2) * 5, "Mise à jour des canaux");
        const std::string unreadable = Format("Problème de lecture du canal %d de la radio", n + 1);
        // Waiting for "mW" makes sure the power has arrived, the last value ReadHiTargetChannel
        // looks for.
        if (!send(Format("SL$L?%d", n), "mW", &reply)) {
            Inform(Format("Impossible de lire le canal %d", n));
            Inform(unreadable);
            return;
        }
        XHiTargetChannel channel;
        if (!ReadHiTargetChannel(reply, channel)) {
            Inform(unreadable);
            return;
        }
        // Both sides are parsed from decimal text, so the tiny tolerance only absorbs rounding. A
        // channel that already matches is not rewritten and does not count as a change.
        if (std::fabs(channel.spacing - spacings[i]) < 1e-9 &&
            std::fabs(channel.frequency - frequencies[i]) < 1e-9)
            continue;
        // For n = 2, 446.00625 and 12.5 with a power of 500 read back, this sends
        // "SL$L=I2,N3,F446.006250,W12.5,P500". The power returned is the one just read, so it
        // stays as it was.
        if (!send(Format("SL$L=I%d,N%d,F%.6lf,W%.1lf,P%d", n, n + 1, frequencies[i], spacings[i],
                         channel.power),
                  nullptr, &reply)) {
            Inform(Format("Impossible de mettre à jour le canal %d", n));
            Inform(unreadable);
            return;
        }
        if (reply == "ERROR") Inform("Impossible de modifier le FEC");
        changed = true;
    }
    progress.Set(70, "Mise à jour du FEC");
    bool save = false;
    // This text goes out as it stands, so a single % is right here; the write below passes through
    // Format and needs %% to send the same character.
    if (send("SL%F?", nullptr, &reply)) {
        const int f = std::atoi(reply.c_str());
        if (f == 0 || f == 1) {
            // With the FEC already right, a save is due only if the protocol or a channel changed;
            // once the FEC itself is written, a save always follows.
            if (f == fecValue) {
                save = changed;
            } else if (send(Format("SL%%F=%d", fecValue), nullptr, nullptr)) {
                save = true;
            } else {
                Inform("Impossible de positionner le FEC de la radio");
                return;
            }
        }
    }
    if (save) {
        progress.Set(90, "Sauvegarde");
        if (!send("SL**>", nullptr, nullptr)) Inform("Impossible de sauvegarder les modifications");
    }
}

// ---------------------------------------------------------------------------
// The receiver's tools.

bool CAppareil::HiTargetCalibration(std::uint8_t kind) {
    struct Calibration {
        const char* prompt;
        const char* success;
    };
    // The rows stand in the order of the kinds 2, 3 and 4, so a new kind must be added at the
    // matching place and in the range test below.
    static const Calibration kCalibrations[] = {
        {"Vous devez positionner votre récepteur sur une embase parfaitement bullée avant de lancer cette "
         "procédure",
         "Bulle calibrée avec succés"},
        {"Vous devez faire pivoter lentement votre récepteur dans tous les sens (durée estimée à 2 mn)",
         "Boussole calibrée avec succés"},
        {"Vous devez incliner le récepteur de 15° sur sa canne et tourner à une vitesse de 2 degrés par "
         "seconde (temps estimé 2 mn)",
         "Déviation calibrée avec succés"},
    };
    // The range is checked before the table is indexed: kind 3 reads row 1, the compass. Kind 0,
    // the plain command, goes straight to HiTargetCalibrate and not through here.
    if (kind < 2 || kind > 4) return false;
    const Calibration& c = kCalibrations[kind - 2];
    if (LinkMessage(kMbYesNo | kMbIconQuestion, std::string(c.prompt) + "\nÊtes-vous prêt ?") != kIdYes)
        return false;
    if (!HiTargetCommandMode(1)) {
        Inform("impossible de passer le récepteur en mode commande");
        return false;
    }
    // The result is shown while the cursor still waits, as the receiver's
    // answer is what ends the procedure.
    WaitCursor cursor(*m_pRecepInfo);
    const bool calibrated = HiTargetCalibrate(kind);
    Inform(calibrated ? c.success : "Échec de la procédure");
    return calibrated;
}

void CAppareil::ShowHiTargetFileRecordDialog() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // The action number stays set while the dialogue is open and is cleared at the single exit, so
    // a new early return would have to clear it too.
    link.CurrentAction = 304;
    const std::string& line = link.Command("CMDEnregistrerPos");
    if ((line.empty() || line == "DEFAUT") && link.FluxProtocol == links::kProtocolGpsHiTarget) {
        // The tilt sensor's plain command, not awaited, before the manager.
        HiTargetCalibrate(0);
        RunInstrumentDialog(&XInstrumentDialogs::hiTargetFileRecord, *this);
    }
    link.CurrentAction = 0;
}

// Reads the receiver's current settings, lets the callback edit them together with the name and
// height, then writes the settings and starts the recording, in that order.
bool CAppareil::HiTargetRecordStatic(const std::function<bool(XHiTargetRecording&)>& ask) {
    std::uint8_t period = 0, mask = 0;
    if (!HiTargetGetRecordSettings(period, mask)) {
        Inform(GetString(kRecordSettingsRefused));
        return false;
    }
    XHiTargetRecording request;
    request.period = period;
    request.mask = mask;
    // An empty callback is tested first, since calling an empty std::function throws. A refusal
    // leaves the receiver's settings as they were.
    if (!ask || !ask(request)) return false;
    // The name is cut to eight characters, "CHANTIER12" to "CHANTIER", and the cut name is used
    // both for the recording and in the report.
    const std::string name = request.name.substr(0, 8);
    HiTargetSetRecordSettings(static_cast<std::uint8_t>(request.period),
                              static_cast<std::uint8_t>(request.mask));
    if (!HiTargetStartRecording(name, request.heightMm)) return false;
    // The values replace the text's placeholders, so their order must follow that of the text:
    // name, period, mask, height in millimetres.
    LinkReport(FillText(GetString(kRecordingStarted),
                        {name, std::to_string(request.period), std::to_string(request.mask),
                         std::to_string(request.heightMm)}) +
               "\n");
    return true;
}
