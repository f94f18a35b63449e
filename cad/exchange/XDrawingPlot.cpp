/*
 * Prepares a drawing device over a DWG layout or a DGN view, with palette, background and camera
 * set, and paints such devices onto PDF pages. PaintPages asks for a fresh device per page, paints
 * it and releases it before the next page. Making a device touches the database: a DWG one
 * switches the tile mode and puts it back on release, a DGN one may set the active model and add a
 * view group, which stay. The database must therefore outlive the device.
 */
#include "cad/exchange/XDrawingPlot.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/Dictionary.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/Layout.h"
#include "platform/print/PdfPages.h"

#include <QPainter>

#include <algorithm>

using platform::drawing::Database;
using platform::drawing::DgElementId;
using platform::drawing::DgnDatabase;
using platform::drawing::DgView;
using platform::drawing::DgViewGroup;
using platform::drawing::Dictionary;
using platform::drawing::DrawingError;
using platform::drawing::Extents3d;
using platform::drawing::GsDevice;
using platform::drawing::Layout;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

namespace {

// The box is widened by 2 percent in all, so 100 units are shown in a field of 102, one unit free
// on each side.
constexpr double kMargin = 1.02;

struct LayoutEntry {
    std::string name;
    int order = 0;
    bool model = false;
};

// Lists what can be plotted, model first. A DrawingError while reading ends the loop and keeps the
// entries found so far; the steps after it still run, so the list is never empty and its first
// entry is the model.
std::vector<LayoutEntry> Layouts(Database& db) {
    std::vector<LayoutEntry> out;
    try {
        db.EnsureLayouts();
        for (const auto& [key, id] : db.Open<Dictionary>(db.LayoutDictionaryId())->Entries()) {
            auto layout = db.Open<Layout>(id);
            const platform::drawing::ObjectId block = layout->BlockTableRecordId();
            // Only model space and the paper space can be shown.
            if (block != db.ModelSpaceId() && block != db.PaperSpaceId()) continue;
            out.push_back({layout->LayoutName(), layout->TabOrder(), block == db.ModelSpaceId()});
        }
    } catch (const DrawingError&) {
    }
    // Stable, so sheets with the same tab order stay in the dictionary's order.
    std::stable_sort(out.begin(), out.end(), [](const LayoutEntry& a, const LayoutEntry& b) {
        if (a.model != b.model) return a.model;
        return a.order < b.order;
    });
    // Callers rely on the first entry being the model, so one is made up when the dictionary gave
    // none.
    if (out.empty() || !out.front().model) out.insert(out.begin(), {"Model", 0, true});
    return out;
}

// Entry 255 takes the background's colour, so what is drawn with that index merges into the page.
GsDevice::Palette LightPalette(std::uint32_t background) {
    GsDevice::Palette palette = GsDevice::StandardPalette(background);
    palette[255] = background;
    return palette;
}

// Points the camera straight down at the box's centre with a field of the output's proportions. An
// invalid box or an empty output leaves the view's camera as it was.
void Fit(platform::drawing::GsView& view, const Extents3d& box, int width, int height) {
    if (!box.IsValid() || width < 1 || height < 1) return;
    const Point3d a = box.MinPoint(), b = box.MaxPoint();
    const Point3d centre((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, 0);
    // The floor of 1e-9 keeps a flat box, such as a single horizontal line, from causing a
    // division by zero in the ratio below.
    double w = std::max(b.x() - a.x(), 1e-9) * kMargin, h = std::max(b.y() - a.y(), 1e-9) * kMargin;
    // The field takes the output's shape so that the box fits both ways.
    if (w / h < double(width) / height)
        w = h * width / height;
    else
        h = w * height / width;
    // The heights of the box are ignored: the target lies at z 0 and the eye one unit above it,
    // with y up.
    view.SetView(centre + Vector3d(0, 0, 1), centre, Vector3d(0, 1, 0), w, h);
}

} // namespace

// The device goes first, while the database still has the tile mode it was made for; then that
// mode is put back.
XPlotDevice::~XPlotDevice() {
    device.reset();
    if (restore) restore();
}

std::vector<std::string> DwgLayoutNames(Database& db) {
    std::vector<std::string> names;
    for (const LayoutEntry& e : Layouts(db))
        names.push_back(e.name);
    return names;
}

XPlotDevice MakeDwgPlotDevice(Database& db, const std::string& layout, int width, int height,
                              std::uint32_t background) {
    XPlotDevice out;
    const std::vector<LayoutEntry> layouts = Layouts(db);
    auto it =
        std::find_if(layouts.begin(), layouts.end(), [&](const LayoutEntry& e) { return e.name == layout; });
    // An unknown name returns before the tile mode is touched, so there is nothing to restore.
    if (it == layouts.end()) return out;
    const bool tile = db.TileMode();
    db.SetTileMode(it->model);
    // Set right after the switch: if a later step throws, the destructor of out still restores the
    // mode. Each device puts back the mode it found, so two on one database must be released in
    // reverse order.
    out.restore = [&db, tile] { db.SetTileMode(tile); };
    out.device = std::make_unique<GsDevice>(&db);
    GsDevice& device = *out.device;
    device.SetPaperShown(false);
    device.SetProperty("DoubleBufferEnabled", false);
    device.SetLogicalPalette(LightPalette(background));
    device.SetBackgroundColor(background);
    device.SetOutputRect(0, 0, width, height);
    device.SyncViews();
    // The model is fitted to its contents, a sheet to its paper: 297 x 210 gives a box from (0, 0)
    // to (297, 210), however little is drawn on it. A sheet without a paper size leaves the box as
    // constructed, and Fit passes over one that is not valid.
    Extents3d box;
    if (it->model) {
        db.UpdateExtents();
        box = db.Extents();
    } else if (device.PaperWidth() > 0 && device.PaperHeight() > 0) {
        box = Extents3d(Point3d(0, 0, 0), Point3d(device.PaperWidth(), device.PaperHeight(), 0));
    }
    Fit(device.View(0), box, width, height);
    return out;
}

// Can be called again at no cost to the database: once the active model and view group exist, it
// just looks them up. On false, model may already have been filled in, so callers must go by the
// result.
bool EnsureDgnExportView(DgnDatabase& db, DgElementId& model, DgElementId& view) {
    try {
        if (db.ActiveModelId().IsNull()) db.SetActiveModelId(db.DefaultModelId());
        model = db.ActiveModelId();
        if (model.IsNull()) return false;
        DgElementId group = db.RecommendedViewGroupId();
        if (group.IsNull()) {
            // The new group's first view gets the model's box; an empty model has no valid box and
            // leaves the view as it was made.
            group = db.AddViewGroup(model);
            const std::vector<DgElementId> views = db.Open<DgViewGroup>(group)->Views();
            if (!views.empty()) {
                const Extents3d box = platform::drawing::ModelExtents(db, model);
                if (box.IsValid()) {
                    auto first = db.Open<DgView>(views.front(), platform::drawing::DgOpenMode::ForWrite);
                    first->SetBox(box.MinPoint(), box.MaxPoint() - box.MinPoint());
                }
            }
            // Asked again rather than using the id just added, so the group shown is the one the
            // database recommends.
            group = db.RecommendedViewGroupId();
        }
        if (group.IsNull()) return false;
        // Cleared so that an id left by the caller cannot pass for a view found here.
        view = DgElementId();
        for (DgElementId v : db.Open<DgViewGroup>(group)->Views())
            if (!v.IsErased() && db.Open<DgView>(v)->IsVisible()) {
                view = v;
                break;
            }
        return !view.IsNull();
    } catch (const DrawingError&) {
        return false;
    }
}

XPlotDevice MakeDgnPlotDevice(DgnDatabase& db, int width, int height, std::uint32_t background) {
    XPlotDevice out;
    DgElementId model, view;
    if (!EnsureDgnExportView(db, model, view)) return out;
    out.device =
        std::make_unique<GsDevice>(std::make_unique<platform::drawing::DgModelSource>(db, model, view));
    GsDevice& device = *out.device;
    device.SetProperty("DoubleBufferEnabled", false);
    // The drawing's colours (0x00RRGGBB) for the device (0x00BBGGRR); one
    // that would vanish on the background takes its opposite.
    GsDevice::Palette palette{};
    const auto swap = [](std::uint32_t c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    // Swapped first, so that colour and background are compared in the same byte order. On white,
    // a white entry 0xFFFFFF becomes 0x000000 and stays visible; a red 0x00FF0000 just becomes
    // 0x000000FF.
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint32_t c = swap(db.Colors()[i]);
        palette[i] = c == background ? (~c & 0xFFFFFF) : c;
    }
    // Must follow the loop, which would otherwise leave entry 255 as the opposite of the
    // background or as the drawing's own colour.
    palette[255] = background;
    device.SetLogicalPalette(palette);
    device.SetBackgroundColor(background);
    device.SetOutputRect(0, 0, width, height);
    device.SyncViews();
    Fit(device.View(0), platform::drawing::ModelExtents(db, model, view), width, height);
    return out;
}

namespace {

// Pages count from 0. The device made for a page is a local of the painting function, so a DWG
// tile mode is back in place before the next page is made. A page without a device returns false
// to the PDF writer.
bool PaintPages(const XPdfExportRequest& request, int pages,
                const std::function<XPlotDevice(int, int, int)>& make, std::string* error) {
    platform::print::PdfPagesRequest pdf;
    pdf.path = request.path;
    pdf.widthMm = request.paperWidthMm;
    pdf.heightMm = request.paperHeightMm;
    pdf.resolution = request.resolution;
    pdf.pageCount = pages;
    return platform::print::WritePdfPages(
        pdf,
        [&](int page, QPainter& painter, const platform::print::PageMetrics& m) {
            const int w = m.printableWidth, h = m.printableHeight;
            XPlotDevice plot = make(page, w, h);
            if (!plot.device) return false;
            // An inch is 2540 hundredths of a millimetre, so at 600 dpi a hundredth is 600 / 2540,
            // about 0.24 pixel. The smaller resolution is used when the two differ, and 0 stands
            // for lines without weights.
            plot.device->SetLineWeightScale(request.lineWeights ? std::min(m.dpiX, m.dpiY) / 2540.0 : 0.0);
            plot.device->UpdateRect(painter, QRect(0, 0, w, h));
            return true;
        },
        error);
}

} // namespace

bool ExportDwgPdf(Database& db, const XPdfExportRequest& request, std::string* error) {
    // No names in the request means the layouts DwgLayoutNames finds. A name that is not among
    // them gives no device, and its page fails.
    const std::vector<std::string> layouts = request.layouts.empty() ? DwgLayoutNames(db) : request.layouts;
    return PaintPages(
        request, static_cast<int>(layouts.size()),
        [&](int page, int w, int h) { return MakeDwgPlotDevice(db, layouts[page], w, h); }, error);
}

bool ExportDgnPdf(DgnDatabase& db, const XPdfExportRequest& request, std::string* error) {
    // The page number is ignored, as there is a single page.
    return PaintPages(
        request, 1, [&](int, int w, int h) { return MakeDgnPlotDevice(db, w, h); }, error);
}
