// A GNSS calibration file of 100,000 points: the ".cal" text read alone, then
// read and filed into an empty site's field book, and the ".clb" of the same
// points read. Each local position is given after every GNSS point, so that a
// look-up by a walk through the points read so far would show; the whole
// stays under a second.
#include "BenchAppServices.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CCalibrationFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kPoints = 100000;

const std::string& CalText() {
    static const std::string text = [] {
        std::string t;
        char line[128];
        for (int i = 0; i < kPoints; ++i) {
            std::snprintf(line, sizeof line, "66TP GPS_P%d %.9f %.9f %.3f\r\n", i + 1,
                          48.8 + (i % 1000) * 1e-5, 2.3 + (i / 1000) * 1e-5, 100.0 + (i % 17) * 0.1);
            t += line;
        }
        for (int i = kPoints; i-- > 0;) {
            std::snprintf(line, sizeof line, "69KI P%d %.3f %.3f %.3f\r\n", i + 1, 2000.0 + i % 1000,
                          1000.0 + i / 1000, 50.0 + (i % 17) * 0.1);
            t += line;
        }
        return t;
    }();
    return text;
}

void BM_ReadCalText(benchmark::State& state) {
    BenchAppServices app;
    const std::string& text = CalText();
    for (auto _ : state) {
        auto read = ReadCalibrationText(text);
        if (read.size() != static_cast<std::size_t>(kPoints)) return state.SkipWithError("points lost");
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["points"] = kPoints;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadAndFileCalText(benchmark::State& state) {
    BenchAppServices app;
    const std::string& text = CalText();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        state.ResumeTiming();
        if (!MergeCalibrationObservations(*doc, ReadCalibrationText(text), {}) ||
            doc->m_arrVisees.GetCount() != kPoints)
            return state.SkipWithError("points not filed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = kPoints;
}

void BM_ReadClb(benchmark::State& state) {
    BenchAppServices app;
    CKestDoc doc;
    std::string bytes;
    {
        auto read = ReadCalibrationText(CalText());
        std::vector<CVisee*> all;
        for (const auto& v : read)
            all.push_back(v.get());
        bytes = StoreCalibrationBinary(all);
    }
    for (auto _ : state) {
        auto read = ReadCalibrationBinary(bytes, &doc);
        if (read.size() != static_cast<std::size_t>(kPoints)) return state.SkipWithError("points lost");
        benchmark::DoNotOptimize(read.data());
    }
    state.counters["points"] = kPoints;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

} // namespace

BENCHMARK(BM_ReadCalText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndFileCalText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadClb)->Unit(benchmark::kMillisecond);
