// Stations refreshed or set up from the field book without a traverse: their
// orientations and sightings brought up to date, a set-up resumed on an
// earlier one, and stations set out on a measured base.
#include "compute/CCalculVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "compute/ViseeIndex.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

constexpr double kGonToRad = M_PI / 200.0;

// NormalizeGrades changes its argument in place. This form returns the result, so that it can be
// used inside an expression.
double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

} // namespace

// Recomputes the orientation of each station in the formula from its own sightings and lists the
// stations that received one. Coordinates are not touched.
int CCalculVavo::CalculV0Stations(std::vector<CStationVavo*>& stations, int) {
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "\n\n   Mise à jour des V0\n   ==========================\n");
    for (const auto& vertex : m_arrSommets) {
        CStationVavo& s = *vertex->m_pStation;
        int count = 0;
        double minimum = 0.0, maximum = 0.0, v0 = 0.0;
        // The orientation reads only the sightings taken from the station.
        if (!s.ComputeV0(count, minimum, maximum, v0, IndexedViseesFrom(*m_pDocument, s.m_strNumSt), true)) {
            // A station without usable sightings keeps its old V0. Unless the user cancels, the
            // run goes on with the next one, and stations already updated keep their new
            // orientation.
            if (Report(1, "Aucunes visées pour calculer le V0 de la station %s\n", s.m_strNumSt.c_str()) ==
                kIdCancel)
                return kCalculStopped;
            continue;
        }
        s.m_dV0 = v0;
        stations.push_back(&s);
    }
    Report(-1, " \n");
    return kCalculDone;
}

// Works in two passes: the sightings of all the named stations are checked first and updated only
// afterwards, so a refusal leaves none of them half refreshed.
int CCalculVavo::CalculVisees(std::vector<CStationVavo*>&, int) {
    if (!LoadSommets(false)) return kCalculFailed;
    // Nothing is radiated while one sighting's measures are not numbers.
    for (const auto& vertex : m_arrSommets) {
        bool refused = false;
        // Once one sighting is refused the short-circuit skips the test for the rest of that
        // station. The walk itself cannot be left early, so the result is carried in the captured
        // flag.
        ForEachViseeFrom(*m_pDocument, vertex->m_pStation->m_strNumSt,
                         [&](CVisee& v) { refused = refused || RefuseNonFinite(v); });
        if (refused) {
            ClearWork();
            return kCalculFailed;
        }
    }
    Report(-1, "\n\n   Mise à jour des visées\n   ==========================\n\nStation(s):  ");
    for (const auto& vertex : m_arrSommets) {
        UpdateStationVisees(*m_pDocument, vertex->m_pStation);
        Report(-1, "%s ", vertex->m_pStation->m_strNumSt.c_str());
    }
    Report(-1, "\n");
    return kCalculDone;
}

