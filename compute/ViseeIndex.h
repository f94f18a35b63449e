// The observations of a document by the name of their station, in document
// order, kept while a run of computations holds it, so that a routine asking
// for one station's sightings does not walk the whole field book. A run adds,
// removes and renames no observation while it holds the index; the index is
// made again when the number of observations has changed all the same.
#pragma once

#include "compute/CStationDocument.h"
#include "fieldbook/CVisee.h"

#include <string_view>
#include <vector>

class ViseeIndexScope {
public:
    explicit ViseeIndexScope(const CStationDocument& document);
    ~ViseeIndexScope();
    ViseeIndexScope(const ViseeIndexScope&) = delete;
    ViseeIndexScope& operator=(const ViseeIndexScope&) = delete;

private:
    bool m_bHolds = false;
};

// The observations taken from the station while a scope holds the index of
// this document; none otherwise.
const std::vector<CVisee*>* IndexedViseesFrom(const CStationDocument& document, std::string_view station);

// Calls f with every observation taken from the named station, in document order.
template <class F> void ForEachViseeFrom(const CStationDocument& document, std::string_view station, F&& f) {
    if (const std::vector<CVisee*>* list = IndexedViseesFrom(document, station)) {
        for (CVisee* v : *list)
            f(*v);
        return;
    }
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        if (CVisee* v = document.GetViseeAt(i); v && v->m_strStation == station) f(*v);
}
