/*
 * Wraps ODBC handles in connections and statements, and turns failed driver calls into Error
 * exceptions. A connection is opened first, then gives out statements, either prepared from SQL or
 * already holding a catalogue listing; a prepared one is executed, then fetched row by row, and
 * the columns of the current row are read by number from 1. Connecting, preparing, executing and
 * fetching go through Call, which waits out a busy driver, and Check reads the diagnostics when a
 * call fails. A statement shares ownership of its connection, so the connection object stays alive
 * as long as the statement does.
 */
#include "platform/database/Database.h"

#include <sql.h>
#include <sqlext.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace platform::database {

// Bind hands elements of m_indicators to the driver as SQLLEN pointers, so both types need the
// same width.
static_assert(sizeof(SQLLEN) == sizeof(long), "indicators are kept as long");

namespace {

// No call of ours asks for asynchronous work, but a driver may still answer
// that it is busy: wait for it a bounded time, then give up with a timeout.
constexpr auto kStillExecutingLimit = std::chrono::seconds(30);

// One environment handle serves the whole process and is not freed. If the initialiser throws, the
// static stays unset and the next call tries again.
SQLHENV Environment() {
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw Error("Le gestionnaire ODBC ne répond pas", "HY000", 0);
        // The version has to be declared before a connection handle is allocated; the driver
        // manager refuses the allocation otherwise.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

// Must run before another ODBC call on the same handle, which would discard the records. With
// records 01000 then 42S02 it returns 42S02; with warnings only, the first of them; with none, the
// fallback text under HY000.
Error DiagnosticError(SQLSMALLINT type, SQLHANDLE handle, const char* fallback) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    // Warnings (class 01) may come before the error itself.
    std::optional<Error> first;
    // Records are numbered from 1 and the loop ends when none is left. A text longer than the
    // buffer is cut but still counts as success.
    for (SQLSMALLINT record = 1; handle && SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native,
                                                                       text, sizeof text, &length));
         ++record) {
        Error e(reinterpret_cast<char*>(text), reinterpret_cast<char*>(state), native);
        if (e.SqlState().rfind("01", 0) != 0) return e;
        if (!first) first = e;
    }
    return first ? *first : Error(fallback, "HY000", 0);
}

// Repeats the same call until the driver gives a final answer, so the callable must pass identical
// arguments each time. The return code is not judged here; that is left to the caller.
template <class F> SQLRETURN Call(SQLSMALLINT type, SQLHANDLE handle, F call) {
    SQLRETURN rc = call();
    const auto start = std::chrono::steady_clock::now();
    while (rc == SQL_STILL_EXECUTING) {
        if (std::chrono::steady_clock::now() - start > kStillExecutingLimit) {
            // SQLCancel takes a statement handle only, so a connection attempt is given up without
            // it.
            if (type == SQL_HANDLE_STMT) SQLCancel(handle);
            throw Error("Le pilote ODBC ne répond plus", "HYT00", 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        rc = call();
    }
    return rc;
}

// SQL_NO_DATA is let through because it is an answer, not a failure: Fetch gets it after the last
// row, and an UPDATE or DELETE that touches no row may return it too.
void Check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) throw DiagnosticError(type, handle, what);
}

// ODBC declares its input text as non-const. The pointer is into s itself, so s must stay alive
// and unchanged during the call.
SQLCHAR* Text(const std::string& s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

} // namespace

// The handle stays in a local until the connection succeeds, so a Connection that holds a handle
// is a connected one.
std::shared_ptr<Connection> Connection::Open(const std::string& connectionText) {
    std::shared_ptr<Connection> c(new Connection);
    SQLHDBC hdbc = SQL_NULL_HDBC;
    Check(SQLAllocHandle(SQL_HANDLE_DBC, Environment(), &hdbc), SQL_HANDLE_ENV, Environment(),
          "Connexion ODBC impossible");
    // Takes effect only if set before connecting. The integer 30, in seconds, travels in the
    // pointer argument itself.
    SQLSetConnectAttr(hdbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(30), 0);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    SQLRETURN rc = Call(SQL_HANDLE_DBC, hdbc, [&] {
        return SQLDriverConnect(hdbc, nullptr, Text(connectionText), SQL_NTS, out, sizeof out, &outLength,
                                SQL_DRIVER_NOPROMPT);
    });
    if (!SQL_SUCCEEDED(rc)) {
        // The diagnostics are read first, as they vanish with the handle.
        Error e = DiagnosticError(SQL_HANDLE_DBC, hdbc, "Connexion ODBC impossible");
        SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
        throw e;
    }
    c->m_hdbc = hdbc;
    c->m_text = connectionText;
    return c;
}

