// Cut and fill between two surfaces, face against face: the common plan
// polygon of two faces is split where their planes cross and each part is
// measured as prisms between the two planes.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <functional>

struct XMailleRecord;

// Cut and fill of surfaceA against surfaceB, face by face; each face's
// record goes to the report callback when given.
void ComputeCubature(const XPolyline& surfaceA, const XPolyline& surfaceB, double& cut, double& fill,
                     double& terrainCut, double& terrainFill, double& planCut, double& planFill,
                     const std::function<void(const XMailleRecord&)>& report = {},
                     const TerrainProgress& progress = {});
// Adds the face's cut and fill against every face of the surface, in its
// face order. Nothing from a face that makes no plane or stands vertical.
void ComputeCubature(const XMaille& face, const XPolyline& surfaceB, double& cut, double& fill,
                     double& terrainCut, double& terrainFill, double& planCut, double& planFill);
