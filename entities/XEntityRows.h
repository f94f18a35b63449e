// Which entity class reads an object of a drawing database: one row per
// kind of object, by its DXF name in the DWG-style database and by its
// element type in the DGN-style one. The readers of blocks and of a whole
// drawing ask here, so that a class added to the program reads its kind
// everywhere once its row is in.
//
// The rows of lines, points, texts, attribute definitions, attributes and
// block references are built in; another class adds its own with AddDwg or
// AddDgn, or with a static XEntityRow in its own file (kept by the linker as
// long as the class is used anywhere, which a class read from drawings is).
// A later row for a kind replaces the earlier one. What no row names, or a
// row declines (its maker answers null), is wrapped by the generic entity.
//
// Rows are added while the program starts, before any drawing is read; the
// table is read from the user-interface thread.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

class XEntity;

namespace platform::drawing {
class DbEntity;
class DgGraphicsElement;
} // namespace platform::drawing

class XEntityRows {
public:
    using DwgMaker = std::function<std::unique_ptr<XEntity>(const platform::drawing::DbEntity&)>;
    using DgnMaker = std::function<std::unique_ptr<XEntity>(const platform::drawing::DgGraphicsElement&)>;

    // The row of a DXF kind ("LINE", "INSERT"...), exactly as the database
    // names it; for an object of the program's own classes, of its class
    // name ("XDbPoint").
    static void AddDwg(std::string_view dxfKind, DwgMaker make);
    // The row of a DGN element type (3 line, 17 text...).
    static void AddDgn(int elementType, DgnMaker make);

    // The new, empty entity that reads the object; null when no row takes
    // it, or the generic wrapper (kind 31) instead with orWrapper. An object
    // of the program's own classes that no row takes is never wrapped: it is
    // the drawing of a record of the site, which draws it itself.
    static std::unique_ptr<XEntity> ForDwg(const platform::drawing::DbEntity& object, bool orWrapper);
    static std::unique_ptr<XEntity> ForDgn(const platform::drawing::DgGraphicsElement& element,
                                           bool orWrapper);
};

// A row added by a static object of the file of its class:
//   static const XEntityRow kArcRow("ARC", [](const DbEntity&) { return std::make_unique<XArc>(); });
struct XEntityRow {
    XEntityRow(std::string_view dxfKind, XEntityRows::DwgMaker make) {
        XEntityRows::AddDwg(dxfKind, std::move(make));
    }
    XEntityRow(int dgnElementType, XEntityRows::DgnMaker make) {
        XEntityRows::AddDgn(dgnElementType, std::move(make));
    }
};
