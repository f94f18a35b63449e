// The computations of one observation: distance, corrected zenith angle,
// bearing and coordinates from its station, edits carried into dependent
// values, pole tilt, averaging and projection planes.
#include "fieldbook/CVisee.h"

#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CProjectionPlane.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kGonToRad = kPi / 200.0;

// The angle comes in by value, so the caller's raw sum is untouched and only the copy is framed.
double Into400(double gon) {
    XMath::Cadrer(gon);
    return gon;
}

// With the option on, a prism height of exactly 0 means that no height can be given; ComputeCoord
// and SetHauteurPrisme then store a Z of 0. Without a document the option counts as off.
bool InvalidHp0(const CViseeDocument* document) {
    return document && document->GetViseeOptions().m_bInvalideHP0 != 0;
}

} // namespace

// Takes off half the angle that the slope distance spans at the earth's centre, reduced by the
// refraction share k. With k = 0.13, 1000 m and a radius of 6 370 000 m, that is about 0.0043 gon.
double CVisee::GetDzCorrige() const {
    double k = 0.0;
    if (m_pDocument && m_pDocument->GetCurvatureCorrection(k))
        return m_dDz - ((1.0 - k) * m_dDsp * 0.5 / kEarthRadius) * 200.0 / kPi;
    return m_dDz;
}

double CVisee::ComputeDh() {
    const double f = m_pDocument ? m_pDocument->GetDistanceScaleFactor() : 1.0;
    m_dDh = m_dDhc = std::sin(GetDzCorrige() * kGonToRad) * m_dDsp * f;
    return m_dDh;
}

// Undoes the scale factor that ComputeDh applied; a factor of 0 or less divides nothing.
double CVisee::GetDhMesuree() const {
    const double f = m_pDocument ? m_pDocument->GetDistanceScaleFactor() : 1.0;
    return f > 0.0 ? m_dDh / f : m_dDh;
}

// Returns 1, or 2 once the user has answered Cancel to a tolerance report; the coordinates are
// stored in both cases.
int CVisee::ComputeCoord(const CViseeStation& station, CViseeDocument& document, bool report) {
    const double bearing = station.GetOrientation() + m_dAz;
    // Without a slope distance or zenith angle only the bearing can be had; coordinates, distances
    // and the document's computed flag stay as they were.
    if (m_dDsp == 0.0 || m_dDz == 0.0) {
        m_dG = Into400(bearing);
        return 1;
    }
    ComputeDh();
    const double theta = bearing * kGonToRad;
    // Bearings run clockwise from the Y axis, hence sine for X and cosine for Y: 100 gon over 10 m
    // moves X by 10 and Y by 0.
    const double x = station.GetStationX() + std::sin(theta) * m_dDh;
    const double y = station.GetStationY() + std::cos(theta) * m_dDh;
    double z = 0.0;
    if (!InvalidHp0(&document) || m_dHp != 0.0) {
        // The height follows the corrected zenith angle like the distance
        // does; with the correction off the two are the same. It comes from
        // the measured horizontal distance: the projection's scale factor
        // belongs to the plane coordinates only.
        const double dzc = GetDzCorrige();
        // Exactly 100 gon is a level sight and gives 0 without going through the tangent. At 50
        // gon over 10 m, with station 100, instrument 1.5 and prism 2, z is 10 + 100 + 1.5 - 2 =
        // 109.5.
        const double dz = dzc == 100.0 ? 0.0 : GetDhMesuree() / std::tan(dzc * kGonToRad);
        z = dz + station.GetStationZ() + station.GetInstrumentHeight() - m_dHp;
    }
    m_dG = Into400(bearing);

    int result = 1;
    const CViseeDocument::Tolerances tol = document.GetTolerances();
    // Compares without changing the stored value. After a Cancel the remaining axes are no longer
    // reported.
    auto compare = [&](const char* axis, double stored, double computed, double limit) {
        if (!report || result == 2 || std::fabs(stored - computed) <= limit) return;
        if (document.PrintReport(
                1, "Coordonnées connues hors tolérances:%s -> %s: %s %.4lf <> %.4lf: Écart %.4lf\n",
                m_strStation.c_str(), m_strPoint.c_str(), axis, stored, computed,
                stored - computed) == kIdCancel)
            result = 2;
    };
    if (IsKnownXY() || IsGPS()) {
        compare("X", m_dXpt, x, tol.coord);
        compare("Y", m_dYpt, y, tol.coord);
    } else {
        m_dXpt = x;
        m_dYpt = y;
    }
    m_dDistPlan = 0.0;
    if (IsZGeoreferenced())
        compare("Z", m_dZpt, z, tol.height);
    else
        m_dZpt = z;

    int index = -1;
    if (const CProjectionPlane* plane = document.GetFoldingPlane(index)) {
        // The distance field carries the height in and the distance to the plane out. X and Y are
        // overwritten with plane coordinates, while m_dZpt keeps the height.
        m_dDistPlan = m_dZpt;
        plane->WorldToPlane(&m_dXpt, &m_dYpt, &m_dDistPlan);
        m_nNumScu = index;
        m_strAttrib[9] = platform::text::Format("distance au plan: %.2lf", m_dDistPlan);
    }
    UpdateExtents();
    document.MarkCoordinatesComputed();
    return result;
}

