// A symbol table of a database: named records of one kind, by name.
//
// Names compare without regard to ASCII case, as in the drawing files. The
// table owns its records through the database; an erased record keeps its
// name until it is unerased or the file is written without it.
#pragma once

#include "platform/drawing/DbObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::drawing {

class SymbolTableRecord;

class SymbolTable : public DbObject {
public:
    // tableName is the DXF name of the records ("LAYER", "LTYPE", ...).
    explicit SymbolTable(std::string tableName) : m_tableName(std::move(tableName)) {}

    const std::string& TableName() const { return m_tableName; }
    // Adds a record of this table; throws DuplicateRecordName, InvalidInput
    // (empty name or a record of another table), NotInDatabase.
    ObjectId Add(std::unique_ptr<SymbolTableRecord> record);
    // The record of a name (erased ones only when asked); null when absent.
    ObjectId GetAt(std::string_view name, bool withErased = false) const;
    bool Has(std::string_view name) const { return !GetAt(name).IsNull(); }
    // The records in the order they were added, erased ones left out.
    std::vector<ObjectId> Records() const;

    const char* DxfName() const override { return "TABLE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override {}

    // Internal: a record changes its name.
    void Rename(const SymbolTableRecord* record, const std::string& oldName, const std::string& newName);
    static std::string Key(std::string_view name);
    // Internal to the database: a record took another handle.
    void ReplaceRecordHandle(Handle from, Handle to);

private:
    std::string m_tableName;
    std::vector<Handle> m_records;
    std::map<std::string, Handle> m_byName;
};

} // namespace platform::drawing
