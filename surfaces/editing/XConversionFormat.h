// A text conversion format: a byte-to-byte table that rewrites the
// characters of the drawing's texts (texts imported with another code page,
// for instance), kept in a small ".cnv" file of the configuration folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CConversionFormat {
    // Entry i replaces the Windows-1252 character of code i.
    std::vector<std::uint8_t> table;
    std::string description; // at most 29 bytes in the file
    std::string name;        // the file name, extension included
    std::uint16_t version = 1;
    bool valid = false;

    // The identity of 256 entries, named "Nouveau", described as nothing.
    void MakeNew();
};

// The file name of a format name: its first 26 characters, less a final
// three-character extension, followed by ".cnv".
std::string ConversionFileName(std::string_view name);
// A name that stays inside the folder: no "/", "\", control character or
// leading "."; empty names are the editor's own check.
bool IsSafeFormatName(std::string_view name);

// The bytes of a ".cnv" file into the format; throws platform::ArchiveError
// on bytes cut short or a count the bytes left cannot hold, and returns false
// (the format invalid) for a version other than 1.
bool ReadConversionFormat(CConversionFormat& format, const std::string& bytes);
std::string WriteConversionFormat(const CConversionFormat& format);

// Reads the format of that name from the folder (with its trailing "/"),
// showing 53295 when the file cannot be opened (the format as it was) and
// 53337 when it is not a format file (nothing loaded, the format invalid).
bool LoadConversionFormat(CConversionFormat& format, std::string_view name, const std::string& folder);
// Writes it through a temporary file renamed over the old one; false, with
// 53296, when it cannot be written; the name was checked before.
bool SaveConversionFormat(CConversionFormat& format, const std::string& folder);
// The ".cnv" file names of the folder, sorted.
std::vector<std::string> ListConversionFormats(const std::string& folder);

// A UTF-8 text through the table: each character that Windows-1252 holds
// is mapped when its code is below the table's entry count; any other stays.
std::string ConvertText(const CConversionFormat& format, std::string_view utf8);
