// The program's access to outside databases, over the ODBC driver manager.
//
// A Connection is opened from a connection text without ever prompting; a
// Statement runs one SQL text whose values are always bound parameters and
// reads its result columns by type. Texts are UTF-8 inside the program and
// are handed to the driver as such. Every failure raises an Error carrying
// the driver's SQLSTATE, native code and message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform::database {

class Error : public std::runtime_error {
public:
    Error(std::string message, std::string sqlState, int nativeCode)
        : std::runtime_error(message), m_message(std::move(message)), m_sqlState(std::move(sqlState)),
          m_nativeCode(nativeCode) {}
    const std::string& Message() const { return m_message; }
    // Five characters, "HY000" when the driver gave none.
    const std::string& SqlState() const { return m_sqlState; }
    int NativeCode() const { return m_nativeCode; }

private:
    std::string m_message;
    std::string m_sqlState;
    int m_nativeCode;
};

// A date and time as the drivers exchange it.
struct Timestamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0.0;
    friend bool operator==(const Timestamp&, const Timestamp&) = default;
};

// One parameter or column value; monostate is NULL.
using Value = std::variant<std::monostate, std::int64_t, double, std::string, Timestamp>;

inline bool IsNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// A column of the catalog or of a result.
struct ColumnInfo {
    std::string name;
    int dataType = 0; // the ODBC SQL type code (SQL_VARCHAR...)
    std::string typeName;
};

class Statement;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens the data source of the connection text ("DSN=...;" or
    // "DRIVER=...;DATABASE=..."). Never shows a prompt.
    static std::shared_ptr<Connection> Open(const std::string& connectionText);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool IsOpen() const { return m_hdbc != nullptr; }
    void Close();
    const std::string& ConnectionText() const { return m_text; }

    std::unique_ptr<Statement> Prepare(const std::string& sql);
    // Runs a statement that returns no rows; the number of rows it changed.
    long Execute(const std::string& sql, const std::vector<Value>& params = {});

    // The catalog: rows of SQLTables (qualifier, owner, name, type, remarks)
    // and of SQLColumns. An empty pattern is no restriction.
    std::unique_ptr<Statement> Tables(const std::string& qualifier, const std::string& owner,
                                      const std::string& name, const std::string& type);
    std::unique_ptr<Statement> Columns(const std::string& qualifier, const std::string& owner,
                                       const std::string& table);
    // The quote the driver puts around identifiers, "\"" when it gives none.
    std::string IdentifierQuote();

    // The data sources the driver manager knows: name and description.
    static std::vector<std::pair<std::string, std::string>> DataSources();

    void* Handle() const { return m_hdbc; }

private:
    Connection() = default;
    void* m_hdbc = nullptr;
    std::string m_text;
};

class Statement {
public:
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values in order to the statement's "?" markers and runs it.
    void Execute(const std::vector<Value>& params = {});
    // Next row of the result; false after the last.
    bool Fetch();
    void CloseCursor();

    int ColumnCount();
    std::vector<ColumnInfo> ResultColumns();
    long RowCount();

    // Typed reads of a column (1-based) of the current row; nullopt for
    // NULL. A value the driver cannot convert raises an Error.
    std::optional<std::string> GetText(int column);
    std::optional<std::int64_t> GetInteger(int column);
    std::optional<double> GetDouble(int column);
    std::optional<Timestamp> GetTimestamp(int column);

private:
    friend class Connection;
    Statement(std::shared_ptr<Connection> connection, void* hstmt);
    void Bind(const std::vector<Value>& params);

    std::shared_ptr<Connection> m_connection; // outlives the statement handle
    void* m_hstmt = nullptr;
    // The bound values stay alive until the statement runs again.
    std::vector<Value> m_bound;
    std::vector<long> m_indicators;
    std::vector<std::vector<unsigned char>> m_buffers;
};

} // namespace platform::database
