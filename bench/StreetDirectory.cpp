// The street directory over SQLite's ODBC driver: the matching dialog's
// search over a commune of 5,000 streets, and the street picker opened on a
// commune of 200,000 streets, painted, paged down 100 times and dragged to
// 50 %, with the memory the process held at its peak.
#include "gis/streets/CAdoFantoirVoieSet.h"
#include "gis/streets/XStreetDirectory.h"
#include "gis/streets/XStreetMatching.h"
#include "gis/ui/CAdoListeFantoirVoieDialog.h"
#include "gis/ui/CFantoirVoieView.h"
#include "grids/ui/XListeViewRsc.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Both benchmarks work on SQLite files generated in a temporary folder of this process, and reach
// them through one connection that Open() sets up for the streets functions. The constructor
// points the ODBC driver manager at its own configuration files, which must happen before the
// first connection. App() calls Data() before its static QApplication is constructed; statics are
// destroyed in reverse order, so the application goes first, then the connection is reset and the
// folder removed.
struct Fixture {
    std::filesystem::path dir;
    Fixture() {
        // The process id keeps two runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("kst-streets-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "odbcinst.ini")
            << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        // No data source is declared: the connection string in Open() names the driver by its
        // section in odbcinst.ini and gives the database file itself.
        std::ofstream(dir / "odbc.ini") << "\n";
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        XListeViewRsc::SetContainerPath((dir / "bench.rsc").string());
    }
    ~Fixture() {
        // Reset before the folder is removed, because the connection's database lies in it.
        streets::Reset();
        std::filesystem::remove_all(dir);
    }
    // A directory whose commune 69001 holds the streets, and ten other
    // communes of 100 streets each.
    bool Open(long streetsPerCommune) {
        // The size is part of the name, so 5,000 and 200,000 streets get a file each, and a
        // benchmark function entered again with the same size reuses its file instead of
        // generating it anew.
        const auto db = dir / ("Fantoir-" + std::to_string(streetsPerCommune) + ".dll");
        if (!std::filesystem::exists(db)) {
            const std::string n = std::to_string(streetsPerCommune);
            // c counts 0 to 10, giving communes 001 to 011; s counts streets from 0 to n - 1. The
            // last WHERE keeps every street for commune 001 but only j < 100 for the others, so n
            // = 5,000 gives 5,000 + 10 x 100 = 6,000 rows. Only commune 001 has the postcode
            // 69100.
            const std::string sql =
                "CREATE TABLE Voies (VCodeDepartement TEXT, VCleRivoli TEXT, VLibelle TEXT, VCodeCommune "
                "TEXT, "
                "CodeNature TEXT, IdVoie TEXT);"
                "CREATE TABLE Communes (CCodeDepartement TEXT, CCleRivoli TEXT, CLibelle TEXT, CCodeCommune "
                "TEXT, "
                "ZIPCode TEXT);"
                "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 10) "
                "INSERT INTO Communes SELECT '69', 'K', 'COMMUNE ' || i, printf('%03d', i + 1), "
                "CASE WHEN i = 0 THEN '69100' ELSE '69200' END FROM c;"
                "WITH RECURSIVE c(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM c WHERE i < 10), "
                "s(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM s WHERE j < " +
                n +
                " - 1) INSERT INTO Voies SELECT '69', 'R', "
                "CASE j % 7 WHEN 0 THEN 'DES LILAS ' || j WHEN 1 THEN 'DU MOULIN ' || j "
                "ELSE 'SAINT JEAN ' || j END, printf('%03d', i + 1), "
                "CASE j % 3 WHEN 0 THEN 'CHE' WHEN 1 THEN 'RUE' ELSE 'IMP' END, printf('%04d', j) "
                "FROM c, s WHERE i = 0 OR j < 100;";
            // The SQL contains single quotes but no double quote, dollar sign or backtick, so the
            // shell passes it unchanged inside the double quotes.
            const std::string command = "/usr/bin/sqlite3 '" + db.string() + "' \"" + sql + "\"";
            if (std::system(command.c_str()) != 0) return false;
        }
        return streets::Open("DRIVER=SQLite3;DATABASE=" + db.string() + ";StepAPI=1;", db.string());
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

QApplication& App() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Data();
    static int argc = 1;
    static char name[] = "bench_StreetDirectory";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

void BM_MatchStreetName(benchmark::State& state) {
    App();
    if (!Data().Open(state.range(0))) {
        state.SkipWithError("the directory could not be made");
        return;
    }
    CFantoirNatureHandler types;
    std::size_t lines = 0;
    for (auto _ : state) {
        // In the data, DES LILAS falls on multiples of 7 and CHE on multiples of 3, so both meet
        // at j = 0, 21, 42 and so on: 239 of the 5,000 streets.
        const streets::MatchLines m = streets::MatchStreetName("Chemin des Lilas", "69100", types);
        lines = m.lines.size();
    }
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_MatchStreetName)->Arg(5'000)->Unit(benchmark::kMillisecond);

void BM_StreetPickerPageDownsThumb(benchmark::State& state) {
    App();
    if (!Data().Open(state.range(0))) {
        state.SkipWithError("the directory could not be made");
        return;
    }
    for (auto _ : state) {
        // Declared before the picker, which is given its address, so the picker is destroyed
        // first. Opening and closing both count in the time.
        CAdoFantoirVoieSet set;
        set.Open(streets::Connection(), streets::ConnectionText().c_str());
        CAdoListeFantoirVoieDialog picker(&set, nullptr, "69001");
        picker.Create();
        picker.resize(700, 500);
        picker.show();
        CFantoirVoieView& grid = *picker.Grid();
        QPixmap page(grid.size());
        // Rendering into a pixmap paints at once, without waiting for the event loop to deliver a
        // paint event.
        grid.render(&page);
        const int fit = grid.GetRowCount(0);
        // Nothing is painted between the page downs; the render after them draws only the rows
        // where they end.
        for (int i = 0; i < 100; ++i)
            grid.ScrollRows(0, 3, fit);
        grid.render(&page);
        grid.ScrollRows(0, 5, 50);
        grid.render(&page);
        grid.MoveToRow(0, 0);
        // Commune 69001 alone must be listed: 200,000 streets, without the 1,000 of the other
        // communes. Any other count reports the run as an error.
        if (set.GetRecordCount() != state.range(0)) state.SkipWithError("count");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB. It is the peak since the process started, so earlier
    // benchmarks count in it, but the sqlite3 child process does not.
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_StreetPickerPageDownsThumb)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
