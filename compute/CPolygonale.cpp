// The network of a batch: its operations, its assembly from the field book
// and the approximate values of its vertices.
#include "compute/CPolygonale.h"

#include "compute/CCalculVavo.h"
#include "compute/CSommetVavo.h"
#include "compute/CStationDocument.h"
#include "compute/LotLeftovers.h"
#include "compute/ReadAhead.h"
#include "compute/StationIndex.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"

#include <Eigen/Dense>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

constexpr double kGonToRad = M_PI / 200.0;

void Mark(CStationVavo& v, std::uint16_t mask, bool on = true) {
    v.m_nFlags =
        on ? static_cast<std::uint16_t>(v.m_nFlags | mask) : static_cast<std::uint16_t>(v.m_nFlags & ~mask);
}

double Normalized(double a) {
    NormalizeGrades(a);
    return a;
}

// A known target: known in plan, a GNSS position, or known in height.
bool HasKnownTarget(const CVisee& o) {
    return o.IsKnownXY() || o.IsGPS() || (o.m_nFlags & CVisee::kKnownZ);
}

template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

bool IsUsed(const CVisee& o) {
    return o.m_nReserve1 != 0 || o.m_nReserve2 != 0;
}

} // namespace

CPolygonale::CPolygonale() = default;

CPolygonale::~CPolygonale() {
    RemoveAll();
}

void CPolygonale::Print(const char* format, ...) const {
    if (!m_pDocument) return;
    va_list args;
    va_start(args, format);
    m_pDocument->VPrintReport(-1, format, args);
    va_end(args);
}

CSommetCalcul* CPolygonale::FindSommet(std::string_view name) const {
    // Names are unique in the network (the assembly adds none twice); the
    // index is made again whenever the vertices no longer match it.
    auto find = [&] { return m_byName.Find(name); };
    if (m_byName.Size() == m_sommets.size()) {
        CSommetCalcul* v = find();
        // While the network is assembled or its names held, no vertex is
        // renamed: the vertex itself, often far in memory, is not read.
        if (!v || m_bNamesHeld || m_bAssembling || v->m_strNumSt == name) return v;
    }
    ++m_nGeneration;
    ++m_nRemovals;
    m_byName.Clear();
    m_byName.Reserve(m_sommets.size());
    for (auto it = m_sommets.rbegin(); it != m_sommets.rend(); ++it)
        m_byName.Set((*it)->m_strNumSt, it->get());
    return find();
}

CSommetCalcul* CPolygonale::FindEnd(SightingEnds& memory, const std::vector<CVisee*>& list, std::size_t i,
                                    bool station) const {
    auto current = [&] {
        if (memory.removals != m_nRemovals || memory.ends.size() != list.size()) {
            ForgetEnds(memory, list.size());
        } else if (memory.generation != m_nGeneration) {
            // Vertices came since: an end found missing may be there now.
            for (auto& [sighting, vertex] : memory.ends)
                if (!vertex) sighting = nullptr;
            memory.generation = m_nGeneration;
        }
    };
    current();
    const std::string& name = station ? list[i]->m_strStation : list[i]->m_strPoint;
    const auto [sighting, vertex] = memory.ends[i];
    if (sighting == list[i] && (!vertex || m_bNamesHeld || vertex->m_strNumSt == name)) return vertex;
    CSommetCalcul* found = FindSommet(name);
    current(); // the lookup may have indexed the vertices again
    memory.ends[i] = {list[i], found};
    return found;
}

void CPolygonale::ForgetEnds(SightingEnds& memory, std::size_t size) const {
    memory.generation = m_nGeneration;
    memory.removals = m_nRemovals;
    memory.ends.assign(size, {nullptr, nullptr});
}

CSommetCalcul* CPolygonale::Append(std::unique_ptr<CSommetCalcul> v) {
    CSommetCalcul* added = v.get();
    const bool indexed = m_byName.Size() == m_sommets.size();
    added->m_nPosition = m_sommets.size();
    ++m_nGeneration;
    m_sommets.push_back(std::move(v));
    if (indexed) m_byName.Add(added->m_strNumSt, added);
    return added;
}

bool CPolygonale::UsesSparseSolver() const {
    return m_nSparse < 0 ? m_sommets.size() >= kSparseSommets : m_nSparse != 0;
}

int CPolygonale::IndexOf(const CSommetCalcul* vertex) const {
    // The approximate values ask this for every sighting of every vertex
    // they walk: a scan of the list each time made them quadratic.
    if (vertex && vertex->m_nPosition < m_sommets.size() && m_sommets[vertex->m_nPosition].get() == vertex)
        return static_cast<int>(vertex->m_nPosition);
    for (std::size_t i = 0; i < m_sommets.size(); ++i)
        if (m_sommets[i].get() == vertex) return static_cast<int>(i);
    return -1;
}

namespace {

// A large network's lists of sightings, of their ends and of what each is:
// plain buffers, tens of thousands of them, that nothing reads once the
// vertices go. They go to the thread that frees a batch's solver rather
// than with each vertex, whose own teardown tells the entities' listeners
// and so stays here.
struct SightingLists final : LotLeftover {
    std::vector<std::vector<CVisee*>> sightings;
    std::vector<std::vector<std::pair<const CVisee*, CSommetCalcul*>>> ends;
    std::vector<std::vector<std::uint8_t>> parts;
};

constexpr std::size_t kSightingListsOnAThread = 4096;

// The whole of a vertex some places ahead, for its teardown: the vertices
// are large and scattered, and each one's destructor reads most of it.
void ReadAheadWholeVertex(const CSommetCalcul* v) {
    if (!v) return;
    const char* bytes = reinterpret_cast<const char*>(v);
    for (std::size_t at = 0; at < sizeof(CSommetCalcul); at += 64)
        __builtin_prefetch(bytes + at);
}

// The vertices go in their order, as the list's own clearing takes them.
void DestroyVertices(std::vector<std::unique_ptr<CSommetCalcul>>& vertices) {
    const std::size_t n = vertices.size();
    std::unique_ptr<SightingLists> lists;
    if (n >= kSightingListsOnAThread) {
        try {
            lists = std::make_unique<SightingLists>();
            lists->sightings.reserve(2 * n);
            lists->ends.reserve(2 * n);
            lists->parts.reserve(n);
        } catch (const std::bad_alloc&) {
            lists.reset(); // each vertex's lists go with it, here
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kReadAhead < n) ReadAheadWholeVertex(vertices[i + kReadAhead].get());
        if (!vertices[i]) continue;
        CSommetCalcul& v = *vertices[i];
        if (lists) {
            // Room reserved above: these moves throw nothing.
            lists->sightings.push_back(std::move(v.m_from));
            lists->sightings.push_back(std::move(v.m_on));
            lists->ends.push_back(std::move(v.m_onEnds.ends));
            lists->ends.push_back(std::move(v.m_fromEnds.ends));
            lists->parts.push_back(std::move(v.m_onSources.parts));
        }
        vertices[i].reset();
    }
    vertices.clear();
    if (lists) FreeLotLeftover(std::move(lists));
}

} // namespace

