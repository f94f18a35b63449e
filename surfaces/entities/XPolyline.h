// The polyline of the drawing: a chain of vertices joined by straight or
// circular edges, open or closed, plane or 3D; or, when it holds faces, the
// carrier of a triangulated surface whose vertices are the surface points.
//
// The polyline owns its vertices and faces. Both lists are linked lists, so
// that a position taken in them stays valid across insertions; a face holds
// plain pointers to the vertices it uses and goes with the first of them
// that leaves the polyline. The arc data of an edge live on its start vertex
// (XVertex). After any change of vertices, UpdateExtents recomputes the
// boxes (the segment tests rely on them) and pushes the mirror.
#pragma once

#include "entities/XEntity.h"
#include "surfaces/entities/CSegment.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XVertex.h"

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CHelmert;
class XFormuleContext;
class XContourPolyline;
class XDico;
class XEntityLayer;
class XEntityStyle;
class XSolid;
struct XMailleRecord;

// Told the share done (0 to 100) of a long pass over a surface.
using TerrainProgress = std::function<void(int percent)>;

class XPolyline : public XEntity {
    KST_DECLARE_SERIAL(XPolyline)

public:
    using VertexList = std::list<std::unique_ptr<XVertex>>;
    using FaceList = std::list<std::unique_ptr<XMaille>>;

    static constexpr std::int16_t kKind = 4;
    static constexpr std::uint16_t kClosed = 1;
    static constexpr std::uint16_t k3D = 8;
    static constexpr std::uint16_t kMesh = 16;
    // Above this many chords for one arc, the chord copy gives up.
    static constexpr int kMaxChordsPerArc = 30000;
    // A polyface mesh indexes its vertices on signed 16 bits.
    static constexpr int kMaxFaceVertex = 32767;

    explicit XPolyline(const XEntityExtents& extents);
    // The diagonal of the box, both widths and the vertices' widths set to width.
    XPolyline(const XEntityExtents& extents, double width);
    XPolyline();
    ~XPolyline() override;

    // --- vertex list ---------------------------------------------------------
    // Gives the vertex the polyline's layer, document, style, colour and line
    // type, makes the polyline its owner and appends it.
    static void AddVertex(XPolyline& polyline, std::unique_ptr<XVertex> vertex);
    void AddVertex(std::unique_ptr<XVertex> vertex) { AddVertex(*this, std::move(vertex)); }
    // Prepends; the vertex takes the layer, style and document only.
    void InsertVertexAtStart(std::unique_ptr<XVertex> vertex);
    VertexList::iterator InsertVertexBefore(VertexList::iterator at, std::unique_ptr<XVertex> vertex);
    // Inserts after the reference (after the last vertex when the reference
    // is not in the list), splitting the reference's arc at the new vertex.
    // The end of the list (nothing inserted) when the list is empty; throws
    // std::invalid_argument, changing nothing, when the reference is the arc
    // vertex that ends an open polyline (its arc has no end to split).
    VertexList::iterator InsertVertexAfter(std::unique_ptr<XVertex> vertex, const XVertex* reference);
    // Unlinks the vertex and deletes the faces that use it; the caller owns
    // what is returned (null when the vertex is not in the list).
    std::unique_ptr<XVertex> RemoveVertex(const XVertex* vertex);
    void DeleteVertices();
    const VertexList& GetVertexList() const { return m_vertices; }
    // The vertex at a 0-based position; null beyond the end.
    XVertex* VertexAt(std::size_t index) const;
    XVertex* FirstVertex() const { return m_vertices.empty() ? nullptr : m_vertices.front().get(); }
    XVertex* LastVertex() const { return m_vertices.empty() ? nullptr : m_vertices.back().get(); }
    // Neighbours, the closing edge included when closed.
    XVertex* GetPreviousVertex(const XVertex* vertex) const;
    XVertex* GetFollowingVertex(const XVertex* vertex, bool wrap) const;
    // The vertex that owns a grip (1-based, arc vertices count 2), with its
    // neighbours; one grip past the last of a closed polyline is the first
    // vertex as the closing point, with no next.
    XVertex* GetVertexAt(int grip, XVertex** previous, XVertex** next) const;
    // 1-based; the vertex count when absent (GetVertexPosition) or 0 (FindVertexPosition).
    int GetVertexPosition(const XVertex* vertex) const;
    int FindVertexPosition(const XVertex* vertex) const;
    XVertex* FindVertexAtPoint(const double point[3], bool useZ) const;
    void Set3D();
    void SetWidth(double width);

