/*
 * Tests XAdoRecordset against real SQLite databases through ODBC, using a small street table as
 * the derived class. Column descriptions tie table columns to member variables: moves and finds
 * fill the members, Update writes them back. Most tests create the table with the sqlite3 command,
 * open a recordset on it, act through the members, and then ask sqlite3 again what is really
 * stored. Messages are captured instead of shown, so both their text and their number can be
 * checked.
 */
#include "grids/data/XAdoRecordset.h"
#include "settings/XDateTime.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"
#include "tests/grids_data/OdbcFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::database::Connection;
using ::testing::HasSubstr;

namespace {

// A street table as the street directory declares one: its bound values are
// its own members.
class CStreets : public XAdoRecordset {
public:
    // Declares the columns and hands over the addresses of the members, which therefore have to
    // live as long as the recordset uses them. The order of the calls gives the indices in
    // Columns(): VCODE is 0, VABSENTE 4 and the second VLIBELLE 5.
    explicit CStreets(const char* filter = nullptr, const char* sort = nullptr)
        : XAdoRecordset(nullptr, filter, sort) {
        m_strTable = "VOIES";
        AddLongColumn("VCODE", &m_nCode);
        AddColumnDesc("VLIBELLE", &m_strLibelle, 40, "Libellé");
        AddDoubleColumn("VLONGUEUR", &m_dLongueur);
        AddDateColumn("VDATE", &m_date);
        // Declared here but not part of the table the tests create, and the next line names
        // VLIBELLE a second time. Both are there to be left unbound.
        AddColumnDesc("VABSENTE", &m_strAbsente, 10);
        AddColumnDesc("VLIBELLE", &m_strLibelle2, 40);
        // Update, Delete and AddNew need a key; without one they are refused.
        SetKeyColumns({"VCODE"});
    }
    // The starting values differ from the 0 and the empty text that clearing gives, so a test can
    // tell an untouched member from a cleared one.
    std::int32_t m_nCode = -1;
    std::string m_strLibelle, m_strLibelle2, m_strAbsente = "untouched";
    double m_dLongueur = -1;
    XDateTime m_date;
};

// Collects the messages for as long as it lives and then restores the previous handler. The
// handler points to this object, so it has to stay at one address.
class Messages {
public:
    Messages() {
        m_previous = SetXMessageHandler([this](unsigned style, const std::string& text) {
            m_texts.push_back(text);
            return kIdOk;
        });
    }
    ~Messages() { SetXMessageHandler(m_previous); }
    std::vector<std::string> m_texts;

private:
    XMessageHandler m_previous;
};

class RecordsetTest : public kst::test::OdbcFixture {
protected:
    void SetUp() override {
        OdbcFixture::SetUp();
        m_db = m_dir / "voies.sqlite";
    }
    // Creates the table and runs the given inserts in one script. VEXTRA exists in the table but
    // is not declared by CStreets, the reverse of VABSENTE.
    void Make(const std::string& rows) {
        Sqlite(m_db, "CREATE TABLE VOIES (VCODE INTEGER PRIMARY KEY, VLIBELLE VARCHAR(40), VLONGUEUR DOUBLE, "
                     "VDATE TIMESTAMP, VEXTRA TEXT);" +
                         rows);
    }
    // Opens a new connection at each call.
    std::shared_ptr<Connection> Connect() { return Connection::Open(ConnectionText(m_db)); }
    std::filesystem::path m_db;
    Messages m_messages;
};

// One complete record with a quote in its text, one with NULLs, and one with plain text in the
// number and date columns, which SQLite stores without objecting.
const char* kThreeStreets =
    "INSERT INTO VOIES VALUES (1, 'l''église Saint-Jean', 120.5, '2024-03-05 10:20:30', 'a');"
    "INSERT INTO VOIES VALUES (2, 'avenue du Port', NULL, NULL, 'b');"
    "INSERT INTO VOIES VALUES (3, 'place Haute', 'abc', 'pas une date', 'c');";

} // namespace

