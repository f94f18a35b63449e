// The code tool's commands (menus, ribbon, link-kind commands), its link-kind
// rules, the operator keypad of a node and the clicks of the node edits.
#include "tools/CCodeTool.h"

#include "codification/CCode.h"
#include "codification/CDeport.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"
#include "document/LatLonTransformation.h"
#include "document/XAppServices.h"
#include "document/XCodedEditStep.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "tools/XCodePalette.h"
#include "tools/XOperatorKeypad.h"
#include "tools/XToolMenus.h"
#include "view/CCadView.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>

namespace {
// Turns the code tool's numbered commands into edits of coded alignments and symbols, either at
// once or by arming an option that a later click carries out. HandleCommand acts on m_pEntity and
// the 1-based m_nVertex; while a code is being drawn, ConcernedNode first points both at the last
// node of m_pCodeObject. An armed command re-enters the tool with an option, then hands over
// object and node; EditNodeClick reads that option on the next click and passes object-picking
// options to EditObjectClick. Finished edits regenerate the object, mostly through StandardEnding,
// and commonly end by giving control to the selection tool.
constexpr double kPi = std::numbers::pi;
constexpr unsigned kMessageInformation = 64, kMessageQuestion = 36;
constexpr int kAnswerYes = 6;
constexpr int kHintSelection = 11;
constexpr int kCmdEndEdit = 32912;
// The looser distance lets a click find an observation and stands in when the view gives no pick
// tolerance; the tighter one tells whether two stored positions are the same.
constexpr double kSamePoint = 0.0001, kSamePlace = 0.00001;

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// Without a document the answer counts as No, so a caller must be content with the refusal path in
// that case.
bool Ask(CKestDoc* doc, const std::string& text) {
    return doc && DrawingOf(doc)->ShowMessage(text, kMessageQuestion) == kAnswerYes;
}

// Nodes are numbered from 1, so the count is itself the number of the last node. A null or empty
// object gives null.
CCodeVertex* LastNode(const XCode* object) {
    return object && object->GetNodeCount() > 0 ? object->GetVertexAt(object->GetNodeCount()) : nullptr;
}

bool Contains(const std::vector<CCodeVertex*>& list, const CCodeVertex* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

// The orientation a symbol's kind gives to its drawing.
double OrientationOf(int kind) {
    // Radians. Kinds 5 and 7 fall to the default 0; only the differences between two kinds matter
    // to OrientationKind.
    switch (kind) {
    case -5:
    case -7:
        return kPi;
    case 9:
        return kPi / 2;
    case -9:
        return -kPi / 2;
    default:
        return 0;
    }
}

} // namespace

// Measures plan distance to the straight chord between consecutive nodes, whatever their link
// kind, and returns the number of the chord's first node. With fewer than two nodes it returns -1
// and leaves distance as the caller set it.
int CCodeTool::NearestSegment(const XCode& object, const double p[3], double& distance) {
    int found = -1;
    for (int i = 1; i < object.GetNodeCount(); ++i) {
        const CCodeVertex* a = object.GetVertexAt(i);
        const CCodeVertex* b = object.GetVertexAt(i + 1);
        const double dx = b->m_dX - a->m_dX, dy = b->m_dY - a->m_dY;
        const double l2 = dx * dx + dy * dy;
        // Position of the point's projection along the chord, held to its ends. For a chord from
        // (0,0) to (10,0) and a point (12,3), the raw 1.2 becomes 1, so the distance is taken to
        // (10,0), about 3.61. Two coincident nodes give a zero length, and t = 0 then avoids the
        // division.
        const double t =
            l2 > 0 ? std::clamp(((p[0] - a->m_dX) * dx + (p[1] - a->m_dY) * dy) / l2, 0.0, 1.0) : 0;
        const double d = std::hypot(a->m_dX + t * dx - p[0], a->m_dY + t * dy - p[1]);
        // The test on found comes first so that the caller's initial distance is never compared.
        // The strict comparison keeps the earlier segment on a tie.
        if (found < 0 || d < distance) found = i, distance = d;
    }
    return found;
}

// The sign is dropped, so -9 counts like 9. For an alignment these are the same kinds that
// CanSetLiaison accepts on the last node only.
bool CCodeTool::IsClosingLiaison(int kind) {
    const int k = std::abs(kind);
    return k == 0 || k == 3 || k == 4 || k == 8 || k == 9;
}

// Alignments and symbols follow separate rules; a null argument or another class of object is
// refused without a beep. OrientationKind and ReferenceClick call SetLiaison directly, since the
// negative kinds they give a symbol would be refused here.
bool CCodeTool::CanSetLiaison(const XCode* object, const CCodeVertex* node, int kind) {
    if (!object || !node) return false;
    const int count = object->GetNodeCount();
    const bool last = LastNode(object) == node;
    bool allowed = false;
    if (dynamic_cast<const XAlignement*>(object)) {
        // Of the negative kinds only -9 passes this test, so the branches below deal with 0 to 9
        // and -9.
        if (kind < -9 || kind > 9 || (kind < 0 && kind != -9)) {
            allowed = false;
        } else if (kind == 3 || kind == 4 || kind == 8) {
            // These kinds close on the last node and need enough nodes before it: two for 3 and 4,
            // three for 8. On a two-node alignment 3 is accepted and 8 refused.
            allowed = last && count >= (kind == 8 ? 3 : 2);
        } else if (kind == 0 || kind == 9 || kind == -9) {
            const CCodeVertex::Distances& d = node->m_distances;
            const bool bare = d.prolongement == 0 && d.symetrie == 0 && d.perpendiculaire == 0;
            // A lone node may take an ending kind only when one of these three operators is
            // non-zero.
            allowed = last && !(count == 1 && bare);
        } else {
            allowed = true; // 1, 2, 5, 6, 7
        }
    } else if (dynamic_cast<const XSymbole*>(object)) {
        // Kind 0 is kept for the symbol's first node; 1 to 8 may go on any of its nodes.
        allowed = kind >= 0 && kind <= 8 && (kind != 0 || object->GetVertexAt(1) == node);
    } else {
        return false;
    }
    if (!allowed) Beep();
    return allowed;
}

// The object is regenerated before its linked objects, so these are rebuilt from its new geometry.
// A null object only repaints, and UpdateWindow paints at once instead of waiting for the next
// message.
void CCodeTool::StandardEnding(XCode* object) {
    XCadView* view = GetCurrentView();
    if (view) view->Invalidate(false);
    if (object) {
        object->Regenerate(1);
        object->RegenerateLinkedObjects();
    }
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
}

// More than a query: while a code is being drawn it fills an empty m_pEntity and moves m_nVertex
// to the last node. The node returned then belongs to m_pCodeObject even if m_pEntity is another
// object. Callers must expect null for an empty or absent object.
CCodeVertex* CCodeTool::ConcernedNode() {
    if (!m_strCode.empty() && m_pCodeObject) {
        if (!m_pEntity) m_pEntity = m_pCodeObject;
        m_nVertex = m_pCodeObject->GetNodeCount();
        return LastNode(m_pCodeObject);
    }
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    return object ? object->GetVertexAt(m_nVertex) : nullptr;
}

// With an edited entity, index picks its node; without one, the kind goes to the last node of the
// object being drawn and index is ignored. False means no node, an unchanged kind or a refused
// one.
bool CCodeTool::ApplyLiaison(int index, int kind) {
    XCadView* view = GetCurrentView();
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    if (!object) {
        // Drawing with a code: its object's last node.
        CCodeVertex* node = !m_strCode.empty() ? LastNode(m_pCodeObject) : nullptr;
        // The comparison with the present kind comes before CanSetLiaison, so choosing the same
        // kind again returns without a beep.
        if (!node || node->m_nLiaison == kind || !CanSetLiaison(m_pCodeObject, node, kind)) return false;
        node->SetLiaison(kind);
        StandardEnding(m_pCodeObject);
        return true;
    }
    // An index past the end is brought back to the last node, so 9 on a four-node object gives
    // node 4. An index below 1 also means the last node.
    CCodeVertex* node =
        index >= 1 ? object->GetVertexAt(std::min(index, object->GetNodeCount())) : LastNode(object);
    if (!node || node->m_nLiaison == kind || !CanSetLiaison(object, node, kind)) return false;
    if (view) view->Invalidate(false);
    CCodeVertex* pivot = node->GetPivot();
    auto* alignment = dynamic_cast<XAlignement*>(object);
    // A node tied to a pivot shares its link kind with the pivot's group, so the change goes
    // either to the whole group or to this node once it is untied.
    if (alignment && pivot &&
        (Contains(pivot->GetDependants(), node) || Contains(pivot->GetSubVertices(), node))) {
        // The question is asked only for the object's last node, and an answer other than Yes
        // unties it. For an inner node the change goes to the group without asking.
        const bool alone =
            LastNode(object) == node &&
            !Ask(GetCurrentDocument(), "Voulez-vous appliquer le changement à l'ensemble du groupe?");
        if (alone) {
            // Both sides of the tie have to go: the pivot's list of sub-nodes, the linked-object
            // list of the alignment carrying the pivot, and the node's own pivot pointer. The kind
            // is set last, on a node that already stands alone.
            XCode* carrier = pivot->m_pObject;
            pivot->RemoveSubVertex(node);
            if (auto* owner = dynamic_cast<XAlignement*>(carrier)) owner->RemoveLinkedObject(object);
            node->SetPivot(nullptr);
            node->SetLiaison(kind);
            object->Regenerate(1);
        } else {
            // The pivot passes the kind to all its sub-nodes.
            pivot->SetLiaison(kind);
            // The pivot's object is regenerated here instead of the edited one, which is refreshed
            // as one of its linked objects.
            if (XCode* owner = pivot->m_pObject) {
                owner->Regenerate(1);
                owner->RegenerateLinkedObjects();
            }
        }
    } else {
        node->SetLiaison(kind);
        object->Regenerate(1);
        if (alignment) object->RegenerateLinkedObjects();
    }
    // A kind that ties or unties objects changes which open codes lead.
    if (CKestDoc* doc = GetCurrentDocument()) CodedEditsOf(doc)->ReorderOpenCodes();
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
    return true;
}

// Returns true only once Store has accepted the values. It does not regenerate anything: the
// caller must do so, as command 159 does with StandardEnding.
bool CCodeTool::EditOperators(CCodeVertex* node, int focusControl, bool negative) {
    if (!node) return false;
    XOperatorKeypad keypad(*node, focusControl, negative);
    keypad.Load();
    // The window stays open until its values can be stored or it is cancelled.
    while (s_runOperatorKeypad && s_runOperatorKeypad(keypad))
        if (keypad.Store()) return true;
    return false;
}

// The tool is looked up at each call instead of being captured, so the view's handler simply
// answers false while no code tool is registered. Any non-zero sign opens the keypad with a
// negative entry.
void CCodeTool::InstallOperatorEntry(CCadView& view) {
    view.m_runOperatorEntry = [](CCodeVertex* node, int operatorId, int sign) {
        auto* tool = dynamic_cast<CCodeTool*>(FindTool(kCode));
        return tool && tool->EditOperators(node, operatorId, sign != 0);
    };
}

// Changes the orientation kind of a symbol's node in one of three ways: with a reference object
// only the kind changes; without one, a node already oriented has its angle compensated; otherwise
// the user is sent to choose a reference. It returns true only when the kind was changed here.
bool CCodeTool::OrientationKind(int command, int kind) {
    auto* symbol = dynamic_cast<XSymbole*>(m_pEntity);
    CCodeVertex* node = ConcernedNode();
    if (!symbol || !node || node->m_nLiaison == kind) return false;
    // Kept before SetLiaison overwrites it, because the compensation below needs the old kind.
    const int from = node->m_nLiaison;
    XCadView* view = GetCurrentView();
    if (node->GetReference()) {
        node->SetLiaison(kind);
    } else if (std::abs(from) == 5 || std::abs(from) == 7 || std::abs(from) == 9) {
        // The drawing keeps its orientation.
        node->SetLiaison(kind);
        // Adds what the old kind turned the drawing by and takes off what the new one will. Going
        // from 9 to -9 adds pi/2 + pi/2 = pi, which cancels the half turn between the two kinds.
        node->SetAngleXY(node->GetAngleXY() + OrientationOf(from) - OrientationOf(kind));
    } else {
        // The symbol must first be tied to a reference object.
        if (command == 129 || command == 130) {
            OnCommand(127, 0);
        } else if (command == 124 || command == 125) {
            OnCommand(128, 0);
        } else if (CKestDoc* doc = GetCurrentDocument()) {
            DrawingOf(doc)->ShowMessage(::GetString(25388), kMessageInformation);
        }
        return false;
    }
    StandardEnding(symbol);
    (void)view;
    m_pEntity = nullptr;
    SelectTool(kSelection);
    return true;
}

// Edits one operator of the concerned node through a prompt. Several commands share a field under
// opposite signs, so the user types a plain positive value for right or left.
bool CCodeTool::EditOperatorValue(int command) {
    struct Entry {
        const char* prompt;
        double CCodeVertex::Distances::*field;
        bool negated;
    };
    using D = CCodeVertex::Distances;
    // The row is the command number less 142, so the rows must stay in the order of commands 142
    // to 150. A new row in the middle would shift those after it.
    static const Entry kEntries[] = {
        {"Symétrie (m)", &D::symetrie, false},
        {"Prolongement (m)", &D::prolongement, false},
        {"Excentrement (m)", &D::excLigne, false},
        {"Perpendiculaire droite (m)", &D::perpendiculaire, true},
        {"Perpendiculaire gauche (m)", &D::perpendiculaire, false},
        {"Deport droite (m)", &D::excVisee, false},
        {"Deport gauche (m)", &D::excVisee, true},
        {"Ajout distance (m)", &D::ajoutDist, false},
        {"Delta Z (m)", &D::deltaZ, false},
    };
    CCodeVertex* node = ConcernedNode();
    CKestDoc* doc = GetCurrentDocument();
    if (!node || !doc) {
        Beep();
        return false;
    }
    // The index is not checked here: the caller passes 142 to 150 only, giving rows 0 to 8.
    const Entry& e = kEntries[command - 142];
    double& field = node->m_distances.*e.field;
    // The sign is turned for display and turned back on storing. With perpendiculaire at 1.5,
    // command 145 shows -1.5; entering 2 stores -2. A cancelled prompt leaves the field untouched.
    double value = e.negated ? -field : field;
    if (!DrawingOf(doc)->SaisieGenerique(e.prompt, value)) return false;
    field = e.negated ? -value : value;
    StandardEnding(node->m_pObject);
    return true;
}

// Must be kept in step with HandleCommand and OnObjectCommand: a new command outside these ranges
// would be reported as unanswered even though it has a case. Index 189 depends on its dialog being
// installed.
bool CCodeTool::AnswersIndex(int index) const {
    if (index == 189) return static_cast<bool>(s_addViseeCode);
    static constexpr std::pair<int, int> kAnswered[] = {{1, 12}, {100, 171}, {177, 188}, {190, 191}};
    for (const auto& [first, last] : kAnswered)
        if (index >= first && index <= last) return true;
    // This index counts only while a palette has been named and its pane is showing.
    return index == 192 && s_pPalette && s_pPalette->IsPaletteShown();
}

namespace {

// The observation's code with the code added to it: the added code joins
// the codes it had by the operator chosen, the comments stay at the end.
std::string JoinedCode(const std::string& before, const std::string& added, int joinOperator) {
    // The first quote ends the codes and starts the comment; the quote itself is dropped and put
    // back once at the end. Text without a quote is all codes.
    const auto split = [](const std::string& text) {
        const std::size_t quote = text.find('"');
        return quote == std::string::npos ? std::pair{text, std::string()}
                                          : std::pair{text.substr(0, quote), text.substr(quote + 1)};
    };
    const auto [codes, comment] = split(before);
    const auto [more, moreComment] = split(added);
    std::string text = codes;
    // No operator is written when either side has no codes, so the result never starts or ends
    // with a stray one. With operator 2, A/B"old joined with C"new gives A/B=C"old new.
    if (!text.empty() && !more.empty()) text += joinOperator == 3 ? '&' : joinOperator == 2 ? '=' : '/';
    text += more;
    const std::string notes = comment.empty()       ? moreComment
                              : moreComment.empty() ? comment
                                                    : comment + " " + moreComment;
    if (!notes.empty()) text += "\"" + notes;
    return text;
}

} // namespace

// The observation's code text serves as the channel: the dialog leaves only the added code in it,
// that code is applied, and then the full text is put back. Each way out after the dialog must
// therefore write m_strCode again, either as it was or joined.
void CCodeTool::AddCodeToNode() {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    CCodeVertex* node = ConcernedNode();
    XCode* owner = node ? node->m_pObject : nullptr;
    CVisee* visee = node ? node->GetVisee() : nullptr;
    if (!doc || !owner || !visee || !s_addViseeCode) {
        Beep();
        return;
    }
    auto* symbol = dynamic_cast<XSymbole*>(owner);
    // Tells whether the node stands away from its observation. Operator 1 applies the code without
    // a node and operator 2 hands over the node itself, so 2 is proposed when the two positions
    // differ. A symbol's first node also counts when its first m_ref value is set.
    const bool moved = std::fabs(node->m_dX - visee->m_dXpt) > kSamePlace ||
                       std::fabs(node->m_dY - visee->m_dYpt) > kSamePlace ||
                       std::fabs(node->m_dZ - visee->m_dZpt) > kSamePlace ||
                       (symbol && owner->GetVertexAt(1) == node && symbol->m_ref[0][0] != 0);
    // The union is offered only at the last node of an alignment that is still open.
    const bool unionKey = dynamic_cast<XAlignement*>(owner) && owner->IsOpen() && LastNode(owner) == node;
    const std::string before = visee->m_strCode;
    const int joinOperator = s_addViseeCode(*doc, *visee, *node, view, unionKey, moved ? 2 : 1);
    if (joinOperator < 1 || joinOperator > 3) {
        visee->m_strCode = before;
        return;
    }
    const std::string added = visee->m_strCode;
    // Taken before the codes are applied, so that a failure can take back just the nodes created
    // since.
    const std::size_t mark = CCodeVertex::GetCreatedVertices().size();
    auto* cad = dynamic_cast<CCadView*>(view);
    // The flag must cover the application only; it is cleared before the result is looked at, so
    // success and failure both leave it off.
    if (cad) cad->m_bCoding = true;
    const bool applied = CodedEditsOf(doc)->ApplyObservationCodes(visee, joinOperator == 1 ? nullptr : node,
                                                                  joinOperator == 3);
    if (cad) cad->m_bCoding = false;
    if (!applied) {
        UndoSince(mark);
        visee->m_strCode = before;
        if (view) view->Invalidate(false);
        return;
    }
    // The observation keeps the codes it had: a regeneration rebuilds both.
    visee->m_strCode = JoinedCode(before, added, joinOperator);
    DrawingOf(doc)->SetModifiedFlag(true);
    const std::size_t open = CodificationOf(doc)->GetOpenCodeCount();
    const CCode* last = open ? CodificationOf(doc)->GetOpenCodeAt(open - 1) : nullptr;
    // The last open code gives the object to show. It is selected with its first node as the pick
    // point, and the ribbon is refreshed after the selection.
    if (XCode* object = last ? last->m_pCode : nullptr; object && object->GetNodeCount() > 0 && view) {
        const CCodeVertex* first = object->GetVertexAt(1);
        const double pick[3] = {first->m_dX, first->m_dY, first->m_dZ};
        view->Select(object, false, pick, true);
        ShowRibbonContext();
    }
    if (view) view->Invalidate(false);
}

// A pick on an existing node cuts there after a confirmation. A pick elsewhere only arms option
// 23, and the cut happens when EditNodeClick has placed a node on the chosen segment.
void CCodeTool::DivideAlignment(XAlignement& alignment) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    const double* p = State().tracking;
    const int at = alignment.FindVertexAt(p, kSamePlace);
    if (CCodeVertex* node = at > 0 ? alignment.GetVertexAt(at) : nullptr) {
        // The question names both the object and the observation's point, so a node lacking either
        // is left alone.
        if (!node->GetVisee() || !node->m_pObject) return;
        const std::string question = platform::text::Format(
            "Voulez-vous diviser l'alignement %s sur le point %s?", node->m_pObject->m_strCodeName.c_str(),
            node->GetVisee()->m_strPoint.c_str());
        if (!Ask(doc, question)) return;
        alignment.SplitAtVertex(at, true);
        if (view) {
            view->Invalidate(false);
            view->UpdateWindow();
        }
        return;
    }
    double distance = 0;
    const int index = NearestSegment(alignment, p, distance);
    if (index < 1) return;
    // SelectTool comes before the object and node are handed over, so that re-entering the tool
    // cannot clear them. Other arming commands keep the same order.
    SelectTool(kCode, 23, false, true);
    m_pEntity = &alignment;
    m_nVertex = index;
}

