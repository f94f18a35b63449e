/*
 * Derives approximate plan coordinates, height and orientation for a vertex from its sightings,
 * and compares repeated and reciprocal sightings with one another. Rule A works from m_on, the
 * sightings aimed at the vertex, rule B from m_from, those taken at it, and rule C exchanges
 * values with the alias; each returns whether it changed something, since a change may let a
 * neighbour be determined. The flags keep known values apart from computed ones, and a known value
 * takes precedence. Rules A and B also share m_pOrigin and m_nPlaced of the network: while an
 * origin is set, the vertices from m_nPlaced on form a floating block that may still turn about
 * it. A vertex without a document station can borrow one through EnsureStation, which
 * ReleaseStation must take back while the marked sightings still exist.
 */
#include "compute/CSommetCalcul.h"

#include "compute/CCalculVavo.h"
#include "compute/CPolygonale.h"
#include "compute/CStationDocument.h"
#include "compute/StationIndex.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <optional>
#include <tuple>
#include <utility>

namespace {

constexpr double kGonToRad = M_PI / 200.0;

double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

double Bearing(const CStationVavo& a, const CStationVavo& b) {
    return ComputeGisement(a.m_dXst, a.m_dYst, b.m_dXst, b.m_dYst);
}

// The point sighted from s with o at distance d.
std::pair<double, double> Radiate(const CStationVavo& s, const CVisee& o, double d) {
    // Orientation plus azimuth is the bearing, counted from the Y axis towards X, hence the sine
    // for X and the cosine for Y. With V0 100, azimuth 0 and d 10, the point lies 10 further in X
    // and at the same Y.
    const double g = (s.m_dV0 + o.m_dAz) * kGonToRad;
    return {s.m_dXst + std::sin(g) * d, s.m_dYst + std::cos(g) * d};
}

void Mark(CStationVavo& v, std::uint16_t mask, bool on = true) {
    v.m_nFlags =
        on ? static_cast<std::uint16_t>(v.m_nFlags | mask) : static_cast<std::uint16_t>(v.m_nFlags & ~mask);
}

void ReportTo(CStationDocument& document, const char* format, ...) __attribute__((format(printf, 2, 3)));
void ReportTo(CStationDocument& document, const char* format, ...) {
    va_list args;
    va_start(args, format);
    document.VPrintReport(-1, format, args);
    va_end(args);
}

// The block placed from the origin turns by rot about it: the vertices
// placed after the block began are computed again, and the vertex that
// closes it takes its turned place unless its plan is known.
void TurnFloatingBlock(CPolygonale& network, CSommetCalcul& closing, const CStationVavo& origin, double rot) {
    // Only the marks go, the coordinates stay in place: the rules treat these vertices as
    // undetermined and compute them again from the turned closing vertex or origin. Known values
    // keep their marks.
    for (std::size_t k = static_cast<std::size_t>(network.m_nPlaced); k < network.m_sommets.size(); ++k) {
        CSommetCalcul& w = *network.m_sommets[k];
        if (!(w.m_nFlags & CStationVavo::kKnownXY)) Mark(w, CStationVavo::kComputedXY, false);
        if (!(w.m_nFlags & CStationVavo::kKnownV0)) Mark(w, CStationVavo::kComputedV0, false);
    }
    // This has to follow the loop, which may just have cleared the mark of the closing vertex
    // itself. Its turned place is the start from which the rest of the block is rebuilt.
    if (!closing.IsPlanKnown()) {
        RotatePoint(origin.m_dXst, origin.m_dYst, rot * kGonToRad, closing.m_dXst, closing.m_dYst);
        Mark(closing, CStationVavo::kComputedXY);
    }
}

} // namespace

CSommetCalcul::CSommetCalcul(CStationDocument* document) : CStationVavo(document) {}

CSommetCalcul::~CSommetCalcul() = default;

void CSommetCalcul::CopyStationFields(CStationVavo& into, const CStationVavo& from) {
    // The record's own copy leaves the entity part, the date and the pole calibration.
    into = from;
}

// The fields are copied first and the marks added on top. The vertex keeps a plain pointer to the
// station and does not own it, and since m_bTemporary is not set here, ReleaseStation leaves such
// a station alone.
void CSommetCalcul::InitFromStation(CStationVavo& station) {
    CopyStationFields(*this, station);
    m_pStation = &station;
    if (station.IsKnownInPlan()) Mark(*this, kKnownXY);
    // An orientation already computed for the station counts as given in the network, so
    // TurnFloatingBlock does not clear it.
    if (station.m_nFlags & kComputedV0) Mark(*this, kKnownV0);
    if ((station.m_nFlags & kKnownZ) || station.HasPreciseGnssPosition()) Mark(*this, kKnownZ);
    if (station.HasPreciseGnssPosition()) m_bGnss = true;
}

