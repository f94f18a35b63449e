// Conversions of systems given only by an EPSG code, through PROJ's
// operations made as GDAL/OGR's spatial references make them (module
// libkst_geodesy_proj.so, which loads PROJ without GDAL), to and from WGS84
// (EPSG 4326) with longitude first. Each thread keeps the transformations it created, one per code and
// direction, for the life of the thread: creating one costs far more than
// converting thousands of points.
#pragma once

#include "geodesy/XCoord.h"

#include <cstddef>
#include <cstdint>

struct GrilleGeoide;
struct XConversionInfo;

// Opens the conversions' module and points PROJ at the data folder that the
// program ships beside it ("gdal/proj"), when it ships it; otherwise PROJ
// keeps its own. The first conversion does it: a program that calls it loads
// PROJ whether it converts through it or not (GDAL is not loaded).
void InitGeodesyGdal();

// In place: longitudes and latitudes in radians to plane coordinates, or the
// reverse. h, when given, holds each point's WGS84 ellipsoidal height, else
// 0 m: a datum shift runs through geocentric coordinates, where the height
// moves the plane position (72 mm at 3,000 m for a Swiss point). The reverse
// is the exact inverse of the forward for the same h. ok receives 1 or 0 a
// point. False when the transformation cannot be created or a point failed;
// the message "EPSG %d non valide. Vérifier la base de données GDAL" is then
// shown once.
bool EpsgGeographicToPlane(int code, std::size_t n, double* x, double* y, std::uint8_t* ok,
                           const double* h = nullptr);
bool EpsgPlaneToGeographic(int code, std::size_t n, double* x, double* y, std::uint8_t* ok,
                           const double* h = nullptr);

// Whole points in place: longitude, latitude (radians) and WGS84 ellipsoidal
// height to plane coordinates and altitude (the height less the undulation of
// the geoid grid at the WGS84 position, when a grid is loaded), or the
// reverse. A point that fails keeps its values; ok and info, when given,
// receive one entry a point. Positions outside the grid are said once.
bool EpsgPointsToPlane(int code, const GrilleGeoide* geoid, std::size_t n, XCoord* points, std::uint8_t* ok,
                       XConversionInfo* info);
bool EpsgPointsToGeographic(int code, const GrilleGeoide* geoid, std::size_t n, XCoord* points,
                            std::uint8_t* ok, XConversionInfo* info);

bool GeographiqueToPlanaireEPSG(double lambda, double phi, double h, int code, const GrilleGeoide* geoid,
                                double& x, double& y, double& alt, XConversionInfo* info = nullptr);
bool PlanaireToGeographiqueEPSG(double x, double y, double alt, int code, const GrilleGeoide* geoid,
                                double& lambda, double& phi, double& h, XConversionInfo* info = nullptr);