// Sets up a station again on the position of an earlier one. The formula gives the new station,
// the old one, then the common points. X, Y and Z are copied, and V0 is the mean of the
// orientations that the points provide.
int CCalculVavo::CalculReprise(std::vector<CStationVavo*>& stations, int) {
    if (m_strFormule.empty() || !m_pDocument) return kCalculFailed;
    ClearWork();
    std::string name;
    if (!GetFirstParam(name, kNameBuffer)) return kCalculFailed;
    Report(-1, "\n\n   Reprise sur station existante\n   ==========================\n\n");
    using platform::text::Format;
    // Gathers the steps of a refusal in one place. Level -1 adds a message box to the report line,
    // while the other level used here relies on Report alone. The vertices are cleared either way.
    auto refuse = [this](int level, const std::string& text) {
        Report(level, "%s", text.c_str());
        if (level == -1) Message(text, kMbIconError);
        ClearWork();
        return kCalculFailed;
    };
    bool more = true;
    // Reads the two stations and always asks for one parameter more. After a complete pass, name
    // therefore already holds the first common point and more tells whether there is one.
    for (int k = 0; k < 2 && more; ++k) {
        CStationVavo* station = m_pDocument->FindStationByName(name);
        if (!station) return refuse(-1, Format("Le sommet %s n'existe pas\n", name.c_str()));
        m_arrSommets.push_back(std::make_unique<CSommetVavo>());
        m_arrSommets.back()->m_pStation = station;
        more = GetNextParam(name, kNameBuffer);
    }
    // A field too long for the name buffer has been refused with its message.
    auto refused = [this] {
        // Reading has stopped although a parameter is still pending, which tells a refused field
        // from the normal end of the formula.
        if (!HasNextParam()) return false;
        ClearWork();
        return true;
    };
    if (!more && refused()) return kCalculFailed;
    if (m_arrSommets.size() < 2 || !more) {
        Message("Il faut au moins 2 sommets et une visée commune pour réaliser une reprise sur station",
                kMbIconInformation);
        ClearWork();
        return kCalculFailed;
    }
    CStationVavo& fresh = *m_arrSommets[0]->m_pStation;
    CStationVavo& old = *m_arrSommets[1]->m_pStation;
    // The common points: vertices without a station of their own unless the
    // point is a station known or computed in plan.
    std::vector<std::unique_ptr<CSommetVavo>> points;
    // The loop has no initial step because the first point name was read above.
    for (; more; more = GetNextParam(name, kNameBuffer)) {
        auto p = std::make_unique<CSommetVavo>();
        // Forward sightings are those from the new station and back sightings those from the old
        // one. The forward one is indispensable, while the back one can be replaced by a point
        // with usable coordinates.
        p->m_pFirstForward = m_pDocument->FindVisees(fresh.m_strNumSt, name, true, &p->m_forward);
        if (p->m_pFirstForward) p->m_meanForward.AverageOf(p->m_forward);
        p->m_pFirstBack = m_pDocument->FindVisees(old.m_strNumSt, name, true, &p->m_back);
        if (p->m_pFirstBack) p->m_meanBack.AverageOf(p->m_back);
        CStationVavo* known = m_pDocument->FindStationByName(name);
        const bool usable = known && known->IsUsableTarget();
        if (!p->m_pFirstForward)
            return refuse(1, Format("Les visées sur le point %s n'existent pas\n", name.c_str()));
        if (!p->m_pFirstBack && !usable)
            return refuse(1,
                          Format("Le point %s n'est ni une visée commune ni une station connue en coordonnée "
                                 "ou calculée\n",
                                 name.c_str()));
        // A null station marks a point that is not usable in plan, and the orientation loop below
        // tests for exactly that.
        p->m_pStation = usable ? known : nullptr;
        points.push_back(std::move(p));
    }
    if (refused()) return kCalculFailed;

    double sum = 0.0, first = 0.0, minimum = 400.0, maximum = 0.0;
    int count = 0;
    // Orientations are placed on the same turn as the first one before they are averaged. With
    // 399.98 first and then 0.02, the second becomes 400.02 and the mean is 400.00, whereas a
    // plain mean would give 200.
    auto add = [&](double v) {
        v = Normalized(v);
        if (count == 0)
            first = v;
        else if (v - first > 200.0)
            v -= 400.0;
        else if (first - v > 200.0)
            v += 400.0;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        sum += v;
        ++count;
    };
    for (const auto& p : points) {
        // Both set-ups share one position, so the bearing of a point is the same from each. An old
        // V0 of 50 and a reading of 120 give a bearing of 170, and a new reading of 30 then gives
        // a V0 of 140.
        if (p->m_pFirstBack) add(p->m_meanBack.m_dAz + old.m_dV0 - p->m_meanForward.m_dAz);
        // A usable point adds a second, independent value from its coordinates, so one point can
        // count twice in the mean.
        if (p->m_pStation)
            add(ComputeGisement(old.m_dXst, old.m_dYst, p->m_pStation->m_dXst, p->m_pStation->m_dYst) -
                p->m_meanForward.m_dAz);
    }
    // The count cannot be 0 here: at least one point was read, and each accepted point has a back
    // sighting or a usable station. The mean may lie outside one turn and is normalised again.
    fresh.m_dV0 = Normalized(sum / count);
    fresh.m_dX0st = fresh.m_dXst = old.m_dXst;
    fresh.m_dY0st = fresh.m_dYst = old.m_dYst;
    fresh.m_dZ0st = fresh.m_dZst = old.m_dZst;
    // A spread beyond the angle tolerance is only announced, and the mean orientation is kept.
    if (std::fabs(maximum - minimum) > m_pDocument->GetTolerances().angle) {
        const std::string text =
            Format("Calcul de V0 hors tolérance: Écart %12.4lf Grd\n", maximum - minimum);
        Report(-1, "%s", text.c_str());
        Message(text, kMbIconInformation);
    }
    Report(-1, "Station %s V0 = %8.4lf    X = %12.3lf    Y = %12.3lf    Z = %12.3lf\n",
           fresh.m_strNumSt.c_str(), fresh.m_dV0, fresh.m_dXst, fresh.m_dYst, fresh.m_dZst);
    fresh.Set(3, true);
    fresh.Set(6, true);
    stations.push_back(&fresh);
    return kCalculDone;
}

