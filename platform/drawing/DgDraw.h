// What the elements of a DGN-style model show and where they snap: their
// graphics in the standard primitives (Drawer), their object-snap points in
// the kinds of the DWG-style entities, and the box a model shows in a view.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/OsnapPoints.h"

#include <vector>

namespace platform::drawing {

class DgElement;
class DgGraphicsElement;
class DgnDatabase;

// Draws the element and its components. Colour index 256 stands for the
// level's colour; a component that takes its cell's colour gets the
// header's. Filled shapes are filled only when fills is set.
void DrawDgElement(const DgElement& element, Drawer& drawer, bool fills = true);

// Whether the element belongs to a database (a copy outside any has no
// place to snap to).
bool IsDatabaseResident(const DgElement& element);

// Appends the element's candidates of one kind (components included); pick
// and last are world points, last null without a previous point.
void GetDgOsnapPoints(const DgElement& element, OsnapKind kind, const Point3d& pick, const Point3d* last,
                      std::vector<Point3d>& points);

// The box of a model's graphic elements on the levels shown; the view, when
// given, shows fills or not but sees the same elements (the views of a
// group share their model). Invalid for a model with nothing to show.
Extents3d ModelExtents(DgnDatabase& db, DgElementId model, DgElementId view = DgElementId());

// The elements of a model as a device's drawing: item keys are element
// numbers, layer keys level numbers of the database.
class DgModelSource : public GsSource {
public:
    DgModelSource(DgnDatabase& db, DgElementId model, DgElementId view);
    std::vector<Handle> Items() const override;
    bool DrawItem(Handle item, ViewportDrawer& drawer, Handle& layer) const override;
    void DrawItemViewport(Handle item, ViewportDrawer& drawer) const override;
    int LayerColorIndex(Handle layer) const override;
    bool LayerShown(Handle layer) const override;
    DgElementId Model() const { return m_model; }
    DgElementId View() const { return m_view; }

private:
    DgnDatabase& m_db;
    DgElementId m_model;
    DgElementId m_view;
};

} // namespace platform::drawing
