// The list of code replacements the drawing view's re-coding dialog builds:
// pairs "OLD > NEW", kept in ".cco" files of the configuration folder, one
// pair a line, Windows-1252 on disk.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kst::view {

// The pair of the two codes, trimmed; false (nothing added) when either is
// empty or the pair is already listed. The same old and new code is accepted.
bool AddReplacementPair(std::vector<std::string>& pairs, const std::string& oldCode, const std::string& newCode);

// Appends every line of the file unchanged (without its line end); the list
// is not emptied first. False when the file cannot be opened.
bool LoadReplacementList(const std::filesystem::path& file, std::vector<std::string>& pairs);

// Whether a typed list name can stand as a file name of the folder: not
// empty, no separator, no "..", no control character.
bool IsPlainListName(const std::string& name);

// Writes the lines as folder/name.cco, replacing an existing file whole.
// False, with nothing written, for a name that is not plain or a file that
// cannot be written.
bool SaveReplacementList(const std::filesystem::path& folder, const std::string& name,
                         const std::vector<std::string>& pairs);

} // namespace kst::view
