// The built-in set-ups of CHC receivers: the internal radio powered and
// tuned, the base started, the rover started, and the RTK rover brought onto
// a caster through the receiver's own modem or fed by the tablet. Every
// command comes from the maker's library; the waits read the set-up clock.
#include "instruments/CAppareil.h"

#include "compute/CStationVavo.h"
#include "instruments/CGPSParam.h"
#include "instruments/CLocalVariables.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/GnssSetup.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Query = XChcLibrary::Query;

constexpr std::uint32_t kWaitingInstrument = 52090;
// How long the radio may stay silent before InitChcRadio asks the user; each yes starts the count
// again.
constexpr std::uint64_t kRadioQuestionMs = 30000;
// Unlike the radio and caster limits, this one and the dial limit below end the wait without a
// question to the user.
constexpr std::uint64_t kModemPowerMs = 20000;
constexpr std::uint64_t kDialMs = 50000;
constexpr std::uint64_t kCasterQuestionMs = 40000;
// A short rest between two polls of a receiver that is still starting.
constexpr std::uint32_t kStartingPollMs = 200;

// Shown both when the dial command cannot be sent and when the dial-up ends without a connection,
// timeout and cancel included.
const char* const kGprsError =
    "Erreur d'initialisation du réseau GPRS\nVérifier la carte SIM, l'APN avec login et "
    "mot de passe";

void Inform(const std::string& text) {
    LinkMessage(kMbIconInformation, text);
}

// The trace shows no credential while the commands that carry them go.
class MaskedTrace {
public:
    // The flag is plain and not counted: the destructor sets it to false whatever it was before,
    // so two guards on the same link must not overlap, or the inner one would unmask the trace for
    // the outer one.
    explicit MaskedTrace(CRecepThreadInfo& link) : m_link(link) { m_link.TraceCredentialsMasked = true; }
    ~MaskedTrace() { m_link.TraceCredentialsMasked = false; }
    // A copy would clear the flag when it dies, while the first guard is still meant to hold it.
    MaskedTrace(const MaskedTrace&) = delete;
    MaskedTrace& operator=(const MaskedTrace&) = delete;

private:
    // Held by reference, so the link must outlive the guard.
    CRecepThreadInfo& m_link;
};

// Null for 0 and for codes outside 1 to 5. The dial loop takes null as no reason to stop and goes
// on polling, so a new code without a text here would be waited on until the timeout.
const char* DialErrorText(std::int32_t error) {
    switch (error) {
    case 1:
        return "Erreur sur réseau téléphonique inconnue";
    case 2:
        return "Manque de signal sur le réseau téléphonique";
    case 3:
        return "Carte SIM non détectée";
    case 4:
        return "Erreur d'enregistrement sur le réseau téléphonique";
    case 5:
        return "Échec de prise de ligne sur réseau téléphonique";
    default:
        return nullptr;
    }
}

// Same contract as DialErrorText, but the codes have their own meaning: 2 is a weak signal there
// and a refused login here, so the two tables cannot be merged.
const char* CasterErrorText(std::int32_t error) {
    switch (error) {
    case 1:
        return "Erreur de connexion au caster";
    case 2:
        return "caster login ou mot de passe invalide";
    case 3:
        return "caster GPGGA invalide";
    case 4:
        return "caster erreur du serveur";
    case 5:
        return "caster point d'accès invalide";
    default:
        return nullptr;
    }
}

} // namespace

// An empty list counts as success, since there is nothing to send. A caller that must tell this
// from an acknowledged send passes built; the steps that cannot do without their command test the
// list themselves and call SendChcCommands directly.
bool CAppareil::SendBuilt(std::vector<CHC_tagCMD>& commands, bool wait, bool* built) {
    if (built) *built = !commands.empty();
    if (commands.empty()) return true;
    return SendChcCommands(commands, wait, false) != 0;
}

