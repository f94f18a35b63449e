/*
 * Shows sketch constraints and vertices in the drawing database and registers both entity classes
 * under the names by which CustomClass finds them again. The constraint mirror stores no shape:
 * its extents and drawing come from the sketch entity behind its pointer at the moment of the
 * call. The vertex mirror draws from a position it keeps itself, which SetPosition and the grip
 * moves change. Null pointers are tolerated on both sides, and the drawing methods then draw
 * nothing.
 */
#include "building/sketch/ExContrainte.h"

#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Drawer.h"

using namespace platform::drawing;

namespace {

void RegisterSketchClass(const char* className, const char* dxfName, const char* application,
                         std::function<std::unique_ptr<DbObject>()> create) {
    ClassInfo info;
    info.className = className;
    info.dxfName = dxfName;
    info.appName = std::string(application) + "|Description: Kestrane Run-time Extension";
    info.proxyFlags = 14; // transform, colour change and layer change allowed
    info.dwgVersion = 23;
    info.maintenanceVersion = 55;
    info.create = std::move(create);
    // DxfOutFields and DxfInFields are empty in both classes, so a written instance would carry no
    // fields of its own.
    info.filed = false;
    ClassRegistry::Register(std::move(info));
}

Point3d At(const XSommetReseau* v) {
    return Point3d(v->m_x, v->m_y, 0);
}

} // namespace

// Constraints.

void ExContrainte::RegisterClass() {
    RegisterSketchClass(kClassName, "XCONTRAINTE", "ExContrainteDb",
                        [] { return std::make_unique<ExContrainte>(); });
}

void ExContrainte::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

const ClassInfo* ExContrainte::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}

bool ExContrainte::GetGeomExtents(Extents3d& extents) const {
    if (!m_pContrainte) return false;
    // The sketch entity's own box, which its UpdateExtents fills; nothing is computed here.
    const XEntityExtents& e = m_pContrainte->GetExtents();
    extents = Extents3d(Point3d(e.xmin, e.ymin, 0), Point3d(e.xmax, e.ymax, 0));
    return true;
}

void ExContrainte::WorldDraw(Drawer& drawer) const {
    const XContrainte* c = m_pContrainte;
    if (!c) return;
    if (auto* viewport = dynamic_cast<ViewportDrawer*>(&drawer)) {
        viewport->SetFill(true);
        c->SetConstraintTraits(*viewport);
    }
    const auto& v = c->m_lstSommets;
    const std::size_t n = v.size();
    const Point3d p1(c->m_pt1[0], c->m_pt1[1], 0), p2(c->m_pt2[0], c->m_pt2[1], 0);
    switch (c->m_nType) {
    case XContrainte::kDistance:
    case XContrainte::kLiaison:
    case XContrainte::kCotation:
        if (n >= 2) drawer.Polyline({At(v[0]), At(v[1])});
        break;
    case XContrainte::kAngle:
    case XContrainte::kArc: {
        double cx, cy, r, start, sweep;
        // The five values are unset until GetArc answers true, so the test must come first. The
        // end angle is not wrapped: start 3 and sweep 1 give 4, past pi.
        if (n >= 3 && c->GetArc(cx, cy, r, start, sweep))
            drawer.Arc(Point3d(cx, cy, 0), r, Vector3d::UnitZ(), start, start + sweep);
        break;
    }
    case XContrainte::kDistancePerpendiculaire:
        // Point 1 is the foot of the perpendicular, which the constraint computes only when it has
        // three vertices.
        if (n >= 3) drawer.Polyline({At(v[0]), p1});
        break;
    case XContrainte::kAlignement: {
        std::vector<Point3d> points;
        for (const XSommetReseau* s : v)
            points.push_back(At(s));
        if (points.size() >= 2) drawer.Polyline(points);
        break;
    }
    case XContrainte::kParallele:
        if (n >= 4) drawer.Polyline({p1, p2});
        break;
    // An intermediate point lands here and draws nothing.
    default:
        break;
    }
}

// Vertices.

void ExSommetReseau::RegisterClass() {
    RegisterSketchClass(kClassName, "XSOMMETRESEAU", "ExSommetReseauDb",
                        [] { return std::make_unique<ExSommetReseau>(); });
}

void ExSommetReseau::UnregisterClass() {
    ClassRegistry::Unregister(kClassName);
}

const ClassInfo* ExSommetReseau::CustomClass() const {
    return ClassRegistry::Find(kClassName);
}

void ExSommetReseau::SetPosition(double x, double y) {
    AssertWriteEnabled();
    m_x = x;
    m_y = y;
}

bool ExSommetReseau::GetGeomExtents(Extents3d& extents) const {
    // At (1, 2) with a radius of 0.03 the box runs from (0.97, 1.97) to (1.03, 2.03).
    extents = Extents3d(Point3d(m_x - kSommetDiscRadius, m_y - kSommetDiscRadius, 0),
                        Point3d(m_x + kSommetDiscRadius, m_y + kSommetDiscRadius, 0));
    return true;
}

void ExSommetReseau::WorldDraw(Drawer& drawer) const {
    if (!m_pSommet) return;
    if (auto* viewport = dynamic_cast<ViewportDrawer*>(&drawer)) {
        // A disc in the background's colour: it hides the lines that meet
        // at the vertex, which the constraints draw.
        viewport->SetTrueColor(viewport->BackgroundColor());
        viewport->SetFill(true);
    }
    drawer.Circle(Point3d(m_x, m_y, 0), kSommetDiscRadius, Vector3d::UnitZ());
}

int ExSommetReseau::GetGripPoints(std::vector<Point3d>& grips) const {
    if (!m_pSommet || m_pSommet->m_bFixed) return kRefused;
    // The grip sits at the sketch vertex's position, not at the mirror's own copy.
    grips.emplace_back(m_pSommet->m_x, m_pSommet->m_y, 0);
    return kOk;
}

int ExSommetReseau::MoveGripPointsAt(const std::vector<int>& indices, const Vector3d& offset) {
    if (indices.empty()) return kOk;
    AssertWriteEnabled();
    // A fixed vertex moves only with an observation, an intermediate one not at all; a mirror
    // without a vertex passes the test.
    if (m_pSommet && ((m_pSommet->m_bFixed && !m_pSommet->m_pVisee) || m_pSommet->m_bIntermediate))
        return kRefused;
    m_x += offset.x();
    m_y += offset.y();
    return kOk;
}
