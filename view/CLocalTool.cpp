/*
 * Handles clicks, keys, the snap menu and ribbon commands of the drawing view according to one
 * current option. SetOption stores the option and shows its prompt, and OnLButtonDown uses it to
 * choose between taking a point, picking an object and creating something. Some actions finish
 * through End, which selects the selection tool; others leave this tool waiting for the next
 * click. Dialogs and instrument actions are reached through static callbacks, and snap choices are
 * written to the document's drawing rather than kept here.
 */
#include "view/CLocalTool.h"

#include "codification/objects/XAlignement.h"
#include "compute/CStationVavo.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "entities/XLine.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/system/WindowPost.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CCadView.h"

#include <memory>

namespace {

constexpr unsigned kMbOkCancel = 0x01;

// The prompt of an option and whether the command line shows it too (the
// stake-out prompts go to the main window only).
struct Prompt {
    // An id of 0 means the option has no prompt; SetOption relies on this.
    std::uint32_t id = 0;
    bool commandLine = false;
};

Prompt PromptOf(int option) {
    switch (option) {
    case CLocalTool::kOptRecall:
        return {54083, true};
    case CLocalTool::kOptStakeOutPoint:
        return {54086, false};
    case CLocalTool::kOptCreateSight:
    case CLocalTool::kOptMultimedia:
        return {54084, true};
    case CLocalTool::kOptSearchCentre:
        return {54085, true};
    case CLocalTool::kOptFolder:
        return {33175, true};
    case CLocalTool::kOptObjectFirst:
    case CLocalTool::kOptObjectSecond:
    case CLocalTool::kOptAxis:
    case CLocalTool::kOptSurfaceModel:
    case CLocalTool::kOptObject:
        return {59059, false};
    default:
        return {};
    }
}

CCadView* CurrentCadView() {
    return dynamic_cast<CCadView*>(CDrawTool::GetCurrentView());
}

// The object a click designates for a stake-out, in the document's order:
// for the surface-model choice only a polyline with faces; otherwise a
// polyline, the first graphic of an alignment, or a line.
XEntity* StakeOutObject(const std::vector<XEntity*>& hits, bool surfaceModel) {
    // The first suitable hit wins, not the nearest. For a line followed by a polyline with faces,
    // the surface-model choice returns the polyline and the other choices return the line.
    for (XEntity* e : hits) {
        auto* polyline = dynamic_cast<XPolyline*>(e);
        if (surfaceModel) {
            if (polyline && polyline->HasFaces()) return e;
            continue;
        }
        if (polyline) return e;
        if (dynamic_cast<XAlignement*>(e)) {
            // An alignment is represented by its first child. One without a usable child is passed
            // over, so a later hit can still be taken.
            const std::vector<XEntity*>* own = e->GetChildList();
            if (own && !own->empty() && own->front()) return own->front();
            continue;
        }
        if (dynamic_cast<XLine*>(e)) return e;
    }
    return nullptr;
}

} // namespace

CLocalTool::MenuRunner CLocalTool::s_runMenu;
std::function<void(const CLocalTool::RibbonContext&)> CLocalTool::s_showRibbonContext;
std::function<void(CKestDoc&, const double[3])> CLocalTool::s_runCogo;
// This callback has a default, the medium's own selector; the other callbacks start empty and are
// tested before use.
std::function<bool(XMultimedia&)> CLocalTool::s_runMultimediaSelector = [](XMultimedia& media) {
    return media.RunSelector();
};
std::function<void(const double world[3], CVisee* underClick)> CLocalTool::s_recallTo;
std::function<void(const double world[3])> CLocalTool::s_pointTo;

void CLocalTool::RegisterInstance() {
    // A second call finds the registered tool and adds nothing.
    if (!FindTool(kLocal)) Register(std::make_unique<CLocalTool>());
}

void CLocalTool::End() {
    SelectTool(kSelection, 0, false, true);
}

void CLocalTool::OnActivate() {
    // Activation clears the option, so an option set beforehand is lost.
    SetOption(0);
    CDrawTool::OnActivate();
}

