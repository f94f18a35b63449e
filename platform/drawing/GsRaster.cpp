#include "platform/drawing/GsRaster.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform::drawing {

namespace {

// The floor of a value already within reach of an int, without a call.
inline int FloorOf(double v) {
    const int t = static_cast<int>(v);
    return v < t ? t - 1 : t;
}

// The pixel a coordinate falls in, kept within reach of an int: far
// coordinates of a deep zoom only ever meet the clip's edge.
inline int PixelOf(double v) {
    return FloorOf(std::clamp(v, -1e9, 1e9));
}

// A coordinate on the painter's grid of 1/64 pixel: the nearest multiple,
// halves to even, as std::nearbyint rounds in the default mode, without a
// call per end of a line. Beyond 2^51 every double is a whole number.
inline double OnGrid(double v) {
    double g = v * 64;
    if (std::abs(g) < 0x1p51) {
        // Adding and taking away 1.5 * 2^52 leaves the nearest whole number.
        g = (g + 0x1.8p52) - 0x1.8p52;
    }
    return g / 64;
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

// Columns first to last of a line from (a0, b0) along its major axis, each
// lighting the minor pixel under the line at the column's centre, if it is
// within lowB..highB when checked. The columns kept lie within a pixel or
// two of the clip, so their minor coordinate fits an int and truncation
// can stand in for the floor. Each is computed afresh, not stepped, so that
// a strip drawn alone lights the pixels the whole picture does; the
// column's own number is counted in a double (whole numbers, exact) rather
// than converted each step. A sample falling exactly on a pixel edge goes
// to the side of the line's start, as the painter's fixed-point slope
// (rounded towards zero) sends it. Unchecked, every sample is known to lie
// within the bounds and above zero: its pixel is its truncation.
template <bool kChecked>
inline void Walk(const Target& t, double a0, double b0, double slope, int first, int last, qsizetype stepA,
                 qsizetype stepB, int lowB, int highB) {
    const double sample = slope < 0 ? 0.0 : 0.5, step = slope * (1 - 1e-9);
    double column = first;
    uchar* at = t.bits + first * stepA;
    auto plot = [&](int pixel, uchar* where) {
        if (!kChecked || (pixel >= lowB && pixel <= highB))
            *reinterpret_cast<QRgb*>(where + pixel * stepB) = t.pixel;
    };
    int a = first;
#ifdef __SSE2__
    // Two columns at a time, each with the very operations of one alone.
    const __m128d b0s = _mm_set1_pd(b0), a0s = _mm_set1_pd(a0), samples = _mm_set1_pd(sample),
                  steps = _mm_set1_pd(step), two = _mm_set1_pd(2);
    __m128d columns = _mm_set_pd(column + 1, column);
    for (; a < last; a += 2, at += 2 * stepA) {
        const __m128d b = _mm_add_pd(b0s, _mm_mul_pd(_mm_sub_pd(_mm_add_pd(columns, samples), a0s), steps));
        columns = _mm_add_pd(columns, two);
        __m128i pixels = _mm_cvttpd_epi32(b);
        if constexpr (kChecked) {
            const __m128d below = _mm_cmplt_pd(b, _mm_cvtepi32_pd(pixels));
            pixels =
                _mm_add_epi32(pixels, _mm_shuffle_epi32(_mm_castpd_si128(below), _MM_SHUFFLE(2, 0, 2, 0)));
        }
        plot(_mm_cvtsi128_si32(pixels), at);
        plot(_mm_cvtsi128_si32(_mm_shuffle_epi32(pixels, _MM_SHUFFLE(1, 1, 1, 1))), at + stepA);
    }
    column += a - first;
#endif
    for (; a <= last; ++a, column += 1, at += stepA) {
        const double b = b0 + (column + sample - a0) * step;
        plot(kChecked ? FloorOf(b) : static_cast<int>(b), at);
    }
}

// One line, clipped to the rectangle; its ends already on the painter's grid.
// It walks the major axis from its lower end and lights, in each step's
// column, the minor pixel under the line at the column's centre. Both axes
// take the same path, their roles chosen by value rather than by branch:
// the lines of a plan run every way, and a branch per line on its direction
// is mostly guessed wrong.
inline void DrawLine(const Target& t, const QRect& area, double x0, double y0, double x1, double y1) {
    const int left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    // A column's sample may lie up to a step before the line's start, and
    // its pixel up to a pixel beyond the line's box: a line that near the
    // area may light a pixel in it, as the whole picture shows it.
    if (std::max(x0, x1) < left - 1 || std::min(x0, x1) >= right + 2 || std::max(y0, y1) < top - 1 ||
        std::min(y0, y1) >= bottom + 2)
        return;
    const bool steep = !(std::abs(x1 - x0) >= std::abs(y1 - y0));
    double a0 = steep ? y0 : x0, b0 = steep ? x0 : y0, a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    const bool reversed = a1 < a0;
    {
        const double ra0 = reversed ? a1 : a0, rb0 = reversed ? b1 : b0;
        a1 = reversed ? a0 : a1, b1 = reversed ? b0 : b1;
        a0 = ra0, b0 = rb0;
    }
    const int lowA = steep ? top : left, highA = steep ? bottom : right;
    const int lowB = steep ? left : top, highB = steep ? right : bottom;
    // One step along the major axis, one along the minor, in bytes.
    const qsizetype stepA = steep ? t.stride : 4, stepB = steep ? 4 : t.stride;

    const double slope = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
    int first = std::max(PixelOf(a0), lowA), last = std::min(PixelOf(a1), highA);
    if (slope != 0.0) {
        // Only the columns whose minor coordinate can be inside the clip; a
        // line whose minor range lies inside it keeps them all.
        if (std::min(b0, b1) < lowB || std::max(b0, b1) >= highB + 1) {
            double from = a0 + (lowB - b0) / slope - 0.5, to = a0 + (highB + 1 - b0) / slope - 0.5;
            if (from > to) std::swap(from, to);
            first = std::max(first, PixelOf(from) - 1);
            last = std::min(last, PixelOf(to) + 1);
        }
    } else if (PixelOf(b0) < lowB || PixelOf(b0) > highB) {
        return;
    }
    if (first > last) return;
    Walk<true>(t, a0, b0, slope, first, last, stepA, stepB, lowB, highB);
}

// A line three pixels clear of the area's edges, as DrawLine draws it: no
// column's sample can then fall outside the area, nor below zero, so its
// pixel is the truncation of the sample and is written unchecked.
inline void DrawInside(const Target& t, double x0, double y0, double x1, double y1) {
    const bool steep = !(std::abs(x1 - x0) >= std::abs(y1 - y0));
    double a0 = steep ? y0 : x0, b0 = steep ? x0 : y0, a1 = steep ? y1 : x1, b1 = steep ? x1 : y1;
    if (a1 < a0) std::swap(a0, a1), std::swap(b0, b1);
    const qsizetype stepA = steep ? t.stride : 4, stepB = steep ? 4 : t.stride;
    const double slope = a1 == a0 ? 0.0 : (b1 - b0) / (a1 - a0);
    const int first = static_cast<int>(a0), last = static_cast<int>(a1);
    Walk<false>(t, a0, b0, slope, first, last, stepA, stepB, 0, 0);
}

} // namespace

namespace {

// The lines, their ends given by ends(i, x1, y1, x2, y2), clipped to the
// rectangle.
template <class Ends>
void RasterEach(QImage& image, const QRect& clip, std::size_t count, QRgb color, Ends ends) {
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty()) return;
    const Target target{image.bits(), image.bytesPerLine(), color | 0xFF000000u};
    auto draw = [&](double x1, double y1, double x2, double y2) {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
        // A line a pixel clear of the area stays clear once on the grid: it
        // goes before the rounding (most of a long polyline, when a small
        // area is repainted).
        if (std::max(x1, x2) < area.left() - 1 || std::min(x1, x2) > area.right() + 2 ||
            std::max(y1, y2) < area.top() - 1 || std::min(y1, y2) > area.bottom() + 2)
            return;
        // The painter places ends on a grid of 1/64 pixel.
        DrawLine(target, area, OnGrid(x1), OnGrid(y1), OnGrid(x2), OnGrid(y2));
    };
    double x1, y1, x2, y2;
    // The strips of a pan hold hardly a line clear of their edges.
    if (area.width() < 32 || area.height() < 32) {
        for (std::size_t i = 0; i < count; ++i) {
            ends(i, x1, y1, x2, y2);
            draw(x1, y1, x2, y2);
        }
        return;
    }
    const double insideLeft = area.left() + 3, insideTop = area.top() + 3, insideRight = area.right() - 3,
                 insideBottom = area.bottom() - 3;
    for (std::size_t i = 0; i < count; ++i) {
        ends(i, x1, y1, x2, y2);
        // Each end tested alone: a NaN fails every test.
        if (x1 >= insideLeft && x1 <= insideRight && x2 >= insideLeft && x2 <= insideRight &&
            y1 >= insideTop && y1 <= insideBottom && y2 >= insideTop && y2 <= insideBottom)
            DrawInside(target, OnGrid(x1), OnGrid(y1), OnGrid(x2), OnGrid(y2));
        else
            draw(x1, y1, x2, y2);
    }
}

} // namespace