// Needs no database: the query is pure text made from the members. Column names are put in
// brackets, while table, filter and sort go in as given.
TEST(RecordsetText, BuildsTheQueryAndColumnListAsShown) {
    std::string a, b;
    XAdoRecordset rs;
    rs.m_strTable = "T";
    rs.AddColumnDesc("a", &a, -1);
    rs.AddColumnDesc("b", &b, -1);
    EXPECT_EQ(rs.GetColumnList(), "[a], [b]");
    std::string sql;
    rs.BuildSQL(sql);
    EXPECT_EQ(sql, "SELECT [a], [b] FROM T");
    rs.m_strFilter = "F";
    rs.m_strSort = "S";
    rs.BuildSQL(sql);
    EXPECT_EQ(sql, "SELECT [a], [b] FROM T WHERE F ORDER BY S");
    // A SELECT of one's own replaces the generated head of the query; filter and sort are still
    // added behind it.
    rs.m_strSelect = "SELECT a FROM U";
    rs.BuildSQL(sql);
    EXPECT_EQ(sql, "SELECT a FROM U WHERE F ORDER BY S");
}

TEST_F(RecordsetTest, BindsPresentColumnsOnlyAndTheFirstOfTwoNames) {
    Make(kThreeStreets);
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    const auto& c = rs.Columns();
    EXPECT_TRUE(c[0]->m_bBound);
    EXPECT_FALSE(c[4]->m_bBound); // VABSENTE
    EXPECT_TRUE(c[1]->m_bBound);
    EXPECT_FALSE(c[5]->m_bBound); // the second VLIBELLE
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.m_strLibelle, "l'église Saint-Jean");
    EXPECT_EQ(rs.m_strLibelle2, "");
    // An unbound column is not even cleared: its variable keeps what it held before the opening.
    EXPECT_EQ(rs.m_strAbsente, "untouched");
    EXPECT_EQ(rs.GetRecordCount(), 3);
    // The unbound column is neither written nor registered.
    rs.m_strAbsente = "changed";
    // Only the unbound variable has changed, so Update succeeds and the stored record stays the
    // same.
    EXPECT_TRUE(rs.Update());
    EXPECT_EQ(Sqlite(m_db, "SELECT count(*) FROM VOIES WHERE VLIBELLE = 'l''église Saint-Jean';"), "1\n");
    rs.RegisterDicoVariables("VOIESB");
    XDicoVariable record;
    XDico dico;
    dico.SetCategory<XAdoRecordset>("VOIESB", &rs);
    EXPECT_EQ(dico.GetVariable("VOIESB.VABSENTE", record), nullptr);
}

TEST_F(RecordsetTest, EmptyTableOpensWithoutRecord) {
    Make("");
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    // On an empty table moves fail, both ends are reported at once, and even position 0, which
    // otherwise leads to the first record, is refused.
    EXPECT_FALSE(rs.MoveFirst());
    EXPECT_FALSE(rs.MoveLast());
    EXPECT_FALSE(rs.HasCurrentRecord());
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
    EXPECT_EQ(rs.GetRecordCount(), 0);
    EXPECT_FALSE(rs.SetAbsolutePosition(0));
}

