/*
 * Chooses the entity class that stands for an object of a DWG or DGN drawing. Two maps lead from a
 * kind to a maker function, by name for DWG and by element type number for DGN; the maker sees the
 * object, so one kind can yield different classes. A lookup that ends without an entity gives a
 * generic wrapper if the caller asks for one, otherwise null. Both maps sit in one table shared by
 * the whole program, which starts with built-in rows and can be extended or overridden.
 */
#include "entities/XEntityRows.h"

#include "entities/XArcRows.h"
#include "entities/XAttDef.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "entities/XRaster.h"
#include "entities/XTeighaGeneric.h"
#include "entities/XText.h"
#include "platform/drawing/ClassRegistry.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DgElements.h"

#include <cmath>
#include <map>
#include <string>

using namespace platform::drawing;

namespace {

// Returns the base pointer type, so that a lambda choosing between two classes still has a single
// return type.
template <class T> std::unique_ptr<XEntity> Make() {
    return std::make_unique<T>();
}

struct Table {
    // The transparent comparison lets a lookup use a string_view without building a string.
    std::map<std::string, XEntityRows::DwgMaker, std::less<>> dwg;
    std::map<int, XEntityRows::DgnMaker> dgn;

    Table() {
        dwg.emplace("LINE", [](const DbEntity&) { return Make<XLine>(); });
        dwg.emplace("POINT", [](const DbEntity&) { return Make<XPoint>(); });
        dwg.emplace("TEXT", [](const DbEntity&) { return Make<XText>(); });
        dwg.emplace("ATTDEF", [](const DbEntity&) { return Make<XAttDef>(); });
        dwg.emplace("ATTRIB", [](const DbEntity&) { return Make<XAttrib>(); });
        dwg.emplace("INSERT", [](const DbEntity&) { return Make<XInsert>(); });
        // A line of no length is how a DGN file holds a point.
        dgn.emplace(static_cast<int>(DgElementType::Line), [](const DgGraphicsElement& e) {
            const auto& line = static_cast<const DgLine&>(e);
            const Point3d d = line.EndPoint() - line.StartPoint();
            // All three axes must vanish: a vertical line from height 0 to 5 has no length in plan
            // but stays a line.
            if (std::fabs(d.x()) < 1e-9 && std::fabs(d.y()) < 1e-9 && std::fabs(d.z()) < 1e-9)
                return Make<XPoint>();
            return Make<XLine>();
        });
        // A 2D cell is a block reference; a 3D one stays wrapped.
        dgn.emplace(static_cast<int>(DgElementType::CellHeader), [](const DgGraphicsElement& e) {
            // Null here means no entity of its own, which sends ForDgn on to the wrapper if one
            // was asked for.
            return dynamic_cast<const DgCellHeader2d*>(&e) ? Make<XInsert>() : nullptr;
        });
        dgn.emplace(static_cast<int>(DgElementType::Text),
                    [](const DgGraphicsElement&) { return Make<XText>(); });
        dgn.emplace(static_cast<int>(DgElementType::TextNode),
                    [](const DgGraphicsElement&) { return Make<XText>(); });
        // A raster comes back from its image or its attachment, the picture's file with it.
        dwg.emplace("IMAGE", [](const DbEntity&) { return Make<XRaster>(); });
        dgn.emplace(static_cast<int>(DgElementType::RasterAttachment),
                    [](const DgGraphicsElement&) { return Make<XRaster>(); });
        // Arcs, circles (ellipses too) and the filled solids.
        for (const char* kind : {"ARC", "CIRCLE", "ELLIPSE", "SOLID", "TRACE", "3DFACE"})
            dwg.emplace(kind, [](const DbEntity& e) { return CurveEntityForDwg(e); });
        for (int type :
             {static_cast<int>(DgElementType::Arc), static_cast<int>(DgElementType::Ellipse), 11 /* curve */})
            dgn.emplace(type, [](const DgGraphicsElement& e) { return CurveEntityForDgn(e); });
    }
};

// The table is built on the first call, so a row added during static initialisation elsewhere
// already finds the built-in rows in place.
Table& Rows() {
    static Table table;
    return table;
}

} // namespace

void XEntityRows::AddDwg(std::string_view dxfKind, DwgMaker make) {
    // A later row replaces an earlier one of the same kind, built-in ones included. The key is
    // copied because the view may not outlive the call.
    Rows().dwg.insert_or_assign(std::string(dxfKind), std::move(make));
}

void XEntityRows::AddDgn(int elementType, DgnMaker make) {
    Rows().dgn.insert_or_assign(elementType, std::move(make));
}

std::unique_ptr<XEntity> XEntityRows::ForDwg(const DbEntity& object, bool orWrapper) {
    std::unique_ptr<XEntity> entity;
    const auto& rows = Rows().dwg;
    // An object of our own classes is some record's drawing (an
    // observation's, a station's): only a row of its class reads it.
    const ClassInfo* custom = object.CustomClass();
    // A custom object is looked up by its class name alone, never by its DXF name.
    const std::string_view key =
        custom ? std::string_view(custom->className) : std::string_view(object.DxfName());
    if (auto row = rows.find(key); row != rows.end()) entity = row->second(object);
    // A custom object without a row gives null even when a wrapper is asked for, so callers must
    // check the result.
    if (!entity && orWrapper && !custom) entity = std::make_unique<XTeighaGeneric>();
    return entity;
}

std::unique_ptr<XEntity> XEntityRows::ForDgn(const DgGraphicsElement& element, bool orWrapper) {
    std::unique_ptr<XEntity> entity;
    const auto& rows = Rows().dgn;
    if (auto row = rows.find(element.ElementType()); row != rows.end()) entity = row->second(element);
    // Covers both an element type without a row and a maker that declined, such as the one for a
    // 3D cell.
    if (!entity && orWrapper) entity = std::make_unique<XTeighaGeneric>();
    return entity;
}
