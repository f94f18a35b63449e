// A seven-parameter datum transformation from geocentric WGS84 coordinates to
// those of a system's datum (position-vector form, small angles). In the
// table its name is the name of the ellipsoid it belongs to.
#pragma once

#include <string>

namespace platform {
class Archive;
}

class CTransformationGeodesique {
public:
    CTransformationGeodesique() = default;

    // With arcSeconds the three rotations are given in arc-seconds.
    void Init(std::string name, double tx, double ty, double tz, double echelle, double rx, double ry,
              double rz, bool arcSeconds);
    // The seven parameters of a grid-derived transformation; the name is emptied.
    void SetTranslations(double tx, double ty, double tz, double echelle, double rx, double ry, double rz);
    void Assign(const CTransformationGeodesique& other) { *this = other; }

    const std::string& GetNom() const { return m_strNom; }
    double GetTx() const { return m_Tx; }
    double GetTy() const { return m_Ty; }
    double GetTz() const { return m_Tz; }
    double GetEchelle() const { return m_Echelle; }
    double GetRx() const { return m_Rx; }
    double GetRy() const { return m_Ry; }
    double GetRz() const { return m_Rz; }
    void SetNom(std::string name) { m_strNom = std::move(name); }
    void SetTx(double v) { m_Tx = v; }
    void SetTy(double v) { m_Ty = v; }
    void SetTz(double v) { m_Tz = v; }
    void SetEchelle(double v) { m_Echelle = v; }
    void SetRx(double v) { m_Rx = v; }
    void SetRy(double v) { m_Ry = v; }
    void SetRz(double v) { m_Rz = v; }

    // The archive form: the seven parameters; the name is not stored.
    void Serialize(platform::Archive& ar);
    bool operator==(const CTransformationGeodesique&) const = default;

private:
    std::string m_strNom;
    double m_Tx = 0, m_Ty = 0, m_Tz = 0, m_Echelle = 0, m_Rx = 0, m_Ry = 0, m_Rz = 0;
};
