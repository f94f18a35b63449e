// Scanned maps and photographs placed in the drawing from their calibration
// files (command 6955 of the drawing view): for each file, its image becomes
// a raster whose corners the similarity fitted on the file's control points
// moves into the site's coordinates.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

class CKestDoc;
class XRaster;

struct XRasterPlacementHooks {
    // The system beep when a corner cannot be converted.
    std::function<void()> beep;
    // A raster placed and listed: the view invalidates its area and repaints.
    std::function<void(XRaster&)> placed;
};

// Places the image of each file in turn; the messages go through the
// message box. A file that cannot be opened, a missing world-file image or
// a failed conversion ends the command (those before stay placed); a
// missing Lambert or cadastre image, too few points or a failed fit skip
// the file. Returns the number of rasters placed.
int PlaceCalibratedRasters(CKestDoc& doc, const std::vector<std::filesystem::path>& files,
                           const XRasterPlacementHooks& hooks);
