// The sketch entities in the drawing view: their shapes, their pens, their
// value and error labels and their handles.
#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "building/sketch/XSymboleAssocie.h"
#include "entities/AdaptedDC.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "platform/text/Text.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
// The radius of a held vertex's circle on screen; an intermediate one's is half.
constexpr int kHandlePixels = 4;

// Returns false with out left untouched when the view cannot convert the point, so callers skip
// the shape.
bool ToScreen(const XEntityView& view, double x, double y, XDevicePoint& out) {
    const double world[3] = {x, y, 0};
    double eye[3];
    if (!view.WorldToEye(world, eye)) return false;
    view.EyeToScreen(eye, out);
    return true;
}

void ScreenCircle(XDeviceContext& dc, XDevicePoint c, int radius) {
    std::vector<XDevicePoint> points;
    // Seventeen points at steps of pi/8 end where they began, which closes the polyline. The sine
    // is subtracted because y grows downwards on screen: with radius 4, i = 4 lies 4 pixels above
    // the centre.
    for (int i = 0; i <= 16; ++i) {
        const double a = i * kPi / 8;
        points.push_back(
            {c.x + int(std::lround(radius * std::cos(a))), c.y - int(std::lround(radius * std::sin(a)))});
    }
    dc.DrawPolyline(points);
}

const CReseauDocument* HostOf(const CReseau* network) {
    return network ? network->GetReseauDocument() : nullptr;
}

} // namespace

// Handles.

int XContrainte::GetVertexCount() const {
    // Counts the handles that GetVertex can place, which differs from the size of m_lstSommets: an
    // alignment of four vertices has three handles, one in the middle of each stretch.
    switch (m_nType) {
    case kAngle:
        return 2;
    case kAlignement:
        return m_lstSommets.size() > 1 ? int(m_lstSommets.size()) - 1 : 0;
    case kParallele:
        return 3;
    default:
        return 1;
    }
}

// Handles are numbered from 1. A constraint with too few vertices, or an arc that GetArc cannot
// work out, falls through to the low corner of its extents, so the caller still gets a point.
std::array<double, 3> XContrainte::GetVertex(int number) const {
    const auto& v = m_lstSommets;
    auto middle = [](const XSommetReseau* a, const XSommetReseau* b) {
        return std::array<double, 3>{(a->m_x + b->m_x) / 2, (a->m_y + b->m_y) / 2, 0};
    };
    switch (m_nType) {
    case kDistance:
    case kLiaison:
    case kCotation:
        if (v.size() >= 2) return middle(v[0], v[1]);
        break;
    case kAngle:
        return number == 2 ? std::array<double, 3>{m_pt2[0], m_pt2[1], 0}
                           : std::array<double, 3>{m_pt1[0], m_pt1[1], 0};
    case kDistancePerpendiculaire:
        return {m_pt1[0], m_pt1[1], 0};
    case kAlignement:
        if (number >= 1 && std::size_t(number) < v.size())
            return middle(v[std::size_t(number) - 1], v[std::size_t(number)]);
        break;
    case kParallele:
        if (number == 1) return {m_pt1[0], m_pt1[1], 0};
        if (number == 2) return {m_pt2[0], m_pt2[1], 0};
        return {(m_pt1[0] + m_pt2[0]) / 2, (m_pt1[1] + m_pt2[1]) / 2, 0};
    case kArc: {
        double cx, cy, r, start, sweep;
        if (GetArc(cx, cy, r, start, sweep)) return {cx, cy, 0};
        break;
    }
    case kPointIntermediaire:
        if (v.size() >= 3) return {v[2]->m_x, v[2]->m_y, 0};
        break;
    default:
        break;
    }
    return {m_extents.xmin, m_extents.ymin, 0};
}

// Pens.

void XContrainte::SelectPen(XDeviceContext& dc, const XEntityView&) {
    XPen pen;
    pen.color = GetKindColor();
    pen.width = m_nType == kAlignement ? 6 : m_bHighlighted ? 2 : 0;
    pen.style = (m_nType == kLiaison || m_nType == kArc) ? XPen::kSolid : XPen::kDash;
    const XPen previous = dc.SelectPen(pen);
    // Only the first call saves the pen: if SelectPen runs twice before RestorePen, the pen from
    // before both is the one put back. RestorePen empties m_penBefore so that the next drawing
    // saves afresh.
    if (!m_penBefore) m_penBefore = previous;
    dc.SetTextColor(pen.color);
}

void XContrainte::RestorePen(XDeviceContext& dc) {
    if (m_penBefore) dc.SelectPen(*m_penBefore);
    m_penBefore.reset();
}

void XSommetReseau::SelectPen(XDeviceContext& dc, const XEntityView&) {
    XPen pen;
    pen.color = m_bIntermediate ? 0x00FFFF : 0x00FF00;
    const XPen previous = dc.SelectPen(pen);
    if (!m_penBefore) m_penBefore = previous;
    dc.SetTextColor(pen.color);
}