// A sighting that is not GPS has its measurements worked back from the station; a GPS one gets a
// new geographic position. True means that this was done, but false does not always mean nothing
// changed: without a station the coordinates are still stored, unless X and Y are known.
bool CVisee::SetCoord(double x, double y, double z) {
    if (!IsGPS()) {
        const CViseeStation* station = m_pDocument ? m_pDocument->FindViseeStation(m_strStation) : nullptr;
        if (!station || IsKnownXY()) {
            if (!IsKnownXY()) {
                m_dXpt = x;
                m_dYpt = y;
                m_dZpt = z;
            }
            return false;
        }
        const double d = std::hypot(x - station->GetStationX(), y - station->GetStationY());
        // The height formula of ComputeCoord turned round: 109.5 - 100 - 1.5 + 2 gives back 10,
        // the rise from instrument to prism.
        const double dh = (z - station->GetStationZ()) - station->GetInstrumentHeight() + m_dHp;
        // Within 0.1 mm of the station there is no usable bearing, so the method leaves before any
        // field is written.
        if (d <= 0.0001) return false;
        m_dXpt = x;
        m_dYpt = y;
        m_dZpt = z;
        m_dAz = Into400(CalculGisement(station->GetStationX(), station->GetStationY(), x, y) -
                        station->GetOrientation());
        // The plane distance holds the scale factor; the zenith angle is
        // taken on the ground.
        const double f = m_pDocument->GetDistanceScaleFactor();
        const double ground = f > 0.0 ? d / f : d;
        if (std::fabs(dh) <= 0.0001) {
            m_dDz = 100.0;
        } else {
            // A target below the instrument gives a negative arctangent. For ground 10 and dh -10
            // it is -50 gon, framed to 350, then brought to 150, below the horizon as it must be.
            m_dDz = Into400(std::atan(ground / dh) * 200.0 / kPi);
            if (m_dDz > 200.0) m_dDz -= 200.0;
        }
        m_dDh = d;
        const double dzc = GetDzCorrige();
        if (dzc != 0.0 && dzc != 400.0)
            m_dDsp = m_dDh / (std::sin(dzc * kGonToRad) * m_pDocument->GetDistanceScaleFactor());
        ComputeDh();
        m_pDocument->MarkCoordinatesComputed();
        return true;
    }
    CAssociationEllipseProjection* system = m_pDocument ? m_pDocument->GetCoordinateSystem() : nullptr;
    if (!system) {
        const std::string text = "Vous devez choisir un système de coordonnées dans les préférences";
        if (m_pDocument)
            m_pDocument->ShowViseeMessage(text, kMbIconInformation);
        else
            XShowMessage(kMbIconInformation, text);
        return false;
    }
    double lambda = 0, phi = 0, h = 0;
    // The conversion comes before the first write, so a failure leaves the old position whole.
    if (!system->PlanaireToGeographiqueWGS84(x, y, z, lambda, phi, h)) return false;
    m_dXpt = x;
    m_dYpt = y;
    m_dZpt = z;
    m_dLatitude = phi;
    m_dLongitude = lambda;
    m_nLatitudeTag = m_nLongitudeTag = 0;
    m_dHauteur = h;
    return true;
}

