// Replacing a file whole: the new contents go to a temporary file in the
// same folder, flushed to disk, which is then renamed over the old one, so a
// reader sees the old file or the new one, never a half-written one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// Writes the bytes to file through a temporary file beside it. progress, when
// given, hears the count written so far after each block; beforeReplace runs
// once the temporary file is complete, just before the rename (the place for
// a backup copy of the old file). Any failure, or an exception from either
// callback, removes the temporary file, leaves the old file untouched and
// propagates (std::system_error for the file steps).
void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                         const std::function<void(std::size_t)>& progress = {},
                         const std::function<void()>& beforeReplace = {});
// The same; false instead of an exception.
bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);
// Renames from over to in one step, replacing to when it exists; false,
// with both files as they were, when the rename cannot be made.
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace platform