TEST_F(RecordsetTest, MovesStopAtTheEndsAndKeepTheLastValues) {
    Make(kThreeStreets);
    // Sorted by code, so that the position and the code of a record are the same number in the
    // checks below.
    CStreets rs(nullptr, "VCODE");
    ASSERT_TRUE(rs.Open(Connect()));
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.m_nCode, 3);
    // Serves as a marker: if the failed MoveNext read the record again, this text would be
    // replaced by "place Haute".
    rs.m_strLibelle = "edited in memory";
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_EQ(rs.m_strLibelle, "edited in memory"); // not read again
    EXPECT_TRUE(rs.HasCurrentRecord());
    EXPECT_EQ(rs.GetAbsolutePosition(), 3);
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_FALSE(rs.MovePrevious());
    EXPECT_EQ(rs.m_nCode, 1);
    // Positions count from 1, and 0 is taken as the first record. Position 4 of 3 is refused and
    // leaves the current record alone.
    EXPECT_TRUE(rs.SetAbsolutePosition(0));
    EXPECT_EQ(rs.m_nCode, 1);
    EXPECT_TRUE(rs.SetAbsolutePosition(3));
    EXPECT_EQ(rs.m_nCode, 3);
    EXPECT_FALSE(rs.SetAbsolutePosition(4));
    EXPECT_EQ(rs.m_nCode, 3);
    // Stops at the first record and still succeeds: from 3, five steps back end at 1. MovePrevious
    // on the first record returns false instead.
    EXPECT_TRUE(rs.Move(-5));
    EXPECT_EQ(rs.m_nCode, 1);
    EXPECT_TRUE(rs.Move(1));
    EXPECT_EQ(rs.m_nCode, 2);
}

TEST_F(RecordsetTest, NullAndMistypedValuesReadAsNothing) {
    Make(kThreeStreets);
    CStreets rs(nullptr, "VCODE");
    ASSERT_TRUE(rs.Open(Connect()));
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_DOUBLE_EQ(rs.m_dLongueur, 120.5);
    int y, mo, d, h, mi, s;
    ASSERT_TRUE(rs.m_date.GetDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2024, 3, 5, 10, 20, 30}));
    // Record 2 holds NULLs and record 3 text that is no number or date. Both must give 0 and a
    // null date instead of leaving 120.5 and the date of record 1 in the members.
    for (int code : {2, 3}) {
        ASSERT_TRUE(rs.MoveNext());
        EXPECT_EQ(rs.m_nCode, code);
        EXPECT_EQ(rs.m_dLongueur, 0.0) << code;
        EXPECT_EQ(rs.m_date.m_status, XDateTime::kNull) << code;
    }
}

TEST_F(RecordsetTest, BookmarksOutliveMovesEditsAndDeletions) {
    Make(kThreeStreets);
    // Descending, so the order is 3, 2, 1 and the first bookmark belongs to code 3.
    CStreets rs(nullptr, "VCODE DESC");
    ASSERT_TRUE(rs.Open(Connect()));
    ASSERT_TRUE(rs.MoveFirst());
    const CObVariant third = rs.GetBookmark();
    ASSERT_TRUE(rs.MoveNext());
    const CObVariant second = rs.GetBookmark();
    rs.m_strLibelle = "avenue du Port Neuf";
    ASSERT_TRUE(rs.Update());
    // After Update the saved bookmark is that of the record just written.
    EXPECT_EQ(rs.GetSavedBookmark(), second);
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_TRUE(rs.Delete());
    // The deleted record stays current and says so, until a move or a bookmark leads elsewhere.
    // The count already leaves it out.
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(rs.GetRecordCount(), 2);
    EXPECT_TRUE(rs.GotoBookmark(third));
    EXPECT_EQ(rs.m_nCode, 3);
    EXPECT_FALSE(rs.IsDeleted());
    EXPECT_TRUE(rs.GotoBookmark(second));
    // Going back by bookmark shows the edited text, not the one read at the opening.
    EXPECT_EQ(rs.m_strLibelle, "avenue du Port Neuf");
    EXPECT_FALSE(rs.MoveNext()); // the deleted last one is skipped
    EXPECT_EQ(Sqlite(m_db, "SELECT VCODE FROM VOIES ORDER BY VCODE;"), "2\n3\n");
    EXPECT_EQ(m_messages.m_texts, std::vector<std::string>{});
}

