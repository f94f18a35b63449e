// The code vertex under edit in the drawing view and the eight arrows drawn
// about it: four along the direction of its object (at twice the offset),
// four about the line from its station (radial).
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <array>
#include <cstdint>

class CCodeVertex;
class CStationDocument;

struct CodeVertexEdit {
    double position[3] = {0, 0, 0};
    std::uint8_t radialHandles = 0;
    std::uint8_t directionHandles = 0;
    double handleSize = 1.0;
    CCodeVertex* vertex = nullptr; // not owned
    double parameters[7] = {0, 0, 0, 0, 0, 0, 0};
    double reference[3] = {0, 0, 0};
    double bearing = 0;
    double direction = 0;
    // Exchange the along arrows (first) and the across arrows (second).
    std::uint8_t orientation[2] = {0, 0};
    std::array<XPolyline, 8> handles;

    // Takes the vertex (none clears it): its position, its observation's
    // station as reference (10 m south of it without one) and the bearing
    // from there. The radial handles go when the station is not found or the
    // vertex stands for a sub-node of its pivot.
    void Set(CCodeVertex* node, const CStationDocument* stations);
    // The outlines at that size; a handle switched off is empty.
    void RebuildHandles(double size);
};
