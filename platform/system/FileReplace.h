// Replacing a file whole: the new contents go to a temporary file in the
// same folder, flushed to disk, which is then renamed over the old one, so a
// reader sees the old file or the new one, never a half-written one.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Writes the bytes to file through a temporary file beside it. progress, when
// given, hears the count written so far after each block; beforeReplace runs
// once the temporary file is complete, just before the rename (the place for
// a backup copy of the old file). A link is written through, the file keeps
// its rights, and a read-only file is refused (EACCES). Any failure, or an exception from either
// callback, removes the temporary file, leaves the old file untouched and
// propagates (std::system_error for the file steps).
void ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                         const std::function<void(std::size_t)>& progress = {},
                         const std::function<void()>& beforeReplace = {});
// Hands a piece of the new contents to the file being written.
using ByteSink = std::function<void(std::string_view)>;
// The same, for contents too large to be held whole: produce hands them to
// its sink in pieces, in order, and they are written as they come. An
// exception from produce counts as a failure like any other.
void ReplaceFileContents(const std::filesystem::path& file,
                         const std::function<void(const ByteSink&)>& produce,
                         const std::function<void(std::size_t)>& progress = {},
                         const std::function<void()>& beforeReplace = {});
// The same, for contents whose beginning is known only once the rest is
// made (a header that tells what the body used): produce hands the rest to
// its sink, in order, and answers the beginning. The rest goes to the file
// as it comes, behind headSize bytes left for the beginning, so that the
// disk works while the rest is made; a beginning of another size is still
// written in its place, at the cost of the rest being copied once more.
void ReplaceFileContentsHeadLast(const std::filesystem::path& file, std::size_t headSize,
                                 const std::function<std::string(const ByteSink&)>& produce);
// Keeps the present contents of file under the name backup, replacing it in
// one step: until the new backup is whole, the previous one stays (a hard
// link where the file system allows, else a copy to a temporary file that
// is renamed). A failure raises std::system_error and leaves both as they were.
void KeepBackup(const std::filesystem::path& file, const std::filesystem::path& backup);
// A regular file whose mode lets nobody write it.
bool IsReadOnlyFile(const std::filesystem::path& file);
// The file that writing file replaces: the target of a link, else file itself.
std::filesystem::path WrittenPath(const std::filesystem::path& file);
// Removes the temporary files that a replacement of file killed part way
// left beside it (a crash or a SIGKILL leaves them, as large as the file);
// those of a program still running are left to it.
void RemoveStrayTemporaries(const std::filesystem::path& file);
// The same; false instead of an exception.
bool WriteFileReplacing(const std::filesystem::path& file, std::string_view bytes);
// Renames from over to in one step, replacing to when it exists; false,
// with both files as they were, when the rename cannot be made.
bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Replacing files that belong together (a site and its drawing), so that a
// reader finds the old set or the new one, never a mix. Every new file is
// written whole to a temporary beside its old one and flushed; each old
// file is held under a temporary name beside its backup; then a note naming
// each temporary and the file it replaces is written beside the first file
// and flushed. From that moment the new set counts: the new files are
// renamed over the old ones, then the held old files over the backups, and
// the note is removed. A failure before the note removes the temporaries
// and leaves every old file and backup untouched; FinishReplaceSet
// completes a set whose note was written. Temporaries carry the writer's
// process id.
struct FileInSet {
    std::filesystem::path file;
    std::function<void(const ByteSink&)> produce;
    // Where the old file is kept once it is replaced; empty for none, and
    // nothing is kept when there is no old file.
    std::filesystem::path backup;
};
// The steps of a replacement, for who must watch it (a test stopping the
// program between two of them).
enum class ReplaceStep { TemporaryWritten, NoteWritten, Renamed, BackupKept };
using ReplaceWatcher = std::function<void(ReplaceStep, std::size_t index)>;
// Throws std::system_error for the file steps and what produce throws; the
// exception names no file, the caller knows which it was from FileInSet
// order through failedIndex (the file being written, or the set's size for
// the backups and the note). committed, when given, tells whether the note
// was written before the failure (the new set then counts).
void ReplaceFileSet(const std::vector<FileInSet>& files, const ReplaceWatcher& watch = {},
                    std::size_t* failedIndex = nullptr, bool* committed = nullptr);
// The note of a set whose first file is file.
std::filesystem::path ReplaceNoteOf(const std::filesystem::path& file);
// What a note holds: pairs of a temporary and the file it replaces, each
// temporary beside its file and named as the temporaries of that file are.
// Anything else (a name that leaves its folder, a damaged line) gives an
// empty list, so that a damaged note renames nothing.
std::vector<std::pair<std::filesystem::path, std::filesystem::path>> ParseReplaceNote(std::string_view text);
// At opening: a set whose note was written is completed (its temporaries
// still there are renamed over their files and backups), the note removed;
// then the temporaries that an interrupted write left beside each file are
// removed (others names the set's other files and the backups). Only for
// a program that holds the set's lock: another one may be saving it.
// True when a set was completed.
bool FinishReplaceSet(const std::filesystem::path& first, const std::vector<std::filesystem::path>& others);

} // namespace platform
