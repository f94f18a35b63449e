// Saving a scan: one million coloured points to binary PLY.
#include "instruments/trimble/TrimbleVision.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

// Builds the points once, then times writing them again and again to one temporary file, whose
// name holds the process id so that two runs at once do not share it.
static void BM_WriteBinaryPlyPoints(benchmark::State& state) {
    std::vector<trimble::ScanPoint> points(static_cast<std::size_t>(state.range(0)));
    // The colour is the low three bytes of the index: point 256 gets 0, 1, 0 and point 65,793 gets
    // 1, 1, 1.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] = {i * 0.001, i * 0.002, 100 + i * 0.0001, static_cast<std::uint8_t>(i),
                     static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i >> 16)};
    auto path = std::filesystem::temp_directory_path() /
                ("kst-bench-" + std::to_string(::getpid()) + ".ply");
    for (auto _ : state) {
        if (trimble::WriteBinaryPlyPoints(path, points, true) != trimble::PlyWrite::Ok)
            state.SkipWithError("write failed");
    }
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteBinaryPlyPoints)->Arg(1000000)->Unit(benchmark::kMillisecond);
