// SQLite databases reached through SQLite's ODBC driver, with a driver list
// of the test's own (ODBCSYSINI, ODBCINI): the machine's files are never read
// or changed. sqlite3 (the command) checks what the driver wrote.
#pragma once

#include "platform/database/Database.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kst::test {

inline std::filesystem::path SqliteOdbcDriver() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc", "/usr/lib/odbc"}) {
        const std::filesystem::path p = std::filesystem::path(dir) / "libsqlite3odbc.so";
        if (std::filesystem::exists(p)) return p;
    }
    return {};
}

// The driver manager keeps the driver and data-source lists it has read for
// the whole process: one folder holds them for every test of the program.
inline const std::filesystem::path& OdbcConfigFolder() {
    static TempDir dir;
    static const bool written = [] {
        const auto driver = SqliteOdbcDriver();
        std::ofstream(dir / "odbcinst.ini")
            << "[SQLite3]\nDescription=SQLite 3\nDriver=" << driver.string() << "\n";
        std::ofstream(dir / "odbc.ini")
            << "[kestrane-test]\nDriver=SQLite3\nDatabase=" << (dir / "dsn.sqlite").string() << "\n";
        setenv("ODBCSYSINI", dir.Path().c_str(), 1);
        setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
        return true;
    }();
    (void)written;
    return dir.Path();
}

class OdbcFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SqliteOdbcDriver().empty())
            << "libsqliteodbc is missing (tools/install-deps installs it)";
        OdbcConfigFolder();
    }

    // The database of the data source "kestrane-test".
    static std::filesystem::path DsnDatabase() { return OdbcConfigFolder() / "dsn.sqlite"; }

    std::string ConnectionText(const std::filesystem::path& db) const {
        return "DRIVER=SQLite3;DATABASE=" + db.string() + ";";
    }

    // Runs SQL through the sqlite3 command; its output.
    static std::string Sqlite(const std::filesystem::path& db, const std::string& sql) {
        const std::filesystem::path script = db.string() + ".sql";
        std::ofstream(script) << sql << "\n";
        const std::filesystem::path out = db.string() + ".out";
        const std::string command = "/usr/bin/sqlite3 -batch '" + db.string() + "' < '" + script.string() +
                                    "' > '" + out.string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << sql;
        std::ifstream in(out);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(script);
        std::filesystem::remove(out);
        return text;
    }

    TempDir m_dir;
};

} // namespace kst::test
