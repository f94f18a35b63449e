/*
 * Moves observations between their world position and the flat view of a projection plane,
 * rewriting their coordinates in place. The plane distance doubles as the mark of state: folding
 * takes observations where it is 0, unfolding those where it is not. Editing a plane therefore
 * unfolds with the old one before folding with the new. The dialog functions let the user choose
 * the current plane through an installed hook, then act on that choice.
 */
#include "document/PlaneFolding.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "settings/XGeneralOptions.h"

namespace {

// A negative index, as when no plane is current, gives null like one past the end.
CProjectionPlane* PlaneAt(CKestDoc& doc, int index) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (index < 0 || static_cast<std::size_t>(index) >= fieldBook.m_arrPlanes.size()) return nullptr;
    return fieldBook.m_arrPlanes[static_cast<std::size_t>(index)].get();
}

void RebuildCodes(CKestDoc& doc, int plane) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    for (const auto& v : fieldBook.m_arrVisees.Vector())
        if (v->m_nNumScu == plane) v->UpdateCodes();
}

} // namespace

int FoldPlaneVisees(CKestDoc& doc, int plane, bool updateCodes) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const CProjectionPlane* p = PlaneAt(doc, plane);
    if (!p) return 0;
    int count = 0;
    for (const auto& v : fieldBook.m_arrVisees.Vector()) {
        if (v->m_nNumScu != plane || v->m_dDistPlan != 0.0) continue;
        // The third value goes in as the height and comes out as the distance to the plane. The
        // height field itself is not changed by folding.
        v->m_dDistPlan = v->m_dZpt;
        // Into the plan, offset beside the drawing: the same way as an
        // observation attached to a plane (CVisee::SetNumScu).
        p->WorldToPlane(&v->m_dXpt, &v->m_dYpt, &v->m_dDistPlan);
        ++count;
    }
    // Done after the loop, so that no code is rebuilt while other observations of the plane still
    // wait to be moved.
    if (updateCodes) RebuildCodes(doc, plane);
    if (count) fieldBook.SetModifiedFlag(true);
    return count;
}

int UnfoldPlaneVisees(CKestDoc& doc, int plane, bool updateCodes) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const CProjectionPlane* p = PlaneAt(doc, plane);
    if (!p) return 0;
    int count = 0;
    for (const auto& v : fieldBook.m_arrVisees.Vector()) {
        if (v->m_nNumScu != plane || v->m_dDistPlan == 0.0) continue;
        p->PlaneToWorld(&v->m_dXpt, &v->m_dYpt, &v->m_dDistPlan);
        // The conversion left the height in the distance field. It is moved to its place before
        // the field returns to 0, which makes the observation ready to be folded again.
        v->m_dZpt = v->m_dDistPlan;
        v->m_dDistPlan = 0.0;
        ++count;
    }
    if (updateCodes) RebuildCodes(doc, plane);
    if (count) fieldBook.SetModifiedFlag(true);
    return count;
}

CProjectionPlane NewFoldingPlane(const CKestDoc& doc) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const XDocDrawing& drawing = *DrawingOf(&doc);
    double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, p3[3] = {0, 0, 0};
    const std::ptrdiff_t n = fieldBook.m_arrVisees.GetCount();
    if (n >= 2) {
        const CVisee& a = *fieldBook.m_arrVisees[n - 2];
        const CVisee& b = *fieldBook.m_arrVisees[n - 1];
        p1[0] = a.m_dXpt, p1[1] = a.m_dYpt, p1[2] = a.m_dZpt;
        p2[0] = b.m_dXpt, p2[1] = b.m_dYpt, p2[2] = b.m_dZpt;
        // The third point lies 1 above the second, which makes the plane vertical through the last
        // two observations.
        p3[0] = p2[0], p3[1] = p2[1], p3[2] = p2[2] + 1.0;
    }
    CProjectionPlane plane(p1, p2, p3, 0.0, 0.0);
    const double maxX = drawing.GetExtents(false)[2];
    // With the drawing's right edge at 500 and the first point at 200, the offset is 400.
    plane.SetOffset(maxX - p1[0] + 100.0, 0.0);
    return plane;
}

bool ReplaceFoldingPlane(CKestDoc& doc, int index, const CProjectionPlane& edited) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CProjectionPlane* plane = PlaneAt(doc, index);
    if (!plane) return false;
    // Must come before the plane is overwritten, as only the old plane can undo its own folding.
    // Codes wait for the fold below, which rebuilds them once.
    UnfoldPlaneVisees(doc, index, false);
    // The session the plane may have open stays with it.
    const std::int32_t first = plane->m_nFirstVisee;
    *plane = edited;
    plane->m_nFirstVisee = first;
    FoldPlaneVisees(doc, index, true);
    fieldBook.SetModifiedFlag(true);
    return true;
}

void ChooseFoldingPlane(CKestDoc& doc, int item) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Item 0 stands for no plane, so item 1 selects index 0.
    if (item > 0)
        fieldBook.SelectPlane(item - 1);
    else
        fieldBook.ClosePlaneSession();
}

PlaneListDialog& PlaneListDialogHook() {
    // One shared hook for the whole program. Until a dialog is installed it tests false, and both
    // callers then return false.
    static PlaneListDialog dialog;
    return dialog;
}

bool FoldPlaneFromDialog(CKestDoc& doc) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const PlaneListDialog& dialog = PlaneListDialogHook();
    if (!dialog || !dialog(doc)) return false;
    const int current = fieldBook.GetCurrentPlaneIndex();
    if (current >= 0) FoldPlaneVisees(doc, current, fieldBook.GetViseeOptions().m_bCalculDoRegen != 0);
    return true;
}

bool AttachSelectionToPlane(CKestDoc& doc, const std::vector<CVisee*>& selection) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const PlaneListDialog& dialog = PlaneListDialogHook();
    if (!dialog || !dialog(doc)) return false;
    // Read after the dialog, which may have changed the current plane.
    const int current = fieldBook.GetCurrentPlaneIndex();
    for (CVisee* v : selection)
        v->SetNumScu(current);
    if (!selection.empty()) fieldBook.SetModifiedFlag(true);
    return true;
}
