#include "platform/drawing/DgDraw.h"

#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnDatabase.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The sweep of an arc element (an ellipse is a whole turn).
double SweepOf(const DgArcBase& a) {
    if (a.ElementType() == static_cast<int>(DgElementType::Ellipse)) return kTwoPi;
    return a.SweepAngle() == 0 ? kTwoPi : a.SweepAngle();
}

bool IsCircular(const DgArcBase& a) {
    return std::abs(a.PrimaryAxis() - a.SecondaryAxis()) <= 1e-12 * std::max(1.0, std::abs(a.PrimaryAxis()));
}

std::vector<Point3d> ArcPoints(const DgArcBase& a) {
    const double sweep = SweepOf(a);
    const int n =
        std::max(8, static_cast<int>(std::ceil(Drawer::kSegmentsPerTurn * std::abs(sweep) / kTwoPi)));
    std::vector<Point3d> pts;
    pts.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        pts.push_back(a.PointAt(a.StartAngle() + sweep * i / n));
    return pts;
}

short ColorOf(const DgGraphicsElement& e, short inherited) {
    const std::uint32_t c = e.Color();
    if (c == kDgColorByLevel) return 256;
    if (c == kDgColorByCell) return inherited;
    return static_cast<short>(std::min<std::uint32_t>(c, 255));
}

void Draw(const DgElement& element, Drawer& drawer, bool fills, short inherited) {
    const auto* g = dynamic_cast<const DgGraphicsElement*>(&element);
    if (!g || element.IsErased()) return;
    const short color = ColorOf(*g, inherited);
    drawer.SetColor(color);
    if (const auto* line = dynamic_cast<const DgLine*>(g)) {
        drawer.Polyline({line->StartPoint(), line->EndPoint()});
    } else if (const auto* shape = dynamic_cast<const DgShape*>(g)) {
        std::uint32_t fill = 0;
        bool filled = false;
        for (const DgLinkage& l : shape->GetLinkages())
            filled = filled || ReadFillColor(l, fill);
        if (filled && fills && shape->Vertices().size() >= 3) {
            drawer.SetColor(static_cast<short>(std::min<std::uint32_t>(fill, 255)));
            drawer.Polygon(shape->Vertices());
            drawer.SetColor(color);
        }
        drawer.Polyline(shape->Vertices(), true);
    } else if (const auto* multi = dynamic_cast<const DgMultiPoint*>(g)) {
        drawer.Polyline(multi->Vertices());
    } else if (const auto* arc = dynamic_cast<const DgArcBase*>(g)) {
        drawer.Polyline(ArcPoints(*arc));
    } else if (const auto* text = dynamic_cast<const DgText*>(g)) {
        TextPrimitive t;
        const DgTextProperties& p = text->TextProperties();
        t.position = p.origin;
        t.height = p.height;
        t.rotation = p.rotation;
        t.widthFactor = p.height > 0 ? p.length / p.height : 1;
        t.text = text->Text();
        drawer.Text(t);
    } else if (const auto* complex = dynamic_cast<const DgComplexElement*>(g)) {
        DgnDatabase* db = element.Database();
        if (!db) return;
        for (std::uint64_t n : complex->ComponentNumbers())
            if (const DgElement* c = db->Lookup(n)) Draw(*c, drawer, fills, color);
    }
}

void Segments(const DgElement& element, std::vector<OsnapSegment>& out, std::vector<Point3d>& nodes,
              std::vector<Point3d>& insertions, std::vector<Point3d>& centres) {
    if (element.IsErased()) return;
    auto straight = [&](const Point3d& a, const Point3d& b) {
        OsnapSegment s;
        s.a = a;
        s.b = b;
        out.push_back(s);
    };
    if (const auto* line = dynamic_cast<const DgLine*>(&element)) {
        if (line->StartPoint() == line->EndPoint())
            nodes.push_back(line->StartPoint()); // a point of the file is a line of no length
        else
            straight(line->StartPoint(), line->EndPoint());
    } else if (const auto* multi = dynamic_cast<const DgMultiPoint*>(&element)) {
        const auto& v = multi->Vertices();
        for (std::size_t i = 1; i < v.size(); ++i)
            straight(v[i - 1], v[i]);
        if (dynamic_cast<const DgShape*>(&element) && v.size() > 2 && v.front() != v.back())
            straight(v.back(), v.front());
    } else if (const auto* arc = dynamic_cast<const DgArcBase*>(&element)) {
        centres.push_back(arc->Origin());
        const double sweep = SweepOf(*arc);
        if (IsCircular(*arc) && arc->PrimaryAxis() > 0) {
            // A whole circle is two half arcs, so that its ends are no corner.
            const int parts = std::abs(sweep) >= kTwoPi - 1e-12 ? 2 : 1;
            for (int i = 0; i < parts; ++i) {
                OsnapSegment s;
                s.arc = true;
                s.center = arc->Origin();
                s.radius = arc->PrimaryAxis();
                s.normal = sweep < 0 ? Vector3d(0, 0, -1) : Vector3d(0, 0, 1);
                const double a0 = arc->StartAngle() + sweep * i / parts;
                s.a = arc->PointAt(a0);
                s.b = arc->PointAt(a0 + sweep / parts);
                out.push_back(s);
            }
        } else {
            const std::vector<Point3d> pts = ArcPoints(*arc);
            for (std::size_t i = 1; i < pts.size(); ++i)
                straight(pts[i - 1], pts[i]);
        }
    } else if (const auto* text = dynamic_cast<const DgText*>(&element)) {
        insertions.push_back(text->Origin());
    } else if (const auto* complex = dynamic_cast<const DgComplexElement*>(&element)) {
        if (const auto* cell = dynamic_cast<const DgCellHeader*>(&element))
            insertions.push_back(cell->Origin());
        if (const auto* node = dynamic_cast<const DgTextNode*>(&element))
            insertions.push_back(node->TextProperties().origin);
        DgnDatabase* db = element.Database();
        if (!db) return;
        for (std::uint64_t n : complex->ComponentNumbers())
            if (const DgElement* c = db->Lookup(n)) Segments(*c, out, nodes, insertions, centres);
    }
}

} // namespace

