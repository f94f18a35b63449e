/*
 * Holds the properties shared by entities and reads and writes their common DXF groups. Layer and
 * line type are kept as handles and turned into ids or names through the entity's database.
 * Setters check their argument, then ask for write access, then store. Outside a database a handle
 * cannot be checked, so OnAppended replaces those that do not fit when the entity joins one.
 */
#include "platform/drawing/DbEntity.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/ObjectReactor.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <typeinfo>

namespace platform::drawing {

void DbEntity::SetLayer(ObjectId layer) {
    // Both tests are needed: the id must belong to this database, and its handle must lead to a
    // layer rather than some other record. Without a database the handle is stored as given.
    if (GetDatabase() && (layer.GetDatabase() != GetDatabase() ||
                          !dynamic_cast<LayerTableRecord*>(GetDatabase()->Lookup(layer.GetHandle()))))
        throw DrawingError(ErrorCode::InvalidObjectId, "calque inconnu");
    AssertWriteEnabled();
    m_layer = layer.GetHandle();
}

void DbEntity::SetLayer(std::string_view name) {
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "entité hors d'une base");
    ObjectId id = GetDatabase()->LayerId(name);
    if (id.IsNull())
        throw DrawingError(ErrorCode::KeyNotFound, "calque « " + std::string(name) + " » inconnu");
    SetLayer(id);
}

namespace {
std::string RecordName(Database* db, Handle h) {
    // A missing database, an unknown handle or an object that is no symbol table record gives an
    // empty name, not an exception.
    auto* r = db ? dynamic_cast<SymbolTableRecord*>(db->Lookup(h)) : nullptr;
    return r ? r->Name() : std::string();
}
} // namespace

std::string DbEntity::Layer() const {
    return RecordName(GetDatabase(), m_layer);
}
std::string DbEntity::Linetype() const {
    return RecordName(GetDatabase(), m_linetype);
}

void DbEntity::SetLinetype(ObjectId linetype) {
    if (GetDatabase() && (linetype.GetDatabase() != GetDatabase() ||
                          !dynamic_cast<LinetypeTableRecord*>(GetDatabase()->Lookup(linetype.GetHandle()))))
        throw DrawingError(ErrorCode::InvalidObjectId, "type de ligne inconnu");
    AssertWriteEnabled();
    m_linetype = linetype.GetHandle();
}

void DbEntity::SetLinetypeScale(double scale) {
    if (!(scale > 0)) throw DrawingError(ErrorCode::InvalidInput, "échelle de type de ligne non positive");
    AssertWriteEnabled();
    StoreLinetypeScale(scale);
}

double DbEntity::LinetypeScale() const {
    const EntitySide* side = FindEntitySide();
    return side ? side->ltscale : 1.0;
}

void DbEntity::StoreLinetypeScale(double scale) {
    // The scale 1 is skipped only while no side record exists. Going from 2.5 back to 1 must still
    // write, or the old 2.5 would remain.
    if (scale == 1.0 && !FindSide()) return;
    // GetEntitySide casts without a check, so a derived class that overrides MakeSide must return
    // a type derived from EntitySide.
    GetEntitySide().ltscale = scale;
}

void DbEntity::SetColorIndex(short color) {
    if (color < 0 || color > 257)
        throw DrawingError(ErrorCode::InvalidInput, "index de couleur hors de 0..257");
    AssertWriteEnabled();
    m_color = color;
}

void DbEntity::SetLineWeight(short weight) {
    if (weight < kLineWeightDefault || weight > 211)
        throw DrawingError(ErrorCode::InvalidInput, "épaisseur de ligne hors de -3..211");
    AssertWriteEnabled();
    m_lineWeight = weight;
}

void DbEntity::SetVisibility(bool visible) {
    AssertWriteEnabled();
    m_visible = visible;
}

void DbEntity::SetDatabaseDefaults(Database* db) {
    if (!db) return;
    if (GetDatabase() && GetDatabase() != db)
        throw DrawingError(ErrorCode::InvalidInput, "entité d'une autre base");
    AssertWriteEnabled();
    if (GetDatabase()) {
        // The current layer is taken now for an entity already in the database; with the zero
        // handles below, it is the layer current when OnAppended runs.
        m_layer = db->Clayer().GetHandle();
        m_linetype = db->LinetypeByLayerId().GetHandle();
    } else {
        // Bound when the entity joins the database.
        m_layer = m_linetype = 0;
    }
    m_color = kByLayer;
}

