#include "codification/CShapeDirectory.h"

CShapeRecordDesc* CShapeDirectory::Find(std::string_view name) const {
    for (const auto& record : m_arrRecords)
        if (record && record->m_strName == name) return record.get();
    return nullptr;
}
