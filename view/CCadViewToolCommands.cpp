// The drawing view's commands that only choose the interactive tool: the
// drawing and coded-object tools, the zoom steps (which suspend the tool at
// work so that it resumes after the zoom), the local tools of the field
// view, and the stake-out of the one selected object.
#include "view/CCadView.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/XAppServices.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "view/CDrawTool.h"
#include "view/CodeVertexEdit.h"

#include <cmath>

namespace {

constexpr int kLineTool = 0, kTextTool = 1, kCircleTool = 5, kRasterTool = 18;

// One command that needs nothing but a call of SelectTool. keepOld is passed as its
// suspendCurrent, so true sets the tool at work aside and false cancels it; refresh adds a call of
// UpdateLinkStatus afterwards.
struct ToolRow {
    int command, tool, option;
    bool keepOld, refresh;
};

constexpr ToolRow kTools[] = {
    {6042, kLineTool, 0, false, false},
    {6802, kTextTool, 0, false, false},
    {6058, CDrawTool::kPoly, 0, false, false},
    {6045, kCircleTool, 0, false, false},
    {6704, CDrawTool::kCode, 0, false, false},
    {34187, CDrawTool::kCode, 19, true, false},
    {35226, CDrawTool::kCode, 28, true, false},
    {6868, kRasterTool, 0, false, false},
    {6048, CDrawTool::kSelection, 0, false, false},
    {6431, CDrawTool::kLocal, 3, false, false},
    {34664, CDrawTool::kLocal, 12, false, false},
    {6057, CDrawTool::kZoom, 0, true, true},
    {6053, CDrawTool::kZoom, 3, true, true},
    {6054, CDrawTool::kZoom, 4, true, true},
    {6073, CDrawTool::kZoom, 5, true, true},
    {6074, CDrawTool::kZoom, 6, true, true},
    // The zoom buttons of the view and of its zoom pad.
    {34161, CDrawTool::kZoom, 3, true, false},
    {818, CDrawTool::kZoom, 3, true, false},
    {34168, CDrawTool::kZoom, 4, true, false},
    {34162, CDrawTool::kZoom, 5, true, false},
    {820, CDrawTool::kZoom, 5, true, false},
    {34169, CDrawTool::kZoom, 6, true, false},
    // "Imprimer": the window to print is chosen with the zoom tool.
    {57607, CDrawTool::kZoom, 11, false, false},
};

// The stake-out commands of the field view and their local-tool options.
constexpr struct { int command, option; } kStakeOut[] = {{34294, 2}, {4429, 10}, {34278, 11}};

// 6059 is left out: its handler does nothing, so it shows greyed.
constexpr int kCentredZoomButton = 825;

// Holds the ids of kTools and kStakeOut plus the four that the switch of OnToolCommand handles.
// Keep them in step: an id listed here that has neither a row nor a case ends in Decline.
const XCommandTable kToolCommandTable(CCadView::kCommandScope, XCommandTable::kView,
                                      {6042,
                                       6802,
                                       6058,
                                       6045,
                                       6704,
                                       34187,
                                       35226,
                                       6868,
                                       6048,
                                       6431,
                                       34664,
                                       6057,
                                       6053,
                                       6054,
                                       6073,
                                       6074,
                                       34161,
                                       818,
                                       34168,
                                       34162,
                                       820,
                                       34169,
                                       57607,
                                       CCadView::kCmdCentredZoom,
                                       kCentredZoomButton,
                                       34294,
                                       4429,
                                       34278,
                                       CCadView::kCmdStakeOutSelection,
                                       CCadView::kCmdDisplayAngle});

} // namespace

// Gives the view rotation that makes a segment of the entity point up the screen. Vertices count
// from 1; a vertex out of range or an entity with fewer than two vertices returns false and leaves
// radians untouched.
bool CCadView::SegmentDisplayRotation(const XEntity& entity, int vertex, double& radians) {
    const int n = entity.GetVertexCount();
    if (vertex < 1 || vertex > n || n < 2) return false;
    // The last vertex starts no segment, so the one that ends there is used: with 4 vertices,
    // vertex 4 takes the segment from 3 to 4.
    const int first = vertex == n ? vertex - 1 : vertex;
    const auto a = entity.GetVertex(first), b = entity.GetVertex(first + 1);
    // Measured from the vertical: a segment from (0,0) to (0,10) gives 0, one to (10,0) gives
    // -pi/2.
    radians = std::atan2(b[1] - a[1], b[0] - a[0]) - M_PI / 2;
    return true;
}

