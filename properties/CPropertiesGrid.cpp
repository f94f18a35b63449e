/*
 * Shows one entity's data as grid rows and writes edits back. ShowSelection and ShowTableSelection
 * pick the entity, FillForEntity builds the general group and then the rows for its kind, and
 * AddBound ties rows to members of the entity or of the grid. Edits arrive through
 * OnPropertyChanged and buttons through OnPropertyButton, and are sorted by the entity's class and
 * the row's data id. Since bound rows point into the entity, they must be cleared before it is
 * destroyed, which the destroy listener does. Dialogs are hooks set from outside; m_bBusy blocks
 * refilling while one is open.
 */
#include "properties/CPropertiesGrid.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "cad/dwgview/CDwgViewer.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "codification/objects/XSymbole.h"
#include "compute/CStationVavo.h"
#include "gis/cadastre/CContour.h"
#include "document/CKestDoc.h"
#include "document/DocumentMessages.h"
#include "document/XAppServices.h"
#include "document/XCadDoc.h"
#include "entities/XAttDef.h"
#include "entities/XBlock.h"
#include "entities/XCircle.h"
#include "entities/XEntity.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityLineType.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XRaster.h"
#include "entities/XRef.h"
#include "entities/XShape.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "properties/CEntityDlgProp.h"
#include "properties/CShapeAttributeChoice.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XMessageHook.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"
#include "ui/fields/GEntryField.h"
#include "ui/grid/XPropertyKinds.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

// The slope row of a polyline's vertex, by a data id of its own, and what a
// refused edge edit says.
constexpr int kSlopeData = 2519;
constexpr std::uint32_t kSlopeName = 59895, kSlopeDescription = 59896, kNoArcOfRadius = 59897,
                        kNotANumber = 59898;

// The one grid that hears of destroyed entities: the first built while the place is free. A later
// grid does not take it over, and the place is free again once its holder is destroyed.
CPropertiesGrid* g_pListeningGrid = nullptr;
// The listener found in place when the grid's own was set. It is called after the grid's own work
// and put back by the destructor.
XEntity::DestroyListener g_previousListener = nullptr;

// The hooks are statics inside functions, so one can be set during another file's static
// initialisation whatever the order of construction. An empty hook means that there is no dialog,
// and the callers test for that before they use it.
CPropertiesGrid::ChoiceRunner& Choices() {
    static CPropertiesGrid::ChoiceRunner runner;
    return runner;
}
CPropertiesGrid::CodeChooser& Chooser() {
    static CPropertiesGrid::CodeChooser chooser;
    return chooser;
}
CPropertiesGrid::AttributeEditor& AttributeEditorHook() {
    static CPropertiesGrid::AttributeEditor editor;
    return editor;
}
CPropertiesGrid::BlockChooser& BlockPicker() {
    static CPropertiesGrid::BlockChooser chooser;
    return chooser;
}
CPropertiesGrid::CodeChanger& Changer() {
    static CPropertiesGrid::CodeChanger changer;
    return changer;
}

const std::string& S(std::uint32_t id) {
    return GetString(id);
}

// A null item reads as an empty text, which atoi and atof turn into 0, so the edit methods need no
// null test before they read a value.
std::string ValueText(const XPropertyGridItem* item) {
    return item ? item->GetValue() : std::string();
}

// The group title of the general group by kind code.
std::uint32_t GeneralTitle(const XEntity& entity) {
    switch (entity.m_nKind) {
    case 0:
        return 33648;
    case 1:
        return 33653;
    case 4:
        // Contours share kind 4 with the other polylines, so the kind alone is not enough and the
        // class decides the title. Kind 15 below is split the same way, with the plain code as the
        // remainder.
        return dynamic_cast<const CContour*>(&entity) ? 33649 : 33650;
    case 5:
        return 33652;
    case 6:
        return 33654;
    case 11:
        return 33661;
    case 12:
        return 33662;
    case 13:
        return 33659;
    case 14:
        return 33660;
    case 15:
        if (dynamic_cast<const XAlignement*>(&entity)) return 33656;
        if (dynamic_cast<const XSymbole*>(&entity)) return 33657;
        return 33658;
    case 16:
        return 33655;
    case 18:
        return 33651;
    case 27:
        return 59089;
    case 28:
        return 57711;
    default:
        return 33647;
    }
}

// The text of a link kind with its number; symbol codes have no table entry
// for -5, which their links offer: it is the reversed parallel of -6.
std::string LiaisonText(const CCode& code, int link) {
    // Each step is tried only when the one before gave an empty text: the code's own name, the
    // fixed text for -5 of a symbol, the bare number. A text has to begin with its number, because
    // ApplyCodeObjectChange reads the link back with atoi: "-5 ..." gives -5.
    std::string text = code.GetLiaisonName(link, true);
    if (text.empty() && link == -5 && code.m_nType == CCode::kSymbol) text = "-5 " + S(7220);
    if (text.empty()) text = platform::text::FromInt(link);
    return text;
}

// The number leads because the edit of the vertex row takes it back with atoi: "3-P12" gives 3. A
// node that is null or has no observation still gets a label, "3-".
std::string NodeLabel(int number, const CCodeVertex* node) {
    const CVisee* visee = node ? node->GetVisee() : nullptr;
    return platform::text::Format("%d-%s", number, visee ? visee->m_strPoint.c_str() : "");
}

} // namespace

CPropertiesGrid::CPropertiesGrid() {
    // A second grid must not register again: it would save the grid's own function as the previous
    // listener, and OnEntityDestroyed would then call itself without end.
    if (!g_pListeningGrid) {
        g_pListeningGrid = this;
        g_previousListener = XEntity::SetDestroyListener(&CPropertiesGrid::OnEntityDestroyed);
    }
}

CPropertiesGrid::~CPropertiesGrid() {
    // Only the listening grid puts the earlier listener back. Another grid that is destroyed first
    // leaves the registration alone, so the listening one goes on hearing of destroyed entities.
    if (g_pListeningGrid == this) {
        XEntity::SetDestroyListener(g_previousListener);
        g_previousListener = nullptr;
        g_pListeningGrid = nullptr;
    }
    RemoveAll();
}

void CPropertiesGrid::OnEntityDestroyed(const XEntity* entity) {
    // Bound rows hold addresses inside the entity, so they are removed before its storage goes.
    // The earlier listener is called for each destroyed entity, whether it is the one shown or
    // not.
    if (g_pListeningGrid && g_pListeningGrid->m_pEntity == entity) g_pListeningGrid->Clear();
    if (g_previousListener) g_previousListener(entity);
}

// Returns the hook that was set before, so a caller can put it back when done; an empty function
// switches the dialog off. The four setters below work the same way.
CPropertiesGrid::ChoiceRunner CPropertiesGrid::SetChoiceRunner(ChoiceRunner runner) {
    return std::exchange(Choices(), std::move(runner));
}
CPropertiesGrid::CodeChooser CPropertiesGrid::SetCodeChooser(CodeChooser chooser) {
    return std::exchange(Chooser(), std::move(chooser));
}
CPropertiesGrid::AttributeEditor CPropertiesGrid::SetAttributeEditor(AttributeEditor editor) {
    return std::exchange(AttributeEditorHook(), std::move(editor));
}
CPropertiesGrid::BlockChooser CPropertiesGrid::SetBlockChooser(BlockChooser chooser) {
    return std::exchange(BlockPicker(), std::move(chooser));
}
CPropertiesGrid::CodeChanger CPropertiesGrid::SetCodeChanger(CodeChanger changer) {
    return std::exchange(Changer(), std::move(changer));
}

// The rows go first, while the entity they are bound to is still known. The view pointers are left
// as they are; a caller that wants them gone resets them itself, as ForgetView does. The vertex
// number goes back to 1, so code that refills the grid must save it beforehand.
void CPropertiesGrid::Clear() {
    RemoveAll();
    m_pEntity = nullptr;
    m_nVertex = 1;
}

// A view about to go away is compared with both sources of the rows, the drawing view and the
// table view. Only a match empties the grid, so closing some other view leaves the rows in place.
void CPropertiesGrid::ForgetView(const void* view) {
    if (!view) return;
    if (view == m_pView || view == m_pTableView) {
        Clear();
        m_pView = nullptr;
        m_pTableView = nullptr;
    }
}

// ---- Selection ----

void CPropertiesGrid::ShowTableSelection(const void* view, XEntity* row) {
    // While a dialog started from a row is open, m_bBusy turns this call away: a refill would
    // destroy the row that is waiting for the answer. A null row just empties the grid.
    if (!view || m_bBusy) return;
    Clear();
    if (!row) return;
    m_pTableView = view;
    // Without a drawing view, Document() falls back on the entity's own document, and the helpers
    // that redraw or centre do nothing. Both pointers are set before the fill, since the Fill
    // methods call Document().
    m_pView = nullptr;
    FillForEntity(row, 1);
}

