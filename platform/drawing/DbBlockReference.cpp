/*
 * Places a block's content in a drawing and carries the attributes attached to the reference.
 * Drawing and measuring both look the block up by handle, list what it shows through ShownEntities
 * and apply BlockTransform to each entity; nested references recurse through the same methods,
 * under one depth count per thread. Attributes are kept as handles of objects owned by the
 * reference, already in the coordinates around it, so they are drawn, measured and moved without
 * the block's transform.
 */
#include "platform/drawing/DbBlockReference.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <cmath>
#include <numbers>

namespace platform::drawing {

namespace {
// Degrees in one radian: rotations are held in radians and written to DXF in degrees.
constexpr double kDegrees = 180.0 / std::numbers::pi;

// Depth of the references being followed, against blocks that hold
// themselves.
thread_local int t_nesting = 0;
// Counts one level for as long as it lives, so the count also falls back when an exception leaves
// the method. The outermost reference counts as 1, hence exactly kMaxNesting levels show their
// content.
struct Nesting {
    Nesting() { ++t_nesting; }
    ~Nesting() { --t_nesting; }
    bool TooDeep() const { return t_nesting > DbBlockReference::kMaxNesting; }
};

// Passes primitives on through a transform.
class TransformingDrawer : public Drawer {
public:
    // Keeps a reference to the inner drawer, which must outlive this one, but a copy of the
    // matrix, so a temporary may be passed.
    TransformingDrawer(Drawer& inner, const Matrix3d& m) : m_inner(inner), m_m(m) {}
    void Polyline(const std::vector<Point3d>& points, bool closed) override {
        m_inner.Polyline(Map(points), closed);
    }
    void Polygon(const std::vector<Point3d>& points) override { m_inner.Polygon(Map(points)); }
    void Point(const Point3d& p) override { m_inner.Point(m_m * p); }
    // Text has no points to map, so its baseline and upward unit vectors go through the linear
    // part, and their new lengths give the scaling. With rotation 0 and scales 2 in x and 3 in y,
    // the height is multiplied by 3 and the width factor by 2/3, which leaves the width multiplied
    // by 2.
    void Text(const TextPrimitive& t) override {
        TextPrimitive out = t;
        Vector3d x = m_m.linear() * Vector3d(std::cos(t.rotation), std::sin(t.rotation), 0);
        Vector3d y = m_m.linear() * Vector3d(-std::sin(t.rotation), std::cos(t.rotation), 0);
        out.position = m_m * t.position;
        out.rotation = std::atan2(x.y(), x.x());
        out.height = t.height * y.norm();
        if (y.norm() > 0) out.widthFactor = t.widthFactor * x.norm() / y.norm();
        m_inner.Text(out);
    }
    void SetColor(short c) override { m_inner.SetColor(c); }
    void SetLayer(ObjectId l) override { m_inner.SetLayer(l); }

private:
    std::vector<Point3d> Map(const std::vector<Point3d>& pts) const {
        std::vector<Point3d> out;
        out.reserve(pts.size());
        for (const Point3d& p : pts)
            out.push_back(m_m * p);
        return out;
    }
    Drawer& m_inner;
    Matrix3d m_m;
};
} // namespace

// The block is checked only once the reference is in a database; before that any id is taken. Only
// its handle is kept, to be looked up in the reference's own database.
void DbBlockReference::SetBlockTableRecord(ObjectId block) {
    if (GetDatabase() &&
        (block.GetDatabase() != GetDatabase() ||
         !dynamic_cast<platform::drawing::BlockTableRecord*>(GetDatabase()->Lookup(block.GetHandle()))))
        throw DrawingError(ErrorCode::InvalidObjectId, "bloc inconnu");
    AssertWriteEnabled();
    m_block = block.GetHandle();
}
void DbBlockReference::SetPosition(const Point3d& p) {
    AssertWriteEnabled();
    m_position = p;
}
void DbBlockReference::SetScaleFactors(const Vector3d& s) {
    // A zero factor would flatten the block and leave its transform without an inverse. Negative
    // factors, which mirror, are accepted.
    if (s.x() == 0 || s.y() == 0 || s.z() == 0)
        throw DrawingError(ErrorCode::InvalidInput, "facteur d'échelle nul");
    AssertWriteEnabled();
    m_scale = s;
}
void DbBlockReference::SetRotation(double radians) {
    AssertWriteEnabled();
    m_rotation = radians;
}
void DbBlockReference::SetNormal(const Vector3d& n) {
    if (n.norm() == 0) throw DrawingError(ErrorCode::InvalidInput, "normale nulle");
    AssertWriteEnabled();
    m_normal = n.normalized();
}

namespace {

// What a reference to the block shows: the block's own entities, or for an
// external reference the model space of its drawing while it is loaded.
std::vector<ObjectId> ShownEntities(const platform::drawing::BlockTableRecord& block) {
    if (!block.IsFromExternalReference()) return block.Entities();
    Database* xref = block.XrefDatabase();
    // The ids returned for an external reference belong to its own database, so callers must look
    // them up through id.GetDatabase(), not through the reference's.
    if (!xref || block.IsUnloaded()) return {};
    auto* space =
        dynamic_cast<platform::drawing::BlockTableRecord*>(xref->Lookup(xref->ModelSpaceId().GetHandle()));
    return space ? space->Entities() : std::vector<ObjectId>{};
}

} // namespace

Matrix3d DbBlockReference::BlockTransform() const {
    Matrix3d m = PlacementMatrix(m_position, m_scale, m_rotation, m_normal);
    auto* block = GetDatabase()
                      ? dynamic_cast<platform::drawing::BlockTableRecord*>(GetDatabase()->Lookup(m_block))
                      : nullptr;
    // translate multiplies on the right, so the base point is subtracted before scaling and
    // rotation. With a base point of (5, 0, 0), an entity at (6, 0, 0) is placed as if it stood at
    // (1, 0, 0).
    if (block) m.translate(-block->Origin());
    return m;
}

ObjectId DbBlockReference::AppendAttribute(std::unique_ptr<DbAttribute> attribute) {
    if (!GetDatabase()) throw DrawingError(ErrorCode::NotInDatabase, "référence hors d'une base");
    AssertWriteEnabled();
    // An attribute without a layer takes the reference's; one already set is kept.
    if (attribute->LayerId().IsNull()) attribute->SetLayer(LayerId());
    ObjectId id = GetDatabase()->AddObject(std::move(attribute), Id());
    m_attributes.push_back(id.GetHandle());
    return id;
}

void DbBlockReference::AppendOwned(std::unique_ptr<DbEntity> owned) {
    auto* a = dynamic_cast<DbAttribute*>(owned.get());
    if (!a) throw DrawingError(ErrorCode::InvalidInput, "une référence de bloc ne possède que des attributs");
    // Ownership is released only after the cast has succeeded; an object of another class is still
    // held by owned when the exception leaves, and is destroyed with it.
    owned.release();
    AppendAttribute(std::unique_ptr<DbAttribute>(a));
}

// Erased attributes are skipped but their handles stay in the list, so the result can be shorter
// than m_attributes. The order of appending is kept.
std::vector<ObjectId> DbBlockReference::Attributes() const {
    std::vector<ObjectId> out;
    for (Handle h : m_attributes) {
        ObjectId id(GetDatabase(), h);
        if (id.IsValid() && !id.IsErased()) out.push_back(id);
    }
    return out;
}

bool DbBlockReference::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d();
    Nesting nesting;
    Database* db = GetDatabase();
    auto* block = db ? dynamic_cast<platform::drawing::BlockTableRecord*>(db->Lookup(m_block)) : nullptr;
    if (block && !nesting.TooDeep()) {
        Matrix3d m = BlockTransform();
        for (ObjectId id : ShownEntities(*block)) {
            auto* e = static_cast<DbEntity*>(id.GetDatabase()->Lookup(id.GetHandle()));
            Extents3d one;
            // Attribute definitions are left out, as in WorldDraw, so that the extents match what
            // is drawn.
            if (std::string_view(e->DxfName()) == "ATTDEF" || !e->GetGeomExtents(one)) continue;
            one.TransformBy(m);
            extents.AddExtents(one);
        }
    }
    for (ObjectId id : Attributes()) {
        Extents3d one;
        if (static_cast<DbEntity*>(db->Lookup(id.GetHandle()))->GetGeomExtents(one)) extents.AddExtents(one);
    }
    // With nothing to measure, the box shrinks to the single point m_position, and the method
    // still returns true.
    if (!extents.IsValid()) extents = Extents3d(m_position, m_position);
    return true;
}

