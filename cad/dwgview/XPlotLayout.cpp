/*
 * Turns plot settings and printer metrics into page geometry: the paper to ask for, the turn of
 * the drawing, its rectangle in painter pixels and the tiles it is rendered in. PlacePlot gets its
 * turns from PlotQuarterTurns and turns margins, box and origin to match. Tiling works on any
 * rectangle and can be limited to a part of it. The window tracker is separate: it draws the
 * rectangle spanned by a first corner and the cursor.
 */
#include "cad/dwgview/XPlotLayout.h"

#include "platform/print/PrintDevice.h"

#include <algorithm>
#include <cmath>

using platform::drawing::PlotSettings;

// Length is the longer side whatever the orientation, in tenths of a millimetre. A 210 by 297
// sheet with rotation 1 swaps to 297 by 210: landscape, length 2970, width 2100. A square sheet
// counts as portrait.
XPlotPaperRequest PlotPaperRequest(const PlotSettings& plot) {
    double w = plot.paperWidth, h = plot.paperHeight; // the file keeps them in millimetres
    if (plot.rotation % 2) std::swap(w, h);
    XPlotPaperRequest r;
    r.landscape = w > h;
    r.length = static_cast<int>(std::lround(std::max(w, h) * 10));
    r.width = static_cast<int>(std::lround(std::min(w, h) * 10));
    return r;
}

// A printer whose landscape angle is 270 swaps the odd turns, 1 becoming 3 and 3 becoming 1; turns
// 0 and 2 are unaffected, and a preview ignores the angle.
int PlotQuarterTurns(const PlotSettings& plot, bool preview, int landscapeAngle) {
    int turns = plot.rotation & 3;
    if (!preview && landscapeAngle == 270 && turns % 2) turns = 4 - turns;
    return turns;
}

XPlotPlacement PlacePlot(const PlotSettings& plot, const platform::print::PageMetrics& page, double boxWidth,
                         double boxHeight, bool preview, int landscapeAngle) {
    XPlotPlacement out;
    out.quarterTurns = PlotQuarterTurns(plot, preview, landscapeAngle);
    // One density serves both axes, the lower of the two, so the drawing keeps its proportions in
    // pixels: 300 dpi gives about 11.8 pixels per millimetre.
    const double dpmm = std::min(page.dpiX, page.dpiY) / 25.4;
    // Without a usable density only the turns are filled in.
    if (!(dpmm > 0)) return out;
    const int sheetW = page.sheetWidth - (preview ? 2 : 0), sheetH = page.sheetHeight;

    // The margins turn with the plot: what is at the layout's top comes to
    // the page's left after a quarter turn.
    double m[4]; // left, bottom, right, top in page pixels
    for (int i = 0; i < 4; ++i)
        m[i] = plot.margins[i] * plot.UnitMm() * dpmm;
    // Each pass shifts the four margins by one side: left, bottom, right, top of 1, 2, 3, 4 become
    // 4, 1, 2, 3.
    for (int t = 0; t < out.quarterTurns; ++t) {
        const double left = m[0];
        m[0] = m[3];
        m[3] = m[2];
        m[2] = m[1];
        m[1] = left;
    }
    // Painter coordinates start at the printer's printable corner.
    const QRect printer(0, 0, page.printableWidth, page.printableHeight);
    QRect sheet = printer;
    // The sheet's corner lies before the painter's origin, hence the negative offsets. With no
    // sheet size the printable area stands in for it.
    if (sheetW > 0 && sheetH > 0) sheet = QRect(QPoint(-page.offsetX, -page.offsetY), QSize(sheetW, sheetH));
    // A QRect built from two points includes both, hence the - 1: left -50, width 1000 and a right
    // margin of 100 end at 849.
    const QRect inMargins(QPoint(sheet.left() + static_cast<int>(std::lround(m[0])),
                                 sheet.top() + static_cast<int>(std::lround(m[3]))),
                          QPoint(sheet.left() + sheetW - 1 - static_cast<int>(std::lround(m[2])),
                                 sheet.top() + sheetH - 1 - static_cast<int>(std::lround(m[1]))));
    out.printable = (sheetW > 0 && sheetH > 0 ? inMargins : printer).intersected(printer);
    if (out.printable.isEmpty() || !(boxWidth > 0) || !(boxHeight > 0)) return out;

    double bw = boxWidth, bh = boxHeight;
    // The box is in drawing axes; after an odd turn its width runs down the page.
    if (out.quarterTurns % 2) std::swap(bw, bh);
    // A layout plot ignores fit, centring and the plot scale: it goes on the paper at 1:1.
    const bool layout = plot.plotType == PlotSettings::kLayout;
    if (plot.ScaleToFit() && !layout)
        out.pixelsPerUnit = std::min(out.printable.width() / bw, out.printable.height() / bh);
    else
        out.pixelsPerUnit = (layout ? 1.0 : plot.Scale()) * plot.UnitMm() * dpmm;
    // A plot far larger than any page keeps to sizes an int can hold.
    auto pixels = [&](double units) {
        // The lower bound of one pixel keeps a very thin drawing from vanishing.
        return static_cast<int>(std::lround(std::clamp(units * out.pixelsPerUnit, 1.0, 1e8)));
    };
    const int dw = pixels(bw), dh = pixels(bh);

    QPoint topLeft;
    if (plot.Centered() && !layout) {
        topLeft = QPoint(out.printable.left() + (out.printable.width() - dw) / 2,
                         out.printable.top() + (out.printable.height() - dh) / 2);
    } else {
        // The plot origin is measured from the lower-left corner: of the
        // paper for a layout plot, of the printable part otherwise.
        double ox = plot.originX * plot.UnitMm() * dpmm, oy = plot.originY * plot.UnitMm() * dpmm;
        if (out.quarterTurns % 2) std::swap(ox, oy);
        const QRect from = layout ? sheet : out.printable;
        // Page y grows downwards while the origin is measured upwards. QRect::bottom() is the last
        // row inside, so + 1 gives the edge: rows 0 to 999, height 400 and origin 100 put the top
        // at 500.
        topLeft = QPoint(from.left() + static_cast<int>(std::lround(ox)),
                         from.bottom() + 1 - dh - static_cast<int>(std::lround(oy)));
    }
    out.drawing = QRect(topLeft, QSize(dw, dh));
    out.clipped = out.drawing.intersected(out.printable);
    return out;
}

