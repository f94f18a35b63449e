// What the drawing windows' exports ask outside themselves: the PDF export
// dialog and the save dialog of the SVG file, set by the application (the
// windows live above). Without them the exports do nothing.
//
// The "svgout" command writes the DWG drawing's current layout as SVG: it
// asks the file (the dialog with FILEDIA on; else a name, "~" opening the
// dialog), then the line-weight scale, the precision, the pictures'
// extension, the generic font, the background (0 white, any other number
// black), the height and the width in pixels, whether shape texts are
// exploded, whether texts are drawn as geometry, and the palette, in this
// order.
#pragma once

#include "cad/exchange/XDrawingPlot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::drawing {
class Database;
class DgnDatabase;
class UserIO;
} // namespace platform::drawing

// The drawing handed to the PDF export dialog, with the paper it proposes
// and the layouts it offers.
struct XPdfExportSource {
    platform::drawing::Database* dwg = nullptr;
    platform::drawing::DgnDatabase* dgn = nullptr;
    double paperWidthMm = 297, paperHeightMm = 210;
    std::vector<std::string> layouts;
    // Writes the file the dialog's settings describe.
    bool Export(const XPdfExportRequest& request, std::string* error) const;
};

// A page of a PDF file to place as a raster plan: the file, the page (from
// 0), the resolution it is drawn at and the scale of the plan (1/scale).
struct XPdfImportChoice {
    std::string path;
    int page = 0;
    double dpi = 200;
    double scale = 500;
};

struct XDrawingExchange {
    // The PDF import's file and options; nothing when the user gave up.
    static std::function<std::optional<XPdfImportChoice>()> s_pdfImportDialog;
    // The PDF export dialog, modal; it writes the file itself.
    static std::function<void(const XPdfExportSource& source)> s_pdfDialog;
    // A save dialog: default extension, filter ("text|pattern||"), proposed
    // name; the chosen path, empty on Cancel.
    static std::function<std::string(const std::string& extension, const std::string& filter,
                                     const std::string& proposed)>
        s_saveFile;
    // An information message.
    static std::function<void(const std::string& text)> s_message;
    // How the DGN window reads back a file it wrote (the DGN reader;
    // tests put one of their own).
    static std::function<std::unique_ptr<platform::drawing::DgnDatabase>(const std::string& path)> s_readDgn;
};

inline constexpr const char* kSvgFilter = "Dessin vectoriel SVG (*.svg)|*.svg||";

// The svgout command on the database's current layout; false when it wrote nothing.
bool RunSvgOut(platform::drawing::Database& db, platform::drawing::UserIO& io, const std::string& proposed);
// The SVG of the DGN drawing: the file asked through the save dialog, then
// the active model through its view (made and fitted when the database has
// none) in 1024 x 768 units on the model's background. False when nothing
// was written.
bool ExportDgnSvg(platform::drawing::DgnDatabase& db, const std::string& proposed);
// Writes width x height of a plot device as SVG with the properties of the exports.
bool WriteSvg(XPlotDevice& plot, const std::string& path, int width, int height, std::uint32_t background,
              double lineWeightScale, int precision, const std::string& imageExt, bool explodeShx,
              std::string* error);
