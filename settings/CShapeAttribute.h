// One attribute value of a GIS record, as formulas read it through a
// "SHAPE." reference.
//
// The value is held by kind; the field type says which member counts:
// integers in m_nValue, 64-bit integers in m_lValue, reals and the date,
// time and date-time values (their OLE date) in m_dValue, texts in
// m_strValue.
#pragma once

#include "settings/CShapeAttributeDesc.h"

#include <cstdint>
#include <string>

class CShapeAttribute {
public:
    CShapeAttribute() = default;
    // An attribute of a field, with its type taken from the description.
    explicit CShapeAttribute(const CShapeAttributeDesc* desc)
        : m_pDesc(desc), m_strName(desc ? desc->m_strName : std::string()),
          m_nType(desc ? desc->m_nFieldType : kShapeInteger) {}

    // The description lives with its table, which outlives its records.
    const CShapeAttributeDesc* m_pDesc = nullptr;
    std::string m_strName;
    std::int32_t m_nType = kShapeInteger;

    std::int32_t m_nValue = 0;
    std::int64_t m_lValue = 0;
    double m_dValue = 0.0;
    std::string m_strValue;
};
