// The DWG-style drawing database.
//
// A database owns every object of one drawing under stable handles: the
// symbol tables (layers, line types, text styles, registered applications,
// block records, viewports), the named-objects dictionary with its groups,
// layouts and image definitions, and the entities of model space, paper
// space and the blocks. Objects are reached by id and opened for read or
// write for each access; reactors on the database hear of every change.
// Its file form is DXF (DxfWriter, DxfReader).
#pragma once

#include <algorithm>
#include <functional>

#include "platform/drawing/DbObject.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Geometry.h"
#include "platform/drawing/ObjectPtr.h"

#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform::drawing {

class DatabaseReactor;
class DbEntity;

// The objects of a database by handle. Handles are given in sequence and a
// file's are nearly so: most objects sit in pages of slots indexed by the
// handle itself (a pointer each, where a hash map spends five). A page is
// made only while the pages hold no more than a few slots for each object;
// an object whose page that would not allow (a file may name any handle)
// goes to a map of its own, so that no handle makes room for others.
class DatabaseObjects {
public:
    DbObject* Find(Handle handle) const {
        if (const std::unique_ptr<DbObject>* slot = PagedSlot(handle); slot && *slot) return slot->get();
        if (m_far.empty()) return nullptr;
        auto it = m_far.find(handle);
        return it == m_far.end() ? nullptr : it->second.get();
    }
    // Takes the object under a free handle; false (the object left to the
    // caller) when the handle is taken.
    bool Put(Handle handle, std::unique_ptr<DbObject>& object);
    // The object under the handle, taken out; null when there is none.
    std::unique_ptr<DbObject> Take(Handle handle);
    std::size_t Size() const { return m_count; }
    // Every object, those of the pages in the order of their handles.
    template <class F> void ForEach(F f) const {
        for (const auto& page : m_pages)
            if (page)
                for (std::size_t i = 0; i < kPageSize; ++i)
                    if (page[i]) f(page[i].get());
        for (const auto& [handle, object] : m_far)
            f(object.get());
    }
    // Destroys the objects, in the order ForEach gives them.
    void Clear();

private:
    static constexpr unsigned kPageBits = 12;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;
    static constexpr Handle kPageMask = kPageSize - 1;
    static constexpr Handle kPagedLimit = Handle(1) << 32;
    // The slot of the handle in its page; null when the page is not made.
    const std::unique_ptr<DbObject>* PagedSlot(Handle handle) const {
        if (handle >= kPagedLimit) return nullptr;
        const std::size_t page = std::size_t(handle >> kPageBits);
        return page < m_pages.size() && m_pages[page] ? &m_pages[page][handle & kPageMask] : nullptr;
    }
    std::vector<std::unique_ptr<std::unique_ptr<DbObject>[]>> m_pages;
    std::size_t m_pagesMade = 0;
    std::unordered_map<Handle, std::unique_ptr<DbObject>> m_far;
    std::size_t m_count = 0;
};

