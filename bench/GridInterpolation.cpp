// The grid and the interpolation at survey sizes: the crosses of a grid of
// 1,000,000 nodes inside a wavy frame of 1,000 vertices, with its ticks and
// labels; and the points at round altitudes along a walk of 100,000
// surveyed points.
#include "surfaces/editing/AltitudeInterpolation.h"
#include "surfaces/editing/GridCrosses.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

void BM_GridOfAMillionNodes(benchmark::State& state) {
    // A frame of radius about 500 about (500, 500): its box holds 1000 x 1000
    // nodes of a 1 m step.
    std::vector<XGridPoint> frame;
    const int vertices = 1000;
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r = 480 + 20 * std::sin(9 * a);
        frame.push_back({500 + r * std::cos(a), 500 + r * std::sin(a)});
    }
    XGridOptions options;
    options.step = 1.0;
    options.crossWidth = 0.1;
    options.styleHeight = 0.05;
    std::size_t crosses = 0;
    for (auto _ : state) {
        const XGridDrawing drawing = BuildGridCrosses(frame, options);
        crosses = drawing.crosses.size() / 2;
        benchmark::DoNotOptimize(drawing.labels.data());
    }
    state.counters["crosses"] = static_cast<double>(crosses);
}
BENCHMARK(BM_GridOfAMillionNodes)->Unit(benchmark::kMillisecond);

void BM_InterpolationAlong100000Points(benchmark::State& state) {
    std::vector<XAltitudePoint3> walk;
    for (int i = 0; i < 100000; ++i)
        walk.push_back(
            {i * 5.0, 20 * std::sin(i * 0.01), 100 + 30 * std::sin(i * 0.003) + 2 * std::sin(i * 0.7)});
    XInterpolationOptions options;
    options.base = 0;
    options.step = 1;
    std::size_t made = 0;
    for (auto _ : state) {
        const std::vector<XInterpolatedPoint> points = InterpolateAltitudes(walk, options);
        made = points.size();
        benchmark::DoNotOptimize(points.data());
    }
    state.counters["points"] = static_cast<double>(made);
}
BENCHMARK(BM_InterpolationAlong100000Points)->Unit(benchmark::kMillisecond);

} // namespace