// Tries its sources in order. When IsDwgMode is false, only a single selected entity with its tool
// counts. Otherwise a single selected entity comes first, and then the one object in the viewer's
// working set. Whatever is left over empties the grid. With force the rows are rebuilt even when
// the same entity and vertex are already shown.
void CPropertiesGrid::ShowSelection(XCadView* view, int, bool, bool force) {
    if (!view || m_bBusy) return;
    auto* cad = dynamic_cast<CCadView*>(view);
    CKestDoc* doc = cad ? cad->GetDocument() : nullptr;
    if (!doc) return;
    auto show = [&](XEntity* entity, int index) {
        Clear();
        m_pView = view;
        m_pTableView = nullptr;
        FillForEntity(entity, index);
    };
    // For no selection or several entities: the rows go, and the grid's own view is told, since no
    // fill follows.
    auto forget = [&] {
        Clear();
        if (GetView()) GetView()->OnGridRebuilt();
    };
    const auto& selection = doc->GetSelection();
    if (!doc->IsDwgMode()) {
        if (selection.GetCount() == 1) {
            XEntity* entity = selection.GetAt(0);
            CDrawTool* tool = CDrawTool::FindTool(entity->m_nKind);
            // The tool is found by kind and may still hold another entity of that kind. Its vertex
            // index would then belong to that one, so the rows stay as they are until the tool has
            // taken over the selected entity.
            if (!tool || tool->m_pEntity != entity) return;
            // The tool's index is mapped to the grid's own numbering before it is compared or
            // stored. Comparing the raw index with m_nVertex could miss a change or cause a
            // needless refill.
            const int index = entity->MapVertexIndex(tool->m_nVertex);
            if (entity == m_pEntity && index == m_nVertex && !force) return;
            show(entity, index);
        } else {
            forget();
        }
        return;
    }
    if (selection.GetCount() == 1) {
        XEntity* entity = selection.GetAt(0);
        CDrawTool* tool = CDrawTool::FindTool(entity->m_nKind);
        // Here a missing tool does not stop the display: index 1 is mapped in its place, and the
        // tool's entity is not compared.
        const int index = entity->MapVertexIndex(tool ? tool->m_nVertex : 1);
        if (entity == m_pEntity && index == m_nVertex && !force) return;
        show(entity, index);
        return;
    }
    auto* viewer = dynamic_cast<CDwgViewer*>(view);
    if (viewer) {
        const auto& objects = viewer->editorObject().WorkingSet().Objects();
        // The object may have been erased since it was picked, so its id is tested before the
        // entity behind it is asked for.
        if (objects.size() == 1 && objects[0].id.IsValid() && !objects[0].id.IsErased()) {
            XEntity* entity = viewer->EntityOf(objects[0].id);
            if (!entity) {
                Clear();
                return;
            }
            // Kind 13 is shown without asking for a tool, from index 1. The test for an unchanged
            // entity is skipped too, so these rows are rebuilt on each call.
            if (entity->m_nKind == 13) {
                show(entity, entity->MapVertexIndex(1));
                return;
            }
            CDrawTool* tool = CDrawTool::FindTool(entity->m_nKind);
            if (!tool) {
                Clear();
                return;
            }
            const int index = entity->MapVertexIndex(tool->m_nVertex);
            // Nothing is rebuilt for an entity and vertex already shown, unless forced, nor while
            // the tool holds no entity at all. In both cases the present rows stay.
            if ((entity == m_pEntity && index == m_nVertex && !force) || !tool->m_pEntity) return;
            show(entity, index);
            return;
        }
    }
    forget();
}

// ---- Filling ----

void CPropertiesGrid::FillForEntity(XEntity* entity, int vertex) {
    if (!entity) return;
    // Set before any Fill method runs: they take no argument for the entity or vertex but read
    // these two members, and Document() can need the entity as well.
    m_pEntity = entity;
    m_nVertex = vertex;
    FillGeneral(entity);
    switch (entity->m_nKind) {
    case 4:
        // The class is checked along with the kind. FillPolyline, FillLine, FillText and others
        // then use a static_cast on m_pEntity, which is valid only because of this test, so a new
        // caller has to make it too.
        if (dynamic_cast<XPolyline*>(entity)) FillPolyline();
        break;
    case 0:
        if (dynamic_cast<XLine*>(entity)) FillLine();
        break;
    case 1:
        if (dynamic_cast<XText*>(entity)) FillText();
        break;
    case 5:
        if (dynamic_cast<XCircle*>(entity)) FillCircle();
        break;
    case 6:
        // An external reference is also an XInsert. It is kept out here because it gets its own
        // rows under kind 28, with fewer scales and a name that cannot be changed.
        if (dynamic_cast<XInsert*>(entity) && !dynamic_cast<XRef*>(entity)) FillSymbol();
        break;
    case 18:
        if (dynamic_cast<XRaster*>(entity)) FillImage();
        break;
    case 28:
        if (dynamic_cast<XRef*>(entity)) FillReference();
        break;
    case 13:
        if (dynamic_cast<CVisee*>(entity)) FillVisee();
        break;
    case 11:
        if (dynamic_cast<XContrainte*>(entity)) FillConstraint();
        break;
    case 12:
        if (dynamic_cast<XSommetReseau*>(entity)) FillNetworkVertex();
        break;
    case 14:
        if (dynamic_cast<CStationVavo*>(entity)) FillStation();
        break;
    case 15:
        if (dynamic_cast<XCode*>(entity)) FillCode();
        break;
    case 16:
        if (dynamic_cast<XProfil*>(entity)) FillProfil();
        break;
    case 27:
        if (dynamic_cast<XShape*>(entity)) FillShape();
        break;
    default:
        break;
    }
}

// Without a layer there is no general group at all; without a line type just that row is missing.
// The ids 2771, 1125 and 2814 are the ones OnEntityDialog accepts, so they have to change together
// with it.
void CPropertiesGrid::FillGeneral(XEntity* entity) {
    if (!entity->m_pLayer) return;
    auto group = XPropertyGridItem::MakeGroup(S(GeneralTitle(*entity)), true);
    group->AddSubItem(
        std::make_unique<CEntityDlgProp>(S(2492), entity->m_pLayer->GetLayerName(), S(33644), 2771));
    if (entity->m_pLineType)
        group->AddSubItem(std::make_unique<CEntityDlgProp>(S(2493), entity->m_pLineType->GetLineTypeName(),
                                                           S(33645), 1125));
    group->AddSubItem(
        std::make_unique<CEntityDlgProp>(S(2491), platform::text::FromInt(entity->m_nColor), S(33646), 2814));
    group->Expand(kst::document::DocumentOptions().m_bShowCalqueOnPropriete != 0);
    AddProperty(std::move(group));
}

void CPropertiesGrid::FillVisee() {
    auto* visee = dynamic_cast<CVisee*>(m_pEntity);
    if (!visee) return;
    // The kind number given to AddBound has to fit the variable behind the address: in this file 5
    // goes with texts and 4 with doubles, while 2 goes with whole numbers. The variable must
    // outlive the row, so locals cannot be bound.
    auto text = [&](XPropertyGridItem* group, int id, std::string& var, std::uint32_t name,
                    std::uint32_t desc) { return AddBound(group, 5, id, &var, -1, -1, S(name), S(desc)); };
    auto real = [&](XPropertyGridItem* group, int id, double& var, int decimals, const std::string& name,
                    const std::string& desc) {
        return AddBound(group, 4, id, &var, 12, decimals, name, desc);
    };

    auto sight = XPropertyGridItem::MakeGroup(S(33659));
    text(sight.get(), 1101, visee->m_strStation, 33660, 33690);
    text(sight.get(), 1142, visee->m_strPoint, 33685, 33689);
    text(sight.get(), 1432, visee->m_strCode, 33677, 33688);
    real(sight.get(), 2630, visee->m_dHp, 3, S(33686), S(33687));
    AddProperty(std::move(sight));

    auto angles = XPropertyGridItem::MakeGroup(S(33691));
    real(angles.get(), 2627, visee->m_dAz, 5, S(33692), S(33693));
    real(angles.get(), 4832, visee->m_dG, 5, S(33694), S(33695))->AllowEdit(false);
    real(angles.get(), 2252, visee->m_dDz, 5, S(33696), S(33697));
    AddProperty(std::move(angles));

    auto distances = XPropertyGridItem::MakeGroup(S(33698));
    real(distances.get(), 2832, visee->m_dDh, 5, S(33699), S(33701));
    real(distances.get(), 2626, visee->m_dDsp, 5, S(33700), S(33702));
    AddProperty(std::move(distances));

    const std::uint32_t flags = visee->m_nFlags;
    // Both flags count for X and Y: an observation with kKnownXY and kStakeOut shows the box
    // unticked and the two rows locked. Z depends on its own flag alone.
    const bool knownXY = (flags & CVisee::kKnownXY) && !(flags & CVisee::kStakeOut);
    const bool knownZ = (flags & CVisee::kKnownZ) != 0;
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    coords->AddSubItem(std::make_unique<CCheckBoxProp>(S(33703), knownXY, S(33704), 1399));
    real(coords.get(), 1401, visee->m_dXpt, 3, "X", S(33682))->AllowEdit(knownXY);
    real(coords.get(), 1402, visee->m_dYpt, 3, "Y", S(33683))->AllowEdit(knownXY);
    coords->AddSubItem(std::make_unique<CCheckBoxProp>(S(33705), knownZ, S(33706), 1400));
    real(coords.get(), 1403, visee->m_dZpt, 3, "Z", S(33684))->AllowEdit(knownZ);
    AddProperty(std::move(coords));

    if (flags & CVisee::kStakeOut) {
        auto stakeOut = XPropertyGridItem::MakeGroup(S(58900));
        real(stakeOut.get(), 2503, visee->m_dEcartXY, 5, S(58901), S(58902));
        real(stakeOut.get(), 2504, visee->m_dEcartZ, 5, S(58903), S(58904));
        AddProperty(std::move(stakeOut));
    }

    auto rfu = XPropertyGridItem::MakeGroup(S(33707));
    rfu->AddSubItem(std::make_unique<CCheckBoxProp>(S(33708), (flags & CVisee::kRfu) != 0, S(33709), 4843));
    // The button of this row is answered in OnPropertyButton under id 2502, through the attribute
    // editor hook.
    text(rfu.get(), 2502, visee->m_strAttribRfu, 33710, 33711)->SetHasButton();
    // Classes 9 and 1 have texts of their own, and any other value shows the third text.
    // ApplyViseeChange goes the other way and stores 2 for that text, so a class of 0 becomes 2
    // once the entry is chosen.
    const std::uint32_t classId =
        visee->m_nClassePrecision == 9 ? 33712 : (visee->m_nClassePrecision == 1 ? 33713 : 33714);
    auto precision = std::make_unique<XPropertyGridItem>(S(33715), S(classId), S(33716), 4845);
    precision->AddOption(S(33713));
    precision->AddOption(S(33714));
    precision->AddOption(S(33712));
    precision->AllowEdit(false);
    rfu->AddSubItem(std::move(precision));
    AddProperty(std::move(rfu));

    auto attributes = XPropertyGridItem::MakeGroup(S(33717));
    const int attributeIds[6] = {2559, 3801, 2560, 2561, 2562, 2823};
    // Name and description texts alternate, hence the factor 2: the attribute at index 2 takes
    // 33722 as its name and 33723 as its description.
    for (int i = 0; i < 6; ++i)
        text(attributes.get(), attributeIds[i], visee->m_strAttrib[i], 33718 + 2 * i, 33719 + 2 * i);
    AddProperty(std::move(attributes));

    // The detection is edited on a copy. The rows are bound to m_detection, a member so that it
    // outlives this method, and ApplyViseeChange hands the whole copy back through SetDetection.
    // The next fill for an observation replaces it.
    m_detection = visee->GetDetection();
    auto detection = XPropertyGridItem::MakeGroup("Détection");
    AddBound(detection.get(), 5, 34224, &m_detection.m_strDetecteur, -1, -1, "Détecteur",
             "Nom du détecteur utilisé");
    real(detection.get(), 34225, m_detection.m_dCompassAngle, 2, "Angle", "Angle");
    real(detection.get(), 34226, m_detection.m_dFrequence, 2, "Fréquence", "Fréquence");
    real(detection.get(), 34227, m_detection.m_dProfondeur, 2, "Profondeur", "Profondeur");
    real(detection.get(), 34228, m_detection.m_dSignal, 2, "Signal", "Signal");
    real(detection.get(), 34229, m_detection.m_dIntensite, 2, "Intensité", "Intensité du courant");
    real(detection.get(), 34230, m_detection.m_dPhase, 2, "Phase", "Phase");
    real(detection.get(), 34231, m_detection.m_dSignalStrength, 2, "Force signal", "Force signal");
    real(detection.get(), 34232, m_detection.m_dGain, 2, "Gain", "Gain");
    AddProperty(std::move(detection));
}

