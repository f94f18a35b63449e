// The survey document as the cadastral model sees it: its contours and
// cadastral modification documents, and the field-book look-ups that the
// insertion of a known point on a boundary needs.
#include "document/CKestDoc.h"

#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"

#include <algorithm>

void CKestDoc::MarkCadastreModified() {
    MarkDataModified();
    // The site's own drawing changed too: closing asks to save it.
    SetBackgroundMapModified(0);
}

void CKestDoc::AddContour(std::unique_ptr<CContour> contour) {
    if (!contour) return;
    CContour* kept = contour.get();
    kept->m_pDoc = this;
    // A drawing without layer "0" (a new one not yet set up) takes it on its current layer.
    if (FindLayer("0"))
        AddEntityToLayer("0", std::move(contour));
    else
        AddEntity(std::move(contour));
    m_arrContours.push_back(kept);
    MarkCadastreModified();
}

void CKestDoc::AddDMPC(std::unique_ptr<XDMPC> document) {
    if (!document) return;
    XDMPC* kept = document.get();
    kept->m_pDoc = this;
    // A drawing without layer "0" (a new one not yet set up) takes it on its current layer.
    if (FindLayer("0"))
        AddEntityToLayer("0", std::move(document));
    else
        AddEntity(std::move(document));
    m_arrDmpc.push_back(kept);
    MarkCadastreModified();
}

void CKestDoc::RemoveContour(const CContour* contour) {
    const auto it = std::find(m_arrContours.begin(), m_arrContours.end(), contour);
    if (it != m_arrContours.end()) m_arrContours.erase(it);
}

void CKestDoc::RemoveDMPC(const XDMPC* document) {
    const auto it = std::find(m_arrDmpc.begin(), m_arrDmpc.end(), document);
    if (it != m_arrDmpc.end()) m_arrDmpc.erase(it);
}

std::string CKestDoc::NextFreePointName() const {
    std::string name;
    GetNextFreePointName(name, true);
    return name;
}

CVisee* CKestDoc::FindVisee(std::string_view point) const {
    const std::ptrdiff_t index = FindViseeIndex(point);
    return index >= 0 ? m_arrVisees[index] : nullptr;
}

void CKestDoc::MakeKnownAndRedraw(CVisee& visee) {
    visee.m_nFlags |= CVisee::kKnownXY;
    UpdateDrawing(visee);
}

CVisee* CKestDoc::FileVisee(std::unique_ptr<CVisee> visee) {
    CVisee* kept = nullptr;
    AddVisee(visee, m_arrVisees.GetCount(), 0, &kept);
    if (kept) UpdateDrawing(*kept);
    return kept;
}

int CKestDoc::ParsePointsOf(std::string_view text, XPolyline& polyline, std::vector<CVisee*>& visees) const {
    XPointList list;
    if (!ParsePointFormula(text, list, &polyline)) return 0;
    // A point given by its coordinates is no observation of the field book:
    // its vertex has no observation to link to.
    visees.clear();
    for (CVisee* point : list.points) {
        const bool temporary = std::any_of(list.temporaries.begin(), list.temporaries.end(),
                                           [point](const auto& t) { return t.get() == point; });
        visees.push_back(temporary ? nullptr : point);
    }
    return static_cast<int>(list.points.size());
}