// Does nothing when the vertex already has a station. onPoint may be a wider list than the vertex
// needs, as names are compared again; without it the whole field book is walked.
void CSommetCalcul::EnsureStation(const std::vector<CVisee*>* onPoint) {
    if (m_pStation) return;
    auto station = std::make_unique<CStationVavo>(GetDocument());
    CopyStationFields(*station, *this);
    // The plain pointer is taken before ownership moves, because AppendStation may empty the
    // unique_ptr.
    m_pStation = station.get();
    m_bTemporary = true;
    m_marked.clear();
    if (CStationDocument* document = GetDocument()) {
        auto mark = [&](CVisee* v) {
            // Collected before the station is appended, so the list holds only sightings that did
            // not carry the mark until then. Those already marked through another station keep it
            // at release.
            if (v && v->m_strPoint == m_strNumSt && !(v->m_nFlags & CVisee::kIsStation))
                m_marked.push_back(v);
        };
        if (onPoint) {
            for (CVisee* v : *onPoint)
                mark(v);
        } else {
            for (std::size_t i = 0, n = document->GetViseeCount(); i < n; ++i)
                mark(document->GetViseeAt(i));
        }
        document->AppendStation(station);
    }
    m_pOwned = std::move(station); // empty when the document took it
}

// Undoes EnsureStation and may be called repeatedly: a second call finds no temporary station. The
// pointers in m_marked are followed here, so those sightings must not be deleted between the two
// calls.
void CSommetCalcul::ReleaseStation() {
    if (!m_bTemporary || !m_pStation) return;
    if (CStationDocument* document = GetDocument()) {
        // Only the sightings that the run's station marked lose the mark.
        for (CVisee* v : m_marked)
            if (v->m_nFlags & CVisee::kIsStation) {
                v->m_nFlags &= ~static_cast<std::uint32_t>(CVisee::kIsStation);
                document->UpdateDrawing(*v);
            }
        // An empty m_pOwned means that the document holds the station. It is detached and
        // destroyed within this statement, so m_pStation must be cleared afterwards and not used
        // again.
        if (!m_pOwned) std::unique_ptr<CStationVavo> gone = document->DetachStation(m_pStation);
    }
    m_marked.clear();
    m_pOwned.reset();
    m_pStation = nullptr;
    m_bTemporary = false;
}

// Condenses a sighting into one byte of bits, so that the walks of rule A can pass over it without
// touching the object. The bits are independent: a GNSS sighting can serve in plan, in height or
// in both.
std::uint8_t CSommetCalcul::OnSources::PartsOf(const CVisee& o) {
    return static_cast<std::uint8_t>((o.m_nReserve1 >= 1 ? kPlan : 0) | (o.m_nReserve2 > 0 ? kHeight : 0) |
                                     (o.IsKnownXY() ? kKnownXY : 0) | (o.IsGPS() ? kGnss : 0) |
                                     ((o.m_nFlags & CVisee::kKnownZ) ? kKnownZ : 0) |
                                     (o.HasMeasures() ? kMeasured : 0));
}

// The index i counts in m_on, and m_onEnds remembers the ends for that same list;
// PointOfSightingFrom does likewise with m_from.
CSommetCalcul* CSommetCalcul::StationOfSightingOn(const CPolygonale& network, std::size_t i) const {
    return network.FindEnd(m_onEnds, m_on, i, true);
}

CSommetCalcul* CSommetCalcul::PointOfSightingFrom(const CPolygonale& network, std::size_t i) const {
    return network.FindEnd(m_fromEnds, m_from, i, false);
}

// Returns the first measured sighting in list order, so the result depends on the order of m_from,
// which CheckSightings changes when a point was sighted more than once.
CVisee* CSommetCalcul::FindSightingOf(std::string_view point) const {
    for (CVisee* o : m_from)
        if (o->HasMeasures() && o->m_strPoint == point) return o;
    return nullptr;
}

// ---- rule A: from the sightings aimed at the vertex ----

