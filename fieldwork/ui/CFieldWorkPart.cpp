/*
 * Joins field work to one drawing view: it owns the measuring, stake-out and station set-up
 * objects and ties them to the view, the document's links and the dialogs through callbacks. The
 * constructor installs these in an order that matters where one callback is copied from another,
 * and the destructor withdraws the document's pointers to this part. Commands arrive in
 * OnViewCommand, which asks a series of command tables and then offers the rest to the measuring
 * and the stake-out. In the other direction, the view has FillOverlayInputs gather the current
 * state for its overlay.
 */
#include "fieldwork/ui/CFieldWorkPart.h"

#include "codification/objects/XCode.h"
#include "compute/CStationVavo.h"
#include "document/CasterConnection.h"
#include "document/DocumentMessages.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CListeImplantation.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/CibleImplantationDraw.h"
#include "fieldwork/CodeStep.h"
#include "fieldwork/DetectionCommands.h"
#include "fieldwork/InstrumentCommands.h"
#include "fieldwork/SightReplay.h"
#include "fieldwork/ui/CCalibrationDialog.h"
#include "fieldwork/ui/CChaiseImplantationDialog.h"
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "fieldwork/ui/CDialogImplantationResultat.h"
#include "fieldwork/ui/CMesureDialog.h"
#include "fieldwork/ui/COpenCodeStackDialog.h"
#include "fieldwork/ui/CParametreTSMDialog.h"
#include "fieldwork/ui/CParametreToolBoxDialog.h"
#include "fieldwork/ui/CPrismHeightDialogs.h"
#include "fieldwork/ui/GnssDialogs.h"
#include "fieldwork/ui/SearchWindowDialogs.h"
#include "fieldwork/ui/StationDialogs.h"
#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "instruments/StatusMessages.h"
#include "instruments/ui/LinkSubDialogs.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/UserInput.h"
#include "platform/gui/FrameView.h"
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/SectionValues.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "ui/services/XPaneDialog.h"
#include "view/CDrawTool.h"
#include "view/XFieldOverlay.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The selection tool takes the coded object the point extends, selected
// alone at the point, with its ribbon context.
void SelectExtendedObject(CCadView& view, CVisee& visee) {
    const XExtendedObject found = FindExtendedObject(visee);
    // Without a node nothing changes, not even the current tool. With a node but no object, the
    // selection tool still becomes current, and nothing is selected.
    if (!found.node) return;
    CDrawTool* tool = CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
    if (!found.object) return;
    const double at[3] = {visee.m_dXpt, visee.m_dYpt, visee.m_dZpt};
    view.Select(found.object, false, at, true);
    if (tool) tool->ShowRibbonContext();
}

// The view's pick of a point: a viewer is the console of the drawing
// commands, and the click it asks for answers, on the station, observation
// or node the view's survey snap finds there (the set-up and the sights
// look points up by their coordinates). Escape, a typed text or the view
// going away pick nothing.
bool PickInDrawing(CCadView& view, double out[3]) {
    auto* console = dynamic_cast<platform::drawing::UserIO*>(&view);
    if (!console) return false;
    platform::drawing::Point3d p;
    // The console reports a cancel or a typed text by throwing. Both become a plain false here,
    // and out keeps what the caller had in it.
    try {
        p = console->GetPoint("Désigner un point à l'écran", 0, nullptr);
    } catch (const platform::drawing::InputCancel&) {
        return false;
    } catch (const platform::drawing::InputOther&) {
        return false;
    }
    out[0] = p.x(), out[1] = p.y(), out[2] = p.z();
    // The snap works on a copy that replaces the click only when it succeeds, so a click beside
    // every survey object still returns its own position. The screen position is computed because
    // the snap takes it along with the world point.
    double snapped[3] = {out[0], out[1], out[2]};
    XDevicePoint at{0, 0};
    view.Transform().WorldToScreen(snapped, at);
    if (view.SnapToSurveyObjects(snapped, at, nullptr)) std::copy(snapped, snapped + 3, out);
    return true;
}

// Every sighting the road files is coded here and nowhere else: the entry
// (or the automatic code of a detection), its codes made drawing, then the
// point handed to the tool that waits for it.
void InstallCodeStep(CFieldWork& work, CKestDoc& doc, CCadView& view) {
    // The callback holds references to the document, the view and the field work, so all three
    // must live as long as it can be called.
    work.onCodeStep = [&doc, &view, &work](CVisee& visee, bool newEntry) {
        // Options and detection switches are read at each sighting, so a change made during the
        // work applies to the next one.
        const XGeneralOptions& options = kst::document::DocumentOptions();
        XAutoCodes codes;
        codes.point = options.m_strDetectionCodePoint;
        codes.punctual = options.m_strDetectionCodeAssocie;
        codes.alignment = options.m_strDetectionCodeAlignement;
        XCodeStepHooks hooks;
        hooks.enterCode = [&doc, &view](CVisee& v, int measurement) {
            return CodedEditsOf(&doc)->EnterViseeCode(&v, &view, 0, true, measurement != 0);
        };
        hooks.updateObservation = [&view](CVisee& v) {
            view.ApplyNewObservationCodes(v);
            view.OnViseeCoded(v);
        };
        hooks.centreOn = [&doc, &view](const double p[3]) {
            view.ZoomAtWorldPoint(p, 1.0);
            FieldBookOf(&doc)->UpdateAllViews(nullptr, 13);
        };
        hooks.currentTool = [] { return CDrawTool::GetCurrentId(); };
        hooks.handPoint = [](int tool, const double p[3], int flag) {
            // The point comes from a measurement and has no screen position, hence the zero device
            // point. If no tool answers to the id, the point is dropped.
            if (CDrawTool* t = CDrawTool::FindTool(tool)) t->OnPoint(p, XDevicePoint{0, 0}, flag != 0);
        };
        hooks.selectCodedObject = [&view](CVisee& v) { SelectExtendedObject(view, v); };
        // The step gets a pointer it may clear; a null afterwards makes the callback answer false,
        // so the caller can tell that the sighting is not to be used further.
        CVisee* pointer = &visee;
        const XDetectionSwitches& switches = DetectionSwitches();
        codes.automatic = switches.automatic;
        codes.detectionActive = switches.detectionActive;
        EnterNewViseeCode(doc, pointer, 0, newEntry, codes, work.m_dDetectionAdditionalDistance, hooks);
        return pointer != nullptr;
    };
    // A detection goes through the same step with the automatic codes and
    // the locator's additional distance.
    work.onDetectionCodeStep = [&work](CVisee& visee, bool newEntry, double additionalDistance) {
        if (!work.onCodeStep) return;
        // The distance travels through a member because the shared step has no argument for it,
        // and it goes back to zero afterwards. A detection at 0.35 is coded with 0.35, and an
        // ordinary sighting after it with 0 again.
        work.m_dDetectionAdditionalDistance = additionalDistance;
        work.onCodeStep(visee, newEntry);
        work.m_dDetectionAdditionalDistance = 0.0;
    };
    // What the view does after it is the rest: computing, turning, centring.
    work.onNewObservation = [&view](CVisee& observation) { view.AfterNewObservation(&observation, true); };
}

} // namespace

