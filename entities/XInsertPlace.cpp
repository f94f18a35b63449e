/*
 * Handles the placement of a block reference: it carries snap points from block to drawing
 * coordinates, composes a reference with an enclosing one, and moves or turns the attributes along
 * with their insert. Points are scaled first, then turned, then moved. SetInsertTransform
 * publishes the placement in the shared InsertTransform.
 */
#include "entities/InsertTransform.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XInsert.h"
#include "geodesy/XMath.h"

#include <algorithm>
#include <cmath>

// Compares x and y exactly and ignores z: after (1, 2, 0), the point (1, 2, 5) is refused.
bool AddUniqueSnapPoint(std::vector<std::array<double, 3>>& points, const std::array<double, 3>& p) {
    for (const auto& q : points)
        if (q[0] == p[0] && q[1] == p[1]) return false;
    points.push_back(p);
    return true;
}

int XBlock::CollectSnapPoints(const XBlock& block, std::vector<std::array<double, 3>>& points) {
    const std::size_t before = points.size();
    for (const XEntity* entity : block.m_entities)
        if (entity) entity->GetSnapPoints(points);
    for (auto& p : points) {
        p[0] -= block.m_basePoint[0];
        p[1] -= block.m_basePoint[1];
    }
    if (!points.empty()) {
        auto [xmin, xmax] = std::minmax_element(points.begin(), points.end(),
                                                [](const auto& a, const auto& b) { return a[0] < b[0]; });
        auto [ymin, ymax] = std::minmax_element(points.begin(), points.end(),
                                                [](const auto& a, const auto& b) { return a[1] < b[1]; });
        // Adds the centre of the points' bounding box: (0, 0) and (4, 2) give (2, 1). It is
        // computed before the list grows, which could invalidate the iterators.
        AddUniqueSnapPoint(points, {((*xmin)[0] + (*xmax)[0]) / 2, ((*ymin)[1] + (*ymax)[1]) / 2, 0});
    }
    return static_cast<int>(points.size() - before);
}

int XInsert::GetSnapPoints(std::vector<std::array<double, 3>>& points) const {
    XEntityDocument* current = XEntityDocument::GetCurrent();
    XBlock* block = current ? current->FindBlock(m_blockName) : nullptr;
    if (!block) return 0;
    std::vector<std::array<double, 3>> scratch;
    XBlock::CollectSnapPoints(*block, scratch);
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    int added = 0;
    for (const auto& p : scratch) {
        // Example: (1, 0) with scales 2 and 1, a quarter turn and insertion (10, 5) lands on (10,
        // 7).
        const double x = p[0] * c * m_scaleX - p[1] * s * m_scaleY + m_insertion[0];
        const double y = p[0] * s * m_scaleX + p[1] * c * m_scaleY + m_insertion[1];
        if (AddUniqueSnapPoint(points, {x, y, 0})) ++added;
    }
    return added;
}

XInsertPlacement XInsert::GetPlacement() const {
    XInsertPlacement placement;
    std::copy(std::begin(m_insertion), std::end(m_insertion), placement.insertion);
    placement.scale[0] = m_scaleX;
    placement.scale[1] = m_scaleY;
    placement.scale[2] = m_scaleZ;
    placement.rotation = m_rotation;
    return placement;
}

// Example: insertion (1, 0) under an outer scale of 2, a half turn and outer insertion (10, 0)
// becomes (2, 0), then (-2, 0), then (8, 0).
void XInsert::TransformByInsert(XInsertPlacement& outer) {
    for (int i = 0; i < 3; ++i)
        m_insertion[i] *= outer.scale[i];
    // Uses the insert's own turn, so it must come before the outer one is added. With outer
    // factors 2 and 3, a quarter turn gives a = 1 and b = 0: X is multiplied by 3, Y by 2.
    const double a = std::fabs(std::sin(m_rotation)), b = std::fabs(std::cos(m_rotation));
    // A reference turned a quarter turn takes the outer Y factor as its X factor.
    const double sx = m_scaleX * (a * outer.scale[1] + b * outer.scale[0]);
    const double sy = m_scaleY * (b * outer.scale[1] + a * outer.scale[0]);
    m_scaleX = sx;
    m_scaleY = sy;
    m_scaleZ *= outer.scale[2];
    m_rotation += outer.rotation;
    if (outer.rotation != 0) RotatePoint(0, 0, outer.rotation, m_insertion[0], m_insertion[1]);
    for (int i = 0; i < 3; ++i)
        m_insertion[i] += outer.insertion[i];
    UpdateExtents();
}

double XInsert::SetInsertion(int axis, double value) {
    const double from[3] = {0, 0, 0};
    double to[3] = {0, 0, 0};
    // The difference needs the old value, so the field changes last: x going from 5 to 8 shifts
    // the attributes by 3. The axis must be 0, 1 or 2.
    to[axis] = value - m_insertion[axis];
    for (auto& attribute : m_attributes)
        attribute->Move(from, to); // the attribute's position and alignment point, and its box
    m_insertion[axis] = value;
    return value;
}

double XInsert::SetRotation(double value) {
    if (value == m_rotation) return m_rotation = value;
    double delta = value;
    // Full turns are added until the target is no longer behind the current angle: from 3pi/2 to
    // pi/2, delta is 5pi/2 - 3pi/2 = pi.
    while (m_rotation > delta)
        delta += 2 * M_PI;
    delta -= m_rotation;
    if (!m_attributes.empty()) {
        UpdateExtents();
        const double centre[2] = {m_insertion[0], m_insertion[1]};
        for (auto& attribute : m_attributes)
            attribute->Rotate2(centre, delta);
    }
    m_rotation = value;
    return value;
}

void SetInsertTransform(const XInsert& reference, bool set) {
    InsertTransform& t = InsertTransform::Current();
    if (!set) {
        t.scaleX = t.scaleY = 1.0;
        t.rotation = 0;
        t.translation[0] = t.translation[1] = t.translation[2] = 0;
        return;
    }
    t.scaleX = reference.m_scaleX;
    t.scaleY = reference.m_scaleY;
    t.rotation = reference.m_rotation;
    t.translation[0] = reference.m_insertion[0];
    t.translation[1] = reference.m_insertion[1];
    // Block coordinates count from the base point: insertion (10, 10) and base point (2, 3) give a
    // translation of (8, 7).
    if (reference.GetOwnerBlock()) {
        t.translation[0] -= reference.GetOwnerBlock()->m_basePoint[0];
        t.translation[1] -= reference.GetOwnerBlock()->m_basePoint[1];
    }
}