bool CSommetCalcul::FixFromSightingsOn(CPolygonale& network, bool heightOnly, bool print) {
    // What each sighting on the vertex is (used in plan, in height, known in
    // plan, by GNSS, in height, measured) does not change while the rules
    // run: read once a computation, the walks below reach a sighting itself
    // only when it gives the vertex something. A vertex is visited again
    // whenever a neighbour changes, and its sightings lie far apart.
    const std::uint64_t run = network.RulesRun();
    OnSources& k = m_onSources;
    // The bits hold only for the same run, the same array and the same length. Outside an
    // approximate computation RulesRun gives 0, and they are read anew at each call.
    if (run == 0 || k.run != run || k.list != m_on.data() || k.size != m_on.size()) {
        k.run = run;
        k.list = m_on.data();
        k.size = m_on.size();
        k.parts.resize(m_on.size());
        for (std::size_t i = 0; i < m_on.size(); ++i)
            k.parts[i] = OnSources::PartsOf(*m_on[i]);
    }
    const auto part = [&k](std::size_t i, std::uint8_t bit) { return (k.parts[i] & bit) != 0; };
    // Coordinates or a height that a sighting gives the vertex stand over
    // whatever was computed for it, whenever they come.
    const auto givesXY = [&](std::size_t i) {
        return part(i, OnSources::kPlan) && part(i, OnSources::kKnownXY | OnSources::kGnss) &&
               !(m_nFlags & kKnownXY) && !IsGnssKnown();
    };
    const auto givesZ = [&](std::size_t i) {
        return part(i, OnSources::kHeight) && part(i, OnSources::kKnownZ) && !(m_nFlags & kKnownZ) &&
               !IsGnssKnown();
    };
    // A fully determined vertex still looks for a sighting that brings given coordinates or a
    // given height, since these replace computed ones. Without such a sighting the call ends here
    // with no change.
    if (IsPlanDetermined() && IsHeightDetermined() && IsOrientationDetermined()) {
        bool gives = false;
        for (std::size_t i = 0; i < m_on.size() && !gives; ++i)
            gives = (!heightOnly && givesXY(i)) || givesZ(i);
        if (!gives) return false;
    }
    bool changed = false;
    // Values held back until the loop is over, when GNSS goes before what was computed. The flags
    // are set at once, so during the loop a height can be marked as determined while m_dZst still
    // has its former value.
    std::optional<std::pair<double, double>> gnssXY, radiatedXY;
    std::optional<double> gnssZ, computedZ;
    const CViseeDocument::Tolerances tol =
        GetDocument() ? GetDocument()->GetTolerances() : CViseeDocument::Tolerances{};
    auto printV0 = [&](const CVisee& b) {
        if (print)
            network.Print("%s(%.3lf, %.3lf:%.4lf): V0 calulé Visée de %s vers %s\n", m_strNumSt.c_str(),
                          m_dXst, m_dYst, m_dV0, b.m_strStation.c_str(), b.m_strPoint.c_str());
    };
    // The index advances only at the end of the body. After a drop, i already names the next
    // sighting, so the loop continues without a step.
    for (std::size_t i = 0; i < m_on.size();) {
        CVisee& o = *m_on[i];
        // The sighting is erased from both lists.
        const auto drop = [&] {
            m_on.erase(m_on.begin() + static_cast<std::ptrdiff_t>(i));
            k.parts.erase(k.parts.begin() + static_cast<std::ptrdiff_t>(i));
            k.list = m_on.data();
            // The cached array and length follow the erasure, so the next call in the same run
            // still recognises the bits and does not read every sighting again.
            k.size = m_on.size();
        };
        // Plane part.
        if (part(i, OnSources::kPlan) && (givesXY(i) || !(IsPlanDetermined() && IsOrientationDetermined())) &&
            !heightOnly) {
            if (part(i, OnSources::kKnownXY | OnSources::kGnss)) {
                if (!(m_nFlags & kKnownXY)) {
                    if (!(m_nFlags & kComputedXY) && !IsGnssKnown() && print)
                        network.Print("%s(%.3lf, %.3lf) fixé à partir de la visée de %s vers %s\n",
                                      m_strNumSt.c_str(), o.m_dXpt, o.m_dYpt, o.m_strStation.c_str(),
                                      o.m_strPoint.c_str());
                    // The mark also closes this branch to later sightings: when several give
                    // coordinates, the first in m_on decides.
                    Mark(*this, kKnownXY);
                    m_dXst = o.m_dXpt;
                    m_dYst = o.m_dYpt;
                    // Known coordinates stand over a radiation of this call:
                    // written back at the end, it would move a point just
                    // reported fixed where it was given.
                    radiatedXY.reset();
                    if (part(i, OnSources::kKnownXY)) {
                        // Given coordinates go to the document station at once, marked as known
                        // there. A GNSS position is kept for the vertex alone and written at the
                        // end.
                        if (m_pStation) {
                            m_pStation->Set(0, true);
                            m_pStation->m_dXst = o.m_dXpt;
                            m_pStation->m_dYst = o.m_dYpt;
                        }
                    } else {
                        gnssXY = {o.m_dXpt, o.m_dYpt};
                    }
                    changed = true;
                    if (!IsOrientationDetermined()) {
                        CSommetCalcul* s = StationOfSightingOn(network, i);
                        CVisee* b = s ? FindSightingOf(s->m_strNumSt) : nullptr;
                        if (s && b && s->IsPlanDetermined() && s->IsOrientationDetermined()) {
                            // The orientation is the bearing to the other station less the azimuth
                            // read towards it: bearing 250 and azimuth 30 give 220. It needs a
                            // sighting back to that station, as the one aimed at this vertex says
                            // nothing of its own circle.
                            m_dV0 = Normalized(Bearing(*this, *s) - b->m_dAz);
                            Mark(*this, kComputedV0);
                            printV0(*b);
                        }
                    }
                }
            } else if (part(i, OnSources::kMeasured)) {
                CSommetCalcul* s = StationOfSightingOn(network, i);
                if (!s) {
                    drop();
                    continue;
                }
                if (s->IsPlanDetermined() && s->IsOrientationDetermined()) {
                    CVisee* b = FindSightingOf(s->m_strNumSt);
                    // With a sighting back, the two plan distances are averaged: 50.02 and 50.00
                    // give 50.01.
                    const double d = b ? (o.m_dDh + b->m_dDh) / 2.0 : o.m_dDh;
                    if (!IsPlanDetermined()) {
                        // At practically no distance the two points coincide and the bearing
                        // between them, needed for the orientation below, has no meaning.
                        if (d > 0.0001) {
                            std::tie(m_dXst, m_dYst) = Radiate(*s, o, d);
                            radiatedXY = {m_dXst, m_dYst};
                            Mark(*this, kComputedXY);
                            changed = true;
                            if (print)
                                network.Print("%s(%.3lf, %.3lf): XY calulées Visée de %s vers %s\n",
                                              m_strNumSt.c_str(), m_dXst, m_dYst, o.m_strStation.c_str(),
                                              o.m_strPoint.c_str());
                            if (b) {
                                m_dV0 = Normalized(Bearing(*this, *s) - b->m_dAz);
                                Mark(*this, kComputedV0);
                                printV0(*b);
                            }
                        }
                    } else if (!IsOrientationDetermined() && b && d > 0.0001) {
                        // The vertex has its place but no orientation. Where s would put it is
                        // compared with where it stands, which shows either a discrepancy to
                        // report or the angle by which a floating block is turned.
                        const auto [px, py] = Radiate(*s, o, d);
                        // With no floating block there is nothing to turn: the discrepancy is
                        // reported even when print is off, the coordinates stay, and the
                        // orientation comes from them.
                        if (!network.m_pOrigin) {
                            if (std::fabs(m_dXst - px) > tol.coord || std::fabs(m_dYst - py) > tol.coord)
                                network.Print("Calcul approché: coordonnées calculées %s(%.3lf, %.3lf) "
                                              "écarts(%.3lf, %.3lf): "
                                              "vérifier le V0 de départ\n",
                                              m_strNumSt.c_str(), px, py, px - m_dXst, py - m_dYst);
                            m_dV0 = Normalized(Bearing(*this, *s) - b->m_dAz);
                        } else {
                            CSommetCalcul& r = *network.m_pOrigin;
                            // The orientation in the frame of the block, whose s and radiated
                            // point are turned alike. Taking rot off brings it into the fixed
                            // frame: 120 with a block turned by 5 gives 115.
                            const double big =
                                Normalized(ComputeGisement(px, py, s->m_dXst, s->m_dYst) - b->m_dAz);
                            // The block hangs on the origin, so its turn is the bearing from the
                            // radiated place to the origin less that from the real place. Both are
                            // read before TurnFloatingBlock, which may move this vertex.
                            const double rot =
                                Normalized(ComputeGisement(px, py, r.m_dXst, r.m_dYst) - Bearing(*this, r));
                            m_dV0 = Normalized(big - rot);
                            TurnFloatingBlock(network, *this, r, rot);
                            network.m_pOrigin = nullptr;
                        }
                        // Set after the turn, which clears this mark on vertices of the block.
                        Mark(*this, kComputedV0);
                        changed = true;
                        printV0(*b);
                    }
                }
            }
        }
        // Height part.
        if (part(i, OnSources::kHeight) && (givesZ(i) || !IsHeightDetermined())) {
            if (part(i, OnSources::kKnownZ)) {
                Mark(*this, kKnownZ);
                m_dZst = o.m_dZpt;
                // A height computed from an earlier sighting of this loop is discarded, or the
                // final write would put it over the given one.
                computedZ.reset();
                if (m_pStation) {
                    m_pStation->Set(1, true);
                    m_pStation->m_dZst = o.m_dZpt;
                }
                changed = true;
            } else if (part(i, OnSources::kGnss)) {
                Mark(*this, kKnownZ);
                gnssZ = o.m_dZpt;
            } else if (part(i, OnSources::kMeasured)) {
                CSommetCalcul* s = StationOfSightingOn(network, i);
                if (!s) {
                    drop();
                    continue;
                }
                if (s->IsHeightDetermined()) {
                    const CVisee* b = FindSightingOf(s->m_strNumSt);
                    const double d = b ? (o.GetDhMesuree() + b->GetDhMesuree()) / 2.0 : o.GetDhMesuree();
                    // Station height plus level difference, plus m_dHt at the station, less m_dHp
                    // at the point: 100.00 + 2.00 + 1.50 - 1.30 gives 102.20. When several
                    // stations have a height, the last one in the list remains.
                    computedZ = ComputeDenivelee(o.m_dDz, d) + s->m_dZst + s->m_dHt - o.m_dHp;
                    Mark(*this, kComputedZ);
                }
            }
        }
        ++i;
    }
    if (!heightOnly) {
        if (const auto& xy = gnssXY ? gnssXY : radiatedXY) {
            std::tie(m_dXst, m_dYst) = *xy;
            changed = true;
        }
    }
    if (const auto& z = gnssZ ? gnssZ : computedZ) {
        m_dZst = *z;
        changed = true;
    }
    return changed;
}

