/*
 * Recognizes a sighting held by a coded object from its code nodes: one code vertex with an owner
 * is enough.
 */
#include "document/PlanContent.h"

#include "fieldbook/CVisee.h"
#include "fieldbook/XViseeCodeNode.h"

bool IsDrawnByItsCode(const XEntity* entity) {
    const auto* visee = dynamic_cast<const CVisee*>(entity);
    if (!visee) return false;
    for (const XViseeCodeNode* node : visee->GetCodeVertices())
        if (node && node->IsCodeVertex() && node->GetOwnerObject()) return true;
    return false;
}