void CPropertiesGrid::FillCode() {
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    CCode* code = object ? object->GetCCode() : nullptr;
    if (!code) return;
    // This group enters the grid before it is filled, so its code rows remain when the method
    // stops early for lack of a usable vertex. The link, operator and coordinate groups are built
    // first and added when complete.
    auto* topo = AddProperty(XPropertyGridItem::MakeGroup(S(33730)));
    auto* name = AddBound(topo, 5, 1432, &code->m_strCode, -1, -1, S(33673), S(33731));
    name->AllowEdit(false);
    name->SetHasButton();
    AddBound(topo, 5, 1467, &code->m_strDescription, -1, -1, S(33732), S(33733))->AllowEdit(false);

    if (m_nVertex < 1) return;
    CCodeVertex* node = object->GetVertexAt(m_nVertex);
    // From here on the node's observation is needed: the vertex label and the station name come
    // from it. A node without one leaves only the code and its description on display.
    if (!node || !node->GetVisee()) return;
    const int count = object->GetNodeCount();
    auto sommet = std::make_unique<XPropertyGridItem>(S(33662), NodeLabel(m_nVertex, node), S(33734), 1104);
    for (int i = 1; i <= count; ++i)
        sommet->AddOption(NodeLabel(i, object->GetVertexAt(i)));
    sommet->AllowEdit(false);
    topo->AddSubItem(std::move(sommet));
    if (GetView()) GetView()->OnGridRebuilt();

    CKestDoc* doc = Document();
    // The A, D and G rows are shown only when the station named by the observation is found in the
    // document.
    const bool stationKnown = doc && doc->FindStationByName(node->GetVisee()->m_strStation) != nullptr;
    const bool isAlignment = dynamic_cast<XAlignement*>(object) != nullptr;
    const bool isSymbol = dynamic_cast<XSymbole*>(object) != nullptr;
    const bool isPoint = !isAlignment && !isSymbol;

    std::unique_ptr<XPropertyGridItem> links;
    if (!isPoint) {
        links = XPropertyGridItem::MakeGroup(S(33735));
        // The links on offer depend on the node's place. In an alignment of three nodes, node 1
        // offers 1, 2, 5, 6; node 2 offers those and 7; node 3 offers 0, 1, 2, 3, 4, 8, 5, 6, 7. A
        // symbol's middle nodes offer 2 alone.
        std::vector<int> options;
        const bool first = m_nVertex == 1;
        const bool last = m_nVertex == count;
        if (isSymbol) {
            // The only node of a one-node symbol is both first and last. This branch takes it, so
            // it offers 0, 5, -5, 7 and -7.
            if (first) {
                options = {0};
                if (count == 1) options.insert(options.end(), {5, -5, 7, -7});
            } else if (last) {
                if (count == 2)
                    options = {1, 2, 4, 6};
                else
                    options = {3};
                options.insert(options.end(), {5, -5, 7, -7});
            } else {
                options = {2};
            }
        } else {
            if (last) options.push_back(0);
            options.insert(options.end(), {1, 2});
            if (last) options.insert(options.end(), {3, 4, 8});
            options.insert(options.end(), {5, 6});
            if (!first) options.push_back(7);
        }
        auto link = std::make_unique<XPropertyGridItem>(S(33736), LiaisonText(*code, node->m_nLiaison),
                                                        "code de liaison", 2174);
        for (int option : options)
            link->AddOption(LiaisonText(*code, option));
        link->AllowEdit(false);
        links->AddSubItem(std::move(link));

        const auto& graphics = object->GetGraphics();
        // The statistics come from the first drawn graphic of an alignment, and only if that is a
        // polyline. Their group enters the grid at this call, ahead of the link group, which is
        // still being filled.
        if (isAlignment && !graphics.empty() && dynamic_cast<XPolyline*>(graphics.front()))
            AddPolylineStatistics(*graphics.front());

        // Name and description are neighbouring texts, n and n + 1. The ids do not follow the
        // index: 3210 belongs to index 4 and 3209 to index 5, so the index cannot be worked out
        // from the id.
        auto param = [&](XPropertyGridItem* group, int id, int index, std::uint32_t n) {
            AddBound(group, 2, id, &node->m_nParam[static_cast<std::size_t>(index)], 8, 0, S(n), S(n + 1));
        };
        param(links.get(), 3502, 0, 33737);
        param(links.get(), 3206, 1, 33739);
        param(links.get(), 3207, 2, 33741);
        auto more = XPropertyGridItem::MakeGroup(S(33749), true);
        more->Expand(false);
        param(more.get(), 3208, 3, 33743);
        param(more.get(), 3210, 4, 33745);
        param(more.get(), 3209, 5, 33747);
        links->AddSubItem(std::move(more));
        AddProperty(std::move(links));
    }

    // Centimetres, truncated toward zero; D and G share one value, as L and R do.
    const CCodeVertex::Distances& d = node->m_distances;
    // For example, 1.239 metres gives 123 and -0.5 gives -50.
    auto cm = [](double metres) { return static_cast<std::int32_t>(metres * 100.0); };
    // A signed distance is split over two rows, and the row for the other side shows 0. An
    // excVisee of -0.25 gives D 0 and G 25; a perpendiculaire of 0.5 gives L 50 and R 0. The
    // places in this list are the ones ApplyCodeObjectChange reads, so the order must stay the
    // same in both.
    m_nOperators = {cm(d.ajoutDist),
                    d.excVisee >= 0 ? cm(d.excVisee) : 0,
                    d.excVisee <= 0 ? -cm(d.excVisee) : 0,
                    cm(d.deltaZ),
                    cm(d.prolongement),
                    cm(d.symetrie),
                    cm(d.excLigne),
                    d.perpendiculaire >= 0 ? cm(d.perpendiculaire) : 0,
                    cm(d.perpendiculaire) < 1 ? -cm(d.perpendiculaire) : 0};
    auto ops = XPropertyGridItem::MakeGroup(S(33750));
    // The rows are bound to the grid's whole-number copy and not to the node's metres. An edit
    // therefore reaches the node only when ApplyCodeObjectChange converts the value and stores it.
    auto op = [&](int index, int id, const char* letter, std::uint32_t desc) {
        AddBound(ops.get(), 2, id, &m_nOperators[static_cast<std::size_t>(index)], 8, 0, letter, S(desc));
    };
    if (stationKnown) {
        op(0, 2663, "A", 33751);
        op(1, 2564, "D", 33752);
        op(2, 4832, "G", 33753);
    }
    if (!isPoint) {
        op(3, 1403, "Z", 34223);
        op(4, 3021, "P", 33754);
        op(5, 2751, "S", 33755);
    }
    if (isAlignment) {
        op(8, 3574, "R", 33756);
        op(7, 2972, "L", 33757);
    }
    if (!isPoint) op(6, 1401, "X", 33758);
    AddProperty(std::move(ops));

    auto coords = XPropertyGridItem::MakeGroup(S(57811));
    // The coordinate rows reuse the ids 1401 and 1403 of the X and Z operators. They are closed to
    // typing, so an edit that arrives with one of these ids comes from the operator row. Opening
    // them would make the ids ambiguous.
    AddBound(coords.get(), 4, 1401, &node->m_dX, 12, 2, S(57812), S(57813))->AllowEdit(false);
    AddBound(coords.get(), 4, 1402, &node->m_dY, 12, 2, S(57814), S(57815))->AllowEdit(false);
    AddBound(coords.get(), 4, 1403, &node->m_dZ, 12, 2, S(57816), S(57817))->AllowEdit(false);
    AddProperty(std::move(coords));
}

void CPropertiesGrid::FillLine() {
    auto* line = static_cast<XLine*>(m_pEntity);
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    AddBound(coords.get(), 4, 2841, &line->m_x1, 12, 3, "X1", S(33836));
    AddBound(coords.get(), 4, 2649, &line->m_y1, 12, 3, "Y1", S(33837));
    AddBound(coords.get(), 4, 2787, &line->m_z1, 12, 3, "Z1", S(33838));
    AddBound(coords.get(), 4, 2293, &line->m_x2, 12, 3, "X2", S(33839));
    AddBound(coords.get(), 4, 1471, &line->m_y2, 12, 3, "Y2", S(33840));
    AddBound(coords.get(), 4, 2796, &line->m_z2, 12, 3, "Z2", S(33841));
    AddProperty(std::move(coords));

    // The sums are reset before the entity adds its own, so figures of the entity shown earlier do
    // not carry over. They are kept in a member because the rows below are bound to them and
    // outlive this method.
    m_measures.Reset();
    line->AccumulateMeasures(m_measures);
    auto stats = XPropertyGridItem::MakeGroup(S(33822), true);
    auto stat = [&](int id, XEntityMesures::Sum sum, std::uint32_t name, std::uint32_t desc) {
        AddBound(stats.get(), 4, id, &m_measures.m_sums[sum], 12, 3, S(name), S(desc))->AllowEdit(false);
    };
    stat(1091, XEntityMesures::kDirection, 33842, 33843);
    stat(1103, XEntityMesures::kLongueur, 33844, 33845);
    stat(2293, XEntityMesures::kLongueurSp, 25272, 25273);
    stats->Expand(true);
    AddProperty(std::move(stats));
}