TEST_F(RecordsetTest, AddsRecordsAndWritesEmptyTextAsNull) {
    Make(kThreeStreets);
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    ASSERT_TRUE(rs.AddNew());
    // AddNew clears the bound members: the code goes from its starting value to 0.
    EXPECT_EQ(rs.m_nCode, 0);
    rs.m_nCode = 7;
    rs.m_strLibelle = "";
    rs.m_dLongueur = 12.25;
    ASSERT_TRUE(rs.m_date.SetDateTime(2025, 12, 31, 23, 59, 58));
    ASSERT_TRUE(rs.Update());
    EXPECT_EQ(rs.GetRecordCount(), 4);
    // The first 1 is the answer to IS NULL: the empty text was stored as NULL. The date is written
    // with three decimals for the seconds.
    EXPECT_EQ(Sqlite(m_db, "SELECT VLIBELLE IS NULL, VLONGUEUR, VDATE FROM VOIES WHERE VCODE = 7;"),
              "1|12.25|2025-12-31 23:59:58.000\n");
    // Not followed by Update, so going to the saved bookmark, here the new record, reads the
    // stored values over it. The stored NULL comes back as an empty text.
    rs.m_strLibelle = "lost";
    ASSERT_TRUE(rs.GotoBookmark(rs.GetSavedBookmark()));
    EXPECT_EQ(rs.m_strLibelle, "");
    EXPECT_EQ(rs.m_nCode, 7);
}

TEST_F(RecordsetTest, FindsByLikeAndNumberAndClearsWhenNothingIsFound) {
    Make(kThreeStreets);
    CStreets rs(nullptr, "VCODE");
    ASSERT_TRUE(rs.Open(Connect()));
    // The pattern is passed with its plain quote; quoting it is the recordset's task.
    EXPECT_TRUE(rs.FindLike("VLIBELLE", "l'égl%", true, false));
    EXPECT_EQ(rs.m_nCode, 1);
    EXPECT_TRUE(rs.FindNumber("VCODE", 3, true, false));
    EXPECT_EQ(rs.m_strLibelle, "place Haute");
    EXPECT_TRUE(rs.FindLike("VLIBELLE", "%Port%", false, true)); // backward from 3
    EXPECT_EQ(rs.m_nCode, 2);
    // Record 2 is current already and is found again, because FindFirst starts from the top.
    // FindNext goes on behind the current record: 3, then nothing.
    EXPECT_TRUE(rs.FindFirst("VLONGUEUR IS NULL OR VCODE >= 2"));
    EXPECT_EQ(rs.m_nCode, 2);
    EXPECT_TRUE(rs.FindNext("VLONGUEUR IS NULL OR VCODE >= 2"));
    EXPECT_EQ(rs.m_nCode, 3);
    EXPECT_FALSE(rs.FindNext("VLONGUEUR IS NULL OR VCODE >= 2"));
    // A failed FindFirst empties the members, where a failed move keeps them. Code relying on the
    // values has to look at the result first.
    EXPECT_FALSE(rs.FindFirst("VLIBELLE LIKE 'nulle part%'"));
    EXPECT_EQ(rs.m_nCode, 0);
    EXPECT_EQ(rs.m_strLibelle, "");
    EXPECT_EQ(rs.m_dLongueur, 0.0);
    EXPECT_EQ(rs.m_date.m_status, XDateTime::kNull);
}

