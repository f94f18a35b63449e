// The hierarchical store of typed values behind the settings.
//
// Keys form a tree under three roots (0 classes, 1 current user, 2 local
// machine); each key holds named values, the empty name being the key's
// unnamed value. Names compare without regard to ASCII case. The store is an
// SQLite database under $XDG_CONFIG_HOME/Quorvane/ in WAL mode: every write is
// its own transaction, so a writer killed midway leaves the previous state,
// and two processes may use it at once. Any thread may call it. Key paths
// and value names never hold NUL. The folder and files are made private to
// the user (0700, 0600), and what a write replaces is overwritten in the file.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

enum class RegistryType : int { String = 1, Binary = 3, Dword = 4 };

struct RegistryValue {
    RegistryType type = RegistryType::String;
    std::string data; // UTF-8 text for strings, raw bytes otherwise
};

class Registry {
public:
    static constexpr int kClassesRoot = 0;
    static constexpr int kCurrentUser = 1;
    static constexpr int kLocalMachine = 2;

    // The user's store, following $XDG_CONFIG_HOME (default ~/.config) as it
    // is at each call, so that a test may move it.
    static Registry& User();
    static std::filesystem::path DefaultFile();

    explicit Registry(std::filesystem::path file);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const std::filesystem::path& File() const { return m_file; }

    bool KeyExists(int root, std::string_view key);
    // Creates the key and every missing parent; false for a malformed path.
    bool CreateKey(int root, std::string_view key);
    std::optional<RegistryValue> Query(int root, std::string_view key, std::string_view name);
    // Creates the key when needed, then sets the value.
    bool Set(int root, std::string_view key, std::string_view name, const RegistryValue& value);
    // Moves every write into the database file and empties the write-ahead
    // log, so that no earlier version of a value stays in it (after a secret
    // is written).
    bool Checkpoint();
    bool DeleteValue(int root, std::string_view key, std::string_view name);
    // Name of the subkey at a zero-based index, in name order.
    std::optional<std::string> SubKey(int root, std::string_view key, size_t index);

    enum class DeleteResult { Deleted, NoParent, NoKey, HasSubKeys };
    // Deletes one subkey of parent with its values; a subkey that still has
    // subkeys of its own is left in place.
    DeleteResult DeleteSubKey(int root, std::string_view parent, std::string_view name);

private:
    bool Open();
    bool Exec(const char* sql);

    std::filesystem::path m_file;
    std::mutex m_mutex;
    sqlite3* m_db = nullptr;
    // The read of one value, made once: the start alone reads hundreds.
    sqlite3_stmt* m_query = nullptr;
};

} // namespace platform
