// Re-coding by 100 rules over 100,000 coded alignments of 200 codes: half of
// the objects match a rule and change code, the others are looked up and
// left. The rules turn the codes one way, then back, so each run re-codes
// the same number of objects.
#include "codification/CCode.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 100000;
constexpr int kRules = 100;
constexpr int kCodes = 200;

void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-code-transform";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

void TransformCodes(benchmark::State& state) {
    Prepare();
    CKestDoc doc;
    doc.OnNewDocument();
    for (int c = 0; c < kCodes; ++c)
        for (const char* prefix : {"K", "L"})
            doc.m_arrCodes.Add(std::make_unique<CCode>(prefix + std::to_string(c), CCode::kAlignment, &doc));
    for (int i = 0; i < kObjects; ++i) {
        auto* line = new XAlignement();
        line->m_strCodeName = "K" + std::to_string(i % kCodes);
        line->m_pDoc = static_cast<XEntityDocument*>(&doc);
        doc.AppendEntity(line);
    }
    std::vector<std::string> there, back;
    for (int r = 0; r < kRules; ++r) {
        there.push_back("K" + std::to_string(r) + " > L" + std::to_string(r));
        back.push_back("L" + std::to_string(r) + " > K" + std::to_string(r));
    }
    bool forth = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.TransformCodes(forth ? there : back, false));
        forth = !forth;
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(TransformCodes)->Unit(benchmark::kMillisecond);

} // namespace