TEST_F(RecordsetTest, FilterLikeReplacesAFieldsConditionAndKeepsTheOthers) {
    Make(kThreeStreets);
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    rs.SetFilterLike("VLIBELLE", "%e%");
    // A condition on another field is joined with AND.
    rs.SetFilterLike("VEXTRA", "a%");
    EXPECT_EQ(rs.m_strFilter, "VLIBELLE LIKE '%e%' AND VEXTRA LIKE 'a%'");
    EXPECT_EQ(rs.GetRecordCount(), 0); // VEXTRA is not a declared column: refused, nothing sent
    EXPECT_THAT(m_messages.m_texts.back(), HasSubstr("VEXTRA"));
    rs.m_strFilter.clear();
    rs.SetFilterLike("VLIBELLE", "%e%");
    rs.SetFilterLike("VABSENTE", "x%");
    // What survives depends on the order of the conditions. Setting VLIBELLE again, the first one,
    // also drops the VABSENTE condition behind it; setting VABSENTE again, the last one, keeps
    // VLIBELLE in front.
    rs.SetFilterLike("VLIBELLE", "%o%"); // A again: only the new A
    EXPECT_EQ(rs.m_strFilter, "VLIBELLE LIKE '%o%'");
    rs.SetFilterLike("VABSENTE", "x%");
    rs.SetFilterLike("VABSENTE", "y%"); // B again: A's kept
    EXPECT_EQ(rs.m_strFilter, "VLIBELLE LIKE '%o%' AND VABSENTE LIKE 'y%'");
    rs.SetFilterLike("VCODE", "1%"); // C: appended
    EXPECT_EQ(rs.m_strFilter, "VLIBELLE LIKE '%o%' AND VABSENTE LIKE 'y%' AND VCODE LIKE '1%'");
    rs.m_strFilter.clear();
    // The quote is doubled in the filter text. The call also runs the query, so the count and the
    // members below are those of the filtered records without a Requery.
    EXPECT_TRUE(rs.SetFilterLike("VLIBELLE", "l'égl%"));
    EXPECT_EQ(rs.m_strFilter, "VLIBELLE LIKE 'l''égl%'");
    EXPECT_EQ(rs.GetRecordCount(), 1);
    EXPECT_EQ(rs.m_nCode, 1);
}

TEST_F(RecordsetTest, HostileTextStaysText) {
    // Placed in the output folder instead of the temporary one, so the database remains after the
    // run. The copy of an earlier run is removed first, or creating the table would fail.
    const std::filesystem::path kept = std::filesystem::path(KST_GRIDS_OUTPUT) / "recordset.sqlite";
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::remove(kept);
    m_db = kept;
    Make(kThreeStreets);
    const std::string hostile = "x'); DROP TABLE VOIES;--";
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    EXPECT_FALSE(rs.SetFilterLike("VLIBELLE", hostile));
    // Without this the Requery would still use the condition that matched nothing.
    rs.m_strFilter.clear();
    ASSERT_EQ(rs.Requery(), 0);
    EXPECT_FALSE(rs.FindLike("VLIBELLE", hostile, true, false));
    // Joined in without doubling its quote, so the text ends the literal early and the rest falls
    // outside the grammar.
    EXPECT_FALSE(rs.FindFirst("VLIBELLE = '" + hostile + "'"));
    ASSERT_TRUE(rs.MoveFirst());
    // Once stored, the same text that found nothing before must be found, by filter and by search
    // alike. It contains no % or _, so LIKE compares it character by character.
    rs.m_strLibelle = hostile;
    ASSERT_TRUE(rs.Update());
    EXPECT_TRUE(rs.SetFilterLike("VLIBELLE", hostile));
    EXPECT_EQ(rs.m_nCode, 1);
    EXPECT_TRUE(rs.FindLike("VLIBELLE", hostile, true, false));
    // All three records are still there, and the text is stored exactly as it was given.
    EXPECT_EQ(Sqlite(kept, "SELECT count(*) FROM VOIES; SELECT VLIBELLE FROM VOIES WHERE VCODE = 1;"),
              "3\n" + hostile + "\n");
}