void CPropertiesGrid::FillText() {
    auto* text = static_cast<XText*>(m_pEntity);
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    AddBound(coords.get(), 4, 1401, &text->m_position[0], 12, 3, "X", S(33806));
    AddBound(coords.get(), 4, 1402, &text->m_position[1], 12, 3, "Y", S(33807));
    AddBound(coords.get(), 4, 1403, &text->m_position[2], 12, 3, "Z", S(33808));
    AddBound(coords.get(), 4, 1151, &text->m_height, 12, 3, S(33809), S(33810));
    if (text->m_style) {
        auto style =
            std::make_unique<XPropertyGridItem>(S(33811), text->m_style->GetStyleName(), S(33812), 1427);
        // Styles are offered by name and looked up by name again when one is chosen. Without a
        // document the row still shows the current style, but with no list; null entries are
        // passed over.
        if (CKestDoc* doc = Document())
            for (int i = 0; i < doc->GetStyleCount(); ++i)
                if (XEntityStyle* each = doc->GetStyleAt(i)) style->AddOption(each->GetStyleName());
        style->AllowEdit(false);
        coords->AddSubItem(std::move(style));
    }
    AddBound(coords.get(), 5, 503, &text->m_text, -1, -1, S(33653), S(33813));
    AddProperty(std::move(coords));
}

void CPropertiesGrid::FillCircle() {
    auto* circle = static_cast<XCircle*>(m_pEntity);
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    AddBound(coords.get(), 4, 1401, &circle->m_center[0], 12, 3, S(33814), S(33817));
    AddBound(coords.get(), 4, 1402, &circle->m_center[1], 12, 3, S(33815), S(33818));
    AddBound(coords.get(), 4, 1403, &circle->m_center[2], 12, 3, S(33816), S(33819));
    AddBound(coords.get(), 4, 2518, &circle->m_radius, 12, 3, S(33820), S(33821));
    AddProperty(std::move(coords));

    // The circle fills the same m_measures as the other entities do; only one entity is shown at a
    // time, so its rows are the only ones bound to the sums.
    m_measures.Reset();
    circle->AccumulateMeasures(m_measures);
    auto stats = XPropertyGridItem::MakeGroup(S(33822), true);
    AddBound(stats.get(), 4, 1091, &m_measures.m_sums[XEntityMesures::kLongueur], 12, 3, S(33823), S(33824))
        ->AllowEdit(false);
    AddBound(stats.get(), 4, 1103, &m_measures.m_sums[XEntityMesures::kSurface], 12, 3, S(33825), S(33826))
        ->AllowEdit(false);
    AddProperty(std::move(stats));
}

void CPropertiesGrid::FillImage() {
    auto* raster = static_cast<XRaster*>(m_pEntity);
    const XEntityExtents& box = raster->GetExtents();
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    // The corners are formatted into plain rows and not bound: the box is read-only here, and the
    // rows take no edits that would have to be written back.
    auto corner = [&](int id, double value, std::uint32_t name, std::uint32_t desc) {
        auto row =
            std::make_unique<XPropertyGridItem>(S(name), platform::text::Format("%.3lf", value), S(desc), id);
        row->AllowEdit(false);
        coords->AddSubItem(std::move(row));
    };
    corner(2841, box.xmin, 33828, 33829);
    corner(2649, box.ymin, 33830, 33831);
    corner(2293, box.xmax, 33832, 33833);
    corner(1471, box.ymax, 33834, 33835);
    AddProperty(std::move(coords));

    // A new file is chosen through the button only.
    auto image = XPropertyGridItem::MakeGroup(S(33651));
    auto file = std::make_unique<XPropertyGridItem>(S(33651), raster->GetFileName(), S(33827), 3510);
    file->AllowEdit(false);
    file->SetHasButton();
    image->AddSubItem(std::move(file));
    AddProperty(std::move(image));
}

// Shared by symbols and external references. With allScales false only the X scale is shown, as
// the edit of a reference copies X to Y by itself.
void CPropertiesGrid::FillPlacement(XInsert& insert, bool allScales) {
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    AddBound(coords.get(), 4, 1401, &insert.m_insertion[0], 12, 3, "X", S(33792));
    AddBound(coords.get(), 4, 1402, &insert.m_insertion[1], 12, 3, "Y", S(33793));
    AddBound(coords.get(), 4, 1403, &insert.m_insertion[2], 12, 3, "Z", S(33794));
    AddProperty(std::move(coords));

    auto scales = XPropertyGridItem::MakeGroup(S(33795));
    AddBound(scales.get(), 4, 2523, &insert.m_scaleX, 12, 3, S(33796), S(33797));
    if (allScales) {
        AddBound(scales.get(), 4, 2524, &insert.m_scaleY, 12, 3, S(33798), S(33799));
        AddBound(scales.get(), 4, 2525, &insert.m_scaleZ, 12, 3, S(33800), S(33801));
    }
    // Shown in the user's angle unit; the edit converts the typed value back.
    XAppServices* app = GetAppServices();
    // Without application services the angle is shown as stored. ApplyPropertyChange falls back
    // the same way, so a value that is shown and typed again keeps its meaning.
    const double angle = app ? app->RadianToAngle(insert.m_rotation) : insert.m_rotation;
    scales->AddSubItem(
        std::make_unique<XPropertyGridItem>(S(33802), platform::text::Format("%lf", angle), S(33803), 2650));
    AddProperty(std::move(scales));
}

void CPropertiesGrid::FillSymbol() {
    auto* insert = static_cast<XInsert*>(m_pEntity);
    FillPlacement(*insert, true);

    auto symbol = XPropertyGridItem::MakeGroup(S(33654));
    // Two rows carry the id 1167: this one has the button for the block chooser, and the next
    // lists the blocks of the document. Both ways end in ApplyBlockName, which checks the name and
    // redraws.
    auto* picked = AddBound(symbol.get(), 5, 1167, &insert->m_blockName, -1, -1, S(33804), S(33805));
    picked->AllowEdit(false);
    picked->SetHasButton();
    auto listed = std::make_unique<XPropertyGridItem>(S(33673), insert->m_blockName, S(33804), 1167);
    if (auto* doc = dynamic_cast<XCadDoc*>(Document()))
        for (XBlock* block : doc->m_lstBlocks.Items())
            if (block) listed->AddOption(block->m_name);
    listed->AllowEdit(false);
    symbol->AddSubItem(std::move(listed));
    AddProperty(std::move(symbol));

    // A symbol without attributes gets no empty group.
    if (insert->GetAttributes().empty()) return;
    auto attributes = XPropertyGridItem::MakeGroup(S(33717));
    // All attribute rows share one id. That is enough because each is bound to its own text: the
    // edit is already stored when ApplyPropertyChange runs, and that method only has to redraw the
    // symbol.
    for (const auto& entity : insert->GetAttributes())
        if (auto* attribute = dynamic_cast<XAttrib*>(entity.get()))
            AddBound(attributes.get(), 5, 2559, &attribute->m_text, -1, -1, attribute->m_tag,
                     attribute->m_prompt);
    AddProperty(std::move(attributes));
}

void CPropertiesGrid::FillReference() {
    auto* ref = static_cast<XRef*>(m_pEntity);
    FillPlacement(*ref, false);
    auto group = XPropertyGridItem::MakeGroup(S(57711));
    // Shown only: a typed name would rename nothing.
    auto name = std::make_unique<XPropertyGridItem>(S(33673), ref->m_blockName, S(33804), 1167);
    name->AllowEdit(false);
    group->AddSubItem(std::move(name));
    AddProperty(std::move(group));
}

void CPropertiesGrid::FillPolyline() {
    auto* polyline = static_cast<XPolyline*>(m_pEntity);
    // A contour shows its own data above the usual polyline rows. These rows do not depend on a
    // vertex, so they are there even when the vertex number is out of range.
    if (auto* contour = dynamic_cast<CContour*>(polyline)) {
        auto group = XPropertyGridItem::MakeGroup(S(33649));
        AddBound(group.get(), 5, 1167, &contour->m_strName, -1, -1, S(33673), S(33846));
        AddBound(group.get(), 5, 4010, &contour->m_strOwner, -1, -1, S(33848), S(33849));
        AddBound(group.get(), 5, 2635, &contour->m_strPointsDescription, -1, -1, S(33850), S(33851));
        AddBound(group.get(), 2, 2778, &contour->m_nColor, 8, 0, S(33847), S(33852));
        AddProperty(std::move(group));
    }

    // The grid holds the vertex number (a grip for a surface polyline, whose
    // grips are its vertices); 0 stands for the first vertex.
    const int number = m_nVertex;
    const int vertexCount = static_cast<int>(polyline->GetVertexList().size());
    // Stays null for a number outside 0 to vertexCount. The vertex, coordinate and arc rows are
    // then left out, and only a contour's data and the statistics are shown.
    XVertex* vertex = nullptr;
    if (number >= 0 && number <= vertexCount) {
        const int grip = polyline->HasFaces() || number == 0 ? number : polyline->VertexToGripIndex(number);
        vertex = polyline->GetVertexAt(grip, nullptr, nullptr);
    }
    if (vertex) {
        // The box for closing is offered from three vertices on, and not for a polyline with
        // faces.
        if (vertexCount > 2 && !polyline->HasFaces())
            AddProperty(std::make_unique<CCheckBoxProp>(S(33853), polyline->IsClosed(), S(33854), 7239));
        // Number 0 also means the first vertex, so it is shown as 1 to stay within the row's range
        // of 1 to vertexCount.
        AddProperty(
            std::make_unique<CSpinProp>(S(33662), std::max(number, 1), 1, vertexCount, S(33855), 1104));
        auto coords = XPropertyGridItem::MakeGroup(S(33681));
        AddBound(coords.get(), 4, 1401, &vertex->m_x, 12, 3, "X", S(33856));
        AddBound(coords.get(), 4, 1402, &vertex->m_y, 12, 3, "Y", S(33857));
        AddBound(coords.get(), 4, 1403, &vertex->m_z, 12, 3, "Z", S(33858));
        // The slope of the edge to the next vertex; typed, it runs on to the
        // next vertex and the vertices after it follow.
        // The closing edge has none: the slope runs along the vertex order.
        if (const XVertex* next = polyline->GetFollowingVertex(vertex, false);
            next && next != vertex && !polyline->HasFaces()) {
            const double run =
                polyline->GetLengthToVertex(next, false) - polyline->GetLengthToVertex(vertex, false);
            // The slope is a percentage of the run along the polyline: a rise of 0.5 over a run of
            // 20 shows "2.500". A run of 1e-5 or less gives an empty text, which avoids dividing
            // by almost nothing.
            const std::string slope =
                run > 1e-5 ? platform::text::Format("%.3lf", 100 * (next->m_z - vertex->m_z) / run)
                           : std::string();
            coords->AddSubItem(
                std::make_unique<XPropertyGridItem>(S(kSlopeName), slope, S(kSlopeDescription), kSlopeData));
        }
        AddProperty(std::move(coords));
        // A bulge of 0 is a straight edge, which has no arc centre or radius to show.
        if (vertex->m_bulge != 0.0) {
            auto centre = XPropertyGridItem::MakeGroup(S(33859));
            AddBound(centre.get(), 4, 2841, &vertex->m_arcCentre[0], 12, 3, "X", S(33861))->AllowEdit(false);
            AddBound(centre.get(), 4, 2649, &vertex->m_arcCentre[1], 12, 3, "Y", S(33862))->AllowEdit(false);
            AddBound(centre.get(), 4, 2787, &vertex->m_arcCentre[2], 12, 3, "Z", S(33863))->AllowEdit(false);
            // Typed, the arc takes that radius; it is not written before it is checked.
            centre->AddSubItem(std::make_unique<XPropertyGridItem>(
                S(33820), platform::text::Format("%.3lf", vertex->m_radius), S(33860), 2518));
            AddProperty(std::move(centre));
        }
    }
    AddPolylineStatistics(*polyline);
}

