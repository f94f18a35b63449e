// Writing and reading a large drawing: 1,000,000 lines and 100,000 texts.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace platform::drawing;

namespace {

constexpr int kLines = 1'000'000;
constexpr int kTexts = 100'000;

std::unique_ptr<Database> BuildLarge() {
    auto db = std::make_unique<Database>();
    ObjectId layers[4];
    for (int i = 0; i < 4; ++i) {
        auto rec = std::make_unique<LayerTableRecord>();
        rec->SetName("CALQUE_" + std::to_string(i));
        layers[i] = db->Open<SymbolTable>(db->LayerTableId(), OpenMode::ForWrite)->Add(std::move(rec));
    }
    auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
    for (int i = 0; i < kLines; ++i) {
        double x = 600000.0 + (i % 1000) * 1.25, y = 6800000.0 + (i / 1000) * 0.75;
        auto line = std::make_unique<DbLine>(Point3d(x, y, 100.125), Point3d(x + 0.8, y + 0.4, 100.5));
        line->SetLayer(layers[i % 4]);
        space->AppendEntity(std::move(line));
    }
    for (int i = 0; i < kTexts; ++i) {
        auto text =
            std::make_unique<DbText>(Point3d(600000.0 + (i % 300) * 4.0, 6800000.0 + (i / 300) * 2.0, 0),
                                     "P" + std::to_string(i), 0.5);
        text->SetLayer(layers[i % 4]);
        space->AppendEntity(std::move(text));
    }
    return db;
}

std::filesystem::path BenchFile() {
    const char* tmp = std::getenv("TMPDIR");
    return std::filesystem::path(tmp ? tmp : "/tmp") / "kestrane-bench-large.dxf";
}

void BM_BuildDrawing(benchmark::State& state) {
    for (auto _ : state) {
        auto db = BuildLarge();
        benchmark::DoNotOptimize(db.get());
    }
}
BENCHMARK(BM_BuildDrawing)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteDxf(benchmark::State& state) {
    auto db = BuildLarge();
    for (auto _ : state)
        DxfWriter::Write(*db, BenchFile());
    state.counters["MB"] = double(std::filesystem::file_size(BenchFile())) / 1e6;
}
BENCHMARK(BM_WriteDxf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadDxf(benchmark::State& state) {
    if (!std::filesystem::exists(BenchFile())) DxfWriter::Write(*BuildLarge(), BenchFile());
    size_t entities = 0;
    for (auto _ : state) {
        auto db = DxfReader::Read(BenchFile());
        entities = db->Open<BlockTableRecord>(db->ModelSpaceId())->EntityCount();
        // Closing the drawing is not part of reading it.
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = double(entities);
}
BENCHMARK(BM_ReadDxf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
