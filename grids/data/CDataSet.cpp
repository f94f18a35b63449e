/*
 * Reads and writes points in a table whose column types are discovered at run time.
 * DetectPointColumns turns the catalog's types into bits of m_nTypeFlags, and those bits then
 * decide which columns are selected, how they are read and in what form they are written. Exchange
 * and ReadRow must walk the columns in the same order, number then X, Y, Z, because results are
 * read by position. Open leaves the first record loaded, and Update writes through its own
 * statement without touching the one being read.
 */
#include "grids/data/CDataSet.h"

#include "grids/data/CCatalog.h"
#include "grids/data/XAdoRecordset.h"
#include "settings/XGeneralOptions.h"

#include <sqlext.h>

#include <charconv>

using platform::database::Error;
using Value = platform::database::Value;

namespace {

// One chooser serves every CDataSet; as a function-local static it is built at first use, whatever
// the initialisation order of other files.
CDataSet::DataSourceChooser& Chooser() {
    static CDataSet::DataSourceChooser chooser;
    return chooser;
}

// None marks a type that cannot be used for a point; its column then gets no flag and is left out
// of every statement.
enum class Form { None, Text, Short, Long, Single, Double };

// Jet's type names first; the ODBC type for drivers that name theirs otherwise.
Form FormOf(const std::string& typeName, int dataType) {
    // Names are compared exactly, case included, and win over dataType; the switch below is
    // reached only when no name matches.
    if (typeName == "TEXT" || typeName == "VARCHAR") return Form::Text;
    if (typeName == "SHORT") return Form::Short;
    if (typeName == "LONG") return Form::Long;
    if (typeName == "SINGLE") return Form::Single;
    if (typeName == "DOUBLE") return Form::Double;
    switch (dataType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WVARCHAR:
        return Form::Text;
    case SQL_SMALLINT:
        return Form::Short;
    case SQL_INTEGER:
        return Form::Long;
    case SQL_REAL:
        return Form::Single;
    // In ODBC, SQL_FLOAT is a double-precision type, unlike SQL_REAL, so it goes with SQL_DOUBLE.
    case SQL_DOUBLE:
    case SQL_FLOAT:
        return Form::Double;
    default:
        return Form::None;
    }
}

// Reads the leading number with "." as the decimal sign under any locale. Text that does not start
// with a number gives 0, and trailing characters are ignored: "12.5m" gives 12.5.
double TextNumber(const std::string& text) {
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

} // namespace

void CDataSet::SetDataSourceChooser(DataSourceChooser chooser) {
    Chooser() = std::move(chooser);
}

CDataSet::CDataSet(std::uint32_t typeFlags, ConnectionPtr database)
    : m_nTypeFlags(typeFlags), m_pDatabase(std::move(database)) {}

void CDataSet::SetColumnNames(const XGeneralOptions& options) {
    SetColumnNames(options.m_strColonneNumero, options.m_strColonneX, options.m_strColonneY,
                   options.m_strColonneZ);
}

void CDataSet::SetColumnNames(std::string number, std::string x, std::string y, std::string z) {
    m_strNumberName = std::move(number);
    m_strXName = std::move(x);
    m_strYName = std::move(y);
    m_strZName = std::move(z);
}

// Works down from connection to table to columns and leaves at the first step that fails.
// SetColumnNames has to come before it when the names differ from the defaults. The three found
// values are reset first, so they are defined on every return, and may be true even when the
// result is false.
bool CDataSet::DetectPointColumns(ConnectionPtr database, bool& foundX, bool& foundY, bool& foundZ) {
    foundX = foundY = foundZ = false;
    m_nTypeFlags = 0;
    Close();
    try {
        if (!database || !database->IsOpen()) {
            // With no chooser installed, or an empty answer, detection ends without a message.
            const std::string text = Chooser() ? Chooser()() : std::string();
            if (text.empty()) return false;
            database = platform::database::Connection::Open(text);
        }
        m_pDatabase = database;
        CTables tables(database);
        tables.m_strTypeParam = "'TABLE'";
        if (!tables.Open()) return false;
        tables.MoveLast();
        tables.MoveFirst();
        // Only the first table is the point table.
        if (tables.IsEOF()) return false;
        CColumns columns(database);
        // The found row's own names restrict the column query to that one table.
        columns.m_strQualifierParam = tables.m_strTableQualifier;
        columns.m_strOwnerParam = tables.m_strTableOwner;
        columns.m_strTableNameParam = tables.m_strTableName;
        if (!columns.Open()) return false;
        for (; !columns.IsEOF(); columns.MoveNext()) {
            const Form form = FormOf(columns.m_strTypeName, columns.m_nDataType);
            const std::string& name = columns.m_strColumnName;
            if (name == m_strNumberName) {
                // A number column stored as Single or Double gets no flag, and the check after the
                // loop then refuses the table.
                m_nTypeFlags |= form == Form::Text    ? kPtNumberText
                                : form == Form::Short ? kPtNumberShort
                                : form == Form::Long  ? kPtNumberLong
                                                      : 0;
            }
            const auto coordinate = [&](const std::string& wanted, std::uint32_t text, bool& found) {
                if (name != wanted) return;
                // Each coordinate's three bits are adjacent, so its text bit is shifted to reach
                // the others: for X, 0x8 is text, 0x8 << 1 = 0x10 is single and 0x8 << 2 = 0x20 is
                // double. The flag constants must keep this layout.
                const std::uint32_t flag = form == Form::Text     ? text
                                           : form == Form::Single ? text << 1
                                           : form == Form::Double ? text << 2
                                                                  : 0;
                m_nTypeFlags |= flag;
                if (flag) found = true;
            };
            coordinate(m_strXName, kPtXText, foundX);
            coordinate(m_strYName, kPtYText, foundY);
            coordinate(m_strZName, kPtZText, foundZ);
        }
        columns.Close();
        // A plan position needs both X and Y, while a table holding only heights is accepted with
        // Z alone.
        if (!((foundX && foundY) || foundZ)) return false;
        // Without its number column a table cannot be filtered by point.
        if (!(m_nTypeFlags & (kPtNumberText | kPtNumberShort | kPtNumberLong))) return false;
        m_strSQL = tables.m_strTableName;
        return Open();
    } catch (const Error& e) {
        XAdoRecordset::ShowError(e);
        return false;
    }
}

// Wraps a name in the driver's quote character and doubles that character inside it: with a double
// quote, a"b becomes "a""b". Without a connection the double quote is assumed.
std::string CDataSet::Quote(const std::string& name) const {
    const std::string q = m_pDatabase ? m_pDatabase->IdentifierQuote() : "\"";
    std::string quoted = q;
    for (char c : name) {
        quoted += c;
        if (std::string(1, c) == q) quoted += c;
    }
    return quoted + q;
}

// Runs Exchange for the names alone and drops the values, so the SELECT and INSERT lists share the
// order in which ReadRow and the bound values go.
std::string CDataSet::ColumnList() const {
    std::vector<Value> values;
    std::vector<std::string> names;
    Exchange(values, names);
    std::string list;
    for (const auto& n : names)
        list += (list.empty() ? "" : ", ") + Quote(n);
    return list;
}

// The text form wins over short, and long is also the answer when no number flag is set.
Value CDataSet::NumberValue() const {
    if (m_nTypeFlags & kPtNumberText) return m_strNumero;
    if (m_nTypeFlags & kPtNumberShort) return std::int64_t{m_nNumero};
    return std::int64_t{m_lNumero};
}

// The columns exchanged, each in the form its flags choose.
void CDataSet::Exchange(std::vector<Value>& values, std::vector<std::string>& names) const {
    // Names and values are pushed in pairs, so they stay parallel. A column without a flag is
    // skipped, and each coordinate contributes one form at most, text before single before double.
    if (m_nTypeFlags & (kPtNumberText | kPtNumberShort | kPtNumberLong)) {
        names.push_back(m_strNumberName);
        values.push_back(NumberValue());
    }
    const auto coordinate = [&](const std::string& name, std::uint32_t text, const std::string& s, float f,
                                double d) {
        if (m_nTypeFlags & text) {
            names.push_back(name);
            values.emplace_back(s);
        } else if (m_nTypeFlags & (text << 1)) {
            names.push_back(name);
            values.emplace_back(double{f});
        } else if (m_nTypeFlags & (text << 2)) {
            names.push_back(name);
            values.emplace_back(d);
        }
    };
    coordinate(m_strXName, kPtXText, m_strX, m_fX, m_dX);
    coordinate(m_strYName, kPtYText, m_strY, m_fY, m_dY);
    coordinate(m_strZName, kPtZText, m_strZ, m_fZ, m_dZ);
}

bool CDataSet::Open() {
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_strSQL.empty()) return false;
    try {
        std::string sql = "SELECT " + ColumnList() + " FROM " + Quote(m_strSQL);
        std::vector<Value> params;
        if (m_bFiltered) {
            sql += " WHERE " + Quote(m_strNumberName) + " = ?";
            // The filter is bound in the column's own kind: "12" stays text for a text column and
            // becomes the integer 12 otherwise.
            if (m_nTypeFlags & kPtNumberText)
                params.emplace_back(m_strNumberFilter);
            else
                params.emplace_back(static_cast<std::int64_t>(TextNumber(m_strNumberFilter)));
        }
        m_statement = m_pDatabase->Prepare(sql);
        m_statement->Execute(params);
        // Must be set before MoveNext, which does nothing on a closed set. An empty result still
        // opens: Open returns true and IsEOF is true.
        m_bOpen = true;
        MoveNext();
        return true;
    } catch (const Error& e) {
        XAdoRecordset::ShowError(e);
        Close();
        return false;
    }
}

