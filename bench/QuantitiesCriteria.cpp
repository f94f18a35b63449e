// A selection criterion over a large drawing: "(TYPE = LIGNE)" over 100,000
// lines, each bound to its records and tested by the formula parsed once,
// and the quantity measured over what it picked. Target: under 0.5 s.
#include "bench/CritereDrawing.h"
#include "building/quantities/CCritere.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kst::bench::BenchDrawing;

void BM_SelectLines(benchmark::State& state) {
    static const BenchDrawing drawing(100000);
    const CCritere critere("(TYPE = LIGNE)");
    for (auto _ : state) {
        std::vector<XEntity*> list;
        const int n = critere.SelectEntities(drawing, list, true);
        if (n != 100000) state.SkipWithError("wrong selection");
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SelectLines)->Unit(benchmark::kMillisecond);

void BM_EvaluateQuantity(benchmark::State& state) {
    static const BenchDrawing drawing(100000);
    CCritere critere("(TYPE = LIGNE)");
    critere.m_strFormule = "CRITERE.LONGUEUR";
    for (auto _ : state) {
        critere.Evaluate(drawing);
        benchmark::DoNotOptimize(critere.m_dValeur);
    }
}
BENCHMARK(BM_EvaluateQuantity)->Unit(benchmark::kMillisecond);

} // namespace
