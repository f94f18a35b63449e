// Printing and preview of the DWG view: the plot of the active layout by its
// plot settings, drawn straight onto the page or rendered in tiles.
#include "cad/dwgview/CDwgViewer.h"

#include "cad/dwgview/XPlotLayout.h"
#include "cad/print/XPageSetup.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/NamedViews.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/print/PlotSettingsValidator.h"
#include "platform/print/PlotStyleTable.h"
#include "platform/print/PrintDevice.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

using platform::drawing::Extents3d;
using platform::drawing::GsDevice;
using platform::drawing::GsView;
using platform::drawing::PlotSettings;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

namespace {
constexpr unsigned kIconError = 0x10; // MB_ICONHAND
constexpr int kTileSize = 1000;
constexpr std::uint32_t kIdsBadPlotStyleTable = 61301;
} // namespace

// The result ends in a slash, so a table's file name can be appended directly. LoadPlotStyles and
// the page set-up's validator both take the folder from here, so they look in the same place.
std::string CDwgViewer::PlotStyleFolder() {
    return GetConfigFolder() + "PlotStyles/";
}

// Returns true both when a table was applied and when none is wanted, because no style sheet is
// named or its flag is off. It returns false after telling the user that the table could not be
// used. In that case the palette is unchanged, and PlotWith plots with the colours it already had.
bool CDwgViewer::LoadPlotStyles(const PlotSettings& plot, GsDevice::Palette& palette) {
    if (plot.styleSheet.empty() || !(plot.flags & PlotSettings::kPlotPlotStyles)) return true;
    // Only a bare file name of the tables' folder is looked for.
    const std::string& name = plot.styleSheet;
    std::optional<platform::print::PlotStyleTable> table;
    // A name with a slash, or one of the two directory names, leaves the table empty and so ends
    // in the same message as a file that fails to load.
    if (name.find('/') == std::string::npos && name != "." && name != "..")
        table = platform::print::PlotStyleTable::Load(PlotStyleFolder() + name);
    if (!table) {
        char text[1024];
        std::snprintf(text, sizeof text, ::GetString(kIdsBadPlotStyleTable).c_str(), name.c_str());
        ShowMessage(text, kIconError);
        return false;
    }
    table->ApplyTo(palette);
    return true;
}

// Only forwards to the callback; without one the request does nothing.
void CDwgViewer::Print(bool preview) {
    if (m_print) m_print(preview);
}

// Goes from the current space's block to its layout and that layout's settings. With no document
// or database, with a block that is no layout, or when opening fails, the caller gets
// default-constructed settings, so it must cope with those rather than expect an error.
PlotSettings CDwgViewer::ActivePlotSettings() const {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    if (!db) return {};
    try {
        auto block = db->Open<platform::drawing::BlockTableRecord>(db->CurrentSpaceId());
        if (block->IsLayout()) return db->Open<platform::drawing::Layout>(block->LayoutId())->Plot();
    } catch (const platform::drawing::DrawingError&) {
    }
    return {};
}

