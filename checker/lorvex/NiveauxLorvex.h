// Levels named after a version of the base-map specification, and an
// element (with the parts of its cell or chain) moved to a level by number.
#pragma once

#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <filesystem>

namespace platform::drawing {
class DgnDatabase;
}

// Each builds a check object of its own, renames, and drops it.
void RenommerNiveauxDessinV2Plus(platform::drawing::DgnDatabase& db);
void RenommerNiveauxDessinV3(platform::drawing::DgnDatabase& db);

// False when the database has no level of that number, or when a part of
// the element is no graphic element; nothing is changed then. A cell's
// components take the level (nested cells followed down), a chain's
// components too; the headers keep theirs.
bool ApplyDgnLevelToElement(platform::drawing::DgnDatabase& db, platform::drawing::DgElementId element,
                            std::uint32_t level);

// The file a cell library renamed after V3 is written to: the name before
// its last dot followed by "new.cel", or the whole name followed by ".cel"
// when the file name has no dot. Only the file name's dots count, so a
// dotted folder keeps the library in it.
std::filesystem::path NomBibliothequeRenommee(const std::filesystem::path& chosen);

// Reads a cell library, names its levels after V3 and writes it to
// NomBibliothequeRenommee's file (the chosen one untouched); the file
// written. Throws the drawing kit's DrawingError.
std::filesystem::path RenommerNiveauxBibliothequeV3(const std::filesystem::path& chosen);
