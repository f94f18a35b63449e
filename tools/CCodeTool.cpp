/*
 * Turns clicked or typed points into coded observations of the field book, from which the nodes of
 * alignments, symbols and points are built. OnPoint sorts a click by option and step; a plain
 * coding click reaches CodePoint, which finds or makes the observation, composes its code string
 * and has ApplyObservationCodes create the nodes. AfterCoding then either keeps the tool on the
 * still open object or hands the finished one to the selection tool. The methods share m_strCode
 * plus m_strCodeSuffix as the name of the open object, m_pEntity as the object being edited, and
 * m_nStep, where 5 means that a point has just been coded. Rejected codes are rolled back through
 * the list of created vertices.
 */
#include "tools/CCodeTool.h"

#include "building/CReseau.h"
#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "document/XCodedEditStep.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "instruments/InstrumentDialogs.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <cmath>
#include <memory>
#include <optional>

namespace {
// Tolerance, in drawing units, within which two positions count as the same point.
constexpr double kSamePoint = 0.0001;
// Bit 14 of the snap mode, value 16384, tested as a mask against EffectiveSnapMode.
constexpr std::uint16_t kSnapNode = 1u << 14;
constexpr int kPromptAtPoint = 54077;   // "Au point: "
constexpr int kPromptFromPoint = 53997; // "Du point: "
// Code options the tool reads.
constexpr int kOptionParametersAsked = 10;
// Copies the last node's parameters into the next node's code; when option 10 is also set, the
// values the user confirms replace the copies.
constexpr int kOptionParametersRepeated = 11;

// Null while there are no application services, so callers test the result before reading an
// option.
XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// Open codes are listed under the full name, suffix included: with code "12" and suffix "a" the
// caller must pass "12a". The first match wins.
CCode* FindOpenCode(CKestDoc& doc, const std::string& name) {
    for (std::size_t i = 0; i < CodificationOf(&doc)->GetOpenCodeCount(); ++i)
        if (CCode* open = CodificationOf(&doc)->GetOpenCodeAt(i); open && open->m_strCode == name)
            return open;
    return nullptr;
}

// Vertex positions count from 1, so the last node sits at GetNodeCount() itself, not one below. A
// null object or one without nodes gives null.
CCodeVertex* LastNode(const XCode* object) {
    return object && object->GetNodeCount() > 0 ? object->GetVertexAt(object->GetNodeCount()) : nullptr;
}

// Writes the values as dotted fields: {3, 7, ...} with a count of 2 appends ".3.7". The count is
// capped at 6, the size of the array, and a count of 0 leaves the text unchanged.
void AppendParameters(std::string& text, const std::array<std::int32_t, 6>& values, int count) {
    for (int i = 0; i < count && i < 6; ++i)
        text += platform::text::Format(".%d", values[static_cast<std::size_t>(i)]);
}
} // namespace

// While this is unset, AskCode behaves as if the user had cancelled the entry.
std::function<bool(CKestDoc&, CVisee&, XCadView*)> CCodeTool::s_enterViseeCode;
std::function<int(CKestDoc&, CVisee&, CCodeVertex&, XCadView*, bool, int)> CCodeTool::s_addViseeCode;
// While this is unset, CodeSymbolPoint takes the link field of the code as it stands.
std::function<std::string(CKestDoc&, const std::string&)> CCodeTool::s_chooseAlignementCode;
std::function<bool(XOperatorKeypad&)> CCodeTool::s_runOperatorKeypad;
XCodePalette* CCodeTool::s_pPalette = nullptr;

CCodeTool::CCodeTool() : CDrawTool(kCode) {
    m_nTrackingShape = 1;
    SetBusy(false);
    State().option = 0;
}

// Can be called again: the tool is created once, and the sight callback is simply set anew.
void CCodeTool::RegisterInstance() {
    if (!FindTool(kCode)) Register(std::make_unique<CCodeTool>());
    SetCloudMeasureSight(&CCodeTool::SightOfDrawnObject);
}

