// The surface operations that XPolyline and XMaille name but that are
// computed above the codification, in surfaces/ (library kst_surfaces): the
// surface models, their cuts and edits, the area division and the side
// annotations. The program installs the implementation at start-up; the
// members of XPolyline and XMaille of the same names call through it.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Each operation takes the polyline or face it serves as its first argument, except
// GetMeshBoundary, which needs only the faces. That argument is const where the calling member is
// const, so changing one signature means changing the member, its forwarder and every
// implementation together. All operations are pure virtual: a class that leaves one out cannot be
// instantiated.
class XSurfaceOperations {
public:
    // Virtual so that an owner may delete an implementation through this base;
    // SetSurfaceOperations itself deletes none.
    virtual ~XSurfaceOperations() = default;

    virtual int Triangulate(XPolyline& surface, const TerrainProgress& progress) = 0;
    virtual XMaille* AddMaille(XPolyline& surface, XVertex* p1, XVertex* p2, XVertex* p3) = 0;
    // The size in the brackets is not enforced: an array parameter is a plain pointer, so the
    // caller must provide room for six values.
    virtual void GetMeshExtents(const XPolyline& surface, double extents[6]) = 0;
    // The ring receives raw pointers to vertices, so it owns none of them and must not outlive
    // them.
    virtual void GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring) = 0;
    virtual int MakeHorizontalPlane(XPolyline& surface, const double extents[4], double z) = 0;
    // The height comes first and is the output; x and y follow. The order is easy to mistake, as
    // all three are doubles.
    virtual bool GetElevationAt(const XPolyline& surface, double& z, double x, double y) = 0;
    virtual bool AddSolidFace(XPolyline& surface, const XSolid& face) = 0;
    virtual bool ClipMeshByPolygon(XPolyline& surface, const XPolyline& polygon) = 0;
    virtual int CreateContours(XPolyline& surface, double step, XEntityLayer* layer, int threeDimensional,
                               double threshold, const std::function<void(std::unique_ptr<XPolyline>)>& place,
                               const TerrainProgress& progress) = 0;
    // The six outputs have one type, so exchanging two of them in an implementation or a call
    // still compiles. Keep the order cut, fill, terrainCut, terrainFill, planCut, planFill here
    // and in ComputeFaceCubature.
    virtual void ComputeCubature(const XPolyline& surfaceA, const XPolyline& surfaceB, double& cut,
                                 double& fill, double& terrainCut, double& terrainFill, double& planCut,
                                 double& planFill, const std::function<void(const XMailleRecord&)>& report,
                                 const TerrainProgress& progress) = 0;
    virtual void ComputeFaceCubature(const XMaille& face, const XPolyline& surfaceB, double& cut,
                                     double& fill, double& terrainCut, double& terrainFill, double& planCut,
                                     double& planFill) = 0;
    virtual void SortVerticesByXY(const XPolyline& polyline, std::vector<XVertex*>& sorted) = 0;
    virtual int ApplyBreakline(XPolyline& surface, const XPolyline& line) = 0;
    // The line is const and stays as it is; the pieces are separate polylines owned by the
    // caller's vector.
    virtual int SplitAtUnknownHeights(const XPolyline& line,
                                      std::vector<std::unique_ptr<XPolyline>>& pieces) = 0;
    // Both inputs are polylines, so the compiler does not notice an exchange: the line comes
    // first, the surface second.
    virtual std::unique_ptr<XPolyline> DrapeOnMesh(const XPolyline& line, const XPolyline& surface,
                                                   bool heightsFromSurface) = 0;
    virtual std::unique_ptr<XPolyline> MeshInside(XPolyline& outline, bool batch) = 0;
    virtual bool DeleteMeshFacesAt(XPolyline& surface, const double point[3], double tolerance,
                                   const XEntityView* view) = 0;
    virtual bool FlipMeshEdge(XPolyline& surface, const double point[3], double tolerance,
                              const XEntityView* view) = 0;
    // Neither polyline is const, so a caller must expect the other one to be changed as well.
    virtual bool MergeMesh(XPolyline& surface, XPolyline& other) = 0;
    virtual std::unique_ptr<XPolyline> SplitByLine(const XPolyline& polyline, const XVertex* start,
                                                   const double linePoint[2], double bearing,
                                                   bool startInFirst, std::unique_ptr<XPolyline>& second) = 0;
    // Missed is a pointer, not a reference, and the forwarder passes it on without a test, so a
    // null given by the caller arrives here. The same holds for DivideByPivotLine.
    virtual std::unique_ptr<XPolyline> DivideByParallelLine(const XPolyline& polyline, const XVertex* vertex,
                                                            double area, double bearing,
                                                            std::unique_ptr<XPolyline>& remainder,
                                                            bool* missed) = 0;
    virtual std::unique_ptr<XPolyline> DivideByPivotLine(const XPolyline& polyline, const XVertex* vertex,
                                                         const XVertex* otherEnd, double area,
                                                         std::unique_ptr<XPolyline>& remainder,
                                                         bool* missed) = 0;
    // The end block comes before the start block, and the text layer before the arrow layer. Each
    // pair shares a type, so an exchange compiles without a word.
    virtual void DrawDimensions(XPolyline& polyline, XEntityLayer* textLayer, XEntityLayer* arrowLayer,
                                XEntityStyle* style, double textHeight, const std::string& endBlock,
                                const std::string& startBlock, double offset, bool writeLengths,
                                bool drawArrows, double textAngle) = 0;
    virtual bool SplitMeshComponents(XPolyline& surface, std::vector<std::unique_ptr<XPolyline>>& pieces) = 0;
    virtual bool CutMeshAlong(XPolyline& surface, const XPolyline& line,
                              std::vector<std::unique_ptr<XPolyline>>& pieces) = 0;
    virtual int IntersectMeshes(const XPolyline& surface, const XPolyline& other,
                                std::vector<std::unique_ptr<XPolyline>>& lines) = 0;
};

// Installs the operations (not owned; they outlive every polyline) and
// returns the ones installed before.
XSurfaceOperations* SetSurfaceOperations(XSurfaceOperations* operations);
// The operations installed; throws std::logic_error when none is, rather
// than leave a surface command doing nothing.
XSurfaceOperations& SurfaceOperations();
