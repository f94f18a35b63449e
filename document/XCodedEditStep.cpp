#include "document/XCodedEditStep.h"

#include "building/sketch/XSommetReseau.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "document/XUndoRecording.h"
#include "entities/XEntityArchiveIdentities.h"
#include "entities/XEntityLayer.h"
#include "fieldbook/CVisee.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {

constexpr std::uint32_t kTextCannotKeep = 60250;
constexpr std::uint32_t kTextDeletesVisees = 60251;
constexpr std::uint32_t kTextRestoreFailed = 60253;

bool IsCoded(const XEntity* e) {
    return e && e->m_nKind == XCode::kKind && dynamic_cast<const XCode*>(e);
}

// Observations are named by their place in the records, as in the site file.
void NumberVisees(CKestDoc& doc) {
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        doc.m_arrVisees.GetAt(i)->SetIdentity(i);
}

} // namespace

// One open code as the next coded point continues it: its definition (a
// clone of the library's code) and its working state, the object it builds
// named by its rank among the coded objects.
struct XOpenCodeState {
    std::unique_ptr<CCode> definition;
    std::ptrdiff_t object = -1;
    std::array<std::int32_t, 6> param{};
    std::int32_t paramCount = 0, nodeCount = 0;
    CVisee* lastVisee = nullptr;
    std::int16_t prevLiaison = -1, work16 = -1;
    std::int32_t work32 = -1, sensPerpendiculaire = 1, toolValue = 0;
    std::array<double, 4> last{};
    std::int64_t copied = 0;
    std::array<std::int64_t, 3> copied3{};
    bool finished = false;
};

struct XCodedEditStep::State {
    // The field book by address, with each observation's code text.
    std::vector<CVisee*> visees;
    std::vector<std::string> codes;
    // The observations that anchor a vertex of a sketch network, with it.
    std::vector<std::pair<CVisee*, XEntityWatch>> anchors;
    // The other entities, which the step leaves alone: only compared.
    std::vector<const XEntity*> others;
    std::ptrdiff_t stations = 0, networks = 0;
    // The coded objects' records, and where each stood.
    std::string records;
    struct Placed {
        std::ptrdiff_t index = 0;
        XEntityLayer* layer = nullptr;
    };
    std::vector<Placed> placed;
    // Each symbol's reference points, which its record leaves out (made
    // from its code, then moved by its grips); zeros for other objects.
    using References = std::array<double, 12>;
    std::vector<References> references;
    std::vector<XOpenCodeState> open;
    // The nodes the code tools made, newest last, by their object's rank and
    // their place in it: "Annuler dernier objet" takes them back.
    std::vector<std::pair<std::size_t, std::size_t>> created;
    std::ptrdiff_t currentOpen = -1;
    bool keepable = true;
    std::uint32_t refusal = 0;
};

struct XCodedEditStep::Data {
    State before, after;
    // The observations of one state that the document does not hold now.
    std::vector<std::unique_ptr<CVisee>> held;
};

using State = XCodedEditStep::State;

