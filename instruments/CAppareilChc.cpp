// The messages of a CHC receiver, once its library parsed them: each group's
// handler asks for the items its mask names and prints them, stores them in
// the document through the link's host, or answers with the commands the
// library builds. They run on the link thread.
#include "instruments/CAppareil.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <cstring>

namespace {

using platform::text::Format;

const char* YesNo(bool value) {
    return value ? "Yes" : "No";
}

// The text of a buffer the library filled, never past its end.
std::string BufferText(const char* buffer, std::size_t size) {
    return std::string(buffer, strnlen(buffer, size));
}

const char* PortName(std::uint32_t port) {
    static const char* const kNames[] = {
        "Com 1",        "Com 2",        "Com 3",        "BT",           "Radio", "Net Rover",
        "Net 1",        "Net 2",        "Net 3",        "Net 4",        "Net 5", "Net 6",
        "Net Server 1", "Net Server 2", "Net Server 3", "Net Server 4", "WIFI",  "GSM"};
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (port == (1u << i)) return kNames[i];
    return "";
}

} // namespace

void CAppareil::ChcPrint(int mode, const std::string& text) {
    LinkReport(text);
    if (mode == -2 && m_pRecepInfo && m_pRecepInfo->LinkKind == CRecepThreadInfo::kLinkInstrument &&
        m_pRecepInfo->m_bRunning)
        SlatevMsg("%s", text.c_str());
    // The information box with OK and Cancel.
    if (mode == 1) LinkMessage(kMbIconInformation | 1, text);
}

bool CAppareil::SendChcBuilt(std::vector<CHC_tagCMD>& commands) {
    if (commands.empty()) return false;
    return SendChcCommands(commands, false, false) != 0;
}

