// The text on the screen and on the vector device: one line of a font whose
// height follows the view, placed from its top-left corner.
#include "entities/AdaptedDC.h"
#include "entities/InsertTransform.h"
#include "entities/XEntityStyle.h"
#include "entities/XEntityView.h"
#include "entities/XText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// a · b / c rounded, as the device's point-to-pixel conversion does.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits, since two large ints could overflow before the division
    // brings the result back into range.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    // Division truncates toward zero, so half of c is added or subtracted by sign to round to
    // nearest: 11 · 96 / 72 is (1056 + 36) / 72 = 15. c must be positive.
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// cos and sin of a + π/2, the direction of a text's height turned by a:
// the attributes of a symbol share their reference's angle, turned once.
void HeightDirection(double a, double& c, double& s) {
    // A cache of one angle per thread. NaN differs from every number, so the first call always
    // computes.
    thread_local double angle = std::numeric_limits<double>::quiet_NaN(), cosine = 0, sine = 0;
    if (a != angle) {
        angle = a;
        cosine = std::cos(a + M_PI / 2);
        sine = std::sin(a + M_PI / 2);
    }
    c = cosine;
    s = sine;
}

} // namespace

void XText::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    // A text draws no line: of its pen, the device takes only the colour,
    // unless the text holds the pen for its caller.
    const bool holding = withPen && GetCurrentPen();
    // A pen selected here is given back at the end by RestorePen; the colour-only branch selects
    // nothing and needs no such step.
    if (holding)
        SelectPen(dc, view);
    else if (withPen)
        dc.SetTextColor(ComputeEntityPen(*this, view, dc.IsPrinting()).color);
    const InsertTransform& insert = InsertTransform::Current();
    const bool inBlock = GetOwnerBlock() != nullptr;
    const double h = inBlock ? m_height * insert.scaleY : m_height;
    XFontRecord font = m_style ? m_style->GetFontRecord() : XFontRecord{};
    font.height = -MulDiv(TextHeightInPixels(view, h), dc.GetLogPixelsY(), 72);
    // A text whose height rounds to 0 is not drawn, but a held pen is still restored below.
    if (font.height != 0) {
        double a = m_rotation + (inBlock ? insert.rotation : 0.0) - view.GetTwistAngle();
        // The insertion point is the bottom left corner, while the device places a text from its
        // top left, one height further up.
        double anchor[3] = {m_position[0], m_position[1] + m_height, m_position[2]};
        if (a != 0) {
            // Escapement counts tenths of a degree and adds to the style's own: 0.5 radian gives
            // 286, the fraction being cut.
            font.escapement += static_cast<int>(a * 180 / M_PI * 10);
            double c, s;
            HeightDirection(a, c, s);
            anchor[0] = m_position[0] + m_height * c;
            anchor[1] = m_position[1] + m_height * s;
        }
        const XFontRecord previous = dc.SelectFont(font);
        const bool opaque = dc.SetBackgroundOpaque(m_bTransparent == 0);
        // These modes place the text by its alignment point. In mode 4 an x of 0 counts as no
        // alignment point, and the corner computed above stays.
        if (m_horizontalMode == 1 || (m_horizontalMode == 4 && m_alignmentPoint[0] != 0)) {
            int pw = 0, ph = 0;
            // The size depends on the selected font, so this must follow SelectFont. It comes in
            // pixels and is converted to world lengths below.
            dc.MeasureText(m_text, pw, ph);
            const double w = pw * view.GetScaleX(), t = ph * view.GetScaleY();
            // With k = 2 the alignment point lies at mid-height, with 1 at the bottom. For an
            // unrotated text 10 wide and 2 high aligned on (50, 20), the corner is (45, 21) or
            // (45, 22).
            const double k = (m_horizontalMode == 4 || m_verticalMode == 2) ? 2 : 1;
            const double r = m_rotation;
            anchor[0] = m_alignmentPoint[0] - w / 2 * std::cos(r) + t / k * std::cos(r + M_PI / 2);
            anchor[1] = m_alignmentPoint[1] - w / 2 * std::sin(r) + t / k * std::sin(r + M_PI / 2);
        }
        // The insert applies to the finished corner and must come before the conversion to screen
        // coordinates.
        if (inBlock) ApplyInsertTransform(anchor);
        XDevicePoint point;
        view.WorldToScreen(anchor, point);
        if (!m_text.empty()) dc.TextOut(point.x, point.y, m_text);
        dc.SetBackgroundOpaque(opaque);
        dc.SelectFont(previous);
    }
    if (holding) RestorePen(dc);
}

void XText::DrawVector(AdaptedDC& device, bool withPen) {
    if (withPen) BeginVector(device);
    const XFontRecord style = m_style ? m_style->GetFontRecord() : XFontRecord{};
    // The font height is a world length, so no pixel conversion is needed. The style gives the
    // weight and the flags but not the face; without a style the weight is 400.
    auto font = device.CreateTextFont("Arial", static_cast<float>(m_height), m_style ? style.weight : 400,
                                      m_style && style.italic, m_style && style.underline,
                                      m_style && style.strikeOut);
    auto previous = device.SelectFont(font);
    const int mode = device.SetBackgroundMode(m_bTransparent == 0 ? 1 : 0);
    const bool inBlock = GetOwnerBlock() != nullptr;
    const double a = m_rotation + (inBlock ? InsertTransform::Current().rotation : 0.0);
    double anchor[3] = {m_position[0], m_position[1] + m_height, m_position[2]};
    if (a != 0) {
        anchor[0] = m_position[0] + m_height * std::cos(a + M_PI / 2);
        anchor[1] = m_position[1] + m_height * std::sin(a + M_PI / 2);
    }
    double w = 0, t = 0;
    device.GetTextExtent(m_text, w, t);
    const double r = m_rotation;
    const double d[2] = {std::cos(r), std::sin(r)}, u[2] = {std::cos(r + M_PI / 2), std::sin(r + M_PI / 2)};
    if (m_horizontalMode == 1 || (m_horizontalMode == 4 && m_alignmentPoint[0] != 0)) {
        const double k = (m_horizontalMode == 4 || m_verticalMode == 2) ? 2 : 1;
        anchor[0] = m_alignmentPoint[0] - w / 2 * d[0] + t / k * u[0];
        anchor[1] = m_alignmentPoint[1] - w / 2 * d[1] + t / k * u[1];
    } else if (m_horizontalMode == 2 && m_alignmentPoint[0] != 0) {
        // Mode 2 goes back by the whole width, so the text ends at its alignment point: aligned on
        // (50, 20), 10 wide and 2 high, its corner is (40, 22).
        anchor[0] = m_alignmentPoint[0] - w * d[0] + t * u[0];
        anchor[1] = m_alignmentPoint[1] - w * d[1] + t * u[1];
    }
    if (inBlock) ApplyInsertTransform(anchor);
    if (!m_text.empty()) device.DrawTextAt(anchor, m_text, static_cast<float>(a));
    device.SelectFont(previous);
    device.SetBackgroundMode(mode);
    if (withPen) EndVector(device);
}