// Answers while this is the current tool. The first drawn object whose code name and object name
// together match the tool's full name decides, even if it has no node, in which case the result is
// null. With no name set, the first coded object of the drawing is taken.
const CVisee* CCodeTool::SightOfDrawnObject() {
    if (GetCurrentId() != kCode) return nullptr;
    const auto* tool = dynamic_cast<const CCodeTool*>(FindTool(kCode));
    CKestDoc* doc = GetCurrentDocument();
    if (!tool || !doc) return nullptr;
    const std::string name = tool->m_strCode + tool->m_strCodeSuffix;
    for (const XEntity* e : DrawingOf(doc)->GetEntityList().Items()) {
        const auto* code = dynamic_cast<const XCode*>(e);
        if (!code || (!name.empty() && code->m_strCodeName + code->m_strObjectName != name)) continue;
        const auto nodes = code->GetCodeNodes();
        return nodes.empty() ? nullptr : nodes.front()->GetNodeVisee();
    }
    return nullptr;
}

// The object under edit goes before the open one of the same name; an open code that has no object
// yet is passed over.
XCode* CCodeTool::GetCodeObject() const {
    if (auto* edited = dynamic_cast<XCode*>(m_pEntity)) return edited;
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return nullptr;
    const std::string name = m_strCode + m_strCodeSuffix;
    for (std::size_t i = 0; i < CodificationOf(doc)->GetOpenCodeCount(); ++i) {
        const CCode* open = CodificationOf(doc)->GetOpenCodeAt(i);
        if (open && open->m_strCode == name && open->m_pCode) return open->m_pCode;
    }
    return nullptr;
}

// Starts with no code chosen, so a first coding click without an edited object goes through
// AskCode. Setting the tracking shape to 1 also restores the rubber band that SetStep may have
// switched off.
void CCodeTool::OnActivate() {
    CDrawTool::OnActivate();
    ShowPrompt(kPromptFromPoint);
    m_nTrackingShape = 1;
    m_strCode.clear();
    // The rubber band starts where the last open object ends.
    if (CKestDoc* doc = GetCurrentDocument(); doc && CodificationOf(doc)->GetOpenCodeCount() > 0) {
        // The count was tested above zero just before, so the unsigned subtraction cannot wrap.
        const CCode* open = CodificationOf(doc)->GetOpenCodeAt(CodificationOf(doc)->GetOpenCodeCount() - 1);
        if (const CCodeVertex* last = open ? LastNode(open->m_pCode) : nullptr) {
            State().last[0] = last->m_dX;
            State().last[1] = last->m_dY;
            // The height of the node is left out: the band starts in the plane at 0.
            State().last[2] = 0;
        }
    }
    m_nOpenCodeValue = -1;
}

void CCodeTool::SetStep(int step) {
    m_nStep = step;
    // No rubber band while a node of a drawn object is dragged.
    if (step == 6)
        if (const auto* object = dynamic_cast<const XCode*>(m_pEntity);
            object && !object->GetGraphics().empty())
            m_nTrackingShape = 0;
}

void CCodeTool::OnCancel() {
    Suspend(false);
    if (m_pEntity) {
        // The edited object lives in the document whatever the step: the
        // click that continued it only added nodes, and the nodes stay.
        if (XCadView* view = GetCurrentView()) view->Invalidate(false);
    }
    // Detached before the base class cancels, so that CDrawTool::OnCancel no longer finds the
    // edited object on the tool.
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    SetBusy(false);
    CDrawTool::OnCancel();
    // No node is edited any more: the links panel goes.
    if (auto* cad = dynamic_cast<CCadView*>(GetCurrentView()); cad && cad->m_showLinksPanel)
        cad->m_showLinksPanel(false);
    m_strCode.clear();
    m_strLiaison1.clear();
    m_strLiaison2.clear();
    m_strLiaison3.clear();
    m_pCodeObject = nullptr;
}