// Shared by every view and empty until set; the callback that reads it then answers -1.
std::function<int()> CFieldWorkPart::s_openCodeListIndex;

// Wires everything for one view. The window may be null: the part then measures and stakes out
// without the measure bar and without the dialogs installed in the last block. Callbacks that use
// m_pView test it, since it is set only partway through.
CFieldWorkPart::CFieldWorkPart(CKestDoc& doc, CCadView& view, QWidget* window)
    : m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_links(*LinksOf(&doc)), m_drawing(*DrawingOf(&doc)),
      m_calibration(*CalibrationOf(&doc)), m_work(doc), m_implantation(doc, m_work),
      m_hWnd(view.GetLinkWindow()), m_pWindow(window) {
    m_work.m_pViewSender = &view;
    // Commands posted to the view reach this part through the view's own
    // command handling; the other messages come here.
    view.m_onLinkMessage = [this](std::uint32_t message, std::uintptr_t w, std::intptr_t l) {
        m_work.OnLinkMessage(message, w, l);
    };
    m_work.m_hViewWnd = m_hWnd;
    m_work.onViewCommand = [this](int command) { OnViewCommand(command); };
    m_work.variablesDialog = [this](CRecepThreadInfo& link) {
        CConfigurationVariablesDialog dialog(link, m_pWindow);
        dialog.Run();
    };
    m_work.searchWindowDialog = [this](CFieldWork::SearchWindow& window) {
        return RunSearchWindowDialog(window, m_pWindow);
    };
    m_work.onTsmParameters = [this] {
        CParametreTSMDialog dialog(m_links.m_linkInstrument, m_pWindow);
        dialog.Run();
    };
    m_work.onToolBox = [this] {
        // The context is a snapshot taken at each opening: mode, antenna link, tilt and averaging
        // are those of that moment and don't follow later changes while the dialog is up.
        XToolboxContext context;
        context.stakeOut = m_work.m_nMode == CFieldWork::kModeStakeOut;
        context.localisationLink = m_links.m_linkGpsAntenne.m_bRunning;
        context.modemMethodZero = settings::ReadSectionLong(".\\Initialisation\\GPS\\METHODE", 0) == 0;
        context.tiltRecent = IsTiltDataRecent(m_links.m_Bubble.m_nTick, platform::TickCount());
        context.tiltWord = m_work.m_imu.m_nStatus != 0;
        context.averaging = settings::ReadSectionLong(".\\Initialisation\\Visees\\Moyennage", 0) != 0;
        const platform::WindowHandle view = m_hWnd;
        CParametreToolBoxDialog dialog(
            m_links.m_linkInstrument, context,
            [view](int command) {
                // Posted rather than called, so the command runs from the message loop and not
                // inside the dialog's own button handling.
                platform::PostToWindow(view, platform::kWmCommand, static_cast<std::uintptr_t>(command));
            },
            m_pWindow);
        dialog.Run();
    };
    m_work.onCentreOn = [&view](const double world[3], double factor) {
        view.ZoomAtWorldPoint(world, factor);
    };
    m_work.openCodeListIndex = [] { return s_openCodeListIndex ? s_openCodeListIndex() : -1; };
    InstallCodeStep(m_work, doc, view);
    m_work.onDetectionTimer = [&view](int) { view.ArmMeasureTimer(); };
    // The antenna link's messages go to the frame's message pane (id 0).
    m_work.onStatusPane = [](const std::string& text) { platform::SetFramePaneText(0, text); };
    InstallDetection(view, window);
    // The box is filled as minimum x, minimum y, maximum x, maximum y. Without a graphics view the
    // answer is false and the box is left untouched.
    m_work.onVisibleBox = [&view](double box[4]) {
        platform::drawing::GsView* g = view.GetGsView();
        if (!g) return false;
        const auto shown = g->VisibleWorldBox();
        box[0] = shown.MinPoint().x();
        box[1] = shown.MinPoint().y();
        box[2] = shown.MaxPoint().x();
        box[3] = shown.MaxPoint().y();
        return true;
    };
    m_links.m_hLinkNotifyWnd = m_hWnd;
    m_links.m_pLinkView = &m_work;
    // The connection commands ask the links' own dialog, over the view.
    m_work.connectionDialog = [window](CRecepThreadInfo& link, const std::string& settingsName) {
        return ShowLinkSettingsDialog(link, settingsName, 0, window);
    };
    m_work.onConnectToggle = [this](bool quiet) { m_work.ConnecterAppareil(quiet); };
    // The distance meter's link is the document's third, under "DISTO".
    view.m_runDistoConnectionDialog = [&doc, window] {
        return ShowLinkSettingsDialog(LinksOf(&doc)->m_linkDisto, "DISTO", 0, window);
    };
    // A staked point leads to the next one, the choice of what to stake out,
    // or out of stake-out; commands of the dialogs run once they closed.
    m_work.onStakeOutChoice = [this] { m_implantation.ShowImplantationChoice(); };
    m_work.stakeOutReportLines = [this](const double target[3]) {
        return m_implantation.RecordReportLines(target);
    };
    m_work.stakeOutAsksNext = [this] { return m_implantation.AsksNextPoint(); };
    m_work.onStakeOutNext = [this] { return m_implantation.OnNextPoint(); };
    // The mode is tested when the call arrives, so a request to end that comes after stake-out was
    // already left does not reach OnImplantation.
    m_work.onStakeOutEnd = [this] {
        if (m_work.m_nMode == CImplantation::kModeStakeOut) m_implantation.OnImplantation();
    };
    m_work.m_pImplantation = &m_implantation;
    // Pivot kind 2: the bearings are given from the point just staked.
    m_work.onStakeOutPivot = [this](const CVisee& staked) {
        // The pivot is given the address of the staked sight itself, not a copy, and its type
        // wants it non-const, hence the cast.
        m_implantation.SetPivot(2, CPivotImplantation{nullptr, const_cast<CVisee*>(&staked)});
    };
    // The rod's position is the document's last position: it dates the
    // stake-out guidance and refreshes the readout.
    m_work.onPositionChanged = [this] {
        // The tick is copied before the display is refreshed, so that the refresh already works
        // with the date of the new position.
        m_implantation.m_nLastPositionTicks = m_work.m_nLastMesureTicks;
        m_implantation.UpdatePositionDisplay(true);
        if (m_pView) m_pView->UpdateCaret();
    };
    m_work.onDrawingState = [this](int state) {
        if (m_pView) m_pView->SetDrawingState(state);
    };
    m_work.onCaret = [this] {
        if (m_pView) m_pView->UpdateCaret();
    };
    InstallInstrumentHooks(view);
    // Callbacks installed above that test m_pView do nothing to the view until this line; from
    // here on they reach it.
    m_pView = &view;
    InstallToolHooks();
    m_setup = std::make_unique<CStationSetup>(doc, m_work);
    // The clock is looked up at each call, so one installed later in the field work is used;
    // without one the time is 0.
    m_setup->ticks = [this] { return m_work.ticks ? m_work.ticks() : 0; };
    m_setup->centreOn = [&view](const double p[3]) { view.ZoomAtWorldPoint(p, 1.0); };
    m_setup->pickPoint = [&view](double p[3]) { return PickInDrawing(view, p); };
    // This copies the function, so it must follow the assignment above. Replacing one of the two
    // later would not change the other.
    m_work.pickPoint = m_setup->pickPoint;
    // A new station stands where the localisation antenna is, when it is.
    m_setup->antennaFix = [this] {
        // A fix that isn't recent gives an empty answer; only a recent one is returned with its
        // flag set and its three coordinates.
        CVisee fix;
        if (!m_work.RecentAntennaFix(fix)) return XAntennaFix{};
        return XAntennaFix{true, fix.m_dXpt, fix.m_dYpt, fix.m_dZpt};
    };
    m_work.onStationSetup = [this] { m_setup->OnMiseEnStation(); };
    m_work.onResectionSight = [this](CVisee& sight) { m_setup->OnResectionSight(sight); };
    view.m_currentPositionOfParts = [this](double xy[2]) {
        xy[0] = m_work.m_lastMesure.m_dXpt;
        xy[1] = m_work.m_lastMesure.m_dYpt;
        return true;
    };
    view.m_overlayInputsOfParts = [this](XOverlayInputs& in) { FillOverlayInputs(in); };
    // Checks the GNSS stream once a second. The callback captures this part, and the timer is
    // owned by it, so the calls end when the timer is destroyed with it.
    m_streamWatch = std::make_unique<QTimer>();
    m_streamWatch->setInterval(1000);
    QObject::connect(m_streamWatch.get(), &QTimer::timeout, [this] { m_work.CheckGnssStream(); });
    m_streamWatch->start();
    // Also a copy, taken after onCentreOn was assigned; before that it would be an empty function.
    m_implantation.bringIntoView = m_work.onCentreOn;
    m_implantation.postCommand = [this](int command) {
        platform::PostToWindow(m_hWnd, platform::kWmCommand, static_cast<std::uintptr_t>(command));
    };
    // Unlike postCommand, which goes through the window's queue, this runs the command at once,
    // before the caller continues, and drops the answer.
    m_implantation.sendCommand = [this](int command) { OnViewCommand(command); };
    m_implantation.clearSelection = [&view] { view.Select(nullptr, false, nullptr, true); };
    m_implantation.repaint = [&view] { view.Invalidate(); };
    // The stake-out choices hand the click to the drawing view's tools.
    m_implantation.selectTool = [](int tool, int option) { CDrawTool::SelectTool(tool, option); };
    m_pWindow = window;
    if (window) {
        InstallCalibrationDialog(doc, window);
        // The caster command asks which port takes the corrections.
        QPointer<QWidget> parent(window);
        // The question is registered outside this part and can be asked after the window has gone.
        // The guarded pointer then reads null, and the dialog opens without a parent instead of
        // using a deleted one.
        SetCasterPortQuestion([parent](CRecepThreadInfo& link) {
            CReceptionCASTERDialog dialog(link, parent.data());
            return dialog.Run() == platform::kIdOk;
        });
        InstallImplantationDialogs(m_implantation, doc, window);
        // The result of a staked point, its offsets target minus measured.
        m_work.stakeOutDialog = [window, &doc](const CVisee& target, CVisee& measured) {
            // A positive offset means the target lies further along the axis than the measured
            // point: target x 100.000 and measured 99.980 give +0.020. The measured sight is
            // passed as modifiable, so a code changed in the dialog lands in the sight that is
            // then recorded.
            CDialogImplantationResultat dialog(target, measured, target.m_dXpt - measured.m_dXpt,
                                               target.m_dYpt - measured.m_dYpt,
                                               target.m_dZpt - measured.m_dZpt, window, &doc);
            return dialog.Run() == platform::kIdOk;
        };
        InstallStationDialogs(*m_setup, m_work, doc, window);
        InstallGnssDialogs(m_work, *m_setup, doc, window);
        InstallChaiseDialogs(m_implantation, doc, window,
                             [&view](const double p[3]) { view.CreerPointConnu(p[0], p[1], p[2]); });
        m_bar = new CMesureDialog(window);
        // The bar becomes the measure pane only when its creation succeeds. Otherwise it stays
        // unconnected, and the destructor still deletes it.
        if (m_bar->Create(CMesureDialog::Options::Read())) {
            m_bar->onCommand = [this](int command) { OnViewCommand(command); };
            m_work.m_pMesurePane = m_bar.data();
            m_work.onMesureBarLayout = [this](bool connected) {
                if (m_bar) m_bar->UpdateLayout(true, connected);
            };
            // Callbacks report later changes of the link; this call sets the layout for an
            // instrument that was already connected when the view opened.
            m_bar->UpdateLayout(true, LinksOf(&doc)->m_linkInstrument.m_bRunning);
        }
    }
}

