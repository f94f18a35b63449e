/*
 * Presents a table or a select as a scrollable list of records whose values are exchanged with
 * variables belonging to the caller. Opening checks filter and sort, binds the declared columns to
 * the fields, counts the records and prepares a key query, whose rows EnsureEntry pulls into
 * m_entries as moves need them. With a usable key on a table, LoadEntry rereads each record by
 * key; otherwise m_entries holds whole rows. Changes are written by key and then mirrored in
 * m_entries. Deleted entries are only marked, so indexes and bookmarks do not shift.
 */
#include "grids/data/XAdoRecordset.h"

#include "settings/Texts.h"
#include "settings/XDateTime.h"
#include "settings/XDico.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

using platform::database::Error;
using platform::database::Statement;
using platform::database::Timestamp;
using Value = platform::database::Value;

namespace {

// Shared by all recordsets and built at first use, so it can be set from any initialiser.
std::string& DefaultConnectionText() {
    static std::string text;
    return text;
}

void Inform(const std::string& text) {
    XShowMessage(kMbIconInformation, text);
}

std::string Bracketed(const std::string& name) {
    return "[" + name + "]";
}

// One record's values as one text, to compare keys.
std::string Encode(const Value* values, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        const Value& v = values[i];
        std::string part;
        // The leading letter keeps kinds apart: the integer 1 and the text "1" encode as "i1" and
        // "s1".
        if (auto* n = std::get_if<std::int64_t>(&v))
            part = "i" + std::to_string(*n);
        else if (auto* d = std::get_if<double>(&v)) {
            char exact[40];
            std::snprintf(exact, sizeof exact, "%a", *d); // every bit of the value
            part = std::string("d") + exact;
        } else if (auto* s = std::get_if<std::string>(&v))
            part = "s" + *s;
        else if (auto* t = std::get_if<Timestamp>(&v))
            part = "t" + std::to_string(t->year) + "-" + std::to_string(t->month) + "-" +
                   std::to_string(t->day) + " " + std::to_string(t->hour) + ":" + std::to_string(t->minute) +
                   ":" + std::to_string(t->second);
        else
            part = "n";
        // The length before each part keeps neighbouring values from running together: "ab","c"
        // gives "3:sab2:sc", while "a","bc" gives "2:sa3:sbc".
        key += std::to_string(part.size()) + ":" + part;
    }
    return key;
}

// The spaces around each type are needed because the callers append it straight to the column
// name.
std::string TypeText(const XAdoColumnDesc& c) {
    switch (c.m_nKind) {
    case kAdoShort:
        return " smallint ";
    case kAdoLong:
        return " int ";
    case kAdoFloat:
        return " real ";
    case kAdoDouble:
        return " float ";
    case kAdoDate:
        return " datetime ";
    default:
        // A size of 50 gives nvarchar(50); 0 or less means text without a limit.
        return c.m_nSize > 0 ? " nvarchar(" + std::to_string(c.m_nSize) + ") " : " ntext ";
    }
}

} // namespace

XAdoRecordset::XAdoRecordset(const char* select, const char* filter, const char* sort, const char* connection)
    : m_strFilter(filter ? filter : ""), m_strSort(sort ? sort : ""), m_strSelect(select ? select : ""),
      m_strConnection(connection ? connection : "") {}

XAdoRecordset::~XAdoRecordset() {
    Close();
}

void XAdoRecordset::SetDefaultConnectionText(const std::string& text) {
    DefaultConnectionText() = text;
}

const std::string& XAdoRecordset::GetDefaultConnectionText() {
    return DefaultConnectionText();
}

// Each descriptor is allocated on its own, so the returned pointer stays valid while more columns
// are added. The variable is kept as an untyped pointer: it must match the kind and outlive its
// use by the recordset.
XAdoColumnDesc* XAdoRecordset::AddColumnOfKind(int kind, const char* name, void* variable, int size,
                                               const char* caption) {
    auto c = std::make_unique<XAdoColumnDesc>();
    c->m_strName = name ? name : "";
    c->m_nKind = kind;
    c->m_nSize = size;
    c->m_strCaption = caption ? caption : "";
    c->m_pVariable = variable;
    m_columns.push_back(std::move(c));
    return m_columns.back().get();
}

XAdoColumnDesc* XAdoRecordset::AddColumnDesc(const char* name, std::string* variable, int size,
                                             const char* caption) {
    return AddColumnOfKind(kAdoText, name, variable, size, caption);
}
// This and the following typed adders tie the pointer type to the kind, which the casts in
// SetVariable and VariableValue rely on. They pass size 0, since TypeText looks at the size for
// text only.
XAdoColumnDesc* XAdoRecordset::AddShortColumn(const char* name, std::int16_t* variable, const char* caption) {
    return AddColumnOfKind(kAdoShort, name, variable, 0, caption);
}
XAdoColumnDesc* XAdoRecordset::AddLongColumn(const char* name, std::int32_t* variable, const char* caption) {
    return AddColumnOfKind(kAdoLong, name, variable, 0, caption);
}
XAdoColumnDesc* XAdoRecordset::AddFloatColumn(const char* name, float* variable, const char* caption) {
    return AddColumnOfKind(kAdoFloat, name, variable, 0, caption);
}
XAdoColumnDesc* XAdoRecordset::AddDoubleColumn(const char* name, double* variable, const char* caption) {
    return AddColumnOfKind(kAdoDouble, name, variable, 0, caption);
}
XAdoColumnDesc* XAdoRecordset::AddDateColumn(const char* name, XDateTime* variable, const char* caption) {
    return AddColumnOfKind(kAdoDate, name, variable, 0, caption);
}

// The copies point at the same variables as the other recordset's columns. They are read like any
// column, but with write-back off StoreFields leaves them out of inserts and updates.
void XAdoRecordset::CopyColumns(const XAdoRecordset& other) {
    for (const auto& c : other.m_columns) {
        m_columns.push_back(std::make_unique<XAdoColumnDesc>(*c));
        m_columns.back()->m_bWriteBack = false;
    }
}

