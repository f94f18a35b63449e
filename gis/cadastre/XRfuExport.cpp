/*
 * Turns the contours' edges between points marked RFU into a GML text of points and limits.
 * CollectSegments gathers each edge once, CollectVertices lists the end points, ChainSegments
 * joins the edges into polylines, and WriteGml writes both lists. ChainSegments takes the segments
 * over, so the vertices must be collected before they are handed to it. Survey points are shared
 * by address throughout and must outlive the segments. Arcs travel as a signed radius, positive
 * for counter-clockwise and 0 for a straight edge, and become bulges again in the polylines.
 */
#include "gis/cadastre/XRfuExport.h"

#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "platform/text/Text.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <numbers>

using platform::text::Format;

namespace rfu {

namespace {

// Angles are held in radians and written in degrees.
constexpr double kDegrees = 180 / std::numbers::pi;

// The bulge supplies the direction and the radius only its size, so the sign stored with the
// radius does not matter.
double SignedRadius(const XVertex& vertex) {
    if (!vertex.IsArc()) return 0;
    return vertex.m_bulge > 0 ? std::fabs(vertex.m_radius) : -std::fabs(vertex.m_radius);
}

// A latitude or longitude of exactly 0 stands for a position not set.
bool HasGeographicPosition(const CVisee& visee) {
    return visee.m_dLatitude != 0 && visee.m_dLongitude != 0 && !(visee.m_nFlags & CVisee::kLocalisee) &&
           !visee.m_strAttribRfu.empty();
}

// Both ends must have a survey point and a vertex, and both points must be marked RFU. The
// pointers are tested before the flags are read through them.
bool Counts(const CContourLiaison& a, const CContourLiaison& b) {
    return a.m_pVisee && a.m_pVertex && b.m_pVisee && b.m_pVertex && (a.m_pVisee->m_nFlags & CVisee::kRfu) &&
           (b.m_pVisee->m_nFlags & CVisee::kRfu);
}

void AddSegment(std::vector<std::unique_ptr<CSegmentRFU>>& segments, const CContourLiaison& a,
                const CContourLiaison& b) {
    // Two neighbouring contours often run along the same edge in opposite directions, so A-B and
    // B-A count as one. The first one met keeps its direction and radius.
    for (const auto& s : segments)
        if ((s->m_pVisee1 == a.m_pVisee && s->m_pVisee2 == b.m_pVisee) ||
            (s->m_pVisee1 == b.m_pVisee && s->m_pVisee2 == a.m_pVisee))
            return;
    auto segment = std::make_unique<CSegmentRFU>();
    segment->m_pVisee1 = a.m_pVisee;
    segment->m_pVisee2 = b.m_pVisee;
    // A vertex carries the arc that leaves it, so the radius comes from the starting vertex.
    segment->m_dRayon = SignedRadius(*a.m_pVertex);
    segments.push_back(std::move(segment));
}

void Reverse(CSegmentRFU& segment) {
    std::swap(segment.m_pVisee1, segment.m_pVisee2);
    // A counter-clockwise arc is clockwise when run backwards.
    segment.m_dRayon = -segment.m_dRayon;
}

// The vertex's arc towards the next one, from a signed radius: the arc
// shorter than a half turn, counter-clockwise for a positive radius.
void SetArc(XVertex& vertex, const XVertex& next, double radius) {
    const double chord = std::hypot(next.m_x - vertex.m_x, next.m_y - vertex.m_y);
    if (radius == 0 || chord == 0) return;
    // Half the chord over the radius is the sine of half the arc's angle, and the bulge is the
    // tangent of a quarter of that angle. Chord 10 and radius 10 give 30 degrees, then tan 15,
    // about 0.268. The limit of 1 keeps asin defined when rounding makes the chord slightly longer
    // than the diameter; the result is then a half turn.
    const double half = std::asin(std::min(1.0, chord / (2 * std::fabs(radius))));
    vertex.m_bulge = (radius > 0 ? 1 : -1) * std::tan(half / 2);
    vertex.UpdateSegmentExtents(&next);
}

} // namespace

// Segments are added to the list given. An error empties it, including what it held before the
// call, so that no partial set is exported.
bool CollectSegments(const std::vector<const CContour*>& contours,
                     std::vector<std::unique_ptr<CSegmentRFU>>& segments) {
    for (const CContour* contour : contours) {
        const auto& links = contour->Links();
        // Links are taken in pairs; a contour with fewer than two gives none.
        for (std::size_t i = 1; i < links.size(); ++i) {
            const CContourLiaison& previous = *links[i - 1];
            const CContourLiaison& current = *links[i];
            if (!Counts(previous, current)) continue;
            for (const CVisee* visee : {previous.m_pVisee, current.m_pVisee}) {
                if (HasGeographicPosition(*visee)) continue;
                XShowMessage(kMbOk | kMbIconError,
                             Format("La visée %s faisant partie du contour %s qui est marquée RFU doit avoir des "
                                    "coordonnées géographiques et un identifiant RFU",
                                    visee->m_strPoint.c_str(), contour->m_strName.c_str()));
                segments.clear();
                return false;
            }
            AddSegment(segments, previous, current);
        }
        // The edge from the last link back to the first is not in the pairs above. With two links
        // it would be the same edge again.
        if (contour->IsClosed() && links.size() > 2 && Counts(*links.back(), *links.front()))
            AddSegment(segments, *links.back(), *links.front());
    }
    return true;
}

// Points come out in the order in which the segments first use them, which is also their order in
// the GML.
std::vector<CVisee*> CollectVertices(const std::vector<std::unique_ptr<CSegmentRFU>>& segments) {
    std::vector<CVisee*> vertices;
    for (const auto& s : segments)
        for (CVisee* visee : {s->m_pVisee1, s->m_pVisee2})
            if (std::find(vertices.begin(), vertices.end(), visee) == vertices.end()) vertices.push_back(visee);
    return vertices;
}

// Starts from the first segment left and extends it at both ends until nothing fits, then starts
// again with the rest. Where three segments meet, one may be left to begin or join another chain.
// A ring A-B, B-C, C-A becomes A, B, C, A, closed by repeating its first point.
std::vector<std::unique_ptr<XPolyline>> ChainSegments(std::vector<std::unique_ptr<CSegmentRFU>> segments) {
    std::list<std::unique_ptr<CSegmentRFU>> remaining;
    for (auto& s : segments)
        remaining.push_back(std::move(s));
    std::vector<std::unique_ptr<XPolyline>> chains;
    while (!remaining.empty()) {
        std::unique_ptr<CSegmentRFU> first = std::move(remaining.front());
        remaining.pop_front();
        // Vertices and the signed radius of the arc each one starts.
        std::list<std::pair<const CVisee*, double>> chain = {{first->m_pVisee1, first->m_dRayon},
                                                              {first->m_pVisee2, 0}};
        const CVisee* head = first->m_pVisee1;
        const CVisee* tail = first->m_pVisee2;
        // A segment passed over may fit once the chain has grown, so passes go on until one adds
        // nothing. From A-B, C-D, B-C, the first pass skips C-D and adds B-C; the second adds C-D.
        for (bool added = true; added;) {
            added = false;
            for (auto it = remaining.begin(); it != remaining.end();) {
                CSegmentRFU& t = **it;
                // Segments have no fixed direction: one that ends at the tail is turned round, so
                // that it leaves from there.
                if (t.m_pVisee2 == tail) Reverse(t);
                if (t.m_pVisee1 == tail) {
                    // The arc belongs to the point it leaves, here the old tail. The new tail
                    // starts with 0 until something follows it.
                    if (t.m_dRayon != 0) chain.back().second = t.m_dRayon;
                    chain.emplace_back(t.m_pVisee2, 0);
                    tail = t.m_pVisee2;
                } else {
                    if (t.m_pVisee1 == head) Reverse(t);
                    if (t.m_pVisee2 != head) {
                        ++it;
                        continue;
                    }
                    // At the front, the new head starts the arc towards the old one, so the radius
                    // goes with the new entry.
                    chain.emplace_front(t.m_pVisee1, t.m_dRayon);
                    head = t.m_pVisee1;
                }
                it = remaining.erase(it);
                added = true;
            }
        }
        if (chain.size() < 2) continue;
        auto polyline = std::make_unique<XPolyline>();
        for (const auto& [visee, radius] : chain)
            polyline->AddVertex(std::make_unique<XVertex>(visee->m_dXpt, visee->m_dYpt, 0));
        // Arcs are set in a second walk, because each needs the coordinates of the following
        // vertex. The last vertex starts no arc.
        auto vertex = polyline->GetVertexList().begin();
        for (const auto& entry : chain) {
            auto next = std::next(vertex);
            if (next != polyline->GetVertexList().end()) SetArc(**vertex, **next, entry.second);
            vertex = next;
        }
        polyline->UpdateExtents();
        chains.push_back(std::move(polyline));
    }
    return chains;
}

// Quotes need escaping only inside an attribute, which is written between double quotes. Going
// character by character keeps the ampersands of the replacements from being escaped again.
std::string EscapeXml(const std::string& text, bool attribute) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"':
            if (attribute) {
                out += "&quot;";
                break;
            }
            [[fallthrough]];
        default: out += c;
        }
    }
    return out;
}

