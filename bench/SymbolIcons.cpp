// The SVG icons of a codification's symbol codes: 1,000 symbol codes, each
// a block of a square, a cross and a circle of segments, written to files.
#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/SvgDC.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times the writing of one SVG file per code, with a single block of 24 chords and two diagonals
// shared by all the codes. The folder is made before the loop and removed after it, so each
// iteration after the first writes over the same files.
void BM_WriteSymbolIcons(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "kst-bench-icons";
    std::filesystem::create_directories(folder);
    XBlock block;
    for (int i = 0; i < 24; ++i) {
        // Chords of 15 degrees; the last ends at the full turn and closes the circle.
        const double a = i * M_PI / 12, b = (i + 1) * M_PI / 12;
        block.AddEntity(
            new XLine(XEntityExtents{std::cos(a), std::sin(a), std::cos(b), std::sin(b), 0, 0}, 0));
    }
    block.AddEntity(new XLine(XEntityExtents{-1, -1, 1, 1, 0, 0}, 0));
    block.AddEntity(new XLine(XEntityExtents{-1, 1, 1, -1, 0, 0}, 0));
    std::vector<std::unique_ptr<CCode>> codes;
    for (int i = 0; i < 1000; ++i) {
        // Codes S0 to S999 are distinct, so no two icons share a file name.
        codes.push_back(std::make_unique<CCode>("S" + std::to_string(i), CCode::kSymbol));
        codes.back()->GetDeport(0)->m_ptRef[0] = {0.25, 0, 0};
    }
    for (auto _ : state)
        for (const auto& code : codes)
            benchmark::DoNotOptimize(WriteSymbolIconSvg(*code, block, 48, 48, code->m_strCode,
                                                        (folder / (code->m_strCode + ".svg")).string()));
    // The 1000 repeats the loop bound above; change both together.
    state.SetItemsProcessed(state.iterations() * 1000);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteSymbolIcons)->Unit(benchmark::kMillisecond);

} // namespace
