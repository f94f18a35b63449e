// Import of registry text files (".reg", UTF-16, as the registry editor
// exports them) into the settings store, and the one-time "default.reg" that
// an installation may leave in the program folder.
//
// Only string values are understood; DWORD, hexadecimal, comment and
// continuation lines are skipped. Values are stored exactly as they stand
// between the quotes (no escape decoding), under the key the file names.
// A file may only preset the program's own settings: keys outside the
// application key (Software\Quorvane\<application> under the current user or
// the local machine) are refused and counted, never written. The file is read
// to its end before anything is written, so a file that cannot be read
// changes nothing.
#pragma once

#include <filesystem>
#include <string>

inline constexpr const char* kDefaultRegFileName = "default.reg";

struct XRegImportResult {
    bool attempted = false; // a file was to be imported
    bool read = false;      // the file was opened and read to its end
    int values = 0;         // values stored
    int refusedKeys = 0;    // key lines outside the application's tree, their values skipped
    int failures = 0;       // keys that could not be made and values that could not be set
    bool Ok() const { return read && failures == 0; }
};

// Imports one file. Failures are logged with the file's name.
XRegImportResult ImportRegFile(const std::filesystem::path& file);

// The start-up's import of "default.reg" from the program folder: imported,
// then deleted. A file that cannot be deleted is remembered by its contents
// and not imported again until it changes. Returns the import's result, or a
// result with attempted false when there was no file to import.
XRegImportResult ImportDefaultRegFile(const std::filesystem::path& programFolder);
