// A layout: a tab of the drawing bound to a block record (model space or a
// paper space), kept in the layout dictionary.
#pragma once

#include "platform/drawing/DbObject.h"

#include <string>

namespace platform::drawing {

struct DxfTag;

// How a layout is plotted: the printer, the paper and the plotted area
// (the plot-settings group of the layout's file form).
struct PlotSettings {
    // Plot-type values.
    enum { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
    // Flag bits.
    static constexpr int kPlotViewportBorders = 1, kShowPlotStyles = 2, kPlotCentered = 4, kPlotHidden = 8,
                         kUseStandardScale = 16, kPlotPlotStyles = 32, kScaleLineweights = 64,
                         kPrintLineweights = 128, kDrawViewportsFirst = 512, kModelType = 1024,
                         kPlotTransparency = 32768;
    // Shaded plot: mode (as displayed, wireframe, hidden, rendered) and
    // resolution level (draft to maximum, 5 custom at shadeDpi).
    enum { kShadeAsDisplayed = 0, kShadeWireframe = 1, kShadeHidden = 2, kShadeRendered = 3 };
    enum { kResDraft = 0, kResPreview = 1, kResNormal = 2, kResPresentation = 3, kResMaximum = 4, kResCustom = 5 };
    std::string pageSetupName;
    std::string configName = "none_device"; // the printer; "None" or "none_device" when none
    std::string mediaName = "ISO_A3_(420.00_x_297.00_MM)";
    std::string viewName;
    std::string styleSheet;
    double margins[4] = {7.5, 7.5, 7.5, 7.5}; // left, bottom, right, top, in paper units
    double paperWidth = 420, paperHeight = 297;
    double originX = 0, originY = 0;
    double windowMin[2] = {0, 0}, windowMax[2] = {0, 0};
    double numerator = 1, denominator = 1;
    int flags = 688;
    int paperUnits = 1; // 0 inches, 1 millimetres, 2 pixels
    int rotation = 0;   // quarter turns: 0, 1 (90), 2 (180), 3 (270)
    int plotType = kLayout;
    int standardScale = 16; // 0 is scaled to fit
    double paperImageOriginX = 0, paperImageOriginY = 0;
    int shadePlot = kShadeAsDisplayed;
    int shadeResLevel = kResNormal;
    int shadeDpi = 300;

    bool ScaleToFit() const { return (flags & kUseStandardScale) && standardScale == 0; }
    bool Centered() const { return (flags & kPlotCentered) != 0; }
    bool HasPlotter() const {
        return !configName.empty() && configName != "None" && configName != "none_device";
    }
    // Millimetres per paper unit.
    double UnitMm() const { return paperUnits == 0 ? 25.4 : 1.0; }
    // Paper units per drawing unit.
    double Scale() const;
};

class Layout : public DbObject {
public:
    const std::string& LayoutName() const { return m_name; }
    void SetLayoutName(const std::string& name);
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int order);
    ObjectId BlockTableRecordId() const { return ObjectId(GetDatabase(), m_block); }
    void SetBlockTableRecordId(ObjectId block);
    const PlotSettings& Plot() const { return m_plot; }
    void SetPlot(const PlotSettings& plot);

    const char* DxfName() const override { return "LAYOUT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    void ReadPlotTag(const DxfTag& t);

    std::string m_name;
    int m_tabOrder = 0;
    Handle m_block = 0;
    PlotSettings m_plot;
};

} // namespace platform::drawing