// Hands the last answer to the maker's library and parses message after message until one belongs
// to the group and carries at least one of the wanted items. Only after true does a caller read
// the matching status from the library; on false it keeps its own starting value.
bool CAppareil::ParseChcAnswer(std::uint32_t group, std::uint32_t items) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    // The answer is taken out of the member so that the same bytes are not fed to the library
    // twice. The clear is needed because a moved-from string has no guaranteed content.
    const std::string answer = std::move(m_strReponse);
    m_strReponse.clear();
    chc.CHCReceiveData(h, answer.data(), answer.size());
    while (chc.CHCParseData(h)) {
        std::uint32_t g = 0, i = 0;
        if (chc.CHCGetMessageInfo(h, g, i) != 0) continue;
        // items is a bit mask, not a number to equal: with 0x100 asked, a message marked 0x300
        // matches and one marked 0x20 does not.
        if (g == group && (i & items)) return true;
    }
    return false;
}

// Stops what the receiver is doing, polls until the radio reports that it runs, then sends its
// settings one at a time. False means a missing variable, a bad channel, a radio that did not
// start, a cancel, or a final command left unanswered.
bool CAppareil::InitChcRadio(CSetupProgress& progress) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    // These pointers are read again at the end, after the long wait for the radio, so the link's
    // variables must not be replaced meanwhile. SENSIBILITE and FEC need only exist; their values
    // are not used here.
    const CLocalVariables* protocol = link.FindLocalVariable("PROTOCOLE");
    const CLocalVariables* spacing = link.FindLocalVariable("SPACING");
    const CLocalVariables* power = link.FindLocalVariable("PUISSANCE");
    const CLocalVariables* frequency = link.FindLocalVariable("FREQUENCE");
    if (!protocol || !spacing || !power || !frequency || !link.FindLocalVariable("SENSIBILITE") ||
        !link.FindLocalVariable("FEC")) {
        Inform("pilote invalide contactez votre revendeur, impossible d'initialiser la radio");
        return false;
    }
    // atoi gives 0 for an empty or non-numeric text, so both fall under the lower bound: "" and
    // "0" are refused, "1" to "10" pass, "11" is refused. This happens before any command goes
    // out.
    const int channel = std::atoi(param.RadioChannel.c_str());
    if (channel < 1 || channel > 10) {
        Inform("Le canal radio n'est pas valide: à configurer dans les paramètres du GPS");
        return false;
    }
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    std::vector<CHC_tagCMD> c;
    chc.CHCGetCmdSetGNSSDataUnLogall(h, 8, c);
    progress.Step("Arrêt des messages");
    SendBuilt(c);
    // One list serves for all the commands and is emptied before each build, so that nothing
    // already sent can go out a second time.
    c.clear();
    if (chc.CHCGetCmdDisableOtherIOs(h, 16, c) == 0) {
        progress.Step("Arrêt des autres modes");
        SendBuilt(c);
    }
    c.clear();
    if (chc.CHCGetCmdPowerModem(h, 0, c) == 0 && !c.empty()) {
        progress.Step("Arrêt du GPRS");
        SendBuilt(c);
    }

    std::uint64_t since = SetupNow();
    bool running = false, failed = false;
    while (!running && !failed) {
        c.clear();
        chc.CHCGetCmdQuery(h, Query::RadioPowerStatus, c);
        progress.Step("Mise en route de la radio");
        SendBuilt(c);
        if (progress.IsCancelled()) {
            failed = true;
            break;
        }
        // Minus one matches none of the handled states, so an answer that is missing or about
        // something else lands in the default branch and is waited on like a radio still starting.
        std::int32_t status = -1;
        if (ParseChcAnswer(4, 0x100)) chc.CHCGetRadioPowerStatus(h, status);
        switch (status) {
        case 0:
            // Ends the wait at once, as no delay would help. The general failure message after the
            // loop follows this one.
            ChcPrint(1, "Pas de radio: initialisation impossible");
            failed = true;
            break;
        case 2:
            progress.Step("radio mise en route");
            running = true;
            break;
        case 3:
            c.clear();
            // The power-on command is not taken as proof: the loop queries again and only state 2
            // ends it with success.
            if (chc.CHCGetCmdUpdateRadioPowerOn(h, 1, c) != 0) {
                failed = true;
            } else if (!c.empty()) {
                progress.Step("radio arrêtée, mise en route de la radio");
                SendBuilt(c);
            }
            break;
        default:
            // Starting, or no word of the radio yet: the user decides how
            // long to wait, so a silent radio cannot hold the link for ever.
            if (SetupNow() - since > kRadioQuestionMs) {
                // A yes opens a new period of 30 seconds; any other answer ends the set-up as a
                // failure.
                if (LinkMessage(kMbYesNo | kMbIconQuestion,
                                "Voulez-vous continuer à attendre l'initialisation de la radio") == kIdYes)
                    since = SetupNow();
                else
                    failed = true;
            } else {
                SetupPause(kStartingPollMs);
            }
            break;
        }
    }
    if (failed) {
        Inform("Échec de la mise en route de la radio");
        return false;
    }
    c.clear();
    chc.CHCGetCmdDisableOtherIOs(h, 16, c);
    SendBuilt(c);
    if (progress.IsCancelled()) return false;

    const int protocolValue = std::atoi(protocol->valeur.c_str());
    const int spacingValue = std::atoi(spacing->valeur.c_str());
    // Protocol, frequency, power and stepper go out in this order, each in its own send, so that a
    // cancel is noticed between two settings. The results of these sends are not looked at.
    const int steps[] = {0, 1, 2, 3};
    for (int step : steps) {
        c.clear();
        switch (step) {
        case 0:
            chc.CHCGetCmdUpdateRadioProtocol(h, protocolValue, c);
            break;
        case 1:
            // atof follows the decimal separator of the current C locale: where that is a point,
            // "443,5" would be read as 443.
            chc.CHCGetCmdUpdateRadioFrequency(h, static_cast<float>(std::atof(frequency->valeur.c_str())), c);
            break;
        case 2:
            chc.CHCGetCmdUpdateRadioPower(h, std::atoi(power->valeur.c_str()), c);
            break;
        default:
            chc.CHCGetCmdUpdateRadioStepper(h, spacingValue, c);
            break;
        }
        SendBuilt(c);
        if (progress.IsCancelled()) return false;
    }
    c.clear();
    // The air rate is derived from both the spacing and the protocol, so it must be computed again
    // whenever either changes.
    chc.CHCGetCmdUpdateRadioAirBaudrate(h, ChcAirBaudRate(spacingValue, protocolValue), c);
    progress.Step("radio interne initialisée");
    bool built = false;
    const bool answered = SendBuilt(c, true, &built);
    // Only this last command decides the result: true when the library built nothing for it or
    // when its send succeeded, false when it was built and the send failed.
    return !built || answered;
}

