/*
 * Keeps one point as three coordinates, draws it as a cross and mirrors it as a DWG point or a DGN
 * line. The stored coordinates are those of the owning block when there is one, so drawing,
 * picking and the rectangle test first ask GetPlacedPosition for the world position. Whatever
 * changes the coordinates must refresh the extents afterwards through UpdateExtents.
 */
#include "entities/XPoint.h"

#include "entities/AdaptedDC.h"
#include "entities/InsertTransform.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityView.h"
#include "entities/XHitList.h"
#include "entities/XInsertPlacement.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"

#include <cmath>
#include <cstdio>

KST_IMPLEMENT_SERIAL(XPoint, "XPoint", 0)

using namespace platform::drawing;

// The position is the low corner of the extents; their high corner plays no part in it.
XPoint::XPoint(const XEntityExtents& e) : XEntity(e), m_x(e.xmin), m_y(e.ymin), m_z(e.zmin) {
    m_nKind = kKind;
}

XPoint::XPoint(const XEntityExtents& e, double z) : XPoint(e) {
    m_z = z;
}

XPoint::XPoint() {
    m_nKind = kKind;
}

void XPoint::RegisterRecord(XDico& dico, XPoint* prototype) {
    dico.AddCategory("POINT", prototype);
    dico.AddDouble("PTX", &XPoint::m_x);
    dico.AddDouble("PTY", &XPoint::m_y);
    dico.AddDouble("PTZ", &XPoint::m_z);
}

void XPoint::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // The reading loop below takes the four values in this same order, so a change to one list
        // must be made in the other.
        for (double v : {m_x, m_y, m_z, m_dSpare})
            ar.WriteF64(v);
    } else {
        for (double* v : {&m_x, &m_y, &m_z, &m_dSpare})
            *v = ar.ReadF64();
    }
}

// Works on a copy, so the stored coordinates stay relative to the block however often the point is
// drawn or picked.
std::array<double, 3> XPoint::GetPlacedPosition() const {
    std::array<double, 3> p{m_x, m_y, m_z};
    if (GetOwnerBlock()) ApplyInsertTransform(p.data());
    return p;
}

bool XPoint::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (!space.IsNull()) {
        const bool withHeight =
            (m_pDoc->GetDrawingFlags() & (XEntityDocument::kFlag3D | XEntityDocument::kFlagPoints3D)) != 0;
        // The height reaches the drawing only when one of the two 3D flags is set: (10, 20, 5) is
        // otherwise written as (10, 20, 0), while m_z keeps its 5.
        auto point = std::make_unique<DbPoint>(Point3d(m_x, m_y, withHeight ? m_z : 0));
        point->SetDatabaseDefaults(space.GetDatabase());
        {
            // The record takes over the new point, and this inner block lets go of the record
            // before BaseUpdateDwgEntity works on the mirror.
            auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
            m_idDwg = record->AppendEntity(std::move(point));
        }
        BaseUpdateDwgEntity();
    }
    return BaseWriteDwg(space);
}

void XPoint::UpdateDwgEntity() {
    if (m_idDwg.IsNull()) return;
    {
        auto point = m_idDwg.Open<DbPoint>(OpenMode::ForWrite);
        // The reactor is off while the position is set and comes back only after the point is
        // released, so that this entity is not notified of its own change.
        point->RemoveReactor(DwgReactor());
        point->SetPosition(Point3d(m_x, m_y, m_z));
    }
    ReattachReactor();
    UpdateExtents();
}

void XPoint::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (m_idDwg.IsNull()) return;
    auto point = m_idDwg.Open<DbPoint>(OpenMode::ForRead);
    const Point3d& p = point->Position();
    m_x = p.x();
    m_y = p.y();
    // A mirror written without height says nothing of the point's own.
    const bool withHeight = !m_pDoc || (m_pDoc->GetDrawingFlags() &
                                        (XEntityDocument::kFlag3D | XEntityDocument::kFlagPoints3D)) != 0;
    // Without the 3D flags m_z keeps its former value instead of taking the mirror's flat one; a
    // point with no document takes the height as read.
    if (withHeight) m_z = p.z();
    UpdateExtents();
}

