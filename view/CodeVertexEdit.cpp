/*
 * Copies the state of a code vertex into the edit record and turns it into arrow outlines. Set
 * fills the position, reference, bearing and radial switch; RebuildHandles reads them together
 * with direction, orientation and directionHandles, which Set leaves alone. Taking a vertex does
 * not redraw anything, so RebuildHandles has to follow Set.
 */
#include "view/CodeVertexEdit.h"

#include "codification/objects/CCodeVertex.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"
#include "surfaces/entities/XVertex.h"
#include "view/CCadView.h"

#include <cmath>
#include <numbers>

void CodeVertexEdit::Set(CCodeVertex* node, const CStationDocument* stations) {
    vertex = node;
    // Clearing empties the outlines but keeps the last position, bearing and switches; the null
    // vertex is what marks the record as empty.
    if (!node) {
        for (XPolyline& h : handles)
            while (XVertex* v = h.FirstVertex())
                h.RemoveVertex(v);
        return;
    }
    position[0] = node->m_dX, position[1] = node->m_dY, position[2] = node->m_dZ;
    const double values[7] = {node->m_dDeplacementX, node->m_dDeplacementY,  node->m_dDeplacementZ,
                              node->m_dDeplacementRotation, node->m_dEchelleX, node->m_dEchelleY,
                              node->m_dEchelleZ};
    std::copy(values, values + 7, parameters);
    const CVisee* visee = node->GetVisee();
    const CStationVavo* station = visee && stations ? stations->FindStation(visee->m_strStation) : nullptr;
    if (station) {
        reference[0] = station->m_dXst, reference[1] = station->m_dYst, reference[2] = station->m_dZst;
    } else {
        reference[0] = position[0], reference[1] = position[1] - 10, reference[2] = position[2];
    }
    // Radians from the X axis: a station at (0, 0) and a vertex at (10, 10) give pi/4. The
    // fallback reference gives atan2(10, 0), that is pi/2.
    bearing = std::atan2(position[1] - reference[1], position[0] - reference[0]);
    radialHandles = station && !node->m_nSubNodeOfPivot ? 1 : 0;
}

void CodeVertexEdit::RebuildHandles(double size) {
    handleSize = size;
    constexpr double pi = std::numbers::pi;
    double across[2] = {direction + pi / 2, direction - pi / 2};
    double along[2] = {direction, direction + pi};
    // The swap changes which handle index points which way; the pair of angles stays the same.
    if (orientation[1]) std::swap(across[0], across[1]);
    if (orientation[0]) std::swap(along[0], along[1]);
    const double angles[8] = {across[0], across[1], along[0], along[1],
                              bearing,   bearing - pi, bearing + pi / 2, bearing - pi / 2};
    for (int i = 0; i < 8; ++i) {
        XPolyline& h = handles[static_cast<std::size_t>(i)];
        const bool shown = i < 4 ? directionHandles != 0 : radialHandles != 0;
        if (shown) {
            CCadView::BuildHandleArrow(position, angles[i], size, i < 4, h);
        } else {
            // The outlines persist between calls, so a handle switched off must be emptied here or
            // its old arrow would remain.
            while (XVertex* v = h.FirstVertex())
                h.RemoveVertex(v);
        }
    }
}