void CFieldWorkPart::InstallInstrumentHooks(CCadView& view) {
    m_work.selectTool = [](int tool, int mode) { CDrawTool::SelectTool(tool, mode); };
    m_work.isRecallArmed = [] { return CDrawTool::GetCurrentId() == CDrawTool::kLocal; };
    m_work.companionEntityView = [&view]() -> const XEntityView* { return &view.Transform(); };
    m_work.onRotateView = [&view](double angle) {
        // The setting is read at each rotation, so switching automatic orientation off stops
        // further turning and leaves the view at its present angle.
        if (!view.m_bAutoOrientation) return;
        view.Transform().SetRotation(angle);
        view.Transform().SetDeviceRect(view.ClientRect(), view.GetGsView());
        view.UpdateDisplayRotation();
        view.Invalidate();
    };
    m_work.onCompanionDesignation = [this, &view](XEntity* entity) {
        if (!entity) return;
        // The entity comes from the companion display and may no longer exist in this document.
        // Its address is compared with the drawing's entities and the field book's sights, and
        // only a match lets the code below read its hit point and kind.
        bool known = m_drawing.IsInEntityList(entity);
        for (CVisee* observation : m_fieldBook.m_arrVisees.Items())
            known = known || static_cast<XEntity*>(observation) == entity;
        if (!known) return;
        view.Select(entity, true, entity->GetHitPoint(), true);
        // The tool of the entity's kind takes it, the selection tool being
        // current, and shows its context, as a click on the entity would.
        CDrawTool* tool = CDrawTool::FindTool(entity->m_nKind);
        // An entity whose kind has no tool stays selected, but the current tool is left as it was.
        if (!tool) return;
        CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false);
        tool->m_pEntity = entity;
        tool->ShowRibbonContext();
    };
}

