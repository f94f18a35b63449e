// The selection tool (shape id 100), the drawing view's default tool: a
// click picks the entity under the cursor (clicks again at the same place
// walk through the entities that overlap there), a press on empty space
// drags a window, a press on a grip of a selected entity hands the grip to
// the tool of the entity's kind, and a drag from an entity pans the view.
// Right clicks and the ribbon context also go to the tool of the entity's
// kind.
//
// The window is not drawn by inverting pixels: the tool keeps it as a shape
// that the view paints over its picture (PaintTracking), and a change
// repaints only the old and the new outline. The pan is a state of the mouse
// handlers: the mouse is held while the button is down and the release ends
// it; no loop of its own runs.
#pragma once

#include "view/CDrawTool.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class XEntityEditStep;
class XNetworkEditStep;

class CSelectTool : public CDrawTool {
public:
    struct GripRecord {
        int grip = 0;              // the hit code: 1 for the first vertex
        XEntity* entity = nullptr; // not owned: the document's
    };
    // MK_LBUTTON, MK_SHIFT and MK_CONTROL of the mouse flags.
    static constexpr unsigned kLeftButton = 0x1, kShift = 0x4, kControl = 0x8;
    // A drag shorter than this in both directions is taken back as a click.
    static constexpr int kClickSlop = 10;
    // The menu's "Commandes" context, shown for several entities when no
    // command tool is registered.
    static constexpr std::uint32_t kCommandsContext = 33078;

    CSelectTool();
    ~CSelectTool() override;
    static void RegisterInstance();

    void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnLButtonDblClk(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnViewerPress(XCadView* view, unsigned flags, XDevicePoint p) override;
    bool TakeViewerRelease(XCadView* view, unsigned flags, XDevicePoint p) override;
    void ShowRibbonContext() override;
    void Suspend(bool active) override;
    void DrawTracking() override;
    void OnCancel() override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // One step of the pan while the button that pressed an entity is held:
    // the first step holds the mouse, each one moves the view so that the
    // pressed point stays under the cursor.
    void DragPan(XCadView* view, unsigned flags, XDevicePoint p);
    bool IsDragPanning() const { return m_bPanning; }

    void ClearGripRecords() { m_grips.clear(); }
    const std::vector<GripRecord>& GripRecords() const { return m_grips; }
    // The window as it shows now (device, ordered); false when hidden.
    bool FocusRect(XDeviceRect& out) const;

    // The device point of the last press.
    XDevicePoint m_ptAnchor{0, 0};
    // Shows the ribbon's "Commandes" context of a selection of several
    // entities; set by the main frame.
    static std::function<void(std::uint32_t contextId)> s_showCommandsContext;

private:
    // The tool of the entity's kind, told which entity and which grip.
    static CDrawTool* GripTool(const GripRecord& record);
    void ShowFocusRect(XCadView* view, const XDeviceRect& rect);
    void HideFocusRect(XCadView* view);
    XDeviceRect TrackedRect(XCadView* view) const;

    std::vector<GripRecord> m_grips;
    // The grips' entities as they were when taken: the click that drops them
    // keeps the edit as one undo step.
    std::unique_ptr<XEntityEditStep> m_pGripStep;
    std::vector<std::unique_ptr<XNetworkEditStep>> m_networkGripSteps;
    XDeviceRect m_rcFocus{};
    bool m_bFocusShown = false;
    XCadView* m_pFocusView = nullptr;
    // A press on an entity: a drag from it pans.
    bool m_bPressedEntity = false;
    bool m_bPanning = false;
    XDevicePoint m_ptPanPrevious{0, 0};
};
