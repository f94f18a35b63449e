// The polyline of the drawing: a chain of vertices joined by straight or
// circular edges, open or closed.
//
// This is the least form the curve entities need: built from a box, vertices
// appended, closed flag, the copy whose arcs are chords, the exchange text,
// the archive record, and a lightweight-polyline mirror with bulges in the
// DWG-style database. The polyline owns its vertices.
#pragma once

#include "entities/XEntity.h"
#include "surfaces/entities/XVertex.h"

#include <memory>
#include <vector>

class XPolyline : public XEntity {
    KST_DECLARE_SERIAL(XPolyline)

public:
    static constexpr std::int16_t kKind = 4;
    static constexpr std::uint16_t kClosed = 1;
    // Above this many chords for one arc, the chord copy gives up.
    static constexpr int kMaxChordsPerArc = 30000;

    explicit XPolyline(const XEntityExtents& extents);
    XPolyline();

    // Gives the vertex the polyline's layer, document, colour and line type,
    // makes the polyline its owner and appends it.
    static void AddVertex(XPolyline& polyline, std::unique_ptr<XVertex> vertex);
    // A copy whose arcs are chords whose sagitta is at most the chord
    // distance; null when an arc needs more than kMaxChordsPerArc chords or
    // the distance is not positive.
    static std::unique_ptr<XPolyline> CloneWithArcsAsSegments(const XPolyline& polyline,
                                                              double chordDistance);

    bool IsClosed() const { return (m_flags & kClosed) != 0; }
    void SetClosed(bool closed);
    const std::vector<std::unique_ptr<XVertex>>& GetVertexList() const { return m_vertices; }

    void Serialize(platform::Archive& ar) override;
    bool WriteJsonGeometry() override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    int GetVertexCount() const override { return static_cast<int>(m_vertices.size()); }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    XEntity* Clone() const override;
    void UpdateExtents() override;

    double m_reference[3] = {0, 0, 0};
    std::uint16_t m_flags = 0;
    double m_startWidth = 0, m_endWidth = 0;

private:
    std::vector<std::unique_ptr<XVertex>> m_vertices;
};

// Makes polylines for the entities below (arcs and circles turned into
// polylines); installed at start-up by InstallPolylineMaker.
void InstallPolylineMaker();