// Text is appended as it is built, so after a false return it holds an unfinished document to be
// discarded. Points use their stored latitude and longitude, while the limits are converted from
// plane coordinates.
bool WriteGml(std::string& text, const std::vector<CVisee*>& vertices,
              const std::vector<std::unique_ptr<XPolyline>>& polylines, const std::string& projection,
              const std::string& surveyor, const ToWgs84& toWgs84) {
    text += "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
            "<ogr:FeatureCollection\n"
            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
            "xsi:schemaLocation=\"http://ogr.maptools.org/ rfu.xsd\"\n"
            "xmlns:ogr=\"http://ogr.maptools.org/\"\n"
            "xmlns:gml=\"http://www.opengis.net/gml\">\n";
    // Fewer than three points, or no line, make no document; false is returned without a message.
    if (vertices.size() < 3 || polylines.empty()) return false;

    double lonMin = vertices.front()->m_dLongitude, lonMax = lonMin;
    double latMin = vertices.front()->m_dLatitude, latMax = latMin;
    for (const CVisee* v : vertices) {
        lonMin = std::min(lonMin, v->m_dLongitude), lonMax = std::max(lonMax, v->m_dLongitude);
        latMin = std::min(latMin, v->m_dLatitude), latMax = std::max(latMax, v->m_dLatitude);
    }
    text += "<gml:boundedBy>\n<gml:Box>\n";
    text += Format("<gml:coord><gml:X>%.15lf</gml:X><gml:Y>%.15lf</gml:Y></gml:coord>\n", lonMin * kDegrees,
                   latMin * kDegrees);
    text += Format("<gml:coord><gml:X>%.15lf</gml:X><gml:Y>%.15lf</gml:Y></gml:coord>\n", lonMax * kDegrees,
                   latMax * kDegrees);
    text += "  </gml:Box>\n</gml:boundedBy>\n";

    const std::string createur = EscapeXml(surveyor, false);
    text += "<gml:featureMember>\n";
    for (CVisee* v : vertices) {
        text += "<ogr:rfu_sommets fid=\"" + EscapeXml(v->m_strPoint, true) + "\">\n";
        text += Format("<ogr:geometryProperty><gml:Point><gml:coordinates>%.15lf,%.15lf</gml:coordinates>"
                       "</gml:Point></ogr:geometryProperty>\n",
                       v->m_dLongitude * kDegrees, v->m_dLatitude * kDegrees);
        text += "<ogr:som_ge_createur>" + createur + "</ogr:som_ge_createur>\n";
        text += "<ogr:som_nature>" + EscapeXml(v->m_strAttribRfu, false) + "</ogr:som_nature>\n";
        text += Format("<ogr:som_precision_rattachement>%d</ogr:som_precision_rattachement>\n",
                       static_cast<int>(v->m_nClassePrecision));
        text += Format("<ogr:som_coord_est>%.2lf</ogr:som_coord_est>\n", v->m_dXpt);
        text += Format("<ogr:som_coord_nord>%.2lf</ogr:som_coord_nord>\n", v->m_dYpt);
        text += "<ogr:som_representation_plane>" + EscapeXml(projection, false) +
                "</ogr:som_representation_plane>\n";
        text += "</ogr:rfu_sommets>\n";
        // Writing also marks the survey points, which is why the list holds non-const pointers. A
        // failure further down does not undo the marks.
        v->m_nLatitudeTag = v->m_nLongitudeTag = 2;
    }
    text += "</gml:featureMember>\n";

    int number = 0;
    for (const auto& polyline : polylines) {
        // A LineString has straight pieces only, so arcs are first broken into chords. A polyline
        // that yields no copy is skipped.
        const auto chords = polyline->CloneWithArcsAsSegments(0.2);
        if (!chords) continue;
        const auto& list = chords->GetVertexList();
        double previous[2] = {0, 0};
        bool first = true;
        for (const auto& vertex : list) {
            double lon = 0, lat = 0;
            // The conversion gives radians, as stored for the points. One vertex that cannot be
            // converted stops the export.
            if (!toWgs84(vertex->m_x, vertex->m_y, vertex->m_z, lon, lat)) {
                XShowMessage(kMbOk | kMbIconInformation,
                             Format("Impossible de convertir le point (%.2lf, %.2lf) en coordonnées géographiques, "
                                    "exportation arrêtée",
                                    vertex->m_x, vertex->m_y));
                return false;
            }
            // Each pair of neighbouring points is a limit of its own. Four points give F1 to F3,
            // and the next polyline goes on with F4, so the identifiers stay unique.
            if (!first) {
                text += Format("<gml:featureMember><ogr:rfu_limites fid=\"F%d\">", ++number);
                text += Format("<ogr:geometryProperty><gml:LineString><gml:coordinates>%.15lf,%.15lf \n",
                               previous[0] * kDegrees, previous[1] * kDegrees);
                text += Format("  %.15lf,%.15lf</gml:coordinates></gml:LineString></ogr:geometryProperty>\n",
                               lon * kDegrees, lat * kDegrees);
                text += "<ogr:lim_ge_createur>" + createur + "</ogr:lim_ge_createur>\n";
                text += "</ogr:rfu_limites>\n</gml:featureMember>\n";
            }
            previous[0] = lon, previous[1] = lat;
            first = false;
        }
    }
    text += "</ogr:FeatureCollection>\n";
    return true;
}

} // namespace rfu
