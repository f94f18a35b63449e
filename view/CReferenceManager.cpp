/*
 * Carries out the reference manager's actions on the selected external references: delete, merge,
 * export, change of system, loading, and the sorted list of rows. Questions and redraws go through
 * the ask and refreshFrame hooks. Delete and Merge both end in Destroy, which also drops a block
 * definition left without an insert, so pointers to the references must not be used afterwards.
 */
#include "view/CReferenceManager.h"

#include "view/ReferencePlacement.h"

#include "document/CFondDePlan.h"
#include "document/XDocDrawing.h"
#include "entities/XBlock.h"
#include "entities/XRef.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>

namespace {

struct Placement {
    double x, y, z, rotation, sx, sy, sz;
};

// Scales pass through EffectiveScale, so a stored 0 is read as 1 and compares and copies as such.
Placement PlacementOf(const XRef& ref) {
    return {ref.m_insertion[0],
            ref.m_insertion[1],
            ref.m_insertion[2],
            ref.m_rotation,
            CReferenceManager::EffectiveScale(ref.m_scaleX),
            CReferenceManager::EffectiveScale(ref.m_scaleY),
            CReferenceManager::EffectiveScale(ref.m_scaleZ)};
}

void Place(XRef& ref, const Placement& p) {
    ref.SetInsertionX(p.x);
    ref.SetInsertionY(p.y);
    ref.SetInsertionZ(p.z);
    ref.SetRotation(p.rotation);
    ref.SetScaleX(p.sx);
    ref.SetScaleY(p.sy);
    ref.SetScaleZ(p.sz);
    // Called last, once the insertion, rotation and scales all hold their new values.
    ref.UpdateMirrorPlacement(false);
}

} // namespace

double CReferenceManager::EffectiveScale(double scale) {
    // A scale of 0 or 0.000001 counts as 1, while a mirroring -1 is kept.
    return std::fabs(scale) < 1e-5 ? 1.0 : scale;
}

bool CReferenceManager::IsUntransformed(const XRef& ref) {
    // The comparison is exact: a shift of 0.001 already makes the reference a transformed one.
    const Placement p = PlacementOf(ref);
    return p.x == 0 && p.y == 0 && p.z == 0 && p.rotation == 0 && p.sx == 1.0 && p.sy == 1.0 && p.sz == 1.0;
}

void CReferenceManager::Destroy(XRef* ref) {
    // Copied first, because ref is gone by the time the block is looked up.
    const std::string block = ref->m_blockName;
    // Out of the drawing database (its block detached when the last) and
    // out of the list, then destroyed.
    ref->RemoveFromDatabase();
    // Removing it from the database gave it back to us.
    if (m_doc.IsInEntityList(ref))
        m_doc.RemoveEntity(ref);
    else
        delete ref;
    // The definition goes when no remaining insert in the entity list names it: of two references
    // to one block, destroying the first keeps it and destroying the second frees it.
    if (XBlock* definition = block.empty() ? nullptr : m_doc.FindBlock(block)) {
        bool used = false;
        for (const XEntity* e : m_doc.GetEntityList().Items())
            if (const auto* other = dynamic_cast<const XInsert*>(e); other && other->m_blockName == block)
                used = true;
        if (!used) delete m_doc.TakeBlock(definition);
    }
}

void CReferenceManager::Delete(const std::vector<XRef*>& selected) {
    const char* question = "Voulez-vous supprimer l'ensemble des références externes sélectionnées?\n"
                           "(l'ensemble des points homologues saisis sur ces références seront supprimés)";
    // Deleting needs an explicit yes, so without the ask hook nothing is removed. The other
    // questions that open an action stop on a no and go ahead when no hook is set.
    if (!selected.empty() && ask && ask(question) == kIdYes)
        for (XRef* ref : selected)
            if (ref) Destroy(ref);
    if (refreshFrame) refreshFrame();
}

bool CReferenceManager::WriteTransformedCopies(const std::vector<XRef*>& selected) {
    if (selected.empty()) return true;
    if (ask && ask("Voulez-vous enregistrer l'ensemble des références externes sélectionnées dans les "
                   "coordonnées transformées?") == kIdNo)
        return true;
    // The first transformed reference in the selection serves as the model; later transformed ones
    // keep their own placement.
    const XRef* model = nullptr;
    std::vector<XRef*> untransformed;
    for (XRef* ref : selected) {
        if (!ref) continue;
        if (IsUntransformed(*ref))
            untransformed.push_back(ref);
        else if (!model)
            model = ref;
    }
    bool copied = false;
    if (model && !untransformed.empty() && ask &&
        ask(FillMessage("Voulez-vous appliquer la transformation %s aux références sans transformation?",
                        {model->m_fileName})) == kIdYes) {
        // The placement is lent to the untransformed references just for the writing, and taken
        // back below.
        const Placement p = PlacementOf(*model);
        for (XRef* ref : untransformed)
            Place(*ref, p);
        copied = true;
    }
    bool written = true;
    for (XRef* ref : selected)
        if (ref && !ref->WriteTransformedCopy()) {
            written = false;
            // Leaves the loop rather than the method, so that the borrowed placements are still
            // undone after a failure.
            break;
        }
    if (copied)
        for (XRef* ref : untransformed)
            Place(*ref, {0, 0, 0, 0, 1.0, 1.0, 1.0});
    return written;
}

