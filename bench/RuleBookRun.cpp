// A rule book of 20 one-line rules run over a drawing of 100,000 lines and
// 10,000 arcs: half the rules take the layer "Murs", half select by formula,
// each checks every entity it picked with a formula parsed once per rule.
// Target: under 2 s.
#include "bench/CritereDrawing.h"
#include "checker/rulebook/CCahierDesCharges.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kst::bench::BenchDrawing;

void BM_RunTwentyRules(benchmark::State& state) {
    static const BenchDrawing drawing(100000);
    CCahierDesCharges::RunObserver quiet;
    quiet.abort = [] { return false; };
    CCahierDesCharges::SetRunObserver(quiet);
    CCahierDesCharges book;
    for (int i = 0; i < 20; ++i) {
        auto rule = std::make_unique<CRegle>();
        rule->m_strCode = "R" + std::to_string(i);
        rule->m_critere.m_strSelection = i % 2 ? "CALQUE=Murs" : "(TYPE = LIGNE)";
        rule->m_critere.m_strFormule = "CRITERE.LONGUEUR>" + std::to_string(i % 3);
        book.m_regles.push_back(std::move(rule));
    }
    for (auto _ : state) {
        book.DeleteResults();
        book.Run(drawing);
        benchmark::DoNotOptimize(book.m_results.size());
    }
    state.counters["results"] = static_cast<double>(book.m_results.size());
}
BENCHMARK(BM_RunTwentyRules)->Unit(benchmark::kMillisecond);

} // namespace