void CCodeTool::OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {
    constexpr unsigned kEscape = 27;
    if (key == kEscape) {
        EndTool();
        return;
    }
    CDrawTool::OnKeyDown(view, key, repeat, flags);
}

void CCodeTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3] = {0, 0, 0};
    // Text that does not parse as a point is cleared from the input line and the tool stays in its
    // present step.
    if (!ParseTypedPoint(text, p)) {
        if (view) view->CommandLine().SetInput({});
        return;
    }
    if (view) view->CommandLine().SetInput({});
    // Without a view the device point stays at 0,0; the world point p is still exact.
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    // Passed on as a click, so a typed point takes the same path as a picked one.
    OnPoint(p, q, true);
}

void CCodeTool::ShowPrompt(int id) {
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->CommandLine().SetPrompt(::GetString(static_cast<std::uint32_t>(id)));
    }
}

void CCodeTool::Repaint() {
    if (XCadView* view = GetCurrentView(); view && view->GetWindow()) view->GetWindow()->PostPaint();
}

void CCodeTool::OnPoint(const double pIn[3], XDevicePoint q, bool fromClick) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return;
    // The codification is loaded on the first click that needs it. If no loader is set or loading
    // fails, the click is dropped, since no code could be found.
    if (CodificationOf(doc)->GetCodeCount() == 0) {
        if (!CodificationOf(doc)->m_loadCodification || !CodificationOf(doc)->m_loadCodification()) return;
        CodificationOf(doc)->SetupCodificationLabels(false);
    }
    // The two lookup options return before the history step is opened, as they file no observation
    // and add no node.
    const int option = State().option;
    if (option == 19) {
        LookupStreet(*doc, pIn);
        return;
    }
    if (option == 28) {
        OpenStreetView(*doc, pIn);
        return;
    }
    // One step of the history per click: the observation it files, the node
    // it adds, the object it opens, continues or closes.
    XCodedEditStep step(*doc);
    // A node drag ends here: the step is reset first, and the base class handles the point without
    // any coding.
    if (m_nStep == 6) {
        m_nStep = 0;
        CDrawTool::OnPoint(pIn, q, fromClick);
        return;
    }
    // A working copy, because CodePoint may move the point onto an existing observation.
    double p[3] = {pIn[0], pIn[1], pIn[2]};
    if (m_nStep == 0 && EditNodeClick(*doc, p, fromClick)) return;
    if (m_nStep == 2 || m_nStep == 3) {
        TurnOrMoveSymbol(p);
        return;
    }
    CodePoint(*doc, p, q);
}

// Destroys an observation made for the present click when its coding is given up. The reference is
// dead afterwards, so callers must not touch the observation again. One that is not in the field
// book is left alone.
void CCodeTool::DropCreatedVisee(CKestDoc& doc, CVisee& visee) {
    const std::ptrdiff_t index = FieldBookOf(&doc)->GetViseeIndex(&visee);
    if (index >= 0) FieldBookOf(&doc)->RemoveViseeAt(index); // the returned owner destroys it
}

// Undoes vertices until the list is back to the size noted before the attempt: with a mark of 10
// and 12 vertices now, the last two go. The reference follows the live list, and the loop stops if
// an undo does not shrink it, which would otherwise run forever.
void CCodeTool::UndoSince(std::size_t createdCount) {
    const auto& created = CCodeVertex::GetCreatedVertices();
    while (created.size() > createdCount) {
        const std::size_t before = created.size();
        XCode::UndoLastVertices(nullptr, false);
        if (created.size() >= before) break;
    }
}