// Starts the base at the station held in the link, with corrections going out by the internal
// radio or by another port. The radio is brought up first, and if that fails the start command is
// not sent.
bool CAppareil::ChcInitBase() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    const CLocalVariables* format = link.FindLocalVariable("CORFORMAT");
    const CLocalVariables* frequency = link.FindLocalVariable("CORFREQENCY");
    const CLocalVariables* port = link.FindLocalVariable("CORPORT");
    const CLocalVariables* baud = link.FindLocalVariable("BAUDRATE");
    CSetupProgress progress("Initialisation base");
    if (!format || !frequency || !port || !baud) {
        Inform(GetString(26049));
        return false;
    }
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    std::vector<CHC_tagCMD> c;
    chc.CHCGetCmdDisableOtherIOs(h, 16, c);
    SendBuilt(c);
    // CORPORT chooses the path: 16 sets up the radio and gives port kind 16, while another value,
    // say 2, skips the radio and gives port kind 1.
    const bool radio = VariableInteger(port) == 16;
    if (radio && !InitChcRadio(progress)) return false;
    progress.Close();
    XChcLibrary::StartBaseBlock block;
    block.portKind = radio ? 16 : 1;
    block.correctionFormat = VariableInteger(format);
    block.elevationMask = WholeValue(param.ElevationMask);
    block.pdopMask = WholeValue(param.PdopMax);
    // The position is taken as it stands in LastStation, so the caller must have filled it with
    // the base point beforehand.
    block.latitude = link.LastStation.m_dLatitudeSt;
    block.longitude = link.LastStation.m_dLongitudeSt;
    block.height = link.LastStation.m_dHauteurSt;
    block.baudRate = VariableInteger(baud);
    block.frequency = VariableInteger(frequency);
    c.clear();
    chc.CHCGetCmdStartBase(h, block, c);
    // The success message needs three things: a command in the list, bytes in the first one, and a
    // send that succeeded.
    if (!c.empty() && !c.front().bytes.empty() && SendChcCommands(c, true, false))
        Inform("Procédure d'initialisation de la base terminée avec succés");
    return true;
}