// ---- rule B: from the sightings taken at the vertex ----

bool CSommetCalcul::ComputeOrientation(CPolygonale& network, bool heightOnly, bool print) {
    bool changed = false;
    // Given a place but no orientation, the vertex takes the mean over all measured sightings onto
    // points with coordinates.
    if ((m_nFlags & (kKnownXY | kComputedXY)) && !IsOrientationDetermined() && !heightOnly) {
        double sum = 0.0;
        int count = 0;
        for (std::size_t k = 0; k < m_from.size(); ++k) {
            const CVisee* o = m_from[k];
            if (!o->HasMeasures()) continue;
            const CSommetCalcul* s = PointOfSightingFrom(network, k);
            if (!s || !(s->m_nFlags & (kKnownXY | kComputedXY))) continue;
            // Each orientation is taken on the side of 0/400 of the first, so
            // that 399.9 and 0.1 average to 0, not to 200.
            double v0 = Normalized(Bearing(*this, *s) - o->m_dAz);
            if (count > 0) {
                // Despite its name this is the mean so far. After 399.9 and 0.1 it is 400.0, so a
                // third value of 0.3 becomes 400.3 and the mean 400.1, which normalizes to 0.1.
                const double first = sum / count;
                if (v0 - first > 200) v0 -= 400;
                if (v0 - first < -200) v0 += 400;
            }
            sum += v0;
            ++count;
            if (print)
                network.Print("%s(%.3lf, %.3lf:%.4lf): V0 calulé Visée de %s vers %s\n", m_strNumSt.c_str(),
                              m_dXst, m_dYst, sum / count, o->m_strStation.c_str(), o->m_strPoint.c_str());
        }
        if (count > 0) {
            m_dV0 = Normalized(sum / count);
            Mark(*this, kComputedV0);
            changed = true;
        }
    } else if (IsPlanDetermined() && (m_nFlags & kComputedV0) && network.m_pOrigin && !m_from.empty()) {
        // A vertex with a computed orientation that sights a known point closes the floating
        // block. The origin is left out as a target, because a turn about it does not move it and
        // so reveals no angle.
        CSommetCalcul& r = *network.m_pOrigin;
        for (std::size_t k = 0; k < m_from.size(); ++k) {
            const CVisee* o = m_from[k];
            if (!o->HasMeasures()) continue;
            const CSommetCalcul* s = PointOfSightingFrom(network, k);
            if (!s || s == &r || !s->IsPlanKnown()) continue;
            const auto [px, py] = Radiate(*this, *o, o->m_dDh);
            double g1 = ComputeGisement(px, py, r.m_dXst, r.m_dYst);
            const double g2 = ComputeGisement(s->m_dXst, s->m_dYst, r.m_dXst, r.m_dYst);
            // The bearings are brought onto the same side of 0/400 before they are subtracted:
            // with g1 at 2 and g2 at 398, g1 becomes 402 and the turn is 4.
            if (g2 - g1 > 200) g1 += 400;
            if (g2 - g1 < -200) g1 -= 400;
            const double rot = Normalized(g1 - g2);
            r.m_dV0 = Normalized(r.m_dV0 - rot);
            TurnFloatingBlock(network, *this, r, rot);
            // The mark is set again after the turn, which may have cleared it; from this corrected
            // orientation the rules can radiate the block anew.
            Mark(r, kComputedV0);
            if (print)
                network.Print("%s(%.3lf, %.3lf:%.4lf): V0 calulé sur point connu %s->%s\n",
                              r.m_strNumSt.c_str(), r.m_dXst, r.m_dYst, r.m_dV0, o->m_strStation.c_str(),
                              o->m_strPoint.c_str());
            network.m_pOrigin = nullptr;
            changed = true;
            // One known point fixes the turn. The network has no origin any more, so a further
            // sighting must not turn the block again.
            break;
        }
    }
    if (!IsPlanDetermined() && !heightOnly) {
        // The sightings onto placed or known points, one a point: made into
        // sightings of known targets only when two of them free the station
        // (a vertex waits through many passes with one).
        std::vector<std::pair<const CVisee*, const CSommetCalcul*>> onPlaced;
        for (std::size_t k = 0; k < m_from.size(); ++k) {
            const CVisee* o = m_from[k];
            if (!o->HasMeasures()) continue;
            const CSommetCalcul* s = PointOfSightingFrom(network, k);
            if (!s) continue;
            // While a block floats, its own computed vertices do not count as placed: they would
            // tie the station to coordinates that may still turn. Known points count wherever they
            // stand.
            const bool placed =
                (s->m_nFlags & kComputedXY) && (!network.m_pOrigin || network.IndexOf(s) < network.m_nPlaced);
            if (!placed && !(s->m_nFlags & kKnownXY)) continue;
            // Two sightings on one point give the similarity only one target, so the first is kept
            // and the others are passed over.
            if (std::any_of(onPlaced.begin(), onPlaced.end(),
                            [&](const auto& p) { return p.first->m_strPoint == o->m_strPoint; }))
                continue;
            onPlaced.emplace_back(o, s);
        }
        // Copies carry the targets' coordinates to the solver, and the sightings of the field book
        // stay as they are. The list below holds plain pointers into this vector, which must
        // therefore outlive it.
        std::vector<std::unique_ptr<CVisee>> pseudo;
        if (onPlaced.size() >= 2)
            for (const auto& [o, s] : onPlaced) {
                auto p = std::make_unique<CVisee>();
                p->CopyMeasurement(*o);
                p->m_strStation = o->m_strStation;
                p->m_strPoint = o->m_strPoint;
                p->m_dXpt = s->m_dXst;
                p->m_dYpt = s->m_dYst;
                p->m_dZpt = s->m_dZst;
                pseudo.push_back(std::move(p));
            }
        if (pseudo.size() >= 2) {
            std::vector<CVisee*> list;
            for (const auto& p : pseudo)
                list.push_back(p.get());
            double x = 0, y = 0, v0 = 0;
            // When the system is singular the vertex stays undetermined and can be tried again
            // once more of its points are placed.
            if (SolveFreeStationSimilarity(list, x, y, v0)) {
                m_dXst = x;
                m_dYst = y;
                Mark(*this, kComputedXY);
                // An orientation already determined is kept, even if the similarity yields a
                // different one.
                if (!IsOrientationDetermined()) {
                    m_dV0 = Normalized(v0);
                    Mark(*this, kComputedV0);
                }
                changed = true;
                if (print) {
                    network.Print("%s(%.3lf, %.3lf, %.3lf:%.4lf): Calculé par station libre à partir de:\n",
                                  m_strNumSt.c_str(), m_dXst, m_dYst, m_dZst, m_dV0);
                    for (const CVisee* p : list)
                        network.Print("%s->%s\n", p->m_strStation.c_str(), p->m_strPoint.c_str());
                }
            }
        }
    }
    if (!IsHeightDetermined()) {
        for (std::size_t k = 0; k < m_from.size(); ++k) {
            const CVisee* o = m_from[k];
            if (!o->HasMeasures()) continue;
            const CSommetCalcul* s = PointOfSightingFrom(network, k);
            if (!s || !s->IsHeightDetermined()) continue;
            // The formula of rule A solved for the station: 102.20 - (2.00 + 1.50 - 1.30) gives
            // 100.00. The first point with a height decides; neither a mean nor a sighting back is
            // used here.
            m_dZst = s->m_dZst - (ComputeDenivelee(o->m_dDz, o->GetDhMesuree()) + m_dHt - o->m_dHp);
            Mark(*this, kComputedZ);
            changed = true;
            break;
        }
    }
    return changed;
}

