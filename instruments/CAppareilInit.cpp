// The start-up sequence of a link just opened (driver command 152) and the
// instrument's information on demand (command 254): the driver's own text,
// or the built-in sequence of the family and protocol that identifies the
// instrument, checks its units or antenna constant and leaves it in its
// normal measure mode.
#include "instruments/CAppareil.h"

#include "instruments/CGPSParam.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/InstrumentDialogs.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkStartUp.h"
#include "instruments/StartupReplies.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using platform::text::Format;

constexpr std::uint32_t kExchangeMs = 2000;
constexpr std::uint32_t kLeicaOwiMs = 6000;
constexpr std::uint32_t kCasterCloseMs = 5000;

constexpr std::uint32_t kNoStationType = 52076;
constexpr std::uint32_t kNoStationSettings = 52077;
constexpr std::uint32_t kSetMetres = 52078;
constexpr std::uint32_t kSetGrads = 52079;
constexpr std::uint32_t kNoReflectorSettings = 52080;
// This text and the next three belong to the rows of kRegisterRows, one for each register that can
// fail.
constexpr std::uint32_t kNoConnection = 53011;
constexpr std::uint32_t kNoCompensator = 53012;
constexpr std::uint32_t kNoStandardMode = 53013;
constexpr std::uint32_t kNoTrackingMode = 53014;
constexpr std::uint32_t kNoCommunication = 53024;

constexpr std::uint32_t kCmdConnection = 6183;
constexpr std::uint32_t kCmdCaster = 6952;


// Index of a byte in the mainframe record, not a value: InitHiTarget compares the byte found there
// with 4.
constexpr std::uint8_t kHiTargetOemBoardStyle = 17;

bool ConnectThroughRadio(CAppareil& driver) {
    return driver.ConnectRadio();
}
// The step that InitGeotronics runs before the version 4 registers. It starts with the driver's
// own connection and is atomic, so it can be replaced while another thread reads it.
// SetRadioConnectionStep keeps it from becoming null.
std::atomic<RadioConnectionStep> g_radioConnection{&ConnectThroughRadio};

// The match is exact and case counts; any other text is sent to the instrument as the driver's own
// start-up. InitLiaison has already set the empty line aside.
bool IsBuiltIn(const std::string& line) {
    return line == "DEFAUT" || line == "AUTO";
}

void Inform(std::uint32_t id) {
    LinkMessage(kMbIconInformation, GetString(id));
}

void Inform(const char* text) {
    LinkMessage(kMbIconInformation, text);
}

// The application's wait cursor for the life of a sequence.
class WaitCursor {
public:
    // The view is read once, so the cursor is ended on the view where it began. A null view makes
    // both calls do nothing.
    explicit WaitCursor(const CRecepThreadInfo& link) : m_view(link.pCadView.load()) {
        if (m_view) m_view->BeginWaitCursor();
    }
    ~WaitCursor() { End(); }
    // Can be called before the object dies, as InitHiTarget does to show its message without the
    // wait cursor. Clearing the pointer keeps the destructor from ending the cursor a second time.
    void End() {
        if (m_view) m_view->EndWaitCursor();
        m_view = nullptr;
    }

private:
    XLinkView* m_view;
};

// A pause that the link's stop cuts short.
void Pause(const CRecepThreadInfo& link, std::uint32_t ms) {
    // A link without a stop event has nothing to wait on, so it simply sleeps for the whole time.
    if (!link.hStopEvent) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    platform::Event* const stop[] = {link.hStopEvent};
    // The event is set again because the wait may have used up the signal, and the link's other
    // waits must still see the stop. The caller is not told: it goes on with its next step, only
    // sooner.
    if (platform::WaitForEvents(stop, -1, std::chrono::milliseconds(ms)) == 0) link.hStopEvent->Set();
}

// One register of a GEOTRONICS start-up: its command in each of the three
// ways in (null: the way skips it) and the text of its failure.
struct RegisterRow {
    const char* command[3];
    std::uint32_t failure;
    // The view's measure mode is normal once this register took.
    bool normalAfter;
};

