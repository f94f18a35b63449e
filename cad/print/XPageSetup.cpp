/*
 * Keeps the plot settings and the state of the page setup dialog's controls in step. Each user
 * action first changes the settings, mostly through the validator, then the Show methods copy the
 * settings back into the controls, so a refused value is replaced by the one still in force. Init
 * comes first: it checks the stored device and paper and fills the lists the later actions search.
 * Lengths shown in inches are kept in millimetres for the plot origin, and offsets are shown
 * turned with the paper.
 */
#include "cad/print/XPageSetup.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using platform::drawing::PlotSettings;
namespace pp = platform::print;

namespace {

constexpr double kMmToInches = 0.03937007874015748;

std::string Fixed(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// Plural starts above 1 in size, whatever the sign: 1 gives "pouce", 1.5 and -2 give "pouces".
// Millimetres have one form.
std::string UnitName(int units, double value) {
    const bool plural = std::abs(value) > 1.0;
    switch (units) {
    case pp::kUnitsInches:
        return plural ? "pouces" : "pouce";
    case pp::kUnitsPixels:
        return plural ? "pixels" : "pixel";
    default:
        return "mm";
    }
}

struct Kind {
    const char* text;
    int type;
};
// Read in both directions: OnAreaKind finds the type from the text, ShowArea the text from the
// type. The spelling must match the texts ShowArea puts in the list, or the choice falls back to
// the display.
const Kind kKinds[] = {{"Affichage", PlotSettings::kDisplay}, {"Étendu", PlotSettings::kExtents},
                       {"Restreint", PlotSettings::kLimits},  {"Vue", PlotSettings::kView},
                       {"Fenêtre", PlotSettings::kWindow},    {"plan", PlotSettings::kLayout}};

} // namespace

// The position in the list is the value stored as the shade mode, 0 to 3, so the order is fixed.
const std::vector<std::string>& XPageSetup::ShadeModes() {
    static const std::vector<std::string> modes = {"Tel indiqué", "Filaire", "Caché", "Rendu"};
    return modes;
}

// The position is the stored level, 0 to 5, which is the range OnResLevel accepts.
const std::vector<std::string>& XPageSetup::ResLevels() {
    static const std::vector<std::string> levels = {"Brouillon", "Aperçu", "Normal", "Haute", "Maximal", "Custom"};
    return levels;
}

XPageSetup::XPageSetup(PlotSettings& plot, const pp::PlotSettingsValidator& validator, bool model,
                       std::vector<std::string> views)
    : m_plot(plot), m_v(validator), m_model(model), m_viewNames(std::move(views)) {
    SetFlag(PlotSettings::kModelType, model);
}

void XPageSetup::SetFlag(int flag, bool on) {
    if (on)
        m_plot.flags |= flag;
    else
        m_plot.flags &= ~flag;
}

// Meant to run once: the scales are appended to the list without clearing it.
void XPageSetup::Init() {
    // Passing false makes the validator check the stored pair although it is unchanged; with true,
    // the call would return at once.
    ApplyDeviceAndPaper(m_plot.configName, m_plot.mediaName, false);
    m_c.devices = m_v.DeviceList();
    m_c.device = m_plot.configName;
    for (const pp::StandardScale& s : pp::StandardScales())
        m_c.scales.push_back(s.name);
    ShowArea(true);
    ShowStyles(true);
    DeviceChanged(m_plot.configName);
    // Repeated after DeviceChanged, which returns before its own refresh when the device offers no
    // paper.
    ShowArea();
    ShowOffsets();
    ShowScale();
    ShowOrientation();
    ShowOptions();
    ShowShading();
    ShowStyles();
    ShowViews();
    ShowWindow();
}

// The message is built before the names are replaced, as it has to quote the refused ones.
void XPageSetup::FallBack() {
    // Kept for the user: the validator's refusal is otherwise silent.
    m_fallback = "Le périphérique " + m_plot.configName + " avec le papier " + m_plot.mediaName +
                 " est refusé : la présentation n'a plus d'imprimante (None).";
    std::fprintf(stderr, "kestrane: %s\n", m_fallback.c_str());
    m_plot.configName = pp::kNoDevice;
    m_plot.mediaName = pp::kNoUserMedia;
}

// Tries the device with the paper, then the device alone, and for a change of device then looks
// for the paper closest in size to the former one. If the device itself is refused, the plot ends
// with no printer.
void XPageSetup::ApplyDeviceAndPaper(const std::string& device, const std::string& paper, bool deviceChange) {
    if (deviceChange && device == m_plot.configName && paper == m_plot.mediaName) return;
    const int units = m_plot.paperUnits;
    // Read before the validator is called, which may change the paper. The size is in millimetres
    // and is handed over in the paper's units: 297 becomes about 11.69 for inches.
    double w = m_plot.paperWidth, h = m_plot.paperHeight;
    if (units == pp::kUnitsInches) {
        w /= 25.4;
        h /= 25.4;
    }
    if (m_v.SetPlotCfgName(m_plot, device, paper) == pp::kPlotOk) return;
    if (m_v.SetPlotCfgName(m_plot, device) != pp::kPlotOk) {
        // Puts the refused names into the settings so that FallBack's message quotes them.
        m_plot.configName = device;
        m_plot.mediaName = paper;
        FallBack();
        return;
    }
    if (deviceChange && m_v.SetClosestMediaName(m_plot, w, h, units, true) != pp::kPlotOk) FallBack();
}

// Also serves to refill the controls for the current device: with the same device and paper
// nothing is applied, and the lists are just rebuilt.
void XPageSetup::DeviceChanged(const std::string& device) {
    ApplyDeviceAndPaper(device, m_plot.mediaName, true);
    m_c.device = m_plot.configName;
    m_c.addMediaShown = m_plot.configName == pp::kCustomDevice;
    m_c.papers.clear();
    const auto canonical = m_v.CanonicalMediaNameList(m_plot);
    for (const std::string& c : canonical)
        m_c.papers.push_back(m_v.LocaleMediaName(m_plot, c));
    m_c.paper = m_v.LocaleMediaName(m_plot, m_plot.mediaName);
    // A paper the device does not list is replaced by the first one it does. Without any paper to
    // offer, the method stops and the other controls keep their state.
    if (m_c.paper.empty() || std::find(m_c.papers.begin(), m_c.papers.end(), m_c.paper) == m_c.papers.end()) {
        if (m_c.papers.empty() || m_c.papers.front().empty()) return;
        std::string first = m_v.CanonicalOfLocale(m_plot, m_c.papers.front());
        // Both lists run in parallel, so the first canonical name belongs to the first displayed
        // one.
        if (first.empty()) first = canonical.front();
        m_v.SetCanonicalMediaName(m_plot, first);
        m_c.paper = m_c.papers.front();
    }
    ShowArea();
    ShowOffsets();
    ShowScale();
    ShowOrientation();
    ShowOptions();
}

void XPageSetup::OnDevice(const std::string& device) { DeviceChanged(device); }

void XPageSetup::OnPaper(const std::string& displayed) {
    const std::string canonical = m_v.CanonicalOfLocale(m_plot, displayed);
    // An unknown or refused paper changes neither settings nor controls.
    if (canonical.empty() || m_v.SetCanonicalMediaName(m_plot, canonical) != pp::kPlotOk) return;
    int paperUnits = pp::kUnitsMillimetres;
    for (const pp::PlotPaper& p : m_v.Papers(m_plot.configName))
        if (p.canonicalName == canonical) paperUnits = p.units;
    m_c.paper = displayed;
    // The rotation depends on whether the paper is tall or wide, so the orientation on show is
    // applied again for the new paper. Landscape on a tall sheet is one quarter turn, on a wide
    // one none.
    OnOrientation(m_c.landscape, m_c.upsideDown);
    // The units follow the paper's own; a paper measured in pixels leaves them alone.
    if (paperUnits == pp::kUnitsInches || paperUnits == pp::kUnitsMillimetres)
        OnUnits(paperUnits == pp::kUnitsInches ? "pouces" : "mm");
}

void XPageSetup::OnUnits(const std::string& text) {
    // Any text other than "mm" and "pouces" counts as pixels.
    const int units = text == "mm"       ? pp::kUnitsMillimetres
                      : text == "pouces" ? pp::kUnitsInches
                                         : pp::kUnitsPixels;
    const int before = m_plot.paperUnits;
    // Needed before the conversion below, which assumes a real change: going from mm to mm would
    // otherwise divide the scale's denominator by 25.4.
    if (units == before) {
        ShowScale();
        ShowOffsets();
        return;
    }
    if (m_v.SetPlotPaperUnits(m_plot, units) == pp::kPlotOk && before != pp::kUnitsPixels &&
        units != pp::kUnitsPixels) {
        const double factor = units == pp::kUnitsMillimetres ? 25.4 : kMmToInches;
        m_plot.paperImageOriginX /= factor;
        m_plot.paperImageOriginY /= factor;
        // The scale keeps its meaning on paper. One inch for 10 units becomes one millimetre for
        // 10 / 25.4, about 0.394 units; the other way, dividing by 0.03937 multiplies by 25.4. A
        // standard scale is turned into a custom one, except type 0, the fit, which has no fixed
        // ratio to convert.
        if (Flag(PlotSettings::kUseStandardScale)) {
            const double std = m_plot.Scale();
            if (m_plot.standardScale != 0 && std != 0) m_v.SetCustomPrintScale(m_plot, std, 1.0 / factor);
        } else {
            m_v.SetCustomPrintScale(m_plot, m_plot.numerator, m_plot.denominator / factor);
        }
    }
    ShowScale();
    ShowOffsets();
}

void XPageSetup::OnOrientation(bool landscape, bool upsideDown) {
    // Rotation counts quarter turns: the low bit says whether the sheet is turned, 2 is added for
    // upside down. A tall sheet in landscape and upside down gives 1 + 2 = 3, which
    // ShowOrientation reads back the same way.
    const int turn = PaperTall() ? (landscape ? 1 : 0) : (landscape ? 0 : 1);
    m_v.SetPlotRotation(m_plot, turn + (upsideDown ? 2 : 0));
    ShowOrientation();
    ShowScale();
    ShowOffsets();
}

void XPageSetup::OnOffsets(double x, double y) {
    // The origin is stored in millimetres along the unturned paper, so 0.5 inch becomes 12.7, and
    // at an odd quarter turn x and y change places: 10 and 20 typed are kept as 20 and 10.
    // ShowOffsets undoes both steps.
    if (m_plot.paperUnits == pp::kUnitsInches) {
        x *= 25.4;
        y *= 25.4;
    }
    if (m_plot.rotation % 2) std::swap(x, y);
    m_v.SetPlotOrigin(m_plot, x, y);
    ShowOrientation();
    ShowOffsets();
    ShowScale();
}

void XPageSetup::OnCentred(bool centred) {
    m_v.SetPlotCentered(m_plot, centred);
    ShowOrientation();
    ShowOffsets();
    ShowScale();
}

void XPageSetup::OnFit(bool fit) {
    // Standard scale type 0 is the fit. Switching it off just drops the standard scale, so the
    // stored numerator and denominator apply.
    if (fit)
        m_v.SetStdScaleType(m_plot, 0);
    else
        m_v.SetUseStandardScale(m_plot, false);
    ShowOrientation();
    ShowScale();
    ShowOffsets();
}

void XPageSetup::OnScaleList(int index) {
    // "Custom" waits for an edit of the scale.
    if (index > 0) m_v.SetStdScaleType(m_plot, index);
    ShowOrientation();
    ShowScale();
    ShowOffsets();
    // Must follow ShowScale, which would put the scale still in force back in the list.
    if (index == 0) m_c.scale = 0;
}

void XPageSetup::OnScaleEdits(double numerator, double denominator) {
    // Compared with what the controls show, so leaving the fields unedited does not turn a
    // standard scale into a custom one.
    if (numerator != m_c.numerator || denominator != m_c.denominator)
        m_v.SetCustomPrintScale(m_plot, numerator, denominator);
    ShowOrientation();
    ShowScale();
    ShowOffsets();
}

void XPageSetup::OnScaleLineweights(bool on) {
    SetFlag(PlotSettings::kScaleLineweights, on);
    ShowOrientation();
    ShowScale();
    ShowOffsets();
}

// A text not in the table chooses the display.
void XPageSetup::OnAreaKind(const std::string& text) {
    int type = PlotSettings::kDisplay;
    for (const Kind& k : kKinds)
        if (text == k.text) type = k.type;
    // The corners are asked before the type is set. If the user gives up, the former window stays
    // and the type still becomes window.
    if (type == PlotSettings::kWindow) PickWindow();
    m_v.SetPlotType(m_plot, type);
    ShowArea();
    // A layout plot is neither centred nor fitted, so the origin returns to 0, 0 and the fit is
    // dropped; ShowScale disables both controls.
    if (type == PlotSettings::kLayout) {
        if (Flag(PlotSettings::kPlotCentered)) m_v.SetPlotOrigin(m_plot, 0, 0);
        if (m_plot.ScaleToFit()) m_v.SetUseStandardScale(m_plot, false);
    }
    ShowOrientation();
    ShowScale();
    ShowOffsets();
}

void XPageSetup::PickWindow() {
    double corners[4];
    // Without a picker, or when it returns false, the corners hold nothing usable and are not
    // read.
    if (m_picker && m_picker(corners))
        m_v.SetPlotWindowArea(m_plot, corners[0], corners[1], corners[2], corners[3]);
    ShowWindow();
}

void XPageSetup::OnView(const std::string& view) {
    m_v.SetPlotViewName(m_plot, view);
    ShowViews();
}

void XPageSetup::OnStyleSheet(int index) {
    // Index 0 is "None" and clears the style sheet, as does an index outside the list. A sheet the
    // validator refuses leaves the former selection.
    if (index <= 0 || index >= static_cast<int>(m_c.styleSheets.size())) {
        m_v.SetCurrentStyleSheet(m_plot, "");
        m_c.styleSheet = 0;
    } else if (m_v.SetCurrentStyleSheet(m_plot, m_c.styleSheets[static_cast<std::size_t>(index)]) ==
               pp::kPlotOk) {
        m_c.styleSheet = index;
    }
    m_c.editStyleEnabled = false;
}

void XPageSetup::OnShowPlotStyles(bool on) {
    SetFlag(PlotSettings::kShowPlotStyles, on);
    ShowStyles();
}

void XPageSetup::OnOptions(bool printLineweights, bool plotStyles, bool viewportsFirst, bool hidden) {
    SetFlag(PlotSettings::kPrintLineweights, printLineweights);
    SetFlag(PlotSettings::kPlotPlotStyles, plotStyles);
    SetFlag(PlotSettings::kDrawViewportsFirst, viewportsFirst);
    SetFlag(PlotSettings::kPlotHidden, hidden);
    ShowOptions();
}

void XPageSetup::OnTransparency(bool on) { SetFlag(PlotSettings::kPlotTransparency, on); }

void XPageSetup::OnShadeMode(int mode) {
    // Out of range the stored mode stays, and the refresh puts it back in the control; OnResLevel
    // and OnDpi work alike.
    if (mode >= 0 && mode <= 3) m_plot.shadePlot = mode;
    ShowShading();
}

void XPageSetup::OnResLevel(int level) {
    if (level >= 0 && level <= 5) m_plot.shadeResLevel = level;
    ShowShading();
}

void XPageSetup::OnDpi(int dpi) {
    // Both ends are accepted: 100 and 32767 are stored, 99 is not.
    if (dpi >= 100 && dpi <= 32767) m_plot.shadeDpi = dpi;
    ShowShading();
}

bool XPageSetup::AddUserPaper(const pp::UserPaperInfo& paper) {
    if (pp::AddUserPaper(paper) != pp::kPlotOk) return false;
    // The new paper is selected before DeviceChanged, which rebuilds the list from the device's
    // papers and shows the one selected.
    m_v.SetCanonicalMediaName(m_plot, pp::kNoUserMedia);
    m_v.SetCanonicalMediaName(m_plot, paper.canonicalName);
    DeviceChanged(m_plot.configName);
    return true;
}

void XPageSetup::ShowOrientation() {
    const bool turned = (m_plot.rotation & 1) != 0;
    m_c.landscape = PaperTall() ? turned : !turned;
    m_c.upsideDown = (m_plot.rotation & 2) != 0;
}

void XPageSetup::ShowOffsets() {
    // A layout plot is never centred: the sheet is the paper.
    m_c.centred = Flag(PlotSettings::kPlotCentered) && m_plot.plotType != PlotSettings::kLayout;
    m_c.offsetsEnabled = !m_c.centred;
    double x = m_plot.originX, y = m_plot.originY;
    // Turned first and converted after, the reverse of OnOffsets; both values take the same
    // factor, so the result is the same.
    if (m_plot.rotation % 2) std::swap(x, y);
    if (m_plot.paperUnits == pp::kUnitsInches) {
        x /= 25.4;
        y /= 25.4;
    }
    m_c.x = x;
    m_c.y = y;
    m_c.xUnit = UnitName(m_plot.paperUnits, x);
    m_c.yUnit = UnitName(m_plot.paperUnits, y);
    m_c.imageOrigin = {Fixed(m_plot.paperImageOriginX), Fixed(m_plot.paperImageOriginY)};
    m_c.margins = {Fixed(m_plot.margins[0]), Fixed(m_plot.margins[2]), Fixed(m_plot.margins[3]),
                   Fixed(m_plot.margins[1])};
    m_c.canonicalPaper = m_plot.mediaName;
}

void XPageSetup::ShowScale() {
    const bool standard = Flag(PlotSettings::kUseStandardScale);
    const bool layout = m_plot.plotType == PlotSettings::kLayout;
    // The list shows 0 both for a custom scale and for the fit; the fit control tells them apart,
    // and it is never set for a layout.
    m_c.scale = !standard || m_plot.standardScale == 0 ? 0 : m_plot.standardScale;
    m_c.fit = standard && m_plot.standardScale == 0 && !layout;
    m_c.fitEnabled = m_c.centredEnabled = !layout;
    if (layout) {
        m_c.fit = false;
        m_c.centred = false;
    }
    m_c.scaleLineweights = Flag(PlotSettings::kScaleLineweights);
    m_c.scaleLineweightsEnabled = !m_model;
    m_c.scaleEnabled = !m_c.fit;
    // The index is checked against the table before use. A fit, a custom scale or an index beyond
    // the table shows the stored numerator and denominator.
    if (standard && !m_c.fit && m_plot.standardScale > 0 &&
        m_plot.standardScale < static_cast<int>(pp::StandardScales().size())) {
        const pp::StandardScale& s = pp::StandardScales()[static_cast<std::size_t>(m_plot.standardScale)];
        m_c.numerator = s.numerator;
        m_c.denominator = s.denominator;
    } else {
        m_c.numerator = m_plot.numerator;
        m_c.denominator = m_plot.denominator;
    }
    // Pixels cannot be exchanged for another unit here, so the list has one entry and is locked.
    if (m_plot.paperUnits == pp::kUnitsPixels) {
        m_c.units = {"pixels"};
        m_c.unit = "pixels";
        m_c.unitsEnabled = false;
    } else {
        m_c.units = {"pouces", "mm"};
        m_c.unit = m_plot.paperUnits == pp::kUnitsMillimetres ? "mm" : "pouces";
        m_c.unitsEnabled = true;
    }
    m_c.denominatorLabel = std::abs(m_c.denominator) <= 1.0 ? "unité" : "unités";
}

// The list is built only when fill is set, as it depends on the model flag and the view names: the
// model offers "Restreint" where a sheet offers "plan", and "Vue" needs at least one named view.
void XPageSetup::ShowArea(bool fill) {
    if (fill) {
        m_c.areaKinds = {"Affichage", "Étendu", m_model ? "Restreint" : "plan"};
        if (!m_viewNames.empty()) m_c.areaKinds.push_back("Vue");
        m_c.areaKinds.push_back("Fenêtre");
    }
    // Cleared first, so a plot type missing from the table shows as empty rather than as the
    // previous kind.
    m_c.areaKind.clear();
    for (const Kind& k : kKinds)
        if (k.type == m_plot.plotType) m_c.areaKind = k.text;
    m_c.viewsShown = m_plot.plotType == PlotSettings::kView;
    m_c.windowShown = m_plot.plotType == PlotSettings::kWindow;
}

void XPageSetup::ShowOptions() {
    m_c.printLineweights = Flag(PlotSettings::kPrintLineweights);
    m_c.plotStyles = Flag(PlotSettings::kPlotPlotStyles);
    m_c.transparency = Flag(PlotSettings::kPlotTransparency);
    m_c.viewportsFirst = Flag(PlotSettings::kDrawViewportsFirst);
    m_c.hidden = Flag(PlotSettings::kPlotHidden);
    m_c.viewportsFirstEnabled = m_c.hiddenEnabled = !m_model;
}

void XPageSetup::ShowShading() {
    m_c.shadeMode = m_plot.shadePlot;
    m_c.resLevel = m_plot.shadeResLevel;
    m_c.dpiShown = m_plot.shadeResLevel == PlotSettings::kResCustom;
    m_c.dpi = m_plot.shadeDpi;
    // For the model the resolution is open in two shade modes, as displayed and rendered, and the
    // dpi also needs the custom level. For a sheet the mode is locked and the resolution stays
    // open.
    if (m_model) {
        m_c.shadeModeEnabled = true;
        m_c.resLevelEnabled =
            m_plot.shadePlot == PlotSettings::kShadeAsDisplayed || m_plot.shadePlot == PlotSettings::kShadeRendered;
        m_c.dpiEnabled = m_c.resLevelEnabled && m_c.dpiShown;
    } else {
        m_c.shadeModeEnabled = false;
        m_c.resLevelEnabled = true;
        m_c.dpiEnabled = m_c.dpiShown;
    }
}

void XPageSetup::ShowStyles(bool fill) {
    if (fill) {
        m_c.styleSheets = {"None"};
        for (const std::string& s : m_v.PlotStyleSheetList())
            m_c.styleSheets.push_back(s);
        // The search starts after "None". A stored sheet that is not in the list leaves index 0,
        // and OnStyleSheet then clears it from the settings, so filling the list can change the
        // plot.
        int index = 0;
        for (std::size_t i = 1; i < m_c.styleSheets.size(); ++i)
            if (m_c.styleSheets[i] == m_plot.styleSheet) index = static_cast<int>(i);
        OnStyleSheet(index);
    }
    m_c.showPlotStyles = Flag(PlotSettings::kShowPlotStyles);
    m_c.showPlotStylesEnabled = !m_model;
}

void XPageSetup::ShowWindow() {
    m_c.window = {Fixed(m_plot.windowMin[0]), Fixed(m_plot.windowMin[1]), Fixed(m_plot.windowMax[0]),
                  Fixed(m_plot.windowMax[1])};
}

void XPageSetup::ShowViews() {
    m_c.views = m_viewNames;
    m_c.viewsEnabled = !m_c.views.empty();
    // Without named views the control is disabled and its text is left as it was.
    if (m_c.viewsEnabled) m_c.view = m_plot.viewName;
}