// ---- rule C: the vertex and its alias ----

bool CSommetCalcul::SyncAlias(bool print) {
    if (!m_pAlias) return false;
    CSommetCalcul& a = *m_pAlias;
    bool changed = false;
    auto take = [&](CSommetCalcul& to, const CSommetCalcul& from, std::uint16_t flag) {
        // The coordinates are copied even when the mark is already there, so both stay equal, but
        // only a new mark counts as a change.
        to.m_dXst = from.m_dXst;
        to.m_dYst = from.m_dYst;
        if (to.m_nFlags & flag) return;
        Mark(to, flag);
        changed = true;
        if (print && GetDocument())
            ReportTo(*GetDocument(), "%s(%.3lf, %.3lf): XY fixé à partir de %s\n", to.m_strNumSt.c_str(),
                     to.m_dXst, to.m_dYst, from.m_strNumSt.c_str());
    };
    // Known on either side goes before computed on either side; at equal rank this vertex gives
    // and the alias receives. The orientation is not exchanged.
    if (m_nFlags & kKnownXY)
        take(a, *this, kKnownXY);
    else if (a.m_nFlags & kKnownXY)
        take(*this, a, kKnownXY);
    else if (m_nFlags & kComputedXY)
        take(a, *this, kComputedXY);
    else if (a.m_nFlags & kComputedXY)
        take(*this, a, kComputedXY);

    // Heights follow the same precedence, independently of the plan: a vertex may receive its plan
    // from the alias and give its height to it.
    if (m_nFlags & kKnownZ) {
        a.m_dZst = m_dZst;
        if (!(a.m_nFlags & kKnownZ)) {
            Mark(a, kKnownZ);
            changed = true;
        }
    } else if (a.m_nFlags & kKnownZ) {
        m_dZst = a.m_dZst;
        Mark(*this, kKnownZ);
        changed = true;
    } else if (!HasHeight()) {
        if (a.HasHeight()) {
            m_dZst = a.m_dZst;
            Mark(*this, kComputedZ);
            changed = true;
        }
    } else {
        a.m_dZst = m_dZst;
        if (!a.HasHeight()) {
            Mark(a, kComputedZ);
            changed = true;
        }
    }
    return changed;
}

