// The description of one attribute field of a GIS table: its name, its field
// type and its subtype.
//
// It lives with the formula language, which reads it, because the settings
// stand below the GIS exchange; the GIS tables fill it as they read their
// schemas.
#pragma once

#include <cstdint>
#include <string>

// Field types, numbered as GDAL/OGR numbers them.
enum XShapeFieldType : std::int32_t {
    kShapeInteger = 0,
    kShapeReal = 2,
    kShapeString = 4,
    kShapeDate = 9,
    kShapeTime = 10,
    kShapeDateTime = 11,
    kShapeInteger64 = 12,
};

// Subtype of an integer field that holds a boolean.
inline constexpr std::int32_t kShapeSubtypeBoolean = 1;

class CShapeAttributeDesc {
public:
    CShapeAttributeDesc() = default;
    CShapeAttributeDesc(std::string name, std::int32_t fieldType, std::int32_t subType = 0)
        : m_strName(std::move(name)), m_nFieldType(fieldType), m_nSubType(subType) {}
    virtual ~CShapeAttributeDesc() = default;

    std::string m_strName; // compared with attribute names without regard to case
    std::int32_t m_nFieldType = kShapeInteger;
    std::int32_t m_nSubType = 0;
};