void CLocalTool::SetOption(int option) {
    CDrawTool::SetOption(option);
    m_nOption = option;
    const Prompt prompt = PromptOf(option);
    // The option is already stored at this point. One without a prompt leaves the previous text on
    // display, while option 0 goes on and clears it.
    if (option != 0 && prompt.id == 0) return;
    const std::string text = prompt.id ? GetString(prompt.id) : std::string();
    // Recall writes its prompt to both the command line and the frame; the stake-out point option
    // writes to the frame alone.
    if (option == 0 || prompt.commandLine)
        if (XCadView* view = GetCurrentView()) view->CommandLine().SetPrompt(text);
    SetFrameText("%s", text.c_str());
}

// Gets the world point of a click through the shared input. With requireSnap, and a snap mode in
// force, a result whose x and y equal the bare cursor position is refused. When no snap is in
// force the bare position is accepted.
bool CLocalTool::ClickedPoint(CCadView& view, XDevicePoint p, bool requireSnap, double world[3]) {
    XDocDrawing* doc = DrawingOf(view.GetDocument());
    const std::uint16_t mode = doc ? doc->EffectiveSnapMode() : 0;
    // Needs at least one bit besides kSnapOff, and neither kSnapOff nor kSnapNone. Mode 2 is
    // active; mode 0, or 2 together with kSnapOff, is not.
    const bool active =
        (mode & ~XDocDrawing::kSnapOff) != 0 && !(mode & (XDocDrawing::kSnapOff | XDocDrawing::kSnapNone));
    double raw[3] = {0, 0, 0};
    view.Transform().ScreenToWorld(raw, p);
    XDevicePoint at = p;
    if (!GetClickedPoint(world, at, true, false)) return false;
    // The shared input accepts an unsnapped point; these clicks do not.
    return !(requireSnap && active && world[0] == raw[0] && world[1] == raw[1]);
}

// The document must have a drawing, as it is used here without a test. The views are told at once
// of the new override.
void CLocalTool::SetSnapOnce(CKestDoc& doc, std::uint16_t mode) {
    DrawingOf(&doc)->SnapOverride = mode;
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintSnap);
}

void CLocalTool::OnLButtonDown(XCadView* view, unsigned, XDevicePoint p) {
    auto* cad = dynamic_cast<CCadView*>(view);
    if (!cad) return;
    double world[3] = {0, 0, 0};
    switch (m_nOption) {
    case kOptStakeOutPoint:
        // A refused point returns before End, so the tool keeps its option and the user can click
        // again.
        if (!ClickedPoint(*cad, p, true, world)) return;
        cad->FindPointAt(world);
        End();
        return;
    case kOptCreateSight:
        if (!ClickedPoint(*cad, p, true, world)) return;
        CreateSight(*cad, world);
        End();
        return;
    case kOptObjectFirst:
    case kOptObjectSecond:
    case kOptAxis:
    case kOptSurfaceModel:
    case kOptObject:
        // PickObject decides by itself whether the tool ends, because a miss can lead to another
        // try.
        PickObject(*cad, p);
        return;
    case kOptRecall:
        // The tool stays: each click aims the instrument again.
        if (!s_recallTo || !ClickedPoint(*cad, p, false, world)) return;
        s_recallTo(world, cad->FindViseeAt(p, nullptr));
        return;
    case kOptSearchCentre:
        if (!s_pointTo || !ClickedPoint(*cad, p, false, world)) return;
        // No End here: further clicks point again until Escape, Quit or another tool.
        s_pointTo(world);
        return;
    case kOptMultimedia:
        if (!ClickedPoint(*cad, p, false, world)) return;
        CreateMultimedia(*cad, world);
        return;
    default:
        // What the folder's click should do is not known: it waits.
        return;
    }
}

void CLocalTool::OnKeyDown(XCadView*, unsigned key, unsigned, unsigned) {
    constexpr unsigned kEscape = 27;
    if (key == kEscape) End();
}

