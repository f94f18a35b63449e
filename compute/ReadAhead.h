// Hints for the walks of a batch over the field book and its network, whose
// objects lie scattered over far more memory than the caches hold: the
// object some places ahead is asked for while the current one is worked
// on, so that the walk does not wait for each read in turn. Hints only:
// nothing that a walk computes depends on them.
#pragma once

#include "compute/CSommetCalcul.h"
#include "compute/CStationDocument.h"
#include "fieldbook/CVisee.h"

#include <cstddef>

constexpr std::size_t kReadAhead = 8;

inline void ReadAheadVisee(const CVisee* o) {
    if (!o) return;
    __builtin_prefetch(&o->m_strStation);
    __builtin_prefetch(&o->m_strPoint);
    __builtin_prefetch(&o->m_dAz);
    __builtin_prefetch(&o->m_dDh);
    __builtin_prefetch(&o->m_nReserve1);
    __builtin_prefetch(&o->m_nFlags);
}

inline void ReadAheadVertex(const CSommetCalcul* v) {
    if (!v) return;
    __builtin_prefetch(&v->m_strNumSt);
    __builtin_prefetch(&v->m_nFlags);
    __builtin_prefetch(&v->m_dXst);
    __builtin_prefetch(&v->m_dLatitudeSt);
    __builtin_prefetch(&v->m_pAlias);
    __builtin_prefetch(&v->m_nPosition);
}

// The document's sighting some places after i, when there is one.
inline void ReadAheadInBook(const CStationDocument& document, std::size_t i, std::size_t n) {
    if (i + kReadAhead < n) ReadAheadVisee(document.GetViseeAt(i + kReadAhead));
}
