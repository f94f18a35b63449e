// A constraint of a floor-plan sketch network (entity kind 11).
//
// A constraint binds vertices of its network (not owned, shared with the
// other constraints) with an imposed value of its kind: a length, an angle,
// an alignment, a parallel... The geometry update computes the value
// measured on the current positions and the annotation points. A kind-7
// constraint (an intermediate point) has as parent the distance constraint
// it divides.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CReseau;
class XSommetReseau;

namespace platform::drawing {
class ViewportDrawer;
}
class XSymboleAssocie;
class XEntityStyle;

class XContrainte : public XEntity {
    KST_DECLARE_SERIAL(XContrainte)

public:
    static constexpr std::int16_t kKind = 11;
    enum : std::uint32_t {
        kDistance = 0,
        kLiaison = 1,
        kAngle = 2,
        kDistancePerpendiculaire = 3,
        kAlignement = 4,
        kParallele = 5,
        kArc = 6,
        kPointIntermediaire = 7,
        kCotation = 8,
    };

    XContrainte();
    XContrainte(std::uint32_t kind, const std::vector<XSommetReseau*>* vertices, CReseau* network);
    ~XContrainte() override;

    // After the common part: kind, value, the two annotation points in
    // plan, the ratios, the weight, the vertices by their position in the
    // network being read, then the symbols (entity format 11) and the
    // dimension style with the reserved doubles (version 45).
    void Serialize(platform::Archive& ar) override;
    void Move(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    XEntity* Clone() const override;
    // The geometry update: measured value, annotation points and box.
    void UpdateExtents() override;
    // The entity base's test first, then the shape of the kind: the side
    // AB (kinds 0, 1, 8), A to point 1 (3), point 1 to point 2 (5), the
    // segments between the vertices (4), the angle's arc (2), the arc
    // through the vertices (6), the symbols (7). A hit is kept in the entity.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    // Kinds 0, 1 and 8 under the hover point: the vector A to B at the hit point.
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override;
    // The same shapes against a rectangle (xmin, ymin, xmax, ymax); kind 7 never.
    bool IntersectsRect(const double rect[4]) const override;
    // The mirror: a kind-8 constraint with a dimension style other than
    // "Aucun" is an aligned dimension (in DGN mode a dimension element),
    // any other an ExContrainte (in DGN mode nothing).
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    // Brings the mirror up to date.
    void UpdateDwgEntity() override;

    // Handles, numbered from 1: the midpoint of a distance, the two arc
    // points of an angle, the foot of a perpendicular distance, the middles
    // of an alignment's segments, both points of a parallel and their
    // middle, the centre of an arc, the intermediate point.
    int GetVertexCount() const override;
    std::array<double, 3> GetVertex(int number) const override;
    // The drawing view: the kind's shape with its labels.
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC&, bool) override {}
    // A pen of the kind's colour, dashed but for links and arcs, wider when
    // selected; the texts take its colour.
    void SelectPen(XDeviceContext& dc, const XEntityView& view) override;
    void RestorePen(XDeviceContext& dc) override;
    // A link (kind 1) of two vertices written into the DWG drawing as a
    // polyline of its own, with the constraint's layer, colour and line
    // type; the constraint keeps its mirror. False when none was made.
    bool ConvertLinkToLine();
    // The side V1-V2 (V2-V1 unless forwards) written as a "%.2lf" text of
    // the length (or of the imposed value) beside its middle, kept readable
    // from the reference angle (radians), and with symbols the start and
    // end blocks at its ends; nothing for fewer than two vertices.
    void WriteAsDrawing(XEntityLayer* textLayer, XEntityLayer* symbolLayer, XEntityStyle* textStyle,
                        const std::string& endSymbol, const std::string& startSymbol, double offset,
                        bool withSymbols, double referenceAngle, bool forwards, bool imposedValue);
    // The weight that marks a link standing in for an arc while a room is traced.
    static constexpr double kTemporaryArcWeight = -100.0;
    // The value and error labels along a screen segment.
    void DrawLabels(XDeviceContext& dc, XDevicePoint start, XDevicePoint end);