void CReferenceManager::Merge(const std::vector<XRef*>& selected) {
    if (selected.empty()) return;
    if (ask && ask("Voulez-vous fusionner la référence externe dans le dessin?") == kIdNo) return;
    for (XRef* ref : selected) {
        if (!ref) continue;
        // Forgets the name of an earlier export, so that the file chosen below is m_fileName
        // unless a new copy names another.
        ref->m_transformedFileName.clear();
        if (!ref->m_homologousPoints.empty()) {
            const bool copy = ref->WriteTransformedCopy();
            ref->WriteHelmertReport(true);
            // A reference whose copy failed stays in the drawing, and the loop goes on with the
            // next one; its report has been requested by then.
            if (!copy) continue;
        }
        const std::string file =
            ref->m_transformedFileName.empty() ? ref->m_fileName : ref->m_transformedFileName;
        // Set before the import, so that the import runs with this file's id as the current one.
        m_doc.m_fondsDePlan.m_nCurrentId = m_doc.m_fondsDePlan.GetId(file, false);
        m_doc.ImportDwgDxf(file);
        Destroy(ref);
    }
}

std::vector<XRef*> CReferenceManager::Rows() const {
    // Each reference put at the top as the drawing lists it: a tie in the
    // sorted column shows the newest first.
    std::vector<XRef*> rows = ReferenceListOrder(m_doc);
    if (m_nSortColumn < 0) return rows;
    const int column = m_nSortColumn;
    auto before = [column](const XRef* a, const XRef* b) {
        switch (column) {
        case kColOn:
            return !a->IsLoaded() && b->IsLoaded();
        case kColPoints:
            return a->m_homologousPoints.size() < b->m_homologousPoints.size();
        default:
            return a->m_fileName < b->m_fileName;
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const XRef* a, const XRef* b) {
        // Descending order swaps the arguments instead of negating the result: equal rows still
        // compare as equal, and the stable sort keeps their order.
        return m_bAscending ? before(a, b) : before(b, a);
    });
    return rows;
}

void CReferenceManager::SortBy(int column) {
    // Must come before the column is stored, as it compares with the previous one: a first click
    // on a column sorts ascending, a second descending.
    m_bAscending = column == m_nSortColumn ? !m_bAscending : true;
    m_nSortColumn = column;
}

int CReferenceManager::Image(const XRef& ref, int column) {
    return column == kColOn ? (ref.IsLoaded() ? 4 : 5) : -1;
}

bool CReferenceManager::Click(XRef& ref, int column) {
    if (column != kColOn) return false;
    ref.ToggleLoaded();
    if (refreshFrame) refreshFrame();
    return true;
}

void CReferenceManager::Toggle(const std::vector<XRef*>& selected) {
    // Flips each reference by itself, so a loaded and an unloaded one trade states; the redraw
    // follows once for all.
    for (XRef* ref : selected)
        if (ref) ref->ToggleLoaded();
    if (refreshFrame) refreshFrame();
}

bool CReferenceManager::ExportReports(const std::vector<XRef*>& selected, bool points) {
    if (selected.empty()) return true;
    const char* question =
        points ? "Voulez-vous enregistrer les points homologues des références externes dans un fichier csv?"
               : "Voulez-vous enregistrer les écarts sans transformation sur les points homologues des "
                 "références "
                 "externes dans un fichier csv?";
    if (ask && ask(question) == kIdNo) return true;
    bool written = true;
    // A failed report doesn't stop the others, unlike WriteTransformedCopies; the result tells
    // whether all succeeded.
    for (XRef* ref : selected)
        if (ref && !ref->WriteHelmertReport(points)) written = false;
    return written;
}

bool CReferenceManager::ChangeSystem(const std::vector<XRef*>& selected, const std::string origin[3],
                                     const std::string destination[3]) {
    // Stops at the first failure without undoing: if the second of three fails, the first keeps
    // its new system and the third isn't tried.
    for (XRef* ref : selected)
        if (ref && !ref->ChangeProjection(origin[0], origin[1], origin[2], destination[0], destination[1],
                                          destination[2]))
            return false;
    return true;
}

void CReferenceManager::Browse(const std::vector<XRef*>& selected) {
    // Works on the first selected reference alone.
    if (selected.empty() || !selected.front()) return;
    selected.front()->BrowseReference();
    if (refreshFrame) refreshFrame();
}