// Ends reading and drops a pending AddNew or Edit. Connection, flags, table name and filter stay,
// so Open can simply be called again.
void CDataSet::Close() {
    m_statement.reset();
    m_bOpen = false;
    m_bEOF = true;
    m_mode = kNone;
}

// At the end of the records the members keep the last row's values. Errors from a later fetch
// reach the caller, while those of the first one are caught in Open.
void CDataSet::MoveNext() {
    if (!m_bOpen || !m_statement) return;
    m_bEOF = !m_statement->Fetch();
    if (!m_bEOF) ReadRow();
}

// Fills every form of a value from the one form stored, so callers may read whichever member suits
// them.
void CDataSet::ReadRow() {
    int column = 1;
    if (m_nTypeFlags & (kPtNumberText | kPtNumberShort | kPtNumberLong)) {
        if (m_nTypeFlags & kPtNumberText) {
            m_strNumero = m_statement->GetText(column).value_or("");
        } else {
            const auto n = static_cast<std::int32_t>(m_statement->GetInteger(column).value_or(0));
            m_nNumero = m_lNumero = n;
            m_strNumero = std::to_string(n);
        }
        // The position advances only for columns that were selected; without a number column, X
        // would be result column 1.
        ++column;
    }
    const auto coordinate = [&](std::uint32_t text, std::string& s, float& f, double& d) {
        if (!(m_nTypeFlags & (text | text << 1 | text << 2))) return;
        if (m_nTypeFlags & text) {
            s = m_statement->GetText(column).value_or("");
            d = TextNumber(s);
        } else {
            d = m_statement->GetDouble(column).value_or(0.0);
            // std::to_string writes six decimals, so 1.5 becomes "1.500000".
            s = std::to_string(d);
        }
        f = static_cast<float>(d);
        ++column;
    };
    coordinate(kPtXText, m_strX, m_fX, m_dX);
    coordinate(kPtYText, m_strY, m_fY, m_dY);
    coordinate(kPtZText, m_strZ, m_fZ, m_dZ);
}