void DbBlockReference::WorldDraw(Drawer& drawer) const {
    Nesting nesting;
    Database* db = GetDatabase();
    auto* block = db ? dynamic_cast<platform::drawing::BlockTableRecord*>(db->Lookup(m_block)) : nullptr;
    if (block && !nesting.TooDeep()) {
        // A nested reference wraps this drawer in its own, so a primitive passes through the
        // innermost transform first and the outermost last.
        TransformingDrawer placed(drawer, BlockTransform());
        for (ObjectId id : ShownEntities(*block)) {
            auto* e = static_cast<DbEntity*>(id.GetDatabase()->Lookup(id.GetHandle()));
            if (std::string_view(e->DxfName()) == "ATTDEF" || !e->IsVisible()) continue;
            // Colour 0 of block content takes the reference's colour.
            placed.SetColor(e->ColorIndex() == kByBlock ? ColorIndex() : e->ColorIndex());
            e->WorldDraw(placed);
        }
        // placed forwards SetColor to drawer, which still has the last entity's colour; this sets
        // the reference's again before the attributes are drawn.
        drawer.SetColor(ColorIndex());
    }
    for (ObjectId id : Attributes())
        static_cast<DbEntity*>(db->Lookup(id.GetHandle()))->WorldDraw(drawer);
}

