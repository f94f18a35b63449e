#include "platform/drawing/SymbolTable.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>

namespace platform::drawing {

std::string SymbolTable::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return key;
}

ObjectId SymbolTable::Add(std::unique_ptr<SymbolTableRecord> record) {
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "table hors d'une base");
    if (!record || record->Name().empty())
        throw DrawingError(ErrorCode::InvalidInput, "enregistrement sans nom");
    if (m_tableName != record->DxfName())
        throw DrawingError(ErrorCode::InvalidInput, std::string("un ") + record->DxfName() +
                                                        " n'entre pas dans la table " + m_tableName);
    std::string key = Key(record->Name());
    if (!GetAt(record->Name()).IsNull())
        throw DrawingError(ErrorCode::DuplicateRecordName,
                           "« " + record->Name() + " » existe déjà dans la table " + m_tableName);
    AssertWriteEnabled();
    ObjectId id = GetDatabase()->AddObject(std::move(record), Id());
    m_records.push_back(id.GetHandle());
    m_byName[key] = id.GetHandle();
    return id;
}

ObjectId SymbolTable::GetAt(std::string_view name, bool withErased) const {
    auto it = m_byName.find(Key(name));
    if (it == m_byName.end()) return ObjectId();
    ObjectId id(GetDatabase(), it->second);
    if (!withErased && id.IsErased()) return ObjectId();
    return id;
}

std::vector<ObjectId> SymbolTable::Records() const {
    std::vector<ObjectId> out;
    out.reserve(m_records.size());
    for (Handle h : m_records) {
        ObjectId id(GetDatabase(), h);
        if (!id.IsErased()) out.push_back(id);
    }
    return out;
}

void SymbolTable::Rename(const SymbolTableRecord* record, const std::string& oldName,
                         const std::string& newName) {
    std::string newKey = Key(newName);
    ObjectId other = GetAt(newName);
    if (!other.IsNull() && other != record->Id())
        throw DrawingError(ErrorCode::DuplicateRecordName,
                           "« " + newName + " » existe déjà dans la table " + m_tableName);
    auto it = m_byName.find(Key(oldName));
    if (it != m_byName.end() && it->second == record->GetHandle()) m_byName.erase(it);
    m_byName[newKey] = record->GetHandle();
}

void SymbolTable::ReplaceRecordHandle(Handle from, Handle to) {
    std::replace(m_records.begin(), m_records.end(), from, to);
    for (auto& [key, handle] : m_byName)
        if (handle == from) handle = to;
}

void SymbolTable::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbSymbolTable");
    out.Int(70, long(Records().size()));
}

} // namespace platform::drawing
