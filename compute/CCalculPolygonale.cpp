// The closed traverse: a ring of stations, angles compensated in inverse
// proportion to the sight lengths, coordinates in proportion to the legs.
#include "compute/CCalculVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

constexpr double kGonToRad = M_PI / 200.0;
constexpr unsigned kOkCancelQuestion = 0x01 | kMbIconQuestion;

// Takes a copy, as NormalizeGrades works in place, so that a folded angle can be used inside an
// expression.
double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

bool IsComputed(const CStationVavo& s) {
    return s.IsPositioned();
}

} // namespace

// Builds the ring that the two calculations work on. For each leg it gathers the sights in both
// directions and refuses a missing sight, a null distance or a null manual weight. The failures
// found here call ClearWork, so no half-prepared ring is left behind.
int CCalculVavo::PreparePolygonale() {
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "\nCalcul de polygonale\n==========================\n");
    const std::size_t n = m_arrSommets.size();
    if (n < 3) {
        Message("Il faut au moins 3 sommets pour réaliser une polygonation", kMbIconInformation);
        ClearWork();
        return kCalculFailed;
    }
    using platform::text::Format;
    for (std::size_t i = 0; i < n; ++i) {
        CSommetVavo& cur = *m_arrSommets[i];
        // The modulo closes the ring: with four vertices, the one after index 3 is index 0.
        CSommetVavo& next = *m_arrSommets[(i + 1) % n];
        const char* a = cur.m_pStation->m_strNumSt.c_str();
        const char* b = next.m_pStation->m_strNumSt.c_str();
        // The call fills the list and the mean sight, and returns the first sight found or null if
        // there is none.
        cur.m_pFirstForward =
            GatherSightings(*cur.m_pStation, *next.m_pStation, cur.m_forward, cur.m_meanForward);
        if (!cur.m_pFirstForward) {
            Message(Format("La visée de %s sur %s n'existe pas\n", a, b), kMbIconError);
            Report(-1, "La visée de %s sur %s n'existe pas\n", a, b);
            ClearWork();
            return kCalculFailed;
        }
        // The return sight is stored on the next vertex. One turn of the loop therefore fills the
        // forward side of one vertex and the back side of the following one, and after the last
        // turn they all have both.
        next.m_pFirstBack = GatherSightings(*next.m_pStation, *cur.m_pStation, next.m_back, next.m_meanBack);
        if (!next.m_pFirstBack) {
            Report(2, "La visée de %s sur %s n'existe pas\n", a, b);
            ClearWork();
            return kCalculFailed;
        }
        // Null distances are refused because the angular weights are built on the inverse of the
        // distance.
        if (next.m_pFirstBack->m_dDsp == 0.0 || cur.m_pFirstForward->m_dDsp == 0.0) {
            Report(2, "Distance nulle entre les sommets %s et %s", a, b);
            ClearWork();
            return kCalculFailed;
        }
        // Zero is an error only with the manual flag set. Without it the weight is worked out
        // later by CalculPolygonale.
        auto badWeight = [](const CVisee& v) {
            return (v.m_nFlags & CVisee::kPondAngle) && v.m_dPondAngle == 0.0;
        };
        if (badWeight(*next.m_pFirstBack) || badWeight(*cur.m_pFirstForward)) {
            Report(2, "Pondération manuelle invalide (nulle) sur la visée entre %s et %s", a, b);
            ClearWork();
            return kCalculFailed;
        }
    }
    return kCalculDone;
}

