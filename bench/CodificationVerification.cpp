// The verification of a codification of 5,000 codes, each with its icon
// file beside the codification (half SVG, half BMP) and a shared GIS table
// every tenth code, the report going to a sink.
#include "bench/BenchAppServices.h"
#include "codification/ui/CodificationVerification.h"
#include "codification/CCode.h"
#include "document/CKestDoc.h"
#include "settings/XGeneralOptions.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Times one complete verification of a codification that is built to pass, because a negative
// verdict makes the benchmark report an error. The fixture is local to the benchmark function, so
// each call by the library builds the codes and icon files afresh and deletes the folder
// afterwards, all outside the timed loop. The report text goes to a callback that only adds up its
// length.
constexpr int kCodes = 5'000;

struct BenchApp : BenchAppServices {
    BenchApp() : BenchAppServices(true, 7) {}
};

struct Fixture {
    Fixture() {
        dir = fs::temp_directory_path() / "kst-bench-codification-verification";
        fs::remove_all(dir);
        fs::create_directories(dir / "Voirie" / "icon48");
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        SetAppServices(&app);
        doc.m_strCodificationPath = (dir / "Voirie.cod").string();
        doc.m_appendToPad = [this](const std::string& text) {
            reported += text.size();
            return true;
        };
        for (int i = 0; i < kCodes; ++i) {
            // The first two codes have fixed names. The second, 272, is the one symbol, has
            // kPonctuel set, and is the name handed to the verification below, so the three places
            // must change together.
            const std::string name = i == 0 ? "0" : i == 1 ? "272" : "C" + std::to_string(i);
            auto code = std::make_unique<CCode>(name, i == 1 ? CCode::kSymbol : CCode::kPoint, &doc);
            if (i == 1) code->SetOption(CCode::kPonctuel, true);
            if (i % 10 == 0) {
                code->m_strTable = "RESEAU";
                code->m_nGeometrie = 1;
            }
            doc.m_arrCodes.Add(std::move(code));
            // Parity picks the extension: 0.svg, 272.bmp, C2.svg, C3.bmp. The content is a single
            // letter, so these files are not real images.
            std::ofstream(dir / "Voirie" / "icon48" / (name + (i % 2 ? ".bmp" : ".svg"))) << "x";
        }
    }
    ~Fixture() {
        SetAppServices(nullptr);
        fs::remove_all(dir);
    }
    fs::path dir;
    BenchApp app;
    CKestDoc doc;
    std::size_t reported = 0;
};

void BM_VerifyCodification(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        const bool passed = VerifyCodification(f.doc, "272", [](CCode&) { return true; });
        if (!passed) state.SkipWithError("the codification should pass");
        benchmark::DoNotOptimize(passed);
    }
    state.SetItemsProcessed(state.iterations() * kCodes);
}
BENCHMARK(BM_VerifyCodification)->Unit(benchmark::kMillisecond);

} // namespace
