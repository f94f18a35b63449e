// Computations on a plane of surveyed points: the mean plane (type 18),
// elevations (8), facades (9) and the projection onto a plane (10).
#include "compute/CalculPoints.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/CPlane.h"
#include "fieldbook/CVisee.h"
#include "geodesy/CProjectionPlane.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>

namespace {

// The widest point list the mean plane reads.
constexpr std::size_t kPlaneListBuffer = 2048;

} // namespace

// Takes the point list from the record's first field, fits a plane through the points and prints
// its equation, then the distance of the points from it. The surveyed coordinates are read and not
// changed, so the report is the whole result. Fewer than three points, or a fit that fails, is
// reported and ends in kCalculFailed before any of the equation is printed.
int CalculPlanMoyen(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string field;
    if (!calcul.HasFirstField()) {
        document->ShowViseeMessage("Plan Moyen: \n   !Points de définition du plan!", kMbIconError);
        return kCalculFailed;
    }
    if (!calcul.GetFirstParam(field, kPlaneListBuffer)) return kCalculFailed;
    PointList list;
    if (!ParsePointList(*document, field, list)) return kCalculFailed;
    if (list.points.size() < 3) {
        document->PrintReport(1, "Le plan doit être défini par au moins trois points\n");
        return kCalculFailed;
    }
    // The plane points hold single precision: they are taken from the first
    // point, so that a wall in national grid coordinates keeps its distances
    // to the millimetre, and the constant is brought back to the world after.
    const CVisee& first = *list.points.front();
    // This origin is kept in double precision because it is used twice: to shift the points before
    // the fit and to bring the constant back afterwards.
    const double x0 = first.m_dXpt, y0 = first.m_dYpt, z0 = first.m_dZpt;
    CPlane plane;
    for (const CVisee* v : list.points) {
        auto p = std::make_unique<CPlanePoint>();
        // The subtraction is done in double and only the small difference is narrowed. At 650000 a
        // float moves in steps of 0.0625, so 650000.123 could not hold its millimetres, while
        // 0.123 taken from an origin of 650000 can.
        p->m_x = static_cast<float>(v->m_dXpt - x0);
        p->m_y = static_cast<float>(v->m_dYpt - y0);
        p->m_z = static_cast<float>(v->m_dZpt - z0);
        // Points are added in list order. The report at the end relies on this, as it pairs names
        // and distances by index.
        plane.AddPoint(std::move(p));
    }
    if (!plane.Fit()) {
        // Said and failed rather than a silent success with no plane.
        document->PrintReport(1, "Le plan moyen ne peut être calculé: points confondus ou alignés\n");
        return kCalculFailed;
    }
    const double a = plane.m_a, b = plane.m_b, c = plane.m_c;
    // The fitted plane is a(X-x0) + b(Y-y0) + c(Z-z0) + d = 0, so the shift moves into the
    // constant and a, b, c stay the same. With a = 1, b = c = 0, d = -2 and x0 = 1000 the constant
    // becomes -1002, the plane X = 1002.
    const double d = plane.m_d - (a * x0 + b * y0 + c * z0);
    document->PrintReport(-1, "CALCUL DE PLAN MOYEN\n");
    document->PrintReport(-1, "Equation du plan:  %.3lfX + %.3lfY + %.3lfZ + %.3lf = 0\n\n", a, b, c, d);
    document->PrintReport(-1, "DISTANCE PERPENDICULAIRE DES VISEES AU PLAN\n");
    // The distances need no correction for the origin, since shifting the points and the plane
    // together leaves them unchanged.
    for (std::size_t i = 0; i < list.points.size(); ++i)
        document->PrintReport(-1, "%s: %.3lf m\n", list.points[i]->m_strPoint.c_str(),
                              static_cast<double>(plane.Points()[i]->m_distance));
    return kCalculDone;
}

// ---- elevation, facades, projection onto a plane ----

