// The code tool's commands on a coded object's own data: its side and ends,
// its code, a node's parameters and comment, its attributes and shape data,
// its associated codes and offsets, the symbol's reference points, and the
// alignment to join picked in the drawing.
#include "tools/CCodeTool.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tools/XCodePalette.h"
#include "ui/CDialogClavier.h"
#include "ui/fields/GEntryField.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <QGuiApplication>

#include <algorithm>
#include <numbers>

namespace {
// Carries out the commands that change a coded object's own data. OnObjectCommand picks the case
// from the id; most cases act on m_pEntity or the concerned node, change the data and then
// regenerate, directly or through StandardEnding. Commands that need another click select the code
// tool with an option number and return, and JoinPickClick takes the click for the joining option.
// WriteReferencePoints works the other way round: it copies the symbol's points into its code.
constexpr unsigned kMessageInformation = 64, kMessageQuestion = 36;
constexpr int kAnswerYes = 6;
constexpr std::uint16_t kStartPerpendicular = 1;
// Links the two halves of the join: AskAlignmentToJoin selects the tool with this option and
// JoinPickClick answers only while it is set.
constexpr int kOptionJoinPick = 29;
// Kinds handed to the code picker; ChangeCode passes -1 instead for a symbol whose code has the
// kPonctuel option.
constexpr int kCodeKindSymbol = 1, kCodeKindAlignment = 2;

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// A null document counts as a refusal, so callers that go on after a yes have a document.
bool Ask(CKestDoc* doc, const std::string& text) {
    return doc && DrawingOf(doc)->ShowMessage(text, kMessageQuestion) == kAnswerYes;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    // Blank text must end here, since substr would throw on npos. For a tab, a space, "AB" and a
    // space, first is 2, the last kept index is 3 and the length is 2, giving "AB".
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}
} // namespace

// Returns true for each id it lists, even when the object is of the wrong type and the case only
// beeps or does nothing; false means the id belongs elsewhere. The casts leave alignment or symbol
// null for other types, and the cases rely on that.
bool CCodeTool::OnObjectCommand(int id) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    auto* alignment = dynamic_cast<XAlignement*>(m_pEntity);
    auto* symbol = dynamic_cast<XSymbole*>(m_pEntity);
    switch (id) {
    case 122:
        // The offsets were surveyed on the other side.
        if (alignment) {
            if (view) view->Select(alignment, false, nullptr, true);
            // Toggles the side, so running the command twice restores the first state.
            alignment->m_nGenerationFlags ^= XAlignement::kOtherSide;
            alignment->Regenerate(1);
            if (view) view->UpdateWindow();
            m_pEntity = nullptr;
            SelectTool(kSelection);
        }
        return true;
    case 123:
        if (alignment) {
            alignment->m_nGenerationFlags ^= kStartPerpendicular;
            StandardEnding(alignment);
        } else {
            Beep();
        }
        return true;
    case 155:
    case 156:
        // Both ids share the code and differ only in the end they reset: 155 the start, 156 the
        // end. The exact pi/2 is what BuildContextMenu compares with to hide the entry.
        if (alignment) {
            (id == 155 ? alignment->m_dStartTangent : alignment->m_dEndTangent) = std::numbers::pi / 2;
            StandardEnding(alignment);
        } else {
            Beep();
        }
        return true;
    case 157:
        if (object && object->GetCCode())
            ChangeCode(*object);
        else
            Beep();
        return true;
    case 158:
        if (CCodeVertex* node = ConcernedNode(); node && object && object->GetCCode()) {
            // A cancelled entry returns false, and the object is then not regenerated.
            if (EditParameters(*node)) StandardEnding(object);
        } else {
            Beep();
        }
        return true;
    case 160:
        if (CCodeVertex* node = ConcernedNode()) {
            // The regeneration goes to the object that owns the node, not to m_pEntity.
            if (EditComment(*node)) StandardEnding(node->m_pObject);
        }
        return true;
    case 161:
        // One regeneration asks the block's attributes again.
        if (symbol) {
            // The flag is up only around this regeneration; left set, it would make later ones ask
            // for the attributes too.
            symbol->m_bAttributeEntry = true;
            symbol->Regenerate(1);
            symbol->m_bAttributeEntry = false;
            if (view) view->Invalidate(false);
        }
        return true;
    case 162:
        if (object) {
            if (view) view->Invalidate(false);
            object->EditShapeData(true);
            object->Regenerate(1);
            // Linked objects come after the object itself, so whatever they take from it is up to
            // date.
            object->RegenerateLinkedObjects();
            if (view) {
                view->Invalidate(false);
                view->UpdateWindow();
            }
        }
        return true;
    case 163:
        if (object && view) {
            view->Select(object, false, nullptr, true);
            view->RefreshSelectionProperties(true, 0);
        } else {
            Beep();
        }
        return true;
    case 164:
    case 165:
    case 166:
    case 167:
    case 168:
    case 169:
    case 170:
        // The next click names the alignment that carries the offsets.
        if (alignment) {
            // Maps the id to a tool option: 164 gives 6, 167 gives 9 and 170 gives 12.
            // BuildRibbonContext shows its offset category for exactly this range, 6 to 12.
            SelectTool(kCode, 6 + (id - 164), false, true);
            // Set after SelectTool, so the alignment is the tool's entity whatever the change of
            // tool did to m_pEntity.
            m_pEntity = alignment;
        }
        return true;
    case 186:
        AskAlignmentToJoin();
        return true;
    case 187:
        if (CCodeVertex* node = ConcernedNode()) {
            if (node->EditAssociatedCodes()) StandardEnding(node->m_pObject);
        }
        return true;
    case 188:
        if (symbol) InvalidateAssociatedSymbol(*symbol);
        return true;
    case 191:
        if (symbol) WriteReferencePoints(*symbol);
        return true;
    case 192:
        if (object && s_pPalette && s_pPalette->IsPaletteShown())
            s_pPalette->AddCodeItem(object->m_strCodeName);
        return true;
    default:
        return false;
    }
    (void)doc;
}

