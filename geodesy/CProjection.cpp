/*
 * Turns standard parallels, zone numbers or ready-made constants into one projection record, and
 * moves that record to and from the archive. Parallels are first reduced to conic constants, and
 * every way of initialising ends in a single assignment that overwrites all fields, so nothing of
 * an earlier kind survives. Parameters the chosen kind does not use are given neutral values.
 */
#include "geodesy/CProjection.h"

#include "geodesy/GeodesicRoutines.h"
#include "platform/archive/Archive.h"

#include <cmath>
#include <numbers>

CProjection::CProjection(std::string name, double a, double e, double lambda0, double phi0, double phi1,
                         double phi2, double x0, double y0, bool editable) {
    InitParalleles(std::move(name), a, e, lambda0, phi0, phi1, phi2, x0, y0, editable);
}

void CProjection::InitFuseau(std::string name, std::uint32_t zone, bool north, bool editable) {
    Set(std::move(name), kCylindrique, 0, 0, 0, 0, 0, zone, north, editable);
}

void CProjection::InitConstantes(std::string name, double xs, double ys, double c, double n, double lambda0,
                                 bool editable) {
    Set(std::move(name), kConique, xs, ys, c, n, lambda0, 0, true, editable);
}

void CProjection::InitParalleles(std::string name, double a, double e, double lambda0, double phi0,
                                 double phi1, double phi2, double x0, double y0, bool editable) {
    const double n1 = PrimeVerticalRadius(a, e, phi1);
    const double n2 = PrimeVerticalRadius(a, e, phi2);
    const double l1 = IsometricLatitude(phi1, e);
    const double l2 = IsometricLatitude(phi2, e);
    // The exponent makes both parallels true to scale. The parallels must differ, as equal ones
    // give 0/0, and must not be symmetric about the equator, where n becomes 0 and the next line
    // divides by it.
    const double n = std::log((n2 * std::cos(phi2)) / (n1 * std::cos(phi1))) / (l1 - l2);
    const double c = (n1 * std::cos(phi1) / n) * std::exp(n * l1);
    // The cone's apex lies one radius of parallel phi0 north of the origin's y0.
    const double ys = y0 + c * std::exp(-n * IsometricLatitude(phi0, e));
    InitConstantes(std::move(name), x0, ys, c, n, lambda0, editable);
}

void CProjection::Set(std::string name, std::uint32_t kind, double xs, double ys, double c, double n,
                      double lambda0, std::uint32_t zone, bool north, bool editable) {
    m_strNom = std::move(name);
    m_nType = kind;
    m_Xs = xs;
    m_Ys = ys;
    m_C = c;
    m_N = n;
    m_Lambda0 = lambda0;
    m_nFuseau = zone;
    m_bNord = north;
    m_bEditable = editable;
}

double CProjection::CentralMeridian() const {
    // Zone 31 gives 6 * 31 - 183 = 3 degrees east, about 0.05236 rad.
    return (6.0 * static_cast<double>(m_nFuseau) - 183.0) * std::numbers::pi / 180.0;
}

void CProjection::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strNom);
        ar.WriteU32(m_nType);
        for (double v : {m_Xs, m_Ys, m_C, m_N, m_Lambda0})
            ar.WriteF64(v);
        ar.WriteU32(m_nFuseau);
        ar.WriteU8(m_bNord ? 1 : 0);
        ar.WriteU8(m_bEditable ? 1 : 0);
    } else {
        m_strNom = ar.ReadString();
        m_nType = ar.ReadU32();
        // Same field order as the writing branch; the archive carries no field names to tell them
        // apart.
        for (double* v : {&m_Xs, &m_Ys, &m_C, &m_N, &m_Lambda0})
            *v = ar.ReadF64();
        m_nFuseau = ar.ReadU32();
        m_bNord = ar.ReadU8() != 0;
        m_bEditable = ar.ReadU8() != 0;
    }
}