// Asks for a rotation and applies it. The value proposed is the present twist, or the direction of
// a segment of the first selected entity, at the vertex where the tool of its kind stands. Values
// are converted to the site's angle unit for the dialog and back to radians for RotateView.
void CCadView::OnDisplayAngle() {
    XAppServices* app = GetAppServices();
    if (!app || !m_pDocument) return;
    double value = app->RadianToAngle(m_transform.m_dTwist);
    const auto& selection = DrawingOf(m_pDocument)->GetSelection();
    if (selection.GetCount() > 0)
        if (const XEntity* first = selection.GetAt(0))
            if (const CDrawTool* tool = CDrawTool::FindTool(first->m_nKind)) {
                double radians = 0;
                // When the tool's vertex fits no segment, the present twist stays as the proposal.
                if (SegmentDisplayRotation(*first, tool->GetCurrentVertex(), radians))
                    value = app->RadianToAngle(radians);
            }
    if (!DrawingOf(m_pDocument)->SaisieGenerique(::GetString(52131), value)) return;
    // In field work a rotation chosen by hand stops the view following the
    // instrument.
    RotateView(app->AngleToRadian(value));
}

// Turns the view about the middle of what it shows, keeping its size. The extents are in eye
// coordinates, ordered x min, y min, x max, y max, z min, z max.
void CCadView::RotateView(double angle) {
    const std::array<double, 6> old = m_transform.m_extents;
    const double eye[3] = {(old[0] + old[2]) / 2, (old[1] + old[3]) / 2, (old[4] + old[5]) / 2};
    double world[3] = {0, 0, 0};
    // The centre has to be taken to world coordinates before SetRotation, while the old rotation
    // still applies; WorldToEye then finds where the same world point lies under the new one.
    m_transform.EyeToWorld(world, eye);
    m_transform.SetRotation(angle);
    double centre[3] = {eye[0], eye[1], eye[2]};
    m_transform.WorldToEye(world, centre);
    // Half sizes come from the old extents, so the scale does not change: x from 0 to 100 gives 50
    // on each side of the new centre.
    const double hx = (old[2] - old[0]) / 2, hy = (old[3] - old[1]) / 2, hz = (old[5] - old[4]) / 2;
    m_transform.m_extents = {centre[0] - hx, centre[1] - hy, centre[0] + hx,
                             centre[1] + hy, centre[2] - hz, centre[2] + hz};
    m_transform.SetDeviceRect(ClientRect(), GetGsView());
    m_bAutoOrientation = false;
    UpdateDisplayRotation();
    Invalidate();
    UpdateWindow();
}

// Hands the document the twist with its sign reversed. It reads m_dTwist, so RotateView calls it
// only after SetRotation.
void CCadView::UpdateDisplayRotation() {
    if (m_pDocument) DisplayOf(m_pDocument)->SetDisplayRotation(XMath::CadrerRadian(-m_transform.m_dTwist));
}

// Finds the point to stake out: the insertion point of an insert or the first end of a line. Any
// other entity gives false, with the point set to zero.
bool CCadView::StakeOutPointOf(const XEntity& entity, double point[3]) {
    if (const auto* insert = dynamic_cast<const XInsert*>(&entity)) {
        for (int i = 0; i < 3; ++i)
            point[i] = insert->m_insertion[i];
        std::string alt;
        // The ALT attribute stands in for the height only when the insertion has z = 0 exactly; a
        // height already there wins, and an empty ALT leaves 0.
        if (point[2] == 0 && insert->GetAttributeValue(alt, "ALT") && !alt.empty())
            point[2] = platform::text::ToDouble(alt);
        return true;
    }
    if (const auto* line = dynamic_cast<const XLine*>(&entity)) {
        point[0] = line->m_x1, point[1] = line->m_y1, point[2] = line->m_z1;
        return true;
    }
    point[0] = point[1] = point[2] = 0;
    return false;
}

