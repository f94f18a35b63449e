// A table of an outside database seen through columns bound to program
// variables.
//
// A derived recordset declares its columns once in its constructor, each
// bound to one of its own members, and the key columns that name one record.
// Open builds a query from the table, the columns, the filter and the sort,
// and keeps a cursor over the records it selects: every move copies the
// current record into the bound variables, Update writes them back, AddNew
// and Delete add and remove records. The filter and sort are texts that the
// grammar of XSqlCondition reads, so no value ever reaches the driver but as
// a bound parameter.
//
// The cursor is a key set: the keys of the selected records, read as far as
// a move needs them, and each record read by its key when it is shown, so
// opening a large table costs a count and not a reading of the table. A
// bookmark is a place in that key set; it stays valid across moves, edits
// and deletions until the next Open or Requery. A recordset without declared
// keys keeps the records it has read whole, and refuses to write.
#pragma once

#include "grids/data/CObVariant.h"
#include "grids/data/XAdoColumnDesc.h"
#include "grids/data/XSqlCondition.h"
#include "platform/database/Database.h"

#include <memory>
#include <string>
#include <vector>

class XDateTime;

class XAdoRecordset {
public:
    using Connection = platform::database::Connection;
    using ConnectionPtr = std::shared_ptr<Connection>;

    XAdoRecordset(const char* select = nullptr, const char* filter = nullptr, const char* sort = nullptr,
                  const char* connection = nullptr);
    virtual ~XAdoRecordset();
    XAdoRecordset(const XAdoRecordset&) = delete;
    XAdoRecordset& operator=(const XAdoRecordset&) = delete;
    virtual const char* GetRuntimeClassName() const { return "XAdoRecordset"; }

    // The connection text used when neither the caller nor the recordset
    // gives one (the application's).
    static void SetDefaultConnectionText(const std::string& text);
    static const std::string& GetDefaultConnectionText();

    // Columns.
    XAdoColumnDesc* AddColumnDesc(const char* name, std::string* variable, int size,
                                  const char* caption = nullptr);
    XAdoColumnDesc* AddShortColumn(const char* name, std::int16_t* variable, const char* caption = nullptr);
    XAdoColumnDesc* AddLongColumn(const char* name, std::int32_t* variable, const char* caption = nullptr);
    XAdoColumnDesc* AddFloatColumn(const char* name, float* variable, const char* caption = nullptr);
    XAdoColumnDesc* AddDoubleColumn(const char* name, double* variable, const char* caption = nullptr);
    XAdoColumnDesc* AddDateColumn(const char* name, XDateTime* variable, const char* caption = nullptr);
    XAdoColumnDesc* AddColumnOfKind(int kind, const char* name, void* variable, int size,
                                    const char* caption = nullptr);
    void CopyColumns(const XAdoRecordset& other);
    bool FindColumnByCaption(const std::string& caption, std::string& name) const;
    // The columns that name one record, by field name; writing needs them.
    void SetKeyColumns(std::vector<std::string> names) { m_keyNames = std::move(names); }
    const std::vector<std::unique_ptr<XAdoColumnDesc>>& Columns() const { return m_columns; }
    XAdoColumnDesc* FindColumn(const std::string& name) const;

    // The generated query, in its text form: literals shown quoted.
    void BuildSQL(std::string& text) const;

    bool Open(ConnectionPtr connection, const char* connectionText = nullptr);
    int Requery(const char* connectionText = nullptr);
    bool Close();
    bool IsOpen() const { return m_bOpen; }
    void LoadFields();
    void StoreFields(std::vector<platform::database::Value>& values, std::vector<std::string>& names) const;

    bool IsBOF() const { return !m_bOpen || m_nCount == 0 || m_nPos < 0; }
    bool IsEOF() const { return !m_bOpen || m_nPos >= m_nCount; }
    bool IsDeleted() const { return m_bDeleted; }
    long GetRecordCount() const { return m_bOpen ? m_nCount - m_nDeletedCount : 0; }
    long GetAbsolutePosition() const;
    float GetPercentPosition() const;
    CObVariant GetSavedBookmark() const { return m_savedBookmark; }
    void SaveBookmark() { m_savedBookmark = GetBookmark(); }
    bool Resync();

