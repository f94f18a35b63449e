#include "entities/EntityMemory.h"
#include "entities/InsertTransform.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XClipWindow.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityView.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"
#include "geodesy/XCoord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <typeinfo>

namespace {

constexpr std::int16_t kAttributeDefinition = 9;
constexpr std::int16_t kExternalReference = 28;

bool IsFlat(const XEntity& e) {
    const double* n = e.GetDirection();
    return n[0] == 0 && n[1] == 0 && n[2] == 1;
}

// Members that are drawn: flat, on a layer that is on, no attribute definition.
bool Shown(const XEntity& e) {
    return IsFlat(e) && (!e.m_pLayer || e.m_pLayer->IsLayerOn()) && e.m_nKind != kAttributeDefinition;
}

bool IsGroupName(const std::string& name) {
    return name.size() > 1 && name.compare(0, 2, "*X") == 0;
}

} // namespace

void XInsert::ComposeInsertTransform(Compose form) const {
    InsertTransform& t = InsertTransform::Current();
    const double c = std::cos(t.rotation), s = std::sin(t.rotation);
    const double ix = m_insertion[0] * t.scaleX, iy = m_insertion[1] * t.scaleY;
    double tx = c * ix - s * iy + t.translation[0];
    double ty = s * ix + c * iy + t.translation[1];
    double tz = t.translation[2];
    if (form == Compose::kDraw) tz = m_insertion[2];
    if (form == Compose::kJson) tz += m_insertion[2];
    const double sx = t.scaleX * m_scaleX, sy = t.scaleY * m_scaleY, r = t.rotation + m_rotation;
    if (const XBlock* block = GetOwnerBlock()) {
        const double* b = block->m_basePoint;
        if (form == Compose::kJson) {
            tx -= std::cos(r) * b[0] * sx - std::sin(r) * b[1] * sy;
            ty -= std::sin(r) * b[0] * sx + std::cos(r) * b[1] * sy;
            tz -= b[2] * m_scaleZ;
        } else {
            tx -= b[0] * m_scaleX;
            ty -= b[1] * m_scaleY;
            if (form == Compose::kDraw) tz -= b[2] * m_scaleZ;
        }
    }
    t.translation[0] = tx;
    t.translation[1] = ty;
    t.translation[2] = tz;
    t.scaleX = sx;
    t.scaleY = sy;
    t.rotation = r;
    if (form != Compose::kPick) {
        const int color = m_nColor == -1 && m_pLayer ? m_pLayer->GetLayerColor() : m_nColor;
        t.blockColor = static_cast<std::uint16_t>(color);
    }
}

