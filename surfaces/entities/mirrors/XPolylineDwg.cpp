// The polyline's object in the DWG-style database: a lightweight polyline
// with bulges and widths, a 3D polyline of the chord copy when the document
// keeps heights, or a polyface mesh for a surface. A plane polyline's
// object is updated in place; every other update erases the object and
// writes a new one.
#include "surfaces/entities/XPolyline.h"

#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityRows.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DbPolylines.h"
#include "platform/drawing/DrawingError.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <cstdio>
#include <typeinfo>
#include <vector>

using namespace platform::drawing;

namespace {

const XEntityRow kLightweightRow("LWPOLYLINE", [](const DbEntity&) { return std::make_unique<XPolyline>(); });
const XEntityRow kPolylineRow("POLYLINE", [](const DbEntity&) { return std::make_unique<XPolyline>(); });

// No width is written as -1: what the drawing takes for "none".
double DwgWidth(double w) {
    return w > 1e-5 ? w : -1.0;
}

void ShowAddFailure(const std::exception& e) {
    XShowMessage(kMbIconInformation, GetString(33305) + "\n" + e.what());
}

} // namespace

bool XPolyline::WriteDwg(ObjectId space) {
    if (m_vertices.empty() || !CanMirror()) return false;
    if (m_faces.empty() && !m_pDoc->Is3D()) {
        return WriteDwgMirror(space, [this](bool) {
            auto polyline = std::make_unique<DbPolyline>();
            try {
                for (const auto& v : m_vertices)
                    polyline->AddVertex({v->m_x, v->m_y}, v->IsArc() ? v->m_bulge : 0,
                                        DwgWidth(v->m_startWidth), DwgWidth(v->m_endWidth));
                polyline->SetClosed(IsClosed() && m_vertices.size() >= 3);
            } catch (const DrawingError& e) {
                ShowAddFailure(e);
                throw;
            }
            return polyline;
        });
    }
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (space.IsNull()) return BaseWriteDwg(space);
    // The old-style polylines take their vertices once they are in the database.
    try {
        std::unique_ptr<DbPolylineBase> object;
        if (m_faces.empty())
            object = std::make_unique<Db3dPolyline>();
        else
            object = std::make_unique<DbPolyFaceMesh>();
        object->SetDatabaseDefaults(space.GetDatabase());
        m_idDwg = space.Open<BlockTableRecord>(OpenMode::ForWrite)->AppendEntity(std::move(object));
    } catch (const DrawingError& e) {
        ReportMirrorFailure(e);
        m_idDwg = {};
        return false;
    }
    try {
        if (m_faces.empty()) {
            bool truncated = false;
            auto chords = CloneWithArcsAsSegments(XDisplaySettings::Current().chordDistance, &truncated);
            // A chord copy cut short would show part of the polyline as the whole.
            if (truncated) throw DrawingError(ErrorCode::InvalidInput, "polyligne sectionnée incomplète");
            auto polyline = m_idDwg.Open<Db3dPolyline>(OpenMode::ForWrite);
            for (const auto& v : chords->GetVertexList()) {
                auto vertex = std::make_unique<Db3dPolylineVertex>();
                vertex->SetDatabaseDefaults(space.GetDatabase());
                vertex->SetPosition({v->m_x, v->m_y, v->m_z});
                polyline->AppendVertex(std::move(vertex));
            }
            polyline->SetClosed(chords->IsClosed() && chords->GetVertexList().size() >= 3);
        } else {
            auto mesh = m_idDwg.Open<DbPolyFaceMesh>(OpenMode::ForWrite);
            for (const auto& v : m_vertices)
                mesh->AppendVertex(std::make_unique<DbPolyFaceMeshVertex>(Point3d(v->m_x, v->m_y, v->m_z)));
            std::vector<std::pair<const XVertex*, int>> index;
            index.reserve(m_vertices.size());
            int position = 0;
            for (const auto& v : m_vertices)
                index.emplace_back(v.get(), ++position);
            std::sort(index.begin(), index.end());
            auto indexOf = [&](const XVertex* v) {
                auto it = std::lower_bound(index.begin(), index.end(), std::pair<const XVertex*, int>(v, 0));
                return it != index.end() && it->first == v ? it->second : 0;
            };
            int skipped = 0;
            for (const auto& f : m_faces) {
                std::array<int, 4> corners{};
                bool fits = true;
                for (int k = 0; k < 4; ++k) {
                    const int i = f->m_p[k] ? indexOf(f->m_p[k]) : 0;
                    fits = fits && i < kMaxFaceVertex;
                    corners[std::size_t(k)] = (f->m_edgeFlags >> k) & 1 ? i : -i;
                }
                if (!fits) {
                    ++skipped;
                    continue;
                }
                mesh->AppendVertex(std::make_unique<DbFaceRecord>(corners));
            }
            if (skipped && !m_faceLimitReported) {
                std::fprintf(stderr,
                             "XPolyline: %d faces hors de la limite de %d sommets du maillage, non écrites\n",
                             skipped, kMaxFaceVertex);
                m_faceLimitReported = true;
            }
        }
    } catch (const std::exception& e) {
        ShowAddFailure(e);
        // No half-written object stays behind.
        try {
            m_idDwg.Open<DbObject>(OpenMode::ForWrite)->Erase();
        } catch (const std::exception& again) {
            ReportMirrorFailure(again);
        }
        m_idDwg = {};
        return false;
    }
    if (m_vertices.size() > 1) BaseUpdateDwgEntity();
    return BaseWriteDwg(space);
}

