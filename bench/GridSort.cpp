// The table views over a large field book: 100,000 observations sorted on
// two keys (station, then X descending), and one full paint of a grid over them.
#include "document/XObArray.h"
#include "fieldbook/CVisee.h"
#include "grids/XArraySort.h"
#include "grids/XResourceFile.h"
#include "grids/XRowArray.h"
#include "grids/ui/KestArrayView.h"
#include "settings/XDico.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

namespace {

// The field book's own array, as the table views show it.
struct Rows {
    // Must stay declared before rows, whose initialiser uses it: members are built in the order of
    // declaration.
    XObArray<CVisee> array;
    XObjectRows<XObArray<CVisee>, CVisee> rows{array};
};

// Columns are registered on the first call only; the flag keeps later calls from adding them
// again. The prototype is static because the dictionary is given its address.
XDico& Dictionary() {
    static XDico dico;
    static CVisee prototype;
    static bool built = false;
    if (!built) {
        // The same name has to be passed to SortRows and to KestArrayView for them to find these
        // columns.
        dico.AddCategory("BENCHVIS", &prototype);
        dico.AddString("STATION", &CVisee::m_strStation, 0);
        dico.AddString("POINT", &CVisee::m_strPoint, 0);
        dico.AddDouble("X", &CVisee::m_dXpt);
        dico.AddDouble("Y", &CVisee::m_dYpt);
        built = true;
    }
    return dico;
}

// Replaces the rows with the same pseudo-random set each time. With 200 stations over 100,000
// rows, about 500 share a station, so the second sort key has real work to do.
void Fill(Rows& rows, int count) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> station(1, 200);
    std::uniform_real_distribution<double> coordinate(0, 10000);
    rows.array.DeleteAll();
    for (int i = 0; i < count; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S" + std::to_string(station(random));
        v->m_strPoint = "P" + std::to_string(i);
        v->m_dXpt = coordinate(random);
        v->m_dYpt = coordinate(random);
        rows.array.Add(std::move(v));
    }
}

void SortOnTwoKeys(benchmark::State& state) {
    Rows rows;
    for (auto _ : state) {
        // Refilling is kept out of the timing, and gives each iteration unsorted rows instead of
        // the order left by the one before.
        state.PauseTiming();
        Fill(rows, 100000);
        state.ResumeTiming();
        benchmark::DoNotOptimize(SortRows(rows.rows, Dictionary(), "BENCHVIS", "STATION,X DESC"));
    }
}
BENCHMARK(SortOnTwoKeys)->Unit(benchmark::kMillisecond);

void PaintGrid(benchmark::State& state) {
    // Must come before the application is created, which reads it; the final 0 keeps a platform
    // the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // QApplication keeps references to argc and argv, so they must live as long as it does. All
    // are static because the library may call this function several times, and a process can hold
    // only one application.
    static int argc = 1;
    static char name[] = "bench_GridSort";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    const auto folder = std::filesystem::temp_directory_path() / "kst_bench_grid";
    std::filesystem::create_directories(folder);
    XResourceFile::SetProgramContainerPath((folder / "bench.rsc").string());
    Rows rows;
    Fill(rows, 100000);
    KestArrayView view(519, "BENCHVIS", &Dictionary());
    for (const char* v : {"STATION", "POINT", "X", "Y"})
        view.AddColumn(v, v, "", "", 120, kColShown);
    view.ApplyLayout();
    // The view is given a pointer to the rows, which are declared before it and so outlive it.
    view.SetArray(&rows.rows);
    view.resize(1920, 1080);
    // Set once before the loop, so every iteration paints from the same scroll position.
    view.OnVScroll(0, kScrollThumbPosition, 50);
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
    // Cleared while the view still exists: its destructor runs only after the folder has been
    // removed.
    view.Layout()->SetModified(false);
    std::filesystem::remove_all(folder);
}
BENCHMARK(PaintGrid)->Unit(benchmark::kMillisecond);

} // namespace