// Fills in the choice from the active layout and also sets m_bMonochromePrinter and
// m_nLandscapeAngle. PreparePrintDevice and PlotWith read these two later, so this has to run
// before the page is drawn. Without a drawing it fails silently; without a usable plotter it shows
// a message first.
bool CDwgViewer::OnPreparePrinting(platform::print::PrinterChoice& choice) {
    if (!m_pDocument || !DrawingOf(m_pDocument)->m_pDwgDatabase) return false;
    const PlotSettings plot = ActivePlotSettings();
    // Tested before FindPrinter, so this device is never looked up among the printers.
    if (plot.configName == platform::print::kPdfDevice) {
        // The PDF file printer: in colour, its landscape pages turned by 90.
        m_bMonochromePrinter = false;
        m_nLandscapeAngle = 90;
        const XPlotPaperRequest paper = PlotPaperRequest(plot);
        choice.printerName.clear();
        choice.toFile = true;
        choice.portrait = !paper.landscape;
        // The paper request is in tenths of a millimetre: a width of 2100 becomes 210.0 mm.
        choice.paperWidthMm = paper.width / 10.0;
        choice.paperHeightMm = paper.length / 10.0;
        return true;
    }
    const auto printer = plot.HasPlotter() ? platform::print::FindPrinter(plot.configName) : std::nullopt;
    if (!printer) {
        // The texts name the page set-up, where the plotter is chosen.
        ShowMessage(plot.HasPlotter()
                        ? plot.configName +
                              " : cette configuration d'imprimante est inutilisable. Choisissez "
                              "un traceur pour la présentation courante dans la mise en page."
                        : "Aucun traceur n'est choisi. Choisissez un traceur pour la "
                          "présentation courante dans la mise en page.",
                    kIconError);
        return false;
    }
    m_bMonochromePrinter = !printer->color;
    m_nLandscapeAngle = printer->landscapeAngle;
    const XPlotPaperRequest paper = PlotPaperRequest(plot);
    choice.printerName = printer->name;
    choice.portrait = !paper.landscape;
    choice.paperWidthMm = paper.width / 10.0;
    choice.paperHeightMm = paper.length / 10.0;
    return true;
}

// The choice is taken by value because OnPreparePrinting overwrites its printer and paper before
// the device is opened.
bool CDwgViewer::PrintToDevice(platform::print::PrinterChoice choice) {
    if (!OnPreparePrinting(choice)) return false;
    auto device = platform::print::OpenPrinter(choice);
    if (!device) {
        ShowMessage(choice.printerName +
                        " : cette configuration d'imprimante est inutilisable. Choisissez un "
                        "traceur pour la présentation courante dans la mise en page.",
                    kIconError);
        return false;
    }
    const std::string path = DrawingOf(m_pDocument)->GetPathName();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
    // name. "/plans/a.dwg" gives "a.dwg", and a drawing without a path gives the fixed title.
    const std::string name = path.empty() ? std::string("Dessin") : path.substr(path.find_last_of('/') + 1);
    bool ok = device->StartDocument(name) && device->StartPage();
    // Each step runs only if the one before succeeded, so a failed plot skips EndPage.
    if (ok) ok = PrintPlot(*device->Painter(), device->Metrics(), false);
    if (ok) ok = device->EndPage();
    // Called whatever happened before, with true when a step failed. The job counts as printed
    // only if this call succeeds too.
    const bool ended = device->EndDocument(!ok);
    // Reached after success and failure alike, so the next job builds its print device afresh.
    EndPrinting();
    return ok && ended;
}

// Needs a document with a database, which PlotWith checks first. The device is built on the first
// call and kept until EndPrinting, whereas the palette is rebuilt each time; colours that a plot
// style table changed in one plot therefore do not carry over to the next.
GsDevice& CDwgViewer::PreparePrintDevice(bool preview) {
    if (!m_pPrintDevice) {
        m_pPrintDevice = std::make_unique<GsDevice>(DrawingOf(m_pDocument)->m_pDwgDatabase.get());
        m_pPrintDevice->SetProperty("EnableSoftwareHLR", m_settings.softwareHlr);
        m_pPrintDevice->SetPaperShown(false);
        // Read only when the device is built: a change of this setting takes effect after
        // EndPrinting has dropped the device.
        m_bPrintBitmap = m_settings.printViaBitmap;
    }
    // A page is never kept as a picture of its own size: the tiles are.
    m_pPrintDevice->SetProperty("DoubleBufferEnabled", false);
    // Paper is white: the light palette, whose entry 7 is black; a printer
    // gets entry 255 a shade off white so that it still prints.
    GsDevice::Palette palette = GsDevice::StandardPalette(0xFFFFFF);
    palette[0] = 0xFFFFFF;
    if (!preview) palette[255] = 0xFAFAFA;
    if (m_bMonochromePrinter) {
        // A black-and-white printer gets each colour as its grey level.
        for (std::uint32_t& c : palette) {
            // Colours are packed with red in the lowest byte. Pure red, 0x0000FF, has a qGray of
            // 255 * 11 / 32 = 87, or 0x57.
            const int grey = qGray(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                   static_cast<int>((c >> 16) & 0xFF));
            // The multiplication copies the grey byte into all three channels: 0x57 becomes
            // 0x575757. The off-white of entry 255 is already grey and stays 0xFAFAFA.
            c = static_cast<std::uint32_t>(grey) * 0x010101u;
        }
    }
    m_pPrintDevice->SetLogicalPalette(palette);
    m_pPrintDevice->SetBackgroundColor(0xFFFFFF);
    m_pPrintDevice->SyncViews();
    return *m_pPrintDevice;
}

