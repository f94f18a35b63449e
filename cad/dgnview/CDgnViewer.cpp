/*
 * Runs a window onto a document's DGN database: it builds the screen device, paints it, handles
 * commands and moves the camera. OnInitialUpdate settles the model and view ids in the document,
 * has CreateDevice build the device from them, then attaches the editor and snap manager and aims
 * the camera. Navigation goes through the device's active view and copies the result back into the
 * view transform with StoreExtents or SetDeviceRect, so the two must be kept in step. Work that
 * has to wait for the window, such as repaints and follow-up commands, leaves through optional
 * callbacks that are tested before use.
 */
#include "cad/dgnview/CDgnViewer.h"

#include "document/CFondDePlan.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "instruments/LinkTrace.h"
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SnapManager.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "view/CDrawTool.h"
#include "view/ContourDisplay.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

using platform::drawing::DgElementId;
using platform::drawing::DgnDatabase;
using platform::drawing::DgView;
using platform::drawing::DgViewGroup;
using platform::drawing::DrawingError;
using platform::drawing::Extents3d;
using platform::drawing::GsDevice;
using platform::drawing::GsView;
using platform::drawing::Point3d;
using platform::drawing::Vector3d;

namespace {

constexpr int kCmdAimAtExtents = 34812;
constexpr int kCmdRefresh = 32851;
constexpr int kCmdReloadMaps = 35170;
constexpr int kStringZoomExtents = 25206;
constexpr int kStringZoomBlock = 25207;
// Windows virtual-key codes, compared directly with the key that OnKeyDown receives.
constexpr unsigned kKeyF5 = 0x74, kKeyF9 = 0x78;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// The database's colours are 0x00RRGGBB, the device's 0x00BBGGRR.
std::uint32_t SwapRedBlue(std::uint32_t c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace

// Shared by every viewer in the program. Zero asks ZoomExtents for the whole drawing; a value n
// asks for block n, counted from 1.
std::uint16_t CDgnViewer::s_nBlockCounter = 0;
std::function<XLayerDialogHooks(CDgnViewer&)> CDgnViewer::s_makeLayerDialog;

// The map is a local static, so it is built on first call and can be filled from another file's
// static initialisers whatever order they run in.
std::map<int, std::function<void(CDgnViewer&, int)>>& CDgnViewer::CheckerCommands() {
    static std::map<int, std::function<void(CDgnViewer&, int)>> commands;
    return commands;
}

// Translates the document's bit positions into kind numbers, which follow a different order. For
// example word 0x42 has bits 1 and 6 set, which select kinds 1 and 2, so the mask is 0x6. Bits
// absent from the table, bit 0 among them, add nothing.
std::uint32_t SnapKindMask(std::uint16_t word) {
    // Document bit, snap kind.
    static constexpr std::pair<int, int> kTable[] = {{1, 1}, {6, 2}, {7, 3},  {5, 4},
                                                     {8, 7}, {3, 8}, {10, 9}, {11, 10}};
    std::uint32_t mask = 0;
    for (const auto& [bit, kind] : kTable)
        if (word & (1u << bit)) mask |= 1u << kind;
    return mask;
}

void ApplySnapModesDgn(const CKestDoc& doc, platform::drawing::DgEditor& editor) {
    const std::uint16_t word = DrawingOf(&doc)->EffectiveSnapMode();
    // Bit 0 works in reverse: set, it turns snapping off, while the kinds are still passed on from
    // the other bits.
    editor.SetSnapModes((word & 1) == 0, SnapKindMask(word));
}

// Wires the editor, grips and snap manager to this window but creates no device; that waits for
// OnInitialUpdate. The callbacks capture this, so they are valid only as long as the viewer lives.
CDgnViewer::CDgnViewer(CKestDoc* doc, XDgnDisplaySettings settings)
    : CCadView(doc), m_settings(std::move(settings)) {
    m_bRedrawing = false;
    m_editor.SetSnapManager(&m_snapManager);
    // The editor's unselect empties the view's own list too.
    m_editor.m_onUnselect = [this] { Deselect(nullptr, true); };
    m_grips.Initialize(&m_editor);
    m_grips.m_pIO = this;
    m_grips.m_pDoc = doc;
    m_editor.m_onGripUpdate = [this] {
        m_grips.SelectionSetChanged();
        if (m_postRedraw) m_postRedraw();
    };
    // The changed rectangle is ignored: any change of the snap marker asks for a repaint of the
    // whole window.
    m_snapManager.m_invalidate = [this](int, int, int, int) {
        if (m_postRedraw) m_postRedraw();
    };
    // What the window reads of itself unless a test stands in for it.
    m_commandLine = [this](const std::string& text) { CommandLine().SetPrompt(text); };
    m_shiftDown = [] { return (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0; };
    m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // The operator palette about the selected coded object is the overlay's
    // part that takes taps.
    m_overlayClick = [this](XDevicePoint p) {
        return m_operatorSelector.OnClick(m_editor.DeviceToWorld(p.x, p.y));
    };
}

CDgnViewer::~CDgnViewer() {
    // A request waiting on the view ends as cancelled.
    *m_alive = false;
    // The document points at a single viewer. The test keeps a closing window from clearing the
    // registration of another one that has since taken its place.
    if (m_pDocument && DrawingOf(m_pDocument)->m_pDgnViewer == this) {
        DrawingOf(m_pDocument)->m_pDgnViewer = nullptr;
        WithdrawMirrorLabels();
    }
    // The editor was initialised with a raw pointer to the device, so it lets go before the device
    // is destroyed.
    m_editor.Uninitialize();
    m_pDevice.reset();
}

void CDgnViewer::OnDestroy() {
    // The hooks own the dialog: dropping them deletes it.
    m_layerDialog = {};
    CCadView::OnDestroy();
}

// Asked of the document at each call and not cached, so a database loaded later is found. Null
// without a document or while it has no database, which callers have to test.
DgnDatabase* CDgnViewer::Database() const {
    return m_pDocument ? DrawingOf(m_pDocument)->GetDgnDatabase() : nullptr;
}

// Null until CreateDevice has succeeded, and again after it fails. The navigation methods test for
// this and then do nothing.
GsView* CDgnViewer::GetGsView() {
    return m_pDevice ? &m_pDevice->ActiveView() : nullptr;
}

// Opens the window in a fixed order: database, model, view, device, editor, camera. Any step that
// cannot be met asks the frame to close and returns false, leaving the later steps undone.
bool CDgnViewer::OnInitialUpdate() {
    InitialUpdate();
    auto giveUp = [this] {
        if (m_closeFrame) m_closeFrame();
        return false;
    };
    if (!m_pDocument) return giveUp();
    // A document without a database gets one chance to load its codification. The database is then
    // looked up again, because a load that reports success may still have left none.
    if (!Database() && (!CodificationOf(m_pDocument)->m_loadCodification ||
                        !CodificationOf(m_pDocument)->m_loadCodification() || !Database()))
        return giveUp();
    DgnDatabase& db = *Database();
    if (s_makeLayerDialog && !m_layerDialog.toggle) m_layerDialog = s_makeLayerDialog(*this);

    // The model: the active one, else the default one made active.
    DgElementId model = db.ActiveModelId();
    if (model.IsNull()) {
        model = db.DefaultModelId();
        db.SetActiveModelId(model);
    }
    // CreateDevice reads the model and view ids from the document, so both have to be stored there
    // before it is called.
    DrawingOf(m_pDocument)->m_idDgnModel = model;

    // The view: the first visible one of the active (or recommended) group.
    DgElementId group = db.ActiveViewGroupId();
    if (group.IsNull()) group = db.RecommendedViewGroupId();
    if (group.IsNull()) return giveUp();
    DgElementId shown;
    for (const DgElementId& id : db.Open<DgViewGroup>(group)->Views()) {
        if (!id.IsValid() || id.IsErased()) continue;
        if (db.Open<DgView>(id)->IsVisible()) {
            shown = id;
            break;
        }
    }
    // Without a visible view there is nothing to open: the window gives up
    // rather than show a view that another drawing left in the document.
    if (shown.IsNull()) return giveUp();
    DrawingOf(m_pDocument)->m_idDgnView = shown;
    db.Open<DgView>(shown, platform::drawing::DgOpenMode::ForWrite)->SetShowFills(m_settings.fills);

    CreateDevice();
    if (!m_pDevice) return giveUp();
    // CreateDevice has just set m_idModel and the device, and the editor and snap manager need
    // both, so this cannot move further up.
    m_editor.Initialize(m_pDevice.get(), &db);
    m_editor.SetModel(m_idModel);
    m_snapManager.SetModel(&db, m_idModel);
    m_snapManager.SetMarkerSize(m_settings.snapMarker);
    DrawingOf(m_pDocument)->m_pDgnViewer = this;
    ServeMirrorLabels();

    // Aimed in plan at the window the site's last view showed, else at what
    // the model holds.
    m_transform.SetGsView(&m_pDevice->ActiveView());
    // LookAtExtents aims at the extents held by m_transform, so the opening window has to be taken
    // first.
    TakeOpeningWindow();
    LookAtExtents(m_pDevice->ActiveView());

    ApplySnapModesDgn(*m_pDocument, m_editor);
    platform::drawing::HostServices::SetPickBox(m_settings.snapMarker);
    // Aimed once more when the window has its final size.
    if (m_postCommand) m_postCommand(kCmdAimAtExtents);
    return true;
}

// Replaces the device with a new one for the document's model and view. Failure is signalled by
// m_pDevice staying null. The editor is detached here and not attached again: the caller
// initialises it on the new device, as OnInitialUpdate does.
void CDgnViewer::CreateDevice() {
    if (m_pDevice) m_editor.Uninitialize();
    m_pDevice.reset();
    DgnDatabase* db = Database();
    // No module is loaded from the settings: every name but an empty one
    // gives the built-in device.
    if (!db || m_settings.gsModule.empty()) return;
    try {
        m_idModel = DrawingOf(m_pDocument)->m_idDgnModel;
        auto source = std::make_unique<platform::drawing::DgModelSource>(*db, m_idModel,
                                                                         DrawingOf(m_pDocument)->m_idDgnView);
        auto device = std::make_unique<GsDevice>(std::move(source));
        device->SetProperty("DoubleBufferEnabled", true);
        device->SetProperty("EnableSoftwareHLR", m_settings.softwareHlr);
        device->SetProperty("DiscardBackFaces", m_settings.discardBackFaces);
        device->SetProperty("BlocksCache", m_settings.blocksCache);
        // Round caps and joins for the module named after the Windows
        // device, flat caps and bevel joins for any other.
        const std::string& module = m_settings.gsModule;
        // Drops the last four characters, the extension with its dot: "WinGDI.txv" gives "WinGDI".
        // A name of four characters or fewer is used whole, which also keeps the length from going
        // below zero.
        const std::string stem = module.size() > 4 ? module.substr(0, module.size() - 4) : module;
        device->SetRoundCapsAndJoins(stem.find("WinGDI") != std::string::npos);
        // Both overlays are members of this viewer, handed over by address. The destructor resets
        // the device while they still exist.
        device->AddOverlay(&m_overlay);
        device->AddOverlay(&m_grips);
        // The device has to be in its member before ApplyColours, which returns at once when
        // m_pDevice is null.
        m_pDevice = std::move(device);
        ApplyColours();
        const XDeviceRect c = ClientRect();
        m_pDevice->SetOutputRect(c.left, c.top, c.right, c.bottom);
    } catch (const DrawingError& error) {
        // The error may come after the device was stored, so it is dropped here to let callers see
        // the failure as a null device.
        m_pDevice.reset();
        if (m_errorBox) m_errorBox(error.what(), "Erreur d'initialisation de l'affichage");
    }
}

// Rebuilds the display palette from the kept colours and the settings, then pushes it to the
// device and redraws. Call it after changing the background or black and white setting. Without a
// database or a device it does nothing.
void CDgnViewer::ApplyColours() {
    DgnDatabase* db = Database();
    if (!db || !m_pDevice) return;
    const std::uint32_t background = m_settings.blackBackground ? 0 : kWhite;
    if (m_applicationBackground) m_applicationBackground(background);
    const std::uint32_t contrast = background == 0 ? kWhite : 0;
    // The drawing's own colours stay as they are: a black and white display
    // turned off again finds them, and a save writes them.
    if (!m_bColoursKept) {
        m_colours = db->Colors();
        m_bColoursKept = true;
    }
    GsDevice::Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const std::uint32_t colour = m_colours[static_cast<std::size_t>(i)];
        if (m_settings.blackAndWhite)
            palette[static_cast<std::size_t>(i)] = contrast;
        else
            palette[static_cast<std::size_t>(i)] = colour == background ? (~colour & kWhite) : colour;
    }
    // Written after the loop because entry 255 is the background itself and must not keep the
    // contrast or inverted colour given to it there.
    palette[255] = background;
    std::copy(palette.begin(), palette.end(), m_palette.begin());
    if (!m_idModel.IsNull()) db->SetModelBackground(m_idModel, palette[255]);
    GsDevice::Palette device{};
    // m_palette stays in the database's byte order for DisplayPalette; only this copy is turned
    // round for the device.
    for (std::size_t i = 0; i < 256; ++i)
        device[i] = SwapRedBlue(palette[i]);
    m_pDevice->SetLogicalPalette(device);
    m_pDevice->SetBackgroundColor(SwapRedBlue(background));
    m_pDevice->Regenerate();
    if (m_postRedraw) m_postRedraw();
}

// Discards what was drawn and what the snap manager holds, then asks for a repaint. Heavier than
// m_postRedraw alone, which lets the device reuse what its elements drew.
void CDgnViewer::Regenerate() {
    ++m_nRegenerations;
    if (m_pDevice) m_pDevice->Regenerate();
    m_snapManager.Invalidate();
    if (m_postRedraw) m_postRedraw();
}

// Draws the device's picture, then the overlay above it. Errors are caught here and reported, so a
// failed drawing does not escape into the window's event handling.
void CDgnViewer::OnPaint(QPainter& painter) {
    // A paint that comes while one is under way updates nothing more.
    if (m_bRedrawing) {
        ++m_nPaintsSkipped;
        return;
    }
    m_bRedrawing = true;
    try {
        if (m_pDevice) {
            if (m_pDevice->ViewCount() >= 2)
                for (int i = 0; i < m_pDevice->ViewCount(); ++i)
                    m_pDevice->SetViewBorder(i, true, 0xFFFFFF, 2);
            // Set ahead of Update so that the items to hide are already known when this picture is
            // drawn.
            m_pDevice->SetHiddenItems(HiddenContourItems(*this, true));
            // The device keeps what each element drew: only the list of the
            // model's elements is taken again, and the new ones drawn.
            if (const DgnDatabase* db = Database(); db && db->NextNumber() != m_nNextElementSeen) {
                m_nNextElementSeen = db->NextNumber();
                m_pDevice->ObjectAppended(nullptr, nullptr);
            }
            const auto start = std::chrono::steady_clock::now();
            m_pDevice->Update(painter);
            // Times the device's update alone; the overlay drawn below is not counted.
            m_nLastRedrawMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - start)
                                                   .count());
        }
        DrawOverlay(painter);
        CDrawTool::SuspendCurrentTool();
    } catch (const DrawingError& error) {
        // A drawing error goes to the status text and does not interrupt the user, whereas the
        // other exceptions below open an error box.
        const std::string text = platform::text::Format("Rendu interrompu : %s", error.what());
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
        if (m_statusText) m_statusText(text);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrane: Rendering aborted: %s\n", error.what());
        if (m_errorBox)
            m_errorBox(std::string("Erreur inattendue pendant le dessin...\n") + error.what(),
                       "Rendu interrompu");
    }
    // Placed after the handlers so that it also runs when the paint failed with one of the errors
    // caught above; left set, the flag would make every later paint return at once.
    m_bRedrawing = false;
}

