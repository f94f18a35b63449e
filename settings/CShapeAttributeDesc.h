// The description of one attribute field of a GIS table: its name, its field
// type and its subtype, and how the field is shown and filled.
//
// It lives with the formula language, which reads it, because the settings
// stand below the GIS exchange; the GIS tables fill it as they read their
// schemas, and the codification file stores the tables of its directory.
#pragma once

#include "platform/archive/Serializable.h"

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

class CShapeAttributeDesc : public platform::Serializable {
    KST_DECLARE_SERIAL(CShapeAttributeDesc)

public:
    CShapeAttributeDesc() = default;
    CShapeAttributeDesc(std::string name, std::int32_t fieldType, std::int32_t subType = 0)
        : m_strName(std::move(name)), m_nFieldType(fieldType), m_nSubType(subType) {}

    // The fields present are those of the archive's file version, which the
    // codification file sets to its own version while its directory is read.
    void Serialize(platform::Archive& ar) override;
    // The field type of the numbering used before the OGR one, with the
    // subtype it implies.
    static void ConvertOldType(std::uint32_t oldType, std::int32_t& fieldType, std::int32_t& subType);

    std::string m_strName; // compared with attribute names without regard to case
    std::int32_t m_nFieldType = kShapeInteger;
    std::int32_t m_nSubType = 0;
    std::string m_strDescription;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nDecimals = 0;
    std::int32_t m_nEditable = 1;
    std::string m_strDefault;
};
