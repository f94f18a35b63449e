#pragma once

#include "entities/InsertTransform.h"
#include "entities/XEntityView.h"

#include <algorithm>

// Whether an entity's plan box (x min, y min, x max, y max), placed by the
// current insert when the entity is a block member, meets the view's clip
// rectangle; an entity outside it is not drawn at all.
inline bool BoxMeetsView(const XEntityView& view, double box[4], bool inBlock) {
    if (inBlock) ApplyInsertTransformToBox(box);
    double eye[4];
    if (!view.WorldRectToEye(box, eye)) return false;
    const auto clip = view.GetEyeClipRect();
    const double w = std::min(eye[2], clip[2]) - std::max(eye[0], clip[0]);
    const double h = std::min(eye[3], clip[3]) - std::max(eye[1], clip[1]);
    return !(w < 0 || h < 0 || (w <= 0 && h <= 0));
}
