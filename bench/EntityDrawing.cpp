// Screen drawing of lines: 100,000 lines with their pens into a 1920 x 1080 image.
#include "bench/DrawIntoImage.h"
#include "entities/XLine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

void DrawLines(benchmark::State& state) {
    kst::bench::Layer layer;
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), d(-20, 20);
    std::vector<std::unique_ptr<XLine>> lines;
    for (int i = 0; i < 100000; ++i) {
        const double x1 = x(random), y1 = y(random);
        auto line = std::make_unique<XLine>(XEntityExtents{x1, y1, x1 + d(random), y1 + d(random), 0, 0}, 0);
        line->m_pLayer = &layer;
        line->SetColorIndex(1 + i % 7);
        lines.push_back(std::move(line));
    }
    kst::bench::DrawIntoImage(state, lines);
}

} // namespace

BENCHMARK(DrawLines)->Unit(benchmark::kMillisecond);
