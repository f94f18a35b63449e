// A top view of the world onto a device of a given size: the world point at
// the lower-left corner, the drawing units per pixel, the device height.
#pragma once

#include "entities/XEntityView.h"
#include "entities/XHitList.h"

#include <array>
#include <cmath>
#include <typeinfo>

class XPlanView : public XEntityView {
public:
    XPlanView(double originX, double originY, double scale, int width, int height)
        : m_originX(originX), m_originY(originY), m_scale(scale), m_width(width), m_height(height) {}

    bool WorldToEye(const double world[3], double eye[3]) const override;
    void EyeToScreen(const double eye[3], XDevicePoint& out) const override;
    // The view's own steps, each taken without a virtual call when the view
    // is a plain XPlanView.
    void WorldToScreen(const double world[3], XDevicePoint& out) const override;
    double GetScaleX() const override { return m_scale; }
    // The two steps above without the virtual call, for drawings that place
    // many points in a view known to be a plain XPlanView.
    static void PlanWorldToEye(const double world[3], double eye[3]) {
        eye[0] = world[0];
        eye[1] = world[1];
        eye[2] = world[2];
    }
    void PlanEyeToScreen(const double eye[3], XDevicePoint& out) const {
        out.x = RoundToPixel((eye[0] - m_originX) / m_scale);
        out.y = RoundToPixel(m_height - (eye[1] - m_originY) / m_scale);
    }
    void PlanWorldToScreen(const double world[3], XDevicePoint& out) const {
        double eye[3];
        PlanWorldToEye(world, eye);
        PlanEyeToScreen(eye, out);
    }
    // What PlanEyeToScreen takes its pixels from, for loops that place many
    // points by the same steps.
    struct Frame {
        double originX, originY, scale, height;
    };
    Frame PlanFrame() const { return {m_originX, m_originY, m_scale, static_cast<double>(m_height)}; }
    // The view when it is a plain XPlanView, not a view derived from one,
    // whose steps may differ: the drawings that place many points take the
    // steps above for it. Null for any other view.
    static const XPlanView* PlainOf(const XEntityView& view) {
        return typeid(view) == typeid(XPlanView) ? static_cast<const XPlanView*>(&view) : nullptr;
    }
    double GetScaleY() const override { return m_scale; }
    std::array<double, 4> GetEyeClipRect() const override;
    double GetPickTolerance() const override { return m_pickTolerance; }
    XHitList* GetHitList() const override { return m_useHitList ? &m_hitList : nullptr; }

    void SetPickTolerance(double tolerance) { m_pickTolerance = tolerance; }
    // The clip box of another view: a view of some rows of a larger picture
    // then cuts what crosses its edges where the larger picture's view cuts
    // it, and its own edges only drop the pixels beyond them.
    void ClipAs(const XPlanView& whole) {
        m_clip = whole.GetEyeClipRect();
        m_clipOfOther = true;
    }
    void UseHitList(bool use) { m_useHitList = use; }

private:
    // std::lround's halves away from zero, without the library call for the
    // values a picture's pixels take; the others go to it. From a half up,
    // the doubles make the sum with a half without crossing a whole number:
    // its whole part is the pixel.
    static int RoundToPixel(double v) {
        if (v >= 0.5 && v < 1073741824.0) return static_cast<int>(v + 0.5);
        if (!(std::fabs(v) < 2147483647.0)) return static_cast<int>(std::lround(v));
        const int whole = static_cast<int>(v);
        const double rest = v - whole;
        return whole + (rest >= 0.5) - (rest <= -0.5);
    }

    double m_originX, m_originY, m_scale;
    int m_width, m_height;
    double m_pickTolerance = 0;
    bool m_useHitList = false;
    bool m_clipOfOther = false;
    std::array<double, 4> m_clip{};
    mutable XHitList m_hitList;
};
