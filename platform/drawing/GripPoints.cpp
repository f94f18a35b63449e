/*
 * Keeps a process-wide table from DXF name to extension, and supplies the default grip-data
 * operations on top of the point and index forms that each extension implements. The entity lookup
 * goes through the entity's DXF name.
 */
#include "platform/drawing/GripPoints.h"

#include "platform/drawing/DbEntity.h"

#include <map>
#include <string>

namespace platform::drawing {

namespace {

std::map<std::string, GripPointsExtension*, std::less<>>& Extensions() {
    // Built on first use, so it is ready even for a call made during static initialisation.
    // std::less<> lets find take a string_view without building a string.
    static std::map<std::string, GripPointsExtension*, std::less<>> extensions;
    return extensions;
}

} // namespace

int GripPointsExtension::GetGripPoints(const DbEntity& entity, std::vector<GripData>& grips, double, int,
                                       const Vector3d&, int) const {
    // A separate list keeps the numbering from 1 even when grips already holds entries, and leaves
    // grips untouched on failure.
    std::vector<Point3d> points;
    const int result = GetGripPoints(entity, points);
    if (result != kGripOk) return result;
    for (std::size_t i = 0; i < points.size(); ++i)
        grips.push_back({points[i], i + 1});
    return kGripOk;
}

int GripPointsExtension::MoveGripPointsAt(DbEntity& entity, const std::vector<const GripData*>& grips,
                                          const Vector3d& offset, int) {
    std::vector<int> indices;
    indices.reserve(grips.size());
    // Null grips are skipped; number 3 becomes index 2, undoing the numbering of GetGripPoints.
    for (const GripData* g : grips)
        if (g) indices.push_back(static_cast<int>(g->appData) - 1);
    return MoveGripPointsAt(entity, indices, offset);
}

void AddGripPointsExtension(std::string_view dxfName, GripPointsExtension* extension) {
    if (!extension) {
        RemoveGripPointsExtension(dxfName);
        return;
    }
    Extensions().insert_or_assign(std::string(dxfName), extension);
}

void RemoveGripPointsExtension(std::string_view dxfName) {
    auto& map = Extensions();
    // Only the entry goes; the extension itself is not deleted.
    if (auto it = map.find(dxfName); it != map.end()) map.erase(it);
}

GripPointsExtension* FindGripPointsExtension(std::string_view dxfName) {
    const auto& map = Extensions();
    const auto it = map.find(dxfName);
    return it == map.end() ? nullptr : it->second;
}

GripPointsExtension* FindGripPointsExtension(const DbEntity& entity) {
    return FindGripPointsExtension(std::string_view(entity.DxfName()));
}

} // namespace platform::drawing