CFieldWorkPart::~CFieldWorkPart() {
    if (m_pView) {
        // Both functions captured this part; left in place, the view could call them after it is
        // gone.
        m_pView->m_overlayInputsOfParts = {};
        m_pView->m_currentPositionOfParts = {};
    }
    // The window is the view's: posts still on their way are dropped with it.
    if (m_links.m_hLinkNotifyWnd == m_hWnd) m_links.m_hLinkNotifyWnd = 0;
    // Links belong to the document, which another view may have taken over since. The registration
    // is cleared only if it is still this part's own, so the other view goes on receiving.
    if (m_links.m_pLinkView == &m_work) m_links.m_pLinkView = nullptr;
    // Cut before the members are destroyed, so nothing run during that time reaches the stake-out
    // through the field work.
    m_work.m_pImplantation = nullptr;
    // The calibration dialog opened over this view's window.
    if (m_pWindow) m_calibration.m_calibrationDialog = {};
    if (m_bar) {
        // Cleared first, so that taking the bar down can't send a command into a part that is
        // being destroyed.
        m_bar->onCommand = {};
        delete m_bar.data();
    }
}

namespace {

// This table serves only to answer probes: the commands themselves are run by the last line of
// OnViewCommand, through the field work or the stake-out. A command added here therefore needs its
// action in one of these two.
const XCommandTable kFieldWorkCommands(
    CFieldWorkPart::kCommandScope, XCommandTable::kView,
    {CFieldWork::kCmdDemandeMesure, CFieldWork::kCmdPaneMesure,      CFieldWork::kCmdEnregistrer,
     CFieldWork::kCmdValider,       CFieldWork::kCmdCoordonneesBase, CFieldWork::kCmdVision,
     CFieldWork::kCmdSaisie,        CFieldWork::kCmdPaneSaisie,      CImplantation::kCmdSelect,
     CImplantation::kCmdZoomVisee,  CImplantation::kCmdPremier,      CImplantation::kCmdPrecedent,
     CImplantation::kCmdSuivant,    CImplantation::kCmdDernier,      CImplantation::kCmdSaisieX,
     CImplantation::kCmdSaisieY,    CImplantation::kCmdSaisieZ,      CImplantation::kCmdImplantation,
     CImplantation::kCmdSortir,     CImplantation::kCmdDesigner,     CImplantation::kCmdDesignerObjet,
     CImplantation::kCmdPivot,      CImplantation::kCmdAxe,          CImplantation::kCmdFile,
     CImplantation::kCmdDeports,    CImplantation::kCmdPlateforme});
// The replay of the field book as received sights: developer mode only, so
// that field work never records fabricated measurements by accident.
constexpr int kCmdReplaySight = 2158;
// The condition attached to this table is the developer mode, which makes OnViewCommand handle a
// refused replay separately.
const XCommandTable kReplayCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView, {kCmdReplaySight},
                                    {}, [](std::uint32_t) { return IsDeveloperMode(); });