namespace {
// Whether the object is a T. Every entity joining a database asks it twice:
// the record's exact class is tried first, which costs no walk through the
// class tree.
template <class T> bool IsRecordOf(const DbObject* object) {
    return object && (typeid(*object) == typeid(T) || dynamic_cast<const T*>(object));
}
} // namespace

void DbEntity::OnAppended() {
    Database* db = GetDatabase();
    // The database is used without a null test, so this must run once the entity belongs to it. A
    // nonzero handle survives only if it names a layer here.
    if (!m_layer || !IsRecordOf<LayerTableRecord>(db->Lookup(m_layer))) m_layer = db->Clayer().GetHandle();
    if (!m_linetype || !IsRecordOf<LinetypeTableRecord>(db->Lookup(m_linetype)))
        m_linetype = db->LinetypeByLayerId().GetHandle();
}

void DbEntity::NotifyModified() {
    DbObject::NotifyModified();
    for (ObjectReactor* r : TransientReactors()) {
        // A reactor may be removed by one called before it, so the list is fetched again before
        // each call and a pointer that has left it is not used.
        auto now = TransientReactors();
        if (std::find(now.begin(), now.end(), r) != now.end()) r->ModifiedGraphics(this);
    }
}

void DbEntity::AppendOwned(std::unique_ptr<DbEntity> owned) {
    // Default for entities that own nothing: it refuses whatever it is given, and the record, held
    // by value, is destroyed as the exception leaves.
    throw DrawingError(ErrorCode::InvalidInput,
                       std::string("un ") + DxfName() + " ne possède pas de " + owned->DxfName());
}

void DbEntity::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbEntity");
    if (GetDatabase() && OwnerId() == GetDatabase()->PaperSpaceId()) out.Int(67, 1);
    out.Str(8, m_layer ? out.NameOf(LayerId()) : std::string("0"));
    // By layer is not written; a record read without group 6 gets it back in OnAppended. The
    // groups below are likewise left out at the values DxfInFields assumes.
    if (m_linetype && LinetypeId() != GetDatabase()->LinetypeByLayerId())
        out.Str(6, out.NameOf(LinetypeId()));
    if (m_color != kByLayer) out.Int(62, m_color);
    if (const double scale = LinetypeScale(); scale != 1.0) out.Real(48, scale);
    if (m_lineWeight != kLineWeightByLayer && !out.IsR12()) out.Int(370, m_lineWeight);
    if (!m_visible) out.Int(60, 1);
}

void DbEntity::DxfOutEntity(DxfOut& out, const char* subclass) const {
    // The qualified name matters: a virtual call would enter the derived DxfOutFields, which calls
    // this method, and recurse without end.
    DbEntity::DxfOutFields(out);
    out.Subclass(subclass);
}

void DbEntity::DxfInFields(DxfIn& in) {
    DxfContext& ctx = in.Context();
    const DxfTag* layer = in.Find(8);
    m_layer = (layer ? ctx.LayerOfTag(*layer) : ctx.LayerByName("0", in.Line())).GetHandle();
    if (const DxfTag* lt = in.Find(6)) m_linetype = ctx.LinetypeOfTag(*lt).GetHandle();
    long color = in.Int(62, kByLayer);
    // Unlike the setter, reading replaces a bad value with the default: -7 becomes 256. The test
    // is made on the long, since 65543 cut to a short would pass as 7.
    m_color = short(color >= 0 && color <= 257 ? color : kByLayer);
    double scale = in.Real(48, 1.0);
    // A zero, negative or NaN scale becomes 1.
    StoreLinetypeScale(scale > 0 ? scale : 1.0);
    m_visible = in.Int(60, 0) == 0;
    const long weight = in.Int(370, kLineWeightByLayer);
    m_lineWeight = short(weight >= kLineWeightDefault && weight <= 211 ? weight : kLineWeightByLayer);
}

} // namespace platform::drawing
