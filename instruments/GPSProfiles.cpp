// The GNSS receiver parameters as stored objects: the profile list of
// "GPSProfils.lst", the dictionary category that publishes them, and the
// driver override that sets them from a GNSS driver's local variables.
#include "instruments/CGPSParam.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/GPSSection.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/Serializable.h"
#include "platform/secret/Secret.h"
#include "platform/system/FileReplace.h"
#include "settings/ProgramFolders.h"
#include "settings/XDico.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// Stored sealed; a secret that cannot be sealed is stored empty, never in
// clear. A clear value of an older file is still read.
void SerializeSecret(platform::Archive& ar, std::string& secret) {
    if (ar.IsStoring()) {
        std::string sealed;
        if (!secret.empty()) {
            if (auto s = platform::secret::Protect(secret))
                sealed = *s;
            else
                std::fprintf(stderr, "kestrane: a profile secret cannot be protected and is not stored\n");
        }
        ar.WriteString(sealed);
        return;
    }
    const std::string stored = ar.ReadString();
    auto plain = platform::secret::Unprotect(stored);
    secret = plain ? *plain : std::string();
}

// The stored object of a profile, under the class name of the parameters.
class CGPSParamRecord : public platform::Serializable {
    KST_DECLARE_SERIAL(CGPSParamRecord)
public:
    void Serialize(platform::Archive& ar) override { param.Serialize(ar); }
    CGPSParam param;
};

} // namespace

KST_IMPLEMENT_SERIAL(CGPSParamRecord, "CGPSParam", 1)

void CGPSParam::Serialize(platform::Archive& ar) {
    auto u16 = [&ar](std::int16_t& v) {
        if (ar.IsStoring())
            ar.WriteU16(static_cast<std::uint16_t>(v));
        else
            v = static_cast<std::int16_t>(ar.ReadU16());
    };
    auto u32 = [&ar](std::int32_t& v) {
        if (ar.IsStoring())
            ar.WriteU32(static_cast<std::uint32_t>(v));
        else
            v = static_cast<std::int32_t>(ar.ReadU32());
    };
    auto f64 = [&ar](double& v) {
        if (ar.IsStoring())
            ar.WriteF64(v);
        else
            v = ar.ReadF64();
    };
    auto text = [&ar](std::string& v) {
        if (ar.IsStoring())
            ar.WriteString(v);
        else
            v = ar.ReadString();
    };
    if (ar.IsStoring())
        ar.WriteU32(Reserved);
    else
        Reserved = ar.ReadU32();
    text(ProfileName);
    u16(MultiPath);
    u16(Coop);
    u16(Glonass);
    u16(Environment);
    f64(ElevationMask);
    f64(PdopMax);
    f64(AntennaOffset);
    text(RadioChannel);
    text(DataPort);
    text(RadioPort);
    u16(UseEBubble);
    text(PhoneNumber);
    SerializeSecret(ar, PinCode);
    u32(GsmSocketPort);
    text(AccessPoint);
    text(AccessPointLogin);
    SerializeSecret(ar, AccessPointPassword);
    text(GprsLogin);
    SerializeSecret(ar, GprsPassword);
    text(ServerAddress);
    text(CasterMountPoint);
    text(Position);
    u32(GprsSocketPort);
    u32(StationId);
    u32(Ambiguity);
    u32(CorrectionFormat);
    u32(Method);
}

std::string GpsProfilesPath() {
    return GetConfigFolder() + "GPSProfils.lst";
}

bool LoadGpsProfiles(std::vector<CGPSParam>& profiles) {
    const std::filesystem::path file = GpsProfilesPath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    platform::Archive ar = platform::Archive::Load(file);
    ReadGpsProfiles(ar, profiles);
    return true;
}

void ReadGpsProfiles(platform::Archive& ar, std::vector<CGPSParam>& profiles) {
    std::vector<std::unique_ptr<CGPSParamRecord>> records;
    ar.ReadObjectArray(records);
    std::vector<CGPSParam> read;
    for (auto& r : records)
        read.push_back(r ? r->param : CGPSParam());
    profiles = std::move(read);
}

void WriteGpsProfiles(platform::Archive& ar, const std::vector<CGPSParam>& profiles) {
    std::vector<std::unique_ptr<CGPSParamRecord>> records;
    for (const CGPSParam& p : profiles) {
        records.push_back(std::make_unique<CGPSParamRecord>());
        records.back()->param = p;
    }
    ar.WriteObjectArray(records);
}

