// Replacing a file whole: the new contents go to a temporary file in the
// same folder, which is then renamed over the old one, so a reader sees the
// old file or the new one, never a half-written one.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Writes the bytes to file through a temporary file beside it; false (and
// the old file untouched) when any step fails.
bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);
// Renames from over to in one step, replacing to when it exists; false,
// with both files as they were, when the rename cannot be made.
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace platform
