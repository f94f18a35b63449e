/*
 * Sets the seven datum parameters, with rotations held in radians, and archives them without the
 * name.
 */
#include "geodesy/CTransformationGeodesique.h"

#include "platform/archive/Archive.h"

#include <numbers>

void CTransformationGeodesique::Init(std::string name, double tx, double ty, double tz, double echelle,
                                     double rx, double ry, double rz, bool arcSeconds) {
    // One arc-second is pi / 648000, about 4.848e-6 rad; otherwise the rotations are taken as they
    // are.
    const double k = arcSeconds ? std::numbers::pi / 3600.0 / 180.0 : 1.0;
    SetTranslations(tx, ty, tz, echelle, rx * k, ry * k, rz * k);
    // Must follow SetTranslations, which empties the name.
    m_strNom = std::move(name);
}

void CTransformationGeodesique::SetTranslations(double tx, double ty, double tz, double echelle, double rx,
                                                double ry, double rz) {
    m_strNom.clear();
    m_Tx = tx;
    m_Ty = ty;
    m_Tz = tz;
    m_Echelle = echelle;
    m_Rx = rx;
    m_Ry = ry;
    m_Rz = rz;
}

void CTransformationGeodesique::Serialize(platform::Archive& ar) {
    // The order is the archive layout for both directions; reading leaves the current name alone.
    double* values[] = {&m_Tx, &m_Ty, &m_Tz, &m_Echelle, &m_Rx, &m_Ry, &m_Rz};
    for (double* v : values) {
        if (ar.IsStoring())
            ar.WriteF64(*v);
        else
            *v = ar.ReadF64();
    }
}