// The observation is sought in a fixed order: that of a snapped node, one of the field book at the
// same X and Y, one made from a network vertex, and finally a new one at the point. The code is
// then looked up and the observation coded according to its type.
void CCodeTool::CodePoint(CKestDoc& doc, double p[3], XDevicePoint q) {
    // Node snap: a node of a coded object at the point, height included.
    CCodeVertex* snapped = nullptr;
    // Can stay null even when a node was snapped, if that node has no observation; the later
    // searches then supply one.
    CVisee* visee = nullptr;
    if (DrawingOf(&doc)->EffectiveSnapMode() & kSnapNode) {
        for (std::ptrdiff_t i = 0; i < DrawingOf(&doc)->m_lstEntities.GetCount() && !snapped; ++i) {
            auto* object = dynamic_cast<XCode*>(DrawingOf(&doc)->m_lstEntities.GetAt(i));
            if (!object) continue;
            const int n = object->FindVertexAt(p, kSamePoint);
            CCodeVertex* node = n > 0 ? object->GetVertexAt(n) : nullptr;
            if (node && std::fabs(node->m_dZ - p[2]) < kSamePoint) snapped = node, visee = node->GetVisee();
        }
    }

    // A vertex of the sketch network at the point anchors a new observation.
    auto fromNetwork = [&]() -> CVisee* {
        // Matches in plan only and makes the observation at the vertex's own X and Y with height
        // 0, then links the two. Null without a current network or a vertex within the tolerance.
        CReseau* network = NetworksOf(&doc)->GetCurReseau();
        double xy[2] = {p[0], p[1]};
        XSommetReseau* vertex = network ? network->FindSommet(xy, kSamePoint) : nullptr;
        if (!vertex) return nullptr;
        const double at[3] = {vertex->m_x, vertex->m_y, 0};
        CVisee* made = MakeSightFromPoint(at);
        if (made) vertex->LinkVisee(made);
        return made;
    };

    // An object under edit is continued whatever code the tool holds, so the code lookup below is
    // skipped.
    if (m_pEntity) {
        if (!visee) visee = FieldBookOf(&doc)->FindViseeXY(p[0], p[1], false, kSamePoint);
        if (!visee) visee = fromNetwork();
        if (!visee) visee = MakeSightFromPoint(p);
        if (visee) ContinueEditedObject(doc, *visee, snapped);
        EndCodingClick(p, q);
        return;
    }

    if (!visee) visee = FieldBookOf(&doc)->FindViseeXY(p[0], p[1], false, kSamePoint);
    const XGeneralOptions* options = Options();
    // A snapped node keeps its own observation: duplication applies to one found by position.
    if (visee && !snapped && options && options->m_bDupliquerVisee) {
        // A new observation at exactly the old one's place.
        p[0] = visee->m_dXpt, p[1] = visee->m_dYpt, p[2] = visee->m_dZpt;
        visee = nullptr;
    }
    // Records that the observation belongs to this click, so a cancelled entry may delete it. One
    // that already existed must survive the cancel.
    bool created = false;
    if (!visee) {
        visee = fromNetwork();
        if (!visee) visee = MakeSightFromPoint(p);
        created = visee != nullptr;
    }
    if (!visee) return;

    if (m_strCode.empty()) {
        AskCode(doc, *visee, created, snapped);
        EndCodingClick(p, q);
        return;
    }
    // An open object is looked up by the full name, the definition of the code by the bare one:
    // "12a" first, then "12". A name unknown to both makes the tool ask for a code.
    CCode* code = FindOpenCode(doc, m_strCode + m_strCodeSuffix);
    if (code) {
        code->m_nToolValue = m_nOpenCodeValue;
        m_pCodeObject = code->m_pCode;
    } else {
        code = CodificationOf(&doc)->FindCode(m_strCode);
        if (!code) {
            AskCode(doc, *visee, created, snapped);
            EndCodingClick(p, q);
            return;
        }
        m_pCodeObject = nullptr;
    }

    // The point case below rolls back to this mark; the alignment and symbol methods take their
    // own.
    const std::size_t mark = CCodeVertex::GetCreatedVertices().size();
    switch (code->m_nType) {
    case CCode::kAlignment:
        // False means the parameter entry was cancelled and the selection tool chosen, so the
        // click must not be finished here.
        if (!CodeAlignmentPoint(doc, *visee, *code, created, snapped)) return;
        break;
    case CCode::kSymbol:
        if (!CodeSymbolPoint(doc, *visee, *code, created, snapped)) return;
        break;
    case CCode::kPoint:
    case -1:
        // Points carry no suffix: code "12" is written as "12.0".
        visee->m_strCode = m_strCode + ".0";
        if (!CodedEditsOf(&doc)->ApplyObservationCodes(visee, snapped, false))
            UndoSince(mark);
        else
            Repaint();
        break;
    default:
        break;
    }
    // When the selection tool has taken over, the click ends there; finishing it here would set
    // this tool to step 5 and activate it again.
    if (AfterCoding(doc, *visee)) EndCodingClick(p, q);
}

