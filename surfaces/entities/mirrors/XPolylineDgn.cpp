// The polyline's element in the DGN-style database: in 3D a line string of
// the chord copy; in 2D a complex string (or, closed and filled, a complex
// shape) of line strings and arcs. Weights are the integer parts of widths.
#include "surfaces/entities/XPolyline.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityRows.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"

#include <cmath>
#include <cstdio>

using namespace platform::drawing;

namespace {

std::unique_ptr<XEntity> NewPolyline(const DgGraphicsElement&) {
    return std::make_unique<XPolyline>();
}
const XEntityRow kLineStringRow(static_cast<int>(DgElementType::LineString), NewPolyline);
const XEntityRow kShapeRow(static_cast<int>(DgElementType::Shape), NewPolyline);
const XEntityRow kComplexStringRow(static_cast<int>(DgElementType::ComplexString), NewPolyline);
const XEntityRow kComplexShapeRow(static_cast<int>(DgElementType::ComplexShape), NewPolyline);

// The V7 form holds at most this many points in one line string.
constexpr std::size_t kMaxLineStringPoints = 101;

std::uint32_t Weight(double width) {
    return width > 0 && std::isfinite(width) ? static_cast<std::uint32_t>(std::min(width, 31.0)) : 0;
}

// Fields of a new element are set before it joins the database.
template <class T, class F> std::unique_ptr<T> Made(F&& set) {
    auto e = std::make_unique<T>();
    e->m_writeOpens = 1;
    set(*e);
    e->m_writeOpens = 0;
    e->m_changed = false;
    return e;
}

} // namespace

