/*
 * Turns window input into changes of a view and of the selection, working on a device and a
 * database that it is lent by pointer. Picks, snaps and wheel zooms first go from pixels to
 * drawing points through the active view. The selection changes through one setter, which keeps
 * the device's highlighting in step. Snapping goes to the attached manager when there is one and
 * otherwise searches the entities near the cursor, and both ways leave their result in the same
 * marker state. The orbit command waits in a console request while mouse moves, arriving
 * meanwhile, turn the view.
 */
#include "platform/drawing/Editor.h"

#include "platform/drawing/SnapManager.h"

#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

namespace platform::drawing {

// strtod stops at the first character it can't use, so the text left over decides: "2" and "2x"
// give 2, "2y" fails and leaves factor untouched. Sign and size are not checked here; "-2" parses
// and the caller has to test the range.
bool ParseZoomFactor(const std::string& text, double& factor) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return false;
    const std::string rest(end);
    if (rest.empty() || rest == "x" || rest == "X") {
        factor = value;
        return true;
    }
    return false;
}

// The overlay comes off the old device before the pointer is replaced, since afterwards that
// device could no longer be reached from here.
void Editor::Initialize(GsDevice* device, Database* db) {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    m_pDevice = device;
    m_pDb = db;
    if (m_pDevice && m_pSnapManager) m_pDevice->AddOverlay(m_pSnapManager);
}

// The kinds are kept here as well as in the manager, so that a manager attached later starts with
// them.
void Editor::SetSnapModes(std::uint32_t kinds) {
    m_nSnapKinds = kinds;
    if (m_pSnapManager) m_pSnapManager->SetEnabledModes(kinds);
}

void Editor::SetSnapManager(SnapManager* manager) {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    m_pSnapManager = manager;
    if (m_pSnapManager) m_pSnapManager->SetEnabledModes(m_nSnapKinds);
    if (m_pDevice && m_pSnapManager) m_pDevice->AddOverlay(m_pSnapManager);
}

// The selection is cleared while the device is still set, because removing the highlights needs
// it. The snap manager stays attached to the editor, and the next Initialize adds it to the new
// device.
void Editor::Uninitialize() {
    if (m_pDevice && m_pSnapManager) m_pDevice->EraseOverlay(m_pSnapManager);
    Unselect();
    m_pDevice = nullptr;
    m_pDb = nullptr;
}

GsView* Editor::ActiveView() const {
    return m_pDevice ? &m_pDevice->ActiveView() : nullptr;
}

// Highlights of the old set go first, while its ids are still known. An entity in both sets is
// switched off and on again and so ends highlighted.
void Editor::SetWorkingSet(const SelectionSet& set) {
    if (m_pDevice)
        for (ObjectId id : m_workingSet.Ids())
            m_pDevice->Highlight(id, false);
    m_workingSet = set;
    if (m_pDevice)
        for (ObjectId id : m_workingSet.Ids())
            m_pDevice->Highlight(id, true);
}

bool Editor::Unselect() {
    if (m_workingSet.IsEmpty()) return false;
    SetWorkingSet(SelectionSet());
    return true;
}

// With no view the pixel values themselves come back as the point, at height 0.
Point3d Editor::ToEyeToWorld(int x, int y) const {
    const GsView* view = ActiveView();
    if (!view) return Point3d(x, y, 0);
    return DeviceToViewPlane(*view, x, y);
}

bool Editor::WorldToDevice(const Point3d& world, int& x, int& y) const {
    const GsView* view = ActiveView();
    if (!view) return false;
    const Point3d d = GsView::Transform(view->WorldToDeviceMatrix(), world);
    // Rounding a value that is not finite has no defined result, so such a point fails and x and y
    // keep their values.
    if (!std::isfinite(d.x()) || !std::isfinite(d.y())) return false;
    x = static_cast<int>(std::lround(d.x()));
    y = static_cast<int>(std::lround(d.y()));
    return true;
}

// Ends the search that mouse moves make and hides the marker. The separate on/off switch of
// snapping keeps its state for the next request.
void Editor::StopSnap() {
    m_bSnapping = false;
    m_bMarker = false;
}

bool Editor::SnapMarker(Point3d& point) const {
    if (!m_bMarker) return false;
    point = m_marker;
    return true;
}