TEST_F(RecordsetTest, TextFiltersAndSortsOutsideTheGrammarAreRefusedUnsent) {
    Make(kThreeStreets);
    struct Case {
        const char* filter;
        const char* sort;
    } cases[] = {{"VCODE = 1; DELETE FROM VOIES", ""},
                 {"VCODE = 1 --", ""},
                 {"VCODE IN (SELECT 1)", ""},
                 {"", "VCODE; DROP TABLE VOIES"},
                 {"", "random()"}};
    for (const auto& c : cases) {
        m_messages.m_texts.clear();
        CStreets rs(c.filter, c.sort);
        EXPECT_FALSE(rs.Open(Connect())) << c.filter << c.sort;
        // Exactly one message, the refusal itself. A query that had reached the driver and failed
        // would have added the driver's own message.
        ASSERT_EQ(m_messages.m_texts.size(), 1u);
        EXPECT_THAT(m_messages.m_texts[0], HasSubstr(*c.filter ? "Le filtre « " : "Le tri « "));
    }
    EXPECT_EQ(Sqlite(m_db, "SELECT count(*) FROM VOIES;"), "3\n");
    // The counterpart: parentheses, OR, IS NULL, NOT LIKE, bracketed names and a sort on several
    // columns are accepted. Records 2 and 3 match, and with the names descending "place Haute"
    // comes before "avenue du Port", so 3 is first.
    CStreets good("VCODE >= 2 AND (VLONGUEUR IS NULL OR [VLIBELLE] NOT LIKE 'x%')", "VLIBELLE DESC, VCODE");
    ASSERT_TRUE(good.Open(Connect()));
    EXPECT_EQ(good.GetRecordCount(), 2);
    ASSERT_TRUE(good.MoveFirst());
    EXPECT_EQ(good.m_nCode, 3);
}

TEST_F(RecordsetTest, ErrorsShowTheTableMessageAndTheDriversState) {
    CStreets missing;
    Make("");
    // Replaces the name set by the constructor with one the database does not have.
    missing.m_strTable = "ABSENTE";
    EXPECT_FALSE(missing.Open(Connect()));
    // The recordset's own message comes first, the driver's text with its SQLSTATE second.
    ASSERT_EQ(m_messages.m_texts.size(), 2u);
    EXPECT_EQ(m_messages.m_texts[0], "Impossible de trouver la table ABSENTE");
    EXPECT_THAT(m_messages.m_texts[1], HasSubstr("SQLSTATE HY000"));
    m_messages.m_texts.clear();
    CStreets wrongDriver;
    // With no connection given, Open makes one from the text. Here the driver name is unknown to
    // the driver manager.
    EXPECT_FALSE(wrongDriver.Open(nullptr, "DRIVER=PasDePilote;DATABASE=/nulle/part;"));
    ASSERT_EQ(m_messages.m_texts.size(), 2u);
    EXPECT_THAT(m_messages.m_texts[1], HasSubstr("PasDePilote"));
    EXPECT_THAT(m_messages.m_texts[1], HasSubstr("SQLSTATE "));
}

TEST_F(RecordsetTest, WritingWithoutKeyIsRefused) {
    Make(kThreeStreets);
    CStreets rs;
    // Takes the key away before the opening. Reading and moving still work, as the next checks
    // show.
    rs.SetKeyColumns({});
    ASSERT_TRUE(rs.Open(Connect()));
    ASSERT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.m_nCode, 3);
    EXPECT_FALSE(rs.AddNew());
    rs.m_strLibelle = "changed";
    EXPECT_FALSE(rs.Update());
    EXPECT_FALSE(rs.Delete());
    // One message for each of the three refused calls: AddNew, Update and Delete.
    ASSERT_EQ(m_messages.m_texts.size(), 3u);
    EXPECT_THAT(m_messages.m_texts[0], HasSubstr("La table VOIES n'a pas de colonne clé"));
    EXPECT_EQ(Sqlite(m_db, "SELECT VLIBELLE FROM VOIES WHERE VCODE = 3;"), "place Haute\n");
}

