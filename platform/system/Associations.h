// The program that the desktop associates with a file type or an address
// scheme, by the freedesktop.org rules.
//
// A key (".svg", or a file name) gives its MIME type through the shared MIME
// database; the type gives its default desktop entry: the mimeapps.list files
// first (user, then system, each desktop's own list before the common one),
// then the entries whose MimeType list names it. An entry is used only when
// its program is found: the first word of its Exec line, resolved on PATH.
// The command of an entry is an argument vector built from its Exec line,
// the files or addresses filling its field codes: no text handed in ever
// passes through a shell or a command line.
//
// Every file read here is another program's: each read is bounded in size
// and the folders are walked to a bounded depth and count.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The [Desktop Entry] group of a desktop entry file, the keys that serve to
// start it. Localised keys (Name[fr]) are not read.
struct DesktopEntry {
    std::string id; // "org.exemple.Visionneuse.desktop"
    std::filesystem::path file;
    std::string type;
    std::string name;
    std::string icon;
    std::string exec;
    std::string tryExec;
    std::vector<std::string> mimeTypes;
    bool hidden = false;
};

// Nullopt for a text without a [Desktop Entry] group. Values are unescaped
// (\s, \n, \t, \r, \\; \; inside lists).
std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text);

// The three groups of a mimeapps.list: MIME type to desktop entry ids.
struct MimeAppsList {
    std::map<std::string, std::vector<std::string>> defaults, added, removed;
};
MimeAppsList ParseMimeAppsList(std::string_view text);

// The words of an Exec value by the desktop entry rules (double quotes group,
// and inside them a backslash escapes '"', '`', '$' and '\'). Nullopt for an
// unterminated quote or an empty line.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec);

// The argument vector that starts the entry on the targets: %f and %u take
// the first target, %F and %U all of them, each target one argument; %i, %c
// and %k give the icon, the name and the entry's file; %% is a '%'; the
// deprecated codes vanish. When the line has no code for files and
// appendTargets is set, the targets follow as the last arguments. Nullopt
// when the line cannot be split.
std::optional<std::vector<std::string>>
ExpandExecLine(const DesktopEntry& entry, const std::vector<std::string>& targets, bool appendTargets);

// A program name resolved as execvp would: a name with a '/' as it stands,
// otherwise the first executable file of that name in PATH. Empty when none.
std::string FindProgramOnPath(std::string_view program);

// The canonical MIME type of a key (".txt", "plan.svg", "/a/b c.rtf"), its
// name only being looked at; empty when the database knows no type for it.
std::string MimeTypeOfKey(std::string_view key);

// The default desktop entry of a MIME type whose program is found; its
// aliases, then its parent types, are tried after it.
std::optional<DesktopEntry> DefaultDesktopEntry(std::string_view mimeType);

// The full path of the program of the default entry of the key's type;
// empty when none.
std::string AssociatedExecutable(std::string_view key);

} // namespace platform