// Looks through the nodes sharing the concerned node's observation for another alignment of the
// same code meeting it end to start. False makes the caller beep; true also covers the case where
// the user is sent to pick the other object.
bool CCodeTool::JoinAtConcernedNode() {
    auto* alignment = dynamic_cast<XAlignement*>(m_pEntity);
    CCodeVertex* node = ConcernedNode();
    if (!alignment || !node) return false;
    XCadView* view = GetCurrentView();
    const bool first = alignment->GetVertexAt(1) == node;
    const bool last = LastNode(alignment) == node;
    XAlignement* other = nullptr;
    if ((first || last) && node->GetVisee()) {
        const CCode* code = alignment->GetCCode();
        for (XViseeCodeNode* tied : node->GetVisee()->GetCodeVertices()) {
            auto* candidate = dynamic_cast<CCodeVertex*>(tied);
            auto* owner = candidate ? dynamic_cast<XAlignement*>(candidate->m_pObject) : nullptr;
            if (!owner || owner == alignment || owner->GetCCode() != code) continue;
            // The directions must agree. From this alignment's first node the other must end
            // there, and from its last node the other must begin there, so two starts or two ends
            // never match.
            if (first ? LastNode(owner) == candidate : owner->GetVertexAt(1) == candidate) {
                other = owner;
                break;
            }
        }
    }
    if (!other) {
        // The user picks the object to join.
        if (view) view->Select(alignment, false, nullptr, true);
        SelectTool(kCommand, 8);
        return true;
    }
    // The object that ends at the junction drops its last node, the other's
    // first one standing for it, and takes over the other's nodes.
    XAlignement* ending = last ? alignment : other;
    XAlignement* starting = last ? other : alignment;
    // The ending object is about to lose its last node, so it needs two to keep one. The check
    // comes before anything is changed. Four nodes joined with three leave 3 + 3 = 6.
    if (ending->GetNodeCount() < 2) return false;
    if (view) view->Invalidate(false);
    // The tool lets go of its pointers before the merge, because the starting object gives up its
    // nodes and must not go on as the object being drawn.
    m_pEntity = nullptr;
    if (m_pCodeObject == starting) m_pCodeObject = nullptr;
    ending->DeleteVertex(LastNode(ending), false, false);
    ending->MergeWith(starting);
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
    SelectTool(kSelection);
    return true;
}