// The registers go out in the order of the rows, and the three columns follow the values of
// RegisterStartUp. The compensator row has a command in the middle way only.
constexpr RegisterRow kRegisterRows[] = {
    {{"PV,17=10xDH#tps#20000", "PV,17=10x4H", "PV,17=10x4H#tps#20000"}, kNoConnection, false},
    {{nullptr, "PV,20=00x4H#tps#40000", nullptr}, kNoCompensator, false},
    {{"PV,0=30x4H#tps#6000", "PV,0=30x4H#tps#6000", "PV,0=30x4H#tps#6000"}, kNoStandardMode, true},
    {{"PV,15=10x4H#tps#6000", "PV,15=10x4H#tps#6000", "PV,15=10x4H#tps#6000"}, kNoTrackingMode, false},
};

} // namespace

// A null step puts the default connection back, so that InitGeotronics can call the step without a
// test.
void SetRadioConnectionStep(RadioConnectionStep step) {
    g_radioConnection = step ? step : &ConnectThroughRadio;
}

RadioConnectionStep GetRadioConnectionStep() {
    return g_radioConnection;
}

// Sends the registers of one way in, each of which must bring "240". The first failure shows its
// row's text and ends the sequence, so the registers after it are not sent.
bool CAppareil::GeotronicsRegisterStartUp(RegisterStartUp variant) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // InitGeotronics sets the end of message to 0 for the radio connection, so this must come
    // after that step and before the first register.
    link.SetEndOfMessage(4);
    for (const RegisterRow& row : kRegisterRows) {
        const char* command = row.command[variant];
        // A null command means that this way in does without the register; it does not count as a
        // failure.
        if (!command) continue;
        if (!SendSequence(command, "240", true, kExchangeMs, nullptr)) {
            Inform(row.failure);
            return false;
        }
        if (row.normalAfter) {
            // The view is optional: without one the registers are still sent and only the display
            // is left out.
            if (XLinkView* view = link.pCadView.load()) {
                view->SetMeasureMode(kModeNormal);
                view->UpdateMesureStatus();
            }
        }
    }
    return true;
}

