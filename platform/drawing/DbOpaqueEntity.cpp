/*
 * Carries entities of unmodelled kinds as lists of DXF groups. DxfInFields sorts a record into
 * common extras and own groups, ResolveReferences then turns the file's handles into those of this
 * database, and DxfOutFields writes both lists back. KindOf decides from the group code how a
 * value is checked, kept and written, so reading, resolving and writing must all go by it. Extents
 * and moves work on the points ForEachPoint finds among the own groups.
 */
#include "platform/drawing/DbOpaqueEntity.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <cstdio>

namespace platform::drawing {

namespace {

// Dimensions drawing blocks that hold dimensions: the depth is bounded as
// that of block references.
thread_local int t_depth = 0;

// Two digits make a byte, so "1F0A" passes and "1F0" does not; an empty value passes.
bool IsHex(std::string_view v) {
    for (char c : v)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
    return v.size() % 2 == 0;
}

// The end may also carry the '\r' of a file with CRLF line ends.
std::string_view Trimmed(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

std::string Shortest(double d) {
    // 17 significant digits bring any finite double back unchanged when read again; 0.1 becomes
    // "0.10000000000000001". The longest such text, with sign and exponent, fits the buffer.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", d);
    return buffer;
}

} // namespace

DbOpaqueEntity::DbOpaqueEntity(std::string_view dxfName) : m_kind(dxfName) {}

bool DbOpaqueEntity::Keepable(std::string_view name) {
    // Names of 1 to 64 characters from A-Z, 0-9 and '_' pass, so a lower-case name is refused.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    for (std::string_view word : {"SECTION", "ENDSEC", "EOF", "TABLE", "ENDTAB", "BLOCK", "ENDBLK", "SEQEND",
                                  "VERTEX", "ATTRIB", "CLASS", "POLYLINE", "INSERT"})
        if (name == word) return false;
    return true;
}

bool DbOpaqueEntity::IsDimension(std::string_view name) {
    return name == "DIMENSION" || name == "ARC_DIMENSION" || name == "LARGE_RADIAL_DIMENSION";
}

DbOpaqueEntity::ValueKind DbOpaqueEntity::KindOf(int code) {
    // Codes that match none of the ranges are text: 330 is a handle, 310 binary, 40 a real, 70 an
    // integer, and 1 or 100 text.
    if (code == 105 || (code >= 320 && code <= 369) || (code >= 390 && code <= 399) ||
        (code >= 480 && code <= 481) || code == 1005)
        return ValueKind::Handle;
    if ((code >= 310 && code <= 319) || code == 1004) return ValueKind::Binary;
    if ((code >= 10 && code <= 59) || (code >= 110 && code <= 149) || (code >= 210 && code <= 239) ||
        (code >= 460 && code <= 469) || (code >= 1010 && code <= 1059))
        return ValueKind::Real;
    if ((code >= 60 && code <= 99) || (code >= 160 && code <= 179) || (code >= 270 && code <= 299) ||
        (code >= 370 && code <= 389) || (code >= 400 && code <= 409) || (code >= 420 && code <= 429) ||
        (code >= 440 && code <= 459) || (code >= 1060 && code <= 1071))
        return ValueKind::Integer;
    return ValueKind::Text;
}

bool DbOpaqueEntity::NamesDimensionStyle() const {
    // The style is written by its name when the drawing keeps it, else as "Standard".
    return IsDimension(m_kind) || m_kind == "LEADER" || m_kind == "TOLERANCE";
}

bool DbOpaqueEntity::IsVector(int code) const {
    // These codes hold directions such as tangents, which a move must not shift and the extents
    // must not include.
    if (m_kind == "SPLINE" || m_kind == "MLINE") return code == 12 || code == 13;
    if (m_kind == "RAY" || m_kind == "XLINE" || m_kind == "TOLERANCE") return code == 11;
    return false;
}