// Draws the view without regard to the layout's own plot settings: PlotWith is called with
// layoutRoute off, so no plot style table is loaded and no lineweight scale is set.
bool CDwgViewer::PrintPage(QPainter& painter, const QRect& printable, bool preview) {
    // What the view shows, fitted and centred in the rectangle.
    PlotSettings plot;
    plot.plotType = PlotSettings::kDisplay;
    plot.flags = PlotSettings::kUseStandardScale | PlotSettings::kPlotCentered;
    plot.standardScale = 0;
    std::fill(std::begin(plot.margins), std::end(plot.margins), 0.0);
    platform::print::PageMetrics page;
    // 254 dots per inch is 10 dots per millimetre.
    page.dpiX = page.dpiY = 254;
    page.printableWidth = printable.width();
    page.printableHeight = printable.height();
    painter.save();
    // The page metrics carry a size but no position, so the painter is moved to the rectangle's
    // corner. The save and restore around it give the caller its painter back even when the plot
    // fails.
    painter.translate(printable.topLeft());
    const bool ok = PlotWith(painter, plot, page, preview, false);
    painter.restore();
    return ok;
}

// Takes the layout route, so the plot type, the plot style table and the lineweight flags of the
// active layout count here.
bool CDwgViewer::PrintPlot(QPainter& painter, const platform::print::PageMetrics& page, bool preview) {
    return PlotWith(painter, ActivePlotSettings(), page, preview, true);
}