bool Editor::Snap(Point3d& point, const Point3d* basePoint) {
    m_bSnapRedraw = false;
    if (m_pSnapManager) {
        GsView* view = ActiveView();
        if (!view || !m_bSnapOn) return false;
        // The DWG view hands the program's own targets no flag.
        m_bSnapRedraw = m_pSnapManager->FindSnapPoint(*view, point, basePoint, false);
        m_bMarker = m_pSnapManager->ShownSnap(m_marker);
        return m_bMarker;
    }
    const GsView* view = ActiveView();
    if (!view || !m_pDb || !m_bSnapOn || m_nSnapKinds == 0) return false;
    const GsView::Matrix4d toDevice = view->WorldToDeviceMatrix();
    // Distances are measured in pixels, so the aperture has the same size on the screen at any
    // zoom.
    const Point3d c = GsView::Transform(toDevice, point);
    const double box = m_nPickBox;
    // The entities that cross the aperture.
    const Point3d corners[2] = {GsView::Transform(toDevice.inverse(), Point3d(c.x() - box, c.y() - box, 0)),
                                GsView::Transform(toDevice.inverse(), Point3d(c.x() + box, c.y() + box, 0))};
    SelectionSet near =
        SelectionSet::Select(*m_pDb, *view, {corners[0], corners[1]}, SelectionMode::kCrossing);
    double best = std::numeric_limits<double>::infinity();
    Point3d found = point;
    for (const SelectedObject& o : near.Objects()) {
        auto e = m_pDb->Open<DbEntity>(o.id);
        for (int k = 1; k <= 10; ++k) {
            if (!(m_nSnapKinds & (1u << k))) continue;
            std::vector<Point3d> candidates;
            GetOsnapPoints(*e, static_cast<OsnapKind>(k), point, basePoint, candidates);
            for (const Point3d& p : candidates) {
                const Point3d d = GsView::Transform(toDevice, p);
                const double dx = std::abs(d.x() - c.x()), dy = std::abs(d.y() - c.y());
                // The aperture is a square, tested per axis. With a pick box of 3 and the cursor
                // at (100,100), a candidate at (103,100) scores 9 and beats one at (102,103) with
                // 13, while (104,100) is out. The test is needed although the entity crosses the
                // aperture, as its end or centre may lie far away.
                if (dx > box || dy > box) continue;
                const double dist = dx * dx + dy * dy;
                // At equal distance the candidate found first stays.
                if (dist < best) {
                    best = dist;
                    found = p;
                }
            }
        }
    }
    // Still infinite means that no candidate fell inside the aperture.
    if (!std::isfinite(best)) {
        m_bMarker = false;
        return false;
    }
    point = found;
    m_marker = found;
    m_bMarker = true;
    return true;
}

bool Editor::OnClick(unsigned flags, int x, int y) {
    const GsView* view = ActiveView();
    if (!view || !m_pDb) return false;
    SelectionSet hits =
        SelectionSet::Select(*m_pDb, *view, {ToEyeToWorld(x, y)}, SelectionMode::kPoint, m_nPickBox);
    // Works on a copy, since SetWorkingSet must still find the old set in the member to take its
    // highlights off.
    SelectionSet set = m_workingSet;
    if (hits.IsEmpty()) {
        // A missed Shift click keeps the selection, so a slip while removing entities does not
        // lose the rest.
        if (flags & kShift) return true;
        SetWorkingSet(SelectionSet());
        return true;
    }
    const SelectedObject& first = hits.Objects().front();
    if (flags & kShift)
        set.Remove(first.id);
    else
        set.Append(first);
    SetWorkingSet(set);
    return true;
}

bool Editor::OnMouseMove(unsigned flags, int x, int y) {
    const int dx = x - m_lastX, dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (m_bOrbiting && (flags & 0x1)) {
        // The first move of a drag only records its position. Turning at once would apply the
        // whole distance from the last known cursor position and make the view jump.
        if (m_bDragStarted) OrbitBy(dx, dy);
        m_bDragStarted = true;
        return true;
    }
    m_bDragStarted = false;
    if (!m_bSnapping) return false;
    const bool had = m_bMarker;
    const Point3d before = m_marker;
    Point3d p = ToEyeToWorld(x, y);
    // The snapped point is dropped; the call is made for the marker it updates, which is then
    // compared with the earlier one.
    Snap(p, nullptr);
    return had != m_bMarker || (m_bMarker && before != m_marker);
}

bool Editor::OnMouseWheel(unsigned flags, int x, int y, int delta) {
    GsView* view = ActiveView();
    if (!view || delta == 0) return false;
    const Point3d before = ToEyeToWorld(x, y);
    // A notch shows a tenth more or less, as the other drawing views do.
    const double scale = std::clamp(1 - delta * 0.1 / 120, 0.05, 20.0);
    view->Zoom(1 / scale);
    // The point under the cursor stays there.
    const Point3d after = ToEyeToWorld(x, y);
    const Vector3d move = before - after;
    // Position and target shift by the same vector, so viewing direction and distance stay as they
    // were.
    view->SetView(view->Position() + move, view->Target() + move, view->UpVector(), view->FieldWidth(),
                  view->FieldHeight(),
                  view->IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel);
    return true;
}