// Calls f with the places of the x, y and z groups of each point. Codes 10, 20, 30 at places 4, 5,
// 6 give f(4, 5, 6), and the walk goes on at 7; 10, 20 followed by another 10 give f(4, 5, 0).
// Zero can mean "absent" for y and z because they come after x, so their place is at least 1. A z
// is looked for only behind a y.
template <class F> void DbOpaqueEntity::ForEachPoint(F f) const {
    for (size_t i = 0; i < m_groups.size(); ++i) {
        const int code = m_groups[i].code;
        if (code < 10 || code > 18 || IsVector(code)) continue;
        size_t y = 0, z = 0;
        if (i + 1 < m_groups.size() && m_groups[i + 1].code == code + 10) {
            y = i + 1;
            if (i + 2 < m_groups.size() && m_groups[i + 2].code == code + 20) z = i + 2;
        }
        f(i, y, z);
        i = z ? z : (y ? y : i);
    }
}

std::vector<Point3d> DbOpaqueEntity::Points() const {
    std::vector<Point3d> points;
    // Place 0 stands for an absent coordinate, which reads as 0; x is read directly because it may
    // really be at place 0.
    auto real = [&](size_t i) { return i ? std::strtod(m_groups[i].value.c_str(), nullptr) : 0.0; };
    ForEachPoint([&](size_t x, size_t y, size_t z) {
        points.emplace_back(std::strtod(m_groups[x].value.c_str(), nullptr), real(y), real(z));
    });
    return points;
}

bool DbOpaqueEntity::GetGeomExtents(Extents3d& extents) const {
    Extents3d box;
    for (const Point3d& p : Points())
        box.AddPoint(p);
    // With no points the caller's extents are left untouched.
    if (!box.IsValid()) return false;
    extents = box;
    return true;
}

void DbOpaqueEntity::WorldDraw(Drawer& drawer) const {
    // The depth is counted per thread across nested calls, so a block that holds its own dimension
    // stops instead of recursing without end.
    if (!IsDimension(m_kind) || t_depth > DbBlockReference::kMaxNesting) return;
    Database* db = GetDatabase();
    if (!db) return;
    for (const Group& g : m_groups) {
        // The first group 2 names the block; later ones are not looked at.
        if (g.code != 2) continue;
        auto* block = dynamic_cast<BlockTableRecord*>(db->Lookup(db->BlockId(g.value).GetHandle()));
        if (!block) return;
        ++t_depth;
        for (ObjectId id : block->Entities()) {
            auto* e = static_cast<DbEntity*>(db->Lookup(id.GetHandle()));
            if (!e->IsVisible()) continue;
            // An entity coloured by block gets the default ColorIndex.
            drawer.SetColor(e->ColorIndex() == kByBlock ? ColorIndex() : e->ColorIndex());
            e->WorldDraw(drawer);
        }
        --t_depth;
        // Keeps the colour of the block's last entity from carrying over to what is drawn next.
        drawer.SetColor(ColorIndex());
        return;
    }
}

void DbOpaqueEntity::TransformBy(const Matrix3d& m) {
    // Both refusals come before AssertWriteEnabled, so a refused transform does not mark the
    // entity as modified.
    if (!m.linear().isIdentity(1e-12))
        throw DrawingError(ErrorCode::InvalidInput, "un " + m_kind + " ne peut être que déplacé");
    if (IsDimension(m_kind))
        throw DrawingError(ErrorCode::InvalidInput, "une cote n'est pas déplacée sans son bloc");
    AssertWriteEnabled();
    const Vector3d t = m.translation();
    ForEachPoint([&](size_t x, size_t y, size_t z) {
        const size_t at[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            // k is tested first because place 0 is valid for x but means "absent" for y and z.
            // Moving "1.5" by 1 in x rewrites that group as "2.5".
            if (k && !at[k]) continue;
            Group& g = m_groups[at[k]];
            g.value = Shortest(std::strtod(g.value.c_str(), nullptr) + t[k]);
        }
    });
}

