// The polyline tool (shape id 4, the kind of XPolyline): draws a polyline
// point by point with straight edges, arcs tangent to the edge before or
// arcs through three points, each vertex clicked, typed, or placed by a
// distance and an angle (assist); it closes, fits and lengthens the last
// edge of the polyline being drawn. Handed a grip of a selected polyline by
// the selection tool, it moves that vertex or reshapes that arc at the next
// click.
//
// The polyline being drawn is filed on the current layer at its first
// point, so the document owns it from then on; the tool deletes it only
// while it holds a single vertex.
#pragma once

#include "surfaces/entities/XPolylineDrawing.h"
#include "tools/XRibbonContext.h"
#include "view/CDrawTool.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CContour;
class CKestDoc;
class XCadView;
class XPolyline;
class XPopupMenu;
class XProfil;
class XVertex;

class CPolyTool : public CDrawTool {
public:
    static constexpr int kShape = kPoly;
    // The context menu's and the commands' ids (the ribbon sends
    // kRibbonCommandBase plus the id).
    static constexpr int kCmdQuit = 100, kCmdClose = 101, kCmdFit = 102, kCmdExtend = 103, kCmdStraight = 104,
                         kCmdTangentArc = 105, kCmdThreePointArc = 106, kCmdAssist = 139;
    // Commands of a selected polyline.
    static constexpr int kCmdAddVertex = 108, kCmdDeleteVertex = 109, kCmdMoveVertex = 110,
                         kCmdConstrain = 111, kCmdExtract = 113, kCmdSmooth = 127, kCmdSegmentLength = 140,
                         kCmdReverse = 143;
    // Commands of a selected polyline or surface handed to other operations
    // (CPolyToolSurface.cpp).
    static constexpr int kCmdCreateContour = 112, kCmdProfile = 114, kCmdProject = 115, kCmdProperties = 116,
                         kCmdThreshold = 117, kCmdCutMesh = 118, kCmdContourLines = 119, kCmdDivision = 120,
                         kCmdDeleteLink = 121, kCmdFlipLink = 122, kCmdMeshArea = 123, kCmdMeshPolyline = 124,
                         kCmdStakeOut = 125, kCmdOffset = 126, kCmdParallel = 128, kCmdSlide = 129,
                         kCmdCodedObject = 130, kCmdDissociate = 131, kCmdMergeMeshes = 132,
                         kCmdVolumeLevel = 133, kCmdVolumeTwo = 134, kCmdVolumeHeap = 135,
                         kCmdMeshIntersections = 136, kCmdGreyLevels = 137, kCmdStakeOutPoint = 138,
                         kCmdAddToDmpc = 141, kCmdRemoveFromDmpc = 142, kCmdAltimetricReference = 144;
    static bool IsSurfaceCommandBuilt(int index);
    // The polyline's flag that offers it as a threshold of a surface, and
    // the view's instrument mode of stake-out.
    static constexpr std::uint16_t kThresholdFlag = 8;
    static constexpr int kModeStakeOut = 5;
    // False when the index is not one of those commands.
    bool OnSurfaceCommand(int index);
    // Command 112 past its question: the contour of the polyline's points; true when made.
    bool CreateContour(XPolyline& polyline);
    // Command 114 past its question.
    void CreateProfile(XPolyline& polyline);
    // The windows and document commands the surface commands open, set by
    // the program (tools/ui); a command whose entry is unset does nothing.
    struct SurfaceOperations {
        // Dialog 472 on the contour's name and colour; false on Cancel.
        std::function<bool(std::string& name, std::int16_t& colour)> askContour;
        // The long profile from the surfaces (dialog 478) along the polyline; above 0 when drawn.
        std::function<int(CKestDoc&, XPolyline&)> longProfile;
        // The contour lines of a surface; above 0 when some were drawn.
        std::function<int(CKestDoc&, XPolyline&)> contourLines;
        std::function<void(CKestDoc&, XCadView*, XPolyline&, const double pick[3])> divide;
        // The observations inside the closed polyline meshed; the surface or null.
        std::function<XPolyline*(CKestDoc&, const XPolyline&)> meshInside;
        std::function<bool(CKestDoc&, XPolyline*)> cubatureSeuil, cubatureTas;
        std::function<bool(CKestDoc&, XPolyline*, XPolyline*)> cubature2;
    };
    static SurfaceOperations s_surface;
    // Shows the main window's stake-out category (command 125).
    static std::function<void()> s_showStakeOutCategory;
    // A point of the stake-out list (command 138), the next vertex; false on Cancel.
    static std::function<bool(double point[3])> s_choosePoint;
    // The surface put at the head of the stake-out height references, heights
    // then taken from the surfaces (command 144).
    static std::function<void(const XPolyline& surface)> s_setAltimetricReference;
    // Dialog 426 over the document's cadastral documents (command 141): the
    // index of the one chosen, -1 on Cancel.
    static std::function<int(CKestDoc& doc)> s_chooseDmpc;
    // Whether the command of a selected polyline is wired (the others show greyed).
    static bool IsSelectedCommandBuilt(int index);
    // The context menu of a selected polyline or surface (CPolyToolCommands.cpp).
    void BuildSelectedMenu(XPopupMenu& menu) const;
    // A command of a selected polyline, run on the pick point.
    void OnSelectedCommand(int index);
    // The links and angles of the polyline's edges in the current
    // constraint network; false without one.
    bool BuildConstraints(const XPolyline& polyline);
    // Segment modes kept in the tracking shape.
    static constexpr int kTrackStraight = 1, kTrackTangent = 2, kTrackArcMiddle = 3, kTrackArcEnd = 4,
                         kTrackGrip = 7;

