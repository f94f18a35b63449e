/*
 * Builds a new drawing in two passes over the source. The first turns levels into layers and
 * remembers which layer each level's element number led to; the second walks the default model,
 * makes an entity for each kind it knows, appends it to model space and then sets its layer
 * through that map. The order matters, since entities look up layers made before them, and
 * polylines get their vertices after they are in the database. Elements that yield no entity are
 * counted in the report when the caller gives one.
 */
#include "platform/drawing/DgnConverter.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbEllipse.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/DgElements.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

namespace platform::drawing {

namespace {

short ColourOf(const DgGraphicsElement& element) {
    const std::uint32_t c = element.Color();
    // Both symbolic colours end as by-layer, so a by-cell element shows the colour of its own
    // layer.
    if (c == kDgColorByLevel || c == kDgColorByCell) return DbEntity::kByLayer;
    // DGN colour 0 is the drawing's foreground, white on black.
    return c == 0 ? 7 : static_cast<short>(std::min<std::uint32_t>(c, 255));
}

// Gives a circle, an arc or an ellipse, or null when an axis is not positive; the caller counts a
// null as skipped. With whole set, the start and sweep angles are ignored.
std::unique_ptr<DbEntity> ArcOf(const DgArcBase& a, bool whole) {
    const double turn = 2 * std::numbers::pi;
    if (a.PrimaryAxis() <= 0) return nullptr;
    // The tolerance is relative: with a primary axis of 1000, a difference of up to 0.000001 still
    // makes a circle.
    if (std::fabs(a.PrimaryAxis() - a.SecondaryAxis()) <= 1e-9 * a.PrimaryAxis()) {
        if (whole || std::fabs(a.SweepAngle()) >= turn)
            return std::make_unique<DbCircle>(a.Origin(), a.PrimaryAxis());
        double start = a.Rotation() + a.StartAngle(), end = start + a.SweepAngle();
        // The target arc runs counter-clockwise from start to end, so a backward sweep trades its
        // ends: a start of 90 degrees with a sweep of -90 becomes 0 to 90.
        if (a.SweepAngle() < 0) std::swap(start, end);
        return std::make_unique<DbArc>(a.Origin(), a.PrimaryAxis(), start, end);
    }
    if (a.SecondaryAxis() <= 0) return nullptr;
    // The target wants the longer axis as major, with a ratio of at most 1. Axes of 2 and 5 at
    // rotation 0 give a major axis of 5 pointing along y and a ratio of 0.4.
    const bool primaryMajor = a.PrimaryAxis() >= a.SecondaryAxis();
    const double major = primaryMajor ? a.PrimaryAxis() : a.SecondaryAxis();
    const double minor = primaryMajor ? a.SecondaryAxis() : a.PrimaryAxis();
    const double along = a.Rotation() + (primaryMajor ? 0 : std::numbers::pi / 2);
    const Vector3d axis(major * std::cos(along), major * std::sin(along), 0);
    auto e = std::make_unique<DbEllipse>();
    double start = 0, end = turn;
    if (!whole && std::fabs(a.SweepAngle()) < turn) {
        // Angles count from the major axis. When that is the secondary one, a quarter turn further
        // on, a start of 90 degrees becomes 0.
        start = a.StartAngle() - (primaryMajor ? 0 : std::numbers::pi / 2);
        end = start + a.SweepAngle();
        if (a.SweepAngle() < 0) std::swap(start, end);
    }
    e->Set(a.Origin(), Vector3d(0, 0, 1), axis, minor / major, start, end);
    return e;
}

} // namespace

std::unique_ptr<Database> ConvertDgnToDwg(const DgnDatabase& dgn, DxfReadReport* skipped) {
    auto db = std::make_unique<Database>();
    std::map<std::uint64_t, ObjectId> layers;
    {
        auto table = db->Open<SymbolTable>(db->LayerTableId(), OpenMode::ForWrite);
        for (DgElementId id : dgn.Levels()) {
            const auto level = id.Open<DgLevelTableRecord>();
            std::string name = level->m_name.empty() ? std::to_string(level->m_number) : level->m_name;
            ObjectId layer = table->GetAt(name);
            // A name already in the table keeps its layer and that layer's colour, so two levels
            // of the same name share one layer.
            if (layer.IsNull()) {
                auto record = std::make_unique<LayerTableRecord>();
                record->SetName(name);
                record->SetColor(static_cast<short>(std::clamp<std::uint32_t>(level->m_color, 1, 255)));
                layer = table->Add(std::move(record));
            }
            layers[id.GetNumber()] = layer;
        }
    }
    auto space = db->Open<BlockTableRecord>(db->ModelSpaceId(), OpenMode::ForWrite);
    for (DgElementId id : dgn.ModelElements(dgn.DefaultModelId())) {
        // Anything in the model that is not a graphics element is passed over here without being
        // counted.
        const auto* element = dynamic_cast<const DgGraphicsElement*>(dgn.Lookup(id.GetNumber()));
        if (!element || element->IsErased()) continue;
        std::unique_ptr<DbEntity> entity;
        if (const auto* line = dynamic_cast<const DgLine*>(element)) {
            entity = std::make_unique<DbLine>(line->StartPoint(), line->EndPoint());
        } else if (dynamic_cast<const DgMultiPoint*>(element)) {
            // Its vertices join it once it is in the database, below.
            auto polyline = std::make_unique<Db3dPolyline>();
            polyline->SetClosed(dynamic_cast<const DgShape*>(element) != nullptr);
            entity = std::move(polyline);
        } else if (const auto* arc = dynamic_cast<const DgArcBase*>(element)) {
            entity = ArcOf(*arc, dynamic_cast<const DgEllipse*>(element) != nullptr);
        } else if (const auto* text = dynamic_cast<const DgText*>(element)) {
            const DgTextProperties& p = text->TextProperties();
            auto t = std::make_unique<DbText>(p.origin, text->Text(), p.height > 0 ? p.height : 1.0);
            t->SetRotation(p.rotation);
            entity = std::move(t);
        }
        // This takes in both the kinds without a branch above and arcs that ArcOf turned down. An
        // element type of 2 is counted under "DGN 2".
        if (!entity) {
            if (skipped) ++skipped->dropped["DGN " + std::to_string(element->ElementType())];
            continue;
        }
        entity->SetColorIndex(ColourOf(*element));
        const ObjectId placedId = space->AppendEntity(std::move(entity));
        auto placed = db->Open<DbEntity>(placedId, OpenMode::ForWrite);
        // An element whose level is not among the converted ones keeps the layer it got when it
        // was appended.
        if (auto layer = layers.find(element->LevelId().GetNumber()); layer != layers.end())
            placed->SetLayer(layer->second);
        // The cast below is unchecked, so this test must stay in step with the branch above that
        // pairs DgMultiPoint with Db3dPolyline.
        if (const auto* points = dynamic_cast<const DgMultiPoint*>(element))
            for (const Point3d& p : points->Vertices())
                static_cast<Db3dPolyline*>(placed.get())
                    ->AppendVertex(std::make_unique<Db3dPolylineVertex>(p));
    }
    return db;
}

} // namespace platform::drawing
