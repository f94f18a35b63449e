/*
 * Resolves a file name or MIME type to the desktop entry, and the program, that should open it.
 * Two small parsers on a common key-file reader turn mimeapps.list and desktop entry text into
 * structures. A query widens its type to aliases and ancestors, then tries for each one the
 * explicit defaults, the added associations and last the entries that declare the type. A
 * candidate wins only if its Exec line splits and its program is found. The lists and the entry
 * index are built anew for each query, so changed files are seen by the next one.
 */
#include "platform/system/Associations.h"

#include "platform/system/Folders.h"

#include <QMimeDatabase>
#include <QMimeType>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// A desktop file or a mimeapps.list is a few kilobytes; beyond this it is
// not one.
constexpr std::uintmax_t kMaxFileSize = 256 * 1024;
// The applications folders: entries and subfolders looked at, and depth.
constexpr int kMaxEntries = 20000;
// The applications folder itself is depth 0, so entries are read down to applications/a/b/c and a
// folder inside c is not entered. The limit also ends a walk through links that lead back to a
// parent.
constexpr int kMaxDepth = 4;

// Gives an empty text when the size is unknown or too large or the file does not open; the parsers
// read that as a file without keys.
std::string ReadBounded(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxFileSize) return {};
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file can shrink between the size query and the read, so the text is cut to the bytes
    // that arrived. Growth is ignored, as the read asks for the first size only.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return text;
}

// The lines of a key file, each without its line end.
template <class Visit> void ForEachLine(std::string_view text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        // When no line end was found this passes the size and ends the loop. A last line without
        // '\n' is still visited, and a text ending in '\n' yields no extra empty line.
        start = end + 1;
    }
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The key-file escapes of a value; with list, "\;" stays escaped for the
// split that follows.
std::string Unescape(std::string_view v, bool list) {
    std::string out;
    out.reserve(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept.
        if (v[i] != '\\' || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const char c = v[++i];
        switch (c) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            // In a list the pair must survive for the second pass in SplitList. The raw text a\\;b
            // then splits into "a\" and "b"; reduced to one backslash here, it would escape the
            // ';' and give the single item "a;b".
            out += list ? "\\\\" : "\\";
            break;
        case ';':
            out += list ? "\\;" : ";";
            break;
        default:
            out += '\\';
            out += c;
        }
    }
    return out;
}

// Works in two passes: Unescape resolves the letter escapes, then this loop splits at bare ';' and
// takes the character after a backslash literally. The value a;b\;c; gives "a" and "b;c". Empty
// items are dropped, so the usual closing ';' adds none.
std::vector<std::string> SplitList(std::string_view raw) {
    const std::string v = Unescape(raw, true);
    std::vector<std::string> items;
    std::string item;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            item += v[++i];
        } else if (v[i] == ';') {
            if (!item.empty()) items.push_back(item);
            item.clear();
        } else {
            item += v[i];
        }
    }
    if (!item.empty()) items.push_back(item);
    return items;
}

// Each key=value line of the groups of a key file.
template <class Visit> void ForEachKey(std::string_view text, Visit visit) {
    std::string_view group;
    ForEachLine(text, [&](std::string_view line) {
        line = Trim(line);
        if (line.empty() || line.front() == '#') return;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            // For "[Desktop Entry]" the bracket closes at index 14, so 13 characters are taken. A
            // header without ']' clears the group, and the keys below it are skipped until the
            // next good header.
            group = close == std::string_view::npos ? std::string_view() : line.substr(1, close - 1);
            return;
        }
        // The first '=' separates key and value, so a value such as "env A=1 prog" keeps its own.
        // Keys ahead of the first group are ignored.
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || group.empty()) return;
        visit(group, Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
    });
}

// Splits a colon-separated variable in order; unset and empty both select the fallback. An empty
// part makes an empty path, which is not absolute, so "/a::b:/c" gives /a and /c.
std::vector<fs::path> PathList(const char* variable, const char* fallback) {
    const char* v = std::getenv(variable);
    const std::string_view list = v && *v ? v : fallback;
    std::vector<fs::path> dirs;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string_view::npos) end = list.size();
        const fs::path dir(std::string(list.substr(start, end - start)));
        // Relative folders are not part of the search, as the base folder
        // rules require.
        if (dir.is_absolute()) dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

