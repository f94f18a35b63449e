// The text files of the attribute exports: one line per exported block
// reference (or multimedia object), its values in the order of the line of
// the definition keyed by the block name (or "MULTIMEDIA"), between the
// definition's separators, each line ended by CR LF, no header line.
//
// A value that holds the separator, the string delimiter, CR or LF is put
// between the definition's string delimiter (doubled inside), or between
// double quotes when the definition has none, so that the columns of the
// file stay where the definition puts them; every other value is written
// as evaluated.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class CExportAttributsFormat;
class XEntity;
class XEntityDocument;

// Hears the number of entities visited and their total; false cancels.
using XAttributExportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The lines (UTF-8) for the block references of the entities: the block
// references themselves, and those that the symbol, alignment and point
// code objects generated (a reference to an anonymous block by the
// references among that block's entities). False when the progress
// cancelled, text then incomplete.
bool BuildBlockAttributesText(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                              const XEntityDocument* document, std::string& text,
                              const XAttributExportProgress& progress = {});
// The same for the multimedia objects of the entities.
bool BuildMultimediaAttributesText(const CExportAttributsFormat& format,
                                   const std::vector<XEntity*>& entities, const XEntityDocument* document,
                                   std::string& text, const XAttributExportProgress& progress = {});
// A value as it is written between separators.
std::string QuoteExportValue(const CExportAttributsFormat& format, const std::string& value);

// Writes the lines in Windows-1252 to file through a temporary file renamed
// over it; false with the French message naming the file when it cannot be.
bool WriteAttributeExportFile(const std::filesystem::path& file, const std::string& text, std::string* error);
// Builds and writes in one go; false when cancelled (nothing written) or
// the file cannot be written (error then set).
bool ExportBlockAttributes(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                           const XEntityDocument* document, const std::filesystem::path& file,
                           std::string* error, const XAttributExportProgress& progress = {});
bool ExportMultimediaAttributes(const CExportAttributsFormat& format, const std::vector<XEntity*>& entities,
                                const XEntityDocument* document, const std::filesystem::path& file,
                                std::string* error, const XAttributExportProgress& progress = {});