void XSommetReseau::RestorePen(XDeviceContext& dc) {
    if (m_penBefore) dc.SelectPen(*m_penBefore);
    m_penBefore.reset();
}

// Drawing.

void XContrainte::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    // The cases below index m_lstSommets without looking at its size, so this test has to stay
    // ahead of them. It also precedes SelectPen, so leaving here needs no RestorePen.
    if (!HasEnoughVertices()) return;
    SelectPen(dc, view);
    const auto& v = m_lstSommets;
    XDevicePoint a, b;
    auto segment = [&](double x1, double y1, double x2, double y2, bool labels) {
        if (!ToScreen(view, x1, y1, a) || !ToScreen(view, x2, y2, b)) return;
        dc.DrawLine(a, b);
        if (labels) DrawLabels(dc, a, b);
    };
    switch (m_nType) {
    case kDistance:
    case kLiaison:
    case kCotation:
        segment(v[0]->m_x, v[0]->m_y, v[1]->m_x, v[1]->m_y, m_dValeur > 0);
        break;
    case kDistancePerpendiculaire:
        segment(v[0]->m_x, v[0]->m_y, m_pt1[0], m_pt1[1], true);
        break;
    case kParallele:
        segment(m_pt1[0], m_pt1[1], m_pt2[0], m_pt2[1], true);
        break;
    case kAlignement: {
        std::vector<XDevicePoint> points;
        for (const XSommetReseau* s : v)
            if (XDevicePoint p; ToScreen(view, s->m_x, s->m_y, p)) points.push_back(p);
        dc.DrawPolyline(points);
        break;
    }
    case kAngle:
    case kArc: {
        double cx, cy, r, start, sweep;
        if (!GetArc(cx, cy, r, start, sweep)) break;
        const double centre[3] = {cx, cy, 0};
        DrawArc(dc, view, centre, start, start + sweep, r, 0, 0);
        if (m_nType == kAngle && ToScreen(view, m_pt1[0], m_pt1[1], a) &&
            ToScreen(view, m_pt2[0], m_pt2[1], b))
            DrawLabels(dc, a, b);
        break;
    }
    case kPointIntermediaire: {
        // The bearing points to the right of the direction from the first vertex to the second:
        // -pi/2 for a segment along +x. Point b, half a unit that way, only gives DrawLabels a
        // direction to write along.
        const double bearing = std::atan2(v[1]->m_y - v[0]->m_y, v[1]->m_x - v[0]->m_x) - kPi / 2;
        const XSommetReseau* p = v[2];
        if (m_dValeur > 0 && ToScreen(view, p->m_x, p->m_y, a) &&
            ToScreen(view, p->m_x + 0.5 * std::cos(bearing), p->m_y + 0.5 * std::sin(bearing), b))
            DrawLabels(dc, a, b);
        for (auto& symbol : m_lstSymboles)
            symbol->Draw(dc, view, true);
        break;
    }
    default:
        break;
    }
    RestorePen(dc);
}

