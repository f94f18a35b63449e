// A single-line text.
//
// The position is the insertion point (left of the base line); with a
// justification other than left/base the alignment point places the text,
// as in the files. Extents are estimated from the height, the width factor
// and the number of characters, since the database has no font metrics.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <string>

namespace platform::drawing {

class DbText : public DbEntity {
public:
    enum HorizontalMode { kLeft = 0, kCenter = 1, kRight = 2, kAligned = 3, kMiddle = 4, kFit = 5 };
    enum VerticalMode { kBase = 0, kBottom = 1, kVMiddle = 2, kTop = 3 };

    DbText() = default;
    DbText(const Point3d& position, const std::string& text, double height)
        : m_position(position), m_text(text), m_height(height) {}

    const Point3d& Position() const { return m_position; }
    void SetPosition(const Point3d& p);
    const Point3d& AlignmentPoint() const { return m_alignment; }
    void SetAlignmentPoint(const Point3d& p);
    const std::string& TextString() const { return m_text; }
    void SetTextString(const std::string& text);
    double Height() const { return m_height; }
    void SetHeight(double h);
    double Rotation() const { return m_rotation; }
    void SetRotation(double radians);
    double WidthFactor() const { return m_widthFactor; }
    void SetWidthFactor(double f);
    double Oblique() const { return m_oblique; }
    void SetOblique(double radians);
    ObjectId TextStyle() const { return ObjectId(GetDatabase(), m_style); }
    void SetTextStyle(ObjectId style);
    int HorizontalMode() const { return m_hmode; }
    void SetHorizontalMode(int mode);
    int VerticalMode() const { return m_vmode; }
    void SetVerticalMode(int mode);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);
    double Thickness() const { return m_thickness; }
    void SetThickness(double t);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "TEXT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    void OnAppended() override;
    // The text fields under a subclass marker; the attribute kinds write
    // their own after them.
    void DxfOutText(DxfOut& out, const char* subclass) const;
    void DxfOutAlignment(DxfOut& out) const;
    // The point the text is placed by (the alignment point unless left/base).
    Point3d PlacementPoint() const;

private:
    Point3d m_position{0, 0, 0}, m_alignment{0, 0, 0};
    Vector3d m_normal = Vector3d::UnitZ();
    std::string m_text;
    double m_height = 1, m_rotation = 0, m_widthFactor = 1, m_oblique = 0, m_thickness = 0;
    Handle m_style = 0;
    short m_hmode = 0, m_vmode = 0;
};

} // namespace platform::drawing