// Places stations on the line through two references, using distances measured from the first. The
// formula gives the two references, then the stations to compute. When the base itself was
// measured, the other distances are scaled to fit it.
int CCalculVavo::CalculStationsAlignees(std::vector<CStationVavo*>& stations, int) {
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "\n\n   Calcul de stations alignées\n   ==========================\n\n");
    const std::size_t n = m_arrSommets.size();
    if (n < 3) {
        Message(
            "Il faut au moins 2 références et une station visée pour réaliser un calcul de station alignée",
            kMbIconInformation);
        return kCalculFailed;
    }
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    CStationVavo& ref1 = *m_arrSommets[0]->m_pStation;
    CStationVavo& ref2 = *m_arrSommets[1]->m_pStation;
    const char* r1 = ref1.m_strNumSt.c_str();
    stations.push_back(&ref1);
    const double G0 = ComputeGisement(ref1.m_dXst, ref1.m_dYst, ref2.m_dXst, ref2.m_dYst);
    const double Dt = std::hypot(ref2.m_dXst - ref1.m_dXst, ref2.m_dYst - ref1.m_dYst);
    // Reduces a slope distance to the horizontal by the sine of the zenith angle: 100 m at 90 gon
    // gives 98.769 m.
    auto horizontal = [](const CVisee& v) { return std::sin(v.GetDzCorrige() * kGonToRad) * v.m_dDsp; };
    double k = 1.0, R = 0.0;
    if (const CVisee* base = m_pDocument->FindVisees(ref1.m_strNumSt, ref2.m_strNumSt, true)) {
        const double Dm = horizontal(*base);
        // The question is put only when the difference exceeds the tolerance. Any answer but
        // cancel accepts the base and goes on with the compensation.
        if (std::fabs(Dt - Dm) > tol.Length(Dm) &&
            Report(1, "Écart entre les distances calculée et mesurée hors tolérances: écart: %.3lf",
                   Dt - Dm) == kIdCancel)
            return kCalculStopped;
        // The ratio spreads the base difference in proportion to distance. A base of 100.00 m
        // measured as 99.98 m gives about 1.0002. A measured base of 0 leaves distances unscaled.
        k = Dm != 0.0 ? Dt / Dm : 1.0;
        R = base->m_dAz;
    } else {
        if (Report(1, "Visée de %s sur %s introuvable: pas de compensation\n", r1, ref2.m_strNumSt.c_str()) ==
            kIdCancel)
            return kCalculStopped;
        // Without a sighting on the second reference, the expected reading comes from the computed
        // bearing less the orientation of the first, and k stays at 1.
        R = G0 - ref1.m_dV0;
    }
    Report(-1, "Base station %s et station %s: coeff de compensation %.4lf\n", r1, ref2.m_strNumSt.c_str(),
           k);
    for (std::size_t i = 2; i < n; ++i) {
        CStationVavo& S = *m_arrSommets[i]->m_pStation;
        const CVisee* v = m_pDocument->FindVisees(ref1.m_strNumSt, S.m_strNumSt, true);
        if (!v) {
            Report(1, "Visée de %s sur %s introuvable\n", r1, S.m_strNumSt.c_str());
            return kCalculFailed;
        }
        // Readings either side of north are compared across it.
        const double deviation = FoldHalfTurn(R - v->m_dAz);
        if (std::fabs(deviation) > tol.angle &&
            Report(1, "Écart d'azimut par rapport à la base hors tolérance: écart %.4lf Grd Visée sur %s\n",
                   deviation, v->m_strPoint.c_str()) == kIdCancel)
            return kCalculStopped;
        // Coinciding references define no direction, and the ratio below would divide by zero. The
        // station then takes the position of the first reference.
        if (Dt == 0.0) {
            S.m_dXst = ref1.m_dXst;
            S.m_dYst = ref1.m_dYst;
        } else {
            // Gives the station's place as a fraction of the base. A measured 30 m with k = 1.0002
            // on a base of 100 m gives 0.30006, and a value above 1 puts it beyond the second
            // reference.
            const double t = horizontal(*v) * k / Dt;
            S.m_dXst = ref1.m_dXst + (ref2.m_dXst - ref1.m_dXst) * t;
            S.m_dYst = ref1.m_dYst + (ref2.m_dYst - ref1.m_dYst) * t;
        }
        S.m_dX0st = S.m_dXst;
        S.m_dY0st = S.m_dYst;
        // The height goes from the first reference up to its instrument, across the measured
        // height difference and down by the target height. It uses the measured distance without
        // the factor k, which applies to the plan only.
        S.m_dZst = S.m_dZ0st =
            ref1.m_dZst + ref1.m_dHt + ComputeDenivelee(v->GetDzCorrige(), v->GetDhMesuree()) - v->m_dHp;
        Report(-1, "Station %s:\nX = %.3lf\nY = %.3lf\nZ = %.3lf\n", S.m_strNumSt.c_str(), S.m_dXst, S.m_dYst,
               S.m_dZst);
        stations.push_back(&S);
    }
    return kCalculDone;
}
