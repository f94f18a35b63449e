// Reads an ASCII DXF file into a new database.
//
// Nothing in the file is trusted: counts are checked against what follows,
// every handle must name a record of the file, names must be unique in their
// tables. Any fault gives a DxfError that names the line; the database is
// then discarded whole, never handed back half filled. Layers, line types
// and text styles that entities name without the file declaring them are
// made with default properties, as CAD programs do. Kinds that the database
// does not hold (dimensions, splines, solids of the modeller...) are skipped.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace platform::drawing {

class Database;

class DxfReader {
public:
    // Throws DrawingError: FileError when the file cannot be read, BadDxf
    // (a DxfError) for a DWG, a binary DXF or a damaged file.
    static std::unique_ptr<Database> Read(const std::filesystem::path& path);
    static std::unique_ptr<Database> ReadFromString(std::string_view text);
};

} // namespace platform::drawing