void DbBlockReference::TransformBy(const Matrix3d& m) {
    // The direction of the rotation is taken in world coordinates with the old normal and angle,
    // so it must be computed before either changes.
    Vector3d x = m.linear() *
                 (OcsToWorld(m_normal).linear() * Vector3d(std::cos(m_rotation), std::sin(m_rotation), 0));
    Vector3d n = m.linear() * m_normal;
    AssertWriteEnabled();
    // The position is held in the plane of the normal: it goes to world coordinates by the old
    // normal, through m, and back by the new one. This has to precede the assignment of m_normal.
    m_position = OcsToWorld((n.norm() > 0 ? n.normalized() : m_normal)).inverse() *
                 (m * (OcsToWorld(m_normal) * m_position));
    // The cube root of the determinant gives the factor of a uniform scaling: doubling has
    // determinant 8 and gives 2.
    double k = std::cbrt(std::abs(m.linear().determinant()));
    m_scale *= k;
    m_normal = n.norm() > 0 ? n.normalized() : m_normal;
    Vector3d lx = OcsToWorld(m_normal).inverse().linear() * x;
    // The angle is read back in the new plane. With the normal on Z, a quarter turn takes rotation
    // 0 to direction (0, 1), so atan2 gives pi/2.
    m_rotation = std::atan2(lx.y(), lx.x());
    for (ObjectId id : Attributes())
        id.Open<DbAttribute>(OpenMode::ForWrite)->TransformBy(m);
}

void DbBlockReference::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbBlockReference");
    bool attributes = !Attributes().empty();
    // Announces the attributes that DxfOutOwned writes. Both ask Attributes(), so a reference
    // whose attributes are all erased writes neither this flag nor the closing Seqend.
    if (attributes) out.Int(66, 1);
    out.Str(2, out.NameOf(BlockTableRecord()));
    out.Point(10, m_position);
    // Values equal to the defaults of DxfInFields (scale 1, rotation 0, normal Z) are omitted and
    // come back the same on reading.
    if (m_scale.x() != 1) out.Real(41, m_scale.x());
    if (m_scale.y() != 1) out.Real(42, m_scale.y());
    if (m_scale.z() != 1) out.Real(43, m_scale.z());
    if (m_rotation != 0) out.Real(50, m_rotation * kDegrees);
    if (m_normal != Vector3d::UnitZ()) out.Point(210, m_normal);
}

void DbBlockReference::DxfOutOwned(DxfOut& out) const {
    std::vector<ObjectId> attributes = Attributes();
    if (attributes.empty()) return;
    for (ObjectId id : attributes)
        out.OwnedEntity(*static_cast<DbEntity*>(GetDatabase()->Lookup(id.GetHandle())));
    out.Seqend(*this);
}

void DbBlockReference::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    const DxfTag* name = in.Find(2);
    if (!name) in.Fail("référence de bloc sans nom de bloc");
    m_block = in.Context().BlockByName(DxfIn::Text(*name), name->line).GetHandle();
    m_fileHasAttributes = in.Int(66) == 1;
    m_position = in.Point(10);
    m_scale = Vector3d(in.Real(41, 1), in.Real(42, 1), in.Real(43, 1));
    // A zero factor in a file is read as 1 rather than refused, which keeps the rule of
    // SetScaleFactors.
    for (int i = 0; i < 3; ++i)
        if (m_scale[i] == 0) m_scale[i] = 1;
    m_rotation = in.Real(50) / kDegrees;
    Vector3d n = in.Point(210, Vector3d::UnitZ());
    if (n.norm() == 0) in.Fail("normale nulle");
    m_normal = n.normalized();
    // Groups 70 and 71 hold the column and row counts; a missing count is 1, a single insertion. A
    // larger one is refused, since the class has no array to draw.
    if (in.Int(70, 1) > 1 || in.Int(71, 1) > 1)
        in.Fail("les références en réseau ne sont pas prises en charge");
}

} // namespace platform::drawing
