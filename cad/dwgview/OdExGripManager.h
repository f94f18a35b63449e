// The grips of the DWG view's working selection: a small square at each
// characteristic point of the selected entities (ends, centres, nodes,
// insertion points), or at the grips of the extension of the entity's class
// when it has one (an entity it refuses has none). A press on one starts a drag through the
// console that moves that point (the end of a line, the centre of a
// circle, the whole entity for the other grips).
#pragma once

#include "platform/drawing/GripPoints.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/ObjectId.h"
#include "platform/drawing/UserInput.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CKestDoc;
namespace platform::drawing {
class Editor;
}

class OdExGripManager : public platform::drawing::GsDrawable {
public:
    struct Grip {
        platform::drawing::ObjectId entity;
        platform::drawing::Point3d point{0, 0, 0};
        int kind = 0; // the snap kind it comes from
        // A grip of the extension of the entity's class, moved through it.
        bool extension = false;
        platform::drawing::GripData data{};
    };

    void Initialize(platform::drawing::Editor* editor) { m_pEditor = editor; }
    // The working set changed: the grips are those of its entities.
    void SelectionSetChanged();
    const std::vector<Grip>& Grips() const { return m_grips; }
    // A press at a device position: true when it was on a grip, which the
    // console then moves (none given: the grip is only taken).
    bool OnMouseDown(int x, int y, bool shift);
    // The console of the drag and the half size of a grip in pixels.
    platform::drawing::UserIO* m_pIO = nullptr;
    // The site whose undo records keep each drag as one step (none: none kept).
    CKestDoc* m_pDoc = nullptr;
    int m_nGripSize = 4;
    int m_nDrags = 0;

    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

    // What the grips of both drawing views share: the squares, size pixels
    // half wide, about the points, and the first point a device position
    // falls on (-1 for none; toDevice false for a point off the view).
    static void DrawSquares(platform::drawing::ViewportDrawer& drawer,
                            const std::vector<platform::drawing::Point3d>& points, int size);
    static int IndexAt(const std::vector<platform::drawing::Point3d>& points, int x, int y, int size,
                       const std::function<bool(const platform::drawing::Point3d&, int&, int&)>& toDevice);

private:
    void Move(const Grip& grip, const platform::drawing::Point3d& to);
    // One step for a drag of an object of the drawing alone, from the
    // fields it had before (none: they could not be kept).
    void RecordDrawingObject(const Grip& grip, const platform::drawing::Point3d& to,
                             const std::optional<std::string>& before);

    platform::drawing::Editor* m_pEditor = nullptr;
    std::vector<Grip> m_grips;
};