    bool ExecuteSQL(const ConnectionPtr& connection, const std::string& statement);
    void RegisterDicoVariables(const char* category);
    // The error box: the driver's description, SQLSTATE and native code.
    static void ShowError(const platform::database::Error& error);
    void ShowCapabilities();

    // The schema statements the last CreateTable sent, in order.
    const std::vector<std::string>& SchemaStatements() const { return m_schemaStatements; }
    const ConnectionPtr& GetConnection() const { return m_pConnection; }

    // The virtual operations, in their slot order.
    virtual bool CreateTable(ConnectionPtr connection, bool createIfMissing, bool addMissingColumns);
    virtual bool BindFields(const std::vector<std::string>& fieldNames);
    virtual bool MoveFirst();
    virtual bool MoveLast();
    virtual bool MoveNext();
    virtual bool MovePrevious();
    virtual bool GotoBookmark(const CObVariant& bookmark);
    virtual bool HasCurrentRecord();
    virtual void ClearFields();
    virtual bool Move(long n);
    virtual bool SetAbsolutePosition(long n);
    virtual bool SetFilterLike(const std::string& field, const std::string& pattern);
    virtual bool FindLike(const std::string& field, const std::string& pattern, bool fromFirst,
                          bool backward);
    virtual bool FindNumber(const std::string& field, long value, bool fromFirst, bool backward);
    virtual bool FindFirst(const std::string& criterion);
    virtual bool FindNext(const std::string& criterion);
    virtual bool AddNew();
    virtual bool Delete();
    virtual int DeleteCurrent();
    virtual bool BeforeUpdate() { return true; }
    virtual bool Update();
    virtual void SetBookmark(const CObVariant& bookmark);
    virtual CObVariant GetBookmark();
    virtual std::string GetTableName() const { return m_strTable; }
    virtual std::string GetColumnList() const;

    std::string m_strTable;
    std::string m_strFilter;
    std::string m_strSort;
    std::string m_strColumns; // the program grid's shown columns
    std::string m_strSelect;  // from code only: replaces the generated SELECT and FROM
    std::string m_strConnection;

protected:
    std::vector<std::unique_ptr<XAdoColumnDesc>> m_columns;

private:
    using Value = platform::database::Value;

    bool OpenCursor(const std::string* connectionText, bool showTableMessage);
    bool ResolveConnection(const std::string* connectionText);
    bool EnsureEntry(long index);
    void DrainKeys();
    Value ReadValue(platform::database::Statement& statement, int column, const XAdoColumnDesc& desc) const;
    Value VariableValue(const XAdoColumnDesc& desc) const;
    void SetVariable(const XAdoColumnDesc& desc, const Value& value) const;
    std::vector<Value> EntryKey(long index) const;
    std::string KeyCondition() const;
    bool LoadEntry(long index);
    // Makes a record current and reads it; false outside the records.
    bool GoTo(long index);
    long NextLive(long from, int step);
    bool Find(const std::string& criterion, long start, bool backward, bool silent);
    bool RefuseWithoutKey();

    ConnectionPtr m_pConnection;
    std::vector<std::string> m_keyNames;
    bool m_bOpen = false;
    bool m_bDeleted = false;
    bool m_bAdding = false;
    CObVariant m_savedBookmark;
    CObVariant m_findBookmark;
    std::vector<std::string> m_schemaStatements;

    // The cursor.
    std::vector<int> m_fetched;   // bound columns in the order they are read
    std::vector<int> m_entryCols; // the columns an entry holds: the keys, or every fetched one
    std::vector<int> m_keyCols;   // key columns, positions in m_columns (empty: read-only)
    bool m_bWholeRows = false;
    std::vector<Value> m_entries; // m_entryCols.size() values per record
    std::vector<char> m_deletedEntries;
    long m_nCount = 0;
    long m_nDeletedCount = 0;
    long m_nPos = -1;
    std::unique_ptr<platform::database::Statement> m_keyStatement;
    std::vector<Value> m_keyParams;
    bool m_bKeysSent = false;
    std::unique_ptr<platform::database::Statement> m_rowStatement;
};
