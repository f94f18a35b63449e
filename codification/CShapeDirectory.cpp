#include "codification/CShapeDirectory.h"

void CShapeDirectory::MergeTables(std::vector<std::unique_ptr<CShapeRecordDesc>>& tables) {
    for (auto& table : tables)
        if (table && !Find(table->m_strName)) m_arrRecords.push_back(std::move(table));
    tables.clear();
}

CShapeRecordDesc* CShapeDirectory::Find(std::string_view name) const {
    for (const auto& record : m_arrRecords)
        if (record && record->m_strName == name) return record.get();
    return nullptr;
}
