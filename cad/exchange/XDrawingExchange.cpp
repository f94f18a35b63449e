/*
 * Drives the exports of the drawing windows: a PDF request goes to the DWG or DGN writer, and an
 * SVG export gathers its answers, builds a plot device and paints it through WriteSvg. RunSvgOut
 * and ExportDgnSvg differ in how they get the path, size and background, then share that last
 * step. The application's dialogs are reached through static callbacks that may be empty, in which
 * case no file is chosen and no message is shown. The plot device has to stay alive until WriteSvg
 * returns, since the SVG is painted from it.
 */
#include "cad/exchange/XDrawingExchange.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SvgDevice.h"
#include "platform/drawing/UserInput.h"

#include <cstdlib>
#include <filesystem>

std::function<std::optional<XPdfImportChoice>()> XDrawingExchange::s_pdfImportDialog;
std::function<void(const XPdfExportSource&)> XDrawingExchange::s_pdfDialog;
std::function<std::string(const std::string&, const std::string&, const std::string&)>
    XDrawingExchange::s_saveFile;
std::function<void(const std::string&)> XDrawingExchange::s_message;
// Starts with a working reader, where the callbacks above start empty and are tested before use.
std::function<std::unique_ptr<platform::drawing::DgnDatabase>(const std::string&)>
    XDrawingExchange::s_readDgn =
        [](const std::string& path) { return platform::drawing::DgnReader::Read(path); };

namespace {

void Tell(const std::string& text) {
    if (XDrawingExchange::s_message) XDrawingExchange::s_message(text);
}

// Without a dialog the answer is empty, the same as Cancel, so callers need a single test.
std::string AskSvgFile(const std::string& proposed) {
    return XDrawingExchange::s_saveFile ? XDrawingExchange::s_saveFile("svg", kSvgFilter, proposed)
                                        : std::string();
}

// The whole text must be a number strictly between -100000 and 100000, else the fallback stands:
// "800" gives 800, while "", "800px" and "100000" give the fallback. A value too long for strtol
// saturates and falls outside the range too.
int Number(const std::string& text, int fallback) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    return end && *end == 0 && !text.empty() && v > -100000 && v < 100000 ? static_cast<int>(v) : fallback;
}

// Only the first letter counts, so "Yes", "y", "Oui" and "o" all agree.
bool Yes(const std::string& text) {
    return !text.empty() && (text[0] == 'Y' || text[0] == 'y' || text[0] == 'O' || text[0] == 'o');
}

} // namespace

// The DWG drawing wins if both pointers are set. With neither, the cause is written when the
// caller gave a place for it.
bool XPdfExportSource::Export(const XPdfExportRequest& request, std::string* error) const {
    if (dwg) return ExportDwgPdf(*dwg, request, error);
    if (dgn) return ExportDgnPdf(*dgn, request, error);
    if (error) *error = "aucun dessin";
    return false;
}

bool WriteSvg(XPlotDevice& plot, const std::string& path, int width, int height, std::uint32_t background,
              double lineWeightScale, int precision, const std::string& imageExt, bool explodeShx,
              std::string* error) {
    // A plot without a device, as an unknown layout gives, ends here before the output path is
    // used.
    if (!plot.device) return false;
    platform::drawing::SvgDevice svg;
    svg.SetProperty("Output", path);
    svg.SetProperty("LineWeightScale", lineWeightScale);
    svg.SetProperty("Precision", static_cast<double>(precision));
    // Pictures are based in the SVG's own folder: "/out/plan.svg" gives "/out", a bare "plan.svg"
    // an empty base.
    svg.SetProperty("ImageBase", std::filesystem::path(path).parent_path().string());
    svg.SetProperty("ImageUrl", std::string("./"));
    svg.SetProperty("DefaultImageExt", imageExt);
    svg.SetProperty("BackGround", static_cast<double>(background));
    svg.SetProperty("ExplodeShxTexts", explodeShx);
    // Left 0, right width, bottom height, top 0: y runs down.
    svg.SetOutputRect(0, 0, width, height);
    return svg.Update(*plot.device, error);
}

