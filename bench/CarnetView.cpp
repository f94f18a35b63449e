// The field-book window over 100,000 observations: its first paint, a
// scroll to the last row, the category filter, and the copy of every row
// (private form and text).
#include "app/CDataDictionary.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "grids/XArrayRows.h"
#include "ui/XMessageBox.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The platform has to be in the environment before QApplication is constructed, as Qt reads it
// there. The application is never deleted, and argc and argv are static because Qt goes on
// referring to them.
QApplication& Application() {
    static int argc = 1;
    static char name[] = "bench_CarnetView";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// One site for every benchmark: 1,000 stations of 100 sightings, one in ten known.
CKestDoc& Site() {
    // The first call builds the site, later calls return the same one, and it is never freed. What
    // a benchmark changes in it would therefore be seen by the next.
    static CKestDoc* doc = [] {
        const auto dir = std::filesystem::temp_directory_path() / "kst-bench-carnet";
        std::filesystem::create_directories(dir);
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        Application();
        BuildDataDictionary();
        XListeViewRsc::SetContainerPath((dir / "kestrane.rsc").string());
        // Answers 1 to every message box, so that none waits for a user.
        SetXMessageBoxResponder([](XMessageBoxDialog&) { return 1; });
        auto* d = new CKestDoc;
        d->OnNewDocument();
        CViseeDocument::SetCurrent(d);
        for (int s = 0; s < 1000; ++s) {
            auto station = std::make_unique<CStationVavo>(d);
            station->m_strNumSt = "S" + std::to_string(s);
            station->m_dXst = 1000.0 + 50.0 * s;
            station->m_dYst = 2000.0;
            d->m_arrStations.Add(std::move(station));
        }
        for (int i = 0; i < 100000; ++i) {
            auto v = std::make_unique<CVisee>();
            // Observation 12345, for example, belongs to station S123 and is point 12346, with
            // m_dAz = 45 x 3.9 = 175.5 and m_dDsp = 25 + 22.5 = 47.5; as its number ends in 5, it
            // is a known point.
            v->m_strStation = "S" + std::to_string(i / 100);
            v->m_strPoint = std::to_string(i + 1);
            v->m_strCode = "BOR.1";
            v->m_dAz = (i % 100) * 3.9;
            v->m_dDz = 99.5;
            v->m_dDsp = 25.0 + (i % 100) * 0.5;
            v->m_dXpt = 1000.0 + i * 0.5;
            v->m_dYpt = 2010.0;
            if (i % 10 == 5) v->m_nFlags = CVisee::kKnownXY;
            v->SetDocument(d);
            d->m_arrVisees.Add(std::move(v));
        }
        return d;
    }();
    return *doc;
}

// Each call makes a new view over the shared site. The size is set before the initial update, so
// the view starts at its final dimensions.
std::unique_ptr<CCarnetView> OpenView() {
    auto view = std::make_unique<CCarnetView>(&Site());
    view->resize(1400, 800);
    view->OnInitialUpdate();
    return view;
}

void BM_FirstPaint(benchmark::State& state) {
    // Builds the site before the clock starts; otherwise the first pass would include the making
    // of 100,000 observations.
    Site();
    for (auto _ : state) {
        // The view is made and destroyed within the pass, so both count in the time along with the
        // paint.
        auto view = OpenView();
        QImage image = view->grab().toImage();
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state) {
    auto view = OpenView();
    // The first paint is done here, so that the loop times only the scroll and its repaint.
    view->grab();
    for (auto _ : state) {
        view->OnVScroll(0, kScrollBottom, 0);
        QImage image = view->grab().toImage();
        benchmark::DoNotOptimize(image.bits());
        state.PauseTiming();
        // Back to the top with the clock stopped; without this, the second pass would already be
        // at the last row.
        view->OnVScroll(0, kScrollTop, 0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_CategoryFilter(benchmark::State& state) {
    auto view = OpenView();
    for (auto _ : state) {
        view->m_hide = {false, false, true}; // hide the known points
        view->ApplyCategoryFilter();
        benchmark::DoNotOptimize(view->GetArray()->GetCount());
        state.PauseTiming();
        // The filter is cleared off the clock, so each timed call starts from the full list of
        // rows.
        view->m_hide = {};
        view->ApplyCategoryFilter();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CategoryFilter)->Unit(benchmark::kMillisecond);

void BM_CopyEveryRow(benchmark::State& state) {
    auto view = OpenView();
    // Every row is marked once before the loop, which leaves only the copy in the time.
    view->Rows().MarkAll();
    for (auto _ : state)
        view->CopyToClipboard(false);
}
BENCHMARK(BM_CopyEveryRow)->Unit(benchmark::kMillisecond);

} // namespace
