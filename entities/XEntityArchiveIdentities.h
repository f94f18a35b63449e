// The identities entities are written under while one file is written.
//
// An entity's own identity counts entities made in this process, so a site
// written twice (or read and written again) would name the same objects by
// other numbers each time. While a scope is installed, the entity records
// name an entity, and the records that refer to it (its parent, links
// between coded objects) name it too, by its rank of first mention in that
// file instead: 1, 2, 3... The numbers mean nothing outside the file.
//
// One scope per write, on the thread that writes; nesting restores the outer
// scope. Entities must not be destroyed while a scope numbers them.
#pragma once

#include <cstdint>
#include <unordered_map>

class XEntity;

class XEntityArchiveIdentities {
public:
    XEntityArchiveIdentities();
    ~XEntityArchiveIdentities();
    XEntityArchiveIdentities(const XEntityArchiveIdentities&) = delete;
    XEntityArchiveIdentities& operator=(const XEntityArchiveIdentities&) = delete;

    // The entity's number in this file (given at its first mention); 0 for none.
    std::uint64_t Of(const XEntity* entity);
    // The scope of the write in progress; none.
    static XEntityArchiveIdentities* Current();
    // The identity a record writes for the entity: its number in the
    // current scope, else its own identity; 0 for none.
    static std::uint64_t Written(const XEntity* entity);

private:
    std::unordered_map<const XEntity*, std::uint64_t> m_numbers;
    XEntityArchiveIdentities* m_previous = nullptr;
};
