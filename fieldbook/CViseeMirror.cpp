// The observation's mirror in the drawing database: made, moved and read
// back; and its plain cross on devices.
#include "fieldbook/CVisee.h"

#include "entities/XEntityDocument.h"
#include "fieldbook/CViseeDocument.h"
#include "fieldbook/CViseeStation.h"
#include "fieldbook/XDbVisee.h"
#include "fieldbook/XDgVisee.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/Database.h"

using namespace platform::drawing;

namespace {

// Where a new mirror goes: the point (its height only in a 3D drawing), or
// the station of a sighting that has only angles.
Point3d MirrorPosition(const CVisee& v, bool withHeight) {
    Point3d p(v.m_dXpt, v.m_dYpt, v.m_dZpt);
    if (v.IsAngleOnly() && v.GetDocument())
        if (const CViseeStation* s = v.GetDocument()->FindViseeStation(v.m_strStation))
            p = Point3d(s->GetStationX(), s->GetStationY(), s->GetStationZ());
    if (!withHeight) p.z() = 0.0;
    return p;
}

} // namespace

bool CVisee::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (space.IsNull()) return BaseWriteDwg(space);
    if (!m_idDwg.IsNull()) return true;
    const ClassInfo* cls = ClassRegistry::Find(XDbVisee::kClassName);
    if (!cls) return false; // the run-time classes are not registered: no mirror
    std::unique_ptr<DbObject> made = cls->create();
    auto* mirror = dynamic_cast<XDbVisee*>(made.get());
    if (!mirror) return false;
    mirror->SetPosition(MirrorPosition(*this, m_pDoc->Is3D()));
    mirror->SetDatabaseDefaults(space.GetDatabase());
    mirror->m_pVisee = this;
    made.release();
    {
        auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
        m_idDwg = record->AppendEntity(std::unique_ptr<DbEntity>(mirror));
    }
    return BaseWriteDwg(space);
}

void CVisee::UpdateDwgEntity() {
    if (m_idDwg.IsNull() || !m_idDwg.IsValid() || m_idDwg.IsErased()) return;
    BaseUpdateDwgEntity(); // layer, line type and colour first
    try {
        {
            auto mirror = m_idDwg.Open<DbPoint>(OpenMode::ForWrite);
            mirror->RemoveReactor(DwgReactor());
            mirror->SetPosition(MirrorPosition(*this, true));
            if (auto* own = dynamic_cast<XDbVisee*>(mirror.get())) own->m_pVisee = this;
        }
        ReattachReactor();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
    WriteJsonGeometry();
}

bool CVisee::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    const Point3d p = MirrorPosition(*this, m_pDoc->Is3D());
    const double at[3] = {p.x(), p.y(), p.z()};
    return WriteDgnMirror(owner, flag, XDgVisee::kClassName, at, [this](DgLine& line) {
        auto* mirror = dynamic_cast<XDgVisee*>(&line);
        if (mirror) mirror->m_pVisee = this;
        return mirror != nullptr;
    });
}

void CVisee::UpdateDgnElement() {
    if (DgnId().IsNull() || !DgnId().IsValid() || DgnId().IsErased()) return;
    BaseUpdateDgnElement(); // level, line style and colour first
    const Point3d p = MirrorPosition(*this, true);
    const double at[3] = {p.x(), p.y(), p.z()};
    SetDgnLineEnds(at, at);
    WriteJsonGeometry();
}

void CVisee::ReadDgn(const DgElementId& id) {
    // A sighting of angles only stands at its station: its mirror's place is
    // not its point, which it must not take.
    if (IsAngleOnly()) {
        BaseReadDgn(id);
        return;
    }
    if (ReadDgnPosition(id, m_dXpt, m_dYpt, m_dZpt)) XEntity::UpdateExtents();
    if (m_pDocument) m_pDocument->NotifyViews(CViseeDocument::kHintMirrorChanged);
}

void CVisee::EraseDwgObject() {
    const bool had = !m_idDwg.IsNull() && m_idDwg.IsValid() && !m_idDwg.IsErased();
    XEntity::EraseDwgObject();
    if (had && m_pDocument) m_pDocument->NotifyViews(CViseeDocument::kHintMirrorChanged);
}

void CVisee::DrawCross(XDeviceContext& dc, const XEntityView& view) {
    const double p[3] = {m_dXpt, m_dYpt, 0.0};
    DrawPlainCross(dc, view, p, true);
}

void CVisee::DrawVector(AdaptedDC& device, bool withProperties) {
    const double p[3] = {m_dXpt, m_dYpt, m_dZpt};
    DrawPlainCrossVector(device, p, withProperties);
}