bool RunSvgOut(platform::drawing::Database& db, platform::drawing::UserIO& io, const std::string& proposed) {
    std::string path;
    if (platform::drawing::HostServices::FileDia()) {
        path = AskSvgFile(proposed);
    } else {
        // "~" is the one name with a meaning of its own: it opens the dialog that FILEDIA would
        // have opened.
        path = io.GetString("Nom du fichier SVG <~ pour la boîte de dialogue>:", 1, nullptr);
        if (path == "~") path = AskSvgFile(proposed);
    }
    if (path.empty()) return false;
    // atof gives 0 for an empty or unreadable answer; the call to WriteSvg turns 0 and negative
    // scales into 1.
    const double weights =
        std::atof(io.GetString("Échelle des épaisseurs de ligne <1>:", 0, nullptr).c_str());
    const int precision = Number(io.GetString("Précision des coordonnées <6>:", 0, nullptr), 6);
    std::string ext = io.GetString("Extension des images <.png>:", 0, nullptr);
    if (ext.empty()) ext = ".png";
    io.GetString("Police générique <sans-serif>:", 0, nullptr);
    const int back = Number(io.GetString("Fond (0 blanc, autre noir) <0>:", 0, nullptr), 0);
    // The height is asked before the width, while the functions below take the width first.
    const int height = Number(io.GetString("Hauteur en pixels <768>:", 0, nullptr), 768);
    const int width = Number(io.GetString("Largeur en pixels <1024>:", 0, nullptr), 1024);
    const bool explode = Yes(io.GetString("Éclater les textes SHX <Yes>:", 0, nullptr));
    io.GetString("Textes en géométrie <Yes>:", 0, nullptr);
    io.GetString("Palette <Default>:", 0, nullptr);
    // Sizes from 1 to 20000 pass. Text that is no number has already become the default, so "abc"
    // is accepted as 1024, but 0 or 20001 is refused.
    if (width < 1 || height < 1 || width > 20000 || height > 20000) {
        Tell("Taille de l'image SVG invalide");
        return false;
    }
    const std::uint32_t background = back == 0 ? 0xFFFFFF : 0;
    std::vector<std::string> names = DwgLayoutNames(db);
    // The current layout: model space, else the first sheet.
    std::string shown = names.empty() ? std::string("Model") : names.front();
    // DwgLayoutNames puts the model first, so index 1 is the first sheet: with "Model" and "Plan1"
    // in paper space, "Plan1" is exported. Without a sheet the model stays chosen.
    if (!db.TileMode() && names.size() > 1) shown = names[1];
    // Changes the database's tile mode until plot goes out of scope, on the failing return as
    // well.
    XPlotDevice plot = MakeDwgPlotDevice(db, shown, width, height, background);
    std::string error;
    if (!WriteSvg(plot, path, width, height, background, weights > 0 ? weights : 1.0, precision, ext, explode,
                  &error)) {
        Tell("Impossible d'écrire le fichier " + path + " : " + error);
        return false;
    }
    // The line the status bar keeps says what was done, not the command's name.
    io.PutString("Dessin exporté en SVG : " + path);
    return true;
}

bool ExportDgnSvg(platform::drawing::DgnDatabase& db, const std::string& proposed) {
    const std::string path = AskSvgFile(proposed);
    // Cancel leaves before EnsureDgnExportView, which may add a view group to the database.
    if (path.empty()) return false;
    platform::drawing::DgElementId model, view;
    // Called here for the model, whose background is needed before the device exists;
    // MakeDgnPlotDevice calls it again and then finds the active model and view group in place.
    if (!EnsureDgnExportView(db, model, view)) return false;
    const std::uint32_t rgb = db.ModelBackground(model);
    // The model's background is 0x00RRGGBB, the device's 0x00BBGGRR.
    const std::uint32_t background = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    XPlotDevice plot = MakeDgnPlotDevice(db, 1024, 768, background);
    std::string error;
    if (!WriteSvg(plot, path, 1024, 768, background, 1.0, 9, ".png", true, &error)) {
        Tell("Impossible d'écrire le fichier " + path + " : " + error);
        return false;
    }
    return true;
}
