/*
 * Collects the identifiers of the contours a view leaves out, as DGN element numbers or DWG
 * handles according to dgn. The set is empty without cadastre data, and a contour whose identifier
 * is null adds nothing.
 */
#include "view/ContourDisplay.h"

#include "document/XDocCadastre.h"
#include "document/XDocFacets.h"
#include "gis/cadastre/CContour.h"
#include "view/CCadView.h"

std::set<platform::drawing::Handle> HiddenContourItems(CCadView& view, bool dgn) {
    std::set<platform::drawing::Handle> hidden;
    const XDocCadastre* doc = CadastreOf(view.GetDocument());
    if (!doc || view.m_bContours) return hidden;
    for (const CContour* contour : doc->GetContours()) {
        if (!contour) continue;
        if (dgn) {
            if (!contour->DgnId().IsNull()) hidden.insert(contour->DgnId().GetNumber());
        } else if (!contour->m_idDwg.IsNull()) {
            hidden.insert(contour->m_idDwg.GetHandle());
        }
    }
    return hidden;
}
