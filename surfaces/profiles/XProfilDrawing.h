// Long and cross profiles drawn as plain lines and texts.
//
// Unlike the long-profile entity, these drawings keep no records of their
// own: every line and text is an independent entity that the command puts
// on one layer. The geometry lives here, free of the document and of any
// window, so that it is checked with a scale rule in tests: the functions
// return the entities to add, in drawing order, and the comparison level
// they used.
#pragma once

#include <memory>
#include <string>
#include <vector>

class XEntity;
class XEntityStyle;
class XPolyline;

// One point of a profile: a name, plane coordinates and an altitude. For a
// long profile X is the chainage and Y is 0; for a cross profile X is the
// abscissa along the projection plane and Y the height in it.
struct XProfilPoint {
    std::string name;
    double x = 0, y = 0, z = 0;
};

// The kinds of text of a profile, in the order of the settings.
enum XProfilText { kProfilCartouche, kProfilDistance, kProfilAltitude, kProfilNumero, kProfilPente };

struct XProfilDrawingParams {
    int echelleX = 50, echelleZ = 50;
    double hauteur = 1.2;                                // row height, cm on paper
    double largeur = 5.0;                                // title column width, cm on paper
    double planComp = -1;                                // comparison level; -1 chooses it
    bool numeros = true, cumulees = true, pentes = true; // long profile only
    std::string name;
    // Paper millimetres and styles of each kind of text; a height not above
    // 1e-5 takes the style's scaled height.
    double heights[5] = {6.0, 4.0, 1.2, 6.0, 1.8};
    XEntityStyle* styles[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    double pk = 0;         // chainage of the first point
    double x0 = 0, y0 = 0; // insertion point
};

struct XProfilDrawing {
    std::vector<std::unique_ptr<XEntity>> entities;
    double planComp = 0;
    XProfilDrawing();
    XProfilDrawing(XProfilDrawing&&) noexcept;
    XProfilDrawing& operator=(XProfilDrawing&&) noexcept;
    ~XProfilDrawing();
};

// The points of an axis: one per vertex at its plan chainage (one walk of
// the polyline), and for a closed axis one more at its whole length with the
// first vertex's altitude.
std::vector<XProfilPoint> ProfilPointsFromAxis(const XPolyline& axis);

// The long profile of the points in order; nothing for no point.
XProfilDrawing DrawProfilEnLong(const std::vector<XProfilPoint>& points, const XProfilDrawingParams& params);

// The cross profile of points already in the plane's coordinates (X along
// the plane, Y height, Z altitude); the numbers, chainage and slope choices
// are not used. Nothing for no point.
XProfilDrawing DrawProfilEnTravers(const std::vector<XProfilPoint>& points,
                                   const XProfilDrawingParams& params);