// The batter board and the heights of stake-out.
const XCommandTable kStakeOutHeightCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                            {CImplantation::kCmdChaise, CImplantation::kCmdOffsetZ,
                                             CImplantation::kCmdAltimetrieFixe, CImplantation::kCmdSurMnt,
                                             CImplantation::kCmdAnnulerReference,
                                             CImplantation::kCmdReference});
// The connections of the main instrument and of the localisation antenna.
const XCommandTable kConnectionCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                        {CFieldWorkPart::kCmdConnexion, CFieldWorkPart::kCmdLocalisationGps});

// The station set-up, and the GNSS pivot the stake-out choice asks for.
const XCommandTable kStationCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                     {CStationSetup::kCmdMiseEnStation, CStationSetup::kCmdPivot});

// The GNSS calibration, the satellites and the IMU calibration.
const XCommandTable kCalibrationCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                         {CFieldWorkPart::kCmdCalibration, CFieldWorkPart::kCmdSatellites,
                                          CFieldWorkPart::kCmdCalibrationBulle,
                                          CFieldWorkPart::kCmdParametrerBulle});

// The main instrument's prism search and radio modems.
const XCommandTable kInstrumentCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                        {CFieldWork::kCmdRecherchePrisme, CFieldWork::kCmdInitRadio});

// The commands of the instrument ribbon, one table of their orders.
std::vector<std::uint32_t> InstrumentRibbonIds() {
    // The ids are taken from the instrument command rows, so a new row gets its button without a
    // change here. The prism search is left out because kInstrumentCommands already holds it.
    std::vector<std::uint32_t> ids;
    for (const XInstrumentCommand* row = InstrumentCommandsBegin(); row != InstrumentCommandsEnd(); ++row)
        if (row->id != CFieldWork::kCmdRecherchePrisme) ids.push_back(static_cast<std::uint32_t>(row->id));
    return ids;
}
// The prism height and the number of the next sight.
constexpr int kCmdHauteurPrisme = 6350, kCmdNumeroPoint = 6361;
const XCommandTable kPrismCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                   {kCmdHauteurPrisme, kCmdNumeroPoint});
const XCommandTable kOpenCodeStackCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                           {CFieldWorkPart::kCmdPileCodesOuverts});
const XCommandTable kInstrumentRibbonCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                              InstrumentRibbonIds());
// The GNSS commands and the ribbon's instrument entries beside them.
const XCommandTable
    kGnssCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                  {CFieldWork::kCmdInitialiserBase, CFieldWork::kCmdModeTrace, CFieldWork::kCmdMoyennage,
                   CFieldWork::kCmdConnecterCasterRecepteur, CFieldWork::kCmdDeconnecterCasterRecepteur,
                   CFieldWork::kCmdInitMobile, CFieldWork::kCmdInitRtk, CFieldWork::kCmdScanBluetooth,
                   CFieldWork::kCmdFichiers, CFieldWork::kCmdMesureGps, CFieldWork::kCmdLockStatePoll,
                   CFieldWork::kCmdSortir, CFieldWork::kCmdCalculer, CFieldWork::kCmdLocalisation,
                   CFieldWork::kCmdOpenCodeList, CFieldWork::kCmdCode});

} // namespace

