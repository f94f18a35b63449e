// An entity of a kind the database does not model (a spline, a dimension, a
// leader, a solid of the modeller...), kept as the file gave it.
//
// Its layer, line type, colour, line-type scale and visibility are the
// common properties of every entity; the rest of its record stays as its
// groups, in their order, and is written back as it came. Its extents are
// the box of the points its groups hold. A dimension, a leader or a
// tolerance names the one dimension style the files here carry. Handles among its groups follow the
// objects they name and are left out when those are gone. Only moves are
// taken: what a turn or a scale would mean for groups it does not know
// (angles, directions in its own frame) is not known here.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform::drawing {

class DbOpaqueEntity : public DbEntity {
public:
    struct Group {
        int code = 0;
        // Texts in UTF-8; numbers as the file wrote them; for a handle, the
        // handle of this database it names (0 when it names nothing).
        std::string value;
        Handle handle = 0;
        bool operator==(const Group&) const = default;
    };

    explicit DbOpaqueEntity(std::string_view dxfName);

    // Whether a record of that name may be kept this way: a plain name that
    // is not one of the words that structure a file.
    static bool Keepable(std::string_view dxfName);

    // The groups after the common ones, the entity's own (from its first
    // subclass marker after AcDbEntity on).
    const std::vector<Group>& Groups() const { return m_groups; }
    // The groups of the common part the database does not hold (line
    // weight, true colour, transparency, proxy graphics...).
    const std::vector<Group>& CommonExtras() const { return m_extras; }
    // The points of its groups, in their order (vectors left out).
    std::vector<Point3d> Points() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    // A dimension shows its block, which holds its drawing in world
    // coordinates; other kinds draw nothing here.
    void WorldDraw(Drawer& drawer) const override;
    // InvalidInput for anything but a move, and for a dimension (its block
    // would stay behind).
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return m_kind.c_str(); }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

    static bool IsDimension(std::string_view dxfName);

private:
    enum class ValueKind { Text, Real, Integer, Handle, Binary };
    static ValueKind KindOf(int code);
    // Codes 10..18 that hold a direction, not a point, for this kind.
    bool IsVector(int code) const;
    bool NamesDimensionStyle() const;
    template <class F> void ForEachPoint(F f) const;
    void WriteGroups(DxfOut& out, const std::vector<Group>& groups) const;

    std::string m_kind;
    std::vector<Group> m_extras, m_groups;
};

} // namespace platform::drawing
