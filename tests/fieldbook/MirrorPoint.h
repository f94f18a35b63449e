// A stand-in mirror for the records' tests: a point object in the model space
// of a drawing database, which the record's refresh writes its properties to.
#pragma once

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPoint.h"

#include <memory>

inline platform::drawing::ObjectId AddMirrorPoint(platform::drawing::Database& db) {
    using namespace platform::drawing;
    auto space = db.ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite);
    return space->AppendEntity(std::make_unique<DbPoint>(Point3d(1, 2, 0)));
}
