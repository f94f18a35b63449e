// Writing and reading a codification file of 5,000 codes, beside copying its
// bytes alone; and loading a codification whose 1,000 codes each have an
// icon, beside the same load without icons.
#include "bench/BenchAppServices.h"
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"
#include "settings/XGeneralOptions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Times the codification format in memory and then the loading of a codification from disk. One
// fixture, built on first use, holds a document full of codes, the bytes they are written to, and
// a scratch folder with two identical smaller codification files, of which only one has icons
// beside it. The write, read and copy benchmarks work on the document and the bytes; the two load
// benchmarks share one helper that opens a file by name into a new document on each pass.
constexpr int kCodes = 5'000;
constexpr int kIcons = 1'000;

struct Fixture {
    Fixture() {
        dir = fs::temp_directory_path() / "kst-bench-codification";
        // Clears what an earlier run left, since nothing here removes the folder at the end; an
        // old icon would otherwise still be counted in the load.
        fs::remove_all(dir);
        fs::create_directories(dir / "Icones");
        // Nues is created like Icones but never receives a file, so the two loads differ by the
        // icons alone.
        fs::create_directories(dir / "Nues");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        for (int i = 0; i < kCodes; ++i) {
            const std::int16_t kind = i % 3 == 0   ? CCode::kAlignment
                                      : i % 3 == 1 ? CCode::kSymbol
                                                   : CCode::kPoint;
            auto code = std::make_unique<CCode>("C" + std::to_string(i), kind, &doc);
            code->m_strDescription = "Code de bibliothèque " + std::to_string(i);
            code->m_strTheme = "Voirie|Réseaux";
            for (int d = 0; d < 2; ++d)
                code->m_lstDeports.push_back(std::make_unique<CDeport>());
            doc.m_arrCodes.Add(std::move(code));
        }
        CCodificationSource source;
        for (const CCode* c : doc.m_arrCodes.Items())
            source.m_arrCodes.push_back(c);
        // Kept in memory so that the read benchmark times the decoding without any disk access.
        bytes = WriteCodification(source);

        // Point and alignment codes only take icons: 1,500 codes, 1,000 icons.
        CCodificationSource small;
        for (int i = 0; i < kIcons * 3 / 2; ++i)
            small.m_arrCodes.push_back(doc.m_arrCodes[i]);
        const std::string smallBytes = WriteCodification(small);
        int icons = 0;
        // Of codes 0 to 1,499, the 500 with i % 3 == 1 are symbols and are passed over, which
        // leaves exactly the 1,000 that kIcons allows.
        for (const CCode* c : small.m_arrCodes)
            if (c->m_nType != CCode::kSymbol && icons < kIcons) {
                // The stream is a temporary, closed at the end of the statement, so each file is
                // complete on disk before a benchmark loads it.
                std::ofstream(dir / "Icones" / (c->m_strCode + ".svg")) << "<svg/>";
                ++icons;
            }
        std::ofstream(dir / "Icones.cod", std::ios::binary) << smallBytes;
        std::ofstream(dir / "Nues.cod", std::ios::binary) << smallBytes;
    }
    fs::path dir;
    CKestDoc doc;
    std::string bytes;
};

// Never destroyed: a site torn down after the string table's per-thread
// texts would write into freed memory at exit.
Fixture& Shared() {
    static Fixture* f = new Fixture;
    return *f;
}

void BM_WriteCodificationFile(benchmark::State& state) {
    Fixture& f = Shared();
    CCodificationSource source;
    for (const CCode* c : f.doc.m_arrCodes.Items())
        source.m_arrCodes.push_back(c);
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteCodification(source));
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_WriteCodificationFile)->Unit(benchmark::kMillisecond);

void BM_ReadCodificationFile(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        // Declared inside the loop so that each pass fills an empty result; freeing the codes it
        // read is therefore part of the measured time.
        CCodificationContents read;
        // SkipWithError does not leave the body: the rest of this pass still runs, then the loop
        // ends and the benchmark is reported as an error.
        if (ReadCodification(f.bytes, f.doc, read) != CodificationReadResult::Read)
            state.SkipWithError("not read");
        benchmark::DoNotOptimize(read.m_arrCodes.data());
    }
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_ReadCodificationFile)->Unit(benchmark::kMillisecond);

// The baseline: the file's bytes copied, nothing built.
void BM_CopyCodificationBytes(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        std::string copy = f.bytes;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes.size()));
}
BENCHMARK(BM_CopyCodificationBytes)->Unit(benchmark::kMillisecond);

struct BenchApp : BenchAppServices {
    BenchApp() : BenchAppServices(true) {}
};

// Shared() comes first because it writes the files to be loaded. The services object lives on this
// stack frame, so it is registered before the first document is built and unregistered before it
// goes out of scope. Each pass builds and destroys its own document, and both are timed along with
// the load.
void LoadLibrary(benchmark::State& state, const char* name) {
    Fixture& f = Shared();
    BenchApp app;
    app.folder = f.dir.string();
    SetAppServices(&app);
    for (auto _ : state) {
        CKestDoc doc;
        if (!doc.LoadCodification(name)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(doc.m_arrCodes.GetCount());
    }
    SetAppServices(nullptr);
}

void BM_LoadCodificationWithIcons(benchmark::State& state) {
    LoadLibrary(state, "Icones");
    state.SetItemsProcessed(state.iterations() * kIcons);
}
BENCHMARK(BM_LoadCodificationWithIcons)->Unit(benchmark::kMillisecond);

// The peer: the same codification with no icon folder.
void BM_LoadCodificationWithoutIcons(benchmark::State& state) {
    // No item count is set here, so compare this benchmark with the one above by time per pass,
    // not by rate.
    LoadLibrary(state, "Nues");
}
BENCHMARK(BM_LoadCodificationWithoutIcons)->Unit(benchmark::kMillisecond);

} // namespace
