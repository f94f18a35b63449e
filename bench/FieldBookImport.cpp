// Field books of 10,000, 100,000 and 1,000,000 lines imported into an empty
// site: a GSI file and a numbered-word file, each a station every hundred
// lines and a complete sight on every other line, written by the fixture
// script of the tests, whose time per line should not grow with the size;
// and two GSI16 files with a code on every sight, one with accented codes
// and one without, whose times should stay close (each field converted
// alone costs little more than a plain copy).
#include "document/CKestDoc.h"
#include "fielddata/FieldBookReaders.h"
#include "settings/FieldTabletSections.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::filesystem::path& BenchFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kst-bench-fieldbook-import";
        std::filesystem::create_directories(d);
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        const std::string command =
            std::string("/usr/bin/python3 ") + KST_FIELDBOOK_SCRIPT + " --bench " + d.string();
        if (std::system(command.c_str()) != 0) std::abort();
        WriteKeyLEICA("1", "2", "", "", ""); // the station and prism-height code words of the file
        return d;
    }();
    return dir;
}

template <int (*Reader)(CKestDoc&, const std::string&)>
void BM_Import(benchmark::State& state, const std::string& name, std::int64_t lines) {
    const std::string path = (BenchFolder() / name).string();
    std::int64_t sights = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        doc->m_appendToPad = [](const std::string&) { return true; };
        state.ResumeTiming();
        if (Reader(*doc, path) != 1) state.SkipWithError("not read");
        state.PauseTiming();
        sights = doc->m_arrVisees.GetCount();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["sights"] = static_cast<double>(sights);
    state.SetItemsProcessed(state.iterations() * lines);
    // Seconds per line, printed with its prefix (2.2u is 2.2 microseconds).
    state.counters["per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations() * lines),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ImportGsi(benchmark::State& state) {
    BM_Import<ImportCarnetLeica>(state, "bench-" + std::to_string(state.range(0)) + ".gsi", state.range(0));
}
void BM_ImportNumberedWords(benchmark::State& state) {
    BM_Import<ImportCarnetGeotronics>(state, "bench-" + std::to_string(state.range(0)) + ".aga",
                                      state.range(0));
}
void BM_ImportGsi16Plain(benchmark::State& state) {
    BM_Import<ImportCarnetLeica>(state, "bench16.gsi", 100000);
}
void BM_ImportGsi16Accents(benchmark::State& state) {
    BM_Import<ImportCarnetLeica>(state, "bench16-accents.gsi", 100000);
}

} // namespace

BENCHMARK(BM_ImportGsi)->Unit(benchmark::kMillisecond)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(3);
BENCHMARK(BM_ImportNumberedWords)
    ->Unit(benchmark::kMillisecond)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3);
BENCHMARK(BM_ImportGsi16Plain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportGsi16Accents)->Unit(benchmark::kMillisecond)->Iterations(3);