bool XPoint::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    const double p[3] = {m_x, m_y, m_z};
    // Both ends are the same position: the point is mirrored as a line of no length, which
    // UpdateDgnElement later moves by setting both ends again.
    SetDgnId(AppendDgnLine(owner, p, p));
    if (DgnId().IsNull()) return false;
    BaseUpdateDgnElement();
    return BaseWriteDgn(owner, flag);
}

void XPoint::ReadDgn(const DgElementId& id) {
    if (ReadDgnPosition(id, m_x, m_y, m_z)) UpdateExtents();
}

void XPoint::UpdateDgnElement() {
    if (DgnId().IsNull()) return;
    const bool is3D = m_pDoc && m_pDoc->Is3D();
    // Outside a 3D document the element is laid at height zero, and m_z itself is left alone.
    const double p[3] = {m_x, m_y, is3D ? m_z : 0.0};
    if (SetDgnLineEnds(p, p)) BaseUpdateDgnElement();
    UpdateExtents();
}

void XPoint::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    ScalePoint(cx, cy, cz, factor, m_x, m_y, m_z);
    UpdateExtents();
}

void XPoint::Move(const double from[3], const double to[3]) {
    // Only the difference counts, not where the two positions lie: from (1, 1, 0) to (4, 3, 0)
    // shifts the point by (3, 2, 0).
    m_x += to[0] - from[0];
    m_y += to[1] - from[1];
    m_z += to[2] - from[2];
    UpdateExtents();
}

XEntity* XPoint::Copy(const double from[3], const double to[3]) {
    if (!m_pDoc) return nullptr;
    auto* copy = static_cast<XPoint*>(Clone());
    // The clone joins this point's layer before it is shifted; this point itself does not move.
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    copy->UpdateExtents();
    return copy;
}

void XPoint::Rotate2(const double c[2], double angle) {
    // The turn is about a vertical axis through c, so m_z is unchanged.
    RotatePointCosSin(c[0], c[1], std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle), m_x,
                      m_y);
    UpdateExtents();
}

void XPoint::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    const auto p = GetPlacedPosition();
    DrawPlainCross(dc, view, p.data(), withPen);
    MarkDrawn();
}

void XPoint::DrawVector(AdaptedDC& device, bool withProperties) {
    const auto p = GetPlacedPosition();
    DrawPlainCrossVector(device, p.data(), withProperties);
}

bool XPoint::IntersectsRect(const double rect[4]) const {
    const auto p = GetPlacedPosition();
    // The bounds are inclusive, so a point on an edge counts as inside; the height is ignored, and
    // a rectangle given with its corners reversed holds no point.
    return rect[0] <= p[0] && p[0] <= rect[2] && rect[1] <= p[1] && p[1] <= rect[3];
}

XEntity* XPoint::Clone() const {
    auto* copy = new XPoint(m_extents);
    CloneCommonTo(*copy);
    // The constructor took the coordinates from the extents' corner; the members replace them, so
    // the copy is exact even if the extents lag behind.
    copy->m_x = m_x, copy->m_y = m_y, copy->m_z = m_z;
    copy->m_dSpare = m_dSpare;
    return copy;
}

// Writes the placement into the point itself, in the order scale, rotate, shift; another order
// would give another place. With scale 2, a quarter turn and insertion (10, 5, 0), the point (1,
// 0, 0) goes to (2, 0, 0), then (0, 2, 0), then (10, 7, 0).
void XPoint::TransformByInsert(XInsertPlacement& r) {
    r.FixScales();
    m_x *= r.scale[0];
    m_y *= r.scale[1];
    m_z *= r.scale[2];
    if (r.rotation != 0) {
        const double c = std::cos(r.rotation), s = std::sin(r.rotation);
        // Held apart until m_y is computed, since that formula still needs the old m_x.
        const double x = m_x * c - m_y * s;
        m_y = m_x * s + m_y * c;
        m_x = x;
    }
    m_x += r.insertion[0];
    m_y += r.insertion[1];
    m_z += r.insertion[2];
    UpdateExtents();
}

