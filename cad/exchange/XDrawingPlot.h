// The drawing painted for its exports: a layout of the DWG-style drawing,
// or the DGN drawing's active model through its view, fitted on white paper
// in vectors (lines as paths, texts as texts, line weights at the page's
// resolution). The PDF export writes one page per layout through the print
// device's PDF output; the SVG export paints the same pictures.
#pragma once

#include "platform/drawing/DgElementId.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace platform::drawing {
class Database;
class DgnDatabase;
class GsDevice;
} // namespace platform::drawing

// The layouts of the drawing in tab order, model first ("Model").
std::vector<std::string> DwgLayoutNames(platform::drawing::Database& db);

// The DGN model and view the exports show: the database's active model
// (its default model when none), the first visible view of its recommended
// view group. A database without view group gets one, its first view
// fitted to the model's contents. False when neither can be found.
bool EnsureDgnExportView(platform::drawing::DgnDatabase& db, platform::drawing::DgElementId& model,
                         platform::drawing::DgElementId& view);

// A device over one layout of the DWG drawing (the drawing's current
// layout is put back when the device is released), or over the DGN view,
// with the light palette on the background, its camera fitted to what the
// layout shows in width x height pixels. Null when the layout is unknown.
struct XPlotDevice {
    std::unique_ptr<platform::drawing::GsDevice> device;
    std::function<void()> restore;
    ~XPlotDevice();
    XPlotDevice() = default;
    XPlotDevice(XPlotDevice&&) = default;
};
XPlotDevice MakeDwgPlotDevice(platform::drawing::Database& db, const std::string& layout, int width,
                              int height, std::uint32_t background = 0xFFFFFF);
XPlotDevice MakeDgnPlotDevice(platform::drawing::DgnDatabase& db, int width, int height,
                              std::uint32_t background = 0xFFFFFF);

// What the PDF export writes: the file, the paper in millimetres (across,
// down), the layouts by name in the order of the pages (the DGN drawing has
// one page, whatever the names), and whether the lines keep their weights.
struct XPdfExportRequest {
    std::string path;
    double paperWidthMm = 297, paperHeightMm = 210;
    std::vector<std::string> layouts;
    bool lineWeights = true;
    int resolution = 600;
};
// False with the cause in error when no file was written.
bool ExportDwgPdf(platform::drawing::Database& db, const XPdfExportRequest& request, std::string* error);
bool ExportDgnPdf(platform::drawing::DgnDatabase& db, const XPdfExportRequest& request, std::string* error);
