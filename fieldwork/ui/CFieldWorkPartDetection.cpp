// The detection commands of the drawing view: the automatic codes, the
// detection link, the alignment choice and the designated observation; and
// the gas detector's texts handed to its pane.
#include "fieldwork/ui/CFieldWorkPart.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "document/DetectionMerge.h"
#include "document/XAppServices.h"
#include "document/XDocCalibration.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XSaisieCode.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "fielddata/ui/LinkSideDialogs.h"
#include "fieldwork/DetectionCommands.h"
#include "fieldwork/ui/CDialogDetectionChoixAlignement.h"
#include "fieldwork/ui/CDialogImplantationPoint.h"
#include "geodesy/XCoord.h"
#include "platform/system/WindowPost.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "view/CDrawTool.h"

#include <cmath>

namespace {

using K = CDetectionCommands;

// OnDetectionCommand and HoldsDetectionCommand both consult this one table, so a new detection
// command has to be listed here as well as handled by CDetectionCommands.
const XCommandTable kDetectionCommands(CFieldWorkPart::kCommandScope, XCommandTable::kView,
                                       {K::kCmdCodePoint, K::kCmdCodePonctuel, K::kCmdCodeAlignement,
                                        K::kCheckCodePoint, K::kCheckCodePonctuel, K::kCheckCodeAlignement,
                                        K::kCmdDelai, K::kCheckDetectionActive, K::kCmdDetection,
                                        K::kCmdPointDesigne});

// The code chooser's page of each automatic code: points, punctual
// symbols, lines.
constexpr int kChooserKind[] = {0, 1, 2};

// Without application services a function-local static stands in, so callers get a valid reference
// either way.
XGeneralOptions& Options() {
    static XGeneralOptions fallback;
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : fallback;
}

// The site's observation standing at a place (to the millimetre).
CVisee* ObservationAt(const CKestDoc& doc, const double p[3]) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    // Only X and Y are compared, never the height, and the first match in field book order wins.
    // Offsets of 0.0004 in both axes match; 0.002 in either one does not.
    for (CVisee* v : fieldBook.m_arrVisees.Items())
        if (std::abs(v->m_dXpt - p[0]) < 0.001 && std::abs(v->m_dYpt - p[1]) < 0.001) return v;
    return nullptr;
}

} // namespace