// Adjusts the ring in plan: angles first, then bearings, then coordinates, as each stage uses the
// result of the one before. It needs the vertices and mean sights left by PreparePolygonale.
// Cancelling at the angular tolerance stops before any station is changed, while cancelling at the
// planimetric one leaves the new coordinates in place.
int CCalculVavo::CalculPolygonale(std::vector<CStationVavo*>& stations, int) {
    const std::size_t n = m_arrSommets.size();
    if (n < 3) return kCalculFailed;
    const double dn = static_cast<double>(n);
    auto V = [this](std::size_t i) -> CSommetVavo& { return *m_arrSommets[i]; };

    // 1-3. Measured angles and angular weights.
    double S = 0.0, Q = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        CSommetVavo& v = V(i);
        // The angle at a vertex is the forward reading minus the back reading, brought back onto
        // the circle: 50 minus 350 is -300, that is 100 gon.
        v.m_dAngle = Normalized(v.m_meanForward.m_dAz - v.m_meanBack.m_dAz);
        S += v.m_dAngle;
        // Q adds up the inverse distances of the 2n mean sights and scales the weights below.
        Q += 1.0 / v.m_meanBack.m_dDsp + 1.0 / v.m_meanForward.m_dDsp;
        stations.push_back(v.m_pStation);
    }
    for (std::size_t i = 0; i < n; ++i) {
        PrintViseesMultiples(V(i).m_meanForward, V(i).m_forward);
        PrintViseesMultiples(V(i).m_meanBack, V(i).m_back);
    }
    double W = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        for (CVisee* m : {&V(i).m_meanForward, &V(i).m_meanBack}) {
            // Short sights weigh more, as a pointing error turns them further. The scaling gives
            // an average of 1 when no weight is manual: four vertices with sights of 100 m give Q
            // = 0.08 and a weight of (8 / 100) / 0.08 = 1.
            if (!(m->m_nFlags & CVisee::kPondAngle)) m->m_dPondAngle = (2.0 * dn / m->m_dDsp) / Q;
            // The total is summed again instead of taken as 2n, because manual weights change it.
            W += m->m_dPondAngle;
        }

    // 4-5. Angular closure, folded into (-100, 100], and the compensated angles.
    double f = std::fmod(S, 200.0);
    // The angles of a closed ring add up to a multiple of 200 gon, so the remainder is the
    // closure. std::fmod keeps the sign of the sum, hence this step.
    if (f < 0) f += 200.0;
    // A sum slightly short of the multiple must give a small negative closure: 799.99 leaves
    // 199.99, which becomes -0.01.
    if (f > 100.0) f -= 200.0;
    const double c = -f;
    for (std::size_t i = 0; i < n; ++i) {
        CSommetVavo& v = V(i);
        // The forward reading gains its share and the back reading loses its own, so the angle
        // moves by both and the whole ring by c. With f = 0.008 and eight equal weights, a sight
        // takes 0.001 and an angle is reduced by 0.002.
        v.m_dAngleCompense = Normalized(v.m_meanForward.m_dAz + c * v.m_meanForward.m_dPondAngle / W -
                                        v.m_meanBack.m_dAz + c * v.m_meanBack.m_dPondAngle / W);
    }

    // 6. Angular report.
    Report(-1, "Compensation angulaire inversement proportionnelle à la distance ou manuelle:\n");
    Report(-1, "+-----------------------------------------------------------------+\n");
    Report(-1, "|   ST      |  Visées  | Angles   | pond.   |Compensat.| Angles   |\n");
    Report(-1, "|           |   (gr)   |   (gr)   |         |   (gr)   | Compensés|\n");
    Report(-1, "|-----------+----------+----------+---------+----------+----------|\n");
    for (std::size_t i = 0; i < n; ++i) {
        const CSommetVavo& v = V(i);
        // The back sight is printed with f and not c, because its correction is subtracted in the
        // angle and so has the opposite sign.
        Report(-1, "|%10s | %8.4lf | %8.4lf |%8.4lf | %8.4lf | %8.4lf |\n", v.m_pStation->m_strNumSt.c_str(),
               v.m_meanBack.m_dAz, v.m_dAngle, v.m_meanBack.m_dPondAngle, f * v.m_meanBack.m_dPondAngle / W,
               v.m_dAngleCompense);
        Report(-1, "|           | %8.4lf |          |%8.4lf | %8.4lf |          |\n", v.m_meanForward.m_dAz,
               v.m_meanForward.m_dPondAngle, c * v.m_meanForward.m_dPondAngle / W);
        Report(-1, "|-----------+----------+----------+---------+----------+----------|\n");
    }
    Report(-1, "  fermeture | %8.4lf |\n", f);
    Report(-1, "            +----------+\n");
    Report(-1, "\nFermeture en angle: %12.4lf Grd\n", f);
    Report(-1, "\nTolérances de fermeture en mgr:\n");

    // 7. Angular tolerances: only the precision class decides.
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    const long ln = static_cast<long>(n);
    // The tolerances are in milligrades. With four vertices Tp is 0.1 x racine(15696), about 12.5,
    // and To is about 27.0. The closure is in gon, hence the factor 1000 when it is compared.
    const double Tp = 0.1 * std::sqrt(1296.0 + 3600.0 * dn);
    const double To = 0.1 * std::sqrt(33000.0 + 10000.0 * dn);
    const double Ti = 2.7 * tol.deviation * std::sqrt(dn);
    Report(-1, "    canevas de précision T=0.1 x racine (1296 + 3600 x %ld) = %.1lf mgr\n", ln, Tp);
    Report(-1, "    canevas ordinaire T=0.1 x racine (33000 + 10000 x %ld) = %.1lf mgr\n", ln, To);
    Report(-1, "    intrinsèque à l'appareil de mesures T=2.7 x écartType x racine(%d) = %.1lf mgr\n\n",
           static_cast<int>(n), Ti);
    // A closure equal to the tolerance passes, whatever the last bit of its computation.
    if (1000.0 * std::fabs(f) - Tp > 1e-9 &&
        Report(1, "Fermeture angulaire hors tolérances: %.4lf mgr > %.4lf mgr", 1000.0 * std::fabs(f), Tp) ==
            kIdCancel)
        return kCalculStopped;

    // 8. Starting stations.
    std::ptrdiff_t knownXY = -1, knownV0 = -1, computed = -1;
    // At most one vertex may be known in X, Y and one in V0, as a second would contradict the free
    // adjustment of the ring. The last positioned vertex is remembered as a fallback for both.
    for (std::size_t i = 0; i < n; ++i) {
        const CStationVavo& s = *V(i).m_pStation;
        if (s.m_nFlags & CStationVavo::kKnownXY) {
            if (knownXY >= 0) {
                Message(platform::text::Format(
                            "Les sommets %s et %s sont connus en X, Y: Un seul sommet est possible",
                            V(knownXY).m_pStation->m_strNumSt.c_str(), s.m_strNumSt.c_str()),
                        kMbIconError);
                return kCalculFailed;
            }
            knownXY = static_cast<std::ptrdiff_t>(i);
        }
        if (s.m_nFlags & CStationVavo::kKnownV0) {
            if (knownV0 >= 0) {
                Message(
                    platform::text::Format("Les V0 de %s et %s sont connus: Un seul V0 connu est possible",
                                           V(knownV0).m_pStation->m_strNumSt.c_str(), s.m_strNumSt.c_str()),
                    kMbIconError);
                return kCalculFailed;
            }
            knownV0 = static_cast<std::ptrdiff_t>(i);
        }
        if (IsComputed(s)) computed = static_cast<std::ptrdiff_t>(i);
    }
    // The question is asked only if there is neither a known nor a positioned vertex. On OK the
    // first vertex serves with the coordinates it already holds.
    if (knownXY < 0 && computed < 0) {
        if (Message(
                "Aucune station connue en coordonnée, le calcul est fait avec les coordonnées de la première "
                "station, Voulez-vous continuer?",
                kOkCancelQuestion) != kIdOk)
            return kCalculFailed;
        knownXY = 0;
    }
    if (knownV0 < 0 && computed < 0) {
        if (Message("Aucun V0 connu, le calcul est fait avec le V0 de la première station, Voulez-vous "
                    "continuer?",
                    kOkCancelQuestion) != kIdOk)
            return kCalculFailed;
        knownV0 = 0;
    }
    // Orientation and coordinates may start from different vertices. The casts are valid because
    // the questions above leave at least one index of each pair at zero or more.
    const std::size_t s0 = static_cast<std::size_t>(knownV0 >= 0 ? knownV0 : computed);
    const std::size_t t0 = static_cast<std::size_t>(knownXY >= 0 ? knownXY : computed);

    // 9. Bearings around the ring from the orientation start; the mean sights keep them.
    double L = 0.0, start = 0.0;
    // The last turn comes back to the starting vertex and recomputes its bearing and V0, which
    // gives the check that follows the loop.
    for (std::size_t k = 1; k <= n; ++k) {
        CSommetVavo& prev = V((s0 + k - 1) % n);
        CSommetVavo& cur = V((s0 + k) % n);
        prev.m_meanForward.m_dG = Normalized(prev.m_meanForward.m_dAz + prev.m_pStation->m_dV0);
        // Kept now, since the last turn overwrites the bearing of the starting vertex.
        if (k == 1) start = prev.m_meanForward.m_dG;
        // Turning back by 200 gives the direction to the previous vertex, and the compensated
        // angle then leads to the next one. A bearing of 100 with an angle of 100 gives 0.
        cur.m_meanForward.m_dG = Normalized(prev.m_meanForward.m_dG - 200.0 + cur.m_dAngleCompense);
        // The V0 found here is used in the next turn, when this vertex becomes prev.
        cur.m_pStation->m_dV0 = Normalized(cur.m_meanForward.m_dG - cur.m_meanForward.m_dAz);
        cur.m_meanBack.m_dG = Normalized(prev.m_meanForward.m_dG + 200.0);
        // A leg has one length, the mean of its two mean sights, stored on both so that later
        // steps can read either.
        const double D = (cur.m_meanBack.m_dDhc + prev.m_meanForward.m_dDhc) / 2.0;
        cur.m_meanBack.m_dDh = prev.m_meanForward.m_dDh = D;
        L += D;
    }
    const double gap = Normalized(start - V(s0).m_meanForward.m_dG);
    // After a full turn the bearing must come back to its start. Rounding may leave the gap just
    // above 0 or just below 400, and both mean agreement. The message does not stop the
    // calculation.
    if (gap > 1e-8 && gap < 399.9999999999) Message("Erreur interne: compensation en gisement", kMbIconError);

    // 10. Raw coordinates and the closure, from the coordinate start.
    double fx = 0.0, fy = 0.0;
    for (std::size_t k = 1; k <= n; ++k) {
        CSommetVavo& prev = V((t0 + k - 1) % n);
        CSommetVavo& cur = V((t0 + k) % n);
        const double G = prev.m_meanForward.m_dG * kGonToRad, D = prev.m_meanForward.m_dDh;
        const double dX = D * std::sin(G), dY = D * std::cos(G);
        // The legs of a closed ring should add up to zero, so the totals over all n legs are the
        // closure itself.
        fx += dX;
        fy += dY;
        // The last leg ends on the starting vertex, which must keep its coordinates. That leg
        // counts in the closure alone.
        if (k < n) {
            cur.m_pStation->m_dX0st = prev.m_pStation->m_dX0st + dX;
            cur.m_pStation->m_dY0st = prev.m_pStation->m_dY0st + dY;
        }
    }

    // 11. Leg weights.
    double P = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        CSommetVavo& cur = V(i);
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at
        // vertex 0.
        CSommetVavo& prev = V((i + n - 1) % n);
        // Without a manual weight a sight counts in proportion to its leg: with n = 4, L = 400 and
        // a leg of 100 the weight is 1.
        if (!(cur.m_meanBack.m_nFlags & CVisee::kPondDist))
            cur.m_meanBack.m_dPondDist = dn * cur.m_meanBack.m_dDh / L;
        if (!(prev.m_meanForward.m_nFlags & CVisee::kPondDist))
            prev.m_meanForward.m_dPondDist = dn * prev.m_meanForward.m_dDh / L;
        // The weight belongs to the leg that ends at this vertex, so it joins the back sight from
        // here with the forward sight of the previous vertex.
        cur.m_dLegWeight = (cur.m_meanBack.m_dPondDist + prev.m_meanForward.m_dPondDist) / 2.0;
        P += cur.m_dLegWeight;
    }

    // 12. Final coordinates; the coordinate start stays.
    for (std::size_t k = 1; k < n; ++k) {
        CSommetVavo& prev = V((t0 + k - 1) % n);
        CSommetVavo& cur = V((t0 + k) % n);
        const double G = prev.m_meanForward.m_dG * kGonToRad, D = prev.m_meanForward.m_dDh;
        CStationVavo& s = *cur.m_pStation;
        // Each step starts from the adjusted previous vertex, so the corrections accumulate along
        // the ring. With fx = 0.04 and four equal weights a leg takes -0.01, three vertices are
        // moved by up to -0.03, and the last share falls on the leg back to the start.
        s.m_dXst = prev.m_pStation->m_dXst + D * std::sin(G) - fx * cur.m_dLegWeight / P;
        s.m_dYst = prev.m_pStation->m_dYst + D * std::cos(G) - fy * cur.m_dLegWeight / P;
        s.Set(3, true);
        s.Set(6, true);
    }

    // 13-15. Planimetric report.
    ReportPlanimetricHeader();
    for (std::size_t i = 0; i < n; ++i) {
        const CSommetVavo& v = V(i);
        const CStationVavo& s = *v.m_pStation;
        const CStationVavo& nx = *V((i + 1) % n).m_pStation;
        const double D = v.m_meanForward.m_dDh;
        Report(-1, "|%9s |-------------------------------------------------------+%12.3lf|%12.3lf|\n",
               s.m_strNumSt.c_str(), s.m_dXst, s.m_dYst);
        Report(-1, "|----------+%8.4lf |%8.3lf |%8.3lf | %10.3lf | %10.3lf +------------+------------|\n",
               v.m_meanForward.m_dG, -fx * D / L, -fy * D / L, nx.m_dXst - s.m_dXst, nx.m_dYst - s.m_dYst);
    }
    Report(-1, "           +-------------------------------------------------------+\n");
    Report(-1, "fermetures           |%8.4lf |%8.3lf |\n", fx, fy);
    Report(-1, "                     +-------------------+\n\n");
    for (std::size_t i = 0; i < n; ++i) {
        const CSommetVavo& v = V(i);
        Report(-1, "V0 (%s) = %8.4lf\n", v.m_pStation->m_strNumSt.c_str(), v.m_pStation->m_dV0);
        // m_dDh is the common length of the leg and m_dDhc the sight's own. Sights of 100.00 and
        // 100.04 share 100.02, so their deviations are 0.02 and -0.02.
        for (const CVisee* m : {&v.m_meanForward, &v.m_meanBack})
            if (std::fabs(m->m_dDh - m->m_dDhc) > tol.Length(m->m_dDh))
                Report(-1, "Distance de %s à %s hors tolérances: Écart %5.3lf m\n", m->m_strStation.c_str(),
                       m->m_strPoint.c_str(), m->m_dDh - m->m_dDhc);
    }
    Report(-1, "\nFermetures planimétriques:\n   Fermeture en X:     %12.3lf m\n", fx);
    Report(-1, "   Fermeture en Y:     %12.3lf m\n", fy);

    // 16-17. Planimetric tolerances, in centimetres.
    double sigmaLi = 0.0;
    const CStationVavo& first = *V(0).m_pStation;
    // This adds the straight distances from the first vertex to the others, using the adjusted
    // coordinates, so it has to follow the final coordinates.
    for (std::size_t i = 1; i < n; ++i)
        sigmaLi += std::hypot(V(i).m_pStation->m_dXst - first.m_dXst, V(i).m_pStation->m_dYst - first.m_dYst);
    const double Tpc = std::sqrt(16.0 * (dn + 1.0) + 0.16 * sigmaLi);
    const double Toc = std::sqrt(400.0 + 0.16 * L + 0.26 * sigmaLi) + 0.03 * L;
    Report(-1, "\nCalcul des tolérances planimétriques\n");
    Report(-1, "   Canevas précision: T=racine(16+16x%ld+160xsigmaLi)= %.1lf\n\n", ln, Tpc);
    Report(-1, "   Canevas ordinaire: T=racine(400+160xsigmaD+260xsigmaLi)+30xsigmaD= %.1lf cm\n", Toc);
    // The closures are in metres and the tolerance in centimetres, hence the division by 100. X
    // and Y are tested separately, and one of them over the limit is enough to ask.
    if ((std::fabs(fx) - Tpc / 100.0 > 1e-5 || std::fabs(fy) - Tpc / 100.0 > 1e-5) &&
        Report(1, "Fermeture planimétrique hors tolérances: X %.3lf, Y %.3lf\n", fx, fy) == kIdCancel)
        return kCalculStopped;
    return kCalculDone;
}