    bool IsClosed() const { return (m_flags & kClosed) != 0; }
    bool Is3DPolyline() const { return (m_flags & k3D) != 0; }
    void SetClosed(bool closed);

    // --- faces ---------------------------------------------------------------
    const FaceList& GetFaceList() const { return m_faces; }
    bool HasFaces() const { return !m_faces.empty(); }
    // The face's corners must be vertices of this polyline.
    XMaille* AddFace(std::unique_ptr<XMaille> face);
    // A face by its corner points: a triangle of the first three and, when
    // the fourth differs from the third, a second of the first, third and
    // fourth; a corner within 1e-5 of a vertex reuses it.
    void AddFace(const double corners[4][3]);
    XVertex* FindOrAddVertex(const double point[3]);
    void DeleteFaces();
    bool FindFacesWithEdge(const XVertex* a, const XVertex* b, std::vector<XMaille*>& out) const;
    static bool IsBoundaryEdge(const XVertex* a, const XVertex* b, const std::vector<XMaille*>& faces);
    void RemoveLongFaces(double limit);
    // Binds the faces' archive references to the vertices whose saved
    // identities have the same low 32 bits; false when one names no vertex.
    bool BindFaces();
    // Faces dropped from the mirror because a corner lies past kMaxFaceVertex.
    int FacesBeyondIndexLimit() const;

    // --- measures ------------------------------------------------------------
    double GetLengthToVertex(const XVertex* target, bool use3D) const;
    // GetLengthToVertex of every vertex in list order, in one walk, then the
    // whole length (the closing segment of a closed polyline included).
    std::vector<double> GetCumulativeLengths(bool use3D) const;
    double GetLengthToPoint(const double point[3]) const;
    // The abscissa of the plan point on the chain, -1 when off it.
    double GetDistanceAtPoint(double& z, double x, double y) const;
    int GetPointAtDistance(double distance, double point[3], double& direction, double& z) const;
    double ComputeSurface() const;
    // Where a parcel's label goes: the middle of the first two crossings of
    // the horizontal line halfway up the vertices; false with fewer than two
    // crossings (an open chain, a flat outline).
    bool GetLabelPoint(double point[3]) const;
    // Throw std::invalid_argument with too few vertices.
    double GetStartDirection() const;
    double GetEndDirection() const;
    bool GetFacesCentroid(double centroid[3]) const;

    // --- queries -------------------------------------------------------------
    bool IsPointOnSegment(const XVertex* a, const XVertex* b, const double point[3], double foot[3],
                          double tolerance, int gripFlag, const XEntityView* view) const;
    bool FindSegmentAt(XVertex** a, XVertex** b, const double point[3], double foot[3], double tolerance,
                       const XEntityView* view);
    double GetNearestPoint(const double point[3], double nearest[3], double& abscissa) const;
    double GetDistanceFromPoint(const double point[3]) const;
    double SumVertexDistancesTo(const XPolyline& other) const;
    int GetNearestVertexIndex(const double point[3], int mode) const;
    int FindNearestVertex(const double point[3]) const override { return GetNearestVertexIndex(point, 1); }
    // 2 on the outline, 1 inside, 0 outside.
    int IsPointInside(const double point[3]) const;
    bool IsCounterClockwise() const;
    bool ContainsPolyline(const XPolyline& other) const;

