// The drawing view's edit commands: most check the selection and hand the
// work to the command tool; the others act at once on the selection or on
// the whole drawing through the document.
#include "view/CCadView.h"

#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/XAppServices.h"
#include "document/XDocCodedEdits.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XLayer.h"
#include "entities/XInsert.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CDrawTool.h"

#include <algorithm>
#include <deque>
#include <typeinfo>

namespace {

// These are the Windows message-box values: 36 is the question icon (32) plus the Yes/No buttons
// (4), and 6 is the Yes answer.
constexpr unsigned kInformation = 64, kQuestion = 36;
constexpr int kYes = 6;

// With neither a document nor application services nothing is shown and the result is 0, which
// differs from kYes, so an unasked question counts as refused.
int Message(CKestDoc* doc, const std::string& text, unsigned type) {
    if (doc) return DrawingOf(doc)->ShowMessage(text, type);
    XAppServices* app = GetAppServices();
    return app ? app->ShowMessage(text, type) : 0;
}

// The command tool's option for each of the view's tool commands.
int CommandToolOption(int command) {
    // The result doubles as a test: OnEditCommand hands any option of 0 or more to the command
    // tool, and -1 sends the command on to its own switch.
    switch (command) {
    case CCadView::kCmdMove:
        return 2;
    case CCadView::kCmdCopySelection:
        return 1;
    case CCadView::kCmdRotate:
        return 3;
    case CCadView::kCmdScale:
        return 4;
    case CCadView::kCmdAdjust:
        return 5;
    case CCadView::kCmdCut:
        return 6;
    case CCadView::kCmdOffset:
        return 7;
    case CCadView::kCmdMirror:
        return 9;
    default:
        return -1;
    }
}

constexpr int kHintDisplay = 8;
constexpr int kKeepColours = -5;

// The free entities of the drawing, as they stand before a command changes
// the list.
std::vector<XEntity*> FreeEntities(CKestDoc& doc) {
    // A separate list of plain pointers, which owns nothing, lets callers add and remove entities
    // while they walk it. Entities with a parent are left out because they belong to another
    // entity.
    std::vector<XEntity*> entities;
    for (XEntity* e : DrawingOf(&doc)->GetEntityList().Items())
        if (e && !e->m_pParent) entities.push_back(e);
    return entities;
}

// The link kinds that CloseOpenAlignments leaves alone on a last vertex. Kind 0, which it gives to
// the others, is among them.
bool IsClosedOrEnded(std::int32_t kind) {
    return kind == 0 || kind == 3 || kind == 4 || kind == 8 || kind == 9;
}

} // namespace

// True means the command belongs to this handler, even when a message, a refusal or a missing
// document left nothing done. False leaves it to the caller.
bool CCadView::OnEditCommand(int command) {
    CKestDoc* doc = m_pDocument;
    if (const int option = CommandToolOption(command); option >= 0) {
        // Cut is the one tool command that starts without a selection, or even without a document.
        // The others stop here with a message, and the current tool stays as it was.
        if (command != kCmdCut && (!doc || DrawingOf(doc)->GetSelection().GetCount() == 0)) {
            Message(doc, ::GetString(command == kCmdAdjust ? 58704 : 58703), kInformation);
            return true;
        }
        CDrawTool::SelectTool(CDrawTool::kCommand, option);
        return true;
    }
    switch (command) {
    case kCmdExtractVertices:
        if (!doc || DrawingOf(doc)->GetSelection().GetCount() == 0)
            Message(doc, ::GetString(58703), kInformation);
        else
            FieldBookOf(doc)->ExtractSommets(nullptr);
        return true;
    case kCmdFlatten:
        CDrawTool::SelectTool(CDrawTool::kSelection, 0);
        if (doc) CodedEditsOf(doc)->FlattenEntities();
        return true;
    case kCmdPolylinesToObjects:
        ConvertSelectedPolylines();
        return true;
    case kCmdCloseAlignments:
        CloseOpenAlignments();
        return true;
    case kCmdEscape:
        // The running tool is cancelled while it is still the current one. After SelectTool,
        // Current() would no longer be sure to give the tool that has work to abandon.
        if (CDrawTool* tool = CDrawTool::Current()) tool->OnCancel();
        CDrawTool::SelectTool(CDrawTool::kZoom, 0);
        return true;
    case kCmdOffsetZ:
        OffsetSelectionZ();
        return true;
    case kCmdSelectAll:
        SelectAll();
        return true;
    case kCmdExplodeBlocks:
        ExplodeAllBlocks();
        return true;
    case kCmdExplodePolylines:
        ExplodeAllPolylines(0);
        return true;
    case kCmdExplodePolylinesArcs:
        ExplodeAllPolylines(1);
        return true;
    case kCmdLayerCurrent:
        MakeSelectedLayerCurrent();
        return true;
    default:
        return false;
    }
}

