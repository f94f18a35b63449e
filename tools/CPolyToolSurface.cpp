// The commands of a selected polyline or surface that hand it to the
// surface, profile, cadastre and stake-out operations: they ask, pass the
// polyline and what the selection holds, and file or repaint what comes
// back.
#include "document/XAppServices.h"
#include "document/XDocCadastre.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XEntityLayer.h"
#include "gis/cadastre/CContour.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/editing/XMeshEdits.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "surfaces/terrain/XBreaklines.h"
#include "surfaces/terrain/XSurfaceCuts.h"
#include "tools/CPolyTool.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <memory>
#include <vector>

// Operations supplied from outside. Each is tested before its call, so one left unset skips its
// operation without a message.
CPolyTool::SurfaceOperations CPolyTool::s_surface;
std::function<void()> CPolyTool::s_showStakeOutCategory;
std::function<bool(double[3])> CPolyTool::s_choosePoint;
std::function<void(const XPolyline&)> CPolyTool::s_setAltimetricReference;
// Gives an index into GetDMPCs; a negative or too large one counts as no choice.
std::function<int(CKestDoc&)> CPolyTool::s_chooseDmpc;

namespace {
// kAskMergeLayer and kAskReference are formats that receive a layer name; the other questions are
// shown as they are.
constexpr std::uint32_t kAskContour = 54093, kAskThreshold = 54096, kAskProfile = 54097, kAskCut = 54095,
                        kAskIntersect = 54094, kAskMergeLayer = 25435, kAskReference = 25019,
                        kEmptyContourName = 54099;
constexpr int kHintDrawing = 8, kHintSnap = 39;
// The shapes the offset, parallel and slide commands hand the polyline to.
constexpr int kOptionOffset = 7, kOptionParallel = 11, kOptionSlide = 12;

// Without a document nothing is asked and the answer is no, so a command never goes ahead
// unconfirmed.
bool Confirm(std::uint32_t id) {
    CKestDoc* doc = CDrawTool::GetCurrentDocument();
    return doc && DrawingOf(doc)->ShowMessage(::GetString(id), kMbYesNo | kMbIconQuestion) == kIdYes;
}

// Null is accepted and is not a mesh, since a dynamic_cast of null gives null.
bool IsMesh(const XEntity* e) {
    const auto* p = dynamic_cast<const XPolyline*>(e);
    return p && p->HasFaces();
}

// The selected meshes in selection order.
std::vector<XPolyline*> SelectedMeshes(CKestDoc& doc) {
    // A list of its own rather than a walk over the selection: the callers add entities while they
    // go through it. The static_cast holds because IsMesh has just checked the type.
    std::vector<XPolyline*> meshes;
    for (std::ptrdiff_t i = 0; i < DrawingOf(&doc)->GetSelection().GetCount(); ++i)
        if (IsMesh(DrawingOf(&doc)->GetSelection().GetAt(i)))
            meshes.push_back(static_cast<XPolyline*>(DrawingOf(&doc)->GetSelection().GetAt(i)));
    return meshes;
}

// The first two selected entities when both are polylines.
bool FirstTwoPolylines(CKestDoc& doc, XPolyline*& a, XPolyline*& b) {
    // On false, a and b may be untouched or half filled, so they are to be read only after true.
    // Entities past the second are ignored, and neither one has to be a mesh.
    const auto& s = DrawingOf(&doc)->GetSelection();
    if (s.GetCount() < 2) return false;
    a = dynamic_cast<XPolyline*>(s.GetAt(0));
    b = dynamic_cast<XPolyline*>(s.GetAt(1));
    return a && b;
}

std::string LayerName(const XEntity& e) {
    return e.m_pLayer ? e.m_pLayer->GetLayerName() : std::string();
}
} // namespace

