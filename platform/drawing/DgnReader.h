// Reads a DGN V7 design file into a new DGN-style database.
//
// Nothing in the file is trusted: every word count, vertex count, text
// length, component count and the nesting of cells are checked against the
// bytes left, and the stored ranges are ignored (the database computes them
// from the geometry). Elements are numbered by their index in the file, the
// control block being 0. Kinds that the database does not interpret are kept
// whole and written back. A fault gives a DgnError that names the byte; the
// database is then dropped whole, never handed back half read. A DGN V8 file
// is refused with its own message. What opens can be saved: a file the
// writer could not write back (a global origin beyond the plane's reach, a
// cell too large once written) is refused at reading, its message naming
// the element and the limit.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace platform::drawing {

class DgnDatabase;

class DgnReader {
public:
    // Throws DrawingError: FileError when the file cannot be read, BadDgn (a
    // DgnError) for a V8 file or a damaged one.
    static std::unique_ptr<DgnDatabase> Read(const std::filesystem::path& path);
    static std::unique_ptr<DgnDatabase> ReadFromBytes(std::string_view bytes);
};

} // namespace platform::drawing
