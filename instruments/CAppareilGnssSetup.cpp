// A GNSS receiver made a base, a radio rover or an RTK rover: the driver
// file's own sequence with the receiver parameters and the link's station
// as named variables, the built-in sequences of receivers that speak GRIL,
// or the built-in set-ups of CHC and Hi-Target receivers (their own files).
// A base that succeeded becomes the document's new last station.
#include "instruments/CAppareil.h"

#include "compute/CStationVavo.h"
#include "instruments/CGPSParam.h"
#include "instruments/CLocalVariables.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "instruments/GnssSetup.h"
#include "instruments/InterfaceCall.h"
#include "instruments/LinkKinds.h"
#include "instruments/NtripClient.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "instruments/XLinkView.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>

namespace {

using platform::text::Format;

constexpr std::uint32_t kExchangeMs = 2000;
constexpr std::uint32_t kRtkInitialised = 53144;
constexpr double kDegrees = 180.0 / std::numbers::pi;

class SteadyClock : public XSetupClock {
public:
    std::uint64_t Now() override { return platform::TickCount(); }
    void Pause(std::uint32_t milliseconds) override { platform::SleepMs(milliseconds); }
};

std::mutex g_clockMutex;
std::unique_ptr<XSetupClock> g_clock;

XSetupClock& Clock() {
    static SteadyClock steady;
    std::lock_guard lock(g_clockMutex);
    return g_clock ? *g_clock : steady;
}

// Whole degrees and minutes of an angle in degrees (its absolute value).
void DegreesMinutes(double degrees, int& whole, double& minutes) {
    const double a = std::fabs(degrees);
    whole = static_cast<int>(std::floor(a));
    minutes = (a - whole) * 60.0;
}

void DegreesMinutesSeconds(double degrees, int& whole, int& minutes, double& seconds) {
    double m = 0;
    DegreesMinutes(degrees, whole, m);
    minutes = static_cast<int>(std::floor(m));
    seconds = (m - minutes) * 60.0;
}

// The rows every GRIL sequence begins with, to the GPS lock row.
void GrilCommonRows(std::vector<XGrilRow>& rows, const CGPSParam& param, bool base) {
    const bool glonass = param.Glonass != 0;
    const int elevation = WholeValue(param.ElevationMask);
    rows.push_back({0, nullptr, "dm0xDH", nullptr});
    if (base) rows.push_back({33990, nullptr, "%SETUPSTART%print,/par/rcv/model@D30xDH", "SETUPSTART"});
    rows.push_back({33991, nullptr, "%CTRLSETUPTURNOFF2%set,rover/mode/,off@DA0xDH", "CTRLSETUPTURNOFF2"});
    rows.push_back({33992, nullptr, "%CTRLSETUPTURNOFF3%set,base/mode/,off@030xDH", "CTRLSETUPTURNOFF3"});
    rows.push_back({33993, nullptr, "%CTRLSETUPTURNOFF4%set,pos/mode/cur,sp@070xDH", "CTRLSETUPTURNOFF4"});
    rows.push_back({base ? 33994u : 34023u, nullptr, "%nCTRLSETUPTURNOFF5%set,dev/modem/a/type,off@150xDH",
                    "nCTRLSETUPTURNOFF5"});
    rows.push_back({base ? 33995u : 34025u, nullptr, "%nCTRLSETUPTURNOFF6%set,dev/phone/c/type,off@740xDH",
                    "nCTRLSETUPTURNOFF6"});
    rows.push_back({base ? 33996u : 34027u, nullptr, "%CTRLSETUPTURNOFF7%set,pos/pd/fixpos,off@360xDH",
                    "CTRLSETUPTURNOFF7"});
    if (base) rows.push_back({33997, nullptr, "%ANT7%set,/par/ant/inp,int0xDH", "ANT"});
    rows.push_back({33998, nullptr,
                    Format("%s%.6lf0xDH", "%CTRLSETUPMASK0%set,/par/pos/pdop,", param.PdopMax),
                    "CTRLSETUPMASK0"});
    rows.push_back({33999, nullptr, Format("%s%d0xDH", "%CTRLSETUPMASK1%set,/par/pos/elm,", elevation),
                    "CTRLSETUPMASK1"});
    rows.push_back({0, nullptr, Format("%s%d0xDH", "%CTRLSETUPMASK2%set,/par/out/elm/cur/term,", elevation),
                    "CTRLSETUPMASK2"});
    rows.push_back({34000, nullptr,
                    glonass ? "%CONST1%set,pos/sys,{on,on}0xDH" : "%CONST1%set,pos/sys,{on,off}0xDH",
                    "CONST1"});
    rows.push_back({0, glonass ? "GLONASS on" : "GLONASS off",
                    glonass ? "%CONST2%set,pos/glo/fcn,on0xDH" : "%CONST2%set,pos/glo/fcn,off0xDH",
                    "CONST2"});
    if (glonass) rows.push_back({0, "lock on", "%CONST3%set,lock/glo/fcn,on0xDH", "CONST3"});
    rows.push_back({0, "GPS on", "%CONST4%set,pos/gps/sat,on0xDH", "CONST4"});
    rows.push_back({0, "lock on", "%CONST4%set,lock/gps/sat,on0xDH", "CONST4"});
}

} // namespace

