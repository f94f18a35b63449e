// What a layout may be plotted on and how: the devices ("None", each
// printer of the system, the PDF file printer and "Custom Device"), the
// papers of each device, and the checked setters of a layout's plot
// settings. A setter that refuses a value leaves the settings as they were
// and answers a non-zero code.
//
// "Custom Device" offers the user papers added in this run besides the
// standard sizes: they stay offered until the program ends.
#pragma once

#include "platform/drawing/Layout.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::print {

// Result codes of the setters.
enum PlotResult { kPlotOk = 0, kPlotInvalidInput = 1, kPlotNoSuchDevice = 2, kPlotNoSuchPaper = 3 };

// Paper units, as the plot settings keep them.
enum PlotUnits { kUnitsInches = 0, kUnitsMillimetres = 1, kUnitsPixels = 2 };

inline constexpr const char* kNoDevice = "None";
inline constexpr const char* kPdfDevice = "Fichier PDF";
inline constexpr const char* kCustomDevice = "Custom Device";
inline constexpr const char* kNoUserMedia = "none_user_media";

// One paper of a device: its size and printable margins in its units, as
// held upright (width across, height down).
struct PlotPaper {
    std::string canonicalName;
    std::string displayName;
    double width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    int units = kUnitsMillimetres;
};

// A paper the user defines for "Custom Device".
struct UserPaperInfo {
    std::string canonicalName;
    std::string displayName;
    double width = 0, height = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    int units = kUnitsMillimetres;
};

// The names of a user paper typed as text: blanks trimmed, runs of blanks
// made one; the canonical name has "_" for each blank.
void NameUserPaper(const std::string& typed, UserPaperInfo& paper);

// Adds a user paper for the run: one of the same canonical name is replaced
// in place. Refused (kPlotInvalidInput, nothing added) when a side is under
// 0.001, the margins of a direction exceed its side, or a name is empty.
int AddUserPaper(const UserPaperInfo& paper);
std::vector<UserPaperInfo> UserPapers();
void ClearUserPapers(); // for tests

// The canonical name of a standard paper from its name and size in
// millimetres: "A3_(297.00_x_420.00_MM)".
std::string CanonicalPaperName(const std::string& name, double widthMm, double heightMm);

class PlotSettingsValidator {
public:
    // The system's printers and the papers of one of them; tests put their
    // own in place of the machine's.
    struct Sources {
        std::function<std::vector<std::string>()> printers;
        std::function<std::vector<PlotPaper>(const std::string& printer)> papers;
    };
    PlotSettingsValidator();
    explicit PlotSettingsValidator(Sources sources);

    // Reads the system's printers again.
    void RefreshLists();
    std::vector<std::string> DeviceList() const;
    bool HasDevice(const std::string& device) const;
    // The papers of a device; an unknown device has none.
    std::vector<PlotPaper> Papers(const std::string& device) const;

    std::vector<std::string> CanonicalMediaNameList(const drawing::PlotSettings& plot) const;
    // Displayed names: by position in the canonical list, or of a
    // canonical name; empty when there is no such paper.
    std::string LocaleMediaName(const drawing::PlotSettings& plot, int index) const;
    std::string LocaleMediaName(const drawing::PlotSettings& plot, const std::string& canonical) const;
    // The canonical name of a displayed name; empty when none matches.
    std::string CanonicalOfLocale(const drawing::PlotSettings& plot, const std::string& displayed) const;

    // The device with the paper, or its first paper when the paper is empty.
    int SetPlotCfgName(drawing::PlotSettings& plot, const std::string& device,
                       const std::string& media = std::string()) const;
    int SetCanonicalMediaName(drawing::PlotSettings& plot, const std::string& media) const;
    // The paper of the device nearest that size (in the units given).
    int SetClosestMediaName(drawing::PlotSettings& plot, double width, double height, int units,
                            bool matchPrintableArea) const;
    int SetPlotOrigin(drawing::PlotSettings& plot, double xMm, double yMm) const;
    int SetPlotPaperUnits(drawing::PlotSettings& plot, int units) const;
    int SetPlotRotation(drawing::PlotSettings& plot, int rotation) const;
    int SetPlotCentered(drawing::PlotSettings& plot, bool centred) const;
    int SetPlotType(drawing::PlotSettings& plot, int type) const;
    int SetPlotWindowArea(drawing::PlotSettings& plot, double xMin, double yMin, double xMax,
                          double yMax) const;
    int SetPlotViewName(drawing::PlotSettings& plot, const std::string& view) const;
    int SetUseStandardScale(drawing::PlotSettings& plot, bool use) const;
    int SetCustomPrintScale(drawing::PlotSettings& plot, double numerator, double denominator) const;
    int SetStdScaleType(drawing::PlotSettings& plot, int type) const;
    // A table of the style-table folder, or empty for none.
    int SetCurrentStyleSheet(drawing::PlotSettings& plot, const std::string& sheet) const;

    // Where the ".ctb" and ".stb" tables are looked for.
    void SetStyleSheetFolder(const std::string& folder) { m_styleFolder = folder; }
    const std::string& StyleSheetFolder() const { return m_styleFolder; }
    std::vector<std::string> PlotStyleSheetList() const;

private:
    static void ApplyPaper(drawing::PlotSettings& plot, const PlotPaper& paper);

    Sources m_sources;
    std::vector<std::string> m_printers;
    std::string m_styleFolder;
};

// The standard scales in list order: the position is the scale type.
struct StandardScale {
    const char* name;
    double numerator, denominator;
};
const std::vector<StandardScale>& StandardScales();

} // namespace platform::print
