#include "document/XUndoRecording.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "entities/XEntityDestroyObservers.h"
#include "entities/XEntityLayer.h"
#include "fieldbook/CVisee.h"
#include "settings/Texts.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {
constexpr std::uint32_t kTextCannotUndo = 60254;

XUndoRecording* g_pRecorder = nullptr;
// Counts what was recorded, dropped, undone or redone, so that a watch of
// additions knows whether anything else happened while it ran.
std::uint64_t g_nChanges = 0;

// An entity an undo record refers to, forgotten when the entity is destroyed:
// the record outlives any edit that is not recorded, a deletion among them.
class XWatchedEntity {
public:
    explicit XWatchedEntity(XEntity* entity) : m_entity(entity) {
        const std::lock_guard<std::mutex> lock(Mutex());
        static const bool observing = [] {
            AddEntityDestroyObserver(&Forget, nullptr);
            return true;
        }();
        (void)observing;
        Watched().emplace(entity, this);
    }
    ~XWatchedEntity() {
        const std::lock_guard<std::mutex> lock(Mutex());
        if (m_entity) Drop(m_entity, this);
    }
    XWatchedEntity(const XWatchedEntity&) = delete;
    XWatchedEntity& operator=(const XWatchedEntity&) = delete;
    XEntity* Get() const {
        const std::lock_guard<std::mutex> lock(Mutex());
        return m_entity;
    }

private:
    using Map = std::unordered_multimap<const XEntity*, XWatchedEntity*>;
    // Never destroyed: records held by statics are dropped at exit, after
    // any static of this file would be gone.
    static std::mutex& Mutex() {
        static auto* mutex = new std::mutex;
        return *mutex;
    }
    static Map& Watched() {
        static auto* map = new Map;
        return *map;
    }
    static void Drop(const XEntity* entity, const XWatchedEntity* watch) {
        auto [from, to] = Watched().equal_range(entity);
        for (auto it = from; it != to; ++it)
            if (it->second == watch) {
                Watched().erase(it);
                return;
            }
    }
    static void Forget(const XEntity* entity, void*) {
        const std::lock_guard<std::mutex> lock(Mutex());
        auto [from, to] = Watched().equal_range(entity);
        for (auto it = from; it != to; ++it)
            it->second->m_entity = nullptr;
        Watched().erase(from, to);
    }

    XEntity* m_entity;
};

// What of the site an edit of entities must leave as it was for its step to
// be kept: the field book and what is made from it.
struct XSiteShape {
    std::ptrdiff_t visees = 0, stations = 0, networks = 0;
    std::size_t contours = 0, codes = 0;
    explicit XSiteShape(const CKestDoc& doc)
        : visees(doc.m_arrVisees.GetCount()), stations(doc.m_arrStations.GetCount()),
          networks(doc.m_arrReseaux.GetCount()), contours(doc.GetContours().size()),
          codes(doc.GetCodeCount()) {}
    bool operator==(const XSiteShape&) const = default;
};

// An entity a step can take out and put back by itself: not a coded object
// (its nodes are the field book's), nor a part of another entity, nor a
// member of a network (its network and its constraints hold it by address,
// so a copy put in its place would leave them with the one taken out).
bool StandsAlone(const XEntity& e) {
    return !e.IsCodeObject() && !e.m_pParent && e.m_nKind != XSommetReseau::kKind &&
           e.m_nKind != XContrainte::kKind;
}

// The network that lists a new member of a sketch network, and where: a
// member the edit added goes out of its network's list and comes back to
// its place, its network keeping every other member as it is. Null for any
// other entity.
CReseau* NetworkListing(const XEntity& e, std::ptrdiff_t& index) {
    auto at = [&index](const auto& list, const auto* member) {
        const auto it = std::find(list.begin(), list.end(), member);
        index = it == list.end() ? -1 : it - list.begin();
        return index >= 0;
    };
    if (const auto* vertex = dynamic_cast<const XSommetReseau*>(&e))
        return vertex->m_pReseau && at(vertex->m_pReseau->m_lstSommets, vertex) ? vertex->m_pReseau : nullptr;
    if (const auto* constraint = dynamic_cast<const XContrainte*>(&e))
        return constraint->m_pReseau && at(constraint->m_pReseau->m_lstContraintes, constraint)
                   ? constraint->m_pReseau
                   : nullptr;
    return nullptr;
}

} // namespace