    // --- clean-up and conversion ---------------------------------------------
    void Reverse();
    void RemoveDuplicateVertices();
    void RemoveCoincidentVertices();
    // Removes the vertex between its neighbours, the edge before it running on to the next.
    void DeleteMiddleVertex(const XVertex* vertex);
    // Removes the nearer end of the edge under the point (within the
    // tolerance), the edge's start on a tie; nothing on a surface, under
    // three vertices, off every edge or within 0.00001 of an end.
    bool DeleteNearestVertex(const double point[3], double tolerance);
    // The copy whose arcs are chords within the sagitta. When an arc would
    // need more than kMaxChordsPerArc chords, message 54327 is shown, the
    // copy stops at that arc's start vertex and truncated is set: such a
    // copy must not stand for the whole polyline.
    std::unique_ptr<XPolyline> CloneWithArcsAsSegments(double sagitta, bool* truncated = nullptr) const;
    // The chord copy at the chord distance, null when truncated or the
    // distance is not positive (the entities' interface).
    static std::unique_ptr<XPolyline> CloneWithArcsAsSegments(const XPolyline& polyline,
                                                              double chordDistance);
    void CopyProperties(XPolyline& target) const;
    // On a closed polyline, drops each vertex strictly inside the outline of
    // the others, then the coincident ones.
    void RemoveInnerVertices();
    // Appends copies of the other's vertices when neither is closed; with
    // closeWhenLooped, a result of five vertices or more whose last repeats
    // the first in plan loses the last and is closed.
    void AppendPolyline(XPolyline& other, bool closeWhenLooped);
    // A vertex at the foot of the point on the first segment within the
    // tolerance (a copy of the segment's start, its arc split there); the
    // segment's start, or null when nothing was inserted (a surface, no
    // segment there, a vertex already there).
    XVertex* InsertVertexAt(const double point[3], double tolerance);
    // The names of the known points the vertices stand on, each after a
    // space, an arc vertex as "R(name, signed radius)", the first again
    // when closed; false (with a beep) at the first vertex on no known
    // point, the text holding what was built so far. A parcel boundary
    // builds it from the points its vertices are linked to.
    virtual bool GetPointsDescription(std::string& text);

    // --- copies ----------------------------------------------------------------
    // Fills the target with this polyline's properties, vertices and faces
    // (the faces on the target's vertices); null with fewer than two vertices.
    XPolyline* CopyInto(XPolyline& target) const;
    // The copy as a contour polyline with the default fill; null with fewer than two vertices.
    std::unique_ptr<XContourPolyline> CloneAsContourLine() const;
    // Every vertex and arc centre through the fit (or its inverse); each arc
    // rebuilt about its new centre towards the next vertex, in its own sense.
    void TransformByHelmert(const CHelmert& fit, bool inverse);
    // Splits at the arcs: the straight stretches as open polylines, each arc
    // as an arc entity, on the layer and in the document.
    void ExplodeArcs();
    // Puts on the polyline's layer pieces of at most n vertices that follow
    // it, each from the last vertex of the one before (a closed one ends on
    // its first vertex again, without arc); the caller removes the polyline.
    // The number of pieces put on the layer.
    int SplitByVertexCount(int n);

    // --- offsets ---------------------------------------------------------------
    // The polyline at a constant distance (positive to the left of travel);
    // null when none can be made. Not yet on a layer.
    std::unique_ptr<XPolyline> OffsetPolyline(double distance);
    // The two-vertex polyline parallel to the one segment from start to next;
    // null when an arc would collapse.
    std::unique_ptr<XPolyline> OffsetSegment(double distance, const XVertex* start,
                                             const XVertex* next) const;
    // Joins offset segment records into a polyline with the properties of
    // this one: neighbours trimmed, extended or bridged, then the loops of
    // tight bends cut out. The records are changed (trimmed, bridged,
    // dropped). Removes this polyline's coincident vertices first. Null with
    // fewer than two vertices or no record.
    std::unique_ptr<XPolyline> BuildFromSegments(std::vector<CSegment>& records);

    // Binds a vertex's code vertex and its observation (the categories
    // "CVERTEX" and "VISEE") in the formula context before the formulas are
    // evaluated at it: at the first vertex always (to blank records when it
    // has none), later only when it has them. The codification installs it;
    // the one installed before is returned.
    using VertexFormulaBinder =
        std::function<void(XFormuleContext&, const XPolyline&, const XVertex&, bool first)>;
    static VertexFormulaBinder SetVertexFormulaBinder(VertexFormulaBinder binder);
    // The parallel at side x the offset formula's value and raised by the
    // height formula's, both evaluated at every vertex (a failed evaluation
    // keeps the value before, 0 at the first vertex), its ends cut at the
    // given angles to the alignment's end directions. The offset applied at
    // the first vertex goes to firstOffset. Null when none can be made.
    std::unique_ptr<XPolyline> OffsetByFormula(const std::string& offsetFormula,
                                               const std::string& heightFormula, double& firstOffset,
                                               double startCut, double endCut, int side);