void XContrainte::DrawLabels(XDeviceContext& dc, XDevicePoint start, XDevicePoint end) {
    if (m_nType == kArc) return;
    const CReseauDocument* host = HostOf(m_pReseau);
    const CReseauDocument::ContrainteLabels settings =
        host ? host->GetContrainteLabels() : CReseauDocument::ContrainteLabels{};
    double error = m_dMesure - m_dValeur, value = m_dValeur;
    if (m_nType == kAngle) {
        // A difference beyond a quarter turn is brought back by half a turn, so two directions
        // along the same line count as close: an error of 3.0 becomes 3.0 - 3.14 = -0.14. This
        // works in radians and must precede the change of unit.
        if (error > kPi / 2) error -= kPi;
        if (error < -kPi / 2) error += kPi;
        if (error > kPi) error -= 2 * kPi;
        // Half a turn is 180 degrees or 200 gons, so pi/2 is written as 90.00 or 100.00. The error
        // is converted too, so ecartAngle is compared in the unit shown.
        const double unit = settings.degrees ? 180 / kPi : 200 / kPi;
        error *= unit;
        value *= unit;
    }
    const bool within = std::fabs(error) < (m_nType == kAngle ? settings.ecartAngle : settings.ecartDistance);
    std::int32_t bit = 0x08;
    switch (m_nType) {
    case kDistance:
    case kPointIntermediaire:
    case kCotation:
        bit = 0x01;
        break;
    case kLiaison:
        bit = 0x02;
        break;
    case kAngle:
        bit = 0x04;
        break;
    case kAlignement:
        bit = 0x10;
        break;
    case kDistancePerpendiculaire:
        bit = 0x20;
        break;
    default:
        break;
    }
    const std::int32_t flags = settings.flags;
    // The label has up to two texts. The kind's bit asks for the value, 0x40 for the error in all
    // cases, and 0x80 for the error only when it is out of tolerance; with none of these there is
    // nothing to place.
    if (!(flags & bit) && !(flags & 0x40) && (within || !(flags & 0x80))) return;
    // Swapping the ends keeps the text from running upside down. An intermediate point is exempt,
    // because its start is the vertex the text hangs from and has to remain the anchor.
    if (end.x < start.x && m_nType != kPointIntermediaire) std::swap(start, end);
    const double dx = end.x - start.x, dy = end.y - start.y, length = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx) * 180 / kPi;
    // Tenths of a degree counted anticlockwise, while atan2 on a downward y counts clockwise;
    // hence the subtraction. A segment falling to the right at 30 degrees gives 3600 - 300 = 3300.
    const int escapement = int(std::lround(3600 - 10 * angle));
    // Where along the segment, and on which side: the value over it, the error under it.
    double along = m_nType == kDistance ? 1.0 / 3 : 0.5;
    if (m_nType == kPointIntermediaire) along = length > 0 ? 6 / length : 0;
    const double ux = length > 0 ? dx / length : 1, uy = length > 0 ? dy / length : 0;
    const double nx = uy, ny = -ux; // the side above the segment on screen
    const double px = start.x + dx * along, py = start.y + dy * along;
    XFontRecord font;
    if (m_pDoc)
        m_pDoc->GetScreenFont(font);
    else
        XEntityDocument::DefaultScreenFont(font);
    font.escapement = font.orientation = escapement;
    const bool opaque = dc.SetBackgroundOpaque(false);
    auto place = [&](const std::string& text, double side) {
        // TextOut is given the corner where the text starts, so the centre is moved back by half
        // the width along the segment and half the height across it. On a level segment with w =
        // 40, h = 16 and side 1, the centre is 9 pixels above and the corner is at px - 20, py -
        // 17.
        int w = 0, h = 0;
        dc.MeasureText(text, w, h);
        const double cx = px + nx * side * (h / 2.0 + 1), cy = py + ny * side * (h / 2.0 + 1);
        dc.TextOut(int(std::lround(cx - ux * w / 2.0 + uy * h / 2.0)),
                   int(std::lround(cy - uy * w / 2.0 - ux * h / 2.0)), text);
    };
    if (flags & bit) {
        XFontRecord kindFont = font;
        // The range test counts on kLiaison to kAlignement standing together in the enumeration,
        // since their own numbers serve as font groups.
        const int group = m_nType == kDistance || m_nType == kPointIntermediaire || m_nType == kCotation ? 0
                          : m_nType >= kLiaison && m_nType <= kAlignement ? int(m_nType)
                                                                          : 5;
        // The fetched font may carry a rotation of its own, so the segment's is set again.
        if (host && host->GetContrainteFont(group, kindFont))
            kindFont.escapement = kindFont.orientation = escapement;
        // Scales the height from 96 dots per inch to the printer's resolution: 12 becomes 75 at
        // 600.
        if (dc.IsPrinting()) kindFont.height = kindFont.height * dc.GetLogPixelsY() / 96;
        const XFontRecord previous = dc.SelectFont(kindFont);
        place(platform::text::Format("%.2lf", value), 1);
        dc.SelectFont(previous);
    }
    if ((flags & 0x40) || ((flags & 0x80) && !within)) {
        XFontRecord errorFont = font;
        if (host && host->GetContrainteFont(within ? 6 : 7, errorFont))
            errorFont.escapement = errorFont.orientation = escapement;
        const XFontRecord previous = dc.SelectFont(errorFont);
        dc.SetTextColor(host ? host->GetContrainteErrorColor() : 0xFFFF00);
        place(platform::text::Format("%.2lf", error), -1);
        dc.SetTextColor(GetKindColor());
        dc.SelectFont(previous);
    }
    dc.SetBackgroundOpaque(opaque);
}

void XSommetReseau::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    SelectPen(dc, view);
    XDevicePoint c;
    if (ToScreen(view, m_x, m_y, c)) {
        if (m_bFixed) ScreenCircle(dc, c, kHandlePixels);
        if (m_bIntermediate) ScreenCircle(dc, c, kHandlePixels / 2);
    }
    RestorePen(dc);
}

void XSommetReseau::DrawVector(AdaptedDC& device, bool withProperties) {
    if (!m_bFixed && !m_bIntermediate) return;
    if (withProperties) BeginVector(device);
    // The size is given in pixels and turned into drawing units: at 0.01 units per pixel, the 4
    // pixels of a held vertex make a radius of 0.04. A vertex both fixed and intermediate gets the
    // small circle alone, where Draw gives it two.
    const double radius = (m_bIntermediate ? 2 : 4) * device.GetUnitsPerPixel();
    std::vector<std::array<double, 3>> points;
    for (int i = 0; i <= 16; ++i)
        points.push_back({m_x + radius * std::cos(i * kPi / 8), m_y + radius * std::sin(i * kPi / 8), 0});
    device.DrawPolyline(points);
    if (withProperties) EndVector(device);
}