// Creates the command object and fills its callbacks with access to the document, the view, the
// ribbon and the dialogs. The lambdas hold the document, the view and the command object by
// reference, so these must outlive the hooks. If m_detection is ever replaced, this has to run
// again, because stakeOutObservation would still refer to the old object.
void CFieldWorkPart::InstallDetection(CCadView& view, QWidget* window) {
    m_detection = std::make_unique<CDetectionCommands>(m_doc, Options());
    CDetectionCommands& d = *m_detection;
    CKestDoc& doc = m_doc;
    XDocLinks& links = *LinksOf(&doc);
    XDocCodification& codification = *CodificationOf(&doc);
    XDocDrawing& drawing = *DrawingOf(&doc);
    // The kind indexes kChooserKind directly, so its value must stay within 0 to 2. A missing
    // chooser, a refused dialog and an empty name all give the same answer: no code.
    d.chooseCode = [&doc](K::Kind kind) -> std::optional<std::string> {
        const auto& choose = GetCodeEntryDialogs().chooseCode;
        std::string name;
        if (!choose || !choose(doc, kChooserKind[kind], name) || name.empty()) return std::nullopt;
        return name;
    };
    // Each open code gives one entry, even one without a last observation; its coordinates are
    // then left as XOpenAlignment initialises them.
    d.openAlignments = [&doc, &codification] {
        std::vector<XOpenAlignment> open;
        for (const auto& code : codification.m_lstOpenCodes) {
            XOpenAlignment a;
            a.name = code->m_strCode;
            if (const CVisee* last = code->m_pLastVisee) {
                a.last[0] = last->m_dXpt;
                a.last[1] = last->m_dYpt;
                a.last[2] = last->m_dZpt;
            }
            open.push_back(std::move(a));
        }
        return open;
    };
    d.delayDialog = [](int& seconds) {
        XAppServices* app = GetAppServices();
        return app && app->AskInteger("délai avant mesure en secondes", seconds);
    };
    // The handle is copied here, so m_hWnd must already be set when this method runs; a later
    // change would not reach the callback.
    const platform::WindowHandle handle = m_hWnd;
    // Posting queues the command for the window instead of running it inside the caller, so the
    // detection code in progress finishes first.
    d.postCommand = [handle](int command) {
        platform::PostToWindow(handle, platform::kWmCommand, static_cast<std::uintptr_t>(command));
    };
    d.setRibbonText = [](int command, const std::string& text) {
        if (XAppServices* app = GetAppServices())
            app->SetRibbonButtonText(static_cast<std::uint32_t>(command), text);
    };
    d.updateRibbon = [] {
        if (XAppServices* app = GetAppServices()) app->RebuildRibbon(1);
    };
    // Needs exactly one selected object. An observation is returned as it is; for another object,
    // the code vertex selected in the view leads to its observation. With two objects selected, or
    // no vertex, the answer is null.
    d.selectedObservation = [&doc, &view, &drawing]() -> CVisee* {
        if (drawing.GetSelection().GetCount() != 1) return nullptr;
        if (auto* observation = dynamic_cast<CVisee*>(drawing.GetSelection().GetAt(0))) return observation;
        const CCodeVertex* node = view.SelectedCodeVertex();
        return node ? node->GetVisee() : nullptr;
    };
    d.observationAt = [&doc](const double p[3]) { return ObservationAt(doc, p); };
    // Without a window the link and point callbacks are not set and the alignment dialog is not
    // installed, as all three need a parent.
    if (window) {
        d.linkDialog = [window](CRecepThreadInfo& link) {
            return ShowLinkSettingsDialog(link, "DETECTION", 0, window);
        };
        // The caller's coordinates are overwritten only when the dialog ends with OK.
        d.pointDialog = [&doc, window](double p[3]) {
            XCoord chosen;
            CDialogImplantationPoint dialog(doc, chosen, nullptr, nullptr, window);
            if (dialog.Run() != platform::kIdOk) return false;
            p[0] = chosen.x;
            p[1] = chosen.y;
            p[2] = chosen.z;
            return true;
        };
        InstallDetectionAlignmentDialog(d, *CodificationOf(&doc), window,
                                        [&view](const double last[3]) { view.ZoomAtWorldPoint(last, 1.0); });
    }
    // The designated observation takes the next detection in place of a
    // new point.
    m_work.stakeOutObservation = [&d] { return d.TakeObservationToReplace(); };
    m_work.onStakeOutDetection = [&view](CVisee&) { view.Invalidate(); };
    // The detection delay's timer lets the next position update the last
    // detection point without asking.
    view.m_onMeasureTimer = [&doc, before = view.m_onMeasureTimer, &links] {
        links.m_bAux18 = true;
        if (before) before();
    };
    SetCodeToolPlacingSource([] {
        constexpr int kCodeTool = 15;
        const CDrawTool* tool = CDrawTool::Current();
        const int option = CDrawTool::State().option;
        return tool && tool->GetShape() == kCodeTool && (option == 1 || option == 26);
    });
    // The pane is looked up for each text, so it can open and close at any time; text arriving
    // while there is none is dropped.
    m_work.onGasTrackerData = [](const std::string& text) {
        if (CDialogBarGasTracker* bar = CDialogBarGasTracker::Current()) bar->OnDataReceived(text);
    };
}

// Returns true when the command was taken here, false to let another handler have it. A probe is
// answered with true without running anything.
bool CFieldWorkPart::OnDetectionCommand(int command) {
    // A greyed command is nobody's.
    if (!m_detection || !IsDetectionCommandEnabled(command)) return false;
    switch (kDetectionCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    m_detection->OnCommand(command);
    // The palette and the view read the switch as the view's.
    CCadView::s_bDetectionAlignment = DetectionSwitches().detectionActive;
    return true;
}

// Answers true while detection is not installed, so this is no proof that the command will run:
// OnDetectionCommand tests m_detection separately.
bool CFieldWorkPart::IsDetectionCommandEnabled(int command) const {
    return !m_detection || m_detection->IsEnabled(command);
}

// Three answers: 1 checked, 0 unchecked, -1 for a command without a check state or when detection
// is not installed. The delay command, for example, gives -1.
int CFieldWorkPart::DetectionCommandCheck(int command) const {
    if (!m_detection) return -1;
    switch (command) {
    case K::kCheckCodePoint:
    case K::kCheckCodePonctuel:
    case K::kCheckCodeAlignement:
    case K::kCheckDetectionActive:
    case K::kCmdPointDesigne:
        return m_detection->IsChecked(command) ? 1 : 0;
    default:
        return -1;
    }
}

// Looks only at the table, so a greyed command is still reported as held.
bool CFieldWorkPart::HoldsDetectionCommand(int command) {
    return kDetectionCommands.Holds(static_cast<std::uint32_t>(command));
}