// Unless Z is known, the point's height moves against the prism height. A Z of 0 is taken as not
// yet computed and goes through ComputeCoord instead.
void CVisee::SetHauteurPrisme(double h) {
    if (!(m_nFlags & kKnownZ)) {
        if (h == 0.0 && InvalidHp0(m_pDocument)) {
            m_dZpt = 0.0;
        } else if (m_dZpt == 0.0) {
            const CViseeStation* station =
                m_pDocument ? m_pDocument->FindViseeStation(m_strStation) : nullptr;
            if (HasMeasures() && station) {
                // Must be set before the call, since ComputeCoord reads the prism height from the
                // field.
                m_dHp = h;
                ComputeCoord(*station, *m_pDocument, true);
            }
        } else {
            // The old prism height must still be in the field here: going from 2.0 to 1.8 raises
            // the point by 0.2.
            m_dZpt += m_dHp - h;
        }
    }
    m_dHp = h;
    if (!m_pDocument) return;
    if (IsGPS() && HasMeasures() && !IsKnownXY()) {
        for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i) {
            CVisee* other = m_pDocument->GetViseeAt(i);
            if (!other || other == this || other->m_strPoint != m_strPoint || !other->IsGPS() ||
                other->HasMeasures() || other->IsKnownXY())
                continue;
            // Brings the other sighting's height down to the ground, then up by this prism height:
            // 150 - 2 - 0.1 + 1.5 = 149.4. The loop goes on, so the last match in document order
            // counts.
            m_dHauteur = (other->m_dHauteur - other->m_dHp - other->m_dCsteAntenne) + m_dHp;
            m_pDocument->PrintReport(
                -1, "\nHauteur de la visée de %s vers %s modifiée suite au changement de hauteur prisme\n",
                m_strStation.c_str(), m_strPoint.c_str());
        }
    }
    m_pDocument->MarkCoordinatesComputed();
}

void CVisee::SetConstantePrisme(double c) {
    if (std::fabs(m_dDsp) <= 0.00001 || !HasMeasures() || !m_pDocument) return;
    const CViseeStation* station = m_pDocument->FindViseeStation(m_strStation);
    if (!station) return;
    // Only the difference is added, as the distance already holds the old constant: from 0 to 0.03
    // it grows by 0.03. The early returns above leave the constant itself unchanged.
    m_dDsp += c - m_dCstePrisme;
    m_dCstePrisme = c;
    ComputeDh();
    ComputeCoord(*station, *m_pDocument, true);
    m_pDocument->MarkCoordinatesComputed();
}

void CVisee::SetConstanteAntenne(double c) {
    if (!IsGPS()) return;
    if (!(m_nFlags & kKnownZ)) m_dZpt += m_dCsteAntenne - c;
    m_dCsteAntenne = c;
}

// This object already holds the edited fields and old the values before the edit. The order
// matters: the prism constant shifts the slope distance first, then an edited horizontal distance
// replaces it, so the latter wins when both change.
int CVisee::ApplyEdit(const CVisee& old) {
    const double f = m_pDocument ? m_pDocument->GetDistanceScaleFactor() : 1.0;
    if (m_dCstePrisme != old.m_dCstePrisme && std::fabs(m_dDsp) > 0.00001)
        m_dDsp += m_dCstePrisme - old.m_dCstePrisme;
    if (IsGPS() && m_dCsteAntenne != old.m_dCsteAntenne) m_dZpt += old.m_dCsteAntenne - m_dCsteAntenne;
    double dzc = GetDzCorrige();
    if (m_dDh != old.m_dDh && dzc != 0.0 && dzc != 400.0) m_dDsp = m_dDh / (std::sin(dzc * kGonToRad) * f);
    if (m_dHp != old.m_dHp && !(m_nFlags & kKnownZ)) {
        const double h = m_dHp;
        // SetHauteurPrisme works from the difference with the field, so the old height is put back
        // first; otherwise the difference would be 0.
        m_dHp = old.m_dHp;
        SetHauteurPrisme(h);
    }
    // Read again because the correction depends on the slope distance, which may have changed
    // above.
    dzc = GetDzCorrige();
    m_dDhc = m_dDh = std::sin(dzc * kGonToRad) * m_dDsp * f;
    return 1;
}

