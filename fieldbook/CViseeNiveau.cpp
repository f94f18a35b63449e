/*
 * One routine carries the record both ways, so its storing and reading halves must keep the same
 * order and widths: each value is known only by its position in the stream.
 */
#include "fieldbook/CViseeNiveau.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CViseeNiveau, "CViseeNiveau", CViseeNiveau::kSchema)

void CViseeNiveau::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteString(m_strText1);
        ar.WriteString(m_strText2);
        ar.WriteString(m_strText3);
        ar.WriteU16(m_nCode);
        for (double value : m_dValues)
            ar.WriteF64(value);
        return;
    }
    ar.ReadString(m_strText1);
    ar.ReadString(m_strText2);
    ar.ReadString(m_strText3);
    m_nCode = ar.ReadU16();
    for (double& value : m_dValues)
        value = ar.ReadF64();
}