void CPolygonale::RemoveAll() {
    ReleaseStations();
    DestroyVertices(m_sommets);
    m_byName.Clear();
    ++m_nGeneration;
    ++m_nRemovals;
    m_pOrigin = nullptr;
    m_nDetermined = m_nPlaced = 0;
}

void CPolygonale::ReleaseStations() {
    // The last made first: each is near the end of the document's stations.
    for (auto it = m_sommets.rbegin(); it != m_sommets.rend(); ++it)
        (*it)->ReleaseStation();
}

void CPolygonale::EnsureStations() {
    // The field book walked once for all the points, not once a point.
    std::size_t points = 0;
    for (const auto& v : m_sommets)
        points += v->m_pStation ? 0 : 1;
    if (points == 0) return;
    std::vector<std::vector<CVisee*>> lists(points); // not resized below: the index points into it
    NameIndex<std::vector<CVisee*>> byPoint;
    byPoint.Reserve(points);
    std::size_t next = 0;
    for (const auto& v : m_sommets)
        if (!v->m_pStation && byPoint.Add(v->m_strNumSt, &lists[next])) ++next;
    if (m_pDocument)
        for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i) {
            ReadAheadInBook(*m_pDocument, i, n);
            if (CVisee* o = m_pDocument->GetViseeAt(i))
                if (std::vector<CVisee*>* list = byPoint.Find(o->m_strPoint)) list->push_back(o);
        }
    for (const auto& v : m_sommets)
        if (!v->m_pStation)
            v->EnsureStation(v->GetDocument() == m_pDocument ? byPoint.Find(v->m_strNumSt) : nullptr);
}

double CPolygonale::PublishToStations(bool heights) {
    double largest = 0.0;
    for (const auto& v : m_sommets) {
        CStationVavo* s = v->m_pStation;
        if (!s) continue;
        if (!(s->m_nFlags & CStationVavo::kKnownV0)) {
            s->m_dV0 = v->m_dV0;
            s->Set(6, false);
        }
        if (!(s->m_nFlags & CStationVavo::kKnownXY) && !s->HasPreciseGnssPosition()) {
            largest = std::max({largest, std::fabs(s->m_dXst - v->m_dXst), std::fabs(s->m_dYst - v->m_dYst)});
            s->m_dXst = v->m_dXst;
            s->m_dYst = v->m_dYst;
            s->Set(3, false);
        }
        if (heights && !(s->m_nFlags & CStationVavo::kKnownZ) && !s->HasPreciseGnssPosition()) {
            largest = std::max(largest, std::fabs(s->m_dZst - v->m_dZst));
            s->m_dZst = v->m_dZst;
            s->Set(4, false);
        }
    }
    m_dLargestChange = largest;
    return largest;
}

// ---- assembly ----

bool CPolygonale::IsSelected(const CStationVavo* station) const {
    return !m_pSelected || std::binary_search(m_selected.begin(), m_selected.end(), station,
                                              std::less<const CStationVavo*>());
}

CSommetCalcul* CPolygonale::AddPointSommet(CVisee& o, const std::vector<CVisee*>* sightings) {
    if (o.m_strPoint.empty()) return nullptr;
    if (CSommetCalcul* v = FindSommet(o.m_strPoint)) return v;
    auto v = std::make_unique<CSommetCalcul>(m_pDocument);
    v->m_strNumSt = o.m_strPoint;
    v->m_dXst = o.m_dXpt;
    v->m_dYst = o.m_dYpt;
    v->m_dZst = o.m_dZpt;
    Mark(*v, CStationVavo::kKnownXY, o.IsKnownXY() || o.IsGPS());
    Mark(*v, CStationVavo::kKnownZ, (o.m_nFlags & CVisee::kKnownZ) || o.IsGPS());
    Mark(*v, CStationVavo::kKnownV0);
    v->m_bGnss = o.IsGPS();
    if (sightings) v->m_on.insert(v->m_on.end(), sightings->begin(), sightings->end());
    return Append(std::move(v));
}

CSommetCalcul* CPolygonale::AddStationSommet(CStationVavo& station, const std::vector<CVisee*>* sightings) {
    bool added = false;
    CSommetCalcul* v = StationSommet(station, sightings, added);
    return added ? v : nullptr;
}

CSommetCalcul* CPolygonale::StationSommet(CStationVavo& station, const std::vector<CVisee*>* sightings,
                                          bool& added) {
    added = false;
    if (station.m_strNumSt.empty()) return nullptr;
    if (CSommetCalcul* existing = FindSommet(station.m_strNumSt)) return existing;
    added = true;
    auto v = std::make_unique<CSommetCalcul>(m_pDocument);
    v->InitFromStation(station);
    if (sightings) {
        v->m_on = *sightings;
    } else if (m_pByPoint) {
        const auto [first, last] = std::equal_range(
            m_pByPoint->begin(), m_pByPoint->end(), station.m_strNumSt,
            Overloaded{[](const CVisee* a, const std::string& b) { return a->m_strPoint < b; },
                       [](const std::string& a, const CVisee* b) { return a < b->m_strPoint; }});
        v->m_on.assign(first, last);
    } else if (m_pDocument) {
        for (std::size_t i = 0, n = m_pDocument->GetViseeCount(); i < n; ++i)
            if (CVisee* o = m_pDocument->GetViseeAt(i); o && o->m_strPoint == station.m_strNumSt)
                v->m_on.push_back(o);
    }
    for (const CVisee* o : v->m_on)
        if (o->IsGPS()) v->m_bGnss = true;
    return Append(std::move(v));
}