std::uint64_t SetupNow() {
    return Clock().Now();
}

void SetupPause(std::uint32_t milliseconds) {
    Clock().Pause(milliseconds);
}

std::unique_ptr<XSetupClock> SetSetupClock(std::unique_ptr<XSetupClock> clock) {
    std::lock_guard lock(g_clockMutex);
    std::swap(g_clock, clock);
    return clock;
}

CSetupProgress::CSetupProgress(const std::string& title) {
    if (XLinkHost* host = GetLinkHost()) {
        host->OpenLinkProgress(title);
        host->SetLinkProgressMessage({});
        m_bOpen = true;
    }
}

CSetupProgress::~CSetupProgress() {
    Close();
}

void CSetupProgress::Step(const std::string& text) {
    m_nPercent += 10;
    if (m_nPercent > 99) m_nPercent = 1;
    Set(m_nPercent, text);
}

void CSetupProgress::Set(int percent, const std::string& text) {
    m_nPercent = percent;
    if (XLinkHost* host = GetLinkHost(); host && m_bOpen) host->SetLinkProgress(percent, text);
}

bool CSetupProgress::IsCancelled() const {
    XLinkHost* host = GetLinkHost();
    return m_bOpen && host && host->IsLinkProgressCancelled();
}

void CSetupProgress::Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    if (XLinkHost* host = GetLinkHost()) host->CloseLinkProgress();
}

std::vector<XGrilRow> GrilBaseRows(const CGPSParam& param, const CStationVavo& station) {
    std::vector<XGrilRow> rows;
    GrilCommonRows(rows, param, true);
    rows.push_back(
        {34001, nullptr,
         "%COORDONNEE%" + Format("set,/par/ref/pos//geo,{W84,N%.15lfr,E%.15lfr,+%.3lf}0xDH",
                                 station.m_dLatitudeSt, station.m_dLongitudeSt, station.m_dHauteurSt),
         "COORDONNEE"});
    const XGrilRow tail[] = {
        {0, "PCODE On", "%nCTRLSETUPBASECMR0%set,/par/cmr/base/meas/pcode,on@980xDH", "nCTRLSETUPBASECMR0"},
        {34002, nullptr, "%CTRLSETUPBASECMR1%set,/par/cmr/base/meas/p2,on@C80xDH", "CTRLSETUPBASECMR1"},
        {34003, nullptr, "%CTRLSETUPBASECMR2%set,/par/cmr/base/desc,{\"21\",\"\",\"2\"}@520xDH",
         "CTRLSETUPBASECMR2"},
        {34004, nullptr, "%nCTRLSETUPBASECMR3%set,/par/cmr/base/stid,1@3B0xDH", "nCTRLSETUPBASECMR3"},
        {34005, nullptr, "%CTRLSETUPMB3NOERROR%set,dev/ser/c/oframe/mode,off@FD0xDH", "CTRLSETUPMB3NOERROR"},
        {34006, nullptr, "%CTRLSETUPSERBASE0%dm,dev/ser/c@300xDH", "CTRLSETUPSERBASE0"},
        {34007, nullptr, "%CTRLSETUPSERBASE1%set,dev/ser/c/rate,38400@910xDH", "CTRLSETUPSERBASE1"},
        {0, "GLONASS pos",
         "%CTRLSETUPSERBASE2CMRP%em,dev/ser/c,cmr{/10:1.000000,/0:1.000000,/9:1.000000}@340xDH",
         "CTRLSETUPSERBASE2CMRP"},
        {34008, nullptr, "%PERIOD%set,/par/pos/pd/period,1.000xDH", "PERIOD"},
        {34009, nullptr, "%CTRLSETUPTRACK0%set,/par/raw/corr/ca/code,mpnew@840xDH", "CTRLSETUPTRACK0"},
        {34010, nullptr, "%CTRLSETUPTRACK1%set,/par/raw/corr/ca/carrier,normal@D90xDH", "CTRLSETUPTRACK1"},
        {34011, nullptr, "%nCTRLSETUPTRACK2%set,/par/ajm/mode,off@9C0xDH", "nCTRLSETUPTRACK2"},
        {34012, nullptr, "%CTRLSETUPTRACK3%set,/par/raw/clp/loops,on@CF0xDH", "CTRLSETUPTRACK3"},
        {34013, nullptr, "%nCTRLSETUPTRACK4%set,/par/osc/mode,off@380xDH", "nCTRLSETUPTRACK4"},
        {34014, nullptr, "%CTRLSETUPTRACK5%set,/par/raw/clp/static,on@C90xDH", "CTRLSETUPTRACK5"},
        {34015, nullptr, "%SETCHARGERMODE%set,/par/pwr/charge/bat,auto@880xDH", "SETCHARGERMODE"},
        {34017, nullptr, "%PORT_UNLOG%em,/dev/ser/c,/msg/rtk/jps/max0xDH", "PORT_UNLOG"},
        {34019, nullptr, "%PORT_UNLOG%dm,,jps/{RT,PG,DP,SP,SG,GT,PS,DL,UO,EE}@F40xDH", "PORT_UNLOG"},
        {34021, nullptr, "%PORT_LOG2%em,,jps/{RT,PG,DP,SP,SG,GT,PS,DL,UO,EE}:1.00@8B0xDH", "PORT_LOG2"},
    };
    rows.insert(rows.end(), std::begin(tail), std::end(tail));
    return rows;
}

