// The 3D orientation sliders of the drawing view: an azimuth and an elevation
// that turn the view about the centre of what it shows. The dialog starts
// from the view's own orientation, so that the sliders first stand where the
// view already looks from.
#pragma once

#include "ui/GModalDialog.h"

#include <array>

class CCadView;
class XViewTransform;

class CDialogJoystickAngleZ : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 451;
    static constexpr int kAzimuthSlider = 3990, kElevationSlider = 3992;
    static constexpr int kAzimuthLabel = 3995, kElevationLabel = 3994;

    // The view it turns is its parent.
    explicit CDialogJoystickAngleZ(CCadView& view, QWidget* parent = nullptr);

    // The azimuth (radians in [0, 2π), from the view's X axis as the sliders
    // turn it: 0 looks north, π/2 west) and the elevation (asin of the
    // direction's Z) of a view looking from direction d (target to eye),
    // with u its X axis; both unit vectors.
    static void ViewAngles(const std::array<double, 3>& d, const std::array<double, 3>& u, double& azimuth,
                           double& elevation);
    // The direction from target to eye and the X axis of the transform's
    // view: its graphics view's camera, else its own axes.
    static void ViewAxes(const XViewTransform& transform, std::array<double, 3>& d, std::array<double, 3>& u);
    // The unit direction (target to eye) of azimuth a and elevation e, from
    // (sin a cos e, -cos a cos e, sin e), and the up vector square to it in
    // the vertical plane of the azimuth.
    static void LookDirection(double azimuth, double elevation, std::array<double, 3>& direction,
                              std::array<double, 3>& up);
    // A scroll notification of a slider with its position and the top of
    // its range (150 or more: the azimuth slider, in the user's angle unit;
    // else the elevation, in degrees or grads as the application counts).
    // The view then looks at the centre of what it shows from the new angles,
    // its half sizes kept, and is repainted; true then. A code 0 right after
    // a code 1 only refreshes (false).
    bool OnHScroll(int code, int position, int rangeMax);

    CCadView& View() const { return m_view; }
    const std::array<double, 3>& Origin() const { return m_origin; }
    double Azimuth() const { return m_dAzimuth; }
    double Elevation() const { return m_dElevation; }
    const std::array<double, 3>& Centre() const { return m_centre; }
    const std::array<double, 3>& HalfSize() const { return m_halfSize; }

    // Whether the application counts angles in degrees (else grads).
    static bool InDegrees();
    // The azimuth and elevation in that unit, truncated, as the sliders
    // and their labels show them.
    int AzimuthInUnit() const;
    int ElevationInUnit() const;

protected:
    bool OnInitDialog() override;

private:
    // "H<azimuth>" and "V<elevation>" beside the sliders.
    void WriteLabels();

    // The centre and half sizes of what the view shows now.
    void ReadExtents();

    CCadView& m_view;
    int m_nLastScrollCode = -1;
    std::array<double, 3> m_origin{0, 0, 0};
    double m_dAzimuth = 0;
    double m_dElevation = 0;
    std::array<double, 3> m_centre{0, 0, 0};
    std::array<double, 3> m_halfSize{0, 0, 0};
};