void DrawDgElement(const DgElement& element, Drawer& drawer, bool fills) {
    Draw(element, drawer, fills, 7);
}

bool IsDatabaseResident(const DgElement& element) {
    DgnDatabase* db = element.Database();
    return db && db->Lookup(element.ElementId().GetNumber()) == &element;
}

void GetDgOsnapPoints(const DgElement& element, OsnapKind kind, const Point3d& pick, const Point3d* last,
                      std::vector<Point3d>& points) {
    std::vector<OsnapSegment> segments;
    std::vector<Point3d> nodes, insertions, centres;
    Segments(element, segments, nodes, insertions, centres);
    switch (kind) {
    case OsnapKind::kNode:
        points.insert(points.end(), nodes.begin(), nodes.end());
        return;
    case OsnapKind::kInsertion:
        points.insert(points.end(), insertions.begin(), insertions.end());
        return;
    case OsnapKind::kCenter:
        points.insert(points.end(), centres.begin(), centres.end());
        return;
    case OsnapKind::kEnd: {
        // The ends of a chain once each.
        std::vector<Point3d> ends;
        GetCurveOsnapPoints(segments, kind, pick, last, ends);
        for (const Point3d& p : ends)
            if (std::find(points.begin(), points.end(), p) == points.end()) points.push_back(p);
        return;
    }
    case OsnapKind::kNearest:
        GetCurveOsnapPoints(segments, kind, pick, last, points);
        points.insert(points.end(), nodes.begin(), nodes.end());
        return;
    default:
        GetCurveOsnapPoints(segments, kind, pick, last, points);
    }
}

Extents3d ModelExtents(DgnDatabase& db, DgElementId model, DgElementId view) {
    Extents3d box;
    DgModelSource source(db, model, view);
    for (DgElementId id : db.ModelElements(model)) {
        const auto* g = dynamic_cast<const DgGraphicsElement*>(db.Lookup(id.GetNumber()));
        if (!g || !source.LayerShown(g->LevelId().GetNumber())) continue;
        Extents3d part;
        if (g->GetRange(part)) box.AddExtents(part);
    }
    return box;
}

DgModelSource::DgModelSource(DgnDatabase& db, DgElementId model, DgElementId view)
    : m_db(db), m_model(model), m_view(view) {}

std::vector<Handle> DgModelSource::Items() const {
    std::vector<Handle> items;
    for (DgElementId id : m_db.ModelElements(m_model))
        items.push_back(id.GetNumber());
    return items;
}

bool DgModelSource::DrawItem(Handle item, ViewportDrawer& drawer, Handle& layer) const {
    const auto* g = dynamic_cast<const DgGraphicsElement*>(m_db.Lookup(item));
    if (!g || g->IsErased()) return false;
    layer = g->LevelId().GetNumber();
    bool fills = true;
    if (const auto* view = dynamic_cast<const DgView*>(m_db.Lookup(m_view.GetNumber())))
        fills = view->ShowFills();
    drawer.SetFill(false);
    DrawDgElement(*g, drawer, fills);
    return true;
}

void DgModelSource::DrawItemViewport(Handle item, ViewportDrawer& drawer) const {
    if (const auto* g = dynamic_cast<const DgGraphicsElement*>(m_db.Lookup(item))) g->ViewportDraw(drawer);
}

int DgModelSource::LayerColorIndex(Handle layer) const {
    const auto* level = dynamic_cast<const DgLevelTableRecord*>(m_db.Lookup(layer));
    return level ? static_cast<int>(std::min<std::uint32_t>(level->m_color, 255)) : 7;
}

bool DgModelSource::LayerShown(Handle layer) const {
    const auto* level = dynamic_cast<const DgLevelTableRecord*>(m_db.Lookup(layer));
    return !level || (!level->m_hidden && !level->m_frozen);
}

} // namespace platform::drawing