// Used for a polyline itself and for the first graphic of an alignment. It overwrites m_measures,
// so one fill may call it just once: a second call would change the sums that the earlier rows are
// bound to.
void CPropertiesGrid::AddPolylineStatistics(const XEntity& polyline) {
    m_measures.Reset();
    polyline.AccumulateMeasures(m_measures);
    auto stats = XPropertyGridItem::MakeGroup(S(33822));
    auto stat = [&](int id, XEntityMesures::Sum sum, int decimals, std::uint32_t n, std::uint32_t d) {
        AddBound(stats.get(), 4, id, &m_measures.m_sums[sum], 12, decimals, S(n), S(d))->AllowEdit(false);
    };
    stat(1407, XEntityMesures::kVertexCount, 2, 33864, 33865);
    stat(2293, XEntityMesures::kLongueur, 3, 33823, 33866);
    stat(2841, XEntityMesures::kLongueurSp, 3, 25270, 25271);
    stat(1471, XEntityMesures::kLongDroite, 3, 33867, 33869);
    stat(2796, XEntityMesures::kLongCourbe, 3, 33868, 33870);
    stat(2365, XEntityMesures::kSurface, 3, 33825, 33871);
    AddProperty(std::move(stats));
}

void CPropertiesGrid::FillStation() {
    auto* station = static_cast<CStationVavo*>(m_pEntity);
    auto real = [&](XPropertyGridItem* group, int id, double& var, int decimals, const std::string& name,
                    std::uint32_t desc) { return AddBound(group, 4, id, &var, 12, decimals, name, S(desc)); };
    auto group = XPropertyGridItem::MakeGroup(S(33660));
    AddBound(group.get(), 5, 1101, &station->m_strNumSt, -1, -1, S(33673), S(33674));
    real(group.get(), 2637, station->m_dHt, 3, S(33675), 33678);
    real(group.get(), 1017, station->m_dV0, 5, S(33676), 33679);
    AddBound(group.get(), 5, 1432, &station->m_strCode, -1, -1, S(33677), S(33680));
    AddProperty(std::move(group));

    // X and Y depend on one flag and Z on another. A coordinate is open to typing only when its
    // flag is set; otherwise it is shown for information.
    const bool knownXY = (station->m_nFlags & CStationVavo::kKnownXY) != 0;
    const bool knownZ = (station->m_nFlags & CStationVavo::kKnownZ) != 0;
    auto coords = XPropertyGridItem::MakeGroup(S(33681));
    real(coords.get(), 1401, station->m_dXst, 3, "X", 33682)->AllowEdit(knownXY);
    real(coords.get(), 1402, station->m_dYst, 3, "Y", 33683)->AllowEdit(knownXY);
    real(coords.get(), 1403, station->m_dZst, 3, "Z", 33684)->AllowEdit(knownZ);
    AddProperty(std::move(coords));
}

void CPropertiesGrid::FillProfil() {
    auto* profile = static_cast<XProfil*>(m_pEntity);
    auto real = [&](XPropertyGridItem* group, int id, double& var, std::uint32_t name, std::uint32_t desc) {
        return AddBound(group, 4, id, &var, 12, 3, S(name), S(desc));
    };
    auto text = [&](XPropertyGridItem* group, int id, std::string& var, std::uint32_t name,
                    std::uint32_t desc) { return AddBound(group, 5, id, &var, -1, -1, S(name), S(desc)); };
    // A vertex number of -2 stands for no cell and is not passed on to the profile. Without a
    // cell, or without both of its end points, only the three buttons and the position rows are
    // shown.
    CCellProfil* cell = m_nVertex != -2 ? profile->GetLigneAtIndex(m_nVertex) : nullptr;
    // The three ids are the cases for which ApplyProfileChange opens the profile's own dialogs.
    AddProperty(std::make_unique<CButtonDlgProp>(S(33759), S(33763), 3231));
    AddProperty(std::make_unique<CButtonDlgProp>(S(33760), S(33764), 3540));
    AddProperty(std::make_unique<CButtonDlgProp>(S(33761), S(33765), 3583));

    auto position = XPropertyGridItem::MakeGroup(S(33762));
    AddBound(position.get(), 4, 1401, &profile->m_dX, 12, 3, "X", S(33766));
    AddBound(position.get(), 4, 1402, &profile->m_dY, 12, 3, "Y", S(33767));
    AddBound(position.get(), 4, 1403, &profile->m_dZ, 12, 3, "Z", S(33768));
    AddProperty(std::move(position));

    if (!cell || !cell->m_pPremier || !cell->m_pFin) return;
    XVertex& first = *cell->m_pPremier;
    XVertex& end = *cell->m_pFin;
    const XPolyline* axis = cell->m_pLigne ? cell->m_pLigne->GetPolyline() : nullptr;
    m_measures.Reset();
    // Length and slope are written into m_measures, through references, because the rows below are
    // bound to them and a local variable would be gone when this method returns.
    double& length = m_measures.m_sums[XEntityMesures::kLongueur];
    double& slope = m_measures.m_sums[XEntityMesures::kPente];
    length = axis ? axis->GetLengthToVertex(&end, false) - axis->GetLengthToVertex(&first, false) : 0.0;
    // A plain ratio here, not a percentage as for a polyline: a rise of 1 over a length of 50
    // shows 0.020. A length of 1e-5 or less, as at a vertical step, gives 0 instead of a division.
    slope = length <= 1e-5 ? 0.0 : (end.m_z - first.m_z) / length;

    auto cellGroup = XPropertyGridItem::MakeGroup(S(33769));
    // Not bound: a drop keeps the first point's height from before the edit.
    cellGroup->AddSubItem(std::make_unique<XPropertyGridItem>(
        S(33770), platform::text::Format("%.3lf", first.m_z), S(33772), 2787));
    real(cellGroup.get(), 2796, end.m_z, 33771, 33773);
    real(cellGroup.get(), 3476, length, 33774, 33775)->AllowEdit(false);
    real(cellGroup.get(), 1504, slope, 33776, 33777)->AllowEdit(false);
    AddProperty(std::move(cellGroup));

    auto texts = XPropertyGridItem::MakeGroup(S(33778));
    const int textIds[4] = {3567, 3226, 3227, 3228};
    for (int i = 0; i < 4; ++i)
        text(texts.get(), textIds[i], cell->m_strTextes[i], 33779 + static_cast<std::uint32_t>(i),
             33783 + static_cast<std::uint32_t>(i));
    AddProperty(std::move(texts));

    auto placing = XPropertyGridItem::MakeGroup(S(33787));
    placing->AddSubItem(std::make_unique<CButtonDlgProp>(S(33788), S(33790), 3287));
    placing->AddSubItem(std::make_unique<CButtonDlgProp>(S(33789), S(33791), 3286));
    AddProperty(std::move(placing));
}

void CPropertiesGrid::FillConstraint() {
    auto* constraint = static_cast<XContrainte*>(m_pEntity);
    auto group = XPropertyGridItem::MakeGroup(S(33661));
    auto kind = std::make_unique<XPropertyGridItem>(S(33665), constraint->GetTypeName(), S(33666), 2678);
    // Only a distance and a link can be exchanged for each other.
    if (constraint->m_nType == XContrainte::kDistance || constraint->m_nType == XContrainte::kLiaison) {
        kind->AddOption(constraint->GetTypeName(XContrainte::kLiaison));
        kind->AddOption(constraint->GetTypeName(XContrainte::kDistance));
    }
    kind->AllowEdit(false);
    group->AddSubItem(std::move(kind));

    auto network = std::make_unique<XPropertyGridItem>(
        S(33667), constraint->m_pReseau ? constraint->m_pReseau->m_strName : std::string(), S(33668), 3714);
    // The networks are listed from two on, because with a single one there is nowhere to move the
    // constraint. Choosing is by name, and ApplyConstraintChange looks the name up again.
    if (CKestDoc* doc = Document(); doc && doc->m_arrReseaux.Items().size() >= 2)
        for (CReseau* other : doc->m_arrReseaux.Items())
            if (other) network->AddOption(other->m_strName);
    network->AllowEdit(false);
    group->AddSubItem(std::move(network));

    AddBound(group.get(), 4, 1106, &constraint->m_dValeur, 12, 3, S(33669), S(33670));
    if (constraint->m_nType != XContrainte::kPointIntermediaire)
        AddBound(group.get(), 4, 3532, &constraint->m_dPoids, 12, 3, S(33671), S(33672));
    AddProperty(std::move(group));
}