namespace {

// Angles here are in gon: 200 gon make pi radians, so 100 gon is a right angle.
constexpr double kGonToRad = M_PI / 200.0;
// The buffers of the plane list and of the other fields.
constexpr std::size_t kPlanePointsBuffer = 280;

// The fields of a record in order; false at the first one missing (after
// the reader's message for a field too long).
bool ReadFields(CCalculVavo& calcul, std::initializer_list<std::pair<std::string*, std::size_t>> fields) {
    if (!calcul.HasFirstField()) return false;
    bool first = true;
    for (const auto& [field, size] : fields) {
        // The reader moves forward through the record, so the order of the pairs must be the order
        // of the fields. Fields read before a failure stay filled. After a success the next
        // GetNextParam gives the field that follows, which CalculProjection2D uses for its
        // offsets.
        if (!(first ? calcul.GetFirstParam(*field, size) : calcul.GetNextParam(*field, size))) return false;
        first = false;
    }
    return true;
}

XCoord PointOf(const CVisee& v) {
    return XCoord(v.m_dXpt, v.m_dYpt, v.m_dZpt);
}

// Two or three plane points, said at level 1 otherwise.
bool TwoOrThreePoints(CStationDocument& document, const PointList& plane) {
    // This is a count alone. Whether the points really span a plane is tested later, when the
    // plane is built.
    if (plane.points.size() == 2 || plane.points.size() == 3) return true;
    document.PrintReport(1, "Le plan doit être défini par deux ou trois points\n");
    return false;
}

// A decimal number with "." as its mark, the whole text read.
bool ReadDecimal(const std::string& text, double& value) {
    const char* begin = text.c_str();
    // std::from_chars does not skip leading blanks, so the spaces at both ends are trimmed here. A
    // text of spaces alone leaves begin equal to end and is refused.
    while (*begin == ' ')
        ++begin;
    const char* end = text.c_str() + text.size();
    while (end > begin && end[-1] == ' ')
        --end;
    if (begin == end) return false;
    // std::from_chars ignores the locale. "12.5" is read whole, while "12,5" stops at the comma
    // with 12 already in value and returns false, so value must not be used after a failure.
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

// Places the listed points on the vertical of the reference point: they take its X and Y, and
// their height comes from their own zenith angle applied at the reference's distance. The station,
// the reference sight and the list are all checked before anything is written to a sight.
int CalculElevation(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string stationName, referenceName, listText;
    if (!ReadFields(calcul, {{&stationName, CCalculVavo::kNameBuffer},
                             {&referenceName, CCalculVavo::kNameBuffer},
                             {&listText, CCalculVavo::kListBuffer}})) {
        document->ShowViseeMessage("Elévation: \n   !station!point référence!points à calculer!",
                                   kMbIconError);
        return kCalculFailed;
    }
    CStationVavo* station = document->FindStationByName(stationName);
    if (!station) {
        document->ShowViseeMessage(platform::text::Format("La station %s n'existe pas", stationName.c_str()),
                                   kMbIconError);
        return kCalculFailed;
    }
    CVisee* reference = document->FindVisees(stationName, referenceName, false);
    if (!reference) {
        document->ShowViseeMessage(
            platform::text::Format("La visée de la station %s vers le point %s n'existe pas",
                                   stationName.c_str(), referenceName.c_str()),
            kMbIconError);
        return kCalculFailed;
    }
    PointList list;
    if (!ParsePointList(*document, listText, list)) return kCalculFailed;
    // This has to come before the copies below, which must pick up the coordinates, distance and
    // bearing as this call leaves them.
    reference->ComputeCoord(*station, *document, true);
    // Copied first: the reference may be in the list.
    const double x = reference->m_dXpt, y = reference->m_dYpt, dh = reference->m_dDh, g = reference->m_dG;
    // One distance serves the whole list, because points on the same vertical are equally far from
    // the station in plan.
    const double ground = reference->GetDhMesuree();
    for (CVisee* p : list.points) {
        p->m_dXpt = x;
        p->m_dYpt = y;
        // The height is built from the station, the instrument and the difference in height. A
        // station at 100.0, an instrument height of 1.5 and a difference of 20.0 give 121.5. No
        // target height is subtracted.
        p->m_dZpt = station->m_dZst + station->m_dHt + ComputeDenivelee(p->GetDzCorrige(), ground);
        // Distance and bearing are copied as well, so that they agree with the X and Y just
        // assigned.
        p->m_dDh = dh;
        p->m_dG = g;
    }
    return kCalculDone;
}

// Finds where sights cross a plane by solving three plane equations together: the given plane and
// two planes that both contain the sight. Returns 0 when the given plane cannot be built and 1
// otherwise, even if some sights were skipped. A skipped sight is reported and keeps its former
// coordinates.
int IntersectSightsWithPlane(CStationDocument& document, const std::vector<CVisee*>& plane,
                             const std::vector<CVisee*>& sights) {
    double a1 = 0, b1 = 0, c1 = 0, d1 = 0;
    bool defined = plane.size() >= 2;
    if (defined) {
        const XCoord p1 = PointOf(*plane[0]);
        // With two points, a third is placed 10 above the first, which makes the plane vertical,
        // as for a facade known by two points in plan.
        const XCoord p3 = plane.size() >= 3 ? PointOf(*plane[2]) : XCoord(p1.x, p1.y, p1.z + 10);
        defined = PlaneFrom3Points(p1, PointOf(*plane[1]), p3, a1, b1, c1, d1);
    }
    if (!defined) {
        document.ShowViseeMessage("Définition du plan d'intersection impossible: points alignés",
                                  kMbIconError);
        return 0;
    }
    const double factor = document.GetDistanceScaleFactor();
    for (CVisee* v : sights) {
        // The station is looked up for each sight, so one list may mix sights from several
        // stations.
        const CStationVavo* station = document.FindStation(v->m_strStation);
        if (!station) {
            document.PrintReport(1, "La station %s n'existe pas\n", v->m_strStation.c_str());
            continue;
        }
        if (v->m_dDz == 0.0) {
            document.ShowViseeMessage(
                platform::text::Format("Visée de %s sur %s: distance zénithale invalide",
                                       v->m_strStation.c_str(), v->m_strPoint.c_str()),
                kMbIconInformation);
            continue;
        }
        // Two points 10 m from the instrument: one along the sight, one
        // level and square to it. They are worked out here in world
        // coordinates, never folded onto the document's current plane.
        const XCoord instrument(station->m_dXst, station->m_dYst, station->m_dZst + station->m_dHt);
        // Bearings turn from the Y axis towards X, hence sine for X and cosine for Y: bearing 0
        // points along +Y and bearing 100 along +X. The scale factor is applied to the plan
        // distance, whereas the height difference is computed from the unscaled one.
        auto at10m = [&](double bearing, double zenith) {
            const double dh = std::sin(zenith * kGonToRad) * 10.0 * factor;
            return XCoord(instrument.x + std::sin(bearing * kGonToRad) * dh,
                          instrument.y + std::cos(bearing * kGonToRad) * dh,
                          instrument.z + ComputeDenivelee(zenith, std::sin(zenith * kGonToRad) * 10.0) -
                              0.000001);
        };
        // The sum is not folded back into one turn, as sine and cosine repeat anyway.
        const double bearing = station->m_dV0 + v->m_dAz;
        const XCoord along = at10m(bearing, v->GetDzCorrige());
        const XCoord square = at10m(bearing + 100, 100);
        // A point straight above the instrument makes the first auxiliary plane, through the
        // instrument, this point and the sight, a vertical one.
        const XCoord raised(instrument.x, instrument.y, instrument.z + 10);
        double a2 = 0, b2 = 0, c2 = 0, d2 = 0, a3 = 0, b3 = 0, c3 = 0, d3 = 0;
        XMatrix m;
        // The matrix is allocated anew for each sight, so no values carry over from the previous
        // one.
        AllocMatrix(m, 3, 3);
        std::vector<double> rhs{-d1, 0, 0}, x(3);
        bool solved = PlaneFrom3Points(instrument, raised, along, a2, b2, c2, d2) &&
                      PlaneFrom3Points(instrument, along, square, a3, b3, c3, d3);
        // A sight parallel to the plane, or lying in it, crosses it nowhere
        // or everywhere: told so, where the solve could return any point.
        const XCoord dir(along.x - instrument.x, along.y - instrument.y, along.z - instrument.z);
        const double n1 = std::sqrt(a1 * a1 + b1 * b1 + c1 * c1);
        // Dividing out both lengths makes this a limit on the sine of the angle between sight and
        // plane, whatever the scale of either. The comparison includes equality, so a null
        // direction or a null normal also ends here, before the divisions by n1.
        if (std::fabs(a1 * dir.x + b1 * dir.y + c1 * dir.z) <=
            1e-9 * n1 * std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z))
            solved = false;
        if (solved) {
            // Unit normals, so that the solver's pivot limits do not depend on the plane points' spacing.
            const double n2 = std::sqrt(a2 * a2 + b2 * b2 + c2 * c2),
                         n3 = std::sqrt(a3 * a3 + b3 * b3 + c3 * c3);
            // Rows two and three together describe the line of sight, and row one picks the point
            // of that line lying on the given plane.
            const double rows[3][3] = {
                {a1 / n1, b1 / n1, c1 / n1}, {a2 / n2, b2 / n2, c2 / n2}, {a3 / n3, b3 / n3, c3 / n3}};
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    m.At(r, c) = rows[r][c];
            // The constants change sign as they cross the equation and are divided by the same
            // length as their row. For 2X - 10 = 0 the length is 2, the row is (1, 0, 0) and the
            // right side is 5, so X = 5.
            rhs = {-d1 / n1, -d2 / n2, -d3 / n3};
            solved = SolveLinearSystem(m, rhs, x);
        }
        if (!solved) {
            document.ShowViseeMessage(
                platform::text::Format("Visée de %s sur %s: Aucune intersection avec le plan",
                                       v->m_strStation.c_str(), v->m_strPoint.c_str()),
                kMbIconInformation);
            continue;
        }
        // The sight is first modified here, once a solution exists.
        v->m_dXpt = x[0];
        v->m_dYpt = x[1];
        v->m_dZpt = x[2];
        v->UpdateExtents();
    }
    return 1;
}

// Reads the plane points and the sights, then leaves the geometry to IntersectSightsWithPlane.
// Both lists must parse before any sight is changed. Sights skipped there do not make the record
// fail.
int CalculFacades(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string planeText, sightsText;
    if (!ReadFields(calcul, {{&planeText, kPlanePointsBuffer}, {&sightsText, CCalculVavo::kListBuffer}})) {
        document->ShowViseeMessage("Façades: \n   !Points de définition du plan!points à calculer!",
                                   kMbIconError);
        return kCalculFailed;
    }
    PointList plane, sights;
    if (!ParsePointList(*document, planeText, plane) || !TwoOrThreePoints(*document, plane))
        return kCalculFailed;
    if (!ParsePointList(*document, sightsText, sights)) return kCalculFailed;
    return IntersectSightsWithPlane(*document, plane.points, sights.points) == 1 ? kCalculDone
                                                                                 : kCalculFailed;
}

// Replaces X and Y of the points by their coordinates in the plane's frame, shifted by the
// offsets, and writes the distance to the plane as text in attribute 9. The height stays the
// surveyed one. As X and Y are overwritten, a second run would start from projected values.
int ProjectPointsOnPlane(CStationDocument& document, const std::vector<CVisee*>& plane,
                         const std::vector<CVisee*>& points, double deltaX, double deltaY) {
    // The first two entries are read without another check below, so this guard has to come first.
    if (plane.size() < 2) {
        document.ShowViseeMessage("Le plan de projection doit être défini par au moins 2 points",
                                  kMbIconError);
        return kCalculFailed;
    }
    // Coordinates are copied into local arrays, so the frame rests on the original positions even
    // if the plane points are also in the list being projected.
    auto coordinates = [](const CVisee& v) { return std::array<double, 3>{v.m_dXpt, v.m_dYpt, v.m_dZpt}; };
    const std::array<double, 3> p1 = coordinates(*plane[0]), p2 = coordinates(*plane[1]);
    std::array<double, 3> p3{};
    if (plane.size() >= 3) p3 = coordinates(*plane[2]);
    // A null third point tells the frame that the plane is given by two points.
    const CProjectionPlane frame(p1.data(), p2.data(), plane.size() >= 3 ? p3.data() : nullptr, deltaX,
                                 deltaY);
    // A frame on confounded or aligned points would only shift the points by
    // the offsets and call their heights distances.
    if (frame.m_nX == 0 && frame.m_nY == 0 && frame.m_nZ == 0 && frame.m_d == 0) {
        document.ShowViseeMessage("Définition du plan de projection impossible: points confondus ou alignés",
                                  kMbIconError);
        return kCalculFailed;
    }
    for (CVisee* q : points) {
        const double z = q->m_dZpt;
        // This variable goes in as the world height and comes out as the distance to the plane.
        // Using a local keeps the point's own height out of the conversion.
        double distance = z;
        frame.WorldToPlane(&q->m_dXpt, &q->m_dYpt, &distance);
        // A point in the plane reads 0.000, never -0.000.
        if (std::fabs(distance) < 0.0005) distance = 0;
        q->m_strAttrib[9] = platform::text::Format("distance au plan: %.3lf", distance);
        q->m_dZpt = z;
        q->UpdateExtents();
    }
    return kCalculDone;
}

// Reads two required lists, then up to two optional offsets from the same record. Everything is
// parsed before the projection starts, so a bad field leaves the points unchanged.
int CalculProjection2D(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document || calcul.m_strFormule.empty()) return kCalculFailed;
    std::string planeText, pointsText;
    if (!ReadFields(calcul, {{&planeText, kPlanePointsBuffer}, {&pointsText, CCalculVavo::kListBuffer}})) {
        document->ShowViseeMessage(
            "Projection 2D: \n   !Points de définition du plan!points à calculer!deltaX!deltaY!",
            kMbIconError);
        return kCalculFailed;
    }
    double delta[2] = {0, 0};
    std::string text;
    for (double& d : delta) {
        // A missing offset ends the reading and keeps its 0. A single field "5.5" gives deltaX =
        // 5.5 and deltaY = 0, and deltaY can be given only after deltaX.
        if (!calcul.GetNextParam(text, CCalculVavo::kListBuffer)) break;
        if (!ReadDecimal(text, d)) {
            document->ShowViseeMessage(
                platform::text::Format("Projection 2D: décalage invalide: %s", text.c_str()), kMbIconError);
            return kCalculFailed;
        }
    }
    PointList plane, points;
    if (!ParsePointList(*document, planeText, plane) || !TwoOrThreePoints(*document, plane))
        return kCalculFailed;
    if (!ParsePointList(*document, pointsText, points)) return kCalculFailed;
    return ProjectPointsOnPlane(*document, plane.points, points.points, delta[0], delta[1]);
}