// The first column with the caption wins; name is left untouched when there is none.
bool XAdoRecordset::FindColumnByCaption(const std::string& caption, std::string& name) const {
    for (const auto& c : m_columns) {
        if (c->m_strCaption == caption) {
            name = c->m_strName;
            return true;
        }
    }
    return false;
}

XAdoColumnDesc* XAdoRecordset::FindColumn(const std::string& name) const {
    for (const auto& c : m_columns)
        if (c->m_strName == name) return c.get();
    return nullptr;
}

std::string XAdoRecordset::GetColumnList() const {
    std::string list;
    for (const auto& c : m_columns)
        list += "[" + c->m_strName + "], ";
    // Removes the last ", "; with no columns the list stays empty.
    if (list.size() >= 2) list.resize(list.size() - 2);
    return list;
}

// Gives the statement as readable text with filter and sort as typed. OpenCursor does not use it:
// it builds its own statements from the parsed conditions and binds their values.
void XAdoRecordset::BuildSQL(std::string& text) const {
    text = m_strSelect.empty() ? "SELECT " + GetColumnList() + " FROM " + m_strTable : m_strSelect;
    if (!m_strFilter.empty()) text += " WHERE " + m_strFilter;
    if (!m_strSort.empty()) text += " ORDER BY " + m_strSort;
}

// ---- Opening ----

bool XAdoRecordset::ResolveConnection(const std::string* connectionText) {
    // An open connection wins over any text. Otherwise the argument is tried first, then the
    // recordset's own text, then the shared default.
    if (m_pConnection && m_pConnection->IsOpen()) return true;
    const std::string& text = connectionText && !connectionText->empty() ? *connectionText
                              : !m_strConnection.empty()                 ? m_strConnection
                                                                         : DefaultConnectionText();
    // Thrown rather than shown here, so that OpenCursor's handler closes the recordset and reports
    // it like any other database error.
    if (text.empty()) throw Error(GetString(61179), "08001", 0);
    m_pConnection = Connection::Open(text);
    return true;
}

// The text is stored, so a later Requery without one falls back on it. A connection that is null
// or not open is ignored and the present one is kept.
bool XAdoRecordset::Open(ConnectionPtr connection, const char* connectionText) {
    if (connectionText) m_strConnection = connectionText;
    if (connection && connection->IsOpen() && connection != m_pConnection) m_pConnection = connection;
    const bool ok = OpenCursor(nullptr, true);
    if (ok) m_bDeleted = false;
    return ok;
}

// Returns 0 on success and 1 on failure, the reverse sense of Open. The text serves this call
// alone and matters only when no connection is open.
int XAdoRecordset::Requery(const char* connectionText) {
    const std::string text = connectionText ? connectionText : "";
    return OpenCursor(connectionText ? &text : nullptr, false) ? 0 : 1;
}

// Drops the cursor but keeps the connection, columns, filter and sort, so the recordset can be
// opened again. The variables keep their last values.
bool XAdoRecordset::Close() {
    m_keyStatement.reset();
    m_rowStatement.reset();
    m_entries.clear();
    m_deletedEntries.clear();
    m_nCount = m_nDeletedCount = 0;
    m_nPos = -1;
    m_bOpen = false;
    m_bAdding = false;
    return true;
}

// The markers follow the order of m_keyCols, as do the values of EntryKey: keys A and B give "[A]
// = ? AND [B] = ?".
std::string XAdoRecordset::KeyCondition() const {
    std::string where;
    for (int k : m_keyCols)
        where += (where.empty() ? "" : " AND ") + Bracketed(m_columns[k]->m_strName) + " = ?";
    return where;
}