// One entity of a step in its two states, either of which may not exist: the
// one in the document is watched (an edit left out of the records may
// delete it), the other is held by the step.
struct XEntityEditVersion {
    std::unique_ptr<XEntity> held;
    std::shared_ptr<XWatchedEntity> in;
    XEntityLayer* layer = nullptr;
    std::ptrdiff_t index = -1; // its place in the entity list; -1: none
};

struct XEntityEditSlot {
    XEntityEditVersion before, after;
    const XEntity* original = nullptr; // the entity the edit was given, by address
    bool lost = false;                 // its version in the document was destroyed meanwhile
    // A member of a sketch network the edit added: its network, which the
    // document owns, and its place in the network's list.
    CReseau* network = nullptr;
    std::ptrdiff_t networkIndex = -1;
};

struct XEntityEditStep::Data {
    std::vector<XEntityEditSlot> slots;
    // The list before the edit: kept as it stands, looked up only when the
    // list changed (most clicks and keys change nothing).
    std::vector<const XEntity*> listedBefore;
    std::uint64_t revision = 0;
    std::unordered_set<const XEntity*> listed;
    XSiteShape site;
    bool keepable = true;
    explicit Data(const CKestDoc& doc) : site(doc) {}
};

namespace {

using Version = XEntityEditVersion XEntityEditSlot::*;

// Takes out the versions of one side and puts in those of the other, each
// at its place: the ones out go last place first and the ones in first place
// first, so that every other entity keeps its own.
// Takes a network member out of its network's list, or puts it back at its
// place; false when its network has gone from the site since.
bool ListInNetwork(CKestDoc& doc, XEntityEditSlot& slot, XEntity& e, bool in) {
    CReseau* network = slot.network;
    if (doc.FindReseauIndex(network) < 0) return false;
    auto place = [&](auto& list, auto* member) {
        std::erase(list, member);
        if (in)
            list.insert(list.begin() + std::min<std::ptrdiff_t>(slot.networkIndex, std::ssize(list)), member);
    };
    if (auto* vertex = dynamic_cast<XSommetReseau*>(&e)) {
        place(network->m_lstSommets, vertex);
        vertex->m_pReseau = network;
    } else if (auto* constraint = dynamic_cast<XContrainte*>(&e)) {
        place(network->m_lstContraintes, constraint);
        constraint->m_pReseau = network;
    }
    return true;
}

void SwapVersions(CKestDoc& doc, std::vector<XEntityEditSlot>& slots, Version out, Version in) {
    ++g_nChanges;
    std::vector<XEntityEditSlot*> order;
    for (XEntityEditSlot& slot : slots)
        if (!slot.lost) order.push_back(&slot);
    std::sort(order.begin(), order.end(), [out](const XEntityEditSlot* a, const XEntityEditSlot* b) {
        return (a->*out).index > (b->*out).index;
    });
    for (XEntityEditSlot* slot : order) {
        XEntityEditVersion& v = slot->*out;
        if (v.index < 0) continue;
        XEntity* e = v.in ? v.in->Get() : nullptr;
        if (!e || !doc.IsInEntityList(e)) {
            slot->lost = true;
            continue;
        }
        if (slot->network) ListInNetwork(doc, *slot, *e, false);
        v.layer = e->m_pLayer;
        if (v.layer) v.layer->AddEntityCount(-1);
        v.in.reset();
        v.held = doc.DetachEntity(e);
    }
    std::sort(order.begin(), order.end(), [in](const XEntityEditSlot* a, const XEntityEditSlot* b) {
        return (a->*in).index < (b->*in).index;
    });
    std::vector<XEntityEditSlot*> members;
    for (XEntityEditSlot* slot : order) {
        XEntityEditVersion& v = slot->*in;
        if (slot->lost || v.index < 0 || !v.held) continue;
        if (slot->network && doc.FindReseauIndex(slot->network) < 0) {
            // Its network went meanwhile: no list would hold it.
            slot->lost = true;
            continue;
        }
        XEntity* e = v.held.get();
        if (slot->network) members.push_back(slot);
        e->m_pLayer = nullptr;
        doc.XEntityDocument::AddEntityToLayer(v.layer, e, false, false);
        const auto& list = doc.GetEntityList();
        if (v.index < list.GetCount())
            doc.InsertEntityBefore(list.GetAt(v.index), std::move(v.held));
        else
            doc.AddEntityTail(std::move(v.held));
        v.in = std::make_shared<XWatchedEntity>(e);
    }
    // Each network list takes its members back first place first.
    std::sort(members.begin(), members.end(), [](const XEntityEditSlot* a, const XEntityEditSlot* b) {
        return a->networkIndex < b->networkIndex;
    });
    std::unordered_set<CReseau*> networks;
    for (XEntityEditSlot* slot : members)
        if (XEntity* e = (slot->*in).in->Get(); e && ListInNetwork(doc, *slot, *e, true))
            networks.insert(slot->network);
    for (CReseau* network : networks) {
        network->UpdateGeometry();
        network->MarkModified();
    }
}

} // namespace