void CDataSet::AddNew() {
    m_mode = kAdding;
}

void CDataSet::Edit() {
    m_mode = kEditing;
    // Taken before the caller changes the members, so the record is found even when its number
    // changes: from 12 to 15, Update sets 15 where the number is 12.
    m_editedNumber = NumberValue();
}

bool CDataSet::Update() {
    if (!m_pDatabase || !m_pDatabase->IsOpen() || m_mode == kNone) return false;
    std::vector<Value> values;
    std::vector<std::string> names;
    Exchange(values, names);
    try {
        if (m_mode == kAdding) {
            std::string markers;
            for (std::size_t i = 0; i < names.size(); ++i)
                markers += i ? ", ?" : "?";
            m_pDatabase->Execute("INSERT INTO " + Quote(m_strSQL) + " (" + ColumnList() + ") VALUES (" +
                                     markers + ")",
                                 values);
        } else {
            std::string set;
            for (const auto& n : names)
                set += (set.empty() ? "" : ", ") + Quote(n) + " = ?";
            // Appended last because the WHERE marker follows all the SET markers.
            values.push_back(m_editedNumber);
            m_pDatabase->Execute("UPDATE " + Quote(m_strSQL) + " SET " + set + " WHERE " +
                                     Quote(m_strNumberName) + " = ?",
                                 values);
        }
        // Reached only after a successful write; on an error the mode stays, and Update can be
        // called again once the values are corrected.
        m_mode = kNone;
        return true;
    } catch (const Error& e) {
        XAdoRecordset::ShowError(e);
        return false;
    }
}
