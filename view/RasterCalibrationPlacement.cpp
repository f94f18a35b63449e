/*
 * Turns each calibration file into a raster on the current layer. The file's bytes become
 * image/world pairs, a similarity is fitted on them, and that fit carries the corners of the newly
 * loaded raster into the world. PlaceCalibratedRasters walks the list, and the Outcome of PlaceOne
 * tells it whether to count, pass over or end. The raster is owned locally until the final step,
 * so an earlier return destroys it before it has joined the drawing.
 */
#include "view/RasterCalibrationPlacement.h"

#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XRaster.h"
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CHelmert.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "view/RasterCalibrationFiles.h"

#include <glog/logging.h>

#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kIconStop = 0x10;
constexpr unsigned kIconInformation = 0x40;
constexpr std::uint32_t kCannotOpen = 53295;
constexpr std::uint32_t kCannotFind = 24537;

void Tell(unsigned icon, std::uint32_t id, const fs::path& path) {
    XShowMessage(icon, FillMessage(GetString(id), {path.string()}));
}

// Skipped lets the loop go on to the next file; Stop ends it without undoing the rasters already
// placed.
enum class Outcome { Placed, Skipped, Stop };

// The Lambert corners from their source zone into the site's system, through
// WGS84; untouched when the zone or its grid is not there. False when a
// conversion fails.
bool ConvertLambertCorners(CKestDoc& doc, XCalibrationKind kind, std::vector<XCalibrationPair>& pairs) {
    CAssociationEllipseProjection* target = FieldBookOf(&doc)->GetCoordinateSystem();
    if (!target || pairs.empty()) return true;
    CAssociationEllipseProjection source;
    // The first pair's Y picks the zone, so it has to be read before the loop below overwrites the
    // pairs.
    if (!source.Load(LambertSourceSystem(kind, pairs[0].Y))) return true;
    if (!source.LoadGrilleGeoide("gr3df97a.mnt")) return true;
    for (auto& p : pairs) {
        double lambda = 0, phi = 0, h = 0, x = 0, y = 0, alt = 0;
        // The plane height goes in as 0 and the resulting h is passed on, so both steps describe
        // the same point. A failure midway leaves earlier pairs already converted, so the caller
        // must drop the whole vector.
        if (!source.PlanaireToGeographiqueWGS84(p.X, p.Y, 0, lambda, phi, h)) return false;
        if (!target->GeographiqueWGS84ToPlanaire(lambda, phi, h, x, y, alt)) return false;
        p.X = x;
        p.Y = y;
    }
    return true;
}

Outcome PlaceOne(CKestDoc& doc, const fs::path& file, const XRasterPlacementHooks& hooks) {
    std::string bytes;
    if (!ReadCalibrationBytes(file, bytes)) {
        Tell(kIconStop, kCannotOpen, file);
        return Outcome::Stop;
    }
    const XCalibrationKind kind = CalibrationKindOf(file);
    fs::path image;
    std::vector<XCalibrationPair> pairs;
    std::error_code ec;
    switch (kind) {
    case XCalibrationKind::Cadastre: {
        XCadastreCalibration read;
        if (!ReadCadastreCalibration(bytes, read)) return Outcome::Skipped;
        if (!ResolveCadastreImage(file, read.imageName, image)) {
            Tell(kIconInformation, kCannotFind, read.imageName);
            return Outcome::Skipped;
        }
        pairs = std::move(read.pairs);
        break;
    }
    case XCalibrationKind::LambertI:
    case XCalibrationKind::LambertII: {
        image = CalibrationImagePath(file);
        // With the error_code overload a file system error counts as a missing image instead of
        // throwing.
        if (!fs::exists(image, ec)) {
            Tell(kIconInformation, kCannotFind, image);
            return Outcome::Skipped;
        }
        XLambertCalibration read;
        // A truncated file leaves pairs empty; the conversion accepts that and the count test
        // after the switch skips the file.
        if (ReadLambertCalibration(bytes, read)) pairs = LambertPairs(read);
        if (!ConvertLambertCorners(doc, kind, pairs)) {
            if (hooks.beep) hooks.beep();
            return Outcome::Stop;
        }
        break;
    }
    case XCalibrationKind::WorldFile: {
        image = CalibrationImagePath(file);
        if (!fs::exists(image, ec)) {
            Tell(kIconInformation, kCannotFind, image);
            return Outcome::Stop;
        }
        int width = 0, height = 0;
        XWorldFile read;
        if (!ReadImageSize(image, width, height)) return Outcome::Skipped;
        if (ReadWorldFile(bytes, read)) pairs = WorldFilePairs(read, width, height);
        break;
    }
    }
    CHelmert fit;
    for (const auto& p : pairs)
        fit.AddPoint(p.x, p.y, p.X, p.Y, false);
    // A plane similarity has four unknowns (scale, rotation, two shifts), so two pairs determine
    // it exactly; the count is tested first, so Compute never runs on fewer.
    if (pairs.size() < 2 || !fit.Compute(false)) {
        LOG(INFO) << "calage de " << file << " : ajustement impossible";
        return Outcome::Skipped;
    }
    auto raster = std::make_unique<XRaster>();
    raster->m_pDoc = DrawingOf(&doc);
    raster->LoadImage(image.c_str(), nullptr);
    const XEntityExtents& e = raster->m_extents;
    if (raster->GetImageWidth() <= 0 || raster->GetImageHeight() <= 0 ||
        (!(e.xmax > e.xmin) && !(e.ymax > e.ymin)))
        return Outcome::Skipped;
    // The corners are replaced in place, so this may run only once per raster, and the extents
    // must be recomputed afterwards.
    for (auto& corner : raster->m_corners) {
        double X = 0, Y = 0;
        fit.Convert(corner[0], corner[1], &X, &Y);
        corner[0] = X;
        corner[1] = Y;
    }
    raster->UpdateExtents();
    if (!DrawingOf(&doc)->GetCurrentLayer()) return Outcome::Skipped;
    // The move empties the unique_ptr, so the address is kept for the hook.
    XRaster* placed = raster.get();
    DrawingOf(&doc)->AddEntity(std::move(raster));
    if (hooks.placed) hooks.placed(*placed);
    return Outcome::Placed;
}

} // namespace

int PlaceCalibratedRasters(CKestDoc& doc, const std::vector<fs::path>& files,
                           const XRasterPlacementHooks& hooks) {
    int placed = 0;
    for (const fs::path& file : files) {
        const Outcome outcome = PlaceOne(doc, file, hooks);
        if (outcome == Outcome::Stop) break;
        if (outcome == Outcome::Placed) ++placed;
    }
    return placed;
}
