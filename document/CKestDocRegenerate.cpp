// The coded objects of the site rebuilt from the library in one pass.
#include "document/CKestDoc.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"

int CKestDoc::RegenerateCodeObjects(int mode) {
    std::vector<XCode*> objects;
    for (XEntity* e : m_lstEntities.Items())
        if (e && e->m_nKind == XCode::kKind)
            if (auto* object = dynamic_cast<XCode*>(e)) objects.push_back(object);
    // The mark of nodes an associated code made, which the site does not
    // keep: the code of the pivot's object lists the node's code.
    for (XCode* object : objects)
        for (const auto& node : object->m_vertices)
            if (const CCodeVertex* pivot = node->GetPivot(); pivot && !node->m_nSubNodeOfPivot)
                node->m_bGeneratedByAssociated = pivot->FindAssociatedCodeDesc(*node) ? 1 : 0;
    int failed = 0;
    for (XCode* object : objects)
        if (!object->Regenerate(mode)) ++failed;
    return failed;
}
