#include "settings/RegFileImport.h"

#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/UnicodeLineReader.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the contents of a "default.reg" that could not be deleted is kept.
constexpr const char* kImportedDefaultPath = ".\\Initialisation\\Import\\DefaultReg";

struct Write {
    int root;
    std::string key;
    std::string name; // empty: the unnamed value
    std::string value;
};

struct Parsed {
    std::vector<std::string> keys; // keys to open, in order, with their root
    std::vector<int> keyRoots;
    std::vector<Write> writes;
    int refusedKeys = 0;
};

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(first, last - first + 1);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// True when the key lies in the application's own tree of that root.
bool InApplicationTree(int root, std::string_view key) {
    if (root != settings::kCurrentUser && root != settings::kLocalMachine) return false;
    const std::string own = "Software\\Quorvane\\" + GetString(5016);
    if (GetString(5016).empty() || !StartsWithNoCase(key, own)) return false;
    return key.size() == own.size() || key[own.size()] == '\\';
}

std::optional<int> RootOf(std::string_view name) {
    if (name == "HKEY_CLASSES_ROOT") return settings::kClassesRoot;
    if (name == "HKEY_CURRENT_USER") return settings::kCurrentUser;
    if (name == "HKEY_LOCAL_MACHINE") return settings::kLocalMachine;
    return std::nullopt;
}

// Reads the whole file into the writes it asks for; nullopt when it cannot
// be read to its end.
std::optional<Parsed> ParseFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The byte-order mark is no part of the first line (a file may begin
    // with a key line).
    char bom[2] = {};
    if (!in.read(bom, 2) || static_cast<unsigned char>(bom[0]) != 0xFF ||
        static_cast<unsigned char>(bom[1]) != 0xFE) {
        in.clear();
        in.seekg(0);
    }
    Parsed parsed;
    std::optional<std::pair<int, std::string>> open;
    std::string raw;
    try {
        while (ReadUnicodeLine(in, raw)) {
            const std::string_view line = Trim(raw);
            if (line.empty()) continue;
            if (line.front() == '[' && line.back() == ']') {
                open.reset();
                const std::string_view inside = line.substr(1, line.size() - 2);
                const auto slash = inside.find('\\');
                const auto root = RootOf(inside.substr(0, slash));
                if (!root) continue; // another root, or a deletion line
                // Without a "\" the subkey is named like the root itself.
                std::string key(slash == std::string_view::npos ? inside : inside.substr(slash + 1));
                if (!InApplicationTree(*root, key)) {
                    ++parsed.refusedKeys;
                    std::fprintf(stderr, "[import] %s: key refused, outside the program's settings: %.*s\n",
                                 file.string().c_str(), static_cast<int>(inside.size()), inside.data());
                    continue;
                }
                parsed.keys.push_back(key);
                parsed.keyRoots.push_back(*root);
                open.emplace(*root, std::move(key));
                continue;
            }
            if (!open) continue;
            const auto pos = line.find("\"=\"", 1);
            if (pos != std::string_view::npos) {
                parsed.writes.push_back({open->first, open->second, std::string(line.substr(1, pos - 1)),
                                         std::string(line.substr(pos + 3, line.size() - pos - 4))});
            } else if (line.size() >= 4 && line.substr(0, 3) == "@=\"") {
                parsed.writes.push_back(
                    {open->first, open->second, "", std::string(line.substr(3, line.size() - 4))});
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (in.bad()) return std::nullopt;
    return parsed;
}

// The file's bytes as a short text, to recognise a file already imported.
std::string Fingerprint(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    return platform::text::Format("%zu-%016zx", data.size(), std::hash<std::string>{}(data));
}

} // namespace

XRegImportResult ImportRegFile(const fs::path& file) {
    XRegImportResult result;
    result.attempted = true;
    const auto parsed = ParseFile(file);
    if (!parsed) {
        std::fprintf(stderr, "[import] %s: the file cannot be read\n", file.string().c_str());
        return result;
    }
    result.read = true;
    result.refusedKeys = parsed->refusedKeys;
    auto& registry = platform::Registry::User();
    for (size_t i = 0; i < parsed->keys.size(); ++i) {
        if (!registry.CreateKey(parsed->keyRoots[i], parsed->keys[i])) {
            ++result.failures;
            std::fprintf(stderr, "[import] %s: key not created: %s\n", file.string().c_str(),
                         parsed->keys[i].c_str());
        }
    }
    for (const Write& w : parsed->writes) {
        if (registry.Set(w.root, w.key, w.name, {platform::RegistryType::String, w.value})) {
            ++result.values;
        } else {
            ++result.failures;
            std::fprintf(stderr, "[import] %s: value not set: %s\\%s\n", file.string().c_str(), w.key.c_str(),
                         w.name.c_str());
        }
    }
    return result;
}

XRegImportResult ImportDefaultRegFile(const fs::path& programFolder) {
    const fs::path file = programFolder / kDefaultRegFileName;
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return {};
    const std::string print = Fingerprint(file);
    std::string done;
    if (ReadKeyString(kImportedDefaultPath, done, 256, "") && done == print) return {};
    XRegImportResult result = ImportRegFile(file);
    if (!result.read) return result;
    if (!fs::remove(file, ec)) {
        // A write-protected program folder: remember what was imported so that
        // the same file is not applied again at every start.
        std::fprintf(stderr, "[import] %s: imported but not deleted (%s)\n", file.string().c_str(),
                     ec.message().c_str());
        WriteKeyString(kImportedDefaultPath, print);
    }
    return result;
}