void CDgnViewer::OnSize(int width, int height) {
    // A window reduced to nothing keeps its last output rectangle. The rectangle comes from
    // ClientRect, the arguments serving only for this test.
    if (width != 0 && height != 0 && m_pDevice) {
        const XDeviceRect c = ClientRect();
        m_pDevice->SetOutputRect(c.left, c.top, c.right, c.bottom);
    }
    StoreExtents();
}

void CDgnViewer::OnViewerHint(int hint, const void*) {
    // Any update but those of the snap words and the selections may have
    // moved elements: the editor indexes them anew.
    if (hint != 39 && hint != 40 && hint != 44) m_editor.InvalidateIndex();
    if (hint == 39 && m_pDocument) ApplySnapModesDgn(*m_pDocument, m_editor);
    // The selection is dropped before anything can use it again, since it may still refer to the
    // element that has gone.
    if (hint == 40) {
        // An element left the model: the selection manager may list it.
        HideSelectionList();
        m_editor.Unselect();
    }
    if (hint == 47 && m_layerDialog.fill) m_layerDialog.fill();
}

namespace {

// The view's own commands (34189, 34191 and 34193 do nothing, on no button).
const XCommandTable
    kDgnCommands(CDgnViewer::kClassName, XCommandTable::kView,
                 {34161,          818,   34162, 820,   34168, 34169, 6050,  kCmdRefresh, kCmdAimAtExtents,
                  34199,          34189, 34191, 34193, 32853, 35238, 35239, 35240,       32912,
                  kCmdReloadMaps, 6063,  34615, 35274, 11393});
// Those the checker gives, as it gives them.
const XCommandTable
    kCheckerCommands(CDgnViewer::kClassName, XCommandTable::kView, {}, {{1, 0xFFFF}}, [](std::uint32_t id) {
        return CDgnViewer::CheckerCommands().count(static_cast<int>(id)) != 0;
    });

} // namespace

