#include "settings/CShapeRecordDesc.h"

#include "platform/archive/Archive.h"

KST_IMPLEMENT_SERIAL(CShapeRecordDesc, "CShapeRecordDesc", 1)

void CShapeRecordDesc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObjectArray(m_arrAttributes);
        ar.WriteString(m_strName);
        return;
    }
    ar.ReadObjectArray(m_arrAttributes);
    for (const auto& field : m_arrAttributes)
        if (!field) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "GIS field missing");
    m_strName = ar.ReadString();
}
