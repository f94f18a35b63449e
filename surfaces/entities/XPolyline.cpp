#include "surfaces/entities/XPolyline.h"

#include "entities/InsertTransform.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "entities/XPolylineMaker.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DrawingError.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

KST_IMPLEMENT_SERIAL(XPolyline, "XPolyline", 0)

using namespace platform::drawing;

namespace {

// The arc of the edge from a to b by a's bulge: centre, radius, start angle
// and signed sweep (counter-clockwise positive). False for a straight edge.
bool EdgeArc(const XVertex& a, const XVertex& b, double& cx, double& cy, double& r, double& start,
             double& sweep) {
    if (!a.IsArc()) return false;
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, length = std::hypot(dx, dy);
    if (length < 1e-12) return false;
    sweep = 4 * std::atan(a.m_bulge);
    const double half = sweep / 2;
    r = length / (2 * std::fabs(std::sin(half)));
    // The centre lies left of the chord for a counter-clockwise arc.
    const double k = length / 2 / std::tan(half);
    cx = (a.m_x + b.m_x) / 2 - dy / length * k;
    cy = (a.m_y + b.m_y) / 2 + dx / length * k;
    start = std::atan2(a.m_y - cy, a.m_x - cx);
    return true;
}

// The edges in order: vertex i to vertex i + 1, and the closing edge.
template <class F> void ForEachEdge(const std::vector<std::unique_ptr<XVertex>>& v, bool closed, F&& f) {
    const std::size_t n = v.size();
    const std::size_t edges = closed ? n : (n ? n - 1 : 0);
    for (std::size_t i = 0; i < edges && n >= 2; ++i)
        f(*v[i], *v[(i + 1) % n]);
}

class PolylineMaker : public XPolylineMaker {
public:
    std::unique_ptr<XEntity> Make(const XEntityExtents& extents,
                                  const std::vector<XPolylineMakerVertex>& list, bool closed) override {
        auto polyline = std::make_unique<XPolyline>(extents);
        for (const XPolylineMakerVertex& v : list)
            XPolyline::AddVertex(*polyline,
                                 std::make_unique<XVertex>(XEntityExtents{v.x, v.y, v.x, v.y, v.z, v.z}));
        const auto& vertices = polyline->GetVertexList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const XPolylineMakerVertex& v = list[i];
            XVertex& vertex = *vertices[i];
            vertex.m_z = v.z;
            if (!v.arc) continue;
            vertex.m_arcCentre[0] = v.cx, vertex.m_arcCentre[1] = v.cy, vertex.m_arcCentre[2] = v.cz;
            vertex.m_radius = v.radius;
            if (!std::isnan(v.bulge)) {
                vertex.m_bulge = v.bulge;
                continue;
            }
            const XPolylineMakerVertex& next = list[(i + 1) % list.size()];
            const double s[3] = {v.x, v.y, v.z}, e[3] = {next.x, next.y, next.z};
            XVertex::SetArcFromCentre(vertex, v.cx, v.cy, v.radius, s, e, 1);
        }
        polyline->SetClosed(closed);
        return polyline;
    }
    std::unique_ptr<XEntity> CloneWithArcsAsSegments(const XEntity& polyline, double chordDistance) override {
        const auto* p = dynamic_cast<const XPolyline*>(&polyline);
        if (!p) return nullptr;
        return XPolyline::CloneWithArcsAsSegments(*p, chordDistance);
    }
};

} // namespace

void InstallPolylineMaker() {
    static PolylineMaker maker;
    XPolylineMaker::Set(&maker);
}

