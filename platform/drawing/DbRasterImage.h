// Raster images: the definition (the picture file and its size in pixels),
// kept in the image dictionary, and the image entity that places one
// definition as a parallelogram in the drawing.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <string>

namespace platform::drawing {

class DbRasterImageDef : public DbObject {
public:
    const std::string& SourceFileName() const { return m_file; }
    void SetSourceFileName(const std::string& path);
    // Size in pixels; InvalidInput unless both are positive.
    const Point2d& Size() const { return m_size; }
    void SetSize(const Point2d& pixels);
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded);

    const char* DxfName() const override { return "IMAGEDEF"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    std::string m_file;
    Point2d m_size{1, 1};
    bool m_loaded = true;
};

// The drawing's settings of every image ("ACAD_IMAGE_VARS"): whether
// frames show, the display quality and the units of the images.
class DbRasterVariables : public DbObject {
public:
    int ImageFrame() const { return m_frame; }
    int ImageQuality() const { return m_quality; }
    int UserScale() const { return m_units; }
    void SetImageFrame(int frame);
    void SetImageQuality(int quality);
    void SetUserScale(int units);

    const char* DxfName() const override { return "RASTERVARIABLES"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

private:
    int m_frame = 0, m_quality = 0, m_units = 0;
};

class DbRasterImage : public DbEntity {
public:
    ObjectId ImageDefId() const { return ObjectId(GetDatabase(), m_def); }
    void SetImageDefId(ObjectId def);
    // Lower-left corner and the vectors along the whole width and height.
    void SetOrientation(const Point3d& origin, const Vector3d& u, const Vector3d& v);
    const Point3d& Origin() const { return m_origin; }
    const Vector3d& U() const { return m_u; }
    const Vector3d& V() const { return m_v; }
    // The size in pixels the image was placed with (its definition's).
    const Point2d& ImageSize() const { return m_size; }
    void SetImageSize(const Point2d& pixels);
    int Brightness() const { return m_brightness; }
    int Contrast() const { return m_contrast; }
    int Fade() const { return m_fade; }
    void SetDisplay(int brightness, int contrast, int fade);
    enum DisplayFlags { kShow = 1, kShowUnaligned = 2, kClip = 4, kTransparent = 8 };
    int DisplayFlags() const { return m_flags; }
    void SetDisplayFlags(int flags);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "IMAGE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void ResolveReferences(DxfResolver& resolver) override;

private:
    Point3d m_origin{0, 0, 0};
    Vector3d m_u{1, 0, 0}, m_v{0, 1, 0};
    Point2d m_size{1, 1};
    Handle m_def = 0;
    int m_brightness = 50, m_contrast = 50, m_fade = 0;
    int m_flags = kShow | kShowUnaligned | kClip;
};

} // namespace platform::drawing
