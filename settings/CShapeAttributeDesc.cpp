#include "settings/CShapeAttributeDesc.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CShapeAttributeDesc, "CShapeAttributeDesc", 1)

void CShapeAttributeDesc::ConvertOldType(std::uint32_t oldType, std::int32_t& fieldType,
                                         std::int32_t& subType) {
    subType = 0;
    switch (oldType) {
    case 1:
        fieldType = kShapeInteger;
        break;
    case 2:
        fieldType = kShapeReal;
        break;
    case 3:
        fieldType = kShapeInteger;
        subType = kShapeSubtypeBoolean;
        break;
    case 4:
        fieldType = kShapeDate;
        break;
    default:
        fieldType = kShapeString;
        break;
    }
}

void CShapeAttributeDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteI32(m_nFieldType);
        ar.WriteI32(m_nSubType);
        ar.WriteString(m_strName);
        ar.WriteString(m_strDescription);
        ar.WriteI32(m_nWidth);
        ar.WriteI32(m_nDecimals);
        ar.WriteI32(m_nEditable);
        ar.WriteString(m_strDefault);
        return;
    }
    const int v = ar.FileVersion();
    const std::uint32_t type = ar.ReadU32();
    if (v < 30) {
        ConvertOldType(type, m_nFieldType, m_nSubType);
    } else {
        m_nFieldType = static_cast<std::int32_t>(type);
        m_nSubType = 0;
    }
    if (v >= 31) m_nSubType = ar.ReadI32();
    m_strName = ar.ReadString();
    m_strDescription = v >= 36 ? ar.ReadString() : std::string();
    m_nWidth = ar.ReadI32();
    m_nDecimals = ar.ReadI32();
    m_nEditable = ar.ReadI32();
    m_strDefault = ar.ReadString();
}
