/*
 * Turns a record's DXF name into a new object of the matching class, still unfilled: the reader
 * calls DxfInFields on it afterwards and then hands it to the database. Names are matched exactly,
 * case included, against two fixed tables of factory functions, one for entities and one for
 * objects. Polylines and vertices share a name between several classes, so their flags choose
 * instead. Null means that no class here fits, and the reader then tries its other ways of keeping
 * the record.
 */
#include "platform/drawing/DxfKinds.h"

#include "platform/drawing/DbAttribute.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbHatch.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbMLeader.h"
#include "platform/drawing/DbMlineStyle.h"
#include "platform/drawing/DbMText.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbRasterImage.h"
#include "platform/drawing/DbSolid.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DbViewport.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DxfFiler.h"
#include "platform/drawing/Group.h"
#include "platform/drawing/Layout.h"

#include <functional>
#include <map>

namespace platform::drawing {

namespace {
// Returns the base type whatever T is, so that every instance has the same signature and fits the
// table as a plain function pointer.
template <class T> std::unique_ptr<DbEntity> Make() {
    return std::make_unique<T>();
}
template <class T> std::unique_ptr<DbObject> MakeObject() {
    return std::make_unique<T>();
}
} // namespace

std::unique_ptr<DbEntity> CreateStandardEntity(std::string_view dxfName, const std::vector<DxfTag>& tags) {
    // Looked up for every entity of a file: a short table walked by length
    // first costs less than a tree of names.
    struct Kind {
        std::string_view name;
        std::unique_ptr<DbEntity> (*make)();
    };
    static constexpr Kind kinds[] = {
        {"LINE", &Make<DbLine>},
        {"POINT", &Make<DbPoint>},
        {"TEXT", &Make<DbText>},
        {"ATTDEF", &Make<DbAttributeDefinition>},
        {"ATTRIB", &Make<DbAttribute>},
        {"ARC", &Make<DbArc>},
        {"CIRCLE", &Make<DbCircle>},
        {"ELLIPSE", &Make<DbEllipse>},
        {"SOLID", &Make<DbSolid>},
        {"TRACE", &Make<DbTrace>},
        {"3DFACE", &Make<DbFace>},
        {"LWPOLYLINE", &Make<DbPolyline>},
        {"INSERT", &Make<DbBlockReference>},
        {"MTEXT", &Make<DbMText>},
        {"MULTILEADER", &Make<DbMLeader>},
        {"MLEADER", &Make<DbMLeader>},
        {"IMAGE", &Make<DbRasterImage>},
        {"HATCH", &Make<DbHatch>},
        {"VIEWPORT", &Make<DbViewport>},
    };
    if (dxfName == "POLYLINE" || dxfName == "VERTEX") {
        // The kind of polyline, and of vertex, is in the flags.
        long flags = 0;
        // The first 70 decides; without one the flags stay 0, which gives the 2D classes below.
        for (const DxfTag& t : tags)
            if (t.code == 70) {
                flags = DxfIn::IntOf(t);
                break;
            }
        if (dxfName == "POLYLINE") {
            // The order of the tests settles records with several bits set: 9 (8 + 1) gives a 3D
            // polyline, 1 a 2D one.
            if (flags & 64) return std::make_unique<DbPolyFaceMesh>();
            if (flags & 16) return nullptr; // polygon meshes are not held
            if (flags & 8) return std::make_unique<Db3dPolyline>();
            return std::make_unique<Db2dPolyline>();
        }
        // Bit 128 alone marks a face, while 192 (128 + 64) is a vertex of the mesh. Each VERTEX
        // must get an object, since Reader::Owned uses the result at once.
        if ((flags & 128) && !(flags & 64)) return std::make_unique<DbFaceRecord>();
        if (flags & 64) return std::make_unique<DbPolyFaceMeshVertex>();
        if (flags & 32) return std::make_unique<Db3dPolylineVertex>();
        return std::make_unique<Db2dVertex>();
    }
    for (const Kind& k : kinds)
        if (k.name.size() == dxfName.size() && k.name == dxfName) return k.make();
    return nullptr;
}

std::unique_ptr<DbObject> CreateStandardObject(std::string_view dxfName) {
    // Built at the first call. The reader asks here before the registered classes, so a name
    // listed here wins over theirs.
    static const std::map<std::string_view, std::unique_ptr<DbObject> (*)()> kinds = {
        {"DICTIONARY", &MakeObject<Dictionary>},
        {"GROUP", &MakeObject<Group>},
        {"LAYOUT", &MakeObject<Layout>},
        {"IMAGEDEF", &MakeObject<DbRasterImageDef>},
        {"RASTERVARIABLES", &MakeObject<DbRasterVariables>},
        {"MLEADERSTYLE", &MakeObject<DbMLeaderStyle>},
        {"MLINESTYLE", &MakeObject<DbMlineStyle>},
    };
    auto it = kinds.find(dxfName);
    return it == kinds.end() ? nullptr : it->second();
}

} // namespace platform::drawing