void CCadView::ConvertSelectedPolylines() {
    CKestDoc* doc = m_pDocument;
    if (!doc || DrawingOf(doc)->GetSelection().GetCount() == 0) return;
    // A conversion takes its polyline out of the drawing and the selection:
    // the polylines are gathered first.
    std::vector<XPolyline*> polylines;
    // Only the pointers are collected here, so the indexes stay valid for the whole walk.
    // Converting inside this loop would shrink the selection and skip entries.
    for (std::ptrdiff_t i = 0; i < DrawingOf(doc)->GetSelection().GetCount(); ++i)
        if (XEntity* e = DrawingOf(doc)->GetSelection().GetAt(i); e && e->m_nKind == XPolyline::kKind)
            if (auto* polyline = dynamic_cast<XPolyline*>(e)) polylines.push_back(polyline);
    // One code text for the whole command: the first conversion asks for
    // the code, the following ones take the name it gave.
    std::string code;
    // Converting one polyline may take others out of the drawing too, so each pointer is looked up
    // in the entity list before it is used.
    for (XPolyline* polyline : polylines)
        if (DrawingOf(doc)->IsInEntityList(polyline))
            CodificationOf(doc)->ConvertToCodedObject(polyline, code);
    Invalidate(false);
    UpdateWindow();
}

void CCadView::CloseOpenAlignments() {
    CKestDoc* doc = m_pDocument;
    if (!doc || Message(doc, ::GetString(25353), kQuestion) != kYes) return;
    // Alignments others hang on go first, so that what hangs on them is
    // rebuilt after them.
    std::deque<XAlignement*> work;
    // The two ends of the queue give the order. With A and C having linked objects and B and D
    // none, the list A, B, C, D becomes C, A, B, D. Alignments with fewer than two nodes are left
    // out, as they have nothing to close.
    for (XEntity* e : DrawingOf(doc)->GetEntityList().Items())
        if (auto* alignment = dynamic_cast<XAlignement*>(e); alignment && alignment->GetNodeCount() >= 2) {
            if (!alignment->GetLinkedObjects().empty())
                work.push_front(alignment);
            else
                work.push_back(alignment);
        }
    // Vertices are numbered from 1, so the node count is also the number of the last one. Every
    // link is set before the first alignment is regenerated, so none is rebuilt against a
    // neighbour still waiting for its change.
    for (XAlignement* alignment : work) {
        CCodeVertex* last = alignment->GetVertexAt(alignment->GetNodeCount());
        if (last && !IsClosedOrEnded(last->m_nLiaison)) last->SetLiaison(0);
    }
    // The area is invalidated twice because regeneration can change the shape: the first call
    // covers the old outline, the second the new one.
    for (XAlignement* alignment : work) {
        InvalidateEntity(alignment);
        alignment->Regenerate(1);
        InvalidateEntity(alignment);
    }
    Invalidate(false);
    UpdateWindow();
}

void CCadView::OffsetSelectionZ() {
    XDocDrawing* doc = DrawingOf(m_pDocument);
    if (!doc || doc->GetSelection().GetCount() == 0) return;
    XAppServices* app = GetAppServices();
    double dz = 0.0;
    // A refused or unavailable prompt ends the command before any entity is touched. The number is
    // added to the present heights, so 0 changes nothing and a negative value lowers them.
    if (!app || !app->AskNumber(::GetString(52130), dz)) return;
    for (std::ptrdiff_t i = 0; i < doc->GetSelection().GetCount(); ++i)
        if (XEntity* e = doc->GetSelection().GetAt(i)) e->AddZ(dz);
}

