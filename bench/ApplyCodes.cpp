// Applying the codes of 100,000 observations (1,000 alignments of 100
// nodes) to a fresh drawing, beside taking the same code texts apart alone.
#include "document/CKestDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000;
constexpr int kNodes = 100;

void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-apply";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

std::string TextOf(int node) {
    return node == 0 ? "BORD.1" : node == kNodes - 1 ? "BORD.0" : "BORD.1";
}

void BM_ApplyObservationCodes(benchmark::State& state) {
    Prepare();
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CVisee>> visees;
        visees.reserve(static_cast<std::size_t>(kLines * kNodes));
        for (int line = 0; line < kLines; ++line)
            for (int n = 0; n < kNodes; ++n) {
                auto v = std::make_unique<CVisee>();
                v->m_strStation = "S1";
                v->m_strPoint = std::to_string(line * kNodes + n);
                v->m_strCode = TextOf(n);
                v->m_dXpt = n * 2.0;
                v->m_dYpt = line * 3.0 + (n % 2) * 0.5;
                v->m_dZpt = 100.0;
                visees.push_back(std::move(v));
            }
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        auto code = std::make_unique<CCode>("BORD", CCode::kAlignment, doc.get());
        code->GetDeport(0)->m_strPlan = "0";
        doc->m_arrCodes.Add(std::move(code));
        doc->m_nGenererFlags = 0x8 | 0x10 | 0x800;
        state.ResumeTiming();
        for (const auto& v : visees)
            nodes += doc->ApplyObservationCodes(v.get(), nullptr, false);
        state.PauseTiming();
        doc.reset();
        visees.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
}
BENCHMARK(BM_ApplyObservationCodes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same 100,000 code texts taken apart, nothing drawn.
void BM_ParseTheSameTokens(benchmark::State& state) {
    Prepare();
    CKestDoc doc;
    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    std::size_t clones = 0;
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line)
            for (int n = 0; n < kNodes; ++n) {
                std::string token = TextOf(n);
                CKestDoc::CodeToken out;
                out.nLiaison = -1;
                clones += doc.ParseCodeToken(token, out, false) != nullptr;
            }
    }
    benchmark::DoNotOptimize(clones);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
}
BENCHMARK(BM_ParseTheSameTokens)->Unit(benchmark::kMillisecond);

} // namespace