XEntityEditStep::XEntityEditStep(CKestDoc& doc, const std::vector<XEntity*>& touched)
    : m_doc(doc), m_data(std::make_shared<Data>(doc)) {
    if (!g_pRecorder) {
        m_bDone = true;
        return;
    }
    const auto& list = doc.GetEntityList();
    m_data->revision = list.Revision();
    m_data->listedBefore.reserve(static_cast<std::size_t>(list.GetCount()));
    for (const XEntity* e : list.Items())
        m_data->listedBefore.push_back(e);
    std::unordered_set<const XEntity*> seen;
    for (XEntity* e : touched) {
        if (!e || !seen.insert(e).second) continue;
        const std::ptrdiff_t at = list.IndexOf(e);
        if (at < 0) continue;
        std::unique_ptr<XEntity> copy(StandsAlone(*e) ? e->Clone() : nullptr);
        if (!copy) {
            m_data->keepable = false;
            return;
        }
        XEntityEditSlot& slot = m_data->slots.emplace_back();
        slot.before.held = std::move(copy);
        slot.before.layer = e->m_pLayer;
        slot.before.index = at;
        slot.original = e;
        slot.after.in = std::make_shared<XWatchedEntity>(e);
    }
}

std::unique_ptr<XEntityEditStep> XEntityEditStep::WatchAdditions(CKestDoc& doc) {
    auto step = std::make_unique<XEntityEditStep>(doc);
    step->m_bWeak = true;
    step->m_nChanges = g_nChanges;
    return step;
}

XEntityEditStep::~XEntityEditStep() {
    if (!m_bDone) Commit();
}

bool XEntityEditStep::CanKeep() const {
    return m_data->keepable;
}

void XEntityEditStep::Cancel() {
    m_bDone = true;
}