void CPropertiesGrid::FillNetworkVertex() {
    auto* vertex = static_cast<XSommetReseau*>(m_pEntity);
    auto group = XPropertyGridItem::MakeGroup(S(33662));
    // The state is carried by the text of the row. ApplyPropertyChange compares it with string
    // 57466 to set the flag, so both places have to use the same string ids.
    auto known =
        std::make_unique<XPropertyGridItem>(S(33663), S(vertex->m_bFixed ? 57466 : 57467), S(33664), 2679);
    known->AddOption(S(57466));
    known->AddOption(S(57467));
    known->AllowEdit(false);
    group->AddSubItem(std::move(known));
    AddProperty(std::move(group));
}

void CPropertiesGrid::FillShape() {
    CShapeRecord* record = static_cast<XShape*>(m_pEntity)->GetRecord();
    if (!record) return;
    auto group = XPropertyGridItem::MakeGroup(S(59090));
    AddBound(group.get(), 5, kShapeTableId, &record->m_strTable, -1, -1, "TABLE", std::string())
        ->AllowEdit(false);
    for (std::size_t i = 0; i < record->m_arrFields.size(); ++i) {
        CShapeField& field = record->m_arrFields[i];
        // A field without a description gets no row, yet its index still counts. The id of a row
        // is therefore kShapeFirstFieldId plus the field's place in the record, and not plus the
        // number of rows so far; ShownShapeField depends on this.
        if (!field.m_pDesc) continue;
        // A field holds as many characters as its width says; a width of 0
        // knows no limit, nor do dates and times, whose written forms are
        // longer than the stored one.
        const bool dated =
            field.m_nType == kShapeDate || field.m_nType == kShapeTime || field.m_nType == kShapeDateTime;
        const int width = field.m_pDesc->m_nWidth > 0 && !dated ? field.m_pDesc->m_nWidth : -1;
        auto* row = AddBound(group.get(), 5, kShapeFirstFieldId + static_cast<int>(i), &field.m_strText,
                             width, -1, field.m_pDesc->m_strName, std::string());
        const std::string& domain = field.m_pDesc->m_strDefault;
        // The first character of the domain text decides how a value is entered. "?", "=" and "#"
        // lock the row, "[" locks it and adds a button, and anything else, an empty domain
        // included, leaves the row as it was built.
        const char lead = domain.empty() ? '\0' : domain.front();
        if (lead == '?' || lead == '=' || lead == '#') {
            row->AllowEdit(false);
        } else if (lead == '[') {
            row->AllowEdit(false);
            row->SetHasButton();
        }
    }
    AddProperty(std::move(group));
}

// The reverse of the numbering in FillShape: kShapeFirstFieldId + 2 gives the third field of the
// record. The result is null for an entity that is no shape, a shape without a record or an id
// outside the fields, so callers may pass any id and test the answer.
CShapeField* CPropertiesGrid::ShownShapeField(int dataId) const {
    auto* shape = dynamic_cast<XShape*>(m_pEntity);
    CShapeRecord* record = shape ? shape->GetRecord() : nullptr;
    if (!record || dataId < kShapeFirstFieldId) return nullptr;
    const auto index = static_cast<std::size_t>(dataId - kShapeFirstFieldId);
    return index < record->m_arrFields.size() ? &record->m_arrFields[index] : nullptr;
}

// ---- Refreshing ----

CKestDoc* CPropertiesGrid::Document() const {
    // The document of the drawing view comes first. For a grid filled from a table there is no
    // such view, and the entity's own document is used. Callers must expect null, which is what
    // remains when neither gives a CKestDoc.
    if (auto* cad = dynamic_cast<CCadView*>(m_pView)) return cad->GetDocument();
    if (m_pEntity) return dynamic_cast<CKestDoc*>(m_pEntity->m_pDoc);
    return nullptr;
}

void CPropertiesGrid::InvalidateEntity() {
    if (m_pView) m_pView->Invalidate(false);
}

void CPropertiesGrid::Repaint() {
    if (m_pView) m_pView->UpdateWindow();
}

void CPropertiesGrid::RepaintAll() {
    if (!m_pView) return;
    m_pView->Invalidate(true);
    m_pView->UpdateWindow();
}

void CPropertiesGrid::CenterOn(const double point[3]) {
    if (!m_pView) return;
    // Copied into a local array because the caller's point is const.
    double world[3] = {point[0], point[1], point[2]};
    m_pView->ZoomAtWorldPoint(world, 1.0);
}

// ---- Edits ----

void CPropertiesGrid::OnPropertyChanged(XPropertyGridItem* item) {
    if (item) ApplyPropertyChange(item->GetData(), item);
}

void CPropertiesGrid::OnPropertyButton(XPropertyGridItem* item) {
    if (!item) return;
    // The layer, line type and colour rows are told by their class, before any id is looked at.
    // The remaining buttons go by data id to the other overload.
    if (dynamic_cast<CEntityDlgProp*>(item)) {
        OnEntityDialog(item);
        return;
    }
    OnPropertyButton(item->GetData(), item);
}

// Completes an edit according to the class of the shown entity. The value of a bound row is
// already in its variable when this runs, so what remains is to apply the unbound rows, bring the
// extents up to date and redraw. The result is 0 on every path.
int CPropertiesGrid::ApplyPropertyChange(int dataId, XPropertyGridItem* item) {
    XEntity* entity = m_pEntity;
    if (!entity) return 0;
    if (dynamic_cast<XPolyline*>(entity)) {
        ApplyPolylineChange(item);
    } else if (auto* raster = dynamic_cast<XRaster*>(entity)) {
        if (dataId != 3510) return 0;
        InvalidateEntity();
        raster->LoadImage(ValueText(item).c_str(), nullptr);
        InvalidateEntity();
        Repaint();
    } else if (auto* text = dynamic_cast<XText*>(entity)) {
        InvalidateEntity();
        if (dataId == 1427) {
            CKestDoc* doc = Document();
            XEntityStyle* style = doc ? doc->FindStyle(ValueText(item)) : nullptr;
            // An unknown style name ends the edit here, and the text keeps its style.
            if (!style) return 0;
            text->SetTextStyle(style);
            // The height row is written again after the change of style, since a style can bring a
            // height of its own and the row would go on showing the old one.
            if (XPropertyGridItem* size = FindItemByData(1151))
                size->SetValue(platform::text::Format("%.3lf", text->m_height));
        }
        entity->UpdateExtents();
        InvalidateEntity();
        Repaint();
    } else if (auto* ref = dynamic_cast<XRef*>(entity)) {
        // Tested before the symbols: an external reference is no symbol here.
        InvalidateEntity();
        if (entity->m_nKind != XRef::kKind) return 0;
        if (dataId == 2650) {
            // The rotation row is not bound, so its text is read here. It is in the unit
            // FillPlacement used to show it and is converted to radians before it is stored.
            const double angle = std::atof(ValueText(item).c_str());
            XAppServices* app = GetAppServices();
            ref->SetRotation(app ? app->AngleToRadian(angle) : angle);
        }
        // A reference shows one scale only, so X is copied to Y after each edit. An X within 1e-5
        // of zero is first replaced by 1, because a zero scale would collapse the reference.
        if (std::fabs(ref->m_scaleX) < 1e-5) ref->SetScaleX(1.0);
        ref->SetScaleY(ref->m_scaleX);
        entity->UpdateExtents();
        // Called last, when rotation and scales have their final values.
        ref->TransformBlockContents(true);
        InvalidateEntity();
        Repaint();
    } else if (auto* insert = dynamic_cast<XInsert*>(entity)) {
        InvalidateEntity();
        if (entity->m_nKind != 6) return 0;
        // Leaves at once because ApplyBlockName updates the extents and redraws by itself.
        if (dataId == 1167) {
            ApplyBlockName(item, ValueText(item));
            return 0;
        }
        if (dataId == 2650) {
            const double angle = std::atof(ValueText(item).c_str());
            XAppServices* app = GetAppServices();
            insert->SetRotation(app ? app->AngleToRadian(angle) : angle);
        }
        entity->UpdateExtents();
        InvalidateEntity();
        Repaint();
    } else if (dynamic_cast<XProfil*>(entity)) {
        ApplyProfileChange(item);
    } else if (dynamic_cast<XContrainte*>(entity)) {
        ApplyConstraintChange(item);
    } else if (auto* vertex = dynamic_cast<XSommetReseau*>(entity)) {
        // Any text other than string 57466 makes the vertex free.
        if (dataId == 2679) vertex->m_bFixed = ValueText(item) == S(57466) ? 1 : 0;
        entity->UpdateExtents();
        InvalidateEntity();
        Repaint();
    } else if (dynamic_cast<XCode*>(entity)) {
        ApplyCodeObjectChange(item);
    } else if (dynamic_cast<CVisee*>(entity)) {
        ApplyViseeChange(dataId, item);
    } else {
        // A typed attribute text is read again into its typed value, which the formulas read.
        if (CShapeField* field = ShownShapeField(dataId)) {
            // A copy, because the field is handed over for writing: a reference to its own text
            // could change while it is still being read.
            const std::string text = field->m_strText;
            CShapeRecord::SetValueFromText(*field, text);
        }
        // Classes without a branch above end here, lines and circles among them. Their rows are
        // bound, so the new value is stored already and only the extents and the drawing have to
        // follow it.
        InvalidateEntity();
        entity->UpdateExtents();
        InvalidateEntity();
        Repaint();
    }
    return 0;
}

void CPropertiesGrid::ApplyViseeChange(int dataId, XPropertyGridItem* item) {
    auto* visee = static_cast<CVisee*>(m_pEntity);
    const bool flagId = dataId == 4845 || dataId == 4843 || dataId == 1399 || dataId == 1400;
    if (flagId && visee->m_nKind != 13) return;
    switch (dataId) {
    case 4845: {
        const std::string value = ValueText(item);
        visee->m_nClassePrecision = value == S(33713) ? 1 : (value == S(33712) ? 9 : 2);
        break;
    }
    case 4843:
        // The check boxes switch the flag held by the observation and do not read the row. One
        // call must therefore stand for one click: calling twice for the same click would undo it.
        visee->Set(11, !visee->Is(11));
        break;
    case 1399:
        // With flag 15 set, flag 0 ends up set whatever it was before; without flag 15 it is
        // simply switched.
        visee->Set(0, !visee->Is(0) || visee->Is(15));
        break;
    case 1400:
        visee->Set(1, !visee->Is(1));
        break;
    case 34224:
    case 34225:
    case 34226:
    case 34227:
    case 34228:
    case 34229:
    case 34230:
    case 34231:
    case 34232:
        // Whichever of the nine detection rows was edited, the whole copy is written back. The
        // other eight values go along unchanged, as they were read when the grid was filled or
        // typed since then.
        visee->SetDetection(m_detection);
        break;
    default:
        break;
    }
    visee->UpdateExtents();
    RepaintAll();
}

