/*
 * Stores and loads one conversion rule; both branches must go through the fields in the same
 * order.
 */
#include "checker/lorvex/CConvertionV3V2Cell.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CConvertionV3V2Cell, "CConvertionV3V2Cell", 1)

void CConvertionV3V2Cell::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        // Written as a constant; loading puts it in m_nVersion.
        ar.WriteU32(1);
        ar.WriteU16(m_nKind);
        ar.WriteString(m_strV3);
        ar.WriteString(m_strV2);
        ar.WriteFields(m_nLevel, m_nColor, m_nLineStyle, m_dWeight);
    } else {
        ar.ReadFields(m_nVersion, m_nKind);
        ar.ReadString(m_strV3);
        ar.ReadString(m_strV2);
        ar.ReadFields(m_nLevel, m_nColor, m_nLineStyle, m_dWeight);
    }
}