// A null within asks for all tiles; one that misses the rectangle gives none.
std::vector<XPlotTile> PlanPlotTiles(const QRect& rect, int tileWidth, int tileHeight, const QRect& within) {
    std::vector<XPlotTile> tiles;
    const QRect r = rect.normalized();
    if (r.isEmpty() || tileWidth <= 0 || tileHeight <= 0) return tiles;
    // Rounds up so that a partial tile is counted: 1000 pixels in tiles of 300 make 4, the last
    // placed 100 wide.
    const int across = (r.width() + tileWidth - 1) / tileWidth;
    const int down = (r.height() + tileHeight - 1) / tileHeight;
    const int ox = across > 1 ? 8 : 0, oy = down > 1 ? 8 : 0;
    int i0 = 0, i1 = across - 1, j0 = 0, j1 = down - 1;
    if (!within.isNull()) {
        const QRect w = within.normalized().intersected(r);
        if (w.isEmpty()) return tiles;
        // w lies inside r, so these indexes stay within the grid; an offset of 350 with tiles of
        // 300 starts at column 1.
        i0 = (w.left() - r.left()) / tileWidth;
        i1 = (w.right() - r.left()) / tileWidth;
        j0 = (w.top() - r.top()) / tileHeight;
        j1 = (w.bottom() - r.top()) / tileHeight;
    }
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            XPlotTile t;
            // Rendered is relative to the rectangle's corner and keeps full size plus an 8 pixel
            // border where there are several tiles; placed is in page coordinates, without border
            // and trimmed at the far edges.
            t.rendered =
                QRect(i * tileWidth - ox, j * tileHeight - oy, tileWidth + 2 * ox, tileHeight + 2 * oy);
            t.placed = QRect(r.left() + i * tileWidth, r.top() + j * tileHeight,
                             std::min(tileWidth, r.width() - i * tileWidth),
                             std::min(tileHeight, r.height() - j * tileHeight));
            tiles.push_back(t);
        }
    }
    return tiles;
}

// The axes are normalised because Corners uses dot products with them as lengths.
XPlotWindowTracker::XPlotWindowTracker(const platform::drawing::Point3d& first,
                                       const platform::drawing::Vector3d& right,
                                       const platform::drawing::Vector3d& up)
    : m_first(first), m_right(right.normalized()), m_up(up.normalized()) {}

bool XPlotWindowTracker::AddDrawables(platform::drawing::GsDevice& device) {
    device.AddOverlay(this);
    return true;
}

void XPlotWindowTracker::RemoveDrawables(platform::drawing::GsDevice& device) {
    device.EraseOverlay(this);
}

// Empty until there is a cursor. The cursor's offset is split along the two axes and any depth is
// dropped: (3, 4, 5) with axes X and Y gives sides of 3 and 4 in the plane of the first corner.
std::vector<platform::drawing::Point3d> XPlotWindowTracker::Corners() const {
    if (!m_hasCursor) return {};
    const platform::drawing::Vector3d d = m_cursor - m_first;
    const platform::drawing::Vector3d across = m_right * d.dot(m_right), down = m_up * d.dot(m_up);
    return {m_first, m_first + across, m_first + across + down, m_first + down};
}

void XPlotWindowTracker::Draw(platform::drawing::ViewportDrawer& drawer) const {
    const std::vector<platform::drawing::Point3d> corners = Corners();
    if (corners.empty()) return;
    drawer.SetColor(7);
    drawer.Polyline(corners, true);
}
