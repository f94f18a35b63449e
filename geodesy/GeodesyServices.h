// What the geodesy engine needs from the rest of the program, kept at its own
// level so that the engine depends on nothing above the settings.
//
// Messages go through one hook: the engine hands over the text (by id when it
// has one) and the message-box style, and whoever owns the windows shows it.
// Without a hook the message is logged on the standard error. The document's
// geoid offset and the folders of the geodesy data and of GDAL live here too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Message-box styles, as the dialog kit reads them.
inline constexpr unsigned kGeoStyleOk = 0x00;
inline constexpr unsigned kGeoStyleStop = 0x10;
inline constexpr unsigned kGeoStyleWarning = 0x30;
inline constexpr unsigned kGeoStyleInformation = 0x40;
// Not a box: a text for the main window's status line, with the default beep.
inline constexpr unsigned kGeoStyleStatusBeep = 0x10000;

struct XGeodesyMessage {
    std::uint32_t id = 0; // string-table id, 0 for a text without one
    unsigned style = kGeoStyleOk;
    std::string text; // formatted, UTF-8
};

using GeodesyMessageHook = std::function<void(const XGeodesyMessage&)>;

// Installs the hook (an empty one restores the logging default) and returns
// the previous one.
GeodesyMessageHook SetGeodesyMessageHook(GeodesyMessageHook hook);
void ReportGeodesyMessage(std::uint32_t id, unsigned style, std::string text);

// The current document's geoid offset (metres), added to every undulation.
void SetDocumentGeoidOffset(double offset);
double DocumentGeoidOffset();

// The geodesy data folder: the setting ".\etc\" when it is not empty, else
// "etc" in the program folder.
std::filesystem::path GetEtcPath();
// "gdal" in the program folder.
std::filesystem::path GetGdalPath();
// The coordinate-system table file of the geodesy data folder.
std::filesystem::path GetGpsConfigFile();

// Text 52085, the grid-file name that means no grid.
const std::string& NoGridName();
bool IsNoGridName(const std::string& name);

// The report output of the current document: each text is appended as it
// stands ("\n" are line breaks). Without a hook the text goes to the standard
// output.
using GeodesyReportHook = std::function<void(const std::string&)>;
GeodesyReportHook SetGeodesyReportHook(GeodesyReportHook hook);
void WriteGeodesyReport(const std::string& text);