    // --- cutting, lengthening, intersecting -----------------------------------
    // A new polyline: A with the stretch between the points where B's ends
    // fall on it replaced by B (reversed when drawn against A). Both open.
    static std::unique_ptr<XPolyline> ReplaceSection(const XPolyline& a, const XPolyline& b);
    // The crossings of the segment (third value: plan distance from its
    // start) or of the arc (third value: abscissa on this polyline), in that
    // order, appended to the list; whether any was found.
    bool IntersectSegment(const double start[2], const double end[2], std::vector<XCoord>& list) const;
    bool IntersectArc(const double start[2], const double end[2], const double centre[2], double bulge,
                      std::vector<XCoord>& list) const;
    // The stretch of the chain from one point on it to another (null: the
    // first, the last vertex), running on through the closing edge of a
    // closed polyline; null when either point is off the chain.
    std::unique_ptr<XPolyline> ExtractSection(const XCoord* from, const XCoord* to);
    // Cuts the polyline along the mask's outline and keeps what lies outside
    // it as new polylines with the same attachment (a closed polyline with
    // bit 7 as closed areas, the rest as open pieces); one inside the mask
    // goes. True when the polyline was replaced or deleted: it no longer
    // exists. False when it is left as it was (drawn above the mask, apart
    // from it, or an area difference that cannot be traced, with a beep).
    static constexpr std::uint16_t kAreaFlag = 0x80;
    bool EraseUnderMask(const XPolyline& mask);
    // The coded objects' masks come as windows: the mask polyline is rebuilt
    // from the window's outline.
    bool ClipToWindow(const XClipWindow& window, bool remove) override;
    // Every segment in plan, arcs as chords; the number appended.
    int GetSegments(std::vector<XSegment>& list) const;
    // Every vertex and the midpoint of every straight edge hit the other entity.
    bool IsInsideEntity(XEntity& other) const;

    // --- queries of the code offsets and tools -------------------------------
    // 1 with the crossing nearest to the origin (height 0), 0 when none.
    int IntersectRayNearest(const double origin[2], double bearing, double result[3]);
    // The direction in which the chain reaches the vertex; 0 at the first
    // vertex or for a vertex not in the list.
    double GetBearingAtVertex(const XVertex* vertex) const;
    // The same direction, as the tangent a tangent arc continues.
    double GetTangentAtVertex(const XVertex* vertex) const { return GetBearingAtVertex(vertex); }
    // The runs along which the height only rises (a level stretch rises) or
    // only falls, as new open polylines; their number.
    int SplitByHeightTrend(std::vector<std::unique_ptr<XPolyline>>& rising,
                           std::vector<std::unique_ptr<XPolyline>>& falling) const;

