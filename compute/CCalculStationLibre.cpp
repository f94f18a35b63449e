// The free station: X, Y and V0 of a station fitted by least squares to its
// sightings of known points, one angle equation per sighting and one
// distance equation per sighting with a distance.
#include "compute/CCalculVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/ViseeIndex.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A full circle is 400 gon, so 100 gon becomes pi/2. Angles are read and stored in gon here, and
// this factor turns them into the radians that the trigonometry and the angle equations need.
constexpr double kGonToRad = M_PI / 200.0;
constexpr int kMaxIterations = 100;

// One linearised equation, a[0] dX + a[1] dY + a[2] dV0 + misclosure, with its weight already
// multiplied in and dV0 in radians. The sighting is only pointed to. Rows of one sighting stand
// next to each other, which the residual report relies on to regroup them.
struct Row {
    double a[3];
    double misclosure;
    bool distance;
    CVisee* visee;
};

struct Direction {
    double x, y; // the sighted point
    double az;   // the read direction, gon
};

// The station and its orientation from three or more directions alone. Each
// sighting puts the station on the line through its point along the read
// direction turned by V0; with c = cos V0, s = sin V0, U = -X c + Y s and
// W = X s + Y c those lines are linear and homogeneous in (c, s, U, W), whose
// least-squares null vector, scaled to c^2 + s^2 = 1, gives the station. The
// points are taken about their centroid so that national-grid coordinates
// keep their digits. False where the points and the station lie on one
// circle (or one line), where the directions do not fix the station.
bool ResectionByDirections(const std::vector<Direction>& directions, double& x, double& y, double& v0) {
    const auto n = static_cast<Eigen::Index>(directions.size());
    if (n < 3) return false;
    double xm = 0, ym = 0;
    for (const Direction& d : directions) {
        xm += d.x;
        ym += d.y;
    }
    xm /= static_cast<double>(n);
    ym /= static_cast<double>(n);
    // Dividing by the farthest distance from the centroid keeps the reduced coordinates within 1,
    // the same size as the cosines and sines in the other columns. The singular values can then be
    // compared whatever the extent of the site.
    double scale = 0;
    for (const Direction& d : directions)
        scale = std::max(scale, std::hypot(d.x - xm, d.y - ym));
    // The negated comparison refuses points that all coincide, and also coordinates that are all
    // NaN, because std::max then keeps the 0 it started with.
    if (!(scale > 0)) return false;
    Eigen::MatrixXd A(n, 4);
    for (Eigen::Index i = 0; i < n; ++i) {
        const Direction& d = directions[static_cast<std::size_t>(i)];
        const double px = (d.x - xm) / scale, py = (d.y - ym) / scale;
        const double cr = std::cos(d.az * kGonToRad), sr = std::sin(d.az * kGonToRad);
        // The line condition is (px - X) cos t - (py - Y) sin t = 0 with t = az + V0, expanded in
        // c and s. A point at (0, 1) read at 0 gives the row (0, -1, 1, 0), that is U = s. With V0
        // = 0 this says X = 0, so the station lies on the Y axis through the point.
        A.row(i) << px * cr - py * sr, -px * sr - py * cr, cr, sr;
    }
    // The full V is required: three directions give a 3 x 4 matrix, whose thin V has three columns
    // and would lack the null vector in the fourth.
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(A, Eigen::ComputeFullV);
    const Eigen::VectorXd sv = svd.singularValues();
    // A second null direction: the station is not fixed.
    if (sv.size() < 3 || !(sv(2) > 1e-9 * sv(0))) return false;
    // Singular values come in decreasing order, so the last column of V belongs to the smallest
    // one and is the least-squares null vector.
    Eigen::Vector4d z = svd.matrixV().col(3);
    // The first two components are cosine and sine up to a common factor. When both are
    // practically zero there is no orientation to scale to, and the division below would blow up.
    const double norm = std::hypot(z(0), z(1));
    if (!(norm > 1e-12)) return false;
    z /= norm;
    const double c = z(0), sn = z(1), U = z(2), W = z(3);
    // This inverts the definitions of U and W using c^2 + s^2 = 1. The sign of a singular vector
    // is arbitrary, but each term is a product of two components, so the position does not depend
    // on it. Only omega does, by half a turn.
    double lx = -U * c + W * sn, ly = U * sn + W * c;
    double omega = std::atan2(sn, c);
    // The lines hold for V0 and V0 + 200 alike: the points lie ahead.
    double ahead = 0;
    for (const Direction& d : directions) {
        const double t = d.az * kGonToRad + omega;
        ahead += ((d.x - xm) / scale - lx) * std::sin(t) + ((d.y - ym) / scale - ly) * std::cos(t);
    }
    // The sum adds up how far each point lies ahead along its oriented direction. A negative total
    // means most of that length lies behind the station, so the orientation is turned by half a
    // circle while the position stays.
    if (ahead < 0) omega += M_PI;
    x = xm + lx * scale;
    y = ym + ly * scale;
    v0 = omega / kGonToRad;
    NormalizeGrades(v0);
    // The outputs are written before this test, so a caller may use them only when the result is
    // true.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(v0);
}

} // namespace

