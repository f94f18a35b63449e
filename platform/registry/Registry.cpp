/*
 * Keeps typed values under backslash-separated key paths in an SQLite file, with one table for the
 * keys and one for their values. The public operations on keys and values check root and names
 * first, then take m_mutex and call Open, which opens the file at the first use. Writes that touch
 * several rows run in a Transaction, so a return halfway leaves the store as it was. Names compare
 * without regard to ASCII case, through the NOCASE collation of the columns.
 */
#include "platform/registry/Registry.h"
#include "platform/system/Folders.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

bool ValidRoot(int root) { return root >= 0 && root <= 2; }

// A key path as stored: components joined by "\", no leading or trailing
// separator, no empty component. Returns nullopt for a malformed path.
std::optional<std::string> NormaliseKey(std::string_view key) {
    // A NUL would make names that differ after it one key of the store.
    if (key.find('\0') != std::string_view::npos) return std::nullopt;
    while (!key.empty() && key.back() == '\\') key.remove_suffix(1);
    // Trailing separators are gone by now: "A\B\" has become "A\B", and "\" alone the empty path,
    // which means the root. "\A" is refused.
    if (!key.empty() && key.front() == '\\') return std::nullopt;
    if (key.find("\\\\") != std::string_view::npos) return std::nullopt;
    return std::string(key);
}

// A value name as stored: any text without NUL.
bool ValidName(std::string_view name) { return name.find('\0') == std::string_view::npos; }