void CPolygonale::BuildFromFieldBook(const std::vector<std::unique_ptr<CSommetVavo>>* selected) {
    RemoveAll();
    if (!m_pDocument) return;
    CStationDocument& document = *m_pDocument;
    m_pSelected = selected;
    m_selected.clear();
    if (selected) {
        m_selected.reserve(selected->size());
        for (const auto& s : *selected)
            m_selected.push_back(s->m_pStation);
        std::sort(m_selected.begin(), m_selected.end(), std::less<const CStationVavo*>());
    }
    const StationIndex stations(document);
    m_bAssembling = true;
    struct Assembling {
        bool& flag;
        ~Assembling() { flag = false; }
    } assembling{m_bAssembling};
    // 2. The observations sorted by point, equal names in document order.
    // Each name's first eight bytes, as a number that orders as the bytes
    // do, settle most comparisons without reaching the observations.
    struct Keyed {
        std::uint64_t prefix;
        std::size_t size;
        CVisee* visee;
    };
    // Names of up to eight bytes are equal when their numbers and their
    // lengths are: the sort and the grouping then never reach the names.
    const auto less = [](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        if (a.size <= 8 && b.size <= 8) return a.size < b.size;
        return a.visee->m_strPoint < b.visee->m_strPoint;
    };
    const auto same = [](const Keyed& a, const Keyed& b) {
        return a.prefix == b.prefix && a.size == b.size &&
               (a.size <= 8 || a.visee->m_strPoint == b.visee->m_strPoint);
    };
    std::vector<Keyed> keyed;
    keyed.reserve(document.GetViseeCount());
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i) {
        ReadAheadInBook(document, i, n);
        if (CVisee* o = document.GetViseeAt(i)) {
            std::uint64_t prefix = 0;
            const std::string& name = o->m_strPoint;
            for (std::size_t k = 0; k < 8; ++k)
                prefix = prefix << 8 | (k < name.size() ? static_cast<unsigned char>(name[k]) : 0u);
            keyed.push_back({prefix, name.size(), o});
        }
    }
    std::stable_sort(keyed.begin(), keyed.end(), less);
    std::vector<CVisee*> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.push_back(k.visee);
    m_pByPoint = &sorted;
    // Room for every vertex there can be (a name sighted, or a station) at
    // once: the index of names is not made again as it grows.
    std::size_t names = 0;
    for (std::size_t i = 0; i < keyed.size(); ++i)
        names += i == 0 || !same(keyed[i - 1], keyed[i]) ? 1 : 0;
    m_byName.Reserve(names + (selected ? selected->size() : document.GetStationCount()));
    // 3. One group per point. The vertex of each sighting's station is
    // noted as the station's vertex is made: the rules' record of who reads
    // whom then finds the stations of the sightings on a vertex without
    // looking their names up again.
    std::vector<CVisee*> group;
    std::vector<CSommetCalcul*> groupStations;
    for (std::size_t i = 0; i < sorted.size();) {
        if (i + kReadAhead < sorted.size()) ReadAheadVisee(sorted[i + kReadAhead]);
        if (!IsUsed(*sorted[i])) {
            ++i;
            continue;
        }
        group.clear();
        std::size_t j = i;
        for (; j < sorted.size() && same(keyed[j], keyed[i]); ++j)
            if (IsUsed(*sorted[j])) group.push_back(sorted[j]);
        i = j;
        CVisee& g = *group.front();
        if (CStationVavo* s = stations.Find(g.m_strPoint)) {
            if (IsSelected(s)) AddStationSommet(*s, &group);
        } else {
            const std::string* first = nullptr;
            for (const CVisee* h : group) {
                if (!h->HasMeasures() || h->m_strStation.empty()) continue;
                const CStationVavo* from = stations.Find(h->m_strStation);
                if (!from || !IsSelected(from)) continue;
                if (!first)
                    first = &h->m_strStation;
                else if (*first != h->m_strStation)
                    AddPointSommet(g, &group);
            }
        }
        groupStations.clear();
        // The vertex of the name, when there is one, is the end: only a name
        // without one is looked up among the stations, its vertex then made.
        for (const CVisee* o : group) {
            CSommetCalcul* station = FindSommet(o->m_strStation);
            if (!station)
                if (CStationVavo* s = stations.Find(o->m_strStation); s && IsSelected(s)) {
                    bool added = false;
                    station = StationSommet(*s, nullptr, added);
                }
            groupStations.push_back(station);
        }
        // The group is the used part of the sightings on the vertex of its
        // name, in their order.
        CSommetCalcul* target = FindSommet(g.m_strPoint);
        if (!target || !target->m_onEnds.ends.empty()) continue;
        ForgetEnds(target->m_onEnds, target->m_on.size());
        for (std::size_t a = 0, k = 0; a < target->m_on.size() && k < group.size(); ++a)
            if (target->m_on[a] == group[k]) {
                if (groupStations[k]) target->m_onEnds.ends[a] = {group[k], groupStations[k]};
                ++k;
            }
    }
    // 4. The sightings taken from each vertex.
    CSommetCalcul* last = nullptr;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i) {
        ReadAheadInBook(document, i, n);
        CVisee* o = document.GetViseeAt(i);
        if (!o || !o->HasMeasures() || !IsUsed(*o) || o->m_strStation.empty()) continue;
        CSommetCalcul* s = last && last->m_strNumSt == o->m_strStation ? last : FindSommet(o->m_strStation);
        if (!s) continue;
        last = s;
        // The point's vertex is noted with the sighting, as its end.
        auto from = [&](CSommetCalcul* point) {
            SightingEnds& ends = s->m_fromEnds;
            if (s->m_from.empty()) ForgetEnds(ends, 0);
            const bool noted = ends.ends.size() == s->m_from.size();
            s->m_from.push_back(o);
            if (noted) ends.ends.emplace_back(o, point);
        };
        if (CSommetCalcul* p = FindSommet(o->m_strPoint)) {
            from(p);
        } else if (HasKnownTarget(*o)) {
            std::vector<CVisee*> alone{o};
            p = AddPointSommet(*o, &alone);
            if (!p) continue;
            from(p);
            if (p->m_onEnds.ends.empty() && p->m_on.size() == 1) {
                ForgetEnds(p->m_onEnds, 1);
                p->m_onEnds.ends[0] = {o, s};
            }
            if (p->m_from.empty() && p->IsPlanKnown() && s->m_pStation) s->m_pReference = o;
        }
    }
    // 5. Flags.
    for (const auto& v : m_sommets) {
        Mark(*v, CStationVavo::kComputedV0, false);
        Mark(*v, CStationVavo::kComputedXY, false);
        Mark(*v, CStationVavo::kComputedZ, false);
        if (!v->m_pStation) {
            Mark(*v, CStationVavo::kKnownV0);
            continue;
        }
        // The vertex copied its station's fields when it was made, and
        // nothing since changed them: only the flags go back to the station's.
        v->m_nFlags = v->m_pStation->m_nFlags;
        if (v->m_pStation->IsKnownInPlan()) Mark(*v, CStationVavo::kKnownXY);
        if ((v->m_pStation->m_nFlags & CStationVavo::kKnownZ) || v->m_pStation->HasPreciseGnssPosition())
            Mark(*v, CStationVavo::kKnownZ);
    }
    // 6. Pruning: plain points that nothing measures.
    // In one pass: what named a pruned vertex (an alias, a noted end) lets
    // it go, and the others close up in their order.
    const std::size_t count = m_sommets.size();
    std::vector<char> gone(count, 0);
    std::size_t pruned = count;
    for (std::size_t k = 0; k < count; ++k) {
        const CSommetCalcul& v = *m_sommets[k];
        if (v.m_pStation || !v.m_from.empty()) continue;
        if (std::none_of(v.m_on.begin(), v.m_on.end(), [](const CVisee* o) { return o->HasMeasures(); })) {
            gone[k] = 1;
            pruned = std::min(pruned, k);
        }
    }
    if (pruned < count) {
        // The vertices still stand where they were added.
        const auto isGone = [&](const CSommetCalcul* w) {
            return w && w->m_nPosition < count && m_sommets[w->m_nPosition].get() == w &&
                   gone[w->m_nPosition];
        };
        for (const auto& v : m_sommets) {
            if (isGone(v->m_pAlias)) v->m_pAlias = nullptr;
            for (SightingEnds* memory : {&v->m_onEnds, &v->m_fromEnds})
                for (auto& end : memory->ends)
                    if (isGone(end.second)) end = {nullptr, nullptr};
        }
        std::size_t kept = pruned;
        for (std::size_t k = pruned; k < count; ++k) {
            if (gone[k]) {
                m_byName.Erase(m_sommets[k]->m_strNumSt);
                m_sommets[k].reset();
            } else {
                m_sommets[kept++] = std::move(m_sommets[k]);
            }
        }
        m_sommets.resize(kept);
        ++m_nGeneration;
        Renumber(pruned, m_sommets.size());
    }
    // 7. Re-occupations.
    for (const auto& v : m_sommets) {
        const CStationVavo* s = v->m_pStation;
        if (!s) continue;
        CSommetCalcul* alias = nullptr;
        if (!s->m_strReprise.empty()) {
            alias = FindSommet(s->m_strReprise);
        } else {
            std::string base;
            s->GetBaseName(base);
            if (base != s->m_strNumSt) alias = FindSommet(base);
        }
        if (alias && alias != v.get()) v->m_pAlias = alias;
    }
    SyncAllAliases();
    m_pSelected = nullptr;
    m_selected.clear();
    m_pByPoint = nullptr;
}

