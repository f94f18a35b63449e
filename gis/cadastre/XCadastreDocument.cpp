/*
 * Answers lookups by walking the two arrays that the implementing document supplies, and passes
 * changes of points and contours on to the entities concerned. It keeps no state of its own;
 * results are raw pointers to entities owned by the drawing.
 */
#include "gis/cadastre/XCadastreDocument.h"

#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"

#include <algorithm>

CContour* XCadastreDocument::FindContour(std::string_view name) const {
    for (CContour* contour : GetContours())
        if (contour->m_strName == name) return contour;
    return nullptr;
}

void XCadastreDocument::RenamePointInDMPCs(const std::string& oldName, const std::string& newName) const {
    for (XDMPC* document : GetDMPCs())
        document->RenamePoint(oldName, newName);
}

std::vector<CContour*> XCadastreDocument::GetContoursUsingVisee(const CVisee& visee) const {
    std::vector<CContour*> list;
    for (CContour* contour : GetContours()) {
        const auto& links = contour->Links();
        // Observations are compared by address, not by name, and a contour with several links on
        // the same one is listed once.
        if (std::any_of(links.begin(), links.end(),
                        [&visee](const auto& link) { return link->m_pVisee == &visee; }))
            list.push_back(contour);
    }
    return list;
}

void XCadastreDocument::UpdateContoursUsingVisee(const CVisee& visee) const {
    for (CContour* contour : GetContoursUsingVisee(visee))
        contour->UpdatePointsDescription();
}

void XCadastreDocument::ForgetContour(const CContour* contour) {
    // The parcels drop their references first, then the array lets the contour go; the contour
    // itself is not deleted here.
    for (XDMPC* document : GetDMPCs())
        document->ForgetContour(contour);
    RemoveContour(contour);
}

XParcelle* XCadastreDocument::FindParcelUsing(const CContour* contour) const {
    for (XDMPC* document : GetDMPCs())
        if (XParcelle* parcel = document->FindParcelUsing(contour)) return parcel;
    return nullptr;
}