// Routes one command and answers whether it was taken. Each table replies in one of three ways: a
// probe is answered with true and runs nothing, a run executes the action, and a pass moves on to
// the next table. The order counts, since the first table that takes a command ends the search.
bool CFieldWorkPart::OnViewCommand(int command) {
    // Detection commands are complete in their own handler and never reach the tables below.
    if (HoldsDetectionCommand(command)) return OnDetectionCommand(command);
    // A greyed station or GNSS command is nobody's: its table would take it.
    const auto id = static_cast<std::uint32_t>(command);
    if ((kStationCommands.Holds(id) || kGnssCommands.Holds(id)) && !IsCommandEnabled(command)) return false;
    switch (kReplayCommands.Take(id)) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        // Each text is placed in the instrument link as if just received and processed before the
        // next one replaces it, so the replay follows the same path as a real reception.
        for (const std::string& text : XSightReplay::Program().NextTexts(m_fieldBook)) {
            m_links.m_linkInstrument.SetRecepText(text);
            m_work.OnInstrumentData(0);
        }
        return true;
    case XCommandTake::kPass:
        // Stopping here keeps the refused command from reaching the handlers further down.
        if (command == kCmdReplaySight) return true; // outside developer mode: nothing
        break;
    }
    // The links and the measure bar send their own commands too, which no
    // button sends: those the table does not hold still run.
    switch (kConnectionCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        if (command == kCmdConnexion)
            m_work.ConnecterAppareil(false);
        else
            m_work.OnLocalisationGps();
        return true;
    case XCommandTake::kPass:
        break;
    }
    switch (kStationCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        // Both commands of this table, the set-up and the pivot, open the same station set-up.
        m_setup->OnMiseEnStation();
        return true;
    case XCommandTake::kPass:
        break;
    }
    switch (kCalibrationCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        if (command == kCmdCalibration)
            OnCalibration();
        else if (command == kCmdSatellites)
            OnSatellites();
        else if (command == kCmdParametrerBulle)
            OnParametrerBulle();
        else
            OnCalibrationBulle();
        return true;
    case XCommandTake::kPass:
        break;
    }
    switch (kGnssCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        // What "Code" turned into a coded object is drawn at once.
        if (command == CFieldWork::kCmdCode) {
            if (m_work.OnCode() && m_pView) m_pView->Invalidate(false);
        } else if (m_work.IsGnssCommandEnabled(command)) {
            // Averaging, tracing and the calculation were tested by the field rule on entry, not
            // by the GNSS rule, so for them both must agree before anything runs. If this one
            // refuses, the command still counts as taken.
            m_work.OnGnssCommand(command);
        }
        return true;
    case XCommandTake::kPass:
        break;
    }
    // Only the probe is answered for these two tables. A run falls through to the final line,
    // where the field work and the stake-out hold the actions.
    if (kFieldWorkCommands.Take(static_cast<std::uint32_t>(command)) == XCommandTake::kProbe) return true;
    if (kInstrumentCommands.Take(static_cast<std::uint32_t>(command)) == XCommandTake::kProbe) return true;
    switch (kPrismCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        if (command == kCmdHauteurPrisme)
            OnHauteurPrisme();
        else
            OnNumeroPoint();
        return true;
    case XCommandTake::kPass:
        break;
    }
    switch (kOpenCodeStackCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        OnPileCodesOuverts();
        return true;
    case XCommandTake::kPass:
        break;
    }
    switch (kInstrumentRibbonCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        // The answer is the field work's own, so a ribbon command it declines is reported as not
        // taken and is not offered to the stake-out.
        return m_work.OnInstrumentCommand(command);
    case XCommandTake::kPass:
        break;
    }
    // Tested before Take, because a probe would otherwise be answered with true for a height
    // command that is currently disabled.
    if (kStakeOutHeightCommands.Holds(static_cast<std::uint32_t>(command)) && !IsCommandEnabled(command))
        return false;
    if (kStakeOutHeightCommands.Take(static_cast<std::uint32_t>(command)) == XCommandTake::kProbe)
        return true;
    // The stake-out is asked only if the field work declines, so the field work wins for an id
    // that both know.
    return m_work.OnCommand(command) || m_implantation.OnCommand(command);
}

namespace {
// The field commands whose update rules the field work holds, their actions
// being elsewhere (the station set-up, averaging, the caster, tracing).
bool HasFieldRule(int command) {
    switch (command) {
    case CFieldWork::kCmdMiseEnStation:
    case CFieldWork::kCmdPivot:
    case CFieldWork::kCmdMoyennage:
    case CFieldWork::kCmdConnexionReseau:
    case CFieldWork::kCmdModeTrace:
    case CFieldWork::kCmdCalculer:
    case CFieldWork::kCmdRappelAntenne:
        return true;
    default:
        return false;
    }
}
} // namespace

// Finds the one rule that governs a command: detection, field rule, instrument ribbon, GNSS, then
// stake-out heights. A command that none of them claims is enabled.
bool CFieldWorkPart::IsCommandEnabled(int command) const {
    if (HoldsDetectionCommand(command)) return IsDetectionCommandEnabled(command);
    // Has to precede the GNSS table, which also holds averaging, tracing and the calculation; in
    // the other order their field rule would not be asked.
    if (HasFieldRule(command)) return m_work.IsCommandEnabled(command);
    if (kInstrumentRibbonCommands.Holds(static_cast<std::uint32_t>(command)))
        return m_work.IsInstrumentCommandEnabled(command);
    if (kGnssCommands.Holds(static_cast<std::uint32_t>(command))) return m_work.IsGnssCommandEnabled(command);
    // Only the heights' rules grey their buttons here: the older stake-out
    // commands are enabled by their handlers' own tables.
    if (!kStakeOutHeightCommands.Holds(static_cast<std::uint32_t>(command))) return true;
    CImplantation::CommandState state;
    // A false answer means the stake-out has no rule for the command, which leaves it enabled;
    // otherwise the state it filled in decides.
    return !m_implantation.OnUpdateCommand(command, state) || state.enabled;
}

// Takes one of three ways: the link itself asks for the target, a target is chosen among those the
// link knows, or the height is typed. In the last two, status and view are refreshed only when the
// dialog was accepted, since the height it was given can have changed only then.
void CFieldWorkPart::OnHauteurPrisme() {
    CRecepThreadInfo& link = m_links.m_linkInstrument;
    if (link.FormatFichier == links::kFamilyTrimbleSdk) {
        // The sensor link shows the target choice itself.
        link.RequestedAction = 165;
        // The request is stored before the event is set, so whoever wakes on it finds the action
        // already there. Nothing else is refreshed here because the choice has not been made yet
        // when this returns.
        if (link.hCommandEvent) link.hCommandEvent->Set();
        return;
    }
    // Without known targets there is nothing to choose from, and the height is typed in the dialog
    // below.
    if (!link.Targets.empty()) {
        CChoixTargetDialog choice(link, m_work.m_dHauteurPrisme, m_pWindow);
        if (choice.Run() != 1) return;
        m_work.UpdateMesureStatus();
        if (m_pView) m_pView->Invalidate();
        return;
    }
    CDialogHt dialog(link, m_work.m_dHauteurPrisme, m_pWindow);
    // Commands from the height dialog go through the view's queue and come back to this part by
    // the view's command handling.
    dialog.postCommand = [this](int id) {
        platform::PostToWindow(m_hWnd, platform::kWmCommand, static_cast<std::uintptr_t>(id));
    };
    if (dialog.Run() != 1) return;
    // The data collector's height window belongs to another program: the
    // height it would be given is logged.
    if (link.FormatFichier == links::kFamilyTsm)
        LinkReport(platform::text::Format("Hauteur prisme: %.3lf\n", m_work.m_dHauteurPrisme));
    m_work.UpdateMesureStatus();
    if (m_pView) m_pView->Invalidate();
}

