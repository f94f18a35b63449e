/*
 * Exercises CDataSet on small SQLite databases reached through ODBC. A test creates the schema
 * with the sqlite3 command, lets the set detect its number and coordinate columns, and then reads
 * or edits records through the set's members. The message handler and the data source chooser are
 * shared by the whole program, so the fixture puts them back after each test. Messages are
 * collected in a list, which lets a test require that none was shown.
 */
#include "grids/data/CDataSet.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "tests/grids_data/OdbcFixture.h"

#include <gtest/gtest.h>

using platform::database::Connection;

namespace {

class PointTableTest : public kst::test::OdbcFixture {
protected:
    // The base part runs first, since it prepares the driver lists that must be in place before a
    // connection is opened.
    void SetUp() override {
        OdbcFixture::SetUp();
        m_db = m_dir / "points.sqlite";
        // Answers each message with kIdOk at once. The handler captures this fixture, so it must
        // be removed before the fixture dies.
        m_previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            m_messages.push_back(text);
            return kIdOk;
        });
    }
    void TearDown() override {
        SetXMessageHandler(m_previous);
        // The chooser is static: left in place, it would also answer for the sets of later tests.
        CDataSet::SetDataSourceChooser(nullptr);
    }
    struct Found {
        bool ok, x, y, z;
        std::uint32_t flags;
    };
    // Detects on a fresh connection and gathers the return value, the three column answers and the
    // type flags, which the set keeps as a member.
    Found Detect(CDataSet& set) {
        Found f{};
        f.ok = set.DetectPointColumns(Connection::Open(ConnectionText(m_db)), f.x, f.y, f.z);
        f.flags = set.m_nTypeFlags;
        return f;
    }
    // Just a path at first; the file appears when sqlite3 runs its first script.
    std::filesystem::path m_db;
    std::vector<std::string> m_messages;
    XMessageHandler m_previous;
};

} // namespace

TEST_F(PointTableTest, FindsTheCoordinateColumnsOfTheFirstTable) {
    // Detection needs the number column and coordinates: X and Y, or Z alone as in the second
    // case. Just the first table is looked at, so A fails although B would do. Names are matched
    // with their case, so x is not X. Text is accepted as a coordinate type, a BLOB is not. The
    // flags record what was found even when the answer is false.
    struct Case {
        const char* schema;
        bool ok, x, y, z;
        std::uint32_t flags;
    } cases[] = {
        {"CREATE TABLE P (NUMERO TEXT, X DOUBLE, Y DOUBLE);", true, true, true, false,
         kPtNumberText | kPtXDouble | kPtYDouble},
        {"CREATE TABLE P (NUMERO LONG, Z SINGLE);", true, false, false, true, kPtNumberLong | kPtZSingle},
        {"CREATE TABLE A (NUMERO TEXT, V DOUBLE); CREATE TABLE B (NUMERO TEXT, X DOUBLE, Y DOUBLE);", false,
         false, false, false, kPtNumberText},
        {"CREATE TABLE P (NUMERO TEXT, x DOUBLE, y DOUBLE);", false, false, false, false, kPtNumberText},
        {"CREATE TABLE P (NUM TEXT, X DOUBLE, Y DOUBLE);", false, true, true, false, kPtXDouble | kPtYDouble},
        {"CREATE TABLE P (NUMERO SHORT, X TEXT, Y VARCHAR, Z BLOB);", true, true, true, false,
         kPtNumberShort | kPtXText | kPtYText},
    };
    for (const auto& c : cases) {
        // The cases mostly create a table named P, which would fail in a database that still holds
        // the previous one.
        std::filesystem::remove(m_db);
        Sqlite(m_db, c.schema);
        CDataSet set;
        const Found f = Detect(set);
        EXPECT_EQ(f.ok, c.ok) << c.schema;
        EXPECT_EQ(f.x, c.x) << c.schema;
        EXPECT_EQ(f.y, c.y) << c.schema;
        EXPECT_EQ(f.z, c.z) << c.schema;
        EXPECT_EQ(f.flags, c.flags) << c.schema;
        // After a failed detection the set is left closed.
        EXPECT_EQ(set.IsOpen(), c.ok) << c.schema;
    }
}

