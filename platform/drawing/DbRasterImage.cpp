/*
 * Handles image definitions, a set of raster display settings, and the image entity that places a
 * definition in the world. In memory m_u and m_v span the whole picture, while DXF holds the
 * vectors of a single pixel; the pixel size links the two, so DxfOutFields divides by it and
 * DxfInFields multiplies. The image names its definition by handle: SetImageDefId checks it when
 * the image is in a database, and ResolveReferences checks it after reading.
 */
#include "platform/drawing/DbRasterImage.h"

#include "platform/drawing/Database.h"
#include "platform/drawing/Drawer.h"
#include "platform/drawing/DxfFiler.h"

#include <algorithm>

namespace platform::drawing {

void DbRasterImageDef::SetSourceFileName(const std::string& path) {
    AssertWriteEnabled();
    m_file = path;
}
void DbRasterImageDef::SetSize(const Point2d& pixels) {
    // Written as a negated test so that NaN is refused as well. The size matters beyond display:
    // SetImageDefId copies it to the image, which divides by it on output.
    if (!(pixels.x() > 0 && pixels.y() > 0))
        throw DrawingError(ErrorCode::InvalidInput, "taille d'image non positive");
    AssertWriteEnabled();
    m_size = pixels;
}
void DbRasterImageDef::SetLoaded(bool loaded) {
    AssertWriteEnabled();
    m_loaded = loaded;
}

void DbRasterImageDef::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbRasterImageDef");
    out.Int(90, 0);
    out.Str(1, m_file);
    out.Point2(10, m_size.x(), m_size.y());
    out.Point2(11, 1, 1);
    out.Int(280, m_loaded ? 1 : 0);
    out.Int(281, 0);
}

void DbRasterImageDef::DxfInFields(DxfIn& in) {
    m_file = in.Str(1);
    Point3d s = in.Point(10, Point3d(1, 1, 0));
    if (!(s.x() > 0 && s.y() > 0)) in.Fail("taille d'image non positive");
    m_size = Point2d(s.x(), s.y());
    // A definition without code 280 counts as loaded.
    m_loaded = in.Int(280, 1) != 0;
}

void DbRasterVariables::SetImageFrame(int frame) {
    AssertWriteEnabled();
    m_frame = frame;
}
void DbRasterVariables::SetImageQuality(int quality) {
    AssertWriteEnabled();
    m_quality = quality;
}
void DbRasterVariables::SetUserScale(int units) {
    AssertWriteEnabled();
    m_units = units;
}

void DbRasterVariables::DxfOutFields(DxfOut& out) const {
    out.Subclass("AcDbRasterVariables");
    out.Int(90, 0);
    out.Int(70, m_frame);
    out.Int(71, m_quality);
    out.Int(72, m_units);
}

void DbRasterVariables::DxfInFields(DxfIn& in) {
    // Values out of range are pulled to the nearest limit rather than refused: a frame of 5 reads
    // as 2, -1 as 0.
    m_frame = int(std::clamp(in.Int(70, 0), 0L, 2L));
    m_quality = int(std::clamp(in.Int(71, 0), 0L, 1L));
    m_units = int(std::clamp(in.Int(72, 0), 0L, 17L));
}

void DbRasterImage::SetImageDefId(ObjectId def) {
    // The definition must live in the same database as the image. For an image outside any
    // database d stays null, the handle is stored unchecked and the size is left alone.
    auto* d = GetDatabase() && def.GetDatabase() == GetDatabase()
                  ? dynamic_cast<DbRasterImageDef*>(GetDatabase()->Lookup(def.GetHandle()))
                  : nullptr;
    if (GetDatabase() && !d) throw DrawingError(ErrorCode::InvalidObjectId, "définition d'image inconnue");
    AssertWriteEnabled();
    m_def = def.GetHandle();
    // The size is copied at this moment; a later SetSize on the definition doesn't change the
    // image.
    if (d) m_size = d->Size();
}

void DbRasterImage::SetOrientation(const Point3d& origin, const Vector3d& u, const Vector3d& v) {
    // A zero cross product means the sides are parallel and the picture would have no area.
    if (u.norm() == 0 || v.norm() == 0 || u.cross(v).norm() == 0)
        throw DrawingError(ErrorCode::InvalidInput, "orientation d'image dégénérée");
    AssertWriteEnabled();
    m_origin = origin;
    m_u = u;
    m_v = v;
}

// The sides keep their length, so only the pixel changes: a side of 10 units at 100 pixels gives
// 0.1 per pixel, at 200 pixels 0.05.
void DbRasterImage::SetImageSize(const Point2d& pixels) {
    if (!(pixels.x() > 0 && pixels.y() > 0))
        throw DrawingError(ErrorCode::InvalidInput, "taille d'image non positive");
    AssertWriteEnabled();
    m_size = pixels;
}