// The object must have a code, which the caller checks, because the pointer is used here without a
// test. Ctrl edits the code's own definition; otherwise the picker names another code for this
// object.
void CCodeTool::ChangeCode(XCode& object) {
    CCode* code = object.GetCCode();
    const bool ctrl =
        QGuiApplication::instance() && (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    if (ctrl) {
        code->Edit();
        return;
    }
    int kind = 0;
    bool symbols = false;
    if (code->m_nType == CCode::kAlignment) {
        kind = kCodeKindAlignment;
    } else if (code->m_nType == CCode::kSymbol) {
        symbols = true;
        // The picker gets the type and kind that fit the present code: an alignment asks for
        // (false, 2), a point symbol for (true, -1) and any other symbol for (true, 1). Codes of
        // another type are left alone.
        kind = code->TestOption(CCode::kPonctuel) ? -1 : kCodeKindSymbol;
    } else {
        return;
    }
    auto* cad = dynamic_cast<CCadView*>(GetCurrentView());
    std::string name;
    // A missing picker or a cancelled choice leaves the object and the selection as they were.
    if (!cad || !cad->m_runCodePicker || !cad->m_runCodePicker(symbols, kind, name)) return;
    name = Trimmed(name);
    if (name.empty()) return;
    if (cad->m_showLinksPanel) cad->m_showLinksPanel(false);
    // The selection is emptied before the change and m_pEntity is cleared after it, so neither
    // still holds the object when the tool goes back to selecting.
    cad->Select(nullptr, false, nullptr, true);
    cad->Invalidate(false);
    object.ChangeCode(name);
    cad->Invalidate(false);
    cad->UpdateWindow();
    m_pEntity = nullptr;
    SelectTool(kSelection);
}

bool CCodeTool::EditParameters(CCodeVertex& node) {
    CCode* code = node.m_pObject ? node.m_pObject->GetCCode() : nullptr;
    if (!code) return false;
    // The code serves as the carrier for the entry: it takes the node's values, EnterParameters
    // edits them there, and they return to the node only if accepted. After a refusal the node is
    // unchanged, but the code keeps the values copied in.
    code->m_nParam = node.m_nParam;
    code->m_nParamCount = node.m_nNbParam;
    if (!code->EnterParameters()) return false;
    node.m_nParam = code->m_nParam;
    node.m_nNbParam = code->m_nParamCount;
    return true;
}

bool CCodeTool::EditComment(CCodeVertex& node) {
    // The keypad edits this copy through its address, so text must outlive the dialog. The node
    // receives it only on OK.
    std::string text = node.m_strCommentaire;
    GEntryField field(5, CDialogClavier::kEditId, &text, -1, -1);
    XCadView* view = GetCurrentView();
    QWidget* parent = view && view->GetWindow() ? dynamic_cast<QWidget*>(view->GetWindow()) : nullptr;
    CDialogClavier keypad(QStringLiteral("commentaire"), field, true, parent);
    if (keypad.DoModal() != platform::kIdOk) return false;
    node.m_strCommentaire = text;
    return true;
}

void CCodeTool::InvalidateAssociatedSymbol(XSymbole& symbol) {
    // Applies only to a symbol with one node, hung on a pivot whose owner's code has associated
    // codes; otherwise nothing changes.
    if (symbol.GetNodeCount() != 1) return;
    CCodeVertex* pivot = symbol.GetVertexAt(1)->GetPivot();
    XCode* owner = pivot ? pivot->m_pObject : nullptr;
    const CCode* ownerCode = owner ? owner->GetCCode() : nullptr;
    if (!ownerCode || ownerCode->m_arrCodesAssocies.empty()) return;
    const std::string name = Trimmed(symbol.m_strCodeName);
    auto& excluded = pivot->m_arrExcludedAssociated;
    // The trimmed name is stored once, however often the command runs. The list belongs to the
    // pivot node, not to the code, so other nodes keep their own.
    if (std::find(excluded.begin(), excluded.end(), name) == excluded.end()) excluded.push_back(name);
    XCadView* view = GetCurrentView();
    if (view) view->Invalidate(false);
    // The symbol itself goes with the owner's regeneration.
    if (m_pEntity == &symbol) m_pEntity = nullptr;
    // From here on only owner and view are used, since the symbol may no longer exist.
    owner->Regenerate(1);
    owner->RegenerateLinkedObjects();
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
}

void CCodeTool::WriteReferencePoints(XSymbole& symbol) {
    CCode* code = symbol.GetCCode();
    CDeport* main = code ? code->GetDeport(0) : nullptr;
    if (!main || code->m_lstDeports.empty()) return;
    // A point symbol drawn by its insertion alone has no points to write.
    if (code->m_nType == CCode::kSymbol && code->TestOption(CCode::kPonctuel) && code->TestOption(30)) return;
    CKestDoc* doc = GetCurrentDocument();
    // The code is changed, not just this symbol, hence the question first. A refusal or a null
    // document ends here with nothing written.
    if (!Ask(doc, ::GetString(24528))) return;
    // The same choice of points as in ReferencePointsDiffer: the symbol's point 3 goes to the
    // code's point 2.
    static constexpr int kFrom[3] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            main->m_ptRef[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                symbol.m_ref[kFrom[i]][j];
    DrawingOf(doc)->SetModifiedFlag(true);
    CodificationOf(doc)->m_bCodificationModified = true;
}

void CCodeTool::AskAlignmentToJoin() {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return;
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPrompt("Désigner l'alignement à unir:");
    }
    const CCode* open = nullptr;
    // Walks back from the newest index and stops at the first alignment code. The test precedes
    // the decrement, so the unsigned index is never used below 0: three open codes are visited as
    // 2, 1, 0, and an empty list ends at once.
    for (std::size_t i = CodificationOf(doc)->GetOpenCodeCount(); i-- > 0 && !open;)
        if (const CCode* c = CodificationOf(doc)->GetOpenCodeAt(i); c && c->m_nType == CCode::kAlignment)
            open = c;
    if (open && open->m_pCode) {
        DrawingOf(doc)->ShowMessage("demande du code à unir", kMessageInformation);
        SelectTool(kCode, kOptionJoinPick, false, true);
        if (XCadView* view = GetCurrentView())
            view->CommandLine().SetPrompt("Spécifiez le premier point de l'union:");
        return;
    }
    auto* cad = dynamic_cast<CCadView*>(GetCurrentView());
    std::string name;
    if (cad && cad->m_runCodePicker && cad->m_runCodePicker(false, kCodeKindAlignment, name))
        DrawingOf(doc)->ShowMessage(name, kMessageInformation);
}

bool CCodeTool::JoinPickClick(CKestDoc& doc, const double p[3]) {
    // For any other option the click is not taken and is left to the caller.
    if (State().option != kOptionJoinPick) return false;
    bool found = false;
    XCadView* view = GetCurrentView();
    // Without a view, or with a zero pick tolerance, a small fixed tolerance still lets a click on
    // the line find it.
    const double tolerance =
        view && view->Transform().GetPickTolerance() > 0 ? view->Transform().GetPickTolerance() : 0.0001;
    std::vector<XEntity*> hits;
    double hit[3] = {0, 0, 0};
    DrawingOf(&doc)->FindEntitiesAt(p, hit, tolerance, &hits, view ? &view->Transform() : nullptr, false);
    for (XEntity* e : hits)
        if (dynamic_cast<XAlignement*>(e)) found = true;
    // Nothing found: the user may pick again.
    if (!found && Ask(&doc, "Aucun alignement sélectionné, voulez-vous continuer?")) return true;
    // Clearing the option ends the picking; until then, later clicks would still be taken here.
    State().option = 0;
    SelectTool(kSelection);
    return true;
}
