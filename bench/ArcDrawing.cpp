// Screen drawing and picking of arcs and circles: 100,000 of them (half
// arcs, half circles) drawn with their pens into a 1920 x 1080 image, and
// 10,000 picks against all of them. The drawing is timed one entity after
// the other and in bands of rows on the machine's cores; and the same
// curves as the drawing view shows them, through its screen device, after
// a zoom (a full repaint).
#include "bench/DrawIntoImage.h"
#include "entities/XArc.h"
#include "entities/XCircle.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/GsDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

std::vector<std::unique_ptr<XEntity>> Curves(kst::bench::Layer& layer) {
    std::mt19937 random(42);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), r(1, 30), a(0, 6.28);
    std::vector<std::unique_ptr<XEntity>> curves;
    for (int i = 0; i < 100000; ++i) {
        const double cx = x(random), cy = y(random), radius = r(random);
        std::unique_ptr<XEntity> curve;
        if (i % 2) {
            auto arc = std::make_unique<XArc>();
            arc->m_center[0] = cx, arc->m_center[1] = cy, arc->m_radius = radius;
            arc->m_startAngle = a(random), arc->m_endAngle = a(random);
            curve = std::move(arc);
        } else {
            curve = std::make_unique<XCircle>(
                XEntityExtents{cx - radius, cy - radius, cx + radius, cy + radius, 0, 0});
        }
        curve->UpdateExtents();
        curve->m_pLayer = &layer;
        curve->SetColorIndex(1 + i % 7);
        curves.push_back(std::move(curve));
    }
    return curves;
}

void DrawArcsAndCircles(benchmark::State& state) {
    kst::bench::Layer layer;
    kst::bench::DrawIntoImage(state, Curves(layer));
}

void DrawArcsAndCirclesInBands(benchmark::State& state) {
    kst::bench::Layer layer;
    kst::bench::DrawIntoImageInBands(state, Curves(layer));
}

// range 0: drawn by the calling thread alone.
void DrawArcsAndCirclesInView(benchmark::State& state) {
    using namespace platform::drawing;
    kst::bench::EnsureGuiApplication();
    Database db;
    {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), r(1, 30), a(0, 6.28);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 100000; ++i) {
            const Point3d centre(x(random), y(random), 0);
            const double radius = r(random);
            std::unique_ptr<DbCircle> curve;
            if (i % 2) {
                const double start = a(random), end = a(random);
                curve = std::make_unique<DbArc>(centre, radius, start, end);
            } else {
                curve = std::make_unique<DbCircle>(centre, radius);
            }
            curve->SetDatabaseDefaults(&db);
            curve->SetColorIndex(short(1 + i % 7));
            space->AppendEntity(std::move(curve));
        }
    }
    kst::bench::ZoomStepsInView(state, db, 100000);
}

void PickArcsAndCircles(benchmark::State& state) {
    kst::bench::Layer layer;
    const auto curves = Curves(layer);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0, 1920), y(0, 1080);
    std::vector<std::array<double, 3>> picks(10000);
    for (auto& p : picks)
        p = {x(random), y(random), 0};
    const XPlanView view(0, 0, 1.0, 1920, 1080);
    std::int64_t hits = 0;
    for (auto _ : state) {
        for (const auto& p : picks) {
            double result[3];
            // The boxes first, as the view's pick does, then the curve's own test.
            for (const auto& curve : curves) {
                const XEntityExtents& e = curve->GetExtents();
                if (p[0] < e.xmin - 2 || p[0] > e.xmax + 2 || p[1] < e.ymin - 2 || p[1] > e.ymax + 2)
                    continue;
                if (curve->HitTest(p.data(), result, 2.0, 0, &view) == -2) {
                    ++hits;
                    break;
                }
            }
        }
    }
    state.counters["hits"] = static_cast<double>(hits) / state.iterations();
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(picks.size()));
}

} // namespace

BENCHMARK(DrawArcsAndCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawArcsAndCirclesInBands)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DrawArcsAndCirclesInView)
    ->ArgName("bands")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PickArcsAndCircles)->Unit(benchmark::kMillisecond)->Iterations(1);
