// Notifications of changes to database objects and to a database.
//
// An object reactor is attached to one object (transiently: the database
// never owns or deletes it) and hears of that object's changes; a database
// reactor hears of every object. Each call comes after the change, on the
// thread that made it; the object may be opened again from inside the call,
// and a reactor may remove itself.
#pragma once

namespace platform::drawing {

class Database;
class DbObject;

class ObjectReactor {
public:
    virtual ~ObjectReactor() = default;
    // The object was opened for write and its first change is about to be made.
    virtual void OpenedForModify(const DbObject* object) {} // Default: a reactor hears what it overrides
    // The object, opened for write and changed, was closed.
    virtual void Modified(const DbObject* object) {} // Default: a reactor hears what it overrides
    // Same moment as Modified, for entities only.
    virtual void ModifiedGraphics(const DbObject* object) {}
    // erasing is false when the object is unerased.
    virtual void Erased(const DbObject* object, bool erasing) {}
    // A change was undone by the command stack.
    virtual void ModifyUndone(const DbObject* object) {}
    // The object (or its database) is being destroyed.
    virtual void Goodbye(const DbObject* object) {}
};

class DatabaseReactor {
public:
    virtual ~DatabaseReactor() = default;
    virtual void ObjectAppended(const Database* db, const DbObject* object) {}
    virtual void ObjectOpenedForModify(const Database* db, const DbObject* object) {}
    virtual void ObjectModified(const Database* db, const DbObject* object) {}
    virtual void ObjectErased(const Database* db, const DbObject* object, bool erasing) {}
    virtual void GoodbyeDatabase(const Database* db) {}
};

} // namespace platform::drawing