// Puts this class's scope ahead of the inherited ones.
std::vector<std::string> CDgnViewer::CommandScopes() const {
    std::vector<std::string> scopes = CCadView::CommandScopes();
    scopes.insert(scopes.begin(), kClassName);
    return scopes;
}

// Asks the view's own table first, then the checker's, and leaves the rest to the base class.
// Returning true means the command was taken, even where it had nothing to do, as when there is no
// view to aim.
bool CDgnViewer::OnCommand(int command) {
    const auto id = static_cast<std::uint32_t>(command);
    XCommandTake take = kDgnCommands.Take(id);
    if (take == XCommandTake::kPass) take = kCheckerCommands.Take(id);
    if (take == XCommandTake::kPass) return CCadView::OnCommand(command);
    // A probe is answered before the switch, so asking about a command does not run it.
    if (take == XCommandTake::kProbe) return true;
    switch (command) {
    case 34161:
    case 818:
        ZoomByStep(kStepByTwo);
        return true;
    case 34162:
    case 820:
        ZoomByStep(-kStepByTwo);
        return true;
    case 34168:
        ZoomByStep(kStepByFour);
        return true;
    case 34169:
        ZoomByStep(-kStepByFour);
        return true;
    case 6050:
        ZoomExtents();
        return true;
    case kCmdRefresh:
        Regenerate();
        return true;
    case kCmdAimAtExtents: {
        GsView* view = GetGsView();
        if (!view) return true;
        LookAtExtents(*view);
        // The refresh is posted, not called, so that it runs after this command has returned.
        if (m_postCommand) m_postCommand(kCmdRefresh);
        return true;
    }
    case 34199:
        CDrawTool::SelectTool(26, 0, false, true);
        return true;
    case 34189:
    case 34191:
    case 34193:
        return true;
    case 32853:
        if (m_layerDialog.toggle) m_layerDialog.toggle();
        return true;
    case 35238:
        SelectByPoints(5);
        return true;
    case 35239:
        SelectByPoints(6);
        return true;
    case 35240:
        SelectByPoints(4);
        return true;
    case 32912:
        // "&Quitter..." ends the prompt under way as Escape does.
        OnChar(27, 1, 0);
        return true;
    case kCmdReloadMaps:
        OnReloadBackgroundMaps();
        return true;
    case 6063:
        SaveDrawing();
        return true;
    case 34615:
        ExportPdf();
        return true;
    case 35274:
        ExportSvg();
        return true;
    case 11393:
        SaveByThemes();
        return true;
    default:
        break;
    }
    auto& checker = CheckerCommands();
    // An id registered with an empty function still counts as taken; it simply runs nothing.
    if (auto it = checker.find(command); it != checker.end() && it->second) it->second(*this, command);
    return true;
}