    // The dimension style: the name given, else the setting's default.
    void SetDimensionStyle(const char* name);
    // Whether the constraint is mirrored as a dimension.
    bool IsDimension() const;
    // The colour (0x00BBGGRR) of the constraint's kind in its document.
    std::uint32_t GetKindColor() const;
    // The traits of the mirror's drawing: the kind's colour, and an opaque
    // alignment.
    void SetConstraintTraits(platform::drawing::ViewportDrawer& drawer) const;
    // The arc of an angle (centre A, from point 1 to point 2) or of an arc
    // constraint (through its three vertices), counter-clockwise from start
    // over sweep; false for other kinds, too few vertices or aligned ones.
    bool GetArc(double& cx, double& cy, double& radius, double& start, double& sweep) const;

private:
    // The dimension element of a DGN drawing.
    bool WriteDgnDimension(platform::drawing::DgElementId owner, int flag);

public:
    // The name of a kind (the constraint's own for a negative one); empty
    // for an unknown kind.
    std::string GetTypeName(int kind = -1) const;
    // Kinds 0, 1 and 8: no bit but 0 and 3, and not 9.
    static bool IsDistanceKind(std::uint32_t kind) { return (kind & ~9u) == 0 && kind != 9; }
    bool IsDistance() const { return IsDistanceKind(m_nType); }
    // The first two, three or four vertices; false with fewer than two.
    bool GetSommets(XSommetReseau*& a, XSommetReseau*& b) const;
    bool GetSommets(XSommetReseau*& a, XSommetReseau*& b, XSommetReseau*& c) const;
    bool GetSommets(XSommetReseau*& a, XSommetReseau*& b, XSommetReseau*& c, XSommetReseau*& d) const;
    // The number of vertices a kind reads: 2 for the distances, 3 for kinds
    // 2, 3, 6 and 7, 4 for kind 5, 2 for an alignment.
    static std::size_t MinimumVertices(std::uint32_t kind);
    bool HasEnoughVertices() const { return m_lstSommets.size() >= MinimumVertices(m_nType); }
    // The divided constraint of a kind-7 constraint; null when none.
    XContrainte* GetDividedConstraint() const;
    // From this link and one of its ends: the only other link (kind 1) of
    // the network ending at that vertex, with its far end; null when there
    // is none or more than one, so that a walk stops at a fork.
    XContrainte* FindNextLink(const XSommetReseau* vertex, XSommetReseau*& farEnd) const;
    // A hit of the segment AB of a distance-like constraint within the
    // tolerance; out receives the nearest point.
    bool HitTestSegment(double x, double y, double tolerance, double out[2]) const;
    // Runs segment over each segment of the kind's shape, or arc over its
    // arc (centre, radius, angles counter-clockwise), until one answers true.
    void ForEachSegment(const std::function<bool(const double*, const double*)>& segment,
                        const std::function<bool(const double*, double, double, double)>& arc) const;
    bool Uses(const XSommetReseau* vertex) const;

    std::uint32_t m_nType = 0;
    double m_dValeur = 0;
    double m_dMesure = 0;
    std::vector<XSommetReseau*> m_lstSommets; // not owned
    std::vector<std::unique_ptr<XSymboleAssocie>> m_lstSymboles;
    double m_dRatio1 = 0.5, m_dRatio2 = 0.5;
    double m_pt1[3] = {0, 0, 0};
    double m_pt2[3] = {0, 0, 0};
    double m_dPoids = 1.0;
    CReseau* m_pReseau = nullptr;
    std::string m_strDimStyle;
    double m_dReserve[4] = {0, 0, 0, 0};

private:
    std::optional<XPen> m_penBefore;
};
