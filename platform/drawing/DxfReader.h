// Reads an ASCII DXF file into a new database.
//
// Nothing in the file is trusted: counts are checked against what follows,
// every handle must name a record of the file, names must be unique in their
// tables. Any fault gives a DxfError that names the line; the database is
// then discarded whole, never handed back half filled. Layers, line types
// and text styles that entities name without the file declaring them are
// made with default properties, as CAD programs do. Kinds that the database
// does not model (splines, dimensions, leaders, solids of the modeller...)
// are kept as their groups (DbOpaqueEntity) and written back as they came;
// what cannot be kept so (polygon meshes, names that are no entity kind) is
// skipped and counted in the report.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drawing/DxfFiler.h"

namespace platform::drawing {

class Database;
class AuditInfo;

// What a reading left out of the drawing: entities of kinds the database
// does not hold, and entities with nothing to draw (a circle of no radius).
struct DxfReadReport {
    std::map<std::string, long> dropped; // by DXF kind
    // Table records the entities named without the file declaring them
    // ("LAYER", "LTYPE", "STYLE" and the name), made with default properties.
    std::vector<std::pair<std::string, std::string>> undeclared;
    // The form of the file ($ACADVER), so that a file written back keeps it.
    DxfVersion version = DxfVersion::R2000;
    // Read from the binary form.
    bool binary = false;

    long Total() const;
    // "3 SPLINE, 2 DIMENSION ignorés", the most frequent first; empty when
    // nothing was left out.
    std::string Summary() const;
};

class DxfReader {
public:
    // Throws DrawingError: FileError when the file cannot be read, BadDxf
    // (a DxfError) for a DWG or a damaged file; a binary DXF file reads as its
    // text form does. The report,
    // when asked for, says what was left out.
    // The file is read a chunk of chunkBytes at a time (a record longer than
    // that in as many as it takes), never held whole: the drawing of a
    // hundred megabytes of text costs only its own memory.
    static constexpr std::size_t kChunkBytes = std::size_t(4) << 20;
    static std::unique_ptr<Database> Read(const std::filesystem::path& path, DxfReadReport* report = nullptr,
                                          std::size_t chunkBytes = kChunkBytes);
    // The same from a stream of about bytes bytes (only a hint, for the room
    // of the reader's tables).
    static std::unique_ptr<Database> ReadFromStream(std::istream& in, std::size_t bytes,
                                                    DxfReadReport* report = nullptr,
                                                    std::size_t chunkBytes = kChunkBytes);
    static std::unique_ptr<Database> ReadFromString(std::string_view text, DxfReadReport* report = nullptr);
    // Reads a drawing into a database that has one: the database's layers,
    // line types, text styles and blocks of a name win over the file's, its
    // header stays, and the file's dictionaries and the entities that need
    // them are left out (counted in the report). Meant for text of our own
    // writer (Database::Insert): a fault may leave part of it read.
    static void MergeFromString(Database& into, std::string_view text, DxfReadReport* report = nullptr);
    // Reads a damaged file as far as it can: a record that cannot be read is
    // left out up to the next record (a truncated file is closed), each one
    // told to the audit as an error; then the drawing is audited (records
    // used without being declared, blocks of nothing). Bounded in time and
    // memory: past a number of skipped records the reading gives up with
    // the last DxfError. Throws DrawingError for a file that cannot be read
    // at all, or a DWG.
    // Whether the text begins as a DXF file does (a section, or a comment).
    static bool OpensAsDxf(std::string_view text);
    static std::unique_ptr<Database> Recover(std::string_view text, AuditInfo& audit,
                                             DxfReadReport* report = nullptr);
};

} // namespace platform::drawing
