// Vector output of the entity base: the pen of an entity on the vector
// device, arcs as chords within a device pixel, and grips.
#include "entities/AdaptedDC.h"
#include "entities/InsertTransform.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntity.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"

#include <algorithm>
#include <cmath>

namespace {

// Colours are packed with red in the low byte and blue in the third, as kRed and kBlue show; a new
// constant must keep that order.
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kBlue = 0xFF0000;

std::uint32_t VectorInk() {
    return XDisplaySettings::Current().darkBackground ? 0xFFFFFF : 0x000000;
}

} // namespace

// Resolves the entity's colour number to RGB. The current document goes before the entity's own,
// so the colour rules and table are those of the drawing being shown, and TableColor may receive a
// null document when neither is set.
std::uint32_t XEntity::GetVectorColor() const {
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    const XEntityDocument* doc = current ? current : m_pDoc;
    const bool dgn = doc && doc->IsDgnCodification();
    const std::uint32_t ink = VectorInk();
    int c = m_nColor;
    std::uint32_t rgb;
    if (dgn) {
        // The layer's colour comes in before the range test, so a layer whose own colour is 0 or
        // negative ends in the ink as well.
        if (c == -1 && m_pLayer) c = m_pLayer->GetLayerColor();
        rgb = (c == 0 || c > 256 || c < 0) ? ink : TableColor(c, true, ink, doc);
    } else {
        // By-block colours come from the insert transform, which must therefore hold the enclosing
        // reference while its members are drawn. Layer "0" passes the block's colour on in the
        // same way.
        const int block = InsertTransform::Current().blockColor;
        if (c == 0 || c == -2)
            c = block;
        else if (c == -1 && m_pLayer)
            c = m_pLayer->GetLayerName() == "0" ? block : m_pLayer->GetLayerColor();
        rgb = TableColor(c, false, ink, doc);
    }
    // An entity in exactly the background's colour would vanish, so its bits are inverted:
    // 0x000000 on black becomes 0xFFFFFF.
    if (rgb == XDisplaySettings::Current().backgroundColour) rgb = (~rgb) & 0xFFFFFF;
    return rgb;
}

// Selects the entity's pen and keeps the device's former one for EndVector, so the two calls must
// be paired. The first case that applies wins: single colour, highlight, no layer (a red pen four
// pixels wide), then the layer's style or the line type's dashes.
void XEntity::BeginVector(AdaptedDC& device) {
    const XDisplaySettings& s = XDisplaySettings::Current();
    const double pixel = device.GetUnitsPerPixel();
    const int penWidth = std::max<int>(s.penWidth, 1);
    // The pen width is in drawing units, so that it stays constant on screen: 2 pixels at 0.5
    // units each give 1.0.
    const float width = static_cast<float>(penWidth * pixel);
    std::shared_ptr<AdaptedPen> pen;
    if (s.singleColour) {
        pen = m_bHighlighted ? device.CreatePen(1, width, kYellow) : device.CreatePen(0, width, VectorInk());
    } else if (m_bHighlighted) {
        pen = device.CreatePen(1, width, kYellow);
    } else if (!m_pLayer) {
        pen = device.CreatePen(1, static_cast<float>(4 * pixel), kRed);
    } else {
        const double refDenominator = m_pDoc ? m_pDoc->GetReferenceScaleDenominator() : 1.0;
        std::vector<double> dashes;
        if (!s.simplified && m_pLineType && m_pLineType->GetLineTypeDashes().size() >= 2 &&
            refDenominator > 1e-5 && pixel > 0) {
            // Ratio of the drawing's scale to the reference scale: with a line type factor of 1, a
            // denominator of 500 against a reference of 1000 halves the dashes.
            const double factor =
                (m_pDoc ? m_pDoc->GetLineTypeScaleFactor() * m_pDoc->GetScaleDenominator() : 1.0) /
                refDenominator;
            const auto& elements = m_pLineType->GetLineTypeDashes();
            for (std::size_t i = 0; i < elements.size(); ++i) {
                // Lengths are counted in pen widths: an element of 5 at 0.5 units per pixel is 10
                // pixels, which makes 5 for a pen of 2 pixels.
                const double length = std::fabs(elements[i] / pixel * factor) * GetLineTypeScale() / penWidth;
                if (length > 0) {
                    dashes.push_back(length);
                    continue;
                }
                // A zero among the first two elements goes together with the element after it, so
                // dashes and gaps still alternate: {5, 0, 3, 2} leaves {5, 2}.
                if (i < 2) ++i;
            }
            // A pattern needs a gap for its last dash, so an odd list gets one of a single pen
            // width.
            if (dashes.size() % 2) dashes.push_back(1.0);
        }
        pen = dashes.empty() ? device.CreatePen(m_pLayer->GetLayerPenStyle(), width, GetVectorColor())
                             : device.CreateDashedPen(dashes, static_cast<float>(width), GetVectorColor());
    }
    PenState& pens = HeldPens();
    pens.previousVectorPen = device.SelectPen(pen);
    pens.vectorPen = pen;
}