void DbRasterImage::SetDisplay(int brightness, int contrast, int fade) {
    if (brightness < 0 || brightness > 100 || contrast < 0 || contrast > 100 || fade < 0 || fade > 100)
        throw DrawingError(ErrorCode::InvalidInput, "luminosité, contraste ou fondu hors de 0..100");
    AssertWriteEnabled();
    m_brightness = brightness;
    m_contrast = contrast;
    m_fade = fade;
}

void DbRasterImage::SetDisplayFlags(int flags) {
    if (flags < 0 || flags > 15)
        throw DrawingError(ErrorCode::InvalidInput, "options d'affichage d'image hors de 0..15");
    AssertWriteEnabled();
    m_flags = flags;
}

bool DbRasterImage::GetGeomExtents(Extents3d& extents) const {
    extents = Extents3d(m_origin, m_origin + m_u + m_v);
    // Two opposite corners aren't enough for a rotated image. With the origin at 0, u = (1,1,0)
    // and v = (-1,1,0), they are (0,0) and (0,2), a box without width.
    extents.AddPoint(m_origin + m_u);
    extents.AddPoint(m_origin + m_v);
    return true;
}

void DbRasterImage::WorldDraw(Drawer& drawer) const {
    // The picture itself is the view's business; the frame is the entity's.
    drawer.Polyline({m_origin, m_origin + m_u, m_origin + m_u + m_v, m_origin + m_v}, true);
}

void DbRasterImage::TransformBy(const Matrix3d& m) {
    AssertWriteEnabled();
    m_origin = m * m_origin;
    // The sides are directions, so a translation must not be added to them; only the origin takes
    // the full transform.
    m_u = m.linear() * m_u;
    m_v = m.linear() * m_v;
}

void DbRasterImage::DxfOutFields(DxfOut& out) const {
    DxfOutEntity(out, "AcDbRasterImage");
    out.Int(90, 0);
    out.Point(10, m_origin);
    // The files give the vectors of one pixel.
    out.ExactPoint(11, m_u / m_size.x());
    out.ExactPoint(12, m_v / m_size.y());
    out.Point2(13, m_size.x(), m_size.y());
    out.HandleRef(340, ImageDefId());
    out.Int(70, m_flags);
    out.Int(280, 0);
    out.Int(281, m_brightness);
    out.Int(282, m_contrast);
    out.Int(283, m_fade);
    out.Int(71, 1);
    // This count must match the number of code 14 points that follow, or DxfInFields refuses the
    // image. For 100 by 50 pixels they are (-0.5, -0.5) and (99.5, 49.5).
    out.Int(91, 2);
    out.Point2(14, -0.5, -0.5);
    out.Point2(14, m_size.x() - 0.5, m_size.y() - 0.5);
}

void DbRasterImage::DxfInFields(DxfIn& in) {
    DbEntity::DxfInFields(in);
    m_origin = in.Point(10);
    // The size has to be known before the vectors below can be scaled.
    Point3d s = in.Point(13, Point3d(1, 1, 0));
    if (!(s.x() > 0 && s.y() > 0)) in.Fail("taille d'image non positive");
    m_size = Point2d(s.x(), s.y());
    // Undoes the division made on output: 0.5 units per pixel over 200 pixels gives a side of 100.
    m_u = in.Point(11, Vector3d(1, 0, 0)) * m_size.x();
    m_v = in.Point(12, Vector3d(0, 1, 0)) * m_size.y();
    m_def = in.HandleRef(340);
    if (!m_def) in.Fail("image sans définition (code 340)");
    m_brightness = int(std::clamp(in.Int(281, 50), 0L, 100L));
    m_contrast = int(std::clamp(in.Int(282, 50), 0L, 100L));
    m_fade = int(std::clamp(in.Int(283, 0), 0L, 100L));
    // The mask keeps the 0..15 range that SetDisplayFlags enforces: 23 reads as 7.
    m_flags = int(in.Int(70, 7) & 15);
    long clip = 0;
    for (const DxfTag& t : in.Tags())
        clip += t.code == 14;
    // A missing count falls back to the number found and so passes. The clip points are only
    // counted, not stored.
    long declared = in.Int(91, clip);
    if (declared != clip)
        in.Fail("le contour de l'image annonce " + std::to_string(declared) + " sommets et en donne " +
                std::to_string(clip));
}

void DbRasterImage::ResolveReferences(DxfResolver& resolver) {
    // The cast also catches a handle that leads to some other kind of object; like a null result,
    // it ends in the error below.
    auto* def = dynamic_cast<DbRasterImageDef*>(resolver.Optional(m_def, this));
    if (!def)
        throw DxfError(resolver.LineOf(this), "la définition de l'image n'est pas une définition d'image");
    m_def = def->GetHandle();
}

} // namespace platform::drawing
