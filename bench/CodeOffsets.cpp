// An alignment growing to 1,000 nodes whose offsets (a line, a contour,
// blocks, ticks and slope hatching) are built again at every node: the
// whole survey, and the last node alone; followed from node to node (what
// the new span cannot reach kept) and, beside it, built whole at each node.
// The whole survey is to take under 1 s.
#include "codification/COffsetMemory.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 1000;

// Redirects the settings folder before the first document is made; later calls return at once.
void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-offsets";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

// The kind is given as a bit number and stored as a mask: bit 3 would become 8. The reference
// returned stays good when further offsets are added, because the list holds pointers.
CDeport& AddOffset(CCode& code, int kindBit, const char* formula) {
    auto offset = std::make_unique<CDeport>();
    offset->m_nType = 1u << kindBit;
    offset->m_strPlan = "0";
    offset->m_strDeport = formula;
    code.m_lstDeports.push_back(std::move(offset));
    return *code.m_lstDeports.back();
}

// Runs the same survey with the offset memory on or off. Each pass gets a new document and new
// points with the clock stopped, so nothing remembered from one pass helps the next.
void Survey(benchmark::State& state, bool followed) {
    Prepare();
    COffsetMemory::Enabled() = followed;
    double lastNodeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        // The block has to be in the document before the survey starts, since an offset below
        // refers to it by name.
        auto block = std::make_unique<XBlock>();
        block->m_name = "BORNE";
        block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0), doc->FindLayerByName("0"));
        doc->AdoptBlock(std::move(block));
        auto code = std::make_unique<CCode>("ROUTE", CCode::kAlignment, doc.get());
        // A new code already holds its deport 0, the alignment itself; the five offsets are added
        // after it.
        code->GetDeport(0)->m_strPlan = "0";
        AddOffset(*code, CDeport::kLigne, "2");
        AddOffset(*code, CDeport::kContour, "-3");
        CDeport& blocks = AddOffset(*code, CDeport::kBloc, "1");
        blocks.m_strBlock = "BORNE";
        blocks.m_strEspacement = "10";
        CDeport& ticks = AddOffset(*code, CDeport::kAmorces, "0.5!0.25");
        ticks.m_strEspacement = "2";
        ticks.m_dAngle = std::numbers::pi / 2;
        CDeport& slope = AddOffset(*code, CDeport::kHachures, "4");
        slope.m_strEspacement = "2";
        slope.m_dAngle = std::numbers::pi / 2;
        doc->m_arrCodes.Add(std::move(code));
        doc->m_nGenererFlags = 0;
        std::vector<std::unique_ptr<CVisee>> visees;
        for (int n = 0; n < kNodes; ++n) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S1";
            v->m_strPoint = std::to_string(n);
            // Only the last node carries ROUTE.0; it is also the one timed alone.
            v->m_strCode = n == kNodes - 1 ? "ROUTE.0" : "ROUTE.1";
            v->m_dXpt = n * 1.0;
            // A sine of amplitude 5 that repeats about every 314 nodes, so the survey makes some
            // three waves and the offsets follow bends both ways.
            v->m_dYpt = 5.0 * std::sin(n / 50.0);
            v->m_dZpt = 100.0 + n * 0.01;
            visees.push_back(std::move(v));
        }
        state.ResumeTiming();
        for (int n = 0; n < kNodes; ++n) {
            // Taken at every node so that each bears the same small cost, but used for the last
            // one only. With several passes, the counter shows the last pass.
            const auto start = std::chrono::steady_clock::now();
            doc->ApplyObservationCodes(visees[static_cast<std::size_t>(n)].get(), nullptr, false);
            if (n == kNodes - 1)
                lastNodeMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        state.PauseTiming();
        // The document is destroyed before the points, because it was given them as plain
        // pointers.
        doc.reset();
        visees.clear();
        state.ResumeTiming();
    }
    state.counters["last_node_ms"] = lastNodeMs;
    state.SetItemsProcessed(state.iterations() * kNodes);
    // The switch is global, so it is set back on for whatever runs next.
    COffsetMemory::Enabled() = true;
}

void BM_OffsetsRebuiltAtEveryNode(benchmark::State& state) {
    Survey(state, true);
}
void BM_OffsetsBuiltWholeAtEveryNode(benchmark::State& state) {
    Survey(state, false);
}
BENCHMARK(BM_OffsetsRebuiltAtEveryNode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OffsetsBuiltWholeAtEveryNode)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
