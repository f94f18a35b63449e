// The check of the caster settings before a GNSS receiver connects.
#include "instruments/CRecepThreadInfo.h"

#include "instruments/CGPSParam.h"
#include "instruments/GPSSection.h"
#include "instruments/NtripClient.h"
#include "instruments/StatusMessages.h"
#include "settings/SectionValues.h"
#include "settings/Texts.h"

namespace {

constexpr unsigned int kIconInformation = 0x40;
constexpr const char* kTestInternet = ".\\Initialisation\\Slatev\\TestInternetBeforeConnect";
// Corrections through the controller's connection without login.
constexpr std::int32_t kMethodWithoutLogin = 2;

bool Refuse(unsigned stringId) {
    LinkMessage(kIconInformation, GetString(stringId));
    return false;
}

} // namespace

bool CRecepThreadInfo::CheckCasterAccess() {
    CGPSParam gps;
    ReadKeyGPS(gps);
    if (gps.ServerAddress.empty()) return Refuse(53138);
    if (gps.GprsSocketPort == 0) return Refuse(53140);
    const bool login = gps.Method != kMethodWithoutLogin;
    if (login && gps.GprsLogin.empty()) return Refuse(53141);
    if (login && gps.GprsPassword.empty()) return Refuse(53142);
    if (login && settings::ReadSectionLong(kTestInternet, 1) != 0) {
        // The caster itself is tried: a machine without network is told the
        // Internet is missing, a caster that is down is told as such.
        int error = 0;
        const CasterReach reach = ReachCaster(gps.ServerAddress, static_cast<int>(gps.GprsSocketPort), error);
        if (reach == CasterReach::kNoNetwork) {
            SlatevMsg("%s", CasterUnreachableText(reach, gps.ServerAddress, 0, error).c_str());
            return false;
        }
        if (reach != CasterReach::kReached) {
            LinkMessage(kIconInformation, CasterUnreachableText(reach, gps.ServerAddress,
                                                                static_cast<int>(gps.GprsSocketPort), error));
            return false;
        }
    }
    NtripSocket.Close();
    if (login) {
        std::vector<std::string> table;
        if (!GetNtripSourceTable(gps.ServerAddress, std::to_string(gps.GprsSocketPort), table)) return false;
        if (!CheckMountPoint(gps.CasterMountPoint, table)) {
            LinkMessage(
                kIconInformation,
                "Point d'accès invalide, se déconnecter, revoir la configuration GPS et se reconnecter");
            return false;
        }
    }
    WriteKeyGPS(gps);
    return true;
}
