// A map projection of the coordinate-system table: a transverse Mercator
// projection given by its zone (kind 0, "Cylindrique") or a conic projection
// given by its constants (kind 1, "Conique"). The conic constants may also be
// derived from two standard parallels.
#pragma once

#include <cstdint>
#include <string>

namespace platform {
class Archive;
}

class CProjection {
public:
    static constexpr std::uint32_t kCylindrique = 0;
    static constexpr std::uint32_t kConique = 1;

    CProjection() = default;
    // Conic projection from standard parallels (angles in radians).
    CProjection(std::string name, double a, double e, double lambda0, double phi0, double phi1, double phi2,
                double x0, double y0, bool editable);

    void InitFuseau(std::string name, std::uint32_t zone, bool north, bool editable);
    void InitConstantes(std::string name, double xs, double ys, double c, double n, double lambda0,
                        bool editable);
    void InitParalleles(std::string name, double a, double e, double lambda0, double phi0, double phi1,
                        double phi2, double x0, double y0, bool editable);
    void Set(std::string name, std::uint32_t kind, double xs, double ys, double c, double n, double lambda0,
             std::uint32_t zone, bool north, bool editable);

    // Central meridian of the zone (radians), for the cylindrical kind.
    double CentralMeridian() const;

    void Serialize(platform::Archive& ar);
    bool operator==(const CProjection&) const = default;

    std::string m_strNom;
    std::uint32_t m_nType = kConique;
    double m_Xs = 600000.0;
    double m_Ys = 6791905.085;
    double m_C = 11947992.52;
    double m_N = 0.6959127966;
    double m_Lambda0 = 0.04079234433;
    std::uint32_t m_nFuseau = 1;
    bool m_bNord = true;
    bool m_bEditable = true;
};