// The user's folder leads, which is what lets a user's entry replace a system entry of the same id
// in EntryIndex.
std::vector<fs::path> DataDirs() {
    std::vector<fs::path> dirs{folders::UserData()};
    for (const fs::path& d : PathList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        dirs.push_back(d);
    return dirs;
}

// The mimeapps.list files, most important first.
std::vector<fs::path> MimeAppsFiles() {
    std::vector<std::string> desktops;
    if (const char* v = std::getenv("XDG_CURRENT_DESKTOP"); v && *v) {
        std::string all(v);
        // The desktop names are lowered because the list files are looked up in lower case:
        // "ubuntu:GNOME" gives ubuntu-mimeapps.list and gnome-mimeapps.list, in that order. The
        // parameter is unsigned char because tolower is undefined for negative values other than
        // EOF.
        std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return std::tolower(c); });
        std::size_t start = 0;
        while (start <= all.size()) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            if (end > start) desktops.push_back(all.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<fs::path> folders{folders::UserConfig()};
    for (const fs::path& d : PathList("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.push_back(d);
    for (const fs::path& d : DataDirs())
        folders.push_back(d / "applications");
    std::vector<fs::path> files;
    // The folder outranks the desktop name: a plain mimeapps.list in the user's folder comes
    // before a desktop's own list in a system folder. DefaultForType relies on this order.
    for (const fs::path& folder : folders) {
        for (const std::string& d : desktops)
            files.push_back(folder / (d + "-mimeapps.list"));
        files.push_back(folder / "mimeapps.list");
    }
    return files;
}

// Desktop entry ids to files: the first data folder that has an id holds it.
// An entry in a subfolder has the folders in its id ("kde-foo.desktop").
class EntryIndex {
public:
    EntryIndex() {
        // One budget serves all the data folders together, so entries counted in an earlier folder
        // leave fewer for the later ones.
        int budget = kMaxEntries;
        for (const fs::path& dir : DataDirs())
            Scan(dir / "applications", "", 0, budget);
    }

    const std::map<std::string, fs::path>& Files() const { return m_files; }

    // Reads and parses an entry on its first request and caches the outcome, failures included, so
    // an unknown or unreadable id is not tried again. The pointer stays valid while the index
    // lives, since map nodes do not move and none is erased; DefaultForType returns copies because
    // the index dies with the query.
    const DesktopEntry* Find(const std::string& id) {
        auto cached = m_entries.find(id);
        if (cached != m_entries.end()) return cached->second ? &*cached->second : nullptr;
        std::optional<DesktopEntry> entry;
        if (auto it = m_files.find(id); it != m_files.end()) {
            entry = ParseDesktopEntry(ReadBounded(it->second));
            if (entry) {
                // The parser sees only text, so the id and the path are filled in here; the %k
                // code needs the path.
                entry->id = id;
                entry->file = it->second;
            }
        }
        auto& slot = m_entries[id] = std::move(entry);
        return slot ? &*slot : nullptr;
    }

private:
    void Scan(const fs::path& dir, const std::string& prefix, int depth, int& budget) {
        std::error_code ec;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end && budget > 0; it.increment(ec)) {
            --budget;
            const std::string name = it->path().filename().string();
            // A separate error code keeps one entry that cannot be examined from ending the walk,
            // which stops when ec is set.
            std::error_code kind;
            if (it->is_directory(kind)) {
                if (depth + 1 < kMaxDepth) Scan(it->path(), prefix + name + "-", depth + 1, budget);
            } else if (name.size() > 8 && name.compare(name.size() - 8, 8, ".desktop") == 0) {
                m_files.emplace(prefix + name, it->path()); // an earlier folder keeps its entry
            }
        }
    }

    std::map<std::string, fs::path> m_files;
    std::map<std::string, std::optional<DesktopEntry>> m_entries;
};

// The full path of the program of an entry's Exec line ("%%" read as '%'),
// empty when it is not found.
std::string ProgramOf(const DesktopEntry& entry) {
    // No targets are needed to learn the program, as the first word never takes one. A result of
    // ExpandExecLine has a non-empty first word, so front() is valid.
    const auto words = ExpandExecLine(entry, {}, false);
    return words ? FindProgramOnPath(words->front()) : std::string();
}

// An entry that can be started: an application, not hidden, whose program
// is found.
bool Usable(const DesktopEntry& entry) {
    if (entry.hidden || entry.type != "Application" || entry.exec.empty()) return false;
    // TryExec, where given, must be found as well as the program of the Exec line; either one
    // missing rules the entry out.
    if (!entry.tryExec.empty() && FindProgramOnPath(entry.tryExec).empty()) return false;
    return !ProgramOf(entry).empty();
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::optional<DesktopEntry> DefaultForType(const std::string& type, const std::vector<MimeAppsList>& lists,
                                           EntryIndex& index) {
    // The defaults of all lists are tried before any association, so a system default wins over an
    // association the user added. A default whose entry is missing or unusable is passed over for
    // the next id.
    for (const MimeAppsList& list : lists)
        if (auto it = list.defaults.find(type); it != list.defaults.end())
            for (const std::string& id : it->second)
                if (const DesktopEntry* e = index.Find(id); e && Usable(*e)) return *e;
    // No default: the associations, a file's removals applying to itself and
    // to the less important files.
    std::set<std::string> removed;
    for (const MimeAppsList& list : lists) {
        if (auto it = list.removed.find(type); it != list.removed.end())
            removed.insert(it->second.begin(), it->second.end());
        if (auto it = list.added.find(type); it != list.added.end())
            for (const std::string& id : it->second)
                if (!removed.count(id))
                    if (const DesktopEntry* e = index.Find(id); e && Usable(*e)) return *e;
    }
    // The files are ordered by id, so among several entries that declare the type the first usable
    // one in id order wins. The type is compared before Usable, which has to look on the disk for
    // the program.
    for (const auto& [id, file] : index.Files()) {
        if (removed.count(id)) continue;
        if (const DesktopEntry* e = index.Find(id); e && Contains(e->mimeTypes, type) && Usable(*e))
            return *e;
    }
    return std::nullopt;
}

} // namespace

std::optional<DesktopEntry> ParseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool found = false;
    ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
        // Other groups, such as those of desktop actions, may carry their own Name and Exec, which
        // must not overwrite the main ones.
        if (group != "Desktop Entry") return;
        // Set by a key line, so a group header with no key under it still gives nullopt. When a
        // key is repeated, its last value stands.
        found = true;
        if (key == "Type")
            entry.type = Unescape(value, false);
        else if (key == "Name")
            entry.name = Unescape(value, false);
        else if (key == "Icon")
            entry.icon = Unescape(value, false);
        else if (key == "Exec")
            entry.exec = Unescape(value, false);
        else if (key == "TryExec")
            entry.tryExec = Unescape(value, false);
        else if (key == "Hidden")
            entry.hidden = value == "true";
        else if (key == "MimeType")
            entry.mimeTypes = SplitList(value);
    });
    if (!found) return std::nullopt;
    return entry;
}

