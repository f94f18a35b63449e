/*
 * Groups the coded objects in one walk over the entity list, then deletes the later members of
 * each group. HashOf narrows the search and SameObject decides, so a hash collision costs one
 * comparison and no object. Removal keeps a fixed order: report, take the copies out of the
 * drawing, have CCodeVertex forget their nodes, lower the layer counts, destroy, refresh the
 * views.
 */
#include "document/CodedObjectDuplicates.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr std::uint32_t kProgressCaption = 33966;
constexpr int kHintDrawing = 5;

// Ties the progress box to a scope, so the early return for a drawing without copies closes it
// too. Copying is deleted because a second destructor would end the box twice.
class Progress {
public:
    explicit Progress(const std::string& caption) : m_app(GetAppServices()) {
        if (m_app) m_app->BeginProgress(caption);
    }
    ~Progress() {
        if (m_app) m_app->EndProgress();
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    void Step(int percent, const std::string& text) {
        if (m_app) m_app->StepProgress(percent, text);
    }

private:
    XAppServices* m_app;
};

// The result depends on the order of the values fed in, so swapped coordinates or reversed nodes
// normally give another hash.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

std::uint64_t Bits(double d) {
    // 0.0 and -0.0 compare equal, so they must hash alike.
    return std::bit_cast<std::uint64_t>(d + 0.0);
}

// Must feed in nothing that SameObject ignores, or equal objects could land under different hashes
// and both stay.
std::uint64_t HashOf(const XCode& object) {
    std::uint64_t h = std::hash<std::string>{}(object.m_strCodeName);
    const int count = object.GetNodeCount();
    h = Mix(h, static_cast<std::uint64_t>(count));
    for (int n = 1; n <= count; ++n)
        if (const CCodeVertex* v = object.GetVertexAt(n)) {
            h = Mix(h, Bits(v->m_dX));
            h = Mix(h, Bits(v->m_dY));
            h = Mix(h, Bits(v->m_dZ));
        }
    return h;
}

// Exact comparison without tolerance; a NaN coordinate differs even from itself, so such an object
// is never taken for a copy.
bool SameObject(const XCode& a, const XCode& b) {
    if (a.m_strCodeName != b.m_strCodeName) return false;
    const int count = a.GetNodeCount();
    if (b.GetNodeCount() != count) return false;
    for (int n = 1; n <= count; ++n) {
        const CCodeVertex* u = a.GetVertexAt(n);
        const CCodeVertex* v = b.GetVertexAt(n);
        // Nodes missing from both objects at the same index agree; one missing on a single side
        // makes the objects differ.
        if (!u || !v) {
            if (u != v) return false;
            continue;
        }
        if (u->m_dX != v->m_dX || u->m_dY != v->m_dY || u->m_dZ != v->m_dZ) return false;
    }
    return true;
}

} // namespace

int RemoveDuplicateCodedObjects(CKestDoc& doc) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    Progress progress(GetString(kProgressCaption));
    drawing.ClearSelection();

    const std::vector<XEntity*> entities = drawing.GetEntityList().Items();
    // A code looked up once per name: most drawings use a few dozen codes.
    std::unordered_map<std::string, bool> known;
    // The answer comes from the first object bearing the name. Objects whose code is not found are
    // passed over, neither kept nor removed.
    auto hasCode = [&](const XCode& object) {
        auto [it, added] = known.try_emplace(object.m_strCodeName, false);
        if (added) it->second = object.GetCCode() != nullptr;
        return it->second;
    };

    struct Kept {
        XCode* object;
        std::vector<XCode*> copies;
    };
    std::vector<Kept> kept;
    // Holds indexes into kept rather than pointers, since kept reallocates as it grows.
    std::unordered_multimap<std::uint64_t, std::size_t> byHash;
    byHash.reserve(entities.size());
    const std::size_t total = entities.size();
    // 101 lies outside the possible 0 to 99, so the first coded object always triggers a step.
    std::size_t lastPercent = 101;
    for (std::size_t i = 0; i < total; ++i) {
        auto* object = dynamic_cast<XCode*>(entities[i]);
        if (!object || object->m_nKind != XCode::kKind || !hasCode(*object)) continue;
        const std::size_t percent = i * 100 / total;
        if (percent != lastPercent) {
            lastPercent = percent;
            progress.Step(static_cast<int>(percent),
                          platform::text::Format("Objet %s", object->m_strCodeName.c_str()));
        }
        const std::uint64_t h = HashOf(*object);
        bool copy = false;
        for (auto [it, end] = byHash.equal_range(h); it != end; ++it)
            if (SameObject(*kept[it->second].object, *object)) {
                kept[it->second].copies.push_back(object);
                copy = true;
                break;
            }
        if (!copy) {
            byHash.emplace(h, kept.size());
            kept.push_back({object, {}});
        }
    }

    // Copies are reported group by group: for A1 B1 A2 B2 A3 the report names A2, A3, then B2.
    std::unordered_set<const XEntity*> doomed;
    for (const Kept& k : kept)
        for (XCode* copy : k.copies) {
            fieldBook.PrintReport(-1, "Suppression objet %s\n", copy->m_strCodeName.c_str());
            doomed.insert(copy);
        }
    if (doomed.empty()) return 0;

    // Out of the list together, so that no copy's deletion looks for an
    // associated object that another copy's deletion already took.
    std::vector<std::unique_ptr<XEntity>> taken =
        drawing.RemoveEntities([&doomed](const XEntity& e) { return doomed.count(&e) != 0; });
    const int removed = static_cast<int>(taken.size());
    // The nodes are gathered and forgotten while their objects still exist; the resets below come
    // after.
    std::vector<CCodeVertex*> nodes;
    for (const std::unique_ptr<XEntity>& e : taken) {
        const auto* object = static_cast<const XCode*>(e.get());
        for (int n = 1; n <= object->GetNodeCount(); ++n)
            nodes.push_back(object->GetVertexAt(n));
    }
    CCodeVertex::ForgetCreated(nodes);
    for (std::unique_ptr<XEntity>& e : taken) {
        // The layer is reached through the entity, so its count goes down before the reset.
        if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
        e.reset();
    }
    fieldBook.PrintReport(-1, "Nombre d'objets supprimés: %d\n", removed);
    fieldBook.MarkDataModified();
    fieldBook.UpdateAllViews(nullptr, kHintDrawing);
    return removed;
}
