#include "view/XFieldOverlay.h"

#include "platform/text/Text.h"

#include <cmath>

using platform::drawing::Point2d;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;
using platform::drawing::ViewportDrawer;

XCodeVertexPick& XCodeVertexPick::Shared() {
    static XCodeVertexPick pick;
    return pick;
}

void XOverlayFrame::Rectangle(double x0, double y0, double width, double height) const {
    drawer->EyePolygon(
        {{x0, y0 + height, 0}, {x0, y0, 0}, {x0 + width, y0, 0}, {x0 + width, y0 + height, 0}});
}

bool BuildOverlayFrame(ViewportDrawer& drawer, const XOverlayInputs& in, XOverlayFrame& f) {
    f.drawer = &drawer;
    f.toEye = drawer.WorldToEye();
    f.toWorld = drawer.EyeToWorld();
    double px = 1, py = 1;
    drawer.PixelDensity(f.ToWorld(0, 0), px, py);
    f.p = px > 0 ? 1 / px : 1;
    f.dwgMode = in.dwgMode;
    const std::uint32_t b = in.background;
    f.contrast = (255 - (b & 0xFF)) | (255 - ((b >> 8) & 0xFF)) << 8 | (255 - ((b >> 16) & 0xFF)) << 16;
    if (!in.hasViewer) return false;
    drawer.ViewportCorners(f.ll, f.ur);
    if (!in.measurePaneMode && in.measure.shown) {
        const double wd = in.measure.width * f.p, hd = in.measure.height * f.p;
        const int c = in.measure.corner;
        if (in.measure.vertical) {
            if (c == 0 || c == 2)
                f.ll.x() += wd;
            else
                f.ur.x() -= wd;
        } else if (c == 0 || c == 1) {
            f.ur.y() -= hd;
        } else {
            f.ll.y() += hd;
        }
    }
    f.w = f.ur.x() - f.ll.x();
    f.h = f.ur.y() - f.ll.y();
    const bool stakeOut = in.drawingState == 3 && in.mode == 5;
    // A world displacement of so many pixels along the screen's x, as long
    // in the eye.
    const double pixels = stakeOut ? 172 : 36;
    const Point3d origin = f.ToWorld(0, 0);
    f.top = (f.ToEye(origin + drawer.ScreenXAxis() * (pixels * f.p)) - f.ToEye(origin)).norm();
    f.savedLineWeight = drawer.LineWeight();
    // The drawing has no display switch of line weights: the weights set
    // show as they are, DGN drawings draw every layer at 5.
    if (!in.dwgMode) drawer.SetLineWeight(5);
    return true;
}

void DrawCorrectionAgeBar(const XOverlayFrame& f, const XOverlayInputs& in) {
    if (!in.ntripThread) return;
    ViewportDrawer& d = *f.drawer;
    const double x0 = f.ll.x() + f.w / 20, y0 = f.ll.y() + f.h / 40, width = f.w / 10, height = f.h / 160;
    d.SetTrueColor(f.contrast);
    d.SetFill(false);
    f.Rectangle(x0, y0, width, height);
    // None forwarded yet, or a stamp in the future: the outline alone.
    if (in.lastCorrectionTicks == 0 || in.nowTicks < in.lastCorrectionTicks) return;
    // Empty after 10 s: the outline alone then, no fill of no width.
    const double t = static_cast<double>(in.nowTicks - in.lastCorrectionTicks) / 10000.0;
    if (!(t >= 0 && t < 1)) return;
    d.SetTrueColor(XOverlayFrame::kMagenta);
    d.SetFill(true);
    f.Rectangle(x0, y0, width * (1 - t), height);
    d.SetFill(false);
}

void DrawScaleBar(const XOverlayFrame& f, const XOverlayInputs& in) {
    if (!in.scaleBar) return;
    ViewportDrawer& d = *f.drawer;
    const double x0 = f.ll.x() + f.w / 20, y0 = f.ll.y() + f.h / 20;
    f.LayerLineWeight(40);
    d.SetTrueColor(f.contrast);
    d.SetFill(false);
    f.Rectangle(x0, y0, f.w / 10, f.h / 80);
    f.LayerLineWeight(ViewportDrawer::kLineWeightDefault);
    const Point3d a = f.ToWorld(x0, y0 + f.h / 80), b = f.ToWorld(x0 + f.w / 10, y0 + f.h / 80);
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    platform::drawing::TextStyle style = in.font;
    style.bold = false;
    style.size = f.h / 40;
    const Vector3d along = f.toWorld.block<3, 1>(0, 0).normalized();
    d.StyledText(f.ToWorld(x0, y0 + f.h / 40), Vector3d::UnitZ(), along,
                 platform::text::Format("%.2lfm", length), style);
}