// ---- links of a floating block ----

namespace {

// The first sighting from u onto a placed or known vertex, and where u puts that vertex.
const CSommetCalcul* PlacedTarget(const CSommetCalcul& u, CPolygonale& network, bool notOrigin, double& px,
                                  double& py) {
    if (!u.IsPlanDetermined() || !u.IsOrientationDetermined()) return nullptr;
    for (std::size_t k = 0; k < u.m_from.size(); ++k) {
        const CVisee* o = u.m_from[k];
        if (!o->HasMeasures()) continue;
        const CSommetCalcul* s = u.PointOfSightingFrom(network, k);
        if (!s || !s->IsPlanDetermined()) continue;
        // Inside the floating block only known points serve as targets, since its other vertices
        // move along with u and show no offset.
        if (network.IndexOf(s) >= network.m_nPlaced && !(s->m_nFlags & CStationVavo::kKnownXY)) continue;
        if (notOrigin && s == network.m_pOrigin) continue;
        // px and py are written only when a target is found, so callers must check the returned
        // pointer first.
        std::tie(px, py) = Radiate(u, *o, o->m_dDh);
        return s;
    }
    return nullptr;
}

} // namespace

bool CSommetCalcul::TranslationToPlaced(CPolygonale& network, double& dx, double& dy) {
    double px = 0, py = 0;
    const CSommetCalcul* s = PlacedTarget(*this, network, false, px, py);
    if (!s) return false;
    // The shift leads from the computed place to the real one: a target at X 100 that this vertex
    // puts at 105 gives dx -5.
    dx = s->m_dXst - px;
    dy = s->m_dYst - py;
    return true;
}