bool SaveGpsProfiles(const std::vector<CGPSParam>& profiles) {
    platform::Archive ar;
    WriteGpsProfiles(ar, profiles);
    ar.Finish();
    const std::filesystem::path file = GpsProfilesPath();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!platform::WriteFileReplacing(file, ar.Bytes())) {
        std::fprintf(stderr, "kestrane: the GNSS profiles cannot be written to %s\n", file.string().c_str());
        return false;
    }
    return true;
}

void RegisterGpsParamVariables(XDico& d, CGPSParam* p) {
    using P = CGPSParam;
    d.AddCategory("GPSPARAM", p);
    d.AddShort("GPSTRAJETSMULTIPLES", &P::MultiPath);
    d.AddShort("GPSCOOP", &P::Coop);
    d.AddShort("GPSGLONASS", &P::Glonass);
    d.AddShort("GPSENVIRONNEMENT", &P::Environment);
    for (auto [name, member] :
         {std::pair{"GPSELEVATION", &P::ElevationMask}, std::pair{"GPSPDOP", &P::PdopMax},
          std::pair{"GPSOFFSETMOBILE", &P::AntennaOffset}})
        if (XDicoVariable* v = d.AddDouble(name, member)) {
            v->m_nWidth = 15;
            v->SetDecimals(2);
        }
    const std::pair<const char*, std::string P::*> texts[] = {
        {"GPSMODEM", &P::ModemName},
        {"GPSRADIO", &P::RadioName},
        {"GPSCANALRADIO", &P::RadioChannel},
        {"GPSPORTDONNEES", &P::DataPort},
        {"GPSPORTRADIO", &P::RadioPort},
        {"GPSPORTBLUETOOTH", &P::BluetoothPort},
        {"GPSNOTELEPHONE", &P::PhoneNumber},
        // GPSCODEPIN, GPSPTACCESPASSWORD and GPSGPRSPASSWORD are not
        // published: a text or a formula would show them in clear.
        {"GPSPOINTACCES", &P::AccessPoint},
        {"GPSPTACCESLOGIN", &P::AccessPointLogin},
        {"GPSGPRSLOGIN", &P::GprsLogin},
        {"GPSIPADRESS", &P::ServerAddress},
        {"GPSPTACCESCASTER", &P::CasterMountPoint},
        {"GPSPOSITION", &P::Position},
        {"GPSSTONEXPOSITION", &P::StonexPosition},
        {"GPSFORMATSTONEX", &P::StonexFormat},
    };
    for (const auto& [name, member] : texts)
        d.AddString(name, member, 256);
    const std::pair<const char*, std::int32_t P::*> longs[] = {
        {"GPSSOCKETGSM", &P::GsmSocketPort}, {"GPSSOCKETGPRS", &P::GprsSocketPort},
        {"GPSSTATIONID", &P::StationId},     {"GPSAMBIGUITE", &P::Ambiguity},
        {"GPSMETHODE", &P::Method},          {"GPSRADIOPROTOCOLE", &P::RadioProtocol},
    };
    for (const auto& [name, member] : longs)
        d.AddLong(name, member);
}

void ApplyGpsParamVariables(CRecepThreadInfo& link, XDico& dictionary) {
    if (!link.IsGPS()) return;
    CGPSParam param;
    ReadKeyGPS(param);
    dictionary.SetCategory("GPSPARAM", &param);
    for (const auto& variable : link.LocalVariables) {
        if (!variable) continue;
        XDicoVariable record;
        XDicoVariable* v = dictionary.GetVariable("GPSPARAM." + variable->nom, record);
        if (!v || !v->m_pAddress) continue;
        const std::string& text = variable->valeur;
        switch (v->m_nType) {
        case kVtShort:
            *static_cast<std::int16_t*>(v->m_pAddress) = static_cast<std::int16_t>(std::atoi(text.c_str()));
            break;
        case kVtLong:
            *static_cast<std::int32_t*>(v->m_pAddress) = static_cast<std::int32_t>(std::atol(text.c_str()));
            break;
        case kVtDouble:
            *static_cast<double*>(v->m_pAddress) = std::strtod(text.c_str(), nullptr);
            break;
        case kVtString:
            if (v->m_nDecimals < 0) *static_cast<std::string*>(v->m_pAddress) = text;
            break;
        default:
            break;
        }
    }
    dictionary.SetCategory("GPSPARAM", static_cast<CGPSParam*>(nullptr));
    WriteKeyGPS(param);
}