std::vector<XGrilRow> GrilRoverRows(const CGPSParam& param) {
    std::vector<XGrilRow> rows;
    GrilCommonRows(rows, param, false);
    const XGrilRow tail[] = {
        {0, nullptr, "%TURNONMODEM%set,/par/pwr/slots/2,y@4E0xDH", "TURNONMODEM"},
        {34033, nullptr, "%CTRLSETUPSERRVR0%dm,/dev/ser/c@C00xDH", "CTRLSETUPSERRVR0"},
        {34007, nullptr, "%CTRLSETUPSERRVR1%set,dev/ser/c/rate,38400@B10xDH", "CTRLSETUPSERRVR1"},
        {0, "cmr on", "%CTRLSETUPSERRVR2CMR%set,dev/ser/c/imode,cmr@590xDH", "CTRLSETUPSERRVR2CMR"},
        {34029, nullptr, "%CTRLSETUPROVERMODE0%set,/par/pos/mode/cur,pd@7F0xDH", "CTRLSETUPROVERMODE0"},
        {0, nullptr, "%CTRLSETUPROVERMODE1%set,/par/rover/base/pos/cur,got@0C0xDH", "CTRLSETUPROVERMODE1"},
        {0, "vrs off", "%SETUPVRSMODE1%set,/par/pos/pd/vrs,off@C50xDH", "SETUPVRSMODE1"},
        {0, "fkp off", "%SETUPVRSMODE2%set,/par/pos/pd/fkp,off@930xDH", "SETUPVRSMODE2"},
        {0, "aflevel medium", "%CTRLSETUPRTKRVR1%set,/par/pos/pd/aflevel,medium@940xDH", "CTRLSETUPRTKRVR1"},
        {0, "mode extrap", "%CTRLSETUPRTKRVR2%set,/par/pos/pd/mode,extrap@070xDH", "CTRLSETUPRTKRVR2"},
        {0, "p2 on", "%CTRLSETUPRTKRVR3%set,/par/pos/pd/meas/p2,on@B00xDH", "CTRLSETUPRTKRVR3"},
        {34031, nullptr, "%PERIOD%set,/par/pos/pd/afperiod,1.000xDH", "PERIOD"},
        {0, "code mpnew", "%CTRLSETUPTRACK0%set,/par/raw/corr/ca/code,mpnew@840xDH", "CTRLSETUPTRACK0"},
        {0, "carrier normal", "%CTRLSETUPTRACK1%set,/par/raw/corr/ca/carrier,normal@D90xDH",
         "CTRLSETUPTRACK1"},
        {0, "ajm mode off", "%nCTRLSETUPTRACK2%set,/par/ajm/mode,off@9C0xDH", "nCTRLSETUPTRACK2"},
        {0, "clp loops on", "%CTRLSETUPTRACK3%set,/par/raw/clp/loops,on@CF0xDH", "CTRLSETUPTRACK3"},
        {0, "osc mode off", "%nCTRLSETUPTRACK4%set,/par/osc/mode,off@380xDH", "nCTRLSETUPTRACK4"},
        {0, "clp static", "%CTRLSETUPTRACK5%set,/par/raw/clp/static,off@460xDH", "CTRLSETUPTRACK5"},
        {0, "rcv model", "%CTRLSETUPSUCCESSFULL%print,/par/rcv/model@9F0xDH", "CTRLSETUPSUCCESSFULL"},
        {34019, nullptr, "%PORT_UNLOG%dm,,jps/{RT,PG,DP,SP,SG,GT,PS,DL,UO,EE}@F40xDH", "PORT_UNLOG"},
        {34035, nullptr, "%PORT_LOG2%em,,jps/{RT,PG,DP,SP,SG,GT,PS,DL,UO,EE}:1.00@8B0xDH", "PORT_LOG2"},
    };
    rows.insert(rows.end(), std::begin(tail), std::end(tail));
    return rows;
}