// Silences the receiver, sets up the radio if a channel is configured, then starts the rover. True
// only when the start command was built and sent with success.
bool CAppareil::ChcInitMobile() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    CSetupProgress progress("Initialisation mobile");
    std::vector<CHC_tagCMD> c;
    chc.CHCGetCmdSetGNSSDataUnLogall(h, 8, c);
    bool state = true;
    if (!c.empty()) {
        progress.Set(11, GetString(kWaitingInstrument));
        state = SendChcCommands(c, true, false) != 0;
    }
    c.clear();
    chc.CHCGetCmdDisableOtherIOs(h, 16, c);
    SendBuilt(c);
    CGPSParam param;
    ReadKeyGPS(param);
    // A channel that is empty, zero or not a number means a rover without radio, and the step is
    // skipped. A positive one goes through InitChcRadio, which refuses anything above 10.
    if (std::atoi(param.RadioChannel.c_str()) > 0) state = InitChcRadio(progress);
    if (state) {
        ReadKeyGPS(param);
        c.clear();
        chc.CHCGetCmdStartRover(h, WholeValue(param.ElevationMask), WholeValue(param.PdopMax), c);
        if (!c.empty() && SendChcCommands(c, true, false)) {
            // The output was stopped at the beginning, so it is asked for again once the rover has
            // started.
            ChcRequestNmeaOutput();
            progress.Close();
            Inform("Mobile initialisé");
            return true;
        }
    }
    return false;
}