bool CSommetCalcul::RotationToPlaced(CPolygonale& network, double& angle) {
    if (!network.m_pOrigin) return false;
    double px = 0, py = 0;
    const CSommetCalcul* s = PlacedTarget(*this, network, true, px, py);
    if (!s) return false;
    const CSommetCalcul& r = *network.m_pOrigin;
    // Real bearing less computed one, the reverse of the order used for rot in rules A and B. The
    // difference is not normalized: 10 less 395 gives -385, the same direction as 15.
    angle = Bearing(r, *s) - ComputeGisement(r.m_dXst, r.m_dYst, px, py);
    return true;
}

// ---- consistency of repeated and reciprocal sightings ----

namespace {

int CompareSightings(CStationDocument& document, const StationIndex* stations, const CVisee& o1,
                     const CVisee& o2, bool reciprocal) {
    // Without measures on both sides, or without both stations, whose m_dHt enters the level
    // differences, nothing is compared and nothing counted.
    if (!o1.HasMeasures() || !o2.HasMeasures()) return 0;
    auto find = [&](const std::string& name) {
        return stations ? stations->FindByName(name) : document.FindStationByName(name);
    };
    const CStationVavo* s1 = find(o1.m_strStation);
    const CStationVavo* s2 = find(o2.m_strStation);
    if (!s1 || !s2) return 0;
    const CViseeDocument::Tolerances tol = document.GetTolerances();
    const double dD = o1.m_dDh - o2.m_dDh;
    const double h1 = ComputeDenivelee(o1.m_dDz, o1.GetDhMesuree()) + s1->m_dHt - o1.m_dHp;
    const double h2 = ComputeDenivelee(o2.m_dDz, o2.GetDhMesuree()) + s2->m_dHt - o2.m_dHp;
    // Seen from the two ends the level differences have opposite signs, so their sum should
    // vanish: 2.00 and -1.97 leave 0.03. Repeats have the same sign and are subtracted.
    const double dZ = reciprocal ? h1 + h2 : h1 - h2;
    double dT = 0.0;
    if (!reciprocal) {
        // The gap between the azimuths becomes a transverse offset at the mean distance: 0.01
        // grades at 100 m is about 0.016 m. The shorter way round is taken, so 399.99 and 0.01
        // differ by 0.02 grades.
        double a = std::fabs(o2.m_dAz - o1.m_dAz) * M_PI / 200.0;
        if (a > M_PI) a = 2 * M_PI - a;
        dT = (o1.m_dDh + o2.m_dDh) / 2.0 * a;
    }
    int count = 0;
    // Repeated sightings name the station and the point, reciprocal ones the two stations.
    auto tell = [&](std::uint32_t repeated, std::uint32_t back, double value) {
        if (reciprocal)
            ReportTo(document, GetFormatString(back).c_str(), s1->m_strNumSt.c_str(), s2->m_strNumSt.c_str(),
                     value);
        else
            ReportTo(document, GetFormatString(repeated).c_str(), o1.m_strStation.c_str(),
                     o1.m_strPoint.c_str(), value);
        ++count;
    };
    // Each quantity is judged by itself and a deviation equal to the tolerance passes, so one pair
    // can add up to three reports to the count.
    if (std::fabs(dD) > tol.coord) tell(26216, 26215, dD);
    if (std::fabs(dT) > tol.coord) tell(26217, 26217, dT); // reciprocal sightings have no dT
    if (std::fabs(dZ) > tol.height) tell(26219, 26218, dZ);
    return count;
}

} // namespace

