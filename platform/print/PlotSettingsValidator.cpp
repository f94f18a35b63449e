/*
 * Offers the plot devices, their papers, scales and style sheets, and changes a plot's settings
 * only to values that pass its checks. Most paper questions go through Papers, which joins the
 * standard sizes, the user's own papers and what a system printer reports; a chosen paper then
 * reaches the settings through ApplyPaper. The setters return a result code and leave the settings
 * untouched when they refuse a value. User papers are shared by the whole process behind one
 * mutex, whereas the printer names are a copy held by each validator until it is refreshed.
 */
#include "platform/print/PlotSettingsValidator.h"

#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

namespace platform::print {

using drawing::PlotSettings;

namespace {

// Created on first use, which spares the list and its mutex any dependence on the start-up order
// of other static objects. UserPaperList may only be touched with this mutex held.
std::mutex& UserPaperMutex() {
    static std::mutex m;
    return m;
}
std::vector<UserPaperInfo>& UserPaperList() {
    static std::vector<UserPaperInfo> papers;
    return papers;
}

// The standard sizes offered by the devices that are not printers.
const QPageSize::PageSizeId kStandardSizes[] = {
    QPageSize::A0,     QPageSize::A1,    QPageSize::A2,      QPageSize::A3,    QPageSize::A4,
    QPageSize::A5,     QPageSize::B4,    QPageSize::B5,      QPageSize::Letter, QPageSize::Legal,
    QPageSize::Ledger, QPageSize::Tabloid, QPageSize::AnsiC, QPageSize::AnsiD, QPageSize::AnsiE};

// The shorter side becomes the width, whichever way the size is defined, so these papers are
// described upright: A4 is 210 wide and 297 high.
PlotPaper PaperOf(const QPageSize& size, double margin) {
    const QSizeF mm = size.size(QPageSize::Millimeter);
    PlotPaper p;
    p.displayName = size.name().toStdString();
    p.width = std::min(mm.width(), mm.height());
    p.height = std::max(mm.width(), mm.height());
    p.canonicalName = CanonicalPaperName(p.displayName, p.width, p.height);
    p.left = p.top = p.right = p.bottom = margin;
    return p;
}

std::vector<PlotPaper> StandardPapers(double margin) {
    std::vector<PlotPaper> papers;
    for (QPageSize::PageSizeId id : kStandardSizes)
        papers.push_back(PaperOf(QPageSize(id), margin));
    return papers;
}

std::vector<std::string> SystemPrinters() {
    std::vector<std::string> names;
    for (const QString& n : QPrinterInfo::availablePrinterNames())
        names.push_back(n.toStdString());
    return names;
}

std::vector<PlotPaper> SystemPapers(const std::string& printer) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    std::vector<PlotPaper> papers;
    // A name the system no longer knows gives an empty list, not an error.
    if (info.isNull()) return papers;
    QPrinter qp(info, QPrinter::HighResolution);
    for (const QPageSize& size : info.supportedPageSizes()) {
        // The size is set before the layout is read, because a printer's minimum margins can
        // differ from one size to another.
        qp.setPageSize(size);
        const QPageLayout layout = qp.pageLayout();
        const QMarginsF m = layout.minimumMargins();
        // The layout gives margins in its own unit: 18 points become 18 * 25.4 / 72 = 6.35 mm.
        // Millimetres fall to the default and keep the factor 1.
        double k = 1.0; // millimetres per unit of the layout
        switch (layout.units()) {
        case QPageLayout::Point: k = 25.4 / 72; break;
        case QPageLayout::Inch: k = 25.4; break;
        case QPageLayout::Pica: k = 25.4 / 6; break;
        case QPageLayout::Didot: k = 0.375; break;
        case QPageLayout::Cicero: k = 4.5; break;
        default: break;
        }
        PlotPaper p = PaperOf(size, 0);
        p.left = m.left() * k;
        p.top = m.top() * k;
        p.right = m.right() * k;
        p.bottom = m.bottom() * k;
        papers.push_back(p);
    }
    return papers;
}

// The numbers stay in the paper's own units, which travel along in units; the conversion to
// millimetres is left to ApplyPaper and SetClosestMediaName.
PlotPaper FromUser(const UserPaperInfo& u) {
    PlotPaper p;
    p.canonicalName = u.canonicalName;
    p.displayName = u.displayName;
    p.width = u.width;
    p.height = u.height;
    // A margin left unset (minus infinity) is none.
    auto margin = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    p.left = margin(u.left);
    p.top = margin(u.top);
    p.right = margin(u.right);
    p.bottom = margin(u.bottom);
    p.units = u.units;
    return p;
}

} // namespace