class Database {
public:
    // With defaults: layer "0", line types "ByBlock", "ByLayer" and
    // "Continuous", text style "Standard", application "ACAD", model and
    // paper space with their layouts, the active viewport record and the
    // dictionaries of groups and layouts. Without: empty (the reader fills it).
    explicit Database(bool withDefaults = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an object; throws DrawingError: NullObjectId, InvalidObjectId
    // (not an id of this database), WasErased, NotThatKindOfClass.
    template <class T = DbObject>
    ObjectPtr<T> Open(ObjectId id, OpenMode mode = OpenMode::ForRead, bool openErased = false);

    // Adds an object owned by owner under a new handle (or the one given,
    // which must be free). Used by the tables, blocks and dictionaries.
    ObjectId AddObject(std::unique_ptr<DbObject> object, ObjectId owner, Handle handle = 0);
    // The id of a handle; null when the database has no such object.
    ObjectId GetObjectId(Handle handle) const;
    bool HasObject(Handle handle) const { return m_objects.Find(handle) != nullptr; }
    Handle HandleSeed() const { return m_nextHandle; }
    // The handles of every object, in ascending order.
    std::vector<Handle> Handles() const;
    size_t ObjectCount() const { return m_objects.Size(); }

    ObjectId LayerTableId() const { return Id(m_layerTable); }
    ObjectId LinetypeTableId() const { return Id(m_linetypeTable); }
    ObjectId TextStyleTableId() const { return Id(m_textStyleTable); }
    ObjectId RegAppTableId() const { return Id(m_regAppTable); }
    ObjectId BlockTableId() const { return Id(m_blockTable); }
    ObjectId ViewportTableId() const { return Id(m_viewportTable); }
    // The dimension style table, with its style "Standard"; made when first
    // asked with create (a drawing without dimensions has none); null otherwise.
    ObjectId DimStyleTableId(bool create = false);
    // The table of named views, made when first asked with create; null
    // otherwise.
    ObjectId ViewTableId(bool create = false);
    ObjectId NamedObjectsDictionaryId() const { return Id(m_namedObjects); }
    ObjectId GroupDictionaryId() const;
    ObjectId LayoutDictionaryId() const;
    // The multileader style "Standard" (or the first style), null when none.
    ObjectId MLeaderStyleId() const;
    // The dictionary of image definitions, made on first use when asked.
    ObjectId ImageDictionaryId(bool create = false);
    // The drawing's image settings ("ACAD_IMAGE_VARS"), made on first use when asked.
    ObjectId RasterVariablesId(bool create = false);

    ObjectId ModelSpaceId() const { return Id(m_modelSpace); }
    ObjectId PaperSpaceId() const { return Id(m_paperSpace); }
    // Model space while the model tab is current, paper space otherwise.
    ObjectId CurrentSpaceId() const { return m_tileMode ? ModelSpaceId() : PaperSpaceId(); }
    bool TileMode() const { return m_tileMode; }
    void SetTileMode(bool modelCurrent) { m_tileMode = modelCurrent; }
    // In model space the viewport record "*Active"; in paper space the
    // viewport chosen by SetActiveViewportId, else the paper-space viewport
    // (number 1); null when paper space has no viewport.
    ObjectId ActiveViewportId() const;
    void SetActiveViewportId(ObjectId viewport) { m_activeViewport = viewport.GetHandle(); }

    ObjectId Layer0Id() const { return Id(m_layer0); }
    ObjectId LinetypeByLayerId() const { return Id(m_ltByLayer); }
    ObjectId LinetypeByBlockId() const { return Id(m_ltByBlock); }
    ObjectId ContinuousLinetypeId() const { return Id(m_ltContinuous); }
    ObjectId StandardTextStyleId() const { return Id(m_styleStandard); }

    // Header variables that the files carry.
    ObjectId Clayer() const { return Id(m_clayer); }
    void SetClayer(ObjectId layer);
    ObjectId Textstyle() const { return Id(m_textstyle); }
    void SetTextstyle(ObjectId style);
    const Point3d& InsBase() const { return m_insBase; }
    void SetInsBase(const Point3d& p) { m_insBase = p; }
    int InsUnits() const { return m_insUnits; }
    void SetInsUnits(int units) { m_insUnits = units; }
    double Ltscale() const { return m_ltscale; }
    void SetLtscale(double scale) { m_ltscale = scale; }
    // The line type new objects take ($CELTYPE): by layer until one is set.
    ObjectId Celtype() const { return m_celtype ? Id(m_celtype) : LinetypeByLayerId(); }
    void SetCeltype(ObjectId linetype);
    // The line weight new objects take ($CELWEIGHT, hundredths of a
    // millimetre; -1 by layer, -2 by block, -3 the default).
    int Celweight() const { return m_celweight; }
    void SetCelweight(int weight) { m_celweight = weight; }
    // Whether line weights are shown ($LWDISPLAY).
    bool LwDisplay() const { return m_lwDisplay; }
    void SetLwDisplay(bool shown) { m_lwDisplay = shown; }
    // The current multiline style, by name ($CMLSTYLE).
    const std::string& Cmlstyle() const { return m_cmlstyle; }
    void SetCmlstyle(const std::string& name) { m_cmlstyle = name; }
    // The dictionary "ACAD_MLINESTYLE" of the named objects, made with its
    // style "Standard" when create is set; null when absent.
    ObjectId MlineStyleDictionaryId(bool create = false);
    // The model space's drawing limits ($LIMMIN, $LIMMAX).
    const Point2d& LimMin() const { return m_limMin; }
    const Point2d& LimMax() const { return m_limMax; }
    void SetLimits(const Point2d& min, const Point2d& max) {
        m_limMin = min;
        m_limMax = max;
    }
    // The axes of the current user coordinate system ($UCSXDIR, $UCSYDIR);
    // the world's when the drawing gives none.
    const Vector3d& UcsXDir() const { return m_ucsXDir; }
    const Vector3d& UcsYDir() const { return m_ucsYDir; }
    void SetUcsDirs(const Vector3d& x, const Vector3d& y) {
        m_ucsXDir = x;
        m_ucsYDir = y;
    }
    // The stored extents; UpdateExtents recomputes them from model space.
    const Extents3d& Extents() const { return m_extents; }
    void SetExtents(const Extents3d& e) { m_extents = e; }
    void UpdateExtents();

    // Find by name in the standard tables; null when absent.
    ObjectId LayerId(std::string_view name) const;
    ObjectId LinetypeId(std::string_view name) const;
    ObjectId TextStyleId(std::string_view name) const;
    ObjectId BlockId(std::string_view name) const;
    // Registers an application for extension data (no-op when known).
    ObjectId RegisterApp(const std::string& name);

    // Copies the source's model-space entities (those keep accepts, all
    // without it) into this database's model space, with the layers, line
    // types, text styles and blocks they use: a record of a name this
    // database has already is this database's (its properties win), the
    // others come along. The source is left as it was (its extents made
    // again). Throws DrawingError, before anything is inserted, when the
    // source cannot be written (a coordinate that is not finite).
    void Insert(const Database& source, const std::function<bool(const DbEntity&)>& keep = {});

    void AddReactor(DatabaseReactor* reactor);
    void RemoveReactor(DatabaseReactor* reactor);

    // Internal to the objects: the object of a handle without opening it,
    // null when none. The database's own notifications.
    DbObject* Lookup(Handle handle) const;
    void NotifyAppended(const DbObject* object);
    void NotifyOpenedForModify(const DbObject* object);
    void NotifyModified(const DbObject* object);
    void NotifyErased(const DbObject* object, bool erasing);
    // Makes what a database cannot do without and binds the well-known
    // objects: first the tables and the named-objects dictionary, then
    // (after a reader has filled them) the standard records, and last the
    // dictionaries and layouts that are still missing.
    void EnsureTables();
    void SetOwner(DbObject* object, ObjectId owner) { object->m_owner = owner.GetHandle(); }
    // Drops an object that nothing refers to (the reader's own marks).
    void DeleteObject(Handle handle) { m_objects.Take(handle); }
    void EnsureStandardRecords();
    void EnsureLayouts();
    // For the readers, that keep the handles of the file: new handles start
    // at seed at least; the next object added without a handle takes the
    // one given here when it is free (the next object only: a call that
    // fails before it adds the object must clear it with 0).
    void RaiseHandleSeed(Handle seed) { m_nextHandle = std::max(m_nextHandle, seed); }
    void UseHandleForNextObject(Handle handle) { m_handleForNext = handle; }
    // Gives an object another (free) handle. Only for objects that nothing
    // names by handle but their owner, the objects they own and the
    // database itself: the tables, the named-objects dictionary, the
    // records of registered applications. False when it cannot.
    bool ChangeHandle(Handle from, Handle to);

private:
    ObjectId Id(Handle h) const { return ObjectId(const_cast<Database*>(this), h); }
    DbObject* OpenObject(ObjectId id, OpenMode mode, bool openErased);
    ObjectId EnsureRecord(Handle table, const std::string& name, std::unique_ptr<DbObject> record);
    ObjectId EnsureDictionary(const std::string& name);

    DatabaseObjects m_objects;
    std::vector<DatabaseReactor*> m_reactors;
    Handle m_nextHandle = 1;
    Handle m_handleForNext = 0;
    Handle m_layerTable = 0, m_linetypeTable = 0, m_textStyleTable = 0, m_regAppTable = 0, m_blockTable = 0,
           m_viewportTable = 0, m_namedObjects = 0, m_dimStyleTable = 0, m_viewTable = 0;
    Handle m_modelSpace = 0, m_paperSpace = 0, m_layer0 = 0, m_ltByLayer = 0, m_ltByBlock = 0,
           m_ltContinuous = 0, m_styleStandard = 0, m_activeViewport = 0;
    Handle m_clayer = 0, m_textstyle = 0, m_celtype = 0;
    int m_celweight = -1;
    bool m_lwDisplay = false;
    std::string m_cmlstyle = "Standard";
    Point3d m_insBase{0, 0, 0};
    int m_insUnits = 6; // metres
    double m_ltscale = 1.0;
    Point2d m_limMin{0, 0}, m_limMax{420, 297};
    Vector3d m_ucsXDir = Vector3d::UnitX(), m_ucsYDir = Vector3d::UnitY();
    Extents3d m_extents;
    bool m_tileMode = true;
    bool m_destroying = false;
};

template <class T> ObjectPtr<T> Database::Open(ObjectId id, OpenMode mode, bool openErased) {
    DbObject* object = OpenObject(id, mode, openErased);
    T* typed = nullptr;
    if constexpr (std::is_same_v<T, DbObject>)
        typed = object;
    else if constexpr (std::is_same_v<T, DbEntity>)
        typed = object->AsEntity();
    else
        typed = dynamic_cast<T*>(object);
    if (!typed) {
        CloseObject(object, mode);
        throw DrawingError(ErrorCode::NotThatKindOfClass, std::string("l'objet ") +
                                                              std::to_string(id.GetHandle()) +
                                                              " n'est pas de la classe attendue");
    }
    return ObjectPtr<T>(typed, mode);
}

template <class T> ObjectPtr<T> ObjectId::Open(OpenMode mode, bool openErased) const {
    if (!m_db) throw DrawingError(ErrorCode::NullObjectId, "identifiant d'objet nul");
    return m_db->Open<T>(*this, mode, openErased);
}

} // namespace platform::drawing
