// A scanned plan or a photo placed in the drawing.
//
// The picture of an image file lies on a parallelogram of four corners:
// corner 1 under its lower-left pixel, 2 lower right, 3 upper right, 4
// upper left. Image coordinates are pixels from the lower-left corner, y up.
// The pixel transform takes drawing points to image points (a similarity
// fitted on the four corners); the homologous points of a calibration pair
// image points with ground points and live in memory only. The raster is
// mirrored as a DWG image with its definition, or a DGN raster attachment.
#pragma once

#include "entities/XEntity.h"
#include "geodesy/CHelmert.h"

#include <memory>
#include <string>
#include <vector>

class XRaster;
class XRasterImage;

// What a raster asks of the windows above it (entities/ui fills it in).
// Without any, no file is chosen and no ground point given.
class XRasterDialogs {
public:
    virtual ~XRasterDialogs() = default;
    // The open-file dialog of images (filter 33318); empty on Cancel.
    virtual std::string ChooseImageFile(void* parent) = 0;
    // Dialog 481 over the ground point, filled in on OK; false on Cancel.
    virtual bool AskGroundPoint(XEntityDocument* document, double ground[3]) = 0;
    // Dialog 480 over the raster's homologous points.
    virtual void EditCalibration(XRaster& raster) = 0;
    virtual void ShowInformation(const std::string& text) = 0;

    static XRasterDialogs* Get();
    // Returns the one installed before.
    static XRasterDialogs* Set(XRasterDialogs* dialogs);
};

class XRaster : public XEntity {
    KST_DECLARE_SERIAL(XRaster)

public:
    static constexpr std::int16_t kKind = 18;

    // The entity part from the extents, then the image of the file (asked
    // for when the name is empty).
    XRaster(const XEntityExtents& extents, const std::string& fileName);
    XRaster();
    ~XRaster() override;

    // With a null name asks for the file first (false on Cancel).
    bool LoadImage(const char* fileName, void* parent);
    void FitImageAspect();
    void UpdatePixelTransform();
    bool IsInsideImage(double x, double y) const;
    int GetImageWidth() const;
    int GetImageHeight() const;
    const std::string& GetFileName() const { return m_strFileName; }
    // The shared picture, null before the first load.
    const XRasterImage* GetImage() const { return m_image.get(); }

    // The raster's own operations, after those of the entity.
    virtual int RasterReserved() { return 0; }
    // Scales the raster along its own two axes about a, by the ratios that take b to c.
    virtual void Stretch(const double a[3], const double b[3], const double c[3]);

    // Calibration.
    void AddHomologousPoint(const double clicked[3]);
    void EditCalibration();
    bool ApplyCalibration();
    CHelmert& HomologousPoints() { return m_homologous; }
    const CHelmert& PixelTransform() const { return m_pixelTransform; }
    // The present drawing position of an image point; false without a transform.
    bool ImageToDrawing(double px, double py, double& x, double& y) const;
    // The line of point i of the calibration list.
    std::string CalibrationLine(int i) const;
    std::vector<std::string> CalibrationLines() const;

    void Serialize(platform::Archive& ar) override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    int GetVertexCount() const override { return 4; }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    HandleCursor GetHandleCursor(int) const override { return XEntity::GetHandleCursor(5); }
    void CollectHorizontalCrossings(double, std::vector<XCoord>&) const override {}
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    void Rotate2(const double centre[2], double angle) override;
    void Scale(const double centre[3], double factor) override;
    bool GetNearestPoint(double, double, double, double*, double*, double*, int) const override {
        return false;
    }
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override;
    void DrawVector(AdaptedDC&, bool) override {}
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override;
    void UpdateExtents() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    std::string GetKindText() const override { return "RASTER"; }

    // The name of the image definition: the file's stem, whatever the separator.
    static std::string DefinitionName(const std::string& path);

    std::string m_strFileName;
    double m_corners[4][3] = {};

private:
    void CornersFromExtents();
    void MoveCorners(double dx, double dy);
    // The corners as the DWG image or the DGN attachment place them.
    void TakeFileOfMirror(const std::string& file);
    void CornersFromOrientation(const double origin[3], const double u[3], const double v[3]);

    CHelmert m_pixelTransform;
    CHelmert m_homologous;
    std::shared_ptr<XRasterImage> m_image;
};