namespace {

// Gives the name held by the style record that was found, or "Standard" when there is no database,
// no style table or no such style.
std::string KeptDimensionStyle(Database* db, const std::string& name) {
    const ObjectId styles = db ? db->DimStyleTableId() : ObjectId();
    if (styles.IsNull()) return "Standard";
    const ObjectId style = static_cast<const SymbolTable*>(db->Lookup(styles.GetHandle()))->GetAt(name);
    return style.IsNull() ? std::string("Standard")
                          : static_cast<const SymbolTableRecord*>(db->Lookup(style.GetHandle()))->Name();
}

} // namespace

void DbOpaqueEntity::WriteGroups(DxfOut& out, const std::vector<Group>& groups) const {
    Database* db = GetDatabase();
    for (const Group& g : groups) {
        switch (KindOf(g.code)) {
        case ValueKind::Text:
            if (g.code == 100)
                out.Subclass(g.value.c_str());
            else if (g.code == 3 && NamesDimensionStyle())
                out.Str(3, KeptDimensionStyle(db, g.value));
            else
                out.Str(g.code, g.value);
            break;
        case ValueKind::Handle: {
            // The whole group is dropped when its handle is 0, finds nothing or names an erased
            // object, so the file gets no dangling handle. Without a database no handle group is
            // written.
            DbObject* target = g.handle && db ? db->Lookup(g.handle) : nullptr;
            if (target && !target->IsErased()) out.HandleOf(g.code, g.handle);
            break;
        }
        default:
            // Numbers and binary data go out as the text that was kept, without a conversion that
            // could alter their digits.
            out.Raw(g.code, g.value);
        }
    }
}

void DbOpaqueEntity::DxfOutFields(DxfOut& out) const {
    DbEntity::DxfOutFields(out);
    // The extras belong to the common part, so they must come before the own groups, which open
    // with their subclass marker.
    WriteGroups(out, m_extras);
    WriteGroups(out, m_groups);
}

void DbOpaqueEntity::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_extras.clear();
    m_groups.clear();
    bool own = false;
    for (const DxfTag& t : in.Tags()) {
        const std::string_view v = Trimmed(t.value);
        // Once set, this stays set: later markers and codes such as 8 or 62 are then the entity's
        // own and are kept.
        if (!own && t.code == 100 && v != "AcDbEntity") own = true;
        // These codes of the common part are not kept as groups; DbEntity writes its own fields,
        // and keeping them too would write them twice.
        if (!own && (t.code == 100 || t.code == 8 || t.code == 6 || t.code == 62 || t.code == 48 ||
                     t.code == 60 || t.code == 67))
            continue;
        Group g;
        g.code = t.code;
        // A value no reader could take again leaves the entity out, not the
        // file: it was never more than carried along.
        try {
            switch (KindOf(t.code)) {
            case ValueKind::Text:
                g.value = DxfIn::Text(t);
                break;
            case ValueKind::Real:
                // Called for its check alone; the result is dropped and the file's own digits are
                // kept, so "1.50" stays "1.50".
                DxfIn::RealOf(t);
                g.value = std::string(v);
                break;
            case ValueKind::Integer:
                DxfIn::IntOf(t);
                g.value = std::string(v);
                break;
            case ValueKind::Handle:
                // Still the file's handle at this point; ResolveReferences replaces it.
                g.handle = DxfIn::HandleOf(t);
                break;
            case ValueKind::Binary:
                if (!IsHex(v)) in.Skip();
                g.value = std::string(v);
                break;
            }
        } catch (const DxfError&) {
            in.Skip();
        }
        (own ? m_groups : m_extras).push_back(std::move(g));
    }
    // A record without subclass markers (the R12 form) is all its own.
    if (!own) m_groups.swap(m_extras);
}

void DbOpaqueEntity::ResolveReferences(DxfResolver& resolver) {
    // The handles of the file become those the objects took here.
    for (std::vector<Group>* groups : {&m_extras, &m_groups})
        for (Group& g : *groups)
            if (KindOf(g.code) == ValueKind::Handle) {
                // A handle that finds no object becomes 0, which WriteGroups leaves out. Running
                // this twice would look up handles already translated as if they were the file's.
                DbObject* target = g.handle ? resolver.Find(g.handle) : nullptr;
                g.handle = target ? target->GetHandle() : 0;
            }
}

} // namespace platform::drawing
