// The recordset grid over SQLite tables of 10,000 and 1,000,000 rows through
// SQLite's ODBC driver: opening the grid, painting one page, 100 page-downs
// and a thumb drag to 50 %, with the memory the process held at its peak and
// what the grid's work added to it. The grid holds the bookmarks of its
// visible rows only; run one size per process to read its peak
// (--benchmark_filter=.../10000, .../1000000).
#include "grids/XResourceFile.h"
#include "grids/data/XAdoRecordset.h"
#include "grids/ui/XAdoListeView.h"
#include "settings/XDico.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

// Measures a grid that shows a recordset, from opening through painting and scrolling, and the
// memory this takes. App() prepares the scratch folder, the ODBC settings and the application;
// Table() then makes or reuses a database of the wanted size and returns its connection string.
// Each pass opens a new recordset and grid on one shared connection, scrolls, and at the end
// compares the recordset's ID with the row where the scrolling should have stopped. The columns
// write into the members of this class, which is how that ID can be read.
class CPoints : public XAdoRecordset {
public:
    CPoints() {
        m_strTable = "PTS";
        AddLongColumn("ID", &m_nId);
        AddColumnDesc("NUMERO", &m_strNumero, 20);
        AddDoubleColumn("X", &m_dX);
        AddDoubleColumn("Y", &m_dY);
        SetKeyColumns({"ID"});
    }
    std::int32_t m_nId = 0;
    std::string m_strNumero;
    double m_dX = 0, m_dY = 0;
};

struct Fixture {
    std::filesystem::path dir;
    Fixture() {
        dir = std::filesystem::temp_directory_path() / ("kst-grid-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "odbcinst.ini")
            << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(dir / "odbc.ini") << "\n";
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        XListeViewRsc::SetContainerPath((dir / "bench.rsc").string());
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
    // Google Benchmark may call a benchmark function several times for one size, so an existing
    // file is reused. An empty string means that the table could not be made, and the caller must
    // test for it.
    std::string Table(long rows) {
        const auto db = dir / ("points-" + std::to_string(rows) + ".sqlite");
        if (!std::filesystem::exists(db)) {
            // Made by the sqlite3 command, so that its memory is not this process's peak.
            const std::string sql =
                "CREATE TABLE PTS (ID INTEGER PRIMARY KEY, NUMERO TEXT, X DOUBLE, Y DOUBLE);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(rows) + ") INSERT INTO PTS SELECT i, 'P' || i, i * 0.5, i * 0.25 FROM n;";
            // The SQL holds single quotes around P, so the shell gets it in double quotes, which
            // also keep its || from being read as a shell operator.
            const std::string command = "/usr/bin/sqlite3 '" + db.string() + "' \"" + sql + "\"";
            if (std::system(command.c_str()) != 0) return {};
        }
        return "DRIVER=SQLite3;DATABASE=" + db.string() + ";StepAPI=1;";
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

QApplication& App() {
    // Qt reads the platform when QApplication is constructed, so this comes first. The last
    // argument, 0, keeps a value that is already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Built before the application: statics are destroyed in reverse order, so the folder is
    // removed only after the application is gone.
    Data();
    // QApplication holds on to argc and argv for its whole life, so they are static too.
    static int argc = 1;
    static char name[] = "bench_RecordsetGridBench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    // The second number of statm counts resident pages, not bytes: 2,560 pages of 4,096 bytes give
    // 10 MiB.
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_GridOpenPaintPageDownsThumb(benchmark::State& state) {
    App();
    const long rows = state.range(0);
    const std::string connection = Data().Table(rows);
    if (connection.empty()) {
        state.SkipWithError("/usr/bin/sqlite3 could not make the table");
        return;
    }
    auto c = platform::database::Connection::Open(connection);
    // Read after the connection is open, so the driver's memory is not counted as the grid's.
    const double before = ResidentMiB();
    for (auto _ : state) {
        CPoints rs;
        if (!rs.Open(c) || rs.GetRecordCount() != rows) state.SkipWithError("open");
        rs.RegisterDicoVariables("BENCHPTS");
        XDico dico;
        dico.SetCategory<XAdoRecordset>("BENCHPTS", &rs);
        XAdoListeView grid("BENCHPTS", &rs, &dico);
        for (const char* v : {"ID", "NUMERO", "X", "Y"})
            grid.AddColumn(v, v, "", "", 100, kColShown);
        grid.ApplyLayout();
        grid.resize(640, 480);
        grid.show();
        QPixmap page(grid.size());
        // render() paints at once into the pixmap, so the painting falls inside the timed pass
        // without an event loop.
        grid.render(&page);
        const int fit = grid.GetRowCount(0);
        for (int i = 0; i < 100; ++i)
            grid.ScrollRows(0, 3, fit);
        grid.render(&page);
        grid.ScrollRows(0, 5, 50);
        grid.render(&page);
        // Brings the recordset to the grid's row 0, so that m_nId tells which record the drag left
        // there: ID 5,000 for 10,000 rows.
        grid.MoveToRow(0, 0);
        if (rs.m_nId != rows / 2) state.SkipWithError("thumb");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // Read after the loop, when the recordset and grid of the last pass are destroyed: it shows
    // what the process still holds, while peak_MiB shows the highest point.
    state.counters["grid_added_MiB"] = ResidentMiB() - before;
}
BENCHMARK(BM_GridOpenPaintPageDownsThumb)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
