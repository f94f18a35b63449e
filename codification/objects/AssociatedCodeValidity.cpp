/*
 * Turns the associated codes of a node's object into selectable rows, and edited rows back into
 * the node's exclusion list. The editing itself is left to a callback, held in one static shared
 * by the nodes.
 */
#include "codification/objects/AssociatedCodeValidity.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "entities/XEntityDocument.h"

#include <algorithm>
#include <utility>

namespace {
CCodeVertex::AssociatedCodesEditor& Editor() {
    static CCodeVertex::AssociatedCodesEditor editor;
    return editor;
}
} // namespace

bool CCodeVertex::EditAssociatedCodes() {
    // The editor is not called when there is no row to show.
    if (!Editor() || AssociatedCodeRows(*this).empty()) return false;
    return Editor()(*this);
}

CCodeVertex::AssociatedCodesEditor CCodeVertex::SetAssociatedCodesEditor(AssociatedCodesEditor editor) {
    // The former editor is handed back, so that a caller can restore it.
    return std::exchange(Editor(), std::move(editor));
}

std::vector<AssociatedCodeRow> AssociatedCodeRows(const CCodeVertex& node) {
    std::vector<AssociatedCodeRow> rows;
    const XCode* object = node.m_pObject;
    auto* doc = object ? dynamic_cast<XCodeDocument*>(object->m_pDoc) : nullptr;
    const CCode* code = doc ? doc->FindCode(object->m_strCodeName) : nullptr;
    if (!code) return rows;
    const auto& excluded = node.m_arrExcludedAssociated;
    for (const auto& desc : code->m_arrCodesAssocies)
        if (desc)
            rows.push_back({desc->m_strCode,
                            std::find(excluded.begin(), excluded.end(), desc->m_strCode) == excluded.end()});
    return rows;
}

// The list is replaced, not added to: with A selected and B not, exactly B ends up excluded,
// whatever was excluded before.
void ApplyAssociatedCodeRows(CCodeVertex& node, const std::vector<AssociatedCodeRow>& rows, bool generalize) {
    std::vector<std::string> excluded;
    for (const AssociatedCodeRow& row : rows)
        if (!row.selected) excluded.push_back(row.name);
    node.m_arrExcludedAssociated = excluded;
    // A node without object still gets its own list; there is nothing to generalize to.
    if (!generalize || !node.m_pObject) return;
    for (const auto& other : node.m_pObject->m_vertices)
        if (other) other->m_arrExcludedAssociated = excluded;
}