namespace {

void InitTopcon(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    // This protocol has its own three commands and returns before SetModeNormal. Their results are
    // not looked at, so one that stays unanswered does not hold back the next.
    if (link.FluxProtocol == links::kProtocolLn100) {
        for (const char* command : {"@IWCCS,0xDH", "@MFILD,2,2,0xDH", "@MBATT,0xDH"})
            driver.SendSequence(command, nullptr, true, kExchangeMs, nullptr);
        return;
    }
    driver.SendSequence("ZD510260x3H0xDH0xAH|T340830x3H0xDH0xAH", nullptr, true, kExchangeMs, nullptr);
    driver.SetModeNormal();
}

// Asks in turn for the identity, the units and the reflector settings. A query left unanswered
// ends the start-up with a message and before SetModeNormal, while an answer that cannot be
// decoded lets it go on.
void InitSokkia(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    WaitCursor cursor(link);
    std::string reply;
    if (!driver.SendSequence("0xDH0xAHA0xDH0xAH#tps#10000", "A ", true, kExchangeMs, &reply)) {
        SlatevMsg("%s", GetString(kNoStationType).c_str());
        return;
    }
    // An answer that cannot be read shows no identity, and the units are still asked for.
    if (std::array<std::string, 4> identity; startup::ReadSokkiaIdentity(reply, identity))
        SlatevMsg("%s n° %s TS/NET rom %s EDM rom %s", identity[0].c_str(), identity[1].c_str(),
                  identity[2].c_str(), identity[3].c_str());
    if (!driver.SendSequence("B0xDH0xAH#tps#2100", "B ", true, kExchangeMs, &reply)) {
        SlatevMsg("%s", GetString(kNoStationSettings).c_str());
        return;
    }
    // Both flags start as true, and the warnings depend on the answer having been decoded, so an
    // unreadable one raises no false alarm.
    if (bool metres = true, grads = true; startup::ReadSokkiaUnits(reply, metres, grads)) {
        // Both only warn: the instrument is set up all the same.
        if (!metres) Inform(kSetMetres);
        if (!grads) Inform(kSetGrads);
    }
    if (!driver.SendSequence("C0xDH0xAH#tps#2100", "C ", true, kExchangeMs, &reply)) {
        SlatevMsg("%s", GetString(kNoReflectorSettings).c_str());
        return;
    }
    // Starts as false, and the result of the reading is not tested, so this is the value that
    // counts if the reader finds nothing to set.
    bool reflectorless = false;
    startup::ReadSokkiaReflector(reply, reflectorless);
    link.ReflectorlessMode = reflectorless ? 1 : 0;
    driver.SendSequence("*PF0xDH0xAH#tps#2100", "*PF", true, kExchangeMs, nullptr);
    // This second source takes precedence when it is answered and readable. Otherwise the mode
    // found in the "C " answer above stays.
    if (driver.SendSequence("*PG0xDH0xAH#tps#2100", "*PG", true, kExchangeMs, &reply) &&
        startup::ReadSokkiaTarget(reply, reflectorless))
        link.ReflectorlessMode = reflectorless ? 1 : 0;
    driver.SetModeNormal();
}

// Version 4 needs the radio connected before its registers, and a failed connection ends the
// start-up there. Version 3 goes straight to the registers and then shows the level, whether they
// took or not. Other protocols of the family do nothing here.
void InitGeotronics(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    if (link.FluxProtocol == links::kProtocolAgaVersion4) {
        WaitCursor cursor(link);
        link.SetEndOfMessage(0);
        if (!GetRadioConnectionStep()(driver)) return;
        driver.GeotronicsRegisterStartUp(CAppareil::kRegisterVersion4);
    } else if (link.FluxProtocol == links::kProtocolAgaVersion3) {
        driver.GeotronicsRegisterStartUp(CAppareil::kRegisterVersion3);
        driver.ShowNivelle();
    }
}

void InitLeica(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    {
        // The inner block ends the wait cursor before ShowNivelle, so the level is not shown under
        // it.
        WaitCursor cursor(link);
        link.ReflectorlessMode = 0;
        driver.SetModeNormal();
    }
    if (!link.Command("CMDnivelle").empty()) driver.ShowNivelle();
}

// The receiver's antenna constant against the one the program holds: the
// receiver's alone for the main link, plus the current target's GNSS offset
// for the antenna link of a total station.
void CheckStonexAntenna(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    XLinkView* view = link.pCadView.load();
    double targetOffset = 0;
    const bool antennaLink = link.LinkKind == CRecepThreadInfo::kLinkGpsAntenna;
    // The target belongs to the total station's link, reached through the view, and not to this
    // antenna link. Without a view, a current target or an offset above zero there is nothing to
    // add, and the check is left out altogether.
    if (antennaLink) {
        CRecepThreadInfo* main = view ? view->GetInstrumentLink() : nullptr;
        const CTarget* target = main ? main->GetCurTarget() : nullptr;
        if (!target || !(target->gnssOffset > 0)) return;
        targetOffset = target->gnssOffset;
    }
    std::string height, l1;
    // Two values are needed, each from its own query. If either is not answered the check ends
    // without a message, and the stored constant stays.
    if (!driver.SendSequence("GET,ANTENNA.H0xDH0xAH", "GET,ANTENNA.H,OK", true, kExchangeMs, &height)) return;
    if (!driver.SendSequence("GET,ANTENNA.HL10xDH0xAH", "GET,ANTENNA.HL1,OK", true, kExchangeMs, &l1)) return;
    double receiver = 0;
    if (!startup::ReadStonexAntennaConstant(height, l1, receiver)) return;
    CGPSParam param;
    ReadKeyGPS(param);
    const double held = param.AntennaOffset;
    // On the main link targetOffset is 0, so this is the receiver's constant alone, and that is
    // why the shorter question can print it directly.
    const double wanted = receiver + targetOffset;
    // One millimetre is tolerated. With a receiver at 0.120 and an offset of 0.050, wanted is
    // 0.170: a held 0.1705 passes, a held 0.120 brings up the question.
    if (std::fabs(wanted - held) <= 0.001) return;
    const std::string question =
        antennaLink ? Format("La constante d'antenne renseignée ne correspond pas à la somme de celle du "
                             "récepteur GNSS %.3lf et de l'offset déclaré dans le prisme courant %.3lf = "
                             "%.3lf <> %.3lf\nVoulez-vous la mettre à jour?",
                             receiver, targetOffset, wanted, held)
                    : Format("La constante d'antenne renseignée ne correspond pas à celle du récepteur GNSS "
                             "%.3lf <> %.3lf\nVoulez-vous la mettre à jour?",
                             held, receiver);
    // Up to here nothing has been changed, so a refusal leaves everything alone. On yes, the
    // stored settings, the view and the driver's file all follow, so that they hold the same
    // constant.
    if (LinkMessage(kMbYesNo | kMbIconQuestion, question) != kIdYes) return;
    param.AntennaOffset = wanted;
    WriteKeyGPS(param);
    if (view) view->SetAntennaConstant(wanted);
    link.WritePilotFile();
}

void InitChc(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    // The connection method is set on the handle before the library is asked for its commands. The
    // library only fills the list, and the driver does the sending, here without waiting for
    // answers or decoding them.
    chc.CHCUpdateConnectionMethod(link.ChcHandle, 1);
    std::vector<CHC_tagCMD> commands;
    chc.CHCGetCmdInitConnection(link.ChcHandle, commands);
    if (!commands.empty()) driver.SendChcCommands(commands, false, false);
}

// The receiver in command mode, its two records read and, on an OEM board
// that takes them, the mask and PDOP filters and the NMEA output. A failure
// closes the link, so that the user sees it stopped rather than
// half-initialised.
void InitHiTarget(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    XLinkView* view = link.pCadView.load();
    WaitCursor cursor(link);
    bool casterClosed = false;
    // An open caster stream is closed first and remembered, so that it comes back only if it was
    // running. The closing is a posted command, hence the pause.
    if (view && view->IsCasterStreamOpen()) {
        link.PostCommand(kCmdCaster);
        Pause(link, kCasterCloseMs);
        casterClosed = true;
    }
    const char* failure = nullptr;
    // Each step runs only if the one before it worked, so failure holds the text of the first that
    // did not. The two records read here are the ones HiTargetInitBaseOrRover and HiTargetInitRtk
    // later edit and send back.
    if (!driver.HiTargetCommandMode(1)) {
        failure = "impossible de passer le récepteur en mode commande";
    } else if (!driver.HiTargetGetMainframe(driver.m_hiTargetMainframe)) {
        failure = "Impossible d'obtenir les paramètres de la carte mère";
    } else if (!driver.HiTargetGetMotherboard(driver.m_hiTargetMotherboard)) {
        failure = "Impossible d'obtenir les informations de la carte mère";
    } else if (driver.m_hiTargetMainframe.Byte(kHiTargetOemBoardStyle) == 4) {
        CGPSParam param;
        ReadKeyGPS(param);
        // Drops the fraction and keeps the value within a byte before the cast: 12.9 gives 12, 300
        // gives 255 and -3 gives 0.
        const auto byte = [](double v) {
            return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
        };
        // Only two bytes vary: the elevation mask at index 2 and the PDOP limit at index 4.
        const std::uint8_t filters[] = {
            0x01, 0x08, byte(param.ElevationMask), 0x00, byte(param.PdopMax), 0x00, 0x00, 0x01, 0x00, 0xFF};
        bool sent = driver.SendDataCollectorPacket(filters, sizeof filters, 0);
        Pause(link, 100);
        // The packet goes out twice and both must succeed. The call stands before "&& sent" so
        // that the second one leaves even when the first failed.
        sent = driver.SendDataCollectorPacket(filters, sizeof filters, 0) && sent;
        if (!sent) {
            failure = "Impossible de positionner les filtres PDOP et élévation";
        } else {
            Pause(link, 100);
            // Five requests, 50 ms apart; the test on failure stops them at the first refusal.
            for (int i = 0; i < 5 && !failure; ++i) {
                if (!driver.TrimbleSetOutputs()) failure = "Demande des messages NMEA refusée";
                Pause(link, 50);
            }
        }
    }
    // Ended by hand because the message below waits for the user and the cursor object lives to
    // the end of the function.
    cursor.End();
    if (failure) {
        Inform(failure);
        // After a failure the link is closed, so the caster stream is not started again; that is
        // left to the successful way.
        link.PostCommand(kCmdConnection);
    } else if (casterClosed) {
        link.PostCommand(kCmdCaster);
    }
}

// A device name of the receiver's answer to a DPM query (3 the modem, 2
// the radio); false, after the message, when it did not answer.
bool ReadLeicaDevice(CAppareil& driver, const char* query, std::string& name) {
    std::string reply;
    if (!driver.SendSequence(query, "$PLEIR,DPM,", true, kLeicaOwiMs, &reply)) {
        Inform(kNoCommunication);
        return false;
    }
    // The result is not looked at: true means that the receiver answered, not that a name was
    // found in the answer.
    startup::ReadLeicaDeviceName(reply, name);
    return true;
}

void InitLeicaOwi(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    std::string reply;
    if (driver.SendSequence("$PLEIQ,INF,0,200,0,31,64#BCCGPS#0xDH0xAH", "$PLEIR,INF,", true, kLeicaOwiMs,
                            &reply)) {
        // The model starts from the one already known and the serial number from nothing. The link
        // takes them over only if the answer could be read.
        std::string model = link.InstrumentModel, serial;
        if (startup::ReadLeicaIdentity(reply, model, serial)) {
            link.InstrumentModel = model;
            link.InstrumentSerial = serial;
            link.InstrumentMaker = "Leica";
        }
    } else {
        // No answer here is reported but does not end the start-up: the modem and the radio are
        // still asked for.
        Inform(kNoCommunication);
    }
    // The query is sent only when corrections come through the modem and the driver has an RTK
    // set-up; the conditions stand in this order to spare the receiver a useless exchange. The
    // settings are stored only after an answer.
    if (param.Method == 0 && !link.Command("CMDinitRTK").empty() &&
        ReadLeicaDevice(driver, "$PLEIQ,DPM,0,200,200,3,0#BCCGPS#0xDH0xAH", param.ModemName))
        WriteKeyGPS(param);
    // The receiver's own modem when it named none; stored with the radio.
    if (param.ModemName.empty()) param.ModemName = "Cinterion PLS8";
    // The radio counts for a base or a rover set-up, so either command is enough, whatever the
    // correction method is.
    if ((!link.Command("CMDinitBase").empty() || !link.Command("CMDinitMobile").empty()) &&
        ReadLeicaDevice(driver, "$PLEIQ,DPM,0,200,200,2,0#BCCGPS#0xDH0xAH", param.RadioName))
        WriteKeyGPS(param);
}

// Other GNSS protocols need nothing beyond the opened link, so the default does nothing and raises
// no message.
void InitGnss(CAppareil& driver) {
    switch (driver.m_pRecepInfo->FluxProtocol) {
    case links::kProtocolStonex:
        CheckStonexAntenna(driver);
        break;
    case links::kProtocolGpsChc:
        InitChc(driver);
        break;
    case links::kProtocolGpsHiTarget:
        InitHiTarget(driver);
        break;
    case links::kProtocolLeicaOwi:
        InitLeicaOwi(driver);
        break;
    default:
        break;
    }
}

// Every query of the receiver's state in turn, each awaited and (but the
// first, which silences the receiver's data) decoded into the report; then
// the position and tilt output the link reads is asked for again.
void ShowChcInformation(CAppareil& driver) {
    CRecepThreadInfo& link = *driver.m_pRecepInfo;
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = link.ChcHandle;
    using Q = XChcLibrary::Query;
    // The answers are decoded in this order, so it is also the order of the report. An entry
    // listed twice is asked for and decoded twice.
    static constexpr Q kQueries[] = {Q::SatelliteChannelStatus,
                                     Q::GNSSElevMask,
                                     Q::GNSSPDopMask,
                                     Q::BaseParams,
                                     Q::MainBoardDataFeatures,
                                     Q::CORSInfo,
                                     Q::GPRSInfo,
                                     Q::GPRSStatus,
                                     Q::ModemSignal,
                                     Q::ModemAutoDial,
                                     Q::ModemAutoPowerOn,
                                     Q::ModemDialParams,
                                     Q::ModemPowerStatus,
                                     Q::ModemBandMode,
                                     Q::ModemDialStatus,
                                     Q::ModemCommunicationMode,
                                     Q::CSDInfo,
                                     Q::CSDDialStatus,
                                     Q::CORSInfo,
                                     Q::GPRSInfo,
                                     Q::GPRSStatus,
                                     Q::RadioInfo,
                                     Q::RadioPowerStatus,
                                     Q::RadioAutoPower,
                                     Q::RadioChannelList,
                                     Q::WIFIParams,
                                     Q::WIFIAutoPowerOn,
                                     Q::WIFIStatus,
                                     Q::WIFIShareHotSpot,
                                     Q::ReadFileList};
    WaitCursor cursor(link);
    auto send = [&](std::vector<CHC_tagCMD>& commands, bool decode) {
        // The library may give no command for a query; it is then passed over, and the next one
        // goes on.
        if (!commands.empty()) driver.SendChcCommands(commands, true, decode);
    };
    std::vector<CHC_tagCMD> commands;
    // The data flow is stopped first so that the answers do not arrive mixed with it.
    // ChcRequestNmeaOutput at the end brings back what the link needs, so no early return should
    // be added in between.
    chc.CHCGetCmdSetGNSSDataUnLogall(h, 8, commands);
    send(commands, false);
    commands.clear();
    chc.CHCGetCmdQueryReceiverInfo(h, commands);
    send(commands, true);
    for (Q query : kQueries) {
        // The one list is reused, so it is emptied before each call and cannot send the commands
        // of an earlier query again.
        commands.clear();
        chc.CHCGetCmdQuery(h, query, commands);
        send(commands, true);
    }
    driver.ChcRequestNmeaOutput();
}

} // namespace