bool CCodeTool::CodeAlignmentPoint(CKestDoc& doc, CVisee& visee, CCode& code, bool created,
                                   CCodeVertex* snapped) {
    std::string link = ".1", parameters;
    CCode* base = CodificationOf(&doc)->FindCodeOrBase(m_strCode);
    visee.m_strCode = m_strCode + m_strCodeSuffix;
    if (const CCodeVertex* last = LastNode(m_pCodeObject)) {
        // Links 2 and 6 carry on as 2; after any other link, or for a first node, 1 is used.
        if (last->m_nLiaison == 2 || last->m_nLiaison == 6) link = ".2";
        if (base && base->TestOption(kOptionParametersRepeated))
            AppendParameters(parameters, last->m_nParam, last->m_nNbParam);
    }
    visee.m_strCode += link + parameters;
    if (base) {
        // A new object needs its parameters, so a cancel abandons the click. On an object already
        // begun, a cancel keeps the code composed so far.
        if (!m_pCodeObject) {
            if (base->m_nNbParam > 0 || base->TestOption(kOptionParametersAsked)) {
                if (!base->EnterParameters()) {
                    if (created) DropCreatedVisee(doc, visee);
                    SelectTool(kSelection);
                    return false;
                }
                AppendParameters(visee.m_strCode, base->m_nParam, base->m_nNbParam);
            }
        } else if (base->TestOption(kOptionParametersAsked) && base->EnterParameters()) {
            const std::size_t first = visee.m_strCode.find('.');
            const std::size_t second =
                first == std::string::npos ? first : visee.m_strCode.find('.', first + 1);
            if (second != std::string::npos) visee.m_strCode.erase(second);
            AppendParameters(visee.m_strCode, base->m_nParam, base->m_nParamCount);
        }
    }
    if (auto* alignment = dynamic_cast<XAlignement*>(m_pCodeObject)) {
        // The same observation also continues the objects linked to it.
        for (const XCode* linked : alignment->GetLinkedObjects()) {
            const CCodeVertex* last = LastNode(linked);
            if (!last) continue;
            // Offsets are written in hundredths as whole numbers: object "B" with link 1, 0.5
            // across and 1.25 in height adds "&B.1.X50Z125".
            visee.m_strCode +=
                platform::text::Format("&%s.%d.X%dZ%d", linked->m_strCodeName.c_str(), last->m_nLiaison,
                                       static_cast<int>(last->m_distances.excLigne * 100),
                                       static_cast<int>(last->m_distances.deltaZ * 100));
        }
    }
    const std::size_t mark = CCodeVertex::GetCreatedVertices().size();
    if (!CodedEditsOf(&doc)->ApplyObservationCodes(&visee, snapped, false)) {
        UndoSince(mark);
        return true;
    }
    // The operators of the node before the last, offered again at once.
    const XGeneralOptions* options = Options();
    // m_pCodeObject is still the object from before the click, so the first node of a new
    // alignment offers no operators.
    auto* alignment = dynamic_cast<XAlignement*>(m_pCodeObject);
    if (alignment && options && options->m_bOperateurContextuel && alignment->GetNodeCount() >= 2) {
        // Positions count from 1: with 4 nodes this reads node 3.
        const CCodeVertex* before = alignment->GetVertexAt(alignment->GetNodeCount() - 1);
        const bool height = before->m_distances.deltaZ != 0, across = before->m_distances.excLigne != 0;
        // A height offset takes precedence when the node has both.
        if ((height || across) && EditOperators(LastNode(alignment), height ? 4963 : 2282)) {
            // The alignment is rebuilt before the objects linked to it, which follow its geometry.
            alignment->Regenerate(1);
            alignment->RegenerateLinkedObjects();
            if (XCadView* view = GetCurrentView()) view->Invalidate(false);
        }
    }
    Repaint();
    return true;
}