void RasterLines(QImage& image, const QRect& clip, const QLineF* lines, std::size_t count, QRgb color) {
    RasterEach(image, clip, count, color,
               [lines](std::size_t i, double& x1, double& y1, double& x2, double& y2) {
                   const QLineF& l = lines[i];
                   x1 = l.x1(), y1 = l.y1(), x2 = l.x2(), y2 = l.y2();
               });
}

void FillOpaque(QImage& image, const QRect& area, QRgb pixel) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(image.scanLine(y)) + area.left();
        std::fill(row, row + area.width(), pixel);
    }
}

void RasterGridChains(QImage& image, const QRect& clip, const GridChain* chains, std::size_t count,
                      QRgb color) {
    const QRect area = clip.intersected(image.rect());
    if (area.isEmpty()) return;
    const Target target{image.bits(), image.bytesPerLine(), color | 0xFF000000u};
    // The tests RasterEach makes on a line's ends, in 64ths: whole numbers,
    // so the same answers. Ends already on the grid need no rounding.
    const std::int64_t left = std::int64_t{area.left()} * 64, right = std::int64_t{area.right()} * 64,
                       top = std::int64_t{area.top()} * 64, bottom = std::int64_t{area.bottom()} * 64;
    const bool small = area.width() < 32 || area.height() < 32;
    const std::int64_t insideLeft = left + 3 * 64, insideRight = right - 3 * 64, insideTop = top + 3 * 64,
                       insideBottom = bottom - 3 * 64;
    auto line = [=, &target, &area](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        // A line a pixel clear of the area, as RasterEach leaves it out.
        if (std::max(x1, x2) < left - 64 || std::min(x1, x2) > right + 128 || std::max(y1, y2) < top - 64 ||
            std::min(y1, y2) > bottom + 128)
            return;
        constexpr double kPixel = 1.0 / 64;
        const double a = static_cast<double>(x1) * kPixel, b = static_cast<double>(y1) * kPixel,
                     c = static_cast<double>(x2) * kPixel, d = static_cast<double>(y2) * kPixel;
        if (!small && x1 >= insideLeft && x1 <= insideRight && x2 >= insideLeft && x2 <= insideRight &&
            y1 >= insideTop && y1 <= insideBottom && y2 >= insideTop && y2 <= insideBottom)
            DrawInside(target, a, b, c, d);
        else
            DrawLine(target, area, a, b, c, d);
    };
    // The points of a chain lie apart from the last one's (each chain's
    // where it was turned): those of the chain a few places ahead are asked
    // for while one is drawn. The pixels under them are not: a band's rows
    // stay near enough in the core's caches that asking costs more than
    // waiting for them.
    constexpr std::size_t kPointsAhead = 8;
    for (std::size_t n = 0; n < count; ++n) {
        if (n + kPointsAhead < count && chains[n + kPointsAhead].count) {
            const GridChain& ahead = chains[n + kPointsAhead];
            const char* const xy = reinterpret_cast<const char*>(ahead.xy);
            const std::size_t bytes = std::size_t{8} * ahead.count;
            for (std::size_t at = 0; at < bytes; at += 64)
                __builtin_prefetch(xy + at);
            __builtin_prefetch(xy + bytes - 1);
        }
        const GridChain& chain = chains[n];
        if (chain.count == 0) continue;
        const std::int32_t* p = chain.xy;
        if (chain.count == 1) {
            line(p[0], p[1], p[0], p[1]);
            continue;
        }
        if (chain.pairs) {
            for (std::uint32_t i = 0; i + 1 < chain.count; i += 2)
                line(p[2 * i], p[2 * i + 1], p[2 * i + 2], p[2 * i + 3]);
            continue;
        }
        // The box of the chain's points, in 64ths: most chains lie well inside
        // the area, and then each of their lines does, without the tests of
        // its ends; those clear of it have no line to draw.
        std::int32_t lowX = p[0], highX = p[0], lowY = p[1], highY = p[1];
        for (std::uint32_t i = 1; i < chain.count; ++i) {
            lowX = std::min(lowX, p[2 * i]), highX = std::max(highX, p[2 * i]);
            lowY = std::min(lowY, p[2 * i + 1]), highY = std::max(highY, p[2 * i + 1]);
        }
        if (highX < left - 64 || lowX > right + 128 || highY < top - 64 || lowY > bottom + 128) continue;
        if (!small && lowX >= insideLeft && highX <= insideRight && lowY >= insideTop &&
            highY <= insideBottom) {
            constexpr double kPixel = 1.0 / 64;
            double x = static_cast<double>(p[0]) * kPixel, y = static_cast<double>(p[1]) * kPixel;
            for (std::uint32_t i = 1; i < chain.count; ++i) {
                const double nextX = static_cast<double>(p[2 * i]) * kPixel,
                             nextY = static_cast<double>(p[2 * i + 1]) * kPixel;
                DrawInside(target, x, y, nextX, nextY);
                x = nextX, y = nextY;
            }
            if (chain.closed && chain.count > 2)
                DrawInside(target, x, y, static_cast<double>(p[0]) * kPixel,
                           static_cast<double>(p[1]) * kPixel);
            continue;
        }
        for (std::uint32_t i = 1; i < chain.count; ++i)
            line(p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1]);
        if (chain.closed && chain.count > 2) line(p[2 * chain.count - 2], p[2 * chain.count - 1], p[0], p[1]);
    }
}