void CDgnViewer::OnReloadBackgroundMaps() {
    if (!m_pDocument) return;
    CFondDePlanDictionary& maps = DrawingOf(m_pDocument)->m_fondsDePlan;
    if (!DrawingOf(m_pDocument)->GetPathName().empty()) {
        // Map 0 is the site's own drawing. Its path is set again from the document, with its
        // load-at-opening mark read beforehand and handed back so that it is not lost.
        const CFondDePlan* own = maps.Find(0);
        maps.SetDrawingPath(DrawingOf(m_pDocument)->GetPathName(), DrawingOf(m_pDocument)->IsDwgMode(),
                            own && (own->m_nState & CFondDePlan::kLoadAtOpening), false);
    }
    // Clearing the loaded bit of a map whose objects are still in the
    // document and reading its file again would hold them twice: each map
    // is taken out first. The site's own drawing (map 0) is its objects and
    // is never read again here.
    std::vector<std::uint16_t> numbers;
    for (const CFondDePlan* map : maps.m_arrFonds.Items())
        if (map && map->m_nNumber != 0 && (map->m_nState & CFondDePlan::kLoadAtOpening))
            numbers.push_back(map->m_nNumber);
    for (std::uint16_t number : numbers) {
        maps.Unload(number, false);
        // A cancel at the save question leaves the map loaded as it was.
        const CFondDePlan* map = maps.Find(number);
        if (map && !(map->m_nState & CFondDePlan::kLoaded)) maps.Load(number);
    }
    if (m_postCommand)
        m_postCommand(kCmdRefresh);
    else
        Regenerate();
}

