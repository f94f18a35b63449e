/*
 * Keeps a block's contents as an ordered list of handles, while the objects themselves belong to
 * the database and are looked up again at each use. An entity enters through AppendEntity, which
 * stores it in the database first and lists it after. The setters check that the record is open
 * for write before they change anything. The link to a layout is read from a file in two steps:
 * DxfInFields keeps the raw handle and ResolveReferences turns it into the real one.
 */
#include "platform/drawing/BlockTableRecord.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/SymbolTable.h"

#include <algorithm>

namespace platform::drawing {

BlockTableRecord::BlockTableRecord() = default;
BlockTableRecord::~BlockTableRecord() = default;

void BlockTableRecord::SetXrefDatabase(std::unique_ptr<Database> database) {
    AssertWriteEnabled();
    m_xrefDatabase = std::move(database);
}
void BlockTableRecord::SetUnloaded(bool unloaded) {
    AssertWriteEnabled();
    m_unloaded = unloaded;
}

ObjectId BlockTableRecord::AppendEntity(std::unique_ptr<DbEntity> entity) {
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "bloc hors d'une base");
    AssertWriteEnabled();
    // AddObject throws on a null entity or one already in a database, so the list gains a handle
    // only once the object is stored. The new entity goes last, above the others in drawing order.
    ObjectId id = GetDatabase()->AddObject(std::move(entity), Id());
    m_entities.push_back(id.GetHandle());
    return id;
}

std::vector<ObjectId> BlockTableRecord::Entities(bool withErased) const {
    std::vector<ObjectId> out;
    out.reserve(m_entities.size());
    Database* db = GetDatabase();
    for (Handle h : m_entities) {
        // A handle whose object can no longer be found is passed over even when erased entities
        // are asked for.
        DbObject* o = db->Lookup(h);
        if (o && (withErased || !o->IsErased())) out.push_back(ObjectId(db, h));
    }
    return out;
}

// Looks through the entities of the records in the owning table for a reference to this block.
// Erased references do not count, since Entities() leaves them out. Restoring a block, or erasing
// one already erased, skips the search.
void BlockTableRecord::Erase(bool erasing) {
    Database* db = GetDatabase();
    if (erasing && db && !IsErased()) {
        auto* table = dynamic_cast<SymbolTable*>(db->Lookup(OwnerId().GetHandle()));
        for (ObjectId id : table ? table->Records() : std::vector<ObjectId>{})
            for (ObjectId e : static_cast<BlockTableRecord*>(db->Lookup(id.GetHandle()))->Entities()) {
                DbObject* object = db->Lookup(e.GetHandle());
                auto* ref = object ? object->AsBlockReference() : nullptr;
                if (ref && ref->BlockTableRecord() == Id())
                    throw DrawingError(ErrorCode::InvalidInput,
                                       "le bloc « " + Name() + " » est encore référencé");
            }
    }
    SymbolTableRecord::Erase(erasing);
}

void BlockTableRecord::SetOrigin(const Point3d& p) {
    AssertWriteEnabled();
    m_origin = p;
}
void BlockTableRecord::SetComments(const std::string& text) {
    AssertWriteEnabled();
    m_comments = text;
}
void BlockTableRecord::SetPathName(const std::string& path) {
    AssertWriteEnabled();
    m_xrefPath = path;
}
void BlockTableRecord::SetLayoutId(ObjectId layout) {
    AssertWriteEnabled();
    m_layout = layout.GetHandle();
}

// Stops at the first live match; a record outside a database answers false.
bool BlockTableRecord::HasAttributeDefinitions() const {
    Database* db = GetDatabase();
    if (!db) return false;
    for (Handle h : m_entities) {
        DbObject* o = db->Lookup(h);
        if (o && !o->IsErased() && std::string_view(o->DxfName()) == "ATTDEF") return true;
    }
    return false;
}

void BlockTableRecord::DxfOutFields(DxfOut& out) const {
    DxfOutName(out, -1);
    out.HandleRef(340, LayoutId());
    out.Int(70, 0);
    out.Int(280, 1);
    out.Int(281, 0);
}

void BlockTableRecord::DxfInFields(DxfIn& in) {
    DxfInName(in);
    // Only set aside here, because the layout it names may not have been read yet; IsLayout() does
    // not change until ResolveReferences runs.
    m_fileLayout = in.HandleRef(340);
}

void BlockTableRecord::ResolveReferences(DxfResolver& resolver) {
    // A handle that leads to no object, or to something other than a layout, leaves m_layout as it
    // was.
    if (auto* layout = dynamic_cast<Layout*>(resolver.Optional(m_fileLayout, this)))
        m_layout = layout->GetHandle();
    m_fileLayout = 0;
}

void BlockTableRecord::MoveToBottom(const std::vector<ObjectId>& ids) {
    AssertWriteEnabled();
    std::vector<Handle> bottom;
    // The database is compared as well as the handle, because two databases can use the same
    // handle for different objects. A repeated id counts once, at its first place. With entities A
    // B C D and ids C A C, bottom becomes C A and the final order C A B D.
    for (const ObjectId& id : ids)
        if (id.GetDatabase() == GetDatabase() &&
            std::find(m_entities.begin(), m_entities.end(), id.GetHandle()) != m_entities.end() &&
            std::find(bottom.begin(), bottom.end(), id.GetHandle()) == bottom.end())
            bottom.push_back(id.GetHandle());
    std::vector<Handle> order = bottom;
    for (Handle h : m_entities)
        if (std::find(bottom.begin(), bottom.end(), h) == bottom.end()) order.push_back(h);
    m_entities = std::move(order);
}

} // namespace platform::drawing
