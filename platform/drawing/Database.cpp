/*
 * Owns the objects of a drawing by handle, hands out new handles and keeps the tables,
 * dictionaries and current settings that the rest of the drawing hangs from. Objects refer to one
 * another by handle, and Lookup turns a handle into an object. AddObject gives an object its
 * database, handle and owner before anyone hears of it, then tells the reactors. The Ensure
 * functions build on one another: tables first, then standard records, then layouts. Insert brings
 * in another drawing by writing it out as text and merging that text here.
 */
#include "platform/drawing/Database.h"

#include "platform/drawing/DbDimension.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMlineStyle.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>

namespace platform::drawing {

namespace {
// Keys in the named objects dictionary. A changed key would no longer find the existing entry, and
// the creating functions would make a second one beside it.
constexpr const char* kGroupDictionary = "ACAD_GROUP";
constexpr const char* kLayoutDictionary = "ACAD_LAYOUT";
constexpr const char* kImageDictionary = "ACAD_IMAGE_DICT";
constexpr const char* kRasterVariables = "ACAD_IMAGE_VARS";
constexpr const char* kMlineStyleDictionary = "ACAD_MLINESTYLE";
constexpr const char* kMLeaderStyleDictionary = "ACAD_MLEADERSTYLE";

// Null for a null object as well as for another type, so the setters below reject a missing object
// and a wrong kind with one test.
template <class T> T* As(DbObject* o) {
    return dynamic_cast<T*>(o);
}
} // namespace

bool ObjectId::IsValid() const {
    return m_db && m_db->HasObject(m_handle);
}

// False also when there is no such object, so a false answer does not prove that the id leads
// anywhere.
bool ObjectId::IsErased() const {
    DbObject* o = m_db ? m_db->Lookup(m_handle) : nullptr;
    return o && o->IsErased();
}

// The order matters: records are added to tables that must exist, and layouts are bound to the
// space records. Without defaults, functions that use a table or the named objects dictionary
// directly need EnsureTables to have run first.
Database::Database(bool withDefaults) {
    if (withDefaults) {
        EnsureTables();
        EnsureStandardRecords();
        EnsureLayouts();
    }
}

// The object is taken by reference so that a refusal leaves it with the caller; it is moved from
// only when the handle was free.
bool DatabaseObjects::Put(Handle handle, std::unique_ptr<DbObject>& object) {
    if (Find(handle)) return false;
    auto* slot = const_cast<std::unique_ptr<DbObject>*>(PagedSlot(handle));
    // A new page while the pages hold at most eight slots an object, past
    // the first sixteen pages.
    const std::size_t page = std::size_t(handle >> kPageBits);
    // The first limit ties memory to the number of objects: once sixteen pages exist, the
    // seventeenth needs at least an eighth of a page of objects, counting this one. The second
    // bounds the page index, and so the length of m_pages: with no page made yet, only indexes
    // below 256 qualify. One very high handle therefore cannot force a huge, nearly empty vector.
    if (!slot && handle < kPagedLimit &&
        (m_pagesMade + 1) * kPageSize <= 8 * (m_count + 1) + 16 * kPageSize &&
        page < 16 * (m_pagesMade + 16)) {
        if (page >= m_pages.size()) m_pages.resize(page + 1);
        m_pages[page] = std::make_unique<std::unique_ptr<DbObject>[]>(kPageSize);
        ++m_pagesMade;
        slot = &m_pages[page][handle & kPageMask];
    }
    // Handles refused a page go to the map. They stay there even if their page is made later for a
    // neighbouring handle.
    if (!slot) slot = &m_far[handle];
    *slot = std::move(object);
    ++m_count;
    return true;
}

std::unique_ptr<DbObject> DatabaseObjects::Take(Handle handle) {
    std::unique_ptr<DbObject> taken;
    // An empty slot is not proof of absence: the object may have gone to m_far before this page
    // existed, so the map is tried next.
    if (auto* slot = const_cast<std::unique_ptr<DbObject>*>(PagedSlot(handle)); slot && *slot) {
        taken = std::move(*slot);
    } else if (auto it = m_far.find(handle); it != m_far.end()) {
        taken = std::move(it->second);
        m_far.erase(it);
    }
    if (taken) --m_count;
    return taken;
}

void DatabaseObjects::Clear() {
    // Each slot is emptied while its page still stands, so a lookup made from an object's
    // destructor meets an empty slot or a live object, not a freed page.
    for (auto& page : m_pages)
        if (page)
            for (std::size_t i = 0; i < kPageSize; ++i)
                page[i].reset();
    m_pages.clear();
    m_pagesMade = 0;
    m_far.clear();
    m_count = 0;
}

Database::~Database() {
    // Raised before anything else, so that code called during the teardown can tell it is under
    // way.
    m_destroying = true;
    // Works on a copy because a reactor may remove itself from the list while it is being called.
    for (DatabaseReactor* r : std::vector<DatabaseReactor*>(m_reactors))
        r->GoodbyeDatabase(this);
    // Every goodbye is sent before the first object is destroyed, so a reactor can still reach the
    // other objects while it lets go of one.
    m_objects.ForEach([](DbObject* o) {
        for (ObjectReactor* r : o->TransientReactors())
            r->Goodbye(o);
    });
    m_objects.Clear();
}

DbObject* Database::Lookup(Handle handle) const {
    return m_objects.Find(handle);
}

// Gives a null id for an unknown handle, where Id(handle) would build one without checking.
ObjectId Database::GetObjectId(Handle handle) const {
    return HasObject(handle) ? Id(handle) : ObjectId();
}

ObjectId Database::AddObject(std::unique_ptr<DbObject> object, ObjectId owner, Handle handle) {
    if (!object) throw DrawingError(ErrorCode::InvalidInput, "objet nul");
    if (object->m_db) throw DrawingError(ErrorCode::AlreadyInDatabase, "l'objet appartient déjà à une base");
    if (!owner.IsNull() && owner.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId, "propriétaire d'une autre base");
    Handle h = handle;
    // Without an explicit handle, the one reserved in m_handleForNext is used if it is still free,
    // otherwise the next in sequence. The reservation serves a single addition and is dropped even
    // when it was already taken.
    if (!h) {
        if (m_handleForNext && !m_objects.Find(m_handleForNext)) h = m_handleForNext;
        if (!h) h = m_nextHandle;
        m_handleForNext = 0;
    }
    // Put empties the unique_ptr, so the plain pointer is kept for the steps that follow.
    DbObject* raw = object.get();
    if (!m_objects.Put(h, object))
        throw DrawingError(ErrorCode::DuplicateKey, "poignée déjà prise " + HexHandle(h));
    // Keeps the next handle above those in use: with 0x50 next, adding at 0x80 moves it to 0x81,
    // while adding at 0x20 leaves it at 0x50.
    m_nextHandle = std::max(m_nextHandle, h + 1);
    raw->m_db = this;
    raw->m_handle = h;
    raw->m_owner = owner.GetHandle();
    // Runs once the database, handle and owner are set, so the object can use them to fill in what
    // it lacks.
    raw->OnAppended();
    // Extended data names its application, which must have a record in the application table.
    // RegisterApp may come back into AddObject to create it; by then this object is fully stored.
    for (const XDataChain& c : raw->XData())
        RegisterApp(c.application);
    NotifyAppended(raw);
    return Id(h);
}

std::vector<Handle> Database::Handles() const {
    std::vector<Handle> out;
    out.reserve(m_objects.Size());
    m_objects.ForEach([&](const DbObject* o) { out.push_back(o->m_handle); });
    // The pages give nearly every drawing's handles in order already.
    if (!std::is_sorted(out.begin(), out.end())) std::sort(out.begin(), out.end());
    return out;
}

// Gives an object another handle and mends the references this class knows of. Only kinds whose
// references can be followed here are accepted; entities, layers and block records, among others,
// are refused. All refusals come before the first change, so false means nothing moved.
bool Database::ChangeHandle(Handle from, Handle to) {
    DbObject* object = m_objects.Find(from);
    if (!object || !to || m_objects.Find(to)) return false;
    const bool movable = dynamic_cast<SymbolTable*>(object) || dynamic_cast<RegAppTableRecord*>(object) ||
                         // as the reader makes it, before a dimension names it
                         dynamic_cast<DimStyleTableRecord*>(object) || from == m_namedObjects;
    if (!movable) return false;
    // An object without an owner passes, and a symbol table has its entry replaced. Another kind
    // of owner would keep the old handle, hence the refusal.
    DbObject* owner = Lookup(object->m_owner);
    if (auto* table = dynamic_cast<SymbolTable*>(owner))
        table->ReplaceRecordHandle(from, to);
    else if (owner)
        return false;
    // The target was found free above, so this Put succeeds. The handle inside the object must
    // change along with its place in the store.
    std::unique_ptr<DbObject> held = m_objects.Take(from);
    held->m_handle = to;
    m_objects.Put(to, held);
    m_nextHandle = std::max(m_nextHandle, to + 1);
    // Walks the whole database, so the cost grows with the drawing. If the layer table moves from
    // 0x5 to 0x2, its records get owner 0x2 here and m_layerTable follows below.
    m_objects.ForEach([&](DbObject* o) {
        if (o->m_owner == from) o->m_owner = to;
    });
    for (Handle* known : {&m_layerTable, &m_linetypeTable, &m_textStyleTable, &m_regAppTable, &m_blockTable,
                          &m_viewportTable, &m_namedObjects, &m_dimStyleTable, &m_viewTable})
        if (*known == from) *known = to;
    return true;
}

DbObject* Database::OpenObject(ObjectId id, OpenMode mode, bool openErased) {
    if (id.IsNull()) throw DrawingError(ErrorCode::NullObjectId, "identifiant d'objet nul");
    DbObject* o = id.GetDatabase() == this ? Lookup(id.GetHandle()) : nullptr;
    if (!o)
        throw DrawingError(ErrorCode::InvalidObjectId,
                           "aucun objet " + HexHandle(id.GetHandle()) + " dans la base");
    if (o->m_erased && !openErased)
        throw DrawingError(ErrorCode::WasErased, "l'objet " + HexHandle(id.GetHandle()) + " est effacé");
    // Opening for write raises both counts. Nothing here refuses an object that is already open,
    // so openings can nest.
    ++o->m_openCount;
    if (mode == OpenMode::ForWrite) ++o->m_writeCount;
    return o;
}

// Returns the record of that name, or adds the one given. If the name exists, the record passed in
// is simply destroyed and the existing one keeps its settings. The table must exist and the object
// must be a record of the kind it holds, as the casts do not check.
ObjectId Database::EnsureRecord(Handle table, const std::string& name, std::unique_ptr<DbObject> record) {
    auto* t = static_cast<SymbolTable*>(Lookup(table));
    ObjectId id = t->GetAt(name);
    if (!id.IsNull()) return id;
    auto* r = static_cast<SymbolTableRecord*>(record.release());
    // Named before it is added, since the table finds its records by name.
    r->SetName(name);
    auto open = Open<SymbolTable>(Id(table), OpenMode::ForWrite);
    return open->Add(std::unique_ptr<SymbolTableRecord>(r));
}

ObjectId Database::EnsureDictionary(const std::string& name) {
    auto root = Open<Dictionary>(Id(m_namedObjects), OpenMode::ForWrite);
    ObjectId id = root->GetAt(name);
    if (!id.IsNull()) return id;
    return root->SetAt(name, std::make_unique<Dictionary>());
}

// Makes only what is still missing, so it can complete a database that already has some tables. In
// an empty one, the order of the calls decides which table gets the lower handle. Dimension style
// and view tables are left to be made on demand.
void Database::EnsureTables() {
    auto table = [&](Handle& h, const char* name) {
        if (!h) h = AddObject(std::make_unique<SymbolTable>(name), ObjectId()).GetHandle();
    };
    table(m_viewportTable, "VPORT");
    table(m_linetypeTable, "LTYPE");
    table(m_layerTable, "LAYER");
    table(m_textStyleTable, "STYLE");
    table(m_regAppTable, "APPID");
    table(m_blockTable, "BLOCK_RECORD");
    if (!m_namedObjects) m_namedObjects = AddObject(std::make_unique<Dictionary>(), ObjectId()).GetHandle();
}

// Can run again on a filled database: existing records are kept and their handles are noted
// afresh.
void Database::EnsureStandardRecords() {
    m_ltByBlock =
        EnsureRecord(m_linetypeTable, "ByBlock", std::make_unique<LinetypeTableRecord>()).GetHandle();
    m_ltByLayer =
        EnsureRecord(m_linetypeTable, "ByLayer", std::make_unique<LinetypeTableRecord>()).GetHandle();
    m_ltContinuous =
        EnsureRecord(m_linetypeTable, "Continuous", std::make_unique<LinetypeTableRecord>()).GetHandle();
    {
        auto lt = Open<LinetypeTableRecord>(Id(m_ltContinuous), OpenMode::ForWrite);
        // A description already present is kept.
        if (lt->Comments().empty()) lt->SetComments("Solid line");
    }
    m_layer0 = EnsureRecord(m_layerTable, "0", std::make_unique<LayerTableRecord>()).GetHandle();
    m_styleStandard =
        EnsureRecord(m_textStyleTable, "Standard", std::make_unique<TextStyleTableRecord>()).GetHandle();
    EnsureRecord(m_regAppTable, "ACAD", std::make_unique<RegAppTableRecord>());
    EnsureRecord(m_viewportTable, "*Active", std::make_unique<ViewportTableRecord>());
    m_modelSpace =
        EnsureRecord(m_blockTable, BlockTableRecord::kModelSpace, std::make_unique<BlockTableRecord>())
            .GetHandle();
    m_paperSpace =
        EnsureRecord(m_blockTable, BlockTableRecord::kPaperSpace, std::make_unique<BlockTableRecord>())
            .GetHandle();
    // The current layer and text style fall back to the standard ones when unset or when their
    // object is no longer there.
    if (!m_clayer || !HasObject(m_clayer)) m_clayer = m_layer0;
    if (!m_textstyle || !HasObject(m_textstyle)) m_textstyle = m_styleStandard;
}

void Database::EnsureLayouts() {
    EnsureDictionary(kGroupDictionary);
    {
        auto styles = Open<Dictionary>(EnsureDictionary(kMLeaderStyleDictionary), OpenMode::ForWrite);
        // Only an empty dictionary gets the default style; one that holds other styles is left
        // alone.
        if (styles->Entries().empty()) styles->SetAt("Standard", std::make_unique<DbMLeaderStyle>());
    }
    ObjectId layouts = EnsureDictionary(kLayoutDictionary);
    auto layout = [&](Handle space, const char* name, int tab) {
        auto block = Open<BlockTableRecord>(Id(space), OpenMode::ForWrite);
        // A space already bound to a layout keeps it, which makes a second call harmless.
        if (block->IsLayout()) return;
        auto dict = Open<Dictionary>(layouts, OpenMode::ForWrite);
        std::string key = name;
        // The number is appended to the whole name: if "Layout1" is taken, the next tries are
        // "Layout12" and "Layout13".
        for (int n = 2; dict->Has(key); ++n)
            key = std::string(name) + std::to_string(n);
        auto l = std::make_unique<Layout>();
        l->SetLayoutName(key);
        l->SetTabOrder(tab);
        l->SetBlockTableRecordId(Id(space));
        if (space == m_modelSpace) {
            // Model space plots what the view shows, fitted and centred.
            PlotSettings plot;
            plot.plotType = PlotSettings::kDisplay;
            plot.flags |=
                PlotSettings::kUseStandardScale | PlotSettings::kPlotCentered | PlotSettings::kModelType;
            plot.standardScale = 0;
            l->SetPlot(plot);
        }
        // The link runs both ways: the layout was given its block above, and the block gets the
        // layout's id, which exists only once SetAt has stored it.
        block->SetLayoutId(dict->SetAt(key, std::move(l)));
    };
    layout(m_modelSpace, "Model", 0);
    layout(m_paperSpace, "Layout1", 1);
}

// The lookups that take no create argument never add anything: a missing dictionary gives a null
// id.
ObjectId Database::GroupDictionaryId() const {
    return static_cast<Dictionary*>(Lookup(m_namedObjects))->GetAt(kGroupDictionary);
}

ObjectId Database::LayoutDictionaryId() const {
    return static_cast<Dictionary*>(Lookup(m_namedObjects))->GetAt(kLayoutDictionary);
}

ObjectId Database::MLeaderStyleId() const {
    auto* root = static_cast<Dictionary*>(Lookup(m_namedObjects));
    auto* styles = dynamic_cast<Dictionary*>(Lookup(root->GetAt(kMLeaderStyleDictionary).GetHandle()));
    if (!styles) return ObjectId();
    // Prefers the style named "Standard", then the first entry; the id is null when the dictionary
    // is missing or empty.
    ObjectId id = styles->GetAt("Standard");
    if (id.IsNull() && !styles->Entries().empty()) id = styles->Entries().front().second;
    return id;
}

ObjectId Database::DimStyleTableId(bool create) {
    // A handle whose object is gone is forgotten, so the table can be made again.
    if (m_dimStyleTable && !HasObject(m_dimStyleTable)) m_dimStyleTable = 0;
    if (!m_dimStyleTable && create) {
        // The handle must be stored before EnsureRecord, which looks the table up through it.
        m_dimStyleTable = AddObject(std::make_unique<DimStyleTable>(), ObjectId()).GetHandle();
        EnsureRecord(m_dimStyleTable, "Standard", std::make_unique<DimStyleTableRecord>());
    }
    return Id(m_dimStyleTable);
}

// Works like DimStyleTableId, but the new table starts without records.
ObjectId Database::ViewTableId(bool create) {
    if (m_viewTable && !HasObject(m_viewTable)) m_viewTable = 0;
    if (!m_viewTable && create)
        m_viewTable = AddObject(std::make_unique<SymbolTable>("VIEW"), ObjectId()).GetHandle();
    return Id(m_viewTable);
}

ObjectId Database::ImageDictionaryId(bool create) {
    ObjectId id = static_cast<Dictionary*>(Lookup(m_namedObjects))->GetAt(kImageDictionary);
    if (id.IsNull() && create) id = EnsureDictionary(kImageDictionary);
    return id;
}

ObjectId Database::RasterVariablesId(bool create) {
    ObjectId id = static_cast<Dictionary*>(Lookup(m_namedObjects))->GetAt(kRasterVariables);
    if (id.IsNull() && create) {
        // Stored directly rather than through EnsureDictionary, because this entry is an object of
        // its own kind and not a dictionary.
        auto root = Open<Dictionary>(Id(m_namedObjects), OpenMode::ForWrite);
        id = root->SetAt(kRasterVariables, std::make_unique<DbRasterVariables>());
    }
    return id;
}

// In tile mode the answer is the "*Active" record of the viewport table. Otherwise it is the
// remembered viewport, provided it is neither erased nor owned by another block, then the first
// live viewport of paper space in drawing order, and finally a null id.
ObjectId Database::ActiveViewportId() const {
    if (m_tileMode) return static_cast<SymbolTable*>(Lookup(m_viewportTable))->GetAt("*Active");
    DbObject* chosen = Lookup(m_activeViewport);
    if (chosen && !chosen->IsErased() && chosen->OwnerId() == PaperSpaceId()) return chosen->Id();
    for (ObjectId id : static_cast<BlockTableRecord*>(Lookup(m_paperSpace))->Entities())
        if (std::string_view(Lookup(id.GetHandle())->DxfName()) == "VIEWPORT") return id;
    return ObjectId();
}

void Database::SetClayer(ObjectId layer) {
    // Both tests are needed: a layer id from another database may carry a handle that is also a
    // layer here.
    if (!As<LayerTableRecord>(Lookup(layer.GetHandle())) || layer.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId, "calque inconnu");
    m_clayer = layer.GetHandle();
}

void Database::SetCeltype(ObjectId linetype) {
    if (!As<LinetypeTableRecord>(Lookup(linetype.GetHandle())) || linetype.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId, "type de ligne inconnu");
    m_celtype = linetype.GetHandle();
}

ObjectId Database::MlineStyleDictionaryId(bool create) {
    ObjectId id = static_cast<Dictionary*>(Lookup(m_namedObjects))->GetAt(kMlineStyleDictionary);
    if (id.IsNull() && create) {
        id = EnsureDictionary(kMlineStyleDictionary);
        auto dict = Open<Dictionary>(id, OpenMode::ForWrite);
        const ObjectId standard = dict->SetAt("Standard", std::make_unique<DbMlineStyle>());
        // The dictionary key and the style's own name are separate, so the name is set as well.
        Open<DbMlineStyle>(standard, OpenMode::ForWrite)->SetName("Standard");
    }
    return id;
}

void Database::SetTextstyle(ObjectId style) {
    if (!As<TextStyleTableRecord>(Lookup(style.GetHandle())) || style.GetDatabase() != this)
        throw DrawingError(ErrorCode::InvalidObjectId, "style de texte inconnu");
    m_textstyle = style.GetHandle();
}

// Recomputes the box of model space from nothing, so it also shrinks after a deletion. With
// nothing to measure, m_extents becomes a default, empty-handed Extents3d.
void Database::UpdateExtents() {
    Extents3d box;
    const auto* space = static_cast<BlockTableRecord*>(Lookup(m_modelSpace));
    for (std::size_t i = 0, n = space->EntityCount(); i < n; ++i) {
        auto* e = static_cast<DbEntity*>(Lookup(space->EntityHandleAt(i)));
        if (!e || e->IsErased()) continue;
        Extents3d one;
        // Hidden entities do not count, and a box with an infinite or NaN corner is dropped
        // because it would spoil the total for the whole drawing.
        if (e->IsVisible() && e->GetGeomExtents(one) && one.MinPoint().allFinite() &&
            one.MaxPoint().allFinite())
            box.AddExtents(one);
    }
    m_extents = box;
}

// This and the three lookups that follow need their table to exist; a name it does not hold gives
// a null id.
ObjectId Database::LayerId(std::string_view name) const {
    return static_cast<SymbolTable*>(Lookup(m_layerTable))->GetAt(name);
}
ObjectId Database::LinetypeId(std::string_view name) const {
    return static_cast<SymbolTable*>(Lookup(m_linetypeTable))->GetAt(name);
}
ObjectId Database::TextStyleId(std::string_view name) const {
    return static_cast<SymbolTable*>(Lookup(m_textStyleTable))->GetAt(name);
}
ObjectId Database::BlockId(std::string_view name) const {
    return static_cast<SymbolTable*>(Lookup(m_blockTable))->GetAt(name);
}

// AddObject calls this for each block of extended data, so a known name returns early without
// opening the table for write.
ObjectId Database::RegisterApp(const std::string& name) {
    auto* table = static_cast<SymbolTable*>(Lookup(m_regAppTable));
    ObjectId id = table->GetAt(name);
    if (!id.IsNull()) return id;
    auto record = std::make_unique<RegAppTableRecord>();
    record->SetName(name);
    return Open<SymbolTable>(Id(m_regAppTable), OpenMode::ForWrite)->Add(std::move(record));
}

// Null and repeated reactors are ignored, so each is called once per event. The list does not own
// them: a reactor must be removed before it is destroyed.
void Database::AddReactor(DatabaseReactor* reactor) {
    if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void Database::RemoveReactor(DatabaseReactor* reactor) {
    m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

// The four notifications call from a copy of the list. A reactor added during a round is first
// called at the next one, while one removed during a round may still be called in it and has to
// stay alive until the round ends.
void Database::NotifyAppended(const DbObject* object) {
    for (DatabaseReactor* r : std::vector<DatabaseReactor*>(m_reactors))
        r->ObjectAppended(this, object);
}
void Database::NotifyOpenedForModify(const DbObject* object) {
    for (DatabaseReactor* r : std::vector<DatabaseReactor*>(m_reactors))
        r->ObjectOpenedForModify(this, object);
}
void Database::NotifyModified(const DbObject* object) {
    for (DatabaseReactor* r : std::vector<DatabaseReactor*>(m_reactors))
        r->ObjectModified(this, object);
}
void Database::NotifyErased(const DbObject* object, bool erasing) {
    for (DatabaseReactor* r : std::vector<DatabaseReactor*>(m_reactors))
        r->ObjectErased(this, object, erasing);
}

} // namespace platform::drawing

namespace platform::drawing {

void Database::Insert(const Database& source, const std::function<bool(const DbEntity&)>& keep) {
    // Through the file form: every kind the files carry comes along with
    // its records, named as this database names them.
    DxfWriteOptions options;
    options.precision = 16;
    DxfWriteFilter filter;
    filter.keep = keep;
    // The source's paper space stays behind; the caller's test decides which entities come along.
    filter.withPaperSpace = false;
    // The cast is needed because the writer takes a database it could change. The whole text is
    // held in memory until the merge ends.
    const std::string text = DxfWriter::WriteToString(const_cast<Database&>(source), options, filter);
    DxfReader::MergeFromString(*this, text);
}

} // namespace platform::drawing
