// A multi-line text: a text with its formatting codes ("\P" a new
// paragraph), placed at a location by one of nine attachment points, in a
// column of a given width (0: no wrapping), along a direction.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <string>

namespace platform::drawing {

class DbMText : public DbEntity {
public:
    enum Attachment {
        kTopLeft = 1,
        kTopCenter,
        kTopRight,
        kMiddleLeft,
        kMiddleCenter,
        kMiddleRight,
        kBottomLeft,
        kBottomCenter,
        kBottomRight
    };

    const Point3d& Location() const { return m_location; }
    void SetLocation(const Point3d& p);
    const std::string& Contents() const { return m_contents; }
    void SetContents(const std::string& text);
    double TextHeight() const { return m_height; }
    void SetTextHeight(double h);
    double Width() const { return m_width; }
    void SetWidth(double w);
    int AttachmentPoint() const { return m_attachment; }
    void SetAttachmentPoint(int a);
    double Rotation() const { return m_rotation; }
    void SetRotation(double radians);
    double LineSpacingFactor() const { return m_lineSpacing; }
    void SetLineSpacingFactor(double f);
    ObjectId TextStyle() const { return ObjectId(GetDatabase(), m_style); }
    void SetTextStyle(ObjectId style);
    // A filled background behind the text (in the drawing's background
    // colour when asked) and a frame around it. The 2000 form of the files
    // cannot hold them: they stay in the database and are not written.
    bool BackgroundFill() const { return m_backgroundFill; }
    void SetBackgroundFill(bool on);
    bool UseBackgroundColor() const { return m_useBackgroundColor; }
    void SetUseBackgroundColor(bool on);
    bool ShowBorders() const { return m_showBorders; }
    void SetShowBorders(bool on);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);
    // The text without its formatting codes, one line a paragraph.
    std::vector<std::string> PlainLines() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "MTEXT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    void OnAppended() override;

private:
    // Corners of the text's box in its own frame (x along the direction).
    void Box(double& x0, double& y0, double& w, double& h) const;

    Point3d m_location{0, 0, 0};
    Vector3d m_normal = Vector3d::UnitZ();
    std::string m_contents;
    double m_height = 1, m_width = 0, m_rotation = 0, m_lineSpacing = 1;
    Handle m_style = 0;
    int m_attachment = kTopLeft;
    bool m_backgroundFill = false, m_useBackgroundColor = false, m_showBorders = false;
};

} // namespace platform::drawing
