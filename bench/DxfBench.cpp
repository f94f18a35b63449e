// Writing and reading a large drawing: 1,000,000 lines and 100,000 texts.
// Beside the writing in the same run: ezdxf writing the same drawing, and
// how many times longer it takes.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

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

// The mean wall time of our last writing, for the ratio of ezdxf's.
double g_ourWriteSeconds = 0;

void BM_WriteDxf(benchmark::State& state) {
    auto db = BuildLarge();
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        DxfWriter::Write(*db, BenchFile());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    g_ourWriteSeconds = seconds / double(state.iterations());
    state.counters["MB"] = double(std::filesystem::file_size(BenchFile())) / 1e6;
}
BENCHMARK(BM_WriteDxf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same drawing made in ezdxf (not timed) and written by it (timed by
// itself, around its writing alone).
constexpr const char* kEzdxfWrite = R"(
import sys, time, ezdxf
doc = ezdxf.new("R2000")
for i in range(4):
    doc.layers.add("CALQUE_%d" % i)
msp = doc.modelspace()
for i in range(1000000):
    x = 600000.0 + (i % 1000) * 1.25
    y = 6800000.0 + (i // 1000) * 0.75
    msp.add_line((x, y, 100.125), (x + 0.8, y + 0.4, 100.5), dxfattribs={"layer": "CALQUE_%d" % (i % 4)})
for i in range(100000):
    msp.add_text("P%d" % i, dxfattribs={"insert": (600000.0 + (i % 300) * 4.0, 6800000.0 + (i // 300) * 2.0, 0),
                                        "height": 0.5, "layer": "CALQUE_%d" % (i % 4)})
start = time.perf_counter()
doc.saveas(sys.argv[1])
print(time.perf_counter() - start)
)";

void BM_EzdxfWritesDrawing(benchmark::State& state) {
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
        state.SkipWithError("ezdxf manquant : la comparaison n'est pas faite");
        return;
    }
    const std::filesystem::path script = BenchFile().replace_filename("kestrane-bench-ezdxf.py");
    const std::filesystem::path written = BenchFile().replace_filename("kestrane-bench-ezdxf.dxf");
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fputs(kEzdxfWrite, f);
        std::fclose(f);
    }
    const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + written.string() + "'";
    double total = 0;
    for (auto _ : state) {
        double seconds = 0;
        FILE* p = ::popen(command.c_str(), "r");
        if (!p || std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
        if (p && ::pclose(p) != 0) seconds = -1;
        if (seconds < 0) {
            state.SkipWithError("ezdxf n'a pas écrit le dessin");
            break;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    std::filesystem::remove(script);
    std::filesystem::remove(written);
    if (state.iterations() > 0 && g_ourWriteSeconds > 0)
        state.counters["x_ours"] = total / double(state.iterations()) / g_ourWriteSeconds;
}
BENCHMARK(BM_EzdxfWritesDrawing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