void CCodeTool::OnCommand(int id, int extra) {
    if (!HandleCommand(id, extra)) DeclineIndex(id);
}

// True means the id is known, even if the command only beeped or the user refused; false is kept
// for ids without a case, which OnCommand then declines. The order is fixed: history step, snap
// choices, taking up the drawn object, the object's own commands, then the switch.
bool CCodeTool::HandleCommand(int id, int extra) {
    CKestDoc* doc = GetCurrentDocument();
    // What a command changes of the coded objects is one step of the
    // history; the snap choices change none.
    std::optional<XCodedEditStep> step;
    // The step lives until the function returns, so changes made by helpers and nested calls fall
    // inside it. Without a document there is none.
    if (doc && !(id >= 1 && id <= 12)) step.emplace(*doc);
    XCadView* view = GetCurrentView();
    auto object = [&] { return dynamic_cast<XCode*>(m_pEntity); };
    if (id >= 1 && id <= 12) {
        ApplySnapMenuChoice(id);
        return true;
    }
    // Makes the object being drawn the edited entity, so that cases looking only at m_pEntity also
    // work while drawing. Command 100 is left out because it ends the work instead of editing.
    if (m_pCodeObject && !m_pEntity && !m_strCode.empty() && id != 100) ConcernedNode();
    // Drawing with a code, the object is not left as the edited entity.
    auto tail = [&] {
        // Applies only while this tool is still current; a command that has moved on to another
        // tool keeps the entity it set.
        if (!m_strCode.empty() && m_pCodeObject && GetCurrentId() == kCode) {
            m_pEntity = nullptr;
            if (view) view->RefreshSelectionProperties(false, 0);
        }
    };
    // Ids claimed here never reach the switch, so a case below for one of them would not run.
    if (OnObjectCommand(id)) {
        tail();
        return true;
    }
    switch (id) {
    case 100:
        // In this mode leaving the tool also sends the view its end-of-edit command. Otherwise
        // step 6 goes through OnCancel, and other steps return to the selection tool. Tracking is
        // drawn before the entity is dropped.
        if (doc && DrawingOf(doc)->IsDwgMode()) {
            if (m_pEntity) DrawTracking();
            m_pEntity = nullptr;
            SelectTool(kSelection);
            if (view) view->OnCommand(kCmdEndEdit);
        } else if (m_nStep == 6) {
            OnCancel();
        } else {
            DrawTracking();
            m_pEntity = nullptr;
            SelectTool(kSelection);
        }
        break;
    case 101:
    case 102:
    case 103:
    case 104:
    case 108: {
        // Indexed by id - 101, so 108 takes the eighth entry, 7. The three zeros only fill the
        // places of 105 to 107, which have their own case below.
        static const int kKinds[] = {1, 2, 5, 6, 0, 0, 0, 7};
        ApplyLiaison(m_nVertex, kKinds[id - 101]);
        m_nTrackingShape = id == 102 ? 2 : 1;
        break;
    }
    case 105:
    case 106:
    case 107:
    case 109:
    case 110:
    case 111:
    case 112: {
        const int kind = id == 105 ? 3 : id == 106 ? 4 : id == 107 ? 0 : id == 109 ? 8 : id == 111 ? -9 : 9;
        ApplyLiaison(m_nVertex, kind);
        // These kinds end the work on the object, so the selection tool takes over whether or not
        // ApplyLiaison accepted the kind.
        if (GetCurrentId() != kSelection) {
            m_pEntity = nullptr;
            SelectTool(kSelection);
        }
        break;
    }
    case 113:
    case 114:
    case 115:
    case 116:
    case 117:
    case 118:
    case 119: {
        // Indexed by id - 113: command 116 gives kind 6, for example. Unlike the ending commands
        // above, the tool stays current afterwards.
        static const int kKinds[] = {0, 1, 2, 6, 3, 4, 8};
        ApplyLiaison(m_nVertex, kKinds[id - 113]);
        break;
    }
    case 120:
        OrientationKind(id, 9);
        break;
    case 121:
        OrientationKind(id, -9);
        break;
    case 124:
        OrientationKind(id, 7);
        break;
    case 125:
        OrientationKind(id, -7);
        break;
    case 129:
        OrientationKind(id, 5);
        break;
    case 130:
        OrientationKind(id, -5);
        break;
    case 126:
    case 127:
    case 128:
        if (XEntity* symbol = dynamic_cast<XSymbole*>(m_pEntity)) {
            // Option 4 or 2 sends the next click to ReferenceClick, which gives the symbol kind 5
            // or 7. The symbol is kept in a local and set again after SelectTool.
            SelectTool(kCode, id == 127 ? 4 : 2, false, true);
            m_pEntity = symbol;
            if (view) view->CommandLine().SetPrompt(::GetString(57390));
        }
        break;
    case 131:
        if (XCode* o = object(); o && ConcernedNode()) {
            if (view) view->Invalidate(false);
            // A true result is taken to mean that the object did not survive the deletion, so the
            // tool drops it without touching it again. Otherwise the remaining nodes are
            // regenerated.
            if (o->DeleteVertex(ConcernedNode(), true, true)) {
                m_pEntity = nullptr;
            } else {
                o->Regenerate(1);
                if (view) view->Invalidate(false);
            }
            if (view) view->UpdateWindow();
        } else {
            Beep();
        }
        break;
    case 132:
    case 140:
        if (XCode* o = dynamic_cast<XAlignement*>(m_pEntity)) {
            double distance = 0;
            // Command 140 starts from node 1 and inserts ahead of it (option 26); 132 takes the
            // segment nearest the tracked point and inserts after its first node (option 1). An
            // object without a segment leaves 132 with nothing to arm.
            const int index = id == 140 ? 1 : NearestSegment(*o, State().tracking, distance);
            if (index >= 1) {
                SelectTool(kCode, id == 140 ? 26 : 1, false, true);
                m_pEntity = o;
                m_nVertex = index;
            }
        }
        break;
    case 138:
    case 139:
        if (XCode* o = object()) {
            // The node nearest the tracked point is fixed now, before the next click moves the
            // cursor. Option 25 ties it to another object's node; option 24 gives it another
            // observation.
            const int index = o->FindNearestVertex(State().tracking);
            if (index >= 1) {
                SelectTool(kCode, id == 138 ? 25 : 24, false, true);
                m_pEntity = o;
                m_nVertex = index;
            }
        }
        break;
    case 142:
    case 143:
    case 144:
    case 145:
    case 146:
    case 147:
    case 148:
    case 149:
    case 150:
        EditOperatorValue(id);
        break;
    case 152:
        if (XCode* o = object()) {
            // The value is added to what each node already has, not put in its place: 0.05 turns
            // 0.10 and 0 into 0.15 and 0.05.
            double value = 0;
            if (doc && DrawingOf(doc)->SaisieGenerique("Delta Z (m)", value)) {
                for (int i = 1; i <= o->GetNodeCount(); ++i)
                    o->GetVertexAt(i)->m_distances.deltaZ += value;
                StandardEnding(o);
            }
        } else {
            Beep();
        }
        break;
    case 133:
        if (XCode* o = object()) {
            StandardEnding(o);
            SelectTool(kSelection);
        }
        break;
    case 159: {
        CCodeVertex* node = ConcernedNode();
        if (!node) node = LastNode(m_pCodeObject);
        if (!node) {
            Beep();
        } else if (EditOperators(node, -1)) {
            StandardEnding(node->m_pObject);
        }
        break;
    }
    case 177:
    case 178:
    case 179:
    case 180:
        if (XCode* o = object()) {
            // First, previous, next and last node. Going back from node 1 gives target 0, which is
            // refused, and m_nVertex moves only once a node is found.
            const int target = id == 177   ? 1
                               : id == 178 ? m_nVertex - 1
                               : id == 179 ? m_nVertex + 1
                                           : o->GetNodeCount();
            const CCodeVertex* node = target >= 1 ? o->GetVertexAt(target) : nullptr;
            if (!node) break;
            m_nVertex = target;
            State().tracking[0] = node->m_dX;
            State().tracking[1] = node->m_dY;
            State().tracking[2] = 0;
            if (doc) DrawingOf(doc)->UpdateAllViews(nullptr, kHintSelection);
            if (view) {
                XDevicePoint p{0, 0};
                view->Transform().WorldToScreen(State().tracking, p);
                view->ZoomAtDevicePoint(p, 1.0);
            }
        } else {
            Beep();
        }
        break;
    case 181:
    case 182:
        if (XEntity* symbol = dynamic_cast<XSymbole*>(m_pEntity)) {
            // TurnOrMoveSymbol reads the step, not the option: 3 turns the drawing and 2 moves it.
            // The step is set after SelectTool, like the entity.
            SelectTool(kCode, id == 181 ? 20 : 21, false, true);
            m_pEntity = symbol;
            m_nStep = id == 181 ? 3 : 2;
            if (id == 182) SetBusy(false);
        }
        break;
    case 183:
        if (auto* symbol = dynamic_cast<XSymbole*>(m_pEntity)) {
            if (Ask(doc, "Voulez-vous annuler la rotation de l'objet sélectionné?")) {
                // The turning click writes a rotation on each node of the symbol, so undoing it
                // has to reset each of them.
                for (int i = 1; i <= symbol->GetNodeCount(); ++i)
                    symbol->GetVertexAt(i)->m_dDeplacementRotation = 0;
                StandardEnding(symbol);
                SelectTool(kSelection);
            }
        } else {
            Beep();
        }
        break;
    case 134:
        if (XCode* o = object(); o && Ask(doc, ::GetString(54080))) {
            if (view) view->Invalidate(false);
            // The object goes: nothing of the tool may keep it.
            m_pEntity = nullptr;
            if (m_pCodeObject == o) m_pCodeObject = nullptr;
            o->ReleaseDependents();
            if (view) view->UpdateWindow();
        }
        break;
    case 135:
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pEntity)) {
            // Cuts at the tracked point in plan directly, without the question and the node
            // placement that command 137 goes through.
            double point[2] = {State().tracking[0], State().tracking[1]};
            alignment->SplitAt(point);
            if (view) {
                view->Invalidate(false);
                view->UpdateWindow();
            }
        }
        break;
    case 189:
        AddCodeToNode();
        break;
    case 136:
    case 151:
    case 190:
        // The command tool edits the object: adjusting, offsetting, copying
        // its shape values.
        if (XCode* o = object()) {
            // The object goes to the command tool through the view's selection, so it must be
            // selected before the tool is changed.
            if (view) view->Select(o, false, nullptr, true);
            SelectTool(kCommand, id == 136 ? 5 : id == 151 ? 7 : 14);
        } else {
            Beep();
        }
        break;
    case 137:
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pEntity)) DivideAlignment(*alignment);
        break;
    case 141:
        if (XCode* o = object()) {
            // The nearest node is remembered because CopyClick takes the base point of the copy
            // from its observation.
            const int index = o->FindNearestVertex(State().tracking);
            if (index >= 1) {
                SelectTool(kCode, 27, false, true);
                m_pEntity = o;
                m_nVertex = index;
            }
        }
        break;
    case 153:
        if (!JoinAtConcernedNode()) Beep();
        break;
    case 154:
        if (XCode* o = object()) {
            // Reversing is followed by a regeneration only when Invert reports success. The edit
            // ends in either case, even when the user answers No.
            if (Ask(doc, ::GetString(25322)) && o->Invert(true)) {
                o->Regenerate(1);
                if (view) {
                    view->Invalidate(false);
                    view->UpdateWindow();
                }
            }
            m_pEntity = nullptr;
            SelectTool(kSelection);
        } else {
            Beep();
        }
        break;
    case 171:
        if (auto* alignment = dynamic_cast<XAlignement*>(m_pEntity);
            alignment && Ask(doc, ::GetString(52052))) {
            alignment->ClearAssociatedOffsets();
            StandardEnding(alignment);
        }
        break;
    case 184:
        if (auto* symbol = dynamic_cast<XSymbole*>(m_pEntity)) {
            if (Ask(doc, "Voulez-vous annuler le déplacement de l'objet sélectionné?")) {
                // The plan displacement and the height displacement are held apart, so both have
                // to be reset.
                symbol->SetSymbolDisplacement(0, 0);
                symbol->SetSymbolDisplacementZ(0);
                StandardEnding(symbol);
                m_pEntity = nullptr;
                SelectTool(kSelection);
            }
        } else {
            Beep();
        }
        break;
    case 185:
        if (CCodeVertex* node = ConcernedNode(); node && node->m_pObject) {
            XCode* owner = node->m_pObject;
            if (owner->DissociateVertex(node, true)) StandardEnding(owner);
        } else {
            Beep();
        }
        break;
    default:
        // Still needed for an unknown id, because the drawn object may have been made the edited
        // entity before the switch.
        tail();
        return false;
    }
    tail();
    (void)extra;
    return true;
}