// Composes code, link and, for a new symbol, parameters, then applies them. The link depends on
// how many nodes the symbol already has. The return value has the same meaning as in
// CodeAlignmentPoint.
bool CCodeTool::CodeSymbolPoint(CKestDoc& doc, CVisee& visee, CCode& code, bool created,
                                CCodeVertex* snapped) {
    std::string link = ".0";
    // The suffix is written for oriented symbols; the others go by the bare code.
    visee.m_strCode = code.TestOption(CCode::kOriente) ? m_strCode + m_strCodeSuffix : m_strCode;
    auto choose = [&](const std::string& field) {
        return s_chooseAlignementCode ? s_chooseAlignementCode(doc, field) : field;
    };
    // -1 stands for no object yet and is kept apart from an object with 0 nodes: both default to
    // ".0", but m_strLiaison1 applies to the former alone.
    const int nodes = m_pCodeObject ? m_pCodeObject->GetNodeCount() : -1;
    if (nodes >= 0) {
        // Nodes 0, 1 and 2 pick their own slot, and larger counts stay on the third. With one node
        // and an empty field the link is ".2".
        const std::size_t slot = static_cast<std::size_t>(std::min(nodes, 2));
        static const char* const kDefaults[3] = {".0", ".2", ".3"};
        const std::string& field = code.m_strLiaison[slot];
        link = field.empty() ? std::string(kDefaults[slot]) : "." + choose(field);
    }
    // The tool's own link codes win.
    const std::string* own = nodes < 0    ? &m_strLiaison1
                             : nodes == 1 ? &m_strLiaison2
                             : nodes == 2 ? &m_strLiaison3
                                          : nullptr;
    // With one node, a field giving ".5" and m_strLiaison2 holding "4", the link written is ".4".
    if (own && !own->empty()) link = "." + *own;
    visee.m_strCode += link;
    if (!m_pCodeObject && (code.m_nNbParam > 0 || code.TestOption(kOptionParametersAsked))) {
        if (!code.EnterParameters()) {
            if (created) DropCreatedVisee(doc, visee);
            SelectTool(kSelection);
            return false;
        }
        AppendParameters(visee.m_strCode, code.m_nParam, code.m_nNbParam);
    }
    const std::size_t mark = CCodeVertex::GetCreatedVertices().size();
    if (!CodedEditsOf(&doc)->ApplyObservationCodes(&visee, snapped, false)) {
        UndoSince(mark);
        return true;
    }
    Repaint();
    return true;
}

// Lets the user enter the code on the observation itself. A failed attempt loses its vertices
// before the next entry, so that nodes do not pile up; on cancel, an observation made for this
// click is deleted and an older one is kept.
void CCodeTool::AskCode(CKestDoc& doc, CVisee& visee, bool created, CCodeVertex* snapped) {
    const std::size_t mark = CCodeVertex::GetCreatedVertices().size();
    bool confirmed = false;
    // Asked again until the code applies or the user cancels.
    while (s_enterViseeCode && s_enterViseeCode(doc, visee, GetCurrentView())) {
        if (CodedEditsOf(&doc)->ApplyObservationCodes(&visee, snapped, false)) {
            confirmed = true;
            break;
        }
        UndoSince(mark);
        Repaint();
    }
    if (confirmed)
        Repaint();
    else if (created)
        DropCreatedVisee(doc, visee);
    ShowPrompt(kPromptAtPoint);
}

