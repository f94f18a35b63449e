// The traverse between two known points, with its optional run in the other
// direction, and its heights carried from the first point to the last.
#include "compute/CCalculVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

// Angles here are in grades, 200 to the half turn; sin and cos need radians.
constexpr double kGonToRad = M_PI / 200.0;

double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

// Known in coordinates: entered, computed or placed by a precise GNSS position.
bool IsKnownPoint(const CStationVavo& s) {
    return (s.m_nFlags & CStationVavo::kKnownXY) || s.IsPositioned();
}
// A computed V0 counts only when the station is positioned as well; an entered one counts by
// itself.
bool IsOriented(const CStationVavo& s) {
    return (s.m_nFlags & CStationVavo::kKnownV0) ||
           ((s.m_nFlags & CStationVavo::kComputedV0) && s.IsPositioned());
}

// Into (-100, 100], as the closed traverse folds its closure.
double FoldClosure(double f) {
    // fmod keeps the sign of f, so negatives are lifted first. 399.996 gives 199.996, then -0.004;
    // -0.004 also passes through 199.996 and comes back as -0.004.
    f = std::fmod(f, 200.0);
    if (f < 0) f += 200.0;
    if (f > 100.0) f -= 200.0;
    return f;
}

bool LengthOk(const CViseeDocument::Tolerances& tol, double difference, double distance) {
    return std::fabs(difference) <= tol.Length(distance);
}

} // namespace

// Loads the vertices and gathers the sightings of each leg in both directions, then checks all
// that CheminementPass and CalculCheminementZ take for granted. Both rely on the pointers set
// here: a null m_pFirstForward on the first vertex, or a null m_pFirstBack on the last, means that
// this end was not occupied.
int CCalculVavo::PrepareCheminement() {
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "\n\n   Calcul de cheminement\n   ==========================\n\n");
    const std::size_t n = m_arrSommets.size();
    // Below three there is no intermediate station to compute, and the later indexing of vertices
    // 1 and n - 2 counts on one.
    if (n < 3) {
        Report(2, "Trois sommets sont nécessaires\n");
        ClearWork();
        return kCalculFailed;
    }
    using platform::text::Format;
    auto refuse = [this](const std::string& text) {
        Message(text, kMbIconError);
        ClearWork();
        return kCalculFailed;
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CSommetVavo& a = *m_arrSommets[i];
        CSommetVavo& b = *m_arrSommets[i + 1];
        const std::string missing =
            Format("La visée de %s sur %s n'existe pas", a.m_pStation->m_strNumSt.c_str(),
                   b.m_pStation->m_strNumSt.c_str());
        // Only the two ends may lack their sighting. With four vertices, 0 to 1 and 3 to 2 are
        // optional, while 1 to 0, 1 to 2, 2 to 1 and 2 to 3 must exist.
        a.m_pFirstForward = GatherSightings(*a.m_pStation, *b.m_pStation, a.m_forward, a.m_meanForward);
        if (!a.m_pFirstForward && i != 0) return refuse(missing);
        b.m_pFirstBack = GatherSightings(*b.m_pStation, *a.m_pStation, b.m_back, b.m_meanBack);
        if (!b.m_pFirstBack && i != n - 2) return refuse(missing);
    }
    // Every sighting of a leg in numbers, and each leg measured one way at least.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CSommetVavo& a = *m_arrSommets[i];
        CSommetVavo& b = *m_arrSommets[i + 1];
        for (const std::vector<CVisee*>* list : {&a.m_forward, &b.m_back})
            for (const CVisee* v : *list)
                if (RefuseNonFinite(*v)) {
                    ClearWork();
                    return kCalculFailed;
                }
        const double forward = a.m_pFirstForward ? a.m_meanForward.m_dDh : 0.0;
        const double back = b.m_pFirstBack ? b.m_meanBack.m_dDh : 0.0;
        // Written as a negated comparison so that NaN is refused along with zero and negative
        // means. A leg without a distance would enter the pass as D = 0 and spoil its sum of 1 /
        // D.
        if (!(forward > 0.0) && !(back > 0.0))
            return refuse(Format("Le côté de %s à %s du cheminement n'a de distance mesurée dans aucun sens",
                                 a.m_pStation->m_strNumSt.c_str(), b.m_pStation->m_strNumSt.c_str()));
    }
    for (std::size_t i : {std::size_t{0}, n - 1})
        if (!IsKnownPoint(*m_arrSommets[i]->m_pStation))
            return refuse(Format("Le sommet %s doit être connu en coordonnées",
                                 m_arrSommets[i]->m_pStation->m_strNumSt.c_str()));
    // The pass overwrites the coordinates and V0 of these stations, so entered values would be
    // lost. A V0 that is merely flagged as computed does not refuse the station.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const CStationVavo& s = *m_arrSommets[i]->m_pStation;
        if ((s.m_nFlags & CStationVavo::kKnownXY) || s.HasPreciseGnssPosition())
            return refuse(
                Format("La station %s du cheminement est connue en coordonnées, seuls les points de "
                       "fermeture doivent être connus",
                       s.m_strNumSt.c_str()));
        if (s.m_nFlags & CStationVavo::kKnownV0)
            return refuse(
                Format("La station %s du cheminement est connue en V0, aucune station du cheminement "
                       "doit être connue en V0",
                       s.m_strNumSt.c_str()));
    }
    return kCalculDone;
}