// The first match in the drawing's list wins, not the nearest one. Nodes and segments of the whole
// list are tried before observations, so an object found only through its observation comes last.
// The node number is -1 when nothing is found.
XCode* CCodeTool::CodedObjectAt(CKestDoc& doc, const double p[3], int* node) {
    XCadView* view = GetCurrentView();
    const double tolerance =
        view && view->Transform().GetPickTolerance() > 0 ? view->Transform().GetPickTolerance() : kSamePoint;
    if (node) *node = -1;
    const auto& list = DrawingOf(&doc)->GetEntityList();
    for (std::ptrdiff_t i = 0; i < list.GetCount(); ++i) {
        auto* object = dynamic_cast<XCode*>(list.GetAt(i));
        // Entities that are not coded objects give a null pointer, which fails both casts, so this
        // line also guards the calls below.
        if (!dynamic_cast<XAlignement*>(object) && !dynamic_cast<XSymbole*>(object)) continue;
        double distance = 0;
        const int n = object->FindVertexAt(p, tolerance);
        if (n <= 0 && !(NearestSegment(*object, p, distance) > 0 && distance <= tolerance)) continue;
        // On a segment hit the number is that of the nearest node, which may be the segment's far
        // end. ReferenceClick therefore works out the segment again by itself.
        if (node) *node = n > 0 ? n : object->FindNearestVertex(p);
        return object;
    }
    // An observation counts by its first node on such an object.
    if (CVisee* visee = FieldBookOf(&doc)->FindViseeXY(p[0], p[1], false, tolerance)) {
        for (XViseeCodeNode* n : visee->GetCodeVertices()) {
            auto* vertex = dynamic_cast<CCodeVertex*>(n);
            XCode* owner = vertex ? vertex->m_pObject : nullptr;
            if (!dynamic_cast<XAlignement*>(owner) && !dynamic_cast<XSymbole*>(owner)) continue;
            const double at[2] = {vertex->m_dX, vertex->m_dY};
            // The observation's list does not give the node's number in its object, so it is found
            // again from the node's own position.
            if (node) *node = owner->FindVertexAt(at, kSamePlace);
            return owner;
        }
    }
    return nullptr;
}