XPolyline::XPolyline(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

XPolyline::XPolyline() {
    m_nKind = kKind;
}

void XPolyline::AddVertex(XPolyline& polyline, std::unique_ptr<XVertex> vertex) {
    vertex->m_pLayer = polyline.m_pLayer;
    vertex->m_pDoc = polyline.m_pDoc;
    vertex->m_nColor = polyline.m_nColor;
    vertex->m_pLineType = polyline.m_pLineType;
    vertex->m_pOwner = &polyline;
    polyline.m_vertices.push_back(std::move(vertex));
}

void XPolyline::SetClosed(bool closed) {
    m_flags = static_cast<std::uint16_t>(closed ? (m_flags | kClosed) : (m_flags & ~kClosed));
}

std::unique_ptr<XPolyline> XPolyline::CloneWithArcsAsSegments(const XPolyline& source, double chord) {
    if (!(chord > 0)) return nullptr;
    std::unique_ptr<XPolyline> copy(static_cast<XPolyline*>(source.Clone()));
    copy->m_vertices.clear();
    bool gaveUp = false;
    auto add = [&](double x, double y, double z, const XVertex& like) {
        auto v = std::unique_ptr<XVertex>(static_cast<XVertex*>(like.Clone()));
        v->m_x = x, v->m_y = y, v->m_z = z;
        v->m_bulge = 0, v->m_radius = 0;
        AddVertex(*copy, std::move(v));
    };
    const auto& list = source.m_vertices;
    for (std::size_t i = 0; i < list.size() && !gaveUp; ++i) {
        const XVertex& a = *list[i];
        add(a.m_x, a.m_y, a.m_z, a);
        const bool hasNext = i + 1 < list.size() || source.IsClosed();
        if (!hasNext || list.size() < 2) continue;
        const XVertex& b = *list[(i + 1) % list.size()];
        double cx, cy, r, start, sweep;
        if (!EdgeArc(a, b, cx, cy, r, start, sweep)) continue;
        const double half = r > chord ? std::acos((r - chord) / r) : M_PI;
        const double count = std::floor(std::fabs(sweep) / (2 * half)) + 1;
        if (count > kMaxChordsPerArc) {
            gaveUp = true;
            break;
        }
        const int n = static_cast<int>(count);
        for (int k = 1; k < n; ++k) {
            const double angle = start + sweep * k / n;
            add(cx + r * std::cos(angle), cy + r * std::sin(angle), a.m_z + (b.m_z - a.m_z) * k / n, a);
        }
    }
    if (gaveUp) return nullptr;
    copy->UpdateExtents();
    return copy;
}

void XPolyline::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        for (double v : m_reference)
            ar.WriteF64(v);
        ar.WriteU16(m_flags);
        ar.WriteF64(m_startWidth);
        ar.WriteF64(m_endWidth);
        ar.WriteObjectArray(m_vertices);
        ar.WriteCount(0); // no faces
        return;
    }
    for (double& v : m_reference)
        v = ar.ReadF64();
    m_flags = ar.ReadU16();
    m_startWidth = ar.ReadF64();
    m_endWidth = ar.ReadF64();
    ar.ReadObjectArray(m_vertices);
    for (auto& v : m_vertices) {
        if (!v) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "sommet de polyligne absent");
        v->m_pOwner = this;
    }
    if (ar.ReadCount() != 0)
        throw platform::ArchiveError(platform::ArchiveCause::BadClass, "faces de polyligne non reconnues");
}

bool XPolyline::WriteJsonGeometry() {
    m_strJson.clear();
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    if (!current || !current->IsJsonExchangeOn()) return false;
    WriteJson(m_strJson);
    m_strJson += "\"vertex\": [\n";
    for (std::size_t i = 0; i < m_vertices.size(); ++i) {
        double p[3] = {m_vertices[i]->m_x, m_vertices[i]->m_y, m_vertices[i]->m_z};
        if (m_pOwnerBlock) ApplyInsertTransform(p);
        if (m_pDoc) m_pDoc->WorldToPlane(p[0], p[1], p[2]);
        m_strJson +=
            platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n}", p[0], p[1], p[2]);
        m_strJson += i + 1 < m_vertices.size() ? ",\n" : "\n";
    }
    m_strJson += "]\n}\n";
    return true;
}

bool XPolyline::WriteDwg(ObjectId space) {
    return WriteDwgMirror(space, [this](bool is3D) {
        auto polyline = std::make_unique<DbPolyline>();
        for (const auto& v : m_vertices)
            polyline->AddVertex({v->m_x, v->m_y}, v->IsArc() ? v->m_bulge : 0, v->m_startWidth,
                                v->m_endWidth);
        polyline->SetClosed(IsClosed());
        if (is3D && !m_vertices.empty()) polyline->SetElevation(m_vertices.front()->m_z);
        return polyline;
    });
}

void XPolyline::UpdateDwgEntity() {
    RecreateMirror();
}

void XPolyline::ReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDwg(id);
    try {
        std::vector<PolylineVertex> read;
        bool closed;
        double elevation;
        {
            auto object = id.Open<DbObject>(OpenMode::ForRead);
            const auto* polyline = dynamic_cast<const DbPolyline*>(object.get());
            if (!polyline) {
                std::fprintf(stderr, "XPolyline: l'objet lu n'est pas une polyligne\n");
                return;
            }
            read = polyline->Vertices();
            closed = polyline->IsClosed();
            elevation = polyline->Elevation();
        }
        BaseReadDwg(id);
        const bool heights = !m_pDoc || m_pDoc->Is3D();
        // Vertices whose plan position did not move keep their heights.
        const bool sameCount = read.size() == m_vertices.size();
        if (!sameCount) {
            m_vertices.clear();
            for (const PolylineVertex& p : read)
                AddVertex(*this, std::make_unique<XVertex>(p.point.x(), p.point.y(), elevation));
        }
        for (std::size_t i = 0; i < read.size(); ++i) {
            XVertex& v = *m_vertices[i];
            const PolylineVertex& p = read[i];
            const bool moved = v.m_x != p.point.x() || v.m_y != p.point.y();
            v.m_x = p.point.x(), v.m_y = p.point.y();
            if (heights || (moved && sameCount)) v.m_z = elevation;
            v.m_bulge = p.bulge;
            v.m_startWidth = p.startWidth, v.m_endWidth = p.endWidth;
        }
        SetClosed(closed);
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
    }
}

