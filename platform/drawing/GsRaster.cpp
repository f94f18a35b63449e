#include "platform/drawing/GsRaster.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {

// The pixel a coordinate falls in, kept within reach of an int: far
// coordinates of a deep zoom only ever meet the clip's edge.
int PixelOf(double v) {
    return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9)));
}

// Walks the major axis from a to b (a <= b) and lights, in each step's
// column, the minor pixel under the line at the column's centre.
template <typename Plot>
void Walk(double a0, double b0, double a1, double b1, int lowA, int highA, int lowB, int highB, Plot plot) {
    const double slope = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
    int first = std::max(PixelOf(a0), lowA), last = std::min(PixelOf(a1), highA);
    if (slope != 0.0) {
        // Only the columns whose minor coordinate can be inside the clip.
        double from = a0 + (lowB - b0) / slope - 0.5, to = a0 + (highB + 1 - b0) / slope - 0.5;
        if (from > to) std::swap(from, to);
        first = std::max(first, PixelOf(from) - 1);
        last = std::min(last, PixelOf(to) + 1);
    } else if (PixelOf(b0) < lowB || PixelOf(b0) > highB) {
        return;
    }
    if (first > last) return;
    // The columns kept lie within a pixel or two of the clip, so their minor
    // coordinate fits an int and truncation can stand in for the floor. Each
    // is computed afresh, not stepped, so that a strip drawn alone lights
    // the pixels the whole picture does.
    // A sample falling exactly on a pixel edge goes to the side of the line's
    // start, as the painter's fixed-point slope (rounded towards zero) sends it.
    const double sample = slope < 0 ? 0.0 : 0.5, step = slope * (1 - 1e-9);
    for (int a = first; a <= last; ++a) {
        const double b = b0 + (a + sample - a0) * step;
        int pixel = static_cast<int>(b);
        if (b < pixel) --pixel;
        if (pixel >= lowB && pixel <= highB) plot(a, pixel);
    }
}

} // namespace

bool CanRasterDirectly(const QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    const QImage::Format format = static_cast<QImage*>(device)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) return false;
    return painter.transform().isIdentity() && !painter.testRenderHint(QPainter::Antialiasing) &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0;
}

namespace {

struct Target {
    uchar* bits;
    qsizetype stride;
    QRgb pixel;
};

// One line, clipped to the rectangle; its ends already on the painter's grid.
void DrawLine(const Target& t, const QRect& area, double x0, double y0, double x1, double y1) {
    const int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    if (std::max(x0, x1) < left || std::min(x0, x1) >= right + 1 || std::max(y0, y1) < top ||
        std::min(y0, y1) >= bottom + 1)
        return;
    auto at = [&t](int x, int y) { reinterpret_cast<QRgb*>(t.bits + y * t.stride)[x] = t.pixel; };
    if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
        if (x1 < x0) std::swap(x0, x1), std::swap(y0, y1);
        Walk(x0, y0, x1, y1, left, right, top, bottom, [&](int x, int y) { at(x, y); });
    } else {
        if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
        Walk(y0, x0, y1, x1, top, bottom, left, right, [&](int y, int x) { at(x, y); });
    }
}

} // namespace

void RasterLines(QImage& image, const QRect& clip, const QLineF* lines, std::size_t count, QRgb color) {
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty()) return;
    const Target target{image.bits(), image.bytesPerLine(), color | 0xFF000000u};
    for (std::size_t i = 0; i < count; ++i) {
        const QLineF& l = lines[i];
        if (!std::isfinite(l.x1()) || !std::isfinite(l.y1()) || !std::isfinite(l.x2()) || !std::isfinite(l.y2()))
            continue;
        // The painter places ends on a grid of 1/64 pixel.
        DrawLine(target, area, std::nearbyint(l.x1() * 64) / 64, std::nearbyint(l.y1() * 64) / 64,
                 std::nearbyint(l.x2() * 64) / 64, std::nearbyint(l.y2() * 64) / 64);
    }
}

} // namespace platform::drawing