void XPolyline::UpdateDwgEntity() {
    const bool dwg = !m_idDwg.IsNull(), dgn = !DgnId().IsNull();
    if (!dwg && !dgn && !m_bMirrorPending) return;
    // A plane polyline's lightweight object takes its new vertices in place:
    // it keeps its handle and its place in the drawing order, and the screen
    // repaints only what changed (a vertex added to a long polyline being
    // drawn). The kinds that write more than that object keep the rewrite.
    if (dwg && typeid(*this) == typeid(XPolyline) && m_faces.empty() && !m_vertices.empty() && CanMirror() &&
        XDisplaySettings::Current().dwgBackEnd && !m_pDoc->Is3D() && m_idDwg.IsValid() && !m_idDwg.IsErased()) {
        try {
            bool rewritten = false;
            {
                auto object = m_idDwg.Open<DbObject>(OpenMode::ForWrite);
                if (auto* polyline = dynamic_cast<DbPolyline*>(object.get())) {
                    std::vector<PolylineVertex> vertices;
                    vertices.reserve(m_vertices.size());
                    for (const auto& v : m_vertices)
                        vertices.push_back({{v->m_x, v->m_y},
                                            v->IsArc() ? v->m_bulge : 0,
                                            DwgWidth(v->m_startWidth),
                                            DwgWidth(v->m_endWidth)});
                    // Our own write must not come back as an edit made in the drawing.
                    polyline->RemoveReactor(DwgReactor());
                    polyline->SetVertices(std::move(vertices));
                    polyline->SetClosed(IsClosed() && m_vertices.size() >= 3);
                    rewritten = true;
                }
            }
            if (rewritten) {
                if (m_pLayer && !m_pLayer->IsLayerFrozen() && m_pLayer->IsLayerOn()) WriteJsonGeometry();
                BaseUpdateDwgEntity();
                BaseWriteDwg(ObjectId());
                m_bMirrorPending = false;
                return;
            }
        } catch (const std::exception& e) {
            // Written anew below.
            ReportMirrorFailure(e);
        }
    }
    try {
        if (dwg)
            EraseDwgObject();
        else if (dgn)
            EraseDgnElement();
        // A polyline whose new mirror could not be written is written at its next update.
        m_bMirrorPending = !AddToDatabase();
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        m_bMirrorPending = true;
    }
}

