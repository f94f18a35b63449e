#include "entities/ArcPixels.h"

#include "entities/XEntityView.h"
#include "entities/XPainterDevice.h"
#include "geodesy/XMath.h"
#include "platform/drawing/GsRaster.h"

#include <QImage>
#include <QLineF>

#include <cmath>
#include <vector>

bool DrawArcPixels(XDeviceContext& dc, const XEntityView& view, const double centre[3], double start,
                   double end, double radius) {
    auto* device = dynamic_cast<XPainterDevice*>(&dc);
    if (!device) return false;
    std::uint32_t colour = 0;
    QImage* picture = device->PixelPicture(colour);
    if (!picture) return false;
    const double p = view.GetScale();
    if (!(p > 0) || radius < 2 * p) return false;
    while (end <= start)
        end += 2 * M_PI;
    const double sweep = end - start;
    if (radius * sweep < 1e-5) return false;
    // Chords whose middle lies at most half a pixel inside the curve.
    const double q = 1 - 0.5 * p / radius;
    const double step = q >= -1 && q <= 1 ? 2 * std::acos(q) : sweep;
    const int n = static_cast<int>(std::min(std::floor(sweep / step) + 1, 1e6));
    const double da = sweep / n;
    const double turnCos = std::cos(da), turnSin = std::sin(da);
    const auto clip = view.GetEyeClipRect();
    const double box[4] = {clip[0], clip[1], clip[2], clip[3]};

    double c = std::cos(start), s = std::sin(start);
    double prev[3];
    const double first[3] = {centre[0] + radius * c, centre[1] + radius * s, centre[2]};
    if (!view.WorldToEye(first, prev)) return false;
    static thread_local std::vector<QLineF> lines;
    lines.clear();
    for (int i = 1; i <= n; ++i) {
        // The last vertex is the end itself, not the turns' sum.
        if (i == n) {
            c = std::cos(end), s = std::sin(end);
        } else {
            const double nc = c * turnCos - s * turnSin;
            s = s * turnCos + c * turnSin;
            c = nc;
        }
        const double w[3] = {centre[0] + radius * c, centre[1] + radius * s, centre[2]};
        double next[3];
        if (!view.WorldToEye(w, next)) break;
        double x1 = prev[0], y1 = prev[1], x2 = next[0], y2 = next[1];
        if (ClipSegmentToRect(box, x1, y1, x2, y2)) {
            const double e1[3] = {x1, y1, prev[2]}, e2[3] = {x2, y2, next[2]};
            XDevicePoint d1, d2;
            view.EyeToScreen(e1, d1);
            view.EyeToScreen(e2, d2);
            lines.emplace_back(d1.x, d1.y, d2.x, d2.y);
        }
        std::copy(next, next + 3, prev);
    }
    platform::drawing::RasterLines(*picture, picture->rect(), lines.data(), lines.size(), colour);
    return true;
}
