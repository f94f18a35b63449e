// The numerical routines that the conversion chains are made of: isometric
// latitude, the conic and transverse Mercator projections both ways,
// geographic to geocentric and back, and the seven-parameter similarity.
//
// Angles in radians (longitude positive east), lengths in metres. A routine
// that reports success returns false when the computation met a domain or
// range error (a result that is not finite) or an iteration that does not
// converge within kMaxIterations; its outputs are then not to be used.
#pragma once

class CEllipse;
class CProjection;
class CTransformationGeodesique;

inline constexpr int kMaxIterations = 100;
inline constexpr double kLatitudeThreshold = 1e-11;

double IsometricLatitude(double phi, double e);
// Radius of curvature in the prime vertical.
double PrimeVerticalRadius(double a, double e, double phi);
// Inverse of IsometricLatitude by fixed-point iteration.
bool LatitudeFromIsometric(double l, double e, double& phi);

bool ProjectionForward(const CEllipse& ellipse, const CProjection& projection, double lambda, double phi,
                       double h, double& x, double& y, double& z);
bool ProjectionInverse(const CEllipse& ellipse, const CProjection& projection, double x, double y, double z,
                       double& lambda, double& phi, double& h);

bool GeographiqueToGeocentrique(const CEllipse& ellipse, double lambda, double phi, double h, double& x,
                                double& y, double& z);
bool GeocentriqueToGeographique(const CEllipse& ellipse, double x, double y, double z, double& lambda,
                                double& phi, double& h);

// The similarity of a datum transformation; reverse applies it with all seven
// parameters negated (the inverse to first order only).
bool ApplySimilarity(const CTransformationGeodesique& t, bool reverse, double x, double y, double z,
                     double& xo, double& yo, double& zo);