bool XPolyline::WriteDgn(DgElementId owner, int flag) {
    // A line element holds two vertices at least: a polyline of one (a
    // coded line's axis at its first node) joins the file with its second.
    if (!CanMirror() || (m_vertices.size() < 2 && m_faces.empty())) return false;
    DgnDatabase* db = owner.GetDatabase() ? owner.GetDatabase() : TargetDgnDatabase(owner);
    if (!db) return false;
    bool isModel = true;
    if (owner.IsNull() || owner == db->DefaultModelId()) {
        owner = db->DefaultModelId();
    } else {
        auto target = owner.Open<DgElement>(DgOpenMode::ForRead);
        isModel = dynamic_cast<const DgModel*>(target.get()) != nullptr;
        if (!isModel && !dynamic_cast<const DgCellHeader2d*>(target.get())) return false;
    }
    auto add = [&](DgElementId to, bool model, std::unique_ptr<DgElement> e) {
        return model ? db->AddElement(to, std::move(e)) : db->AddComponent(to, std::move(e));
    };
    const double scale = GetLineTypeScale();
    auto finish = [&](DgElementId id, double width) {
        // Each piece takes the polyline's level, colour and style through the
        // entity's own push, then goes back to being only a component.
        SetDgnId(id);
        {
            auto e = id.Open<DgGraphicsElement>(DgOpenMode::ForWrite);
            e->SetWeight(Weight(width));
            if (scale != 1.0) e->AddLinkage(MakeLineStyleScaleLinkage(scale));
        }
        BaseUpdateDgnElement();
        id.Open<DgGraphicsElement>(DgOpenMode::ForWrite)->RemoveReactor(DgnReactor());
    };
    try {
        if (m_pDoc->Is3D()) {
            bool truncated = false;
            auto chords = CloneWithArcsAsSegments(XDisplaySettings::Current().chordDistance, &truncated);
            // A chord copy cut short is no image of the polyline.
            if (truncated) return false;
            std::vector<Point3d> points;
            for (const auto& v : chords->GetVertexList())
                points.emplace_back(v->m_x, v->m_y, v->m_z);
            if (IsClosed() && !points.empty()) points.push_back(points.front());
            if (points.size() < 2) return false;
            auto line = Made<DgLineString3d>([&](DgLineString3d& e) { e.SetVertices(points); });
            finish(add(owner, isModel, std::move(line)), m_startWidth);
            return BaseWriteDgn(owner, flag);
        }
        const bool shape = IsClosed() && m_nFillMode == 1;
        DgElementId complex;
        if (shape)
            complex = add(owner, isModel, Made<DgComplexShape>([](DgComplexShape&) {}));
        else
            complex = add(owner, isModel, Made<DgComplexString>([](DgComplexString&) {}));
        std::vector<Point3d> run;
        double runWidth = 0;
        auto endRun = [&] {
            // Pieces of at most the V7 limit, each starting where the last one ended.
            for (std::size_t first = 0; first + 1 < run.size(); first += kMaxLineStringPoints - 1) {
                const std::size_t last = std::min(run.size() - 1, first + kMaxLineStringPoints - 1);
                std::vector<Point3d> piece(run.begin() + long(first), run.begin() + long(last) + 1);
                finish(db->AddComponent(complex, Made<DgLineString2d>([&](DgLineString2d& e) {
                                            e.SetVertices(std::move(piece));
                                        })),
                       runWidth);
            }
            run.clear();
        };
        auto push = [&](double x, double y) {
            if (run.empty() || run.back().x() != x || run.back().y() != y) run.emplace_back(x, y, 0);
        };
        const std::size_t segments = IsClosed() ? m_vertices.size() : m_vertices.size() - 1;
        std::size_t k = 0;
        if (m_vertices.size() >= 2)
            ForEachSegment(m_vertices, IsClosed(), [&](const XVertex& a, const XVertex& b) {
                const bool last = ++k == segments;
                if (a.m_bulge == 0 || std::isnan(a.m_bulge)) {
                    push(a.m_x, a.m_y);
                    runWidth = a.m_startWidth;
                    if (last) push(b.m_x, b.m_y);
                    return true;
                }
                if (!run.empty()) {
                    push(a.m_x, a.m_y);
                    runWidth = a.m_startWidth;
                    endRun();
                }
                auto arc = Made<DgArc2d>([&](DgArc2d& e) {
                    e.SetOrigin({a.m_arcCentre[0], a.m_arcCentre[1], 0});
                    e.SetAxes(a.m_radius, a.m_radius);
                    e.SetRotation(0);
                    e.SetAngles(std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]),
                                4 * std::atan(a.m_bulge));
                });
                finish(db->AddComponent(complex, std::move(arc)), a.m_startWidth);
                return true;
            });
        endRun();
        SetDgnId(complex);
        {
            auto e = complex.Open<DgGraphicsElement>(DgOpenMode::ForWrite);
            e->SetWeight(Weight(m_startWidth));
            if (scale != 1.0) e->AddLinkage(MakeLineStyleScaleLinkage(scale));
            if (shape)
                e->AddLinkage(MakeFillColorLinkage(m_nFillColor == -1 ? 256u : std::uint32_t(m_nFillColor)));
        }
        BaseUpdateDgnElement();
    } catch (const DrawingError& e) {
        ReportMirrorFailure(e);
        return false;
    }
    return BaseWriteDgn(owner, flag);
}

namespace {

// The points of a line string or shape, the first skipped where it repeats
// the last vertex; each new vertex's start width is the element's weight.
void AppendDgnVertices(XPolyline& polyline, const std::vector<Point3d>& points, bool is3d,
                       std::uint32_t weight) {
    const auto& vertices = polyline.GetVertexList();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3d& p = points[i];
        if (i == 0 && !vertices.empty()) {
            const XVertex& last = *vertices.back();
            if (std::fabs(last.m_x - p.x()) < 1e-5 && std::fabs(last.m_y - p.y()) < 1e-5 &&
                (!is3d || std::fabs(last.m_z - p.z()) < 1e-5))
                continue;
        }
        auto v = std::make_unique<XVertex>(p.x(), p.y(), is3d ? p.z() : 0.0);
        v->m_startWidth = weight;
        polyline.AddVertex(std::move(v));
    }
}

} // namespace