void CLocalTool::CreateMultimedia(CCadView& view, const double world[3]) {
    CKestDoc* doc = view.GetDocument();
    // The medium goes on the first layer. Without a document, or with no suitable first layer, the
    // method returns and the tool stays active.
    XLayer* layer = doc && DrawingOf(doc)->GetLayerCount() > 0
                        ? dynamic_cast<XLayer*>(DrawingOf(doc)->GetLayerAt(0))
                        : nullptr;
    if (!layer) return;
    auto media = std::make_unique<XMultimedia>();
    media->m_pDoc = DrawingOf(doc);
    media->m_x = world[0], media->m_y = world[1], media->m_z = world[2];
    media->UpdateExtents();
    media->LinkToVisee(nullptr);
    media->MakeUniqueName();
    // The unique_ptr owns the medium until both the folder and the selector have succeeded. If
    // either refuses, the medium is deleted and the layer is not touched.
    if (media->EnsureFolder() && s_runMultimediaSelector && s_runMultimediaSelector(*media)) {
        XMultimedia* kept = media.release();
        layer->AddEntity(kept, false, true);
        kept->AddToDatabase();
        view.InvalidateEntity(kept);
    }
    // Reached after a cancelled selection as well as after a successful one.
    End();
}

// Fills the ribbon description for the current option. False means the option has no context of
// its own, and ShowRibbonContext then falls back on the base class.
bool CLocalTool::BuildRibbonContext(RibbonContext& out) const {
    // Starts from an empty description so that panels from an earlier call do not pile up.
    out = RibbonContext();
    out.profileId = kCategorySight;
    out.contextId = kContext;
    switch (m_nOption) {
    case kOptCreateSight:
    case kOptMultimedia:
        out.categoryId = out.captionId = kCategorySight;
        out.panels.push_back({33160, {static_cast<std::uint32_t>(kRibbonCommandBase + kIndexQuit)}});
        // Sight creation gets Quit and the Cogo button in the same panel; multimedia gets Quit
        // alone.
        if (m_nOption == kOptCreateSight)
            out.panels.back().buttons.push_back(static_cast<std::uint32_t>(kRibbonCommandBase + kIndexCogo));
        break;
    case kOptObjectFirst:
    case kOptObjectSecond:
    case kOptNone:
    case kOptAxis:
    case kOptSurfaceModel:
        out.categoryId = out.captionId = kCategoryObject;
        out.panels.push_back({57753, {static_cast<std::uint32_t>(kRibbonCommandBase + kIndexQuit)}});
        break;
    default:
        return false;
    }
    // The snap panel comes last, after the option's own panel, in every context that is built.
    out.panels.push_back({33154, {static_cast<std::uint32_t>(kCmdSnapSettings), 11206}});
    return true;
}

void CLocalTool::ShowRibbonContext() {
    RibbonContext context;
    if (!s_showRibbonContext || !BuildRibbonContext(context)) {
        CDrawTool::ShowRibbonContext();
        return;
    }
    s_showRibbonContext(context);
}

void CLocalTool::CreateSight(CCadView& view, const double world[3]) {
    XDocFieldBook* doc = FieldBookOf(view.GetDocument());
    // The station offered is the last one in the field book; an empty book gives null and skips
    // the question.
    const CStationVavo* station =
        doc && doc->GetStationCount() > 0 ? doc->GetStationAt(doc->GetStationCount() - 1) : nullptr;
    if (station) {
        const std::string question = FillMessage(GetString(54082), {station->m_strNumSt});
        // Cancel does not abandon the click: it creates a known point at the same place, as when
        // there is no station.
        if (XShowMessage(kMbIconInformation | kMbOkCancel, question) == kIdOk) {
            view.CreerViseeDepuisStation(world);
            return;
        }
    }
    view.CreerPointConnu(world[0], world[1], world[2]);
}

void CLocalTool::PickObject(CCadView& view, XDevicePoint p) {
    XDocDrawing* doc = DrawingOf(view.GetDocument());
    if (!doc) return;
    // The object is taken where the user clicked, never at a snap target.
    doc->UpdateAllViews(nullptr, kHintSnap);
    const std::uint16_t saved = doc->m_nSnapMode;
    // The bit is added to the mode for this one input. The saved value goes back before the result
    // is tested, so a refused click restores it too.
    doc->m_nSnapMode |= XDocDrawing::kSnapOff;
    double world[3] = {0, 0, 0};
    const bool taken = ClickedPoint(view, p, false, world);
    doc->m_nSnapMode = saved;
    if (!taken) return;

    std::vector<XEntity*> hits;
    doc->CollectEntitiesAt(world, view.Transform().GetPickTolerance(), hits);
    const bool surfaceModel = m_nOption == kOptSurfaceModel;
    if (XEntity* entity = StakeOutObject(hits, surfaceModel)) {
        int kind = m_nOption;
        // The general object option takes its kind from what was hit: a polyline with faces
        // becomes the surface-model kind, other objects become 0. The remaining options are passed
        // on as they are.
        if (kind == kOptObject) {
            auto* polyline = dynamic_cast<XPolyline*>(entity);
            kind = polyline && polyline->HasFaces() ? kOptSurfaceModel : 0;
        }
        view.Implanter(entity, world, kind);
        End();
        return;
    }
    const std::string question = GetString(surfaceModel ? 57756 : 57757);
    // Nothing suitable was hit. Yes keeps the tool and its option for another click, and any other
    // answer ends it.
    if (XShowMessage(kMbIconQuestion | kMbYesNo, question) != kIdYes) End();
}