// Runs the traverse once, or with kMoyenneInverse once each way, and averages the intermediate
// stations. On success the list holds every vertex: the pass adds all but its starting one, which
// is appended here.
int CCalculVavo::CalculCheminement(std::vector<CStationVavo*>& stations, int) {
    if (m_arrSommets.size() < 3) return kCalculFailed;
    int result = CheminementPass(stations, 0);
    if (result != kCalculDone || !(m_wFlags & kMoyenneInverse)) {
        if (result == kCalculDone) stations.push_back(m_arrSommets[0]->m_pStation);
        return result;
    }
    // Values are copied, not pointers kept, because the second pass writes its results into the
    // same station objects.
    struct Kept {
        std::string name;
        double x, y, v0;
    };
    std::vector<Kept> kept;
    for (const CStationVavo* s : stations)
        kept.push_back({s->m_strNumSt, s->m_dXst, s->m_dYst, s->m_dV0});
    stations.clear();
    // Reversing the order is not enough: each vertex must also exchange its forward and back
    // sightings, so that "back" again means towards the previous vertex. The list stays reversed
    // afterwards, and CalculCheminementZ then carries its heights in that direction too.
    std::reverse(m_arrSommets.begin(), m_arrSommets.end());
    for (auto& v : m_arrSommets)
        v->SwapDirections();
    result = CheminementPass(stations, 1);
    if (result != kCalculDone) return result;
    const char* rule =
        "|----------+-------------+---------+-------------+---------+-------------+---------|\n";
    Report(-1, "Moyenne des résultats\n");
    Report(-1, "%s", rule);
    Report(-1, "| Station  |     X       | Écart X |      Y      | Écart Y |     V0      |Écart V0 |\n");
    Report(-1, "%s", rule);
    // Only the intermediate stations are found in both lists. The first pass lists the record's
    // last point but not its first, and the second pass the reverse, so the known ends are not
    // averaged.
    for (const Kept& k : kept)
        for (CStationVavo* s : stations) {
            if (s->m_strNumSt != k.name) continue;
            // Orientations near 0 and 400 are averaged on the same side of the circle.
            double v1 = s->m_dV0;
            // With 399.99 kept and 0.01 now, v1 becomes 400.01 and the mean 400.00, where the
            // plain mean would give 200, the opposite direction.
            if (v1 - k.v0 > 200.0) v1 -= 400.0;
            if (v1 - k.v0 < -200.0) v1 += 400.0;
            const double mx = (k.x + s->m_dXst) / 2.0, my = (k.y + s->m_dYst) / 2.0;
            const double mv = Normalized((k.v0 + v1) / 2.0);
            Report(-1, "|%9s |%12.3lf |%8.3lf |%12.3lf |%8.3lf |%12.3lf |%8.3lf |\n", k.name.c_str(), mx,
                   k.x - s->m_dXst, my, k.y - s->m_dYst, mv, k.v0 - v1);
            s->m_dXst = mx;
            s->m_dYst = my;
            s->m_dV0 = mv;
            break;
        }
    Report(-1, "%s", rule);
    stations.push_back(m_arrSommets[0]->m_pStation);
    return kCalculDone;
}

