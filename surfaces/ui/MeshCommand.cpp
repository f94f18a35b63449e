/*
 * Turns survey observations into a triangulated surface of the document. The choice comes from the
 * stored settings and the dialog, or from fixed values in batch mode; observations then become
 * vertices and the vertices faces, and breaklines and contours work on those faces, so the steps
 * cannot change places. The surface belongs to the command until its layer takes it over, and an
 * early return before that destroys it. Meshing a zone filters the observations first, runs the
 * same command and clips the result.
 */
#include "surfaces/ui/MeshCommand.h"

#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "document/ui/XDialogNameList.h"
#include "settings/SurfaceSections.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/XBreaklines.h"
#include "surfaces/terrain/XContours.h"
#include "surfaces/terrain/XSurfaceMesh.h"
#include "surfaces/ui/CMaillageDialog.h"
#include "ui/services/XStatusBarProgress.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int kPolylineKind = 4;
constexpr int kCodedObjectKind = 15;
constexpr int kHintDrawing = 12;
// Two observations within this in x and in y are one surface point.
constexpr double kSamePoint = 0.00001;

// A station stands for its point when it is fixed (16) or when it has a
// height that is not marked unreliable (32).
bool StationStands(const CStationVavo& station) {
    // Flag 16 is enough by itself, whatever the height. With flags 0 and a height of 1.55 the
    // station stands; with flag 32 instead, or with a height of 0, it does not.
    return (station.m_nFlags & 16) != 0 || (station.m_dHauteurSt != 0 && (station.m_nFlags & 32) == 0);
}

// One surface point per observation, in list order, the later of two at the
// same plan position dropped.
void CollectPoints(CKestDoc& doc, const std::vector<CVisee*>& observations, bool subtractDepth,
                   XPolyline& surface) {
    PlanGrid grid(kSamePoint * 4, observations.size());
    std::vector<std::array<double, 2>> kept;
    kept.reserve(observations.size());
    for (const CVisee* visee : observations) {
        if (!visee) continue;
        double p[3];
        if (const CStationVavo* station = FieldBookOf(&doc)->FindStationByName(visee->m_strPoint)) {
            // A station that does not stand drops the observation altogether; the observation's
            // own coordinates are not used in its place.
            if (!StationStands(*station)) continue;
            p[0] = station->m_dXst, p[1] = station->m_dYst, p[2] = station->m_dZst;
        } else {
            // An altitude of 0 counts as missing unless m_dHp is set, in which case the point is
            // meshed at 0.
            if (visee->m_dZpt == 0 && visee->m_dHp == 0) continue;
            p[0] = visee->m_dXpt, p[1] = visee->m_dYpt, p[2] = visee->m_dZpt;
        }
        // Applies to stations and observed points alike: 102.50 with a depth of 1.20 is meshed at
        // 101.30.
        if (subtractDepth) p[2] -= visee->GetDetection().m_dProfondeur;
        bool duplicate = false;
        grid.ForEachNear(p[0], p[1], kSamePoint, [&](std::uint32_t id) {
            // Both axes must be close: with a point kept at (10, 20), one at (10.000005, 20) is
            // dropped and one at (10.00002, 20) stays.
            duplicate = duplicate || (std::fabs(kept[id][0] - p[0]) < kSamePoint &&
                                      std::fabs(kept[id][1] - p[1]) < kSamePoint);
        });
        if (duplicate) continue;
        // The id is the index the point is about to take in kept, so this must come before the
        // push_back.
        grid.Insert(static_cast<std::uint32_t>(kept.size()), p[0], p[1]);
        kept.push_back({p[0], p[1]});
        surface.AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
    }
}

// The test for a null layer keeps an entity without a layer from matching a layer that was not
// found.
bool OnBreaklineLayer(const XEntity& entity, const std::string& choice, const XLayer* layer) {
    return choice == "TOUS" || (layer && entity.m_pLayer == layer);
}

void ApplyBreaklines(CKestDoc& doc, XPolyline& surface, const std::string& choice) {
    const XLayer* layer = choice == "TOUS" ? nullptr : DrawingOf(&doc)->FindLayer(choice);
    if (choice != "TOUS" && !layer) return;
    XStatusBarProgress progress(QString::fromStdString(GetString(53336)));
    // The list is held by value, so the walk does not depend on later changes to the document's
    // own list.
    const std::vector<XEntity*> entities = DrawingOf(&doc)->GetEntityList().Items();
    const std::size_t n = entities.size();
    for (std::size_t i = 0; i < n; ++i) {
        progress.SetPercent(static_cast<int>(i * 100 / n));
        // Stopping keeps the breaklines already forced in, and the command goes on with the
        // contours and the surface.
        if (CheckUserAbort()) break;
        XEntity* entity = entities[i];
        if (!entity || entity == &surface) continue;
        if (entity->m_nKind == kPolylineKind) {
            if (auto* line = dynamic_cast<XPolyline*>(entity); line && OnBreaklineLayer(*line, choice, layer))
                ApplyBreakline(surface, *line);
        } else if (entity->m_nKind == kCodedObjectKind) {
            // A coded object is searched one level deep, and each child is judged by its own layer
            // rather than by the object's.
            if (std::vector<XEntity*>* generated = entity->GetChildList())
                for (XEntity* child : *generated)
                    if (auto* line = dynamic_cast<XPolyline*>(child);
                        line && child->m_nKind == kPolylineKind && OnBreaklineLayer(*line, choice, layer))
                        ApplyBreakline(surface, *line);
        }
    }
}

// A state other than 0 is accepted without loading. Otherwise the document's loader is called and
// its result decides; without a loader the answer is false.
bool EnsureCodification(CKestDoc& doc) {
    return CodificationOf(&doc)->m_nCodificationState != 0 ||
           (CodificationOf(&doc)->m_loadCodification && CodificationOf(&doc)->m_loadCodification());
}

} // namespace

XPolyline* GenerateMaillage(CKestDoc& doc, std::vector<CVisee*> observations, bool batch, QWidget* parent) {
    if (!EnsureCodification(doc)) return nullptr;
    XMeshChoice choice;
    if (batch) {
        choice.meshLayer = "0";
    } else {
        std::int32_t poly3d = choice.poly3d;
        ReadKeyMaillage(choice.meshLayer, choice.contourLayer, choice.breaklines, poly3d, choice.threshold);
        choice.poly3d = poly3d;
        CMaillageDialog::Services services;
        services.fillLayers = [&doc](QWidget* dialog, int id) {
            XDialogNameList list(dialog, id);
            DrawingOf(&doc)->FillLayerList(list);
        };
        services.layerExists = [&doc](const std::string& name) {
            return DrawingOf(&doc)->FindLayer(name) != nullptr;
        };
        services.parseFormula = [&doc](const std::string& text) {
            XDocFieldBook::XPointList list;
            return FieldBookOf(&doc)->ParsePointFormula(text, list) != 0;
        };
        CMaillageDialog dialog(parent, choice, observations.empty(), services);
        if (dialog.DoModal() != platform::kIdOk) return nullptr;
        // Reached only after OK, so Cancel leaves the stored settings as they were.
        WriteKeyMaillage(choice.meshLayer, choice.contourLayer, choice.breaklines, choice.poly3d,
                         choice.threshold);
    }
    XLayer* meshLayer = DrawingOf(&doc)->FindLayer(choice.meshLayer);
    // The contour layer matters only when contours are wanted; if it is then missing, the command
    // stops before anything is built.
    XLayer* contourLayer = choice.makeContours ? DrawingOf(&doc)->FindLayer(choice.contourLayer) : nullptr;
    if (!meshLayer || (choice.makeContours && !contourLayer)) return nullptr;

    XDocFieldBook::XPointList parsed; // owns the temporary observations of typed coordinates
    if (observations.empty()) {
        if (!FieldBookOf(&doc)->ParsePointFormula(choice.formula, parsed)) return nullptr;
        // Some of these observations may be owned by parsed, which must therefore outlive
        // CollectPoints; the vertices made there hold their own coordinates.
        observations = parsed.points;
    }

    auto surface = std::make_unique<XPolyline>();
    surface->m_pDoc = DrawingOf(&doc);
    surface->m_pLayer = meshLayer;
    CollectPoints(doc, observations, choice.subtractDepth != 0, *surface);
    // Counted after the unusable and duplicate points are gone: four observations, two of them at
    // one place, leave three and pass.
    if (surface->GetVertexList().size() < 3) {
        // Said so rather than ending silently: the user sees why no surface came.
        XShowMessage(kMbIconError, GetString(54337));
        DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
        return nullptr;
    }
    // No face is a failure (Triangulate has said why): no empty surface is kept.
    if (Triangulate(*surface) == 0 || !surface->HasFaces()) {
        DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
        return nullptr;
    }
    // Breaklines change the faces, so they come before the contours, which are then drawn on the
    // corrected mesh.
    if (choice.breaklines != "AUCUN") ApplyBreaklines(doc, *surface, choice.breaklines);
    if (choice.makeContours) {
        XStatusBarProgress progress(QString::fromStdString(GetString(54331)));
        // Contours are drawn whether or not the surface is kept; without it the mesh serves for
        // them alone and the function returns null.
        CreateContours(*surface, choice.step, contourLayer, choice.poly3d, choice.threshold, {},
                       [&](int percent) { progress.SetPercent(percent); });
    }
    XPolyline* result = nullptr;
    if (choice.makeSurface) {
        surface->UpdateExtents();
        // The pointer is taken before release() empties the unique_ptr.
        result = surface.get();
        surface->m_pLayer = nullptr; // AddEntity counts it on its layer
        meshLayer->AddEntity(surface.release(), false, true);
    }
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    return result;
}

// Observations with an altitude of 0 are left out here before the command sees them, even when
// m_dHp is set. The list passed on is not empty, so no point formula is parsed, but the dialog is
// still shown.
XPolyline* GenerateMaillageInside(CKestDoc& doc, const XPolyline& zone, QWidget* parent) {
    std::vector<CVisee*> inside;
    for (std::size_t i = 0; i < FieldBookOf(&doc)->GetViseeCount(); ++i) {
        CVisee* visee = FieldBookOf(&doc)->GetViseeAt(i);
        const double p[3] = {visee->m_dXpt, visee->m_dYpt, 0};
        if (visee->m_dZpt != 0 && zone.IsPointInside(p) != 0) inside.push_back(visee);
    }
    if (inside.empty()) {
        XShowMessage(kMbIconInformation, GetString(54088));
        return nullptr;
    }
    XPolyline* surface = GenerateMaillage(doc, std::move(inside), false, parent);
    if (surface) {
        // Triangles between points that all lie inside can still cross a notch of a concave zone,
        // hence the clipping; the extents are then computed again for the smaller mesh.
        ClipMeshByPolygon(*surface, zone);
        surface->UpdateExtents();
        DrawingOf(&doc)->UpdateAllViews(nullptr, kHintDrawing);
    }
    return surface;
}
