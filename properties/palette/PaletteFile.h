// The object palette file beside a codification: the palette list's font
// and the palette's pages and items, one line each, in Windows-1252 with
// CR LF line ends.
#pragma once

#include "properties/palette/CMacroItem.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The palette file of a codification: its path with the extension replaced
// by ".ini" (only the file name's extension, so a dotted folder is never
// cut); empty when the codification path is empty.
std::filesystem::path PaletteFilePath(const std::string& codificationPath);

// The font of a palette list as the file stores it.
struct PaletteFont {
    std::string face = "Arial";
    std::int32_t height = 16;
    std::int32_t bold = 0;
};

// Reads a palette file: the font members are replaced only by the keys the
// file holds, pages and items are appended. Mode 4 ignores the lines that
// hold no "=". document, when given, supplies the items' descriptions.
// 1 after reading, 0 when the path is empty or the file cannot be opened
// (outputs unchanged).
int ReadPaletteFile(const std::filesystem::path& path, std::string& fontFace, std::int32_t& fontHeight,
                    std::int32_t& bold, PalettePages& pages, int mode,
                    const XDocCodification* document = nullptr);
// The same reading over bytes already in memory.
void ParsePalette(std::string_view bytes, PaletteFont& font, PalettePages& pages, int mode,
                  const XDocCodification* document = nullptr);
// Only the font keys of a palette file (the stack of open codes takes
// nothing else from it); false when the file cannot be opened.
bool ReadPaletteFont(const std::filesystem::path& path, PaletteFont& font);

// The bytes of a palette file.
std::string FormatPalette(const PaletteFont& font, const PalettePages& pages);
// Writes a palette file through a temporary file renamed over the old one.
// 1 after writing, 0 when the path is empty or the file cannot be written
// (the old file is then untouched).
int WritePaletteFile(const std::filesystem::path& path, const std::string& fontFace, std::int32_t fontHeight,
                     std::int32_t bold, const PalettePages& pages);

// Moves to the end of target every page of source whose name no target page
// has, scanning source from its last page; returns how many moved.
int MergePalettePages(PalettePages& source, PalettePages& target);

// Gives the document's codification upkeep its palette steps: the merge of
// another library's pages into the loaded palette file, and the icons of
// the palette items that are the codification's own (their macro holds
// "PALETTE=", or both "TYPE=" and "THEME=").
void InstallCodificationPaletteHooks();