Connection::~Connection() {
    Close();
}

// Disconnects before freeing, since ODBC refuses to free a handle that is still connected. The
// null left behind makes a second Close do nothing and makes NewStatement throw 08003.
void Connection::Close() {
    if (!m_hdbc) return;
    SQLDisconnect(m_hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_hdbc);
    m_hdbc = nullptr;
}

namespace {
SQLHSTMT NewStatement(void* hdbc) {
    if (!hdbc) throw Error("La connexion est fermée", "08003", 0);
    SQLHSTMT h = SQL_NULL_HSTMT;
    Check(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &h), SQL_HANDLE_DBC, hdbc, "Requête impossible");
    return h;
}
} // namespace

// shared_from_this needs a Connection already held by a shared_ptr, as Open returns it. The
// Statement owns the handle before SQLPrepare runs, so refused SQL still frees it, after Check has
// read its diagnostics.
std::unique_ptr<Statement> Connection::Prepare(const std::string& sql) {
    SQLHSTMT h = NewStatement(m_hdbc);
    std::unique_ptr<Statement> s(new Statement(shared_from_this(), h));
    Check(Call(SQL_HANDLE_STMT, h, [&] { return SQLPrepare(h, Text(sql), SQL_NTS); }), SQL_HANDLE_STMT, h,
          "Requête refusée");
    return s;
}

// The statement ends with this call, so result rows can't be fetched from it; use Prepare for a
// query.
long Connection::Execute(const std::string& sql, const std::vector<Value>& params) {
    auto s = Prepare(sql);
    s->Execute(params);
    return s->RowCount();
}

namespace {
// An empty pattern is passed as a null pointer: no restriction.
SQLCHAR* Pattern(const std::string& s) {
    return s.empty() ? nullptr : Text(s);
}
} // namespace

// The catalogue call opens the result set itself: the caller goes straight to Fetch, without
// Execute.
std::unique_ptr<Statement> Connection::Tables(const std::string& qualifier, const std::string& owner,
                                              const std::string& name, const std::string& type) {
    SQLHSTMT h = NewStatement(m_hdbc);
    std::unique_ptr<Statement> s(new Statement(shared_from_this(), h));
    Check(Call(SQL_HANDLE_STMT, h,
               [&] {
                   return SQLTables(h, Pattern(qualifier), SQL_NTS, Pattern(owner), SQL_NTS, Pattern(name),
                                    SQL_NTS, Pattern(type), SQL_NTS);
               }),
          SQL_HANDLE_STMT, h, "Liste des tables impossible");
    return s;
}

std::unique_ptr<Statement> Connection::Columns(const std::string& qualifier, const std::string& owner,
                                               const std::string& table) {
    SQLHSTMT h = NewStatement(m_hdbc);
    std::unique_ptr<Statement> s(new Statement(shared_from_this(), h));
    Check(Call(SQL_HANDLE_STMT, h,
               [&] {
                   // The last null pointer sets no restriction on the column name, so the listing
                   // covers all columns of the matching tables.
                   return SQLColumns(h, Pattern(qualifier), SQL_NTS, Pattern(owner), SQL_NTS, Pattern(table),
                                     SQL_NTS, nullptr, 0);
               }),
          SQL_HANDLE_STMT, h, "Liste des colonnes impossible");
    return s;
}

// ODBC reports a blank when the source has no identifier quoting. That case, a closed connection
// and a failed query all give the double quote.
std::string Connection::IdentifierQuote() {
    char quote[8] = {0};
    SQLSMALLINT length = 0;
    if (m_hdbc &&
        SQL_SUCCEEDED(SQLGetInfo(m_hdbc, SQL_IDENTIFIER_QUOTE_CHAR, quote, sizeof quote, &length)) &&
        quote[0] != ' ' && quote[0] != 0)
        return std::string(quote, 1);
    return "\"";
}