    CPolyTool();
    static void RegisterInstance();

    // The ribbon context of the situation at hand (CPolyToolRibbon.cpp);
    // with one polyline selected and the tool current, asks whether to go
    // on drawing it. False when no category applies.
    bool BuildRibbonContext(XRibbonContext& out);
    void ShowRibbonContext() override;
    static std::function<void(const XRibbonContext&)> s_showRibbonContext;

    void OnRButtonDown(XCadView* view, unsigned flags, XDevicePoint p) override;
    // The context menu of the tool's state.
    void BuildContextMenu(XPopupMenu& menu) const;
    // A choice of the menu: 1 to 12 are snap items, 0 nothing.
    void OnMenuChoice(int id);
    // The prompt's options are the entries of the menu.
    std::vector<XPromptOption> PromptOptions() const override;
    void RunPromptOption(int id) override { OnMenuChoice(id); }
    void OnTypedInput(const std::string& text, XCadView* view) override;
    void OnPoint(const double p[3], XDevicePoint q, bool fromClick) override;
    void OnCommand(int index, int extra) override;
    bool AnswersIndex(int index) const override;
    void OnActivate() override;
    void OnCancel() override;
    bool IsBusy() const override { return m_pEntity != nullptr; }
    // Step 6 also sets the rubber band of the grip handed over.
    void SetStep(int step) override;
    // The grip number of the current vertex; 0 without an edited polyline.
    int GetCurrentGrip() const;
    void OnMouseMove(XCadView* view, unsigned flags, XDevicePoint p) override;
    void SetTrackingPoint(const double world[3], bool snapped) override;
    void PaintTracking(QPainter& painter, XCadView& view) override;

    XPolyline* Polyline() const;

    // Each vertex after the first placed by distance and angle.
    bool m_bAssist = false;

    // What dialog 747 opens on; the answer is a distance (non-zero) and an
    // angle in radians, counter-clockwise from the last edge.
    struct ValueRequest {
        double distance = 0;
        double last[2] = {0, 0};
        bool hasPrevious = false;
        double previous[2] = {0, 0};
        double click[2] = {0, 0};
    };
    // Set by the program (tools/ui); without it the clicked point stays.
    static std::function<bool(const ValueRequest& request, double& distance, double& angle)> s_askValue;
    // The known-point dialog for the observation a moved vertex gets
    // instead of its own: name (proposed) and code; false on Cancel.
    static std::function<bool(std::string& name, std::string& code)> s_askKnownPoint;

protected:
    // A tool that stands for another kind of entity and draws as this one.
    explicit CPolyTool(int shape);

private:
    void DrawingContext(XRibbonContext& out) const;
    void PolylineContext(XRibbonContext& out, const XPolyline& polyline) const;
    bool ContourContext(XRibbonContext& out, CContour& contour);
    // Places a vertex of the polyline being drawn (steps other than 6).
    void PlaceVertex(const double p[3], XDevicePoint q);
    // The click of a grip move; false when nothing is to be done.
    bool MoveGrip(const double p[3]);
    // The last edge's start and end, for Ajuster and Prolonger; false when it
    // is an arc or missing.
    bool LastStraightEdge(XVertex*& start, XVertex*& end) const;
    void ScaleLastEdge(bool extend);
    void Quit();
    void Close();
    // Repaints the edge ending at the last vertex, the polyline shown as a
    // finished entity while it repaints.
    void RepaintLastEdge();
    void InvalidateRubber() const;
    bool RubberPoints(std::vector<std::array<double, 2>>& points) const;
};