void XPolyline::ReadDgn(const DgElementId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDgn(id);
    const auto before = VertexPositions();
    bool plane = false;
    try {
        auto element = id.Open<DgGraphicsElement>(DgOpenMode::ForRead);
        DeleteVertices();
        auto multi = [&](const DgGraphicsElement& e) {
            const auto* m = dynamic_cast<const DgMultiPoint*>(&e);
            if (!m) return false;
            plane = plane || !m->Is3d();
            AppendDgnVertices(*this, m->Vertices(), m->Is3d(), m->Weight());
            return true;
        };
        if (const auto* c = dynamic_cast<const DgComplexElement*>(element.get());
            c && (dynamic_cast<const DgComplexString*>(c) || dynamic_cast<const DgComplexShape*>(c))) {
            m_reference[0] = m_reference[1] = m_reference[2] = 0;
            m_startWidth = m_endWidth = c->Weight();
            const bool isShape = dynamic_cast<const DgComplexShape*>(c) != nullptr;
            for (const DgElementId& part : c->Components()) {
                auto e = part.Open<DgGraphicsElement>(DgOpenMode::ForRead);
                if (multi(*e)) continue;
                if (const auto* arc = dynamic_cast<const DgArc*>(e.get())) {
                    plane = true;
                    const double w = arc->Weight();
                    const Point3d s = arc->PointAt(arc->StartAngle());
                    const Point3d end = arc->PointAt(arc->StartAngle() + arc->SweepAngle());
                    XVertex* start = LastVertex();
                    if (!start || std::fabs(start->m_x - s.x()) > 0.0001 ||
                        std::fabs(start->m_y - s.y()) > 0.0001) {
                        AddVertex(std::make_unique<XVertex>(s.x(), s.y(), 0.0));
                        start = LastVertex();
                    }
                    start->m_x = s.x(), start->m_y = s.y(), start->m_z = 0;
                    start->m_arcCentre[0] = arc->Origin().x(), start->m_arcCentre[1] = arc->Origin().y();
                    start->m_arcCentre[2] = 0;
                    start->m_radius = std::hypot(s.x() - arc->Origin().x(), s.y() - arc->Origin().y());
                    start->m_bulge = std::tan(arc->SweepAngle() / 4);
                    start->m_startWidth = start->m_endWidth = w;
                    auto v = std::make_unique<XVertex>(end.x(), end.y(), 0.0);
                    v->m_startWidth = v->m_endWidth = w;
                    AddVertex(std::move(v));
                } else if (const auto* line = dynamic_cast<const DgLine*>(e.get())) {
                    if (line->Is3d() && isShape) continue;
                    plane = plane || !line->Is3d();
                    const double w = line->Weight();
                    const Point3d& s = line->StartPoint();
                    const Point3d& t = line->EndPoint();
                    const XVertex* last = LastVertex();
                    if (!last ||
                        !(std::fabs(last->m_x - s.x()) < 1e-5 && std::fabs(last->m_y - s.y()) < 1e-5)) {
                        auto v = std::make_unique<XVertex>(s.x(), s.y(), line->Is3d() ? s.z() : 0.0);
                        v->m_startWidth = v->m_endWidth = w;
                        AddVertex(std::move(v));
                    }
                    auto v = std::make_unique<XVertex>(t.x(), t.y(), line->Is3d() ? t.z() : 0.0);
                    v->m_startWidth = v->m_endWidth = w;
                    AddVertex(std::move(v));
                }
            }
        } else if (dynamic_cast<const DgMultiPoint*>(element.get())) {
            m_reference[0] = m_reference[1] = m_reference[2] = 0;
            m_startWidth = m_endWidth = element->Weight();
            multi(*element);
        }
    } catch (const DrawingError& e) {
        ReportMirrorFailure(e);
        return;
    }
    BaseReadDgn(id);
    for (auto& v : m_vertices)
        Adopt(*v, true);
    if (DgnId().IsNull()) SetDgnId(id);
    FinishReadBack(before, plane);
}
