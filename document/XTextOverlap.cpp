#include "document/XTextOverlap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <queue>
#include <unordered_map>

namespace {

// Edges that touch do not overlap, nor do edges a rounding apart.
constexpr double kTouch = 1e-9;

double Width(const XTextBox& b) { return b.xmax - b.xmin; }
double Height(const XTextBox& b) { return b.ymax - b.ymin; }

XTextBox Shifted(const XTextBox& b, const XTextShift& s) {
    return {b.xmin + s.dx, b.ymin + s.dy, b.xmax + s.dx, b.ymax + s.dy};
}

bool Intersect(const XTextBox& a, const XTextBox& b) {
    return std::min(a.xmax, b.xmax) - std::max(a.xmin, b.xmin) > kTouch &&
           std::min(a.ymax, b.ymax) - std::max(a.ymin, b.ymin) > kTouch;
}

// The placed boxes by the cells of a grid they cover, so that a box meets
// only its neighbours.
class Grid {
public:
    explicit Grid(double cell) : m_cell(cell) {}

    void Add(const XTextBox& b, int index) {
        ForCells(b, [&](std::int64_t key) { m_cells[key].push_back(index); });
    }

    template <typename F> void Near(const XTextBox& b, std::vector<int>& stamp, int mark, F&& each) const {
        ForCells(b, [&](std::int64_t key) {
            auto it = m_cells.find(key);
            if (it == m_cells.end()) return;
            for (int j : it->second) {
                if (stamp[j] == mark) continue;
                stamp[j] = mark;
                each(j);
            }
        });
    }

private:
    template <typename F> void ForCells(const XTextBox& b, F&& f) const {
        const auto lo = [&](double v) { return static_cast<std::int64_t>(std::floor(v / m_cell)); };
        const std::int64_t x0 = lo(b.xmin), x1 = lo(b.xmax), y0 = lo(b.ymin), y1 = lo(b.ymax);
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                f((x << 32) ^ (y & 0xFFFFFFFF));
    }

    double m_cell;
    std::unordered_map<std::int64_t, std::vector<int>> m_cells;
};

} // namespace

double OverlapPercent(const XTextBox& a, const XTextBox& b) {
    const double w = std::min(a.xmax, b.xmax) - std::max(a.xmin, b.xmin);
    const double h = std::min(a.ymax, b.ymax) - std::max(a.ymin, b.ymin);
    if (w <= 0 || h <= 0) return 0;
    const double smaller = std::min(Width(a) * Height(a), Width(b) * Height(b));
    return smaller > 0 ? 100 * w * h / smaller : 100;
}

std::vector<std::optional<XTextShift>> SeparateTextBoxes(const std::vector<XTextBox>& boxes, double percent) {
    std::vector<std::optional<XTextShift>> out(boxes.size());
    if (boxes.empty()) return out;
    double sum = 0;
    for (const XTextBox& b : boxes)
        sum += std::max(Width(b), Height(b));
    // A cell of about a text's length: a shifted text meets a few cells.
    const double cell = sum > 0 && std::isfinite(sum) ? 2 * sum / double(boxes.size()) : 1;
    Grid grid(cell);
    std::vector<XTextBox> placed(boxes.size());
    std::vector<int> stamp(boxes.size(), -1);
    int mark = 0;
    // Past this many shifts tried, a text is taken as one that cannot be
    // cleared: a crowd of texts costs a bounded time each.
    constexpr int kMaxTries = 96;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const XTextBox& box = boxes[i];
        const int index = static_cast<int>(i);
        bool crowded = false;
        grid.Near(box, stamp, ++mark, [&](int j) { crowded = crowded || OverlapPercent(box, placed[j]) > percent; });
        if (!crowded) {
            out[i] = XTextShift{};
            placed[i] = box;
            grid.Add(box, index);
            continue;
        }
        // The shifts in the order of their length: the first that clears the
        // text is the smallest of those met.
        const double limit = std::max(Width(box), Height(box));
        // Of two shifts as long, up before down and right before left, so
        // that a result does not hang on the queue's order.
        auto longer = [](const XTextShift& a, const XTextShift& b) {
            const double la = std::hypot(a.dx, a.dy), lb = std::hypot(b.dx, b.dy);
            if (std::abs(la - lb) > 1e-12 * std::max(1.0, la)) return la > lb;
            return a.dy != b.dy ? a.dy < b.dy : a.dx < b.dx;
        };
        std::priority_queue<XTextShift, std::vector<XTextShift>, decltype(longer)> open(longer);
        open.push(XTextShift{});
        for (int tries = 0; !open.empty() && tries < kMaxTries; ++tries) {
            const XTextShift s = open.top();
            open.pop();
            const XTextBox at = Shifted(box, s);
            std::vector<int> hits;
            grid.Near(at, stamp, ++mark, [&](int j) {
                if (Intersect(at, placed[j])) hits.push_back(j);
            });
            if (hits.empty()) {
                out[i] = s;
                placed[i] = at;
                grid.Add(at, index);
                break;
            }
            for (int j : hits) {
                const XTextBox& o = placed[j];
                for (const XTextShift next :
                     {XTextShift{s.dx + o.xmax - at.xmin, s.dy}, XTextShift{s.dx + o.xmin - at.xmax, s.dy},
                      XTextShift{s.dx, s.dy + o.ymax - at.ymin}, XTextShift{s.dx, s.dy + o.ymin - at.ymax}})
                    if (std::hypot(next.dx, next.dy) <= limit) open.push(next);
            }
        }
    }
    return out;
}
