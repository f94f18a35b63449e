#include "codification/objects/CodeVertexFormulaBinder.h"

#include "codification/objects/CCodeVertex.h"

#include "fieldbook/CVisee.h"
#include "settings/XFormuleContext.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

void InstallCodeVertexFormulaBinder() {
    XPolyline::SetVertexFormulaBinder(
        [](XFormuleContext& context, const XPolyline&, const XVertex& vertex, bool first) {
            // Blank records for a first vertex tied to nothing, made once and
            // kept for the program's life (no destruction order to get wrong).
            static CCodeVertex* const blankNode = new CCodeVertex;
            static CVisee* const blankVisee = new CVisee;
            CCodeVertex* node = vertex.m_codeNode ? CCodeVertex::FromLinkId(vertex.m_codeNode) : nullptr;
            CVisee* visee = node ? node->GetVisee() : nullptr;
            if (node || first) context.m_dico.SetCategory("CVERTEX", node ? node : blankNode);
            if (visee || first) context.m_dico.SetCategory("VISEE", visee ? visee : blankVisee);
        });
}
