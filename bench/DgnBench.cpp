// Writing and reading a large DGN drawing: 1,000,000 lines on four levels.
// The peer figure is GDAL's DGN driver reading every feature of the file
// written here, geometry included.
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"

#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace platform::drawing;

namespace {

constexpr int kElements = 1'000'000;

std::unique_ptr<DgnDatabase> BuildLarge() {
    auto db = std::make_unique<DgnDatabase>();
    DgElementId levels[4];
    for (int i = 0; i < 4; ++i)
        levels[i] = db->AddLevel(static_cast<std::uint32_t>(i + 1), "Niveau " + std::to_string(i));
    const DgElementId model = db->DefaultModelId();
    for (int i = 0; i < kElements; ++i) {
        const double x = 600000.0 + (i % 1000) * 1.25, y = 6800000.0 + (i / 1000) * 0.75;
        auto line = std::make_unique<DgLine2d>();
        line->m_writeOpens = 1;
        line->SetStartPoint({x, y, 0});
        line->SetEndPoint({x + 0.8, y + 0.4, 0});
        line->SetLevelId(levels[i % 4]);
        line->SetColor(static_cast<std::uint32_t>(i % 8));
        line->m_writeOpens = 0;
        line->m_changed = false;
        db->AddElement(model, std::move(line));
    }
    return db;
}

std::filesystem::path BenchFile() {
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp ? tmp : "/tmp") / "kestrane-bench-large.dgn";
}

void BM_WriteDgn(benchmark::State& state) {
    auto db = BuildLarge();
    for (auto _ : state)
        DgnWriter::Write(*db, BenchFile());
    state.counters["MB"] = double(std::filesystem::file_size(BenchFile())) / 1e6;
}
BENCHMARK(BM_WriteDgn)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadDgn(benchmark::State& state) {
    if (!std::filesystem::exists(BenchFile())) DgnWriter::Write(*BuildLarge(), BenchFile());
    std::size_t elements = 0;
    for (auto _ : state) {
        auto db = DgnReader::Read(BenchFile());
        elements = db->ModelElements(db->DefaultModelId()).size();
    }
    state.counters["elements"] = double(elements);
}
BENCHMARK(BM_ReadDgn)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GdalReadFeatures(benchmark::State& state) {
    if (!std::filesystem::exists(BenchFile())) DgnWriter::Write(*BuildLarge(), BenchFile());
    GDALAllRegister();
    std::size_t features = 0;
    for (auto _ : state) {
        features = 0;
        GDALDatasetUniquePtr ds(GDALDataset::Open(BenchFile().c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
        if (!ds) {
            state.SkipWithError("GDAL cannot open the DGN file");
            return;
        }
        for (OGRLayer* layer : ds->GetLayers()) {
            layer->ResetReading();
            for (const auto& feature : *layer) {
                benchmark::DoNotOptimize(feature->GetGeometryRef());
                ++features;
            }
        }
    }
    state.counters["features"] = double(features);
}
BENCHMARK(BM_GdalReadFeatures)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