// F5 only asks for a repaint, where the refresh command regenerates the picture; F9 toggles the
// link trace. Both keys still reach the base handler.
void CDgnViewer::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (key == kKeyF5 && m_postRedraw) m_postRedraw();
    if (key == kKeyF9) SetLinkTrace(!IsLinkTrace());
    XCadView::OnKeyDown(key, repeat, flags);
}

void CDgnViewer::ZoomByStep(double step) {
    GsView* view = GetGsView();
    if (!view) return;
    if (!view->IsPerspective()) {
        // The step is an exponent: kStepByTwo gives 1.11^6.66, about 2, and kStepByFour
        // 1.11^13.266, about 4. A negative step gives the inverse, so zooming in and then out
        // returns to the same field.
        view->Zoom(std::pow(1.11, step));
    } else {
        // In perspective the field keeps its size and the camera travels along its line of sight
        // instead. Eye and target move by the same amount, which preserves the distance and
        // direction between them.
        const double k = std::min(view->FieldWidth(), view->FieldHeight()) * 0.5 * step;
        const Vector3d d = view->Target() - view->Position();
        view->SetView(view->Position() + d * k, view->Target() + d * k, view->UpVector(), view->FieldWidth(),
                      view->FieldHeight(), GsView::Projection::kPerspective);
    }
    if (m_postRedraw) m_postRedraw();
    StoreExtents();
    // True for the steps by two (6.66) and false for those by four (13.266), which leave the link
    // status as it was.
    if (std::abs(step) < 10) UpdateLinkStatus();
}