// Builds the whole cursor state from scratch, or leaves the recordset closed. The steps depend on
// each other: binding decides which columns are fetched, those decide the key, and the key decides
// what an entry holds.
bool XAdoRecordset::OpenCursor(const std::string* connectionText, bool showTableMessage) {
    Close();
    // Bookmarks are indexes into m_entries, which Close has just emptied, so the old ones would
    // point at other records.
    m_savedBookmark.Clear();
    m_findBookmark.Clear();
    std::vector<std::string> declared;
    for (const auto& c : m_columns)
        declared.push_back(c->m_strName);
    XSqlCondition filter, sort;
    std::string reason;
    // Both texts are parsed before the database is contacted, so a mistake in them costs no query.
    if (!m_strFilter.empty() && !ParseSqlFilter(m_strFilter, declared, filter, reason)) {
        Inform(FillMessage(GetString(61170), {m_strFilter, reason}));
        return false;
    }
    if (!m_strSort.empty() && !ParseSqlSort(m_strSort, declared, sort, reason)) {
        Inform(FillMessage(GetString(61171), {m_strSort, reason}));
        return false;
    }
    try {
        ResolveConnection(connectionText);
        // A select is wrapped as a derived table named q, so that the count, filter and sort can
        // be applied around it unchanged.
        const std::string source = m_strSelect.empty() ? m_strTable : "(" + m_strSelect + ") q";
        {
            // The condition 1=0 returns no rows but still describes the columns. The block ends
            // the probe's life before further statements are prepared.
            auto probe =
                m_pConnection->Prepare(m_strSelect.empty() ? "SELECT * FROM " + m_strTable + " WHERE 1=0"
                                                           : "SELECT * FROM " + source + " WHERE 1=0");
            probe->Execute();
            std::vector<std::string> names;
            for (const auto& col : probe->ResultColumns())
                names.push_back(col.name);
            BindFields(names);
        }
        m_fetched.clear();
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            if (m_columns[i]->m_bBound) m_fetched.push_back(static_cast<int>(i));
        // Without a single bound column there would be nothing to select. 42S22 is the SQLSTATE
        // for a column not found.
        if (m_fetched.empty()) throw Error(FillMessage(GetString(61178), {m_strTable}), "42S22", 0);
        m_keyCols.clear();
        for (const auto& name : m_keyNames) {
            const auto it = std::find_if(m_columns.begin(), m_columns.end(),
                                         [&](const auto& c) { return c->m_bBound && c->m_strName == name; });
            if (it == m_columns.end()) {
                // The key is all or nothing: with part of it, an UPDATE or DELETE could hit
                // several records. Without a key the recordset can be read but not changed.
                m_keyCols.clear();
                break;
            }
            m_keyCols.push_back(static_cast<int>(it - m_columns.begin()));
        }
        // Rereading by key works on m_strTable alone, so rows of a select are kept whole even when
        // key columns are bound. For a table with a one-column key and 20 bound columns, an entry
        // is 1 value instead of 20.
        m_bWholeRows = m_keyCols.empty() || !m_strSelect.empty();
        m_entryCols = m_bWholeRows ? m_fetched : m_keyCols;

        const std::string where = filter.m_strSql.empty() ? "" : " WHERE " + filter.m_strSql;
        {
            auto count = m_pConnection->Prepare("SELECT COUNT(*) FROM " + source + where);
            count->Execute(filter.m_params);
            // A provisional figure, as records may come or go before the keys are read;
            // EnsureEntry corrects it when the key query ends.
            m_nCount = count->Fetch() ? static_cast<long>(count->GetInteger(1).value_or(0)) : 0;
        }
        std::string list;
        for (int c : m_entryCols)
            list += (list.empty() ? "" : ", ") + Bracketed(m_columns[c]->m_strName);
        m_keyStatement = m_pConnection->Prepare("SELECT " + list + " FROM " + source + where +
                                                (sort.m_strSql.empty() ? "" : " ORDER BY " + sort.m_strSql));
        // Sent by the first move that needs a key: opening costs the count only.
        m_keyParams = filter.m_params;
        m_bKeysSent = false;
        // Prepared once here and executed by LoadEntry for each record shown. Its columns are in
        // m_fetched order, which LoadEntry uses to match values to variables.
        if (!m_bWholeRows) {
            std::string fetched;
            for (int c : m_fetched)
                fetched += (fetched.empty() ? "" : ", ") + Bracketed(m_columns[c]->m_strName);
            m_rowStatement = m_pConnection->Prepare("SELECT " + fetched + " FROM " + m_strTable + " WHERE " +
                                                    KeyCondition());
        }
        // Space for at most 4096 records is taken up front, so a huge table does not claim memory
        // before its keys are read: 10000 records with a two-column key reserve 8192 values.
        m_entries.reserve(std::min<long>(m_nCount, 4096) * static_cast<long>(m_entryCols.size()));
        // The first record is current, but nothing has been loaded: the variables change only with
        // the first move or LoadFields.
        m_nPos = 0;
        m_bOpen = true;
        return true;
    } catch (const Error& e) {
        // Closes before the messages are shown, so no half-open state remains behind them.
        Close();
        if (showTableMessage) Inform(FillMessage("Impossible de trouver la table %s", {m_strTable}));
        ShowError(e);
        return false;
    }
}

// Pairs fields and columns by exact name, each at most once. When two columns declare one name and
// the table has a single such field, the first declared gets it and the second stays unbound.
// m_nField counts from 0.
bool XAdoRecordset::BindFields(const std::vector<std::string>& fieldNames) {
    for (auto& c : m_columns) {
        c->m_bBound = false;
        c->m_nField = -1;
    }
    for (std::size_t f = 0; f < fieldNames.size(); ++f) {
        for (auto& c : m_columns) {
            if (!c->m_bBound && c->m_strName == fieldNames[f]) {
                c->m_bBound = true;
                c->m_nField = static_cast<int>(f);
                break;
            }
        }
    }
    return true;
}

// ---- The key set ----

Value XAdoRecordset::ReadValue(Statement& statement, int column, const XAdoColumnDesc& desc) const {
    // An empty Value stands for null. A conversion error is caught per value, so one bad field
    // does not lose the rest of the record.
    try {
        switch (desc.m_nKind) {
        case kAdoShort:
        case kAdoLong:
            if (auto v = statement.GetInteger(column)) return *v;
            return {};
        case kAdoFloat:
        case kAdoDouble:
            if (auto v = statement.GetDouble(column)) return *v;
            return {};
        case kAdoDate:
            if (auto v = statement.GetTimestamp(column)) return *v;
            return {};
        default:
            if (auto v = statement.GetText(column)) return *v;
            return {};
        }
    } catch (const Error& e) {
        // A value of another type than the column's: it reads as none.
        std::fprintf(stderr, "[recordset] %s.%s: valeur non convertie (%s %s)\n", m_strTable.c_str(),
                     desc.m_strName.c_str(), e.SqlState().c_str(), e.Message().c_str());
        return {};
    }
}

// Reads keys until the entry exists and returns false when the records end before it. Code that
// indexes m_entries or m_deletedEntries relies on this call having succeeded for that index. It
// may lower m_nCount, so callers read the count afterwards.
bool XAdoRecordset::EnsureEntry(long index) {
    if (index < 0) return false;
    // Entry i occupies the values from i * stride on: with a stride of 2, 6 stored values are
    // entries 0 to 2, and asking for index 3 fetches another row.
    const std::size_t stride = m_entryCols.size();
    while (static_cast<long>(m_entries.size() / stride) <= index) {
        if (!m_keyStatement) return false;
        bool more = false;
        try {
            if (!m_bKeysSent) {
                m_bKeysSent = true;
                m_keyStatement->Execute(m_keyParams);
            }
            more = m_keyStatement->Fetch();
            if (more)
                for (std::size_t i = 0; i < stride; ++i)
                    m_entries.push_back(
                        ReadValue(*m_keyStatement, static_cast<int>(i + 1), *m_columns[m_entryCols[i]]));
        } catch (const Error& e) {
            ShowError(e);
            // An error while reading keys is shown once and then treated as the end, so the
            // recordset goes on with the entries it has.
            more = false;
        }
        if (!more) {
            // A reset m_keyStatement is the sign that all keys are in; DrainKeys loops on it. The
            // count becomes exact here: if COUNT gave 100 and 98 keys came, it drops to 98.
            m_keyStatement.reset();
            m_nCount = static_cast<long>(m_entries.size() / stride);
            m_deletedEntries.resize(m_nCount, 0);
            return index < m_nCount;
        }
        // One mark per entry, pushed together with it, keeps the two lists in step.
        m_deletedEntries.push_back(0);
    }
    return true;
}

