// Traverse legs: one record per pair of points linked by sightings (station
// to station, or station to a point of known coordinates), gathering every
// sighting along the pair in either direction and comparing each with the
// bearing and distance that the known coordinates of the ends give.
//
// The document owns its list of legs (most recently created first); a leg
// owns its sightings' records, which copy what they need of the
// observations and keep no pointer to them. The list is rebuilt from the
// field book; it is never archived.
#pragma once

#include "platform/archive/Serializable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CVisee;
class CViseeDocument;

class CPolygonalObservation : public platform::Serializable {
    KST_DECLARE_SERIAL(CPolygonalObservation)
public:
    // Never archived: rebuilt from the field book.
    void Serialize(platform::Archive&) override {}

    bool m_bReverse = false; // from the second end to the first
    double m_dBearing = 0.0; // radians in (-pi, pi], reversed by 200 gon when reverse
    double m_dDh = 0.0;      // the sighting's DH
    double m_dReserved = 0.0;
    double m_dLateralDeviation = 0.0; // angular deviation x DH
    double m_dDistanceDeviation = 0.0;
    double m_dAngularDeviation = 0.0; // leg bearing - sighting bearing, radians
};

class CPolygonalSegment : public platform::Serializable {
    KST_DECLARE_SERIAL(CPolygonalSegment)
public:
    enum Kind : std::int32_t { kStationToStation = 0, kStationToPoint = 1 };

    // Never archived: rebuilt from the field book.
    void Serialize(platform::Archive&) override {}

    // Records the sighting on the leg and sets the marks of the end it aims
    // at; returns FLAGS & 0x8001 of the observation.
    std::uint32_t AddObservation(const CVisee& visee, bool reverse, double coordTolerance);

    double m_dBearing = 0.0; // radians in (-pi, pi], first end to second
    double m_dDistance = 0.0;
    double m_dReserved[2] = {0.0, 0.0};
    std::int32_t m_nKind = kStationToStation;
    std::int32_t m_nForward = 0;
    std::int32_t m_nReverse = 0;
    bool m_bKnownPlan1 = false, m_bKnownHeight1 = false;
    bool m_bKnownPlan2 = false, m_bKnownHeight2 = false;
    bool m_bOutOfTolerance = false;
    std::string m_strName1, m_strName2;
    double m_p1[3] = {0, 0, 0}, m_p2[3] = {0, 0, 0};
    std::vector<std::unique_ptr<CPolygonalObservation>> m_arrObservations;
};

// The document's legs, indexed by their end names so that filing a sighting
// finds its leg at once and a rebuild stays linear in the field book.
class CPolygonalSegmentList {
public:
    std::size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // In list order: the most recent leg first.
    CPolygonalSegment* at(std::size_t i) const { return m_order[m_order.size() - 1 - i]; }
    void clear();

    // The first leg (in list order) from A to B (reverse false) or B to A
    // (reverse true); none when the two are not linked.
    CPolygonalSegment* Find(std::string_view a, std::string_view b, bool& reverse) const;
    // Puts a new leg at the head of the list.
    CPolygonalSegment* AddFront(std::unique_ptr<CPolygonalSegment> leg);

private:
    struct Key {
        std::string a, b;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::vector<std::unique_ptr<CPolygonalSegment>> m_owned; // creation order
    std::vector<CPolygonalSegment*> m_order;                 // creation order; the list reads it backwards
    std::unordered_map<Key, std::size_t, KeyHash> m_byEnds;  // the latest leg of a direction
};

// Empties the list and enters every observation of the document in order.
void RebuildPolygonalSegments(CPolygonalSegmentList& legs, const CViseeDocument& document);
// Enters one observation; true when it joined a leg.
bool AddViseeToLegs(CPolygonalSegmentList& legs, const CVisee& visee);
inline CPolygonalSegment* FindPolygonalSegment(const CPolygonalSegmentList& legs, std::string_view a,
                                               std::string_view b, bool& reverse) {
    return legs.Find(a, b, reverse);
}
