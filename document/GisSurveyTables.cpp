/*
 * Builds two GIS tables in memory from a document that is only read: one from the located points,
 * one from the line-coded objects of the drawing. Each table declares its fields once, then every
 * object lists its values in that same order, as nothing but position ties a value to its field. A
 * line takes its geometry from its drawn axis when there is one and from its nodes otherwise.
 */
#include "document/GisSurveyTables.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/SurveyPoints.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "gis/XShapeOgr.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <memory>

namespace {

// OGR's codes of the 3D point and line string (the 2.5D form, which every
// driver takes): the survey's heights are part of what is delivered, even
// where every one of them is 0.
constexpr std::int32_t kPointZ = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t kLineStringZ = static_cast<std::int32_t>(0x80000002u);
constexpr std::int32_t kOgrString = 4;
constexpr std::int32_t kOgrReal = 2;

SGisField Text(const char* name, int width) {
    SGisField f;
    f.m_name = name;
    f.m_type = kOgrString;
    f.m_width = width;
    return f;
}

// Millimetres in metres, the precision a survey's coordinates are kept to.
SGisField Coordinate(const char* name) {
    SGisField f;
    f.m_name = name;
    f.m_type = kOgrReal;
    f.m_width = 15;
    f.m_precision = 3;
    return f;
}

SGisValue TextValue(const std::string& text) {
    SGisValue v;
    v.m_text = text;
    return v;
}

SGisValue RealValue(double value) {
    SGisValue v;
    v.m_real = value;
    return v;
}

void AddPoint(SGisTable& table, const std::string& name, const std::string& code, double x, double y,
              double z, const std::string& station) {
    SGisObject object;
    object.m_geometryType = kPointZ;
    // This order must follow the field list of BuildSurveyPointTable: changing one without the
    // other would put values under the wrong names. The coordinates go out twice, as attributes
    // here and as geometry below.
    object.m_values = {TextValue(name), TextValue(code), RealValue(x),
                       RealValue(y),    RealValue(z),    TextValue(station)};
    object.m_points.push_back({x, y, z});
    table.m_objects.push_back(std::move(object));
}

} // namespace

SGisTable BuildSurveyPointTable(const CKestDoc& doc) {
    SGisTable table;
    table.m_name = kSurveyPointsLayer;
    table.m_fields = {Text("NOM", 32), Text("CODE", 64), Coordinate("X"),
                      Coordinate("Y"), Coordinate("Z"),  Text("STATION", 32)};
    for (const SSurveyPoint& p : CollectSurveyPoints(*FieldBookOf(&doc)))
        AddPoint(table, p.name, p.code, p.x, p.y, p.z, p.station);
    return table;
}

SGisTable BuildSurveyLineTable(const CKestDoc& doc) {
    const XDocDrawing& drawing = *DrawingOf(&doc);
    SGisTable table;
    table.m_name = kSurveyLinesLayer;
    table.m_fields = {Text("CODE", 64), Text("POINTS", 254)};
    for (XEntity* entity : drawing.GetEntityList().Items()) {
        const auto* line = dynamic_cast<const XAlignement*>(entity);
        if (!line || line->m_vertices.size() < 2) continue;
        SGisObject object;
        object.m_geometryType = kLineStringZ;
        std::string points;
        for (const auto& node : line->m_vertices) {
            const CVisee* v = node ? node->GetVisee() : nullptr;
            if (!v || v->m_strPoint.empty()) continue;
            // 254 is the width declared for POINTS, and the 1 counts the separating space. With
            // 250 characters written, a name of 3 still fits (254) and one of 4 ends the list
            // (255). Names are never cut in two, and the geometry keeps its vertices regardless.
            if (points.size() + v->m_strPoint.size() + 1 > 254) break;
            if (!points.empty()) points += ' ';
            points += v->m_strPoint;
        }
        object.m_values = {TextValue(line->m_strCodeName), TextValue(points)};
        const std::vector<XEntity*>& graphics = line->GetGraphics();
        // The axis is looked for only as the first graphic. Another kind of entity there gives
        // null, and the nodes are used instead.
        const auto* axis = graphics.empty() ? nullptr : dynamic_cast<const XPolyline*>(graphics.front());
        SGisPolyline polyline;
        if (axis && axis->GetVertexList().size() >= 2) {
            std::unique_ptr<XPolyline> chords = axis->CloneWithArcsAsSegments(kShapeArcSagitta);
            // If no copy is made the axis itself is read. The copy must live until its vertices
            // have been taken.
            const XPolyline& source = chords ? *chords : *axis;
            for (const auto& vertex : source.GetVertexList())
                polyline.m_vertices.push_back({vertex->m_x, vertex->m_y, vertex->m_z});
            polyline.m_closed = axis->IsClosed();
        } else {
            for (const auto& node : line->m_vertices)
                if (node) polyline.m_vertices.push_back({node->m_dX, node->m_dY, node->m_dZ});
        }
        // Null nodes were skipped, so an object with two nodes may end with one vertex. It is then
        // left out altogether, attributes included.
        if (polyline.m_vertices.size() < 2) continue;
        object.m_polylines.push_back(std::move(polyline));
        table.m_objects.push_back(std::move(object));
    }
    return table;
}