// ---- pole tilt ----

double CVisee::GetCanneOffset() const {
    const double c = std::cos(m_dRoulis * kPi / 180.0);
    const double s = std::sin(m_dTangage * kPi / 180.0);
    // The squared cosine of the tilt is cos² roll - sin² pitch, both angles in degrees. Roll 3 and
    // pitch 4 give about 5 degrees, or 0.174 m for a 2 m pole.
    const double tilt = XMath::CadrerRadianEx(std::acos(std::sqrt(std::fabs(c * c - s * s))));
    return std::sin(tilt) * m_dHp;
}

namespace {

struct CanneShift {
    double dx, dy, dz;
};

// Tilt and direction are in radians here, unlike roll and pitch. With length 2, tilt 0.1 and
// direction 0, Y moves by 0.200 and Z rises by 0.010, since a leaning pole stands lower than its
// length.
CanneShift ShiftOf(const CVisee& v) {
    const double length = (v.IsGPS() ? v.m_dCsteAntenne : 0.0) + v.m_dHp;
    const double r = std::sin(v.m_dAvCanne) * length;
    return {std::sin(v.m_dGisCanne) * r, std::cos(v.m_dGisCanne) * r,
            (1.0 - std::cos(v.m_dAvCanne)) * length};
}

} // namespace

// A value passed in is shifted whatever the known flags say; a null pointer shifts the object's
// own field unless it is known. The tilt stays stored, so a second call adds the shift again.
void CVisee::ApplyCanneCorrection(double* x, double* y, double* z) {
    const CanneShift s = ShiftOf(*this);
    if (x)
        *x += s.dx;
    else if (!IsKnownXY())
        m_dXpt += s.dx;
    if (y)
        *y += s.dy;
    else if (!IsKnownXY())
        m_dYpt += s.dy;
    if (z)
        *z += s.dz;
    else if (!(m_nFlags & kKnownZ))
        m_dZpt += s.dz;
    UpdateCanneUncertainty();
}

void CVisee::UpdateCanneUncertainty() {
    if (m_dTangage == 0.0 && m_dRoulis == 0.0) return;
    const double p = m_dTangage * kPi / 180.0, q = m_dRoulis * kPi / 180.0;
    m_dHPos = std::sqrt(p * p + q * q) * m_dHp;
}

bool CVisee::GetCorrectedGnssPosition(double& longitude, double& latitude, double& height) const {
    // The outputs start as the raw position, so a caller that gets false still has the uncorrected
    // values.
    longitude = m_dLongitude;
    latitude = m_dLatitude;
    height = m_dHauteur;
    if (m_dAvCanne == 0.0 || m_dGisCanne == 0.0) return true;
    const std::string& name = std::as_const(m_strAttrib)[3]; // ATTRIBD
    if (name.empty()) return false;
    {
        CTableParametresProjection table;
        if (!LoadCurrentTable(table) || table.FindSysteme(name) < 0) return false;
    }
    CAssociationEllipseProjection system(name);
    double x = 0, y = 0, alt = 0;
    // The shift is a plane displacement, so the position is projected, moved, and converted back.
    if (!system.GeographiqueWGS84ToPlanaire(m_dLongitude, m_dLatitude, m_dHauteur, x, y, alt)) return false;
    const CanneShift s = ShiftOf(*this);
    double lon = 0, lat = 0, h = 0;
    if (!system.PlanaireToGeographiqueWGS84(x + s.dx, y + s.dy, alt + s.dz, lon, lat, h)) return false;
    longitude = lon;
    latitude = lat;
    height = h;
    return true;
}