namespace {
std::string Upper(const std::string& name) {
    std::string upper;
    // The cast to unsigned char is required, because toupper is undefined for negative values,
    // which accented letters can have.
    for (char c : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}
} // namespace

// Names listed here must match those RunViewCommand handles, so a new command goes into both.
bool Editor::IsViewCommand(const std::string& name) {
    const std::string upper = Upper(name);
    return upper == "ZOOM" || upper == "3DORBIT";
}

bool Editor::RunViewCommand(const std::string& name, UserIO& io) {
    const std::string upper = Upper(name);
    if (upper == "ZOOM") {
        Zoom(io);
        return true;
    }
    if (upper == "3DORBIT") {
        Orbit(io);
        return true;
    }
    return false;
}

void Editor::Zoom(UserIO& io) {
    const InputAnswer answer = AskPoint(io, kZoomPrompt, kInputThrowOther | kInputNoSnap, kZoomKeywords);
    switch (answer.kind) {
    case InputAnswer::Point: {
        const Point3d second = io.GetPoint("Spécifiez le coin opposé:", kInputNoLimitsCheck | 0x48, nullptr);
        ZoomWindow(answer.point, second);
        return;
    }
    case InputAnswer::Text: {
        double factor = 0;
        if (ParseZoomFactor(answer.text, factor) && factor > 0 && std::isfinite(factor))
            ZoomBy(factor);
        else
            io.PutString("Requiert une distance, nX, ou une option.");
        return;
    }
    case InputAnswer::Keyword:
        // The number is the zero-based place in kZoomKeywords: 3 is ETendu and 6 is Fenêtre.
        // Reordering that list changes what these tests mean.
        if (answer.keyword == 3) {
            ZoomExtents();
        } else if (answer.keyword == 6) {
            const Point3d a = io.GetPoint("Spécifiez le premier coin:", 0x42, nullptr);
            const Point3d b = io.GetPoint("Spécifiez le coin opposé:", 0x4A, nullptr);
            ZoomWindow(a, b);
        }
        return;
    case InputAnswer::Empty:
        return;
    }
}

void Editor::ZoomBy(double factor) {
    if (GsView* view = ActiveView(); view && factor > 0 && std::isfinite(factor)) view->Zoom(factor);
}

void Editor::ZoomWindow(const Point3d& a, const Point3d& b) {
    GsView* view = ActiveView();
    if (!view) return;
    Extents3d box(a, b);
    // A window along the viewing axis only shows nothing new.
    const Point3d da = GsView::Transform(view->WorldToDeviceMatrix(), a);
    const Point3d db = GsView::Transform(view->WorldToDeviceMatrix(), b);
    // Both differences must be under one pixel, so a window that is thin in one direction only
    // still zooms.
    if (std::abs(da.x() - db.x()) < 1 && std::abs(da.y() - db.y()) < 1) return;
    view->ZoomExtents(box);
}

void Editor::ZoomExtents() {
    GsView* view = ActiveView();
    if (!view || !m_pDb) return;
    Extents3d all;
    auto space = m_pDb->Open<BlockTableRecord>(m_pDb->CurrentSpaceId());
    for (ObjectId id : space->Entities()) {
        // Entities that report no extents are skipped, and a space where none has any leaves the
        // view unchanged.
        Extents3d e;
        if (m_pDb->Open<DbEntity>(id)->GetGeomExtents(e)) all.AddExtents(e);
    }
    if (!all.IsValid()) return;
    view->ZoomExtents(all);
}

void Editor::Orbit(UserIO& io) {
    // Copied before the wait, because the member can't be read once the editor is destroyed; the
    // shared flag outlives it.
    const std::shared_ptr<bool> alive = m_alive;
    m_bOrbiting = true;
    m_bDragStarted = false;
    try {
        io.GetString("Faites glisser pour tourner la vue, Entrée ou Echap pour terminer:", 0, nullptr);
    } catch (const InputCancel&) {
        // When the editor went away during the request, the cancel passes on to the caller and the
        // member below is not touched. Otherwise it simply ends the orbit.
        if (!*alive) throw;
    } catch (const InputOther&) {
    }
    m_bOrbiting = false;
}

void Editor::OrbitBy(double dx, double dy) {
    GsView* view = ActiveView();
    if (!view) return;
    const double k = 0.5 * std::numbers::pi / 180;
    const Vector3d eye = view->Position() - view->Target();
    const Vector3d up = view->UpVector().normalized();
    // The eye vector points from the target to the viewer, so up cross eye gives the screen's
    // right.
    const Vector3d right = up.cross(eye.normalized()).normalized();
    // Across the screen about the up vector, up the screen about the right one.
    const Eigen::AngleAxisd yaw(-dx * k, up), pitch(-dy * k, right);
    const Eigen::Matrix3d turn = (pitch * yaw).toRotationMatrix();
    const Vector3d newEye = turn * eye;
    // Turning the up vector along with the eye keeps the angle between them, so an orbit can pass
    // over the top without the two becoming parallel.
    const Vector3d newUp = turn * up;
    view->SetView(view->Target() + newEye, view->Target(), newUp, view->FieldWidth(), view->FieldHeight(),
                  view->IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel);
}

} // namespace platform::drawing
