// The drawing view's facade view (7088): the view turned to look straight at
// a facade given by two points (the vertical plane through them) or three,
// the first point at the origin and the line from the first to the second
// point horizontal. The points are asked in a dialog, a window reached
// through m_runFacadeDialog, which the view's window layer installs; without
// it the command is greyed.
#pragma once

#include "view/CCadView.h"

#include <array>
#include <functional>

class CKestDoc;
class XViewTransform;

// The three points of a facade, as the dialog edits them, and whether the
// third one counts.
struct XFacadePoints {
    std::array<double, 3> p1{0, 0, 0};
    std::array<double, 3> p2{0, 0, 0};
    std::array<double, 3> p3{0, 0, 0};
    bool third = false;
};

// The first two points must be distinct (1e-5): false, the points as they
// were, otherwise. Then a third point on the first or the second no longer
// counts, and without a third point the plane is the vertical one through
// the first two (P3 above P1 by their horizontal distance).
bool SettleFacadePoints(XFacadePoints& points);

// The view's axes for the facade: origin P1, X the horizontal direction of
// P1 to P2, Z the plane's normal, Y = Z x X; box the world box the view then
// shows (x min, y min, x max, y max, z max, z min). False, nothing set, for
// three points on one line or two points one above the other.
struct XFacadeFrame {
    double origin[3], x[3], y[3], z[3];
    double box[6];
};
bool ComputeFacadeFrame(const XFacadePoints& points, XFacadeFrame& frame);

// The point a name designates: the station of that name, else the first
// observation of that point name; false, point unchanged, for neither.
bool FacadePointOfName(const CKestDoc& doc, const std::string& name, std::array<double, 3>& point);

class CFacadeViewPart : public XViewPart {
public:
    static constexpr const char* kCommandScope = "FacadeView";
    static constexpr int kCmdFacadeView = 7088;

    CFacadeViewPart(CKestDoc& doc, CCadView& view);

    bool OnViewCommand(int command) override;
    std::string CommandScope() const override { return kCommandScope; }
    bool IsCommandEnabled(int command) const override;

    // Turns the view to the facade; false, the view as it was, when the
    // points give no plane.
    bool ShowFacade(const XFacadePoints& points);
    // Command 7088: the dialog, then the facade it settles.
    void OnFacadeView();

    // Dialog 510 over the points (all 0 at the start): true on OK, the
    // points then settled.
    std::function<bool(CKestDoc&, XFacadePoints&)> m_runFacadeDialog;

private:
    CKestDoc& m_doc;
    CCadView& m_view;
};
