/*
 * Turns the drawing view square onto a facade plane. A command passes IsCommandEnabled and the
 * command table, the installed dialog fills the points, ComputeFacadeFrame derives axes and a
 * world box, and ShowFacade hands these to the view's transform and, when there is one, to the
 * GsView camera. The frame computation does not read the third flag, so points have to go through
 * SettleFacadePoints before ShowFacade.
 */
#include "view/CFacadeViewPart.h"

#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/GsView.h"
#include "settings/XCommandRegistry.h"
#include "view/XViewTransform.h"

#include <algorithm>
#include <cmath>

namespace {

const XCommandTable kFacadeCommands(CFacadeViewPart::kCommandScope, XCommandTable::kView,
                                    {CFacadeViewPart::kCmdFacadeView});

constexpr double kDistinct = 1e-5;

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

void Cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A vector shorter than 1e-12 is refused and left as it was, which keeps the division away from a
// zero length.
bool Normalise(double v[3]) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n < 1e-12) return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= n;
    return true;
}

} // namespace

bool SettleFacadePoints(XFacadePoints& points) {
    if (Distance(points.p1, points.p2) < kDistinct) return false;
    // Clearing the flag here makes the next step overwrite the coinciding P3, so this test has to
    // come first.
    if (Distance(points.p3, points.p1) < kDistinct || Distance(points.p3, points.p2) < kDistinct)
        points.third = false;
    // P1 (0,0,0) and P2 (3,4,0) give P3 (0,0,5). For P2 straight above P1 the distance is 0 and P3
    // falls on P1: the result is still true, and ComputeFacadeFrame refuses the points later.
    if (!points.third)
        points.p3 = {points.p1[0], points.p1[1],
                     points.p1[2] + std::hypot(points.p2[0] - points.p1[0], points.p2[1] - points.p1[1])};
    return true;
}

bool ComputeFacadeFrame(const XFacadePoints& points, XFacadeFrame& frame) {
    const auto& p1 = points.p1;
    const auto& p2 = points.p2;
    const auto& p3 = points.p3;
    const double u[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double w[3] = {p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
    // X drops the height difference so that it stays horizontal when P2 is higher than P1; the
    // normal still uses the full direction.
    double n[3], x[3] = {u[0], u[1], 0}, y[3];
    Cross(u, w, n);
    // The normal vanishes for three points on one line, X for two points one above the other. Both
    // are tested before the frame is written.
    if (!Normalise(n) || !Normalise(x)) return false;
    // With P1 (0,0,0), P2 (3,4,0) and P3 (0,0,5), the normal is (0.8,-0.6,0), X is (0.6,0.8,0) and
    // Y comes out as (0,0,1), upwards. Swapping P1 and P2 turns the normal round and shows the
    // other side.
    Cross(n, x, y);
    for (int i = 0; i < 3; ++i) {
        frame.origin[i] = p1[i];
        frame.x[i] = x[i];
        frame.y[i] = y[i];
        frame.z[i] = n[i];
    }
    const double d = Distance(p1, p2);
    const double h = std::abs(p3[2] - p1[2]);
    frame.box[0] = p1[0], frame.box[2] = p1[0] + d;
    frame.box[1] = p1[1], frame.box[3] = p1[1] + d;
    frame.box[5] = p1[2], frame.box[4] = p1[2] + h;
    return true;
}

bool FacadePointOfName(const CKestDoc& doc, const std::string& name, std::array<double, 3>& point) {
    if (const CStationVavo* s = FieldBookOf(&doc)->FindStation(name)) {
        point = {s->m_dXst, s->m_dYst, s->m_dZst};
        return true;
    }
    for (const CVisee* v : FieldBookOf(&doc)->m_arrVisees.Items())
        if (v && v->m_strPoint == name) {
            point = {v->m_dXpt, v->m_dYpt, v->m_dZpt};
            return true;
        }
    return false;
}

CFacadeViewPart::CFacadeViewPart(CKestDoc& doc, CCadView& view) : m_doc(doc), m_view(view) {}

bool CFacadeViewPart::IsCommandEnabled(int command) const {
    return command != kCmdFacadeView || bool(m_runFacadeDialog);
}

bool CFacadeViewPart::OnViewCommand(int command) {
    // Tested before Take, so a greyed command is refused without the table being consulted.
    if (!IsCommandEnabled(command)) return false;
    switch (kFacadeCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    OnFacadeView();
    return true;
}

void CFacadeViewPart::OnFacadeView() {
    XFacadePoints points;
    if (m_runFacadeDialog && m_runFacadeDialog(m_doc, points)) ShowFacade(points);
}

bool CFacadeViewPart::ShowFacade(const XFacadePoints& points) {
    XFacadeFrame frame;
    if (!ComputeFacadeFrame(points, frame)) return false;
    XViewTransform& transform = m_view.Transform();
    // Axes that are not square to each other leave the view's own.
    transform.SetCoordinateSystem(frame.origin, frame.x, frame.y, frame.z);
    double eye[6];
    if (platform::drawing::GsView* gs = m_view.GetGsView(); gs && transform.WorldBoxToEye(eye, frame.box)) {
        // The camera on the middle of the box, its field the box.
        double centre[3] = {(eye[0] + eye[2]) / 2, (eye[1] + eye[3]) / 2, 0}, target[3] = {0, 0, 0};
        // The centre is in eye coordinates of the present origin, so it is converted before
        // m_origin moves to the target.
        transform.EyeToWorld(target, centre);
        const Eigen::Vector3d z(transform.m_zAxis[0], transform.m_zAxis[1], transform.m_zAxis[2]);
        const Eigen::Vector3d up(transform.m_yAxis[0], transform.m_yAxis[1], transform.m_yAxis[2]);
        const platform::drawing::Point3d at(target[0], target[1], target[2]);
        // The axes come from the transform, not the frame, since SetCoordinateSystem may have kept
        // the old ones. The 1e-9 floor keeps the field positive when the box has no width or
        // height in the eye.
        gs->SetView(at + 100 * z, at, up, std::max(eye[2] - eye[0], 1e-9), std::max(eye[3] - eye[1], 1e-9));
        transform.m_origin = {target[0], target[1], target[2]};
        transform.UpdateMatrices();
        transform.m_extents = {eye[0], eye[1], eye[2], eye[3], eye[4], eye[5]};
    }
    transform.SetDeviceRect(m_view.ClientRect(), m_view.GetGsView());
    m_view.StoreExtents();
    m_view.Invalidate(true);
    m_view.UpdateWindow();
    return true;
}