// Shared by both routes. It chooses the box to plot, lets PlacePlot put it on the page, aims view
// 0 of the print device at it and draws. It returns false without drawing when there is no
// database or screen view, when the box has no size, or when no part of the plot lands on the
// page.
bool CDwgViewer::PlotWith(QPainter& painter, const PlotSettings& plot,
                          const platform::print::PageMetrics& page, bool preview, bool layoutRoute) {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    GsView* screen = GetGsView();
    if (!db || !screen) return false;
    const bool paper = !db->TileMode();
    GsDevice& device = PreparePrintDevice(preview);
    GsView& view = device.View(0);
    if (layoutRoute) {
        GsDevice::Palette palette = device.LogicalPalette();
        // The table is applied to a copy of the prepared palette, which is handed back to the
        // device only on success. A table that cannot be loaded does not stop the plot.
        if (LoadPlotStyles(plot, palette)) device.SetLogicalPalette(palette);
    }

    // The plotted box, centred on a point, seen along the screen's direction.
    Point3d centre = screen->Target();
    Vector3d up = screen->UpVector();
    Vector3d eyeZ = (screen->Position() - screen->Target()).normalized();
    double bw = screen->FieldWidth(), bh = screen->FieldHeight();
    // On a sheet the box comes from the screen device's first view, or from the active view if
    // there is no such device.
    const GsView& sheet = m_pDevice && paper ? m_pDevice->View(0) : *screen;
    if (paper) {
        centre = sheet.Target();
        up = Vector3d(0, 1, 0);
        eyeZ = Vector3d(0, 0, 1);
        bw = sheet.FieldWidth();
        bh = sheet.FieldHeight();
    }
    // Sets centre, size and a plan view from above. A box from (10,20) to (110,70) gives the
    // centre (60,45), a width of 100 and a height of 50. Invalid extents change nothing, so the
    // box of the display set up before stays in force.
    auto fromBox = [&](const Extents3d& e) {
        if (!e.IsValid()) return;
        centre =
            Point3d((e.MinPoint().x() + e.MaxPoint().x()) / 2, (e.MinPoint().y() + e.MaxPoint().y()) / 2, 0);
        bw = e.MaxPoint().x() - e.MinPoint().x();
        bh = e.MaxPoint().y() - e.MinPoint().y();
        up = Vector3d(0, 1, 0);
        eyeZ = Vector3d(0, 0, 1);
    };
    // Off the layout route the plot type is ignored and the display is plotted.
    switch (layoutRoute ? plot.plotType : PlotSettings::kDisplay) {
    case PlotSettings::kExtents:
        fromBox(paper ? device.CachedExtents() : ComputeExtents());
        break;
    case PlotSettings::kLimits:
        // The limits are the model space's: a sheet plots its extents.
        if (paper)
            fromBox(device.CachedExtents());
        else
            fromBox(Extents3d(Point3d(db->LimMin().x(), db->LimMin().y(), 0),
                              Point3d(db->LimMax().x(), db->LimMax().y(), 0)));
        break;
    case PlotSettings::kWindow:
        fromBox(Extents3d(Point3d(plot.windowMin[0], plot.windowMin[1], 0),
                          Point3d(plot.windowMax[0], plot.windowMax[1], 0)));
        break;
    case PlotSettings::kLayout:
        // A sheet is plotted from the origin to its full paper size; in model space this type
        // means the extents.
        if (paper)
            fromBox(Extents3d(Point3d(0, 0, 0), Point3d(device.PaperWidth(), device.PaperHeight(), 0)));
        else
            fromBox(ComputeExtents());
        break;
    case PlotSettings::kView:
        // The named view of the settings; the display when the drawing has
        // no view of that name.
        for (const platform::drawing::NamedView& v : platform::drawing::NamedViews(*db))
            if (platform::drawing::SymbolTable::Key(v.name) ==
                platform::drawing::SymbolTable::Key(plot.viewName)) {
                // A view centred on (50,40), 20 wide and 10 high, gives the box from (40,35) to
                // (60,45).
                fromBox(Extents3d(Point3d(v.center.x() - v.width / 2, v.center.y() - v.height / 2, 0),
                                  Point3d(v.center.x() + v.width / 2, v.center.y() + v.height / 2, 0)));
                // Leaves the loop only, at the first view whose key matches; the break after it
                // leaves the switch.
                break;
            }
        break;
    default: // the display
        break;
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(bw > 0) || !(bh > 0)) return false;
    const XPlotPlacement place = PlacePlot(plot, page, bw, bh, preview, m_nLandscapeAngle);
    if (place.clipped.isEmpty()) return false;
    if (layoutRoute && (plot.flags & PlotSettings::kPrintLineweights)) {
        // Weights in hundredths of a millimetre at the page's resolution. A
        // sheet that scales them prints them at the size its paper is
        // printed: half as wide on a sheet printed at half its size.
        const double dpmm = std::min(page.dpiX, page.dpiY) / 25.4;
        // At 254 dpi dpmm is 10 and the scale 0.1, so a weight of 25, a quarter of a millimetre,
        // is 2.5 pixels wide. The coarser of the two resolutions is used.
        double scale = dpmm / 100.0;
        if (paper && (plot.flags & PlotSettings::kScaleLineweights) && dpmm > 0)
            scale *= place.pixelsPerUnit / (plot.UnitMm() * dpmm);
        // With millimetre units and a sheet printed at half size, pixelsPerUnit is 5, the factor 5
        // / (1 * 10) = 0.5, and the weight of 25 comes to 1.25 pixels.
        device.SetLineWeightScale(scale);
    } else {
        // The device may be left from an earlier plot, so the scale is reset explicitly.
        device.SetLineWeightScale(0);
    }

    // The plot turns on the paper: what was on the right comes up.
    const Vector3d right = up.cross(eyeZ).normalized();
    // Indexed by the number of quarter turns; the mask below keeps the index within 0 to 3, so 5
    // turns count as 1.
    const Vector3d turnedUp[4] = {up, right, -up, -right};
    // Taken back from the placed rectangle rather than from bw and bh, so that the field has
    // exactly the proportions of the output: 2000 pixels at 10 per unit are 200 units.
    const double fw = place.drawing.width() / place.pixelsPerUnit,
                 fh = place.drawing.height() / place.pixelsPerUnit;
    // The output starts at the origin; the place on the page comes from the painter's translation
    // or, for tiles, from the rectangle passed on.
    device.SetOutputRect(0, 0, place.drawing.width(), place.drawing.height());
    view.SetView(centre + eyeZ, centre, turnedUp[place.quarterTurns & 3], fw, fh);

    painter.save();
    // Intersecting keeps any clip the caller has already set.
    painter.setClipRect(place.clipped, Qt::IntersectClip);
    if (m_bPrintBitmap) {
        // The painter is not translated here, because the tiles are placed in page coordinates.
        PrintBitmapInTiles(painter, place.drawing, device, kTileSize, kTileSize);
    } else {
        painter.translate(place.drawing.topLeft());
        device.Update(painter);
    }
    painter.restore();
    return true;
}

