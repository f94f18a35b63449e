// The cut and fill between two generatrices of 100,000 vertices at unrelated
// chainages, and the partition of a row of 100,000 vertices at its slope
// breaks, each with a size ten times smaller beside it (no step may grow with
// the square of the size).
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/entities/EntityFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<XPolyline> Ground(int vertices, double step, double phase) {
    auto p = std::make_unique<XPolyline>();
    for (int i = 0; i < vertices; ++i) {
        const double d = i * step;
        // A bend now and then in plan, and slopes that change at every vertex.
        p->AddVertex(std::make_unique<XVertex>(d, (i / 500) % 2 ? 1.0 : 0.0,
                                               100 + std::sin(d * 0.05 + phase) + (i % 7) * 0.01));
    }
    p->UpdateExtents();
    return p;
}

void Cubature(benchmark::State& state) {
    const auto previous = SetXMessageHandler([](unsigned int, const std::string&) { return kIdOk; });
    kst::test::FakeDocument doc;
    XProfil profile;
    profile.m_pDoc = &doc;
    const int n = static_cast<int>(state.range(0));
    CGeneratriceProfil& from = profile.AddGeneratrice(Ground(n, 2.0, 0), "TN");
    CGeneratriceProfil& to = profile.AddGeneratrice(Ground(n, 1.9990001, 1), "projet");
    double cut = 0;
    for (auto _ : state)
        cut = profile.ComputeCubature(to, from, 0).cut;
    state.counters["cut"] = cut;
    SetXMessageHandler(previous);
}

void PartitionWithSlopeBreaks(benchmark::State& state) {
    kst::test::FakeDocument doc;
    XProfil profile;
    profile.m_pDoc = &doc;
    CGeneratriceProfil& g = profile.AddGeneratrice(Ground(static_cast<int>(state.range(0)), 2.0, 0), "TN");
    CLigneProfil& row = profile.AddLigne(&g);
    for (auto _ : state)
        row.PartitionCells(true);
    state.counters["cells"] = static_cast<double>(row.m_cells.size());
}

} // namespace

BENCHMARK(Cubature)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PartitionWithSlopeBreaks)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
