// The DGN view's picking and selection: a click picking the elements within
// the pick box, and a crossing polygon over a quarter of the drawing, on
// 10,000 and 100,000 short lines and line strings spread over a square.
// A click is comfortable only under a frame time (16 ms) at 100,000; the
// first one after an update of the drawing indexes the elements again.
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgEditor.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

using namespace platform::drawing;

namespace {

struct Drawing {
    std::unique_ptr<DgnDatabase> db;
    std::unique_ptr<GsDevice> device;
    DgEditor editor;
};

std::unique_ptr<Drawing> Build(int count) {
    auto d = std::make_unique<Drawing>();
    d->db = std::make_unique<DgnDatabase>();
    const DgElementId level = d->db->AddLevel(1, "1");
    const DgElementId model = d->db->DefaultModelId();
    std::mt19937 random(116);
    std::uniform_real_distribution<double> at(0, 1000), step(-3, 3);
    for (int i = 0; i < count; ++i) {
        const Point3d a(at(random), at(random), 0);
        std::vector<Point3d> points = {a, a + Vector3d(step(random), step(random), 0)};
        if (i % 2) points.push_back(points.back() + Vector3d(step(random), step(random), 0));
        std::unique_ptr<DgGraphicsElement> e;
        if (points.size() == 2) {
            auto line = std::make_unique<DgLine2d>();
            line->m_writeOpens = 1;
            line->SetStartPoint(points[0]);
            line->SetEndPoint(points[1]);
            e = std::move(line);
        } else {
            auto string = std::make_unique<DgLineString2d>();
            string->m_writeOpens = 1;
            string->SetVertices(points);
            e = std::move(string);
        }
        e->SetLevelId(level);
        e->m_writeOpens = 0;
        e->m_changed = false;
        d->db->AddElement(model, std::move(e));
    }
    d->device = std::make_unique<GsDevice>(std::make_unique<DgModelSource>(*d->db, model, DgElementId()));
    d->device->SetOutputRect(0, 0, 1000, 800);
    d->device->ActiveView().SetView({500, 500, 100}, {500, 500, 0}, Vector3d::UnitY(), 1100, 880,
                                    GsView::Projection::kParallel);
    d->editor.Initialize(d->device.get(), d->db.get());
    d->editor.SetModel(model);
    return d;
}

void BM_ClickPick(benchmark::State& state) {
    auto d = Build(static_cast<int>(state.range(0)));
    int x = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        found += d->editor.ElementsAt(100 + (x++ % 800), 400).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["elements"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ClickPick)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first click after an update of the drawing indexes the elements anew.
void BM_ClickPickAfterUpdate(benchmark::State& state) {
    auto d = Build(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        d->editor.InvalidateIndex();
        found += d->editor.ElementsAt(500, 400).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ClickPickAfterUpdate)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_CrossingPolygon(benchmark::State& state) {
    auto d = Build(static_cast<int>(state.range(0)));
    const std::vector<Point3d> polygon = {{250, 250, 0}, {750, 270, 0}, {730, 760, 0}, {260, 720, 0}};
    std::size_t taken = 0;
    for (auto _ : state) {
        taken = d->editor.SelectElements(polygon, SelectionMode::kCrossingPolygon, 6).size();
        benchmark::DoNotOptimize(taken);
    }
    state.counters["taken"] = static_cast<double>(taken);
}
BENCHMARK(BM_CrossingPolygon)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace
