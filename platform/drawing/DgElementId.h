// The id of an element of a DGN-style database.
//
// An id is the pair (database, 64-bit number). Numbers are stable for the
// life of a database and never given twice, also after an erase; a database
// read from a file numbers its elements by their index in the file, as other
// DGN readers do. An id never owns its element: open it for each access.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>

namespace platform::drawing {

class DgnDatabase;
class DgElement;
template <class T> class DgElementPtr;

enum class DgOpenMode { ForRead, ForWrite };

class DgElementId {
public:
    DgElementId() = default;
    DgElementId(DgnDatabase* db, std::uint64_t number)
        : m_db(number ? db : nullptr), m_number(db ? number : 0) {}

    bool IsNull() const { return m_number == 0; }
    // The database holds an element of this number (erased or not).
    bool IsValid() const;
    bool IsErased() const;
    std::uint64_t GetNumber() const { return m_number; }
    DgnDatabase* GetDatabase() const { return m_db; }

    // Opens the element as a T; throws DrawingError (null, invalid, erased,
    // wrong class). Defined in DgnDatabase.h.
    template <class T = DgElement>
    DgElementPtr<T> Open(DgOpenMode mode = DgOpenMode::ForRead, bool openErased = false) const;

    bool operator==(const DgElementId& o) const = default;
    auto operator<=>(const DgElementId& o) const = default;

private:
    DgnDatabase* m_db = nullptr;
    std::uint64_t m_number = 0;
};

} // namespace platform::drawing

template <> struct std::hash<platform::drawing::DgElementId> {
    size_t operator()(const platform::drawing::DgElementId& id) const noexcept {
        return std::hash<std::uint64_t>()(id.GetNumber()) ^ std::hash<const void*>()(id.GetDatabase());
    }
};