// True means the click was used, even if nothing changed; false means the option or the edited
// object does not fit. Some misses keep the mode for another click, others end it.
bool CCodeTool::EditObjectClick(CKestDoc& doc, const double p[3]) {
    const int option = State().option;
    if (option >= 2 && option <= 5) return ReferenceClick(doc, p);
    if (option == 27) return CopyClick(doc, p);
    if (option == 29) return JoinPickClick(doc, p);
    // The option is cleared before the tool is changed, so a later click is not taken as part of
    // this edit.
    auto endEdit = [&] {
        m_pEntity = nullptr;
        State().option = 0;
        SelectTool(kSelection);
    };
    if (option == 25) {
        auto* object = dynamic_cast<XCode*>(m_pEntity);
        CCodeVertex* edited = object && m_nVertex >= 0 ? object->GetVertexAt(m_nVertex) : nullptr;
        if (!edited) return false;
        int n = -1;
        XCode* target = CodedObjectAt(doc, p, &n);
        if (!target) {
            // A miss ends this edit, whereas the associating and reference clicks below let the
            // user try again.
            DrawingOf(&doc)->ShowMessage(::GetString(54078), kMessageInformation);
            endEdit();
            return true;
        }
        CCodeVertex* node = n > 0 ? target->GetVertexAt(n) : nullptr;
        // A target node without an observation changes nothing, but the mode still ends.
        if (node && node->GetVisee()) {
            // The edited node follows the target's node.
            edited->SetVisee(node->GetVisee());
            edited->SetPivot(node);
            StandardEnding(object);
        }
        endEdit();
        return true;
    }
    if (option >= 6 && option <= 12) {
        auto* alignment = dynamic_cast<XAlignement*>(m_pEntity);
        if (!alignment) return false;
        XCode* target = CodedObjectAt(doc, p, nullptr);
        if (!target) {
            // The user may click again.
            DrawingOf(&doc)->ShowMessage(::GetString(54078), kMessageInformation);
            return true;
        }
        // A symbol cannot serve here; the click is used up silently and the mode goes on.
        if (!dynamic_cast<XAlignement*>(target)) return true;
        if (option == 6) {
            // Positions count every definition, those kept apart included.
            if (const CCode* code = alignment->GetCCode()) {
                std::uint32_t position = 0;
                for (const auto& offset : code->m_lstDeports) {
                    // Skipped definitions still use up a position. With three definitions of which
                    // the second has option 16, positions 0 and 2 are associated.
                    if (offset && !offset->TestOption(16)) alignment->AddAssociatedOffset(position, target);
                    ++position;
                }
            }
        } else {
            alignment->AddAssociatedOffset(static_cast<std::uint32_t>(option - 6), target);
        }
        StandardEnding(alignment);
        endEdit();
        return true;
    }
    return false;
}