namespace {

// One edge of a polygon as the painter's one-pixel pen walks it: along its
// major axis from its lower end to the step before its upper one, the minor
// pixel sampled as a line's is; reversed when it runs towards lower values.
struct Edge {
    bool steep = false, reversed = false, level = false;
    int a0 = 0, a1 = 0; // the steps walked, a0 <= a < a1
    double b0 = 0, from = 0, sample = 0, step = 0;
    int MinorAt(int a) const {
        const double b = b0 + (a + sample - from) * step;
        int pixel = static_cast<int>(b);
        return b < pixel ? pixel - 1 : pixel;
    }
    QPoint At(int a) const { return steep ? QPoint(MinorAt(a), a) : QPoint(a, MinorAt(a)); }
    QPoint First() const { return At(reversed ? a1 - 1 : a0); }
    QPoint Last() const { return At(reversed ? a0 : a1 - 1); }
    int Direction() const { return (steep ? 2 : 0) + (reversed ? 1 : 0); }
};

Edge EdgeOf(QPoint p, QPoint q) {
    Edge e;
    e.steep = std::abs(q.x() - p.x()) < std::abs(q.y() - p.y());
    int pa = e.steep ? p.y() : p.x(), pb = e.steep ? p.x() : p.y();
    int qa = e.steep ? q.y() : q.x(), qb = e.steep ? q.x() : q.y();
    e.reversed = pa > qa;
    if (e.reversed) std::swap(pa, qa), std::swap(pb, qb);
    const double slope = qa == pa ? 0.0 : static_cast<double>(qb - pb) / (qa - pa);
    e.a0 = pa, e.a1 = qa, e.b0 = pb, e.from = pa;
    e.sample = slope < 0 ? 0.0 : 0.5;
    e.step = slope * (1 - 1e-9);
    // Under a quarter pixel per step the pen counts an edge as level.
    e.level = std::abs(slope) < 0.25;
    return e;
}

void Put(const Target& t, int x, int y) {
    reinterpret_cast<QRgb*>(t.bits + y * t.stride)[x] = t.pixel;
}

// Pixels first to last - 1 of row y.
void Span(const Target& t, int y, int first, int last) {
    QRgb* row = reinterpret_cast<QRgb*>(t.bits + y * t.stride);
    for (int x = first; x < last; ++x)
        row[x] = t.pixel;
}

// The pixels of row y whose centre falls in the span; a centre on an end
// goes to the span on its left, as the painter's fill sends it.
void Span(const Target& t, int y, double left, double right) {
    Span(t, y, static_cast<int>(std::floor(left - 0.5)) + 1, static_cast<int>(std::floor(right - 0.5)) + 1);
}

} // namespace

