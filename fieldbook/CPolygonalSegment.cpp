/*
 * Files sightings under traverse legs and measures how far each departs from its leg. A rebuild
 * empties the list and passes the observations in document order to AddVisee, which finds or makes
 * the leg and hands the sighting to AddObservation. Order matters: the sighting that creates a leg
 * fixes its direction, bearing and distance, and later ones are compared with those. Observations
 * hold angles in gon and legs in radians, so conversion happens on entry.
 */
#include "fieldbook/CPolygonalSegment.h"
#include "fieldbook/PolygonalSegmentRebuild.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "geodesy/XMath.h"

#include <cmath>
#include <functional>
#include <numbers>

KST_IMPLEMENT_SERIAL(CPolygonalObservation, "CPolygonalObservation", 1)
KST_IMPLEMENT_SERIAL(CPolygonalSegment, "CPolygonalSegment", 1)

namespace {

constexpr double kPi = std::numbers::pi;

// Into (-pi, pi].
double Signed(double a) {
    a = XMath::CadrerRadianEx(a);
    // -pi becomes pi, so that a half turn has a single value.
    return a <= -kPi ? a + 2 * kPi : a;
}

double BearingOf(double x1, double y1, double x2, double y2) {
    // 300 gon is 3 pi / 2 and comes out as -pi / 2.
    return Signed(CalculGisement(x1, y1, x2, y2) * kPi / 200.0);
}

} // namespace

std::uint32_t CPolygonalSegment::AddObservation(const CVisee& v, bool reverse, double tolerance) {
    auto o = std::make_unique<CPolygonalObservation>();
    o->m_bReverse = reverse;
    // A reverse sighting is turned by 200 gon to compare with the leg's first-to-second bearing:
    // on a leg at 50 gon, a reading of 250 becomes 450, which is 50 again.
    o->m_dBearing = Signed(((reverse ? 200.0 : 0.0) + v.m_dG) * kPi / 200.0);
    o->m_dDh = v.m_dDh;
    o->m_dDistanceDeviation = m_dDistance - v.m_dDh;
    // The difference is wrapped again because the two bearings may lie either side of the half
    // turn: 199 gon less -199 gon is 398, which becomes -2.
    o->m_dAngularDeviation = Signed(m_dBearing - o->m_dBearing);
    // The arc stands for the sideways offset: 0.001 rad at a DH of 100 gives 0.1, in the unit of
    // DH, so the same tolerance serves both deviations.
    o->m_dLateralDeviation = o->m_dAngularDeviation * v.m_dDh;
    ++(reverse ? m_nReverse : m_nForward);
    // Once set, the mark stays: a later good sighting does not clear it. A deviation equal to the
    // tolerance passes.
    if (!m_bOutOfTolerance &&
        (std::fabs(o->m_dDistanceDeviation) > tolerance || std::fabs(o->m_dLateralDeviation) > tolerance))
        m_bOutOfTolerance = true;
    m_arrObservations.push_back(std::move(o));
    // A GNSS observation marks its end as known in both plan and height, whatever its known flags.
    const bool plan = v.IsKnownXY() || v.IsGPS();
    const bool height = (v.m_nFlags & CVisee::kKnownZ) || v.IsGPS();
    // A sighting marks the end it aims at; it never unmarks what the station knows.
    if (plan) (reverse ? m_bKnownPlan1 : m_bKnownPlan2) = true;
    if (height) (reverse ? m_bKnownHeight1 : m_bKnownHeight2) = true;
    return v.m_nFlags & 0x8001;
}

std::size_t CPolygonalSegmentList::KeyHash::operator()(const Key& k) const {
    // Weighting the first name makes A-B and B-A hash differently as a rule, since each direction
    // is a key of its own.
    return std::hash<std::string>()(k.a) * 31 ^ std::hash<std::string>()(k.b);
}

void CPolygonalSegmentList::clear() {
    // The index holds positions in m_order, which points into m_owned, so the three are emptied
    // together. Leg pointers obtained earlier are dangling afterwards.
    m_byEnds.clear();
    m_order.clear();
    m_owned.clear();
}

CPolygonalSegment* CPolygonalSegmentList::Find(std::string_view a, std::string_view b, bool& reverse) const {
    // Both directions are looked up because a pair is filed only under the direction in which its
    // leg was made. Positions grow with creation, so the larger one is the later leg.
    auto forward = m_byEnds.find({std::string(a), std::string(b)});
    auto backward = m_byEnds.find({std::string(b), std::string(a)});
    // The later-made leg stands first in the list.
    if (forward != m_byEnds.end() && (backward == m_byEnds.end() || forward->second > backward->second)) {
        reverse = false;
        return m_order[forward->second];
    }
    if (backward != m_byEnds.end()) {
        reverse = true;
        return m_order[backward->second];
    }
    // reverse is left untouched here, so a caller must set it beforehand if it reads it after a
    // miss.
    return nullptr;
}