// Powers the modem, dials the APN, then logs in to the caster, each stage polling the receiver.
// Returns 1 when the caster is connected, 0 on failure or cancel, and -1 when there is no modem;
// ChcInitRtk relies on -1 to avoid a second error message.
int CAppareil::ChcModemOnCaster(CSetupProgress& progress, const CGPSParam& param) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    std::vector<CHC_tagCMD> c;

    // The modem powered.
    const std::uint64_t start = SetupNow();
    progress.Step("mise en route du modem");
    bool on = false;
    for (;;) {
        if (progress.IsCancelled()) break;
        c.clear();
        if (chc.CHCGetCmdQuery(h, Query::ModemPowerStatus, c) != 0) {
            // Without the query the modem's state is never known.
            Inform("Échec de l'initialisation du modem");
            return 0;
        }
        // One is none of the values tested below, so a failed send or an unrelated answer leads to
        // a rest and another try.
        std::int32_t status = 1;
        if (!c.empty() && SendChcCommands(c, true, false) && ParseChcAnswer(3, 0x100))
            chc.CHCGetModemPowerStatus(h, status);
        if (status == 0) {
            LinkReport("Pas de modem GPRS: initialisation impossible");
            return -1;
        }
        if (status == 2) {
            progress.Step("modem initialisé");
            on = true;
            break;
        }
        if (status == 3) {
            c.clear();
            if (chc.CHCGetCmdPowerModem(h, 1, c) != 0) {
                Inform("Échec de l'initialisation du modem");
                return 0;
            }
            progress.Step("modem arrêté, mise en route du modem");
            SendBuilt(c);
            continue;
        }
        // Counted from the start of the stage and not renewed: with 200 ms of rest per poll, about
        // 100 polls at most reach this rest, fewer once the exchanges themselves take time.
        if (SetupNow() - start > kModemPowerMs) break;
        SetupPause(kStartingPollMs);
    }
    if (!on) {
        Inform("Échec de l'initialisation du modem");
    } else {
        progress.Step("Connexion à l'APN");
        // The values go by position: number, login, password, access point. Two texts swapped here
        // would still compile and reach the receiver in the wrong field.
        ChcModemDialParams dial{param.PhoneNumber, param.AccessPointLogin, param.AccessPointPassword,
                                param.AccessPoint};
        c.clear();
        chc.CHCGetCmdUpdateModemDialParams(h, dial, c);
        // The guard lives to the end of this block, so it covers the send that carries the APN
        // account and nothing after it.
        MaskedTrace masked(link);
        SendBuilt(c);
    }

    c.clear();
    chc.CHCGetCmdUpdateModemAutoPowerOn(h, 1, c);
    SendBuilt(c);
    c.clear();
    // Automatic dialling is switched off; the line is taken by the explicit dial command below,
    // from which the timeout is counted.
    chc.CHCGetCmdUpdateModemAutoDial(h, 0, c);
    SendBuilt(c);
    c.clear();
    chc.CHCGetCmdUpdateModemBandMode(h, 3, c);
    SendBuilt(c, false);
    c.clear();
    chc.CHCGetCmdDialModem(h, 1, c);
    // An empty list is a failure here, where SendBuilt would call it a success: without a dial
    // command there is nothing to wait for.
    if (c.empty() || !SendChcCommands(c, true, false)) {
        Inform(kGprsError);
        return 0;
    }

    // The dial-up.
    const std::uint64_t dialled = SetupNow();
    bool connected = false;
    for (;;) {
        // Tested at the top of each round, so a receiver that answers but never connects cannot
        // keep the loop going.
        if (SetupNow() - dialled > kDialMs) {
            SlatevMsg("TIMEOUT: Échec connexion à l'APN");
            progress.Step("TIMEOUT: Échec connexion à l'APN");
            break;
        }
        c.clear();
        chc.CHCGetCmdQuery(h, Query::ModemDialStatus, c);
        progress.Step("Connexion à l'APN: attente du modem");
        if (progress.IsCancelled()) break;
        if (c.empty() || !SendChcCommands(c, true, false)) break;
        ChcDialStatus status;
        if (ParseChcAnswer(3, 0x20) && chc.CHCGetModemDialStatus(h, status) == 0) {
            if (status.status == 2) {
                progress.Step("APN connecté");
                connected = true;
                break;
            }
            // Code 0 or an unknown one gives null, and the loop rests a second before asking
            // again.
            if (const char* text = DialErrorText(status.error)) {
                SlatevMsg("%s", text);
                progress.Step(text);
                break;
            }
        }
        SetupPause(1000);
    }
    if (!connected) {
        Inform(kGprsError);
        return 0;
    }

    // The caster's address and account, then the login.
    c.clear();
    chc.CHCGetCmdDisableOtherIOs(h, 32, c);
    if (c.empty() || !SendChcCommands(c, false, false)) return 0;
    ChcGprsInfo gprs;
    gprs.protocol = 3;
    // The cast keeps the low 16 bits: 2101 stays 2101, but 67637 would also become 2101. The
    // configured port must lie between 0 and 65535.
    gprs.port = static_cast<std::uint16_t>(param.GprsSocketPort);
    gprs.address = param.ServerAddress;
    c.clear();
    chc.CHCGetCmdUpdateGPRSInfo(h, gprs, c);
    if (c.empty() || !SendChcCommands(c, true, false)) return 0;
    ChcCorsInfo cors{param.GprsLogin, param.GprsPassword, param.CasterMountPoint};
    c.clear();
    chc.CHCGetCmdUpdateCORSInfo(h, cors, c);
    {
        // The inner block ends the masking before the login command, which is built without the
        // account. The early return clears the flag too, through the destructor.
        MaskedTrace masked(link);
        if (c.empty() || !SendChcCommands(c, true, false)) return 0;
    }
    c.clear();
    chc.CHCGetCmdLoginGPRS(h, c);
    if (c.empty() || !SendChcCommands(c, true, false)) return 0;

    // The caster's answer.
    std::uint64_t period = SetupNow();
    for (;;) {
        if (progress.IsCancelled()) return 0;
        c.clear();
        chc.CHCGetCmdQuery(h, Query::GPRSStatus, c);
        progress.Step("Connexion au serveur NTRIP");
        if (c.empty() || !SendChcCommands(c, true, false)) return 0;
        ChcDialStatus status;
        if (ParseChcAnswer(4, 0x1000) && chc.CHCGetGPRSStatus(h, status) == 0) {
            // The error is looked at before the state, so a refused account ends the wait even if
            // a state comes with it. Connected is 3 here, not 2 as for the dial-up.
            if (const char* text = CasterErrorText(status.error)) {
                SlatevMsg("%s", text);
                return 0;
            }
            if (status.status == 3) {
                SlatevMsg("serveur NTRIP connecté");
                return 1;
            }
        }
        if (SetupNow() - period > kCasterQuestionMs) {
            if (LinkMessage(kMbYesNo | kMbIconQuestion,
                            "Temps de connexion au caster expiré, voulez-vous continuer?") != kIdYes)
                return 0;
            // A yes grants 40 more seconds; the question comes back each time they run out.
            period = SetupNow();
        }
        SetupPause(2000);
    }
}

