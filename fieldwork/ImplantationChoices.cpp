/*
 * Walks the drawing's entity list once, gathering layer pointers in sets so that several entities
 * on one layer count once, then turns the set sizes into the counts the caller reads.
 */
#include "fieldwork/ImplantationChoices.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XEntityLayer.h"
#include "entities/XLine.h"
#include "surfaces/entities/XPolyline.h"

#include <set>

XImplantationChoices ImplantationChoicesOf(const CKestDoc& doc) {
    const XDocDrawing& drawing = *DrawingOf(&doc);
    std::set<const XEntityLayer*> surfaces, polylines, lines;
    const XEntityLayer* surface = nullptr;
    for (const XEntity* e : drawing.GetEntityList().Items()) {
        if (!e) continue;
        if (e->m_nKind == XPolyline::kKind) {
            polylines.insert(e->m_pLayer);
            const auto* p = dynamic_cast<const XPolyline*>(e);
            // A polyline with faces counts in both the polyline and the surface set; `surface`
            // keeps the latest layer newly added.
            if (p && p->HasFaces() && surfaces.insert(e->m_pLayer).second) surface = e->m_pLayer;
        } else if (e->m_nKind == XLine::kKind) {
            lines.insert(e->m_pLayer);
        }
    }
    XImplantationChoices choices;
    choices.surfaceLayers = static_cast<int>(surfaces.size());
    choices.polylineLayers = static_cast<int>(polylines.size());
    choices.lineLayers = static_cast<int>(lines.size());
    // An entity without a layer still counts as one null layer, which has no name to give.
    if (choices.surfaceLayers == 1 && surface) choices.surfaceLayerName = surface->GetLayerName();
    return choices;
}
