// The mapping part of a drawing view: device pixels (y downwards) to world
// points and back, world to eye coordinates, the eye box shown (the view
// extents), the world size of a pixel and the pick tolerance.
//
// Two modes: by default every conversion goes through the graphics view that
// shows the drawing, whose camera this object sets from its origin and axes
// (without a graphics view the point conversions leave their output alone);
// with the graphics flag cleared the rectangle conversions use the object's
// own mapping: device pixels to eye by the scales and the visible extents, eye
// to world by the eye-to-world matrix its axis setters build.
#pragma once

#include "entities/XEntity.h"
#include "entities/XEntityExtents.h"
#include "entities/XEntityView.h"
#include "platform/drawing/GsView.h"

#include <array>
#include <cstdint>
#include <optional>

// One segment of a drawing entity near the cursor, as the object snap
// examines it.
struct XSnapSegment {
    enum : std::int32_t { kLine = 0, kArc = 2, kPoint = 3, kCircle = 5 };
    std::int32_t type = kLine;
    double first[3] = {0, 0, 0};  // start of a line or arc; a point entity's point
    double second[3] = {0, 0, 0}; // end of a line or arc
    double centre[3] = {0, 0, 0};
    double cursor[3] = {0, 0, 0};  // the world point tested
    double nearest[3] = {0, 0, 0}; // the segment's point nearest to it
    double radius = 0;
    double distance = 0; // the ordering key of the slots
};

class XViewTransform : public XEntityView {
public:
    using GsView = platform::drawing::GsView;

    XViewTransform() = default;

    // The graphics view the conversions go through (owned by the viewer).
    void SetGsView(GsView* view) { m_pGsView = view; }
    GsView* GetGsView() const { return m_pGsView; }

    // XEntityView
    bool WorldToEye(const double world[3], double eye[3]) const override;
    void EyeToScreen(const double eye[3], XDevicePoint& out) const override;
    void WorldToScreen(const double world[3], XDevicePoint& out) const override;
    // The same through a world-to-device matrix taken once for many points
    // (WorldToDevice; the identity without a graphics view).
    GsView::Matrix4d WorldToDevice() const;
    static void WorldToScreen(const GsView::Matrix4d& toDevice, const double world[3], XDevicePoint& out);
    double GetScaleX() const override { return m_dScaleX; }
    double GetScaleY() const override { return m_dScaleY; }
    std::array<double, 4> GetEyeClipRect() const override {
        return {m_extents[0], m_extents[1], m_extents[2], m_extents[3]};
    }
    double GetPickTolerance() const override { return m_dPickTolerance; }

    void ScreenToWorld(double world[3], XDevicePoint p) const;
    void ScreenToWorld2d(double out[2], XDevicePoint p) const;
    // Heights 0. Through the graphics view the corners are ordered; the own
    // mapping keeps a rectangle given right to left or bottom to top as it is
    // (ScreenRectToWorld then orders it on the way to world coordinates).
    void ScreenRectToWorld(XEntityExtents& out, const XDeviceRect& r) const;
    void ScreenRectToEye(XEntityExtents& out, const XDeviceRect& r) const;
    // The box of the eight corners' images (two opposite corners alone would
    // shrink the box of a view turned by other than a quarter turn), ordered;
    // a copy while the axes were never set.
    void EyeRectToWorld(XEntityExtents& out, const XEntityExtents& eye) const;
    void WorldRectToScreen(XDeviceRect& out, const double box[6]) const;
    void EyeToWorld(double world[3], const double eye[3]) const;
    bool WorldBoxToEye(double eye[6], const double world[6]) const;
    double PixelsToWorld(std::int32_t n) const { return n * (m_dScaleX + m_dScaleY) * 0.5; }

    // Refits the extents (through the graphics view, first taken from its
    // camera) and the scales to a client rectangle; false for an empty
    // rectangle or, through the graphics view, without one.
    bool SetDeviceRect(const XDeviceRect& client, GsView* view);
    void SetPrintMapping(std::int32_t paperX, std::int32_t paperY, const XDeviceRect& r, const double box[6],
                         double scaleDenominator);
    bool SetCoordinateSystem(const double origin[3], const double x[3], const double y[3], const double z[3]);
    bool LookAt(const double a[3], const double b[3]);
    void SetRotation(double angle);
    void UpdateMatrices();

    // The screen's aspect values, equal on the screens the program runs on.
    void SetAspect(double x, double y) {
        m_aspectX = x;
        m_aspectY = y;
    }

    // Kept for the printing path: the k of the last print mapping.
    double PrintScale() const { return m_dPrintScale; }

    std::array<double, 3> m_origin{0, 0, 0.1};
    std::array<double, 3> m_xAxis{1, 0, 0};
    std::array<double, 3> m_yAxis{0, 1, 0};
    std::array<double, 3> m_zAxis{0, 0, 1};
    XDeviceRect m_rcDevice{};
    double m_dScaleX = 0;
    double m_dScaleY = 0;
    double m_dPickTolerance = 0;
    double m_dTwist = 0;
    double m_dElevation = 0;
    std::int16_t m_nSegments = 0;
    // The segments near the cursor of the last snap search.
    std::array<XSnapSegment, 10> m_segments{};
    // x min, y min, x max, y max, z max, z min.
    std::array<double, 6> m_extents{0, 0, 100, 100, 0, 0};
    // Set: the graphics view maps; clear: the own mapping.
    std::uint8_t m_bGsView = 1;
    // Row r: the r-th world coordinate of the X, Y, Z axes and the origin;
    // absent until an axis setter builds it.
    using AxisMatrix = std::array<double, 12>;
    std::optional<AxisMatrix> m_eyeToWorld;
    std::optional<AxisMatrix> m_worldToEye;

private:
    void BuildAxisMatrices();

    double m_aspectX = 1, m_aspectY = 1;
    double m_dPrintScale = 0;
    GsView* m_pGsView = nullptr;
};

// The nearest integer, halves away from zero.
int RoundDevice(double v);