// Brings the RTK rover up by one of two ways, the tablet or the receiver's modem. Both reduce to
// one outcome, so the rover start and the closing messages are common.
bool CAppareil::ChcInitRtk() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    CGPSParam param;
    ReadKeyGPS(param);
    const bool tablet = param.Method == 1;
    // The receiver's fields hold no more: a longer text is refused before
    // anything reaches the receiver, rather than cut into another account.
    if (!tablet) {
        for (const std::string* text :
             {&param.PhoneNumber, &param.AccessPointLogin, &param.AccessPointPassword, &param.AccessPoint})
            if (!FitsReceiverField(*text, 63)) return false;
        if (!FitsReceiverField(param.GprsLogin, 49) || !FitsReceiverField(param.GprsPassword, 19))
            return false;
    }
    CSetupProgress progress("Initialisation RTK");
    std::vector<CHC_tagCMD> c;
    chc.CHCGetCmdSetGNSSDataUnLogall(h, 8, c);
    if (!c.empty()) {
        progress.Set(11, "Arrêt des messages");
        SendChcCommands(c, true, false);
    }
    int outcome = 0;
    if (tablet) {
        // A list can hold a command without bytes; for the two GPRS commands that counts as a
        // failure, not as something to send.
        auto firstFilled = [](const std::vector<CHC_tagCMD>& commands) {
            return !commands.empty() && !commands.front().bytes.empty();
        };
        c.clear();
        chc.CHCGetCmdDisableOtherIOs(h, 40, c);
        // Each of the three steps runs only if the one before succeeded, and the first failure
        // leaves the outcome at 0.
        bool ok = !c.empty() && SendChcCommands(c, true, false);
        if (ok) {
            c.clear();
            chc.CHCGetCmdBreakGPRS(h, c);
            ok = firstFilled(c) && SendChcCommands(c, true, false);
        }
        if (ok) {
            c.clear();
            chc.CHCGetCmdResetGPRS(h, c);
            ok = firstFilled(c) && SendChcCommands(c, true, false);
        }
        outcome = ok ? 1 : 0;
    } else {
        outcome = ChcModemOnCaster(progress, param);
    }
    bool ok = outcome == 1;
    if (ok) {
        c.clear();
        chc.CHCGetCmdStartRover(h, WholeValue(param.ElevationMask), WholeValue(param.PdopMax), c);
        ok = !c.empty() && SendChcCommands(c, true, false);
    }
    progress.Close();
    // With -1 the missing modem has already been reported, so only an outcome of 0, or a rover
    // start that failed after 1, is announced here.
    if (!ok && outcome >= 0) Inform("Erreur d'initialisation du mode NTRIP");
    // Asked for on failure as well, because the messages were stopped at the start whichever way
    // the set-up ended.
    ChcRequestNmeaOutput();
    if (ok) Inform("mode NTRIP initialisé");
    return ok;
}
