// The trace dumps of the Hi-Target records: every field named, into the
// report only. Secrets print as one asterisk per character.
#include "instruments/CAppareil.h"
#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"

namespace {

using platform::text::Format;

const char* YesNo(bool value) {
    return value ? "Oui" : "Non";
}

// A text field prints at most its width less one: its last byte ends it.
template <class Record> std::string Field(const Record& r, std::size_t offset, std::size_t width) {
    return r.Text(offset, width - 1);
}

void Print(const std::string& text) {
    LinkReport(text);
}

} // namespace

void CAppareil::DumpGprsParameters(const CHiTargetGPRSParameters& r) {
    using G = CHiTargetGPRSParameters;
    static const char* const kNetworks[] = {"VRS", "RTK Net", "PPP", "QianXun Net"};
    static const char* const kLinks[] = {"gprs", "gsm", "CDMA", "Wifi"};
    std::string out;
    out += Format("Réseau: %s\n", kNetworks[std::min<int>(r.Byte(0), 3)]);
    out += Format("Communication: %s\n", kLinks[std::min<int>(r.Byte(1), 3)]);
    out += Format("User Group ID: %x%x%x\n", r.Byte(2), r.Byte(3), r.Byte(4));
    out += Format("User Sub Group: %x\n", r.Byte(5));
    out += Format("@ IP: %d.%d.%d.%d\n", r.Byte(G::kIp), r.Byte(G::kIp + 1), r.Byte(G::kIp + 2),
                  r.Byte(G::kIp + 3));
    out += Format("Port caster: %d\n", r.HighFirst16(G::kPort));
    out += Format("GSMBase: %s\n", YesNo(r.Byte(12)));
    out += Format("Server Phone Number: %s\n", Field(r, G::kPhone, 16).c_str());
    out += Format("Service Carrier Name: %s\n", Field(r, G::kCarrier, 30).c_str());
    out += Format("VRS User Password: %s\n",
                  MaskedSecret(Field(r, G::kVrsPassword, G::kCredentialWidth)).c_str());
    out += Format("VRSSourceName: %s\n", Field(r, G::kVrsSource, 30).c_str());
    out += Format("Mode: %s\n", r.Byte(G::kAddressMode) ? "Domaine" : "IP");
    out += Format("Domaine: %s\n", Field(r, G::kDomain, G::kDomainWidth).c_str());
    out += Format("Extension user:password: %s\n",
                  MaskedSecret(Field(r, G::kExtension, G::kCredentialWidth)).c_str());
    Print(out);
}

void CAppareil::DumpFunctionSettings(const CHiTargetFunctionParameters& r) {
    using F = CHiTargetFunctionParameters;
    std::string out;
    out += Format("VoiceSet: %d\n", r.Byte(0));
    out += Format("Rinex: %d\n", r.Byte(1));
    out += Format("UpgradeFirmware: %d\n", r.Byte(2));
    out += Format("enableihand20: %d\n", r.Byte(3));
    out += Format("stopAndGo: %d\n", r.Byte(4));
    out += Format("@ IP: %d.%d.%d.%d\n", r.Byte(F::kIp), r.Byte(F::kIp + 1), r.Byte(F::kIp + 2),
                  r.Byte(F::kIp + 3));
    out += Format("Port caster: %d\n", r.HighFirst16(F::kPort));
    out += Format("domainMode: %d\n", r.Byte(27));
    out += Format("wifi: %d\n", r.Byte(28));
    out += Format("extractStatic: %d\n", r.Byte(29));
    out += Format("virtualUsb: %d\n", r.Byte(30));
    out += Format("volume: %d\n", r.Byte(31));
    out += Format("sounder: %d\n", r.Byte(32));
    Print(out);
}