// The reference goes on the symbol's first node and the link kind on its last; with one node they
// are the same. Clicks on nothing usable, or on the symbol itself, leave the mode running.
bool CCodeTool::ReferenceClick(CKestDoc& doc, const double p[3]) {
    auto* symbol = dynamic_cast<XSymbole*>(m_pEntity);
    if (!symbol) return false;
    int n = -1;
    XCode* target = CodedObjectAt(doc, p, nullptr);
    if (!target) {
        // The user may click again.
        DrawingOf(&doc)->ShowMessage(::GetString(54078), kMessageInformation);
        return true;
    }
    CCodeVertex* reference = nullptr;
    if (dynamic_cast<XAlignement*>(target)) {
        // The segment under the click carries the direction of its first node.
        double distance = 0;
        n = NearestSegment(*target, p, distance);
        // An alignment of one node has no segment, so that node itself is the reference.
        if (n < 1) n = target->GetNodeCount() == 1 ? 1 : -1;
        reference = n >= 1 ? target->GetVertexAt(n) : nullptr;
    } else {
        reference = target->GetVertexAt(1);
    }
    if (!reference || target == symbol) return true;
    CCodeVertex* last = LastNode(symbol);
    if (!last) return true;
    XCadView* view = GetCurrentView();
    if (view) view->Invalidate(false);
    // The node is deleted, so last has to be read again before it is used. The count test keeps a
    // one-node symbol from losing its only node.
    if (last->m_nLiaison == 1 && symbol->GetNodeCount() > 1) {
        // The point that only gave the direction makes way for the reference.
        symbol->DeleteVertex(last, false, false);
        last = LastNode(symbol);
        if (view) view->Select(nullptr, false, nullptr, true);
    }
    symbol->GetVertexAt(1)->SetReference(reference);
    last->m_distances.perpendiculaire = 0;
    static constexpr int kKinds[] = {7, -7, 5, -5};
    // Options 2, 3, 4 and 5 give 7, -7, 5 and -5. EditObjectClick lets only these options through,
    // which keeps the index within the table.
    last->SetLiaison(kKinds[State().option - 2]);
    symbol->Regenerate(1);
    if (view) {
        view->Invalidate(false);
        view->UpdateWindow();
    }
    m_pEntity = nullptr;
    State().option = 0;
    SelectTool(kSelection);
    return true;
}

