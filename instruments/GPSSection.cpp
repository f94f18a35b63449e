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
    p.m_dElevation = ReadSectionDouble(SectionPath(kElevation), 10.0);
    p.m_dPdop = ReadSectionDouble(SectionPath(kPdop), 30.0);
    p.m_bTrajetsMultiples = Flag(SectionPath(kTrajetsMultiples), 1);
    p.m_nEnvironnement = static_cast<std::int16_t>(ReadSectionLong(SectionPath(kEnvironnement), 2));
    p.m_bCoop = Flag(SectionPath(kCoop), 1);
    p.m_bGlonass = Flag(SectionPath(kGlonass), 1);
    p.m_dOffsetMobile = ReadSectionDouble(SectionPath(kOffsetMobile), 0.0);
    p.m_strTelephone = ReadSectionText(SectionPath(kTelephone)).value_or("*99***1#");
    ReadSecret(SectionPath(kCodePin), p.m_strCodePin);
    ReadSectionTextKept(SectionPath(kPointAcces), p.m_strPointAcces);
    ReadSectionTextKept(kProfil, p.m_strProfil);
    ReadSectionTextKept(SectionPath(kLoginPtAcces), p.m_strLoginPtAcces);
    ReadSecret(SectionPath(kPasswordPtAcces), p.m_strPasswordPtAcces);
    ReadSectionTextKept(SectionPath(kLogin), p.m_strLogin);
    ReadSecret(SectionPath(kPassword), p.m_strPassword);
    ReadSectionTextKept(SectionPath(kAdresseIp), p.m_strAdresseIp);
    p.m_nSocketGsm = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kSocketGsm), 2101));
    p.m_nSocketGprs = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kSocketGprs), 2101));
    p.m_nStationId = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kStationId), 1));
    p.m_strCanalRadio = ReadSectionText(SectionPath(kCanalRadio)).value_or("1");
    p.m_strPortDonnees = ReadSectionText(SectionPath(kPortDonnees)).value_or("C");
    p.m_strPortRadio = ReadSectionText(SectionPath(kPortRadio)).value_or("B");
    p.m_strPtAccesCaster = ReadSectionText(SectionPath(kPtAccesCaster)).value_or("VRS30");
    p.m_nAmbiguite = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kAmbiguite), 1));
    settings::ReadSectionLongKept(SectionPath(kFormat), p.m_nFormat);
    settings::ReadSectionLongKept(SectionPath(kMethode), p.m_nMethode);
    settings::ReadSectionLongKept(SectionPath(kEBubble), p.m_bEBubble);
    p.m_nProtocoleRadio = static_cast<std::int32_t>(ReadSectionLong(kProtocoleRadio, 3));
    p.m_strModemName = ReadSectionText(kModemName).value_or("");
    p.m_strRadioName = ReadSectionText(kRadioName).value_or("");
}

void WriteKeyGPS(const CGPSParam& p) {
    auto flag = [](std::int16_t v) { return v != 0 ? "1" : "0"; };
    WriteKeyString(SectionPath(kElevation), Format("%.2f", p.m_dElevation));
    WriteKeyString(SectionPath(kPdop), Format("%.3lf", p.m_dPdop));
    WriteKeyString(SectionPath(kTrajetsMultiples), flag(p.m_bTrajetsMultiples));
    WriteKeyString(SectionPath(kEnvironnement), Format("%d", p.m_nEnvironnement));
    WriteKeyString(SectionPath(kCoop), flag(p.m_bCoop));
    WriteKeyString(SectionPath(kGlonass), flag(p.m_bGlonass));
    WriteKeyString(SectionPath(kOffsetMobile), Format("%.3lf", p.m_dOffsetMobile));
    WriteKeyString(SectionPath(kTelephone), p.m_strTelephone);
    WriteSecret(SectionPath(kCodePin), p.m_strCodePin);
    WriteKeyString(SectionPath(kPointAcces), p.m_strPointAcces);
    WriteKeyString(SectionPath(kLoginPtAcces), p.m_strLoginPtAcces);
    WriteSecret(SectionPath(kPasswordPtAcces), p.m_strPasswordPtAcces);
    WriteKeyString(SectionPath(kLogin), p.m_strLogin);
    WriteSecret(SectionPath(kPassword), p.m_strPassword);
    WriteKeyString(SectionPath(kAdresseIp), p.m_strAdresseIp);
    WriteKeyString(kProfil, p.m_strProfil);
    WriteKeyString(SectionPath(kSocketGsm), Format("%d", p.m_nSocketGsm));
    WriteKeyString(SectionPath(kSocketGprs), Format("%d", p.m_nSocketGprs));
    WriteKeyString(SectionPath(kStationId), Format("%d", p.m_nStationId));
    WriteKeyString(SectionPath(kCanalRadio), p.m_strCanalRadio);
    WriteKeyString(SectionPath(kPortDonnees), p.m_strPortDonnees);
    WriteKeyString(SectionPath(kPortRadio), p.m_strPortRadio);
    WriteKeyString(SectionPath(kPtAccesCaster), p.m_strPtAccesCaster);
    WriteKeyString(SectionPath(kAmbiguite), Format("%d", p.m_nAmbiguite));
    WriteKeyString(SectionPath(kFormat), Format("%d", p.m_nFormat));
    WriteKeyString(SectionPath(kMethode), Format("%d", p.m_nMethode));
    WriteKeyString(SectionPath(kEBubble), Format("%d", p.m_bEBubble));
    WriteKeyString(kProtocoleRadio, Format("%d", p.m_nProtocoleRadio));
    WriteKeyString(kModemName, p.m_strModemName);
    WriteKeyString(kRadioName, p.m_strRadioName);
}