TEST_F(RecordsetTest, CreatesTheTableOrItsMissingColumns) {
    auto connection = Connect();
    CStreets rs;
    // With both flags false nothing is created; a missing table is just reported.
    EXPECT_FALSE(rs.CreateTable(connection, false, false));
    EXPECT_EQ(m_messages.m_texts.back(), "Impossible de trouver la table VOIES");
    Sqlite(m_db, "CREATE TABLE VOIES (VCODE int, VLIBELLE nvarchar(40));");
    // The table exists, so the first flag has nothing to do, and without the second its missing
    // columns stay missing. No statement is recorded.
    ASSERT_TRUE(rs.CreateTable(connection, true, false));
    EXPECT_TRUE(rs.SchemaStatements().empty());
    EXPECT_THAT(Sqlite(m_db, "PRAGMA table_info(VOIES);"), ::testing::Not(HasSubstr("VDATE")));

    class CSmall : public XAdoRecordset {
    public:
        CSmall() {
            m_strTable = "VOIES";
            AddColumnDesc("VLIBELLE", &m_s, 40);
            AddColumnDesc("c", &m_c, 20);
        }
        std::string m_s, m_c;
    } small;
    // The same columns are used on a table that does not exist yet, which gives a full CREATE
    // TABLE.
    small.m_strTable = "NOUVELLE";
    ASSERT_TRUE(small.CreateTable(connection, true, false));
    EXPECT_EQ(small.SchemaStatements(),
              std::vector<std::string>{"CREATE TABLE NOUVELLE\n( VLIBELLE nvarchar(40)  , c nvarchar(20) )"});
    EXPECT_THAT(Sqlite(m_db, "PRAGMA table_info(NOUVELLE);"), HasSubstr("|c|nvarchar(20)|"));
    small.m_strTable = "VOIES";
    // Adds the column c alone, since VLIBELLE is already there. The list holds the statements of
    // this call and no longer the CREATE TABLE of the one before.
    ASSERT_TRUE(small.CreateTable(connection, false, true));
    EXPECT_EQ(small.SchemaStatements(), std::vector<std::string>{"ALTER TABLE VOIES ADD c nvarchar(20) "});
    EXPECT_THAT(Sqlite(m_db, "PRAGMA table_info(VOIES);"), HasSubstr("|c|nvarchar(20)|"));
}

TEST_F(RecordsetTest, RegisteredVariablesReadTheCurrentRecord) {
    Make(kThreeStreets);
    CStreets rs(nullptr, "VCODE");
    ASSERT_TRUE(rs.Open(Connect()));
    rs.RegisterDicoVariables("VOIES");
    XDico dico;
    ASSERT_EQ(dico.SetCategory<XAdoRecordset>("VOIES", &rs), 1);
    // Moving after the registration is the point: the variables deliver the record that is current
    // when they are read, not the one at the time of registering.
    ASSERT_TRUE(rs.SetAbsolutePosition(2));
    XDicoVariable record;
    ASSERT_NE(dico.GetVariable("VOIES.VLIBELLE", record), nullptr);
    XDicoValue value;
    record.GetValue(value);
    EXPECT_EQ(value.m_strText, "avenue du Port");
    // A further move has to show in the next reading as well; the code arrives in the value's long
    // member.
    ASSERT_TRUE(rs.MoveNext());
    ASSERT_NE(dico.GetVariable("VOIES.VCODE", record), nullptr);
    record.GetValue(value);
    EXPECT_EQ(value.m_nLong, 3);
}

