// The length texts and arrow blocks along the sides of a polyline, and the
// collection of the sides a perimeter dimensions once each.
#include "surfaces/editing/XSideDimensions.h"

#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityStyle.h"
#include "entities/XInsert.h"
#include "entities/XText.h"
#include "platform/text/Text.h"
#include "surfaces/editing/DimensionSides.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr double kTwoPi = 2 * M_PI;

// atan2 answers between -pi and pi, and a negative angle is moved up by one turn because
// DrawDimensions compares the bearing with limits that assume 0 to 2 pi. A side going straight
// down comes out as -pi / 2 and is returned as 3 pi / 2.
double Bearing(const XVertex& a, const XVertex& b) {
    double bearing = std::atan2(b.m_y - a.m_y, b.m_x - a.m_x);
    if (bearing < 0) bearing += kTwoPi;
    return bearing;
}

// Drawing scale over the codification's reference scale; 1 when either is unset.
double ScaleFactor(const XEntityDocument* doc) {
    if (!doc) return 1.0;
    const double scale = doc->GetScaleDenominator();
    const double reference = doc->GetReferenceScaleDenominator();
    return scale > 0 && reference > 0 ? scale / reference : 1.0;
}

// The radius of the arc a bulge makes over the chord.
double ArcRadius(double chord, double bulge) {
    // A chord of 10 with a bulge of 1, a half circle, gives 10 * 2 / 4 = 5. A bulge of 0 would
    // divide by zero, so DrawDimensions asks for the radius only where IsArc holds.
    return chord * (1 + bulge * bulge) / (4 * std::fabs(bulge));
}

void PlaceArrow(XEntityDocument* doc, XEntityLayer* layer, const std::string& block, const XVertex& at,
                double rotation, double scale) {
    auto* insert = new XInsert(XEntityExtents{at.m_x, at.m_y, at.m_x, at.m_y, at.m_z, at.m_z});
    insert->m_pDoc = doc;
    insert->SetInsertionX(at.m_x);
    insert->SetInsertionY(at.m_y);
    insert->SetInsertionZ(at.m_z);
    insert->SetScaleX(scale);
    insert->SetScaleY(scale);
    // A zero Z scale makes a reference that other programs refuse.
    insert->SetScaleZ(scale);
    insert->SetRotation(rotation);
    insert->SetBlock(nullptr, nullptr, block, 1, nullptr, nullptr, nullptr, false, 1.0, 1.0, true);
    // Has to follow the point, scales, rotation and block: the box given to the constructor is no
    // more than the insertion point.
    insert->UpdateExtents();
    if (doc)
        doc->AddEntityToLayer(layer, insert, false, true);
    else
        delete insert;
}

void PlaceLength(XEntityDocument* doc, XEntityLayer* layer, XEntityStyle* style, double height,
                 const std::string& text, const double at[2], double rotation) {
    // A starting box, estimated at 0.8 of the height per character: five characters at height 2
    // get a width of 5 * 2 * 0.8 = 8.
    XEntityExtents box{at[0],          at[1], at[0] + static_cast<double>(text.size()) * height * 0.8,
                       at[1] + height, 0,     0};
    auto* entity = new XText(box);
    entity->m_pDoc = doc;
    entity->SetTextStyle(style);
    entity->SetHeight(height);
    entity->SetTextAndHeight(height, text);
    entity->SetRotation(rotation);
    entity->SetCenterAlignment(at[0], at[1], 0);
    if (doc)
        doc->AddEntityToLayer(layer, entity, false, true);
    else
        delete entity;
}

} // namespace

