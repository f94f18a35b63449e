// Type 13: points surveyed several times take the mean of their observations.
#include "compute/CalculPoints.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "fieldbook/CVisee.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

// Groups the sights by point name, then gives the members of a group their mean position and
// reports the largest deviation. Names seen once are left alone, and with no repeated name nothing
// is printed.
int CalculMoyennePointsDoubles(CCalculVavo& calcul) {
    CStationDocument* document = calcul.GetDocument();
    if (!document) return kCalculFailed;
    const bool withHeights = (calcul.m_wFlags & CCalculVavo::kAltimetrie) != 0;

    // The groups in the order of their first observations, found through a
    // name index: one pass over the field book, however many names repeat.
    std::vector<std::vector<CVisee*>> groups;
    // The keys are views into the sights' own names, so these names must not change while the
    // index is in use.
    std::unordered_map<std::string_view, std::size_t> byName;
    const std::size_t n = document->GetViseeCount();
    byName.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        CVisee* v = document->GetViseeAt(i);
        // Observations without a name are not one point surveyed again.
        if (!v || v->m_strPoint.empty()) continue;
        // An existing entry is left as it is, otherwise the name gets the index of the group about
        // to be added. For A, B, A the indexes are 0, 1 and 0 again.
        const auto [it, added] = byName.try_emplace(v->m_strPoint, groups.size());
        if (added) groups.emplace_back();
        groups[it->second].push_back(v);
    }
    // Removing groups shifts their positions, so the indexes in byName are not valid after this.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.size() < 2; }),
                 groups.end());
    if (groups.empty()) return kCalculDone;

    document->PrintReport(-1, "\n\nCalcul de visées moyennées\n\n");
    document->PrintReport(-1, withHeights ? "Point Nb     X     Y     Z    ecartX   ecartY  ecartZ\n"
                                          : "Point Nb     X     Y     Z    ecartX   ecartY  \n");
    const double tolerance = document->GetTolerances().coord;
    for (const std::vector<CVisee*>& group : groups) {
        double mx = 0, my = 0, mz = 0;
        for (const CVisee* v : group) {
            mx += v->m_dXpt;
            my += v->m_dYpt;
            mz += v->m_dZpt;
        }
        const double count = static_cast<double>(group.size());
        mx /= count;
        my /= count;
        mz /= count;
        double ex = 0, ey = 0, ez = 0;
        // Deviations are taken before the means are written back, or they would all be zero. X
        // values of 10.00 and 10.04 give a mean of 10.02 and a deviation of 0.02.
        for (const CVisee* v : group) {
            ex = std::max(ex, std::fabs(v->m_dXpt - mx));
            ey = std::max(ey, std::fabs(v->m_dYpt - my));
            ez = std::max(ez, std::fabs(v->m_dZpt - mz));
        }
        for (CVisee* v : group) {
            // Known coordinates count in the mean but are not replaced by it. Plan and height are
            // decided separately.
            if (!v->IsKnownXY()) {
                v->m_dXpt = mx;
                v->m_dYpt = my;
            }
            if (withHeights && !(v->m_nFlags & CVisee::kKnownZ)) v->m_dZpt = mz;
        }
        const char* name = group.front()->m_strPoint.c_str();
        const int nb = static_cast<int>(group.size());
        if (withHeights)
            document->PrintReport(
                -1,
                "%d Visées sur %s: X=%.3lf Y=%.3lf Z=%.3lf\n     Écart X=%.3lf Écart Y=%.3lf Écart Z=%.3lf\n",
                nb, name, mx, my, mz, ex, ey, ez);
        else
            document->PrintReport(-1, "%d Visées sur %s: X=%.3lf Y=%.3lf\n     Écart X=%.3lf Écart Y=%.3lf\n",
                                  nb, name, mx, my, ex, ey);
        const bool out = ex > tolerance || ey > tolerance || (withHeights && ez > tolerance);
        // The question is put only for a group out of tolerance. Cancelling stops the run, but
        // this group and the earlier ones keep their means.
        if (out && document->PrintReport(1, "Visées multiples sur %s hors tolérances\n", name) == kIdCancel)
            return kCalculStopped;
    }
    return kCalculDone;
}