Extents3d CDgnViewer::ComputeExtents() const {
    DgnDatabase* db = Database();
    if (!db) return CCadView::ComputeExtents();
    const Extents3d model =
        platform::drawing::ModelExtents(*db, m_idModel, DrawingOf(m_pDocument)->m_idDgnView);
    // A model without extents, or whose extents are the database's
    // unbounded ones: the document's entities, hidden layers included.
    const bool bounded = model.IsValid() && model.MinPoint().x() >= -1e10 && model.MinPoint().y() >= -1e10 &&
                         model.MaxPoint().x() <= 1e10 && model.MaxPoint().y() <= 1e10;
    return bounded ? model : CCadView::ComputeExtents();
}

void CDgnViewer::AimAtOpeningWindow() {
    // The same window keeps the picture already drawn.
    GsView* view = GetGsView();
    // A copy, taken before TakeOpeningWindow can change the extents; the comparison on the next
    // line depends on it.
    const auto before = m_transform.m_extents;
    if (!view || !TakeOpeningWindow() || m_transform.m_extents == before) return;
    LookAtExtents(*view);
    if (m_postRedraw) m_postRedraw();
}

// The extents are read as minimum x, minimum y, maximum x, maximum y. For 0, 0, 200, 100 the eye
// goes to (100, 50, 100), the target to (100, 50, 0), and the field is 200 by 100. The up vector
// is kept, and with it the view's rotation.
void CDgnViewer::LookAtExtents(const GsView& view) {
    const auto& e = m_transform.m_extents;
    const double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
    SetCamera({cx, cy, 100}, {cx, cy, 0}, view.UpVector(), e[2] - e[0], e[3] - e[1]);
    StoreExtents();
}

