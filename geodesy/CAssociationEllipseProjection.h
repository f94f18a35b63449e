// A coordinate system: an ellipsoid, a projection and a datum transformation,
// optionally a datum-shift grid, a geoid grid and an EPSG code. It converts
// WGS84 longitude, latitude and ellipsoidal height into plane coordinates and
// altitude and back, through its own chain or, for a system given by an EPSG
// code without datum-shift grid, through GDAL/OGR.
//
// Every conversion can tell its caller whether a geoid undulation was really
// applied: a position outside the geoid grid converts with the document's
// geoid offset only, and the caller must be able to show that.
#pragma once

#include "geodesy/CEllipse.h"
#include "geodesy/CProjection.h"
#include "geodesy/CTransformationGeodesique.h"
#include "geodesy/GrilleGeoide.h"
#include "geodesy/GrilleTransformation.h"
#include "geodesy/XCoord.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {
class Archive;
}

// What a conversion did beyond its result.
struct XConversionInfo {
    bool viaEpsg = false;          // converted by GDAL/OGR
    bool datumGridApplied = false; // the datum-shift grid's translations were used
    bool geoidApplied = false;     // an undulation of the geoid grid was applied
    bool geoidOutside = false;     // a geoid grid is loaded but gave no undulation here
};

class CAssociationEllipseProjection {
public:
    static constexpr std::uint16_t kSchema = 3;

    CAssociationEllipseProjection() = default;
    // Default members, then Load(name).
    explicit CAssociationEllipseProjection(const std::string& name);
    CAssociationEllipseProjection(std::string name, const CEllipse& ellipse, const CProjection& projection,
                                  const CTransformationGeodesique* transformation, bool editable,
                                  double latMin, double latMax, double lonMin, double lonMax,
                                  const char* datumGridFile, const char* geoidGridFile, const char* epsg,
                                  bool geoidWgs84);
    CAssociationEllipseProjection(const CAssociationEllipseProjection& other);
    CAssociationEllipseProjection& operator=(const CAssociationEllipseProjection& other);
    CAssociationEllipseProjection(CAssociationEllipseProjection&&) noexcept = default;
    CAssociationEllipseProjection& operator=(CAssociationEllipseProjection&&) noexcept = default;
    ~CAssociationEllipseProjection();

    // Replaces these members; zeroes the definition zone, forgets both grids.
    void Set(std::string name, const CEllipse& ellipse, const CProjection& projection, bool editable);

    // Fills the system from the table ("Gps.cfg" or the built-in one). True when
    // the table holds that name; an absent name shows 54515 and takes the first
    // system under the requested name, and the result is false. A table
    // without systems, or a damaged one, leaves the system as it was (false).
    bool Load(const std::string& name);
    // The same, the geoid grid left out (none) unless withGeoid, for a caller
    // that names its own geoid or none: the table's, which may be absent from
    // the grid folder, is then never opened.
    bool Load(const std::string& name, bool withGeoid);
    bool LoadGrilleGeoide(const std::string& fileName);
    bool LoadGrilleTransformation(const std::string& fileName);

    bool GeographiqueWGS84ToPlanaire(double lambda, double phi, double h, double& x, double& y, double& alt,
                                     XConversionInfo* info = nullptr);
    bool PlanaireToGeographiqueWGS84(double x, double y, double alt, double& lambda, double& phi, double& h,
                                     XConversionInfo* info = nullptr);
    // Many points in place (x = longitude, y = latitude, z = height, radians and
    // metres, and back). ok, when given, receives one flag a point. True when
    // every point converted.
    bool GeographiqueWGS84ToPlanaire(std::span<XCoord> points, std::vector<std::uint8_t>* ok = nullptr,
                                     std::vector<XConversionInfo>* infos = nullptr);
    bool PlanaireToGeographiqueWGS84(std::span<XCoord> points, std::vector<std::uint8_t>* ok = nullptr,
                                     std::vector<XConversionInfo>* infos = nullptr);

    // Meridian convergence and point scale factor of a conic system.
    bool GetEchelleConvergence(double lambda, double phi, double& gamma, double& k) const;

    // The number at the start of the EPSG text, 0 for none.
    int EpsgCode() const;
    const GrilleGeoide* GetGrilleGeoide() const { return m_pGeoide.get(); }
    const GrilleTransformation* GetGrilleTransformation() const { return m_pGrille.get(); }

    // The archive form (without class tag) at the given schema.
    void Serialize(platform::Archive& ar, std::uint16_t schema = kSchema);

    std::string m_strNom;
    CEllipse m_Ellipse;
    CProjection m_Projection;
    bool m_bEditable = false;
    double m_LatMax = 0, m_LatMin = 0, m_LonMax = 0, m_LonMin = 0; // definition zone, radians
    std::string m_strEPSG;
    std::string m_strGrilleTransformation;
    std::string m_strGrilleGeoide;
    CTransformationGeodesique m_Transformation;
    bool m_bGeoideWGS84 = true;

private:
    bool UsesEpsg() const;
    void PrepareGeoid();
    bool ConvertArray(std::span<XCoord> points, bool toPlane, std::vector<std::uint8_t>* ok,
                      std::vector<XConversionInfo>* infos);

    std::unique_ptr<GrilleTransformation> m_pGrille;
    std::unique_ptr<GrilleGeoide> m_pGeoide;
};

// The own forward chain on given parts (grids may be null).
bool GeographiqueToPlanaire(double lambda, double phi, double h, const CEllipse& ellipse,
                            const CProjection& projection, const CTransformationGeodesique& transformation,
                            const GrilleTransformation* grid, const GrilleGeoide* geoid, double& x, double& y,
                            double& alt, XConversionInfo* info = nullptr);
// The own inverse chain on given parts.
bool PlanaireToGeographique(double x, double y, double alt, const CEllipse& ellipse,
                            const CProjection& projection, const CTransformationGeodesique& transformation,
                            const GrilleTransformation* grid, const GrilleGeoide* geoid, double& lambda,
                            double& phi, double& h, XConversionInfo* info = nullptr);
// The same with a system's ellipsoid, projection and geoid flag.
bool PlanaireToGeographique(double x, double y, double alt, const CAssociationEllipseProjection& system,
                            const CTransformationGeodesique& transformation, const GrilleTransformation* grid,
                            GrilleGeoide* geoid, double& lambda, double& phi, double& h,
                            XConversionInfo* info = nullptr);

// Plane coordinates of one system to another through WGS84, with the
// transformations of the table. Without a source the input is copied (true);
// without a target the result is false.
bool PlanaireToPlanaire(double x, double y, double alt, const CAssociationEllipseProjection* source,
                        const GrilleTransformation* sourceGrid, const GrilleGeoide* sourceGeoid,
                        const CAssociationEllipseProjection* target, const GrilleTransformation* targetGrid,
                        const GrilleGeoide* targetGeoid, double& xo, double& yo, double& alto);

// The undulation of a loaded geoid grid at a position, noted in info (when
// given) as applied or outside; 0 and info untouched without a loaded grid.
double GeoidUndulation(const GrilleGeoide* geoid, double lambda, double phi, XConversionInfo* info);

// Whether the table holds the system; its grid names (unless "Aucune") when asked.
bool FindSystemeCoordonnees(const std::string& name, std::string* datumGridName, std::string* geoidGridName);