void CFieldWorkPart::OnNumeroPoint() {
    // The dialog is given the field work's next number itself, so there is nothing to copy back;
    // accepting only needs a repaint.
    CDialogNumPt dialog(m_work.m_strNextPoint, m_pWindow);
    if (dialog.Run() == 1 && m_pView) m_pView->Invalidate();
}

// Gives the button's check state: 1 marked, 0 not marked, and -1 for a command that has no such
// state.
int CFieldWorkPart::CommandCheck(int command) const {
    if (HoldsDetectionCommand(command)) return DetectionCommandCheck(command);
    // The calculation and the antenna recall have a rule for being enabled but none here for a
    // mark, so they go on to the ribbon table and get -1 if it does not hold them.
    if (HasFieldRule(command) && command != CFieldWork::kCmdCalculer &&
        command != CFieldWork::kCmdRappelAntenne)
        return m_work.IsCommandMarked(command) ? 1 : 0;
    if (!kInstrumentRibbonCommands.Holds(static_cast<std::uint32_t>(command))) return -1;
    return m_work.IsInstrumentCommandMarked(command) ? 1 : 0;
}

// Finds the field work among the view's parts, the first one if there were several, and null if
// there is none. The view keeps ownership, so the pointer is valid only while the part is
// attached.
CFieldWorkPart* CFieldWorkPart::Of(const CCadView& view) {
    for (const auto& part : view.Parts())
        if (auto* fieldWork = dynamic_cast<CFieldWorkPart*>(part.get())) return fieldWork;
    return nullptr;
}

void CFieldWorkPart::OnPileCodesOuverts() {
    COpenCodeStackDialog dialog(
        m_doc,
        [this](const double world[3], double factor) {
            // Tested when the stack asks for centring, so the dialog also works where no centring
            // is installed.
            if (m_work.onCentreOn) m_work.onCentreOn(world, factor);
        },
        m_pWindow);
    dialog.Run();
}

bool CFieldWorkPart::OnCommandLineKey(unsigned key, const std::string& commandText) {
    // Without a view the drawing state passed on is 0.
    const int state = m_pView ? m_pView->GetDrawingState() : 0;
    return m_work.OnCommandLineKey(key, commandText, state, CDrawTool::GetCurrentId());
}

// The answer says that the stake-out took the click; the search's own outcome is not passed back.
bool CFieldWorkPart::StakeOutPoint(const double point[3]) {
    m_implantation.FindPointAt(point[0], point[1], point[2]);
    return true;
}

bool CFieldWorkPart::StakeOutEntity(XEntity* entity, const double picked[3], int kind) {
    m_implantation.Implanter(entity, picked, kind);
    return true;
}

