/*
 * Forwards the surface members of XPolyline and XMaille to one installed XSurfaceOperations
 * object, so that the entity classes link without the code that computes the surfaces. Each member
 * passes its own object, where the operation needs one, then its arguments in their order, and
 * returns the result unchanged. The shared state is a single pointer, set by SetSurfaceOperations
 * and read at each call through SurfaceOperations. An implementation must therefore be installed
 * before the first of these members is called, or the call throws std::logic_error. No argument is
 * checked here: null pointers, empty lists and out-of-range values reach the implementation as
 * they came.
 */
#include "surfaces/entities/XSurfaceOperations.h"

#include <stdexcept>

namespace {

// Null until the first installation. It is a plain pointer with no lock, so installing must not
// run at the same time as a surface call on another thread.
XSurfaceOperations* g_operations = nullptr;

} // namespace

// Returning the previous pointer lets a caller replace the operations for a while and put them
// back: keep the result of SetSurfaceOperations(&mine), work, then pass that result in again.
// Passing null uninstalls them, and the surface members throw from then on. Nothing is deleted
// here.
XSurfaceOperations* SetSurfaceOperations(XSurfaceOperations* operations) {
    XSurfaceOperations* before = g_operations;
    g_operations = operations;
    return before;
}

XSurfaceOperations& SurfaceOperations() {
    // Checked at each call, not once, because the pointer can be replaced or cleared between two
    // calls.
    if (!g_operations) throw std::logic_error("the surface operations are not installed");
    return *g_operations;
}

int XPolyline::Triangulate(const TerrainProgress& progress) {
    return SurfaceOperations().Triangulate(*this, progress);
}

XMaille* XPolyline::AddMaille(XVertex* p1, XVertex* p2, XVertex* p3) {
    return SurfaceOperations().AddMaille(*this, p1, p2, p3);
}

void XPolyline::GetMeshExtents(double extents[6]) const {
    SurfaceOperations().GetMeshExtents(*this, extents);
}

// The one forwarder that does not pass its own polyline: the ring depends on the faces given, not
// on the object the call is made on.
void XPolyline::GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring) {
    SurfaceOperations().GetMeshBoundary(faces, ring);
}

int XPolyline::MakeHorizontalPlane(const double extents[4], double z) {
    return SurfaceOperations().MakeHorizontalPlane(*this, extents, z);
}

bool XPolyline::GetElevationAt(double& z, double x, double y) const {
    return SurfaceOperations().GetElevationAt(*this, z, x, y);
}

bool XPolyline::AddSolidFace(const XSolid& face) {
    return SurfaceOperations().AddSolidFace(*this, face);
}

bool XPolyline::ClipMeshByPolygon(const XPolyline& polygon) {
    return SurfaceOperations().ClipMeshByPolygon(*this, polygon);
}

// The place callback is passed by reference and not stored here; it is handed each contour as a
// unique_ptr and so becomes its owner.
int XPolyline::CreateContours(double step, XEntityLayer* layer, int threeDimensional, double threshold,
                              const std::function<void(std::unique_ptr<XPolyline>)>& place,
                              const TerrainProgress& progress) {
    return SurfaceOperations().CreateContours(*this, step, layer, threeDimensional, threshold, place,
                                              progress);
}

// This polyline goes in as surface A. The six results are references to the caller's own
// variables, so whatever the implementation writes is seen there directly.
void XPolyline::ComputeCubature(const XPolyline& surfaceB, double& cut, double& fill, double& terrainCut,
                                double& terrainFill, double& planCut, double& planFill,
                                const std::function<void(const XMailleRecord&)>& report,
                                const TerrainProgress& progress) const {
    SurfaceOperations().ComputeCubature(*this, surfaceB, cut, fill, terrainCut, terrainFill, planCut,
                                        planFill, report, progress);
}

