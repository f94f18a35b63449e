/*
 * Two commands draw a long profile and a cross profile into the document. Both follow one path:
 * make sure the codification is loaded, prefill a choice from the settings, run the dialog, store
 * the settings, resolve names into layer, position and styles, gather the points, draw, and add
 * the entities with one undo step. They answer 1 when a drawing was added and 0 when the user
 * cancels or a step fails. Steps that can fail come before AddDrawing, so a 0 leaves no partial
 * drawing behind.
 */
#include "surfaces/ui/ProfilDrawingCommands.h"

#include "compute/CalculPoints.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "entities/XEntity.h"
#include "platform/gui/Dialog.h"
#include "settings/DimensionedDrawingSections.h"
#include "settings/DrawingGenerationSections.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/ui/CProfilEnLongDialog.h"
#include "surfaces/ui/CProfilEnTraversDialog.h"

#include <memory>
#include <unordered_set>

namespace {

// Sent to the views both after adding the drawing and after undoing it.
constexpr int kHintDrawing = 12;

// A nonzero state is enough. Otherwise the loader is called if one is set; with neither, the
// answer is false and the commands stop before showing a dialog.
bool EnsureCodification(CKestDoc& doc) {
    return CodificationOf(&doc)->m_nCodificationState != 0 ||
           (CodificationOf(&doc)->m_loadCodification && CodificationOf(&doc)->m_loadCodification());
}

XProfilChoice ChoiceWithDefaults(CKestDoc& doc) {
    XProfilChoice c;
    c.insertion = DrawingOf(&doc)->FormatPositionBesideDrawing();
    return c;
}

// Puts the drawing on its layer and hands over what takes all of it back,
// so that one undo removes the whole profile.
void AddDrawing(CKestDoc& doc, XLayer& layer, XProfilDrawing& drawing,
                const XProfilUndoRecorder& recordUndo) {
    // Shared, because the undo function keeps using the set after this method has returned.
    auto drawn = std::make_shared<std::unordered_set<const XEntity*>>();
    drawn->reserve(drawing.entities.size());
    for (std::unique_ptr<XEntity>& entity : drawing.entities) {
        // The address is noted before release() empties the unique_ptr. From release() on, the
        // drawing no longer owns the entity.
        drawn->insert(entity.get());
        layer.AddEntity(entity.release(), false, true);
    }
    drawing.entities.clear();
    // An empty drawing or a missing recorder leaves no undo step.
    if (recordUndo && !drawn->empty()) {
        CKestDoc* site = &doc;
        // The undo function keeps this bare pointer, so the document must still exist when it
        // runs.
        recordUndo([site, drawn] {
            for (const std::unique_ptr<XEntity>& e :
                 DrawingOf(site)->RemoveEntities([&](const XEntity& x) { return drawn->count(&x) != 0; }))
                if (e->m_pLayer) e->m_pLayer->AddEntityCount(-1);
            DrawingOf(site)->UpdateAllViews(nullptr, kHintDrawing);
        });
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
}

// In both commands p is the params of the same c. The false answer concerns the insertion alone; a
// style name that is not found does not stop it here.
bool Place(CKestDoc& doc, const XProfilChoice& c, XProfilDrawingParams& p, int styleCount) {
    if (!FieldBookOf(&doc)->GetPointCoordXY(p.x0, p.y0, c.insertion)) return false;
    for (int k = 0; k < styleCount; ++k)
        p.styles[k] = DrawingOf(&doc)->FindStyle(c.styles[k]);
    return true;
}

} // namespace

int GenerateProfilEnLong(CKestDoc& doc, XPolyline* axis, QWidget* parent,
                         const XProfilUndoRecorder& recordUndo) {
    if (!EnsureCodification(doc)) return 0;
    XProfilChoice c = ChoiceWithDefaults(doc);
    XProfilDrawingParams& p = c.params;
    // Read into locals of the settings' integer type, then copied to the parameters.
    std::int32_t ex = 0, ez = 0;
    double widthMm = 0;
    ReadKeyProfilLong(ex, ez, p.hauteur, widthMm, p.heights[kProfilCartouche], p.heights[kProfilDistance],
                      p.heights[kProfilAltitude], p.heights[kProfilNumero], p.heights[kProfilPente],
                      c.styles[kProfilCartouche], c.styles[kProfilDistance], c.styles[kProfilAltitude],
                      c.styles[kProfilNumero], c.styles[kProfilPente], c.layer);
    // Stored in paper millimetres, as the long-profile entity keeps it; shown in centimetres.
    p.echelleX = ex, p.echelleZ = ez, p.largeur = widthMm / 10;
    CProfilEnLongDialog dialog(doc, c, axis != nullptr, parent);
    if (dialog.DoModal() != platform::kIdOk) return 0;
    // The width goes back to millimetres: 1800 stored is shown as 180 and written as 1800 again.
    // Writing comes before the lookups below, so the choices are remembered even if one of those
    // fails.
    WriteKeyProfilLong(p.echelleX, p.echelleZ, p.hauteur, p.largeur * 10, p.heights[kProfilCartouche],
                       p.heights[kProfilDistance], p.heights[kProfilAltitude], p.heights[kProfilNumero],
                       p.heights[kProfilPente], c.styles[kProfilCartouche], c.styles[kProfilDistance],
                       c.styles[kProfilAltitude], c.styles[kProfilNumero], c.styles[kProfilPente], c.layer);
    XLayer* layer = DrawingOf(&doc)->FindLayer(c.layer);
    if (!layer || !Place(doc, c, p, 5)) return 0;
    std::vector<XProfilPoint> points;
    // With an axis its points are used and the formula in c.points is not read.
    if (axis) {
        points = ProfilPointsFromAxis(*axis);
    } else {
        XDocFieldBook::XPointList list;
        const bool parsed = FieldBookOf(&doc)->ParsePointFormula(c.points, list) != 0;
        if (parsed)
            for (const CVisee* v : list.points)
                points.push_back({v->m_strPoint, v->m_dXpt, v->m_dYpt, v->m_dZpt});
        // Runs whether or not the parse succeeded, and after the names and coordinates have been
        // copied out, since the list's entities may be gone afterwards.
        XDocFieldBook::DeleteUnattachedEntities(list);
        if (!parsed) return 0;
    }
    XProfilDrawing drawing = DrawProfilEnLong(points, p);
    AddDrawing(doc, *layer, drawing, recordUndo);
    return 1;
}

int GenerateProfilEnTravers(CKestDoc& doc, QWidget* parent, const XProfilUndoRecorder& recordUndo) {
    if (!EnsureCodification(doc)) return 0;
    XProfilChoice c = ChoiceWithDefaults(doc);
    XProfilDrawingParams& p = c.params;
    std::int32_t ex = 0, ez = 0;
    // The width is used as stored here, without the conversion between millimetres and centimetres
    // of the long profile.
    ReadKeyProfilTravers(ex, ez, p.hauteur, p.largeur, p.heights[kProfilCartouche],
                         p.heights[kProfilDistance], p.heights[kProfilAltitude], c.styles[kProfilCartouche],
                         c.styles[kProfilDistance], c.styles[kProfilAltitude], c.layer);
    p.echelleX = ex, p.echelleZ = ez;
    CProfilEnTraversDialog dialog(doc, c, parent);
    if (dialog.DoModal() != platform::kIdOk) return 0;
    WriteKeyProfilTravers(p.echelleX, p.echelleZ, p.hauteur, p.largeur, p.heights[kProfilCartouche],
                          p.heights[kProfilDistance], p.heights[kProfilAltitude], c.styles[kProfilCartouche],
                          c.styles[kProfilDistance], c.styles[kProfilAltitude], c.layer);
    XLayer* layer = DrawingOf(&doc)->FindLayer(c.layer);
    if (!layer || !Place(doc, c, p, 3)) return 0;
    // Resolved again: the field book may have changed since the dialog checked them.
    std::vector<CVisee*> plane;
    for (const std::string& name : c.projection) {
        const std::ptrdiff_t at = FieldBookOf(&doc)->FindViseeFrom(name, 0);
        // A negative index means the name was not found, and the command ends before anything is
        // drawn.
        if (at < 0) return 0;
        // These pointers belong to the field book; they are used here and not deleted.
        plane.push_back(FieldBookOf(&doc)->GetViseeAt(static_cast<std::size_t>(at)));
    }
    // The work copies are the command's: deleted once, however it ends.
    std::vector<std::unique_ptr<CVisee>> copies;
    {
        XDocFieldBook::XPointList list;
        const bool parsed = FieldBookOf(&doc)->ParsePointFormula(c.points, list) != 0;
        if (parsed)
            for (const CVisee* v : list.points)
                copies.push_back(v->Duplicate());
        XDocFieldBook::DeleteUnattachedEntities(list);
        if (!parsed) return 0;
    }
    // Plain pointers into copies, in the same order, for the projection call; they hold as long as
    // copies does.
    std::vector<CVisee*> work;
    for (const auto& copy : copies)
        work.push_back(copy.get());
    // Two projection points at one place give no plane (said so by the projection).
    if (ProjectPointsOnPlane(*FieldBookOf(&doc), plane, work, 0, 0) != 1) return 0;
    // Read from the work copies after the projection, so the drawing gets the projected
    // coordinates.
    std::vector<XProfilPoint> points;
    points.reserve(work.size());
    for (const CVisee* v : work)
        points.push_back({v->m_strPoint, v->m_dXpt, v->m_dYpt, v->m_dZpt});
    XProfilDrawing drawing = DrawProfilEnTravers(points, p);
    AddDrawing(doc, *layer, drawing, recordUndo);
    return 1;
}
