// The whole field book recomputed from its stations and its traverse legs
// rebuilt: 100,000 observations taken from 1,000 stations, each station
// sighting the next one and 98 other points, one in ten of them known. Over
// the same book: the selection by a criterion, the numeric sort of every row
// and the renumbering of every row.
#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "fieldbook/CCarnetCommands.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void UseBenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-fieldbook";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
}

void FillFieldBook(CKestDoc& doc) {
    doc.OnNewDocument();
    // Wide tolerances: the known points are placed anywhere and must not stop the run with a report.
    doc.m_tolerance.Coord = doc.m_tolerance.Hauteur = 1e9;
    for (int s = 0; s < 1000; ++s) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S" + std::to_string(s);
        station->m_dXst = 1000.0 + 50.0 * s;
        station->m_dYst = 2000.0;
        station->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownZ;
        doc.m_arrStations.Add(std::move(station));
    }
    for (int i = 0; i < 100000; ++i) {
        const int s = i / 100, k = i % 100;
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S" + std::to_string(s);
        // Each station sights the next one and its return; the rest are detail points.
        v->m_strPoint = k == 0   ? "S" + std::to_string((s + 1) % 1000)
                        : k == 1 ? "S" + std::to_string((s + 999) % 1000)
                                 : std::to_string(i + 1);
        v->m_dAz = k * 3.9;
        v->m_dDz = 99.0 + k * 0.02;
        v->m_dDsp = 25.0 + k * 0.5;
        v->m_dHp = 1.6;
        if (k % 10 == 5) v->m_nFlags = CVisee::kKnownXY;
        v->SetDocument(&doc);
        doc.m_arrVisees.Add(std::move(v));
    }
}

void BM_CalculVisees(benchmark::State& state) {
    UseBenchFolder();
    CKestDoc doc;
    FillFieldBook(doc);
    for (auto _ : state)
        doc.CalculVisees();
    state.SetItemsProcessed(state.iterations() * doc.m_arrVisees.GetCount());
}

void BM_RebuildPolygonalSegments(benchmark::State& state) {
    UseBenchFolder();
    CKestDoc doc;
    FillFieldBook(doc);
    doc.CalculVisees();
    for (auto _ : state)
        doc.RebuildPolygonalSegments();
    state.counters["legs"] = static_cast<double>(doc.m_lstOwned.size());
    state.SetItemsProcessed(state.iterations() * doc.m_arrVisees.GetCount());
}

void BM_SelectByCriterion(benchmark::State& state) {
    UseBenchFolder();
    BuildDataDictionary();
    CKestDoc doc;
    FillFieldBook(doc);
    for (std::ptrdiff_t i = 0; i < doc.m_arrVisees.GetCount(); ++i)
        doc.m_arrVisees.GetAt(i)->m_dZpt = 50.0 + static_cast<double>(i % 100);
    const std::vector<CVisee*> rows = doc.m_arrVisees.Items();
    std::size_t chosen = 0;
    for (auto _ : state) {
        XCritereResult result = SelectCarnetByCriterion(rows, "ZPT>100");
        chosen = result.selection.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["chosen"] = static_cast<double>(chosen);
    state.SetItemsProcessed(state.iterations() * doc.m_arrVisees.GetCount());
}

void BM_SortEveryRowNumerically(benchmark::State& state) {
    UseBenchFolder();
    CKestDoc doc;
    FillFieldBook(doc);
    std::vector<CVisee*> rows = doc.m_arrVisees.Items();
    std::vector<std::uint32_t> all(rows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<std::uint32_t>(all.size() - 1 - i);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CVisee*> work = rows;
        state.ResumeTiming();
        SortCarnetSelection(work, all, true);
        benchmark::DoNotOptimize(work);
    }
    state.SetItemsProcessed(state.iterations() * doc.m_arrVisees.GetCount());
}

void BM_RenumberEveryRow(benchmark::State& state) {
    UseBenchFolder();
    CKestDoc doc;
    FillFieldBook(doc);
    const std::vector<CVisee*> rows = doc.m_arrVisees.Items();
    int turn = 0;
    for (auto _ : state)
        // Another start each time, so that every name changes.
        doc.RenumberSelection(rows, "P" + std::to_string(++turn % 2));
    state.SetItemsProcessed(state.iterations() * doc.m_arrVisees.GetCount());
}

} // namespace

BENCHMARK(BM_SelectByCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEveryRowNumerically)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculVisees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPolygonalSegments)->Unit(benchmark::kMillisecond);