void CPolygonale::SyncAllAliases() {
    for (const auto& v : m_sommets)
        v->SyncAliasSilent();
}

int CPolygonale::CheckAllSightings() {
    int total = 0;
    std::optional<StationIndex> stations;
    if (m_pDocument && !m_sommets.empty()) stations.emplace(*m_pDocument);
    for (const auto& v : m_sommets)
        total += v->CheckSightings(stations ? &*stations : nullptr);
    return total;
}

// ---- approximate values ----

bool SolveFreeStationSimilarity(const std::vector<CVisee*>& sightings, double& x, double& y, double& v0) {
    if (sightings.size() < 2) return false;
    Eigen::Matrix4d n = Eigen::Matrix4d::Zero();
    Eigen::Vector4d b = Eigen::Vector4d::Zero();
    for (const CVisee* o : sightings) {
        const double h = o->m_dAz * kGonToRad, d = o->m_dDh;
        const Eigen::Vector4d r1(1, 0, d * std::sin(h), d * std::cos(h));
        const Eigen::Vector4d r2(0, 1, d * std::cos(h), -d * std::sin(h));
        n += r1 * r1.transpose() + r2 * r2.transpose();
        b += r1 * o->m_dXpt + r2 * o->m_dYpt;
    }
    const Eigen::FullPivLU<Eigen::Matrix4d> lu(n);
    if (!lu.isInvertible()) return false;
    const Eigen::Vector4d u = lu.solve(b);
    x = u(0);
    y = u(1);
    v0 = Normalized(std::atan2(u(3), u(2)) * 200.0 / M_PI);
    return true;
}