// The gate of OnSurfaceCommand: a command given a case there but not listed here is never reached.
bool CPolyTool::IsSurfaceCommandBuilt(int index) {
    switch (index) {
    case kCmdCreateContour:
    case kCmdProfile:
    case kCmdProject:
    case kCmdProperties:
    case kCmdThreshold:
    case kCmdCutMesh:
    case kCmdContourLines:
    case kCmdDivision:
    case kCmdDeleteLink:
    case kCmdFlipLink:
    case kCmdMeshArea:
    case kCmdMeshPolyline:
    case kCmdStakeOut:
    case kCmdOffset:
    case kCmdParallel:
    case kCmdSlide:
    case kCmdCodedObject:
    case kCmdDissociate:
    case kCmdMergeMeshes:
    case kCmdVolumeLevel:
    case kCmdVolumeTwo:
    case kCmdVolumeHeap:
    case kCmdMeshIntersections:
    case kCmdGreyLevels:
    case kCmdAddToDmpc:
    case kCmdRemoveFromDmpc:
    case kCmdAltimetricReference:
        return true;
    default:
        return false;
    }
}

// Runs one command on the current polyline. False comes back only for an index that
// IsSurfaceCommandBuilt does not know; a command that was declined, failed or had nothing to work
// on still returns true. Commands that remove the polyline or hand it on also clear m_pEntity.
bool CPolyTool::OnSurfaceCommand(int index) {
    if (!IsSurfaceCommandBuilt(index)) return false;
    XPolyline* p = Polyline();
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    // Step 0 is required, so a polyline being drawn or moved is left alone; the index still counts
    // as answered.
    if (!p || !doc || m_nStep != 0) return true;
    // Copied out of the shared state, so that a tracked point that moves during a question or a
    // tool change does not move the place the command works on.
    const double pick[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    auto repaint = [&](XEntity* e) {
        if (!view) return;
        view->InvalidateEntity(e);
        view->UpdateWindow();
    };
    // Gives a new polyline to the document, which owns it from release() on. Null is ignored, and
    // a missing layer falls back on that of p. It neither sets the modified flag nor updates the
    // window: the callers do so themselves, which lets them file several pieces first.
    auto file = [&](std::unique_ptr<XPolyline> made, XEntityLayer* layer) {
        if (!made) return;
        made->UpdateExtents();
        XPolyline* kept = made.release();
        // The qualified name calls the XEntityDocument version directly, bypassing any override in
        // a derived class.
        DrawingOf(doc)->XEntityDocument::AddEntityToLayer(layer ? layer : p->m_pLayer, kept, false, true);
        if (view) view->InvalidateEntity(kept);
    };
    // The pointer is cleared before the tool changes, so this tool does not keep hold of a
    // polyline it has finished with.
    auto end = [&] {
        m_pEntity = nullptr;
        SelectTool(kSelection);
    };
    auto selectAlone = [&] {
        if (view) view->Select(p, false, nullptr, true);
    };
    switch (index) {
    case kCmdCreateContour:
        if (!Confirm(kAskContour)) return true;
        if (CreateContour(*p)) {
            repaint(p);
            end();
        }
        break;
    case kCmdProfile:
        if (!Confirm(kAskProfile)) return true;
        CreateProfile(*p);
        break;
    case kCmdProject: {
        // One draped copy is filed per selected mesh that the polyline meets. With three meshes
        // selected and one missed, two copies replace the original; with all of them missed, made
        // stays 0 and the original is kept.
        int made = 0;
        for (XPolyline* mesh : SelectedMeshes(*doc))
            if (std::unique_ptr<XPolyline> draped = DrapeOnMesh(*p, *mesh, true)) {
                file(std::move(draped), p->m_pLayer);
                ++made;
            }
        if (made == 0) break;
        if (view) {
            view->Deselect(nullptr, true);
            view->InvalidateEntity(p);
        }
        // Deselecting and invalidating come first, while p is still in the drawing; after the
        // removal m_pEntity must not point to it any more.
        DrawingOf(doc)->RemoveEntity(p);
        m_pEntity = nullptr;
        DrawingOf(doc)->SetModifiedFlag(true);
        if (view) view->UpdateWindow();
        break;
    }
    case kCmdProperties:
        if (view) {
            view->Select(p, false, nullptr, true);
            view->RefreshSelectionProperties(true, 0);
        }
        break;
    case kCmdThreshold: {
        if (!Confirm(kAskThreshold)) return true;
        // The polyline's heights are forced into each surface; one that is
        // not 3D, or a surface it misses, leaves the surface as it was.
        for (XPolyline* mesh : SelectedMeshes(*doc)) {
            // Invalidated before and after the change, so that both the old outline and the new
            // one are repainted.
            if (view) view->InvalidateEntity(mesh);
            if (ApplyBreakline(*mesh, *p) == 0) continue;
            mesh->UpdateExtents();
            if (view) view->InvalidateEntity(mesh);
            DrawingOf(doc)->SetModifiedFlag(true);
        }
        // The heights to snap to may have changed, so the index is dropped once, after the last
        // mesh.
        CDrawTool::InvalidateSnapIndex();
        repaint(p);
        break;
    }
    case kCmdCutMesh: {
        if (!Confirm(kAskCut)) return true;
        for (XPolyline* mesh : SelectedMeshes(*doc)) {
            if (view) view->InvalidateEntity(mesh);
            std::vector<std::unique_ptr<XPolyline>> pieces;
            // A mesh that is not cut is passed over and the next one tried. One that is cut stays
            // in the drawing, with its pieces added beside it on its own layer.
            if (!CutMeshAlong(*mesh, *p, pieces)) continue;
            for (auto& piece : pieces)
                file(std::move(piece), mesh->m_pLayer);
            mesh->UpdateExtents();
            if (view) view->InvalidateEntity(mesh);
            DrawingOf(doc)->SetModifiedFlag(true);
        }
        repaint(p);
        break;
    }
    case kCmdContourLines:
        // The hook returns a count; the view is redrawn only when something was made.
        if (s_surface.contourLines && s_surface.contourLines(*doc, *p) > 0 && view) view->Invalidate(false);
        break;
    case kCmdDivision:
        // The picked point goes along with the polyline, and an open polyline is refused without a
        // message.
        if (p->IsClosed() && s_surface.divide) s_surface.divide(*doc, view, *p, pick);
        break;
    case kCmdDeleteLink:
        // The area is invalidated before the faces go, because afterwards the extents no longer
        // cover what was erased.
        if (view) view->InvalidateEntity(p);
        if (!DeleteMeshFacesAt(*p, pick, tolerance, view ? &view->Transform() : nullptr)) break;
        DrawingOf(doc)->SetModifiedFlag(true);
        // Deleting the last face leaves nothing to show, so the entity itself leaves the drawing
        // and the selection. Otherwise it shrinks to its remaining faces and its extents are
        // computed again.
        if (!p->HasFaces()) {
            if (view) view->Deselect(nullptr, true);
            DrawingOf(doc)->RemoveEntity(p);
            m_pEntity = nullptr;
        } else {
            p->UpdateExtents();
        }
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintDrawing);
        break;
    case kCmdFlipLink:
        if (view) view->InvalidateEntity(p);
        // Only a flip that took place marks the drawing as modified; the repaint is done either
        // way.
        if (FlipMeshEdge(*p, pick, tolerance, view ? &view->Transform() : nullptr))
            DrawingOf(doc)->SetModifiedFlag(true);
        repaint(p);
        break;
    case kCmdMeshArea:
        if (p->IsClosed() && s_surface.meshInside && s_surface.meshInside(*doc, *p) && view)
            view->Invalidate(false);
        break;
    case kCmdMeshPolyline:
        if (!p->IsClosed()) break;
        // The surface is built here, without a hook, and goes on the polyline's layer. The
        // boundary polyline stays in the drawing.
        if (std::unique_ptr<XPolyline> surface = MeshInside(*p, false)) {
            file(std::move(surface), p->m_pLayer);
            DrawingOf(doc)->SetModifiedFlag(true);
            if (view) view->UpdateWindow();
        }
        break;
    case kCmdStakeOut:
        // The polyline and the pick are handed over first, since end() then forgets the polyline.
        // The category is shown last, so nothing done by the tool change can come after it.
        if (auto* cad = dynamic_cast<CCadView*>(view)) cad->Implanter(p, pick, 0);
        if (view) view->Deselect(nullptr, true);
        end();
        if (s_showStakeOutCategory) s_showStakeOutCategory();
        break;
    case kCmdOffset:
        // The polyline reaches the next tool through the selection and not through m_pEntity, so
        // it has to be selected before the pointer is cleared.
        selectAlone();
        m_pEntity = nullptr;
        SelectTool(kCommand, kOptionOffset);
        break;
    case kCmdParallel:
    case kCmdSlide:
        selectAlone();
        m_pEntity = nullptr;
        // Sets the single bit 12, that is 4096, replacing any earlier override. It is in place
        // before the views are told and before the next tool starts.
        DrawingOf(doc)->SnapOverride = static_cast<std::uint16_t>(1u << 12);
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnap);
        SelectTool(kCommand, index == kCmdParallel ? kOptionParallel : kOptionSlide);
        break;
    case kCmdCodedObject: {
        // Filled by the conversion but not read here; the work is done on p itself.
        std::string code;
        CodificationOf(doc)->ConvertToCodedObject(p, code);
        if (view) {
            view->Invalidate(false);
            view->UpdateWindow();
        }
        break;
    }
    case kCmdDissociate: {
        if (!p->HasFaces()) break;
        if (view) view->InvalidateEntity(p);
        std::vector<std::unique_ptr<XPolyline>> pieces;
        // False means there was nothing to separate and p stays whole. Otherwise p stays in the
        // drawing with new extents, and the pieces join it on its layer.
        if (!SplitMeshComponents(*p, pieces)) break;
        for (auto& piece : pieces)
            file(std::move(piece), p->m_pLayer);
        p->UpdateExtents();
        DrawingOf(doc)->SetModifiedFlag(true);
        repaint(p);
        break;
    }
    case kCmdMergeMeshes: {
        XPolyline *a = nullptr, *b = nullptr;
        // Two forms: with two polylines leading the selection the second goes into the first
        // without a question; with one mesh alone selected, every other mesh of its layer is
        // merged into it after a yes.
        if (FirstTwoPolylines(*doc, a, b)) {
            if (view) {
                // b may be about to leave the drawing, so it is deselected and its area
                // invalidated while it is still there.
                view->Deselect(nullptr, true);
                view->InvalidateEntity(b);
            }
            // The second is emptied into the first: it leaves the drawing.
            if (MergeMesh(*a, *b)) {
                a->UpdateExtents();
                DrawingOf(doc)->RemoveEntity(b);
                // Otherwise m_pEntity would go on pointing to the polyline just removed.
                if (m_pEntity == b) m_pEntity = a;
                DrawingOf(doc)->SetModifiedFlag(true);
            }
            repaint(a);
            break;
        }
        if (DrawingOf(doc)->GetSelection().GetCount() != 1 || !p->HasFaces()) break;
        const std::string text =
            platform::text::Format(::GetString(kAskMergeLayer).c_str(), LayerName(*p).c_str());
        if (DrawingOf(doc)->ShowMessage(text, kMbYesNo | kMbIconQuestion) != kIdYes) break;
        // Gathered before any merge, because RemoveEntity shortens the list being walked: removing
        // entry 3 would move entry 4 into its place and the next step would skip it.
        std::vector<XPolyline*> others;
        for (std::ptrdiff_t i = 0; i < DrawingOf(doc)->GetEntityList().GetCount(); ++i) {
            auto* other = dynamic_cast<XPolyline*>(DrawingOf(doc)->GetEntityList().GetAt(i));
            if (other && other != p && other->HasFaces() && other->m_pLayer == p->m_pLayer)
                others.push_back(other);
        }
        for (XPolyline* other : others) {
            if (view) view->InvalidateEntity(other);
            // A mesh that cannot be merged stays in the drawing as it is, and the rest are still
            // tried.
            if (!MergeMesh(*p, *other)) continue;
            DrawingOf(doc)->RemoveEntity(other);
            DrawingOf(doc)->SetModifiedFlag(true);
        }
        p->UpdateExtents();
        repaint(p);
        break;
    }
    case kCmdVolumeLevel:
        if (p->HasFaces() && s_surface.cubatureSeuil) s_surface.cubatureSeuil(*doc, p);
        break;
    case kCmdVolumeHeap:
        if (p->HasFaces() && s_surface.cubatureTas) s_surface.cubatureTas(*doc, p);
        break;
    case kCmdVolumeTwo: {
        XPolyline *a = nullptr, *b = nullptr;
        // Works on the first two selected polylines, in selection order, and not on the current
        // one.
        if (FirstTwoPolylines(*doc, a, b) && s_surface.cubature2) s_surface.cubature2(*doc, a, b);
        break;
    }
    case kCmdMeshIntersections: {
        // The question comes before the selection is examined, so a yes can still end with nothing
        // done.
        if (!Confirm(kAskIntersect)) return true;
        XPolyline *a = nullptr, *b = nullptr;
        if (!FirstTwoPolylines(*doc, a, b)) break;
        std::vector<std::unique_ptr<XPolyline>> lines;
        // Zero or a negative count ends the command before the drawing is marked modified. The
        // lines found go on the layer of the first mesh.
        if (IntersectMeshes(*a, *b, lines) <= 0) break;
        for (auto& line : lines)
            file(std::move(line), a->m_pLayer);
        DrawingOf(doc)->SetModifiedFlag(true);
        if (view) view->UpdateWindow();
        break;
    }
    case kCmdGreyLevels:
        if (view) view->InvalidateEntity(p);
        // A toggle: whatever non-zero value was held goes to 0, and 0 goes to 1.
        p->m_bShaded = p->m_bShaded ? 0 : 1;
        DrawingOf(doc)->SetModifiedFlag(true);
        repaint(p);
        break;
    case kCmdAltimetricReference: {
        if (!p->HasFaces() || !s_setAltimetricReference) break;
        const std::string text =
            platform::text::Format(::GetString(kAskReference).c_str(), LayerName(*p).c_str());
        if (DrawingOf(doc)->ShowMessage(text, kMbYesNo | kMbIconQuestion) == kIdYes)
            s_setAltimetricReference(*p);
        break;
    }
    case kCmdAddToDmpc: {
        const int chosen = s_chooseDmpc ? s_chooseDmpc(*doc) : -1;
        // Taken after the chooser has returned, so the list is the current one even if choosing
        // changed it, and the index is tested against that size.
        const auto& documents = CadastreOf(doc)->GetDMPCs();
        if (chosen >= 0 && chosen < static_cast<int>(documents.size())) {
            if (view) view->InvalidateEntity(p);
            // A refusal shows its own message and leaves the polyline as it was.
            if (documents[static_cast<std::size_t>(chosen)]->AddPolyline("0", *p, true)) {
                DrawingOf(doc)->SetModifiedFlag(true);
                repaint(p);
            }
        }
        // Done whatever the outcome, even when nothing was chosen: the tool lets go of the
        // polyline.
        m_pEntity = nullptr;
        OnCancel();
        break;
    }
    case kCmdRemoveFromDmpc:
        if (auto* dmpc = dynamic_cast<XDMPC*>(p->m_pParent); dmpc && dmpc->RemoveEntity(p)) {
            DrawingOf(doc)->SetModifiedFlag(true);
            repaint(p);
        }
        break;
    default:
        break;
    }
    return true;
}

