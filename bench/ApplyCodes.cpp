// Applying the codes of 100,000 observations (1,000 alignments of 100
// nodes) to a fresh drawing, beside taking the same code texts apart alone;
// then the coded site saved, and read again with its objects rebuilt.
#include "document/CKestDoc.h"
#include "platform/archive/Archive.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1000;
constexpr int kNodes = 100;

void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-apply";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

std::string TextOf(int node) {
    return node == 0 ? "BORD.1" : node == kNodes - 1 ? "BORD.0" : "BORD.1";
}

// The node n of the line: its sight, coded, with its coordinates.
std::unique_ptr<CVisee> MakeVisee(int line, int n) {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = "S1";
    v->m_strPoint = std::to_string(line * kNodes + n);
    v->m_strCode = TextOf(n);
    v->m_dXpt = n * 2.0;
    v->m_dYpt = line * 3.0 + (n % 2) * 0.5;
    v->m_dZpt = 100.0;
    return v;
}

// The library of the site: one alignment code drawn on layer "0".
void Library(CKestDoc& doc) {
    doc.OnNewDocument();
    auto code = std::make_unique<CCode>("BORD", CCode::kAlignment, &doc);
    code->GetDeport(0)->m_strPlan = "0";
    doc.m_arrCodes.Add(std::move(code));
    doc.m_nGenererFlags = 0x8 | 0x10 | 0x800;
}

void BM_ApplyObservationCodes(benchmark::State& state) {
    Prepare();
    std::size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<CVisee>> visees;
        visees.reserve(static_cast<std::size_t>(kLines * kNodes));
        for (int line = 0; line < kLines; ++line)
            for (int n = 0; n < kNodes; ++n) visees.push_back(MakeVisee(line, n));
        auto doc = std::make_unique<CKestDoc>();
        Library(*doc);
        state.ResumeTiming();
        for (const auto& v : visees)
            nodes += doc->ApplyObservationCodes(v.get(), nullptr, false);
        state.PauseTiming();
        doc.reset();
        visees.clear();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(nodes);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
}
BENCHMARK(BM_ApplyObservationCodes)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the same 100,000 code texts taken apart, nothing drawn.
void BM_ParseTheSameTokens(benchmark::State& state) {
    Prepare();
    CKestDoc doc;
    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    std::size_t clones = 0;
    for (auto _ : state) {
        for (int line = 0; line < kLines; ++line)
            for (int n = 0; n < kNodes; ++n) {
                std::string token = TextOf(n);
                CKestDoc::CodeToken out;
                out.nLiaison = -1;
                clones += doc.ParseCodeToken(token, out, false) != nullptr;
            }
    }
    benchmark::DoNotOptimize(clones);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
}
BENCHMARK(BM_ParseTheSameTokens)->Unit(benchmark::kMillisecond);

// A site of the field book coded, its library, and its archive.
struct CodedSite {
    std::unique_ptr<CKestDoc> doc = std::make_unique<CKestDoc>();
    std::string bytes;
};

// Made once and never destroyed: the program's own process-wide lists
// (created nodes, live nodes) may go before it at exit.
CodedSite& Site() {
    static CodedSite& site = *[] {
        Prepare();
        CodedSite s;
        Library(*s.doc);
        for (int line = 0; line < kLines; ++line)
            for (int n = 0; n < kNodes; ++n) {
                auto v = MakeVisee(line, n);
                s.doc->AddVisee(v, -1);
            }
        for (CVisee* v : s.doc->m_arrVisees.Items())
            s.doc->ApplyObservationCodes(v, nullptr, false);
        platform::Archive ar;
        s.doc->Serialize(ar);
        s.bytes = ar.Bytes();
        return new CodedSite(std::move(s));
    }();
    return site;
}

void BM_SaveCodedSite(benchmark::State& state) {
    CodedSite& site = Site();
    std::size_t bytes = 0;
    for (auto _ : state) {
        platform::Archive ar;
        site.doc->Serialize(ar);
        bytes += ar.Bytes().size();
    }
    benchmark::DoNotOptimize(bytes);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
    state.counters["bytes"] = static_cast<double>(site.bytes.size());
}
BENCHMARK(BM_SaveCodedSite)->Unit(benchmark::kMillisecond)->Iterations(3);

// Read back and every object rebuilt from the library (its 1,000 lines).
void BM_ReopenCodedSite(benchmark::State& state) {
    CodedSite& site = Site();
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        Library(*doc);
        state.ResumeTiming();
        platform::Archive ar(site.bytes);
        doc->Serialize(ar);
        failed += doc->RegenerateCodeObjects(0);
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(failed);
    state.SetItemsProcessed(state.iterations() * kLines * kNodes);
}
BENCHMARK(BM_ReopenCodedSite)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