bool RasterPolygon(QImage& image, const QPoint* corners, std::size_t count, QRgb color) {
    if (count < 3 || count > 64) return false;
    int left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (std::size_t i = 1; i < count; ++i) {
        left = std::min(left, corners[i].x()), right = std::max(right, corners[i].x());
        top = std::min(top, corners[i].y()), bottom = std::max(bottom, corners[i].y());
    }
    if (left < 1 || top < 1 || right > image.width() - 2 || bottom > image.height() - 2) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (corners[i] == corners[(i + 1) % count]) return false;
    const Target t{image.bits(), image.bytesPerLine(), color | 0xFF000000u};
    // Small shapes all over a large picture wait on memory for each of
    // their rows: those rows are asked for at once.
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = t.bits + y * t.stride;
        __builtin_prefetch(row + left * 4, 1);
        __builtin_prefetch(row + right * 4, 1);
    }

    // The inside: on each row, the crossings of its centre line paired off,
    // each kept as the last pixel whose centre lies before it. Worked in
    // whole numbers, so that a centre on an edge is told exactly: edge p-q
    // crosses row y's centre line at x with x - 1/2 = n / d.
    struct Crossing {
        std::int64_t n, d, dn; // on the first row, and the step to the next
    };
    auto crossingOf = [&](std::size_t i, int y) {
        const QPoint p = corners[i], q = corners[(i + 1) % count];
        const std::int64_t dx = q.x() - p.x(), dy = q.y() - p.y(), sign = dy < 0 ? -1 : 1;
        return Crossing{sign * ((2 * p.x() - 1) * dy + (2 * (y - p.y()) + 1) * dx), sign * 2 * dy,
                        sign * 2 * dx};
    };
    auto floorDiv = [](std::int64_t n, std::int64_t d) {
        const std::int64_t q = n / d;
        return q * d > n ? q - 1 : q;
    };
    constexpr int kRows = 128, kPerRow = 4;
    if (count <= kPerRow && bottom - top <= kRows) {
        // Few corners (an arrowhead): each edge walks its own rows.
        int crossings[kRows][kPerRow];
        int found[kRows] = {};
        for (std::size_t i = 0; i < count; ++i) {
            const int y0 = corners[i].y(), y1 = corners[(i + 1) % count].y();
            const int from = std::min(y0, y1), to = std::max(y0, y1);
            if (from == to) continue;
            const Crossing c = crossingOf(i, from);
            std::int64_t q = floorDiv(c.n, c.d), r = c.n - q * c.d;
            const std::int64_t qs = floorDiv(c.dn, c.d), rs = c.dn - qs * c.d;
            for (int y = from; y < to; ++y) {
                const int row = y - top;
                crossings[row][found[row]++] = static_cast<int>(q);
                q += qs, r += rs;
                if (r >= c.d) r -= c.d, ++q;
            }
        }
        for (int row = 0; row < bottom - top; ++row) {
            int* x = crossings[row];
            // A convex outline crosses each row twice.
            if (found[row] == 2) {
                if (x[1] < x[0]) std::swap(x[0], x[1]);
            } else {
                std::sort(x, x + found[row]);
            }
            for (int i = 0; i + 1 < found[row]; i += 2)
                Span(t, top + row, x[i] + 1, x[i + 1] + 1);
        }
    } else {
        int crossings[64];
        for (int y = top; y < bottom; ++y) {
            std::size_t n = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const QPoint p = corners[i], q = corners[(i + 1) % count];
                if ((p.y() <= y) == (q.y() <= y)) continue;
                const Crossing c = crossingOf(i, y);
                crossings[n++] = static_cast<int>(floorDiv(c.n, c.d));
            }
            std::sort(crossings, crossings + n);
            for (std::size_t i = 0; i + 1 < n; i += 2)
                Span(t, y, crossings[i] + 1, crossings[i + 1] + 1);
        }
    }

    // The outline, edge after edge around the polygon, each from where the
    // last one left off: an edge that turns back on the last lights its own
    // first corner, one whose first pixel does not touch the last one's
    // lights a step more before it so that no gap shows, and one that goes
    // on the same way past a gap is sampled half a step later.
    const Edge closing = EdgeOf(corners[count - 1], corners[0]);
    QPoint last = closing.Last();
    int lastDirection = closing.Direction();
    bool lastLevel = closing.level;
    for (std::size_t i = 0; i < count; ++i) {
        Edge e = EdgeOf(corners[i], corners[(i + 1) % count]);
        if (lastDirection == (e.Direction() ^ 1)) {
            if (e.reversed)
                ++e.a1;
            else if ((e.steep ? last.y() : last.x()) == e.a0 + 1)
                ++e.a0;
        }
        if (e.a0 >= e.a1) continue;
        const QPoint first = e.First();
        QPoint end = e.Last();
        const int dx = std::abs(last.x() - first.x()), dy = std::abs(last.y() - first.y());
        if (first == last) {
            if (e.reversed)
                --e.a1;
            else
                ++e.a0;
        } else if (lastDirection != e.Direction() &&
                   ((e.level && lastLevel && dx != 0 && dy != 0) || dx > 1 || dy > 1)) {
            if (e.reversed)
                ++e.a1;
            else
                --e.a0;
        } else if (lastDirection == e.Direction() && dx <= 1 && dy > 1) {
            e.sample += 0.5;
            end = e.Last();
        }
        // The pen lights at least one step of an edge.
        for (int a = e.a0; a < std::max(e.a1, e.a0 + 1); ++a) {
            const QPoint p = e.At(a);
            Put(t, p.x(), p.y());
        }
        last = end;
        lastDirection = e.Direction();
        lastLevel = e.level;
    }
    return true;
}