// Works in stages: points from the vertices, then name and colour, then a contour rebuilt from the
// list of point names. It returns true only when the contour stands in the drawing, and the caller
// closes the command only then.
bool CPolyTool::CreateContour(XPolyline& polyline) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc || !FieldBookOf(doc)->ExtractSommets(&polyline)) return false;
    std::string name;
    // The colour handed to askContour as the starting value, which the user may replace.
    std::int16_t colour = 7;
    if (!s_surface.askContour || !s_surface.askContour(name, colour)) return false;
    // Trimmed before the test, so " A1 " is stored as "A1" and a name made of blanks alone is
    // refused as empty.
    name = std::string(platform::text::Trim(name));
    if (name.empty()) {
        // The points extracted stay: they are the survey's from now on.
        XShowMessage(kMbOk | kMbIconInformation, ::GetString(kEmptyContourName));
        return false;
    }
    auto contour = std::make_unique<CContour>();
    contour->m_strName = name;
    contour->m_nColor = colour;
    // The contour is still owned here, so leaving at this point frees it and the drawing has not
    // changed.
    if (!polyline.GetPointsDescription(contour->m_strPointsDescription)) return false;
    // The move on the next line empties contour, so the address is kept to go on working with it.
    CContour* kept = contour.get();
    CadastreOf(doc)->AddContour(std::move(contour));
    if (!kept->RebuildFromPoints()) {
        // The contour had to be added before it could be rebuilt, so a failure has to undo the
        // addition: first from the database, then from the drawing.
        kept->RemoveFromDatabase();
        DrawingOf(doc)->RemoveEntity(kept);
        return false;
    }
    DrawingOf(doc)->SetModifiedFlag(true);
    return true;
}