void CAppareil::DumpMainframeParameters(const CHiTargetReceiverMainframeParameters& r) {
    struct Model {
        int code;
        const char* name;
    };
    static const Model kModels[] = {{51, "V8"},  {52, "V100"},       {53, "Irtk3"},       {54, "A20"},
                                    {55, "SLC"}, {60, "V30 H32"},    {80, "Irtk"},        {81, "A10"},
                                    {82, "V60"}, {90, "Irtk2"},      {91, "V90"},         {92, "A12"},
                                    {93, "F91"}, {110, "hi - ware"}, {112, "UAV RTK G1"}, {113, "UAV RTK G2"},
                                    {115, "ECU"}};
    const int code = r.Byte(14);
    std::string hardware = Format("%.2lf", code / 10.0);
    for (const Model& m : kModels)
        if (m.code == code) hardware = m.name;
    static const char* const kPatterns[] = {"base", "rover", "static"};
    static const char* const kChainings[] = {"built - in radio", "GPRS / GSM", "external data chaining"};
    const int baud = r.Byte(42);
    std::string out;
    out += Format("Firmware version: %.2lf\n", r.Byte(13) / 10.0);
    out += Format("Hardware version: %s\n", hardware.c_str());
    out += Format("Firmware language: %s\n", r.Byte(15) == 0 ? "English" : "Chinese");
    out += Format("Receiver Version: %d\n", r.Byte(16));
    out += Format("OEM board style: %d\n", r.Byte(17));
    out += Format("OEMBordMode: %d\n", r.Byte(18));
    out += Format("GPRS_Type: %d\n", r.Byte(19));
    out += Format("FileNameSub: %d\n", r.Byte(20));
    out += Format("StaticControl: %d\n", r.Byte(21));
    out += Format("OEMBoard: %d\n", r.Byte(22));
    out += Format("WorkPattern: %s\n", kPatterns[std::min<int>(r.Byte(23), 2)]);
    out += Format("DataChaining: %s\n", kChainings[std::min<int>(r.Byte(24), 2)]);
    out += Format("SoundState: %d\n", r.Byte(25));
    out += Format("BuildRadioChannel: %d\n", r.Byte(26));
    out += Format("VoltageValue: %d\n", r.Byte(27));
    out += Format("Voltage: %d %%\n", r.Byte(28));
    out += Format("UHF_RSSI: %d\n", r.Byte(29));
    // The identifier is seven characters, whatever they hold.
    std::string id(reinterpret_cast<const char*>(r.bytes.data() + 30), 7);
    for (char& c : id)
        if (c == '\0') c = ' ';
    out += "RadioModuleID: " + id + "\n";
    out += Format("RadioFirmwareVersionNumber: %d\n", r.Byte(37));
    out += Format("RadioHardwareVersionNumber: %d\n", r.Byte(38));
    out += Format("ModuleType: %d\n", r.Byte(39));
    out += Format("RadioPower: %d\n", r.Byte(40));
    out += Format("ERRORFlag: %d\n", r.Byte(41));
    out += Format("BaudRate: %s\n", baud == 1 ? "19200" : baud == 2 ? "9600" : "unknown");
    struct Capability {
        const char* label;
        std::size_t byte;
        std::uint8_t bit;
        bool whenSet;
    };
    static const Capability kCapabilities[] = {
        {"WIFI", 44, 0x01, true},
        {"virtual USB", 44, 0x02, true},
        {"RINEX Record", 44, 0x04, true},
        {"Built - in Radio", 44, 0x08, false},
        {"support ROVER", 44, 0x10, false},
        {"Remote Diagnostics", 45, 0x01, true},
        {"Remote Prompt", 45, 0x02, true},
        {"Remote Upgrade", 45, 0x04, true},
        {"ppp", 45, 0x10, true},
        {"Electronic Bubbles", 45, 0x20, true},
        {"Tilt measurement", 45, 0x40, true},
        {"NFC", 45, 0x80, true},
        {"DIY voice", 46, 0x10, true},
        {"LBS Remote Management Assistance", 46, 0x20, true},
        {"Static Record", 46, 0x40, true},
        {"3G Module", 46, 0x80, true},
    };
    for (const Capability& c : kCapabilities)
        out += Format("%s: %s\n", c.label, YesNo(((r.Byte(c.byte) & c.bit) != 0) == c.whenSet));
    Print(out);
}

void CAppareil::DumpWorkMode(const CMotherboardConfigurationInfo& r) {
    using M = CMotherboardConfigurationInfo;
    static const char* const kDifferential[] = {"RTK", "RTD", "RT20"};
    static const char* const kMessages[] = {"RTCA",    "RTCM(2.x)", "RTCM(3.0)", "CMR",
                                            "NovAtel", "sCMRx",     "NovAtelx",  ""};
    static const char* const kSystems[] = {"GLONASS", "COMPASS", "GPS", "Sbas", "Galileo", "qzss"};
    const bool base = r.Byte(0) == 0;
    std::string out;
    out += Format("WorkPattern: %s\n", base ? "base" : "rover");
    if (base) out += Format("DifferentialMode: %s\n", kDifferential[std::min<int>(r.Byte(1), 2)]);
    out += Format("MessageType: %s\n", kMessages[std::min<int>(r.Byte(2), 7)]);
    out += Format("HighCutOffAngle: %d\n", r.Byte(3));
    for (int i = 0; i < 6; ++i)
        out += Format("%s Enabled: %s\n", kSystems[i], YesNo(r.Byte(4) & (1 << i)));
    out += Format("IsGGARequest: %d s\n", r.Byte(5));
    out += Format("B: %.8lf\n", r.Double(M::kLatitude));
    out += Format("L: %.8lf\n", r.Double(M::kLongitude));
    out += Format("H: %.4lf\n", r.Double(M::kHeight));
    out += Format("UH: %.4lf\n", r.Double(M::kHeightUH));
    out += Format("AntennaHeight: %.4lf\n", r.Double(M::kAntennaHeight));
    out += Format("NewFirmware: %s\n", YesNo(r.Byte(46) == 1));
    out += Format("MotherBoardVersion: %s\n", Field(r, M::kMotherboardVersion, 10).c_str());
    for (int i = 0; i < 6; ++i)
        out += Format("%s Supported: %s\n", kSystems[i], YesNo(r.Byte(57) & (1 << i)));
    if (base) out += Format("Differential Data Rate 2s: %s\n", YesNo(r.Byte(58)));
    Print(out);
}