bool XEntityEditStep::Commit() {
    if (m_bDone) return false;
    m_bDone = true;
    // The document may be gone: its records were dropped with it.
    if (m_bWeak && g_nChanges != m_nChanges) return false;
    Data& d = *m_data;
    if (!d.keepable || !(XSiteShape(m_doc) == d.site)) {
        if (!m_bWeak) EndUndoHistory(m_doc);
        return false;
    }
    const auto& list = m_doc.GetEntityList();
    if (d.slots.empty() && list.Revision() == d.revision) return false;
    d.listed.insert(d.listedBefore.begin(), d.listedBefore.end());
    d.listedBefore = {};
    for (XEntityEditSlot& slot : d.slots) {
        XEntity* now = slot.after.in->Get();
        const std::ptrdiff_t at = now ? list.IndexOf(now) : -1;
        if (at < 0) {
            // Deleted: a new entity may have taken its address.
            slot.after.in.reset();
            d.listed.erase(slot.original);
            continue;
        }
        slot.after.layer = now->m_pLayer;
        slot.after.index = at;
    }
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        XEntity* e = list.GetAt(i);
        if (!e || d.listed.count(e)) continue;
        std::ptrdiff_t networkIndex = -1;
        CReseau* network = StandsAlone(*e) ? nullptr : NetworkListing(*e, networkIndex);
        if (!StandsAlone(*e) && !network) {
            if (!m_bWeak) EndUndoHistory(m_doc);
            return false;
        }
        XEntityEditSlot& slot = d.slots.emplace_back();
        slot.network = network;
        slot.networkIndex = networkIndex;
        slot.after.in = std::make_shared<XWatchedEntity>(e);
        slot.after.layer = e->m_pLayer;
        slot.after.index = i;
    }
    d.listed.clear();
    if (d.slots.empty()) return false;
    CKestDoc* doc = &m_doc;
    std::shared_ptr<Data> data = m_data;
    ::StartUndoRecord(m_doc);
    ++g_nChanges;
    g_pRecorder->Record(
        m_doc,
        [doc, data] { SwapVersions(*doc, data->slots, &XEntityEditSlot::after, &XEntityEditSlot::before); },
        [doc, data] { SwapVersions(*doc, data->slots, &XEntityEditSlot::before, &XEntityEditSlot::after); });
    return true;
}

XUndoRecording* SetUndoRecording(XUndoRecording* recorder) {
    XUndoRecording* before = g_pRecorder;
    g_pRecorder = recorder;
    return before;
}

XUndoRecording* GetUndoRecording() {
    return g_pRecorder;
}

void StartUndoRecord(CKestDoc& doc) {
    ++g_nChanges;
    if (g_pRecorder) g_pRecorder->StartUndoRecord(doc);
}

void RecordEntityEdit(CKestDoc& doc, XEntity& entity, std::function<void(XEntity&)> undo,
                      std::function<void(XEntity&)> redo) {
    ++g_nChanges;
    if (!g_pRecorder) return;
    auto watched = std::make_shared<XWatchedEntity>(&entity);
    auto run = [watched](const std::function<void(XEntity&)>& change) {
        if (XEntity* e = watched->Get(); e && change) change(*e);
    };
    g_pRecorder->Record(
        doc, [run, undo = std::move(undo)] { run(undo); }, [run, redo = std::move(redo)] { run(redo); });
}

XEntityWatch::XEntityWatch(XEntity* entity) : m_watch(std::make_shared<XWatchedEntity>(entity)) {}

XEntity* XEntityWatch::Get() const {
    return static_cast<const XWatchedEntity*>(m_watch.get())->Get();
}

void ForgetUndoRecords(const CKestDoc& doc) {
    ++g_nChanges;
    if (g_pRecorder) g_pRecorder->Forget(doc);
}

void EndUndoHistory(CKestDoc& doc) {
    ForgetUndoRecords(doc);
    if (g_pRecorder) doc.ShowStatusMessage(GetString(kTextCannotUndo));
}

// A network's vertices as an edit in place may leave them: where each is,
// the sighting it is tied to, and where those sightings are.
struct XNetworkEditStep::State {
    struct Vertex {
        XSommetReseau* vertex;
        double x, y, xw, yw;
        CVisee* visee;
    };
    struct Sighting {
        CVisee* visee;
        double x, y;
    };
    std::vector<Vertex> vertices;
    std::vector<Sighting> sightings;
    std::vector<const XContrainte*> constraints;