CPolygonalSegment* CPolygonalSegmentList::AddFront(std::unique_ptr<CPolygonalSegment> leg) {
    CPolygonalSegment* raw = leg.get();
    // The size before the push is the position the leg is about to take. A second leg of the same
    // direction takes over the key, while the older one stays in the list.
    m_byEnds.insert_or_assign(Key{raw->m_strName1, raw->m_strName2}, m_order.size());
    m_order.push_back(raw);
    m_owned.push_back(std::move(leg));
    return raw;
}

namespace {

bool AddVisee(CPolygonalSegmentList& legs, const CVisee& v, const StationByName& find) {
    if (!v.HasMeasures()) return false;
    // A GNSS point already known in plan joins no leg.
    if (v.IsGPS() && v.IsKnownXY()) return false;
    const CViseeDocument* document = v.GetDocument();
    if (!document) return false;
    // The caller's lookup replaces the document's search when there is one; an empty function
    // falls back to the document.
    const auto station = [&](std::string_view name) -> const CViseeStation* {
        return find ? find(name) : document->FindViseeStation(name);
    };
    const CViseeStation* a = station(v.m_strStation);
    if (!a) return false;
    // Stays false when no leg is found, so the sighting that creates a leg counts as forward.
    bool reverse = false;
    CPolygonalSegment* leg = nullptr;
    if (const CViseeStation* b = station(v.m_strPoint)) {
        // The names come from the stations found, the same source as the key of a new leg.
        leg = legs.Find(a->GetStationName(), b->GetStationName(), reverse);
        if (leg) {
            // The station's marks go on the first end whatever the direction.
            leg->m_bKnownPlan1 = a->IsKnownInPlan();
            leg->m_bKnownHeight1 = a->IsKnownInHeight();
        } else {
            auto made = std::make_unique<CPolygonalSegment>();
            made->m_nKind = CPolygonalSegment::kStationToStation;
            made->m_dBearing =
                BearingOf(a->GetStationX(), a->GetStationY(), b->GetStationX(), b->GetStationY());
            made->m_dDistance =
                std::hypot(b->GetStationX() - a->GetStationX(), b->GetStationY() - a->GetStationY());
            made->m_strName1 = a->GetStationName();
            made->m_strName2 = b->GetStationName();
            made->m_p1[0] = a->GetStationX(), made->m_p1[1] = a->GetStationY(),
            made->m_p1[2] = a->GetStationZ();
            made->m_p2[0] = b->GetStationX(), made->m_p2[1] = b->GetStationY(),
            made->m_p2[2] = b->GetStationZ();
            made->m_bKnownPlan1 = a->IsKnownInPlan();
            made->m_bKnownHeight1 = a->IsKnownInHeight();
            made->m_bKnownPlan2 = b->IsKnownInPlan();
            made->m_bKnownHeight2 = b->IsKnownInHeight();
            leg = legs.AddFront(std::move(made));
        }
    } else {
        // The point is no station, so it needs coordinates of its own; plan or height alone is
        // enough.
        if (!v.IsGeoreferenced() && !v.IsZGeoreferenced()) return false;
        leg = legs.Find(a->GetStationName(), v.m_strPoint, reverse);
        if (!leg) {
            auto made = std::make_unique<CPolygonalSegment>();
            made->m_nKind = CPolygonalSegment::kStationToPoint;
            if (v.IsGeoreferenced()) {
                made->m_dBearing = BearingOf(a->GetStationX(), a->GetStationY(), v.m_dXpt, v.m_dYpt);
                made->m_dDistance = std::hypot(v.m_dXpt - a->GetStationX(), v.m_dYpt - a->GetStationY());
            }
            made->m_strName1 = a->GetStationName();
            made->m_strName2 = v.m_strPoint;
            made->m_p1[0] = a->GetStationX(), made->m_p1[1] = a->GetStationY(),
            made->m_p1[2] = a->GetStationZ();
            made->m_p2[0] = v.m_dXpt, made->m_p2[1] = v.m_dYpt, made->m_p2[2] = v.m_dZpt;
            leg = legs.AddFront(std::move(made));
        }
    }
    // The tolerance comes from the observation's own document.
    leg->AddObservation(v, reverse, document->GetTolerances().coord);
    return true;
}

} // namespace

bool AddViseeToLegs(CPolygonalSegmentList& legs, const CVisee& v) {
    return AddVisee(legs, v, {});
}

void RebuildPolygonalSegments(CPolygonalSegmentList& legs, const CViseeDocument& document,
                              const StationByName& find) {
    legs.clear();
    // find is used only for observations belonging to this document; the others resolve their
    // names in their own. The shared empty function lets the choice below bind by reference
    // without a copy.
    static const StationByName none;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        if (const CVisee* v = document.GetViseeAt(i))
            AddVisee(legs, *v, v->GetDocument() == &document ? find : none);
}

void RebuildPolygonalSegments(CPolygonalSegmentList& legs, const CViseeDocument& document) {
    RebuildPolygonalSegments(legs, document, {});
}
