/*
 * Checks the plane constructions on figures small enough to solve by hand, such as 3-4-5
 * triangles, right corners and lines along the axes. Each construction is a free function that
 * returns its points, the French text shown to the user and an error, and a refused input is
 * recognised by the exact error message. The perpendicular traverse differs: it is an object that
 * hands out one point per call to Next, and after the last one SyntaxError tells a finished list
 * from a bad one. Angles are in radians, counted counterclockwise from the x axis.
 */
#include "compute/PointConstructions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// Compares the plan position only; heights have their own checks where they matter.
void ExpectPoint(const XPlanPoint& p, double x, double y, const char* what) {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

TEST(PointConstructions, RadiatedPointCarriesTheHeightOnlyAlongTheBaseLine) {
    // The base line climbs 10 over a length of 10, so a point 5 along it lies at height 5.
    const XPlanPoint base{0, 0, 0}, second{0, 10, 10};
    XPointsResult r = CalculPointRayonne(base, &second, 0, 0, true, 5);
    ASSERT_TRUE(r.Ok()) << r.error;
    ExpectPoint(r.points[0], 0, 5, "along");
    EXPECT_NEAR(r.points[0].z, 5, 1e-9);
    EXPECT_EQ(r.text, "Coordonnées du point calculé:\nx = 0.000  y = 5.000 z = 5.000");
    // Turned a quarter to the right: no height.
    r = CalculPointRayonne(base, &second, 0, -kPi / 2, false, 5);
    ExpectPoint(r.points[0], 5, 0, "turned");
    EXPECT_EQ(r.points[0].z, 0);
    EXPECT_EQ(r.text, "Coordonnées du point calculé:\nx = 5.000  y = 0.000");
    // A typed direction.
    r = CalculPointRayonne(base, nullptr, kPi, 0, true, 2);
    // The direction pi points along negative x, hence (-2, 0). With no second point there is no
    // slope to follow and the height stays 0.
    ExpectPoint(r.points[0], -2, 0, "typed");
    EXPECT_EQ(r.points[0].z, 0);

    EXPECT_EQ(CalculPointRayonne(base, &second, 0, 0, true, 0).error, "Vous devez renseigner la distance");
    // The distance is valid here, so the coinciding base points are the only reason left for a
    // refusal.
    EXPECT_EQ(CalculPointRayonne(base, &base, 0, 0, true, 5).error,
              "Les points de base doivent avoir des coordonnées différentes");
}

TEST(PointConstructions, OffsetsLieLeftWhenPositive) {
    // The line runs along positive x, so its left side is positive y: 2 gives (0, 2) and (10, 2),
    // -2 gives the same points below the axis.
    const XPlanPoint p1{0, 0, 0}, p2{10, 0, 0};
    for (double d : {2.0, -2.0}) {
        const XPointsResult r = CalculPointsParalleles(p1, p2, d);
        ASSERT_EQ(r.points.size(), 2u);
        ExpectPoint(r.points[0], 0, d, "first");
        ExpectPoint(r.points[1], 10, d, "second");
    }
    EXPECT_EQ(CalculPointsParalleles(p1, p2, 0).error, "Vous devez renseigner la distance du déport");
}

TEST(PointConstructions, IntersectionsTakeTheSolutionNearerTheGivenPoint) {
    const XPlanPoint o{0, 0, 0};
    // The circle about (5, 0) with radius 2 cuts the x axis at 3 and 7; the last argument, (10,
    // 0), is nearer to 7.
    XPointsResult r = CalculIntersectionDroiteCercle(o, 0, XPlanPoint{5, 0, 0}, 2, XPlanPoint{10, 0, 0});
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 7, 0, "line circle far side");
    r = CalculIntersectionDroiteCercle(o, 0, XPlanPoint{5, 0, 0}, 2, o);
    ExpectPoint(r.points[0], 3, 0, "line circle near side");
    // The centre is 5 away from the line and the radius only 2, so they never meet.
    EXPECT_EQ(CalculIntersectionDroiteCercle(o, 0, XPlanPoint{5, 5, 0}, 2, o).error,
              "Il n'y a pas d'intersection entre la droite et le cercle");
    EXPECT_EQ(CalculIntersectionDroiteCercle(o, 0, XPlanPoint{5, 0, 0}, 0, o).error,
              "Vous devez renseigner le rayon du cercle");

    r = CalculIntersection2Droites(o, 0, XPlanPoint{5, -5, 0}, kPi / 2);
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 5, 0, "two lines");
    EXPECT_EQ(CalculIntersection2Droites(o, 0, XPlanPoint{0, 5, 0}, 0).error,
              "Pas d'intersection: les deux droites sont parallèles");

    // The centres are 6 apart, so the common chord stands at x = 3 with half length sqrt(25 - 9) =
    // 4. Of (3, 4) and (3, -4), the second is nearer to (3, -10).
    r = CalculIntersection2Cercles(o, 5, XPlanPoint{6, 0, 0}, 5, XPlanPoint{3, -10, 0});
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 3, -4, "two circles");
    // The radii add up to 2, less than the 6 between the centres.
    EXPECT_EQ(CalculIntersection2Cercles(o, 1, XPlanPoint{6, 0, 0}, 1, o).error,
              "Pas d'intersection entre les deux cercles");
    EXPECT_EQ(CalculIntersection2Cercles(o, 0, XPlanPoint{6, 0, 0}, 1, o).error,
              "Vous devez renseigner les rayons des cercles");
}