void DrawSnapSymbol(const XOverlayFrame& f, int kind, double x, double y, double s) {
    ViewportDrawer& d = *f.drawer;
    const double q = f.p;
    auto square = [&](double r) {
        d.EyePolygon({{x + r, y + r, 0}, {x - r, y + r, 0}, {x - r, y - r, 0}, {x + r, y - r, 0}});
    };
    auto eyeCircle = [&](double r) {
        d.PushModelTransform(f.toWorld);
        d.ModelCircle({x, y, 0}, r, Vector3d::UnitZ());
        d.PopModelTransform();
    };
    switch (kind) {
    case 1:
        square(s);
        square(s + q);
        break;
    case 6:
        d.EyePolygon({{x - 1.2 * s, y - 0.6 * s, 0}, {x, y + 1.4 * s, 0}, {x + 1.2 * s, y - 0.6 * s, 0}});
        d.EyePolygon({{x - 1.2 * s - q, y - 0.6 * s - q, 0},
                      {x, y + 1.4 * s + q, 0},
                      {x + 1.2 * s + q, y - 0.6 * s - q, 0}});
        break;
    case 7:
        eyeCircle(1.4 * s);
        break;
    case 3:
        d.EyePolyline({{x - s, y + s + q, 0}, {x - s, y - s, 0}, {x + s + q, y - s, 0}});
        d.EyePolyline({{x - s - q, y + s + q, 0}, {x - s - q, y - s - q, 0}, {x + s + q, y - s - q, 0}});
        d.EyePolyline({{x - s, y, 0}, {x, y, 0}, {x, y - s, 0}});
        d.EyePolyline({{x - s, y + q, 0}, {x + q, y + q, 0}, {x + q, y - s, 0}});
        break;
    case 10:
        eyeCircle(s);
        d.EyePolyline({{x - s, y + s, 0}, {x + s, y + s, 0}});
        d.EyePolyline({{x - s, y + s + q, 0}, {x + s, y + s + q, 0}});
        break;
    case 11:
        d.EyePolygon({{x + s, y + s, 0}, {x - s, y + s, 0}, {x + s, y - s, 0}, {x - s, y - s, 0}});
        d.EyePolygon({{x + s + q, y + s + q, 0},
                      {x - s - q, y + s + q, 0},
                      {x + s + q, y - s - q, 0},
                      {x - s - q, y - s - q, 0}});
        break;
    default:
        d.EyePolygon({{x - s, y - s, 0}, {x + s, y + s, 0}});
        d.EyePolygon({{x - s, y + s, 0}, {x + s, y - s, 0}});
        square(s + q);
        break;
    }
}

void DrawPickCandidates(const XOverlayFrame& f, const XOverlayInputs& in) {
    if (!in.candidates || in.candidates->size() <= 1) return;
    ViewportDrawer& d = *f.drawer;
    f.LayerLineWeight(40);
    const double s = in.snapSize * f.p;
    for (const XSnapPoint& c : *in.candidates) {
        if (!(c.x < XSnapPoint::kNowhere)) continue;
        d.SetColor(6);
        d.SetTrueColor(XOverlayFrame::kMagenta);
        d.SetFill(false);
        d.SetSelectionMarker(-1);
        const Point3d e = d.PerspectiveCorrection(f.ToEye({c.x, c.y, c.z}));
        DrawSnapSymbol(f, c.kind, e.x(), e.y(), s);
    }
    f.LayerLineWeight(ViewportDrawer::kLineWeightDefault);
}

void DrawCodeToolVertices(const XOverlayFrame& f, const XOverlayInputs& in) {
    XCodeVertexPick* pick = in.vertexPick;
    if (!pick || !pick->active || pick->vertices.empty()) return;
    ViewportDrawer& d = *f.drawer;
    f.LayerLineWeight(40);
    d.SetColor(6);
    d.SetTrueColor(XOverlayFrame::kMagenta);
    d.SetFill(false);
    d.SetSelectionMarker(-1);
    pick->hovered = -1;
    double best = 1999999999.0;
    const double s = in.snapSize * f.p;
    for (std::size_t i = 0; i < pick->vertices.size(); ++i) {
        const XSnapPoint& v = pick->vertices[i];
        if (!(v.x < XSnapPoint::kNowhere)) continue;
        const double dist = std::hypot(v.x - pick->cursor[0], v.y - pick->cursor[1]);
        if (dist < best) {
            best = dist;
            pick->hovered = static_cast<int>(i);
        }
        const Point3d e = f.ToEye({v.x, v.y, v.z});
        DrawSnapSymbol(f, 1, e.x(), e.y(), s);
    }
    if (pick->hovered >= 0 && s >= best) {
        const XSnapPoint& v = pick->vertices[static_cast<std::size_t>(pick->hovered)];
        const int alpha = d.Transparency();
        d.SetTransparency(50);
        d.SetTrueColor(XOverlayFrame::kRed);
        d.SetFill(true);
        d.Circle({v.x, v.y, v.z}, 3 * s, Vector3d::UnitZ());
        d.SetTransparency(alpha);
        d.SetFill(false);
    } else {
        pick->hovered = -1;
    }
    f.LayerLineWeight(ViewportDrawer::kLineWeightDefault);
}

void DrawFieldOverlay(ViewportDrawer& drawer, XOverlayInputs& in) {
    XOverlayFrame f;
    if (!BuildOverlayFrame(drawer, in, f)) return;
    DrawCorrectionAgeBar(f, in);
    DrawScaleBar(f, in);
    DrawPickCandidates(f, in);
    DrawCodeToolVertices(f, in);
    if (in.panel.linkThread) {
        DrawInstrumentPanel(f, in);
        if (in.drawingState == 3 && in.mode == 5) DrawStakeOutGuidance(f, in);
    }
    DrawTraverseLegs(f, in);
    DrawOperatorPalette(f, in);
}
