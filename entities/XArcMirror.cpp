// Arcs and circles in the DWG-style and the DGN-style databases: an arc or
// circle object, an arc or ellipse element of equal axes.
#include "entities/XArc.h"
#include "entities/XCircle.h"

#include "entities/XEntityDocument.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace platform::drawing;

namespace {

// The owner a new element goes into; a null owner stands for the default
// model. Null when the owner takes no element of this kind.
enum class CellKinds { k2dOnly, kByDrawing };

DgElementId OwnerFor(DgnDatabase& db, DgElementId owner, bool is3D, CellKinds cells, bool& isModel) {
    if (owner.IsNull() || owner == db.DefaultModelId()) {
        isModel = true;
        return db.DefaultModelId();
    }
    auto target = owner.Open<DgElement>(DgOpenMode::ForRead);
    isModel = dynamic_cast<const DgModel*>(target.get()) != nullptr;
    if (isModel) return owner;
    const bool cell2d = dynamic_cast<const DgCellHeader2d*>(target.get()) != nullptr;
    const bool cell3d = dynamic_cast<const DgCellHeader3d*>(target.get()) != nullptr;
    if (cells == CellKinds::k2dOnly) return cell2d ? owner : DgElementId();
    return (is3D ? cell3d : cell2d) ? owner : DgElementId();
}

// A new arc or ellipse element of equal axes, without rotation, in the
// entity's own document's DGN database.
DgElementId AppendDgnCurve(const XEntity& entity, DgElementId owner, CellKinds cells,
                           std::unique_ptr<DgArcBase> element2d, std::unique_ptr<DgArcBase> element3d,
                           const double centre[3], double radius, double start, double sweep) {
    DgnDatabase* db = owner.GetDatabase() ? owner.GetDatabase() : entity.m_pDoc->GetDgnDatabase();
    if (!db) return {};
    const bool is3D = entity.m_pDoc->Is3D();
    bool isModel = false;
    owner = OwnerFor(*db, owner, is3D, cells, isModel);
    if (owner.IsNull()) return {};
    std::unique_ptr<DgArcBase> element = is3D ? std::move(element3d) : std::move(element2d);
    element->m_writeOpens = 1;
    element->SetOrigin({centre[0], centre[1], is3D ? centre[2] : 0.0});
    element->SetAxes(radius, radius);
    element->SetRotation(0);
    element->SetAngles(start, sweep);
    element->m_writeOpens = 0;
    element->m_changed = false;
    if (isModel) return db->AddElement(owner, std::move(element));
    return db->AddComponent(owner, std::move(element));
}

// The height a curve reads back from its mirror: only from a 3D one in a
// 3D document (or without document); a 2D drawing holds no heights.
void ReadHeight(const XEntity& entity, bool mirror3d, double mirrorZ, double& z) {
    if (mirror3d && (!entity.m_pDoc || entity.m_pDoc->Is3D()))
        z = mirrorZ;
    else if (!entity.m_pDoc)
        z = 0;
}

} // namespace

// ---- DWG ----

bool XArc::WriteDwg(ObjectId space) {
    // An empty arc (radius 0) has no mirror: the drawing refuses it.
    return WriteDwgMirror(space, [this](bool is3D) {
        auto arc = std::make_unique<DbArc>();
        arc->SetCenter({m_center[0], m_center[1], is3D ? m_center[2] : 0.0});
        arc->SetRadius(m_radius);
        arc->SetStartAngle(m_startAngle);
        arc->SetEndAngle(m_endAngle);
        return arc;
    });
}

bool XCircle::WriteDwg(ObjectId space) {
    return WriteDwgMirror(space, [this](bool is3D) {
        auto circle = std::make_unique<DbCircle>();
        circle->SetCenter({m_center[0], m_center[1], is3D ? m_center[2] : 0.0});
        circle->SetRadius(m_radius);
        return circle;
    });
}

namespace {

// A curve's new mirror in place of the old: in the block or space that held
// the DWG object, else in the default model of the document's own DGN
// database. Failures are logged; the entity may be left without mirror.
template <class T> void RewriteCurveMirror(T& curve, void (T::*report)(const std::exception&) const) {
    try {
        if (!curve.m_idDwg.IsNull() && curve.m_idDwg.IsValid() && !curve.m_idDwg.IsErased()) {
            ObjectId owner;
            {
                auto object = curve.m_idDwg.template Open<DbEntity>(OpenMode::ForRead);
                owner = object->OwnerId();
            }
            curve.EraseDwgObject();
            curve.WriteDwg(owner);
        } else if (!curve.DgnId().IsNull()) {
            curve.EraseDgnElement();
            curve.AddToDatabase(nullptr, curve.m_pDoc ? curve.m_pDoc->GetDgnDatabase() : nullptr);
        }
    } catch (const std::exception& e) {
        (curve.*report)(e);
    }
}

} // namespace

