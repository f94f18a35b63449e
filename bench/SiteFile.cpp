// Saving and opening a site of 100,000 observations and 1,000 stations: the
// whole archive written through the atomic save, then read back.
#include "document/CKestDoc.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-site";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

void FillSite(CKestDoc& doc) {
    doc.OnNewDocument();
    for (int s = 0; s < 1000; ++s) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S" + std::to_string(s);
        station->m_dXst = 1000.0 + s;
        doc.m_arrStations.Add(std::move(station));
    }
    for (int i = 0; i < 100000; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S" + std::to_string(i % 1000);
        v->m_strPoint = std::to_string(i + 1);
        v->m_strCode = "BORD";
        v->m_dAz = i * 0.004;
        v->m_dDz = 100.0;
        v->m_dDsp = 25.0 + i * 1e-4;
        v->SetDocument(&doc);
        doc.m_arrVisees.Add(std::move(v));
    }
}

void BM_SaveSite(benchmark::State& state) {
    auto dir = BenchFolder();
    CKestDoc doc;
    FillSite(doc);
    doc.m_header.m_bBackup = 0;
    std::string path = (dir / "Grand.kst").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.OnSaveDocument(path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveSite)->Unit(benchmark::kMillisecond);

void BM_OpenSite(benchmark::State& state) {
    auto dir = BenchFolder();
    std::string path = (dir / "Grand.kst").string();
    {
        CKestDoc doc;
        FillSite(doc);
        doc.OnSaveDocument(path);
    }
    for (auto _ : state) {
        CKestDoc doc;
        benchmark::DoNotOptimize(doc.OpenSiteFile(path));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenSite)->Unit(benchmark::kMillisecond);

} // namespace