namespace {

// What a vertex's rules read of another vertex, its values compared as
// their bits (a zero that changed sign has changed).
struct VertexState {
    std::uint16_t flags;
    std::uint64_t x, y, z, v0;
    std::size_t on;
    bool operator==(const VertexState&) const = default;
};

VertexState StateOf(const CSommetCalcul& v) {
    using std::bit_cast;
    return {v.m_nFlags,
            bit_cast<std::uint64_t>(v.m_dXst),
            bit_cast<std::uint64_t>(v.m_dYst),
            bit_cast<std::uint64_t>(v.m_dZst),
            bit_cast<std::uint64_t>(v.m_dV0),
            v.m_on.size()};
}

// The vertices a pass will visit next, asked from memory before their turn.
// A large network's vertices and sightings lie scattered over far more
// memory than the caches hold, and a visit reads a few lines of each: one
// after the other, every visit would wait for its reads in turn. The hints
// change nothing that the pass computes.
class AheadOfPass {
public:
    // At the visit of the vertex at index: the vertices some places ahead
    // are asked for in three steps, each step reading what the one before
    // brought: every vertex (a visit may make it dirty), then the lists of
    // those dirty by then, then their sightings and the vertices at their
    // far ends.
    void Step(std::size_t index, std::size_t n, const std::vector<std::uint32_t>& nodeAt,
              const std::vector<char>& dirty, const std::vector<CSommetCalcul*>& nodes) {
        m_vertices = std::max(m_vertices, index + 1);
        for (const std::size_t end = std::min(n, index + kVertices); m_vertices < end; ++m_vertices)
            Vertex(*nodes[nodeAt[m_vertices]]);
        m_lists = std::max(m_lists, index + 1);
        for (const std::size_t end = std::min(n, index + kLists); m_lists < end; ++m_lists)
            if (dirty[nodeAt[m_lists]]) Lists(*nodes[nodeAt[m_lists]]);
        m_ends = std::max(m_ends, index + 1);
        for (const std::size_t end = std::min(n, index + kEnds); m_ends < end; ++m_ends)
            if (dirty[nodeAt[m_ends]]) Ends(*nodes[nodeAt[m_ends]]);
    }

private:
    static constexpr std::size_t kVertices = 32, kLists = 16, kEnds = 8;
    static void Vertex(const CSommetCalcul& v) {
        __builtin_prefetch(&v.m_nFlags);
        __builtin_prefetch(&v.m_dXst);
        __builtin_prefetch(&v.m_dLatitudeSt);
        __builtin_prefetch(&v.m_from);
        __builtin_prefetch(&v.m_on);
        __builtin_prefetch(&v.m_onEnds);
        __builtin_prefetch(&v.m_fromEnds);
        __builtin_prefetch(&v.m_onSources);
    }
    static void Lists(const CSommetCalcul& v) {
        __builtin_prefetch(v.m_on.data());
        __builtin_prefetch(v.m_from.data());
        __builtin_prefetch(v.m_onSources.parts.data());
        __builtin_prefetch(v.m_onEnds.ends.data());
        __builtin_prefetch(v.m_fromEnds.ends.data());
    }
    static void Sighting(const CVisee* o) {
        __builtin_prefetch(&o->m_nReserve1);
        __builtin_prefetch(&o->m_dAz);
        __builtin_prefetch(&o->m_strPoint);
    }
    static void Ends(const CSommetCalcul& v) {
        for (const CVisee* o : v.m_on)
            Sighting(o);
        for (const CVisee* o : v.m_from)
            Sighting(o);
        for (const auto& [sighting, end] : v.m_onEnds.ends)
            if (end) {
                __builtin_prefetch(&end->m_nFlags);
                __builtin_prefetch(&end->m_dXst);
            }
    }
    std::size_t m_vertices = 0, m_lists = 0, m_ends = 0;
};

} // namespace

// Who reads whom, and each vertex's state when the rules last ran, kept
// from one propagation to the next of an approximate computation.
struct CPolygonale::Propagation {
    std::uint64_t generation = 0;
    std::vector<CSommetCalcul*> nodes;
    // readers of node i: readers[readersStart[i] .. readersStart[i + 1]).
    std::vector<std::uint32_t> readersStart, readers;
    // The vertices aliased to node i, in network order at each propagation.
    std::vector<std::uint32_t> aliasedStart;
    std::vector<CSommetCalcul*> aliased;
    std::vector<VertexState> states;
    std::vector<char> dirty;
    bool heightOnly = false, print = false;
    const CSommetCalcul* origin = nullptr;
};

void CPolygonale::BuildPropagation(Propagation& p) {
    const std::size_t n = m_sommets.size();
    p.nodes.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        p.nodes[i] = m_sommets[i].get();
        p.nodes[i]->m_nNode = static_cast<std::uint32_t>(i);
    }
    p.aliasedStart.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (const CSommetCalcul* a = p.nodes[i]->m_pAlias) ++p.aliasedStart[a->m_nNode + 1];
    for (std::size_t i = 0; i < n; ++i)
        p.aliasedStart[i + 1] += p.aliasedStart[i];
    p.aliased.resize(p.aliasedStart[n]);
    {
        std::vector<std::uint32_t> fill(p.aliasedStart.begin(), p.aliasedStart.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            if (const CSommetCalcul* a = p.nodes[i]->m_pAlias) p.aliased[fill[a->m_nNode]++] = p.nodes[i];
    }
    // A vertex's rules read the stations of the sightings on it, the points
    // of those taken from it, its alias and the alias's own, and the
    // vertices aliased to it.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges; // (read, reader)
    edges.reserve(n * 6);
    // Each end is found by its sighting's name: the vertices some places
    // ahead, then their sightings, are asked from memory in two steps.
    constexpr std::uint32_t kVertexAhead = 8, kSightingsAhead = 4;
    for (std::uint32_t w = 0; w < n; ++w) {
        if (w + kVertexAhead < n) {
            const CSommetCalcul& ahead = *p.nodes[w + kVertexAhead];
            __builtin_prefetch(&ahead.m_on);
            __builtin_prefetch(&ahead.m_onEnds);
            __builtin_prefetch(&ahead.m_fromEnds);
        }
        if (w + kSightingsAhead < n) {
            const CSommetCalcul& ahead = *p.nodes[w + kSightingsAhead];
            for (const CVisee* o : ahead.m_on)
                __builtin_prefetch(&o->m_strStation);
            for (const CVisee* o : ahead.m_from)
                __builtin_prefetch(&o->m_strPoint);
        }
        const CSommetCalcul& v = *p.nodes[w];
        for (std::size_t i = 0; i < v.m_on.size(); ++i)
            if (const CSommetCalcul* s = v.StationOfSightingOn(*this, i)) edges.emplace_back(s->m_nNode, w);
        for (std::size_t k = 0; k < v.m_from.size(); ++k)
            if (const CSommetCalcul* t = v.PointOfSightingFrom(*this, k)) edges.emplace_back(t->m_nNode, w);
        if (const CSommetCalcul* a = v.m_pAlias) {
            edges.emplace_back(a->m_nNode, w);
            if (a->m_pAlias) edges.emplace_back(a->m_pAlias->m_nNode, w);
        }
        for (std::uint32_t k = p.aliasedStart[w]; k < p.aliasedStart[w + 1]; ++k)
            edges.emplace_back(p.aliased[k]->m_nNode, w);
    }
    p.readersStart.assign(n + 1, 0);
    for (const auto& e : edges)
        ++p.readersStart[e.first + 1];
    for (std::size_t i = 0; i < n; ++i)
        p.readersStart[i + 1] += p.readersStart[i];
    p.readers.resize(edges.size());
    std::vector<std::uint32_t> fill(p.readersStart.begin(), p.readersStart.end() - 1);
    for (const auto& e : edges)
        p.readers[fill[e.first]++] = e.second;
    p.dirty.assign(n, 1);
    p.states.clear();
    // Looking the ends up may have indexed the names again.
    p.generation = m_nGeneration;
}

