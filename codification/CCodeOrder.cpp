/*
 * Gives one code another's rank by shifting the ranks between them; the vector itself is not
 * reordered, and the loops rely on it being sorted by rank.
 */
#include "codification/CCodeOrder.h"

#include "codification/CCode.h"

#include <algorithm>
#include <cstddef>

bool MoveCodeOrder(const std::vector<CCode*>& codes, CCode* source, const CCode* target) {
    if (!source || !target) return false;
    const auto s = static_cast<std::size_t>(std::find(codes.begin(), codes.end(), source) - codes.begin());
    const auto t = static_cast<std::size_t>(std::find(codes.begin(), codes.end(), target) - codes.begin());
    if (s == codes.size() || t == codes.size() || s == t) return false;
    // Saved first, because either loop shifts the target's own rank too.
    const std::int32_t order = target->m_nOrdre;
    if (source->m_nOrdre >= target->m_nOrdre) {
        // With ranks 1, 2, 3, 4, moving the fourth onto the second gives 1, 3, 4, 2.
        for (std::size_t i = t; i < s; ++i)
            if (codes[i]) ++codes[i]->m_nOrdre;
    } else {
        for (std::size_t i = s + 1; i <= t; ++i)
            if (codes[i]) --codes[i]->m_nOrdre;
    }
    source->m_nOrdre = order;
    return true;
}
