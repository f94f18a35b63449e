// The whole field book recomputed from its stations and its traverse legs
// rebuilt: 100,000 observations taken from 1,000 stations, each station
// sighting the next one and 98 other points, one in ten of them known. Over
// the same book: the selection by a criterion, the numeric sort of every row
// and the renumbering of every row. Over 100,000 selected observations: their
// rotation, and their change from NTF Lambert II étendu to RGF93 Lambert 93
// beside PROJ's cs2cs converting the same points in the same run (a child
// process reading them from a file, its start included).
#include "app/CDataDictionary.h"
#include "document/CKestDoc.h"
#include "fieldbook/CCarnetCommands.h"
#include "fieldbook/ViseeSystemChange.h"
#include "geodesy/CTableParametresProjection.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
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

constexpr int kCount = 100000;
constexpr const char* kCs2cs = "/usr/bin/cs2cs";

struct Site {
    CKestDoc doc;
    CKestDoc::ViseeSelection selection;
    Site() {
        for (int i = 0; i < kCount; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "ST" + std::to_string(i / 100 + 1);
            v->m_strPoint = "Q" + std::to_string(i);
            v->SetDocument(&doc);
            selection.push_back(doc.m_arrVisees.Add(std::move(v)));
        }
        Reset();
    }
    // Points over France in Lambert II étendu.
    void Reset() {
        for (int i = 0; i < kCount; ++i) {
            CVisee* v = selection[static_cast<std::size_t>(i)];
            v->m_dXpt = 150000.0 + (i % 1000) * 850.0;
            v->m_dYpt = 1750000.0 + (i / 1000) * 8500.0;
            v->m_dZpt = 100.0 + (i % 50);
            v->m_dLatitude = v->m_dLongitude = 0;
        }
    }
};

Site& LargeSite() {
    static Site* site = new Site;
    return *site;
}

void BM_RotateSelection(benchmark::State& state) {
    Site& site = LargeSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            site.doc.RotateSelection(site.selection, 700000, 2200000, std::numbers::pi / 7));
    site.Reset();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

const CTableParametresProjection& Table() {
    static CTableParametresProjection* table = [] {
        auto* t = new CTableParametresProjection;
        t->GenerateBuiltin(kRegionFrance);
        return t;
    }();
    return *table;
}

void BM_ChangeSystemOfSelection(benchmark::State& state) {
    Site& site = LargeSite();
    XSystemChange change;
    change.table = &Table();
    change.depart = Table().FindSysteme("NTF - Lambert II étendu");
    change.arrivee = Table().FindSysteme("RGF93 - Lambert 93");
    for (auto _ : state) {
        state.PauseTiming();
        site.Reset();
        state.ResumeTiming();
        if (ChangeSystemOfVisees(site.selection, change) != XSystemChangeResult::kConverted)
            state.SkipWithError("conversion failed");
    }
    site.Reset();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

void BM_Cs2csSamePoints(benchmark::State& state) {
    if (!std::filesystem::exists(kCs2cs)) {
        state.SkipWithError("cs2cs (package proj-bin) is not installed");
        return;
    }
    const std::filesystem::path input = std::filesystem::temp_directory_path() /
                                        ("kst-fieldbook-bench-" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(input);
        out.precision(12);
        Site& site = LargeSite();
        for (const CVisee* v : site.selection)
            out << v->m_dXpt << ' ' << v->m_dYpt << ' ' << v->m_dZpt << '\n';
    }
    const std::string command = std::string(kCs2cs) +
                                " -f %.4f +proj=lcc +lat_1=46.8 +lat_0=46.8 +lon_0=0 +k_0=0.99987742 "
                                "+x_0=600000 +y_0=2200000 +ellps=clrk80ign +pm=paris +towgs84=-168,-60,320 "
                                "+units=m +no_defs +to +proj=lcc +lat_0=46.5 +lon_0=3 +lat_1=49 +lat_2=44 "
                                "+x_0=700000 +y_0=6600000 +ellps=GRS80 +towgs84=0,0,0 +units=m +no_defs < '" +
                                input.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cs2cs failed");
    std::filesystem::remove(input);
    state.SetItemsProcessed(int64_t(state.iterations()) * kCount);
}

} // namespace

BENCHMARK(BM_SelectByCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortEveryRowNumerically)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberEveryRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalculVisees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildPolygonalSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RotateSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeSystemOfSelection)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Cs2csSamePoints)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
