// The mapping part of a drawing view: device pixels (y downwards) to world
// points and back, world to eye coordinates, the eye box shown (the view
// extents), the world size of a pixel and the pick tolerance.
//
// Every conversion goes through the graphics view that shows the drawing,
// whose camera this object sets from its origin and axes; without a graphics
// view the conversions leave their output alone.
#pragma once

#include "entities/XEntity.h"
#include "entities/XEntityView.h"
#include "platform/drawing/GsView.h"

#include <array>
#include <cstdint>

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
    // Box: x min, y min, x max, y max, z max, z min (the extents' order).
    void ScreenRectToWorld(double box[6], const XDeviceRect& r) const;
    void ScreenRectToEye(double box[6], const XDeviceRect& r) const;
    void WorldRectToScreen(XDeviceRect& out, const double box[6]) const;
    void EyeToWorld(double world[3], const double eye[3]) const;
    bool WorldBoxToEye(double eye[6], const double world[6]) const;
    double PixelsToWorld(std::int32_t n) const { return n * (m_dScaleX + m_dScaleY) * 0.5; }

    // Refits the extents and the scales to a client rectangle; false for an
    // empty rectangle or without a graphics view.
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

private:
    double m_aspectX = 1, m_aspectY = 1;
    double m_dPrintScale = 0;
    GsView* m_pGsView = nullptr;
};

// The nearest integer, halves away from zero.
int RoundDevice(double v);
