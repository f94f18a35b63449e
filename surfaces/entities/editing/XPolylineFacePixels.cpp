#include "surfaces/entities/editing/XPolylineFacePixels.h"

#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kFar = 1 << 14;

// Where an edge meets a row, in 1/65536 of a pixel, as the painter's scan
// converter finds it: the sampling line through the row's pixel centres,
// the slope cut to 16 fraction bits towards zero and stepped row by row
// from the first row in the picture, half a pixel added so that the floor
// gives the first pixel whose centre lies right of the edge.
struct EdgeWalk {
    int top = 0, bottom = -1; // rows [top, bottom]
    std::int64_t x = 0, slope = 0;
};

EdgeWalk WalkOf(XDevicePoint a, XDevicePoint b, int lastRow) {
    EdgeWalk e;
    if (a.y == b.y) return e;
    if (a.y > b.y) std::swap(a, b);
    e.top = std::max(0, a.y);
    e.bottom = std::min(lastRow, b.y - 1);
    const std::int64_t start = (std::int64_t(a.x) << 16) + 0x8000;
    if (a.x == b.x) {
        e.x = start;
        return e;
    }
    e.slope = static_cast<std::int64_t>(static_cast<int>(double(b.x - a.x) / double(b.y - a.y) * 65536.0));
    const std::int64_t down = (std::int64_t(e.top) << 16) + 0x8000 - (std::int64_t(a.y) << 16);
    // An arithmetic shift: the floor, negative products included.
    e.x = start + ((e.slope * down) >> 16);
    return e;
}

} // namespace

bool FillTrianglePixels(QImage& image, const XDevicePoint corners[3], std::uint32_t colour) {
    const int width = image.width(), height = image.height();
    // Slopes in 16 fraction bits fit an int only across so many pixels.
    if (width > kFar) return false;
    for (int k = 0; k < 3; ++k)
        if (corners[k].x < 0 || corners[k].x >= width || std::abs(corners[k].y) > kFar) return false;
    EdgeWalk edges[3];
    for (int k = 0; k < 3; ++k)
        edges[k] = WalkOf(corners[k], corners[(k + 1) % 3], height - 1);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const int top = std::max(0, std::min({corners[0].y, corners[1].y, corners[2].y}));
    const int bottom = std::min(height - 1, std::max({corners[0].y, corners[1].y, corners[2].y}) - 1);
    for (int y = top; y <= bottom; ++y) {
        // Whole corners: each row meets two edges, never a corner.
        std::int64_t cross[3];
        int count = 0;
        for (EdgeWalk& e : edges)
            if (y >= e.top && y <= e.bottom) {
                cross[count++] = e.x;
                e.x += e.slope;
            }
        if (count < 2) continue;
        const int first = static_cast<int>(std::min(cross[0], cross[1]) >> 16);
        const int last = static_cast<int>(std::max(cross[0], cross[1]) >> 16);
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        std::fill(row + first, row + std::min(last, width), colour);
    }
    return true;
}