TEST_F(PointTableTest, DriversTypesAreMatchedByTheirOdbcType) {
    // SQLite's driver names these types as written; their ODBC types tell.
    Sqlite(m_db, "CREATE TABLE P (NUMERO varchar(20), X real, Y float, Z smallint);");
    CDataSet set;
    const Found f = Detect(set);
    EXPECT_TRUE(f.ok);
    EXPECT_TRUE(f.flags & kPtNumberText);
    // Either width will do: which one is reported for real and float is the driver's decision.
    EXPECT_TRUE(f.flags & (kPtXDouble | kPtXSingle));
    EXPECT_TRUE(f.flags & (kPtYDouble | kPtYSingle));
    // A smallint is not taken as a coordinate, though the column has the right name.
    EXPECT_FALSE(f.z);
}

TEST_F(PointTableTest, ReadsAndWritesUnderTheConfiguredNames) {
    Sqlite(m_db, "CREATE TABLE PTS (PT TEXT, E DOUBLE, N DOUBLE, H DOUBLE);"
                 "INSERT INTO PTS VALUES ('100', 1000.5, 2000.25, 12.125);");
    XGeneralOptions options;
    options.m_strColonneNumero = "PT";
    options.m_strColonneX = "E";
    options.m_strColonneY = "N";
    options.m_strColonneZ = "H";
    CDataSet set;
    // Has to come before the detection, which searches for these names in place of NUMERO, X, Y
    // and Z.
    set.SetColumnNames(options);
    const Found f = Detect(set);
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(f.x && f.y && f.z);
    // Detection leaves the set open on its first record, with the values already in the members.
    ASSERT_FALSE(set.IsEOF());
    EXPECT_EQ(set.m_strNumero, "100");
    EXPECT_DOUBLE_EQ(set.m_dX, 1000.5);
    EXPECT_DOUBLE_EQ(set.m_dY, 2000.25);
    EXPECT_DOUBLE_EQ(set.m_dZ, 12.125);

    set.AddNew();
    // The quote has to survive both ways: as a value written by Update and inside the filter that
    // finds it again.
    set.m_strNumero = "P'1";
    set.m_dX = 1.5;
    set.m_dY = 2.5;
    set.m_dZ = 3.5;
    ASSERT_TRUE(set.Update());
    // The filter takes effect at the Requery that follows.
    set.SetNumberFilter("P'1");
    ASSERT_TRUE(set.Requery());
    ASSERT_FALSE(set.IsEOF());
    EXPECT_DOUBLE_EQ(set.m_dY, 2.5);
    // Edit opens the change of the current record and Update writes it, as AddNew and Update did
    // for the new one.
    set.Edit();
    set.m_dZ = 4.75;
    ASSERT_TRUE(set.Update());
    // The filter leaves a single record, so one step reaches the end.
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    // Read back by the sqlite3 command, independently of the driver. The point 100 is unchanged,
    // so the edit touched just the filtered record.
    EXPECT_EQ(Sqlite(m_db, "SELECT PT, E, N, H FROM PTS ORDER BY PT;"),
              "100|1000.5|2000.25|12.125\nP'1|1.5|2.5|4.75\n");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(PointTableTest, TheDataSourceComesFromTheChooser) {
    // This database lies in the folder shared by the whole program, and a file left there would
    // already contain P.
    std::filesystem::remove(DsnDatabase());
    Sqlite(DsnDatabase(), "CREATE TABLE P (NUMERO TEXT, X DOUBLE, Y DOUBLE);");
    bool x, y, z;
    CDataSet cancelled;
    // An empty text stands for a cancelled choice: detection gives up and returns false.
    CDataSet::SetDataSourceChooser([] { return std::string(); });
    EXPECT_FALSE(cancelled.DetectPointColumns(nullptr, x, y, z));
    CDataSet::SetDataSourceChooser([] { return std::string("DSN=kestrane-test;"); });
    CDataSet chosen;
    EXPECT_TRUE(chosen.DetectPointColumns(nullptr, x, y, z));
    EXPECT_TRUE(x && y && !z);
    // The source declared in the test's own odbc.ini must also be listed, not just be usable by
    // name.
    const auto sources = Connection::DataSources();
    EXPECT_NE(std::find_if(sources.begin(), sources.end(),
                           [](const auto& s) { return s.first == "kestrane-test"; }),
              sources.end());
    // Cancelling is not an error, so it shows no message either.
    EXPECT_TRUE(m_messages.empty());
}
