#include "surfaces/editing/GridCrosses.h"

#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

constexpr double kPi = 3.14159265358979323846;

double TruncStep(double value, double step) {
    return static_cast<double>(static_cast<std::int32_t>(value / step)) * step;
}

// The last step at or below the value: a side's first tick is the next one,
// whatever the sign of its coordinates.
double FloorStep(double value, double step) {
    return std::floor(value / step) * step;
}

std::string Format2(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2lf", value);
    return text;
}

double IntoTurn(double a) {
    a = std::fmod(a, 2.0 * kPi);
    if (a < 0.0) a += 2.0 * kPi;
    return a;
}

// The frame's sense, read as the drawing does: a point just left of the
// last side's middle lies inside a counter-clockwise outline.
bool RunsCounterClockwise(const std::vector<XGridPoint>& frame) {
    XPolyline outline;
    for (const XGridPoint& p : frame)
        outline.AddVertex(std::make_unique<XVertex>(p.x, p.y, 0.0));
    outline.SetClosed(true);
    const XGridPoint& a = frame[frame.size() - 2];
    const XGridPoint& b = frame.back();
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len = std::hypot(dx, dy);
    double probe[3] = {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0};
    if (len > 0.0) {
        probe[0] -= dy / len * 0.0001;
        probe[1] += dx / len * 0.0001;
    }
    return outline.IsPointInside(probe) != 0;
}

XGridLabel MakeLabel(std::string text, XGridPoint anchor, double rotation, bool right, double h,
                     double height) {
    XGridLabel label;
    label.anchor = anchor;
    label.position = anchor;
    label.rotation = rotation;
    label.height = height;
    label.rightAligned = right;
    if (right) {
        const double back = static_cast<double>(text.size()) * h;
        label.position.x -= back * std::cos(rotation);
        label.position.y -= back * std::sin(rotation);
    }
    label.text = std::move(text);
    return label;
}

// The ordinates at x of the sides whose ends lie strictly on either side of
// x, sorted: what IsPointInPointList counts for every point of that vertical.
void SideCrossings(const std::vector<XGridPoint>& points, double x, std::vector<double>& ordinates) {
    ordinates.clear();
    if (points.size() < 3) return;
    const XGridPoint* a = &points.back();
    for (const XGridPoint& b : points) {
        if ((a->x < x && x < b.x) || (b.x < x && x < a->x))
            ordinates.push_back(a->y + (x - a->x) * (b.y - a->y) / (b.x - a->x));
        a = &b;
    }
    std::sort(ordinates.begin(), ordinates.end());
}

// The sides below the point add one and the others take one away: inside
// when they balance, as IsPointInPointList decides.
bool InsideAt(const std::vector<double>& ordinates, double y) {
    if (ordinates.empty()) return false;
    const auto below = std::lower_bound(ordinates.begin(), ordinates.end(), y) - ordinates.begin();
    return 2 * static_cast<std::size_t>(below) == ordinates.size();
}

} // namespace

bool IsPointInPointList(double x, double y, const std::vector<XGridPoint>& points) {
    if (points.size() < 3) return false;
    int sum = 0;
    bool counted = false;
    const XGridPoint* a = &points.back();
    for (const XGridPoint& b : points) {
        if ((a->x < x && x < b.x) || (b.x < x && x < a->x)) {
            const double yAt = a->y + (x - a->x) * (b.y - a->y) / (b.x - a->x);
            sum += y > yAt ? 1 : -1;
            counted = true;
        }
        a = &b;
    }
    return counted && sum == 0;
}