MimeAppsList ParseMimeAppsList(std::string_view text) {
    MimeAppsList list;
    ForEachKey(text, [&](std::string_view group, std::string_view key, std::string_view value) {
        std::map<std::string, std::vector<std::string>>* target = nullptr;
        if (group == "Default Applications")
            target = &list.defaults;
        else if (group == "Added Associations")
            target = &list.added;
        else if (group == "Removed Associations")
            target = &list.removed;
        if (!target || key.empty()) return;
        // Ids are appended in the order written, and a type repeated in the group extends its
        // list. The order matters, as DefaultForType takes the first usable id.
        std::vector<std::string>& ids = (*target)[std::string(key)];
        for (std::string& id : SplitList(value))
            ids.push_back(std::move(id));
    });
    return list;
}

// Works on the value after ParseDesktopEntry has unescaped it, so backslashes pass two layers:
// four inside quotes in the file are two here and one in the word.
std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word += exec[++i];
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it is cleared before the next word
            // is gathered.
            word.clear();
            inWord = false;
        } else {
            // Tracked apart from the text so that "" counts as a word although it adds no
            // characters. Quotes need not enclose the whole word: a"b c"d gives "ab cd".
            inWord = true;
            if (c == '"')
                quoted = true;
            else
                word += c;
        }
    }
    if (quoted) return std::nullopt;
    if (inWord) words.push_back(std::move(word));
    if (words.empty()) return std::nullopt;
    return words;
}

std::optional<std::vector<std::string>>
ExpandExecLine(const DesktopEntry& entry, const std::vector<std::string>& targets, bool appendTargets) {
    // The line is split before its codes are filled, and filled text is not scanned again. A
    // target with spaces, quotes or '%' therefore stays one unchanged argument.
    auto words = SplitExecLine(entry.exec);
    if (!words) return std::nullopt;
    std::vector<std::string> out;
    bool tookTargets = false;
    const std::string first = targets.empty() ? std::string() : targets.front();
    for (std::size_t w = 0; w < words->size(); ++w) {
        const std::string& word = (*words)[w];
        // Only a code standing alone as a word can grow into several arguments or into none. The
        // program word is excluded, so no target can become the program.
        if (w > 0 && (word == "%F" || word == "%U")) {
            out.insert(out.end(), targets.begin(), targets.end());
            tookTargets = true;
            continue;
        }
        if (w > 0 && (word == "%f" || word == "%u")) {
            if (!targets.empty()) out.push_back(first);
            tookTargets = true;
            continue;
        }
        if (w > 0 && word == "%i") {
            if (!entry.icon.empty()) {
                out.push_back("--icon");
                out.push_back(entry.icon);
            }
            continue;
        }
        std::string expanded;
        bool onlyCodes = true;
        for (std::size_t i = 0; i < word.size(); ++i) {
            // A '%' at the end of a word has no code after it and stays as text.
            if (word[i] != '%' || i + 1 == word.size()) {
                expanded += word[i];
                onlyCodes = false;
                continue;
            }
            switch (const char code = word[++i]) {
            case '%':
                expanded += '%';
                onlyCodes = false;
                break;
            case 'f':
            case 'F':
            case 'u':
            case 'U':
                // Within a word a list code takes one target only; the
                // program word never takes one.
                if (w > 0) expanded += first;
                // Set even when there is no target, since it records that the line has a place for
                // them. With "view --file=%f" and the targets a and b, the result is view and
                // --file=a; b is not appended.
                tookTargets = true;
                break;
            case 'i':
                expanded += entry.icon;
                break;
            case 'c':
                expanded += entry.name;
                break;
            case 'k':
                expanded += entry.file.string();
                break;
            default:
                (void)code; // deprecated or unknown: removed
            }
        }
        // A word made of codes that give nothing is no argument.
        if (w == 0 || !expanded.empty() || !onlyCodes) out.push_back(std::move(expanded));
    }
    if (!tookTargets && appendTargets) out.insert(out.end(), targets.begin(), targets.end());
    // The first word is pushed even when it expands to nothing, so that a later argument cannot
    // slip into the program's place. An Exec line of just "%f" is therefore rejected here.
    if (out.empty() || out.front().empty()) return std::nullopt;
    return out;
}