// "A4" with 210 and 297 gives "A4_(210.00_x_297.00_MM)". The size is part of the name, so papers
// that share a label but differ in size remain distinct.
std::string CanonicalPaperName(const std::string& name, double widthMm, double heightMm) {
    std::string n = name;
    std::replace(n.begin(), n.end(), ' ', '_');
    char size[80];
    std::snprintf(size, sizeof size, "_(%.2f_x_%.2f_MM)", widthMm, heightMm);
    return n + size;
}

// Runs of spaces and tabs shrink to one space and the ends are trimmed: "  Plan\t A0 " is
// displayed as "Plan A0" and has the canonical name "Plan_A0". A name of blanks alone leaves both
// empty, which AddUserPaper refuses.
void NameUserPaper(const std::string& typed, UserPaperInfo& paper) {
    std::string s;
    for (char c : typed) {
        const bool blank = c == ' ' || c == '\t';
        if (blank && (s.empty() || s.back() == ' ')) continue;
        s += blank ? ' ' : c;
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    paper.displayName = s;
    std::replace(s.begin(), s.end(), ' ', '_');
    paper.canonicalName = s;
}

// The canonical name is the key: a paper with a known name replaces the old one in its place, so
// the order of the list holds. The checks run before the lock, as they need only the argument.
int AddUserPaper(const UserPaperInfo& paper) {
    auto side = [](double v) { return std::isfinite(v) && v >= 0.001; };
    auto margin = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    if (!side(paper.width) || !side(paper.height) || paper.canonicalName.empty() ||
        paper.displayName.empty() || paper.units < kUnitsInches || paper.units > kUnitsPixels)
        return kPlotInvalidInput;
    // Unset or negative margins count as 0, as in FromUser. On a width of 100, margins of 60 and
    // 40 are accepted and 60 and 41 refused.
    if (margin(paper.left) + margin(paper.right) > paper.width ||
        margin(paper.top) + margin(paper.bottom) > paper.height)
        return kPlotInvalidInput;
    std::lock_guard<std::mutex> lock(UserPaperMutex());
    auto& list = UserPaperList();
    for (UserPaperInfo& p : list)
        if (p.canonicalName == paper.canonicalName) {
            p = paper;
            return kPlotOk;
        }
    list.push_back(paper);
    return kPlotOk;
}

// Returns a copy made under the lock, so a caller can walk through it while other threads add or
// clear papers.
std::vector<UserPaperInfo> UserPapers() {
    std::lock_guard<std::mutex> lock(UserPaperMutex());
    return UserPaperList();
}

void ClearUserPapers() {
    std::lock_guard<std::mutex> lock(UserPaperMutex());
    UserPaperList().clear();
}

const std::vector<StandardScale>& StandardScales() {
    static const std::vector<StandardScale> scales = {
        {"Custom", 1, 1},         {"1/128\" = 1'", 1, 1536}, {"1/64\" = 1'", 1, 768}, {"1/32\" = 1'", 1, 384},
        {"1/16\" = 1'", 1, 192},  {"3/32\" = 1'", 1, 128},   {"1/8\" = 1'", 1, 96},   {"3/16\" = 1'", 1, 64},
        {"1/4\" = 1'", 1, 48},    {"3/8\" = 1'", 1, 32},     {"1/2\" = 1'", 1, 24},   {"3/4\" = 1'", 1, 16},
        {"1\" = 1'", 1, 12},      {"3\" = 1'", 1, 4},        {"6\" = 1'", 1, 2},      {"1' = 1'", 1, 1},
        {"1:1", 1, 1},            {"1:2", 1, 2},             {"1:4", 1, 4},           {"1:5", 1, 5},
        {"1:8", 1, 8},            {"1:10", 1, 10},           {"1:16", 1, 16},         {"1:20", 1, 20},
        {"1:30", 1, 30},          {"1:40", 1, 40},           {"1:50", 1, 50},         {"1:100", 1, 100},
        {"2:1", 2, 1},            {"4:1", 4, 1},             {"8:1", 8, 1},           {"10:1", 10, 1},
        {"100:1", 100, 1},        {"1000:1", 1000, 1},       {"1.5\"= 1'", 1, 8}};
    return scales;
}

PlotSettingsValidator::PlotSettingsValidator() : PlotSettingsValidator(Sources{}) {}

// A source the caller leaves empty falls back to the system's own; given ones let the lists come
// from elsewhere. Both must be in place before RefreshLists, which calls the printer source at
// once.
PlotSettingsValidator::PlotSettingsValidator(Sources sources) : m_sources(std::move(sources)) {
    if (!m_sources.printers) m_sources.printers = SystemPrinters;
    if (!m_sources.papers) m_sources.papers = SystemPapers;
    RefreshLists();
}

// A printer added to the system later shows up only after another call. Papers are not kept this
// way: they are asked for anew each time.
void PlotSettingsValidator::RefreshLists() { m_printers = m_sources.printers(); }

std::vector<std::string> PlotSettingsValidator::DeviceList() const {
    std::vector<std::string> list{kNoDevice};
    // A printer that bears one of the three built-in names is left out, since Papers tells devices
    // apart by name alone and would take it for the built-in one.
    for (const std::string& p : m_printers)
        if (p != kNoDevice && p != kPdfDevice && p != kCustomDevice) list.push_back(p);
    list.push_back(kPdfDevice);
    list.push_back(kCustomDevice);
    return list;
}

bool PlotSettingsValidator::HasDevice(const std::string& device) const {
    const auto list = DeviceList();
    return std::find(list.begin(), list.end(), device) != list.end();
}

// An unknown device has no papers, so the setters that search here end with kPlotNoSuchPaper. User
// papers follow the standard ones and belong to the custom device only.
std::vector<PlotPaper> PlotSettingsValidator::Papers(const std::string& device) const {
    if (!HasDevice(device)) return {};
    if (device == kNoDevice) return StandardPapers(0);
    if (device == kPdfDevice) return StandardPapers(0);
    if (device == kCustomDevice) {
        std::vector<PlotPaper> papers = StandardPapers(0);
        for (const UserPaperInfo& u : UserPapers())
            papers.push_back(FromUser(u));
        return papers;
    }
    return m_sources.papers(device);
}

// Keeps the order of Papers, so a position in this list fits the index that LocaleMediaName takes.
std::vector<std::string> PlotSettingsValidator::CanonicalMediaNameList(const PlotSettings& plot) const {
    std::vector<std::string> names;
    for (const PlotPaper& p : Papers(plot.configName))
        names.push_back(p.canonicalName);
    return names;
}

std::string PlotSettingsValidator::LocaleMediaName(const PlotSettings& plot, int index) const {
    const auto papers = Papers(plot.configName);
    if (index < 0 || index >= static_cast<int>(papers.size())) return {};
    return papers[static_cast<std::size_t>(index)].displayName;
}

std::string PlotSettingsValidator::LocaleMediaName(const PlotSettings& plot,
                                                   const std::string& canonical) const {
    for (const PlotPaper& p : Papers(plot.configName))
        if (p.canonicalName == canonical) return p.displayName;
    return {};
}

// The reverse of the lookup by canonical name. Displayed names need not be unique, and the first
// paper that bears one wins.
std::string PlotSettingsValidator::CanonicalOfLocale(const PlotSettings& plot,
                                                     const std::string& displayed) const {
    for (const PlotPaper& p : Papers(plot.configName))
        if (p.displayName == displayed) return p.canonicalName;
    return {};
}

// The paper's left, bottom, right and top go to margins 0 to 3, in that order. An 11 inch width is
// stored as 279.4.
void PlotSettingsValidator::ApplyPaper(PlotSettings& plot, const PlotPaper& paper) {
    // The file keeps sizes and margins in millimetres; a paper in pixels
    // keeps its own numbers.
    const double k = paper.units == kUnitsInches ? 25.4 : 1.0;
    plot.mediaName = paper.canonicalName;
    plot.paperWidth = paper.width * k;
    plot.paperHeight = paper.height * k;
    plot.margins[0] = paper.left * k;
    plot.margins[1] = paper.bottom * k;
    plot.margins[2] = paper.right * k;
    plot.margins[3] = paper.top * k;
    // A plot that stays with length units keeps its own choice of inches or millimetres. The unit
    // changes only when a pixel paper is chosen, or when one gives way to a paper with a length.
    if (paper.units == kUnitsPixels)
        plot.paperUnits = kUnitsPixels;
    else if (plot.paperUnits == kUnitsPixels)
        plot.paperUnits = paper.units;
}

int PlotSettingsValidator::SetPlotCfgName(PlotSettings& plot, const std::string& device,
                                          const std::string& media) const {
    if (!HasDevice(device)) return kPlotNoSuchDevice;
    // chosen points into this list, which therefore has to live until ApplyPaper is done.
    const auto papers = Papers(device);
    const PlotPaper* chosen = nullptr;
    for (const PlotPaper& p : papers)
        if (p.canonicalName == media) chosen = &p;
    // An empty media name asks for the device's first paper; a wrong one is an error. The device
    // name is stored only once a paper is found, so a refusal leaves the old pair intact.
    if (!chosen && media.empty() && !papers.empty()) chosen = &papers.front();
    if (!chosen) return kPlotNoSuchPaper;
    plot.configName = device;
    ApplyPaper(plot, *chosen);
    return kPlotOk;
}

int PlotSettingsValidator::SetCanonicalMediaName(PlotSettings& plot, const std::string& media) const {
    // This special name stands for no entry of the list, so only the name is stored and the
    // previous size and margins remain.
    if (media == kNoUserMedia && plot.configName == kCustomDevice) {
        plot.mediaName = media;
        return kPlotOk;
    }
    for (const PlotPaper& p : Papers(plot.configName))
        if (p.canonicalName == media) {
            ApplyPaper(plot, p);
            return kPlotOk;
        }
    return kPlotNoSuchPaper;
}

int PlotSettingsValidator::SetClosestMediaName(PlotSettings& plot, double width, double height, int units,
                                               bool matchPrintableArea) const {
    const double k = units == kUnitsInches ? 25.4 : 1.0;
    // The request is turned upright like the standard papers, so 300 x 200 and 200 x 300 find the
    // same one.
    const double w = std::min(width, height) * k, h = std::max(width, height) * k;
    const PlotPaper* best = nullptr;
    double bestGap = 0;
    const auto papers = Papers(plot.configName);
    for (const PlotPaper& p : papers) {
        const double pk = p.units == kUnitsInches ? 25.4 : 1.0;
        double pw = p.width * pk, ph = p.height * pk;
        if (matchPrintableArea) {
            pw -= (p.left + p.right) * pk;
            ph -= (p.top + p.bottom) * pk;
        }
        // For 200 x 300, A4 has a gap of 10 + 3 = 13. The smallest gap wins, the earlier paper on
        // a tie, and no gap is too large: this fails only when the device has no papers.
        const double gap = std::abs(pw - w) + std::abs(ph - h);
        if (!best || gap < bestGap) {
            best = &p;
            bestGap = gap;
        }
    }
    if (!best) return kPlotNoSuchPaper;
    ApplyPaper(plot, *best);
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotOrigin(PlotSettings& plot, double xMm, double yMm) const {
    if (!std::isfinite(xMm) || !std::isfinite(yMm)) return kPlotInvalidInput;
    plot.originX = xMm;
    plot.originY = yMm;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotPaperUnits(PlotSettings& plot, int units) const {
    if (units < kUnitsInches || units > kUnitsPixels) return kPlotInvalidInput;
    // A paper in pixels is measured in nothing else, nor is one in length
    // measured in pixels.
    if ((plot.paperUnits == kUnitsPixels) != (units == kUnitsPixels)) return kPlotInvalidInput;
    // Changes the unit alone; the stored paper size and margins are not converted.
    plot.paperUnits = units;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotRotation(PlotSettings& plot, int rotation) const {
    // Values outside 0 to 3 are refused, not wrapped round: 4 does not become 0.
    if (rotation < 0 || rotation > 3) return kPlotInvalidInput;
    plot.rotation = rotation;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotCentered(PlotSettings& plot, bool centred) const {
    if (centred)
        plot.flags |= PlotSettings::kPlotCentered;
    else
        plot.flags &= ~PlotSettings::kPlotCentered;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotType(PlotSettings& plot, int type) const {
    // The range test relies on kDisplay being the lowest and kLayout the highest of the plot
    // types.
    if (type < PlotSettings::kDisplay || type > PlotSettings::kLayout) return kPlotInvalidInput;
    // Model space has no sheet to plot, a sheet no limits.
    const bool model = (plot.flags & PlotSettings::kModelType) != 0;
    if ((type == PlotSettings::kLayout && model) || (type == PlotSettings::kLimits && !model))
        return kPlotInvalidInput;
    plot.plotType = type;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotWindowArea(PlotSettings& plot, double xMin, double yMin, double xMax,
                                             double yMax) const {
    // All four numbers are checked before the first is stored, so a refused window leaves the old
    // one whole.
    if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax))
        return kPlotInvalidInput;
    plot.windowMin[0] = xMin;
    plot.windowMin[1] = yMin;
    plot.windowMax[0] = xMax;
    plot.windowMax[1] = yMax;
    return kPlotOk;
}

int PlotSettingsValidator::SetPlotViewName(PlotSettings& plot, const std::string& view) const {
    // Stored without a check that such a view exists, so kPlotOk says nothing about that.
    plot.viewName = view;
    return kPlotOk;
}

int PlotSettingsValidator::SetUseStandardScale(PlotSettings& plot, bool use) const {
    // Only the flag changes; the custom ratio and the standard scale's index both stay, ready for
    // a switch back.
    if (use)
        plot.flags |= PlotSettings::kUseStandardScale;
    else
        plot.flags &= ~PlotSettings::kUseStandardScale;
    return kPlotOk;
}

int PlotSettingsValidator::SetCustomPrintScale(PlotSettings& plot, double numerator, double denominator) const {
    // The negated comparisons catch NaN along with zero and negative values, and isfinite catches
    // infinity. Accepting a ratio also clears the flag, as the standard scale would otherwise
    // still be marked as the one in use.
    if (!(numerator > 0) || !(denominator > 0) || !std::isfinite(numerator) || !std::isfinite(denominator))
        return kPlotInvalidInput;
    plot.numerator = numerator;
    plot.denominator = denominator;
    plot.flags &= ~PlotSettings::kUseStandardScale;
    return kPlotOk;
}

int PlotSettingsValidator::SetStdScaleType(PlotSettings& plot, int type) const {
    // The type is an index into StandardScales: 6 selects 1/8" = 1', and the table's size itself
    // is already out of range.
    if (type < 0 || type >= static_cast<int>(StandardScales().size())) return kPlotInvalidInput;
    plot.standardScale = type;
    plot.flags |= PlotSettings::kUseStandardScale;
    return kPlotOk;
}

// Reads the folder at each call, so added or removed files show at once. The names come sorted and
// without their folder; with no folder set the list is empty.
std::vector<std::string> PlotSettingsValidator::PlotStyleSheetList() const {
    std::vector<std::string> names;
    if (m_styleFolder.empty()) return names;
    const QDir dir(QString::fromStdString(m_styleFolder));
    for (const QString& f : dir.entryList({"*.ctb", "*.stb", "*.CTB", "*.STB"}, QDir::Files, QDir::Name))
        names.push_back(f.toStdString());
    return names;
}

int PlotSettingsValidator::SetCurrentStyleSheet(PlotSettings& plot, const std::string& sheet) const {
    // An empty name takes the style sheet away and is accepted without a look at the folder. Any
    // other must equal a listed file name exactly, extension included.
    if (!sheet.empty()) {
        const auto list = PlotStyleSheetList();
        if (std::find(list.begin(), list.end(), sheet) == list.end()) return kPlotInvalidInput;
    }
    plot.styleSheet = sheet;
    return kPlotOk;
}

} // namespace platform::print