    explicit State(const CReseau& network) {
        for (XSommetReseau* v : network.m_lstSommets) {
            vertices.push_back({v, v->m_x, v->m_y, v->m_xw, v->m_yw, v->m_pVisee});
            if (v->m_pVisee) sightings.push_back({v->m_pVisee, v->m_pVisee->m_dXpt, v->m_pVisee->m_dYpt});
        }
        constraints.assign(network.m_lstContraintes.begin(), network.m_lstContraintes.end());
    }
    bool SameMembers(const State& o) const {
        if (vertices.size() != o.vertices.size() || constraints != o.constraints) return false;
        for (std::size_t i = 0; i < vertices.size(); ++i)
            if (vertices[i].vertex != o.vertices[i].vertex) return false;
        return true;
    }
    bool operator==(const State& o) const {
        if (!SameMembers(o) || sightings.size() != o.sightings.size()) return false;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const Vertex &a = vertices[i], &b = o.vertices[i];
            if (a.x != b.x || a.y != b.y || a.xw != b.xw || a.yw != b.yw || a.visee != b.visee) return false;
        }
        for (std::size_t i = 0; i < sightings.size(); ++i) {
            const Sighting &a = sightings[i], &b = o.sightings[i];
            if (a.visee != b.visee || a.x != b.x || a.y != b.y) return false;
        }
        return true;
    }
};

namespace {

// Puts a network back in one of its kept states. The sightings the other
// state was tied to let go first, so that each sighting ends tied to the
// vertex this state gives it. Nothing is touched when the network, one of
// its members or one of the sightings has gone since (an edit left out of
// the records).
void PutNetworkBack(CKestDoc& doc, CReseau* network, const XNetworkEditStep::State& state,
                    const XNetworkEditStep::State& other) {
    ++g_nChanges;
    if (doc.FindReseauIndex(network) < 0) return;
    if (!XNetworkEditStep::State(*network).SameMembers(state)) return;
    std::unordered_set<const CVisee*> filed;
    for (const CVisee* v : doc.m_arrVisees.Items())
        filed.insert(v);
    for (const auto* kept : {&state, &other})
        for (const auto& s : kept->sightings)
            if (!filed.count(s.visee)) return;
    for (const XSommetReseau* v : network->m_lstSommets)
        if (v->m_pVisee && !filed.count(v->m_pVisee)) return;
    std::unordered_set<const XSommetReseau*> members;
    for (const auto& v : state.vertices) {
        members.insert(v.vertex);
        v.vertex->LinkVisee(nullptr);
    }
    for (const auto& s : other.sightings)
        if (members.count(s.visee->m_pSommetReseau)) s.visee->m_pSommetReseau = nullptr;
    for (const auto& s : state.sightings) {
        s.visee->m_dXpt = s.x;
        s.visee->m_dYpt = s.y;
    }
    for (const auto& v : state.vertices) {
        v.vertex->m_x = v.x, v.vertex->m_y = v.y;
        v.vertex->m_xw = v.xw, v.vertex->m_yw = v.yw;
        v.vertex->LinkVisee(v.visee);
    }
    network->UpdateGeometry();
    if (CReseauDocument* host = network->GetReseauDocument();
        host && !(state.sightings.empty() && other.sightings.empty()))
        host->UpdateSketchViews(12);
    network->MarkModified();
}

} // namespace

XNetworkEditStep::XNetworkEditStep(CKestDoc& doc, CReseau& network)
    : m_doc(doc), m_network(network), m_before(std::make_shared<State>(network)) {}

XNetworkEditStep::~XNetworkEditStep() = default;

CReseau* XNetworkEditStep::NetworkOf(const XEntity& member) {
    std::ptrdiff_t index = -1;
    return NetworkListing(member, index);
}

bool XNetworkEditStep::Commit(bool joined) {
    if (!g_pRecorder || !m_before) return false;
    auto after = std::make_shared<State>(m_network);
    std::shared_ptr<State> before = std::move(m_before);
    if (!after->SameMembers(*before)) {
        EndUndoHistory(m_doc);
        return false;
    }
    if (*after == *before) return false;
    CKestDoc* doc = &m_doc;
    CReseau* network = &m_network;
    if (!joined) ::StartUndoRecord(m_doc);
    ++g_nChanges;
    g_pRecorder->Record(
        m_doc, [doc, network, before, after] { PutNetworkBack(*doc, network, *before, *after); },
        [doc, network, before, after] { PutNetworkBack(*doc, network, *after, *before); });
    return true;
}
