// Where a layout's plot falls on a printed page: the printer's paper asked
// from the plot settings, the printable rectangle left by the printer and
// the layout's margins, the scale (fitted or the layout's own), the turn of
// the plot and its place (centred or at the plot origin); and the tiles in
// which a large plot is rendered through a picture.
#pragma once

#include "platform/drawing/GsDevice.h"
#include "platform/drawing/Layout.h"
#include "platform/drawing/UserInput.h"

#include <QRect>

#include <vector>

namespace platform::print {
struct PageMetrics;
}

// The paper a layout asks of its printer: landscape when the paper is wider
// than high; length is the longer side, width the shorter, in tenths of a
// millimetre.
struct XPlotPaperRequest {
    bool landscape = false;
    int length = 0;
    int width = 0;
};
XPlotPaperRequest PlotPaperRequest(const platform::drawing::PlotSettings& plot);

// The turn of the plot in quarter turns for a page: a printer that turns its
// landscape pages by 270 degrees plots a layout turned by 90 as one turned
// by 270 and the other way round (not in a preview).
int PlotQuarterTurns(const platform::drawing::PlotSettings& plot, bool preview, int landscapeAngle);

// The plotted area on the page, in device pixels of the page.
struct XPlotPlacement {
    QRect printable;          // the page's printable part less the layout's margins
    QRect drawing;            // the whole plot, which may run past the printable part
    QRect clipped;            // drawing within printable: what is drawn
    double pixelsPerUnit = 0; // page pixels per drawing unit
    int quarterTurns = 0;
};

// The plotted box (drawing units, as the plot's view sees it before the
// turn) placed on a page. A box without area gives an empty placement.
// A preview's page is taken 2 pixels narrower, as its frame shows it.
XPlotPlacement PlacePlot(const platform::drawing::PlotSettings& plot,
                         const platform::print::PageMetrics& page, double boxWidth, double boxHeight,
                         bool preview, int landscapeAngle = 90);

// One tile of a plot rendered through a picture: the part of the plot it
// renders (with its overlaps, relative to the plot rectangle) and the part
// it puts on the page.
struct XPlotTile {
    QRect rendered;
    QRect placed;
};
// Tiles visited column by column; a direction cut in more than one tile
// overlaps its neighbours by 8 pixels on both sides. With a part given
// (the page's clip), only the tiles that reach it.
std::vector<XPlotTile> PlanPlotTiles(const QRect& rect, int tileWidth, int tileHeight,
                                     const QRect& within = QRect());

// The rubber rectangle of a plot window: from the first corner to the
// cursor, its sides along the view's right and up directions, so that it
// outlines the window the two corners make in the view's plane.
class XPlotWindowTracker : public platform::drawing::PointTracker, public platform::drawing::GsDrawable {
public:
    XPlotWindowTracker(const platform::drawing::Point3d& first, const platform::drawing::Vector3d& right,
                       const platform::drawing::Vector3d& up);
    void SetValue(const platform::drawing::Point3d& point) override {
        m_cursor = point;
        m_hasCursor = true;
    }
    bool AddDrawables(platform::drawing::GsDevice& device) override;
    void RemoveDrawables(platform::drawing::GsDevice& device) override;
    // The four corners from the first one; none before the cursor moves.
    std::vector<platform::drawing::Point3d> Corners() const;
    void Draw(platform::drawing::ViewportDrawer& drawer) const override;

private:
    platform::drawing::Point3d m_first, m_cursor{0, 0, 0};
    platform::drawing::Vector3d m_right, m_up;
    bool m_hasCursor = false;
};
