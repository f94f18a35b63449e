// The station list over 10,000 stations and 100,000 observations: its first
// paint, the copy of every row (private form and text), and the series
// rename of every station.
#include "app/CDataDictionary.h"
#include "compute/CStationList.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CStationView.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "grids/ui/XListeViewRsc.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The document is built once, on the first call of Site(), and shared by the three benchmarks for
// the rest of the process. Site() also creates the QApplication, so it has to run before any
// widget is made; OpenView() keeps to this by calling it while building the view. The first two
// benchmarks only paint and copy, while the series rename changes the station names in the shared
// document. It is registered last, so in the default order the other two run on the names S0 to
// S9999.
constexpr int kStations = 10000, kVisees = 100000;

QApplication& Application() {
    // QApplication keeps references to argc and argv, so both must live as long as it does.
    static int argc = 1;
    static char name[] = "bench_StationList";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// One site: 10,000 stations of 10 sightings each, one station in ten known.
CKestDoc& Site() {
    static CKestDoc* doc = [] {
        const auto dir = std::filesystem::temp_directory_path() / "kst-bench-stations";
        std::filesystem::create_directories(dir);
        // Set before the application is created, so that settings paths looked up later fall in
        // the temporary folder and not in the user's own configuration.
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        Application();
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        // Message boxes are answered with 1 at once; a modal one would otherwise wait for a user
        // in the middle of a run.
        SetXMessageBoxResponder([](XMessageBoxDialog&) { return 1; });
        auto* d = new CKestDoc;
        d->OnNewDocument();
        CViseeDocument::SetCurrent(d);
        for (int s = 0; s < kStations; ++s) {
            auto station = std::make_unique<CStationVavo>(d);
            station->m_strNumSt = "S" + std::to_string(s);
            station->m_dXst = 1000.0 + 50.0 * s;
            station->m_dYst = 2000.0;
            station->m_dHt = 1.55;
            if (s % 10 == 0) station->m_nFlags = CStationVavo::kKnownXY | CStationVavo::kKnownZ;
            d->m_arrStations.Add(std::move(station));
        }
        for (int i = 0; i < kVisees; ++i) {
            auto v = std::make_unique<CVisee>();
            // Integer division gives each station ten sightings in a row: i = 57 is point 58 seen
            // from S5, and the last, i = 99,999, belongs to S9999.
            v->m_strStation = "S" + std::to_string(i / 10);
            v->m_strPoint = std::to_string(i + 1);
            v->SetDocument(d);
            d->m_arrVisees.Add(std::move(v));
        }
        return d;
    }();
    return *doc;
}

std::unique_ptr<CStationView> OpenView() {
    auto view = std::make_unique<CStationView>(&Site());
    view->resize(1400, 800);
    view->UpdateRowCounts();
    return view;
}

void BM_FirstPaint(benchmark::State& state) {
    Site();
    for (auto _ : state) {
        // The view is made and destroyed inside the timed loop, so each pass paints a view that
        // has never been painted.
        auto view = OpenView();
        QImage image = view->grab().toImage();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_CopyEveryRow(benchmark::State& state) {
    auto view = OpenView();
    // Marked once outside the loop, so only the copy is timed.
    view->Rows().MarkAll();
    for (auto _ : state)
        view->CopyToClipboard(false);
}
BENCHMARK(BM_CopyEveryRow)->Unit(benchmark::kMillisecond);

void BM_SeriesRenameOfAll(benchmark::State& state) {
    CKestDoc& doc = Site();
    // A copy of the list, so each round renames the same stations in the same order.
    const std::vector<CStationVavo*> stations = doc.m_arrStations.Items();
    int round = 0;
    for (auto _ : state) {
        // Each round renames into a series of its own, so no round finds its names taken.
        const std::string first = "R" + std::to_string(round++) + "-1";
        benchmark::DoNotOptimize(RenameStationSeries(doc, stations, first));
    }
    state.SetItemsProcessed(state.iterations() * kStations);
}
BENCHMARK(BM_SeriesRenameOfAll)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