void CCadView::SelectAll() {
    CDrawTool::SelectTool(CDrawTool::kSelection, 0);
    XDocDrawing* doc = DrawingOf(m_pDocument);
    if (!doc) return;
    // The loop runs on a copy, so it does not depend on the drawing's list staying unchanged while
    // Select works. Unlike FreeEntities, it also takes entities that have a parent.
    for (XEntity* e : std::vector<XEntity*>(doc->GetEntityList().Items()))
        if (e) Select(e, true, nullptr, true);
    // The drawing database highlights what the site selected, and its
    // commands take it as their pick-first set.
    XAppServices* app = GetAppServices();
    if (app && app->IsDwgMode()) {
        // The set is built from the resulting selection, not from the entity list, so it holds
        // just what Select accepted. Entities without a database id cannot be named in it and are
        // passed over.
        platform::drawing::SelectionSet set;
        for (XEntity* e : doc->GetSelection().Items())
            if (e && !e->GetDbObjectId().IsNull()) set.Append({e->GetDbObjectId(), {e->GetDbObjectId()}});
        doc->SetSelectionSet(set);
    }
    if (CDrawTool* tool = CDrawTool::Current()) tool->ShowRibbonContext();
}

void CCadView::ExplodeAllBlocks() {
    CKestDoc* doc = m_pDocument;
    if (!doc || Message(doc, ::GetString(54222), kQuestion) != kYes) return;
    // Exploding and removing both alter the drawing's list, hence the walk over a copy. Whatever
    // an explosion adds is not in that copy and is not exploded in this run.
    for (XEntity* e : FreeEntities(*doc))
        if (auto* insert = dynamic_cast<XInsert*>(e)) {
            insert->Explode(nullptr, false, nullptr, kKeepColours, 1, 1, 1, false);
            DrawingOf(doc)->RemoveEntity(insert);
        }
    DrawingOf(doc)->MarkDataModified();
    DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
}

void CCadView::ExplodeAllPolylines(int mode) {
    CKestDoc* doc = m_pDocument;
    if (!doc || Message(doc, ::GetString(mode == 0 ? 54212 : 54214), kQuestion) != kYes) return;
    // Answering No here does not cancel the command; it only keeps the coded objects whole while
    // the free polylines are still exploded.
    const bool codedToo = Message(doc, ::GetString(54213), kQuestion) == kYes;
    // Coded objects first: their lines become free polylines, exploded
    // with the others.
    if (codedToo)
        for (XEntity* e : FreeEntities(*doc))
            if (auto* object = dynamic_cast<XCode*>(e)) object->ReleaseDependents();
    // The free entities are gathered a second time on purpose: the polylines just released by
    // coded objects are missing from the earlier list.
    for (XEntity* e : FreeEntities(*doc)) {
        // The cast also accepts classes derived from XPolyline, so the typeid comparison is what
        // limits the command to the exact class. A polyline with fewer than two vertices has no
        // segment to give and stays in the drawing instead of being removed.
        auto* polyline = dynamic_cast<XPolyline*>(e);
        // Meshes and terrain lines are not drawn lines: they stay.
        if (!polyline || e->m_nKind != XPolyline::kKind || polyline->HasFaces() ||
            typeid(*polyline) != typeid(XPolyline) || polyline->GetVertexList().size() < 2)
            continue;
        // The pieces are made before the polyline is removed, since they come from its own data.
        if (mode == 0)
            polyline->ReleaseDependents();
        else
            polyline->ExplodeArcs();
        DrawingOf(doc)->RemoveEntity(polyline);
    }
    DrawingOf(doc)->MarkDataModified();
    DrawingOf(doc)->UpdateAllViews(nullptr, kHintDisplay);
}

void CCadView::MakeSelectedLayerCurrent() {
    XDocDrawing* doc = DrawingOf(m_pDocument);
    if (!doc || doc->GetSelection().GetCount() != 1) return;
    // An entity without a layer gives a null cast, and the current layer then stays as it is.
    auto* layer = dynamic_cast<XLayer*>(doc->GetSelection().GetAt(0)->m_pLayer);
    if (!layer) return;
    doc->SetCurrentLayer(layer);
    doc->UpdateAllViews(nullptr, kHintDisplay);
}