XGridDrawing BuildGridCrosses(const std::vector<XGridPoint>& frameIn, const XGridOptions& options) {
    XGridDrawing out;
    const double s = options.step, w = options.crossWidth;
    if (frameIn.size() < 3 || !(s > 0.0) || !(w > 0.0)) return out;
    std::vector<XGridPoint> frame = frameIn;

    double xmin = frame[0].x, xmax = xmin, ymin = frame[0].y, ymax = ymin;
    for (const XGridPoint& p : frame) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    const double x0 = TruncStep(xmin, s), y0 = TruncStep(ymin, s);

    const double h = options.styleHeight * 4.0 / 5.0;
    const double textHeight = options.labelHeight > 0.0 ? options.labelHeight : options.styleHeight;
    const std::size_t chars = Format2(std::max(xmax, ymax)).size();
    const double m = static_cast<double>(chars + 1) * h + w;

    // Counting the steps rather than adding them keeps long rows on the grid.
    // The four probes of a node stand on two verticals, x - m and x + m:
    // each column meets the sides once, and every node of it is then a
    // search among those crossings.
    std::vector<double> left, right;
    for (long i = 0;; ++i) {
        const double x = x0 + static_cast<double>(i) * s;
        if (!(x < xmax)) break;
        SideCrossings(frame, x - m, left);
        SideCrossings(frame, x + m, right);
        if (left.empty() || right.empty()) continue;
        for (long j = 0;; ++j) {
            const double y = y0 + static_cast<double>(j) * s;
            if (!(y < ymax)) break;
            if (InsideAt(left, y - m) && InsideAt(left, y + m) && InsideAt(right, y - m) &&
                InsideAt(right, y + m)) {
                out.crosses.push_back({{x - w / 2.0, y}, {x + w / 2.0, y}});
                out.crosses.push_back({{x, y - w / 2.0}, {x, y + w / 2.0}});
            }
        }
    }

    const bool ccw = RunsCounterClockwise(frame);
    if (ccw != options.interieur) std::reverse(frame.begin(), frame.end());

    for (std::size_t k = 0; k < frame.size(); ++k) {
        const XGridPoint& a = frame[k == 0 ? frame.size() - 1 : k - 1];
        const XGridPoint& b = frame[k];
        const double bearing = std::atan2(b.y - a.y, b.x - a.x);
        const bool horizontal =
            (-kPi / 4 < bearing && bearing < kPi / 4) || bearing > 3 * kPi / 4 || bearing < -3 * kPi / 4;
        if (horizontal) {
            const double sigma = (-kPi / 4 < bearing && bearing < kPi / 4) ? 1.0 : -1.0;
            const double lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            const double first = FloorStep(lo, s) + s;
            for (long i = 0;; ++i) {
                const double x = first + static_cast<double>(i) * s;
                if (!(x < hi)) break;
                const double y = a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x);
                out.ticks.push_back({{x, y}, {x, y + sigma * w / 2.0}});
                const double ya = y + sigma * (w / 2.0 + h);
                const double theta = IntoTurn((sigma > 0 ? kPi / 2 : 3 * kPi / 2) - options.textAngle);
                if (theta < kPi / 2 || theta > 3 * kPi / 2)
                    out.labels.push_back(MakeLabel(Format2(x), {x + sigma * h / 2.0, ya}, sigma * kPi / 2,
                                                   false, h, textHeight));
                else
                    out.labels.push_back(MakeLabel(Format2(x), {x - sigma * h / 2.0, ya}, 3 * sigma * kPi / 2,
                                                   true, h, textHeight));
            }
        } else {
            const double sigma = (-3 * kPi / 4 < bearing && bearing < -kPi / 4) ? 1.0 : -1.0;
            const double lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            const double first = FloorStep(lo, s) + s;
            for (long j = 0;; ++j) {
                const double y = first + static_cast<double>(j) * s;
                if (!(y < hi)) break;
                const double x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
                out.ticks.push_back({{x, y}, {x + sigma * w / 2.0, y}});
                const double xa = x + sigma * (w / 2.0 + h);
                const double theta = IntoTurn(-options.textAngle);
                if (theta < kPi / 2 || theta > 3 * kPi / 2)
                    out.labels.push_back(
                        MakeLabel(Format2(y), {xa, y - h / 2.0}, 0.0, sigma < 0, h, textHeight));
                else
                    out.labels.push_back(
                        MakeLabel(Format2(y), {xa, y + h / 2.0}, kPi, sigma > 0, h, textHeight));
            }
        }
    }
    return out;
}