namespace {

// The screen box of a plan box, at its lower level.
XDeviceRect ScreenBox(const XEntityExtents& e, const XEntityView& view) {
    // The box only tells the device which pixels to ask for early: a plain
    // top view's own steps serve, without a virtual call and a range check
    // per corner. A corner far beyond the screen gives a box too large for
    // the device to ask for.
    const XPlanView* plan = XPlanView::PlainOf(view);
    XDeviceRect box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                    std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
    for (const double x : {e.xmin, e.xmax})
        for (const double y : {e.ymin, e.ymax}) {
            const double world[3] = {x, y, e.zmin};
            XDevicePoint p;
            if (plan)
                plan->PlanWorldToScreen(world, p);
            else
                view.WorldToScreen(world, p);
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
    // Right and bottom past the box, unless the point was already pinned.
    if (box.right < std::numeric_limits<int>::max()) ++box.right;
    if (box.bottom < std::numeric_limits<int>::max()) ++box.bottom;
    return box;
}

// A reference's box where its members will be drawn: a nested reference's
// is in the coordinates of the block holding it, placed as that block's
// members are.
XEntityExtents PlacedExtents(const XEntityExtents& e) {
    const InsertTransform& t = InsertTransform::Current();
    if (t.rotation == 0 && t.scaleX == 1 && t.scaleY == 1 && t.translation[0] == 0 && t.translation[1] == 0 &&
        t.translation[2] == 0)
        return e;
    double box[4] = {e.xmin, e.ymin, e.xmax, e.ymax};
    ApplyInsertTransformToBox(box);
    return {box[0], box[1], box[2], box[3], e.zmax + t.translation[2], e.zmin + t.translation[2]};
}

// The lines of a symbol that follow one another in one pen go to the device
// together, with one selection of their pen, as each would have been drawn
// alone: a symbol is mostly a few short lines, whose own selections and
// drawings would cost more than their pixels.
class LineRun {
public:
    LineRun(XDeviceContext& dc, const XEntityView& view)
        : m_dc(dc), m_view(view),
          m_plan(XPlanView::PlainOf(view)) {}
    LineRun(const LineRun&) = delete;
    LineRun& operator=(const LineRun&) = delete;

    // Whether the member is drawn as the run draws it: a plain line, not
    // holding a pen of its own.
    static bool Takes(const XEntity& member) {
        return typeid(member) == typeid(XLine) && !member.GetCurrentPen();
    }

    void Add(XLine& line) {
        if (m_count == kMostLines) Flush();
        if (!m_pen || !PenAlike(*m_penOf, line)) {
            XPen pen = ComputeEntityPen(line, m_view, m_dc.IsPrinting());
            if (m_pen && *m_pen != pen) Flush();
            if (!m_pen) m_pen = std::move(pen);
        }
        m_penOf = &line;
        double a[3] = {line.m_x1, line.m_y1, line.m_z1}, b[3] = {line.m_x2, line.m_y2, line.m_z2};
        if (line.GetOwnerBlock()) {
            Place(a);
            Place(b);
        }
        XDevicePoint& pa = m_ends[2 * m_count];
        XDevicePoint& pb = m_ends[2 * m_count + 1];
        if (m_plan) {
            m_plan->PlanWorldToScreen(a, pa);
            m_plan->PlanWorldToScreen(b, pb);
        } else if (!XEntity::SegmentOnScreen(m_view, a, b, pa, pb)) {
            return;
        }
        ++m_count;
        // The block's lines are every reference's, drawn by the bands of a
        // picture at once.
        line.MarkDrawn();
    }

    // The lines so far drawn, and the pen found put back. A pen is selected
    // even for lines all behind the eye: the text colour is left as theirs.
    void Flush() {
        if (!m_pen) return;
        const XPen previous = m_dc.SelectPen(*m_pen);
        m_dc.SetTextColor(m_pen->color);
        m_dc.DrawLines(m_ends, m_count);
        m_dc.SelectPen(previous);
        m_pen.reset();
        m_count = 0;
    }

private:
    // Members alike in all that ComputeEntityPen reads of them get the same
    // pen, in one reference, view and device: the pen of a symbol's lines
    // is mostly worked out once.
    static bool PenAlike(const XEntity& a, const XEntity& b) {
        return a.m_pLayer == b.m_pLayer && a.m_nColor == b.m_nColor && a.m_bHighlighted == b.m_bHighlighted &&
               a.m_pLineType == b.m_pLineType && a.GetLineTypeScale() == b.GetLineTypeScale() &&
               a.m_pDoc == b.m_pDoc;
    }

    // A point placed as ApplyInsertTransform places it: for the few short
    // lines of a symbol, that call's lookup of the record and of its
    // thread's turn cost more than the point itself.
    void Place(double p[3]) {
        const InsertTransform& t = m_insert;
        // Members drawn between two lines may be references of their own,
        // which put the record back as they found it; the turn follows it.
        if (t.rotation != 0.0 && t.rotation != m_turnOf) {
            m_turnOf = t.rotation;
            m_cos = std::cos(t.rotation);
            m_sin = std::sin(t.rotation);
        }
        PlaceByInsert(t, m_cos, m_sin, p);
    }

    static constexpr std::size_t kMostLines = 32;
    XDeviceContext& m_dc;
    const XEntityView& m_view;
    // The view when it is a plain top view, whose steps are then taken
    // without a virtual call per end.
    const XPlanView* m_plan;
    const InsertTransform& m_insert = InsertTransform::Current();
    double m_turnOf = std::numeric_limits<double>::quiet_NaN(), m_cos = 1, m_sin = 0;
    std::optional<XPen> m_pen;
    const XEntity* m_penOf = nullptr; // the last line given in m_pen
    // Only the ends below m_count are read: they are left uncleared, which
    // every reference would otherwise pay for its few lines.
    union {
        XDevicePoint m_ends[2 * kMostLines];
    };
    std::size_t m_count = 0;
};

} // namespace

void XInsert::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return;
    // Nothing but the device draws until the reference is done.
    std::optional<XPainterDevice::Held> held;
    if (typeid(dc) == typeid(XPainterDevice)) held.emplace(static_cast<XPainterDevice&>(dc));
    // A symbol is small and lands anywhere: its pixels and its attributes,
    // each apart from it in memory, are fetched while its members' places
    // are worked out.
    for (const auto& attribute : m_attributes)
        AskForEntity(attribute.get(), sizeof(XAttrib));
    dc.WillDrawWithin(ScreenBox(PlacedExtents(m_extents), view));
    {
        InsertTransformScope scope;
        ComposeInsertTransform(Compose::kDraw);
        LineRun lines(dc, view);
        for (XEntity* member : block->GetEntities()) {
            if (!member || !Shown(*member)) continue;
            if (LineRun::Takes(*member)) {
                lines.Add(static_cast<XLine&>(*member));
                continue;
            }
            lines.Flush();
            member->Draw(dc, view, true);
        }
        lines.Flush();
    }
    for (const auto& attribute : GetAttributes())
        if (!attribute->m_pLayer || attribute->m_pLayer->IsLayerOn()) attribute->Draw(dc, view, true);
}

void XInsert::DrawVector(AdaptedDC& device, bool) {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return;
    {
        InsertTransformScope scope;
        ComposeInsertTransform(Compose::kDraw);
        for (XEntity* member : block->GetEntities())
            if (member && Shown(*member)) member->DrawVector(device, true);
    }
    for (const auto& attribute : GetAttributes())
        if (!attribute->m_pLayer || attribute->m_pLayer->IsLayerOn()) attribute->DrawVector(device, true);
}

