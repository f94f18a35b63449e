#include "fieldbook/ViseeSystemChange.h"

#include "fieldbook/CVisee.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/GeodesicRoutines.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/GrilleTransformation.h"
#include "settings/Texts.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr std::uint32_t kOutsideGrid = 54266;

// The system's datum shift (WGS84 to its datum) as the table gives it for
// its ellipsoid; the system's own copy when the table does not hold it.
CTransformationGeodesique DatumShift(const CTableParametresProjection& table,
                                     const CAssociationEllipseProjection& system) {
    const int ellipse = table.FindEllipse(system.m_Ellipse.m_strNom);
    if (ellipse >= 0 && static_cast<std::size_t>(ellipse) < table.m_Transformations.size())
        return table.m_Transformations[static_cast<std::size_t>(ellipse)];
    return system.m_Transformation;
}

CTransformationGeodesique Difference(const CTransformationGeodesique& arrivee,
                                     const CTransformationGeodesique& depart) {
    CTransformationGeodesique d;
    d.SetTranslations(arrivee.GetTx() - depart.GetTx(), arrivee.GetTy() - depart.GetTy(),
                      arrivee.GetTz() - depart.GetTz(), arrivee.GetEchelle() - depart.GetEchelle(),
                      arrivee.GetRx() - depart.GetRx(), arrivee.GetRy() - depart.GetRy(),
                      arrivee.GetRz() - depart.GetRz());
    return d;
}

double Positive(double angle) {
    return angle < 0 ? angle + 2 * std::numbers::pi : angle;
}

double TranslationGap(const CTransformationGeodesique& a, const CTransformationGeodesique& b) {
    return std::hypot(a.GetTx() - b.GetTx(), a.GetTy() - b.GetTy(), a.GetTz() - b.GetTz());
}

// A grid holds the shift of one datum from the WGS84 side. The system whose
// own shift is nearer the grid's is the grid's datum; a tie leaves the grid
// on the arrival side.
bool GridIsDepartureDatum(const CTransformationGeodesique& grid, const CTransformationGeodesique& depart,
                          const CTransformationGeodesique& arrivee) {
    return TranslationGap(grid, depart) < TranslationGap(grid, arrivee);
}

// Passes of the grid read at the arrival position: the shift varies by
// centimetres between the two positions, so three passes leave well under a
// tenth of a millimetre.
constexpr int kGridPasses = 4;

struct Converted {
    double x, y, z, latitude, longitude;
};

} // namespace

XSystemChangeResult ChangeSystemOfVisees(std::span<CVisee* const> visees, const XSystemChange& change) {
    const CTableParametresProjection* table = change.table;
    const auto count = table ? static_cast<int>(table->m_Systemes.size()) : 0;
    if (change.depart < 0 || change.depart >= count || change.arrivee < 0 || change.arrivee >= count)
        return XSystemChangeResult::kRefused;
    const CAssociationEllipseProjection& from = table->m_Systemes[static_cast<std::size_t>(change.depart)];
    const CAssociationEllipseProjection& to = table->m_Systemes[static_cast<std::size_t>(change.arrivee)];

    if (change.depart == change.arrivee) {
        // One system: only the geographic position a point lacks is filled.
        for (CVisee* visee : visees) {
            if (!visee || visee->m_dLatitude != 0.0 || visee->m_dLongitude != 0.0) continue;
            double lambda = 0, phi = 0, h = 0;
            if (!ProjectionInverse(from.m_Ellipse, from.m_Projection, visee->m_dXpt, visee->m_dYpt,
                                   visee->m_dZpt, lambda, phi, h))
                continue;
            visee->m_dLatitude = Positive(phi);
            visee->m_dLongitude = Positive(lambda);
        }
        return XSystemChangeResult::kConverted;
    }

    if (change.grid && !change.grid->m_bLoaded) {
        ReportGeodesyMessage(kOutsideGrid, kGeoStyleOk, GetString(kOutsideGrid));
        return XSystemChangeResult::kOutsideGrid;
    }
    const CTransformationGeodesique departShift = DatumShift(*table, from);
    const CTransformationGeodesique arrivalShift = DatumShift(*table, to);
    const CTransformationGeodesique fixedShift = Difference(arrivalShift, departShift);
    const XEllipseTerms fromTerms(from.m_Ellipse), toTerms(to.m_Ellipse);
    const XProjectionTerms fromProjection(from.m_Ellipse, from.m_Projection);
    const XProjectionTerms toProjection(to.m_Ellipse, to.m_Projection);
    const XSimilarityTerms fixedSimilarity(fixedShift, false);

    std::vector<Converted> results;
    results.reserve(visees.size());
    for (CVisee* visee : visees) {
        if (!visee) {
            results.push_back({});
            continue;
        }
        double lambda = 0, phi = 0, h = 0, gx = 0, gy = 0, gz = 0;
        if (!ProjectionInverse(fromProjection, visee->m_dXpt, visee->m_dYpt, visee->m_dZpt, lambda, phi, h) ||
            !GeographiqueToGeocentrique(fromTerms, lambda, phi, h, gx, gy, gz))
            return XSystemChangeResult::kFailed;
        double ox = 0, oy = 0, oz = 0;
        if (change.grid) {
            CTransformationGeodesique atPoint;
            if (!GetTranslationsGrille(*change.grid, lambda, phi, atPoint))
                return XSystemChangeResult::kOutsideGrid;
            if (!GridIsDepartureDatum(atPoint, departShift, arrivalShift)) {
                // The departure stands on the grid's own reference: the
                // shift is read where the point is.
                if (!ApplySimilarity(atPoint, false, gx, gy, gz, ox, oy, oz))
                    return XSystemChangeResult::kFailed;
            } else {
                // Back from the grid's datum: the grid is read at the
                // arrival position, which is found by a few passes.
                double lam = lambda, ph = phi, hh = 0;
                for (int pass = 0; pass < kGridPasses; ++pass) {
                    if (pass > 0 && !GetTranslationsGrille(*change.grid, lam, ph, atPoint))
                        return XSystemChangeResult::kOutsideGrid;
                    if (!ApplySimilarity(atPoint, true, gx, gy, gz, ox, oy, oz) ||
                        !GeocentriqueToGeographique(toTerms, ox, oy, oz, lam, ph, hh))
                        return XSystemChangeResult::kFailed;
                }
            }
        } else if (!ApplySimilarity(fixedSimilarity, gx, gy, gz, ox, oy, oz)) {
            return XSystemChangeResult::kFailed;
        }
        Converted c{};
        double h2 = 0;
        if (!GeocentriqueToGeographique(toTerms, ox, oy, oz, c.longitude, c.latitude, h2) ||
            !ProjectionForward(toProjection, c.longitude, c.latitude, h2, c.x, c.y, c.z))
            return XSystemChangeResult::kFailed;
        if (change.altitude) c.z = visee->m_dZpt;
        results.push_back(c);
    }
    for (std::size_t i = 0; i < visees.size(); ++i) {
        CVisee* visee = visees[i];
        if (!visee) continue;
        const Converted& c = results[i];
        visee->m_dXpt = c.x;
        visee->m_dYpt = c.y;
        visee->m_dZpt = c.z;
        visee->m_dLatitude = c.latitude;
        visee->m_dLongitude = c.longitude;
        visee->UpdateExtents();
    }
    return XSystemChangeResult::kConverted;
}
