// Taking apart 1,000,000 code tokens against a codification of 200 codes,
// beside the look-up of their names alone.
#include "document/CKestDoc.h"
#include "platform/text/Text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Measures what taking a code token apart costs by running two loops over one shared site. The
// site is built on first request, with its codes and 1,000 ready-made token texts, and both
// benchmarks read from it, so no token text is built while the clock runs. Both loops count the
// non-null results and hand the count to the benchmark library, which keeps the calls from being
// optimised away. At the end the fixture is released first and its scratch folder removed after,
// since closing the document still writes settings.
constexpr int kTokens = 1'000'000;

struct Fixture {
    Fixture() {
        auto dir = std::filesystem::temp_directory_path() / "kst-bench-codes";
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        for (int i = 0; i < 200; ++i) {
            const std::int16_t kind = i % 3 == 0   ? CCode::kAlignment
                                      : i % 3 == 1 ? CCode::kSymbol
                                                   : CCode::kPoint;
            auto code = std::make_unique<CCode>("C" + std::to_string(i), kind, &doc);
            for (int d = 0; d < 3; ++d)
                code->m_lstDeports.push_back(std::make_unique<CDeport>());
            doc.m_arrCodes.Add(std::move(code));
        }
        const char* const forms[] = {"C%d.1G50", "C%d.2.3.4", "C%d.1!x!y!", "C%d.0R-25N", "C%d.1A120Z15"};
        // The step of 7 shares no factor with 200, so every code gets named, and as 200 is a
        // multiple of 5 a code comes back in the same form each time. At i = 3 the token is
        // C21.0R-25N, and again at i = 203: the list holds 200 distinct texts, five times each.
        for (int i = 0; i < 1000; ++i)
            tokens.push_back(platform::text::Format(forms[i % 5], (i * 7) % 200));
    }
    CKestDoc doc;
    std::vector<std::string> tokens;
};

// Held until main closes it: the document writes its settings on closing,
// through the string table's per-thread buffers, which are gone once main has
// returned.
std::unique_ptr<Fixture> g_fixture;

Fixture& Shared() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_ParseCodeTokens(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::size_t clones = 0;
        for (int i = 0; i < kTokens; ++i) {
            CKestDoc::CodeToken out;
            std::string& token = f.tokens[static_cast<std::size_t>(i) % f.tokens.size()];
            clones += f.doc.ParseCodeToken(token, out, false) != nullptr;
        }
        benchmark::DoNotOptimize(clones);
    }
    state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_ParseCodeTokens)->Unit(benchmark::kMillisecond);

// The peer: finding the code of each token's name, nothing else.
void BM_FindCodeOnly(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::string> names;
    // Cut before timing starts, so the loop below pays for the look-up alone: C14.1!x!y! leaves
    // C14.
    for (const std::string& t : f.tokens)
        names.push_back(t.substr(0, t.find('.')));
    for (auto _ : state) {
        std::size_t found = 0;
        for (int i = 0; i < kTokens; ++i)
            found += f.doc.FindCode(names[static_cast<std::size_t>(i) % names.size()]) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kTokens);
}
BENCHMARK(BM_FindCodeOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    // Given an error code, remove_all does not throw when the folder cannot be removed, and the
    // exit status stays 0.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "kst-bench-codes", ignored);
    return 0;
}
