/*
 * Searches depth first through the associated codes, sharing one visited list down the recursion.
 */
#include "document/CodeAssociations.h"

#include "document/XDocCodification.h"

#include <algorithm>

bool CollectAssociatedCodes(const XDocCodification& doc, const CCode& code, const std::string& table,
                            std::vector<const CCode*>* visited) {
    if (code.m_strTable == table) return true;
    std::vector<const CCode*> own;
    std::vector<const CCode*>& list = visited ? *visited : own;
    for (const auto& associated : code.m_arrCodesAssocies) {
        const CCode* other = doc.FindCode(associated->m_strCode);
        if (!other) continue;
        // When A and B name each other, a walk from A lists B, then A, and ends on meeting B
        // again.
        if (std::find(list.begin(), list.end(), other) != list.end()) return false;
        list.push_back(other);
        if (CollectAssociatedCodes(doc, *other, table, &list)) return true;
    }
    return false;
}
