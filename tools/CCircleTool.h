// The circle tool (shape id 5, the kind of XCircle): a click places the
// centre of a circle that follows the cursor, the next click or a typed
// radius ends it. Handed a grip of a selected circle by the selection tool,
// it moves the centre (grip 1) or sets the radius through the next click;
// "&Rayon" also sets the radius of the one circle selected.
//
// The circle in progress is the tool's own until it is filed on the current
// layer. Without a current layer the circle does not start: one that could
// not be filed would be lost at its end.
#pragma once

#include "tools/CContextTool.h"

#include <functional>
#include <string>

class XCircle;

class CCircleTool : public CContextTool {
public:
    static constexpr int kShape = 5;
    static constexpr int kCmdRadius = 100, kCmdQuit = 101;
    // The rubber band: the circle about its centre through the cursor, or
    // (a centre grip) the circle of its radius about the cursor.
    static constexpr int kTrackRadius = 5, kTrackCentre = 6;

    CCircleTool();
    ~CCircleTool() override;
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMenuChoice(int id) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override {
        return index == 13 || index == kCmdRadius || index == kCmdQuit;
    }
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetStep(int step) override;
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;

    // Set by the program: the main window shows the context; the radius is
    // asked on the keypad (the title, the value shown, empty when none; true
    // on OK with the value typed).
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;
    static std::function<bool(const std::string& title, double& value, bool empty)> s_askRadius;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    XCircle* Circle() const;
    // The circle the rubber band shows now; false when none shows.
    bool RubberCircle(double centre[2], double& radius) const;
    void InvalidateRubber() const;
    void TypedRadius();
};
