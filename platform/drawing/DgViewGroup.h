// The views of a DGN-style drawing: a view group holds the eight views of a
// model (as the design file's control block does); each view has its
// visible flag, its show-fills flag and the box it shows.
#pragma once

#include "platform/drawing/DgElement.h"

#include <string>
#include <vector>

namespace platform::drawing {

class DgView : public DgElement {
public:
    static constexpr int kType = -9;
    int ElementType() const override { return kType; }
    std::unique_ptr<DgElement> CloneBare() const override;

    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    // Internal to the database and the reader: sets without notification.
    void SetVisibleRaw(bool visible) { m_visible = visible; }
    bool ShowFills() const { return m_fills; }
    void SetShowFills(bool show);
    // The lower-left corner and the size of the shown box (drawing units).
    const Point3d& Origin() const { return m_origin; }
    const Vector3d& Delta() const { return m_delta; }
    void SetBox(const Point3d& origin, const Vector3d& delta);
    void SetBoxRaw(const Point3d& origin, const Vector3d& delta) {
        m_origin = origin;
        m_delta = delta;
    }

private:
    bool m_visible = false;
    bool m_fills = true;
    Point3d m_origin{0, 0, 0};
    Vector3d m_delta{0, 0, 0};
};

class DgViewGroup : public DgElement {
public:
    static constexpr int kType = -10;
    static constexpr int kViewsPerGroup = 8;
    int ElementType() const override { return kType; }
    std::unique_ptr<DgElement> CloneBare() const override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    // The model the group shows (its element number).
    std::uint64_t ModelNumber() const { return m_model; }
    void SetModelNumber(std::uint64_t model) { m_model = model; }
    // The views, first to eighth; erased ones stay in the list.
    std::vector<DgElementId> Views() const;
    std::vector<std::uint64_t>& ViewNumbersRaw() { return m_views; }
    const std::vector<std::uint64_t>& ViewNumbers() const { return m_views; }

private:
    std::string m_name = "Views";
    std::uint64_t m_model = 0;
    std::vector<std::uint64_t> m_views;
};

} // namespace platform::drawing
