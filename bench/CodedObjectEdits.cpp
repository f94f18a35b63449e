// Copying an alignment of 1,000 nodes in a field book of 100,000
// observations, and turning a polyline of 10,000 vertices into a coded
// object: each node or vertex looks for an observation at its place. The
// peer is the same look-ups walking the field book, one walk per point.
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kFieldBook = 100000;
constexpr int kNodes = 1000;
constexpr int kVertices = 10000;

void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-coded-edits";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

std::unique_ptr<CKestDoc> Site() {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    auto code = std::make_unique<CCode>("BORD", CCode::kAlignment, doc.get());
    code->GetDeport(0)->m_strPlan = "0";
    doc->m_arrCodes.Add(std::move(code));
    doc->m_nGenererFlags = 0x8 | 0x10 | 0x800;
    return doc;
}

// The field book: a grid of known points, 2 m apart.
void FillFieldBook(CKestDoc& doc) {
    for (int i = 0; i < kFieldBook; ++i)
        doc.AddViseeFromCoord((i % 1000) * 2.0, (i / 1000) * 2.0, 100.0, "", std::to_string(i + 1), "", false,
                              true);
}

// An alignment of the nodes along the bottom row of the grid, uncomputed.
XAlignement* Line(CKestDoc& doc) {
    auto* line = new XAlignement();
    line->m_strCodeName = "BORD";
    doc.AppendEntity(line);
    for (int n = 0; n < kNodes; ++n) {
        auto node = std::make_unique<CCodeVertex>();
        node->SetVisee(doc.m_arrVisees.GetAt(n));
        node->m_dX = n * 2.0;
        node->m_dZ = 100.0;
        node->m_nLiaison = n + 1 == kNodes ? 0 : 1;
        line->AddVertex(node, 1);
    }
    return line;
}

void BM_CopyAlignmentOntoFieldBook(benchmark::State& state) {
    Prepare();
    auto doc = Site();
    FillFieldBook(*doc);
    XAlignement* line = Line(*doc);
    const double from[3] = {0, 0, 0};
    for (auto _ : state) {
        // Half the copy's nodes find an observation, half make one.
        static int row = 0;
        ++row;
        const double to[3] = {0, 2.0 * (row % 499) + 1.0 * (row % 2), 0};
        // The site lists the copy and owns it.
        XEntity* copy = line->Copy(from, to);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_CopyAlignmentOntoFieldBook)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConvertPolyline(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = Site();
        auto polyline = std::make_unique<XPolyline>();
        const int vertices = static_cast<int>(state.range(0));
        for (int i = 0; i < vertices; ++i)
            polyline->AddVertex(std::make_unique<XVertex>(i * 1.5, (i % 2) * 0.75, 50.0));
        XPolyline* raw = polyline.get();
        doc->AddEntity(std::move(polyline));
        state.ResumeTiming();
        std::string code = "BORD";
        benchmark::DoNotOptimize(doc->ConvertToCodedObject(raw, code));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Smaller polylines beside the 10,000 vertices: a linear conversion takes
// the same time per vertex whatever the length.
BENCHMARK(BM_ConvertPolyline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(kVertices);

// The peer: the copy's 1,000 look-ups, each walking the field book.
void BM_WalkedLookups(benchmark::State& state) {
    Prepare();
    auto doc = Site();
    FillFieldBook(*doc);
    for (auto _ : state) {
        int found = 0;
        for (int n = 0; n < kNodes; ++n)
            found += doc->FindViseeXYZ(n * 2.0, 300.0 + (n % 2), 100.0) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_WalkedLookups)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
