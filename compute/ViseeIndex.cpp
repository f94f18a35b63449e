/*
 * Keeps one observation table per thread, built at the first question rather than when a scope
 * opens, and emptied when the last scope holding it closes.
 */
#include "compute/ViseeIndex.h"

#include <string>
#include <unordered_map>

namespace {

// Runs happen on the interface thread; one document's index at a time.
struct Index {
    const CStationDocument* document = nullptr;
    int holds = 0;
    bool built = false;
    std::size_t count = 0;
    std::unordered_map<std::string, std::vector<CVisee*>> byStation;
    const std::vector<CVisee*> none{};
};

Index& Current() {
    thread_local Index index;
    return index;
}

} // namespace

ViseeIndexScope::ViseeIndexScope(const CStationDocument& document) {
    Index& index = Current();
    // A scope on a second document, opened while the first is held, takes no hold: questions about
    // its document get null, and ForEachViseeFrom then walks the book.
    if (index.holds > 0 && index.document != &document) return;
    index.document = &document;
    ++index.holds;
    m_bHolds = true;
}

ViseeIndexScope::~ViseeIndexScope() {
    if (!m_bHolds) return;
    Index& index = Current();
    if (--index.holds > 0) return;
    index.document = nullptr;
    index.built = false;
    index.byStation.clear();
}

const std::vector<CVisee*>* IndexedViseesFrom(const CStationDocument& document, std::string_view station) {
    Index& index = Current();
    if (index.holds == 0 || index.document != &document) return nullptr;
    const std::size_t n = document.GetViseeCount();
    if (!index.built || index.count != n) {
        index.byStation.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (CVisee* v = document.GetViseeAt(i)) index.byStation[v->m_strStation].push_back(v);
        index.count = n;
        index.built = true;
    }
    const auto it = index.byStation.find(std::string(station));
    // A station without observations gives the shared empty list, not null, since null would send
    // ForEachViseeFrom through the whole book.
    return it == index.byStation.end() ? &index.none : &it->second;
}