// Adds a node to the object under edit, which must still be attached to an open code; otherwise it
// beeps and adds none. The observation bears the open code during the call and gets its earlier
// code string back afterwards, so its other coding is not overwritten.
void CCodeTool::ContinueEditedObject(CKestDoc& doc, CVisee& visee, CCodeVertex* snapped) {
    const std::string saved = visee.m_strCode;
    visee.m_strCode.clear();
    CCode* open = nullptr;
    for (std::size_t i = 0; i < CodificationOf(&doc)->GetOpenCodeCount() && !open; ++i)
        if (CCode* c = CodificationOf(&doc)->GetOpenCodeAt(i); c && c->m_pCode && c->m_pCode == m_pEntity)
            open = c;
    if (open) {
        visee.m_strCode = open->m_strCode;
        CodedEditsOf(&doc)->ApplyObservationCodes(&visee, snapped, false);
        Repaint();
    } else {
        Beep();
    }
    visee.m_strCode = saved;
    // Tested again because applying the codes may have changed the tool's state.
    if (m_pEntity) {
        m_pEntity->UpdateExtents();
        if (XCadView* view = GetCurrentView()) view->Invalidate(false);
    }
    ShowPrompt(kPromptAtPoint);
}

// True while the current open code still bears the tool's full name: the object goes on and the
// next point is asked for. False once the selection tool has been given the object.
bool CCodeTool::AfterCoding(CKestDoc& doc, CVisee& visee) {
    const CCode* current = CodificationOf(&doc)->GetCurrentOpenCode();
    if (current && current->m_strCode == m_strCode + m_strCodeSuffix) {
        m_pCodeObject = current->m_pCode;
        ShowPrompt(kPromptAtPoint);
        return true;
    }
    // The object is complete: the selection tool edits it.
    SelectTool(kSelection, 0, false, true);
    const auto& nodes = visee.GetCodeVertices();
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* node = dynamic_cast<CCodeVertex*>(*it);
        XCode* owner = node ? node->m_pObject : nullptr;
        // A symbol that has a parent is passed over, so the selection does not land on a part of
        // another object.
        if (!owner || (dynamic_cast<XSymbole*>(owner) && owner->m_pParent)) continue;
        if (CDrawTool* selection = Current()) {
            selection->m_pEntity = owner;
            selection->m_nVertex = 1;
            selection->ShowRibbonContext();
        }
        break;
    }
    return false;
}

// Leaves the tool ready for the next point: step 5 lets ApplyLiaisonCommand address the node just
// coded, and the last and tracking points both move to p so that the rubber band starts there.
void CCodeTool::EndCodingClick(const double p[3], XDevicePoint q) {
    m_nStep = 5;
    m_nVertex = 1;
    std::copy(p, p + 3, State().last);
    std::copy(p, p + 3, State().tracking);
    m_bActive = true;
    CDrawTool::OnPoint(p, q, true);
}

// Right after a coded point the link kind goes to the last node of the open object. In any other
// step exactly one coded object must be selected, with a node at the last point. False means that
// no node was found to change.
bool CCodeTool::ApplyLiaisonCommand(int kind) {
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    if (m_nStep == 5) {
        CCode* code = FindOpenCode(*doc, m_strCode + m_strCodeSuffix);
        XCode* object = code ? code->m_pCode : nullptr;
        if (!object || object->GetNodeCount() == 0) return false;
        m_pCodeObject = object;
        return ApplyLiaison(object->GetNodeCount(), kind);
    }
    if (DrawingOf(doc)->GetSelection().GetCount() != 1) return false;
    auto* object = dynamic_cast<XCode*>(DrawingOf(doc)->GetSelection().GetAt(0));
    if (!object) return false;
    m_pEntity = object;
    XCadView* view = GetCurrentView();
    // Without a view the tolerance is 0, so the node must lie exactly at the last point.
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    // Only a node names where the kind goes: a segment or nothing there
    // changes nothing.
    const int hit = object->FindVertexAt(State().last, tolerance);
    if (hit <= 0) return false;
    m_nVertex = hit;
    return ApplyLiaison(hit, kind);
}
