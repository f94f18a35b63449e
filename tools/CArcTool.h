// The arc tool (shape id 2, the kind of XArc), a developer's tool: it
// answers only while the developer switch is on. Three clicks (or typed
// points) give the start, a point on the arc and the end; collinear points
// make no arc. Handed a grip of a selected arc by the selection tool, it
// rebuilds the arc through the point the grip is dropped at.
//
// The arc in progress is the tool's own until it is filed on the current
// layer; without a current layer it does not start.
#pragma once

#include "view/CDrawTool.h"

#include <string>

class XArc;

class CArcTool : public CDrawTool {
public:
    static constexpr int kShape = 2;

    CArcTool();
    ~CArcTool() override;
    static void RegisterInstance();

    void OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;
    // The points of the arc in progress clicked so far (0 to 2).
    int ClickCount() const { return m_nClicks; }

private:
    XArc* Arc() const;
    // The three-point arc, filed on the current layer; false (nothing
    // filed) for collinear points or without a layer.
    bool FileArc(const double end[3]);
    // The arc rebuilt with its grip at the point; false when the points
    // come out collinear (the arc is then left as it was).
    bool Reshape(XArc& arc, const double p[3]) const;
    bool RubberEnds(double a[3], double b[3]) const;
    void InvalidateRubber() const;

    int m_nClicks = 0;
    double m_first[3] = {0, 0, 0};
    double m_second[3] = {0, 0, 0};
};
