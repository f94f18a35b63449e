// The numerical routines that the conversion chains are made of: isometric
// latitude, the conic and transverse Mercator projections both ways,
// geographic to geocentric and back, and the seven-parameter similarity.
//
// Angles in radians (longitude positive east), lengths in metres. A routine
// that reports success returns false when the computation met a domain or
// range error (a result that is not finite) or an iteration that does not
// converge within kMaxIterations; its outputs are then not to be used.
//
// Each routine also comes in a form that takes the terms of its ellipsoid,
// projection or transformation worked out beforehand: a chain converting many
// points prepares them once. Both forms give the same bits.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

class CEllipse;
class CProjection;
class CTransformationGeodesique;

inline constexpr int kMaxIterations = 100;
inline constexpr double kLatitudeThreshold = 1e-11;

// Terms of an ellipsoid used point after point.
struct XEllipseTerms {
    XEllipseTerms() = default;
    explicit XEllipseTerms(const CEllipse& ellipse);
    double a = 0, e = 0;
    double e2 = 0;         // e squared
    double oneMinusE2 = 0; // 1 - e2
    double halfE = 0;      // e / 2, the exponent of the isometric latitude
    double b = 0;          // semi-minor axis
    double bowring = 0;    // e2 / (1 - e2) * b
    double e2a = 0;        // e2 * a
};

// Series of the transverse Mercator projection for one eccentricity.
struct XTmSeries {
    double c[5];
    double d[4];
};

// Terms of a projection on its ellipsoid.
struct XProjectionTerms {
    XProjectionTerms() = default;
    XProjectionTerms(const CEllipse& ellipse, const CProjection& projection);
    bool conic = true;
    double e = 0, halfE = 0;
    // Conic.
    double c = 0, n = 0, xs = 0, ys = 0, lambda0 = 0;
    // Transverse Mercator.
    XTmSeries series{};
    double ka = 0;            // k0 * a
    double kac0 = 0;          // k0 * a * c1, the scale of the inverse series
    double lambdaC = 0;       // central meridian
    double falseNorthing = 0; // 0 north, 10,000,000 m south
};

// The similarity of a datum transformation, one direction.
struct XSimilarityTerms {
    XSimilarityTerms() = default;
    // reverse: all seven parameters negated.
    XSimilarityTerms(const CTransformationGeodesique& t, bool reverse);
    // All seven parameters zero: the similarity changes nothing.
    bool IsNull() const;
    double k = 1, tx = 0, ty = 0, tz = 0, rx = 0, ry = 0, rz = 0;
};

double IsometricLatitude(double phi, double e);
double IsometricLatitude(double phi, double e, double halfE);
// Radius of curvature in the prime vertical.
double PrimeVerticalRadius(double a, double e, double phi);
// Inverse of IsometricLatitude by fixed-point iteration.
bool LatitudeFromIsometric(double l, double e, double& phi);
bool LatitudeFromIsometric(double l, double e, double halfE, double& phi);
// Many at once, the same latitudes faster; ok receives 1 or 0 a value.
void LatitudesFromIsometric(std::size_t n, const double* l, double e, double halfE, double* phi,
                            std::uint8_t* ok);

bool ProjectionForward(const CEllipse& ellipse, const CProjection& projection, double lambda, double phi,
                       double h, double& x, double& y, double& z);
bool ProjectionForward(const XProjectionTerms& p, double lambda, double phi, double h, double& x, double& y,
                       double& z);
// Many points at once, the same results faster; ok receives 1 or 0 a point.
void ProjectionForward(const XProjectionTerms& p, std::size_t n, const double* lambda, const double* phi,
                       const double* h, double* x, double* y, double* z, std::uint8_t* ok);
// The same with the sine and cosine of each latitude, known already.
void ProjectionForward(const XProjectionTerms& p, std::size_t n, const double* lambda, const double* phi,
                       const double* sinPhi, const double* cosPhi, const double* h, double* x, double* y,
                       double* z, std::uint8_t* ok);
bool ProjectionInverse(const CEllipse& ellipse, const CProjection& projection, double x, double y, double z,
                       double& lambda, double& phi, double& h);
bool ProjectionInverse(const XProjectionTerms& p, double x, double y, double z, double& lambda, double& phi,
                       double& h);
// Many points at once, the same results faster; ok receives 1 or 0 a point.
void ProjectionInverse(const XProjectionTerms& p, std::size_t n, const double* x, const double* y,
                       const double* z, double* lambda, double* phi, double* h, std::uint8_t* ok);

bool GeographiqueToGeocentrique(const CEllipse& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z);
bool GeographiqueToGeocentrique(const XEllipseTerms& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z);
bool GeocentriqueToGeographique(const CEllipse& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h);
bool GeocentriqueToGeographique(const XEllipseTerms& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h);

// The similarity of a datum transformation; reverse applies it with all seven
// parameters negated (the inverse to first order only).
bool ApplySimilarity(const CTransformationGeodesique& t, bool reverse, double x, double y, double z,
                     double& xo, double& yo, double& zo);
bool ApplySimilarity(const XSimilarityTerms& t, double x, double y, double z, double& xo, double& yo,
                     double& zo);

// Where two ellipsoids share their centre and axes and differ only by a
// rounding of their constants (a few millimetres on the axis, 1e-9 on e
// squared), the geographic coordinates of a point on the second follow from
// those on the first by the first-order change of ellipsoid, whose neglected
// terms stay below 1e-10 m; the geocentric round trip is not needed.
bool IsSmallEllipsoidChange(const XEllipseTerms& from, const XEllipseTerms& to);
// The change in latitude and height from `from` to `to` (da = a of `to` minus
// a of `from`, de2 likewise on e squared) at latitude phi (sine s, cosine c)
// and height h; longitude does not change. Inline and free of calls but one
// square root, so that loops over arrays of points vectorise.
inline void EllipsoidChange(const XEllipseTerms& from, double da, double de2, double s, double c, double h,
                            double& dphi, double& dh) {
    const double w2 = 1 - from.e2 * s * s;
    const double w = std::sqrt(w2);
    const double n = from.a / w;
    const double m = n * from.oneMinusE2 / w2;
    const double shift = n / from.a * da + n * s * s / (2 * w2) * de2;
    dphi = (from.e2 * shift + n * de2) * s * c / (m + h);
    dh = n * s * s * de2 / 2 - w * da;
}