// Renders the plot piece by piece into one picture and copies each piece to the page. A tile has
// two rectangles: rendered is relative to the plot's corner, placed is in page coordinates and is
// the part that is copied.
void CDwgViewer::PrintBitmapInTiles(QPainter& dest, const QRect& rect, GsDevice& device, int tileWidth,
                                    int tileHeight) {
    const QRect r = rect.normalized();
    device.SetOutputRect(0, 0, r.width(), r.height());
    // Only the tiles that reach the page's clip are rendered.
    const QRect clip = dest.hasClipping() ? dest.clipBoundingRect().toAlignedRect() : QRect();
    const std::vector<XPlotTile> tiles = PlanPlotTiles(r, tileWidth, tileHeight, clip);
    if (tiles.empty()) return;
    // One picture serves every tile of the page.
    QImage picture(tiles.front().rendered.size(), QImage::Format_RGB32);
    if (picture.isNull()) return;
    const std::uint32_t back = device.BackgroundColor();
    const QColor background(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF);
    for (const XPlotTile& t : tiles) {
        // Wipes the previous tile, whose pixels would otherwise show through.
        picture.fill(background);
        QPainter p(&picture);
        // Moves the tile's own corner to the picture's origin, so the device can go on drawing in
        // the coordinates of the whole plot.
        p.translate(-t.rendered.topLeft());
        device.UpdateRect(p, t.rendered);
        // The painter has to let go of the picture before it is copied below and filled again for
        // the next tile.
        p.end();
        // With the plot at (100,50), a tile placed at (1100,50) and rendered from (990,0) is
        // copied from (10,0) in the picture, skipping the 10 extra columns on its left.
        const QPoint inPicture = t.placed.topLeft() - r.topLeft() - t.rendered.topLeft();
        dest.drawImage(t.placed.topLeft(), picture, QRect(inPicture, t.placed.size()));
    }
}

// Projects a world point onto the right and up axes of the active view. Seen in plan, (3,4,5)
// becomes (3,4). Without a view x and y are taken as they are.
platform::drawing::Point2d CDwgViewer::ToEyePlane(const Point3d& point) const {
    const GsView* view = const_cast<CDwgViewer*>(this)->GetGsView();
    if (!view) return {point.x(), point.y()};
    const Vector3d up = view->UpVector().normalized();
    // The view direction points to the eye: a plan view's right is x.
    const Vector3d direction = (view->Position() - view->Target()).normalized();
    const Vector3d right = up.cross(direction).normalized();
    return {point.dot(right), point.dot(up)};
}