bool CAppareil::OnChcGnssMessage(std::uint32_t mask, std::string& line) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x2) {
        std::int32_t value = 0;
        chc.CHCGetGNSSPDopMask(h, value);
        ChcPrint(-2, Format("PDOP Mask: %d\n", value));
    }
    if (mask & 0x4) {
        std::int32_t value = 0;
        chc.CHCGetGNSSElevmask(h, value);
        ChcPrint(-2, Format("Elevation Mask: %d\n", value));
    }
    XLinkHost* host = GetLinkHost();
    if (mask & 0x400) {
        double dops[4] = {};
        chc.CHCGetGNSSDops(h, dops);
        XReceiverState state;
        state.hasDops = true;
        state.pdop = static_cast<float>(dops[0]);
        state.hdop = static_cast<float>(dops[2]);
        state.vdop = static_cast<float>(dops[1]);
        state.tdop = static_cast<float>(dops[3]);
        if (host) host->ReceiverState(state);
    }
    if (mask & 0x2000) {
        ChcEBubbleInfo bubble;
        if (chc.CHCGetEBubbleInfo(h, bubble) == 0) {
            XReceiverState state;
            state.hasBubble = true;
            state.bubbleValid = bubble.status == 0 && (bubble.sensorState == 1 || bubble.sensorState == 2);
            state.firstTilt = bubble.angles[1] / 3600.0;
            state.secondTilt = bubble.angles[0] / 3600.0;
            state.thirdValue = bubble.angles[2] / 3600.0;
            state.tick = platform::TickCount();
            if (host) host->ReceiverState(state);
        }
    }
    if (mask & 0x200000) {
        ChcIOEnable io;
        chc.CHCGetIOEnable(h, io);
        ChcPrint(-2, Format("Radio Enable: %s\nNet Enable: %s\nCom Enable: %s\n", YesNo(io.radio),
                            YesNo(io.network), YesNo(io.serial)));
    }
    if (mask & 0x100000) {
        ChcBaseParams b;
        chc.CHCGetBaseParams(h, b);
        ChcPrint(-2,
                 Format("Station Mode: %d\nOutput IO: %d\nDifferential data: %d\nElevation mask: %d\nPDop "
                        "mask: %d\nPosition-Lat: %.8lf\nPosition-Lon: %.8lf\nPosition-Height: %.3lf\nBaud "
                        "Rate: %d\nFrequency: %d\n",
                        b.stationMode, b.outputIO, b.differentialData, b.elevationMask, b.pdopMask,
                        b.latitude, b.longitude, b.height, b.baudRate, b.frequency));
    }
    if (mask & 0x40000) {
        static const char* const kFlags[ChcIOData::kFlags] = {"None",
                                                              "CMR",
                                                              "CMR+",
                                                              "sCMR",
                                                              "RTCM",
                                                              "RTCM3",
                                                              "RTCM3.2",
                                                              "RTD",
                                                              "RTCA",
                                                              "Raw",
                                                              "EPH",
                                                              "GGA",
                                                              "GSV",
                                                              "BLH",
                                                              "TIME",
                                                              "DOP",
                                                              "Satellite information",
                                                              "Base position",
                                                              "Volt",
                                                              "Precision",
                                                              "Position",
                                                              "GSensor",
                                                              "Raw2",
                                                              "EPH2",
                                                              "GSA",
                                                              "GST",
                                                              "RMC",
                                                              "GLL",
                                                              "VTG",
                                                              "ZDA",
                                                              "GRS",
                                                              "PJK",
                                                              "PJT",
                                                              "Magnetometer",
                                                              "ADV",
                                                              "GBS",
                                                              "HDT",
                                                              "AVR",
                                                              "BPQ",
                                                              "GGK",
                                                              "VGK",
                                                              "VHD",
                                                              "ROT"};
        ChcIOData io;
        chc.CHCGetIOData(h, io);
        std::string text = "\nCONFIGURATION GNSS\n";
        text += Format("IO:  %s\n", PortName(io.outputPort));
        for (std::size_t i = 0; i < ChcIOData::kFlags; ++i)
            text += Format("%s: %s\n", kFlags[i], io.flags[i] ? "Has" : "No");
        ChcPrint(-2, text);
    }
    if (mask & 0x10000) {
        char buffer[2048] = {};
        chc.CHCGetGPGGAData(h, buffer, sizeof buffer);
        line = BufferText(buffer, sizeof buffer);
        return true;
    }
    if (mask & 0x800000) {
        std::vector<ChcNmeaOutput> list;
        chc.CHCGetNMEAOutputList(h, list);
        std::string text;
        for (const ChcNmeaOutput& n : list)
            text += Format("NMEA Type: %ld NMEA Frequency: %d\n", static_cast<long>(n.type), n.frequency);
        if (!text.empty()) ChcPrint(1, text);
        chc.CHCReleaseLPNMEAData(list);
    }
    return false;
}