void CPropertiesGrid::ApplyBlockName(XPropertyGridItem* item, const std::string& name) {
    auto* insert = dynamic_cast<XInsert*>(m_pEntity);
    // Reached from the list row and from the block chooser. An empty name is refused, so the
    // symbol keeps the block it has.
    if (!insert || name.empty()) return;
    InvalidateEntity();
    insert->m_blockName = name;
    insert->UpdateExtents();
    // The row is given the name as well, because the button changes the block without any typing
    // in the row. The item may be null; then only the symbol changes.
    if (item) item->SetValue(name);
    InvalidateEntity();
    Repaint();
}

void CPropertiesGrid::ApplyPolylineChange(XPropertyGridItem* item) {
    auto* polyline = dynamic_cast<XPolyline*>(m_pEntity);
    if (!polyline || !item) return;
    const int dataId = item->GetData();
    // A row without an id of its own, which reads as 0, has nothing to apply.
    if (dataId == 0) return;
    if (dataId == 1104) {
        // The grid keeps the vertex number; the tool works in grips (an arc
        // vertex counts two), converted once here.
        int number = std::atoi(ValueText(item).c_str());
        const int vertexCount = static_cast<int>(polyline->GetVertexList().size());
        // A number outside the vertices makes the first one current, shown at once.
        if (number < 1 || number > vertexCount) {
            number = 1;
            item->SetValue("1");
        }
        const int grip = polyline->HasFaces() ? number : polyline->VertexToGripIndex(number);
        CDrawTool* tool = CDrawTool::FindTool(m_pEntity->m_nKind);
        if (tool) {
            // The tool is given the grip before the view is refreshed, since ShowSelection takes
            // the vertex to show from the tool and not from the grid.
            tool->m_nVertex = grip;
            const auto point = polyline->GetVertex(grip);
            double* last = CDrawTool::State().last;
            last[0] = point[0];
            last[1] = point[1];
            last[2] = point[2];
            CenterOn(point.data());
            // This can lead to a refill of the grid, so the test that follows compares entity and
            // number afresh and does nothing if the new vertex is already shown. The row may be
            // gone after this call; nothing below uses item.
            if (m_pView) m_pView->RefreshSelectionProperties(false, 0);
        }
        // Until the table is filled again its coordinate rows stay bound to
        // the vertex they show; the number changes with them, never before.
        if (m_pEntity == polyline && m_nVertex != number) {
            // Clear forgets the entity and the vertex number, so what the refill needs is put
            // aside first and the two view pointers are set again before FillForEntity runs.
            XEntity* entity = m_pEntity;
            XCadView* view = m_pView;
            const void* table = m_pTableView;
            Clear();
            m_pView = view;
            m_pTableView = table;
            FillForEntity(entity, number);
            if (GetView()) GetView()->OnGridRebuilt();
        }
        return;
    }
    InvalidateEntity();
    if (dataId == 7239) {
        // A value that reads as 0 opens the polyline, and any other number closes it.
        polyline->SetClosed(std::atoi(ValueText(item).c_str()) != 0);
    } else {
        XVertex* vertex = nullptr;
        // The same range and the same step from number to grip as in FillPolyline, so that the
        // edit reaches the very vertex whose rows are on display. A change to one of the two has
        // to be made in the other.
        if (m_nVertex >= 0 && m_nVertex <= static_cast<int>(polyline->GetVertexList().size()))
            vertex = polyline->GetVertexAt(
                polyline->HasFaces() || m_nVertex == 0 ? m_nVertex : polyline->VertexToGripIndex(m_nVertex),
                nullptr, nullptr);
        // A contour's own data with no vertex shown: stored, nothing redrawn.
        if (!vertex) return;
        // The radius and slope rows are not bound. Their text goes on unchecked, and
        // ApplyVertexEdgeChange tests it, redraws and refills the grid, which is why nothing
        // follows here.
        if (dataId == 2518 || dataId == kSlopeData) {
            ApplyVertexEdgeChange(*polyline, *vertex, dataId, ValueText(item));
            return;
        }
        // The bound row has stored the typed coordinate already, so MoveTo is given the vertex's
        // own values.
        vertex->MoveTo(vertex->m_x, vertex->m_y, vertex->m_z);
    }
    polyline->UpdateExtents();
    InvalidateEntity();
    Repaint();
}

void CPropertiesGrid::ApplyVertexEdgeChange(XPolyline& polyline, XVertex& vertex, int dataId,
                                            const std::string& typed) {
    std::string text = typed;
    // A comma counts as the decimal point, so "12,5" is read as "12.5". The number must then take
    // up the whole text: "12abc" is refused, and so are an empty text, infinity and NaN.
    std::replace(text.begin(), text.end(), ',', '.');
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const bool isNumber = !text.empty() && end && *end == '\0' && std::isfinite(value);
    bool done = false;
    if (!isNumber) {
        XShowMessage(kMbIconInformation, ::FillText(S(kNotANumber), {typed}));
    } else if (dataId == 2518) {
        // The arc keeps the side it turns to.
        done = vertex.SetArcRadius(vertex.m_bulge < 0 ? -std::fabs(value) : std::fabs(value));
        if (!done) XShowMessage(kMbIconInformation, ::FillText(S(kNoArcOfRadius), {typed}));
    } else if (const XVertex* next = polyline.GetFollowingVertex(&vertex, false)) {
        // The row shows a percentage while ApplySlope takes a ratio: 2.5 typed is passed on as
        // 0.025. On the last vertex of the order there is no next one, and nothing is changed.
        vertex.ApplySlope(value / 100, next);
        done = true;
    }
    if (done) {
        polyline.UpdateExtents();
        InvalidateEntity();
        Repaint();
    }
    // The rows show what the polyline now holds: a refused value goes, an
    // arc straightened loses its centre.
    XEntity* entity = m_pEntity;
    // View, table and vertex number are put aside because Clear drops the entity and sets the
    // number back to 1. This runs after a refusal as well as after a change. The typed text is the
    // caller's copy, so destroying the row does not affect it.
    XCadView* view = m_pView;
    const void* table = m_pTableView;
    const int number = m_nVertex;
    Clear();
    m_pView = view;
    m_pTableView = table;
    FillForEntity(entity, number);
    if (GetView()) GetView()->OnGridRebuilt();
}

void CPropertiesGrid::ApplyProfileChange(XPropertyGridItem* item) {
    auto* profile = dynamic_cast<XProfil*>(m_pEntity);
    if (!profile || !item) return;
    const int dataId = item->GetData();
    CCellProfil* cell = m_nVertex != -2 ? profile->GetLigneAtIndex(m_nVertex) : nullptr;
    // The three dialogs are XProfil methods of one signature, so a single helper runs whichever is
    // asked for and redraws afterwards. Their result is not used: the redraw follows a cancelled
    // dialog too.
    auto dialog = [&](bool (XProfil::*edit)()) {
        InvalidateEntity();
        (profile->*edit)();
        InvalidateEntity();
        Repaint();
    };
    switch (dataId) {
    case 3231:
        dialog(&XProfil::EditSettings);
        return;
    case 3540:
        dialog(&XProfil::EditLignes);
        return;
    case 3583:
        dialog(&XProfil::EditGeneratrices);
        return;
    default:
        break;
    }
    XVertex* first = cell ? cell->m_pPremier : nullptr;
    // The two placing buttons only move the view. They return before the drawing is generated
    // again, as no data has changed.
    if (first && dataId == 3287) {
        const double point[3] = {first->m_x, first->m_y, first->m_z};
        CenterOn(point);
        return;
    }
    if (first && dataId == 3286) {
        // The target is the place of the cell's line in the profile, moved along x by the distance
        // of the first point on the axis: a line at x 100 and a point 25 along the axis give 125.
        // If the profile has no position for the line, the view stays where it is.
        double point[3];
        if (!profile->GetLignePosition(cell->m_pLigne, point)) return;
        if (const XPolyline* axis = cell->m_pLigne->GetPolyline())
            point[0] += axis->GetLengthToVertex(first, false);
        CenterOn(point);
        return;
    }
    if (first && dataId == 1504 && cell->m_pFin)
        SetSlopeTo(*first, m_measures.m_sums[XEntityMesures::kPente], *cell->m_pFin);
    if (first && dataId == 2787) {
        // The new height comes as the row's text: the vertex still has the
        // height it had, which a drop keeps below the new one.
        const double z = std::atof(ValueText(item).c_str());
        // A drop, that is two vertices at one place with different heights, is offered only if the
        // next vertex lies elsewhere in plan. With the same x and y there is a step already, and
        // the height is changed directly. Any answer but No accepts the offer.
        const XVertex* next = GetNextVertex(*first);
        bool dropped = false;
        if (next &&
            (std::fabs(next->m_x - first->m_x) >= 1e-5 || std::fabs(next->m_y - first->m_y) >= 1e-5) &&
            XShowMessage(kMbYesNo | kMbIconQuestion, S(53420)) != kIdNo && first->m_pOwner) {
            // The copy is put in right after the first point and takes the new height, while the
            // point itself keeps the old one. With a point at 10 and 12 typed, the polyline comes
            // in at 10, steps up to 12 and goes on from there.
            std::unique_ptr<XVertex> copy(static_cast<XVertex*>(first->Clone()));
            copy->m_pDoc = first->m_pDoc;
            // Taken before the move, because the polyline owns the copy afterwards and the
            // unique_ptr no longer leads to it.
            XVertex* raw = copy.get();
            XPolyline& polyline = *first->m_pOwner;
            try {
                dropped =
                    polyline.InsertVertexAfter(std::move(copy), first) != polyline.GetVertexList().end();
            } catch (const std::invalid_argument&) {
                dropped = false; // the arc ending an open polyline cannot take one
            }
            if (dropped) {
                // Height and cell change only after the insertion has worked; otherwise the copy
                // may already be destroyed. From now on the cell starts at the upper or lower end
                // of the step that carries the typed height.
                raw->m_z = z;
                cell->m_pPremier = raw;
            }
        }
        // Without a drop, because it was declined, not possible or not accepted by the polyline,
        // the point itself takes the new height.
        if (!dropped) first->m_z = z;
    }
    InvalidateEntity();
    // Also reached by the bound rows, such as the profile's position or a cell's texts. Their
    // values are stored by now, and the drawing has to be generated from them.
    profile->GenerateDessin();
    InvalidateEntity();
    Repaint();
}

