/*
 * Copies views and view groups, and lets the view setters here work only on a view open for write.
 * A group keeps its views as element numbers and turns them into ids through its database.
 */
#include "platform/drawing/DgViewGroup.h"

#include "platform/drawing/DgnDatabase.h"

namespace platform::drawing {

std::unique_ptr<DgElement> DgView::CloneBare() const {
    auto c = std::make_unique<DgView>();
    c->m_visible = m_visible;
    c->m_fills = m_fills;
    c->m_origin = m_origin;
    c->m_delta = m_delta;
    return c;
}

void DgView::SetVisible(bool visible) {
    AssertWriteEnabled();
    m_visible = visible;
}

void DgView::SetShowFills(bool show) {
    AssertWriteEnabled();
    m_fills = show;
}

void DgView::SetBox(const Point3d& origin, const Vector3d& delta) {
    AssertWriteEnabled();
    m_origin = origin;
    m_delta = delta;
}

std::unique_ptr<DgElement> DgViewGroup::CloneBare() const {
    auto c = std::make_unique<DgViewGroup>();
    // The view numbers are not copied, so the new group starts with an empty list.
    c->m_name = m_name;
    c->m_model = m_model;
    return c;
}

std::vector<DgElementId> DgViewGroup::Views() const {
    std::vector<DgElementId> ids;
    for (std::uint64_t n : m_views)
        ids.push_back(Database()->Id(n));
    return ids;
}

} // namespace platform::drawing