const char* CorrectionFormatName(std::int32_t code, bool rtk) {
    switch (code) {
    case 0:
    case 1:
    case 2:
        return "RTCM2";
    case 4:
        return rtk ? "RTCM32" : "RTCM3";
    case 7:
        return "CMR";
    case 8:
    case 9:
        return "CMRPLUS";
    default:
        return "RTCM3";
    }
}

std::string BasePositionText(int protocol, double latitude, double longitude, double height) {
    const double l = latitude * kDegrees, g = longitude * kDegrees;
    if (protocol == links::kProtocolLeicaOwi) return Format("%.8lf,%.8lf,%.3lf", g, l, height);
    if (protocol == links::kProtocolGril) {
        int ld = 0, lm = 0, gd = 0, gm = 0;
        double ls = 0, gs = 0;
        DegreesMinutesSeconds(l, ld, lm, ls);
        DegreesMinutesSeconds(g, gd, gm, gs);
        return Format("%s%02dd%dm%010.7lfs,%s%02d%dm%010.7lfs", l < 0 ? "S" : "N", ld, lm, ls,
                      g < 0 ? "W" : "E", gd, gm, gs);
    }
    int ld = 0, gd = 0;
    double lm = 0, gm = 0;
    DegreesMinutes(l, ld, lm);
    DegreesMinutes(g, gd, gm);
    return Format("%02d%010.7lf%s%02d%010.7lf%s", ld, lm, l < 0 ? ",S," : ",N,", gd, gm, g < 0 ? ",W" : ",E");
}

std::string StonexPositionText(double latitude, double longitude, double height) {
    return Format("%.8lf§%.8lf§%.3lf", longitude * kDegrees, latitude * kDegrees, height);
}

int ChcAirBaudRate(int spacing, int protocol) {
    const bool fast = protocol == 8 || protocol == 16;
    if (spacing == 125) return fast ? 9600 : 4800;
    return fast ? 19200 : 9600;
}

std::int32_t WholeValue(double value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

int VariableInteger(const CLocalVariables* variable, int missing) {
    return variable ? std::atoi(variable->valeur.c_str()) : missing;
}

bool FitsReceiverField(const std::string& text, std::size_t max) {
    if (text.size() <= max) return true;
    LinkMessage(kMbIconInformation,
                Format("Le texte %s est trop long pour le récepteur (%d caractères au plus)", text.c_str(),
                       static_cast<int>(max)));
    return false;
}

bool CAppareil::BaseDriverSequence(const std::string& line) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    param.StonexFormat = CorrectionFormatName(param.CorrectionFormat, false);
    const CStationVavo& s = link.LastStation;
    param.Position = BasePositionText(link.FluxProtocol, s.m_dLatitudeSt, s.m_dLongitudeSt, s.m_dHauteurSt);
    param.StonexPosition = StonexPositionText(s.m_dLatitudeSt, s.m_dLongitudeSt, s.m_dHauteurSt);
    // The categories live as long as this dictionary: once the run is over
    // no template expands a station or parameters that are gone.
    XDico dictionary;
    RegisterGpsParamVariables(dictionary, &param);
    dictionary.SetCategory("STATION", &link.LastStation);
    std::string text = line;
    if (!link.ExpandLocalVariables(text, &dictionary)) return false;
    return SendSequence(text.c_str(), nullptr, true, kExchangeMs, nullptr) != 0;
}