// Needs no open connection, only the environment. The first call starts the list and later ones
// advance it; an error ends it like the normal end, with the sources found so far.
std::vector<std::pair<std::string, std::string>> Connection::DataSources() {
    std::vector<std::pair<std::string, std::string>> sources;
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(Environment(), direction, name, sizeof name, &nameLength, description,
                                        sizeof description, &descriptionLength))) {
        sources.emplace_back(reinterpret_cast<char*>(name), reinterpret_cast<char*>(description));
        direction = SQL_FETCH_NEXT;
    }
    return sources;
}

Statement::Statement(std::shared_ptr<Connection> connection, void* hstmt)
    : m_connection(std::move(connection)), m_hstmt(hstmt) {}

// The body runs before m_connection is released, so the statement handle is freed before this
// reference can let the connection close.
Statement::~Statement() {
    if (m_hstmt) SQLFreeHandle(SQL_HANDLE_STMT, m_hstmt);
}

// SQLBindParameter records addresses that the driver reads only at SQLExecute. The values are
// therefore copied into members, and the three vectors get their full size before the loop so that
// no element moves afterwards.
void Statement::Bind(const std::vector<Value>& params) {
    // Drops earlier bindings, which point into the storage about to be replaced.
    SQLFreeStmt(m_hstmt, SQL_RESET_PARAMS);
    m_bound = params;
    m_indicators.assign(m_bound.size(), 0);
    m_buffers.assign(m_bound.size(), {});
    for (std::size_t i = 0; i < m_bound.size(); ++i) {
        const auto n = static_cast<SQLUSMALLINT>(i + 1);
        Value& v = m_bound[i];
        SQLLEN* indicator = reinterpret_cast<SQLLEN*>(&m_indicators[i]);
        SQLRETURN rc;
        if (IsNull(v)) {
            *indicator = SQL_NULL_DATA;
            // The indicator alone marks the null; the character type and the size of 1 merely fill
            // required arguments.
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                                  indicator);
        } else if (auto* i64 = std::get_if<std::int64_t>(&v)) {
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, i64, 0,
                                  indicator);
        } else if (auto* d = std::get_if<double>(&v)) {
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, d, 0,
                                  indicator);
        } else if (auto* s = std::get_if<std::string>(&v)) {
            *indicator = static_cast<SQLLEN>(s->size());
            // Drivers may refuse a VARCHAR of size 0, so an empty string is declared with size 1.
            // Its indicator stays 0, which sends it as empty, not as null.
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                  std::max<SQLULEN>(1, s->size()), 0, s->data(),
                                  static_cast<SQLLEN>(s->size()), indicator);
        } else {
            const Timestamp& t = std::get<Timestamp>(v);
            auto& buffer = m_buffers[i];
            buffer.resize(sizeof(SQL_TIMESTAMP_STRUCT));
            SQL_TIMESTAMP_STRUCT ts{};
            ts.year = static_cast<SQLSMALLINT>(t.year);
            ts.month = static_cast<SQLUSMALLINT>(t.month);
            ts.day = static_cast<SQLUSMALLINT>(t.day);
            ts.hour = static_cast<SQLUSMALLINT>(t.hour);
            ts.minute = static_cast<SQLUSMALLINT>(t.minute);
            ts.second = static_cast<SQLUSMALLINT>(t.second);
            // The fraction counts billionths of a second: 12.25 gives second 12 and fraction
            // 250000000. Adding 0.5 rounds instead of truncating.
            ts.fraction = static_cast<SQLUINTEGER>((t.second - ts.second) * 1e9 + 0.5);
            std::memcpy(buffer.data(), &ts, sizeof ts);
            // Size 23 is the length of yyyy-mm-dd hh:mm:ss.fff, with 3 decimals for the seconds.
            rc = SQLBindParameter(m_hstmt, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23,
                                  3, buffer.data(), 0, indicator);
        }
        Check(rc, SQL_HANDLE_STMT, m_hstmt, "Paramètre refusé");
    }
}

