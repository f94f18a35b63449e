// Writing out the macro codes of 100,000 observation code texts of three
// tokens, one of them a macro with a condition, beside the same texts
// without a macro.
#include "document/MacroExpansion.h"
#include "document/CKestDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kTexts = 100'000;

struct Fixture {
    Fixture() {
        auto dir = std::filesystem::temp_directory_path() / "kst-bench-macros";
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        for (int i = 0; i < 200; ++i) {
            const std::int16_t kind = i % 2 == 0 ? CCode::kAlignment : CCode::kPoint;
            doc.m_arrCodes.Add(std::make_unique<CCode>("C" + std::to_string(i), kind, &doc));
        }
        auto macro = std::make_unique<CCode>("MAC", CCode::kMacro, &doc);
        macro->m_strCodeAssocie = "C0.$l.SI($1>2;10;20).$2";
        doc.m_arrCodes.Add(std::move(macro));
        for (int i = 0; i < 1000; ++i) {
            const std::string a = "C" + std::to_string((i * 7) % 200);
            const std::string b = "C" + std::to_string((i * 13) % 200);
            withMacro.push_back(a + ".1/MAC.1." + std::to_string(i % 5) + ".4 " + b + "\"note");
            without.push_back(a + ".1/C0.1." + std::to_string(i % 5) + ".4 " + b + "\"note");
        }
    }
    CKestDoc doc;
    std::vector<std::string> withMacro, without;
};

// Held until main closes it: the document writes its settings on closing.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void Expand(benchmark::State& state, const std::vector<std::string>& texts) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::size_t length = 0;
        for (int i = 0; i < kTexts; ++i) {
            std::string text = texts[static_cast<std::size_t>(i) % texts.size()];
            ExpandMacroCodes(f.doc, text);
            length += text.size();
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}

void BM_ExpandMacroCodes(benchmark::State& state) {
    Expand(state, Shared().withMacro);
}
BENCHMARK(BM_ExpandMacroCodes)->Unit(benchmark::kMillisecond);

// The peer: the same texts with a plain code in the macro's place.
void BM_ExpandWithoutMacro(benchmark::State& state) {
    Expand(state, Shared().without);
}
BENCHMARK(BM_ExpandWithoutMacro)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "kst-bench-macros", ignored);
    return 0;
}