// Calls ComputeFaceCubature, not ComputeCubature: the work is for this one face against surface B,
// with neither a report callback nor progress.
void XMaille::ComputeCubature(const XPolyline& surfaceB, double& cut, double& fill, double& terrainCut,
                              double& terrainFill, double& planCut, double& planFill) const {
    SurfaceOperations().ComputeFaceCubature(*this, surfaceB, cut, fill, terrainCut, terrainFill, planCut,
                                            planFill);
}

void XPolyline::SortVerticesByXY(std::vector<XVertex*>& sorted) const {
    SurfaceOperations().SortVerticesByXY(*this, sorted);
}

int XPolyline::ApplyBreakline(const XPolyline& line) {
    return SurfaceOperations().ApplyBreakline(*this, line);
}

int XPolyline::SplitAtUnknownHeights(std::vector<std::unique_ptr<XPolyline>>& pieces) const {
    return SurfaceOperations().SplitAtUnknownHeights(*this, pieces);
}

std::unique_ptr<XPolyline> XPolyline::DrapeOnMesh(const XPolyline& surface, bool heightsFromSurface) const {
    return SurfaceOperations().DrapeOnMesh(*this, surface, heightsFromSurface);
}

std::unique_ptr<XPolyline> XPolyline::MeshInside(bool batch) {
    return SurfaceOperations().MeshInside(*this, batch);
}

bool XPolyline::DeleteMeshFacesAt(const double point[3], double tolerance, const XEntityView* view) {
    return SurfaceOperations().DeleteMeshFacesAt(*this, point, tolerance, view);
}

bool XPolyline::FlipMeshEdge(const double point[3], double tolerance, const XEntityView* view) {
    return SurfaceOperations().FlipMeshEdge(*this, point, tolerance, view);
}

bool XPolyline::MergeMesh(XPolyline& other) {
    return SurfaceOperations().MergeMesh(*this, other);
}

// The two results leave by different ways, one as the return value and the other through second;
// both belong to the caller.
std::unique_ptr<XPolyline> XPolyline::SplitByLine(const XVertex* start, const double linePoint[2],
                                                  double bearing, bool startInFirst,
                                                  std::unique_ptr<XPolyline>& second) const {
    return SurfaceOperations().SplitByLine(*this, start, linePoint, bearing, startInFirst, second);
}

std::unique_ptr<XPolyline> XPolyline::DivideByParallelLine(const XVertex* vertex, double area, double bearing,
                                                           std::unique_ptr<XPolyline>& remainder,
                                                           bool* missed) const {
    return SurfaceOperations().DivideByParallelLine(*this, vertex, area, bearing, remainder, missed);
}

std::unique_ptr<XPolyline> XPolyline::DivideByPivotLine(const XVertex* vertex, const XVertex* otherEnd,
                                                        double area, std::unique_ptr<XPolyline>& remainder,
                                                        bool* missed) const {
    return SurfaceOperations().DivideByPivotLine(*this, vertex, otherEnd, area, remainder, missed);
}

void XPolyline::DrawDimensions(XEntityLayer* textLayer, XEntityLayer* arrowLayer, XEntityStyle* style,
                               double textHeight, const std::string& endBlock, const std::string& startBlock,
                               double offset, bool writeLengths, bool drawArrows, double textAngle) {
    SurfaceOperations().DrawDimensions(*this, textLayer, arrowLayer, style, textHeight, endBlock, startBlock,
                                       offset, writeLengths, drawArrows, textAngle);
}

bool XPolyline::SplitMeshComponents(std::vector<std::unique_ptr<XPolyline>>& pieces) {
    return SurfaceOperations().SplitMeshComponents(*this, pieces);
}

bool XPolyline::CutMeshAlong(const XPolyline& line, std::vector<std::unique_ptr<XPolyline>>& pieces) {
    return SurfaceOperations().CutMeshAlong(*this, line, pieces);
}

int XPolyline::IntersectMeshes(const XPolyline& other, std::vector<std::unique_ptr<XPolyline>>& lines) const {
    return SurfaceOperations().IntersectMeshes(*this, other, lines);
}