// The store's folder and files are the user's alone, whatever the umask: the
// store may hold sealed secrets and what an older program kept in clear.
// Made so when missing; SQLite gives its journal files the database's mode.
void MakePrivateFile(const std::filesystem::path& file) {
    // The error code keeps the filesystem calls from throwing.
    std::error_code ec;
    if (!std::filesystem::exists(file.parent_path(), ec)) {
        // Folders further up get the usual mode; only the store's own folder is made private.
        std::filesystem::create_directories(file.parent_path().parent_path(), ec);
        // EEXIST means another process made the folder in the meantime, which serves as well.
        if (mkdir(file.parent_path().c_str(), 0700) != 0 && errno != EEXIST)
            std::fprintf(stderr, "kestrane: settings folder %s cannot be made: %s\n",
                         file.parent_path().c_str(), std::strerror(errno));
    }
    // Run before SQLite opens the store, because SQLite would create a missing file with its own
    // default mode. O_EXCL leaves an existing file and its mode untouched, so a failure here is
    // the ordinary case from the second run on.
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

// Prepared statement that finalises itself.
class Statement {
public:
    // If the SQL cannot be prepared the statement stays null, and Step answers SQLITE_ERROR, so
    // callers need only check the step. Parameters count from 1, result columns from 0.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    explicit operator bool() const { return m_stmt != nullptr; }
    Statement& Bind(int i, int v) {
        sqlite3_bind_int(m_stmt, i, v);
        return *this;
    }
    Statement& Bind(int i, std::string_view v) {
        // SQLITE_TRANSIENT has SQLite copy the bytes at once, so the view may end before the
        // statement is stepped.
        sqlite3_bind_text(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& BindBlob(int i, std::string_view v) {
        sqlite3_bind_blob(m_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    int Int(int col) { return sqlite3_column_int(m_stmt, col); }
    std::string Text(int col) {
        // Read by length, so a NUL inside the data does not cut it. SQLite gives a null pointer
        // for NULL and for an empty blob, and both come back as an empty string.
        auto p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return p ? std::string(p, sqlite3_column_bytes(m_stmt, col)) : std::string();
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : m_db(db) {
        // IMMEDIATE takes the write lock at the start, so what is checked inside the transaction
        // still holds when it writes; a plain BEGIN would take that lock only at the first write.
        m_ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~Transaction() {
        if (m_ok && !m_done) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    bool Ok() const { return m_ok; }
    bool Commit() {
        m_done = true;
        return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* m_db;
    bool m_ok = false;
    bool m_done = false;
};

bool KeyExistsIn(sqlite3* db, int root, const std::string& key) {
    // The root has no row in the table, so it is answered here.
    if (key.empty()) return true; // the root itself
    Statement st(db, "SELECT 1 FROM keys WHERE root=?1 AND path=?2");
    return st.Bind(1, root).Bind(2, key).Step() == SQLITE_ROW;
}

// Adds a row for the key and for each key above it: "A\B\C" gives "A" under "", "A\B" under "A"
// and "A\B\C" under "A\B". Rows already there are ignored and keep the spelling they were first
// made with. An empty key adds nothing and succeeds. Call it inside a Transaction, or a failure
// midway leaves part of the chain behind.
bool CreateKeyIn(sqlite3* db, int root, const std::string& key) {
    std::string path;
    size_t start = 0;
    while (start < key.size()) {
        size_t cut = key.find('\\', start);
        if (cut == std::string::npos) cut = key.size();
        std::string parent = path;
        path = key.substr(0, cut);
        Statement st(db, "INSERT OR IGNORE INTO keys(root, path, parent, name) VALUES(?1, ?2, ?3, ?4)");
        if (st.Bind(1, root).Bind(2, path).Bind(3, parent).Bind(4, key.substr(start, cut - start)).Step() !=
            SQLITE_DONE)
            return false;
        start = cut + 1;
    }
    return true;
}

} // namespace

std::filesystem::path Registry::DefaultFile() {
    return folders::UserConfig() / "Quorvane" / "registry.sqlite";
}

Registry& Registry::User() {
    // One store per location; a store is never destroyed while the process
    // runs, so references handed out stay valid.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<Registry>> stores;
    std::lock_guard lock(mutex);
    // The location is worked out at each call, so a changed configuration folder leads to another
    // store while the earlier one stays open.
    auto& slot = stores[DefaultFile()];
    if (!slot) slot = std::make_unique<Registry>(DefaultFile());
    return *slot;
}

// Touches no file; the store is opened by the first operation that needs it.
Registry::Registry(std::filesystem::path file) : m_file(std::move(file)) {}

Registry::~Registry() {
    // Must precede the close: sqlite3_close refuses a connection that still has an unfinalised
    // statement.
    sqlite3_finalize(m_query);
    if (m_db) sqlite3_close(m_db);
}

bool Registry::Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The caller must hold m_mutex, since m_db is set here and shared by the threads. After a failure
// m_db is null again, so the next operation makes a new attempt.
bool Registry::Open() {
    if (m_db) return true;
    MakePrivateFile(m_file);
    if (sqlite3_open_v2(m_file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "kestrane: settings store %s cannot be opened: %s\n", m_file.c_str(),
                     m_db ? sqlite3_errmsg(m_db) : "out of memory");
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    // Waits up to ten seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_db, 10000);
    // With a write-ahead log, readers can go on while another process writes.
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    // What a write replaces is overwritten, not left in free pages.
    Exec("PRAGMA secure_delete=ON");
    // NOCASE in the primary key makes "Font" and "FONT" one key under the same root. The parent
    // path is stored beside the full one so that direct children can be found without taking paths
    // apart.
    Exec("CREATE TABLE IF NOT EXISTS keys("
         " root INTEGER NOT NULL, path TEXT NOT NULL COLLATE NOCASE,"
         " parent TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE,"
         " PRIMARY KEY(root, path))");
    // Serves the listing in SubKey and the test for children in DeleteSubKey.
    Exec("CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(root, parent, name)");
    // No foreign key ties a value to its key row: Set makes the key before the value, and
    // DeleteSubKey removes both.
    Exec("CREATE TABLE IF NOT EXISTS entries("
         " root INTEGER NOT NULL, key TEXT NOT NULL COLLATE NOCASE,"
         " name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB,"
         " PRIMARY KEY(root, key, name))");
    return true;
}

bool Registry::KeyExists(int root, std::string_view key) {
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k) return false;
    std::lock_guard lock(m_mutex);
    return Open() && KeyExistsIn(m_db, root, *k);
}

bool Registry::CreateKey(int root, std::string_view key) {
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k) return false;
    std::lock_guard lock(m_mutex);
    if (!Open()) return false;
    // Declared after the lock and so destroyed before it: a rollback still runs under the mutex.
    Transaction tr(m_db);
    return tr.Ok() && CreateKeyIn(m_db, root, *k) && tr.Commit();
}

std::optional<RegistryValue> Registry::Query(int root, std::string_view key, std::string_view name) {
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k || !ValidName(name)) return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (!Open()) return std::nullopt;
    // Prepared at the first read and kept for the life of the store, so later reads skip parsing
    // the SQL. Being shared, it may be used only under m_mutex.
    if (!m_query &&
        sqlite3_prepare_v3(m_db, "SELECT type, data FROM entries WHERE root=?1 AND key=?2 AND name=?3", -1,
                           SQLITE_PREPARE_PERSISTENT, &m_query, nullptr) != SQLITE_OK)
        return std::nullopt;
    // Left ready for the next read whatever this one finds.
    struct Reset {
        sqlite3_stmt* st;
        // Runs after the result has been copied out. A statement left on its row would keep a read
        // transaction open, and the log could not be truncated by Checkpoint.
        ~Reset() { sqlite3_reset(st), sqlite3_clear_bindings(st); }
    } reset{m_query};
    sqlite3_bind_int(m_query, 1, root);
    sqlite3_bind_text(m_query, 2, k->data(), static_cast<int>(k->size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(m_query, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    // A missing key, a missing value and a failed read look the same to the caller.
    if (sqlite3_step(m_query) != SQLITE_ROW) return std::nullopt;
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_query, 1));
    return RegistryValue{static_cast<RegistryType>(sqlite3_column_int(m_query, 0)),
                         data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_query, 1)))
                              : std::string()};
}

bool Registry::Set(int root, std::string_view key, std::string_view name, const RegistryValue& value) {
    // Every failed write is logged with its key and value name, never with
    // the value (it may be a secret).
    auto failed = [&](const char* why) {
        std::string shown = std::string(key) + "\\" + std::string(name);
        // Printing with %s would stop at the first NUL, and a name refused for holding one reaches
        // this message.
        for (char& c : shown)
            if (c == '\0') c = '?';
        std::fprintf(stderr, "kestrane: setting %d\\%s not written: %s\n", root, shown.c_str(), why);
        return false;
    };
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k || !ValidName(name)) return failed("malformed name");
    std::lock_guard lock(m_mutex);
    if (!Open()) return failed("the store cannot be opened");
    Transaction tr(m_db);
    // Keys missing on the way are made in the same transaction, so a value is not stored without
    // its key, nor new keys kept when the value fails.
    if (!tr.Ok() || !CreateKeyIn(m_db, root, *k)) return failed(sqlite3_errmsg(m_db));
    // A value whose name differs only in case is replaced, and the new spelling is the one kept.
    Statement st(m_db, "INSERT OR REPLACE INTO entries(root, key, name, type, data) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (st.Bind(1, root).Bind(2, *k).Bind(3, name).Bind(4, static_cast<int>(value.type)).BindBlob(5, value.data)
            .Step() != SQLITE_DONE)
        return failed(sqlite3_errmsg(m_db));
    // The error text is fetched only when the commit fails.
    return tr.Commit() || failed(sqlite3_errmsg(m_db));
}

// Moves the write-ahead log into the database file and cuts the log to zero length. False also
// when another connection keeps it from finishing. The two counters are filled by SQLite but not
// used.
bool Registry::Checkpoint() {
    std::lock_guard lock(m_mutex);
    if (!Open()) return false;
    int logged = 0, done = 0;
    return sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &done) == SQLITE_OK;
}

bool Registry::DeleteValue(int root, std::string_view key, std::string_view name) {
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k || !ValidName(name)) return false;
    std::lock_guard lock(m_mutex);
    if (!Open()) return false;
    Statement st(m_db, "DELETE FROM entries WHERE root=?1 AND key=?2 AND name=?3");
    // False when there was no such value. The count of changes is read only after a successful
    // step, since otherwise it would still tell of an earlier statement.
    return st.Bind(1, root).Bind(2, *k).Bind(3, name).Step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

// Lists direct children one at a time: a caller counts up from 0 until nothing comes back.
// Positions follow the names in order, so adding or deleting a key between calls shifts those
// after it.
std::optional<std::string> Registry::SubKey(int root, std::string_view key, size_t index) {
    auto k = NormaliseKey(key);
    if (!ValidRoot(root) || !k) return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (!Open() || !KeyExistsIn(m_db, root, *k)) return std::nullopt;
    Statement st(m_db, "SELECT name FROM keys WHERE root=?1 AND parent=?2 ORDER BY name LIMIT 1 OFFSET ?3");
    if (st.Bind(1, root).Bind(2, *k).Bind(3, static_cast<int>(index)).Step() != SQLITE_ROW) return std::nullopt;
    return st.Text(0);
}

Registry::DeleteResult Registry::DeleteSubKey(int root, std::string_view parent, std::string_view name) {
    auto p = NormaliseKey(parent);
    // The name must be a single component. NoParent also answers for malformed names and for
    // failures of the store.
    if (!ValidRoot(root) || !p || name.empty() || name.find('\\') != std::string_view::npos || !ValidName(name))
        return DeleteResult::NoParent;
    // A child of the root has no separator in front: "" and "A" give "A", while "A" and "B" give
    // "A\B".
    const std::string path = p->empty() ? std::string(name) : *p + "\\" + std::string(name);
    std::lock_guard lock(m_mutex);
    if (!Open()) return DeleteResult::NoParent;
    // The checks and the deletions share one transaction, so no other process can add a subkey
    // between them. The early returns below roll it back.
    Transaction tr(m_db);
    if (!tr.Ok() || !KeyExistsIn(m_db, root, *p)) return DeleteResult::NoParent;
    if (!KeyExistsIn(m_db, root, path)) return DeleteResult::NoKey;
    Statement children(m_db, "SELECT 1 FROM keys WHERE root=?1 AND parent=?2 LIMIT 1");
    // Only a key without children is deleted; a caller that wants a whole branch gone has to work
    // from the bottom up.
    if (children.Bind(1, root).Bind(2, path).Step() == SQLITE_ROW) return DeleteResult::HasSubKeys;
    Statement values(m_db, "DELETE FROM entries WHERE root=?1 AND key=?2");
    Statement key(m_db, "DELETE FROM keys WHERE root=?1 AND path=?2");
    // If the second deletion fails, the rollback brings the key's values back too.
    if (values.Bind(1, root).Bind(2, path).Step() != SQLITE_DONE ||
        key.Bind(1, root).Bind(2, path).Step() != SQLITE_DONE)
        return DeleteResult::NoParent;
    return tr.Commit() ? DeleteResult::Deleted : DeleteResult::NoParent;
}

} // namespace platform