void CAppareil::OnChcReceiverMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x20000) {
        ChcChannelStatus s;
        auto open = [](std::int32_t v) { return v == 1 ? "Ouvert" : "Fermé"; };
        if (chc.CHCGetSatelliteChannelStatus(h, s) == 0)
            ChcPrint(-2, Format("Cannaux satellites:\nGPS L2C: %s\nGPS L5: %s\nGPS L3: %s", open(s.l2c),
                                open(s.l5), open(s.l3)));
    }
    if (mask & 0x1000) {
        std::vector<CHC_tagCMD> commands;
        chc.CHCGetCmdInitReceiver(h, commands);
        if (SendChcBuilt(commands)) {
            std::vector<CHC_tagCMD> type;
            chc.CHCGetCmdUpdateCommunicationType(h, 1, type);
            SendChcBuilt(type);
            SlatevMsg("GPS CHC connecté");
        }
        std::vector<CHC_tagCMD> query;
        chc.CHCGetCmdQueryReceiverInfo(h, query);
        SendChcBuilt(query);
    }
    if (mask & 0x800) {
        ChcReceiverInfo r;
        chc.CHCGetReceiverInfo(h, r);
        ChcPrint(-2, "\nInformations sur l'antenne GNSS\n" + Format("Model: %d\n", r.model) +
                         Format("SN: %s\n", r.serialNumber.c_str()) +
                         Format("PN: %s\n", r.partNumber.c_str()) + Format("Radio type: %d\n", r.radioType) +
                         Format("GPRS type: %d\n", r.gprsType) + Format("BT type: %d\n", r.btType) +
                         Format("GSensor: %d\n", r.gSensor) +
                         Format("Firmware Version: %s\n", r.firmware.c_str()));
        // A receiver with the tilt sensor starts its tilt output.
        std::int32_t support = 0;
        if (r.gSensor == 2 && (chc.CHCGetNoneMagneticSupportedEx(h, support), support == 2)) {
            std::vector<CHC_tagCMD> tilt;
            chc.CHCGetCmdStartNoneMagneticTiltEx(h, 2.0, 7, 2, tilt);
            SendChcBuilt(tilt);
        }
    }
    if (mask & 0x1) {
        std::int32_t battery = 0;
        chc.CHCGetBattteyLife(h, battery);
        SlatevMsg("Batterie %d", battery);
    }
    if (mask & 0x80) {
        std::int32_t baud = 0;
        chc.CHCGetComBaudrate(h, baud);
        ChcPrint(-2, Format("Baud rate %d", baud));
    }
    if (mask & 0x10) {
        ChcFileRecordParams f;
        std::uint32_t ops = 0;
        chc.CHCGetFileRecordParams(h, f);
        chc.CHCGetFileRecordOperations(h, ops);
        auto enable = [](bool v) { return v ? "Enable" : "Disable"; };
        std::string text;
        if (ops & 0x2) text += Format("File Name: %s\n", f.fileName.c_str());
        if (ops & 0x10) text += Format("Start Time: %d:%d\n", f.startHour, f.startMinute);
        if (ops & 0x20) text += Format("Start Time Enable: %s\n", YesNo(f.startTimeEnabled));
        if (ops & 0x4) text += Format("Sample Frequency: %d\n", f.sampleFrequency);
        if (ops & 0x8) text += Format("Internal Memory: %s\n", YesNo(f.internalMemory));
        if (ops & 0x40) text += Format("Duration: %d\n", f.duration);
        if (ops & 0x80) text += Format("Time Period: %d\n", f.timePeriod);
        if (ops & 0x100) text += Format("Cycle Storage: %s\n", YesNo(f.cycleStorage));
        if (ops & 0x200) text += Format("HCN Fmt: %s\n", enable(f.hcnFormat));
        if (ops & 0x400) text += Format("RINEX Fmt: %s\n", enable(f.rinexFormat));
        if (ops & 0x800) text += Format("FPT Push Channel: %d\n", f.ftpPushChannel);
        if (ops & 0x1000) text += Format("Elevation Mask: %d\n", f.elevationMask);
        if (ops & 0x2000) text += Format("Total Memory: %d\n", f.totalMemory);
        if (ops & 0x4000)
            text += Format("Point Name: %s\n", f.pointName.c_str()) +
                    Format("Point Name Length: %d\n", f.pointNameLength);
        if (ops & 0x8000) text += Format("Antenna Type: %d\n", f.antennaType);
        if (ops & 0x10000) text += Format("Antenna Height: %.3f\n", f.antennaHeight);
        if (ops & 0x20000) text += Format("Survey Method: %d\n", f.surveyMethod);
        if (!text.empty()) ChcPrint(-2, text);
    }
    if (mask & 0x20) {
        bool on = false;
        chc.CHCGetFileRecordAutoStart(h, on);
        ChcPrint(-2, Format("File Record Auto Start: %s", YesNo(on)));
    }
    if (mask & 0x40) {
        std::int32_t status = -1;
        chc.CHCGetFileRecordStatus(h, status);
        ChcPrint(-2, Format("File Record Status: %s", status == 0 ? "On" : "OFF"));
    }
    if (mask & 0x800000) {
        ChcTiltInfo t;
        chc.CHCGetNoneMagneticTiltInfo(h, t);
        std::string text =
            Format("controlStatus: %d\n", t.controlStatus) + Format("Second: %.2lf\n", t.second) +
            Format("week: %d\n", t.week) + Format("bTiltMeasure: %d\n", t.tiltMeasure) +
            Format("var_E: %.6lf\n", t.varE) + Format("var_N: %.6lf\n", t.varN) +
            Format("var_U: %.6lf\n", t.varU) + Format("var_tilt: %.6lf\n", t.varTilt) +
            Format("var_direct: %.6lf\n", t.varDirect) + Format("latitude: %.6lf\n", t.latitude) +
            Format("lontitude: %.6lf\n", t.longitude) + Format("height: %.6lf\n", t.height) +
            Format("solveStatus: %d\n", t.solveStatus) + Format("precision hprec: %.3lf\n", t.hprec) +
            Format("precision vprec: %.3lf\n", t.vprec) + Format("precision rms: %.3lf\n", t.rms) +
            Format("heightOffset: %.2f\n", t.heightOffset) + Format("diffAge: %.2lf\n", t.diffAge) +
            Format("pitch: %.2lf\n", t.pitch) + Format("roll: %.2lf\n", t.roll) +
            Format("heading: %.2lf\n", t.heading);
        ChcPrint(-2, text);
    }
}