// Take decides first whether the command is passed on, merely probed or run. A probe returns true
// before anything is changed, so tool selection must stay below this switch.
bool CCadView::OnToolCommand(int command) {
    switch (kToolCommandTable.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    for (const ToolRow& row : kTools)
        if (row.command == command) {
            CDrawTool::SelectTool(row.tool, row.option, row.keepOld);
            if (row.refresh) UpdateLinkStatus();
            return true;
        }
    for (const auto& row : kStakeOut)
        if (row.command == command) {
            // In a view of another kind the command counts as handled but selects nothing.
            if (m_nGenreVue != 3) return true;
            // Each part drops its former target before the local tool starts, so the tool does not
            // begin with an old one.
            for (const auto& part : m_parts)
                part->ResetStakeOutTarget();
            CDrawTool::SelectTool(CDrawTool::kLocal, row.option);
            return true;
        }
    switch (command) {
    case kCmdCentredZoom:
    case kCentredZoomButton:
        // The button works as a toggle. While the zoom tool is at option 1, a second press goes to
        // the selection tool without suspendCurrent, which also forgets the tool that the first
        // press had set aside.
        if (CDrawTool::GetCurrentId() == CDrawTool::kZoom && CDrawTool::State().option == 1) {
            CDrawTool::SelectTool(CDrawTool::kSelection, 0);
            UpdateLinkStatus();
            UpdateLinkStatus();
        } else {
            CDrawTool::SelectTool(CDrawTool::kZoom, 1, true);
            UpdateLinkStatus();
        }
        return true;
    case kCmdStakeOutSelection:
        // Needs exactly one selected entity; with none or several the command does nothing and the
        // selection stays.
        if (m_pDocument && DrawingOf(m_pDocument)->GetSelection().GetCount() == 1) {
            XEntity* entity = DrawingOf(m_pDocument)->GetSelection().GetAt(0);
            double target[3];
            // Implanter gets the entity before the selection is cleared. An entity without a
            // stake-out point is skipped, yet the selection is still cleared and the selection
            // tool chosen.
            if (StakeOutPointOf(*entity, target)) Implanter(entity, target, 0);
            DrawingOf(m_pDocument)->ClearSelection();
            CDrawTool::SelectTool(CDrawTool::kSelection, 0);
        }
        return true;
    case kCmdDisplayAngle:
        OnDisplayAngle();
        return true;
    default:
        kToolCommandTable.Decline(static_cast<std::uint32_t>(command));
        return false;
    }
}

// Tells which operator the world point hits around the edited vertex: an operator id, -1 for a
// spot that takes the press without running anything, or 0 for no hit. sign tells apart two
// handles that share an id.
int CCadView::OperatorHandleAt(const CodeVertexEdit& edit, const double world[3], double rotation,
                               int& sign) {
    sign = 0;
    const double dx = world[0] - edit.position[0], dy = world[1] - edit.position[1];
    const double d = std::hypot(dx, dy), size = edit.handleSize;
    // The ring between half the handle size and the full size is tested before the handles and so
    // wins over them. The offset is turned back by the rotation to split the ring in two. With
    // size 4 and rotation 0, (0,3) from the vertex gives 4963 and (0,-3) gives -1; distances of
    // exactly 2 or 4 are not in the ring.
    if (d > size / 2 && d < size) return dy * std::cos(rotation) - dx * std::sin(rotation) > 0 ? 4963 : -1;
    // Parallel to edit.handles: entry i describes handle i, so the order must match and there can
    // be no more handles than the eight entries here.
    static constexpr struct {
        int id, sign;
    } kHandles[] = {{2282, 0}, {2282, 1}, {2205, 0}, {2205, 1}, {2204, 0}, {2204, 1}, {2636, 0}, {2295, 0}};
    // Handles without vertices are skipped, and the first one containing the point wins where they
    // overlap.
    for (std::size_t i = 0; i < edit.handles.size(); ++i)
        if (edit.handles[i].GetVertexCount() > 0 && edit.handles[i].IsPointInside(world) != 0) {
            sign = kHandles[i].sign;
            return kHandles[i].id;
        }
    return 0;
}

// Returns true when the press was used up, even if the operator changed nothing. m_sommetEdit must
// exist when this is called; only its vertex may be null.
bool CCadView::OnOperatorHandle(const double world[3]) {
    CodeVertexEdit& edit = *m_sommetEdit;
    CCodeVertex* node = edit.vertex;
    if (!node) return false;
    int sign = 0;
    const int op = OperatorHandleAt(edit, world, m_transform.m_dTwist, sign);
    if (op == 0) return false;
    if (op < 0) return true;
    // The object is rebuilt only when the operator entry reports success and the vertex belongs to
    // an object.
    if (m_runOperatorEntry && m_runOperatorEntry(node, op, sign))
        if (XCode* object = node->m_pObject) {
            // Invalidated once before Regenerate, for the area the old shape covers, and again
            // below for the new shape.
            InvalidateEntityRect(object);
            object->Regenerate(true);
            object->RegenerateLinkedObjects();
            // The edit record is set again after the regeneration, so that it is taken from the
            // vertex as it now stands.
            edit.Set(node, FieldBookOf(m_pDocument));
            InvalidateEntityRect(object);
            Invalidate(false);
        }
    return true;
}

// Offers the command to the parts in order and stops at the first that is enabled and accepts it,
// so no second part receives it afterwards.
bool CCadView::StartMeasure() {
    for (const auto& part : m_parts)
        if (part->IsCommandEnabled(kCmdStartMeasure) && part->OnViewCommand(kCmdStartMeasure)) return true;
    return false;
}
