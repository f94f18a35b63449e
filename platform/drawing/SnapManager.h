// The object snap that an editor hands its point requests to: the manager
// finds the snap near the point in a view, moves the point onto it and
// draws its marker as an overlay of the device.
#pragma once

#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"

#include <cstdint>

namespace platform::drawing {

class SnapManager : public GsDrawable {
public:
    // The point (world) moves onto the snap when one is accepted; previous
    // is where the input started (null for none); flag is the caller's,
    // handed on to the program's own targets. True when the view has to
    // draw the manager again.
    virtual bool FindSnapPoint(GsView& view, Point3d& point, const Point3d* previous, bool flag) = 0;
    // Bit n enables snap kind n.
    virtual void SetEnabledModes(std::uint32_t mask) = 0;
    virtual std::uint32_t EnabledModes() const = 0;
    // The point of the snap shown (kinds 1 to 99); false when none is.
    virtual bool ShownSnap(Point3d& point) const = 0;
};

// A device position taken to the plane of the view's target (world).
inline Point3d DeviceToViewPlane(const GsView& view, double x, double y) {
    const Point3d world = GsView::Transform(view.WorldToDeviceMatrix().inverse(), Point3d(x, y, 0));
    const Vector3d axis = (view.Position() - view.Target()).normalized();
    return world - axis * (world - view.Target()).dot(axis);
}

} // namespace platform::drawing
