// The catalog of an outside data source: its tables (CTables) and the
// columns of one table (CColumns), read through the driver's catalog
// functions. The lists are short; each open reads its rows once and then
// moves over them.
#pragma once

#include "platform/database/Database.h"

#include <memory>
#include <string>
#include <vector>

class CTables {
public:
    explicit CTables(std::shared_ptr<platform::database::Connection> database)
        : m_pDatabase(std::move(database)) {}
    virtual ~CTables() = default;
    virtual const char* GetRuntimeClassName() const { return "CTables"; }

    // Raises platform::database::Error, after closing, when the catalog fails.
    virtual bool Open();
    void Close();
    bool IsOpen() const { return m_bOpen; }
    bool IsEOF() const { return m_nRow >= m_rows.size(); }
    void MoveFirst() { Go(0); }
    void MoveNext() { Go(m_nRow + 1); }
    void MoveLast() { Go(m_rows.empty() ? 0 : m_rows.size() - 1); }

    std::string m_strTableQualifier, m_strTableOwner, m_strTableName, m_strTableType, m_strRemarks;
    // Patterns; empty is no restriction. The type is written as "'TABLE'".
    std::string m_strQualifierParam, m_strOwnerParam, m_strNameParam, m_strTypeParam;

private:
    void Go(std::size_t row);
    std::shared_ptr<platform::database::Connection> m_pDatabase;
    std::vector<std::vector<std::string>> m_rows;
    std::size_t m_nRow = 0;
    bool m_bOpen = false;
};

class CColumns {
public:
    explicit CColumns(std::shared_ptr<platform::database::Connection> database)
        : m_pDatabase(std::move(database)) {}
    virtual ~CColumns() = default;
    virtual const char* GetRuntimeClassName() const { return "CColumns"; }

    virtual bool Open();
    void Close();
    bool IsOpen() const { return m_bOpen; }
    bool IsEOF() const { return m_nRow >= m_rows.size(); }
    void MoveFirst() { Go(0); }
    void MoveNext() { Go(m_nRow + 1); }

    std::string m_strTableQualifier, m_strTableOwner, m_strTableName, m_strColumnName;
    int m_nDataType = 0;
    std::string m_strTypeName;
    long m_lPrecision = 0, m_lLength = 0;
    int m_nScale = 0, m_nRadix = 0, m_nNullable = 0;
    std::string m_strQualifierParam, m_strOwnerParam, m_strTableNameParam;

private:
    struct Row {
        std::string qualifier, owner, table, column, typeName;
        int dataType = 0, scale = 0, radix = 0, nullable = 0;
        long precision = 0, length = 0;
    };
    void Go(std::size_t row);
    std::shared_ptr<platform::database::Connection> m_pDatabase;
    std::vector<Row> m_rows;
    std::size_t m_nRow = 0;
    bool m_bOpen = false;
};
