// Where a palette item's icon file is: beside the codification, then in the
// program's symbol folder, then the icon of the code a one-character suffix
// derives from (AR12.svg falls back to AR1.svg).
#pragma once

#include <filesystem>
#include <string>

class XDocCodification;
class CCode;

// The codification's icon folder (its path without extension + "/icon48/")
// and the program's ("Symb/icon48/" in the program folder); empty when unknown.
struct PaletteIconFolders {
    std::filesystem::path codification;
    std::filesystem::path program;
};
PaletteIconFolders GetCodeIconFolders(const XDocCodification* document);

// The first existing file for the icon, or an empty path.
std::filesystem::path FindPaletteIconFile(const std::string& icon, const PaletteIconFolders& folders);

// The built-in icon of an item without icon file, by its code's kind: the
// code of its name, else of its name without its last character.
unsigned BuiltInPaletteIcon(const XDocCodification* document, const std::string& name);
inline constexpr unsigned kPaletteDefaultIcon = 15186;
