// External references of a DWG-style database: a block record that names
// another drawing file, whose content is read into a database of its own
// (held by the record) and shown through references to the block, but never
// written into the host's file, where the block keeps only its path.
#pragma once

#include "platform/drawing/ObjectId.h"

#include <string>
#include <vector>

namespace platform::drawing {

class Database;

class XrefManager {
public:
    // A new external-reference block of that name naming the path, not yet
    // loaded; throws DrawingError (DuplicateRecordName for a name taken).
    static ObjectId AddNewXRefDefBlock(Database& host, const std::string& path, const std::string& name);
    // Reads the block's file (DXF, the DWG-style file of this platform)
    // into the block's own database. Throws DrawingError (FileError, BadDxf
    // with its cause, a DWG file included); the block then stays unloaded
    // and keeps the drawing it had.
    static void Load(ObjectId block);
    // Drops the block's drawing; references to it show nothing until loaded.
    static void Unload(ObjectId block);
    // The block references of the host that place the block.
    static std::vector<ObjectId> References(ObjectId block);
    // Erases the references to the block, then the block.
    static void Detach(ObjectId block);
};

} // namespace platform::drawing