// Repeated calls step through the drawing and then its blocks. With two blocks and the counter at
// 0 they show the whole, block 1, block 2, the whole again, then block 1. A perspective view is
// left alone.
void CDgnViewer::ZoomExtents() {
    GsView* view = GetGsView();
    DgnDatabase* db = Database();
    if (!view || !db || view->IsPerspective()) return;
    const Extents3d drawn = ComputeExtents();
    // Starts inside out, minimum above maximum, so that invalid extents fail the test below and
    // end in a beep instead of a camera move.
    double box[6] = {1e20, 1e20, 1e20, -1e20, -1e20, -1e20};
    if (drawn.IsValid()) {
        for (int a = 0; a < 3; ++a) {
            box[a] = drawn.MinPoint()[a];
            box[3 + a] = drawn.MaxPoint()[a];
        }
    }
    if (box[3] < box[0] || box[4] < box[1] || box[5] < box[2]) {
        if (m_beep) m_beep();
        return;
    }

    auto say = [this](const std::string& text) {
        m_commandLine ? m_commandLine(text) : CommandLine().SetPrompt(text);
    };
    const Vector3d up = view->UpVector();
    // Blocks are offered only while Y points up; a rotated view gets the whole drawing each time
    // and leaves the counter alone. The tolerance absorbs rounding, such as the cosine of a
    // quarter turn not being exactly 0.
    if ((up - Vector3d::UnitY()).norm() <= 1e-10) {
        std::vector<std::array<double, 6>> blocks;
        const int count =
            s_nBlockCounter == 0 ? 0 : DrawingOf(m_pDocument)->GetGroupExtents(blocks, 10, 300.0);
        // The block count is taken anew at each call, so a counter left by a drawing with more
        // blocks falls back to the whole drawing. This test also guards the index used below.
        if (s_nBlockCounter == 0 || count == 0 || s_nBlockCounter > count) {
            say(::GetString(kStringZoomExtents));
            s_nBlockCounter = 1;
        } else {
            const auto& b = blocks[static_cast<std::size_t>(s_nBlockCounter - 1)];
            say(platform::text::Format(::GetFormatString(kStringZoomBlock).c_str(),
                                       static_cast<int>(s_nBlockCounter)));
            // A block has four values, minimum x and y then maximum x and y, so its heights are
            // set to 0.
            box[0] = b[0];
            box[1] = b[1];
            box[2] = 0;
            box[3] = b[2];
            box[4] = b[3];
            box[5] = 0;
            ++s_nBlockCounter;
        }
    }

    FitBox(box, false);
    CheckLinkStatus();
}

// Projects the box on the view's right and up axes, centres the camera on the result and sizes the
// field with a tenth to spare. Seen from above, a box from (0, 0, 0) to (200, 100, 0) gives a
// field of 220 by 110. Eye and target shift together, so the viewing direction stays.
bool CDgnViewer::FitBox(const double box[6], bool keepProjection) {
    GsView* view = GetGsView();
    if (!view) return false;
    // The eight corners seen along the view.
    const Vector3d up = view->UpVector();
    const Point3d target = view->Target();
    const Vector3d direction = (view->Position() - view->Target()).normalized();
    // The right axis comes from the up vector and the direction towards the eye; up is then
    // recomputed from those two, which makes the axes perpendicular even if the view's up vector
    // was tilted.
    const Vector3d r = up.cross(direction).normalized();
    const Vector3d u = direction.cross(r).normalized();
    double rmin = 1e300, rmax = -1e300, umin = 1e300, umax = -1e300;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose minimum or maximum for x, y and z, so 0 to 7 covers each
        // corner once: i = 5 takes maximum x, minimum y, maximum z.
        const Point3d p(box[(i & 1) ? 3 : 0], box[(i & 2) ? 4 : 1], box[(i & 4) ? 5 : 2]);
        const double pr = (p - target).dot(r), pu = (p - target).dot(u);
        rmin = std::min(rmin, pr);
        rmax = std::max(rmax, pr);
        umin = std::min(umin, pu);
        umax = std::max(umax, pu);
    }
    // Fails only when both sizes are zero, as for a single point or a line seen end on. One size
    // is enough, since it then stands in for the other.
    if (!(rmax > rmin || umax > umin)) return false;
    const Vector3d shift = r * ((rmin + rmax) / 2) + u * ((umin + umax) / 2);
    // A drawing of one line has a field of no height: the other size serves.
    double w = (rmax - rmin) * 1.1, h = (umax - umin) * 1.1;
    if (w <= 0) w = h;
    if (h <= 0) h = w;
    if (keepProjection && view->IsPerspective()) {
        view->SetView(view->Position() + shift, target + shift, up, w, h, GsView::Projection::kPerspective);
        StoreExtents();
    } else {
        SetCamera(view->Position() + shift, target + shift, up, w, h);
    }
    if (m_postRedraw) m_postRedraw();
    return true;
}

void CDgnViewer::ZoomByFactor(double factor) {
    GsView* view = GetGsView();
    // Written as a negated comparison so that a factor that is not a number is refused along with
    // zero and negative ones.
    if (!view || !(factor > 0)) return;
    view->Zoom(factor);
    StoreExtents();
    if (m_postRedraw) m_postRedraw();
}

// Unlike ComputeExtents, it takes the database's active model and does not fall back on the
// document's entities: a model without valid extents leaves the view untouched.
void CDgnViewer::ZoomModelExtents() {
    DgnDatabase* db = Database();
    if (!db || !GetGsView()) return;
    const Extents3d model =
        platform::drawing::ModelExtents(*db, db->ActiveModelId(), DrawingOf(m_pDocument)->m_idDgnView);
    if (!model.IsValid()) return;
    const double box[6] = {model.MinPoint().x(), model.MinPoint().y(), model.MinPoint().z(),
                           model.MaxPoint().x(), model.MaxPoint().y(), model.MaxPoint().z()};
    if (box[3] < box[0] || box[4] < box[1] || box[5] < box[2]) return;
    FitBox(box, true);
}

