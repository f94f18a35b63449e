// 3D faces of an imported drawing gathered into surface polylines, one per
// layer, each reusing the vertices its faces share.
#include "surfaces/entities/XJoinFaces.h"

#include "entities/XSolid.h"

#include <cmath>

// Searches the list from the front and gives the first vertex within 1e-5 on each axis, so the
// order of insertion decides between close candidates. The list keeps ownership, and the cost of a
// call grows with the number of vertices.
XVertex* XPolyline::FindOrAddVertex(const double p[3]) {
    for (const auto& v : m_vertices)
        if (std::fabs(v->m_x - p[0]) <= 1e-5 && std::fabs(v->m_y - p[1]) <= 1e-5 &&
            std::fabs(v->m_z - p[2]) <= 1e-5)
            return v.get();
    AddVertex(std::make_unique<XVertex>(p[0], p[1], p[2]));
    return m_vertices.back().get();
}

void XPolyline::AddFace(const double corners[4][3]) {
    XVertex* a = FindOrAddVertex(corners[0]);
    XVertex* b = FindOrAddVertex(corners[1]);
    XVertex* c = FindOrAddVertex(corners[2]);
    // The constructor leaves a triangle's flags at 11; or-ing 7 adds the bit of value 4 and gives
    // 15.
    AddFace(std::make_unique<XMaille>(a, b, c))->m_edgeFlags |= 7;
    // A triangle arrives with its third corner repeated as the fourth. A real fourth corner makes
    // a second triangle on the diagonal from corner 0 to corner 2.
    const bool quad = std::fabs(corners[3][0] - corners[2][0]) > 1e-5 ||
                      std::fabs(corners[3][1] - corners[2][1]) > 1e-5 ||
                      std::fabs(corners[3][2] - corners[2][2]) > 1e-5;
    if (quad) AddFace(std::make_unique<XMaille>(a, c, FindOrAddVertex(corners[3])))->m_edgeFlags |= 7;
}

std::vector<std::unique_ptr<XPolyline>> JoinImportedFaces(std::vector<std::unique_ptr<XSolid>>& faces) {
    std::vector<std::unique_ptr<XPolyline>> made;
    while (!faces.empty()) {
        // Taken out of the list before the scan, so that the face is not added twice. It lives
        // until the end of this round, after its corners have been copied into vertices.
        std::unique_ptr<XSolid> first = std::move(faces.front());
        faces.erase(faces.begin());
        auto polyline = std::make_unique<XPolyline>(first->GetExtents());
        polyline->m_pDoc = first->m_pDoc;
        polyline->m_pLayer = first->m_pLayer;
        polyline->m_nColor = first->m_nColor;
        polyline->m_pLineType = first->m_pLineType;
        polyline->StoreLineTypeScale(first->GetLineTypeScale());
        polyline->m_nBackgroundMap = first->m_nBackgroundMap;
        polyline->AddFace(first->m_corners);
        for (bool added = true; added;) {
            added = false;
            for (auto it = faces.begin(); it != faces.end();) {
                // The layer alone decides, so one polyline can hold faces that do not touch each
                // other.
                if ((*it)->m_pLayer != polyline->m_pLayer) {
                    ++it;
                    continue;
                }
                polyline->AddFace((*it)->m_corners);
                // erase already gives the next face, so the iterator is not advanced here.
                it = faces.erase(it);
                added = true;
            }
        }
        made.push_back(std::move(polyline));
    }
    return made;
}