std::string FindProgramOnPath(std::string_view program) {
    if (program.empty()) return {};
    // Folders usually carry the execute permission too, so access alone would accept them; the
    // regular-file test, which follows links, excludes them.
    const auto executable = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string_view::npos) {
        const fs::path p{std::string(program)};
        if (!executable(p)) return {};
        std::error_code ec;
        // A relative name with a '/' is resolved against the working directory. Names without one
        // need no such step, as PathList yields absolute folders only.
        const fs::path absolute = fs::absolute(p, ec);
        return (ec ? p : absolute).lexically_normal().string();
    }
    for (const fs::path& dir : PathList("PATH", "/usr/local/bin:/usr/bin:/bin")) {
        const fs::path candidate = dir / std::string(program);
        if (executable(candidate)) return candidate.string();
    }
    return {};
}

std::string MimeTypeOfKey(std::string_view key) {
    if (key.empty()) return {};
    QString name = QString::fromUtf8(key.data(), static_cast<int>(key.size()));
    // A path's folders say nothing of its type.
    name = name.mid(name.lastIndexOf('/') + 1);
    // A bare ".svg" becomes "x.svg", a file name with a stem and an extension.
    if (name.startsWith('.')) name.prepend(QLatin1Char('x'));
    // MatchExtension goes by the name alone, so the file need not exist and is not opened. The
    // default type tested next is Qt's answer for an unrecognised name and counts as no type.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return {};
    return type.name().toStdString();
}

std::optional<DesktopEntry> DefaultDesktopEntry(std::string_view mimeType) {
    if (mimeType.empty()) return std::nullopt;
    std::vector<std::string> types{std::string(mimeType)};
    // An address scheme's type is no file type: the database has neither
    // aliases nor parents for it.
    const bool scheme = mimeType.substr(0, 17) == "x-scheme-handler/";
    const QMimeType known = scheme ? QMimeType()
                                   : QMimeDatabase().mimeTypeForName(QString::fromUtf8(
                                         mimeType.data(), static_cast<int>(mimeType.size())));
    if (known.isValid()) {
        QStringList more = known.aliases();
        // The type as asked stays first, then come the canonical name, the aliases and the
        // ancestors. Asked by an alias, the canonical name is thus tried second, and the check
        // below drops names already present.
        more.prepend(known.name());
        more += known.allAncestors();
        for (const QString& t : more)
            if (!Contains(types, t.toStdString())) types.push_back(t.toStdString());
    }
    std::vector<MimeAppsList> lists;
    for (const fs::path& file : MimeAppsFiles()) {
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) lists.push_back(ParseMimeAppsList(ReadBounded(file)));
    }
    // Shared by all the types tried, so an entry parsed for the first type is not read again for
    // its ancestors.
    EntryIndex index;
    // A type goes through all its sources before the next is considered: an entry that merely
    // declares text/x-csrc is preferred to an explicit default for its parent text/plain.
    for (const std::string& type : types)
        if (auto entry = DefaultForType(type, lists, index)) return entry;
    return std::nullopt;
}

std::string AssociatedExecutable(std::string_view key) {
    const std::string type = MimeTypeOfKey(key);
    if (type.empty()) return {};
    const auto entry = DefaultDesktopEntry(type);
    // The program is looked up again after the test in Usable, so one removed in between gives an
    // empty result.
    return entry ? ProgramOf(*entry) : std::string();
}

} // namespace platform
