// A plan of 100,000 lines attached as an external reference: the attachment
// (the file read into its own database and its block built), the transformed
// copy written beside it, and 1,000 hit tests on its content. Beside them in
// the same run: the plan read alone by our reader, and read by ezdxf.
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XRef.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace platform::drawing;

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-xref";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

// 100,000 lines on a 1 km square, written once.
const std::string& PlanPath() {
    static const std::string path = [] {
        const std::string p = (BenchFolder() / "plan.dxf").string();
        Database db;
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 100000; ++i) {
            const double x = (i % 316) * 3.16, y = (i / 316) * 3.16;
            space->AppendEntity(std::make_unique<DbLine>(Point3d(x, y, 0), Point3d(x + 2.5, y + 1.5, 0)));
        }
        space.Close();
        DxfWriter::Write(db, p);
        return p;
    }();
    return path;
}

struct Site {
    Site() {
        XDisplaySettings::Current().dwgBackEnd = true;
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
    }
    ~Site() {
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
    }
    XRef* Attach() {
        auto made = std::make_unique<XRef>();
        XRef* ref = made.get();
        doc->AddEntityToLayer("0", std::move(made));
        const std::string path = PlanPath();
        if (!ref->LoadReference(&path)) std::abort();
        return ref;
    }
    std::unique_ptr<CKestDoc> doc;
};

void BM_AttachPlan(benchmark::State& state) {
    PlanPath();
    for (auto _ : state) {
        state.PauseTiming();
        Site site;
        state.ResumeTiming();
        benchmark::DoNotOptimize(site.Attach());
        state.PauseTiming();
        site.doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AttachPlan)->Unit(benchmark::kMillisecond);

void BM_ReadPlanAlone(benchmark::State& state) {
    PlanPath();
    for (auto _ : state)
        benchmark::DoNotOptimize(DxfReader::Read(PlanPath()));
}
BENCHMARK(BM_ReadPlanAlone)->Unit(benchmark::kMillisecond);

void BM_EzdxfReadsPlan(benchmark::State& state) {
    PlanPath();
    const std::string command = "/usr/bin/python3 -c 'import sys, ezdxf; ezdxf.readfile(sys.argv[1])' '" +
                                PlanPath() + "' >/dev/null 2>&1";
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) {
        state.SkipWithError("ezdxf manquant");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("ezdxf n'a pas lu le plan");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_EzdxfReadsPlan)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WriteTransformedCopy(benchmark::State& state) {
    Site site;
    XRef* ref = site.Attach();
    ref->SetInsertionX(652000);
    ref->SetInsertionY(6862000);
    ref->SetRotation(0.3);
    for (auto _ : state)
        if (!ref->WriteTransformedCopy()) state.SkipWithError("copie non écrite");
    std::filesystem::remove(ref->m_transformedFileName);
}
BENCHMARK(BM_WriteTransformedCopy)->Unit(benchmark::kMillisecond);

void BM_ContentHitTests(benchmark::State& state) {
    Site site;
    XRef* ref = site.Attach();
    ref->SetInsertionX(652000);
    ref->SetInsertionY(6862000);
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i) {
            const int line = (i * 97) % 100000;
            double pick[3] = {652000 + (line % 316) * 3.16 + 1.25, 6862000 + (line / 316) * 3.16 + 0.75, 0};
            double result[3] = {0, 0, 0};
            hits += ref->FindContentEntityAt(pick, result, 0.05, nullptr, nullptr, true) != nullptr;
        }
    state.counters["hits"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ContentHitTests)->Unit(benchmark::kMillisecond);

} // namespace