void CDgnViewer::KeepPointUnder(XDevicePoint p) {
    GsView* view = GetGsView();
    if (!view) return;
    const Point3d world = m_editor.DeviceToWorld(p.x, p.y);
    const Point3d device = GsView::Transform(view->WorldToDeviceMatrix(), world);
    const Point3d a = platform::drawing::DeviceToViewPlane(*view, device.x(), device.y());
    const Point3d b = m_editor.DeviceToWorld(p.x, p.y);
    // The difference between the point on the view plane and the editor's world point is applied
    // to eye and target alike, so direction, field size and projection are unchanged.
    const Vector3d move = a - b;
    view->SetView(view->Position() + move, view->Target() + move, view->UpVector(), view->FieldWidth(),
                  view->FieldHeight(),
                  view->IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel);
}

bool CDgnViewer::OnMouseWheel(unsigned, int delta, XDevicePoint p) {
    if (!GetGsView()) return false;
    KeepPointUnder(p);
    CCadView::OnMouseWheel(delta, p);
    return true;
}

// Works on the ratio between successive finger distances, accumulated from the changes received.
// From zero, a change of 100 only sets the reference (ratio 1); a further 20 gives 120 / 100 =
// 1.2, and a field 600 wide becomes 500.
bool CDgnViewer::OnGestureZoom(XDevicePoint p, int change) {
    if (change == 0) return true;
    GsView* view = GetGsView();
    if (!view) return true;
    m_nFingerDistance += change;
    const double f = m_nPrevFingerDistance != 0 ? double(m_nFingerDistance) / m_nPrevFingerDistance : 1.0;
    KeepPointUnder(p);
    // A ratio of zero or below would divide by zero or turn the field inside out, so it leaves the
    // size alone; the distance is still recorded for the next change.
    if (f > 0)
        view->SetView(view->Position(), view->Target(), view->UpVector(), view->FieldWidth() / f,
                      view->FieldHeight() / f,
                      view->IsPerspective() ? GsView::Projection::kPerspective
                                            : GsView::Projection::kParallel);
    m_nPrevFingerDistance = m_nFingerDistance;
    if (m_pDevice) m_pDevice->InvalidatePicture();
    if (m_postRedraw) m_postRedraw();
    m_transform.SetDeviceRect(ClientRect(), view);
    return true;
}

// The angle, in radians, is the direction of the view's up vector measured from the X axis, so a
// quarter turn (pi/2) is the upright view with Y up, and 0 puts X at the top.
void CDgnViewer::SetViewRotation(double angle) {
    GsView* view = GetGsView();
    if (!view) return;
    view->SetView(view->Position(), view->Target(), Vector3d(std::cos(angle), std::sin(angle), 0),
                  view->FieldWidth(), view->FieldHeight(),
                  view->IsPerspective() ? GsView::Projection::kPerspective : GsView::Projection::kParallel);
    // Copied before SetRotation and written back after it, so the transform keeps the same centre
    // and size whatever the rotation does to its extents.
    const auto old = m_transform.m_extents;
    const double cx = (old[0] + old[2]) / 2, cy = (old[1] + old[3]) / 2;
    const double hx = (old[2] - old[0]) / 2, hy = (old[3] - old[1]) / 2;
    m_transform.SetRotation(angle);
    m_transform.m_extents = {cx - hx, cy - hy, cx + hx, cy + hy, old[4], old[5]};
    // Comes last, once rotation and extents are both in place, to fit the transform to the window
    // and the turned view.
    m_transform.SetDeviceRect(ClientRect(), view);
    UpdateDisplayRotation();
    Invalidate(false);
    UpdateWindow();
}

bool CDgnViewer::SnapMouse(XDevicePoint p, Point3d& world, bool flag) {
    m_lastMouse = p;
    // Filled in before snapping is tried, so the caller starts from the plain point under the
    // pointer even when nothing is snapped.
    world = m_editor.DeviceToWorld(p.x, p.y);
    try {
        return m_editor.Snap(world, nullptr, flag);
    } catch (const DrawingError& error) {
        // A position beyond the device's range (error 309) ends this move only.
        const std::string text = platform::text::Format("Accrochage: %s", error.what());
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
        if (m_statusText) m_statusText(text);
        return false;
    }
}
