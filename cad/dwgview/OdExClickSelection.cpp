/*
 * Turns a left click in the drawing into a change of the editor's working set. The click is
 * offered first to the grips, then to a drag of objects already selected, and last to a pick at
 * the point, which may go on to a window. Shift, Ctrl and the PickAdd setting decide whether the
 * pick adds, removes or replaces. During the pick snapping is off and the mouse may be captured;
 * both are put back before the grips and the editor hear of the new selection.
 */
#include "cad/dwgview/OdExClickSelection.h"

#include "cad/dwgview/OdExGripManager.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/Editor.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/UserInput.h"

using namespace platform::drawing;

// Shared by all instances; Pick clears it once a window has been completed.
bool OdExClickSelection::s_bWindowSelectionMode = false;

namespace {
constexpr int kHintSnapWords = 39;
constexpr int kHintWindowSelection = 44;
} // namespace

// Returns true when the click was used up, and false when there is no database or view or a
// DrawingError was caught.
bool OdExClickSelection::OnMouseLeftButtonClick(unsigned flags, int x, int y, const DragCallback* drag) {
    Editor& editor = *m_pEditor;
    const bool shift = (flags & kShift) != 0, ctrl = (flags & kControl) != 0;
    const Point3d at = editor.ToEyeToWorld(x, y);
    if (!ctrl && m_bGripsActive && m_pGrips && m_pGrips->OnMouseDown(x, y, shift)) return true;

    Database* db = editor.GetDatabase();
    GsView* view = editor.ActiveView();
    if (!db || !view) return false;
    if (drag && *drag && !shift) {
        try {
            if (!ctrl && !s_bWindowSelectionMode) {
                editor.Unselect();
                if (m_clearViewSelection) m_clearViewSelection();
            }
            const SelectionSet hits =
                SelectionSet::Select(*db, *view, {at}, SelectionMode::kPoint, HostServices::PickBox());
            bool candidate = false;
            // One hit that is already in the working set is enough to offer the drag; with Ctrl
            // down none qualifies.
            for (const SelectedObject& o : hits.Objects())
                if (!ctrl && editor.WorkingSet().Contains(o.id)) {
                    candidate = true;
                    break;
                }
            // If the callback declines, the click goes on as an ordinary pick.
            if (candidate && (*drag)(at)) {
                editor.Unselect();
                return true;
            }
        } catch (const DrawingError&) {
            return false;
        }
    }

    std::uint32_t options = kPickOptions;
    const int pickAdd = HostServices::PickAdd();
    // With PickAdd above 0 a plain click adds and Shift removes. With PickAdd at 0 a plain click
    // clears the selection first and Shift adds to it.
    if (shift && pickAdd > 0) options |= kRemove;
    if (!shift && pickAdd == 0) editor.Unselect();
    if (ctrl) options |= kSubEntities;
    m_nLastOptions = options;

    const bool snapOn = editor.IsSnapOn();
    editor.EnableSnap(false);
    bool captured = false;
    const std::uint16_t savedMode = m_pDocument ? DrawingOf(m_pDocument)->m_nSnapMode : 0;
    // Run on every way out of the pick. The captured flag keeps it from releasing a mouse that was
    // never captured.
    auto restore = [&] {
        if (captured && m_captureMouse) m_captureMouse(false);
        if (m_pDocument) DrawingOf(m_pDocument)->m_nSnapMode = savedMode;
        editor.EnableSnap(snapOn);
    };
    try {
        if (m_captureMouse) {
            m_captureMouse(true);
            captured = true;
        }
        if (m_pDocument) {
            DrawingOf(m_pDocument)->m_nSnapMode = 0;
            DrawingOf(m_pDocument)->SnapOverride = 0;
            DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintSnapWords);
        }
        Pick(at, options, shift);
    } catch (const DrawingError&) {
        restore();
        return false;
    } catch (...) {
        // Other exceptions pass on to the caller, but only after the snap state and the mouse are
        // put back.
        restore();
        throw;
    }
    restore();
    if (m_pGrips) m_pGrips->SelectionSetChanged();
    editor.SelectionSetChanged();
    return true;
}

// Needs a database and an active view, which the caller has checked.
void OdExClickSelection::Pick(const Point3d& at, std::uint32_t options, bool shift) {
    Editor& editor = *m_pEditor;
    Database& db = *editor.GetDatabase();
    const GsView& view = *editor.ActiveView();
    SelectionSet picked;
    // A pick takes the first object at the point; a window takes all it holds.
    const SelectionSet hits =
        SelectionSet::Select(db, view, {at}, SelectionMode::kPoint, HostServices::PickBox());
    if (!hits.IsEmpty()) picked.Append(hits.Objects().front());
    // The window is asked for only when nothing lies at the point.
    if (picked.IsEmpty() && (shift || s_bWindowSelectionMode) && m_pIO) {
        // A window from the clicked point.
        const Point3d corner = m_pIO->GetPoint("Spécifiez le coin opposé:", 0x08, nullptr);
        picked = SelectionSet::Select(db, view, {at, corner}, SelectionMode::kBox);
        // Not reached if the corner input throws, so the mode then stays on.
        s_bWindowSelectionMode = false;
        if (m_pDocument) DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintWindowSelection);
    }
    SelectionSet set = editor.WorkingSet();
    // Taken by value, since a Ctrl pick replaces it: a path of A, B, C selects C alone.
    for (SelectedObject o : picked.Objects()) {
        // A Ctrl pick takes the innermost entity hit inside a block.
        if ((options & kSubEntities) && !o.path.empty()) o = SelectedObject{o.path.back(), {o.path.back()}};
        if (options & kRemove)
            set.Remove(o.id);
        else
            set.Append(o);
    }
    editor.SetWorkingSet(set);
}
