#include "instruments/GPSSection.h"

#include "instruments/CGPSParam.h"
#include "platform/secret/Secret.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

#include <cstdio>

namespace {

using platform::text::Format;
using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionText;
using settings::ReadSectionTextKept;
using settings::SectionPath;

const char kProfil[] = ".\\Initialisation\\GPS\\PROFIL";
const char kProtocoleRadio[] = ".\\Initialisation\\GPS\\PROTOCOLE_RADIO";
const char kModemName[] = ".\\Initialisation\\GPS\\MODEMNAME";
const char kRadioName[] = ".\\Initialisation\\GPS\\RADIONAME";

enum PathId : std::uint32_t {
    kElevation = 53947,
    kPdop = 53948,
    kTrajetsMultiples = 53949,
    kCoop = 53950,
    kGlonass = 53951,
    kTelephone = 53952,
    kCodePin = 53953,
    kPointAcces = 53954,
    kLogin = 53955,
    kPassword = 53956,
    kLoginPtAcces = 53957,
    kPasswordPtAcces = 53958,
    kAdresseIp = 53959,
    kSocketGsm = 53960,
    kSocketGprs = 53961,
    kStationId = 53962,
    kOffsetMobile = 53963,
    kEnvironnement = 53964,
    kCanalRadio = 53965,
    kPortDonnees = 53966,
    kPortRadio = 53967,
    kPtAccesCaster = 53968,
    kAmbiguite = 53969,
    kEBubble = 57736,
    kFormat = 58923,
    kMethode = 58924,
};

std::int16_t Flag(const std::string& path, long def) {
    return ReadSectionLong(path, def) != 0 ? 1 : 0;
}

// A secret keeps the field when it is missing or sealed under another key.
void ReadSecret(const std::string& path, std::string& dest) {
    auto stored = ReadSectionText(path);
    if (!stored) return;
    if (auto plain = platform::secret::Unprotect(*stored)) dest = std::move(*plain);
}

void WriteSecret(const std::string& path, const std::string& plain) {
    auto sealed = platform::secret::Protect(plain);
    if (!sealed) {
        // Never in clear: without a key the stored secret is blanked instead.
        std::fprintf(stderr, "kestrane: %s cannot be protected and is not stored\n", path.c_str());
        WriteKeyString(path, "");
        return;
    }
    WriteKeyString(path, *sealed);
    // The value it replaces may be the secret in clear (an older program, a
    // hand edit): it must not stay in the store's log.
    FlushSettingsStore();
}

} // namespace

void ReadKeyGPS(CGPSParam& p) {
    p.ElevationMask = ReadSectionDouble(SectionPath(kElevation), 10.0);
    p.PdopMax = ReadSectionDouble(SectionPath(kPdop), 30.0);
    p.MultiPath = Flag(SectionPath(kTrajetsMultiples), 1);
    p.Environment = static_cast<std::int16_t>(ReadSectionLong(SectionPath(kEnvironnement), 2));
    p.Coop = Flag(SectionPath(kCoop), 1);
    p.Glonass = Flag(SectionPath(kGlonass), 1);
    p.AntennaOffset = ReadSectionDouble(SectionPath(kOffsetMobile), 0.0);
    p.PhoneNumber = ReadSectionText(SectionPath(kTelephone)).value_or("*99***1#");
    ReadSecret(SectionPath(kCodePin), p.PinCode);
    ReadSectionTextKept(SectionPath(kPointAcces), p.AccessPoint);
    ReadSectionTextKept(kProfil, p.ProfileName);
    ReadSectionTextKept(SectionPath(kLoginPtAcces), p.AccessPointLogin);
    ReadSecret(SectionPath(kPasswordPtAcces), p.AccessPointPassword);
    ReadSectionTextKept(SectionPath(kLogin), p.GprsLogin);
    ReadSecret(SectionPath(kPassword), p.GprsPassword);
    ReadSectionTextKept(SectionPath(kAdresseIp), p.ServerAddress);
    p.GsmSocketPort = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kSocketGsm), 2101));
    p.GprsSocketPort = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kSocketGprs), 2101));
    p.StationId = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kStationId), 1));
    p.RadioChannel = ReadSectionText(SectionPath(kCanalRadio)).value_or("1");
    p.DataPort = ReadSectionText(SectionPath(kPortDonnees)).value_or("C");
    p.RadioPort = ReadSectionText(SectionPath(kPortRadio)).value_or("B");
    p.CasterMountPoint = ReadSectionText(SectionPath(kPtAccesCaster)).value_or("VRS30");
    p.Ambiguity = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kAmbiguite), 1));
    settings::ReadSectionLongKept(SectionPath(kFormat), p.CorrectionFormat);
    settings::ReadSectionLongKept(SectionPath(kMethode), p.Method);
    settings::ReadSectionLongKept(SectionPath(kEBubble), p.UseEBubble);
    p.RadioProtocol = static_cast<std::int32_t>(ReadSectionLong(kProtocoleRadio, 3));
    p.ModemName = ReadSectionText(kModemName).value_or("");
    p.RadioName = ReadSectionText(kRadioName).value_or("");
}