void XCodedEditStep::Take(CKestDoc& doc, State& s) {
    s.visees = doc.m_arrVisees.Items();
    s.codes.reserve(s.visees.size());
    for (CVisee* v : s.visees) {
        s.codes.push_back(v->m_strCode);
        if (v->m_pSommetReseau) s.anchors.emplace_back(v, XEntityWatch(v->m_pSommetReseau));
    }
    s.stations = doc.m_arrStations.GetCount();
    s.networks = doc.m_arrReseaux.GetCount();
    if (doc.GetHeaderVersion() != platform::Archive::kCurrentVersion) {
        s.keepable = false;
        // The records are read back under the document's version: an older
        // one would read them in its own form.
        s.refusal = kTextCannotKeep;
        return;
    }
    std::vector<XCode*> objects;
    const auto& list = doc.GetEntityList();
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        XEntity* e = list.GetAt(i);
        if (!IsCoded(e)) {
            s.others.push_back(e);
            continue;
        }
        objects.push_back(static_cast<XCode*>(e));
        s.placed.push_back({i, e->m_pLayer});
        State::References& references = s.references.emplace_back();
        references.fill(0);
        if (const auto* symbol = dynamic_cast<const XSymbole*>(e))
            for (int r = 0; r < 4; ++r)
                for (int j = 0; j < 3; ++j)
                    references[static_cast<std::size_t>(r * 3 + j)] = symbol->m_ref[r][j];
    }
    for (std::size_t i = 0, n = doc.GetOpenCodeCount(); i < n; ++i) {
        const CCode* code = doc.GetOpenCodeAt(i);
        if (!code) continue;
        if (!code->m_looseNodes.empty()) {
            // Nodes of a macro code held by the code itself: no record has them.
            s.keepable = false;
            s.refusal = kTextCannotKeep;
            return;
        }
        XOpenCodeState& o = s.open.emplace_back();
        o.definition = code->Clone();
        const auto at = std::find(objects.begin(), objects.end(), code->m_pCode);
        o.object = at == objects.end() ? -1 : at - objects.begin();
        o.param = code->m_nParam;
        o.paramCount = code->m_nParamCount;
        o.nodeCount = code->m_nNodeCount;
        o.lastVisee = code->m_pLastVisee;
        o.prevLiaison = code->m_nPrevLiaison;
        o.work16 = code->m_nWork16;
        o.work32 = code->m_nWork32;
        o.sensPerpendiculaire = code->m_nSensPerpendiculaire;
        o.toolValue = code->m_nToolValue;
        o.last = code->m_dLast;
        o.copied = code->m_nCopied;
        o.copied3 = code->m_nCopied3;
        o.finished = code->m_bFinished;
        if (code == doc.GetCurrentOpenCode()) s.currentOpen = static_cast<std::ptrdiff_t>(s.open.size()) - 1;
    }
    {
        std::unordered_map<const CCodeVertex*, std::pair<std::size_t, std::size_t>> places;
        for (std::size_t k = 0; k < objects.size(); ++k)
            for (std::size_t n = 0; n < objects[k]->m_vertices.size(); ++n)
                places.emplace(objects[k]->m_vertices[n].get(), std::pair{k, n});
        for (const CCodeVertex* node : CCodeVertex::GetCreatedVertices())
            if (const auto it = places.find(node); it != places.end()) s.created.push_back(it->second);
    }
    // Written as the site writes them: observations by their place, nodes
    // and objects by their rank in this record.
    NumberVisees(doc);
    platform::Archive ar;
    ar.SetDocument(static_cast<CStationDocument*>(&doc));
    {
        XEntityArchiveIdentities entityIdentities;
        CCodeVertex::ArchiveScope nodeIdentities;
        for (const XCode* object : objects)
            for (const auto& node : object->m_vertices)
                nodeIdentities.Number(node.get());
        ar.WriteCount(objects.size());
        for (const XCode* object : objects)
            ar.WriteObject(object);
    }
    s.records = ar.Bytes();
}

namespace {

bool SameRecords(const State& a, const State& b) {
    if (a.records != b.records || a.references != b.references || a.codes != b.codes ||
        a.visees != b.visees || a.placed.size() != b.placed.size() || a.open.size() != b.open.size() ||
        a.currentOpen != b.currentOpen)
        return false;
    for (std::size_t i = 0; i < a.placed.size(); ++i)
        if (a.placed[i].index != b.placed[i].index || a.placed[i].layer != b.placed[i].layer) return false;
    for (std::size_t i = 0; i < a.open.size(); ++i) {
        const XOpenCodeState &x = a.open[i], &y = b.open[i];
        if (x.object != y.object || x.definition->m_strCode != y.definition->m_strCode ||
            x.nodeCount != y.nodeCount || x.lastVisee != y.lastVisee || x.prevLiaison != y.prevLiaison ||
            x.finished != y.finished)
            return false;
    }
    return true;
}

} // namespace

