/*
 * Carries an external-reference block from its creation, unloaded, through loading and unloading
 * to its removal. The block record holds all the state: the path, the unloaded mark and the
 * database read from the file. The functions keep nothing between calls and find the host through
 * the block's id.
 */
#include "platform/drawing/XrefManager.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/SymbolTable.h"

#include <memory>

namespace platform::drawing {

ObjectId XrefManager::AddNewXRefDefBlock(Database& host, const std::string& path, const std::string& name) {
    auto record = std::make_unique<BlockTableRecord>();
    record->SetName(name);
    record->SetPathName(path);
    // Only the path is stored here; the file is not opened before Load.
    record->SetUnloaded(true);
    return host.Open<SymbolTable>(host.BlockTableId(), OpenMode::ForWrite)->Add(std::move(record));
}

void XrefManager::Load(ObjectId block) {
    std::string path;
    {
        // The scope ends this read access before the same record is opened for writing below; only
        // the path is carried over.
        auto record = block.Open<BlockTableRecord>();
        if (!record->IsFromExternalReference())
            throw DrawingError(ErrorCode::InvalidInput,
                               "le bloc « " + record->Name() + " » n'est pas une référence externe");
        path = record->PathName();
    }
    // Read first: a file that fails leaves the block as it was.
    std::unique_ptr<Database> drawing = DxfReader::Read(path);
    auto record = block.Open<BlockTableRecord>(OpenMode::ForWrite);
    record->SetXrefDatabase(std::move(drawing));
    record->SetUnloaded(false);
}

void XrefManager::Unload(ObjectId block) {
    auto record = block.Open<BlockTableRecord>(OpenMode::ForWrite);
    record->SetXrefDatabase(nullptr);
    record->SetUnloaded(true);
}

std::vector<ObjectId> XrefManager::References(ObjectId block) {
    Database* db = block.GetDatabase();
    if (!db) throw DrawingError(ErrorCode::NullObjectId, "identifiant d'objet nul");
    std::vector<ObjectId> found;
    // Walks every block record, so placements nested inside other blocks are found too.
    for (ObjectId id : db->Open<SymbolTable>(db->BlockTableId())->Records())
        for (ObjectId e : db->Open<BlockTableRecord>(id)->Entities()) {
            DbObject* object = db->Lookup(e.GetHandle());
            auto* reference = object ? object->AsBlockReference() : nullptr;
            if (reference && reference->BlockTableRecord() == block) found.push_back(e);
        }
    return found;
}

void XrefManager::Detach(ObjectId block) {
    // References returns a finished list, so erasing does not disturb the entity lists while they
    // are walked.
    for (ObjectId e : References(block))
        e.Open<DbEntity>(OpenMode::ForWrite)->Erase();
    auto record = block.Open<BlockTableRecord>(OpenMode::ForWrite);
    record->SetXrefDatabase(nullptr);
    record->Erase();
}

} // namespace platform::drawing