// Adjusts the heights around the ring from the first sight in each direction, not from the means.
// It reuses m_dAngle and m_dAngleCompense for height differences in metres, so the angles stored
// there by CalculPolygonale are lost once this runs.
int CCalculVavo::CalculPolygonaleZ(std::vector<CStationVavo*>&, int) {
    const std::size_t n = m_arrSommets.size();
    if (n < 3) return kCalculFailed;
    // The modulo is inside the accessor, so start + k may run past the end of the list.
    auto V = [this](std::size_t i) -> CSommetVavo& { return *m_arrSommets[i % m_arrSommets.size()]; };
    auto St = [&](std::size_t i) -> CStationVavo& { return *V(i).m_pStation; };
    auto dh = [](const CVisee& v) { return ComputeDenivelee(v.GetDzCorrige(), v.GetDhMesuree()); };
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();

    // 1. The start: the one station known in height, else the last one with a height of its own.
    std::size_t known = n, noted = n;
    for (std::size_t i = 0; i < n; ++i) {
        const CStationVavo& s = St(i);
        if (s.m_nFlags & CStationVavo::kKnownZ) {
            if (known != n) {
                Message(platform::text::Format(
                            "Les sommets %s et %s sont connus en Z: Un seul sommet est possibles",
                            St(known).m_strNumSt.c_str(), s.m_strNumSt.c_str()),
                        kMbIconError);
                return kCalculFailed;
            }
            known = i;
        }
        // A height of zero without the computed flag counts as no height, and one from a
        // decimetric GPS is not used as a start unless the flag is set.
        if ((s.m_nFlags & CStationVavo::kComputedZ) ||
            (s.m_dHauteurSt != 0.0 && !(s.m_nFlags & CStationVavo::kDecimetricGps)))
            noted = i;
    }
    std::size_t start = known != n ? known : noted;
    if (start == n) {
        if (Message(
                "Aucune station connue en coordonnée, le calcul est fait avec les coordonnées de la première "
                "station, Voulez-vous continuer?",
                kOkCancelQuestion) != kIdOk)
            return kCalculFailed;
        start = 0;
    }

    // 2-3. Leg height differences from the reciprocal sights, and the closure.
    double F = 0.0;
    for (std::size_t k = 1; k <= n; ++k) {
        CSommetVavo& prev = V(start + k - 1);
        CSommetVavo& cur = V(start + k);
        const char* a = prev.m_pStation->m_strNumSt.c_str();
        const char* b = cur.m_pStation->m_strNumSt.c_str();
        // These are references to the sights themselves, so the mean distance written below goes
        // into those records.
        CVisee& back = *cur.m_pFirstBack;
        CVisee& fwd = *prev.m_pFirstForward;
        const double rb = back.m_dDhc, rf = fwd.m_dDhc;
        if (std::fabs(rb - rf) > tol.Length(rb))
            Report(1, "Distance moyenne entre %s et %s hors tolérances: écart %.3lf m\n", a, b, rb - rf);
        back.m_dDh = fwd.m_dDh = (rb + rf) / 2.0;
        // The difference between the ground points adds the instrument height and removes the
        // target height: 2.00 with 1.60 and 1.50 gives 2.10.
        const double df = dh(fwd) + prev.m_pStation->m_dHt - fwd.m_dHp;
        const double db = dh(back) + cur.m_pStation->m_dHt - back.m_dHp;
        // The two directions have opposite signs, so their sum shows the disagreement: 2.10 and
        // -2.08 leave 0.02.
        if (std::fabs(db + df) > tol.height)
            Report(1, "Dénivelées entre %s et %s hors tolérances: %lf\n", a, b, db + df);
        // Subtracting the return value averages the two in the direction of travel: (2.10 + 2.08)
        // / 2 = 2.09.
        cur.m_dAngle = (df - db) / 2.0;
        cur.m_pStation->m_dZ0st = prev.m_pStation->m_dZst + cur.m_dAngle;
        // The differences should cancel out once the ring is closed, so their sum is the closure.
        F += cur.m_dAngle;
    }
    if (std::fabs(F) > tol.height) Report(1, "Fermeture en dénivelée hors tolérances: %12.3lf\n", F);

    // 4. Equal shares of the closure; the start keeps its height.
    const double corr = -F / static_cast<double>(n);
    for (std::size_t k = 1; k <= n; ++k) {
        CSommetVavo& cur = V(start + k);
        // The closing leg takes its share too, although it sets no height. With F = 0.04 over four
        // legs each is changed by -0.01, and the compensated differences add up to zero.
        cur.m_dAngleCompense = cur.m_dAngle + corr;
        if (k < n) cur.m_pStation->m_dZst = St(start + k - 1).m_dZst + cur.m_dAngleCompense;
    }

    // 5. Report, in list order.
    Report(-1, "+---------------------------------------+\n");
    Report(-1, "|    ST  |   dH   |dH comp |      Z     |\n");
    Report(-1, "|--------+--------+--------+------------|\n");
    for (std::size_t i = 0; i < n; ++i) {
        CStationVavo& s = St(i);
        Report(-1, "| %6s |%8.3lf|%8.3lf|%12.3lf|\n", s.m_strNumSt.c_str(), V(i).m_dAngle,
               V(i).m_dAngleCompense, s.m_dZst);
        s.Set(4, true);
    }
    Report(-1, "|--------+--------+--------+------------|\n");
    // The format comes from the text table, so text 33203 must accept one floating value and 33204
    // two, the closure and then the share per leg.
    Report(-1, GetFormatString(33203).c_str(), F);
    Report(-1, "         +--------+\n");
    Report(-1, GetFormatString(33204).c_str(), F, corr);
    return kCalculDone;
}
