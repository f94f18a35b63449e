// The id of an object of a drawing database.
//
// An id is the pair (database, handle). Handles are stable for the life of a
// database and are written to and read from its files, so an id stays the same
// across a save and a reopen. An id never owns its object: open it through
// Open() for each access, as the database decides who may change what.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::drawing {

using Handle = std::uint64_t;

class Database;
class DbObject;
template <class T> class ObjectPtr;

// A handle as the files write it: upper-case hexadecimal.
std::string HexHandle(Handle h);

enum class OpenMode { ForRead, ForWrite };

class ObjectId {
public:
    ObjectId() = default;
    ObjectId(Database* db, Handle handle) : m_db(handle ? db : nullptr), m_handle(db ? handle : 0) {}

    bool IsNull() const { return m_handle == 0; }
    // The database holds an object of this handle (erased or not).
    bool IsValid() const;
    bool IsErased() const;
    Handle GetHandle() const { return m_handle; }
    Database* GetDatabase() const { return m_db; }

    // Opens the object as a T; throws DrawingError (null, invalid, erased,
    // wrong class). Defined in Database.h.
    template <class T = DbObject>
    ObjectPtr<T> Open(OpenMode mode = OpenMode::ForRead, bool openErased = false) const;

    bool operator==(const ObjectId& o) const = default;
    auto operator<=>(const ObjectId& o) const = default;

private:
    Database* m_db = nullptr;
    Handle m_handle = 0;
};

} // namespace platform::drawing

template <> struct std::hash<platform::drawing::ObjectId> {
    size_t operator()(const platform::drawing::ObjectId& id) const noexcept {
        return std::hash<std::uint64_t>()(id.GetHandle()) ^ std::hash<const void*>()(id.GetDatabase());
    }
};
