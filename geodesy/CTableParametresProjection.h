// The coordinate-system table: every ellipsoid with its datum transformation,
// the projections and the coordinate systems the user can choose. It lives in
// "Gps.cfg"; without that file it is built from the built-in list of French and
// overseas systems, filtered by the regions setting.
#pragma once

#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CEllipse.h"
#include "geodesy/CProjection.h"
#include "geodesy/CTransformationGeodesique.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
class Archive;
}

// Bits of the regions word (setting ".\GPS\Regions").
inline constexpr unsigned kRegionFrance = 1, kRegionNouvelleCaledonie = 2, kRegionAntilles = 4,
                          kRegionReunion = 8, kRegionSuisse = 16;

class CTableParametresProjection {
public:
    static constexpr int kModeStore = 0;
    static constexpr int kModeLoad = 1;

    CTableParametresProjection() = default;
    CTableParametresProjection(const std::filesystem::path& file, int mode);

    // Load: reads the file, or builds the built-in table when it cannot be
    // opened; a damaged file is refused (message 54516) and the table stays as
    // it was. Store: writes the whole table (through a temporary file renamed
    // over the old one); when it cannot be written, message 54516.
    bool Load(const std::filesystem::path& file, int mode);
    void GenerateBuiltin(unsigned regions);
    void Serialize(platform::Archive& ar);

    int FindEllipse(const std::string& name) const;
    int FindProjectionFuseau(const std::string& name) const;
    int FindProjectionConstante(const std::string& name) const;
    int FindSysteme(const std::string& name) const;
    const CTransformationGeodesique* FindTransformation(const std::string& name) const;

    std::uint32_t m_nMarker = 0;
    std::vector<CEllipse> m_Ellipses;
    std::vector<CTransformationGeodesique> m_Transformations; // parallel to m_Ellipses
    std::vector<CProjection> m_ProjectionsFuseau;
    std::vector<CProjection> m_ProjectionsConstante;
    std::vector<CAssociationEllipseProjection> m_Systemes;
};

// The regions word of the settings, 1 when absent.
unsigned ReadRegionsSetting();
// The table the conversions use: "Gps.cfg" of the geodesy data folder, or the
// built-in table. False (table empty) when the file is damaged.
bool LoadCurrentTable(CTableParametresProjection& table);
// The table's transformation of the system's ellipsoid, named after it. False
// when the table cannot be read or does not hold that ellipsoid.
bool LoadTransformationSysteme(const CAssociationEllipseProjection& system, CTransformationGeodesique& out);