void WriteKeyGPS(const CGPSParam& p) {
    auto flag = [](std::int16_t v) { return v != 0 ? "1" : "0"; };
    WriteKeyString(SectionPath(kElevation), Format("%.2f", p.ElevationMask));
    WriteKeyString(SectionPath(kPdop), Format("%.3lf", p.PdopMax));
    WriteKeyString(SectionPath(kTrajetsMultiples), flag(p.MultiPath));
    WriteKeyString(SectionPath(kEnvironnement), Format("%d", p.Environment));
    WriteKeyString(SectionPath(kCoop), flag(p.Coop));
    WriteKeyString(SectionPath(kGlonass), flag(p.Glonass));
    WriteKeyString(SectionPath(kOffsetMobile), Format("%.3lf", p.AntennaOffset));
    WriteKeyString(SectionPath(kTelephone), p.PhoneNumber);
    WriteSecret(SectionPath(kCodePin), p.PinCode);
    WriteKeyString(SectionPath(kPointAcces), p.AccessPoint);
    WriteKeyString(SectionPath(kLoginPtAcces), p.AccessPointLogin);
    WriteSecret(SectionPath(kPasswordPtAcces), p.AccessPointPassword);
    WriteKeyString(SectionPath(kLogin), p.GprsLogin);
    WriteSecret(SectionPath(kPassword), p.GprsPassword);
    WriteKeyString(SectionPath(kAdresseIp), p.ServerAddress);
    WriteKeyString(kProfil, p.ProfileName);
    WriteKeyString(SectionPath(kSocketGsm), Format("%d", p.GsmSocketPort));
    WriteKeyString(SectionPath(kSocketGprs), Format("%d", p.GprsSocketPort));
    WriteKeyString(SectionPath(kStationId), Format("%d", p.StationId));
    WriteKeyString(SectionPath(kCanalRadio), p.RadioChannel);
    WriteKeyString(SectionPath(kPortDonnees), p.DataPort);
    WriteKeyString(SectionPath(kPortRadio), p.RadioPort);
    WriteKeyString(SectionPath(kPtAccesCaster), p.CasterMountPoint);
    WriteKeyString(SectionPath(kAmbiguite), Format("%d", p.Ambiguity));
    WriteKeyString(SectionPath(kFormat), Format("%d", p.CorrectionFormat));
    WriteKeyString(SectionPath(kMethode), Format("%d", p.Method));
    WriteKeyString(SectionPath(kEBubble), Format("%d", p.UseEBubble));
    WriteKeyString(kProtocoleRadio, Format("%d", p.RadioProtocol));
    WriteKeyString(kModemName, p.ModemName);
    WriteKeyString(kRadioName, p.RadioName);
}