void CPolygonale::Propagate(bool heightOnly, bool print) {
    // The rules run over the network in its order until a whole pass changes
    // nothing. A vertex whose own state and whose neighbours' states are as
    // they were when it last ran, and whose last run changed nothing, would
    // change nothing again: such a vertex is skipped. A pass thus visits
    // only what became computable since, in the order and with the outcome
    // of a pass over every vertex, and the passes end where those would.
    const std::size_t n = m_sommets.size();
    if (n == 0) return;
    std::unique_ptr<Propagation> local;
    Propagation* kept = m_pPropagation.get();
    if (!kept) {
        local = std::make_unique<Propagation>();
        kept = local.get();
    }
    Propagation& p = *kept;
    // The vertices are large and scattered: each is reached once here, the
    // passes below read the node of each place from a list of their own.
    std::vector<std::uint32_t> nodeAt(n), moved;
    bool fresh = p.generation != m_nGeneration || p.nodes.size() != n || p.states.size() != n;
    for (std::size_t i = 0; i < n; ++i) {
        CSommetCalcul& v = *m_sommets[i];
        v.m_nPosition = i;
        nodeAt[i] = v.m_nNode;
        fresh = fresh || v.m_nNode >= n || p.nodes[v.m_nNode] != &v;
        if (!fresh && !(StateOf(v) == p.states[v.m_nNode])) moved.push_back(v.m_nNode);
    }
    if (fresh) {
        BuildPropagation(p);
        for (std::size_t i = 0; i < n; ++i)
            nodeAt[i] = static_cast<std::uint32_t>(i);
    }
    const auto markRead = [&p](std::uint32_t w) {
        p.dirty[w] = 1;
        for (std::uint32_t r = p.readersStart[w]; r < p.readersStart[w + 1]; ++r)
            p.dirty[p.readers[r]] = 1;
    };
    const auto markAll = [&p] { std::fill(p.dirty.begin(), p.dirty.end(), 1); };
    if (!fresh) {
        // What changed since the rules last ran. While a block floats, the
        // rules read where vertices stand in the list: everything runs again.
        if (heightOnly != p.heightOnly || print != p.print || m_pOrigin || p.origin)
            markAll();
        else
            for (std::uint32_t w : moved)
                markRead(w);
    }
    for (std::uint32_t w = 0; w < n; ++w) {
        const auto first = p.aliased.begin() + p.aliasedStart[w],
                   last = p.aliased.begin() + p.aliasedStart[w + 1];
        if (last - first > 1)
            std::sort(first, last, [](const CSommetCalcul* a, const CSommetCalcul* b) {
                return a->m_nPosition < b->m_nPosition;
            });
    }

    // What a vertex's run may write: its own state, its alias's and the
    // alias's alias, and the vertices aliased to it; a turn of the floating
    // block writes every vertex and always lets the origin go.
    std::vector<std::uint32_t> written;
    std::vector<VertexState> before;
    for (bool changed = true; changed;) {
        changed = false;
        AheadOfPass ahead;
        for (std::size_t index = 0; index < n; ++index) {
            const std::uint32_t node = nodeAt[index];
            if (!p.dirty[node]) continue;
            p.dirty[node] = 0;
            ahead.Step(index, n, nodeAt, p.dirty, p.nodes);
            CSommetCalcul& v = *p.nodes[node];
            written.clear();
            written.push_back(node);
            if (v.m_pAlias) {
                written.push_back(v.m_pAlias->m_nNode);
                if (v.m_pAlias->m_pAlias) written.push_back(v.m_pAlias->m_pAlias->m_nNode);
            }
            for (std::uint32_t k = p.aliasedStart[node]; k < p.aliasedStart[node + 1]; ++k)
                written.push_back(p.aliased[k]->m_nNode);
            before.clear();
            for (std::uint32_t w : written)
                before.push_back(StateOf(*p.nodes[w]));
            const CSommetCalcul* origin = m_pOrigin;
            const VertexState originBefore = origin ? StateOf(*origin) : VertexState{};

            changed |= v.FixFromSightingsOn(*this, heightOnly, print);
            changed |= v.ComputeOrientation(*this, heightOnly, print);
            changed |= v.SyncAlias(print);
            // Each vertex aliased to v follows it; v's own alias is brought in
            // line after each of them that did not change and once for every
            // run of other vertices between them (a repeat with nothing
            // changed in between changes nothing).
            std::size_t next = 0;
            auto others = [&](std::size_t end) {
                if (end > next && v.m_pAlias) changed |= v.m_pAlias->SyncAlias(print);
            };
            for (std::uint32_t k = p.aliasedStart[node]; k < p.aliasedStart[node + 1]; ++k) {
                CSommetCalcul& follower = *p.aliased[k];
                const std::size_t i = follower.m_nPosition;
                others(i);
                const bool done = follower.SyncAlias(print);
                changed |= done;
                if (!done && v.m_pAlias) changed |= v.m_pAlias->SyncAlias(print);
                next = i + 1;
            }
            others(n);

            if (m_pOrigin != origin || (origin && !(StateOf(*origin) == originBefore))) {
                markAll();
                continue;
            }
            for (std::size_t k = 0; k < written.size(); ++k)
                if (!(StateOf(*p.nodes[written[k]]) == before[k])) markRead(written[k]);
        }
    }
    p.states.resize(n);
    for (std::uint32_t w = 0; w < n; ++w)
        p.states[w] = StateOf(*p.nodes[w]);
    p.heightOnly = heightOnly;
    p.print = print;
    p.origin = m_pOrigin;
}

void CPolygonale::Move(int from, int to) {
    if (from == to || from < 0 || to < 0) return;
    // Only the vertices between the two places shift by one.
    const auto at = [this](int i) { return m_sommets.begin() + i; };
    if (from > to)
        std::rotate(at(to), at(from), at(from + 1));
    else
        std::rotate(at(from), at(from + 1), at(to + 1));
    Renumber(std::min(from, to), std::max(from, to) + 1);
}

