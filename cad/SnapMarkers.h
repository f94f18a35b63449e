// What the snap managers of the DWG and DGN views share: the screen
// position of a point, the test of a candidate's screen distance, the
// remembered centres and the glyph of each snap kind.
#pragma once

#include "platform/drawing/Drawer.h"
#include "platform/drawing/GsView.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kst::snap {

using platform::drawing::Point3d;

// The snap kinds of the drawings (1 end ... 10 nearest); 0 no snap shown,
// 100 a search under way that found nothing yet.
constexpr int kNone = 0;
constexpr int kSearching = 100;
constexpr int kEnd = 1, kMiddle = 2, kCentre = 3, kNode = 4, kQuadrant = 5, kIntersection = 6, kInsertion = 7,
              kPerpendicular = 8, kTangent = 9, kNearest = 10;
// The marker colour, 0x00BBGGRR (red 255, green 0, blue 255).
constexpr std::uint32_t kMarkerColour = 0x00FF00FFu;
// Where no snap point is stored.
constexpr double kNoPoint = 1e100;

// One remembered centre: the ids from the entity outwards through the block
// references that hold it, its selection marker and its world point.
struct CentreEntry {
    std::vector<std::uint64_t> path;
    std::int64_t marker = 0;
    Point3d centre{0, 0, 0};
};

// The device position of a world point, unrounded.
Point3d ToDevice(const platform::drawing::GsView& view, const Point3d& world);
// The device position rounded to whole pixels (halves away from zero);
// DrawingError for a coordinate beyond 32 bits (error 309).
void ToDevicePixel(const platform::drawing::GsView& view, const Point3d& world, int& x, int& y);
// The plan box (xmin, ymin, xmax, ymax) of the world points under a device
// rectangle, on the plane of the view's target.
void WorldBoxOfDeviceRect(const platform::drawing::GsView& view, int x0, int y0, int x1, int y1,
                          double box[4]);
// The screen distance of two world points (x and y only).
double ScreenDistance(const platform::drawing::GsView& view, const Point3d& a, const Point3d& b);
// Points equal at the drawings' default tolerance.
bool SamePoint(const Point3d& a, const Point3d& b);

// Draws the glyph of a kind about the point: s is the half size and p one
// pixel, both in drawing units of the screen plane.
void DrawGlyph(platform::drawing::ViewportDrawer& drawer, int kind, const Point3d& at, double s, double p);
// A cross at a remembered centre.
void DrawCross(platform::drawing::ViewportDrawer& drawer, const Point3d& at, double s);

// The history of centres: at most 8, the oldest dropped, none twice (same
// path and marker). True when the entry was added.
bool RememberCentre(std::vector<CentreEntry>& history, CentreEntry entry);

// The program's own target about a point (the drawing tool 102, with the
// flag); false when it has none.
bool AskLocalTool(const Point3d& point, bool flag, Point3d& target, int& kind);
// Whether the snap point moved from the old one; when it did, both are
// redrawn (those that are points at all).
bool SnapMoved(const Point3d& snap, const Point3d& old,
               const std::function<void(const Point3d&)>& invalidate);
// The markers: the glyph of a kind (when shown) and the crosses at the
// remembered centres, sizes in pixels of the marker size.
void DrawMarkers(platform::drawing::ViewportDrawer& drawer, bool shown, int kind, const Point3d& at,
                 int markerSize, const std::vector<CentreEntry>& centres);

// A rectangle of device pixels that the view must draw again.
using InvalidateRect = std::function<void(int left, int top, int right, int bottom)>;

} // namespace kst::snap