TEST(PointConstructions, FilletAndChamferAtARightCorner) {
    const XPlanPoint p1{10, 0, 0}, corner{0, 0, 0}, p3{0, 10, 0};
    // The 2 is the length of the cut itself, the hypotenuse, so each side of the right corner
    // loses 2 / sqrt(2) = sqrt(2).
    XPointsResult r = CalculPanCoupe(p1, corner, p3, 2);
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], std::sqrt(2.0), 0, "chamfer A");
    ExpectPoint(r.points[1], 0, std::sqrt(2.0), "chamfer B");

    // Here the 2 is a radius. At a right corner the tangent points lie radius / tan(45°) = 2 from
    // it, and the points come as both tangents, then the centre.
    r = CalculRaccordCirculaire(p1, corner, p3, 2);
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 2, 0, "tangent 1");
    ExpectPoint(r.points[1], 0, 2, "tangent 2");
    ExpectPoint(r.points[2], 2, 2, "centre");
    EXPECT_EQ(r.text,
              "Coordonnées des points:\nCentre cercle :  x = 2.000  y = 2.000\nTangente 1:  x = 2.000  y = "
              "0.000\nTangente 2:  x = 0.000  y = 2.000");

    // Opposite p1 as seen from the corner: the three points lie on the x axis, with no corner to
    // cut and no circle through them.
    const XPlanPoint far{-10, 0, 0};
    EXPECT_EQ(CalculPanCoupe(p1, corner, far, 2).error, "Calcul impossible: points alignés");
    EXPECT_EQ(CalculRaccordCirculaire(p1, corner, far, 2).error, "Calcul impossible: points alignés");
    EXPECT_EQ(CalculPanCoupe(p1, corner, p3, 0).error, "Vous devez renseigner la longueur du pan coupé");
    EXPECT_EQ(CalculCentreCercle(p1, corner, far).error, "Calcul impossible: points alignés");
    // The circle through a right triangle's corners is centred at the middle of the hypotenuse,
    // from (10, 0) to (0, 10).
    r = CalculCentreCercle(p1, corner, p3);
    ExpectPoint(r.points[0], 5, 5, "circle centre");
}