void CPolygonale::Renumber(std::size_t first, std::size_t end) {
    for (std::size_t i = first; i < end && i < m_sommets.size(); ++i)
        m_sommets[i]->m_nPosition = i;
}

void CPolygonale::DropDerivedFrom(int first) {
    for (std::size_t k = static_cast<std::size_t>(std::max(first, 0)); k < m_sommets.size(); ++k) {
        CSommetCalcul& w = *m_sommets[k];
        if (!(w.m_nFlags & CStationVavo::kKnownXY)) Mark(w, CStationVavo::kComputedXY, false);
        if (!(w.m_nFlags & CStationVavo::kKnownV0)) Mark(w, CStationVavo::kComputedV0, false);
    }
}

void CPolygonale::OrderForApproximation() {
    m_nDetermined = 0;
    // Four bands in priority order, then the others; within a band the
    // vertices keep their order. A vertex's band is its own: the bands are
    // made in one pass, not by moving each vertex in front of the others.
    auto band = [](const CSommetCalcul& v) {
        const bool sights = !v.m_from.empty();
        if (v.IsOrientationDetermined() && v.IsPlanDetermined() && sights) return 0;
        if (v.IsOrientationDetermined() && !v.IsPlanDetermined() && sights) return 1;
        if (v.IsPlanDetermined() && !v.IsOrientationDetermined() && sights) return 2;
        if (!v.IsPlanDetermined() && !v.IsOrientationDetermined() && v.m_pReference) return 3;
        return 4;
    };
    std::vector<std::unique_ptr<CSommetCalcul>> bands[5];
    for (auto& owned : m_sommets) {
        const int b = band(*owned);
        if (b < 3) owned->m_pReference = nullptr;
        bands[b].push_back(std::move(owned));
    }
    m_sommets.clear();
    for (int b = 0; b < 4; ++b)
        for (auto& v : bands[b])
            m_sommets.push_back(std::move(v));
    m_nDetermined = static_cast<int>(bands[0].size());
    // Plain points that sight nothing go to the end, the last of them first.
    std::vector<std::unique_ptr<CSommetCalcul>> idle;
    for (auto& v : bands[4])
        if (!v->m_pStation && v->m_from.empty())
            idle.push_back(std::move(v));
        else
            m_sommets.push_back(std::move(v));
    for (auto it = idle.rbegin(); it != idle.rend(); ++it)
        m_sommets.push_back(std::move(*it));
    Renumber(0, m_sommets.size());
}

