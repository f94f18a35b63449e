// The parameters of a GNSS receiver: mask and filters, the modem and radio,
// the mobile-data access point and the correction caster with its account.
//
// One settings section holds them for the whole program; every copy (the
// drawing view's, a link's, a dialog's) is filled from it. A copy belongs to
// its owner, which guards it as it guards the rest of its link.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Archive;
}
class XDico;
class CRecepThreadInfo;

class CGPSParam {
public:
    bool operator==(const CGPSParam&) const = default;
    // The archive form of a profile; the three secrets are stored sealed.
    void Serialize(platform::Archive& ar);

    // A word carried along that nothing interprets.
    std::uint32_t Reserved = 1;
    std::string ProfileName;
    std::int16_t MultiPath = 1;
    std::int16_t Coop = 1;
    std::int16_t Glonass = 1;
    std::int16_t Environment = 4;
    double ElevationMask = 6.0;
    double PdopMax = 30.0;
    double AntennaOffset = 0.0;
    std::string ModemName;
    std::string RadioName;
    std::string RadioChannel;
    std::string DataPort;
    std::string RadioPort;
    std::string BluetoothPort;
    std::int16_t UseEBubble = 0;
    std::string PhoneNumber = "*99***1#";
    std::string PinCode;
    std::int32_t GsmSocketPort = 0;
    std::string AccessPoint;
    std::string AccessPointLogin;
    std::string AccessPointPassword;
    std::string GprsLogin;
    std::string GprsPassword;
    std::string ServerAddress;
    std::string CasterMountPoint;
    std::string Position;
    std::string StonexPosition;
    std::string StonexFormat;
    std::int32_t GprsSocketPort = 2101;
    std::int32_t StationId = 1;
    std::int32_t Ambiguity = 2;
    std::int32_t CorrectionFormat = 4;
    std::int32_t Method = 0;
    std::int32_t RadioProtocol = 3;
};

// The profiles of "GPSProfils.lst" in the configuration folder. Load: false
// when the file cannot be opened (the list is left as it was); a damaged
// file raises the archive's error. Save: written beside and renamed over the
// old file; false, and said, when it cannot be written.
bool LoadGpsProfiles(std::vector<CGPSParam>& profiles);
bool SaveGpsProfiles(const std::vector<CGPSParam>& profiles);
std::string GpsProfilesPath();
// The profile array of an archive being read (the file's whole content).
void ReadGpsProfiles(platform::Archive& ar, std::vector<CGPSParam>& profiles);
void WriteGpsProfiles(platform::Archive& ar, const std::vector<CGPSParam>& profiles);

// The category "GPSPARAM" of the data dictionary over param's fields; the
// three secrets are not published.
void RegisterGpsParamVariables(XDico& dictionary, CGPSParam* param);
// A GNSS driver's local variables named like a field of the category set
// that field in the stored receiver parameters.
void ApplyGpsParamVariables(CRecepThreadInfo& link, XDico& dictionary);
