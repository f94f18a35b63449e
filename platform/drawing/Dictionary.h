// A dictionary: objects by name, as the named-objects dictionary holds the
// dictionaries of groups, layouts and image definitions.
//
// The dictionary owns the objects it is given; entries keep their names in
// sorted order, as the files list them.
#pragma once

#include "platform/drawing/DbObject.h"

#include <map>
#include <memory>
#include <string>

namespace platform::drawing {

class Dictionary : public DbObject {
public:
    // Adds an object under a name (the dictionary must be in a database and
    // open for write); throws DuplicateKey.
    ObjectId SetAt(const std::string& name, std::unique_ptr<DbObject> object);
    // Enters an object of the database that this dictionary now owns.
    void SetAt(const std::string& name, ObjectId id);
    // Null when absent (or erased).
    ObjectId GetAt(std::string_view name) const;
    bool Has(std::string_view name) const { return !GetAt(name).IsNull(); }
    // Takes the entry out (the object is not erased); throws KeyNotFound.
    ObjectId Remove(std::string_view name);
    // The name of an entry's object, empty when it is not here.
    std::string NameOf(ObjectId id) const;
    // Entries by name; erased objects left out.
    std::vector<std::pair<std::string, ObjectId>> Entries() const;

    const char* DxfName() const override { return "DICTIONARY"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    std::map<std::string, Handle, std::less<>> m_entries;
    std::vector<std::pair<std::string, Handle>> m_fileEntries; // as read, until resolved
};

} // namespace platform::drawing