void CAppareil::InitLiaison() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    // A stop order is not taken while the sequence runs.
    link.CurrentAction = 152;
    const std::string line = link.Command("CMDinterfaceRS232");
    if (!line.empty()) {
        // A driver's own text takes the place of the whole built-in sequence, and its result is
        // not looked at. An empty line means no start-up at all.
        if (!IsBuiltIn(line)) {
            SendSequence(line.c_str(), nullptr, true, kExchangeMs, nullptr);
        } else {
            switch (link.FormatFichier) {
            case links::kFamilyTopcon:
                InitTopcon(*this);
                break;
            case links::kFamilySokkia:
                InitSokkia(*this);
                break;
            case links::kFamilyGeotronics:
                InitGeotronics(*this);
                break;
            case links::kFamilyGps:
                InitGnss(*this);
                break;
            case links::kFamilyLeica:
                InitLeica(*this);
                break;
            default:
                // These two protocols share the Leica start-up although their family is another
                // one. Anything else that arrives here is left as it is.
                if (link.FluxProtocol == links::kProtocolGeomaxZoom80 ||
                    link.FluxProtocol == links::kProtocolGeomaxZoom90)
                    InitLeica(*this);
                break;
            }
        }
    }
    // The built-in sequences report their own failures and return nothing, so every way through
    // comes here. A return added above would leave the action at 152 and stop orders unheard.
    link.CurrentAction = 0;
}

// Chooses between three sources: the label dialogue for GEOTRONICS, the full set of queries for a
// CHC receiver, and for the rest the driver's CMDinformation text, where an empty one does
// nothing.
void CAppareil::ShowInformation() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    if (link.FormatFichier == links::kFamilyGeotronics) {
        RunInstrumentDialog(&XInstrumentDialogs::geotronicsLabel, *this);
        return;
    }
    // Both the family and the protocol must match; the other GNSS receivers go on to the driver's
    // text.
    if (link.FormatFichier == links::kFamilyGps && link.FluxProtocol == links::kProtocolGpsChc) {
        ShowChcInformation(*this);
        return;
    }
    const std::string& line = link.Command("CMDinformation");
    if (!line.empty()) SendSequence(line.c_str(), nullptr, false, kExchangeMs, nullptr);
}
