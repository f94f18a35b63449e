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

CShapeRecordDesc* CShapeDirectory::CreateTable(std::string_view name) {
    if (name.empty() || Find(name)) return nullptr;
    m_arrRecords.push_back(std::make_unique<CShapeRecordDesc>(std::string(name)));
    return m_arrRecords.back().get();
}

bool CShapeDirectory::RemoveTable(std::string_view name) {
    for (auto it = m_arrRecords.begin(); it != m_arrRecords.end(); ++it)
        if (*it && (*it)->m_strName == name) {
            m_arrRecords.erase(it);
            return true;
        }
    return false;
}
