// The open traverse: each station radiated from the one before it along the
// leg's forward sight, with no closure, and its heights carried the same way.
#include "compute/CCalculVavo.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>

namespace {

// Carries orientation, plan position and height from the first station of a traverse to each
// following one, using the forward and back sightings of every leg. PrepareLancee must succeed
// first: it loads the vertices and gathers the sightings that both calculations read from
// m_arrSommets. CalculLancee works on the averaged sightings and CalculLanceeZ on the first
// sighting each way. Both walk the legs in order, since a station's results are the starting
// values of the next leg, and distances or heights out of tolerance are reported without stopping
// the run.
constexpr double kGonToRad = M_PI / 200.0;

} // namespace

// Fails unless there are at least two vertices and each leg is sighted from both ends. The
// failures found after loading clear the work data, so no half-filled vertices remain for the
// calculations.
int CCalculVavo::PrepareLancee() {
    if (!LoadSommets(false)) return kCalculFailed;
    Report(-1, "\n\n   Calcul de cheminement lancé\n   ==========================\n\n");
    const std::size_t n = m_arrSommets.size();
    if (n < 2) {
        Message("Il faut au moins 2 sommets pour réaliser un cheminement lancé", kMbIconInformation);
        ClearWork();
        return kCalculFailed;
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CSommetVavo& cur = *m_arrSommets[i];
        CSommetVavo& next = *m_arrSommets[i + 1];
        // The mean serves the plan calculation and the returned first sighting the heights. A null
        // return means that no sighting was found, and the test below is what lets CalculLanceeZ
        // dereference both pointers unchecked.
        cur.m_pFirstForward =
            GatherSightings(*cur.m_pStation, *next.m_pStation, cur.m_forward, cur.m_meanForward);
        next.m_pFirstBack = GatherSightings(*next.m_pStation, *cur.m_pStation, next.m_back, next.m_meanBack);
        if (!cur.m_pFirstForward || !next.m_pFirstBack) {
            const std::string text = platform::text::Format("La visée de %s sur %s n'existe pas\n",
                                                            cur.m_pStation->m_strNumSt.c_str(),
                                                            next.m_pStation->m_strNumSt.c_str());
            Message(text, kMbIconError);
            Report(-1, "%s", text.c_str());
            ClearWork();
            return kCalculFailed;
        }
    }
    return kCalculDone;
}

// Appends the stations to the caller's list in traverse order, the start included. The start's own
// V0, X and Y are taken as given and never changed here.
int CCalculVavo::CalculLancee(std::vector<CStationVavo*>& stations, int) {
    const std::size_t n = m_arrSommets.size();
    if (n < 2) return kCalculFailed;
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    const char* line = "Station %s:    V0=%8.4lf   X=%12.3lf   Y=%12.3lf\n";
    CStationVavo& start = *m_arrSommets[0]->m_pStation;
    Report(-1, line, start.m_strNumSt.c_str(), start.m_dV0, start.m_dXst, start.m_dYst);
    stations.push_back(&start);
    for (const auto& v : m_arrSommets) {
        PrintViseesMultiples(v->m_meanForward, v->m_forward);
        PrintViseesMultiples(v->m_meanBack, v->m_back);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CSommetVavo& cur = *m_arrSommets[i];
        CSommetVavo& next = *m_arrSommets[i + 1];
        CStationVavo& from = *cur.m_pStation;
        CStationVavo& to = *next.m_pStation;
        // Both ends of the leg take the mean distance, so the gap tested is half the disagreement:
        // 100.00 forward and 100.04 back give D = 100.02 and a difference of 0.02.
        const double D = (next.m_meanBack.m_dDhc + cur.m_meanForward.m_dDhc) / 2.0;
        next.m_meanBack.m_dDh = cur.m_meanForward.m_dDh = D;
        const double difference = D - cur.m_meanForward.m_dDhc;
        if (std::fabs(difference) > tol.Length(D)) {
            const std::string text =
                platform::text::Format("Distance hors tolérance entre %s et %s; écart %8.3lf\n",
                                       from.m_strNumSt.c_str(), to.m_strNumSt.c_str(), difference);
            Report(-1, "%s", text.c_str());
            Message(text, kMbIconInformation);
        }
        // The table heading waits for the first leg, so a tolerance message about that leg is
        // printed above it.
        if (i == 0) {
            Report(-1, "Écarts en distance visée avant visée arrière\n");
            Report(-1, "|-----------+-----------+----------------+----------------|\n");
            Report(-1, "|  Depuis   |    Vers   |   Distance     |  Écart         |\n");
            Report(-1, "|-----------+-----------+----------------+----------------|\n");
        }
        Report(-1, "|%10s |%10s |%15.3lf |%15.3lf |\n", from.m_strNumSt.c_str(), to.m_strNumSt.c_str(), D,
               difference);
        // The back sight points along the leg's bearing plus a half turn, and taking off its
        // reading leaves the new orientation. With V0 = 10, a forward reading of 50 and a back
        // reading of 30, V = 10 + 50 + 200 - 30 = 230, and 230 + 30 = 260 is indeed 60 reversed.
        double V = from.m_dV0 + cur.m_meanForward.m_dAz + 200.0 - next.m_meanBack.m_dAz;
        NormalizeGrades(V);
        // A known orientation further along would call for a closure, which this calculation does
        // not make, so the run ends before this station is changed. Stations reached on earlier
        // legs keep their new values.
        if (to.m_nFlags & CStationVavo::kKnownV0) {
            const std::string text = platform::text::Format(
                "Le sommet %s est connu en V0: Écart sur les V0 %lf\n", to.m_strNumSt.c_str(), V - to.m_dV0);
            Message(text, kMbIconError);
            Report(-1, "%s", text.c_str());
            return kCalculFailed;
        }
        // The bearing needs no normalising, as sine and cosine repeat every 400 gon. From X =
        // 1000, Y = 500, a bearing of 50 and D = 100 lead to X = 1070.711, Y = 570.711.
        const double G = (from.m_dV0 + cur.m_meanForward.m_dAz) * kGonToRad;
        to.m_dV0 = V;
        to.m_dXst = to.m_dX0st = from.m_dXst + D * std::sin(G);
        to.m_dYst = to.m_dY0st = from.m_dYst + D * std::cos(G);
        to.Set(3, true);
        to.Set(6, true);
        stations.push_back(&to);
    }
    Report(-1, "+-----------+-----------+----------------+----------------+\n");
    Report(-1, "\nCoordonnées des stations:\n");
    for (const CStationVavo* s : stations)
        Report(-1, line, s->m_strNumSt.c_str(), s->m_dV0, s->m_dXst, s->m_dYst);
    return kCalculDone;
}