// Closing the previous cursor first lets a prepared statement run again; with one still open,
// SQLExecute fails. Without an open cursor, the close does nothing.
void Statement::Execute(const std::vector<Value>& params) {
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
    Bind(params);
    SQLRETURN rc = Call(SQL_HANDLE_STMT, m_hstmt, [&] { return SQLExecute(m_hstmt); });
    Check(rc, SQL_HANDLE_STMT, m_hstmt, "Exécution impossible");
}

// Must return true before the Get methods can read a row.
bool Statement::Fetch() {
    SQLRETURN rc = Call(SQL_HANDLE_STMT, m_hstmt, [&] { return SQLFetch(m_hstmt); });
    if (rc == SQL_NO_DATA) return false;
    Check(rc, SQL_HANDLE_STMT, m_hstmt, "Lecture impossible");
    return true;
}

// Drops the rows not yet fetched but keeps the prepared SQL, so Execute may follow.
void Statement::CloseCursor() {
    SQLFreeStmt(m_hstmt, SQL_CLOSE);
}

// Gives 0 for a statement that produces no result set.
int Statement::ColumnCount() {
    SQLSMALLINT n = 0;
    Check(SQLNumResultCols(m_hstmt, &n), SQL_HANDLE_STMT, m_hstmt, "Colonnes inconnues");
    return n;
}

std::vector<ColumnInfo> Statement::ResultColumns() {
    std::vector<ColumnInfo> columns;
    const int n = ColumnCount();
    for (int i = 1; i <= n; ++i) {
        SQLCHAR name[512] = {0};
        SQLSMALLINT nameLength = 0, type = 0, decimals = 0, nullable = 0;
        SQLULEN size = 0;
        Check(SQLDescribeCol(m_hstmt, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength, &type,
                             &size, &decimals, &nullable),
              SQL_HANDLE_STMT, m_hstmt, "Colonne inconnue");
        // The type is the ODBC SQL type code as the driver reports it; the third field is left
        // empty.
        columns.push_back({reinterpret_cast<char*>(name), type, {}});
    }
    return columns;
}

// Meant for inserts, updates and deletes. For a query, a driver may answer -1.
long Statement::RowCount() {
    SQLLEN n = 0;
    Check(SQLRowCount(m_hstmt, &n), SQL_HANDLE_STMT, m_hstmt, "Nombre de lignes inconnu");
    return n;
}

// Reads the value in parts, as successive SQLGetData calls continue where the last stopped. For
// 5000 bytes, the first call copies 4095 and reports 5000, which is at least 4096, so the loop
// goes on; the second reports the remaining 905 and ends it.
std::optional<std::string> Statement::GetText(int column) {
    std::string text;
    char buffer[4096];
    for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer,
                                  sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        Check(rc, SQL_HANDLE_STMT, m_hstmt, "Lecture impossible");
        // Null comes back as nullopt, distinct from an empty string.
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        // A truncated part fills the buffer less its terminating zero.
        const bool more = rc == SQL_SUCCESS_WITH_INFO &&
                          (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
        text.append(buffer, more ? sizeof buffer - 1 : std::strlen(buffer));
        if (!more) break;
    }
    return text;
}

// The driver converts the column to 64 bits; a value it can't convert throws. The length 0 is
// ignored for fixed-size types.
std::optional<std::int64_t> Statement::GetInteger(int column) {
    std::int64_t value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_SBIGINT, &value, 0, &indicator),
          SQL_HANDLE_STMT, m_hstmt, "Lecture impossible");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    return value;
}

std::optional<double> Statement::GetDouble(int column) {
    double value = 0;
    SQLLEN indicator = 0;
    Check(SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &value, 0, &indicator),
          SQL_HANDLE_STMT, m_hstmt, "Lecture impossible");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    return value;
}

// Reverses the split made in Bind: second 12 with fraction 250000000 becomes 12.25.
std::optional<Timestamp> Statement::GetTimestamp(int column) {
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    Check(SQLGetData(m_hstmt, static_cast<SQLUSMALLINT>(column), SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts,
                     &indicator),
          SQL_HANDLE_STMT, m_hstmt, "Lecture impossible");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    return Timestamp{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second + ts.fraction / 1e9};
}

} // namespace platform::database