void CAppareil::OnChcCommMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    auto flag = [&](std::uint32_t bit, int (XChcLibrary::*read)(std::uint64_t, bool&), const char* label) {
        if (!(mask & bit)) return;
        bool v = false;
        (chc.*read)(h, v);
        ChcPrint(-2, Format("%s: %s\n", label, YesNo(v)));
    };
    auto number = [&](std::uint32_t bit, int (XChcLibrary::*read)(std::uint64_t, std::int32_t&),
                      const char* format) {
        if (!(mask & bit)) return;
        std::int32_t v = 0;
        (chc.*read)(h, v);
        ChcPrint(-2, Format(format, v));
    };
    flag(0x1, &XChcLibrary::CHCGetWIFIAutoPowerOn, "WIFI Auto Open");
    if (mask & 0x4) {
        ChcWifiInfo w;
        chc.CHCGetWIFIInfo(h, w);
        ChcPrint(-2, Format("WIFI SSID: %s\nWIFI Password: %s\nWIFI Password Type: %d\n", w.ssid.c_str(),
                            MaskedSecret(w.password).c_str(), w.passwordType));
    }
    number(0x8, &XChcLibrary::CHCGetWIFIStatus, "WIFI Status: %d\n");
    flag(0x2, &XChcLibrary::CHCGetWIFIShareHotSpot, "WIFI Share Hot Spot");
    if (mask & 0x10) {
        ChcModemDialParams m;
        chc.CHCGetModemAutoDialParams(h, m);
        ChcPrint(-2, Format("APN: %s\nDial Number: %s\nUser Name: %s\nPassword: %s\n", m.apn.c_str(),
                            m.dialNumber.c_str(), m.user.c_str(), MaskedSecret(m.password).c_str()));
    }
    flag(0x40, &XChcLibrary::CHCGetModemAutoDial, "Modem Auto Dial");
    flag(0x80, &XChcLibrary::CHCGetModemAutoPowerOn, "Modem Auto Power On");
    number(0x100, &XChcLibrary::CHCGetModemPowerStatus, "Modem Power Status: %d\n");
    if (mask & 0x200) {
        ChcModemSignal s;
        chc.CHCGetModemSignal(h, s);
        ChcPrint(-2, Format("Modem Signal SNR: %d\nModem Signal Grade: %d\n", s.snr, s.grade));
    }
    number(0x400, &XChcLibrary::CHCGetModemBandMode, "Modem Band Mode %d\n");
    if (mask & 0x20) {
        ChcDialStatus d;
        chc.CHCGetModemDialStatus(h, d);
        ChcPrint(-2, Format("Modem Dial Status: %d\nModem Dial Error: %d\nModem Dial Times: %d\n", d.status,
                            d.error, d.times));
    }
    if (mask & 0x2000) {
        std::int32_t m = 0;
        chc.CHCGetModemCommunicationMode(h, m);
        ChcPrint(-2, Format("Modem Communication Mode: %s\n", m == 1 ? "GPRS" : "CSD"));
    }
    if (mask & 0x4000) {
        ChcCsdInfo c;
        chc.CHCGetCSDInfo(h, c);
        ChcPrint(-2, Format("CSD Phone Number: %s\nCSD Mode: %s\n", c.phoneNumber.c_str(),
                            c.mode == 1 ? "Base" : "Rover"));
    }
    if (mask & 0x8000) {
        ChcDialStatus d;
        chc.CHCGetCSDDialStatus(h, d);
        ChcPrint(-2, Format("CSD Dialing Status: %d\nCSD Dialing Error: %d\nCSD Dialing Times: %d\n",
                            d.status, d.error, d.times));
    }
}