// The copy is placed by the step from the observation to the click, not from the node, whose
// operators may have moved it. With the observation at (100,200) and a click at (110,205), the
// step is (10,5).
bool CCodeTool::CopyClick(CKestDoc& doc, const double p[3]) {
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    CCodeVertex* node = object && m_nVertex >= 0 ? object->GetVertexAt(m_nVertex) : nullptr;
    const CVisee* visee = node ? node->GetVisee() : nullptr;
    if (!visee) return false;
    const double base[3] = {visee->m_dXpt, visee->m_dYpt, visee->m_dZpt};
    // Brought up to date first, so that the copy is not made with a transformation that no longer
    // matches the field book.
    if (IsGpsTransformationChanged(*FieldBookOf(&doc))) SetupLatLonTransformation(*FieldBookOf(&doc));
    XCadView* view = GetCurrentView();
    if (XEntity* copy = object->Copy(base, p)) {
        if (view) {
            view->InvalidateEntity(copy);
            view->UpdateWindow();
        }
    }
    // Yes keeps the copy mode, from the same base point.
    if (!Ask(&doc, ::GetString(26056))) {
        m_pEntity = nullptr;
        State().option = 0;
        SelectTool(kSelection);
    }
    return true;
}

// Step 3 turns the drawing and any other step moves it. The mode ends after one click, even when
// there is no symbol to act on.
void CCodeTool::TurnOrMoveSymbol(const double p[3]) {
    auto* symbol = dynamic_cast<XSymbole*>(m_pEntity);
    CCodeVertex* first = symbol ? symbol->GetVertexAt(1) : nullptr;
    if (first && m_nStep == 3) {
        // The drawing turns to the click about its displaced first node.
        double dx = 0, dy = 0;
        first->GetDisplacementXY(dx, dy);
        const auto v = symbol->GetVertex(1);
        // The displacement is added because the drawing turns about where it is seen, not about
        // the stored node. Seen at (10,10) and clicked at (10,15), the angle is atan2(5,0) = pi/2.
        const double angle = std::atan2(p[1] - (v[1] + dy), p[0] - (v[0] + dx));
        const CCode* code = symbol->GetCCode();
        const bool absolute = code && code->TestOption(CCode::kPonctuel);
        for (int i = 1; i <= symbol->GetNodeCount(); ++i) {
            CCodeVertex* node = symbol->GetVertexAt(i);
            // A code with kPonctuel stores the angle itself; otherwise only the part beyond the
            // node's own angle is stored. For a click angle of pi/2 and a node angle of pi/6 that
            // leaves pi/3.
            node->m_dDeplacementRotation = absolute ? angle : angle - node->GetAngleXY();
        }
        StandardEnding(symbol);
    } else if (first) {
        // The drawing goes to the click: from where it is drawn now (the
        // node moved by its displacement), in plan.
        double dx = 0, dy = 0;
        first->GetDisplacementXY(dx, dy);
        const auto v = symbol->GetVertex(1);
        // Both heights are 0, so the move carries no height change.
        const double from[3] = {v[0] + dx, v[1] + dy, 0};
        const double to[3] = {p[0], p[1], 0};
        symbol->Move(from, to);
        StandardEnding(symbol);
    }
    m_nStep = 0;
    m_pEntity = nullptr;
    SelectTool(kSelection);
}