// Reads the formula as a station name followed by the names of the sighted points, and fills
// m_arrSommets with the station at index 0 and one vertex per point after it. The two calculations
// below rely on that order and on each vertex having a station. A missing station or sighting
// drops the whole preparation.
int CCalculVavo::PrepareStationLibre() {
    if (m_strFormule.empty() || !m_pDocument) return kCalculFailed;
    ClearWork();
    std::string name;
    if (!GetFirstParam(name, kNameBuffer)) return kCalculFailed;
    CStationVavo* station = m_pDocument->FindStationByName(name);
    if (!station) {
        Message(platform::text::Format("Le sommet %s n'existe pas", name.c_str()), kMbIconError);
        ClearWork();
        return kCalculFailed;
    }
    m_arrSommets.push_back(std::make_unique<CSommetVavo>());
    m_arrSommets.back()->m_pStation = station;
    while (GetNextParam(name, kNameBuffer)) {
        auto vertex = std::make_unique<CSommetVavo>();
        // The call gives both the first sighting and, in m_forward, the list of sightings on the
        // point. The height calculation later averages over that list.
        vertex->m_pFirstForward =
            m_pDocument->FindVisees(station->m_strNumSt, name, true, &vertex->m_forward);
        if (!vertex->m_pFirstForward) {
            const std::string text = platform::text::Format("La visée de %s sur %s n'existe pas\n",
                                                            station->m_strNumSt.c_str(), name.c_str());
            Message(text, kMbIconError);
            Report(-1, "%s", text.c_str());
            ClearWork();
            return kCalculFailed;
        }
        // The test comes before the averaging because one measure that is not a number would
        // spread through the mean, and later through every unknown of the fit.
        for (const CVisee* v : vertex->m_forward)
            if (RefuseNonFinite(*v)) {
                ClearWork();
                return kCalculFailed;
            }
        vertex->m_meanForward.AverageOf(vertex->m_forward);
        if (CStationVavo* target = m_pDocument->FindStationByName(name)) {
            vertex->m_pStation = target;
        } else {
            // A working station, never filed, at the sighted point.
            auto made = std::make_unique<CStationVavo>(nullptr);
            // The working station takes its name and coordinates from the first sighting, so that
            // later code can read m_pStation without asking whether the point is a filed station.
            // The vertex receives it through the moved pointer.
            made->m_strNumSt = name;
            made->m_dXst = vertex->m_pFirstForward->m_dXpt;
            made->m_dYst = vertex->m_pFirstForward->m_dYpt;
            made->m_dZst = vertex->m_pFirstForward->m_dZpt;
            vertex->AdoptCreatedStation(std::move(made));
        }
        m_arrSommets.push_back(std::move(vertex));
    }
    // The count includes the station itself, so 3 vertices stand for 2 sighted points.
    if (m_arrSommets.size() < 3) {
        Message("Il faut au moins 2 visées pour réaliser une station libre", kMbIconInformation);
        return kCalculFailed;
    }
    return kCalculDone;
}