    // --- surface models ---------------------------------------------------------
    // The surface models, their cuts and edits, the area division and the
    // side annotations are computed above the codification, in surfaces/
    // (library kst_surfaces), by free functions of the same names that take
    // the polyline first (surfaces/terrain/XSurfaceMesh.h, XBreaklines.h,
    // XContours.h, XMeshCubature.h, XSurfaceCuts.h; surfaces/editing/
    // XMeshEdits.h, XAreaDivision.h, XSideDimensions.h), where each is
    // described; the program calls those. These members reach the same
    // functions through the XSurfaceOperations installed at start-up.
    int Triangulate(const TerrainProgress& progress = {});
    XMaille* AddMaille(XVertex* p1, XVertex* p2, XVertex* p3);
    void GetMeshExtents(double extents[6]) const;
    static void GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring);
    int MakeHorizontalPlane(const double extents[4], double z);
    bool GetElevationAt(double& z, double x, double y) const;
    bool AddSolidFace(const XSolid& face);
    bool ClipMeshByPolygon(const XPolyline& polygon);
    int CreateContours(double step, XEntityLayer* layer, int threeDimensional, double threshold,
                       const std::function<void(std::unique_ptr<XPolyline>)>& place = {},
                       const TerrainProgress& progress = {});
    // The most levels CreateContours cuts in one run.
    static constexpr int kMaxContourLevels = 10000;
    void ComputeCubature(const XPolyline& surfaceB, double& cut, double& fill, double& terrainCut,
                         double& terrainFill, double& planCut, double& planFill,
                         const std::function<void(const XMailleRecord&)>& report = {},
                         const TerrainProgress& progress = {}) const;
    void SortVerticesByXY(std::vector<XVertex*>& sorted) const;
    int ApplyBreakline(const XPolyline& line);
    int SplitAtUnknownHeights(std::vector<std::unique_ptr<XPolyline>>& pieces) const;
    std::unique_ptr<XPolyline> DrapeOnMesh(const XPolyline& surface, bool heightsFromSurface) const;
    std::unique_ptr<XPolyline> MeshInside(bool batch);
    bool DeleteMeshFacesAt(const double point[3], double tolerance, const XEntityView* view);
    bool FlipMeshEdge(const double point[3], double tolerance, const XEntityView* view);
    bool MergeMesh(XPolyline& other);
    std::unique_ptr<XPolyline> SplitByLine(const XVertex* start, const double linePoint[2], double bearing,
                                           bool startInFirst, std::unique_ptr<XPolyline>& second) const;
    std::unique_ptr<XPolyline> DivideByParallelLine(const XVertex* vertex, double area, double bearing,
                                                    std::unique_ptr<XPolyline>& remainder,
                                                    bool* missed = nullptr) const;
    std::unique_ptr<XPolyline> DivideByPivotLine(const XVertex* vertex, const XVertex* otherEnd, double area,
                                                 std::unique_ptr<XPolyline>& remainder,
                                                 bool* missed = nullptr) const;
    void DrawDimensions(XEntityLayer* textLayer, XEntityLayer* arrowLayer, XEntityStyle* style,
                        double textHeight, const std::string& endBlock, const std::string& startBlock,
                        double offset, bool writeLengths, bool drawArrows, double textAngle);
    bool SplitMeshComponents(std::vector<std::unique_ptr<XPolyline>>& pieces);
    bool CutMeshAlong(const XPolyline& line, std::vector<std::unique_ptr<XPolyline>>& pieces);
    int IntersectMeshes(const XPolyline& other, std::vector<std::unique_ptr<XPolyline>>& lines) const;

    // --- archive, dictionary -------------------------------------------------
    void Serialize(platform::Archive& ar) override;
    void BindRecord(XDico& dico);

    // --- entity slots --------------------------------------------------------
    bool WriteJsonGeometry() override;
    // A LineString, or for a closed polyline a Polygon whose ring closes;
    // appended whole or not at all.
    bool WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void ReadDgn(const platform::drawing::DgElementId& element) override;
    int GetVertexCount() const override;
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    int MapVertexIndex(int grip) const override;
    int VertexToGripIndex(int vertex) const;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    // The faces through XMaille::DrawFaceVector, else each segment with the
    // pen of the vertex it starts at.
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    int GetSnapPoints(std::vector<std::array<double, 3>>& points) const override;
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override;
    bool IntersectsRect(const double rect[4]) const override;
    // The ray's hit ahead of its origin nearest to it, with the direction of
    // the element hit; each edge is met within its own extent, in any mode.
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
    // Moves an end of an open polyline whose end segment is straight onto
    // the nearest boundary along that segment, each boundary met within its
    // own extent.
    bool ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                        int extra) override;
    // The same, naming the boundary met (when hit is given; untouched on false).
    bool ExtendToEntity(const double pick[2], double out[3], XEntity** hit,
                        const std::vector<XEntity*>& boundaries, int extra);
    // Cuts the polyline in two at the point; the second piece goes first in the document.
    void SplitAt(double point[2]) override;
    int IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const override;
    void CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const override;
    XEntity* Offset(const double point[2], double distance, bool ask = false) override;
    // Transforms: vertices and arc centres move, bulges stay; the reference
    // point follows the scaling about a point only.
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    // A copy on the same layer, last in the document, moved; null without a document.
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    void Rotate2(const double centre[2], double angle) override;
    // Raises every vertex; a polyline without faces becomes a 3D polyline.
    void AddZ(double dz) override;
    void Scale(const double centre[3], double factor) override;
    // Explodes into one line or arc per edge at height 0, on the layer and
    // in the document; the polyline itself is left to the caller.
    void ReleaseDependents() override;
    void AccumulateMeasures(XEntityMesures& measures) const override;
    XEntity* Clone() const override;
    void UpdateExtents() override;
    // UpdateExtents of a surface whose faces' boxes are current, from the
    // union of those boxes: the same extents without a pass over the faces.
    void UpdateExtentsFromFaces(const XEntityExtents& faces);
    void Flatten() override;
    void SetLayer(XEntityLayer* layer) override;
    void SetLinetype(XEntityLineType* lineType) override;
    void SetLinetypeName(const std::string& name) override;
    void SetColorIndex(int color) override;

    double m_reference[3] = {0, 0, 0};
    std::uint16_t m_flags = 0;
    double m_startWidth = 0, m_endWidth = 0;
    XVertex* m_pDrawingCursor = nullptr;
    std::uint8_t m_bShaded = 0;
    std::uint8_t m_bSlopeSign = 0;
    std::uint16_t m_nStyle = 0;
    std::uint16_t m_nFillMode = 0;
    std::int32_t m_nFillColor = -1;