void CAppareil::OnChcRadioMessage(std::uint32_t mask) {
    XChcLibrary& chc = GetChcLibrary();
    const std::uint64_t h = m_pRecepInfo->ChcHandle;
    if (mask & 0x40) {
        bool on = false;
        chc.CHCGetRadioAutoPowerOn(h, on);
        ChcPrint(-2, Format("Radio Auto Power On: %s\n", YesNo(on)));
    }
    if (mask & 0x100) {
        std::int32_t status = 0;
        chc.CHCGetRadioPowerStatus(h, status);
        ChcPrint(-2, Format("Radio Power Status: %d\n", status));
    }
    if (mask & 0x40000) {
        std::vector<ChcRadioChannel> channels;
        chc.CHCGetRadioChannelList(h, channels);
        std::string text;
        for (std::size_t i = 0; i < channels.size(); ++i)
            text += Format("Channel %u : %f\nProperty: %d\n", static_cast<unsigned>(i + 1),
                           static_cast<double>(channels[i].frequency), channels[i].property);
        ChcPrint(-2, text);
    }
    if (mask & 0x2000) {
        std::vector<char> table(4096, '\0');
        chc.CHCGetSourceTable(h, table.data(), table.size());
        ChcPrint(-2, "Source List: " + BufferText(table.data(), table.size()) + "\n");
    }
    if (mask & 0x4000) {
        bool on = false;
        chc.CHCGetGPRSLoginMdl(h, on);
        ChcPrint(-2, Format("Network Auto Login: %s\n", YesNo(on)));
    }
    if (mask & 0x80000) {
        ChcCorsInfo c;
        chc.CHCGetCORSInfo(h, c);
        ChcPrint(-2, Format("CORS User: %s\nCORS Password: %s\nCORS Source: %s\n", c.user.c_str(),
                            MaskedSecret(c.password).c_str(), c.source.c_str()));
    }
    if (mask & 0x100000) {
        ChcGprsInfo g;
        chc.CHCGetGPRSInfo(h, g);
        ChcPrint(-2, Format("Can Use Do-main: %s\nNetwork Protocol: %d\nAddress: %s\nPort: %d\nBaseId: %s\n",
                            YesNo(g.canUseDomain), g.protocol, g.address.c_str(), g.port, g.baseId.c_str()));
    }
    if (mask & 0x1000) {
        ChcDialStatus d;
        chc.CHCGetGPRSStatus(h, d);
        ChcPrint(-2,
                 Format("Network Status: %d\nNetwork Error: %d\nCount: %d\n", d.status, d.error, d.times));
    }
}