// Option 1 inserts a node after the current one, 23 does the same and cuts there, 24 moves the
// current node to another observation and 26 inserts ahead of the list. The object-picking options
// go to EditObjectClick. False means the click was not for a node edit.
bool CCodeTool::EditNodeClick(CKestDoc& doc, const double pIn[3], bool fromClick) {
    const int option = State().option;
    if (option == 25 || (option >= 2 && option <= 12) || option == 27 || option == 29)
        return EditObjectClick(doc, pIn);
    if (option != 1 && option != 23 && option != 24 && option != 26) return false;
    auto* object = dynamic_cast<XCode*>(m_pEntity);
    if (!object || m_nVertex < 0) return false;
    CCodeVertex* current = object->GetVertexAt(m_nVertex);
    double p[3] = {pIn[0], pIn[1], pIn[2]};
    auto endEdit = [&] {
        m_pEntity = nullptr;
        State().option = 0;
        SelectTool(kSelection);
    };

    // A mouse click gets the looser tolerance; a point given otherwise must match an existing
    // observation more closely, or a new one is made.
    CVisee* visee = FieldBookOf(&doc)->FindViseeXY(p[0], p[1], false, fromClick ? kSamePoint : kSamePlace);
    if (!visee) {
        // A point without a height would otherwise bring the moved node down to 0, so it keeps the
        // node's present height.
        if (option == 24 && p[2] == 0 && current) p[2] = current->m_dZ;
        visee = MakeSightFromPoint(p);
    }
    // Returns the node itself, not only whether there is one, so that an insertion can reuse it.
    auto ownsVisee = [&](const CVisee* v) {
        for (int i = 1; i <= object->GetNodeCount(); ++i)
            if (object->GetVertexAt(i)->GetVisee() == v) return object->GetVertexAt(i);
        return static_cast<CCodeVertex*>(nullptr);
    };

    if (dynamic_cast<XAlignement*>(object)) {
        if (option == 24) {
            if (!visee || !current) {
                endEdit();
                return true;
            }
            // Moving a node onto an observation that already carries a node of this alignment is
            // refused, the current node's own observation included.
            if (ownsVisee(visee)) {
                DrawingOf(&doc)->ShowMessage(::GetString(25455), kMessageInformation);
                endEdit();
                return true;
            }
            current->SetVisee(visee);
            // The tie to the pivot is dropped, since the node now follows its new observation.
            current->SetPivot(nullptr);
        } else {
            if (!current) {
                endEdit();
                return true;
            }
            // The closing moves on to the new node.
            const int l = current->m_nLiaison;
            // The new node normally takes the current node's kind. A closing kind moves on: after
            // 3 the current node becomes 1 and the new one gets 3; after 4 it becomes 2. Kind 6
            // stays where it is and the new node gets 2.
            int added = l;
            if (l == 6) {
                added = 2;
            } else if (l == 3 || l == 8 || l == 9) {
                current->SetLiaison(1);
            } else if (l == 4) {
                current->SetLiaison(2);
            }
            // If the alignment already has a node on this observation, no second one is made; with
            // option 23 the cut is then made at that node.
            CCodeVertex* made = ownsVisee(visee);
            if (!made) {
                std::array<std::int32_t, 6> params{};
                std::int32_t count = 0;
                // Only an insertion at the head copies the current node's parameters; otherwise
                // they start at zero. Values entered for a code with option 10 replace either, and
                // a declined entry keeps them.
                if (option == 26) params = current->m_nParam, count = current->m_nNbParam;
                if (CCode* code = object->GetCCode(); code && code->TestOption(10) && code->EnterParameters())
                    params = code->m_nParam, count = code->m_nParamCount;
                auto node =
                    std::make_unique<CCodeVertex>(visee, nullptr, p[0], p[1], p[2], added, count, params,
                                                  CCodeVertex::Distances{}, 0.0, std::string());
                // The plain pointer is kept because ownership moves into the list below, while the
                // node is still needed for the angle and the cut.
                made = node.get();
                auto& list = object->m_vertices;
                auto at =
                    std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == current; });
                // If the current node is not in the list, the new one is dropped with its
                // unique_ptr before anything has recorded it.
                if (at == list.end()) {
                    endEdit();
                    return true;
                }
                // Recorded as created, listed here at its place.
                object->AddVertex(node, 0);
                // AddVertex must leave both the ownership of node and the list alone, since this
                // line uses the pointer and the position found earlier. With current node 2 of
                // three, the new node becomes number 3; option 26 makes it number 1.
                list.insert(option == 26 ? list.begin() : at + 1, std::move(node));
                made->SetAngleXY(0);
                object->UpdateExtents();
            }
            if (option == 23) {
                // The alignment is cut at the node, which both halves keep.
                XCadView* view = GetCurrentView();
                if (view) view->Invalidate(false);
                // Regenerating first settles the node's final position, which is then used to find
                // its number; the number in m_nVertex is that of the node before it.
                object->Regenerate(1);
                if (view) view->Invalidate(false);
                const double where[2] = {made->m_dX, made->m_dY};
                const int cut = object->FindVertexAt(where, kSamePlace);
                if (cut > 0) static_cast<XAlignement*>(object)->SplitAtVertex(cut, true);
                if (view) view->UpdateWindow();
                endEdit();
                return true;
            }
        }
    } else if (dynamic_cast<XSymbole*>(object)) {
        // A symbol accepts only the move to another observation. Other options, or the observation
        // it already has, end the edit without a change.
        if (option != 24 || !visee || !current || current->GetVisee() == visee) {
            endEdit();
            return true;
        }
        current->SetVisee(visee);
        current->SetPivot(nullptr);
    } else {
        // For other classes of object the click is used up and the mode stays as it was.
        return true;
    }
    StandardEnding(object);
    endEdit();
    return true;
}