// Improves X, Y and V0 by repeated linearisation: build the weighted equations at the current
// position, solve for corrections, apply them to the station and start again until they are
// negligible. Then it reports residuals and appends the station to the results. The vertices must
// already be loaded, station first.
int CCalculVavo::CalculStationLibre(std::vector<CStationVavo*>& stations, int) {
    if (m_arrSommets.size() < 3) return kCalculFailed;
    CStationVavo& S = *m_arrSommets[0]->m_pStation;
    CStationDocument& document = *m_pDocument;
    // This factor multiplies the angle equations only, so it sets their weight relative to the
    // distance equations. It is divided out again before the transverse residuals are printed.
    const double f = m_dPonderation;
    // The first fit supplies the starting position and orientation. The linearised equations need
    // a reasonable start, which is why its failure leads to the resection from directions below.
    const bool fitted = S.ComputeFromKnownPoints(document);

    std::vector<Row> rows, reportRows;
    // The two notices that would repeat at every iteration are shown once per run.
    std::set<std::string> told;
    auto tell = [&](const std::string& text) {
        if (told.insert(text).second) Message(text, kMbIconInformation);
    };
    Eigen::Vector3d x = Eigen::Vector3d::Zero();
    // The sightings taken from the station, gathered once for every iteration.
    std::vector<CVisee*> walked;
    // The index may have no list for the station. The sightings are then collected into walked,
    // which is declared outside the branch so that the pointer stays valid throughout the
    // iterations.
    const std::vector<CVisee*>* fromStation = IndexedViseesFrom(document, S.m_strNumSt);
    if (!fromStation) {
        ForEachViseeFrom(document, S.m_strNumSt, [&](CVisee& v) { walked.push_back(&v); });
        fromStation = &walked;
    }
    if (!fitted && !(S.m_nFlags & CStationVavo::kKnownXY)) {
        // Fewer than two distances: the fit left the station at its working
        // origin, from where the directions of far points are parallel.
        std::vector<Direction> directions;
        for (std::size_t t = 1; t < m_arrSommets.size(); ++t) {
            const std::string& targetName = m_arrSommets[t]->m_pStation->m_strNumSt;
            for (const CVisee* v : *fromStation) {
                if (v->m_strPoint != targetName) continue;
                // An angle weight counts only when its flag is set, and a flagged weight of 0
                // takes the reading out. Such a direction must not shape the starting position
                // either.
                if ((v->m_nFlags & CVisee::kPondAngle) && v->m_dPondAngle == 0.0) continue;
                double px = v->m_dXpt, py = v->m_dYpt;
                if (const CStationVavo* ts = document.FindStation(targetName)) {
                    if (!ts->IsUsableTarget() && ts->m_dXst == 0.0) continue;
                    // Coordinates of a filed station take precedence over those stored with the
                    // sighting.
                    px = ts->m_dXst;
                    py = ts->m_dYst;
                }
                directions.push_back({px, py, v->m_dAz});
                // One direction per target name is enough: the first acceptable sighting is taken,
                // and repeated readings on the same point would not help to fix the position.
                break;
            }
        }
        double rx = 0, ry = 0, rv0 = 0;
        // When the directions do not fix the station, it keeps the start left by the first fit,
        // and the rank test further down decides whether a solution exists.
        if (ResectionByDirections(directions, rx, ry, rv0)) {
            S.m_dXst = rx;
            S.m_dYst = ry;
            S.m_dV0 = rv0;
        }
    }
    int iteration = 0;
    for (;;) {
        ++iteration;
        // The coefficients depend on the current station position, so the equations are rebuilt
        // from scratch at each pass.
        rows.clear();
        for (std::size_t t = 1; t < m_arrSommets.size(); ++t) {
            const std::string& targetName = m_arrSommets[t]->m_pStation->m_strNumSt;
            bool any = false;
            for (CVisee* v : *fromStation) {
                if (v->m_strPoint != targetName) continue;
                const bool noDist = (v->m_nFlags & CVisee::kPondDist) && v->m_dPondDist == 0.0;
                const bool noAngle = (v->m_nFlags & CVisee::kPondAngle) && v->m_dPondAngle == 0.0;
                if (noDist && noAngle) continue;
                if (const CStationVavo* ts = document.FindStation(targetName)) {
                    if (!ts->IsUsableTarget() && ts->m_dXst == 0.0) {
                        tell(platform::text::Format(
                            "La visée sur la station %s n'est pas prise en compte (station non calculée)",
                            targetName.c_str()));
                        continue;
                    }
                    // The target's coordinates are written into the sighting itself, so the change
                    // outlasts this calculation.
                    v->m_dXpt = ts->m_dXst;
                    v->m_dYpt = ts->m_dYst;
                }
                const double dx = v->m_dXpt - S.m_dXst, dy = v->m_dYpt - S.m_dYst;
                double d = std::sqrt(dx * dx + dy * dy);
                const bool withAngle = !noAngle;
                const bool withDistance = v->m_dDh != 0.0 && !noDist;
                if (!withAngle && !withDistance) continue;
                any = true;
                // Multiplying by the distance turns an angular misclosure into a sideways shift in
                // metres, comparable with the distance equations. With f = 1, an error of 0.01 gon
                // at 100 m weighs 0.0157 m. A flagged angle weight scales this further.
                double wA = d * f;
                if (v->m_nFlags & CVisee::kPondAngle) wA *= v->m_dPondAngle;
                // A station lying exactly on the target would divide by zero. The weight was
                // computed from the true distance just before, so it is 0 and the angle row
                // becomes all zeros, with no influence.
                if (d == 0.0) d = 1e-6;
                const double Gc = ComputeGisement(S.m_dXst, S.m_dYst, v->m_dXpt, v->m_dYpt);
                if (withAngle) {
                    double Go = S.m_dV0 + v->m_dAz;
                    NormalizeGrades(Go);
                    double gc = Gc;
                    // The two bearings are brought onto the same turn before they are subtracted.
                    // With Go = 399.9 and gc = 0.1 the raw difference is 399.8. Raising gc to
                    // 400.1 gives the true -0.2.
                    if (Go - gc > 200.0) gc += 400.0;
                    if (Go - gc < -200.0) gc -= 400.0;
                    // The coefficients are the derivatives of Go - gc: moving the station changes
                    // the computed bearing by dy/d^2 and -dx/d^2, and V0 enters with factor 1.
                    // They are in radians, hence the conversion of the misclosure.
                    rows.push_back(
                        {{dy * wA / (d * d), -dx * wA / (d * d), wA}, (Go - gc) * wA * kGonToRad, false, v});
                }
                if (withDistance) {
                    const double wD = (v->m_nFlags & CVisee::kPondDist) ? v->m_dPondDist : 1.0;
                    const double g = Gc * kGonToRad;
                    // Moving the station towards the point shortens the computed distance by the
                    // sine and cosine of the bearing. Orientation has no effect on a distance, so
                    // the third coefficient is 0.
                    rows.push_back({{std::sin(g) * wD, std::cos(g) * wD, 0.0}, (v->m_dDh - d) * wD, true, v});
                }
            }
            // A target without a valid sighting is announced but does not stop the fit, which goes
            // on if the remaining equations suffice.
            if (!any)
                tell(platform::text::Format("Impossible de trouver une visée valide de %s vers %s",
                                            S.m_strNumSt.c_str(), targetName.c_str()));
        }
        if (iteration == 1) reportRows = rows;
        if (rows.empty()) {
            Message("Aucuns éléments pour réaliser un calcul de relèvement", kMbIconInformation);
            return kCalculFailed;
        }
        Eigen::MatrixXd A(static_cast<Eigen::Index>(rows.size()), 3);
        Eigen::VectorXd b(static_cast<Eigen::Index>(rows.size()));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 3; ++c)
                A(static_cast<Eigen::Index>(r), c) = rows[r].a[c];
            b(static_cast<Eigen::Index>(r)) = rows[r].misclosure;
        }
        const Eigen::Matrix3d N = A.transpose() * A;
        Eigen::FullPivLU<Eigen::Matrix3d> lu(N);
        // Pivots are judged relative to the largest one, so a nearly dependent set of equations
        // counts as rank-deficient instead of yielding huge corrections.
        lu.setThreshold(1e-12);
        // Three unknowns need three independent equations. Two points with angle and distance give
        // four rows, and three directions without distance give exactly three.
        if (rows.size() < 3 || lu.rank() < 3) {
            Message("manque de paramètres: il faut au moins deux visées avec distance ou au moins trois "
                    "visées sans "
                    "distance.",
                    kMbIconInformation);
            return kCalculFailed;
        }
        // The corrections that make A x + b smallest.
        x = lu.solve(-(A.transpose() * b));
        if (!x.allFinite()) {
            Message("manque de paramètres: il faut au moins deux visées avec distance ou au moins trois "
                    "visées sans "
                    "distance.",
                    kMbIconInformation);
            return kCalculFailed;
        }
        S.m_dXst += x(0);
        S.m_dYst += x(1);
        // The solved orientation correction is in radians while the station stores gon.
        S.m_dV0 += x(2) / kGonToRad;
        NormalizeGrades(S.m_dV0);
        if (CheckUserAbort()) return kCalculFailed;
        // The loop stops once both shifts are within half a millimetre and the rotation within
        // 5e-5 rad, about 0.0032 gon. Reaching the iteration limit also ends it and still leads to
        // the report, where the printed count shows the limit.
        if (iteration >= kMaxIterations ||
            (std::fabs(x(0)) <= 0.0005 && std::fabs(x(1)) <= 0.0005 && std::fabs(x(2)) <= 5e-5))
            break;
    }

    // Residuals of the first iteration's equations, with the last corrections.
    const CViseeDocument::Tolerances tol = document.GetTolerances();
    const char* rule = "+---------+-----------+--------+--------+-----------+-----------+-----------+\n";
    Report(-1, "Résidus\n");
    Report(-1, "Station libre\n");
    Report(-1, "Nombre d'itérations: %d\n", iteration);
    Report(-1, "Pondération Angles Distances: %.3lf\n", f);
    Report(-1, "%s", rule);
    Report(-1, "|   ST    |   POINT   | Pondé. | Pondé. | Res. (m)  | Res. (m)  | Res. (gr) |\n");
    Report(-1, "|         |           | Distan | Angle  | Distance  | Transvers | Angle     |\n");
    Report(-1, "%s", rule);
    // The outer loop has no increment: the inner one gathers the neighbouring rows of one
    // sighting, at most an angle and a distance row per pass over it, and r then jumps to the
    // first row of the next.
    for (std::size_t r = 0; r < reportRows.size();) {
        CVisee& v = *reportRows[r].visee;
        double distRes = 0.0, transRes = 0.0, angleRes = 0.0;
        std::size_t e = r;
        for (; e < reportRows.size() && reportRows[e].visee == &v; ++e) {
            const Row& row = reportRows[e];
            const double res = row.a[0] * x(0) + row.a[1] * x(1) + row.a[2] * x(2) + row.misclosure;
            if (row.distance) {
                distRes = res / ((v.m_nFlags & CVisee::kPondDist) ? v.m_dPondDist : 1.0);
            } else {
                // Dividing by the weights but not by the distance leaves a sideways residual in
                // metres.
                transRes = res / f / ((v.m_nFlags & CVisee::kPondAngle) ? v.m_dPondAngle : 1.0);
                // The transverse residual over the measured distance gives the angle: 0.02 m at
                // 100 m is about 0.0127 gon. Without a measured distance the column shows 0.
                angleRes = v.m_dDh != 0.0 ? transRes / v.m_dDh * 200.0 / M_PI : 0.0;
            }
        }
        r = e;
        bool bad = false;
        // Tolerances depend on the measured distance, so a sighting with a direction alone is
        // printed but never marked as out of tolerance.
        if (v.m_dDh > 0.0) {
            if (std::fabs(distRes) > tol.Length(v.m_dDh)) {
                bad = true;
                Message(platform::text::Format(
                            "Visée de %s vers %s: résidus en distance %.3lf m hors tolérances\n",
                            v.m_strStation.c_str(), v.m_strPoint.c_str(), distRes),
                        kMbIconInformation);
            }
            if (std::fabs(transRes) > tol.Length(v.m_dDh)) {
                bad = true;
                Message(platform::text::Format(
                            "Visée de %s vers %s: résidus transversal %.3lf m hors tolérances\n",
                            v.m_strStation.c_str(), v.m_strPoint.c_str(), transRes),
                        kMbIconInformation);
            }
        }
        const double pd = (v.m_nFlags & CVisee::kPondDist) ? v.m_dPondDist : 1.0;
        const double pa = (v.m_nFlags & CVisee::kPondAngle) ? v.m_dPondAngle : 1.0;
        Report(-1,
               bad ? "| %8s| %10s|%7.3lf |%7.3lf |%10.4lf |%10.4lf |%10.4lf |**********\n"
                   : "| %8s| %10s|%7.3lf |%7.3lf |%10.4lf |%10.4lf |%10.4lf |\n",
               v.m_strStation.c_str(), v.m_strPoint.c_str(), pd, pa, distRes, transRes, angleRes);
    }
    Report(-1, "%s", rule);
    S.Set(3, true);
    S.Set(6, true);
    Report(-1, "Station %s:    V0=%8.4lf   X=%12.3lf   Y=%12.3lf\n", S.m_strNumSt.c_str(), S.m_dV0, S.m_dXst,
           S.m_dYst);
    stations.push_back(&S);
    return kCalculDone;
}