// Asks for the entry just past those read, one at a time, until the key statement is dropped.
// Afterwards m_nCount equals the number of entries, which appending a record depends on.
void XAdoRecordset::DrainKeys() {
    while (m_keyStatement)
        EnsureEntry(static_cast<long>(m_entries.size() / m_entryCols.size()));
}

std::vector<Value> XAdoRecordset::EntryKey(long index) const {
    std::vector<Value> key;
    const std::size_t stride = m_entryCols.size();
    for (int k : m_keyCols) {
        // An entry may be a whole row, so each key column is looked up in m_entryCols. Key columns
        // are bound and therefore present in either layout. The entry must already have been read.
        const auto at = std::find(m_entryCols.begin(), m_entryCols.end(), k) - m_entryCols.begin();
        key.push_back(m_entries[index * stride + at]);
    }
    return key;
}

// Finds the nearest entry not deleted, starting with from itself. Running off the end gives
// m_nCount and off the start -1, both of which GoTo refuses. With entry 1 of 0 to 2 deleted,
// NextLive(1, 1) gives 2 and NextLive(1, -1) gives 0.
long XAdoRecordset::NextLive(long from, int step) {
    for (long i = from; i >= 0; i += step) {
        if (!EnsureEntry(i)) return m_nCount;
        if (!m_deletedEntries[i]) return i;
    }
    return -1;
}

// Brings one entry into the variables. The entry must have been read already; m_nPos is left to
// the caller.
bool XAdoRecordset::LoadEntry(long index) {
    const std::size_t stride = m_entryCols.size();
    if (m_bWholeRows) {
        for (std::size_t i = 0; i < stride; ++i)
            SetVariable(*m_columns[m_entryCols[i]], m_entries[index * stride + i]);
        return true;
    }
    try {
        m_rowStatement->Execute(EntryKey(index));
        // The record is no longer under this key, for example deleted by another user. The fields
        // are cleared and the cursor still stands there, so moving on works as usual.
        if (!m_rowStatement->Fetch()) {
            m_rowStatement->CloseCursor();
            ClearFields();
            return true;
        }
        for (std::size_t i = 0; i < m_fetched.size(); ++i) {
            const XAdoColumnDesc& c = *m_columns[m_fetched[i]];
            SetVariable(c, ReadValue(*m_rowStatement, static_cast<int>(i + 1), c));
        }
        // Closing the cursor frees the prepared statement for its next execution.
        m_rowStatement->CloseCursor();
        return true;
    } catch (const Error& e) {
        ShowError(e);
        return false;
    }
}

// Fills the variables for the current position without moving, for instance right after opening.
void XAdoRecordset::LoadFields() {
    if (HasCurrentRecord()) LoadEntry(m_nPos);
}

// ---- Values ----

