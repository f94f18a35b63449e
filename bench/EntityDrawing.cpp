// Screen drawing of lines: 100,000 lines with their pens into a 1920 x 1080 image.
#include "entities/XDisplaySettings.h"
#include "entities/XEntityLayer.h"
#include "entities/XLine.h"
#include "entities/XPainterDevice.h"
#include "entities/XPlanView.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

struct Layer : XEntityLayer {
    const std::string& GetLayerName() const override { return name; }
    int GetLayerIndex() const override { return 0; }
    bool IsLayerFrozen() const override { return false; }
    bool IsLayerOn() const override { return true; }
    int GetLayerColor() const override { return 1; }
    std::string name = "0";
};

void DrawLines(benchmark::State& state) {
    Layer layer;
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
    XDisplaySettings::Current().penWidth = 1;
    QImage image(1920, 1080, QImage::Format_RGB32);
    const XPlanView view(0, 0, 1.0, 1920, 1080);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        XPainterDevice dc(painter);
        for (auto& line : lines)
            line->Draw(dc, view, true);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

} // namespace

BENCHMARK(DrawLines)->Unit(benchmark::kMillisecond);