// Returns the number of deviations reported, 0 without a document. It also reorders m_from as it
// goes; stations may be null, and the document is then searched by name.
int CSommetCalcul::CheckSightings(const StationIndex* stations) {
    CStationDocument* document = GetDocument();
    if (!document) return 0;
    int total = 0;
    for (std::size_t i = 0; i < m_from.size(); ++i) {
        CVisee* o = m_from[i];
        if (!o->HasMeasures()) continue;
        // The repeats of the point move in front of it, in their order.
        std::vector<CVisee*> repeats;
        for (std::size_t j = i + 1; j < m_from.size();) {
            CVisee* o2 = m_from[j];
            if (o2->HasMeasures() && o2->m_strPoint == o->m_strPoint) {
                total += CompareSightings(*document, stations, *o, *o2, false);
                repeats.push_back(o2);
                m_from.erase(m_from.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
        m_from.insert(m_from.begin() + static_cast<std::ptrdiff_t>(i), repeats.begin(), repeats.end());
        // Moves on to the sighting itself, so its repeats are not taken as references in turn. The
        // list a, b, a', a'' becomes a', a'', a, b, and the next step reaches b.
        i += repeats.size();
        // Sightings coming back from the sighted point are compared with this reference only, not
        // with its repeats.
        for (const CVisee* r : m_on)
            if (r->HasMeasures() && r->m_strStation == o->m_strPoint)
                total += CompareSightings(*document, stations, *o, *r, true);
    }
    return total;
}