// Tries a profile with its own settings first. If the user declines them, the polyline is put back
// in the drawing and the longProfile hook takes over.
void CPolyTool::CreateProfile(XPolyline& polyline) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (!doc) return;
    const double insertion[3] = {1000, 5000, 0};
    // Read before the profile takes hold of the polyline, as it is needed to file the polyline
    // again at the end. It is also the layer for the profile when there is no layer "0".
    XEntityLayer* home = polyline.m_pLayer;
    auto profile = std::make_unique<XProfil>(&polyline, "TN", 200, 100, 0, insertion);
    if (profile->m_generatrices.empty()) return;
    profile->m_strName = "TN";
    XEntityLayer* layer = DrawingOf(doc)->FindLayerByName("0");
    double x = 0, y = 0, z = 0;
    // The position beside the drawing is preferred; if it yields no coordinates, the fixed
    // insertion point given to the constructor remains.
    if (FieldBookOf(doc)->GetPointCoord(x, y, z, DrawingOf(doc)->FormatPositionBesideDrawing())) {
        profile->m_dX = x, profile->m_dY = y, profile->m_dZ = z;
    }
    profile->ReadSettings();
    if (profile->EditSettings()) {
        profile->GenerateDessin();
        // The document owns the profile from here, and the polyline stays with it as its
        // generatrix.
        XProfil* kept = profile.release();
        DrawingOf(doc)->XEntityDocument::AddEntityToLayer(layer ? layer : home, kept, false, true);
        DrawingOf(doc)->SetModifiedFlag(true);
        if (view) {
            view->InvalidateEntity(kept);
            view->UpdateWindow();
        }
        m_pEntity = nullptr;
        SelectTool(kSelection);
        return;
    }
    // The polyline was lent to the profile: it goes back to the drawing
    // before the profile goes, or it would go with it.
    for (auto& g : profile->m_generatrices)
        if (g->m_pPolyline.get() == &polyline) (void)g->m_pPolyline.release();
    // The parent was the profile about to be destroyed; the link is cut before reset() so that the
    // polyline does not point to freed memory.
    polyline.m_pParent = nullptr;
    profile.reset();
    // Taken out of the database and written again only after it is back on its layer, so that the
    // record is made from its final place.
    polyline.RemoveFromDatabase();
    DrawingOf(doc)->XEntityDocument::AddEntityToLayer(home, &polyline, false, true);
    polyline.AddToDatabase();
    if (s_surface.longProfile && s_surface.longProfile(*doc, polyline) > 0) {
        if (view) view->Invalidate(false);
        m_pEntity = nullptr;
    }
}
