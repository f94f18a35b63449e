// The base of the drawing tools and their registry: the view hands the
// current tool its mouse and keys; the tool with the current id is the
// current tool, and the current view is the view activated last.
#pragma once

#include "entities/XDeviceContext.h"

#include <cstdint>
#include <memory>
#include <vector>

class XCadView;

class CDrawTool {
public:
    // Shape ids of the tools the view knows by number.
    static constexpr int kSelection = 100;
    static constexpr int kZoom = 101;

    explicit CDrawTool(int shape) : m_nShape(shape) {}
    virtual ~CDrawTool() = default;
    int GetShape() const { return m_nShape; }

    virtual void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnLButtonUp(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnLButtonDblClk(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) {}
    virtual void OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {}
    virtual void OnChar(XCadView* view, unsigned ch, unsigned repeat, unsigned flags) {}
    // The world point under the cursor after snapping; false when nothing snapped.
    virtual bool SnapPoint(double world[3], XDevicePoint p, int flags) { return false; }
    virtual void SetTrackingPoint(const double world[3], bool snapped) {}
    virtual void Suspend() {}
    virtual void Deactivate() {}

    // The registry (tools live for the process, registered once each).
    static void Register(std::unique_ptr<CDrawTool> tool);
    static CDrawTool* FindTool(int shape);
    static void ClearRegistry();
    static int GetCurrentId() { return c_nCurrent; }
    static void SetCurrentId(int shape) { c_nCurrent = static_cast<std::int16_t>(shape); }
    static CDrawTool* Current() { return FindTool(c_nCurrent); }
    static XCadView* GetCurrentView() { return c_pView; }
    static void SetCurrentView(XCadView* view) { c_pView = view; }
    static void SuspendCurrentTool();
    static void DeactivateCurrentTool();

private:
    int m_nShape;
    static std::int16_t c_nCurrent;
    static XCadView* c_pView;
};