protected:
    // What a parcel boundary adds to InsertVertexAt: where the new vertex
    // stands, from the foot of the point on its segment (false gives the
    // insertion up, nothing changed), and what follows its insertion.
    virtual bool PlaceInsertedVertex(const double foot[3], double at[3]);
    virtual void VertexInserted(XVertex& after, XVertex& inserted) {}
    // A vertex leaves the list, to be deleted.
    virtual void VertexLeaving(const XVertex& vertex) {}

private:
    // The surface operations rebuild the vertex and face lists in place.
    friend class XSurfaceLists;

    void Adopt(XVertex& vertex, bool full) const;
    // An exploded piece: the polyline's style, put on its layer and in its document.
    void PlaceExploded(XEntity* entity, const XVertex& from);
    // The properties, vertex and face copies of Clone and CopyInto.
    void FillCopy(XPolyline& target) const;
    VertexList::iterator Find(const XVertex* vertex);
    // The end of UpdateExtents, on the union of the boxes (when any).
    void FinishExtents(bool any);
    VertexList::const_iterator Find(const XVertex* vertex) const;
    void DeleteFacesUsing(const XVertex* vertex);
    std::vector<std::array<double, 3>> VertexPositions() const;
    // The end of a read-back from a mirror: a plane object holds no heights,
    // so a vertex whose plan position did not move keeps its own (in a 2D
    // document); then the boxes and arc centres are recomputed without
    // writing back the object just read.
    void FinishReadBack(const std::vector<std::array<double, 3>>& before, bool plane);
    // The area difference of this closed area polyline minus the closed
    // mask at the cut points; worked on copies, so false leaves it whole.
    bool EraseAreaUnderMask(const XPolyline& mask, const std::vector<XCoord>& cuts);
    // Puts a piece cut from this polyline where this one is attached.
    void PlaceMaskPiece(XPolyline* piece);
    // A cut on the walked chain: the segment carrying it and its place along it.
    struct MaskCut {
        std::size_t segment;
        double t;
        double x, y;
    };
    // The stretch of the chain between two cuts, as a new open polyline.
    std::unique_ptr<XPolyline> MakeMaskPiece(const std::vector<const XVertex*>& chain, const MaskCut& from,
                                             const MaskCut& to) const;

    VertexList m_vertices;
    FaceList m_faces;
    bool m_faceLimitReported = false;
    // The last mirror could not be written: the next update writes one.
    bool m_bMirrorPending = false;
};

// The segments of a polyline in order: each vertex with its successor, and
// for a closed polyline the closing segment once. f(a, b) returns false to stop.
template <class F> bool ForEachSegment(const XPolyline::VertexList& list, bool closed, F&& f) {
    if (list.size() < 2) return true;
    for (auto it = list.begin(); it != list.end(); ++it) {
        auto next = std::next(it);
        if (next == list.end()) {
            if (!closed) break;
            next = list.begin();
        }
        if (!f(**it, **next)) return false;
    }
    return true;
}

// Makes polylines for the entities below (arcs and circles turned into
// polylines); installed at start-up by InstallPolylineMaker.
void InstallPolylineMaker();