void XAdoRecordset::SetVariable(const XAdoColumnDesc& c, const Value& v) const {
    // A column may be declared without a variable, for its name alone; its value is then dropped.
    if (!c.m_pVariable) return;
    // The value may come as either number kind, and null or a value of another kind gives 0.
    const auto number = [&]() -> double {
        if (auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
        if (auto* d = std::get_if<double>(&v)) return *d;
        return 0.0;
    };
    const auto integer = [&]() -> std::int64_t {
        if (auto* i = std::get_if<std::int64_t>(&v)) return *i;
        // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
        if (auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
        return 0;
    };
    switch (c.m_nKind) {
    case kAdoShort:
        *static_cast<std::int16_t*>(c.m_pVariable) = static_cast<std::int16_t>(integer());
        break;
    case kAdoLong:
        *static_cast<std::int32_t*>(c.m_pVariable) = static_cast<std::int32_t>(integer());
        break;
    case kAdoFloat:
        *static_cast<float*>(c.m_pVariable) = static_cast<float>(number());
        break;
    case kAdoDouble:
        *static_cast<double*>(c.m_pVariable) = number();
        break;
    case kAdoDate: {
        auto* date = static_cast<XDateTime*>(c.m_pVariable);
        const auto* t = std::get_if<Timestamp>(&v);
        // A null, or a date that SetDateTime refuses, is marked null, so the previous record's
        // date does not remain. Fractions of a second are dropped.
        if (!t ||
            !date->SetDateTime(t->year, t->month, t->day, t->hour, t->minute, static_cast<int>(t->second)))
            date->m_status = XDateTime::kNull;
        break;
    }
    default: {
        auto* text = static_cast<std::string*>(c.m_pVariable);
        const auto* s = std::get_if<std::string>(&v);
        *text = s ? *s : std::string();
    }
    }
}

// The inverse of SetVariable, for writing. Number variables have no null state, so a null that was
// read as 0 goes back as 0.
Value XAdoRecordset::VariableValue(const XAdoColumnDesc& c) const {
    if (!c.m_pVariable) return {};
    switch (c.m_nKind) {
    case kAdoShort:
        return std::int64_t{*static_cast<const std::int16_t*>(c.m_pVariable)};
    case kAdoLong:
        return std::int64_t{*static_cast<const std::int32_t*>(c.m_pVariable)};
    case kAdoFloat:
        return double{*static_cast<const float*>(c.m_pVariable)};
    case kAdoDouble:
        return *static_cast<const double*>(c.m_pVariable);
    case kAdoDate: {
        Timestamp t;
        int second = 0;
        // A date that GetDateTime cannot give is written as null.
        if (!static_cast<const XDateTime*>(c.m_pVariable)
                 ->GetDateTime(t.year, t.month, t.day, t.hour, t.minute, second))
            return {};
        t.second = second;
        return t;
    }
    default: {
        const auto& text = *static_cast<const std::string*>(c.m_pVariable);
        // Empty text is written as null, matching SetVariable, which reads null as empty text.
        if (text.empty()) return {};
        return text;
    }
    }
}

// Names and values are appended in pairs, so the statement text and its parameters agree. Unbound
// columns are left out because the table has no such field.
void XAdoRecordset::StoreFields(std::vector<Value>& values, std::vector<std::string>& names) const {
    for (const auto& c : m_columns) {
        if (!c->m_bBound || !c->m_bWriteBack) continue;
        names.push_back(c->m_strName);
        values.push_back(VariableValue(*c));
    }
}

// Resets each column that has a variable, bound or not, including those never written back.
void XAdoRecordset::ClearFields() {
    for (const auto& c : m_columns) {
        if (!c->m_pVariable) continue;
        switch (c->m_nKind) {
        case kAdoShort:
            *static_cast<std::int16_t*>(c->m_pVariable) = 0;
            break;
        case kAdoLong:
            *static_cast<std::int32_t*>(c->m_pVariable) = 0;
            break;
        case kAdoFloat:
            *static_cast<float*>(c->m_pVariable) = 0;
            break;
        case kAdoDouble:
            *static_cast<double*>(c->m_pVariable) = 0;
            break;
        case kAdoDate:
            static_cast<XDateTime*>(c->m_pVariable)->m_status = XDateTime::kNull;
            break;
        default:
            static_cast<std::string*>(c->m_pVariable)->clear();
        }
    }
}

// ---- Navigation ----

bool XAdoRecordset::HasCurrentRecord() {
    // The first record is current from the opening on, before any key is read.
    return m_bOpen && m_nCount > 0 && m_nPos >= 0 && m_nPos < m_nCount && EnsureEntry(m_nPos);
}

// The common end of most moves: its range check turns the -1 and m_nCount of NextLive into false.
// The index must be one already read. A failed load shows its error, but the cursor has moved all
// the same.
bool XAdoRecordset::GoTo(long index) {
    if (index < 0 || index >= m_nCount) return false;
    m_nPos = index;
    LoadEntry(index);
    m_bDeleted = false;
    return true;
}

// Returns false when every record has been deleted.
bool XAdoRecordset::MoveFirst() {
    if (!m_bOpen || m_nCount == 0) return false;
    return GoTo(NextLive(0, 1));
}

bool XAdoRecordset::MoveLast() {
    if (!m_bOpen || m_nCount == 0) return false;
    // The last entry is known only once all keys are read, so this move costs the full key query.
    DrainKeys();
    // The count is tested again because reading the keys may have brought it down to 0.
    return m_nCount > 0 && GoTo(NextLive(m_nCount - 1, -1));
}

bool XAdoRecordset::MoveNext() {
    if (!m_bOpen) return false;
    // After a backward search without success m_nPos is -1, and the next record is then entry 0.
    if (GoTo(NextLive(std::max(0L, m_nPos + 1), 1))) return true;
    // Past the end the cursor stays on the last record, unread again.
    if (m_nCount > 0) {
        const long last = NextLive(m_nCount - 1, -1);
        if (last >= 0) m_nPos = last;
    }
    return false;
}

bool XAdoRecordset::MovePrevious() {
    if (!m_bOpen) return false;
    // The min covers a position left beyond a count that has since dropped: at 8 with 6 records,
    // the search starts at 5.
    if (m_nPos - 1 >= 0 && GoTo(NextLive(std::min(m_nPos - 1, m_nCount - 1), -1))) return true;
    const long first = NextLive(0, 1);
    if (first >= 0 && first < m_nCount) m_nPos = first;
    return false;
}

// Steps over n live records, backward when n is negative, and stops at the last one reachable.
// From index 2 of 5, Move(10) ends on index 4 and returns true; Move(0) just reloads the record.
bool XAdoRecordset::Move(long n) {
    if (!HasCurrentRecord()) return false;
    long i = m_nPos;
    const int step = n < 0 ? -1 : 1;
    for (long k = 0; k != n; k += step) {
        const long j = step > 0 ? NextLive(i + 1, 1) : (i > 0 ? NextLive(i - 1, -1) : -1);
        if (j < 0 || j >= m_nCount) break;
        i = j;
    }
    m_nPos = i;
    m_bDeleted = false;
    LoadEntry(i);
    return true;
}

// Positions count from 1 and leave out deleted records; 0 is taken as 1.
bool XAdoRecordset::SetAbsolutePosition(long n) {
    if (!m_bOpen) return false;
    if (n == 0) n = 1;
    if (n < 1 || n > GetRecordCount()) return false;
    long index = n - 1;
    // With deletions, position and index differ, so live entries are counted from the start: with
    // entry 1 deleted, position 2 is index 2. Without any, the index is simply n - 1.
    if (m_nDeletedCount > 0) {
        long live = 0;
        for (index = 0;; ++index) {
            if (!EnsureEntry(index)) return false;
            if (!m_deletedEntries[index] && ++live == n) break;
        }
    } else if (!EnsureEntry(index)) {
        return false;
    }
    m_nPos = index;
    LoadEntry(index);
    return true;
}

// The inverse of SetAbsolutePosition: the marks are 1 for deleted entries, so subtracting those
// before m_nPos leaves the live position. The result is -1 when the cursor stands on no record.
long XAdoRecordset::GetAbsolutePosition() const {
    if (!m_bOpen || m_nPos < 0 || m_nPos >= m_nCount) return -1;
    long position = m_nPos + 1;
    for (long i = 0; i < m_nPos && i < static_cast<long>(m_deletedEntries.size()); ++i)
        position -= m_deletedEntries[i];
    return position;
}

// Measures the records before the current one, so the first of 4 is at 0 and the last at 75, not
// 100.
float XAdoRecordset::GetPercentPosition() const {
    const long count = GetRecordCount();
    return count > 0 ? static_cast<float>(GetAbsolutePosition() - 1) / static_cast<float>(count) * 100.0f
                     : 0.0f;
}

// The bookmark is the entry's index. It keeps its meaning because entries are marked or replaced
// in place, never removed, while the cursor is open.
CObVariant XAdoRecordset::GetBookmark() {
    return HasCurrentRecord() ? CObVariant(m_nPos) : CObVariant();
}

void XAdoRecordset::SetBookmark(const CObVariant& bookmark) {
    const long i = bookmark.Record();
    // Checks everything before moving, so a refused bookmark leaves position and variables as they
    // were. Reading up to the bookmark may fetch more keys.
    if (bookmark.IsEmpty() || !EnsureEntry(i) || i >= static_cast<long>(m_deletedEntries.size()) ||
        m_deletedEntries[i])
        throw Error("Bookmark invalide", "HY111", 0);
    m_nPos = i;
    LoadEntry(i);
    m_bDeleted = false;
}

// The same move for callers that want a message and false instead of an exception.
bool XAdoRecordset::GotoBookmark(const CObVariant& bookmark) {
    if (!m_bOpen) return false;
    try {
        SetBookmark(bookmark);
        return true;
    } catch (const Error&) {
        Inform("Bookmark invalide");
        return false;
    }
}

// Rereads the record from the table when it is loaded by key; for whole rows it only copies the
// stored values back. Having no current record counts as success.
bool XAdoRecordset::Resync() {
    if (HasCurrentRecord()) return LoadEntry(m_nPos);
    return true;
}

// ---- Searching ----

bool XAdoRecordset::Find(const std::string& criterion, long start, bool backward, bool silent) {
    // The database decides which records match and m_entries decides which comes first. All
    // matching keys are collected in a set, then the entries are walked from start, so the result
    // follows the recordset's sort and can go backward.
    if (!m_bOpen) return false;
    std::vector<std::string> declared;
    for (const auto& c : m_columns)
        declared.push_back(c->m_strName);
    XSqlCondition filter, condition;
    std::string reason;
    if (!ParseSqlFilter(criterion, declared, condition, reason)) {
        if (!silent) Inform(FillMessage(GetString(61170), {criterion, reason}));
        return false;
    }
    // This text already passed the parser in OpenCursor; it is parsed again to get its SQL and
    // parameters.
    if (!m_strFilter.empty()) ParseSqlFilter(m_strFilter, declared, filter, reason);
    std::unordered_set<std::string> matching;
    try {
        std::string list;
        // The same columns in the same order as an entry, since both sides are compared through
        // Encode.
        for (int c : m_entryCols)
            list += (list.empty() ? "" : ", ") + Bracketed(m_columns[c]->m_strName);
        const std::string source = m_strSelect.empty() ? m_strTable : "(" + m_strSelect + ") q";
        std::string where = " WHERE (" + condition.m_strSql + ")";
        std::vector<Value> params = filter.m_params;
        // The parentheses keep an OR inside either part from spreading: a filter "A = 1 OR B = 2"
        // must hold as a whole together with the criterion.
        if (!filter.m_strSql.empty())
            where = " WHERE (" + filter.m_strSql + ") AND (" + condition.m_strSql + ")";
        // The filter's values come first because its markers do.
        params.insert(params.end(), condition.m_params.begin(), condition.m_params.end());
        auto query = m_pConnection->Prepare("SELECT " + list + " FROM " + source + where);
        query->Execute(params);
        std::vector<Value> row(m_entryCols.size());
        while (query->Fetch()) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = ReadValue(*query, static_cast<int>(i + 1), *m_columns[m_entryCols[i]]);
            matching.insert(Encode(row.data(), row.size()));
        }
    } catch (const Error& e) {
        if (!silent) ShowError(e);
        return false;
    }
    const std::size_t stride = m_entryCols.size();
    // The search includes start itself and passes over deleted entries. Keys not yet read are
    // fetched on the way, so a forward search without a match reads them all.
    for (long i = NextLive(std::max(0L, start), backward ? -1 : 1); i >= 0 && i < m_nCount;
         i = backward ? (i > 0 ? NextLive(i - 1, -1) : -1) : NextLive(i + 1, 1)) {
        if (matching.count(Encode(&m_entries[i * stride], stride))) return GoTo(i);
    }
    // Not found: the cursor ends past the records.
    m_nPos = backward ? -1 : m_nCount;
    return false;
}

// Starts on the current record, so calling it again without a move finds the same record.
bool XAdoRecordset::FindLike(const std::string& field, const std::string& pattern, bool fromFirst,
                             bool backward) {
    if (fromFirst) MoveFirst();
    return Find(field + " LIKE " + QuoteSqlText(pattern), m_nPos, backward, false);
}

// Like FindLike it starts on the current record, but it is silent: a bad field name or a database
// error just gives false.
bool XAdoRecordset::FindNumber(const std::string& field, long value, bool fromFirst, bool backward) {
    if (fromFirst) MoveFirst();
    return Find(field + "=" + std::to_string(value), m_nPos, backward, true);
}

bool XAdoRecordset::FindFirst(const std::string& criterion) {
    MoveFirst();
    // Cleared beforehand, so an empty recordset leaves blank fields rather than those of an
    // earlier record.
    ClearFields();
    if (!HasCurrentRecord()) return false;
    if (!Find(criterion, m_nPos, false, false)) {
        ClearFields();
        return false;
    }
    // FindNext goes on from this entry.
    m_findBookmark = CObVariant(m_nPos);
    return true;
}

bool XAdoRecordset::FindNext(const std::string& criterion) {
    if (IsEOF()) return false;
    // Continues after the last match rather than after the current record, so moves made in
    // between do not matter. The + 1 keeps the same record from being found again.
    const long start = m_findBookmark.IsEmpty() ? m_nPos : m_findBookmark.Record();
    if (!Find(criterion, start + 1, false, true)) return false;
    m_findBookmark = CObVariant(m_nPos);
    return true;
}

// Replaces the field's LIKE condition or adds one, then requeries. With field NAME, "A = 1 AND
// NAME LIKE 'x%'" is cut to "A = 1 AND " and gets the new condition. Everything after the cut goes
// too, so the field's condition has to be the last in the filter.
bool XAdoRecordset::SetFilterLike(const std::string& field, const std::string& pattern) {
    const std::string condition = field + " LIKE " + QuoteSqlText(pattern);
    if (!m_strFilter.empty()) {
        // The field's own condition, not one of a field whose name ends the same.
        const std::string marker = field + " LIKE ";
        std::size_t k = 0;
        while ((k = m_strFilter.find(marker, k)) != std::string::npos) {
            // Accepts a match only at the start or after a space or parenthesis: for NAME, the one
            // inside "SURNAME LIKE" is passed over.
            if (k == 0 || m_strFilter[k - 1] == ' ' || m_strFilter[k - 1] == '(') break;
            ++k;
        }
        if (k != std::string::npos) m_strFilter.resize(k);
        if (!m_strFilter.empty() && !m_strFilter.ends_with("AND ")) m_strFilter += " AND ";
    }
    m_strFilter += condition;
    Requery(m_strConnection.empty() ? nullptr : m_strConnection.c_str());
    // When the requery failed the recordset is closed, and MoveFirst returns false.
    return MoveFirst();
}

// ---- Changing records ----

bool XAdoRecordset::RefuseWithoutKey() {
    // Returns true when the change is refused. Without key columns KeyCondition is empty, and no
    // single record could be addressed.
    if (!m_keyCols.empty()) return false;
    Inform(FillMessage(GetString(61172), {m_strTable}));
    return true;
}

// Only prepares the variables; the record is written by Update. m_nPos stays where it was until
// then.
bool XAdoRecordset::AddNew() {
    if (!m_bOpen || RefuseWithoutKey()) return false;
    DrainKeys();
    ClearFields();
    m_bAdding = true;
    return true;
}

// Writes the variables as a new record after AddNew, otherwise over the current one. The database
// comes first and m_entries follows, so a failed statement leaves the entries unchanged.
bool XAdoRecordset::Update() {
    if (!m_bOpen || RefuseWithoutKey()) return false;
    if (!m_bAdding && !HasCurrentRecord()) return false;
    std::vector<Value> values;
    std::vector<std::string> names;
    StoreFields(values, names);
    try {
        // All keys must be in before the write: a new record could otherwise be delivered by the
        // pending key query as well as being appended here.
        DrainKeys();
        if (m_bAdding) {
            std::string list, markers;
            for (const auto& n : names) {
                list += (list.empty() ? "" : ", ") + Bracketed(n);
                markers += markers.empty() ? "?" : ", ?";
            }
            m_pConnection->Execute("INSERT INTO " + m_strTable + " (" + list + ") VALUES (" + markers + ")",
                                   values);
            // The new entry is made from the variables, without reading the record back.
            for (int c : m_entryCols)
                m_entries.push_back(VariableValue(*m_columns[c]));
            m_deletedEntries.push_back(0);
            // The record goes to the end whatever the sort, until the next requery: with 5 entries
            // it gets index 5 and the count becomes 6.
            m_nPos = m_nCount++;
            m_bAdding = false;
        } else {
            std::string set;
            for (const auto& n : names)
                set += (set.empty() ? "" : ", ") + Bracketed(n) + " = ?";
            // The key comes from the entry, not from the variables, so a changed key still finds
            // its record: from 7 to 9, the statement sets 9 where the key is 7. Its values go
            // after the SET values, as the markers do.
            auto key = EntryKey(m_nPos);
            values.insert(values.end(), key.begin(), key.end());
            // With no column to write back there is nothing to set, and the statement is skipped.
            if (!set.empty())
                m_pConnection->Execute("UPDATE " + m_strTable + " SET " + set + " WHERE " + KeyCondition(),
                                       values);
            const std::size_t stride = m_entryCols.size();
            // The entry takes over the new values; otherwise the next load would look for the
            // record under its old key.
            for (std::size_t i = 0; i < stride; ++i)
                m_entries[m_nPos * stride + i] = VariableValue(*m_columns[m_entryCols[i]]);
        }
        m_savedBookmark = CObVariant(m_nPos);
        return true;
    } catch (const Error& e) {
        // m_bAdding is still set after a failed insert, so the caller can correct the values and
        // call Update again.
        ShowError(e);
        return false;
    }
}

// Returns 0 when the record was deleted and 1 when there was nothing to delete or no key. Database
// errors pass through to the caller; Delete is the variant that shows them.
int XAdoRecordset::DeleteCurrent() {
    if (!m_bOpen || RefuseWithoutKey() || !HasCurrentRecord() || m_deletedEntries[m_nPos]) return 1;
    DrainKeys();
    m_pConnection->Execute("DELETE FROM " + m_strTable + " WHERE " + KeyCondition(), EntryKey(m_nPos));
    // Marked only after the database has accepted the deletion. The entry still counts in m_nCount
    // and the cursor stays on it until the next move.
    m_deletedEntries[m_nPos] = 1;
    ++m_nDeletedCount;
    return 0;
}

bool XAdoRecordset::Delete() {
    try {
        if (DeleteCurrent() != 0) return false;
        m_bDeleted = true;
        return true;
    } catch (const Error& e) {
        ShowError(e);
        return false;
    }
}

// ---- Schema ----

bool XAdoRecordset::ExecuteSQL(const ConnectionPtr& connection, const std::string& statement) {
    // Recorded before it runs, so after a failure the last statement in the list is the one that
    // failed.
    m_schemaStatements.push_back(statement);
    connection->Execute(statement);
    return true;
}

// Creates the table when it is missing and allowed, or adds the declared columns it lacks.
// Existing columns are not altered or compared by type. The recordset is not opened by this.
bool XAdoRecordset::CreateTable(ConnectionPtr connection, bool createIfMissing, bool addMissingColumns) {
    if (!connection) return false;
    if (connection->IsOpen() && connection != m_pConnection) m_pConnection = connection;
    if (!m_pConnection || !m_pConnection->IsOpen()) return false;
    // The list covers the latest call only.
    m_schemaStatements.clear();
    bool found = false;
    try {
        // Empty patterns list everything the catalog has; the name is then compared exactly, case
        // included.
        auto tables = m_pConnection->Tables("", "", "", "");
        while (!found && tables->Fetch())
            found = tables->GetText(3).value_or("") == m_strTable;
    } catch (const Error& e) {
        ShowError(e);
        return false;
    }
    if (!found && !createIfMissing) {
        Inform(FillMessage("Impossible de trouver la table %s", {m_strTable}));
        return false;
    }
    if (!found) {
        // Columns ID (long) and NAME (text of 50) give "( ID int  , NAME nvarchar(50) )" after the
        // table name.
        std::string text = "CREATE TABLE " + m_strTable + "\n( ";
        bool first = true;
        for (const auto& c : m_columns) {
            if (!first) text += " , ";
            first = false;
            text += c->m_strName + TypeText(*c);
        }
        text += ")";
        for (auto& c : m_columns)
            c->m_bBound = false;
        try {
            ExecuteSQL(m_pConnection, text);
        } catch (const Error& e) {
            ShowError(e);
            Inform(FillMessage("Impossible de créer la table %s", {m_strTable}));
            return false;
        }
        return true;
    }
    if (addMissingColumns) {
        std::vector<std::string> present;
        try {
            auto columns = m_pConnection->Columns("", "", m_strTable);
            while (columns->Fetch())
                present.push_back(columns->GetText(4).value_or(""));
        } catch (const Error& e) {
            ShowError(e);
            return false;
        }
        for (const auto& c : m_columns) {
            // Only names are compared, so a column whose case differs is taken as missing.
            if (std::find(present.begin(), present.end(), c->m_strName) != present.end()) continue;
            try {
                ExecuteSQL(m_pConnection,
                           "ALTER TABLE " + m_strTable + " ADD " + c->m_strName + TypeText(*c));
            } catch (const Error& e) {
                ShowError(e);
                Inform(FillMessage(GetString(61177), {c->m_strName, m_strTable}));
                // Stops at the first column that fails; those added before it stay in the table.
                return false;
            }
        }
    }
    return true;
}

// ---- Dictionary and diagnostics ----

void XAdoRecordset::RegisterDicoVariables(const char* category) {
    XDico dico;
    dico.AddCategory<XAdoRecordset>(category, this);
    for (const auto& c : m_columns) {
        // Binding happens in OpenCursor, so only a recordset that has been opened registers its
        // columns.
        if (c->m_strName.empty() || !c->m_bBound) continue;
        // A copy, because the accessor below captures it and may be called long after this loop.
        const std::string name = c->m_strName;
        // The variable is found again in whichever recordset the category is
        // bound to, by its column: never by an offset inside the object.
        const auto of = [name](XAdoRecordset& rs) -> void* {
            const XAdoColumnDesc* column = rs.FindColumn(name);
            // Gives null when the recordset at hand lacks the column or has not bound it.
            return column && column->m_bBound ? column->m_pVariable : nullptr;
        };
        switch (c->m_nKind) {
        case kAdoShort:
            dico.AddShort(name, XDicoRef<std::int16_t>::Of<XAdoRecordset>(of));
            break;
        case kAdoLong:
            dico.AddLongWide(name, XDicoRef<std::int32_t>::Of<XAdoRecordset>(of));
            break;
        case kAdoFloat:
            dico.AddFloat(name, XDicoRef<float>::Of<XAdoRecordset>(of));
            break;
        case kAdoDouble:
            dico.AddDouble(name, XDicoRef<double>::Of<XAdoRecordset>(of));
            break;
        case kAdoDate:
            dico.AddDate(name, XDicoRef<XDateTime>::Of<XAdoRecordset>(of));
            break;
        default:
            dico.AddString(name, XDicoRef<std::string>::Of<XAdoRecordset>(of), c->m_nSize + 1);
        }
    }
}

// The message takes the driver's text, the SQLSTATE and the native code, in that order. CDataSet
// reports its errors through it too.
void XAdoRecordset::ShowError(const Error& error) {
    XShowMessage(kMbOk | kMbIconError, FillMessage(GetString(61180), {error.Message(), error.SqlState(),
                                                                      std::to_string(error.NativeCode())}));
}

void XAdoRecordset::ShowCapabilities() {
    Inform("Ouverture du jeu d'enregistrements (Keyset)");
    // Changing records depends on the key alone, while resyncing needs rows that are reread by
    // key; a select with bound key columns therefore has the first and not the second.
    const bool writable = !m_keyCols.empty();
    const std::pair<const char*, bool> capabilities[] = {{"AddNew", writable},
                                                         {"AbsolutePosition and AbsolutePage", true},
                                                         {"Bookmark", true},
                                                         {"Delete", writable},
                                                         {"Find", true},
                                                         {"Holding Records", false},
                                                         {"MovePrevious and Move", true},
                                                         {"Notifications", false},
                                                         {"Resyncing data", !m_bWholeRows},
                                                         {"Update", writable},
                                                         {"Batch updating", false}};
    // Each supported capability is shown in a message of its own; the others are passed over.
    for (const auto& [name, supported] : capabilities)
        if (supported) Inform(name);
}
