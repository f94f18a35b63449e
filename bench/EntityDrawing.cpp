// Screen drawing of lines: 100,000 lines with their pens into a 1920 x 1080
// image. The peer: the same lines drawn with plain QPainter, one drawLines
// call per colour, the pens made once.
#include "bench/DrawIntoImage.h"
#include "entities/XLine.h"

#include <QLineF>
#include <QPen>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<std::unique_ptr<XLine>> Lines(kst::bench::Layer& layer) {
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
    return lines;
}

void DrawLines(benchmark::State& state) {
    kst::bench::Layer layer;
    kst::bench::DrawIntoImage(state, Lines(layer));
}

void PlainBatchedDrawLines(benchmark::State& state) {
    kst::bench::EnsureGuiApplication();
    kst::bench::Layer layer;
    const auto lines = Lines(layer);
    const XPlanView view(0, 0, 1.0, 1920, 1080);
    // The same device points and colours as the entities draw.
    std::map<std::uint32_t, std::vector<QLine>> byColour;
    for (const auto& line : lines) {
        double a[3], b[3];
        line->GetPlacedEnds(a, b);
        XDevicePoint pa, pb;
        view.WorldToScreen(a, pa);
        view.WorldToScreen(b, pb);
        byColour[line->GetPenColor(false)].emplace_back(pa.x, pa.y, pb.x, pb.y);
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const auto& [c, batch] : byColour) {
            QPen pen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            pen.setWidth(1);
            pen.setCapStyle(Qt::SquareCap);
            painter.setPen(pen);
            painter.drawLines(batch.data(), static_cast<int>(batch.size()));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

} // namespace

BENCHMARK(DrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBatchedDrawLines)->Unit(benchmark::kMillisecond);
