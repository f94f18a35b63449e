// The page set-up of one layout without its window: what each control of
// "Page Setup" shows, and what each control's change writes into the
// layout's plot settings through the validator, read back as the validator
// left it. The dialog binds its controls to this; tests drive it directly.
#pragma once

#include "platform/drawing/Layout.h"
#include "platform/print/PlotSettingsValidator.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// What the controls show.
struct XPageSetupControls {
    std::vector<std::string> devices;
    std::string device;
    std::vector<std::string> papers; // displayed names
    std::string paper;
    bool addMediaShown = false;

    std::vector<std::string> styleSheets; // "None" first
    int styleSheet = 0;
    bool editStyleEnabled = false; // no table editor here
    bool showPlotStyles = false, showPlotStylesEnabled = false;

    int shadeMode = 0, resLevel = 2, dpi = 300;
    bool shadeModeEnabled = true, resLevelEnabled = true, dpiEnabled = false;
    bool dpiShown = false;

    std::vector<std::string> areaKinds;
    std::string areaKind;
    std::vector<std::string> views;
    std::string view;
    bool viewsShown = false, viewsEnabled = false, windowShown = false;

    bool fit = false, fitEnabled = true;
    std::vector<std::string> scales;
    int scale = 0;
    bool scaleEnabled = true;
    double numerator = 1, denominator = 1;
    std::vector<std::string> units;
    std::string unit;
    bool unitsEnabled = true;
    std::string denominatorLabel = "unit";
    bool scaleLineweights = false, scaleLineweightsEnabled = false;

    bool landscape = false, upsideDown = false;
    double x = 0, y = 0;
    bool offsetsEnabled = true;
    std::string xUnit, yUnit;
    bool centred = false, centredEnabled = true;

    // Print lineweights, plot with plot styles, transparency, draw viewports
    // first, hide objects.
    bool printLineweights = false, plotStyles = false, transparency = false, viewportsFirst = false,
         hidden = false;
    bool viewportsFirstEnabled = false, hiddenEnabled = false;

    std::array<std::string, 4> margins; // left, right, top, bottom
    std::array<std::string, 2> imageOrigin;
    std::array<std::string, 4> window; // min x, min y, max x, max y
    std::string canonicalPaper;
};

class XPageSetup {
public:
    // Asks the user for the two corners of a plot window (x, y in the
    // order picked); false when the pick was abandoned.
    using WindowPicker = std::function<bool(double corners[4])>;

    // model: the layout is model space's; views: the named views of the
    // layout's space.
    XPageSetup(platform::drawing::PlotSettings& plot, const platform::print::PlotSettingsValidator& validator,
               bool model, std::vector<std::string> views);

    void Init();
    const XPageSetupControls& Controls() const { return m_c; }
    platform::drawing::PlotSettings& Plot() { return m_plot; }
    // A device and paper that fell back to "None": what the user is told.
    const std::string& FallbackNote() const { return m_fallback; }
    void SetWindowPicker(WindowPicker picker) { m_picker = std::move(picker); }

    void OnDevice(const std::string& device);
    void OnPaper(const std::string& displayed);
    void OnUnits(const std::string& text);
    void OnOrientation(bool landscape, bool upsideDown);
    void OnOffsets(double x, double y);
    void OnCentred(bool centred);
    void OnFit(bool fit);
    void OnScaleList(int index);
    void OnScaleEdits(double numerator, double denominator);
    void OnScaleLineweights(bool on);
    void OnAreaKind(const std::string& text);
    void PickWindow();
    void OnView(const std::string& view);
    void OnStyleSheet(int index);
    void OnShowPlotStyles(bool on);
    // The four option checks and transparency.
    void OnOptions(bool printLineweights, bool plotStyles, bool viewportsFirst, bool hidden);
    void OnTransparency(bool on);
    void OnShadeMode(int mode);
    void OnResLevel(int level);
    void OnDpi(int dpi);
    // A user paper for "Custom Device"; false, with nothing changed, when
    // the paper is refused.
    bool AddUserPaper(const platform::print::UserPaperInfo& paper);

    // The fixed texts of the lists.
    static const std::vector<std::string>& ShadeModes();
    static const std::vector<std::string>& ResLevels();

private:
    void ApplyDeviceAndPaper(const std::string& device, const std::string& paper, bool deviceChange);
    void DeviceChanged(const std::string& device);
    void FallBack();
    void SetFlag(int flag, bool on);
    bool Flag(int flag) const { return (m_plot.flags & flag) != 0; }
    bool PaperTall() const { return m_plot.paperHeight > m_plot.paperWidth; }

    void ShowOrientation();           // 1
    void ShowOffsets();               // 2
    void ShowScale();                 // 3
    void ShowArea(bool fill = false); // 4
    void ShowOptions();               // 5
    void ShowShading();               // 6
    void ShowStyles(bool fill = false); // 7
    void ShowWindow();                // 8
    void ShowViews();                 // 9

    platform::drawing::PlotSettings& m_plot;
    const platform::print::PlotSettingsValidator& m_v;
    bool m_model;
    std::vector<std::string> m_viewNames;
    XPageSetupControls m_c;
    std::string m_fallback;
    WindowPicker m_picker;
};