void XPolyline::GetVertices(std::vector<XCoord>& list) const {
    for (const auto& v : m_vertices)
        list.emplace_back(v->m_x, v->m_y, v->m_z);
}

std::array<double, 3> XPolyline::GetVertex(int number) const {
    if (number < 1 || number > GetVertexCount()) return {m_reference[0], m_reference[1], m_reference[2]};
    const XVertex& v = *m_vertices[std::size_t(number - 1)];
    return {v.m_x, v.m_y, v.m_z};
}

namespace {

// An edge as drawn: a segment (radius 0) or a counter-clockwise arc, placed
// through the insert transform in a block.
struct PlacedEdge {
    double a[3], b[3];
    double centre[3] = {0, 0, 0};
    double radius = 0, start = 0, end = 0;
};

template <class F>
void ForEachPlacedEdge(const XPolyline& polyline, const std::vector<std::unique_ptr<XVertex>>& v, F&& f) {
    const bool inBlock = polyline.m_pOwnerBlock != nullptr;
    ForEachEdge(v, polyline.IsClosed(), [&](const XVertex& a, const XVertex& b) {
        PlacedEdge e{{a.m_x, a.m_y, a.m_z}, {b.m_x, b.m_y, b.m_z}};
        double cx, cy, r, start, sweep;
        if (EdgeArc(a, b, cx, cy, r, start, sweep)) {
            e.centre[0] = cx, e.centre[1] = cy, e.centre[2] = a.m_z;
            e.radius = r;
            e.start = sweep >= 0 ? start : start + sweep;
            e.end = sweep >= 0 ? start + sweep : start;
            if (sweep < 0) std::swap(e.a, e.b);
            if (inBlock) {
                ApplyInsertTransform(e.centre);
                AddInsertRotation(e.start);
                AddInsertRotation(e.end);
                e.radius = std::fabs(r * InsertTransform::Current().scaleX);
            }
        }
        if (inBlock) {
            ApplyInsertTransform(e.a);
            ApplyInsertTransform(e.b);
        }
        return f(e);
    });
}

} // namespace

void XPolyline::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    if (withPen) SelectPen(dc, view);
    ForEachPlacedEdge(*this, m_vertices, [&](const PlacedEdge& e) {
        if (e.radius > 0)
            DrawArc(dc, view, e.centre, e.start, e.end, e.radius, e.a[2], e.b[2]);
        else
            DrawSegment(dc, view, e.a[0], e.a[1], e.a[2], e.b[0], e.b[1], e.b[2]);
    });
    if (withPen) RestorePen(dc);
}

int XPolyline::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                       const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    if (base != -2) return base;
    bool hit = false;
    double nearest[3];
    ForEachPlacedEdge(*this, m_vertices, [&](const PlacedEdge& e) {
        if (hit) return;
        hit = e.radius > 0 ? PickArcRecord(pick, e.centre, e.radius, e.start, e.end, view, nearest, tolerance)
                           : PickSegmentRecord(pick, e.a, e.b, view, nearest, tolerance);
    });
    if (!hit) return 0;
    std::copy(nearest, nearest + 3, result);
    std::copy(nearest, nearest + 3, m_hitPoint);
    return -2;
}

XEntity* XPolyline::Clone() const {
    auto* copy = new XPolyline(m_extents);
    CloneCommonTo(*copy);
    for (int i = 0; i < 3; ++i)
        copy->m_reference[i] = m_reference[i];
    copy->m_flags = m_flags;
    copy->m_startWidth = m_startWidth;
    copy->m_endWidth = m_endWidth;
    for (const auto& v : m_vertices)
        AddVertex(*copy, std::unique_ptr<XVertex>(static_cast<XVertex*>(v->Clone())));
    return copy;
}

void XPolyline::UpdateExtents() {
    if (m_vertices.empty()) return;
    XEntityExtents& e = m_extents;
    const XVertex& first = *m_vertices.front();
    e.xmin = e.xmax = first.m_x, e.ymin = e.ymax = first.m_y, e.zmin = e.zmax = first.m_z;
    auto widen = [&](double x, double y) {
        e.xmin = std::min(e.xmin, x), e.xmax = std::max(e.xmax, x);
        e.ymin = std::min(e.ymin, y), e.ymax = std::max(e.ymax, y);
    };
    for (const auto& v : m_vertices) {
        widen(v->m_x, v->m_y);
        e.zmin = std::min(e.zmin, v->m_z), e.zmax = std::max(e.zmax, v->m_z);
    }
    // An arc edge widens the box by the quadrant points it passes.
    ForEachEdge(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
        double cx, cy, r, start, sweep;
        if (!EdgeArc(a, b, cx, cy, r, start, sweep)) return;
        const double s = sweep >= 0 ? start : start + sweep, end = s + std::fabs(sweep);
        for (int q = 0; q < 4; ++q)
            if (IsAngleInArc(q * M_PI / 2, s, end))
                widen(cx + r * std::cos(q * M_PI / 2), cy + r * std::sin(q * M_PI / 2));
    });
}
