// A site whose drawing holds 1,000,000 lines: saved with its companion
// drawing, then opened again, the drawing's lines becoming the site's.
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "entities/XDisplaySettings.h"
#include "tests/document/FakeAppServices.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr int kLines = 1'000'000;

// Both benchmarks go through this folder, so the site saved by BM_SaveSite is the one BM_OpenSite
// finds.
fs::path Folder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp ? tmp : "/tmp") / "kestrane-bench-site";
    fs::create_directories(dir);
    return dir;
}

fs::path Site() {
    return Folder() / "Rue.kst";
}

void Draw(CKestDoc& doc) {
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    for (int i = 0; i < kLines; ++i) {
        const double x = 652000.0 + (i % 1000) * 1.25, y = 6862000.0 + (i / 1000) * 0.75;
        doc.AddEntityToLayer("0", std::make_unique<XLine>(XEntityExtents{x, y, x + 0.8, y + 0.4, 0, 0}, 0));
    }
}

// Linux gives ru_maxrss in kilobytes. It is the high-water mark of the whole process and never
// falls, so a benchmark run second also reports the peak of the first.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_SaveSite(benchmark::State& state) {
    FakeAppServices app;
    XDisplaySettings::Current().dwgBackEnd = true;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    // The million lines are drawn before the loop, so the timing covers the save alone.
    Draw(doc);
    for (auto _ : state)
        if (!doc.OnSaveDocument(Site().string())) state.SkipWithError("save failed");
    state.counters["companion_MB"] = double(fs::file_size(Folder() / "Rue-fdp.dxf")) / 1e6;
    state.counters["peak_MB"] = PeakMegabytes();
    // The document is a local: it stops being the current one while it still exists, before its
    // destructor runs.
    XEntityDocument::SetCurrent(nullptr);
}
BENCHMARK(BM_SaveSite)->Unit(benchmark::kMillisecond)->Iterations(1);

// Reading the site and its drawing, then the drawing's lines becoming the
// site's entities: the two halves of opening timed apart.
void BM_OpenSite(benchmark::State& state) {
    FakeAppServices app;
    XDisplaySettings::Current().dwgBackEnd = true;
    // Only the file's existence is tested, so a site left by an earlier run is opened as it stands
    // and the drawing step is skipped.
    if (!fs::exists(Site())) {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        Draw(doc);
        doc.OnSaveDocument(Site().string());
    }
    std::size_t entities = 0;
    double siteMs = 0, drawingMs = 0;
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        auto doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        // The clock starts after the document is made: its construction counts in the benchmark's
        // own time but in neither of the two halves.
        const auto t0 = Clock::now();
        if (!doc->ReadSiteFile(Site().string())) state.SkipWithError("site not read");
        const auto t1 = Clock::now();
        if (!doc->LoadDrawingAtOpening()) state.SkipWithError("drawing not read");
        const auto t2 = Clock::now();
        // These are assigned, not summed, so the counters show the last pass, which is the only
        // one with Iterations(1).
        siteMs = ms(t1 - t0);
        drawingMs = ms(t2 - t1);
        entities = static_cast<std::size_t>(doc->m_lstEntities.GetCount());
        state.PauseTiming(); // the site's destruction is not opening
        // Cleared before the reset so that the current document never points at a destroyed one.
        XEntityDocument::SetCurrent(nullptr);
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["site_ms"] = siteMs;
    state.counters["drawing_and_conversion_ms"] = drawingMs;
    state.counters["entities"] = double(entities);
    state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_OpenSite)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
