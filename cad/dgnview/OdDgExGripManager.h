// The grips of the DGN view's working selection: a small square at each
// characteristic point of the selected elements (ends and vertices,
// centres, origins of texts and cells). A click on one starts a drag
// through the console: the point of a line or line string moves, any other
// grip carries its whole element.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/UserInput.h"

#include <optional>
#include <vector>

class CKestDoc;
namespace platform::drawing {
class DgEditor;
}

class OdDgExGripManager : public platform::drawing::GsDrawable {
public:
    struct Grip {
        platform::drawing::DgElementId element;
        platform::drawing::Point3d point{0, 0, 0};
        int kind = 0; // the snap kind it comes from
    };

    void Initialize(platform::drawing::DgEditor* editor) { m_pEditor = editor; }
    // The working set changed: the grips are those of its elements.
    void SelectionSetChanged();
    const std::vector<Grip>& Grips() const { return m_grips; }
    // Whether a device position falls on a grip.
    bool IsOnGrip(int x, int y) const { return GripAt(x, y) >= 0; }
    // A click at a device position: true when it was on a grip, which the
    // console then moves (none given: the grip is only taken).
    bool OnMouseDown(int x, int y);
    platform::drawing::UserIO* m_pIO = nullptr;
    // The site whose undo records keep each drag as one step (none: none kept).
    CKestDoc* m_pDoc = nullptr;
    int m_nGripSize = 4;
    int m_nDrags = 0;

    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

private:
    int GripAt(int x, int y) const;
    void Move(const Grip& grip, const platform::drawing::Point3d& to);
    // One step for a drag of an element of the drawing alone: its points
    // kept before (a line or a line string), or the move that carried it.
    void RecordDrawingElement(const Grip& grip, const platform::drawing::Point3d& to,
                              const std::optional<std::vector<platform::drawing::Point3d>>& before);

    platform::drawing::DgEditor* m_pEditor = nullptr;
    std::vector<Grip> m_grips;
};
