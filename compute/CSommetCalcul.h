// One vertex of the least-squares network: a station of the group, a point
// that two of them sight or a known point they sight. The vertex is a
// station record of its own (its name, flags, coordinates and orientation
// are the network's working values), linked to the document station it
// stands for, to the vertex of the same ground point when it is a
// re-occupation, and to the sightings taken from it and aimed at it.
//
// The network owns its vertices; the sightings and the document stations
// belong to the document. A station made for a plain point lasts one run:
// the document files it and the network gives it back (ReleaseStation).
#pragma once

#include "compute/CStationVavo.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

class CPolygonale;
class CSommetCalcul;
class StationIndex;
class CVisee;

// The vertices at the far ends of a vertex's sightings, found by name once
// (most of them as the network is built): the approximate values walk every
// sighting of the network at each of their passes. An entry holds while its
// sighting stays at its place in the list and no vertex has left the
// network since (removals); an end found missing holds only while no vertex
// has come either (generation). An entry without a sighting is unknown.
struct SightingEnds {
    std::uint64_t generation = 0;
    std::uint64_t removals = 0;
    std::vector<std::pair<const CVisee*, CSommetCalcul*>> ends;
};

class CSommetCalcul : public CStationVavo {
public:
    explicit CSommetCalcul(CStationDocument* document);
    ~CSommetCalcul() override;

    // Predicates of the network computations.
    bool IsGnssKnown() const { return HasPreciseGnssPosition(); }
    bool IsPlanKnown() const { return (m_nFlags & kKnownXY) || IsGnssKnown(); }
    bool IsPlanDetermined() const { return (m_nFlags & (kKnownXY | kComputedXY)) || IsGnssKnown(); }
    bool IsOrientationDetermined() const { return (m_nFlags & (kKnownV0 | kComputedV0)) != 0; }
    bool HasHeight() const {
        return (m_nFlags & kComputedZ) || (m_dHauteurSt != 0.0 && !(m_nFlags & kDecimetricGps));
    }
    bool IsHeightDetermined() const { return HasHeight() || (m_nFlags & kKnownZ) || IsGnssKnown(); }
    bool Has(std::uint16_t mask) const { return (m_nFlags & mask) != 0; }

    // The station's fields into the vertex, with the link and the known flags.
    void InitFromStation(CStationVavo& station);
    // Station fields from one record into another (names, code, flags,
    // orientation, heights, geographic position, coordinates, precisions,
    // instrument texts).
    static void CopyStationFields(CStationVavo& into, const CStationVavo& from);
    // Gives a plain point a document station for the run. onPoint, when
    // given, holds every observation of the field book on the vertex's name,
    // in document order.
    void EnsureStation(const std::vector<CVisee*>* onPoint = nullptr);
    // Takes that station out of the document again.
    void ReleaseStation();
    // The first measured sighting from this vertex on the named point.
    CVisee* FindSightingOf(std::string_view point) const;

    // The determination rules of the approximate computation: from the
    // sightings on the vertex, from those taken at it, and with its alias.
    bool FixFromSightingsOn(CPolygonale& network, bool heightOnly, bool print);
    bool ComputeOrientation(CPolygonale& network, bool heightOnly, bool print);
    bool SyncAlias(bool print);
    bool SyncAliasSilent() { return SyncAlias(false); }
    // The links of a floating block to the placed vertices.
    bool TranslationToPlaced(CPolygonale& network, double& dx, double& dy);
    bool RotationToPlaced(CPolygonale& network, double& angle);

    // Compares the repeated and reciprocal sightings; the count of
    // deviations. The stations are looked up in the index when one is given.
    int CheckSightings(const StationIndex* stations = nullptr);

    CStationVavo* m_pStation = nullptr; // the document's; not owned
    CSommetCalcul* m_pAlias = nullptr;
    std::vector<CVisee*> m_from; // sightings taken from the vertex
    std::vector<CVisee*> m_on;   // sightings aimed at it
    double m_dIndex = 0.0;
    double m_dMarker = 0.0;
    double m_dX = 0.0, m_dY = 0.0; // corrections, m
    double m_dV0Correction = 0.0;  // rad
    bool m_bTemporary = false;
    bool m_bGnss = false;
    CVisee* m_pReference = nullptr;
    // Where the network last put the vertex in its list: a hint that
    // IndexOf checks, since the list is public and may be changed elsewhere.
    std::size_t m_nPosition = 0;
    // The vertex's number in the network's record of who reads whom.
    std::uint32_t m_nNode = 0;
    // The stations of m_on's sightings, the points of m_from's.
    mutable SightingEnds m_onEnds, m_fromEnds;
    // What each sighting of m_on is, for the rules, as m_on stood when it
    // was read during one approximate computation (run), whose rules change
    // no sighting.
    struct OnSources {
        enum : std::uint8_t {
            kPlan = 1,     // used in plan
            kHeight = 2,   // used in height
            kKnownXY = 4,  // its target known in plan
            kGnss = 8,     // its target positioned by GNSS
            kKnownZ = 16,  // its target known in height
            kMeasured = 32 // it has measures
        };
        static std::uint8_t PartsOf(const CVisee& o);
        std::uint64_t run = 0;
        const CVisee* const* list = nullptr;
        std::size_t size = 0;
        std::vector<std::uint8_t> parts;
    };
    OnSources m_onSources;
    CSommetCalcul* StationOfSightingOn(const CPolygonale& network, std::size_t i) const;
    CSommetCalcul* PointOfSightingFrom(const CPolygonale& network, std::size_t i) const;

private:
    std::unique_ptr<CStationVavo> m_pOwned; // the run's station when no document took it
    std::vector<CVisee*> m_marked;          // sightings of the point that had no station mark before it
};
