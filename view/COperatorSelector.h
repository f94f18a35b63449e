// The code-operator palette of a drawing view: around the current node of
// the one selected coded object, eight cells that point the ways the
// node's operators move it (A along the sighting, D and G across it, X
// across the object, P along it) and a centre ring for its height. The
// overlay sets the node and lays the cells out at each draw; a tap on a
// cell or the ring edits that operator.
#pragma once

#include "platform/drawing/Geometry.h"

#include <array>
#include <functional>
#include <vector>

class CCodeVertex;
class CKestDoc;

class COperatorSelector {
public:
    // The cells in the order of their outlines.
    enum Cell { kXPlus, kXMinus, kPPlus, kPMinus, kAPlus, kAMinus, kG, kD, kCellCount };

    // Takes the node (none: the palette is off); a node of a code point, of
    // an object without code or without owner changes nothing. doc finds
    // the station of the node's observation.
    void SetVertex(CCodeVertex* node, const CKestDoc* doc);
    // The cells for the world radius r, when a node is taken.
    void Layout(double r);
    // Replaces the outline by a five-vertex arrow pointing away from C along
    // the direction, from r (a sighting cell) or 2r (an object cell) to
    // one r further.
    void BuildCell(std::vector<platform::drawing::Point3d>& outline, double direction, double r,
                   bool objectCell) const;
    // The cell (0 to 7) or the ring (8) under a world point, -1 for none.
    int HitTest(const platform::drawing::Point3d& world) const;
    // A tap on a cell or the ring opens the operator keypad on that
    // operator; the keypad regenerates the object, and the node is taken
    // again at the next draw. False when the tap hits nothing.
    bool OnClick(const platform::drawing::Point3d& world);
    // The keypad of an operator (0 to 7 the cells, 8 the ring), set by the
    // code tool; true when the node's operator changed (and its object was
    // regenerated).
    std::function<bool(CCodeVertex& node, int cell)> m_editOperator;

    platform::drawing::Point3d m_position{0, 0, 0};
    bool m_bSightingCells = false;
    bool m_bObjectCells = false;
    double m_dRadius = 0;
    CCodeVertex* m_pVertex = nullptr;
    double m_dDG = 0, m_dA = 0, m_dZ = 0, m_dP = 0, m_dX = 0, m_dS = 0, m_dPerpendiculaire = 0;
    platform::drawing::Point3d m_reference{0, 0, 0};
    bool m_bReversedP = false;
    bool m_bMirroredX = false;
    double m_dSightingDirection = 0;
    double m_dObjectDirection = 0;
    std::array<std::vector<platform::drawing::Point3d>, kCellCount> m_cells;

private:
    const CKestDoc* m_pDoc = nullptr;
};
