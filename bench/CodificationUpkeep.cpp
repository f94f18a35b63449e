// The upkeep of a codification of 5,000 codes over a drawing of 2,000
// blocks: cloning it whole, merging it into itself answered No, and its
// four catalogues, beside writing its archive alone.
#include "bench/BenchAppServices.h"
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "settings/XGeneralOptions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Measures whole-codification operations on one long-lived site. The fixture fills a document with
// line types, layers and blocks, then with codes that refer to them by name, writes the
// codification to disk and installs callbacks that answer in place of a user. The benchmarks all
// run on this same document, so whatever one leaves in it is there for the next. The catalogue
// benchmarks go through one helper that takes the generating method as a parameter and empties the
// drawing between passes.
constexpr int kCodes = 5'000;
constexpr int kBlocks = 2'000;
constexpr int kLayers = 200;
constexpr int kLineTypes = 50;

struct BenchApp : BenchAppServices {
    BenchApp() : BenchAppServices(false, 7) {}
};

struct Fixture {
    Fixture() {
        dir = fs::temp_directory_path() / "kst-bench-codification-upkeep";
        fs::remove_all(dir);
        fs::create_directories(dir / "Voirie" / "icon48");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        app.folder = dir.string();
        SetAppServices(&app);
        XEntityDocument::SetCurrent(&doc);
        for (int i = 0; i < kLineTypes; ++i)
            doc.AddLineType(std::make_unique<XLineType>("LT" + std::to_string(i)));
        for (int i = 0; i < kLayers; ++i)
            doc.AddLayer("PLAN" + std::to_string(i));
        for (int i = 0; i < kBlocks; ++i) {
            auto block = std::make_unique<XBlock>();
            block->m_name = "B" + std::to_string(i);
            // The pointer is taken before the block is moved into the document, because the line
            // is added only once the block belongs to it.
            XBlock* raw = block.get();
            doc.AddBlock(std::move(block));
            raw->AddEntity(new XLine(XEntityExtents{-1, -1, 1, 1, 0, 0}, 0), doc.FindLayer("PLAN0"));
        }
        // Each name is taken modulo the number of objects made above, so every reference finds its
        // target. Code C4321 is a symbol of theme VOIRIE on PLAN121, and its offset names PLAN122,
        // B321 and LT21. The offset's layer is one further than the code's, wrapping from PLAN199
        // to PLAN0, so the two always differ.
        for (int i = 0; i < kCodes; ++i) {
            const std::int16_t kind = i % 3 == 0   ? CCode::kAlignment
                                      : i % 3 == 1 ? CCode::kSymbol
                                                   : CCode::kPoint;
            auto code = std::make_unique<CCode>("C" + std::to_string(i), kind, &doc);
            code->m_strDescription = "Code de bibliothèque " + std::to_string(i);
            // Odd codes go to one theme and even codes to the other, 2,500 each, which is why a
            // benchmark must pass both themes to cover the whole codification.
            code->m_strTheme = i % 2 ? "VOIRIE" : "RESEAUX";
            code->m_strPlanNumero = "PLAN" + std::to_string(i % kLayers);
            CDeport* offset = code->GetDeport(0);
            offset->m_strPlan = "PLAN" + std::to_string((i + 1) % kLayers);
            offset->m_strBlock = "B" + std::to_string(i % kBlocks);
            offset->m_strTypeDeLigne = "LT" + std::to_string(i % kLineTypes);
            doc.m_arrCodes.Add(std::move(code));
        }
        for (int i = 0; i < 500; ++i)
            std::ofstream(dir / "Voirie" / "icon48" / ("C" + std::to_string(i) + ".svg")) << "<svg/>";
        doc.m_strCodificationPath = (dir / "Voirie.cod").string();
        doc.m_nCodificationState = 1;
        // Puts the same codes on disk under the document's own path, so that the merge benchmark
        // opens a codification equal to the one already in memory.
        doc.WriteCodificationFile(doc.m_strCodificationPath);
        // Gives the same path on every pass, with no dialog. The callback captures this, which
        // holds because the fixture is never copied or moved.
        doc.m_askCodificationPath = [this](const std::string&) { return (dir / "Clone.cod").string(); };
        // Accepts the text and drops it, so the cost of displaying a report stays out of the
        // timings.
        doc.m_appendToPad = [](const std::string&) { return true; };
    }
    fs::path dir;
    BenchApp app;
    CKestDoc doc;
};

// Never destroyed: a site torn down after the string table's per-thread
// texts would write into freed memory at exit.
Fixture& Shared() {
    static Fixture* f = new Fixture;
    return *f;
}

// The baseline: the archive of the whole codification written alone.
void BM_WriteCodificationArchive(benchmark::State& state) {
    Fixture& f = Shared();
    // Written under a name of its own, which leaves Voirie.cod, the file the merge opens, as the
    // fixture wrote it.
    for (auto _ : state)
        f.doc.WriteCodificationFile((f.dir / "Seul.cod").string());
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_WriteCodificationArchive)->Unit(benchmark::kMillisecond);

void BM_CloneCodification(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state)
        f.doc.CloneCodification({"VOIRIE", "RESEAUX"});
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_CloneCodification)->Unit(benchmark::kMillisecond);

void BM_MergeIntoItselfAnsweredNo(benchmark::State& state) {
    Fixture& f = Shared();
    // A result other than 1 marks the benchmark as failed, so a merge that stopped early cannot
    // pass for a fast one.
    for (auto _ : state)
        if (f.doc.OpenCodificationWithPreview("Voirie") != 1) state.SkipWithError("not merged");
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_MergeIntoItselfAnsweredNo)->Unit(benchmark::kMillisecond);

// Runs one catalogue generator per pass. The themes are held by value here and handed over
// unchanged each time.
void Catalogue(benchmark::State& state, void (CKestDoc::*generate)(const std::vector<std::string>&),
               std::vector<std::string> themes) {
    Fixture& f = Shared();
    for (auto _ : state) {
        (f.doc.*generate)(themes);
        // The predicate accepts every entity, so the next pass starts from an emptied drawing
        // instead of adding to the last catalogue. This happens with the clock stopped: only the
        // generation is measured.
        state.PauseTiming();
        f.doc.RemoveEntities([](const XEntity&) { return true; });
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCodes);
}

void BM_LayerCatalogue(benchmark::State& state) {
    Catalogue(state, &CKestDoc::GenerateLayerCatalogue, {"VOIRIE", "RESEAUX"});
}
BENCHMARK(BM_LayerCatalogue)->Unit(benchmark::kMillisecond);

void BM_BlockCatalogue(benchmark::State& state) {
    Catalogue(state, &CKestDoc::GenerateBlockCatalogue, {"VOIRIE", "RESEAUX"});
}
BENCHMARK(BM_BlockCatalogue)->Unit(benchmark::kMillisecond);

void BM_TextStyleCatalogue(benchmark::State& state) {
    Catalogue(state, &CKestDoc::GenerateTextStyleCatalogue, {"VOIRIE", "RESEAUX"});
}
BENCHMARK(BM_TextStyleCatalogue)->Unit(benchmark::kMillisecond);

void BM_LineTypeCatalogue(benchmark::State& state) {
    Catalogue(state, &CKestDoc::GenerateLineTypeCatalogue, {"VOIRIE", "RESEAUX"});
}
BENCHMARK(BM_LineTypeCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