void XPoint::UpdateExtents() {
    // The box is 0.0005 wide on each axis rather than empty, and its low corner is the point
    // exactly, which the constructor from extents relies on. The last two values are the top, then
    // the bottom.
    m_extents = XEntityExtents{m_x, m_y, m_x + 0.0005, m_y + 0.0005, m_z + 0.0005, m_z};
}

// Measures how far the placed point lies from the line of sight through the pick, a vertical line
// when no view is given. Returns 0 for a miss and -2 for a hit; result is written only on a hit.
int XPoint::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                    const XEntityView* view) {
    // A point on a hidden layer is not picked, as no other entity is.
    if (m_pLayer && (m_pLayer->IsLayerFrozen() || !m_pLayer->IsLayerOn())) return 0;
    const auto p = GetPlacedPosition();
    const auto dir = view ? view->GetViewDirection() : std::array<double, 3>{0, 0, 1};
    XCoord foot;
    const double d = DistancePointLine3d(XCoord(pick[0], pick[1], pick[2]), XCoord(dir[0], dir[1], dir[2]),
                                         XCoord(p[0], p[1], p[2]), &foot);
    // Written as a negation so that a distance that is not a number is a miss too; a distance
    // equal to the tolerance also misses.
    if (!(d < tolerance)) return 0;
    if (view)
        if (XHitList* list = view->GetHitList()) {
            XHitCandidate c;
            c.type = 3;
            std::copy(p.begin(), p.end(), c.p1);
            std::copy(p.begin(), p.end(), c.p2);
            c.nearest[0] = foot.x, c.nearest[1] = foot.y, c.nearest[2] = foot.z;
            std::copy(p.begin(), p.end(), c.pick);
            // The list gets the distance in x and y only, whereas the test above used the one in
            // space. Seen from above they agree: a pick at (3, 4) and a point at (0, 0, 7) have
            // their foot at (3, 4, 7) and a distance of 5.
            c.distance = std::hypot(p[0] - foot.x, p[1] - foot.y);
            list->RecordPointHit(c);
        }
    // The hit is reported at the point itself, not at the pick.
    std::copy(p.begin(), p.end(), HitPoint());
    std::copy(p.begin(), p.end(), result);
    return -2;
}

bool XPoint::WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) {
    if (!XEntity::WriteGml(out, id, dimension, target)) return false;
    const double p[3] = {m_x, m_y, m_z};
    return WriteGmlPoint(out, id, dimension, target, p, "");
}

bool WriteGmlPoint(std::string& out, const std::string& id, int dimension, const XGmlTarget& target,
                   const double p[3], const std::string& indent) {
    // A target must be given, as its members are read unchecked; the source may be null, and its
    // two grids are then null as well.
    const auto* t = target.target;
    const auto* s = target.source;
    out +=
        indent + platform::text::Format("<gml:Point gml:id=%c%s%c srsName=%curn:ogc:def:crs:EPSG:%s%c>\r\n",
                                        '"', id.c_str(), '"', '"', t->m_strEPSG.c_str(), '"');
    double x, y, z;
    if (!PlanaireToPlanaire(p[0], p[1], p[2], s, s ? s->GetGrilleTransformation() : nullptr,
                            s ? s->GetGrilleGeoide() : nullptr, t, t->GetGrilleTransformation(),
                            t->GetGrilleGeoide(), x, y, z))
        return false;
    // The position goes two spaces deeper than its element, four becoming six, but an empty indent
    // leaves all the lines at the margin.
    const std::string inner = indent.empty() ? "" : indent + "  ";
    if (dimension == 2)
        out += inner + platform::text::Format("<gml:pos srsDimension=%c%d%c> %.3lf %.3lf </gml:pos>\r\n", '"',
                                              dimension, '"', x, y);
    else
        out += inner + platform::text::Format("<gml:pos srsDimension=%c%d%c> %.3lf %.3lf %.3lf</gml:pos>\r\n",
                                              '"', dimension, '"', x, y, z);
    out += indent + "</gml:Point>\r\n";
    return true;
}
