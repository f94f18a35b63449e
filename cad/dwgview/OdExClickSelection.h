// The left click of the DWG view's editor: a grip under the cursor is taken
// first; a click on an object of the working set may start a drag of the
// selection (only while the window-selection mode is on, since a plain
// click empties both selections first); otherwise the objects at the point
// are picked, with the document's object snap suspended and the mouse held
// by the view for the time of the pick.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/SelectionSet.h"

#include <cstdint>
#include <functional>

class CKestDoc;
class OdExGripManager;

namespace platform::drawing {
class Editor;
class UserIO;
} // namespace platform::drawing

class OdExClickSelection {
public:
    static constexpr unsigned kShift = 0x4, kControl = 0x8;
    // The selection option word and the bits the program sets in it.
    static constexpr std::uint32_t kPickOptions = 0xC9, kRemove = 0x20, kSubEntities = 0x400;

    // The drag of the selection: told that a drag begins at a point, it
    // answers whether it takes it.
    using DragCallback = std::function<bool(const platform::drawing::Point3d& at)>;

    platform::drawing::Editor* m_pEditor = nullptr;
    OdExGripManager* m_pGrips = nullptr;
    CKestDoc* m_pDocument = nullptr;
    // ".\Initialisation\Dessin\AccrochageActif": grips are offered while on.
    bool m_bGripsActive = true;
    // The console of a window selection from the clicked point.
    platform::drawing::UserIO* m_pIO = nullptr;
    // The view's own selection is cleared, the mouse captured and released
    // (Qt keeps the mouse on the pressed window until its release: nothing
    // to do by default).
    std::function<void()> m_clearViewSelection;
    std::function<void(bool capture)> m_captureMouse = [](bool) {};

    // The program-wide window-selection mode.
    static bool s_bWindowSelectionMode;

    // True when the click was handled; false when a drawing error stopped it.
    bool OnMouseLeftButtonClick(unsigned flags, int x, int y, const DragCallback* drag);

    // The options of the last pick (for the view and its tests).
    std::uint32_t LastOptions() const { return m_nLastOptions; }

private:
    void Pick(const platform::drawing::Point3d& at, std::uint32_t options, bool shift);

    std::uint32_t m_nLastOptions = 0;
};