bool RasterFrame(QImage& image, const QRectF& rect, double width, QRgb color) {
    auto grid = [](double v) { return std::nearbyint(v * 64) / 64; };
    const double h = width / 2;
    const double x0 = rect.left(), x1 = rect.right(), y0 = rect.top(), y1 = rect.bottom();
    if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1) && h > 0))
        return false;
    const double oL = grid(x0 - h), oR = grid(x1 + h), oT = grid(y0 - h), oB = grid(y1 + h);
    const double iL = grid(x0 + h), iR = grid(x1 - h), iT = grid(y0 + h), iB = grid(y1 - h);
    if (!(iL < iR && iT < iB)) return false;
    if (oL < 1 || oT < 1 || oR > image.width() - 1 || oB > image.height() - 1) return false;
    const double cx0 = grid(x0), cx1 = grid(x1), cy0 = grid(y0), cy1 = grid(y1);
    const Target t{image.bits(), image.bytesPerLine(), color | 0xFF000000u};
    // A centre on an upper or lower side goes to the band above it.
    const int firstRow = static_cast<int>(std::floor(oT - 0.5)) + 1;
    const int endRow = static_cast<int>(std::floor(oB - 0.5)) + 1;
    for (int y = firstRow; y < endRow; ++y) {
        const double c = y + 0.5;
        // Outside the rectangle's corners the bevel cuts the band.
        const double beyond = c < cy0 ? cy0 - c : c >= cy1 ? c - cy1 : 0.0;
        const double left = beyond > 0 ? std::max(oL, cx0 - h + beyond) : oL;
        const double right = beyond > 0 ? std::min(oR, cx1 + h - beyond) : oR;
        if (c > iT && c <= iB) {
            Span(t, y, left, iL);
            Span(t, y, iR, right);
        } else {
            Span(t, y, left, right);
        }
    }
    return true;
}

} // namespace platform::drawing