void XEntity::EndVector(AdaptedDC& device) {
    std::unique_ptr<PenState>* held = DrawPens(false);
    std::unique_ptr<PenState>* pens = held && *held ? held : nullptr;
    // The former pen goes back on the device before the held references to both pens are dropped;
    // with no held state a null pen is selected.
    device.SelectPen(pens ? (*pens)->previousVectorPen : nullptr);
    if (!pens) return;
    (*pens)->previousVectorPen.reset();
    (*pens)->vectorPen.reset();
    ReleasePensIfDone();
}

// Angles are radians, drawn counter-clockwise from start to end, while the height runs evenly from
// z1 to z2. A radius under two pixels is drawn as a dot.
void XEntity::DrawArcVector(AdaptedDC& device, const double centre[3], double start, double end,
                            double radius, double z1, double z2) {
    const double p = device.GetUnitsPerPixel();
    if (radius < 2 * p) {
        device.DrawLine(centre, centre);
        return;
    }
    // Equal angles gain a full turn here, so they draw a whole circle.
    while (end <= start)
        end += 2 * M_PI;
    const double sweep = end - start;
    if (radius * sweep < 1e-5) return;
    // A chord spanning the angle step strays from the arc by radius * (1 - cos(step / 2)); setting
    // that to one pixel gives the step. Radius 100 at 0.5 units per pixel gives q = 0.995 and a
    // step of about 0.2, so a full circle takes 32 chords.
    const double q = 1 - p / radius;
    const double step = (q >= -1 && q <= 1 && p > 0) ? 2 * std::acos(q) : sweep;
    const int n = static_cast<int>(std::min(std::floor(sweep / step) + 1, 1e6));
    std::vector<std::array<double, 3>> points;
    points.reserve(n + 1);
    for (int i = 0; i <= n; ++i) {
        const double a = start + sweep * i / n;
        points.push_back(
            {centre[0] + radius * std::cos(a), centre[1] + radius * std::sin(a), z1 + (z2 - z1) * i / n});
    }
    device.DrawPolyline(points);
}

void XEntity::DrawHandlesVector(AdaptedDC& device, int mode, int current) {
    if (mode != 1 && mode != 2) return;
    const double pixel = device.GetUnitsPerPixel();
    const auto previous = device.SelectPen(device.CreatePen(0, static_cast<float>(pixel), kBlue));
    // The grip size is in pixels: 8 at 0.5 units per pixel gives a half side of 2 units.
    const double half = XDisplaySettings::Current().gripSize * pixel / 2;
    // Vertices are numbered from 1, so a current of 0 marks none in red.
    for (int i = 1; i <= GetVertexCount(); ++i) {
        const auto v = GetVertex(i);
        const double r[4] = {v[0] - half, v[1] + half, 2 * half, 2 * half};
        device.FillRect(r, i == current ? kRed : kBlue);
        device.DrawRect(r);
    }
    device.SelectPen(previous);
}

// Arms reach three pixels each way at any zoom. Without withProperties the pen already selected on
// the device draws the cross.
void XEntity::DrawPlainCrossVector(AdaptedDC& device, const double p[3], bool withProperties) {
    if (withProperties) BeginVector(device);
    const double s = 3 * device.GetUnitsPerPixel();
    const double a[3] = {p[0] - s, p[1], p[2]}, b[3] = {p[0] + s, p[1], p[2]};
    const double c[3] = {p[0], p[1] - s, p[2]}, d[3] = {p[0], p[1] + s, p[2]};
    device.DrawLine(a, b);
    device.DrawLine(c, d);
    if (withProperties) EndVector(device);
}
