// The drawing view's commands that start a terrain computation of the
// document (altitude texts, dimensioned perimeter, distance measure, the
// observations of drawn nodes) and the distance-meter link's toggle. The
// computations are the document's; each handler fixes what is asked first,
// what is handed over and what is repainted.
#include "view/CCadView.h"

#include "codification/objects/AltitudePlacement.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "fieldbook/CVisee.h"
#include "gis/cadastre/CContour.h"
#include "instruments/CDistoNotify.h"
#include "instruments/DistoModule.h"
#include "instruments/LinkKinds.h"
#include "platform/text/Text.h"
#include "settings/CodeGenerationSections.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CDrawTool.h"

#include <QCursor>
#include <QGuiApplication>

#include <glog/logging.h>

// Has to be assigned before the dimensioned perimeter can run. The command table and the handler
// both test it, and both do nothing with the command while it is empty.
std::function<void(CKestDoc&, const std::vector<XPolyline*>*, XPolyline*)> CCadView::s_generatePolyligneCotee;

namespace {

constexpr std::uint32_t kAskNodeObservations = 54220, kAskDistoInit = 54204, kDistoRefused = 54232;
constexpr int kZoomDistance = 9, kDistanceStep = 5;
// Generation flag: every node of an observation gets its altitude text.
constexpr std::int32_t kAltitudeOfEveryNode = 4;
constexpr unsigned int kOkCancel = 0x01, kExclamation = 0x30;

// Qt keeps override cursors on a stack, so each one set needs exactly one restore. Tying the pair
// to a scope covers early returns, and copying is forbidden because a copy would restore twice.
struct WaitCursor {
    WaitCursor() {
        if (QGuiApplication::instance()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

const XCommandTable kTerrainCommands(CCadView::kCommandScope, XCommandTable::kView,
                                     {CCadView::kCmdAltitudeTexts, CCadView::kCmdDimensionedPerimeter,
                                      CCadView::kCmdDistance, CCadView::kCmdNodesToObservations,
                                      CCadView::kCmdDistoLink},
                                     {}, [](std::uint32_t id) {
                                         // Evaluated at each call, so a generator assigned after
                                         // this table was built is still seen.
                                         return id != CCadView::kCmdDimensionedPerimeter ||
                                                static_cast<bool>(CCadView::s_generatePolyligneCotee);
                                     });

// The nodes of coded objects an observation is tied to, in its order.
std::vector<CCodeVertex*> CodedNodesOf(const CVisee& visee) {
    // An observation may also be tied to nodes that are not coded vertices, or to vertices without
    // an object; both are left out, so the result can be empty.
    std::vector<CCodeVertex*> nodes;
    for (XViseeCodeNode* node : visee.GetCodeVertices())
        if (node && node->IsCodeVertex())
            if (auto* vertex = dynamic_cast<CCodeVertex*>(node); vertex && vertex->m_pObject)
                nodes.push_back(vertex);
    return nodes;
}

// Gathers once what all the texts of a run share: offsets, layer, the test for occupied ground and
// the alignments. The request borrows the document's entities, so it must not outlive them.
AltitudeTextRequest AltitudeRequestOf(CKestDoc& doc, int mode) {
    AltitudeTextRequest request;
    request.mode = mode;
    std::string overflow;
    std::int32_t flags = 0, decimals = 2;
    double pointX = 0, pointY = 0, altiX = 0, altiY = 0, threshold = 0;
    ReadKeyGenerer(overflow, flags, pointX, pointY, altiX, altiY, decimals, threshold);
    // The offsets are paper millimetres; the texts are placed on the ground.
    const double k = DrawingOf(&doc)->m_nEchelle / 1000.0;
    request.d = altiX * k;
    request.d2 = altiY * k;
    request.overflowLayer = overflow;
    request.loadCodification = CodificationOf(&doc)->m_loadCodification;
    const XObArray<XEntity>& entities = DrawingOf(&doc)->GetEntityList();
    // The list is held by reference and walked at each call, so entities added during the run
    // count as obstacles too. Boxes that merely touch count as occupied.
    request.occupied = [&entities](const AltitudeRect& r) {
        for (const XEntity* e : entities.Items()) {
            if (!e) continue;
            XEntityExtents box = e->GetExtents();
            // The overlap test below needs each minimum under its maximum, so the box is put in
            // order first.
            NormalizeExtents(box);
            if (box.xmin <= r.x1 && box.xmax >= r.x0 && box.ymin <= r.y1 && box.ymax >= r.y0) return true;
        }
        return false;
    };
    for (const XEntity* e : entities.Items())
        if (const auto* alignment = dynamic_cast<const XAlignement*>(e))
            request.alignments.push_back(alignment);
    return request;
}

} // namespace

// True means that the command is dealt with, even if the user cancelled or there is no document. A
// probe is answered true before anything is run.
bool CCadView::OnTerrainCommand(int command) {
    switch (kTerrainCommands.Take(static_cast<std::uint32_t>(command))) {
    case XCommandTake::kPass:
        return false;
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    CKestDoc* doc = m_pDocument;
    switch (command) {
    case kCmdAltitudeTexts: {
        std::int32_t mode = 1;
        if (!doc || !m_optionDialogs.altitudes || !m_optionDialogs.altitudes(mode)) return true;
        // The labels are set up before the placement, which works on the labels of the nodes.
        CodificationOf(doc)->SetupCodificationLabels(false);
        PlaceAltitudeTexts(mode);
        Invalidate(false);
        return true;
    }
    case kCmdDimensionedPerimeter: {
        if (!doc || !s_generatePolyligneCotee) return true;
        std::vector<XPolyline*> contours;
        XPolyline* polyline = nullptr;
        const auto& selection = DrawingOf(doc)->GetSelection();
        std::vector<XEntity*> selected;
        for (int i = 0; i < selection.GetCount(); ++i)
            selected.push_back(selection.GetAt(i));
        DimensionedPerimeterInputs(selected, contours, polyline);
        // An empty list is handed over as null. With nothing usable selected both arguments are
        // null, and the generator is still called.
        s_generatePolyligneCotee(*doc, contours.empty() ? nullptr : &contours, polyline);
        return true;
    }
    case kCmdDistance:
        // The tool at work waits: it resumes when the measure ends.
        if (CDrawTool* tool = CDrawTool::SelectTool(CDrawTool::kZoom, kZoomDistance, true))
            tool->SetStep(kDistanceStep);
        return true;
    case kCmdNodesToObservations:
        // The document is tested first, so without one the question is not asked.
        if (doc && XShowMessage(kMbIconQuestion | kMbYesNo, ::GetString(kAskNodeObservations)) == kIdYes)
            CodedEditsOf(doc)->ExtractCodeNodes();
        return true;
    case kCmdDistoLink:
        ToggleDistoLink();
        return true;
    default:
        // Every command of the table has its case, so this is reached only if an identifier is
        // added there without a handler here.
        kTerrainCommands.Decline(static_cast<std::uint32_t>(command));
        return false;
    }
}

// The first coded node of each observation gets the altitude text. The others lose theirs, unless
// the generation flag asks for all: flags of 6 contain the 4 and do so, flags of 3 do not.
void CCadView::PlaceAltitudeTexts(int mode) {
    CKestDoc* doc = m_pDocument;
    if (!doc) return;
    const AltitudeTextRequest request = AltitudeRequestOf(*doc, mode);
    const bool everyNode = (DisplayOf(doc)->m_nGenererFlags & kAltitudeOfEveryNode) != 0;
    for (std::size_t i = 0, n = FieldBookOf(doc)->GetViseeCount(); i < n; ++i) {
        const CVisee* visee = FieldBookOf(doc)->GetViseeAt(i);
        if (!visee) continue;
        const std::vector<CCodeVertex*> nodes = CodedNodesOf(*visee);
        if (nodes.empty()) continue;
        // A result other than 1 on a first node ends the whole run, and texts already placed stay.
        // On a later node it only ends the current observation.
        if (nodes.front()->GenerateAltitudeText(request) != 1) return;
        for (std::size_t k = 1; k < nodes.size(); ++k) {
            if (!everyNode)
                nodes[k]->SetLabelText2(nullptr);
            else if (nodes[k]->GenerateAltitudeText(request) != 1)
                break;
        }
    }
}

void CCadView::DimensionedPerimeterInputs(const std::vector<XEntity*>& selection,
                                          std::vector<XPolyline*>& contours, XPolyline*& polyline) {
    // Both outputs are reset before the test, so an empty or multiple selection, or a single
    // entity of another type, leaves the list empty and the pointer null.
    contours.clear();
    polyline = nullptr;
    if (selection.size() != 1) return;
    // A cadastral outline is a polyline too: it goes as a list of one.
    if (auto* contour = dynamic_cast<CContour*>(selection.front()))
        contours.push_back(contour);
    else
        polyline = dynamic_cast<XPolyline*>(selection.front());
}

// One command both opens and closes the link. An open module is closed first, else a running
// thread is disconnected, and only when neither exists is a connection attempted.
void CCadView::ToggleDistoLink() {
    CKestDoc* doc = m_pDocument;
    if (!doc) return;
    if (LinksOf(doc)->m_pDistoLibrary) {
        WaitCursor wait;
        CloseDistoModule(LinksOf(doc)->m_pDistoLibrary);
        return;
    }
    if (LinksOf(doc)->m_pThreadDisto) {
        LinksOf(doc)->DisconnectDisto();
        return;
    }
    // A connection needs the codification: when its state is 0 the loader is run, and a missing or
    // failing loader ends the command without a message.
    if (CodificationOf(doc)->m_nCodificationState == 0 &&
        (!CodificationOf(doc)->m_loadCodification || !CodificationOf(doc)->m_loadCodification()))
        return;
    CRecepThreadInfo& link = LinksOf(doc)->m_linkDisto;
    if (!m_runDistoConnectionDialog || !m_runDistoConnectionDialog()) return;
    if (!link.ReadPilotFile(false)) return;
    // The family is known only once the pilot file has been read. It decides the route: this one
    // goes through a separately loaded module, the others through the document's own link thread.
    if (link.FormatFichier != links::kFamilyDistoBt4) {
        LinksOf(doc)->ConnectDisto(GetLinkWindow());
        const std::string& init = link.Command("CMDinterfaceRS232");
        // The initialisation command is offered only if the connection really left a thread
        // running and the pilot defines such a command; the user can still decline it.
        if (LinksOf(doc)->m_pThreadDisto && !init.empty() &&
            XShowMessage(kMbIconInformation | kOkCancel, ::GetString(kAskDistoInit)) == kIdOk)
            CDistoNotify(link).SendText(init);
        return;
    }
    const XDistoModuleConnection connection =
        ConnectDistoModule(LinksOf(doc)->m_pDistoLibrary, GetModulePath(), GetLinkWindow());
    switch (connection.result) {
    case XDistoModuleConnection::kConnected:
        return;
    case XDistoModuleConnection::kNotLoaded:
        XShowMessage(kMbIconInformation,
                     "Impossible de charger la dll DistoBt40, vous devez utiliser Windows 8 ou suppérieur");
        return;
    case XDistoModuleConnection::kRefused:
        LOG(WARNING) << platform::text::Format("last error %d: libération des ressources",
                                               connection.lastError);
        // Logged only, a refused connection would look like a connected one.
        XShowMessage(kExclamation,
                     FillMessage(::GetString(kDistoRefused), {std::to_string(connection.lastError)}));
        return;
    }
}