void DrawDimensions(XPolyline& polyline, XEntityLayer* textLayer, XEntityLayer* arrowLayer,
                    XEntityStyle* style, double textHeight, const std::string& endBlock,
                    const std::string& startBlock, double offset, bool writeLengths, bool drawArrows,
                    double textAngle) {
    // A reference to the polyline's own list, so the loop below walks it as it stands after the
    // coincident vertices are gone. A copy taken here would still hold sides of no length, which
    // have no usable bearing.
    const auto& vertexList = polyline.GetVertexList();
    polyline.RemoveCoincidentVertices();
    XEntityDocument* doc = polyline.m_pDoc;
    const double scale = ScaleFactor(doc);
    const double styleHeight = style ? style->GetScaledHeight() : 0;
    ForEachSegment(vertexList, polyline.IsClosed(), [&](const XVertex& a, const XVertex& b) {
        const double bearing = Bearing(a, b);
        if (drawArrows) {
            PlaceArrow(doc, arrowLayer, startBlock, a, bearing, scale);
            PlaceArrow(doc, arrowLayer, endBlock, b, bearing + M_PI, scale);
        }
        if (writeLengths) {
            // For an arc this is still the straight distance between its ends; the radius written
            // after it tells the curve.
            const double chord = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
            const std::string text =
                a.IsArc() ? platform::text::Format("%.2lf R=%.2lf", chord, ArcRadius(chord, a.m_bulge))
                          : platform::text::Format("%.2lf", chord);
            // With textAngle 0, bearings up to 90 degrees and from 270 degrees on keep their
            // direction; a side running at 180 degrees has its text turned to 360.
            const bool upright = bearing <= textAngle + M_PI / 2 || bearing >= textAngle + 3 * M_PI / 2;
            // A turned text has its top towards the side, so its point moves out by the style
            // height: offset 0.5 and style height 2 give 2.5. A null style adds nothing.
            const double away = upright ? offset : offset + styleHeight;
            const double left = bearing + M_PI / 2;
            // The middle of the side, moved square to it on the left of a to b: from (0, 0) to
            // (10, 0) with 1 away, the text goes to (5, 1).
            const double at[2] = {(a.m_x + b.m_x) / 2 + away * std::cos(left),
                                  (a.m_y + b.m_y) / 2 + away * std::sin(left)};
            PlaceLength(doc, textLayer, style, textHeight, text, at, upright ? bearing : bearing + M_PI);
        }
        return true;
    });
}

std::size_t XDimensionSides::KeyHash::operator()(const Key& k) const {
    std::size_t h = 0;
    for (double v : {k.x0, k.y0, k.x1, k.y1}) {
        std::uint64_t bits = 0;
        // Copies the bit pattern of the double. Equal numbers must therefore have equal bits,
        // which is why Add normalises zeros before it looks up a key.
        std::memcpy(&bits, &v, sizeof bits);
        h ^= std::hash<std::uint64_t>()(bits) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    }
    return h;
}

void XDimensionSides::Add(const XPolyline& polyline) {
    ForEachSegment(polyline.GetVertexList(), polyline.IsClosed(), [&](const XVertex& a, const XVertex& b) {
        // + 0.0 makes -0 and 0, which compare equal, hash alike.
        Key key{a.m_x + 0.0, a.m_y + 0.0, b.m_x + 0.0, b.m_y + 0.0};
        // Puts the smaller end first, by x and then by y, so that a side walked either way has one
        // key: (5, 0) to (0, 0) and (0, 0) to (5, 0) both become 0, 0, 5, 0. Only the key is
        // turned; the stored side keeps the direction in which it was first met.
        if (std::make_pair(key.x1, key.y1) < std::make_pair(key.x0, key.y0)) {
            std::swap(key.x0, key.x1);
            std::swap(key.y0, key.y1);
        }
        // m_seen lasts from one call to the next, so a side shared by two polylines is kept from
        // the first one only. The ends must match exactly, and the bulge plays no part in the
        // comparison.
        if (!m_seen.insert(key).second) return true;
        auto side = std::make_unique<XPolyline>();
        // DrawDimensions takes both the scale and the target of its texts and arrows from this
        // pointer.
        side->m_pDoc = polyline.m_pDoc;
        auto first = std::unique_ptr<XVertex>(static_cast<XVertex*>(a.Clone()));
        auto second = std::unique_ptr<XVertex>(static_cast<XVertex*>(b.Clone()));
        // A vertex's bulge shapes the side that starts at it. The first clone keeps its own, so an
        // arc stays an arc; the second would otherwise bring along the curve of the next side.
        second->m_bulge = 0;
        second->m_radius = 0;
        side->AddVertex(std::move(first));
        side->AddVertex(std::move(second));
        m_sides.push_back(std::move(side));
        return true;
    });
}