bool CPolygonale::ComputeApproximate() {
    // The propagations of this computation share what they learnt.
    m_pPropagation = std::make_unique<Propagation>();
    m_bNamesHeld = true;
    ++m_nRulesRun;
    struct Forget {
        CPolygonale& network;
        ~Forget() {
            network.m_pPropagation.reset();
            network.m_bNamesHeld = false;
        }
    } forget{*this};
    const bool print = m_nOption != 0;
    bool result = false;
    m_pOrigin = nullptr;
    Propagate(false, print);
    OrderForApproximation();
    if (m_sommets.empty()) return false;
    const auto size = [this] { return static_cast<int>(m_sommets.size()); };
    auto at = [this](int i) { return m_sommets[static_cast<std::size_t>(i)].get(); };
    // The vertices from first on, as they stand before some of them move.
    auto from = [&](int first) {
        std::vector<CSommetCalcul*> list;
        for (int i = std::max(first, 0); i < size(); ++i)
            list.push_back(at(i));
        return list;
    };
    auto place = [&](CSommetCalcul* w) {
        Move(IndexOf(w), m_nPlaced);
        ++m_nPlaced;
    };
    auto dropDerived = [](CSommetCalcul* w) {
        Mark(*w, CStationVavo::kComputedV0, false);
        Mark(*w, CStationVavo::kComputedXY, false);
    };
    auto settleFrom = [&](int first) {
        for (CSommetCalcul* w : from(first)) {
            if (w->IsPlanDetermined() && w->IsOrientationDetermined())
                place(w);
            else
                dropDerived(w);
        }
    };
    auto findLink = [&](int first, bool rotation, CSommetCalcul* skip, double& a, double& b) {
        for (CSommetCalcul* w : from(first)) {
            if (w == skip || !w->IsPlanDetermined() || !w->IsOrientationDetermined()) continue;
            if (rotation ? w->RotationToPlaced(*this, a) : w->TranslationToPlaced(*this, a, b)) return true;
        }
        return false;
    };

    m_nPlaced = m_nDetermined;
    while (m_nPlaced < size()) {
        CSommetCalcul* v = at(m_nPlaced);
        const int placedBefore = m_nPlaced;
        bool propagate = true;
        const bool sights = !v->m_from.empty();
        if (v->IsOrientationDetermined() && (v->IsPlanDetermined() || sights)) {
            // Case A.
            if (v->IsPlanDetermined() && !sights) {
                ++m_nPlaced;
                continue;
            }
            Mark(*v, CStationVavo::kComputedXY);
            Propagate(false, print);
            double dx = 0, dy = 0;
            if (findLink(m_nPlaced + 1, false, nullptr, dx, dy)) {
                for (CSommetCalcul* w : from(m_nPlaced + 1)) {
                    if ((w->m_nFlags & CStationVavo::kComputedXY) && w->IsOrientationDetermined()) {
                        // A block carries its known vertices where they are.
                        if (!w->IsPlanKnown()) {
                            w->m_dXst += dx;
                            w->m_dYst += dy;
                        }
                        place(w);
                    } else {
                        dropDerived(w);
                    }
                }
                result = true;
            } else {
                if (!(v->m_nFlags & CStationVavo::kKnownXY)) {
                    Print(GetFormatString(26222).c_str(), v->m_strNumSt.c_str());
                    Mark(*v, CStationVavo::kKnownXY);
                }
                settleFrom(m_nPlaced + 1);
            }
        } else if (sights && (v->IsPlanDetermined() || v->m_pReference) &&
                   (v->IsPlanDetermined() || FindSommet(v->m_pReference->m_strPoint))) {
            // Case B: a block turned about one vertex.
            if (!v->IsPlanDetermined()) {
                const CVisee& r = *v->m_pReference;
                CSommetCalcul* origin = FindSommet(r.m_strPoint);
                m_pOrigin = origin;
                const double a = (r.m_dAz + v->m_dV0) * kGonToRad;
                v->m_dXst = origin->m_dXst - std::sin(a) * r.m_dDh;
                v->m_dYst = origin->m_dYst - std::cos(a) * r.m_dDh;
                if (!(v->m_nFlags & CStationVavo::kKnownZ) && !v->IsGnssKnown())
                    v->m_dZst = origin->m_dZst -
                                (ComputeDenivelee(r.GetDzCorrige(), r.GetDhMesuree()) + v->m_dHt - r.m_dHp);
                Mark(*v, CStationVavo::kComputedV0);
                Mark(*v, CStationVavo::kComputedXY);
                v->SyncAliasSilent();
            } else {
                Mark(*v, CStationVavo::kComputedV0);
                m_pOrigin = v;
            }
            Propagate(false, print);
            double rot = 0, unused = 0;
            if (m_pOrigin && findLink(m_nPlaced + 1, true, m_pOrigin, rot, unused)) {
                CSommetCalcul& origin = *m_pOrigin;
                if (!(origin.m_nFlags & CStationVavo::kKnownV0))
                    origin.m_dV0 = Normalized(origin.m_dV0 - rot);
                for (CSommetCalcul* w : from(m_nPlaced)) {
                    if (w == &origin || !(w->m_nFlags & CStationVavo::kComputedXY) ||
                        !(w->m_nFlags & CStationVavo::kComputedV0))
                        continue;
                    w->m_dV0 = Normalized(w->m_dV0 - rot);
                    if (!w->IsPlanKnown())
                        RotatePoint(origin.m_dXst, origin.m_dYst, rot * kGonToRad, w->m_dXst, w->m_dYst);
                    if (IndexOf(w) != 0) place(w);
                }
                result = true;
                Propagate(false, print);
                m_pOrigin = nullptr;
                propagate = false;
            } else if (m_pOrigin) {
                Print(GetFormatString(26221).c_str(), v->m_strNumSt.c_str());
                Mark(*v, CStationVavo::kKnownV0);
                settleFrom(m_nPlaced);
            }
        } else {
            // Case C: nothing places the vertex; it is fixed where it stands.
            Print(GetFormatString(26227).c_str(), v->m_strNumSt.c_str(), v->m_dXst, v->m_dYst, v->m_dV0);
            Mark(*v, CStationVavo::kComputedV0);
            Mark(*v, CStationVavo::kComputedXY);
            m_pOrigin = nullptr;
            Propagate(false, print);
            double dx = 0, dy = 0, rot = 0;
            const bool shifted = findLink(m_nPlaced, false, nullptr, dx, dy);
            if (shifted) {
                for (CSommetCalcul* w : from(m_nPlaced)) {
                    if ((w->m_nFlags & CStationVavo::kComputedXY) && w->IsOrientationDetermined()) {
                        // A block carries its known vertices where they are.
                        if (!w->IsPlanKnown()) {
                            w->m_dXst += dx;
                            w->m_dYst += dy;
                        }
                        place(w);
                        result = true;
                    } else {
                        dropDerived(w);
                    }
                }
                Propagate(false, print);
                SyncAllAliases();
                m_pOrigin = m_sommets.back().get();
            }
            if (m_pOrigin && findLink(m_nPlaced, true, nullptr, rot, dx)) {
                CSommetCalcul& origin = *m_pOrigin;
                for (CSommetCalcul* w : from(m_nPlaced)) {
                    if ((w->m_nFlags & CStationVavo::kComputedXY) &&
                        (w->m_nFlags & CStationVavo::kComputedV0)) {
                        w->m_dV0 = Normalized(w->m_dV0 + rot);
                        if (!w->IsPlanKnown())
                            RotatePoint(origin.m_dXst, origin.m_dYst, rot * kGonToRad, w->m_dXst, w->m_dYst);
                        place(w);
                        result = true;
                    } else {
                        dropDerived(w);
                    }
                }
            } else if (!shifted) {
                Print(GetFormatString(26220).c_str(), v->m_strNumSt.c_str());
                Mark(*v, CStationVavo::kKnownV0);
                Mark(*v, CStationVavo::kKnownXY);
                settleFrom(m_nPlaced);
            }
        }
        if (propagate) Propagate(false, print);
        // The vertex counts once, also when a walk above has already placed it.
        const int index = IndexOf(v);
        if (index >= m_nPlaced) ++m_nPlaced;
        if (m_nPlaced <= placedBefore) m_nPlaced = placedBefore + 1;
    }

    // Heights that nothing gives are fixed where they stand.
    for (const auto& v : m_sommets) {
        if (v->m_nFlags & (CStationVavo::kKnownZ | CStationVavo::kComputedZ)) continue;
        if (v->m_dHauteurSt != 0.0 && !(v->m_nFlags & CStationVavo::kDecimetricGps)) continue;
        if (v->m_dZst < 1e-5) v->m_dZst = 100.0;
        Mark(*v, CStationVavo::kKnownZ);
        // Told whatever the option, as every vertex fixed for want of observations is.
        Print(GetFormatString(26223).c_str(), v->m_strNumSt.c_str());
        Propagate(true, print);
    }
    if (m_pOrigin && m_pOrigin->m_pReference)
        if (CSommetCalcul* s = FindSommet(m_pOrigin->m_pReference->m_strStation)) {
            Mark(*s, CStationVavo::kKnownV0);
            Mark(*s, CStationVavo::kKnownXY);
        }
    if (m_nOption) {
        const char* rule = "+-----------+--------+-------+----------------+----------------+----------------+"
                           "----------------+\n";
        Print("\nCALCUL APPROCHE\n");
        Print("%s", rule);
        Print("|  Sommets  +XY fixés+V0 fixé+        X       +        Y       +         Z      +       V0    "
              "   +\n");
        Print("%s", rule);
        for (const auto& v : m_sommets)
            Print("|%10s |   %s  |   %s |%15.2lf |%15.2lf |%15.2lf |%15.4lf |\n", v->m_strNumSt.c_str(),
                  v->IsPlanDetermined() ? "Oui" : "Non", v->IsOrientationDetermined() ? "Oui" : "Non",
                  v->m_dXst, v->m_dYst, v->m_dZst, v->m_dV0);
        Print("%s", rule);
    }
    return result;
}