void XPolyline::ReadDwg(const ObjectId& id) {
    if (id.IsNull() || !id.IsValid()) return BaseReadDwg(id);
    // The plan positions and heights before the read: a plane object holds
    // no heights, so a vertex that did not move keeps its own.
    const auto before = VertexPositions();
    bool plane = false;
    try {
        auto object = id.Open<DbObject>(OpenMode::ForRead);
        if (!dynamic_cast<const DbEntity*>(object.get())) {
            std::fprintf(stderr, "XPolyline: l'objet lu n'est pas une entité\n");
            return;
        }
        BaseReadDwg(id);
        DeleteVertices();
        m_reference[0] = m_reference[1] = m_reference[2] = 0;
        if (const auto* lw = dynamic_cast<const DbPolyline*>(object.get())) {
            plane = true;
            for (const PolylineVertex& p : lw->Vertices()) {
                auto v = std::make_unique<XVertex>(p.point.x(), p.point.y(), lw->Elevation());
                v->m_bulge = p.bulge;
                v->m_startWidth = p.startWidth, v->m_endWidth = p.endWidth;
                AddVertex(std::move(v));
            }
            if (lw->IsClosed()) SetClosed(true);
        } else if (const auto* p3 = dynamic_cast<const Db3dPolyline*>(object.get())) {
            m_startWidth = m_endWidth = 0;
            try {
                for (const ObjectId& vid : p3->Vertices()) {
                    auto vertex = vid.Open<DbVertex>(OpenMode::ForRead);
                    const Point3d& p = vertex->Position();
                    AddVertex(std::make_unique<XVertex>(p.x(), p.y(), p.z()));
                }
            } catch (const DrawingError& e) {
                ReportMirrorFailure(e);
            }
            if (p3->IsClosed()) SetClosed(true);
        } else if (const auto* p2 = dynamic_cast<const Db2dPolyline*>(object.get())) {
            plane = true;
            try {
                for (const ObjectId& vid : p2->Vertices()) {
                    auto vertex = vid.Open<Db2dVertex>(OpenMode::ForRead);
                    const Point3d& p = vertex->Position();
                    auto v = std::make_unique<XVertex>(p.x(), p.y(), p2->Elevation());
                    v->m_bulge = vertex->Bulge();
                    v->m_startWidth = vertex->StartWidth(), v->m_endWidth = vertex->EndWidth();
                    AddVertex(std::move(v));
                }
            } catch (const DrawingError& e) {
                ReportMirrorFailure(e);
            }
            if (p2->IsClosed()) SetClosed(true);
        } else if (const auto* mesh = dynamic_cast<const DbPolyFaceMesh*>(object.get())) {
            std::vector<XVertex*> read;
            try {
                for (const ObjectId& vid : mesh->Vertices()) {
                    auto sub = vid.Open<DbVertex>(OpenMode::ForRead);
                    if (const auto* face = dynamic_cast<const DbFaceRecord*>(sub.get())) {
                        XVertex* corner[4] = {};
                        for (int k = 0; k < 4; ++k) {
                            const int i = std::abs(face->Indices()[std::size_t(k)]);
                            corner[k] = i >= 1 && i <= int(read.size()) ? read[std::size_t(i - 1)] : nullptr;
                        }
                        if (!corner[0] || !corner[1] || !corner[2]) continue;
                        auto made = std::make_unique<XMaille>(corner[0], corner[1], corner[2], corner[3]);
                        for (int k = 0; k < (corner[3] ? 4 : 3); ++k) {
                            const std::uint32_t bit = 1u << k;
                            made->m_edgeFlags = face->Indices()[std::size_t(k)] > 0
                                                    ? made->m_edgeFlags | bit
                                                    : made->m_edgeFlags & ~bit;
                        }
                        AddFace(std::move(made))->UpdateExtents();
                    } else {
                        const Point3d& p = sub->Position();
                        AddVertex(std::make_unique<XVertex>(p.x(), p.y(), p.z()));
                        read.push_back(m_vertices.back().get());
                    }
                }
            } catch (const DrawingError& e) {
                ReportMirrorFailure(e);
            }
        }
    } catch (const std::exception& e) {
        ReportMirrorFailure(e);
        return;
    }
    m_idDwg = id;
    FinishReadBack(before, plane);
}
