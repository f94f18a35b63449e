// One declared column of a recordset: the field's name, its kind (the
// dictionary's type codes), its size and the program variable that holds its
// value. The recordset does not own the variable.
#pragma once

#include <cstdint>
#include <string>

// The kinds a column is ever declared with, the dictionary's type codes.
inline constexpr int kAdoShort = 1;
inline constexpr int kAdoLong = 2;
inline constexpr int kAdoFloat = 3;
inline constexpr int kAdoDouble = 4;
inline constexpr int kAdoText = 5;
inline constexpr int kAdoDate = 9;

class XAdoColumnDesc {
public:
    std::string m_strName;      // compared exactly with the table's field names
    std::string m_strQualifier; // written before the name by the grids
    std::string m_strExtra;     // added once to the program grid's columns
    std::int32_t m_nKind = kAdoText;
    std::int32_t m_nSize = -1; // text length in characters; below 1 unlimited
    std::string m_strCaption;
    // The position of the field in the open recordset's column list, -1 until bound.
    int m_nField = -1;
    bool m_bWriteBack = true; // only such columns are written back
    // std::int16_t, std::int32_t, float, double, std::string or XDateTime by kind.
    void* m_pVariable = nullptr;
    bool m_bBound = false;
};
