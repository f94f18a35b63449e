// Offsetting a long polyline of tight bends: 10,000 edges of teeth 1 m wide
// and 10 m high with an arc every tenth edge, offset by 2 m on either side
// (the inner side cuts a loop at every tooth). The copy of the same
// polyline is the baseline of the same run.
#include "surfaces/entities/XPolyline.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<XPolyline> Teeth() {
    auto p = std::make_unique<XPolyline>();
    for (int i = 0; i <= 10000; ++i) {
        auto v = std::make_unique<XVertex>(i * 1.0, (i % 2) ? 10.0 : 0.0, 0);
        if (i % 10 == 5) v->m_bulge = 0.3;
        p->AddVertex(std::move(v));
    }
    p->UpdateExtents();
    return p;
}

void BM_OffsetTightBends(benchmark::State& state) {
    auto p = Teeth();
    const double d = state.range(0) ? 2.0 : -2.0;
    std::size_t vertices = 0;
    for (auto _ : state) {
        auto made = p->OffsetPolyline(d);
        vertices = made ? made->GetVertexList().size() : 0;
        benchmark::DoNotOptimize(made);
    }
    state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_OffsetTightBends)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CopyBaseline(benchmark::State& state) {
    auto p = Teeth();
    for (auto _ : state) {
        std::unique_ptr<XEntity> copy(p->Clone());
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

} // namespace
