/*
 * Sums cut and fill over lists of surfaces by pairing each one with something to measure it
 * against. The counterpart is a surface from a second list, a level plane, or a base meshed from
 * the surface's own boundary; the last two are built for a single measurement and freed after it.
 * Every pair goes through AddCubature, which adds its six results to the caller's totals. Surfaces
 * without faces or plan extent are passed over before anything is built for them. The finished
 * totals are then turned into report texts.
 */
#include "surfaces/terrain/XCubature.h"

#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "surfaces/editing/XMeshEdits.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XMeshCubature.h"
#include "surfaces/terrain/XSurfaceMesh.h"

namespace {

struct Box {
    double xmin, ymin, xmax, ymax;
};

// The surface's plan box; false when it has no width and no height.
bool PlanBox(const XPolyline& surface, Box& box) {
    double e[6] = {0, 0, 0, 0, 0, 0};
    GetMeshExtents(surface, e);
    box = {e[0], e[1], e[2], e[3]};
    // One direction is enough, so a surface that is a mere line in plan still passes. The box is
    // filled in either case.
    return surface.HasFaces() && (box.xmax > box.xmin || box.ymax > box.ymin);
}

} // namespace

bool HasPlanExtent(const XPolyline& surface) {
    Box box;
    return PlanBox(surface, box);
}

void AddCubature(XCubatureTotals& totals, const XPolyline& a, const XPolyline& b,
                 const XMailleReport& report) {
    // The computation overwrites its outputs, so it gets a fresh set; given the totals directly,
    // it would wipe out the earlier pairs.
    XCubatureTotals r;
    ComputeCubature(a, b, r.cut, r.fill, r.terrainCut, r.terrainFill, r.planCut, r.planFill, report);
    totals.cut += r.cut, totals.fill += r.fill, totals.terrainCut += r.terrainCut;
    totals.terrainFill += r.terrainFill, totals.planCut += r.planCut, totals.planFill += r.planFill;
}

XCubatureTotals ComputeCubatureBetween(const std::vector<XPolyline*>& project,
                                       const std::vector<XPolyline*>& reference,
                                       const XMailleReport& report) {
    XCubatureTotals totals;
    for (XPolyline* a : project) {
        Box ba;
        if (!a || !PlanBox(*a, ba)) continue;
        for (XPolyline* b : reference) {
            Box bb;
            if (!b) continue;
            PlanBox(*b, bb);
            if (bb.xmin > ba.xmax || bb.xmax < ba.xmin || bb.ymin > ba.ymax || bb.ymax < ba.ymin) continue;
            const double width = std::min(ba.xmax, bb.xmax) - std::max(ba.xmin, bb.xmin);
            const double height = std::min(ba.ymax, bb.ymax) - std::max(ba.ymin, bb.ymin);
            // Boxes that share only a corner are skipped. Boxes from x 0 to 10 and 10 to 20 with
            // the same y range have width 0 but a common height, so they are still measured.
            if (!(width > 0) && !(height > 0)) continue;
            AddCubature(totals, *a, *b, report);
        }
    }
    return totals;
}

std::unique_ptr<XPolyline> MakeLevelPlane(const XPolyline& surface, double level) {
    Box box;
    if (!PlanBox(surface, box)) return nullptr;
    auto plane = std::make_unique<XPolyline>();
    const double extents[4] = {box.xmin, box.ymin, box.xmax, box.ymax};
    MakeHorizontalPlane(*plane, extents, level);
    for (const auto& face : plane->GetFaceList())
        face->UpdateExtents();
    return plane;
}

XCubatureTotals ComputeCubatureAgainstLevel(const std::vector<XPolyline*>& surfaces, double level,
                                            const XMailleReport& report) {
    XCubatureTotals totals;
    for (XPolyline* surface : surfaces)
        if (surface)
            if (auto plane = MakeLevelPlane(*surface, level)) AddCubature(totals, *surface, *plane, report);
    return totals;
}

std::unique_ptr<XPolyline> MakeStockpileBase(const XPolyline& surface) {
    std::vector<XMaille*> faces;
    for (const auto& face : surface.GetFaceList())
        faces.push_back(face.get());
    std::vector<XVertex*> ring;
    // The ring points at the surface's own vertices. They are copied below so that closing the
    // outline and merging its points leave the surface unchanged.
    GetMeshBoundary(faces, ring);
    if (ring.size() < 3) return nullptr;
    XPolyline outline;
    outline.m_pDoc = surface.m_pDoc;
    for (const XVertex* v : ring)
        outline.AddVertex(std::make_unique<XVertex>(v->m_x, v->m_y, v->m_z));
    outline.SetClosed(true);
    outline.RemoveDuplicateVertices();
    outline.UpdateExtents();
    return MeshInside(outline, true);
}

XCubatureTotals ComputeCubatureOfStockpiles(const std::vector<XPolyline*>& surfaces,
                                            const XMailleReport& report) {
    XCubatureTotals totals;
    for (XPolyline* surface : surfaces) {
        if (!surface || !HasPlanExtent(*surface)) continue;
        // A surface whose boundary yields no base is left out of the totals without notice.
        if (auto base = MakeStockpileBase(*surface)) AddCubature(totals, *surface, *base, report);
    }
    return totals;
}

std::vector<std::string> CubatureReportTexts(const XCubatureTotals& t) {
    // The formats come from the string table, so their placeholders must match this argument
    // order: cut before fill in each pair.
    return {GetString(53356), platform::text::Format(GetFormatString(53353).c_str(), t.cut, t.fill),
            platform::text::Format(GetFormatString(53354).c_str(), t.terrainCut, t.terrainFill),
            platform::text::Format(GetFormatString(53355).c_str(), t.planCut, t.planFill)};
}

std::string CubatureSummary(const XCubatureTotals& t) {
    return platform::text::Format(GetFormatString(53352).c_str(), t.cut, t.fill, t.terrainCut, t.terrainFill,
                                  t.planCut, t.planFill);
}