void XInsert::DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) {
    if (!IsGroupName(m_blockName)) return;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return;
    for (XEntity* member : block->GetEntities())
        if (member) member->DrawHoverMeasure(dc, view, point);
}

int XInsert::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    result[2] = m_insertion[2];
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    if (base != -2) return base;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return 0;
    bool found = false;
    double best[3] = {0, 0, 0};
    double bestDistance = 0;
    {
        InsertTransformScope scope;
        ComposeInsertTransform(Compose::kPick);
        for (XEntity* member : block->GetEntities()) {
            if (!member || !IsFlat(*member)) continue;
            double hit[3] = {result[0], result[1], result[2]};
            if (member->HitTest(pick, hit, tolerance, vertexTest, view) == 0) continue;
            hit[2] += m_insertion[2];
            const double d = std::hypot(hit[0] - pick[0], hit[1] - pick[1]);
            if (!found || d < bestDistance) {
                std::copy(hit, hit + 3, best);
                bestDistance = d;
                found = true;
            }
        }
    }
    if (!found) return 0;
    std::copy(best, best + 3, result);
    std::copy(best, best + 3, HitPoint());
    return -2;
}

bool XInsert::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                              double* outBearing, int mode) const {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return false;
    InsertTransformScope scope;
    ComposeInsertTransform(Compose::kPick);
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 && mode == 0) break;
        bool found = false;
        double bx = 0, by = 0, bb = 0, bestDistance = 0;
        for (const XEntity* member : block->GetEntities()) {
            double x, y, b;
            if (!member || !member->GetNearestPoint(px, py, bearing, &x, &y, &b, pass)) continue;
            const double d = std::hypot(x - px, y - py);
            if (!found || d < bestDistance) {
                bx = x, by = y, bb = b, bestDistance = d;
                found = true;
            }
        }
        if (found) {
            if (outX) *outX = bx;
            if (outY) *outY = by;
            if (outBearing) *outBearing = bb;
            return true;
        }
    }
    return false;
}

bool XInsert::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return false;
    InsertTransformScope scope;
    ComposeInsertTransform(Compose::kPick);
    for (const XEntity* member : block->GetEntities())
        if (member && member->IntersectsRect(rect)) return true;
    return false;
}

int XInsert::GetVertexCount() const {
    if (!IsGroupName(m_blockName) || m_nKind == kExternalReference) return 1;
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    int count = 0;
    if (block)
        for (const XEntity* member : block->GetEntities())
            if (member) count += member->GetVertexCount();
    return count;
}

std::array<double, 3> XInsert::GetVertex(int number) const {
    if (IsGroupName(m_blockName))
        if (XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr)
            for (const XEntity* member : block->GetEntities()) {
                if (!member) continue;
                const int count = member->GetVertexCount();
                if (number <= count) return member->GetVertex(number);
                number -= count;
            }
    return {m_insertion[0], m_insertion[1], 0};
}

void XInsert::GetVertices(std::vector<XCoord>& list) const {
    XBlock* block = m_pDoc ? m_pDoc->FindBlock(m_blockName) : nullptr;
    if (!block) return;
    // Scale factors this small are taken as 1.0, as everywhere else.
    auto usable = [](double s) { return std::fabs(s) < 1e-5 ? 1.0 : s; };
    const double sx = usable(m_scaleX), sy = usable(m_scaleY), sz = usable(m_scaleZ);
    std::vector<XCoord> members;
    {
        InsertTransformScope scope;
        InsertTransform::Current().scaleX = sx;
        for (const XEntity* member : block->GetEntities())
            if (member) member->GetVertices(members);
    }
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    for (const XCoord& v : members) {
        double x = v.x * sx, y = v.y * sy;
        if (m_rotation != 0) {
            const double rx = x * c - y * s;
            y = x * s + y * c;
            x = rx;
        }
        list.emplace_back(x + m_insertion[0], y + m_insertion[1], v.z * sz + m_insertion[2]);
    }
}

bool XInsert::ClipToWindow(const XClipWindow& window, bool remove) {
    if (!BaseClipToWindow(window)) return false;
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XBlock* block = current ? current->FindBlock(m_blockName) : nullptr;
    if (!block) return false;
    if (m_blockName.empty() || m_blockName[0] != '*') {
        if (!remove || window.IsPointInside(m_insertion[0], m_insertion[1]) == 0) return false;
        RemoveFromDatabase();
        delete this;
        return true;
    }
    bool changed = false;
    const std::vector<XEntity*> members = block->GetEntities();
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (!*it) continue;
        if (!(*it)->m_pParent) (*it)->m_pParent = m_pParent;
        changed = (*it)->ClipToWindow(window, false) || changed;
    }
    if (!changed) return false;
    UpdateExtents();
    const bool dwg = XDisplaySettings::Current().dwgBackEnd;
    auto erase = [dwg](XEntity& e) {
        if (dwg)
            e.EraseDwgObject();
        else
            e.EraseDgnElement();
    };
    erase(*this);
    for (XEntity* member : block->GetEntities())
        if (member) erase(*member);
    AddToDatabase();
    return true;
}
