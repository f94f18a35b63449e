/*
 * Connects the surface interface used by the entities to free functions in the global namespace
 * that do the terrain and editing work. A call arrives through XSurfaceOperations, passes through
 * one forwarding method and reaches its function with the arguments and the result handed on
 * unchanged. The forwarding object has no data members, so nothing is carried in it from one call
 * to the next. InstallSurfaceOperations has to run before the interface can lead here.
 */
#include "surfaces/terrain/InstallSurfaceOperations.h"

#include "surfaces/editing/XAreaDivision.h"
#include "surfaces/editing/XMeshEdits.h"
#include "surfaces/editing/XSideDimensions.h"
#include "surfaces/entities/XSurfaceOperations.h"
#include "surfaces/terrain/XBreaklines.h"
#include "surfaces/terrain/XContours.h"
#include "surfaces/terrain/XMeshCubature.h"
#include "surfaces/terrain/XSurfaceCuts.h"
#include "surfaces/terrain/XSurfaceMesh.h"

namespace {

// The leading :: in the bodies matters: inside the class a bare Triangulate, for one, finds the
// member itself and would call it again without end. Since the methods are marked override, a
// signature changed in the interface stops the build here instead of leaving a method that is no
// longer reached.
class TerrainOperations final : public XSurfaceOperations {
public:
    int Triangulate(XPolyline& surface, const TerrainProgress& progress) override {
        return ::Triangulate(surface, progress);
    }
    XMaille* AddMaille(XPolyline& surface, XVertex* p1, XVertex* p2, XVertex* p3) override {
        return ::AddMaille(surface, p1, p2, p3);
    }
    // The array is passed as a pointer, so the compiler does not check that it has room for six
    // numbers. FaceIndex reads the plan width as extents[2] - extents[0] and the height as
    // extents[3] - extents[1].
    void GetMeshExtents(const XPolyline& surface, double extents[6]) override {
        ::GetMeshExtents(surface, extents);
    }
    void GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring) override {
        ::GetMeshBoundary(faces, ring);
    }
    int MakeHorizontalPlane(XPolyline& surface, const double extents[4], double z) override {
        return ::MakeHorizontalPlane(surface, extents, z);
    }
    // The result z comes before the position, and all three are doubles, so arguments given in x,
    // y, z order still compile when the first is a variable.
    bool GetElevationAt(const XPolyline& surface, double& z, double x, double y) override {
        return ::GetElevationAt(surface, z, x, y);
    }
    bool AddSolidFace(XPolyline& surface, const XSolid& face) override {
        return ::AddSolidFace(surface, face);
    }
    bool ClipMeshByPolygon(XPolyline& surface, const XPolyline& polygon) override {
        return ::ClipMeshByPolygon(surface, polygon);
    }
    // Each polyline is given to place as a unique_ptr, so the callback becomes its owner; one that
    // it does not store is destroyed.
    int CreateContours(XPolyline& surface, double step, XEntityLayer* layer, int threeDimensional,
                       double threshold, const std::function<void(std::unique_ptr<XPolyline>)>& place,
                       const TerrainProgress& progress) override {
        return ::CreateContours(surface, step, layer, threeDimensional, threshold, place, progress);
    }
    // The six results share one type and are told apart by position alone: cut before fill, first
    // overall, then terrain, then plan.
    void ComputeCubature(const XPolyline& surfaceA, const XPolyline& surfaceB, double& cut, double& fill,
                         double& terrainCut, double& terrainFill, double& planCut, double& planFill,
                         const std::function<void(const XMailleRecord&)>& report,
                         const TerrainProgress& progress) override {
        ::ComputeCubature(surfaceA, surfaceB, cut, fill, terrainCut, terrainFill, planCut, planFill, report,
                          progress);
    }
    // Reaches the overload of ComputeCubature that takes a single face. The interface gives it a
    // name of its own, and it has neither a report nor a progress callback.
    void ComputeFaceCubature(const XMaille& face, const XPolyline& surfaceB, double& cut, double& fill,
                             double& terrainCut, double& terrainFill, double& planCut,
                             double& planFill) override {
        ::ComputeCubature(face, surfaceB, cut, fill, terrainCut, terrainFill, planCut, planFill);
    }
    void SortVerticesByXY(const XPolyline& polyline, std::vector<XVertex*>& sorted) override {
        ::SortVerticesByXY(polyline, sorted);
    }
    // Gives 0 when the surface has no faces or the line is not a 3D polyline, and otherwise 1,
    // even if no part of the line met a face.
    int ApplyBreakline(XPolyline& surface, const XPolyline& line) override {
        return ::ApplyBreakline(surface, line);
    }
    // The pieces are added behind those already in the vector, and the count returned is the size
    // of the whole vector.
    int SplitAtUnknownHeights(const XPolyline& line,
                              std::vector<std::unique_ptr<XPolyline>>& pieces) override {
        return ::SplitAtUnknownHeights(line, pieces);
    }
    // Null when the surface has no faces, the line has fewer than two vertices, or no part of the
    // line touches a face.
    std::unique_ptr<XPolyline> DrapeOnMesh(const XPolyline& line, const XPolyline& surface,
                                           bool heightsFromSurface) override {
        return ::DrapeOnMesh(line, surface, heightsFromSurface);
    }
    std::unique_ptr<XPolyline> MeshInside(XPolyline& outline, bool batch) override {
        return ::MeshInside(outline, batch);
    }
    bool DeleteMeshFacesAt(XPolyline& surface, const double point[3], double tolerance,
                           const XEntityView* view) override {
        return ::DeleteMeshFacesAt(surface, point, tolerance, view);
    }
    bool FlipMeshEdge(XPolyline& surface, const double point[3], double tolerance,
                      const XEntityView* view) override {
        return ::FlipMeshEdge(surface, point, tolerance, view);
    }
    bool MergeMesh(XPolyline& surface, XPolyline& other) override { return ::MergeMesh(surface, other); }
    // Two results come back, one returned and one through second, and the caller owns both.
    std::unique_ptr<XPolyline> SplitByLine(const XPolyline& polyline, const XVertex* start,
                                           const double linePoint[2], double bearing, bool startInFirst,
                                           std::unique_ptr<XPolyline>& second) override {
        return ::SplitByLine(polyline, start, linePoint, bearing, startInFirst, second);
    }
    std::unique_ptr<XPolyline> DivideByParallelLine(const XPolyline& polyline, const XVertex* vertex,
                                                    double area, double bearing,
                                                    std::unique_ptr<XPolyline>& remainder,
                                                    bool* missed) override {
        return ::DivideByParallelLine(polyline, vertex, area, bearing, remainder, missed);
    }
    std::unique_ptr<XPolyline> DivideByPivotLine(const XPolyline& polyline, const XVertex* vertex,
                                                 const XVertex* otherEnd, double area,
                                                 std::unique_ptr<XPolyline>& remainder,
                                                 bool* missed) override {
        return ::DivideByPivotLine(polyline, vertex, otherEnd, area, remainder, missed);
    }
    // The end block comes before the start block; both are strings, so swapping them goes
    // unnoticed by the compiler.
    void DrawDimensions(XPolyline& polyline, XEntityLayer* textLayer, XEntityLayer* arrowLayer,
                        XEntityStyle* style, double textHeight, const std::string& endBlock,
                        const std::string& startBlock, double offset, bool writeLengths, bool drawArrows,
                        double textAngle) override {
        ::DrawDimensions(polyline, textLayer, arrowLayer, style, textHeight, endBlock, startBlock, offset,
                         writeLengths, drawArrows, textAngle);
    }
    bool SplitMeshComponents(XPolyline& surface, std::vector<std::unique_ptr<XPolyline>>& pieces) override {
        return ::SplitMeshComponents(surface, pieces);
    }
    bool CutMeshAlong(XPolyline& surface, const XPolyline& line,
                      std::vector<std::unique_ptr<XPolyline>>& pieces) override {
        return ::CutMeshAlong(surface, line, pieces);
    }
    int IntersectMeshes(const XPolyline& surface, const XPolyline& other,
                        std::vector<std::unique_ptr<XPolyline>>& lines) override {
        return ::IntersectMeshes(surface, other, lines);
    }
};

} // namespace

void InstallSurfaceOperations() {
    // Static, because its address is handed out and must stay valid after this function returns. A
    // repeated call passes the same object again.
    static TerrainOperations operations;
    SetSurfaceOperations(&operations);
}