// Runs the page set-up dialog on a copy of the current layout's settings and writes the outcome to
// the layout. It returns true only if the dialog was accepted and the settings were stored.
bool CDwgViewer::SetUpPage(platform::drawing::UserIO& io) {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    if (!db || !m_pageSetupDialog) return false;
    platform::drawing::ObjectId layoutId;
    bool model = true;
    try {
        auto block = db->Open<platform::drawing::BlockTableRecord>(db->CurrentSpaceId());
        if (!block->IsLayout()) return false;
        layoutId = block->LayoutId();
        model = db->CurrentSpaceId() == db->ModelSpaceId();
    } catch (const platform::drawing::DrawingError&) {
        return false;
    }
    const PlotSettings before = db->Open<platform::drawing::Layout>(layoutId)->Plot();
    PlotSettings work = before;
    // The named views are model space's: a sheet has none of its own.
    std::vector<std::string> views;
    if (model)
        for (const platform::drawing::NamedView& v : platform::drawing::NamedViews(*db))
            views.push_back(v.name);
    platform::print::PlotSettingsValidator validator;
    validator.SetStyleSheetFolder(PlotStyleFolder());
    XPageSetup setup(work, validator, model, views);
    // This copy keeps the flag readable even when the viewer itself is gone. The picker and the
    // code after the dialog test it before they touch members.
    const std::shared_ptr<bool> alive = m_alive;
    // Returns false on a cancelled input, leaving the corners untouched, as they are written only
    // after both points are known. The lambda holds io by reference and must not outlive this
    // call.
    setup.SetWindowPicker([this, &io, model, alive](double corners[4]) {
        try {
            const Point3d a = io.GetPoint("Spécifiez le premier coin:", 2, nullptr);
            Vector3d right(1, 0, 0), up(0, 1, 0);
            if (const GsView* view = *alive ? GetGsView() : nullptr) {
                up = view->UpVector().normalized();
                right = up.cross((view->Position() - view->Target()).normalized()).normalized();
            }
            XPlotWindowTracker tracker(a, right, up);
            const Point3d b = io.GetPoint("Spécifiez le coin opposé:", 10, &tracker);
            platform::drawing::Point2d p = {a.x(), a.y()}, q = {b.x(), b.y()};
            // The flag is tested again because the viewer may have gone while the second point was
            // awaited. Model space corners are turned into the view's plane; those on a sheet keep
            // their x and y.
            if (*alive && model && m_pDocument && DrawingOf(m_pDocument)->m_pDwgDatabase &&
                DrawingOf(m_pDocument)->m_pDwgDatabase->TileMode()) {
                p = ToEyePlane(a);
                q = ToEyePlane(b);
            }
            // Stored in the order they were picked, not sorted into minimum and maximum.
            corners[0] = p.x();
            corners[1] = p.y();
            corners[2] = q.x();
            corners[3] = q.y();
            return true;
        } catch (const platform::drawing::InputCancel&) {
            return false;
        }
    });
    setup.Init();
    if (!setup.FallbackNote().empty())
        if (XAppServices* app = GetAppServices()) app->SetStatusText(setup.FallbackNote());
    const bool ok = m_pageSetupDialog(setup);
    // Comes before any further use of the database or the document.
    if (!*alive) return false;
    try {
        auto layout = db->Open<platform::drawing::Layout>(layoutId, platform::drawing::OpenMode::ForWrite);
        // A cancelled dialog writes the earlier settings back; only an accepted one marks the
        // document as modified below.
        layout->SetPlot(ok ? work : before);
    } catch (const platform::drawing::DrawingError&) {
        return false;
    }
    if (ok) DrawingOf(m_pDocument)->SetModifiedFlag(true);
    return ok;
}

// Dropping the print device makes the next plot read the bitmap and hidden-line settings again.
void CDwgViewer::EndPrinting() {
    m_pPrintDevice.reset();
    // The screen keeps its own device: only its picture is painted again.
    RequestRedraw();
}
