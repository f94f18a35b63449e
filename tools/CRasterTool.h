// The raster tool (shape id 18, the kind of XRaster): one click places an
// image 10 units wide, as high as its pixels' proportions give, and ends the
// tool. Handed a corner grip by the selection tool, the next click reshapes
// the image keeping it a rectangle about the opposite corner. Its commands
// restore the proportions, change the image file, start the calibration by
// homologous points and bring the image in front of or behind the drawing.
#pragma once

#include "tools/CContextTool.h"

#include <functional>

class XRaster;

class CRasterTool : public CContextTool {
public:
    static constexpr int kShape = 18;
    enum Command {
        kCmdSnapSettings = 13,
        kCmdQuit = 100,
        kCmdFront = 101,
        kCmdBack = 102,
        kCmdProportions = 103,
        kCmdHomologous = 104,
        kCmdImage = 105,
        kCmdCalibration = 106,
    };
    // The width of a new image, in drawing units.
    static constexpr double kNewWidth = 10.0;

    CRasterTool();
    static void RegisterInstance();

    void BuildContextMenu(XPopupMenu& menu) const override;
    void OnMenuChoice(int id) override;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override;
    bool BuildRibbonContext(XRibbonContext& out) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    // The reshaped outline under the cursor during a corner drag.
    void PaintTracking(QPainter& painter, XCadView& view) override;

    // The corners once corner `grip` (1 to 3, any other the fourth) is taken
    // to the point: the opposite corner stays, each neighbour goes to the
    // point's projection on the line from the opposite corner through it
    // (a projection shorter than 1e-5 leaves it), the grabbed corner to the
    // point.
    static void ReshapeCorners(double corners[4][3], int grip, const double p[3]);

    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

protected:
    const RibbonHook& Ribbon() const override { return s_showRibbonContext; }

private:
    XRaster* Raster() const;
    // The raster the commands act on: the edited one, else the one selected alone.
    XRaster* Target() const;
    void Place(const double p[3], XDevicePoint q, bool fromClick);
    void Redraw(const XRaster* raster) const;
};
