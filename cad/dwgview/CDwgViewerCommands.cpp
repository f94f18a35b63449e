// The DWG view's own commands: the guard of the program's commands, the
// zooms, zoom extents by groups, regeneration, render modes, display
// switches, and polygon and path selection.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/dwgview/OdExZoomCmd.h"

#include "platform/drawing/DbViewport.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/drawing/SelectionTrackers.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "view/CDrawTool.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <strings.h>

using platform::drawing::InputCancel;
using platform::drawing::InputEmpty;
using platform::drawing::InputKeyword;
using platform::drawing::Point3d;
using platform::drawing::SelectionMode;
using platform::drawing::SelectionSet;

namespace {
constexpr unsigned kMessageInformation = 64;
// "Zoom étendu" leaves a twentieth of the drawing on each side, so that no
// point symbol or name at the edge is cut (as the DGN window does).
constexpr double kExtentsMargin = 1.1;

// The view's own commands; the render modes are 34705 to 34711, the pasted
// command lines 33058 to 33068.
const XCommandTable kDwgCommands(CDwgViewer::kClassName, XCommandTable::kView,
                                 {6057,  34161, 818,   34168, 34162, 820,   34169, 6050, 7091,  32851,
                                  6197,  6198,  6199,  32853, 6042,  6058,  6802,  6704, 6272,  35238,
                                  35239, 35240, 57607, 57609, 32912, 34615, 35274, 6949, 11407, 35215},
                                 {{34705, 34711}, {33058, 33068}});

// Commands of the base view and its parts that wait until no command of
// the drawing waits for input.
bool IsGuardedBaseCommand(int id) {
    // RunCommand looks at this list only for ids the view passes on to its base class. A command
    // of the view's own table that needs the guard asks for it in its own case of the switch.
    static constexpr int kGuarded[] = {6048, 6265, 34294, 34278, 1608, 6963, 6942};
    return std::find(std::begin(kGuarded), std::end(kGuarded), id) != std::end(kGuarded);
}
} // namespace

std::vector<std::string> CDwgViewer::CommandScopes() const {
    std::vector<std::string> scopes = CCadView::CommandScopes();
    // The view's own class name goes ahead of the scopes of the base view.
    scopes.insert(scopes.begin(), kClassName);
    return scopes;
}

// A false result means the caller must return at once without doing its work, because the command
// has been put off and will come back through OnCommand. Command 0 cancels what waits and posts
// nothing.
bool CDwgViewer::CanRunCommand(int command) {
    // Both tests are needed: the input mode tells whether a prompt is waiting, while the depth
    // counts commands still on the call stack, even at a moment when none of them is asking for
    // anything.
    if (m_nInputMode == kModeIdle && m_nCommandDepth < 1) return true;
    CancelInput(false);
    // Runs once the waiting command has unwound.
    if (command != 0) PostCommand(command);
    return false;
}

// The command is not run on the spot, since the caller may still be inside the one being
// cancelled. With neither m_postCommand nor an application object there is no event loop to post
// to, and the command is dropped.
void CDwgViewer::PostCommand(int command) {
    if (m_postCommand) {
        m_postCommand(command);
    } else if (QCoreApplication* app = QCoreApplication::instance()) {
        // The timer belongs to the application and not to the view, so it can fire after the view
        // is gone. The lambda therefore checks the token before it uses this.
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, app, [this, alive, command] {
            if (auto a = alive.lock(); a && *a) OnCommand(command);
        });
    }
}

bool CDwgViewer::OnCommand(int id) {
    // A copy on the stack keeps the flag readable even if the view is destroyed inside RunCommand.
    // A cancel with the view still alive goes on to the caller; one raised because the view went
    // away stops here and counts as handled.
    const std::shared_ptr<bool> alive = m_alive;
    try {
        return RunCommand(id);
    } catch (const InputCancel&) {
        // The view went away while the command waited for input.
        if (*alive) throw;
        return true;
    }
}

