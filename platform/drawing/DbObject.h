// The base of every object of a drawing database.
//
// An object lives in one database, which owns it, under a handle that the
// database gives it; its owner (a table, a block, a dictionary) is another
// object of the same database. Changes need the object open for write; the
// object tells its reactors and its database's reactors of them. Erasing
// only marks the object, so that it can be unerased; an erased object keeps
// its handle and is left out of every listing and of the files.
#pragma once

#include "platform/drawing/ObjectId.h"
#include "platform/drawing/XData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {

class ClassInfo;
class DbBlockReference;
class DbEntity;
class DxfOut;
class DxfIn;
class DxfResolver;
class ObjectReactor;

class DbObject {
public:
    DbObject() = default;
    DbObject(const DbObject&) = delete;
    DbObject& operator=(const DbObject&) = delete;
    virtual ~DbObject();

    ObjectId Id() const { return ObjectId(m_db, m_handle); }
    Handle GetHandle() const { return m_handle; }
    Database* GetDatabase() const { return m_db; }
    ObjectId OwnerId() const { return ObjectId(m_db, m_owner); }

    bool IsErased() const { return m_erased; }
    // Erases (or, with false, unerases) the object, which must be open for
    // write (opened with openErased to unerase). Tables refuse to lose the
    // records the database cannot do without.
    virtual void Erase(bool erasing = true);

    bool IsWriteEnabled() const { return !m_db || m_writeCount > 0; }
    bool IsReadEnabled() const { return !m_db || m_openCount > 0; }
    // Throws NotOpenForWrite unless the object may be changed; the first
    // change of an open tells the reactors that the object is being modified.
    void AssertWriteEnabled();

    // Transient reactors: not owned, not filed.
    void AddReactor(ObjectReactor* reactor);
    void RemoveReactor(ObjectReactor* reactor);
    std::vector<ObjectReactor*> TransientReactors() const;

    // Extension data, one chain per application. Setting a chain registers
    // its application in the database; an empty chain removes it.
    const std::vector<XDataChain>& XData() const;
    const XDataChain* GetXData(std::string_view application) const;
    void SetXData(const std::string& application, std::vector<XDataItem> items);

    // The DXF record name ("LINE", "LAYER").
    virtual const char* DxfName() const = 0;
    // The object as an entity, as a block reference; null for the others.
    // The casts of the walks over every object of a drawing, which a
    // dynamic_cast that fails makes compare class names at each base.
    virtual DbEntity* AsEntity() noexcept { return nullptr; }
    virtual DbBlockReference* AsBlockReference() noexcept { return nullptr; }
    // The registered class of an object of our own classes, else null.
    virtual const ClassInfo* CustomClass() const { return nullptr; }
    // The own data of an object of our classes, beyond its standard kind,
    // as the files carry it (written after the class mark).
    virtual void CustomDataOut(std::vector<XDataItem>& items) const {} // Default: standard kinds have none
    virtual void CustomDataIn(const std::vector<XDataItem>& items) {}  // Default: standard kinds have none

    // File form: the fields after the common head (handle, owner, extension
    // data are written by the filer). DxfIn reads them from one record.
    virtual void DxfOutFields(DxfOut& out) const = 0;
    virtual void DxfInFields(DxfIn& in) = 0;
    // After a whole file is read: checks and binds the handles the object read.
    virtual void ResolveReferences(DxfResolver& resolver) {}
    // Tells the reactors that the command stack undid a change.
    void NotifyModifyUndone();

protected:
    // What few objects of a kind carry (an entity's own line-type scale, a
    // line's thickness): kept beside the reactors and extension data, so that
    // the many objects that have none do not carry room for it. A class that
    // keeps such values derives its record from Side and makes it in MakeSide.
    struct Side {
        virtual ~Side() = default;
    };
    // Null until GetSide first makes it.
    Side* FindSide() const;
    Side& GetSide();
    virtual std::unique_ptr<Side> MakeSide() const { return std::make_unique<Side>(); }

    // Called by the database when the object joins it.
    virtual void OnAppended() {}
    bool IsModifiedSinceOpen() const { return m_modified; }
    virtual void NotifyModified();

private:
    friend class Database;
    friend void CloseObject(DbObject* object, OpenMode mode);
    struct Extra {
        std::vector<ObjectReactor*> reactors;
        std::vector<XDataChain> xdata;
        std::unique_ptr<Side> side;
    };
    Extra& GetExtra();
    Extra* FindExtra() const;
    ObjectReactor* LoneReactor() const;
    bool HasReactor(const ObjectReactor* reactor) const;

    Database* m_db = nullptr;
    Handle m_handle = 0;
    Handle m_owner = 0;
    // Nothing, or the object's only reactor with its lowest bit set (the
    // entity of a site's drawing has one and no extension data: a million
    // lines are spared a million lists), or the Extra it owns.
    std::uintptr_t m_extra = 0;
    // Last, so that a derived class's first small members fill the padding after them.
    std::uint32_t m_openCount = 0;
    std::uint32_t m_writeCount = 0;
    bool m_erased = false;
    bool m_modified = false;
};

} // namespace platform::drawing
