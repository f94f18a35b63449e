// An outside table of points: number, X, Y and Z, each held in every form
// the table may store it in. DetectPointColumns finds the table and the
// types of its columns under the configured names; the callers then filter
// it by point number and read, add or change records.
#pragma once

#include "platform/database/Database.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct XGeneralOptions;

// The column-type flags: one bit per column and form.
inline constexpr std::uint32_t kPtNumberText = 0x1, kPtNumberShort = 0x2, kPtNumberLong = 0x4;
inline constexpr std::uint32_t kPtXText = 0x8, kPtXSingle = 0x10, kPtXDouble = 0x20;
inline constexpr std::uint32_t kPtYText = 0x40, kPtYSingle = 0x80, kPtYDouble = 0x100;
inline constexpr std::uint32_t kPtZText = 0x200, kPtZSingle = 0x400, kPtZDouble = 0x800;

class CDataSet {
public:
    using ConnectionPtr = std::shared_ptr<platform::database::Connection>;
    // Asks the user for a data source; returns its connection text, empty
    // when the user gave up. The program installs its dialog; tests their own.
    using DataSourceChooser = std::function<std::string()>;
    static void SetDataSourceChooser(DataSourceChooser chooser);

    explicit CDataSet(std::uint32_t typeFlags = 0, ConnectionPtr database = nullptr);
    virtual ~CDataSet() = default;
    virtual const char* GetRuntimeClassName() const { return "CDataSet"; }

    // The four configured column names (the settings' ODBC names).
    void SetColumnNames(const XGeneralOptions& options);
    void SetColumnNames(std::string number, std::string x, std::string y, std::string z);

    // Opens the data source (the one given, else the one the user picks),
    // finds the first table's column types and opens the recordset on it.
    bool DetectPointColumns(ConnectionPtr database, bool& foundX, bool& foundY, bool& foundZ);

    std::string GetDefaultConnect() const { return "ODBC;"; }
    std::string GetDefaultSQL() const { return m_strSQL; }

    // The records of the table, restricted to one point number when
    // SetNumberFilter gave one.
    void SetNumberFilter(const std::string& number) {
        m_strNumberFilter = number;
        m_bFiltered = true;
    }
    void ClearFilter() { m_bFiltered = false; }
    bool Open();
    bool Requery() { return Open(); }
    void Close();
    bool IsOpen() const { return m_bOpen; }
    bool IsEOF() const { return !m_bOpen || m_bEOF; }
    void MoveNext();
    // AddNew or Edit, the callers fill every form of the values, then Update
    // writes them (an edit changes the record of the number it was read with).
    void AddNew();
    void Edit();
    bool Update();

    std::string m_strNumero;
    std::int32_t m_nNumero = 1;
    std::int32_t m_lNumero = 1;
    std::string m_strX, m_strY, m_strZ;
    double m_dX = 0, m_dY = 0, m_dZ = 0;
    float m_fX = 0, m_fY = 0, m_fZ = 0;
    std::uint32_t m_nTypeFlags = 0;
    std::string m_strSQL; // the point table's name
    ConnectionPtr m_pDatabase;

private:
    enum Mode { kNone, kAdding, kEditing };
    std::string Quote(const std::string& name) const;
    std::string ColumnList() const;
    void Exchange(std::vector<platform::database::Value>& values, std::vector<std::string>& names) const;
    platform::database::Value NumberValue() const;
    void ReadRow();

    std::string m_strNumberName = "NUMERO", m_strXName = "X", m_strYName = "Y", m_strZName = "Z";
    std::string m_strNumberFilter;
    bool m_bFiltered = false;
    bool m_bOpen = false;
    bool m_bEOF = true;
    Mode m_mode = kNone;
    platform::database::Value m_editedNumber;
    std::unique_ptr<platform::database::Statement> m_statement;
};
