// Writes a database as an ASCII DXF file.
//
// Two forms: the 2000 form, which keeps every table, block, entity and
// object of the database and is written under the $ACADVER of R13 to 2018 as
// asked, and R12 (AC1009) for the exports that ask for it, where the kinds
// that R12 lacks are written as the standard primitives of their drawing.
// The R10 and R9 forms (AC1006, AC1004) are the R12 one less what those
// releases did not have yet: extended data, handles, paper space and the
// tables that came later, so that the programs of their time read them. Objects of our own classes are
// written as their standard kind with a mark that the reader recognises, followed by their own graphics, so
// that any CAD program shows them. The file is written beside the target and renamed over it.
#pragma once

#include <functional>

#include "platform/drawing/DxfFiler.h"

#include <filesystem>
#include <string>

namespace platform::drawing {

class Database;
class DbEntity;

struct DxfWriteOptions {
    DxfVersion version = DxfVersion::R2000;
    // Decimals of the reals, 0..16 (the DXF precision of the settings).
    int precision = 6;
    // The binary form of the same file (reals then keep every digit).
    bool binary = false;
    // Pixels per drawing unit at which the screen drawing of the entities
    // that file it (FilesViewportDraw) is written, beside their standard
    // kind; 0 leaves it out.
    double viewportPixelsPerUnit = 0;
};

// Which entities a writing leaves out. Blocks and tables are written whole
// whatever it says.
struct DxfWriteFilter {
    // The entities of model space written; all when not given.
    std::function<bool(const DbEntity&)> keep;
    bool withPaperSpace = true;
};

class DxfWriter {
public:
    // Updates the database's extents and writes it; throws DrawingError
    // (FileError when the file cannot be written, the old file then stays).
    static void Write(Database& db, const std::filesystem::path& path, const DxfWriteOptions& options = {});
    static std::string WriteToString(Database& db, const DxfWriteOptions& options = {},
                                     const DxfWriteFilter& filter = {});
    // The file a drawing named ".dwg" is written to here: the same name with
    // ".dxf", since no library of this platform writes DWG.
    static std::filesystem::path FilePathFor(const std::filesystem::path& path);

    // Application names of the marks on our own objects in the files.
    static constexpr const char* kClassApplication = "KESTRANE_CLASS";
    static constexpr const char* kGraphicsApplication = "KESTRANE_GRAPHICS";
};

} // namespace platform::drawing