// Computes the stations in one direction, in two runs. The provisional run finds how far the
// traverse misses in angle or, without an oriented start, by how much it must be turned; the final
// run repeats it with that correction. The coordinate closure left at the last point is then
// spread over the legs by length. Stations are written as it goes, so a kCalculStopped leaves
// partial values, which Execute puts back from its journal. The pass number only decides whether
// the multiple sightings are printed.
int CCalculVavo::CheminementPass(std::vector<CStationVavo*>& stations, int pass) {
    const std::size_t n = m_arrSommets.size();
    const std::size_t m = n - 2;
    auto V = [this](std::size_t i) -> CSommetVavo& { return *m_arrSommets[i]; };
    auto St = [this](std::size_t i) -> CStationVavo& { return *m_arrSommets[i]->m_pStation; };
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    CSommetVavo& v0 = V(0);
    CSommetVavo& v1 = V(1);
    CSommetVavo& last = V(n - 1);
    CSommetVavo& beforeLast = V(n - 2);
    const bool firstOccupied = v0.m_pFirstForward != nullptr;
    const bool lastOccupied = last.m_pFirstBack != nullptr;

    // 1. Angular compensation needs an oriented, occupied start.
    bool A = (m_wFlags & kCompensationAngulaire) != 0;
    // Without an orientation at the start, carried by a sighting to vertex 1, there is no
    // reference bearing to close on. The run goes on with the planimetric compensation alone.
    if (A && (!(St(0).IsPositioned() || (St(0).m_nFlags & CStationVavo::kKnownV0)) || !firstOccupied)) {
        Message("Pour pouvoir effectuer une compensation angulaire, il faut que la première station soit "
                "stationnée "
                "et connue en V0, seule une compensation planimétrique sera effectuée",
                kMbIconInformation);
        A = false;
    }
    if (pass == 0)
        for (std::size_t i = 0; i < n; ++i) {
            PrintViseesMultiples(V(i).m_meanForward, V(i).m_forward);
            PrintViseesMultiples(V(i).m_meanBack, V(i).m_back);
        }

    // 3-5. Provisional run from the first point.
    bool startOriented = false;
    if (A) {
        // V0 plus the forward reading is the bearing from 0 to 1; 200 turns it round to the
        // bearing from 1 to 0, and taking off the back reading leaves the V0 of station 1.
        St(1).m_dV0 = Normalized(St(0).m_dV0 + v0.m_meanForward.m_dAz + 200.0 - v1.m_meanBack.m_dAz);
        startOriented = true;
    } else {
        // An arbitrary orientation: the shape of the traverse comes out right but turned, and the
        // final run starts from the angle that puts it straight.
        St(1).m_dV0 = 0.0;
    }
    // Throughout both runs G is the bearing from the current vertex back to the previous one,
    // which is why the coordinates below subtract the leg. It is not normalized, as sin and cos do
    // not mind whole turns.
    double G = v1.m_meanBack.m_dAz + St(1).m_dV0;
    double L = 0.0, Q = 0.0;
    // False only when the difference is out of tolerance and the user cancels; Report is not
    // called for a leg within tolerance.
    auto checkLeg = [&](std::size_t a, std::size_t b, double forward, double back) {
        if (!LengthOk(tol, forward - back, back) &&
            Report(1, "Distance hors tolérance entre les sommets %s et %s: %.3lf m\n",
                   St(a).m_strNumSt.c_str(), St(b).m_strNumSt.c_str(), forward - back) == kIdCancel)
            return false;
        return true;
    };
    for (std::size_t k = 1; k + 1 < n; ++k) {
        CSommetVavo& prev = V(k - 1);
        CSommetVavo& cur = V(k);
        double D = cur.m_meanBack.m_dDh;
        if (prev.m_pFirstForward) {
            // A leg measured one way only takes that way's distance.
            const double forward = prev.m_meanForward.m_dDh;
            if (D == 0.0) {
                D = forward;
            } else if (forward != 0.0) {
                if (!checkLeg(k - 1, k, forward, D)) return kCalculStopped;
                D = (D + forward) / 2.0;
            }
            // Both directions receive the same distance, since the weights and the final run read
            // it from either sighting.
            prev.m_meanForward.m_dDh = D;
        }
        cur.m_meanBack.m_dDh = D;
        St(k).m_dXst = St(k - 1).m_dXst - D * std::sin(G * kGonToRad);
        St(k).m_dYst = St(k - 1).m_dYst - D * std::cos(G * kGonToRad);
        St(k).m_dV0 = Normalized(G - cur.m_meanBack.m_dAz);
        // Swaps the back reading for the forward one, then turns round to look back from the next
        // vertex. With G = 300, back reading 0 and forward reading 200, the new G is 700, that is
        // 300 again: a straight line.
        G = G - (cur.m_meanBack.m_dAz - cur.m_meanForward.m_dAz) + 200.0;
        L += D;
        // Q serves the angular weights, which go by the inverse of the distance; L serves the leg
        // weights and the tolerances.
        Q += 1.0 / D;
    }
    // The last leg is treated apart because its far end may not be occupied, so its distance
    // starts from the forward sighting.
    double D = beforeLast.m_meanForward.m_dDh;
    double V0t = 0.0;
    bool endOriented = false;
    if (lastOccupied) {
        const double back = last.m_meanBack.m_dDh;
        if (D == 0.0) {
            D = back;
        } else if (back != 0.0) {
            if (!checkLeg(n - 2, n - 1, D, back)) return kCalculStopped;
            D = (D + back) / 2.0;
        }
        beforeLast.m_meanForward.m_dDh = last.m_meanBack.m_dDh = D;
        // The orientation the traverse gives the last station, to be compared with its own. It can
        // only serve as a closure when the start was oriented too.
        V0t = G - last.m_meanBack.m_dAz;
        endOriented =
            startOriented && (St(n - 1).IsPositioned() || (St(n - 1).m_nFlags & CStationVavo::kKnownV0));
    }
    L += D;
    Q += 1.0 / D;
    const double endX = St(n - 2).m_dXst + D * std::sin((G + 200.0) * kGonToRad);
    const double endY = St(n - 2).m_dYst + D * std::cos((G + 200.0) * kGonToRad);

    // 6-7. Closing bearings and the angular closure.
    const double Bt = ComputeGisement(St(0).m_dXst, St(0).m_dYst, St(n - 1).m_dXst, St(n - 1).m_dYst);
    const double Bp = ComputeGisement(St(0).m_dXst, St(0).m_dYst, endX, endY);
    double f = 0.0;
    // With both ends oriented the closure compares orientations. Otherwise it compares the bearing
    // from the first point to the computed end with the one to the known end.
    if (A) f = FoldClosure(endOriented ? V0t - St(n - 1).m_dV0 : Bp - Bt);
    const double c = -f;

    // 8. Angular weights of the intermediate vertices.
    double W = 0.0;
    for (std::size_t k = 1; k <= m; ++k)
        for (CVisee* s : {&V(k).m_meanForward, &V(k).m_meanBack}) {
            // Short sights take more of the correction; weights entered by hand are kept. For legs
            // of 50, 100 and 100 m, m = 2 and Q = 0.04: the sight on 50 m weighs 2 and the three
            // on 100 m weigh 1 each. W is then 5, and a closure of 0.0050 corrects them by -0.0020
            // and three times -0.0010.
            if (!(s->m_nFlags & CVisee::kPondAngle))
                s->m_dPondAngle = (2.0 * static_cast<double>(m) / s->m_dDh) / Q;
            W += s->m_dPondAngle;
        }
    if (W == 0.0) W = 1.0; // only manual weights of 0, refused for the closed traverse: no correction then

    // 9-11. Final run.
    if (!A) {
        // The provisional run was made with V0 = 0, so the difference between true and computed
        // closing bearing is the turn the whole traverse needs.
        St(1).m_dV0 = Normalized(Bt - Bp);
    } else {
        Report(-1, "Compensation angulaire inversement proportionnelle à la distance ou manuelle:\n");
        Report(-1, "+-----------------------------------------------------------------+\n");
        Report(-1, "|   ST      |  Visées  | Angles   | pond.   |Compensat.| Angles   |\n");
        Report(-1, "|           |   (gr)   |   (gr)   |         |   (gr)   | Compensés|\n");
        Report(-1, "|-----------+----------+----------+---------+----------+----------|\n");
    }
    G = v1.m_meanBack.m_dAz + St(1).m_dV0;
    for (std::size_t k = 1; k + 1 < n; ++k) {
        CSommetVavo& cur = V(k);
        const double Dk = cur.m_meanBack.m_dDh; // already the mean of both sights
        St(k).m_dXst = St(k - 1).m_dXst - Dk * std::sin(G * kGonToRad);
        St(k).m_dYst = St(k - 1).m_dYst - Dk * std::cos(G * kGonToRad);
        const double cb = c * cur.m_meanBack.m_dPondAngle / W, cf = c * cur.m_meanForward.m_dPondAngle / W;
        // The corrections of both sights enter the bearing with the same sign, cb here and cf in
        // the next line, and pass on to all later legs. After the last vertex G has received the
        // whole of c, that is -f.
        St(k).m_dV0 = Normalized(G - (cur.m_meanBack.m_dAz - cb));
        G = St(k).m_dV0 + cur.m_meanForward.m_dAz + cf + 200.0;
        cur.m_dAngle = Normalized(cur.m_meanForward.m_dAz - cur.m_meanBack.m_dAz);
        cur.m_dAngleCompense = Normalized(cur.m_dAngle + cb + cf);
        if (A) {
            Report(-1, "|%10s | %8.4lf | %8.4lf |%8.4lf | %8.4lf | %8.4lf |\n", St(k).m_strNumSt.c_str(),
                   cur.m_meanBack.m_dAz, cur.m_dAngle, cur.m_meanBack.m_dPondAngle,
                   f * cur.m_meanBack.m_dPondAngle / W, cur.m_dAngleCompense);
            Report(-1, "|           | %8.4lf |          |%8.4lf | %8.4lf |          |\n",
                   cur.m_meanForward.m_dAz, cur.m_meanForward.m_dPondAngle, cf);
            Report(-1, "|-----------+----------+----------+---------+----------+----------|\n");
        }
    }
    if (A) {
        Report(-1, "  fermeture | %8.4lf |\n", f);
        Report(-1, "            +----------+\n\n");
    }

    // 12-14. Closure at the last point, the end orientations.
    const double fx = St(n - 1).m_dXst - (St(n - 2).m_dXst + D * std::sin((G + 200.0) * kGonToRad));
    const double fy = St(n - 1).m_dYst - (St(n - 2).m_dYst + D * std::cos((G + 200.0) * kGonToRad));
    if (lastOccupied) {
        // An orientation the last station already has is only checked against the carried bearing,
        // and kept; one it lacks is taken from the traverse.
        if (IsOriented(St(n - 1))) {
            const double d = last.m_meanBack.m_dAz - G + St(n - 1).m_dV0;
            if (std::fabs(FoldHalfTurn(d)) > tol.angle &&
                Report(1, "Vérification du V0 de fermeture sur %s hors tolérance: %.4lf\n",
                       St(n - 1).m_strNumSt.c_str(), FoldHalfTurn(d)) == kIdCancel)
                return kCalculStopped;
        } else {
            St(n - 1).m_dV0 = Normalized(G - last.m_meanBack.m_dAz);
        }
    }
    // An occupied start without its own orientation receives one from the first leg, now that
    // station 1 has its final V0.
    if (!(St(0).IsPositioned() || (St(0).m_nFlags & CStationVavo::kKnownV0)) && firstOccupied)
        St(0).m_dV0 = Normalized(v1.m_meanBack.m_dAz + St(1).m_dV0 + 200.0 - v0.m_meanForward.m_dAz);

    // 15. Angular tolerances.
    const double dn = static_cast<double>(n);
    if (A) {
        const double Tp = 0.1 * std::sqrt(1296.0 + 3600.0 * dn), To = 0.1 * std::sqrt(33000.0 + 10000.0 * dn);
        Report(-1, "Calcul des tolérances angulaires\n");
        Report(-1, "   Canevas précision: T=0.1 x racine (1296+3600x%ld)=  %.1lf mgr\n", static_cast<long>(n),
               Tp);
        Report(-1, "   Canevas ordinaire: T=0.1 x racine (33000+10000x%ld)=%.1lf mgr\n", static_cast<long>(n),
               To);
        // Tp is always below To, so the question comes as soon as f exceeds Tp. For n = 4, Tp is
        // 12.5 mgr and To 27.0 mgr: anything above about 0.0125 gr asks. Any answer but cancel
        // continues.
        if ((std::fabs(f) - Tp / 1000.0 > 1e-5 || std::fabs(f) - To / 1000.0 > 1e-5) &&
            Report(1, "Fermeture angulaire hors tolérances: %.4lf Grd\n", f) == kIdCancel)
            return kCalculStopped;
    }

    // 16. Leg weights.
    double P = 0.0;
    // A leg weighs its share of the total length times the number of legs, so computed weights add
    // up to n - 1. The two directions hold the same distance and differ only where a weight was
    // entered by hand, hence the mean of those present.
    for (std::size_t k = 1; k < n; ++k) {
        CSommetVavo& cur = V(k);
        CSommetVavo& prev = V(k - 1);
        double sum = 0.0;
        int count = 0;
        if (cur.m_pFirstBack) {
            if (!(cur.m_meanBack.m_nFlags & CVisee::kPondDist))
                cur.m_meanBack.m_dPondDist = (dn - 1.0) * cur.m_meanBack.m_dDh / L;
            sum += cur.m_meanBack.m_dPondDist;
            ++count;
        }
        if (prev.m_pFirstForward) {
            if (!(prev.m_meanForward.m_nFlags & CVisee::kPondDist))
                prev.m_meanForward.m_dPondDist = (dn - 1.0) * prev.m_meanForward.m_dDh / L;
            sum += prev.m_meanForward.m_dPondDist;
            ++count;
        }
        cur.m_dLegWeight = count ? sum / count : 0.0;
        P += cur.m_dLegWeight;
    }

    // 17. Distribution and report.
    const char* row = "|%9s |%8.4lf |---------------------------------------------+%12.3lf|%12.3lf|\n";
    ReportPlanimetricHeader();
    Report(-1, row, St(0).m_strNumSt.c_str(), St(0).m_dV0, St(0).m_dXst, St(0).m_dYst);
    double Cx = 0.0, Cy = 0.0;
    for (std::size_t k = 1; k < n; ++k) {
        double cx, cy;
        if (k + 1 < n) {
            // Each station moves by the sum of the corrections up to its leg, because shifting one
            // leg carries all that follow. For legs of 100, 300 and 100 m and fx = 0.010, the legs
            // take 0.002, 0.006 and 0.002, and the stations move by 0.002 and 0.008.
            cx = P != 0.0 ? fx * V(k).m_dLegWeight / P : 0.0;
            cy = P != 0.0 ? fy * V(k).m_dLegWeight / P : 0.0;
            Cx += cx;
            Cy += cy;
            St(k).m_dXst += Cx;
            St(k).m_dYst += Cy;
        } else {
            // The last point is known and does not move; its leg takes what is left, so the
            // printed corrections add up to the closure exactly.
            cx = fx - Cx;
            cy = fy - Cy;
        }
        Report(-1, "|--------------------+%8.3lf |%8.3lf | %10.3lf | %10.3lf +------------+------------|\n",
               cx, cy, St(k).m_dXst - St(k - 1).m_dXst, St(k).m_dYst - St(k - 1).m_dYst);
        Report(-1, row, St(k).m_strNumSt.c_str(), St(k).m_dV0, St(k).m_dXst, St(k).m_dYst);
        stations.push_back(&St(k));
    }
    Report(
        -1,
        "|----------+---------+         |         |                         +------------+------------|\n");
    Report(-1, "fermetures           |%8.4lf |%8.3lf |\n", fx, fy);
    Report(-1, "                     +-------------------+\n\n");

    // 18. Planimetric tolerances, in centimetres.
    double sigmaLi = 0.0;
    // Sum of the straight distances from each vertex to the last point, taken on the compensated
    // coordinates.
    for (std::size_t k = 0; k + 1 < n; ++k)
        sigmaLi += std::hypot(St(k).m_dXst - St(n - 1).m_dXst, St(k).m_dYst - St(n - 1).m_dYst);
    // Lengths are in metres while the printed formulas count in kilometres: 160 per km is 0.16 per
    // metre. 16 x n is the printed 16 + 16 x (n - 1).
    const double Tpc = std::sqrt(16.0 * dn + 0.16 * sigmaLi);
    const double Toc = std::sqrt(400.0 + 0.16 * L + 0.26 * sigmaLi) + 0.03 * L;
    Report(-1, "Longueur du cheminement: %.3lf\n", L);
    Report(-1, "Calcul des tolérances planimétriques\n");
    Report(-1, "   Canevas précision: T=racine(16+16x%ld+160xsigmaLi)= %.1lf\n", static_cast<long>(n - 1),
           Tpc);
    Report(-1, "   Canevas ordinaire: T=racine(400+160xsigmaD+260xsigmaLi)+30xsigmaD= %.1lf cm\n\n", Toc);
    // X and Y are each held against Tpc, brought from centimetres to metres; Toc is only printed.
    if ((std::fabs(fx) - Tpc / 100.0 > 1e-5 || std::fabs(fy) - Tpc / 100.0 > 1e-5) &&
        Report(1, "Fermeture planimétrique hors tolérances: X %.3lf, Y %.3lf\n", fx, fy) == kIdCancel)
        return kCalculStopped;
    return kCalculDone;
}

