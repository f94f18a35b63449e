// The camera of one view of the drawing and the matrices that take world
// points to the pixels of its output rectangle.
//
// Eye coordinates have their origin at the camera target, x to the right of
// the screen, y up and z from the target towards the camera. The field (width
// and height in drawing units) is shown whole in the output rectangle at one
// scale for both axes, so the narrower direction shows more than its field.
#pragma once

#include "platform/drawing/Geometry.h"

#include <Eigen/Dense>

namespace platform::drawing {

class GsView {
public:
    using Matrix4d = Eigen::Matrix4d;
    enum class Projection { kParallel, kPerspective };

    GsView();

    // The camera; a zero field or a target on the position keeps the
    // previous camera (false), as does an up vector along the viewing axis.
    bool SetView(const Point3d& position, const Point3d& target, const Vector3d& up, double fieldWidth,
                 double fieldHeight, Projection projection = Projection::kParallel);
    const Point3d& Position() const { return m_position; }
    const Point3d& Target() const { return m_target; }
    const Vector3d& UpVector() const { return m_up; }
    double FieldWidth() const { return m_fieldWidth; }
    double FieldHeight() const { return m_fieldHeight; }
    bool IsPerspective() const { return m_projection == Projection::kPerspective; }

    // The output rectangle in device pixels (y downwards).
    void SetViewport(int left, int top, int right, int bottom);
    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_right - m_left; }
    int Height() const { return m_bottom - m_top; }

    Matrix4d ViewingMatrix() const;    // world to eye
    Matrix4d ProjectionMatrix() const; // eye to the unit square (perspective in w)
    Matrix4d ScreenMatrix() const;     // unit square to device pixels
    Matrix4d WorldToDeviceMatrix() const;
    Matrix4d EyeToWorldMatrix() const;
    // Device pixels per drawing unit at the target.
    double PixelsPerUnit() const;

    // Field divided by the factor (2 zooms in twice).
    void Zoom(double factor);
    // Camera and target moved along the eye axes.
    void Dolly(double x, double y, double z);
    // Camera and target moved so that the device point d0 goes to d1.
    void PanDevice(double dx, double dy);
    // Centres on the box seen along the current direction and fits it with a
    // margin of that many pixels on each side; an invalid box changes nothing.
    void ZoomExtents(const Extents3d& box, int marginPixels = 0);
    // The world box of what is shown in the plane of the target (plan view).
    Extents3d VisibleWorldBox() const;

    // Applies the full matrix to a point, with the perspective division.
    static Point3d Transform(const Matrix4d& m, const Point3d& p);

private:
    Vector3d EyeX() const;
    Vector3d EyeY() const;
    Vector3d EyeZ() const;

    Point3d m_position{0, 0, 1};
    Point3d m_target{0, 0, 0};
    Vector3d m_up{0, 1, 0};
    double m_fieldWidth = 100;
    double m_fieldHeight = 100;
    Projection m_projection = Projection::kParallel;
    int m_left = 0, m_top = 0, m_right = 100, m_bottom = 100;
};

} // namespace platform::drawing