// Works in two stages. The command table first sorts the id: passed to the base view, merely
// probed (answered true with nothing run), or to be run here. Only the last kind reaches the
// switch and the two id ranges after it. True means the id was answered, even if the guard only
// posted it for later.
bool CDwgViewer::RunCommand(int id) {
    auto guarded = [&](int command) { return CanRunCommand(command); };
    switch (kDwgCommands.Take(static_cast<std::uint32_t>(id))) {
    case XCommandTake::kPass:
        // A walk over the commands cancels nothing that waits.
        if (IsGuardedBaseCommand(id) && !XCommandRegistry::IsProbing() && !guarded(id)) return true;
        return CCadView::OnCommand(id);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    auto tool = [&](int shape, int option = 0) { CDrawTool::SelectTool(shape, option, false, true); };
    // The order matters: the zoom moves the device's view first, then that view is written to the
    // database's viewport record and its extents are stored. These zooms do not ask the guard, so
    // they do not go through CanRunCommand's cancel and repost.
    auto viewZoom = [&](const char* text) {
        RunCommandText(text, true);
        SyncViewportFromView(true);
        StoreExtents();
        // The position may have left the central zone the view follows.
        CheckLinkStatus();
    };
    switch (id) {
    case 34615:
        if (guarded(id)) ExportPdf();
        return true;
    case 35274:
        if (guarded(id)) ExportSvg();
        return true;
    case 6949:
        if (guarded(id)) ImportDgn();
        return true;
    case 11407:
        if (guarded(id)) ImportPdf();
        return true;
    case 35215:
        if (guarded(id)) ImportIfc();
        return true;
    case kCmdQuitInput:
        // "&Quitter...": the prompt that waits ends as by Escape.
        if (m_nInputMode != kModeIdle) CancelInput(false);
        return true;
    case 6057: {
        if (!guarded(id) || !m_pDocument) return true;
        CKestDoc& doc = *m_pDocument;
        // The snap state is read before the kSnapOff bit is set, so that the end can tell whether
        // this command switched snapping off. If the bit was already set it stays set; otherwise
        // it is cleared again and the views are told a second time.
        const std::uint16_t noted = DrawingOf(&doc)->EffectiveSnapMode();
        DrawingOf(&doc)->m_nSnapMode |= XDocDrawing::kSnapOff;
        DrawingOf(&doc)->UpdateAllViews(nullptr, 39);
        RunCommandText("zoom f ", true);
        SyncViewportFromView(true);
        StoreExtents();
        // The corners asked, the line no longer asks for one.
        ShowIdlePrompt();
        if (!(noted & XDocDrawing::kSnapOff)) {
            DrawingOf(&doc)->m_nSnapMode &= static_cast<std::uint16_t>(~XDocDrawing::kSnapOff);
            DrawingOf(&doc)->UpdateAllViews(nullptr, 39);
        }
        return true;
    }
    case 34161:
    case 818:
        viewZoom("zoom 2x ");
        // The on-screen controls follow even without a link.
        UpdateLinkStatus();
        return true;
    case 34168:
        viewZoom("zoom 4x ");
        return true;
    case 34162:
    case 820:
        viewZoom("zoom .5 ");
        UpdateLinkStatus();
        return true;
    case 34169:
        viewZoom("zoom .25 ");
        return true;
    case 6050:
        ZoomExtentsOrBlocks();
        return true;
    // Mode 0 is the plan-only wireframe, and 34706 is mode 1 (34706 - 34705). The switch has to
    // come before the orbit, and it regenerates the drawing on its way.
    case 7091:
        // A drawing laid on its plan shows none of its heights once turned.
        if (m_nRenderMode == 0) SetRenderMode(34706);
        RunCommandText("3dorbit ", true);
        SyncViewportFromView(true);
        return true;
    case 32851:
        Regenerate();
        PutString(::GetString(79770));
        return true;
    case 6197:
        m_bNumptVisee = !m_bNumptVisee;
        Regenerate();
        return true;
    case 6198:
        m_bNumptPoint = !m_bNumptPoint;
        Regenerate();
        return true;
    case 6199:
        m_bNumptStation = !m_bNumptStation;
        Regenerate();
        return true;
    case 32853:
        m_bLayerDialogShown = !m_bLayerDialogShown;
        if (m_layerDialog.toggle) m_layerDialog.toggle();
        return true;
    case 6042:
        if (guarded(id)) RunCommandText("XLigne", true);
        return true;
    case 6058:
        if (guarded(id)) tool(4);
        return true;
    case 6802:
        if (guarded(id)) tool(1);
        return true;
    case 6704:
        if (guarded(id)) tool(15);
        return true;
    case 6272:
        tool(11, 1);
        return true;
    case 35238:
        SelectByPolygon(5);
        return true;
    case 35239:
        SelectByPolygon(6);
        return true;
    case 35240:
        SelectByPolygon(4);
        return true;
    case 57607:
        // The frame's standard printing of the view, once no command waits.
        if (guarded(id)) Print(false);
        return true;
    case 57609:
        if (guarded(id)) Print(true);
        return true;
    default:
        break;
    }
    if (id >= 34705 && id <= 34711) {
        SetRenderMode(id);
        return true;
    }
    if (id >= 33058 && id <= 33068) {
        // No stored command lines are kept: pasting only clears the line.
        m_commandWnd.Clear();
        return true;
    }
    return CCadView::OnCommand(id);
}

void CDwgViewer::OnToolReset() {
    m_nCursor = 0;
    m_editor.StopSnap();
    RequestRedraw();
}

// The document's command stack gets the text first, and the view's own commands run only when it
// does not take it. The depth is raised on both routes, so CanRunCommand holds other commands back
// until this one returns.
void CDwgViewer::RunCommandText(const std::string& text, bool echo) {
    ++m_nCommandDepth;
    // Lowers the depth on every way out, exceptions included. The counter is a reference into the
    // view, so the destructor leaves it alone once the token says the view is destroyed.
    struct Depth {
        int& d;
        std::shared_ptr<bool> alive;
        ~Depth() {
            if (*alive) --d;
        }
    } depth{m_nCommandDepth, m_alive};
    if (m_pDocument && DrawingOf(m_pDocument)->ExecuteCommand(text, echo)) return;
    // Without the application's command stack the view runs its own
    // commands, the words after the name answering their first prompts.
    platform::drawing::MacroInput macro(text, this);
    const std::string name = platform::drawing::MacroInput::CommandName(text);
    if (echo) PutString(text);
    // With the view alive, a cancel simply ends the command and the caller carries on. With the
    // view destroyed it must travel further, past callers such as the zoom cases that would go on
    // to use the view, up to OnCommand, which absorbs it.
    try {
        if (!RunViewCommand(name, macro))
            PutString(platform::text::Format("Commande inconnue \"%s\".", name.c_str()));
    } catch (const InputCancel&) {
        if (!*depth.alive) throw;
    }
}

bool CDwgViewer::IsViewCommand(const std::string& name) {
    return strcasecmp(name.c_str(), "REGEN") == 0 || strcasecmp(name.c_str(), "SVGOUT") == 0 ||
           platform::drawing::Editor::IsViewCommand(name);
}

// True means that the name is known, not that something was done: a zoom without a graphics view
// also returns true. The commands may wait for input through io, and the view can be closed during
// that wait, hence the token is tested before each redraw that follows one.
bool CDwgViewer::RunViewCommand(const std::string& name, platform::drawing::UserIO& io) {
    if (strcasecmp(name.c_str(), "REGEN") == 0) {
        if (m_pDevice) m_pDevice->Regenerate();
        RequestRedraw();
        return true;
    }
    const std::shared_ptr<bool> alive = m_alive;
    if (strcasecmp(name.c_str(), "SVGOUT") == 0) {
        RunSvgOutCommand(io);
        return true;
    }
    if (strcasecmp(name.c_str(), OdExZoomCmd::kName) == 0) {
        if (!GetGsView()) return true;
        OdExZoomCmd::Context context;
        context.db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
        context.io = &io;
        context.view = GetGsView();
        // The zoom command calls this back when it wants the view kept, possibly after a wait for
        // input, so the callback checks the token for itself.
        context.storeView = [this, alive] {
            if (*alive) SyncViewportFromView(true);
        };
        OdExZoomCmd().execute(context);
        if (*alive) RequestRedraw();
        return true;
    }
    if (!m_editor.RunViewCommand(name, io)) return false;
    if (*alive) RequestRedraw();
    return true;
}

void CDwgViewer::Regenerate() {
    // Counts calls of this method, with or without a device. The REGEN command text goes straight
    // to the device and does not add to it.
    ++m_nRegenerations;
    if (m_pDevice) m_pDevice->Regenerate();
    RequestRedraw();
}

bool CDwgViewer::IsRegenNeeded() const {
    // The device keeps no regeneration coefficient: its cached graphics
    // never grow too coarse for a new view.
    return m_pDevice && m_pDevice->HasProperty("RegenCoef") && m_pDevice->Property("RegenCoef");
}

// Copies what the device's view shows into the drawing database: into the floating viewport on a
// sheet, into the active viewport table record in model space. Without force, a record that agrees
// within 1e-10 is not rewritten.
void CDwgViewer::SyncViewportFromView(bool force) {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    platform::drawing::GsView* view = GetGsView();
    if (!db || !view) return;
    if (!db->TileMode()) {
        // On a sheet only a floating viewport keeps what it shows; the
        // sheet's own view is the device's.
        if (!m_pDevice || m_pDevice->IsOverallActive()) return;
        const platform::drawing::ObjectId vp = m_pDevice->ViewportOf(m_pDevice->ActiveIndex());
        Guarded("Vue", [&] {
            auto record = db->Open<platform::drawing::DbViewport>(vp, platform::drawing::OpenMode::ForWrite);
            // On a sheet the centre and the height are compared and stored, but no width; the
            // model space branch below stores the width too.
            const platform::drawing::Point2d center(view->Target().x(), view->Target().y());
            if (force || (record->ViewCenter() - center).norm() > 1e-10 ||
                std::abs(record->ViewHeight() - view->FieldHeight()) > 1e-10) {
                record->SetViewCenter(center);
                record->SetViewHeight(view->FieldHeight());
            }
        });
        return;
    }
    const platform::drawing::ObjectId id = db->ActiveViewportId();
    if (id.IsNull()) return;
    Guarded("Vue", [&] {
        auto record =
            db->Open<platform::drawing::ViewportTableRecord>(id, platform::drawing::OpenMode::ForWrite);
        const platform::drawing::Point2d center(view->Target().x(), view->Target().y());
        // For example, a zoom that takes the field height from 100 to 50 leaves a difference of
        // 50, well over 1e-10, and the record is written. Repeating the call without force then
        // finds nothing to write.
        const bool differs = (record->CenterPoint() - center).norm() > 1e-10 ||
                             std::abs(record->Width() - view->FieldWidth()) > 1e-10 ||
                             std::abs(record->Height() - view->FieldHeight()) > 1e-10;
        if (differs || force) {
            record->SetCenterPoint(center);
            record->SetWidth(view->FieldWidth());
            record->SetHeight(view->FieldHeight());
            if (IsRegenNeeded()) Regenerate();
        }
    });
}

// In plan view repeated calls step through the drawing's groups. With three groups and the counter
// at 1, the calls show groups 1, 2 and 3; the counter is then 4, so the next call shows the whole
// drawing and sets it back to 1. A turned view shows everything and leaves the counter alone. The
// counter is shared by all DWG views, so a step made in one window counts in the others.
void CDwgViewer::ZoomExtentsOrBlocks() {
    platform::drawing::GsView* view = GetGsView();
    if (!view) return;
    // The vector from target to camera equals the Z axis when the view looks straight down.
    const platform::drawing::Vector3d direction = (view->Position() - view->Target()).normalized();
    const bool plan = (direction - platform::drawing::Vector3d::UnitZ()).norm() < 1e-10;
    auto showAll = [&] {
        platform::drawing::Extents3d box = ComputeExtents();
        if (box.IsValid()) {
            // The box grows about its centre. A width from 0 to 100 has centre 50 and half-width
            // 50 x 1.1 = 55, so -5 to 105 is shown, a twentieth more on each side. An invalid box,
            // as for an empty drawing, takes the base view's ZoomExtents instead.
            const platform::drawing::Point3d c = (box.MinPoint() + box.MaxPoint()) / 2;
            const platform::drawing::Vector3d half = (box.MaxPoint() - box.MinPoint()) / 2 * kExtentsMargin;
            view->ZoomExtents(platform::drawing::Extents3d(c - half, c + half));
        } else {
            ZoomExtents();
        }
    };
    if (plan) {
        if (s_nZoomCycle != 0 && m_pDocument) {
            std::vector<std::array<double, 6>> groups;
            // The groups are computed afresh on each call, so their number may have dropped since
            // the last step. The counter is checked against the new number before it is used as an
            // index; a counter beyond it falls through to the whole drawing.
            const int n = DrawingOf(m_pDocument)->GetGroupExtents(groups, 10, 300);
            if (n >= 1 && s_nZoomCycle <= n) {
                PutString(
                    platform::text::Format(::GetFormatString(25207).c_str(), static_cast<int>(s_nZoomCycle)));
                const auto& g = groups[s_nZoomCycle - 1];
                // The array does not hold its values in corner order: the low corner is made of
                // elements 0, 1 and 5, the high corner of 2, 3 and 4, so the upper height comes
                // before the lower one. No margin is added to a group.
                view->ZoomExtents(platform::drawing::Extents3d({g[0], g[1], g[5]}, {g[2], g[3], g[4]}));
                ++s_nZoomCycle;
                StoreExtents();
                RequestRedraw();
                CheckLinkStatus();
                return;
            }
        }
        PutString(::GetString(25206));
        showAll();
        s_nZoomCycle = 1;
    } else {
        PutString(::GetString(6050));
        showAll();
    }
    StoreExtents();
    RequestRedraw();
    CheckLinkStatus();
}

// The seven commands from 34705 map to modes 0 to 6. 34706 gives mode 1 and is accepted; 34707
// gives mode 2 and is refused with a message, the current mode being kept. Choosing the mode
// already shown regenerates nothing but still writes its name on the line.
void CDwgViewer::SetRenderMode(int command) {
    const int mode = command - 34705;
    if (mode < 0 || mode > 6) return;
    if (mode != m_nRenderMode) {
        // Our screen device draws wireframes only (2D and 3D); the shaded and
        // hidden-line modes are refused and the views keep theirs.
        if (mode > 1) {
            ShowMessage(::GetString(25159), kMessageInformation);
            return;
        }
        m_nRenderMode = mode;
        // The device has to know the new mode before the regeneration command below rebuilds its
        // graphics.
        if (m_pDevice) m_pDevice->SetPlanOnly(mode == 0);
        OnCommand(32851);
    }
    // A flat drawing looks the same in both wireframes: the line says which.
    if (mode <= 1) PutString(::GetString(mode == 0 ? 79771 : 79772));
}

int CDwgViewer::CommandCheck(int command) const {
    // The render mode the view shows is ticked among its commands.
    if (command >= 34705 && command <= 34711) return command - 34705 == m_nRenderMode ? 1 : 0;
    return CCadView::CommandCheck(command);
}

// The points go straight into the caller's vector, so those already given survive when a cancel
// leaves this function as an exception; SelectByPolygon relies on that. An empty entry is the
// normal end, and the caller must check that there are enough points.
void CDwgViewer::CollectPolygon(platform::drawing::UserIO& io, std::vector<Point3d>& points) {
    points.clear();
    platform::drawing::PolygonSelectionTracker tracker(points);
    while (true) {
        // Tested on each turn and not just once, because Undo can take back the last remaining
        // point; the first-point prompt then comes again.
        if (points.empty()) {
            points.push_back(platform::drawing::RequestPoint(io, "Premier point du polygone:", 3, ""));
            continue;
        }
        try {
            const Point3d p = platform::drawing::RequestPoint(
                io, "Point fin de ligne:", 3 | platform::drawing::kInputReturnEmpty, "Undo", &tracker);
            // A point whose new edge would cross the outline is not added. The list stays as it
            // was and the same prompt returns.
            if (platform::drawing::PolygonSelectionTracker::WouldSelfIntersect(points, p, GetGsView())) {
                io.PutString("Point invalide, les bords du polygone ne doivent pas s'intersecter.");
                continue;
            }
            points.push_back(p);
        } catch (const InputKeyword&) {
            // Undo is the one keyword offered here, so the keyword's index is not looked at. The
            // list cannot be empty at this prompt, which makes the removal valid.
            points.pop_back();
        } catch (const InputEmpty&) {
            return;
        }
        if (m_pDevice) m_pDevice->InvalidatePicture();
    }
}

// Follows the same scheme as CollectPolygon, with the same handling of Undo, empty entry and
// cancel, but without the crossing test: a path may cross itself.
void CDwgViewer::CollectPath(platform::drawing::UserIO& io, std::vector<Point3d>& points) {
    points.clear();
    platform::drawing::PolylineSelectionTracker tracker(points);
    while (true) {
        if (points.empty()) {
            points.push_back(platform::drawing::RequestPoint(io, "Premier point du chemin:", 3, ""));
            continue;
        }
        try {
            points.push_back(
                platform::drawing::RequestPoint(io, "Point suivant (entrée, esc ou quitter pour terminer):",
                                                3 | platform::drawing::kInputReturnEmpty, "Undo", &tracker));
        } catch (const InputKeyword&) {
            points.pop_back();
        } catch (const InputEmpty&) {
            return;
        }
        if (m_pDevice) m_pDevice->InvalidatePicture();
    }
}

// The mode is cast directly to SelectionMode, so the numbers passed by the commands must match
// that enumeration; 4 collects an open path, the others a polygon. Snapping is off while points
// are collected and returns to its earlier state afterwards.
void CDwgViewer::SelectByPolygon(int mode) {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    if (!db || !GetGsView()) return;
    const std::shared_ptr<bool> alive = m_alive;
    const bool snap = m_editor.IsSnapOn();
    m_editor.EnableSnap(false);
    std::vector<Point3d> points;
    // Raised by hand because this command does not go through RunCommandText; without it
    // CanRunCommand would see no command running between two prompts.
    ++m_nCommandDepth;
    try {
        if (mode == 4)
            CollectPath(*this, points);
        else
            CollectPolygon(*this, points);
    } catch (const std::exception&) {
        // Escape, or any other end of the collection: the points given so
        // far still select.
    }
    if (!*alive) return;
    --m_nCommandDepth;
    // A path needs two points and a polygon three. Escape after two points therefore still selects
    // along a path, but selects nothing with a polygon.
    const size_t minimum = mode == 4 ? 2 : 3;
    if (points.size() >= minimum) {
        Guarded("Sélection", [&] {
            AdoptWorkingSet(SelectionSet::Select(*db, *GetGsView(), points, static_cast<SelectionMode>(mode),
                                                 m_editor.PickBox()),
                            points[0]);
        });
    }
    RequestRedraw();
    m_editor.EnableSnap(snap);
}

void CDwgViewer::WorkingSetChanged() {
    m_editor.SelectionSetChanged();
    m_grips.SelectionSetChanged();
    RequestRedraw();
}

// The document's selection is added to, not replaced, so a caller that wants a fresh one clears it
// first, as SelectObjects does. A drawing object with no program entity stays in the editor's
// working set and is left out of the document's selection.
void CDwgViewer::AdoptWorkingSet(const SelectionSet& set, const Point3d& pick) {
    m_editor.SetWorkingSet(set);
    m_editor.SelectionSetChanged();
    const double at[3] = {pick.x(), pick.y(), pick.z()};
    for (const auto& o : set.Objects()) {
        XEntity* child = nullptr;
        if (XEntity* e = EntityOf(o.id, &child)) SelectEntity(e, true, at, 0, child);
    }
}

bool CDwgViewer::SelectObjects(platform::drawing::UserIO& io) {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    if (!db || !GetGsView()) return false;
    DrawingOf(m_pDocument)->ClearSelection();
    DrawingOf(m_pDocument)->UpdateAllViews(nullptr, 0);
    const std::shared_ptr<bool> alive = m_alive;
    // Kept for the way back: a cancel puts this set in place again, whatever was shown meanwhile.
    // The document's selection, cleared just above, is not brought back.
    const SelectionSet start = m_editor.WorkingSet();
    const bool snap = m_editor.IsSnapOn();
    m_editor.EnableSnap(false);
    SelectionSet set = start;
    bool removing = false;
    // AdoptWorkingSet needs a pick point even when Enter is the first answer, so the view's target
    // serves until a point is given.
    Point3d last = GetGsView()->Target();
    // Counts real changes, not hits. If three objects are found while the set holds five and
    // Append accepts two of them, the line reads 2 found, 7 in total.
    auto take = [&](const SelectionSet& found) {
        int changed = 0;
        for (const auto& o : found.Objects())
            if (removing ? set.Remove(o.id) : set.Append(o)) ++changed;
        io.PutString(
            platform::text::Format(removing ? "%d supprimé(s), %d au total" : "%d trouvé(s), %d au total",
                                   changed, static_cast<int>(set.Count())));
        // The objects chosen so far show highlighted while the choice goes on.
        m_editor.SetWorkingSet(set);
        RequestRedraw();
    };
    auto select = [&](const std::vector<Point3d>& points, SelectionMode mode) {
        return SelectionSet::Select(*db, *GetGsView(), points, mode, m_editor.PickBox());
    };
    constexpr std::uint32_t kAsk = platform::drawing::kInputNoSnap | platform::drawing::kInputReturnEmpty;
    ++m_nCommandDepth;
    try {
        while (true) {
            try {
                last = platform::drawing::RequestPoint(io, removing ? kRemovePrompt : kSelectPrompt, kAsk,
                                                       kSelectKeywords);
            } catch (const InputEmpty&) {
                break;
            } catch (const platform::drawing::InputOther&) {
                io.PutString(kPointExpected);
                continue;
            } catch (const InputKeyword& k) {
                std::vector<Point3d> points;
                try {
                    // The index is the keyword's place in kSelectKeywords, counted from 0, so the
                    // order of that string and these cases must change together. The default
                    // covers 5 (Ajouter) and 6 (Supprimer), which only switch the direction for
                    // the next objects.
                    switch (k.Index()) {
                    case 0:
                    case 1:
                        points.push_back(io.GetPoint("Spécifiez le premier coin:", 0x42, nullptr));
                        points.push_back(io.GetPoint("Spécifiez le coin opposé:", 0x4A, nullptr));
                        take(select(points,
                                    k.Index() == 0 ? SelectionMode::kWindow : SelectionMode::kCrossing));
                        break;
                    case 2:
                        CollectPath(io, points);
                        if (points.size() >= 2) take(select(points, SelectionMode::kFence));
                        break;
                    case 3:
                    case 4:
                        CollectPolygon(io, points);
                        if (points.size() >= 3)
                            take(select(points, k.Index() == 3 ? SelectionMode::kWindowPolygon
                                                               : SelectionMode::kCrossingPolygon));
                        break;
                    default:
                        removing = k.Index() == 6;
                        break;
                    }
                } catch (const platform::drawing::InputOther&) {
                    // Text where a point was asked: this shape is given up,
                    // the objects chosen so far stay.
                    io.PutString(kPointExpected);
                }
                // The first point of the shape becomes the pick point, even if the shape was given
                // up after it. After Ajouter or Supprimer the list is empty and the earlier point
                // stays.
                if (!points.empty()) last = points.front();
                continue;
            }
            // Several objects may lie under the point; just the first hit is taken, so one click
            // changes one object at most.
            const SelectionSet hits = select({last}, SelectionMode::kPoint);
            SelectionSet found;
            if (!hits.IsEmpty()) {
                found.Append(hits.Objects().front());
            } else {
                // On nothing: the point is the first corner of a box.
                try {
                    const Point3d corner = io.GetPoint("Spécifiez le coin opposé:", 0x4A, nullptr);
                    found = select({last, corner}, SelectionMode::kBox);
                } catch (const platform::drawing::InputOther&) {
                    io.PutString(kPointExpected);
                    continue;
                }
            }
            take(found);
        }
    } catch (...) {
        // A view closed meanwhile is not touched again.
        if (*alive) {
            // Undoes by hand what was set before the loop: depth, working set and snap state. The
            // exception then goes on in either case, so the command that called ends too.
            --m_nCommandDepth;
            m_editor.SetWorkingSet(start);
            m_editor.EnableSnap(snap);
            RequestRedraw();
        }
        throw;
    }
    --m_nCommandDepth;
    m_editor.EnableSnap(snap);
    // The chosen set reaches the editor and the document together, with the last point as its
    // pick. AdoptWorkingSet does not notify the grips, so that follows here.
    AdoptWorkingSet(set, last);
    m_grips.SelectionSetChanged();
    RequestRedraw();
    return true;
}

// The dialog edits a copy of the named views, and the database is written only after OK. If that
// writing fails, the method returns before the view is moved.
bool CDwgViewer::ShowNamedViews() {
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    platform::drawing::GsView* view = GetGsView();
    if (!db || !view || !m_namedViewsDialog) return false;
    XNamedViewsChoice choice;
    try {
        choice.views = platform::drawing::NamedViews(*db);
    } catch (const platform::drawing::DrawingError& e) {
        ShowMessage(platform::text::Format("Les vues nommées ne peuvent être lues: %s", e.what()), 16);
        return false;
    }
    choice.shown = platform::drawing::CaptureView(*view, "");
    const std::vector<platform::drawing::NamedView> before = choice.views;
    const std::shared_ptr<bool> alive = m_alive;
    // The token is read after the dialog has closed, because the view can be destroyed while it is
    // open; nothing of the view may be used before this test.
    if (!m_namedViewsDialog(choice) || !*alive) return false;
    const auto same = [](const platform::drawing::NamedView& a, const platform::drawing::NamedView& b) {
        return a.name == b.name && a.center == b.center && a.width == b.width && a.height == b.height;
    };
    // Both ranges are given with their ends, so an added or removed view counts as a change as
    // well as an edited one. A mere reordering also does, since the views are compared place by
    // place.
    const bool changed =
        !std::equal(before.begin(), before.end(), choice.views.begin(), choice.views.end(), same);
    try {
        platform::drawing::SetNamedViews(*db, choice.views);
    } catch (const platform::drawing::DrawingError& e) {
        ShowMessage(platform::text::Format("Les vues nommées ne peuvent être enregistrées: %s", e.what()),
                    16);
        return false;
    }
    // The views are saved with the site's drawing.
    if (changed) DrawingOf(m_pDocument)->SetModifiedFlag(true);
    // An index of -1, or one outside the edited list, leaves the view where it is. Otherwise the
    // camera moves first, and its new position is then stored and copied to the viewport record if
    // it differs.
    if (choice.current >= 0 && choice.current < static_cast<int>(choice.views.size())) {
        platform::drawing::ShowNamedView(*view, choice.views[choice.current]);
        StoreExtents();
        SyncViewportFromView(false);
    }
    RequestRedraw();
    return true;
}