// Starts from the first station's m_dZst, and reads its own distances from the first sightings, so
// it does not depend on the means that CalculLancee sets.
int CCalculVavo::CalculLanceeZ(std::vector<CStationVavo*>&, int) {
    const std::size_t n = m_arrSommets.size();
    if (n < 2) return kCalculFailed;
    const CViseeDocument::Tolerances tol = m_pDocument->GetTolerances();
    auto dh = [](const CVisee& v) { return ComputeDenivelee(v.GetDzCorrige(), v.GetDhMesuree()); };
    const std::string line = GetFormatString(33205);
    const CStationVavo& start = *m_arrSommets[0]->m_pStation;
    Report(-1, line.c_str(), start.m_strNumSt.c_str(), start.m_dZst);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        CStationVavo& prev = *m_arrSommets[i]->m_pStation;
        CStationVavo& cur = *m_arrSommets[i + 1]->m_pStation;
        CVisee& fwd = *m_arrSommets[i]->m_pFirstForward;
        CVisee& back = *m_arrSommets[i + 1]->m_pFirstBack;
        const double rf = fwd.m_dDhc, rb = back.m_dDhc;
        const double d = (rf + rb) / 2.0;
        fwd.m_dDh = back.m_dDh = d;
        const char* a = prev.m_strNumSt.c_str();
        const char* b = cur.m_strNumSt.c_str();
        if (std::fabs(d - rf) > tol.Length(d)) {
            const std::string text = platform::text::Format(
                "Distance hors tolérance entre %s et %s; écart %8.3lf\n", a, b, d - rf);
            Report(-1, "%s", text.c_str());
            Message(text, kMbIconInformation);
        }
        // Ground-to-ground rise of the leg seen from each end: df climbs from prev to cur, db from
        // cur to prev, so perfect measures have opposite signs and add up to zero.
        const double df = dh(fwd) + prev.m_dHt - fwd.m_dHp;
        const double db = dh(back) + cur.m_dHt - back.m_dHp;
        const double e = db + df;
        if (std::fabs(e) > tol.height) {
            const std::string text = platform::text::Format(
                "Calcul de dénivellée hors tolérance entre %s et %s; écart %8.3lf\n", a, b, e);
            Report(-1, "%s", text.c_str());
            Message(text, kMbIconInformation);
        }
        // Subtracting db turns it to the forward direction before averaging. With df = 2.010 and
        // db = -2.000, the misclosure e is 0.010 and the rise 2.005, so a start at 100.000 gives
        // 102.005.
        cur.m_dZst = prev.m_dZst + (df - db) / 2.0;
        // A station known in height keeps its m_dZ0st, while its m_dZst still takes the carried
        // height, which the next leg starts from.
        if (!(cur.m_nFlags & CStationVavo::kKnownZ)) cur.m_dZ0st = cur.m_dZst;
        Report(-1, line.c_str(), b, cur.m_dZst);
        cur.Set(4, true);
    }
    return kCalculDone;
}