// Carries the heights from the first vertex of the list, closes on the height of the last and
// spreads the difference by distance. It needs the vertices left by the planimetric run, and works
// from the first sighting of each direction, not from the means.
int CCalculVavo::CalculCheminementZ(std::vector<CStationVavo*>&, int) {
    const std::size_t n = m_arrSommets.size();
    if (n < 3) return kCalculFailed;
    auto V = [this](std::size_t i) -> CSommetVavo& { return *m_arrSommets[i]; };
    auto St = [this](std::size_t i) -> CStationVavo& { return *m_arrSommets[i]->m_pStation; };
    auto dh = [](const CVisee* v) { return ComputeDenivelee(v->GetDzCorrige(), v->GetDhMesuree()); };
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    const double dn = static_cast<double>(n);

    // 1. Leg distances; the mean is taken of the distances that exist.
    double D = 0.0;
    std::vector<double> legs(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        CVisee* back = V(i).m_pFirstBack;
        CVisee* fwd = V(i - 1).m_pFirstForward;
        const double b = back ? back->m_dDh : 0.0;
        const double f = fwd ? fwd->m_dDh : 0.0;
        // A leg measured one way only takes that way's distance.
        double d = b != 0.0 ? b : f;
        if (b != 0.0 && f != 0.0) {
            // The result of Report is not looked at: a distance out of tolerance is noted and the
            // run goes on.
            if (!LengthOk(tol, f - b, b))
                Report(-1, "Distance hors tolérance entre les sommets %s et %s: %.3lf m\n",
                       St(i - 1).m_strNumSt.c_str(), St(i).m_strNumSt.c_str(), f - b);
            d = (f + b) / 2.0;
        }
        // The common distance is written into the sightings themselves, where the weights of step
        // 4 read it.
        if (back) back->m_dDh = d;
        if (fwd) fwd->m_dDh = d;
        legs[i] = d;
        D += d;
    }

    // 2. Heights carried to the intermediate stations.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const CVisee* back = V(i).m_pFirstBack;
        const CVisee* fwd = V(i - 1).m_pFirstForward;
        // Seen from the new station back to the known one, so the height difference and the
        // instrument height are subtracted and the target height added. From 100 with dh = -2,
        // m_dHt = 1.5 and m_dHp = 1.6, Zb is 102.1.
        const double Zb = St(i - 1).m_dZst - dh(back) - St(i).m_dHt + back->m_dHp;
        St(i).m_dZst = Zb;
        // Only the first leg can lack its forward sighting; PrepareCheminement requires the back
        // one used above for every intermediate station.
        if (fwd) {
            const double Zf = dh(fwd) + St(i - 1).m_dZst + St(i - 1).m_dHt - fwd->m_dHp;
            if (std::fabs(Zf - Zb) > tol.height &&
                Report(1, "Écart en dénivelée hors tolérance entre %s et %s: %.3lf m\n",
                       St(i).m_strNumSt.c_str(), St(i - 1).m_strNumSt.c_str(),
                       std::fabs(Zf - Zb)) == kIdCancel)
                return kCalculStopped;
            // The mean of both directions is also the height from which the next leg starts.
            St(i).m_dZst = (Zf + Zb) / 2.0;
        }
    }

    // 3. Closure on the last station, which keeps its height.
    const CVisee* lastFwd = V(n - 2).m_pFirstForward;
    const CVisee* lastBack = V(n - 1).m_pFirstBack;
    // lastFwd cannot be null, as PrepareCheminement refuses a missing sighting from the last
    // intermediate station; the one from the end point is optional and is averaged in when
    // present.
    double Zc = dh(lastFwd) + St(n - 2).m_dZst + St(n - 2).m_dHt - lastFwd->m_dHp;
    if (lastBack) Zc = (Zc + St(n - 2).m_dZst - dh(lastBack) - St(n - 1).m_dHt + lastBack->m_dHp) / 2.0;
    const double fz = St(n - 1).m_dZst - Zc;
    Report(-1, "Fermeture en Z: %.3lf m\n", fz);
    if (std::fabs(fz) > tol.height && Report(1, "Dénivelée hors tolérances: %.3lf m\n", fz) == kIdCancel)
        return kCalculStopped;

    // 4. Distance weights.
    double W = 0.0;
    std::vector<double> w(n, 0.0);
    for (std::size_t i = 1; i < n; ++i) {
        CVisee* back = V(i).m_pFirstBack;
        CVisee* fwd = V(i - 1).m_pFirstForward;
        // Null entries are directions not observed, and hand-entered weights are left alone. The
        // longer the leg, the larger its share of fz.
        for (CVisee* s : {back, fwd})
            if (s && !(s->m_nFlags & CVisee::kPondDist)) s->m_dPondDist = (dn - 1.0) * s->m_dDh / D;
        w[i] = !fwd    ? (back ? back->m_dPondDist : 0.0)
               : !back ? fwd->m_dPondDist
                       : (back->m_dPondDist + fwd->m_dPondDist) / 2.0;
        W += w[i];
    }

    // 5. Compensation and report.
    const char* row = "|%9s |---------|------------|%12.3lf|\n";
    Report(-1, "%s", GetFormatString(33200).c_str());
    Report(-1, "+----------------------------------------------+\n");
    Report(-1, "|   ST     | comp. Z | Delta Z    |      Z     |\n");
    Report(-1, "|----------+---------+------------+------------|\n");
    Report(-1, row, St(0).m_strNumSt.c_str(), St(0).m_dZst);
    // ExecuteAllCalculs clears this same flag on the stations before its runs; here every vertex
    // gets it, both ends included, once the closure has been accepted.
    St(0).Set(4, true);
    double a = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        double ci;
        if (i + 1 < n) {
            // For fz = 0.012 and leg weights 1, 2 and 1, the legs take 0.003, 0.006 and 0.003; the
            // stations rise by 0.003 and 0.009, and the last keeps its height.
            ci = W != 0.0 ? fz * w[i] / W : 0.0;
            a += ci;
            St(i).m_dZst += a;
        } else {
            ci = fz - a;
        }
        Report(-1, "|----------+%8.3lf | %10.3lf +------------|\n", ci, St(i).m_dZst - St(i - 1).m_dZst);
        Report(-1, row, St(i).m_strNumSt.c_str(), St(i).m_dZst);
        St(i).Set(4, true);
    }
    Report(-1, "|----------+         |            +------------|\n");
    Report(-1, GetFormatString(33201).c_str(), fz);
    Report(-1, "           +---------+\n\n");
    return kCalculDone;
}