std::vector<CLocalTool::MenuItem> CLocalTool::SnapMenu() {
    // The array order is the menu order, which is why 113 stands between 103 and 104. Each id
    // needs its case in SnapOverrideOf, or choosing it does nothing.
    static constexpr struct {
        int id;
        std::uint32_t text;
    } kItems[] = {{100, 55081}, {101, 55082}, {102, 55083}, {103, 55084}, {113, 24469},
                  {104, 55085}, {105, 55086}, {106, 55087}, {107, 55088}, {108, 55089},
                  {109, 55090}, {110, 55091}, {111, 55092}};
    std::vector<MenuItem> items;
    for (const auto& item : kItems)
        items.push_back({item.id, GetString(item.text)});
    // An entry with id 0 and no text divides the snap items from the settings; SnapOverrideOf
    // gives -1 for that id, so it changes no mode.
    items.push_back({0, {}});
    items.push_back({kItemSnapSettings, GetString(54835)});
    return items;
}

// Maps a menu id to the override stored in the document. The ids do not follow the bits evenly
// (107 gives 256 but 108 gives 1024), so the value cannot be computed by a shift. Unknown ids give
// -1, because 0 is itself a valid override.
int CLocalTool::SnapOverrideOf(int item) {
    switch (item) {
    case 100:
        return 2;
    case 101:
        return 4;
    case 102:
        return 8;
    case 103:
        return 16;
    case 113:
        return 16384;
    case 104:
        return 32;
    case 105:
        return 64;
    case 106:
        return 128;
    case 107:
        return 256;
    case 108:
        return 1024;
    case 109:
        return 2048;
    case 110:
        return XDocDrawing::kSnapNone;
    case 111:
        return 0; // back to the persistent mode
    default:
        return -1;
    }
}

void CLocalTool::OnRButtonDown(XCadView* view, unsigned, XDevicePoint p) {
    auto* cad = dynamic_cast<CCadView*>(view);
    if (!cad || !s_runMenu) return;
    const int chosen = s_runMenu(view, SnapMenu(), p);
    if (chosen == kItemSnapSettings) {
        // The settings dialog runs once the menu has closed.
        const platform::WindowHandle window = cad->GetLinkWindow();
        // With no window, or when posting fails, the command is run directly so that the choice is
        // not lost.
        if (!window || !platform::PostToWindow(window, platform::kWmCommand, kCmdSnapSettings))
            cad->OnCommand(kCmdSnapSettings);
        return;
    }
    const int mode = SnapOverrideOf(chosen);
    // Zero has to pass this test, since item 111 uses it; -1 is dropped before the narrowing cast
    // could turn it into a mode with every bit set.
    if (mode >= 0 && cad->GetDocument()) SetSnapOnce(*cad->GetDocument(), static_cast<std::uint16_t>(mode));
}

void CLocalTool::OnCommand(int index, int) {
    // Ribbon indexes 1 to 12 are bit positions: index 3 gives 8, the same override as menu item
    // 102. The tool and its option stay as they are.
    if (index >= 1 && index <= 12) {
        CCadView* view = CurrentCadView();
        if (view && view->GetDocument())
            SetSnapOnce(*view->GetDocument(), static_cast<std::uint16_t>(1u << index));
        return;
    }
    if (index == kIndexQuit || index == kIndexCogo) {
        // The document is fetched before End changes the tool, and the Cogo callback runs
        // afterwards, with the selection tool already requested. Quit stops after End.
        CKestDoc* doc = GetCurrentDocument();
        End();
        const double origin[3] = {0, 0, 0};
        if (index == kIndexCogo && doc && s_runCogo) s_runCogo(*doc, origin);
    }
}