TEST(PointConstructions, AbscissaAndOrdinateWithCompensation) {
    const XPlanPoint base{0, 0, 0}, second{100, 0, 0};
    // The base is 100 long by its coordinates and 99.9 as measured. The abscissa is stretched by
    // 100 / 99.9, from 10 to 10.010, while the ordinate stays 5.
    XPointsResult r = CalculAbscisseOrdonnee(base, &second, 0, true, 99.9, 10, 5);
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 10 * 100 / 99.9, 5, "compensated");
    EXPECT_EQ(r.text, "X= 10.010\nY= 5.000\nComp= 1.001");
    // With compensation off a measured length of 0 is accepted, and the text has no Comp line. A
    // negative ordinate is kept with its sign.
    r = CalculAbscisseOrdonnee(base, &second, 0, false, 0, 10, -5);
    EXPECT_EQ(r.text, "X= 10.000\nY= -5.000");
    // A typed direction has no length between two points to compare the measured one with.
    EXPECT_EQ(CalculAbscisseOrdonnee(base, nullptr, 0, true, 99.9, 10, 5).error,
              "Pas de compensation sur une direction");
    EXPECT_EQ(CalculAbscisseOrdonnee(base, &second, 0, true, 0, 10, 5).error,
              "La distance de compensation ne doit pas être nulle");
}

TEST(PointConstructions, ProjectedPointHeight) {
    // The foot of q is halfway along the base line, so its height is halfway between 10 and 20.
    // The height of q itself, 0, plays no part.
    const XPlanPoint base{0, 0, 10}, second{10, 0, 20}, q{5, 3, 0};
    XPointsResult r = CalculPointProjete(base, &second, 0, q);
    ASSERT_TRUE(r.Ok());
    ExpectPoint(r.points[0], 5, 0, "on the line");
    EXPECT_NEAR(r.points[0].z, 15, 1e-9);
    // By a typed direction the line is level at the base's height.
    r = CalculPointProjete(base, nullptr, 0, q);
    EXPECT_NEAR(r.points[0].z, 10, 1e-9);
    EXPECT_EQ(r.text, "Coordonnées du point projeté:\nx = 5.000  y = 0.000 z = 10.000");
}

TEST(PointConstructions, PerpendicularTraverse) {
    const XPlanPoint a{0, 0, 0}, b{10, 0, 0};
    // Starts at b heading from a to b, along positive x. 5 turns left and reaches (10, 5); -3 then
    // turns right from that new heading and reaches (13, 5). The blanks around the list are
    // ignored.
    XCheminementPerpendiculaire t(a, b, " 5 -3 ");
    XPlanPoint p;
    ASSERT_TRUE(t.Next(p));
    ExpectPoint(p, 10, 5, "first");
    ASSERT_TRUE(t.Next(p));
    ExpectPoint(p, 13, 5, "second");
    EXPECT_FALSE(t.Next(p));
    EXPECT_FALSE(t.SyntaxError());

    // In both lists the 5 is a good number and gives its point before the x stops the traverse, so
    // a caller may already hold points when SyntaxError turns true.
    for (const char* list : {"5 x", "5x"}) {
        XCheminementPerpendiculaire bad(a, b, list);
        ASSERT_TRUE(bad.Next(p)) << list;
        EXPECT_FALSE(bad.Next(p)) << list;
        EXPECT_TRUE(bad.SyntaxError()) << list;
    }
    EXPECT_EQ(XCheminementPerpendiculaire(a, a, "5").Check(), "Les points de base doivent être différents");

    // The index is added to the number that ends the name. P009 becomes P11, without its leading
    // zeros; a name with no number has the index appended, and an empty name is the index alone.
    EXPECT_EQ(XCheminementPerpendiculaire::PointName("P12", 1), "P13");
    EXPECT_EQ(XCheminementPerpendiculaire::PointName("P009", 2), "P11");
    EXPECT_EQ(XCheminementPerpendiculaire::PointName("A", 2), "A2");
    EXPECT_EQ(XCheminementPerpendiculaire::PointName("", 0), "0");
}

} // namespace
