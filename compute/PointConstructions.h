// The plane constructions of the point-calculation assistant: radiated
// points, offsets, intersections of lines and circles, fillet, chamfer,
// abscissa and ordinate, circle centre, perpendicular traverse and
// projection. Each works on points already read (metres) and direction
// angles in radians, counter-clockwise from +X; it gives the new points in
// filing order with the text that shows them, or the French message of
// the check that refused it. Reading the point fields, the question before
// an existing point and the filing are the assistant's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct XPlanPoint {
    double x = 0, y = 0, z = 0;
};

struct XPointsResult {
    // Empty when the points were made.
    std::string error;
    // A failure told by a beep alone (the fillet's construction lines).
    bool beep = false;
    std::vector<XPlanPoint> points;
    std::string text;
    bool Ok() const { return error.empty() && !beep; }
};

// The direction from a to b.
double DirectionOf(const XPlanPoint& a, const XPlanPoint& b);

// Radiated point: from the base, along the direction of the second point
// (when given) or the typed direction, turned by the opening (radians,
// origin removed). With a second point and an opening of exactly 0 the
// height is carried along the base line.
XPointsResult CalculPointRayonne(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                 double opening, bool openingIsZero, double distance);
// Both ends of the segment moved by the offset, positive on the left.
XPointsResult CalculPointsParalleles(const XPlanPoint& p1, const XPlanPoint& p2, double offset);
XPointsResult CalculIntersectionDroiteCercle(const XPlanPoint& base, double direction,
                                             const XPlanPoint& centre, double radius, const XPlanPoint& near);
XPointsResult CalculIntersection2Droites(const XPlanPoint& b1, double d1, const XPlanPoint& b2, double d2);
XPointsResult CalculIntersection2Cercles(const XPlanPoint& c1, double r1, const XPlanPoint& c2, double r2,
                                         const XPlanPoint& near);
// Tangent 1, tangent 2, then the centre.
XPointsResult CalculRaccordCirculaire(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3,
                                      double radius);
XPointsResult CalculPanCoupe(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3, double length);
// second: null when the direction is typed. realDistance is read only
// with compensation on.
XPointsResult CalculAbscisseOrdonnee(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                     bool compensation, double realDistance, double abscissa,
                                     double ordinate);
XPointsResult CalculCentreCercle(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3);
XPointsResult CalculPointProjete(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                 const XPlanPoint& point);

// The perpendicular traverse, read one value at a time from its list.
class XCheminementPerpendiculaire {
public:
    XCheminementPerpendiculaire(const XPlanPoint& a, const XPlanPoint& b, std::string_view list);
    // The base points must differ.
    std::string Check() const;
    // The next point: true with it; false at the end of the list, with
    // SyntaxError() telling a value that does not begin as one.
    bool Next(XPlanPoint& point);
    bool SyntaxError() const { return m_bSyntaxError; }
    // The name of the k-th new point (from 0): the first number's trailing
    // digits counted on from k, after its prefix.
    static std::string PointName(const std::string& first, int k);

private:
    XPlanPoint m_a, m_b;
    std::string m_list;
    std::size_t m_pos = 0;
    bool m_bSyntaxError = false;
};

inline constexpr const char* kMsgSyntaxeDeports =
    "Erreur de syntaxe dans la liste des déports (valeurs signées séparées par des espaces)";