void XArc::UpdateDwgEntity() {
    RewriteCurveMirror<XEntity>(*this, &XArc::ReportMirrorFailure);
}

void XCircle::UpdateDwgEntity() {
    RewriteCurveMirror<XEntity>(*this, &XCircle::ReportMirrorFailure);
}

void XArc::ReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDwg(id);
    try {
        // An object of another class leaves the arc as it was.
        if (!dynamic_cast<const DbArc*>(id.Open<DbObject>(OpenMode::ForRead).get())) {
            std::fprintf(stderr, "XArc: l'objet lu n'est pas un arc\n");
            return;
        }
        BaseReadDwg(id);
        auto arc = id.Open<DbArc>(OpenMode::ForRead);
        const Point3d& c = arc->Center();
        m_center[0] = c.x(), m_center[1] = c.y();
        // Without the "3D" option the mirror is at height 0, not the arc.
        if (!m_pDoc || m_pDoc->Is3D()) m_center[2] = c.z();
        m_radius = arc->Radius();
        m_startAngle = arc->StartAngle();
        m_endAngle = arc->EndAngle();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XCircle::ReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDwg(id);
    try {
        Point3d c;
        double radius = 0;
        {
            auto object = id.Open<DbObject>(OpenMode::ForRead);
            const auto* ellipse = dynamic_cast<const DbEllipse*>(object.get());
            const auto* circle = dynamic_cast<const DbCircle*>(object.get());
            if (dynamic_cast<const DbArc*>(object.get())) circle = nullptr;
            if (ellipse) {
                // An ellipse becomes the circle of its mean radius.
                c = ellipse->Center();
                const double major = ellipse->MajorAxis().norm();
                radius = (major + major * ellipse->RadiusRatio()) / 2;
            } else if (circle) {
                c = circle->Center();
                radius = circle->Radius();
            } else {
                // An object of another class leaves the circle as it was.
                std::fprintf(stderr, "XCircle: l'objet lu n'est ni un cercle ni une ellipse\n");
                return;
            }
        }
        BaseReadDwg(id);
        m_center[0] = c.x(), m_center[1] = c.y();
        // Without the "3D" option the mirror is at height 0, not the circle.
        if (!m_pDoc || m_pDoc->Is3D()) m_center[2] = c.z();
        m_radius = radius;
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

// ---- DGN ----

bool XArc::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    const double sweep = GetSweep();
    return WriteDgnElement(owner, flag, [&] {
        return AppendDgnCurve(*this, owner, CellKinds::kByDrawing, std::make_unique<DgArc2d>(),
                              std::make_unique<DgArc3d>(), m_center, m_radius, m_startAngle, sweep);
    });
}

bool XCircle::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    return WriteDgnElement(owner, flag, [&] {
        return AppendDgnCurve(*this, owner, CellKinds::k2dOnly, std::make_unique<DgEllipse2d>(),
                              std::make_unique<DgEllipse3d>(), m_center, m_radius, 0, 2 * M_PI);
    });
}

void XArc::ReadDgn(const DgElementId& id) {
    const bool read = ReadDgnElementAs<DgArc>(id, [this](const DgArc& arc) {
        const Point3d& o = arc.Origin();
        m_center[0] = o.x(), m_center[1] = o.y();
        ReadHeight(*this, arc.Is3d(), o.z(), m_center[2]);
        m_radius = (arc.PrimaryAxis() + arc.SecondaryAxis()) / 2;
        // A 2D element turns its angles by its rotation; a 3D one's is not read.
        m_startAngle = arc.StartAngle() + (arc.Is3d() ? 0 : arc.Rotation());
        m_endAngle = m_startAngle + arc.SweepAngle();
        return true;
    });
    if (read) UpdateExtents();
}

void XCircle::ReadDgn(const DgElementId& id) {
    ReadDgnElementAs<DgEllipse>(id, [this](const DgEllipse& ellipse) {
        const Point3d& o = ellipse.Origin();
        m_center[0] = o.x(), m_center[1] = o.y();
        ReadHeight(*this, ellipse.Is3d(), o.z(), m_center[2]);
        m_radius = std::max(ellipse.PrimaryAxis(), ellipse.SecondaryAxis());
        return true;
    });
}