void CPropertiesGrid::ApplyConstraintChange(XPropertyGridItem* item) {
    auto* constraint = dynamic_cast<XContrainte*>(m_pEntity);
    if (!constraint || !item) return;
    const int dataId = item->GetData();
    if (dataId == 3714) {
        CKestDoc* doc = Document();
        const std::string name = ValueText(item);
        CReseau* target = nullptr;
        if (doc)
            for (CReseau* network : doc->m_arrReseaux.Items())
                if (network && network->m_strName == name) {
                    // The first network of that name wins when two share it.
                    target = network;
                    break;
                }
        // An unknown name moves nothing: the document would ask for a network instead.
        if (target) doc->MoveSelectionToReseau(constraint, target);
    } else if (dataId == 2678) {
        // The list offers two types, so a comparison with one of the names is enough: the name of
        // type 1 gives 1, and any other text gives 0.
        constraint->m_nType = ValueText(item) == constraint->GetTypeName(1) ? 1 : 0;
    }
    constraint->UpdateExtents();
    InvalidateEntity();
    Repaint();
    // Comes last, as the refresh may rebuild the grid and destroy the row being handled.
    if (m_pView) m_pView->RefreshSelectionProperties(false, 0);
}

void CPropertiesGrid::ApplyCodeObjectChange(XPropertyGridItem* item) {
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    if (!object || !item) return;
    const int dataId = item->GetData();
    // The graphics of a coded object are made from its nodes, so each change to a link, a
    // parameter or a distance ends with this helper. Changing the vertex shown does not need it.
    auto regenerate = [&] {
        InvalidateEntity();
        object->Regenerate(1);
        InvalidateEntity();
        Repaint();
    };
    CCode* code = object->GetCCode();
    switch (dataId) {
    case 1104: {
        if (object->m_nKind != 15) return;
        const int number = std::atoi(ValueText(item).c_str());
        CCodeVertex* node = object->GetVertexAt(number);
        m_nVertex = number;
        if (!node) return;
        const double point[3] = {node->m_dX, node->m_dY, 0.0};
        // A local copy, so that the zoom after the refill does not depend on members which the
        // refill sets anew.
        XCadView* view = m_pView;
        if (CDrawTool* tool = CDrawTool::FindTool(15)) {
            // ShowSelection reads the vertex from the tool, so the tool must have the new number
            // first. The call has to be forced: m_nVertex already holds that number, and without
            // force the grid would take the vertex as shown and keep the old rows.
            tool->m_nVertex = number;
            double* last = CDrawTool::State().last;
            last[0] = point[0];
            last[1] = point[1];
            last[2] = 0.0;
            // Refilling destroys the row being handled: nothing below uses it.
            ShowSelection(view, 0, false, true);
        }
        if (view) {
            double world[3] = {point[0], point[1], point[2]};
            view->ZoomAtWorldPoint(world, 1.0);
        }
        return;
    }
    case 2174: {
        if (!code || m_nVertex < 1) return;
        CCodeVertex* node = object->GetVertexAt(m_nVertex);
        if (!node) return;
        // atoi takes the number at the head of the text that LiaisonText made, and the name behind
        // it is ignored. The same link chosen again changes nothing and causes no regeneration.
        const int link = std::atoi(ValueText(item).c_str());
        if (link == node->m_nLiaison) return;
        node->m_nLiaison = link;
        regenerate();
        return;
    }
    case 3502:
    case 3206:
    case 3207:
    case 3208:
    case 3209:
    case 3210: {
        CCodeVertex* node = object->GetVertexAt(m_nVertex);
        if (!code || !node) return;
        // The count runs up to the last parameter that is not 0, with the zeros before it
        // included: 4, 0, 7, 0, 0, 0 gives 3, and six zeros give 0. The typed value is in the node
        // already, as the rows are bound to it.
        int count = 0;
        for (int i = 0; i < 6; ++i)
            if (node->m_nParam[static_cast<std::size_t>(i)] != 0) count = i + 1;
        node->m_nNbParam = count;
        // The code receives the node's count and parameters too, so the two agree when the object
        // is regenerated.
        code->m_nNbParam = count;
        code->m_nParam = node->m_nParam;
        regenerate();
        return;
    }
    default:
        break;
    }
    CCodeVertex* node = object->GetVertexAt(m_nVertex);
    if (!node) return;
    CCodeVertex::Distances& d = node->m_distances;
    // Whole centimetres back to metres: 125 gives 1.25. The G and R rows are stored with the sign
    // turned, so 25 typed in G gives an excVisee of -0.25. D and G write the same distance, as do
    // L and R, and the last one typed replaces the other.
    auto metres = [&](int index) { return m_nOperators[static_cast<std::size_t>(index)] / 100.0; };
    switch (dataId) {
    case 2663:
        d.ajoutDist = metres(0);
        break;
    case 2564:
        d.excVisee = metres(1);
        break;
    case 4832:
        d.excVisee = -metres(2);
        break;
    case 1403:
        d.deltaZ = metres(3);
        break;
    case 3021:
        d.prolongement = metres(4);
        break;
    case 2751:
        d.symetrie = metres(5);
        break;
    case 1401:
        d.excLigne = metres(6);
        break;
    case 2972:
        d.perpendiculaire = metres(7);
        break;
    case 3574:
        d.perpendiculaire = -metres(8);
        break;
    default:
        return;
    }
    regenerate();
}

int CPropertiesGrid::OnPropertyButton(int dataId, XPropertyGridItem* item) {
    if (!m_pEntity) return 0;
    // Held until the end of the method. An open dialog can let other events through, and a change
    // of selection would then refill the grid and destroy item; ShowSelection and
    // ShowTableSelection turn back while this is set.
    m_bBusy = true;
    if (auto* insert = dynamic_cast<XInsert*>(m_pEntity);
        insert && !dynamic_cast<XRef*>(insert) && dataId == 1167) {
        CKestDoc* doc = Document();
        // No document, no chooser and a cancelled choice all come down to an empty name, which
        // leaves the block as it is.
        const std::string name =
            doc && BlockPicker() ? BlockPicker()(*doc, insert->m_blockName) : std::string();
        if (!name.empty()) ApplyBlockName(item, name);
    } else if (dataId == 1432 &&
               (dynamic_cast<XAlignement*>(m_pEntity) || dynamic_cast<XSymbole*>(m_pEntity))) {
        ChooseCodeForObject();
    } else if (dynamic_cast<XRaster*>(m_pEntity) && dataId == 3510) {
        // The image's own file dialog; the choice is applied as a change of the row.
        XRasterDialogs* dialogs = XRasterDialogs::Get();
        const std::string file = dialogs && item ? dialogs->ChooseImageFile(nullptr) : std::string();
        if (!file.empty()) {
            // The row is given the name first, because ApplyPropertyChange takes the file to load
            // from the row's text and not from an argument.
            item->SetValue(file);
            ApplyPropertyChange(dataId, item);
        }
    } else if (CShapeField* field = ShownShapeField(dataId)) {
        // The chooser works on the field itself, so the row is then given the field's text to
        // show.
        if (ChooseShapeAttributeValue(*field) && item) item->SetValue(field->m_strText);
    } else if (auto* visee = dynamic_cast<CVisee*>(m_pEntity); visee && dataId == 2502) {
        // The editor is given a copy. The observation is written only when the editor returns
        // true, so cancelling leaves its text untouched.
        std::string text = visee->m_strAttribRfu;
        if (AttributeEditorHook() && AttributeEditorHook()(text)) {
            visee->m_strAttribRfu = text;
            if (item) item->SetValue(text);
            RepaintAll();
        }
    }
    m_bBusy = false;
    return 0;
}

void CPropertiesGrid::ChooseCodeForObject() {
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    CCode* code = object ? object->GetCCode() : nullptr;
    CKestDoc* doc = Document();
    if (!code || !doc || !Chooser()) return;
    // The filter passed to the chooser follows the type of the present code: 2 for an alignment;
    // for a symbol 1, or -1 when its option 0 is on. Codes of any other type cannot be exchanged
    // here, and the method ends.
    int filter = 0;
    if (code->m_nType == CCode::kAlignment)
        filter = 2;
    else if (code->m_nType == CCode::kSymbol)
        filter = code->TestOption(0) ? -1 : 1;
    else
        return;
    const std::string chosen = Chooser()(*doc, filter, code->m_strCode);
    if (chosen.empty()) return;
    InvalidateEntity();
    // The exchange itself is left to the hook; the grid only asks for a redraw on both sides of
    // it.
    if (Changer()) Changer()(*object, chosen);
    InvalidateEntity();
    Repaint();
}

void CPropertiesGrid::OnEntityDialog(XPropertyGridItem* item) {
    CKestDoc* doc = Document();
    if (!item || !doc || !Choices()) return;
    const int id = item->GetData();
    // Checked before the dialog opens, so the hook is only run for the three ids of the general
    // group.
    if (id != 2771 && id != 1125 && id != 2814) return;
    const auto& selection = doc->GetSelection();
    XEntity* first = selection.GetCount() > 0 ? selection.GetAt(0) : nullptr;
    // The dialog starts from the first entity's colour, or from -1, by layer, when nothing is
    // selected.
    std::int16_t colour = first ? first->m_nColor : -1;
    m_bBusy = true;
    const bool ok = Choices()(id, *doc, colour);
    // Released before the answer is looked at; otherwise a cancelled dialog would leave the grid
    // closed to later selections.
    m_bBusy = false;
    if (!ok) return;
    // Read again, because the selection may have changed while the dialog was open and the earlier
    // pointer may no longer be valid. The row then shows what this entity really has, not what was
    // chosen, since some entities keep their layer and line type.
    first = selection.GetCount() > 0 ? selection.GetAt(0) : nullptr;
    if (id == 2771) {
        item->SetValue(first && first->m_pLayer ? first->m_pLayer->GetLayerName() : std::string());
    } else if (id == 1125) {
        item->SetValue(first && first->m_pLineType ? first->m_pLineType->GetLineTypeName() : std::string());
    } else {
        item->SetValue(platform::text::FromInt(first ? first->m_nColor : -1));
    }
}
