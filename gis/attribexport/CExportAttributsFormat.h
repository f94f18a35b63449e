// One attribute-export definition: for each block name (optionally one
// layer), or for the multimedia objects, the values written per exported
// object, with the separator and the string delimiter of the file. A
// definition is a file of the configuration folder named after it, ".atb"
// for blocks and ".mul" for multimedia objects; the name is not stored in
// the file.
#pragma once

#include "gis/attribexport/CLigneDef.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Archive;
}

class CExportAttributsFormat {
public:
    static constexpr std::uint16_t kSeparatorTab = 1;
    static constexpr std::uint16_t kSeparatorSpace = 2;
    static constexpr std::uint16_t kSeparatorComma = 4;
    static constexpr std::uint16_t kSeparatorSemicolon = 8;
    static constexpr std::uint16_t kSeparatorParticular = 16;

    // extension: ".atb" or ".mul" (the dot may be left out); the folder is
    // the configuration folder of the moment.
    explicit CExportAttributsFormat(std::string extension);

    // The definition of a name that does not load: empty name, description
    // and texts, options 0, separator semicolon; the lines stay.
    void Reset();
    // The first line whose key, up to its last "|", is the name (exact).
    CLigneDef* FindLigne(std::string_view name) const;
    // The separator written between two values: by the first set bit of
    // tab, space, comma, semicolon, else the particular text.
    std::string GetSeparator() const;

    // A name that makes one file in the folder: not empty, no folder
    // separator, drive colon, wildcard or control character, not "." or "..".
    static bool IsValidName(std::string_view name);
    std::filesystem::path FileName(std::string_view name) const;
    // Reads the named file: true when it opened, its version is 1 and it
    // was read whole; the definition then takes the name. A missing file or
    // another version: false and nothing changes, no message. A damaged
    // file or a name that is no plain file name: false, nothing changes and
    // error holds the French message naming the file.
    bool Load(std::string_view name, std::string* error = nullptr);
    // Writes the whole definition under the name through a temporary file;
    // the definition takes the name. False with the French message naming
    // the file when the name is refused or the file cannot be written.
    bool Save(std::string_view name, std::string* error = nullptr);
    void Write(platform::Archive& ar) const;
    // False for a version other than 1 (nothing read past it); an archive
    // error for a damaged record, the definition then unchanged.
    bool Read(platform::Archive& ar);
    // The definition names of the folder (files "*" + extension), without
    // their extension, sorted.
    std::vector<std::string> ListNames() const;

    bool IsMultimedia() const { return m_bMultimedia; }
    const std::string& GetExtension() const { return m_strExtension; }

    std::string m_strName;
    std::string m_strDescription;
    std::uint16_t m_nOptions = 0; // bit 0: upper case, kept as loaded
    std::uint16_t m_nSeparators = kSeparatorSemicolon;
    std::string m_strParticular;
    std::string m_strDelimiter;
    std::string m_strReserved; // kept as loaded
    std::vector<std::unique_ptr<CLigneDef>> m_arrLignes;
    // Where the files are; the configuration folder unless a caller says.
    std::filesystem::path m_folder;

private:
    std::string m_strExtension;
    bool m_bMultimedia = false;
};
