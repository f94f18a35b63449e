// The GML geometry element of a polyline, for the cadastral and GIS exports
// that write the features around it.
#include "surfaces/entities/XPolyline.h"

#include "geodesy/CAssociationEllipseProjection.h"
#include "platform/text/Text.h"

bool XPolyline::WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) {
    if (!XEntity::WriteGml(out, id, dimension, target)) return false;
    if (m_vertices.empty()) return false;
    const auto* t = target.target;
    const auto* s = target.source;
    const bool closed = IsClosed();
    const char* name = closed ? "Polygon" : "LineString";
    // A reader takes a Polygon only as an exterior ring that closes on itself.
    const std::string indent = closed ? "              " : "          ";
    std::string element =
        platform::text::Format("        <gml:%s gml:id=%c%s%c srsName=%curn:ogc:def:crs:EPSG:%s%c>\r\n", name,
                               '"', id.c_str(), '"', '"', t->m_strEPSG.c_str(), '"');
    if (closed) element += "          <gml:exterior>\r\n            <gml:LinearRing>\r\n";
    std::string list =
        indent + platform::text::Format("<gml:posList srsDimension=%c%d%c>", '"', dimension, '"');
    auto append = [&](const XVertex& v) {
        double x, y, z;
        if (!PlanaireToPlanaire(v.m_x, v.m_y, v.m_z, s, s ? s->GetGrilleTransformation() : nullptr,
                                s ? s->GetGrilleGeoide() : nullptr, t, t->GetGrilleTransformation(),
                                t->GetGrilleGeoide(), x, y, z))
            return false;
        list += dimension == 2 ? platform::text::Format(" %.3lf %.3lf", x, y)
                               : platform::text::Format(" %.3lf %.3lf %.3lf", x, y, z);
        return true;
    };
    for (const auto& v : m_vertices)
        if (!append(*v)) return false;
    if (closed && !append(*m_vertices.front())) return false;
    element += list + "</gml:posList>\r\n";
    if (closed) element += "            </gml:LinearRing>\r\n          </gml:exterior>\r\n";
    element += platform::text::Format("        </gml:%s>\r\n", name);
    // Nothing of a failed element reaches the file.
    out += element;
    return true;
}