bool CAppareil::RunGrilRows(bool base, const char** failedName) {
    CRecepThreadInfo& link = *m_pRecepInfo;
    CGPSParam param;
    ReadKeyGPS(param);
    const std::vector<XGrilRow> rows = base ? GrilBaseRows(param, link.LastStation) : GrilRoverRows(param);
    std::uint32_t result = 0;
    for (const XGrilRow& row : rows) {
        if (row.statusId)
            SlatevMsg("%s", GetString(row.statusId).c_str());
        else if (row.statusText)
            SlatevMsg("%s", row.statusText);
        result = SendSequence(row.command.c_str(), row.expected, true, kExchangeMs, nullptr);
        if (!row.expected) continue;
        if (!result) {
            if (failedName) *failedName = row.expected;
            return false;
        }
    }
    return result != 0;
}

void CAppareil::FileBaseStation() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    auto station = std::make_unique<CStationVavo>();
    *station = link.LastStation;
    station->m_nFlags |= CStationVavo::kKnownV0;
    RunOnInterfaceThread(
        [&] {
            XReceptionTarget* target = link.pReceptionTarget;
            if (!target) return;
            CStationVavo* filed = target->FileReceivedStation(station);
            if (XLinkView* view = link.pCadView.load(); view && filed) view->SetCurStation(filed);
            target->CountModification();
        },
        link.hStopEvent);
}

void CAppareil::InitBase() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.CurrentAction = 301;
    if (XLinkView* view = link.pCadView.load()) view->StopInstrumentNtripStream();
    const std::string line = link.Command("CMDinitBase");
    bool ok = false;
    if (!line.empty() && line != "DEFAUT")
        ok = BaseDriverSequence(line);
    else if (link.FluxProtocol == links::kProtocolGpsChc)
        ok = ChcInitBase();
    else if (link.FluxProtocol == links::kProtocolGpsHiTarget)
        ok = HiTargetInitBaseOrRover(true);
    else if (link.FluxProtocol == links::kProtocolGril)
        ok = RunGrilRows(true, nullptr);
    if (ok) {
        FileBaseStation();
        LinkMessage(kMbIconInformation, "Base initialisée");
    } else {
        LinkBeep(0);
        LinkMessage(kMbIconInformation, "ERREUR: Base non initialisée");
    }
    link.CurrentAction = 0;
}

void CAppareil::InitMobile() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.CurrentAction = 313;
    CGPSParam param;
    ReadKeyGPS(param);
    param.StonexFormat = CorrectionFormatName(param.CorrectionFormat, false);
    param.BluetoothPort = link.Command("CMDScanBluetooth");
    XDico dictionary;
    RegisterGpsParamVariables(dictionary, &param);
    const std::string line = link.Command("CMDinitMobile");
    if (link.FluxProtocol == links::kProtocolGpsChc) {
        ChcInitMobile();
    } else if (link.FluxProtocol == links::kProtocolGpsHiTarget && line == "DEFAUT") {
        HiTargetInitBaseOrRover(false);
    } else {
        std::string text = line;
        if (!text.empty() && link.ExpandLocalVariables(text, &dictionary))
            SendSequence(text.c_str(), nullptr, true, kExchangeMs, nullptr);
    }
    link.CurrentAction = 0;
}

void CAppareil::InitRTK() {
    CRecepThreadInfo& link = *m_pRecepInfo;
    link.CurrentAction = 302;
    const std::string line = link.Command("CMDinitRTK");
    if (link.FluxProtocol == links::kProtocolGril && line == "DEFAUT") {
        const char* failed = nullptr;
        if (RunGrilRows(false, &failed))
            LinkMessage(kMbIconInformation, GetString(kRtkInitialised));
        else if (failed)
            // A rover left half set up must not look like one that worked.
            LinkMessage(kMbIconInformation,
                        Format("ERREUR: mode RTK non initialisé (pas de réponse à %s)", failed));
    } else if (link.FluxProtocol == links::kProtocolGpsChc) {
        ChcInitRtk();
    } else if (link.FluxProtocol == links::kProtocolGpsHiTarget && line == "DEFAUT") {
        HiTargetInitRtk();
    } else {
        CGPSParam param;
        ReadKeyGPS(param);
        param.StonexFormat = CorrectionFormatName(param.CorrectionFormat, true);
        if (DriverCasterMode()) {
            std::string first, second;
            MakeCasterDayCodes(first, second);
            param.GprsLogin = first + param.GprsLogin;
            param.GprsPassword = second + param.GprsPassword;
        }
        param.BluetoothPort = link.Command("CMDScanBluetooth");
        XDico dictionary;
        RegisterGpsParamVariables(dictionary, &param);
        std::string text = line;
        if (!text.empty() && link.ExpandLocalVariables(text, &dictionary))
            SendSequence(text.c_str(), nullptr, true, kExchangeMs, nullptr);
    }
    link.CurrentAction = 0;
}