// The document made to hold the state `to`, leaving the state `from`: the
// coded objects of now go, the field book takes the observations of `to`
// in their order (those of `from` alone are held), the objects of `to` are
// read back, relinked and regenerated, and the open codes are those of `to`.
void XCodedEditStep::Restore(CKestDoc& doc, const State& from, const State& to,
                             std::vector<std::unique_ptr<CVisee>>& held) {
    // An edit left out of the records changed the field book since: the
    // observations `from` names may be gone, so nothing is touched.
    if (doc.m_arrVisees.Items() != from.visees) {
        doc.ShowStatusMessage(GetString(kTextRestoreFailed));
        return;
    }

    // The open codes first, so that no object that goes closes one.
    while (doc.GetOpenCodeCount() > 0) {
        CCode* code = doc.GetOpenCodeAt(doc.GetOpenCodeCount() - 1);
        code->m_pCode = nullptr;
        std::unique_ptr<CCode> gone = doc.RemoveOpenCode(code);
        if (!gone) break;
    }
    // Every coded object out of the list together, so that none deleting the
    // objects its associated codes made finds another one listed.
    std::vector<std::unique_ptr<XEntity>> taken =
        doc.RemoveEntities([](const XEntity& e) { return IsCoded(&e); });
    {
        std::vector<CCodeVertex*> nodes;
        for (const auto& e : taken) {
            const auto* object = static_cast<const XCode*>(e.get());
            for (const auto& node : object->m_vertices)
                nodes.push_back(node.get());
        }
        CCodeVertex::ForgetCreated(nodes);
    }
    for (auto& e : taken) {
        doc.Deselect(e.get());
        e->RemoveFromDatabase();
        if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
        e.reset();
    }

    // The field book of `to`, its code texts with it.
    std::vector<CVisee*> returned;
    {
        std::unordered_set<const CVisee*> wanted(to.visees.begin(), to.visees.end());
        for (std::ptrdiff_t i = doc.m_arrVisees.GetCount(); i-- > 0;)
            if (!wanted.count(doc.m_arrVisees.GetAt(i))) {
                // Its point leaves the drawing with it.
                held.push_back(doc.RemoveViseeAt(i));
                XEntity::EraseDrawingObject(held.back().get());
            }
        for (std::size_t i = 0; i < to.visees.size(); ++i) {
            CVisee* v = to.visees[i];
            const auto index = static_cast<std::ptrdiff_t>(i);
            if (index < doc.m_arrVisees.GetCount() && doc.m_arrVisees.GetAt(index) == v) continue;
            auto it = std::find_if(held.begin(), held.end(), [v](const auto& h) { return h.get() == v; });
            if (it == held.end()) continue;
            std::unique_ptr<CVisee> back = std::move(*it);
            held.erase(it);
            returned.push_back(
                doc.m_arrVisees.InsertAt(std::min(index, doc.m_arrVisees.GetCount()), std::move(back)));
        }
        NumberVisees(doc);
        for (std::size_t i = 0; i < to.visees.size() && i < to.codes.size(); ++i)
            to.visees[i]->m_strCode = to.codes[i];
        // A vertex of the sketch lets go of an observation that leaves, and
        // takes back the one it had.
        for (const auto& [v, watch] : from.anchors)
            if (auto* vertex = dynamic_cast<XSommetReseau*>(watch.Get());
                vertex && !wanted.count(v) && vertex->m_pVisee == v)
                vertex->LinkVisee(nullptr);
        for (const auto& [v, watch] : to.anchors)
            if (auto* vertex = dynamic_cast<XSommetReseau*>(watch.Get()); vertex && vertex->m_pVisee != v)
                vertex->LinkVisee(v);
    }

    // The coded objects of `to`.
    std::vector<XCode*> objects;
    std::vector<XCode*> byRank(to.placed.size(), nullptr);
    try {
        platform::Archive ar{std::string(to.records)};
        ar.SetDocument(static_cast<CStationDocument*>(&doc));
        const std::size_t count = ar.ReadCount(2);
        for (std::size_t i = 0; i < count && i < to.placed.size(); ++i) {
            std::unique_ptr<XEntity> read = ar.ReadObject<XEntity>();
            auto* object = dynamic_cast<XCode*>(read.get());
            if (!object) continue;
            read.release();
            if (auto* symbol = dynamic_cast<XSymbole*>(object); symbol && i < to.references.size())
                for (int r = 0; r < 4; ++r)
                    for (int j = 0; j < 3; ++j)
                        symbol->m_ref[r][j] = to.references[i][static_cast<std::size_t>(r * 3 + j)];
            std::unique_ptr<XEntity> entity(object);
            entity->m_pLayer = nullptr;
            entity->m_pDoc = &doc;
            doc.XEntityDocument::AddEntityToLayer(to.placed[i].layer, entity.get(), false, false);
            const auto& list = doc.GetEntityList();
            if (to.placed[i].index < list.GetCount())
                doc.InsertEntityBefore(list.GetAt(to.placed[i].index), std::move(entity));
            else
                doc.AddEntityTail(std::move(entity));
            objects.push_back(object);
            byRank[i] = object;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "objets topographiques: annulation: %s\n", e.what());
        doc.ShowStatusMessage(GetString(kTextRestoreFailed));
    }
    if (!objects.empty()) XCode::RelinkArchivedObjects(objects);
    for (const auto& [rank, index] : to.created)
        if (XCode* object = rank < byRank.size() ? byRank[rank] : nullptr;
            object && index < object->m_vertices.size())
            object->m_vertices[index]->RecordCreated();

    // The open codes of `to`, each building its object again.
    std::vector<CCode*> restored;
    for (const XOpenCodeState& o : to.open) {
        std::unique_ptr<CCode> code = o.definition->Clone();
        code->m_pCode = o.object >= 0 && static_cast<std::size_t>(o.object) < objects.size()
                            ? objects[static_cast<std::size_t>(o.object)]
                            : nullptr;
        code->m_nParam = o.param;
        code->m_nParamCount = o.paramCount;
        code->m_nNodeCount = o.nodeCount;
        code->m_pLastVisee = o.lastVisee;
        code->m_nPrevLiaison = o.prevLiaison;
        code->m_nWork16 = o.work16;
        code->m_nWork32 = o.work32;
        code->m_nSensPerpendiculaire = o.sensPerpendiculaire;
        code->m_nToolValue = o.toolValue;
        code->m_dLast = o.last;
        code->m_nCopied = o.copied;
        code->m_nCopied3 = o.copied3;
        code->m_bFinished = o.finished;
        restored.push_back(doc.AddOpenCode(std::move(code)));
    }
    // The last one added is current: the current one, when another was,
    // goes last.
    if (to.currentOpen >= 0 && static_cast<std::size_t>(to.currentOpen) + 1 < restored.size())
        if (CCode* current = restored[static_cast<std::size_t>(to.currentOpen)])
            doc.AddOpenCode(doc.RemoveOpenCode(current));

    // Their graphics, made again from the nodes, each object seeing those
    // before it already made.
    for (XCode* object : objects)
        object->Regenerate(1);
    for (XCode* object : objects)
        object->UpdateExtents();
    // The points back in the drawing once their objects hold them: a
    // sighting of a coded object draws its point alone.
    for (CVisee* v : returned)
        if (v->m_idDwg.IsNull() && v->DgnId().IsNull()) v->AddToDatabase();
    doc.MarkDataModified();
    doc.UpdateAllViews(nullptr, 0);
}