TEST_F(RecordsetTest, CopiedColumnsAreReadButNeverWrittenBack) {
    Make(kThreeStreets);
    CStreets streets;
    XAdoRecordset copy;
    copy.m_strTable = "VOIES";
    // The copied descriptions still point to the members of streets, so moving copy fills streets,
    // which is never opened itself.
    copy.CopyColumns(streets);
    // With a key set, the missing write below cannot be put down to the refusal for want of one.
    copy.SetKeyColumns({"VCODE"});
    std::string name;
    ASSERT_TRUE(copy.FindColumnByCaption("Libellé", name));
    EXPECT_EQ(name, "VLIBELLE");
    // Captions are compared with their case.
    EXPECT_FALSE(copy.FindColumnByCaption("libellé", name));
    ASSERT_TRUE(copy.Open(Connect()));
    ASSERT_TRUE(copy.SetAbsolutePosition(2));
    EXPECT_EQ(streets.m_strLibelle, "avenue du Port"); // the copies share the variables
    // Counts the records before the current one: (2 - 1) / 3 is a third, not two thirds.
    EXPECT_FLOAT_EQ(copy.GetPercentPosition(), 100.0f / 3.0f);
    streets.m_strLibelle = "changed";
    // Update reports success, yet the changed member does not reach the table.
    EXPECT_TRUE(copy.Update());
    EXPECT_EQ(Sqlite(m_db, "SELECT VLIBELLE FROM VOIES WHERE VCODE = 2;"), "avenue du Port\n");
}

TEST_F(RecordsetTest, LongTextsAreReadWhole) {
    Make("");
    CStreets rs;
    ASSERT_TRUE(rs.Open(Connect()));
    std::string text;
    // Goes far beyond the 40 characters declared for the column, and the accented letter takes two
    // bytes, so a text cut by length or in the middle of a character would show.
    for (int i = 0; text.size() < 10000; ++i)
        text += "é" + std::to_string(i) + " ";
    ASSERT_TRUE(rs.AddNew());
    rs.m_nCode = 1;
    rs.m_strLibelle = text;
    ASSERT_TRUE(rs.Update());
    // Fetches the text from the database again; without it the comparison could be made with what
    // is still in memory.
    ASSERT_EQ(rs.Requery(), 0);
    ASSERT_TRUE(rs.MoveFirst());
    EXPECT_EQ(rs.m_strLibelle, text);
    // The cast makes SQLite count bytes, as size() does. On the text itself length() would count
    // characters.
    EXPECT_EQ(Sqlite(m_db, "SELECT length(CAST(VLIBELLE AS BLOB)) FROM VOIES;"),
              std::to_string(text.size()) + "\n");
}

TEST_F(RecordsetTest, TheFirstRecordIsCurrentFromTheOpeningOn) {
    Make(kThreeStreets);
    CStreets rs(nullptr, "VCODE");
    ASSERT_TRUE(rs.Open(Connect()));
    // No MoveFirst was needed: the opening itself makes the first record current.
    EXPECT_TRUE(rs.HasCurrentRecord());
    const CObVariant first = rs.GetBookmark();
    EXPECT_FALSE(first.IsEmpty());
    rs.LoadFields();
    EXPECT_EQ(rs.m_nCode, 1);
    // Spoils the member on purpose: the 1 expected below can only come from reading the record
    // again, which Move(0) has to do although it goes nowhere.
    rs.m_nCode = -1;
    ASSERT_EQ(rs.Requery(), 0);
    EXPECT_TRUE(rs.Move(0));
    EXPECT_EQ(rs.m_nCode, 1);
    rs.m_nCode = -1;
    // The bookmark was taken before the Requery and must still lead to the same record afterwards.
    EXPECT_TRUE(rs.GotoBookmark(first));
    EXPECT_EQ(rs.m_nCode, 1);
    ASSERT_EQ(rs.Requery(), 0);
    // Directly after a Requery, Delete works on the first record.
    ASSERT_TRUE(rs.Delete());
    EXPECT_EQ(Sqlite(m_db, "SELECT VCODE FROM VOIES ORDER BY VCODE;"), "2\n3\n");
    // No record has this bookmark, so the call fails with a message, the only one of the whole
    // test.
    EXPECT_FALSE(rs.GotoBookmark(CObVariant(7)));
    EXPECT_EQ(m_messages.m_texts, std::vector<std::string>{"Bookmark invalide"});
}
