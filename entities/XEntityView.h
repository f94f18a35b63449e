// What an entity asks of the view it draws in or is picked in.
//
// The drawing view lives above the entities and implements this interface;
// XPlanView is the plain top view used for images and tests. World points are
// taken to eye coordinates (the view's orientation) and then to device pixels.
#pragma once

#include "entities/XDeviceContext.h"

#include <array>

class XHitList;

class XEntityView {
public:
    virtual ~XEntityView() = default;
    // False when the view cannot transform the point.
    virtual bool WorldToEye(const double world[3], double eye[3]) const = 0;
    virtual void EyeToScreen(const double eye[3], XDevicePoint& out) const = 0;
    // World to device in one step; points beyond the device range give (-1000, -1000).
    virtual void WorldToScreen(const double world[3], XDevicePoint& out) const;
    // Drawing units per device pixel.
    virtual double GetScaleX() const = 0;
    virtual double GetScaleY() const = 0;
    double GetScale() const { return (GetScaleX() + GetScaleY()) / 2; }
    // Turn of the view about its axis, radians.
    virtual double GetTwistAngle() const { return 0; }
    // Direction along which the view looks (a pick ray).
    virtual std::array<double, 3> GetViewDirection() const { return {0, 0, 1}; }
    // Clipping rectangle in eye coordinates (x min, y min, x max, y max).
    virtual std::array<double, 4> GetEyeClipRect() const = 0;
    // World length within which the cursor hits an entity.
    virtual double GetPickTolerance() const { return 0; }
    virtual XHitList* GetHitList() const { return nullptr; }
    // Both corners to eye coordinates, ordered.
    bool WorldRectToEye(const double rect[4], double eye[4]) const;

protected:
    // Where WorldToScreen puts a point this many pixels from the clip box's
    // corner, when it is too far for the device's whole numbers.
    static bool OffDevice(double px, double py, XDevicePoint& out);
};