namespace {
int g_nOpenSteps = 0;
}

XCodedEditStep::XCodedEditStep(CKestDoc& doc) : m_doc(doc), m_data(std::make_shared<Data>()) {
    if (!GetUndoRecording() || g_nOpenSteps > 0) {
        m_bDone = true;
        return;
    }
    m_bOuter = true;
    ++g_nOpenSteps;
    Take(doc, m_data->before);
}

XCodedEditStep::~XCodedEditStep() {
    if (!m_bDone) Commit();
}

void XCodedEditStep::Cancel() {
    if (!m_bDone && m_bOuter) --g_nOpenSteps;
    m_bDone = true;
}

bool XCodedEditStep::Commit(bool inOpenRecord) {
    if (m_bDone) return false;
    m_bDone = true;
    --g_nOpenSteps;
    Data& d = *m_data;
    Take(m_doc, d.after);
    State &a = d.before, &b = d.after;
    std::uint32_t refusal = a.refusal ? a.refusal : b.refusal;
    bool keepable = a.keepable && b.keepable;
    if (keepable) {
        if (a.others != b.others || a.stations != b.stations || a.networks != b.networks) {
            keepable = false;
            refusal = kTextCannotKeep;
        } else {
            // Observations the edit took out of the field book are gone.
            std::unordered_set<const CVisee*> now(b.visees.begin(), b.visees.end());
            for (const CVisee* v : a.visees)
                if (!now.count(v)) {
                    keepable = false;
                    refusal = kTextDeletesVisees;
                    break;
                }
        }
    }
    if (!keepable) {
        ForgetUndoRecords(m_doc);
        m_doc.ShowStatusMessage(GetString(refusal ? refusal : kTextCannotKeep));
        return false;
    }
    if (SameRecords(a, b)) return false;
    CKestDoc* doc = &m_doc;
    std::shared_ptr<Data> data = m_data;
    if (!inOpenRecord) ::StartUndoRecord(m_doc);
    GetUndoRecording()->Record(
        m_doc, [doc, data] { Restore(*doc, data->after, data->before, data->held); },
        [doc, data] { Restore(*doc, data->before, data->after, data->held); });
    return true;
}
