/*
 * Builds one list of named points from the field book, sightings first and stations second. Both
 * passes share one set of names, so a station already named by a kept sighting is not listed
 * again.
 */
#include "document/SurveyPoints.h"

#include "compute/CStationVavo.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"

#include <set>

namespace {

bool LocatesAPoint(const CVisee& v) {
    if (v.m_strPoint.empty() || (v.m_nFlags & CVisee::kStakeOut) || v.IsAngleOnly()) return false;
    // Coordinates at exactly 0, 0 count as not computed unless the sighting is marked as known in
    // plan.
    return v.IsKnownXY() || v.m_dXpt != 0.0 || v.m_dYpt != 0.0;
}

bool IsPlaced(const CStationVavo& s) {
    return s.IsKnownInPlan() || s.IsPositioned() || s.m_dXst != 0.0 || s.m_dYst != 0.0;
}

} // namespace

std::vector<SSurveyPoint> CollectSurveyPoints(const XDocFieldBook& doc) {
    std::vector<SSurveyPoint> points;
    std::set<std::string> named;
    for (std::size_t i = 0; i < doc.GetViseeCount(); ++i) {
        const CVisee* v = doc.GetViseeAt(i);
        // The name is inserted last, so a sighting that is turned down does not reserve it.
        if (!v || !LocatesAPoint(*v) || !named.insert(v->m_strPoint).second) continue;
        points.push_back({v->m_strPoint, v->m_strCode, v->m_dXpt, v->m_dYpt, v->m_dZpt, v->m_strStation});
    }
    for (std::size_t i = 0; i < doc.GetStationCount(); ++i) {
        const CStationVavo* s = doc.GetStationAt(i);
        if (!s || s->m_strNumSt.empty() || !IsPlaced(*s) || !named.insert(s->m_strNumSt).second) continue;
        points.push_back({s->m_strNumSt, s->m_strCode, s->m_dXst, s->m_dYst, s->m_dZst, std::string()});
    }
    return points;
}
