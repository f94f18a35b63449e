/*
 * Moves named views between the drawing's view table, plain NamedView values and a live view.
 * SetNamedViews makes the table match a whole list: it checks every entry first, then erases,
 * revives or adds records and fills them in. Names are compared through SymbolTable::Key, both
 * within the list and against the records.
 */
#include "platform/drawing/NamedViews.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"

#include <cmath>
#include <memory>
#include <set>

namespace platform::drawing {

std::vector<NamedView> NamedViews(Database& db) {
    std::vector<NamedView> out;
    const ObjectId tableId = db.ViewTableId();
    if (tableId.IsNull()) return out;
    auto table = db.Open<SymbolTable>(tableId);
    for (ObjectId id : table->Records()) {
        auto record = db.Open<ViewTableRecord>(id);
        out.push_back({record->Name(), record->CenterPoint(), record->Width(), record->Height()});
    }
    return out;
}

NamedView CaptureView(const GsView& view, const std::string& name) {
    // Only the target's x and y are taken; its height and the viewing direction are not part of a
    // named view.
    return {name, Point2d(view.Target().x(), view.Target().y()), view.FieldWidth(), view.FieldHeight()};
}

bool IsValidViewName(const std::string& name) {
    if (name.empty() || name.find_first_not_of(' ') == std::string::npos) return false;
    // Read as unsigned, so that the bytes of accented UTF-8 letters, above 127, do not count as
    // negative and fall below 32.
    for (unsigned char c : name)
        if (c < 32 ||
            std::string_view("<>/\\\":;?*|,=`").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    return true;
}

void SetNamedViews(Database& db, const std::vector<NamedView>& views) {
    std::set<std::string> names;
    for (const NamedView& v : views) {
        if (!IsValidViewName(v.name))
            throw DrawingError(ErrorCode::InvalidInput, "nom de vue invalide « " + v.name + " »");
        if (!names.insert(SymbolTable::Key(v.name)).second)
            throw DrawingError(ErrorCode::InvalidInput, "vue « " + v.name + " » répétée");
        if (!(std::isfinite(v.width) && v.width > 0 && std::isfinite(v.height) && v.height > 0))
            throw DrawingError(ErrorCode::InvalidInput, "taille de la vue « " + v.name + " » invalide");
        if (!std::isfinite(v.center.x()) || !std::isfinite(v.center.y()))
            throw DrawingError(ErrorCode::InvalidInput, "centre de la vue « " + v.name + " » invalide");
    }
    // With no table there is nothing to erase, so an empty list returns before the table is asked
    // for with true.
    if (views.empty() && db.ViewTableId().IsNull()) return;
    const ObjectId tableId = db.ViewTableId(true);
    auto table = db.Open<SymbolTable>(tableId, OpenMode::ForWrite);
    for (ObjectId id : table->Records()) {
        auto record = db.Open<ViewTableRecord>(id, OpenMode::ForWrite);
        if (!names.count(SymbolTable::Key(record->Name()))) record->Erase();
    }
    for (const NamedView& v : views) {
        ObjectId id = table->GetAt(v.name);
        // The condition assigns id from a second lookup that also finds erased records, so the
        // next branch runs only when the name has no record at all.
        if (id.IsNull() && !(id = table->GetAt(v.name, true)).IsNull()) {
            // A view erased before keeps its name: it comes back.
            db.Open<ViewTableRecord>(id, OpenMode::ForWrite, true)->Erase(false);
        } else if (id.IsNull()) {
            auto record = std::make_unique<ViewTableRecord>();
            record->SetName(v.name);
            id = table->Add(std::move(record));
        }
        auto record = db.Open<ViewTableRecord>(id, OpenMode::ForWrite);
        // The name's case as given last.
        record->SetName(v.name);
        record->SetCenterPoint(v.center);
        record->SetWidth(v.width);
        record->SetHeight(v.height);
    }
}

void ShowNamedView(GsView& view, const NamedView& named) {
    // Keeping this offset keeps the direction and the distance. From target (0, 0, 0) and position
    // (0, 0, 1), a centre of (50, 20) gives target (50, 20, 0) and position (50, 20, 1).
    const Vector3d eye = view.Position() - view.Target();
    const Point3d target(named.center.x(), named.center.y(), view.Target().z());
    // A named view of zero size, the default of NamedView, is refused by SetView and the camera
    // stays as it was.
    view.SetView(target + eye, target, view.UpVector(), named.width, named.height,
                 view.IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel);
}

} // namespace platform::drawing