// Collects what the overlay draws. Plain values are copied, but the guidance, the drawing of the
// record and its marks are handed over as functions that refer back to the stake-out, so these
// inputs are meant for the present drawing and not to be kept.
void CFieldWorkPart::FillOverlayInputs(XOverlayInputs& in) {
    // Overrides the state only while an instrument thread exists; otherwise the value the view put
    // there stays.
    if (m_links.m_pThreadInstrument) in.drawingState = 3;
    in.mode = m_work.m_nMode;
    // The bar's size and corner are passed on only while it is visible, so a hidden bar takes up
    // no room in the overlay.
    if (CMesureDialog* bar = m_bar.data(); bar && bar->isVisible()) {
        in.measure.shown = true;
        in.measure.width = bar->width();
        in.measure.height = bar->height();
        in.measure.corner = bar->GetOptions().corner;
        in.measure.vertical = bar->GetOptions().vertical;
    }
    const CVisee& m = m_work.m_lastMesure;
    XOverlayInputs::Panel& panel = in.panel;
    if (const CStationVavo* station = m_work.m_pCurStation) {
        panel.hasStation = true;
        panel.stationName = station->m_strNumSt;
    }
    // The vertical angle is the corrected one, while the other values are the sight's members as
    // stored.
    panel.last.az = m.m_dAz, panel.last.dz = m.GetDzCorrige(), panel.last.dsp = m.m_dDsp,
    panel.last.dh = m.m_dDh;
    panel.last.x = m.m_dXpt, panel.last.y = m.m_dYpt, panel.last.z = m.m_dZpt;
    panel.last.hdop = m.m_dHdop, panel.last.vdop = m.m_dVdop;
    panel.last.hpos = m.m_dGpsHPos, panel.last.vpos = m.m_dGpsVPos;
    panel.last.age = m.m_dAge, panel.last.satellites = m.m_nNbSat;
    panel.last.depth = m.GetDetection().m_dProfondeur;

    XOverlayInputs::StakeOut& so = in.stakeOut;
    CImplantation& imp = m_implantation;
    // No target is marked by -1 in all three coordinates together. A point such as (-1, 5, -1)
    // therefore still counts as a target.
    so.hasTarget = !(imp.m_cible[0] == -1 && imp.m_cible[1] == -1 && imp.m_cible[2] == -1);
    std::copy(imp.m_cible, imp.m_cible + 3, so.target);
    so.measured[0] = m.m_dXpt, so.measured[1] = m.m_dYpt, so.measured[2] = m.m_dZpt;
    // The guidance is computed when the overlay asks for it, not at each filling. On failure the
    // answer is false and the offsets are left as they were.
    so.compute = [&imp](double offsets[3]) {
        CGuidage g;
        if (!imp.ComputeGuidage(g)) return false;
        offsets[0] = g.avance, offsets[1] = g.lateral, offsets[2] = g.dz;
        return true;
    };
    // The cursor can be -1 or lie past the end of a list that has become shorter. With five points
    // only 0 to 4 give a name; otherwise none is shown.
    if (const CListeImplantation* list = m_fieldBook.GetCurrentStakeOutList();
        list && imp.m_nListCursor >= 0 &&
        static_cast<std::size_t>(imp.m_nListCursor) < list->m_arrVisees.size()) {
        so.hasPointName = true;
        so.pointName = list->m_arrVisees[static_cast<std::size_t>(imp.m_nListCursor)]->m_strPoint;
    }
    so.altitudeMode = imp.m_reference.mode;
    so.referenceAltitude = imp.m_reference.altitude;
    so.outsideDtm = imp.m_reference.horsMnt;
    const CibleImplantation* r = imp.GetRecord();
    const XPolyline* polyline = dynamic_cast<const XPolyline*>(imp.m_pCibleObjet);
    if (r && polyline && polyline->GetVertexCount() > 0) {
        so.hasVerticalOffset = true;
        // A polyline with faces takes the offset from the terrain model, any other the record's
        // own. This branch reports an offset even when it is zero, whereas the general offset
        // below is reported only when it differs from zero.
        so.verticalOffset = polyline->HasFaces() ? r->OffsetMnt() : r->m_dDeportZ;
    } else if (imp.m_dOffsetZ != 0) {
        so.hasVerticalOffset = true;
        so.verticalOffset = imp.m_dOffsetZ;
    }
    if (r) {
        so.hasRecord = true;
        auto& rec = so.record;
        rec.kind = r->m_nMode;
        std::copy(r->m_ptDebut, r->m_ptDebut + 3, rec.a);
        std::copy(r->m_ptFin, r->m_ptFin + 3, rec.b);
        // The offset line runs from the base point on the axis to the
        // offset target.
        std::copy(r->m_ptCible, r->m_ptCible + 3, rec.p1);
        std::copy(r->m_ptBase, r->m_ptBase + 3, rec.p2);
        GetCibleDirection(*r, rec.direction);
        rec.chainage = r->m_dPK;
        rec.verticalOffset = r->m_dDeportZ;
        rec.lateralOffset = r->m_dDeport;
        rec.slope = r->m_dDevers;
        rec.secondSlope = r->m_dPente;
        rec.secondSlopeFlag = r->m_bPente != 0;
        rec.scaleFlag = r->m_bSommet != 0;
        rec.scale = r->m_dEchelleOnglet;
        // Captures the record's address, not its contents, as the marks below do: both must be
        // called before the stake-out replaces or removes its record.
        rec.draw = [r](platform::drawing::ViewportDrawer& drawer) { DrawCibleImplantation(*r, drawer); };
        rec.marks = [r](const XOverlayFrame& f, const XOverlayInputs& inputs) {
            const auto style = PanelStyle(inputs, f.h / 50);
            DrawImplantationSegment(
                *r, *f.drawer, f.toEye, f.p,
                [&](const double from[3], const double to[3], const std::string& text) {
                    DrawSegmentText(f, {from[0], from[1], from[2]}, {to[0], to[1], to[2]}, text, style);
                });
        };
    }
    so.updateRibbonPosition = [&imp] { imp.UpdateRibbonPosition(); };
}

CMesureDialog* CFieldWorkPart::Bar() const {
    return m_bar.data();
}

// Decides which pane shows the measuring state, from the button that was placed. A button inside
// the own bar selects the bar; any other selects the nearest pane dialog among its parents, and a
// button outside both changes nothing.
void CFieldWorkPart::SetMeasureButtonWindow(QWidget* button) {
    if (!button) return;
    if (m_bar && m_bar->isAncestorOf(button)) {
        m_work.m_pMesurePane = m_bar.data();
    } else {
        XPaneDialog* pane = nullptr;
        // Climbs from parent to parent and stops at the first pane dialog, so with nested panes
        // the innermost is taken.
        for (QWidget* up = button->parentWidget(); up && !pane; up = up->parentWidget())
            pane = dynamic_cast<XPaneDialog*>(up);
        if (!pane) return;
        // The wrapper is kept when another button of the same pane arrives. For a different pane
        // it is replaced, and the field work's pointer is renewed right after, because the old
        // wrapper is deleted by the assignment.
        if (!m_pFramePane || m_pFramePane->Pane() != pane)
            m_pFramePane = std::make_unique<CFramePaneButtons>(pane);
        m_work.m_pMesurePane = m_pFramePane.get();
    }
    // A newly chosen pane knows nothing of the current state until it is told.
    m_work.UpdateMesureStatus();
}

void CFieldWorkPart::UseFramePane(XPaneDialog* pane) {
    // The own bar keeps the measuring state unless its options put it in pane mode; without a bar,
    // the given pane is always taken.
    if (!pane || (m_bar && !m_bar->GetOptions().paneMode)) return;
    // The assignment deletes the previous wrapper, which the field work may still point to, so its
    // pointer is renewed on the next line.
    m_pFramePane = std::make_unique<CFramePaneButtons>(pane);
    m_work.m_pMesurePane = m_pFramePane.get();
}
