#include "geodesy/CTableParametresProjection.h"

#include "geodesy/GeodesyServices.h"
#include "geodesy/XGeoArchive.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {
constexpr const char* kClassEllipse = "CEllipse";
constexpr const char* kClassTransformation = "CTransformationGeodesique";
constexpr const char* kClassProjection = "CProjection";
constexpr const char* kClassSysteme = "CAssociationEllipseProjection";
// Smallest archive forms, to refuse counts the bytes cannot hold.
constexpr size_t kMinEllipseBytes = 2 + 1 + 17;
constexpr size_t kMinTransformationBytes = 2 + 56;
constexpr size_t kMinProjectionBytes = 2 + 1 + 4 + 40 + 6;
constexpr size_t kMinSystemeBytes = 2 + 1 + 1 + kMinEllipseBytes - 2 + kMinProjectionBytes - 2;

template <class T>
void SerializeArray(XGeoArchive& ar, std::vector<T>& items, const char* className, std::uint16_t schema,
                    size_t minBytes) {
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (T& item : items) {
            ar.WriteClassTag(className, schema);
            item.Serialize(ar);
        }
        return;
    }
    const size_t n = ar.ReadCount(minBytes);
    items.clear();
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::uint16_t read = ar.ReadClassTag(className);
        if (read != 1) throw XGeoArchiveError(std::string("version de classe invalide: ") + className);
        items.emplace_back();
        items.back().Serialize(ar);
    }
}

void SerializeSystems(XGeoArchive& ar, std::vector<CAssociationEllipseProjection>& items) {
    if (ar.IsStoring()) {
        ar.WriteCount(items.size());
        for (auto& item : items) {
            ar.WriteClassTag(kClassSysteme, CAssociationEllipseProjection::kSchema);
            item.Serialize(ar);
        }
        return;
    }
    const size_t n = ar.ReadCount(kMinSystemeBytes);
    items.clear();
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const std::uint16_t schema = ar.ReadClassTag(kClassSysteme);
        if (schema < 1 || schema > CAssociationEllipseProjection::kSchema)
            throw XGeoArchiveError("version de classe invalide: CAssociationEllipseProjection");
        items.emplace_back();
        items.back().Serialize(ar, schema);
    }
}

template <class T>
int FindByName(const std::vector<T>& items, const std::string& name, std::string T::*member) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].*member == name) return static_cast<int>(i);
    return -1;
}

void ReportInaccessible() {
    ReportGeodesyMessage(54516, kGeoStyleStop, GetString(54516));
}
} // namespace

CTableParametresProjection::CTableParametresProjection(const std::filesystem::path& file, int mode) {
    Load(file, mode);
}

void CTableParametresProjection::Serialize(XGeoArchive& ar) {
    if (ar.IsStoring())
        ar.WriteU32(m_nMarker);
    else
        m_nMarker = ar.ReadU32();
    SerializeArray(ar, m_Ellipses, kClassEllipse, 1, kMinEllipseBytes);
    SerializeArray(ar, m_Transformations, kClassTransformation, 1, kMinTransformationBytes);
    SerializeArray(ar, m_ProjectionsFuseau, kClassProjection, 1, kMinProjectionBytes);
    SerializeArray(ar, m_ProjectionsConstante, kClassProjection, 1, kMinProjectionBytes);
    SerializeSystems(ar, m_Systemes);
}

bool CTableParametresProjection::Load(const std::filesystem::path& file, int mode) {
    if (mode == kModeLoad) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            GenerateBuiltin(ReadRegionsSetting());
            return true;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        CTableParametresProjection read;
        try {
            XGeoArchive ar(std::move(bytes));
            read.Serialize(ar);
        } catch (const XGeoArchiveError& error) {
            std::fprintf(stderr, "geodesy: %s: %s\n", file.string().c_str(), error.what());
            ReportInaccessible();
            return false;
        }
        *this = std::move(read);
        return true;
    }
    XGeoArchive ar;
    Serialize(ar);
    const std::filesystem::path temp = file.string() + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (out)
            out.write(reinterpret_cast<const char*>(ar.Bytes().data()), std::streamsize(ar.Bytes().size()));
        if (!out || !out.flush()) {
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            ReportInaccessible();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        ReportInaccessible();
        return false;
    }
    return true;
}

int CTableParametresProjection::FindEllipse(const std::string& name) const {
    return FindByName(m_Ellipses, name, &CEllipse::m_strNom);
}
int CTableParametresProjection::FindProjectionFuseau(const std::string& name) const {
    return FindByName(m_ProjectionsFuseau, name, &CProjection::m_strNom);
}
int CTableParametresProjection::FindProjectionConstante(const std::string& name) const {
    return FindByName(m_ProjectionsConstante, name, &CProjection::m_strNom);
}
int CTableParametresProjection::FindSysteme(const std::string& name) const {
    return FindByName(m_Systemes, name, &CAssociationEllipseProjection::m_strNom);
}

const CTransformationGeodesique*
CTableParametresProjection::FindTransformation(const std::string& name) const {
    for (const auto& t : m_Transformations)
        if (t.GetNom() == name) return &t;
    return nullptr;
}

unsigned ReadRegionsSetting() {
    std::string text;
    if (!ReadKeyString(".\\GPS\\Regions", text, 64, "1") || platform::text::Trim(text).empty()) return 1;
    return static_cast<unsigned>(platform::text::ToLong(text));
}

bool LoadCurrentTable(CTableParametresProjection& table) {
    return table.Load(GetGpsConfigFile(), CTableParametresProjection::kModeLoad);
}

bool LoadTransformationSysteme(const CAssociationEllipseProjection& system, CTransformationGeodesique& out) {
    CTableParametresProjection table;
    if (!LoadCurrentTable(table)) return false;
    const int at = table.FindEllipse(system.m_Ellipse.m_strNom);
    if (at < 0 || size_t(at) >= table.m_Transformations.size()) {
        std::fprintf(stderr, "geodesy: ellipsoid \"%s\" is not in the table\n",
                     system.m_Ellipse.m_strNom.c_str());
        return false;
    }
    out = table.m_Transformations[size_t(at)];
    out.SetNom(system.m_Ellipse.m_strNom);
    return true;
}