void CVisee::CopyGnssPosition(CVisee& target) const {
    double lon = 0, lat = 0, h = 0;
    const bool corrected = GetCorrectedGnssPosition(lon, lat, h);
    target.m_dLongitude = lon;
    target.m_dLatitude = lat;
    target.m_nLongitudeTag = target.m_nLatitudeTag = 0;
    // Keeps the ground height while changing poles: 150 with 2.1 here and 1.6 on the target gives
    // 149.5.
    target.m_dHauteur = h + (target.m_dCsteAntenne + target.m_dHp) - (m_dCsteAntenne + m_dHp);
    // The correction is now in the position; a tilt left on the target would be applied twice.
    // After a failure the target keeps its own.
    if (corrected) target.m_dAvCanne = target.m_dGisCanne = 0.0;
}

// ---- averaging, planes, heights ----

void CVisee::AverageOf(const std::vector<CVisee*>& list) {
    InitMesures();
    // Brings an angle to the same side of the circle as the mean: 0.1 against 399.9 becomes 400.1,
    // so they average to 400 and not 200.
    auto nextTo = [](double value, double mean) {
        if (value - mean > 100.0) return value - 400.0;
        if (value - mean < -100.0) return value + 400.0;
        return value;
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CVisee& v = *list[i];
        if (i == 0) {
            CopyMeasurement(v);
            continue;
        }
        // The mean so far weighs as the n values it holds: 10 and 12 give 11, then 14 gives (2 *
        // 11 + 14) / 3 = 12.
        const double n = static_cast<double>(i);
        m_dDsp = (n * m_dDsp + v.m_dDsp) / (n + 1);
        m_dDh = (n * m_dDh + v.m_dDh) / (n + 1);
        m_dDhc = (n * m_dDhc + v.m_dDhc) / (n + 1);
        m_dAz = (m_dAz * n + nextTo(v.m_dAz, m_dAz)) / (n + 1);
        m_dDz = (m_dDz * n + nextTo(v.m_dDz, m_dDz)) / (n + 1);
    }
}

void CVisee::SetNumScu(int plane) {
    const CProjectionPlane* current = m_pDocument ? m_pDocument->GetProjectionPlane(m_nNumScu) : nullptr;
    // The point must leave its old plane before it is folded on another. A distance of 0 is taken
    // as not folded.
    if (current && m_dDistPlan != 0.0) current->PlaneToWorld(&m_dXpt, &m_dYpt, &m_dDistPlan);
    m_dDistPlan = 0.0;
    const CProjectionPlane* target = m_pDocument ? m_pDocument->GetProjectionPlane(plane) : nullptr;
    if (!target) {
        m_nNumScu = -1;
        return;
    }
    m_dDistPlan = m_dZpt;
    m_nNumScu = plane;
    target->WorldToPlane(&m_dXpt, &m_dYpt, &m_dDistPlan);
    if (m_pDocument && m_pDocument->GetViseeOptions().m_bCalculDoRegen) UpdateCodes();
}

bool CVisee::AlignHeightOn(const CVisee& other) {
    if (m_dZpt == 0.0 || other.m_dZpt == 0.0) return false;
    // The sum of Z and prism height is kept: 100.5 with 1.5, aligned on 100.2, gives a prism of
    // 1.8. A Z of 0 on either side counts as no height.
    m_dHp += m_dZpt - other.m_dZpt;
    m_dZpt = other.m_dZpt;
    return true;
}

// A point with neither measurements nor GPS keeps its coordinates, since nothing here could
// compute them again.
void CVisee::ClearComputedCoords() {
    if (!HasMeasures() && !IsGPS()) return;
    if (!(m_nFlags & kKnownXY)) m_dXpt = m_dYpt = 0.0;
    if (!(m_nFlags & kKnownZ)) m_dZpt = 0.0;
}
