// Offsetting a long polyline of tight bends: 10,000 edges of square teeth
// 0.5 m wide and 10 m high at a pitch of 1 m, the top of every fifth tooth
// an arc, offset by 2 m on either side: each side cuts loops where the
// teeth or the gaps are narrower than twice the offset. The copy of the
// same polyline is the baseline of the same run.
#include "surfaces/entities/XPolyline.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<XPolyline> Teeth() {
    auto p = std::make_unique<XPolyline>();
    for (int t = 0; t < 2500; ++t) {
        const double x = t;
        p->AddVertex(std::make_unique<XVertex>(x, 0, 0));
        auto top = std::make_unique<XVertex>(x, 10, 0);
        if (t % 5 == 0) top->m_bulge = -0.4;
        p->AddVertex(std::move(top));
        p->AddVertex(std::make_unique<XVertex>(x + 0.5, 10, 0));
        p->AddVertex(std::make_unique<XVertex>(x + 0.5, 0, 0));
    }
    p->AddVertex(std::make_unique<XVertex>(2500, 0, 0));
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

// A coded alignment surveyed node by node: at each of 1,000 nodes (3 m
// apart, turning) its formula parallel is made again from the whole
// alignment, the offset being the node's first parameter.
void BM_FormulaOffsetAtEachNode(benchmark::State& state) {
    for (auto _ : state) {
        XPolyline alignment;
        double bearing = 0, x = 0, y = 0, first = 0;
        for (int n = 0; n < 1000; ++n) {
            auto v = std::make_unique<XVertex>(x, y, 0);
            v->m_params[0] = 1 + n % 3, v->m_paramCount = 1;
            alignment.AddVertex(std::move(v));
            bearing += (n % 7 < 3 ? 0.2 : -0.15);
            x += 3 * std::cos(bearing), y += 3 * std::sin(bearing);
            if (n == 0) continue;
            alignment.UpdateExtents();
            auto made = alignment.OffsetByFormula("$1", "", first, M_PI / 2, M_PI / 2, 1);
            benchmark::DoNotOptimize(made);
        }
    }
}
BENCHMARK(BM_FormulaOffsetAtEachNode)->Unit(benchmark::kMillisecond);

// The baseline of the same growth: the alignment's copy at each node.
void BM_CopyAtEachNode(benchmark::State& state) {
    for (auto _ : state) {
        XPolyline alignment;
        double bearing = 0, x = 0, y = 0;
        for (int n = 0; n < 1000; ++n) {
            alignment.AddVertex(std::make_unique<XVertex>(x, y, 0));
            bearing += (n % 7 < 3 ? 0.2 : -0.15);
            x += 3 * std::cos(bearing), y += 3 * std::sin(bearing);
            if (n == 0) continue;
            alignment.UpdateExtents();
            std::unique_ptr<XEntity> copy(alignment.Clone());
            benchmark::DoNotOptimize(copy);
        }
    }
}
BENCHMARK(BM_CopyAtEachNode)->Unit(benchmark::kMillisecond);

void BM_CopyBaseline(benchmark::State& state) {
    auto p = Teeth();
    for (auto _ : state) {
        std::unique_ptr<XEntity> copy(p->Clone());
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond);

} // namespace
