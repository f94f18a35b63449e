/*
 * Copies a driver's catalog rows into memory and shows one of them at a time through public
 * members. Open drops the old rows, queries with the current parameter members, stores the whole
 * result and loads row 0. Each move ends in Go, which alone fills the members, so moving sends no
 * query. Parameters changed after Open take effect at the next Open.
 */
#include "grids/data/CCatalog.h"

#include <algorithm>

using platform::database::Error;

bool CTables::Open() {
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen()) return false;
    try {
        auto list = m_pDatabase->Tables(m_strQualifierParam, m_strOwnerParam, m_strNameParam, m_strTypeParam);
        while (list->Fetch()) {
            std::vector<std::string> row;
            // Statement columns count from 1, so column 3 lands in r[2]. Nulls become empty text
            // and each value is cut at 255 bytes; five entries are pushed per row because Go
            // indexes r[0] to r[4] unchecked.
            for (int c = 1; c <= 5; ++c)
                row.push_back(list->GetText(c).value_or("").substr(0, 255));
            m_rows.push_back(std::move(row));
        }
    } catch (const Error&) {
        // Rows read before the failure are dropped, so a caller that catches the error finds a
        // closed, empty list.
        Close();
        throw;
    }
    m_bOpen = true;
    Go(0);
    return true;
}

void CTables::Close() {
    m_rows.clear();
    m_nRow = 0;
    m_bOpen = false;
}

void CTables::Go(std::size_t row) {
    // A row past the end is clamped to the size, which is the EOF state: with 3 rows, Go(7) gives
    // 3. The members then keep the last loaded row's values, so callers test IsEOF before reading
    // them.
    m_nRow = std::min(row, m_rows.size());
    if (IsEOF()) return;
    const auto& r = m_rows[m_nRow];
    m_strTableQualifier = r[0];
    m_strTableOwner = r[1];
    m_strTableName = r[2];
    m_strTableType = r[3];
    m_strRemarks = r[4];
}

bool CColumns::Open() {
    Close();
    if (!m_pDatabase || !m_pDatabase->IsOpen()) return false;
    try {
        auto list = m_pDatabase->Columns(m_strQualifierParam, m_strOwnerParam, m_strTableNameParam);
        while (list->Fetch()) {
            Row r;
            // Nulls read as empty text or 0, so a null cannot be told from a real 0 afterwards.
            r.qualifier = list->GetText(1).value_or("");
            r.owner = list->GetText(2).value_or("");
            r.table = list->GetText(3).value_or("");
            r.column = list->GetText(4).value_or("");
            r.dataType = static_cast<int>(list->GetInteger(5).value_or(0));
            r.typeName = list->GetText(6).value_or("");
            r.precision = static_cast<long>(list->GetInteger(7).value_or(0));
            r.length = static_cast<long>(list->GetInteger(8).value_or(0));
            r.scale = static_cast<int>(list->GetInteger(9).value_or(0));
            r.radix = static_cast<int>(list->GetInteger(10).value_or(0));
            r.nullable = static_cast<int>(list->GetInteger(11).value_or(0));
            m_rows.push_back(std::move(r));
        }
    } catch (const Error&) {
        Close();
        throw;
    }
    m_bOpen = true;
    Go(0);
    return true;
}

void CColumns::Close() {
    m_rows.clear();
    m_nRow = 0;
    m_bOpen = false;
}

void CColumns::Go(std::size_t row) {
    m_nRow = std::min(row, m_rows.size());
    if (IsEOF()) return;
    const Row& r = m_rows[m_nRow];
    m_strTableQualifier = r.qualifier;
    m_strTableOwner = r.owner;
    m_strTableName = r.table;
    m_strColumnName = r.column;
    m_nDataType = r.dataType;
    m_strTypeName = r.typeName;
    m_lPrecision = r.precision;
    m_lLength = r.length;
    m_nScale = r.scale;
    m_nRadix = r.radix;
    m_nNullable = r.nullable;
}