// Computes the station height as the mean of the heights obtained from each sighted point known in
// Z. It must follow the plan calculation, because sightings without a distance use the computed X
// and Y of the station.
int CCalculVavo::CalculStationLibreZ(std::vector<CStationVavo*>&, int) {
    if (m_arrSommets.empty()) return kCalculFailed;
    CStationVavo& S = *m_arrSommets[0]->m_pStation;
    S.m_dZ0st = 0.0;
    const double factor = m_pDocument->GetDistanceScaleFactor();
    double sum = 0.0, smallest = 0.0, largest = 0.0;
    int count = 0;
    for (std::size_t i = 1; i < m_arrSommets.size(); ++i) {
        CVisee& v = *m_arrSommets[i]->m_pFirstForward;
        const CStationVavo& P = *m_arrSommets[i]->m_pStation;
        // A point not flagged as known in Z is accepted only through the filed station of the same
        // name, if that has a known or computed height, or a nonzero one not marked as decimetric
        // GPS. Otherwise the point is left out.
        if (!(v.m_nFlags & CVisee::kKnownZ)) {
            const CStationVavo* namesake = m_pDocument->FindStation(v.m_strPoint);
            if (!namesake ||
                !((namesake->m_nFlags & (CStationVavo::kKnownZ | CStationVavo::kComputedZ)) ||
                  (namesake->m_dHauteurSt != 0.0 && !(namesake->m_nFlags & CStationVavo::kDecimetricGps))))
                continue;
            v.m_dZpt = namesake->m_dZst;
        }
        // Every sighting of the point counts, both faces alike, so that the
        // vertical index error cancels as it does in the traverse. A
        // sighting without a distance takes the ground distance from the
        // computed station to the point instead of giving no height
        // difference at all.
        const std::vector<CVisee*>& sightings = m_arrSommets[i]->m_forward;
        // Sightings are averaged per point first, so that a point sighted often weighs no more
        // than the others. Heights of 100.02 and 100.04 from one point and 100.00 from another
        // give 100.015.
        double pointSum = 0.0;
        int pointCount = 0;
        bool computedDistance = false;
        for (const CVisee* w : sightings.empty() ? std::vector<CVisee*>{&v} : sightings) {
            // A zenith reading of exactly 0 is taken as no reading, so the sighting gives no
            // height.
            if (w->m_dDz == 0.0) continue;
            // Face two reads 400 less the zenith angle; the curvature
            // correction holds for the face-one reading.
            const double correction = w->m_dDz - w->GetDzCorrige();
            // A face-two reading of 300.01 becomes 99.99 before the correction is taken off.
            // Subtracting the correction from the raw reading instead would apply it with the
            // wrong sign on that face.
            const double zenith = (w->m_dDz > 200.0 ? 400.0 - w->m_dDz : w->m_dDz) - correction;
            double distance = w->GetDhMesuree();
            if (distance == 0.0) {
                const double plane = std::hypot(P.m_dXst - S.m_dXst, P.m_dYst - S.m_dYst);
                // Coordinates give a plane distance, and dividing by the scale factor brings it
                // back to the ground, as a measured distance would be. A factor that is not
                // positive is ignored.
                distance = factor > 0.0 ? plane / factor : plane;
                computedDistance = true;
            }
            // The height is carried back from the point to the station. A point at 120.000, a
            // target height of 1.600, an instrument height of 1.500 and a height difference of
            // 10.000 give 110.100.
            pointSum += P.m_dZst + w->m_dHp - S.m_dHt - ComputeDenivelee(zenith, distance);
            ++pointCount;
        }
        if (pointCount == 0) continue;
        const double z = pointSum / pointCount;
        Report(-1, "Z par %s: %.3lf m (%d visée(s)%s)\n", P.m_strNumSt.c_str(), z, pointCount,
               computedDistance ? ", distance calculée" : "");
        // The first accepted point sets both bounds, since comparing with the initial 0 would
        // distort the spread.
        smallest = count ? std::min(smallest, z) : z;
        largest = count ? std::max(largest, z) : z;
        sum += z;
        ++count;
    }
    // Missing heights do not fail the calculation: m_dZst keeps its value, m_dZ0st stays at 0 and
    // the plan result stands.
    if (count == 0) {
        Message("Aucun point visé connu en Z", kMbIconInformation);
        return kCalculDone;
    }
    S.m_dZst = S.m_dZ0st = sum / count;
    Report(-1, "Station libre: Z = %.3lf m\n", S.m_dZst);
    S.Set(4, true);
    const double e = largest - smallest;
    // The spread between points is compared with the height tolerance, and a single point always
    // gives 0. The station already holds its new height when the user is asked, so cancelling
    // stops the run without restoring the old one.
    if (e > m_pDocument->GetTolerances().height) {
        if (Report(1, GetFormatString(53165).c_str(), e) == kIdCancel) return kCalculStopped;
    } else {
        Report(-1, GetFormatString(53166).c_str(), e);
    }
    return kCalculDone;
}
