// A block record: a named container of entities.
//
// Model space ("*Model_Space") and paper space ("*Paper_Space") are block
// records bound to a layout; any other record is a block definition that
// block references place. Entities are appended here and owned through the
// database; the list keeps their order, which is their drawing order.
#pragma once

#include "platform/drawing/SymbolTableRecord.h"

#include <memory>

namespace platform::drawing {

class Database;
class DbEntity;

class BlockTableRecord : public SymbolTableRecord {
public:
    static constexpr const char* kModelSpace = "*Model_Space";
    static constexpr const char* kPaperSpace = "*Paper_Space";

    BlockTableRecord();
    ~BlockTableRecord() override;

    // Appends an entity (the record must be in a database and open for
    // write); the entity takes the database defaults for what it lacks.
    ObjectId AppendEntity(std::unique_ptr<DbEntity> entity);
    // The entities in order, erased ones left out unless asked.
    std::vector<ObjectId> Entities(bool withErased = false) const;
    // The handle of the entity at a place in the order, erased ones
    // included (0 past the end): a walk by place, unlike a copy of the
    // ids, costs nothing for a drawing of a million entities.
    Handle EntityHandleAt(size_t index) const { return index < m_entities.size() ? m_entities[index] : 0; }
    size_t EntityCount() const { return m_entities.size(); }
    // The drawing order: the entities given go first, in their own order,
    // under all others (the record must be open for write). Ids that are
    // not entities of the record are passed over.
    void MoveToBottom(const std::vector<ObjectId>& ids);

    const Point3d& Origin() const { return m_origin; }
    void SetOrigin(const Point3d& p);
    const std::string& Comments() const { return m_comments; }
    void SetComments(const std::string& text);
    // The path of an external reference, empty for a block of the drawing.
    const std::string& PathName() const { return m_xrefPath; }
    void SetPathName(const std::string& path);

    bool IsLayout() const { return m_layout != 0; }
    ObjectId LayoutId() const { return ObjectId(GetDatabase(), m_layout); }
    void SetLayoutId(ObjectId layout);
    bool IsAnonymous() const { return !Name().empty() && Name()[0] == '*' && !IsLayout(); }
    bool IsFromExternalReference() const { return !m_xrefPath.empty(); }
    // The drawing an external reference shows, read into a database of its
    // own that the record owns and that the host's file never holds; null
    // while the reference is not loaded (XrefManager).
    Database* XrefDatabase() const { return m_xrefDatabase.get(); }
    void SetXrefDatabase(std::unique_ptr<Database> database);
    bool IsUnloaded() const { return m_unloaded; }
    void SetUnloaded(bool unloaded);
    // Whether an entity of the record is an attribute definition.
    bool HasAttributeDefinitions() const;

    // A block that a reference still places cannot be erased (InvalidInput).
    void Erase(bool erasing = true) override;

    const char* DxfName() const override { return "BLOCK_RECORD"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

    // Internal: the reader adds entities it has already placed.
    void AddEntityHandle(Handle h) { m_entities.push_back(h); }
    void RemoveEntityHandle(Handle h) { std::erase(m_entities, h); }

private:
    std::vector<Handle> m_entities;
    Point3d m_origin{0, 0, 0};
    std::string m_comments, m_xrefPath;
    Handle m_layout = 0;
    Handle m_fileLayout = 0; // as read, until resolved
    std::unique_ptr<Database> m_xrefDatabase;
    bool m_unloaded = false;
};

} // namespace platform::drawing
