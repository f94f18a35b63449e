// A recordset over a table of 1,000,000 points through SQLite's ODBC driver:
// opening (which counts), the count alone, MoveLast, a jump to the middle and
// 1,000 moves on, beside SQLite's own "SELECT count(*)" on the same file.
// Opening must cost no more than the count: the cursor reads keys only as
// far as a move needs them.
#include "grids/data/XAdoRecordset.h"
#include "platform/database/Database.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// Compares the cost of counting, opening and moving in a table of kRows points, through the SQLite
// library directly and through ODBC. The first call of Data() builds the folder, the driver
// settings and the table; every benchmark makes that call before its timed loop, so this work is
// not timed. IDs run from 1 to kRows without gaps, so in key order the record at position n
// carries ID n, which is how BM_OpenMoveLastMiddleAndOn checks its moves.
constexpr long kRows = 1'000'000;

class CPoints : public XAdoRecordset {
public:
    // The columns are bound to the addresses of the members, and a move fills them with its
    // record; this is why m_nId can be read right after a move.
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
    std::filesystem::path db;
    std::string connection;
    Fixture() {
        // The process number keeps two runs at the same time apart, so the destructor of one does
        // not delete the folder of the other.
        dir = std::filesystem::temp_directory_path() / ("kst-recordset-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        db = dir / "points.sqlite";
        // The temporary stream is destroyed at the end of the statement, so the file is written
        // and closed before the driver manager is pointed at it.
        std::ofstream(dir / "odbcinst.ini")
            << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
        std::ofstream(dir / "odbc.ini") << "\n";
        // Must be set before the first connection is opened. This holds because callers get the
        // connection string only from the finished fixture.
        setenv("ODBCSYSINI", dir.c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        sqlite3* h = nullptr;
        sqlite3_open(db.c_str(), &h);
        // Row 3 holds 3, 'P3', 1.5 and 0.75. The limit in the SQL must stay equal to kRows, or the
        // count and position checks fail.
        sqlite3_exec(h,
                     "CREATE TABLE PTS (ID INTEGER PRIMARY KEY, NUMERO TEXT, X DOUBLE, Y DOUBLE);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                     "INSERT INTO PTS SELECT i, 'P' || i, i * 0.5, i * 0.25 FROM n;",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
        // StepAPI: SQLite's driver then fetches rows as they are asked for,
        // instead of reading a whole result when it runs.
        connection = "DRIVER=SQLite3;DATABASE=" + db.string() + ";StepAPI=1;";
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void PeakMemory(benchmark::State& state) {
    rusage usage{};
    // Linux gives ru_maxrss in KiB, hence the single division by 1024. It is the highest value
    // since the process started and never falls, so it includes benchmarks run earlier.
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_SqliteCount(benchmark::State& state) {
    sqlite3* h = nullptr;
    sqlite3_open(Data().db.c_str(), &h);
    for (auto _ : state) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h, "SELECT count(*) FROM PTS", -1, &s, nullptr);
        sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
}
BENCHMARK(BM_SqliteCount)->Unit(benchmark::kMillisecond);

void BM_OdbcCount(benchmark::State& state) {
    auto c = platform::database::Connection::Open(Data().connection);
    for (auto _ : state) {
        auto s = c->Prepare("SELECT COUNT(*) FROM PTS");
        s->Execute();
        s->Fetch();
        benchmark::DoNotOptimize(s->GetInteger(1));
    }
}
BENCHMARK(BM_OdbcCount)->Unit(benchmark::kMillisecond);

void BM_Open(benchmark::State& state) {
    auto c = platform::database::Connection::Open(Data().connection);
    for (auto _ : state) {
        CPoints rs;
        if (!rs.Open(c) || rs.GetRecordCount() != kRows) state.SkipWithError("open");
    }
    PeakMemory(state);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);

void BM_OpenMoveLastMiddleAndOn(benchmark::State& state) {
    auto c = platform::database::Connection::Open(Data().connection);
    for (auto _ : state) {
        CPoints rs;
        rs.Open(c);
        if (!rs.MoveLast() || rs.m_nId != kRows) state.SkipWithError("MoveLast");
        if (!rs.SetAbsolutePosition(kRows / 2) || rs.m_nId != kRows / 2) state.SkipWithError("middle");
        // From record 500,000, a thousand steps must end on ID 501,000.
        for (int i = 0; i < 1000; ++i)
            rs.MoveNext();
        if (rs.m_nId != kRows / 2 + 1000) state.SkipWithError("MoveNext");
    }
    PeakMemory(state);
}
BENCHMARK(BM_OpenMoveLastMiddleAndOn)->Unit(benchmark::kMillisecond);

void BM_ThousandMoveNext(benchmark::State& state) {
    auto c = platform::database::Connection::Open(Data().connection);
    CPoints rs;
    rs.Open(c);
    rs.SetAbsolutePosition(kRows / 2);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            rs.MoveNext();
        // The way back to the middle is kept out of the time, and every pass then walks the same
        // thousand records.
        state.PauseTiming();
        rs.SetAbsolutePosition(kRows / 2);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandMoveNext)->Unit(benchmark::kMillisecond);

} // namespace
